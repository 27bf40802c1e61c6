/*
 * Finds the available screen area and fits windows to it: a size of given proportions, or an
 * existing window shrunk, when it is resizable, and moved so that its frame lies inside.
 * KeepInsideScreen reads the frame again after resizing, so the move uses the shrunk size.
 */
#include "common/windows/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tarven {

QRect AvailableArea(const QWidget* window) {
  const QScreen* s = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}

QSize LargestOfAspect(const QRect& area, double heightOverWidth, double fraction) {
  // The width is bounded by the area's width and by its height over the ratio; an area of 1000 by
  // 600 with ratio 0.75 gives min(1000, 800) = 800 wide and 600 high.
  const double w = std::min(fraction * area.width(), fraction * area.height() / heightOverWidth);
  return QSize(static_cast<int>(std::floor(w)), static_cast<int>(std::floor(w * heightOverWidth)));
}

void KeepInsideScreen(QWidget* window) {
  const QRect area = AvailableArea(window);
  // The frame the window system adds (title bar, borders): none before the window shows,
  // so in height at least what a window manager's title bar adds.
  const QRect frame = window->frameGeometry();
  const int extraW = frame.width() - window->width();
  const int extraH = std::max(frame.height() - window->height(), kFrameHeightAllowance);
  // A window whose minimum equals its maximum cannot resize, so it is only moved.
  const bool fixed = window->minimumSize() == window->maximumSize();
  if (!fixed) {
    const int w = std::min(window->width(), area.width() - extraW);
    const int h = std::min(window->height(), area.height() - extraH);
    // The floor of 1 keeps a size when the area is smaller than the frame.
    if (w != window->width() || h != window->height()) window->resize(std::max(w, 1), std::max(h, 1));
  }
  const QRect now = window->frameGeometry();
  // right() + 1 is the area's outer edge; for area 0 to 1279 and width 400, x is at most 880, and
  // a window wider than the area keeps its left edge at area.left().
  const int x = std::clamp(now.left(), area.left(), std::max(area.left(), area.right() + 1 - now.width()));
  const int y = std::clamp(now.top(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height()));
  if (x != now.left() || y != now.top()) window->move(x, y);
}

}  // namespace tarven
