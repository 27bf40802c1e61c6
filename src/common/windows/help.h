#pragma once
// Help: one HTML page per topic number in the "help" folder of the program folder
// (help\40090.html and so on). F1 on a window and the Help menus open the help window
// at the window's topic; topic 0 is the contents, built from the pages' titles. The
// window's caption names the page shown, also after a link; Back returns to the page
// before (as Alt+Left does); Escape closes the window.
#include <QPointer>
#include <QWidget>

class QPushButton;
class QUrl;
class QTextBrowser;

namespace tarven {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  void ShowTopic(int topic);
  // The topic of the page shown (0: the contents).
  int CurrentTopic() const { return topic_; }
  // The page shown, as plain text.
  QString toPlainText() const;

  QPushButton* cmdBack;
  QTextBrowser* txtHelp;

 private:
  void PageShown(const QUrl& page);
  int topic_ = 0;
};

// Opens the help window at `topic` (0: contents) and returns it.
HelpWindow* ShowHelp(int topic);
// The help window when open, else nullptr.
HelpWindow* CurrentHelpWindow();
// Gives `window` the help topic `topic` and makes F1 on it open that topic. A window can
// change its topic later with SetHelpTopic.
void AttachHelp(QWidget* window, int topic);
void SetHelpTopic(QWidget* window, int topic);
int HelpTopic(const QWidget* window);

}  // namespace tarven
