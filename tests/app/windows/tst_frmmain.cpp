// The main window driven without a person: start-up, captions and menus, the commands
// of later windows, help, the About box and shutdown.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/windows/frmAbout.h"
#include "app/windows/frmDeltaT.h"
#include "app/windows/frmIAU.h"
#include "app/windows/frmMain.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/window_tracker.h"
#include "common/files.h"
#include "tarven/version.h"
#include "elements/windows/frmAsteroids.h"
#include "elements/windows/frmAstorb.h"
#include "elements/windows/frmIAAelements.h"
#include "elements/windows/frmOneOff.h"
#include "observations/windows/frmRecordObservation.h"
#include "search/windows/frmSearch.h"
#include "support/quiet_environment.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

using testing::QuietEnvironment;

// A window that refuses to close the first time it is asked, as a window whose user
// cancelled a save question would.
class StubbornWindow : public QWidget {
 public:
  // Counts every close request; the first is ignored and later ones accepted, so the shutdown test
  // can tell whether an exit reached this window once or twice.
  int asked = 0;

 protected:
  // Ignoring the event makes QWidget::close() return false for this window, which is what the main
  // window's shutdown has to notice and stop on.
  void closeEvent(QCloseEvent* e) override {
    ++asked;
    if (asked == 1)
      e->ignore();
    else
      e->accept();
  }
};

// Lists a menu's entries in order, with "-" for each separator, so one QStringList comparison
// checks both the wording and where the separators fall.
QStringList MenuTexts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
  return out;
}

}  // namespace

// QtTest runs init before and cleanup after each slot, so every test gets a fresh temporary
// program folder and a fresh set of scripted prompts.
class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  // Builds the folder start-up expects: an empty Tycho2.dat, the help pages and the satellite
  // files; without the satellite files start-up would add a message and break the tests that
  // expect none.
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->Write("starcats/Tycho2.dat", "");
    folder_->CopyFromSample("help");
    folder_->CopyFromSample("planets/Satellites.dat");  // without them start-up tells the user
    folder_->CopyFromSample("planets/Satellites.crc");
    prompts_ = std::make_unique<ScriptedPrompts>();
    // The project settings are shared across tests, so the Tycho-2 flag is reset here to keep one
    // test's start-up from deciding another's menu state.
    Project().Tycho2Available = false;
  }
  void cleanup() {
    // F1 and the help menu leave a help window open; deleting it here keeps the next test from
    // finding a stale one through CurrentHelpWindow().
    if (auto* h = CurrentHelpWindow()) delete h;
    prompts_.reset();
    folder_.reset();
  }

  // An empty command line is the normal start: Form_Load must ask for the main window, record no
  // prompt, and set the version tag, the printer font and the Tycho-2 menu on the way.
  void startupShowsTheMainWindowWithNoMessage() {
    frmMain w(QuietEnvironment());
    QCOMPARE(w.Form_Load(""), StartupOutcome::ShowMainWindow);
    QVERIFY(prompts_->records().empty());
    QCOMPARE(QString::fromStdString(Project().VersionTag), QString("TARVEN 0.1.0"));
    QCOMPARE(PrinterFont().family(), QString("Courier New"));
    QCOMPARE(PrinterFont().pointSize(), 9);
    QVERIFY(w.mnuTycho2->isEnabled());
  }

  void captionsButtonsAndMenus() {
    frmMain w(QuietEnvironment());
    QCOMPARE(w.windowTitle(), QString("Occultations by asteroids and planets"));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(w.cmdSearch->text(), QString("   &SEARCH  for occultations  [+ planetary appulses]"));
    QCOMPARE(w.cmdDisplay->text(), QString("&DISPLAY  predictions [+astrometric UPDATES] "));
    QCOMPARE(w.cmdRecord->text(), QString("&RECORD  &&  REDUCE Observations"));
    QCOMPARE(w.cmdDisplay->toolTip(), QString("Search must be run first. This displays region of visibility"));
    QVERIFY(w.cmdSearch->styleSheet().contains("rgb(255, 192, 128)"));
    QVERIFY(w.cmdDisplay->styleSheet().contains("rgb(255, 255, 128)"));
    QVERIFY(w.cmdRecord->styleSheet().contains("rgb(192, 255, 192)"));
    QVERIFY(w.cmdRecord->font().bold());

    QStringList top;
    // Top-level menu texts are compared exactly, trailing spaces included.
    for (QAction* a : w.menuBar()->actions()) top << a->text();
    QCOMPARE(top, (QStringList{"Support &files...   ", "&Elements of asteroids...    ", "&Help   ", "E&xit"}));
    QCOMPARE(MenuTexts(w.mnuMaintenance),
             (QStringList{"&1  Edit Multi-Location files", "&2  Edit 'One-off' catalogue", "&3  Edit DeltaT file", "-",
                          "&4  Edit INI file", "&5  Edit IAU observatories", "&6  Planet Coordinates", "-",
                          "&7  Display Tycho-2 Catalogue positions"}));
    QCOMPARE(MenuTexts(w.mnuUpdate),
             (QStringList{"&1  Edit  Main  file of asteroid elements", "&2  Edit  User  file of asteroid elements", "-",
                          "&3  ASTORB file - convert to TARVEN format", "&4  IAA files - convert to TARVEN format"}));
    QCOMPARE(MenuTexts(w.mnuHelp0), (QStringList{"&Help - overview", "Help &contents", "-", "&First time user", "-",
                                                 "Auto &updates", "&Technical Details", "&About"}));
  }

  // With only ppm00.dat left in starcats, start-up must grey the Tycho-2 lookup menu without
  // telling the user anything.
  void withoutTycho2TheLookupMenuIsGreyed() {
    std::filesystem::remove(folder_->path() / "starcats/Tycho2.dat");
    folder_->Write("starcats/ppm00.dat", "");
    frmMain w(QuietEnvironment());
    QCOMPARE(w.Form_Load(""), StartupOutcome::ShowMainWindow);
    QVERIFY(!w.mnuTycho2->isEnabled());
    QVERIFY(prompts_->records().empty());
  }

  // Modal windows block trigger() in their own event loop, so each check is queued with
  // singleShot(0) beforehand; it runs inside that loop, inspects the active modal widget and
  // clicks Exit so trigger() can return.
  void elementMenusOpenTheirWindows() {
    folder_->CopyFromSample("asteroid/Asteroid.dat");
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    // The two editors: the element file, the caption and the frame caption of each.
    struct {
      QAction* item;
      const char *file, *caption, *control;
    } editors[] = {
        {w.mnuEditMainElements, "\\asteroid\\Asteroid.dat", "Edit MAIN file of asteroids (and other objects)",
         "Edit control - Main file of asteroids"},
        {w.mnuEditUserElements, "\\asteroid\\UserAsteroid.dat", "Edit USER file of asteroids (and other objects)",
         "Edit control - User file of asteroids"},
    };
    for (const auto& e : editors) {
      QString seen;
      QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frmAsteroids*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        seen = editor->windowTitle() + "|" + editor->fraControl->title() + "|" +
               QString::fromStdString(editor->FileName());
        editor->cmdExit->click();
      });
      // Returns only after the queued lambda has closed the editor; seen is then compared as
      // caption|frame caption|file name.
      e.item->trigger();
      QCOMPARE(seen, QString(e.caption) + "|" + e.control + "|" + e.file);
      // The menu leaves the element file it chose.
      QCOMPARE(QString::fromStdString(Project().AsteroidFile), QString(e.file));
    }
    // The ASTORB converter is modal; the IAA converter is not.
    bool astorb = false;
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<frmAstorb*>(QApplication::activeModalWidget());
      QVERIFY(window);
      astorb = true;
      window->cmdExit->click();
    });
    // If the converter were not modal, trigger() would return before the queued lambda ran and
    // astorb would still be false.
    w.mnuAstorbConvert->trigger();
    QVERIFY(astorb);
    w.mnuIAA->trigger();
    // The IAA window is fetched after the menu has run; the checks require it to be visible and
    // not modal, and it is closed here so later tests do not see it.
    frmIAAelements* iaa = frmIAAelements::ShowModeless();
    QVERIFY(iaa->isVisible());
    QVERIFY(!iaa->isModal());
    iaa->close();
    QVERIFY(prompts_->records().empty());
  }

  // The editor must be window-modal and filled from the sample DeltaT files; with nothing changed,
  // its Exit closes without a question, so no prompt is recorded.
  void deltaTMenuOpensTheEditorModally() {
    folder_->CopyFromSample("DeltaT.dat");
    folder_->CopyFromSample("DeltaTA.dat");
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<frmDeltaT*>(QApplication::activeModalWidget());
      QVERIFY(editor);
      seen = true;
      QCOMPARE(editor->windowTitle(), QString("delta_T"));
      QCOMPARE(editor->windowModality(), Qt::WindowModal);  // the main window waits
      QVERIFY(editor->lstDT->count() > 0);
      editor->mnuExit->trigger();  // nothing changed: closes without a question
    });
    w.mnuEditDeltaT->trigger();
    QVERIFY(seen);
    QVERIFY(prompts_->records().empty());
  }

  void observatoryMenuOpensTheEditorModally() {
    folder_->CopyFromSample("asteroid/observty.iau");
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<frmIAU*>(QApplication::activeModalWidget());
      QVERIFY(editor);
      seen = true;
      QCOMPARE(editor->lstIAU->count(), 1000);
      editor->cmdExit->click();
    });
    w.mnuEditIAU->trigger();
    QVERIFY(seen);
    QVERIFY(prompts_->records().empty());
  }

  // The pick mode is set to -1 first, so reading 0 afterwards shows that this menu sets it and
  // opens the list as an editor, not a picker.
  void oneOffMenuOpensTheListEditorModally() {
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    Project().OneOffPickMode = -1;
    QString seen;
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<frmOneOff*>(QApplication::activeModalWidget());
      QVERIFY(editor);
      seen = editor->windowTitle() + (editor->IsPicker() ? " picker" : " editor");
      QCOMPARE(editor->windowModality(), Qt::WindowModal);  // the main window waits
      // The Yes is queued inside the lambda, before Exit, because without a list file leaving the
      // editor asks a question.
      prompts_->AnswerNext(Answer::Yes);  // no list file yet: leaving asks
      editor->mnuExit->trigger();
    });
    w.mnuEditOneOff->trigger();
    QCOMPARE(seen, QString("Edit 'One-off' catalogue editor"));
    QCOMPARE(Project().OneOffPickMode, 0);
  }

  // Exit only hides the search window: the QPointer stays set and frmSearch::Current() still
  // returns the same object, which the test deletes itself.
  void searchButtonOpensOneSearchWindowModeless() {
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    w.cmdSearch->click();
    QPointer<frmSearch> first = frmSearch::Current();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(!first->isModal());
    QCOMPARE(first->windowTitle(), QString("Find occultations    [and planetary appulses]"));
    // A second click brings the open window forward instead of opening another.
    first->cmdExit->click();
    QVERIFY(!first->isVisible());
    w.cmdSearch->click();
    QCOMPARE(frmSearch::Current(), first.data());
    QVERIFY(first->isVisible());
    delete first;
  }

  void recordButtonOpensOneRecordWindow() {
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    auto recordWindows = [] {
      std::vector<frmRecordObservation*> out;
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmRecordObservation*>(t)) out.push_back(r);
      return out;
    };
    w.cmdRecord->click();
    QCOMPARE(recordWindows().size(), size_t(1));
    QPointer<frmRecordObservation> first = recordWindows()[0];
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QString("Record Observations"));
    // A second click brings the open window forward instead of opening another.
    w.cmdRecord->click();
    QCOMPARE(recordWindows().size(), size_t(1));
    QCOMPARE(recordWindows()[0], first.data());
    // Once closed, the next click loads a new one.
    QVERIFY(first->close());
    w.cmdRecord->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(recordWindows().size(), size_t(1));
    QVERIFY(recordWindows()[0]->isVisible());
    delete recordWindows()[0];
    QVERIFY(prompts_->records().empty());
  }

  // F1 on the main window must open help at topic 40090; each help menu item then moves the same
  // help window to its own topic, with 0 for the contents.
  void helpOpensAtTheWindowsTopic() {
    frmMain w(QuietEnvironment());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->CurrentTopic(), 40090);
    QVERIFY(CurrentHelpWindow()->toPlainText().contains("The main window"));
    struct {
      QAction* action;
      int topic;
    } items[] = {{w.mnuHelp, 40090}, {w.mnuContents, 0}, {w.mnuFirstTime, 40060},
                 {w.mnuAutoUpdate, 40320}, {w.mnuHelpTechnical, 40200}};
    for (auto& i : items) {
      i.action->trigger();
      QCOMPARE(CurrentHelpWindow()->CurrentTopic(), i.topic);
      QVERIFY(!CurrentHelpWindow()->toPlainText().contains("No help page exists"));
    }
    QVERIFY(CurrentHelpWindow()->toPlainText().isEmpty() == false);
  }

  // trigger() returns while the About box is still open, so it is found among the top-level
  // widgets and closed with OK.
  void aboutBox() {
    frmMain w(QuietEnvironment());
    w.mnuHelpAbout->trigger();
    frmAbout* about = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* a = qobject_cast<frmAbout*>(t)) about = a;
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), QString("About TARVEN Asteroidal Occultation Predictions"));
    QCOMPARE(about->lblTitle->text(), QString("TARVEN  Asteroidal Occultations"));
    QCOMPARE(about->lblVersion->text(), QString("Version 0.1.0"));
    QCOMPARE(about->lblDescription->text(),
             QString("Predictions of occultations by asteroids, the major planets, and the major moons of those planets"));
    // Only what is true: the licence and where the help and the source are.
    const QString text = about->lblDisclaimer->text();
    QVERIFY(text.contains("GNU General Public License, version 3 or later"));
    QVERIFY(text.contains(QString::fromStdString(ProgramFolder().string())));
    QVERIFY(text.contains(QString(kSourceFolder)));
    QVERIFY(QFileInfo::exists(QString(kSourceFolder) + "/LICENSE"));
    // Checks that the text holds no mail or postal address, only the licence, the program folder
    // and the source folder.
    QVERIFY(!text.contains("@") && !text.contains("Road"));
    QVERIFY(about->cmdOK->isDefault());
    about->cmdOK->click();
  }

  // Answering No to the exit question must leave every window open, emit no programEnded and keep
  // the printer font that start-up set.
  void shutdownAnsweredNoLeavesEverythingAsItWas() {
    WindowTracker tracker;
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    w.show();
    QWidget other;
    other.show();
    QSignalSpy ended(&w, &frmMain::programEnded);
    prompts_->AnswerNext(Answer::No);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(other.isVisible());
    QCOMPARE(ended.count(), 0);
    QCOMPARE(PrinterFont().family(), QString("Courier New"));
    QCOMPARE(prompts_->last()->text, std::string("Do you want to exit the program?"));
  }

  // The printer font is saved before start-up so the final check can show that a full exit puts it
  // back.
  void shutdownStopsWhereAWindowIsKeptOpenAndClosesEveryWindowOnTheNextExit() {
    WindowTracker tracker;
    const QFont before = PrinterFont();
    frmMain w(QuietEnvironment());
    w.Form_Load("");
    w.show();
    QWidget first;
    first.show();
    StubbornWindow stubborn;
    stubborn.show();
    QSignalSpy ended(&w, &frmMain::programEnded);
    // Its user cancels (the window refuses once): the exit is cancelled, not asked again.
    prompts_->AnswerNext(Answer::Yes);
    QVERIFY(!w.close());
    QCOMPARE(stubborn.asked, 1);
    QVERIFY(w.isVisible() && stubborn.isVisible() && first.isVisible());
    QCOMPARE(ended.count(), 0);
    QCOMPARE(PrinterFont().family(), QString("Courier New"));
    // The next exit closes every window.
    prompts_->AnswerNext(Answer::Yes);
    QVERIFY(w.close());
    QCOMPARE(stubborn.asked, 2);
    QVERIFY(!stubborn.isVisible());
    QVERIFY(!first.isVisible());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(PrinterFont().family(), before.family());
  }

  // Form_Load("Appulses") blocks while the appulse window is shown, so a 10 ms timer keeps looking
  // for a visible frmSearch, records its caption and exits it, letting Form_Load return
  // EndAfterAppulses.
  void appulsesCommandLine() {
    // The appulse-only search window, modal: start-up goes on when it is closed.
    frmMain w(QuietEnvironment());
    QString shown;
    QTimer poll;  // until the window is there
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSearch*>(top); f && f->isVisible()) {
          poll.stop();
          shown = f->windowTitle();
          f->mnuExit->trigger();
        }
    });
    poll.start();
    QCOMPARE(w.Form_Load("Appulses"), StartupOutcome::EndAfterAppulses);
    QCOMPARE(shown, QString("Find appulses of planets with stars"));
    QVERIFY(prompts_->messages().empty());
  }

  // The command line is matched by case: lowercase "appulses" is not the appulse command and takes
  // the unattended prediction path, which fails here for want of a control file and leaves the
  // main window hidden.
  void otherCommandLinesRunTheUnattendedPrediction() {
    // No control file in this folder: the run says so and ends as a failure.
    frmMain w(QuietEnvironment());
    QCOMPARE(w.Form_Load("appulses"), StartupOutcome::EndAutoPredictFailed);
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"Control file for auto predictions does not exist"});
    QVERIFY(!w.isVisible());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

// QTEST_MAIN supplies main() with the QApplication these widgets need; the .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_frmmain.moc"
