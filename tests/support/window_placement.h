#pragma once
// Where a window stands on its screen, for the tests of windows that open centred, and
// whether every control of a window can be reached on a small screen.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace tarven::testing {

// "" when `window` stands as a window centred on its first show should: across and down,
// the centre of its frame within 4 pixels (the frame's border) of the centre of its
// screen's available area and the frame inside that area, or, where the window cannot
// be made smaller than the area (its controls need the room), from the area's edge;
// otherwise where it stands.
inline QString CentringProblem(const QWidget* window) {
  const QRect area = window->screen()->availableGeometry(), frame = window->frameGeometry();
  const QPoint off = frame.center() - area.center();
  const auto placed = [](int start, int length, int offset, int areaStart, int areaLength) {
    if (length > areaLength) return start == areaStart;
    return std::abs(offset) <= 4 && start >= areaStart && start + length <= areaStart + areaLength;
  };
  if (off.manhattanLength() <= 4 || frame.width() > area.width() || frame.height() > area.height())
    if (placed(frame.x(), frame.width(), off.x(), area.x(), area.width()) &&
        placed(frame.y(), frame.height(), off.y(), area.y(), area.height()))
      return {};
  return QString("frame %1,%2 %3x%4 in %5,%6 %7x%8: %9, %10 from the centre")
      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
      .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
      .arg(off.x()).arg(off.y());
}

// What a window manager adds around a window (a title bar and borders), where the
// platform adds nothing (the offscreen platform).
inline constexpr int kTitleBarAllowance = 32, kBorderAllowance = 4;

// "" when `window` can be used whole inside `area`: its frame lies inside the area, with
// room for a title bar and borders where the platform adds none, and every visible
// control (button, box, list, spin box, combo box) can be seen in the window, where it
// stands or, inside a scroll area, once scrolled to; otherwise what cannot. Scroll areas
// are left scrolled to the last control.
inline QString UnreachableControl(QWidget& window, const QRect& area) {
  const QRect frame = window.frameGeometry();
  QSize decorated = frame.size();
  if (frame == window.geometry()) decorated += QSize(2 * kBorderAllowance, kTitleBarAllowance + kBorderAllowance);
  const auto rect = [](const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  if (!area.contains(frame) || decorated.width() > area.width() || decorated.height() > area.height())
    return "frame " + rect(frame) + " (" + QString::number(decorated.width()) + "x" +
           QString::number(decorated.height()) + " with a title bar) outside " + rect(area);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != &window) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractItemView*>(w) &&
        !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QComboBox*>(w))
      continue;
    // The parts of a spin box or a combo box go with it.
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
    // Where it can be seen: the viewport of the innermost scroll area holding it (scrolled
    // until the whole control is in view, as a user scrolls to it; the scroll area's own
    // ensureWidgetVisible stops once a text box's text cursor is in view, its edge cut off),
    // else the window.
    QWidget* seenIn = &window;
    for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
      if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->widget() && scroll->widget()->isAncestorOf(w)) {
        const QRect inForm(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
        scroll->ensureVisible(inForm.center().x(), inForm.center().y(), inForm.width() / 2 + 1, inForm.height() / 2 + 1);
        seenIn = scroll->viewport();
        break;
      }
    const QRect seen(seenIn->mapTo(&window, QPoint(0, 0)), seenIn->size());
    const QRect control(w->mapTo(&window, QPoint(0, 0)), w->size());
    if (!window.rect().contains(seen) || !seen.contains(control) || w->width() < 16 || w->height() < 12)
      return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName()) + " at " +
             rect(control) + ", seen in " + rect(seen) + " of a window of " + QString::number(window.width()) + "x" +
             QString::number(window.height());
  }
  return {};
}

// "" when each visible list of `window` (a combo box) shows every item whole in its
// drop-down; otherwise each list whose drop-down cuts an item ("Hip...cos" for
// "Hipparcos"), with the drop-down's width and that of its first item cut. A list that takes typed text
// drops down a list as wide as itself, whatever its items need; a drop-down the style
// draws as a menu is widened to the items by the list (its items' own size, with a
// style's least width of a menu item, says nothing of their text) and is passed over. The
// drop-down is opened and closed again.
inline QString ListsCuttingAnItem(QWidget& window) {
  QStringList lists;
  for (QComboBox* list : window.findChildren<QComboBox*>()) {
    if (!list->isVisible() || list->window() != &window || list->count() == 0) continue;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    if (list->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, list)) continue;
    list->showPopup();
    QAbstractItemView* view = list->view();
    const int shown = view->viewport()->width();
    QString cut;
    int needs = 0;
    for (int i = 0; i < list->count() && cut.isEmpty(); ++i) {
      const int width =
          view->sizeHintForIndex(list->model()->index(i, list->modelColumn(), list->rootModelIndex())).width();
      if (width > shown) cut = list->itemText(i), needs = width;
    }
    list->hidePopup();
    if (!cut.isEmpty())
      lists << (list->objectName().isEmpty() ? QString(list->metaObject()->className()) : list->objectName()) +
                   QString(": its drop-down, %1 pixels wide, cuts \"%2\", %3 pixels wide").arg(shown).arg(cut).arg(needs);
  }
  return lists.join("; ");
}

}  // namespace tarven::testing
