#pragma once
// Keeps the order in which the program's windows were opened, so that shutdown (and
// the command-line modes) can close them from the most recent to the oldest, each asked
// to close as a user would.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace tarven {

class WindowTracker : public QObject {
  Q_OBJECT
 public:
  // Installs itself as an application-wide event filter.
  explicit WindowTracker(QObject* parent = nullptr);
  ~WindowTracker() override;
  static WindowTracker* Instance();

  // Closes every tracked window but `keep`, most recently opened first. A window that
  // refuses (its user cancelled a question about unsaved data) stops it: false, with
  // that window and the older ones left open.
  bool CloseOtherWindows(QWidget* keep);
  std::vector<QWidget*> OpenWindows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QPointer<QWidget>> windows_;
};

}  // namespace tarven
