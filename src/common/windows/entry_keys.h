#pragma once
// The keys of the entry windows: Enter moves on to the next control as Tab does (the window
// calls its own focusNextChild), and a line edit taking the focus shows its whole text
// selected. Each window installs itself as event filter on its controls and asks these from
// its eventFilter.
#include <initializer_list>

class QEvent;
class QLineEdit;
class QObject;

namespace tarven {

// True when `event` is Enter or Return pressed.
bool IsEnterKey(const QEvent* event);

// When `event` gives the focus to a line edit, selects its whole text (also after the click
// that gave the focus has placed the cursor); with `only`, just for those edits.
void SelectTextOnFocus(QObject* watched, const QEvent* event);
void SelectTextOnFocus(QObject* watched, const QEvent* event, std::initializer_list<QLineEdit*> only);

}  // namespace tarven
