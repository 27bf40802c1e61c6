#include "common/windows/shortcut_keys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>
#include <optional>

namespace tarven {

namespace {

// True when `w` is part of `window`: one of its controls, or a menu opened from it (a menu
// is a window of its own, a popup, whose parent is the menu bar or the menu it opens from).
bool BelongsTo(const QWidget* w, const QWidget* window) {
  while (w->isWindow() && w != window) {
    if (w->windowType() != Qt::Popup || !w->parentWidget()) return false;
    w = w->parentWidget();
  }
  return w->window() == window;
}

bool ForOneControl(Qt::ShortcutContext context) {
  return context == Qt::WidgetShortcut || context == Qt::WidgetWithChildrenShortcut;
}

bool Holds(const QList<QKeySequence>& keys, QKeyCombination key) {
  for (const QKeySequence& k : keys)
    if (k.count() == 1 && k[0] == key) return true;
  return false;
}

// The text box that has the keyboard focus, with what it can do; nothing when the focus is
// on no text box (a list, a button, the window).
struct FocusedBox {
  bool editable = false;   // not read-only: it takes typing, pasting, cutting and undoing
  bool selection = false;  // some of its text is selected
};

std::optional<FocusedBox> FocusedTextBox() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* combo = qobject_cast<QComboBox*>(focus)) focus = combo->lineEdit();  // none unless editable
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) focus = spin->findChild<QLineEdit*>();
  if (auto* e = qobject_cast<QLineEdit*>(focus)) return FocusedBox{!e->isReadOnly(), e->hasSelectedText()};
  if (auto* t = qobject_cast<QTextEdit*>(focus)) return FocusedBox{!t->isReadOnly(), t->textCursor().hasSelection()};
  if (auto* p = qobject_cast<QPlainTextEdit*>(focus))
    return FocusedBox{!p->isReadOnly(), p->textCursor().hasSelection()};
  return std::nullopt;
}

// The platform's standard editing keys of a text box, listed once: copy, cut, paste, undo,
// select all; nothing when `key` is none of them.
std::optional<QKeySequence::StandardKey> EditingKey(const QKeyEvent* key) {
  for (QKeySequence::StandardKey k :
       {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::SelectAll})
    if (key->matches(k)) return k;
  return std::nullopt;
}

// True when `key` is one of the platform's standard editing keys that the focused text box
// does something with: copy and cut with a selection, paste and undo where it can be
// edited, select all.
bool FocusedBoxTakes(const QKeyEvent* key) {
  const std::optional<QKeySequence::StandardKey> editing = EditingKey(key);
  if (!editing) return false;
  const std::optional<FocusedBox> box = FocusedTextBox();
  if (!box) return false;
  switch (*editing) {
    case QKeySequence::SelectAll: return true;
    case QKeySequence::Copy: return box->selection;
    case QKeySequence::Cut: return box->selection && box->editable;
    default: return box->editable;  // paste, undo
  }
}

// True when `key` is Alt with a letter or digit (with or without Shift, no other modifier),
// of any keyboard layout: an access letter. The control that shows it, where one can be seen
// and used, runs as the key goes down, and no key press is sent; a key press of one is a
// letter that no such control shows. (The digits of the keypad, with which Alt enters a
// character by its code on Windows, are no access letters; on macOS, Option with a letter
// types a character of the keyboard and stays the box's.)
bool IsAccessLetterKey(const QKeyEvent* key) {
#ifdef Q_OS_MACOS
  return false;
#else
  if ((key->modifiers() & ~Qt::ShiftModifier) != Qt::AltModifier) return false;
  const int k = key->key();
  const QString text = key->text();
  return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) ||
         (text.size() == 1 && text[0].isLetterOrNumber());
#endif
}

// True when `w` is a box whose text or choice a typed character changes: a text box, a spin
// box, a list box (one that cannot be typed into chooses the entry the letter starts).
bool IsBox(const QObject* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w);
}

// Shortcut keys win over the boxes of the focus widget's window: the override event, left
// unaccepted, lets the shortcut run instead of the box; a key press of a shortcut reaches a
// control only when no shortcut ran (its items are disabled or hidden), and is dropped. So is
// the key press of an access letter that reaches a box: no control of its window that can be
// seen and used shows that letter (the control of a letter runs instead of the key press).
class ShortcutPriority : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ChildAdded) {
      gathered_ = false;  // a new or changed item, or a new key object, may bring a key
      return false;
    }
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && IsAccessLetterKey(key) && IsBox(watched)) return true;
    if (!IsAnyShortcut(key->keyCombination())) return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->windowType() == Qt::Popup) return false;  // an open menu or list takes its own keys
    if (FocusedBoxTakes(key)) {
      // The box's own editing keys (copy, paste ...) reach it as key presses: the override
      // is taken here, as a read-only box leaves it to the window's shortcut.
      if (type == QEvent::ShortcutOverride) event->accept();
      return type == QEvent::ShortcutOverride;
    }
    if (WindowShortcutKey(window, key->keyCombination()) == ShortcutKey::None) return false;
    if (type == QEvent::ShortcutOverride) event->ignore();
    return true;
  }

 private:
  // True when `key` is the shortcut of some item or key object of some widget of the
  // program: the keys are gathered again at the first key after items or objects were
  // added or changed (typing into a box changes none), so that a key that is no shortcut
  // anywhere, as almost every key typed, is passed on without a look through its window.
  // A key object (QShortcut) is taken with the keys it has by then.
  bool IsAnyShortcut(QKeyCombination key) {
    if (!gathered_) {
      keys_.clear();
      const auto add = [this](const QList<QKeySequence>& sequences) {
        for (const QKeySequence& k : sequences)
          if (k.count() == 1) keys_.insert(k[0].toCombined());
      };
      for (const QWidget* w : QApplication::allWidgets()) {
        for (const QAction* a : w->actions()) add(a->shortcuts());
        for (const QObject* child : w->children())
          if (const auto* s = qobject_cast<const QShortcut*>(child)) add(s->keys());
      }
      gathered_ = true;
    }
    return keys_.contains(key.toCombined());
  }

  bool gathered_ = false;
  QSet<int> keys_;
};

}  // namespace

bool IsStandardEditingKey(const QKeyEvent* key) { return EditingKey(key).has_value(); }

void GiveShortcutsPriority() {
  static QPointer<ShortcutPriority> installed;
  if (installed || !qApp) return;
  installed = new ShortcutPriority(qApp);
  qApp->installEventFilter(installed);
}

ShortcutKey WindowShortcutKey(const QWidget* window, QKeyCombination key) {
  ShortcutKey found = ShortcutKey::None;
  const auto consider = [&](const QList<QKeySequence>& keys, bool enabled) {
    if (!Holds(keys, key)) return;
    if (enabled) found = ShortcutKey::Enabled;
    else if (found == ShortcutKey::None) found = ShortcutKey::Disabled;
  };
  const auto actions = [&](const QWidget* w) {
    for (const QAction* a : w->actions())
      if (!ForOneControl(a->shortcutContext())) consider(a->shortcuts(), a->isEnabled());
  };
  actions(window);
  for (const QWidget* w : window->findChildren<QWidget*>())
    if (BelongsTo(w, window)) actions(w);
  for (const QShortcut* s : window->findChildren<QShortcut*>()) {
    const auto* owner = qobject_cast<const QWidget*>(s->parent());
    if (!ForOneControl(s->context()) && owner && BelongsTo(owner, window)) consider(s->keys(), s->isEnabled());
  }
  return found;
}

void CloseWithEscape(QWidget* window) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  escape->setObjectName("escapeShortcut");
  QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace tarven
