#pragma once
// A text pasted into a line box from the clipboard with the paste key, over the box's
// whole text: a paste keeps a tab, a line end or any other control character that no key
// types into a box (Tab moves the focus on, Enter moves on), and the box shows it as a
// blank.
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include "support/window_waits.h"

namespace tarven::testing {

// The box is given the focus first, as a person clicks into it: the paste key is the
// focused box's. True when the box holds `text` afterwards, as the paste left it.
inline bool PasteInto(QLineEdit* box, const QString& text) {
  QApplication::clipboard()->setText(text);
  if (!MakeActive(box->window())) return false;
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QTest::keySequence(box, QKeySequence::Paste);
  return box->text() == text;
}

}  // namespace tarven::testing
