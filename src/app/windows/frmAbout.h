/*
 * Declares the About dialog; its labels and OK button are public pointers that the constructor
 * creates and lays out.
 */
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace tarven {

// The About box.
class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);
  QLabel* lblVersion;
  QLabel* lblTitle;
  QLabel* lblDescription;
  QLabel* lblDisclaimer;
  QPushButton* cmdOK;
};

}  // namespace tarven
