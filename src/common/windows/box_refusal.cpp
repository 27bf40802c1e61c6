/*
 * Refuses a box by showing a warning through Prompts, then ShowBox brings the box to the user: it
 * raises its window, makes every tab or stacked page that holds it current, scrolls each enclosing
 * scroll area to it, focuses it and selects its text. The BoxProblem overload first finds the box
 * by object name among the given windows. RefuseLettersBeyondLatin1 runs Latin1BoxMessage over
 * each named box's BoxText, where an empty message means the text can be stored, and refuses only
 * the first box that fails.
 */
#include "common/windows/box_refusal.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include "common/prompts.h"
#include "common/windows/qt_prompts.h"

namespace tarven {

void ShowBox(QWidget* box) {
  if (!box) return;
  QWidget* window = box->window();
  // A hidden window stays hidden; only a visible window that is behind another is raised and
  // activated.
  if (window->isVisible() && !window->isActiveWindow()) {
    window->raise();
    window->activateWindow();
  }
  // The pages that hold the box in front first (a scroll area measures what is shown), then
  // each scroll area around it scrolled to it.
  for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      // Walking up every ancestor reaches nested tab widgets, so each level switches to the page
      // whose subtree holds the box.
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(box)) tabs->setCurrentIndex(i);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
      for (int i = 0; i < stack->count(); ++i)
        if (stack->widget(i)->isAncestorOf(box)) stack->setCurrentIndex(i);
    }
  }
  // This runs as a second pass after the pages are current; only an area whose own content widget
  // holds the box is scrolled.
  for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(box))
      area->ensureWidgetVisible(box);
  box->setFocus(Qt::OtherFocusReason);
  // Focus comes first, then selection by control kind; a non-editable combo box has no line edit,
  // so it only gets the focus.
  if (auto* edit = qobject_cast<QLineEdit*>(box))
    edit->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
    combo->lineEdit()->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
    spin->selectAll();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
    plain->selectAll();
  else if (auto* text = qobject_cast<QTextEdit*>(box))
    text->selectAll();
}

void RefuseBox(QWidget* box, std::string_view message, std::string_view title) {
  Prompts().Message(message, title, Icon::Warning);
  ShowBox(box);
}

bool RefuseBox(const BoxProblem& problem, std::initializer_list<const QWidget*> windows, std::string_view outcome,
               std::string_view title) {
  // With no problem, nothing is shown and the caller carries on.
  if (!problem) return false;
  QWidget* box = nullptr;
  if (!problem.box.empty()) {
    const QString name = QString::fromStdString(problem.box);
    // The first non-null window holding a child of that name wins; when none does, box stays null
    // and only the message is shown.
    for (const QWidget* w : windows)
      if (w && (box = w->findChild<QWidget*>(name))) break;
  }
  RefuseBox(box, outcome.empty() ? problem.message : problem.message + "\n\n" + std::string(outcome), title);
  return true;
}

QString BoxText(const QWidget* box) {
  if (auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->text();
  if (auto* combo = qobject_cast<const QComboBox*>(box)) return combo->currentText();
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(box)) return spin->text();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->toPlainText();
  if (auto* text = qobject_cast<const QTextEdit*>(box)) return text->toPlainText();
  return {};
}

namespace {

// Only codes 0-31 and 127 count; 128-159 fit Latin-1 and pass here.
bool IsControl(QChar c) { return c.unicode() < 32 || c.unicode() == 127; }

// A control character as a message names it.
std::string ControlName(QChar c) {
  if (c == '\t') return "a tab";
  if (c == '\n' || c == '\r') return "a line end";
  return "a control character (code " + std::to_string(c.unicode()) + ")";
}

}  // namespace

bool StorableText(const QString& text) {
  return FitsLatin1(text) && std::none_of(text.begin(), text.end(), IsControl);
}

std::string Latin1BoxMessage(std::string_view name, const QString& text) {
  if (FitsLatin1(text)) {
    // For Latin-1 text, the first control character is named together with the text before it,
    // e.g. "HD\t44" gives "holds a tab after "HD"".
    const auto control = std::find_if(text.begin(), text.end(), IsControl);
    if (control == text.end()) return {};
    const QString before = text.left(control - text.begin());
    return "The " + std::string(name) + " box holds " + ControlName(*control) +
           (before.isEmpty() ? std::string(" at its start") : " after \"" + StdStr(before) + "\"") +
           ": no tab, line end or other control character can be stored in the file.";
  }
  // Each letter beyond Latin-1 once, in the order typed (a letter outside the basic plane
  // is one letter, not two halves).
  std::vector<char32_t> letters;
  // toUcs4 joins surrogate pairs, so a letter above U+FFFF is one entry; the linear search keeps
  // the order of first appearance, so "Ł€Ł" lists "Ł", "€".
  for (const char32_t c : text.toUcs4())
    if (c > 0xFF && std::find(letters.begin(), letters.end(), c) == letters.end()) letters.push_back(c);
  std::string listed;
  for (const char32_t c : letters) {
    if (!listed.empty()) listed += ", ";
    listed += "\"" + StdStr(QString::fromUcs4(&c, 1)) + "\"";
  }
  // The whole text is quoted, then "letter" or "letters" is chosen by the count of distinct
  // letters.
  return "The " + std::string(name) + " box holds \"" + StdStr(text) + "\": " +
         (letters.size() == 1 ? "the letter " : "the letters ") + listed +
         " cannot be stored in the file, which holds one byte a letter (Latin-1).";
}

bool RefuseLettersBeyondLatin1(const std::vector<NamedBox>& boxes, std::string_view outcome, std::string_view title) {
  // Boxes are checked in the order given, and the loop stops at the first refusal, so the user
  // sees one message at a time.
  for (const NamedBox& b : boxes) {
    const std::string message = Latin1BoxMessage(b.name, BoxText(b.box));
    if (message.empty()) continue;
    RefuseBox(b.box, outcome.empty() ? message : message + "\n\n" + std::string(outcome), title);
    return true;
  }
  return false;
}

}  // namespace tarven
