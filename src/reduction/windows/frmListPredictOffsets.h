#pragma once
// "O-C's for predicted points": the offsets of the predicted points from the fitted
// centre, as text, with Copy and Exit; where there are none, why.
#include <QMainWindow>
#include <string>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace tarven {

class frmListPredictOffsets : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmListPredictOffsets(QWidget* parent = nullptr);
  // Shows `text`; when it is empty, `whyNone` beside it.
  void SetOffsets(const std::string& text, const std::string& whyNone);
  QPlainTextEdit* txtOffset;
  QLabel* lblNone;  // why the text is empty
  QAction *mnuCopy, *mnuExit;

 public slots:
  void mnuCopy_Click();
  void mnuExit_Click();
};

}  // namespace tarven
