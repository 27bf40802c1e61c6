#include "common/windows/centre_on_show.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "common/windows/screen_fit.h"

namespace tarven {

namespace {

class FirstShowCentrer : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* window = static_cast<QWidget*>(watched);
      KeepInsideScreen(window);  // shrunk to the area first, so that it is centred at the size it keeps
      if (QScreen* s = window->screen()) window->move(s->availableGeometry().center() - window->rect().center());
      KeepInsideScreen(window);  // a window larger than the area is not pushed off its edges
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void CentreWhenFirstShown(QWidget* window) { window->installEventFilter(new FirstShowCentrer(window)); }

}  // namespace tarven
