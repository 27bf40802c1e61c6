// The element editor, the widest window of its subsystem, on the screens of common laptops:
// 1366 x 768 and 1024 x 768, each with a task bar of 40 pixels, and 1366 x 768 with its
// text at 125 % (a window sees 1093 x 582 pixels of it). On each the window opens centred
// inside the available area, with room for a title bar, and every control can be reached,
// in the browsing, editing and marking modes (the screens of support/laptop_screens.h).
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "components/element_record.h"
#include "elements/windows/frmAsteroids.h"
#include "support/laptop_screens.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"

using namespace tarven;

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
    QCOMPARE(screens.size(), 3);
    for (QScreen* screen : screens) {
      const QRect area = screen->availableGeometry();
      QCOMPARE(area.height(), testing::LaptopAvailableHeight(screen));
      frmAsteroids w;
      w.move(screen->geometry().topLeft() + QPoint(20, 20));  // opened on this screen
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QCOMPARE(w.screen(), screen);
      const QString where = testing::LaptopScreenName(screen) + ": ";
      QVERIFY2(testing::CentringProblem(&w).isEmpty(), qPrintable(where + testing::CentringProblem(&w)));
      auto check = [&](const QString& state) {
        QCoreApplication::processEvents();
        const QString problem = testing::UnreachableControl(w, area);
        QVERIFY2(problem.isEmpty(), qPrintable(where + state + ": " + problem));
      };
      check("browsing");
      w.cmdEdit->click();
      check("editing");
      w.cmdCancel->click();
      for (QPushButton* start : {w.cmdImport, w.cmdDelete}) {
        start->click();
        check("marking");
        w.cmdCopyAsteroids->click();
      }
      check("after marking");
    }
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

int main(int argc, char** argv) { return testing::RunOnLaptopScreens<TestElementEditorScreens>(argc, argv); }

#include "tst_frmasteroids_screens.moc"
