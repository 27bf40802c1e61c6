#pragma once
// The minimum-diameter picker of the asteroid search: shown modal by the search window's
// "Minimum Diameter" button; OK sets MinDiameter (a box that holds no diameter of 0 to
// 32767 km is named and the picker stays), Abort leaves it; the picker hides itself and
// shows the current MinDiameter when it is shown again.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarven {

class frmDia : public QDialog {
  Q_OBJECT
 public:
  explicit frmDia(QWidget* parent = nullptr);
  static frmDia* Instance(QWidget* parent = nullptr);

  QLineEdit* txtDia;
  QPushButton* cmdOK;
  QPushButton* cmdAbort;

 public slots:
  void cmdOK_Click();
  void cmdAbort_Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace tarven
