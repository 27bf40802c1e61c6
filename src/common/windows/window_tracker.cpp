/*
 * Records each top-level window, dialog, tool window or sheet the first time it is shown, through
 * an event filter on the whole application, in the order of first showing. The list holds guarded
 * pointers, so destroyed windows read as null and OpenWindows and CloseOtherWindows skip them.
 */
#include "common/windows/window_tracker.h"

#include <QApplication>
#include <QEvent>

namespace tarven {

namespace {
WindowTracker*& Current() {
  static WindowTracker* t = nullptr;
  return t;
}
bool IsTrackable(QWidget* w) {
  if (!w || !w->isWindow()) return false;
  const Qt::WindowType t = w->windowType();
  return t == Qt::Window || t == Qt::Dialog || t == Qt::Tool || t == Qt::Sheet;
}
}  // namespace

WindowTracker::WindowTracker(QObject* parent) : QObject(parent) {
  Current() = this;
  qApp->installEventFilter(this);
}

WindowTracker::~WindowTracker() {
  if (Current() == this) Current() = nullptr;
}

WindowTracker* WindowTracker::Instance() { return Current(); }

bool WindowTracker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (IsTrackable(w)) {
      bool known = false;
      // A window shown again after being hidden keeps its first place, so showing it again does
      // not make it the most recent.
      for (auto& p : windows_) known = known || p == w;
      if (!known) windows_.emplace_back(w);
    }
  }
  return false;
}

std::vector<QWidget*> WindowTracker::OpenWindows() const {
  std::vector<QWidget*> out;
  for (auto& p : windows_)
    if (p) out.push_back(p);
  return out;
}

bool WindowTracker::CloseOtherWindows(QWidget* keep) {
  while (true) {
    QWidget* target = nullptr;
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      if (*it && *it != keep) {
        target = *it;
        break;
      }
    }
    if (!target) return true;
    // close() may destroy the window, so the guard is tested instead of the raw pointer; a window
    // already gone counts as closed.
    QPointer<QWidget> guard(target);
    if (guard && !guard->close()) return false;  // its user chose to keep it
    // The window is dropped even if it still exists hidden, so the next pass moves on to an older
    // window.
    for (auto& p : windows_)
      if (p == target) p = nullptr;
    std::erase_if(windows_, [](const QPointer<QWidget>& p) { return p.isNull(); });
  }
}

}  // namespace tarven
