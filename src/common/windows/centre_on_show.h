#pragma once
// Dialogs that open in the middle of the screen the first time they are shown.

class QWidget;

namespace tarven {

// Centres `window` on the available area of its screen when it is first shown, kept
// inside that area (a window larger than it is shrunk when its size is not fixed); later
// shows keep where the user put it.
void CentreWhenFirstShown(QWidget* window);

}  // namespace tarven
