#pragma once
// One way for every window to refuse a box whose text cannot be used or written: a warning
// names the box and says why (and what was not done); then the box is shown for the user to
// correct it: its window brought to the front, the tab pages that hold it too, the scroll
// areas that hold it scrolled to it, the focus given to it and its text selected. A box whose
// text goes into a file of one byte a letter (Latin-1) is refused the same way when it holds
// a letter that such a file cannot store, or a tab or other control character, before
// anything is written.
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_problem.h"

class QWidget;

namespace tarven {

// Shows `box` as a refusal leaves it (above), without a message; nothing for a null box.
void ShowBox(QWidget* box);

// A warning with `message` (and `title`), then ShowBox(box); `box` may be null (a fault
// that is no one box's).
void RefuseBox(QWidget* box, std::string_view message, std::string_view title = {});

// The one way a window refuses what a check of its boxes found (BoxProblem): the box named
// by its object name, found among the children of `windows` (the first that holds one; the
// window itself first, then, for a box of another window the check also reads, that one),
// refused as above with the problem's message, then a blank line and `outcome` ("Nothing
// was saved.") when one is given. True when there was a problem (a name that no window
// holds, or none, still shows the message); false, and nothing shown, when there is none.
bool RefuseBox(const BoxProblem& problem, std::initializer_list<const QWidget*> windows,
               std::string_view outcome = {}, std::string_view title = {});

// The text a box holds: a line edit's, an editable list's, a spin box's, a text area's;
// empty for any other control.
QString BoxText(const QWidget* box);

// Why `text`, typed into the box called `name`, cannot go into a file of one byte a letter:
//   The <name> box holds "<text>": the letters "Ł", "€" cannot be stored in the file, which
//   holds one byte a letter (Latin-1).
// or, for a tab, a line end or another control character (codes 0-31 and 127; a paste puts
// one into a box, where it shows as a blank), the first of them named with the text
// before it, since the box does not show it:
//   The <name> box holds a tab after "HD 44901": no tab, line end or other control
//   character can be stored in the file.
// A tab in a line of fixed columns would be written as one byte where a text editor's tab
// stands for blanks, and a line end or another control character would split or end the
// line. "" when the text can be stored (StorableText).
std::string Latin1BoxMessage(std::string_view name, const QString& text);
// True when a file of one byte a letter stores `text` as it is: every letter fits Latin-1
// (FitsLatin1) and none is a control character.
bool StorableText(const QString& text);

// A box and its name in messages ("observer's name").
struct NamedBox {
  QWidget* box;
  std::string name;
};

// The first of `boxes` whose text (BoxText) holds a letter beyond Latin-1 or a control
// character is refused (RefuseBox, Latin1BoxMessage, then a blank line and `outcome`,
// "Nothing was saved."); true when one was.
bool RefuseLettersBeyondLatin1(const std::vector<NamedBox>& boxes, std::string_view outcome,
                               std::string_view title = {});

}  // namespace tarven
