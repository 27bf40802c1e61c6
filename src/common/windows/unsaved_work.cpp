/*
 * Records the boxes of an entry frame as a list of strings to compare later, and asks once before
 * unsaved changes are dropped.
 */
#include "common/windows/unsaved_work.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <string>

#include "common/prompts.h"

namespace tarven {

QStringList BoxesState(const QWidget* frame) {
  QStringList state;
  // findChildren also searches nested frames.
  for (const QWidget* w : frame->findChildren<QWidget*>()) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
      state << e->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
      state << (b->isChecked() ? "1" : "0");
    else if (const auto* c = qobject_cast<const QComboBox*>(w))
      state << c->currentText();
  }
  return state;
}

bool MayDropChanges(bool changed, std::string_view question) {
  if (!changed) return true;
  // Any answer other than Yes returns false, keeping the changes.
  return Prompts().Question("You have changed data, and it has not been saved.\n" + std::string(question), "",
                            Icon::Question, Buttons::YesNo, Answer::No) == Answer::Yes;
}

}  // namespace tarven
