#include "common/windows/widest_value.h"

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>
#include <algorithm>

namespace tarven {

namespace {

// What a text box draws its text in: the rectangle of its contents less its text margins
// and the two pixels on either side that it keeps free, as the box lays out its line.
int TextRoomOf(const QLineEdit* box) {
  QStyleOptionFrame panel;
  panel.initFrom(box);
  panel.rect = box->rect();
  panel.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box) : 0;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &panel, box).marginsRemoved(box->textMargins());
  constexpr int kHorizontalMargin = 2;
  return r.width() - 2 * kHorizontalMargin;
}

// The room a text box's line takes for `text`: the text, the cursor after it and what its
// first and last letters reach beyond their advance.
int TextNeedOf(const QLineEdit* box, const QString& text) {
  const QFontMetrics fm = box->fontMetrics();
  int need = fm.horizontalAdvance(text) + 1;
  if (!text.isEmpty())
    need += std::max(0, -fm.leftBearing(text.front())) + std::max(0, -fm.rightBearing(text.back()));
  return need;
}

int LabelRoomOf(const QLabel* label) {
  int indent = label->indent();
  if (indent < 0) indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  return label->contentsRect().width() - 2 * label->margin() - indent;
}

const QLineEdit* BoxOf(const QWidget* w) {
  if (const auto* box = qobject_cast<const QLineEdit*>(w)) return box;
  if (qobject_cast<const QAbstractSpinBox*>(w)) return w->findChild<const QLineEdit*>();
  return nullptr;
}

}  // namespace

int WidthToShow(const QWidget* w, const QString& text) {
  if (const QLineEdit* box = BoxOf(w)) {
    // The box's frame and margins, and a spin box's buttons, take what its width has beyond
    // the room of its text.
    return w->width() - TextRoomOf(box) + TextNeedOf(box, text);
  }
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return label->width() - LabelRoomOf(label) + label->fontMetrics().horizontalAdvance(text);
  return w->width();
}

bool ShowsWhole(const QWidget* w, const QString& text) {
  if (const QLineEdit* box = BoxOf(w)) return TextNeedOf(box, text) <= TextRoomOf(box);
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return label->fontMetrics().horizontalAdvance(text) <= LabelRoomOf(label);
  return true;
}

void SetTextWhole(QLabel* label, const QString& text) {
  QFont font = label->window()->font();
  label->setFont(font);
  label->setText(text);
  const int room = LabelRoomOf(label);
  double size = font.pointSizeF();
  while (size > 4 && QFontMetrics(font).horizontalAdvance(text) > room) {
    size -= 0.5;
    font.setPointSizeF(size);
  }
  label->setFont(font);
}

void FitWidestValue(QWidget* w, const QString& text) {
  const int need = WidthToShow(w, text);
  if (w->maximumWidth() < need) w->setMaximumWidth(need);
  w->setMinimumWidth(std::max(w->minimumWidth(), need));
  if (w->width() < need) w->resize(need, w->height());
  w->setProperty(kWidestValueProperty, text);
}

}  // namespace tarven
