#pragma once
// Windows open inside the part of the screen the desktop leaves them (the available
// area, less panels and task bars): not taller than a small screen, not under a panel.
#include <QRect>

class QWidget;

namespace tarven {

// The height a window manager's title bar and lower border add to a window: room kept for
// them where the window system has not framed a window yet (before its first show) or
// frames it more thinly.
constexpr int kFrameHeightAllowance = 36;

// The available area of the screen `window` is on (the primary screen before it is
// shown); an 800 by 600 area when there is no screen at all.
QRect AvailableArea(const QWidget* window);
// The largest size whose height is `heightOverWidth` times its width that fits in `area`
// shrunk by `fraction` (0.9 keeps a tenth of the area free).
QSize LargestOfAspect(const QRect& area, double heightOverWidth, double fraction = 1.0);
// Moves `window` (shrinking it first when its size is not fixed) so that its frame lies
// inside the available area of its screen; the height it shrinks to leaves room for a
// title bar.
void KeepInsideScreen(QWidget* window);

}  // namespace tarven
