#pragma once
// "O-C's for predicted points": the offsets of the predicted points from the fitted
// centre, as text, with Copy and Exit.
#include <QMainWindow>

class QAction;
class QPlainTextEdit;

namespace tarven {

class frmListPredictOffsets : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmListPredictOffsets(QWidget* parent = nullptr);
  QPlainTextEdit* txtOffset;
  QAction *mnuCopy, *mnuExit;

 public slots:
  void mnuCopy_Click();
  void mnuExit_Click();
};

}  // namespace tarven
