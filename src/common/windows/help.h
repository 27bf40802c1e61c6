#pragma once
// Help: one HTML page per topic number in the "help" folder of the program folder
// (help\40090.html and so on). F1 on a window and the Help menus open the help window
// at the window's topic; topic 0 is the contents, built from the pages' titles.
#include <QPointer>
#include <QTextBrowser>

class QWidget;

namespace tarven {

class HelpWindow : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  void ShowTopic(int topic);
  int CurrentTopic() const { return topic_; }

 private:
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
