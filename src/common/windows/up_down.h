#pragma once
// A pair of arrow buttons beside a box: a spinner that shows no number of its own. The
// window steps the box's number on each click, within the spinner's range; the box shows
// the widest value of that range whole (FitWidestValue, widest_value.h).
#include <QWidget>

class QToolButton;

namespace tarven {

class UpDown : public QWidget {
  Q_OBJECT
 public:
  UpDown(const char* name, QWidget* parent);
  QToolButton* up;
  QToolButton* down;
 signals:
  void upClicked();
  void downClicked();
};

}  // namespace tarven
