// The search window on the screens of common laptops: 1366 x 768 and 1024 x 768, each
// with a task bar of 40 pixels, and 1366 x 768 with its text at 125 % (a window sees 1093
// x 582 pixels of it). On each the window opens centred inside the available area, with
// room for a title bar, and every control can be reached (scrolled to where the screen is
// too small for them all), in each of its modes, while a search reports long progress
// texts, and in the appulse-only form (the screens of support/laptop_screens.h).
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "common/project.h"
#include "common/prompts.h"
#include "search/windows/frmSearch.h"
#include "support/laptop_screens.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"

using namespace tarven;

class TestSearchWindowScreens : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("tarven.ini");
    folder_->CopyFromSample("asteroid/Asteroid.dat");
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().Tycho2Available = Project().PPMAvailable = Project().GoffinAvailable = true;
    Project().UCAC2PlutoAvailable = false;
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void everyControlCanBeReachedOnTheScreensOfCommonLaptops() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 3);
    for (QScreen* screen : screens) {
      const QRect area = screen->availableGeometry();
      const bool scaled = testing::IsScaledLaptopScreen(screen);
      QCOMPARE(area.height(), testing::LaptopAvailableHeight(screen));
      for (bool appulsesOnly : {false, true}) {
        const QString where = testing::LaptopScreenName(screen) + (appulsesOnly ? ", appulses only: " : ": ");
        frmSearch w;
        w.move(screen->geometry().topLeft() + QPoint(20, 20));  // opened on this screen
        if (appulsesOnly) w.PrepareAppulsesOnly();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.screen(), screen);
        QVERIFY2(testing::CentringProblem(&w).isEmpty(), qPrintable(where + testing::CentringProblem(&w)));
        auto check = [&](const QString& state) {
          QCoreApplication::processEvents();
          const QString problem = testing::UnreachableControl(w, area);
          QVERIFY2(problem.isEmpty(), qPrintable(where + state + ": " + problem));
        };
        if (!appulsesOnly) {
          check("asteroids");
          // Where the controls fit, no scroll bar shows.
          if (!scaled)
            QVERIFY2(!w.scrollArea->verticalScrollBar()->isVisible() && !w.scrollArea->horizontalScrollBar()->isVisible(),
                     qPrintable(where + "scroll bars shown"));
          w.optSpecial->click();
          check("asteroids and the one-off star");
          w.optPlanets->click();
          check("planets");
          w.optAppulses[1]->click();
        }
        check("appulses");
        // A run's long texts, then a long status line: the window stays on the screen.
        w.lblEvents->setText("Events found for : 123456  Some Asteroid With A Long Name");
        w.lblDate->setText("2025 Apr 05");
        w.lblCurrentStar->setText("TYC 1234-01234-1");
        w.lblCurrentFile->setText("ppm100  ppm200  ppm300  ppm400  ppm500  ppm600  ppm700  ppm800");
        w.lblSearchResult->setText("Search completed: 1234 events written to A RATHER LONG EVENT FILE NAME.PLA. "
                                   "Searched 2024 Dec 06 0h to 2025 Apr 05 0h TT.");
        check("with the texts of a run");
        QVERIFY2(w.frameGeometry().width() <= area.width(), qPrintable(where + "grown wider than the screen"));
      }
    }
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

int main(int argc, char** argv) { return testing::RunOnLaptopScreens<TestSearchWindowScreens>(argc, argv); }

#include "tst_frmsearch_screens.moc"
