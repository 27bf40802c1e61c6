#pragma once
// Work a window holds and has not saved or confirmed, and the one question before the
// window closes with it. An editor asks it on Exit, on Escape and on its close box,
// whichever it has: when data it changed is not saved, and when values typed into its
// entry frame are not yet confirmed (with OK, Update, Add or Replace).
#include <QStringList>
#include <string_view>

class QWidget;

namespace tarven {

// The state of the boxes of an entry frame: the texts of its text boxes, the states of its
// check boxes and option buttons and the current entries of its lists of choices, in the
// frame's order. Taken when an editing begins, and again to tell whether anything was typed
// since.
QStringList BoxesState(const QWidget* frame);

// Asks "You have changed data, and it has not been saved." and `question` on a line of its
// own, Yes and No, No the default; true when the user answers Yes, or at once when nothing
// is `changed`.
bool MayDropChanges(bool changed, std::string_view question = "Do you wish to exit without saving?");

}  // namespace tarven
