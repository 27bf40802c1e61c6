#pragma once
#include <QWidget>

namespace tarven {

// The splash window shown during start-up; a key press or a click closes it early.
class frmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent*) override { close(); }
  void mousePressEvent(QMouseEvent*) override { close(); }
};

}  // namespace tarven
