#pragma once
// Where a window stands on its screen, for the tests of windows that open centred.
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace tarven::testing {

// "" when `window` stands as a window centred on its first show should: across and down,
// the centre of its frame within 4 pixels (the frame's border) of the centre of its
// screen's available area and the frame inside that area, or, where the window cannot
// be made smaller than the area (its controls need the room), from the area's edge;
// otherwise where it stands.
inline QString CentringProblem(const QWidget* window) {
  const QRect area = window->screen()->availableGeometry(), frame = window->frameGeometry();
  const QPoint off = frame.center() - area.center();
  const auto placed = [](int start, int length, int offset, int areaStart, int areaLength) {
    if (length > areaLength) return start == areaStart;
    return std::abs(offset) <= 4 && start >= areaStart && start + length <= areaStart + areaLength;
  };
  if (off.manhattanLength() <= 4 || frame.width() > area.width() || frame.height() > area.height())
    if (placed(frame.x(), frame.width(), off.x(), area.x(), area.width()) &&
        placed(frame.y(), frame.height(), off.y(), area.y(), area.height()))
      return {};
  return QString("frame %1,%2 %3x%4 in %5,%6 %7x%8: %9, %10 from the centre")
      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
      .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
      .arg(off.x()).arg(off.y());
}

}  // namespace tarven::testing
