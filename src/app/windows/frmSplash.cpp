/*
 * Builds the frameless start-up splash: three centred labels (the name, a subtitle and
 * VersionText) on a dark background, sized 460 by 220. It deletes itself when closed.
 */
#include "app/windows/frmSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/startup.h"
#include "common/windows/qt_prompts.h"

namespace tarven {

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmSplash");
  setAttribute(Qt::WA_DeleteOnClose);
  setStyleSheet("background-color: rgb(0, 0, 64); color: rgb(255, 255, 192);");
  auto* lay = new QVBoxLayout(this);
  auto* product = new QLabel("TARVEN", this);
  QFont f = product->font();
  f.setPointSize(36);
  f.setBold(true);
  product->setFont(f);
  auto* title = new QLabel("Occultations by Asteroids and Planets", this);
  QFont t = title->font();
  t.setPointSize(14);
  title->setFont(t);
  auto* version = new QLabel(QStr(VersionText()), this);
  for (QLabel* l : {product, title, version}) {
    l->setAlignment(Qt::AlignCenter);
    lay->addWidget(l);
  }
  resize(460, 220);
  // Centred on the primary screen's full geometry, not its available area. Without a primary
  // screen it stays where it was placed.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

}  // namespace tarven
