// The element editor, the widest window of its subsystem, on the screens of common laptops:
// 1366 x 768 and 1024 x 768, each with a task bar of 40 pixels. On each the window opens
// inside the available area, with room for a title bar, and every control lies inside the
// window, in the browsing, editing and marking modes. The screens are the offscreen platform's, set up before the
// application starts, so that the test sees the same on every platform.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/screen_fit.h"
#include "components/element_record.h"
#include "elements/windows/frmAsteroids.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"

using namespace tarven;

namespace {

constexpr int kTaskBar = 40;
// What a window manager adds around a window (title bar and borders), where the platform
// adds nothing.
constexpr int kTitleBar = 32, kBorder = 4;

// "" when every visible control of `window` lies inside it and the window's frame inside
// `area`, with room for a window manager's title bar and borders; otherwise what does not.
QString Unreachable(const QWidget& window, const QRect& area) {
  QSize decorated = window.frameGeometry().size();
  if (window.frameGeometry() == window.geometry()) decorated += QSize(2 * kBorder, kTitleBar + kBorder);
  if (!area.contains(window.frameGeometry()) || decorated.width() > area.width() ||
      decorated.height() > area.height())
    return QString("frame %1,%2 %3x%4 outside %5,%6 %7x%8")
        .arg(window.frameGeometry().x()).arg(window.frameGeometry().y())
        .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || !(qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                             qobject_cast<const QListWidget*>(w)))
      continue;
    const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
    if (!window.rect().contains(inWindow) || w->width() < 16 || w->height() < 12)
      return QString("%1 at %2,%3 %4x%5 in a window of %6x%7")
          .arg(w->objectName()).arg(inWindow.x()).arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())
          .arg(window.width()).arg(window.height());
  }
  return {};
}

}  // namespace

class TestElementEditorScreens : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    folder_->CopyFromSample("asteroid/Asteroid.dat");
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    Project().AsteroidFile = kUserElementFile;
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void fitsTheScreensOfCommonLaptops() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    for (QScreen* screen : screens) {
      const QRect area = screen->availableGeometry();
      QCOMPARE(area.height(), 768 - kTaskBar);
      frmAsteroids w;
      w.move(screen->geometry().topLeft() + QPoint(20, 20));  // opened on this screen
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QCOMPARE(w.screen(), screen);
      const QString where = QString("%1 x 768: ").arg(screen->geometry().width());
      QVERIFY2(testing::CentringProblem(&w).isEmpty(), qPrintable(where + testing::CentringProblem(&w)));
      QVERIFY2(Unreachable(w, area).isEmpty(), qPrintable(where + "browsing: " + Unreachable(w, area)));
      w.cmdEdit->click();
      QCoreApplication::processEvents();
      QVERIFY2(Unreachable(w, area).isEmpty(), qPrintable(where + "editing: " + Unreachable(w, area)));
      w.cmdCancel->click();
      for (QPushButton* start : {w.cmdImport, w.cmdDelete}) {
        start->click();
        QCoreApplication::processEvents();
        QVERIFY2(Unreachable(w, area).isEmpty(), qPrintable(where + "marking: " + Unreachable(w, area)));
        w.cmdCopyAsteroids->click();
        QCoreApplication::processEvents();
      }
      QVERIFY2(Unreachable(w, area).isEmpty(), qPrintable(where + "after marking: " + Unreachable(w, area)));
    }
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

int main(int argc, char** argv) {
  // Two screens side by side; the offscreen platform's available area is its whole
  // screen, so the task bar is left out of the screens' height.
  QTemporaryDir dir;
  const QString config = dir.filePath("screens.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QString(R"({"screens": [
      {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": %1, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "small", "x": 1366, "y": 0, "width": 1024, "height": %1, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(768 - kTaskBar)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication app(argc, argv);
  TestElementEditorScreens test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_frmasteroids_screens.moc"
