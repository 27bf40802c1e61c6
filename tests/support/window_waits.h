#pragma once
// How long a window test waits for the window system: for a window to be shown or made
// active, for the focus or a click it has asked for. Each wait ends as soon as its condition
// holds, so the bound costs nothing while the machine keeps up; it is long, so that a
// loaded machine (a full parallel run, an X server short of time: a window made active
// there has taken over 25 seconds) is not taken for a fault. QtTest's own default, 5
// seconds, is outlasted there.
#include <QTest>
#include <QWidget>

namespace tarven::testing {

inline constexpr int kWindowSystemWait = 120000;  // milliseconds

// The window shown, or shown and active with the keyboard; false when it does not get there.
inline bool WaitUntilExposed(QWidget* window) { return QTest::qWaitForWindowExposed(window, kWindowSystemWait); }
inline bool WaitUntilActive(QWidget* window) { return QTest::qWaitForWindowActive(window, kWindowSystemWait); }

// Makes `window` the active window, with the keyboard; false when it does not become so.
inline bool MakeActive(QWidget* window) {
  window->activateWindow();
  return WaitUntilActive(window);
}

}  // namespace tarven::testing
