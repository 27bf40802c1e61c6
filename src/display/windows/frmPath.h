#pragma once
// "Occultation path": the path coordinate table of the current event, with the step,
// recomputation, copy, print and save (appended to *.Pth files).
#include <QWidget>

#include "display/current_event.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tarven {

class frmPath : public QWidget {
  Q_OBJECT
 public:
  explicit frmPath(QWidget* parent = nullptr);
  ~frmPath() override;

  // The window while it exists; Unload closes it (the event file it belongs to closed).
  static frmPath* Instance();
  static void Unload();

  QLabel* lblIncrement;
  QLineEdit* txtStep;
  QCheckBox* chkSunUp;
  QPlainTextEdit* txtPath;
  QMenuBar* menuBar;
  QAction* mnuCompute;
  QMenu* mnuPath;
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QAction* mnuHelp;
  QAction* mnuExit;

  static constexpr int kHelpTopic = 40041;

  // The whole table (heading and body) of the last computation, also when the box
  // shows only its first 45000 characters.
  const std::string& Table() const { return table_; }

 public slots:
  void mnuCompute_Click();
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::string table_;
};

}  // namespace tarven
