#pragma once
// A window's shortcut keys come before the editing keys of its boxes. With the focus in a
// text box, spin box or editable list, a key that is the shortcut of one of the window's
// menu items (or of a key of the window itself) runs that item and the box keeps its text,
// on every platform: on X11 a line edit would otherwise take Ctrl+U as "delete the line",
// Ctrl+K as "cut to the end". The platform's standard editing keys are the box's own, where
// it has something to do with them: copy and cut (Ctrl+C, Ctrl+X) with some of its text
// selected, paste and undo (Ctrl+V, Ctrl+Z) in a box that can be edited, select all
// (Ctrl+A); an item on one of those keys runs from its menu, and by its key wherever the
// box would do nothing with it (Ctrl+C with nothing selected copies the window's picture or
// table) or no text box has the focus. The key of an item that is disabled or hidden does
// nothing. An access letter (Alt and a letter or digit, of any keyboard layout) runs the control that shows it where
// one can be seen and used, and otherwise does nothing: it never types into a box nor
// changes a list's choice (the letters of hidden and disabled controls included). One
// application-wide event filter does it for every window of the program; a key that is no
// shortcut anywhere in the program passes it at once. A key object (QShortcut)
// counts with the keys it has been given by the first key pressed after it was made.
#include <QKeyCombination>

class QKeyEvent;
class QWidget;

namespace tarven {

// Puts the rule in force for the running application; later calls do nothing. The program
// calls it at start, and AttachHelp (which every window with menus calls) as well, so that
// it holds wherever windows are made.
void GiveShortcutsPriority();

// What `key` is in `window`: no shortcut of it, the shortcut of items that are all disabled
// or hidden, or the shortcut of an enabled item. The window's shortcuts are those of its
// own actions, of its controls and of the menus of its menu bar, and its key objects
// (QShortcut); a shortcut meant for one control alone is that control's own.
enum class ShortcutKey { None, Disabled, Enabled };
ShortcutKey WindowShortcutKey(const QWidget* window, QKeyCombination key);

// True when `key` is one of the platform's standard editing keys of a text box: copy, cut,
// paste, undo, select all (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, Ctrl+A).
bool IsStandardEditingKey(const QKeyEvent* key);

// Escape closes `window` as its close box does (the small tool windows; a dialog closes
// with Escape by itself).
void CloseWithEscape(QWidget* window);

}  // namespace tarven
