#pragma once
// "Convert to WGS84 datum": the site of the observer being edited in the record window,
// as read and shifted from the datum chosen here to WGS84, side by side; "Replace map
// coordinates" writes the shifted site back with the record window's datum set to WGS84.
#include <QWidget>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarven {

class frmRecordObservation;

class frmWGS84 : public QWidget {
  Q_OBJECT
 public:
  // Loads the window (its datum list) for the record window `record`, whose child it is.
  explicit frmWGS84(frmRecordObservation& record);

  // Selects the datum the record window holds (NAD1927, EP1950, Tokyo, GBSN80); for any
  // other entry the selection stays (at loading: the fifth entry of the list).
  void PreselectDatum();

  // The site as read (left) and on WGS84 (right).
  QLineEdit *txtLongD, *txtLongM, *txtLongS, *txtLatD, *txtLatM, *txtLatS;
  QLineEdit *txtLongDNew, *txtLongMNew, *txtLongSNew, *txtLatDNew, *txtLatMNew, *txtLatSNew;
  QComboBox* cmbDatum;
  QPushButton* cmdReplace;

 public slots:
  // Reads the record window's site into the left boxes and converts it.
  void Form_Activate();
  // Shifts the left boxes' site from the chosen datum to WGS84 into the right boxes.
  void cmbDatum_Click();
  // Writes the WGS84 site into the record window (dms, datum WGS84) and hides.
  void cmdReplace_Click();

 protected:
  bool event(QEvent* event) override;

 private:
  frmRecordObservation& record_;
};

}  // namespace tarven
