/*
 * Holds the key helpers an entry window calls from its eventFilter: IsEnterKey detects Return or
 * keypad Enter presses, and SelectTextOnFocus selects a line edit's whole text when it gains the
 * focus.
 */
#include "common/windows/entry_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace tarven {

bool IsEnterKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void SelectTextOnFocus(QObject* watched, const QEvent* event) {
  if (event->type() != QEvent::FocusIn) return;
  // A zero timer defers selectAll until after the mouse press has placed the cursor; with e as the
  // context, the call is dropped if the edit is destroyed first.
  if (auto* e = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, e, [e] { e->selectAll(); });
}

void SelectTextOnFocus(QObject* watched, const QEvent* event, std::initializer_list<QLineEdit*> only) {
  if (std::find(only.begin(), only.end(), watched) != only.end()) SelectTextOnFocus(watched, event);
}

}  // namespace tarven
