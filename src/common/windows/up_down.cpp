/*
 * Builds the two stacked arrow buttons of UpDown and forwards their clicks as the widget's own
 * upClicked and downClicked signals.
 */
#include "common/windows/up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tarven {

UpDown::UpDown(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* lay = new QVBoxLayout(this);
  // With no margins or spacing and two fixed 18 by 12 buttons, the pair stacks to 18 by 24.
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  up = new QToolButton(this);
  // A name "count" gives the buttons "countUp" and "countDown".
  up->setObjectName(QString(name) + "Up");
  up->setArrowType(Qt::UpArrow);
  down = new QToolButton(this);
  down->setObjectName(QString(name) + "Down");
  down->setArrowType(Qt::DownArrow);
  for (auto* b : {up, down}) b->setFixedSize(18, 12);
  lay->addWidget(up);
  lay->addWidget(down);
  connect(up, &QToolButton::clicked, this, &UpDown::upClicked);
  connect(down, &QToolButton::clicked, this, &UpDown::downClicked);
}

}  // namespace tarven
