#pragma once
// The single-asteroid picker: finds an asteroid of the element file in use by its number
// or the beginning of its name. Shown modal by the search window's range buttons, which
// set its caption and label first; it hides itself rather than closing, so its entry box
// keeps the last text. The result is left in the search values (SelectCancelled,
// AsteroidRecNum, ObjectLabel).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarven {

class frmSelectAsteroid : public QDialog {
  Q_OBJECT
 public:
  explicit frmSelectAsteroid(QWidget* parent = nullptr);

  // The picker, created on first use.
  static frmSelectAsteroid* Instance(QWidget* parent = nullptr);

  // Shows the picker modal with `caption` and `label`; true when an asteroid was found.
  bool Pick(const QString& caption, const QString& label);

  QLabel* Label;
  QLineEdit* txtName;
  QPushButton* cmdOK;
  QPushButton* cmdAbort;

 public slots:
  void cmdOK_Click();
  void cmdAbort_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tarven
