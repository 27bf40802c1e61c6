// The search window driven without a person: its opening state, the mode and catalogue
// rules, the date buttons and the 10-day grid, the output-file dialog and its settings,
// the asteroid pickers, a search of the sample data through the window with its progress
// display, the commands disabled while a search runs, Abort and closing during a run,
// the searches against the PPM zones and the one-off star (with its picker), a planet
// search and an appulse search of the sample data, the appulse-only form, and help.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <functional>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "common/windows/up_down.h"
#include "common/windows/widest_value.h"
#include "components/astro_time.h"
#include "components/satellites.h"
#include "components/element_record.h"
#include "elements/windows/frmOneOff.h"
#include "search/event_record.h"
#include "search/search_state.h"
#include "search/windows/frmDia.h"
#include "search/windows/frmSearch.h"
#include "search/windows/frmSelectAsteroid.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

// The first `count` records of the sample element file, with the diameters given.
void WriteMainFile(const testing::TempProgramFolder& folder, size_t count, std::vector<std::string> diameters = {}) {
  std::vector<ElementRecord> all, some;
  ReadElementFile(testing::SampleData("asteroid/Asteroid.dat"), all);
  for (size_t i = 0; i < count; ++i) {
    some.push_back(all[i]);
    if (i < diameters.size()) some.back().Diameter = diameters[i];
  }
  std::filesystem::create_directories(folder.path() / "asteroid");
  WriteElementFile(folder.path() / "asteroid" / "Asteroid.dat", some);
}

void SetCatalogues(bool tycho, bool goffin, bool ppm, bool pluto) {
  Project().Tycho2Available = tycho;
  Project().GoffinAvailable = goffin;
  Project().PPMAvailable = ppm;
  Project().UCAC2PlutoAvailable = pluto;
}

}  // namespace

class TestSearchWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("tarven.ini");
    folder_->CopyFromSample("help");
    WriteMainFile(*folder_, 4, {"939", "513", " 20", "   "});
    prompts_ = std::make_unique<ScriptedPrompts>();
    SetCatalogues(true, false, false, false);
    Project().DE405Available = false;
    Project().AbortRequested = false;
  }
  void cleanup() {
    if (frmSearch::Current()) delete frmSearch::Current();
    prompts_.reset();
    folder_.reset();
  }

  void opensWithTheDefaults() {
    frmSearch w;
    QCOMPARE(w.windowTitle(), QString("Find occultations    [and planetary appulses]"));
    QCOMPARE(w.lblCurrentFile->toolTip(), QString("PPM files being used in the current search on the above date"));
    QVERIFY(w.optAsteroids->isChecked());
    QVERIFY(!w.fraCriteria->isHidden());
    QVERIFY(w.fraPlanets->isHidden());
    QVERIFY(w.optElements[0]->isChecked());
    QCOMPARE(QString::fromStdString(Project().AsteroidFile), QString("\\asteroid\\Asteroid.dat"));
    QVERIFY(SearchValues().MainAsteroidFile);
    QCOMPARE(w.txtMagLimit->text(), QString("14.0"));
    // Diameters 939, 513, 20 and blank: two reach 24 km.
    QCOMPARE(SearchValues().MinDiameter, 24);
    QCOMPARE(w.lblDia->text(), QString("24 km   (2 Asteroids) "));
    QCOMPARE(w.lblFirst->text(), QString("     1  Ceres"));
    QCOMPARE(w.lblLast->text(), QString("     4  Vesta"));
    QCOMPARE(SearchValues().FirstAsteroid, 1);
    QCOMPARE(SearchValues().LastAsteroid, 4);
    // From the first of this month to 1 January of next year.
    const QDate today = QDate::currentDate();
    QCOMPARE(w.txtY1->text(), QString::number(today.year()));
    QCOMPARE(w.txtM1->text(), QString::number(today.month()));
    QCOMPARE(w.txtD1->text(), QString("1"));
    QCOMPARE(w.txtY2->text(), QString::number(today.year() + 1));
    QCOMPARE(w.txtM2->text(), QString("1"));
    QCOMPARE(w.txtD2->text(), QString("1"));
    QCOMPARE(w.cmdThisYear->text().remove('&'), QString::number(today.year()));
    QCOMPARE(w.cmdNextYear->text().remove('&'), QString::number(today.year() + 1));
    QVERIFY(w.optTycho->isChecked());
    QVERIFY(!w.optSpecial->isChecked());
    QVERIFY(!w.optPPM->isEnabled());
    QVERIFY(!w.optGoffin->isEnabled());
    QVERIFY(!w.optPluto->isEnabled());
    QCOMPARE(w.lblJPL->text(), QString("using VSOP87"));
    QVERIFY(w.cmdAbort->isHidden());
    QVERIFY(!w.cmdExit->isHidden());
    QVERIFY(w.pBarSearch->isHidden());
    QCOMPARE(w.lblEvents->text(), QString("Events for :"));
    QCOMPARE(w.lstFound->font().family(), QString("Courier New"));
    QCOMPARE(w.txtEarthDist->text(), QString("1"));
    QCOMPARE(HelpTopic(&w), 40140);
    QVERIFY(prompts_->records().empty());
  }

  // The Earth radii's spinner steps the number in its box by 1 within 1 to 100, and the box
  // shows 100 whole: the spinner shows no number of its own, cut under its arrows.
  void theEarthRadiiSpinnerStepsItsBox() {
    frmSearch w;
    w.optSpecial->click();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.UpDown1->findChild<QLineEdit*>());
    const struct {
      const char* typed;
      bool up;
      const char* shown;
    } steps[] = {{"1", true, "2"}, {"99", true, "100"}, {"100", true, "100"}, {"1", false, "1"},
                 {"7", false, "6"}, {"7.6", true, "9"}, {"250", false, "100"}};
    for (const auto& step : steps) {
      w.txtEarthDist->setText(step.typed);
      (step.up ? w.UpDown1->up : w.UpDown1->down)->click();
      QCOMPARE(w.txtEarthDist->text(), QString(step.shown));
    }
    QVERIFY(ShowsWhole(w.txtEarthDist, "100"));
  }

  // The window opens centred on the screen, inside its available area, not in a corner.
  void opensCentredInsideTheScreen() {
    QPointer<frmSearch> w = frmSearch::ShowModeless();
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    const QString where = QString("%1,%2 %3x%4 in %5x%6")
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                              .arg(area.width()).arg(area.height());
    // Across and down: centred when it fits, else from the area's edge (a window cannot be
    // made smaller than its controls need).
    const auto centred = [](int start, int length, int areaStart, int areaLength) {
      if (length > areaLength) return start == areaStart;
      return start >= areaStart && start + length <= areaStart + areaLength &&
             std::abs(2 * (start - areaStart) + length - areaLength) <= 8;  // to a few pixels
    };
    QVERIFY2(centred(frame.x(), frame.width(), area.x(), area.width()), qPrintable(where));
    QVERIFY2(centred(frame.y(), frame.height(), area.y(), area.height()), qPrintable(where));
    // Shown again after Exit: where it was.
    w->move(area.topLeft() + QPoint(5, 7));
    const QPoint placed = w->pos();
    w->cmdExit->click();
    frmSearch::ShowModeless();
    QCOMPARE(w->pos(), placed);
  }

  void catalogueDefaultsFollowWhatIsPresent() {
    struct Case {
      bool tycho, goffin, ppm;
      const char* selected;
    } cases[] = {{true, true, true, "optTycho"}, {false, true, true, "optGoffin"}, {false, false, true, "optPPM"},
                 {false, false, false, "optSpecial"}};
    for (const Case& c : cases) {
      SetCatalogues(c.tycho, c.goffin, c.ppm, false);
      Project().DE405Available = true;
      frmSearch w;
      for (QRadioButton* b : {w.optTycho, w.optGoffin, w.optPPM, w.optSpecial})
        QCOMPARE(b->isChecked(), b->objectName() == c.selected);
      QCOMPARE(w.optTycho->isEnabled(), c.tycho);
      QCOMPARE(w.optPPM->isEnabled(), c.ppm);
      QCOMPARE(w.lblJPL->text(), QString("using DE405"));
    }
  }

  void modesFramesAndThePlanetRule() {
    SetCatalogues(true, false, true, true);
    frmSearch w;
    w.optPlanets->click();
    QVERIFY(w.fraCriteria->isHidden());
    QVERIFY(!w.fraPlanets->isHidden());
    QVERIFY(!w.fraOccultations->isHidden());
    QVERIFY(w.fraAppulses->isHidden());
    // Pluto with the UCAC2 subset present: the subset becomes the catalogue.
    w.cboPlanets->setCurrentIndex(7);
    w.cboPlanets->activated(7);
    QVERIFY(w.optPluto->isEnabled());
    QVERIFY(w.optPluto->isChecked());
    w.cboPlanets->setCurrentIndex(4);
    w.cboPlanets->activated(4);
    QVERIFY(!w.optPluto->isEnabled());
    QVERIFY(w.optTycho->isChecked());
    // Search ALL hides the list; appulses show their frame, without PPM or the miss option.
    w.chkSearchAll->click();
    QVERIFY(w.cboPlanets->isHidden());
    w.optAppulses[1]->click();
    QVERIFY(!w.fraAppulses->isHidden());
    QVERIFY(w.fraOccultations->isHidden());
    QVERIFY(!w.optPPM->isEnabled());
    QVERIFY(w.chkExpandedMiss->isHidden());
    // Help of the appulse search.
    w.show();
    w.mnuHelp->trigger();
    QCOMPARE(HelpTopic(&w), 40163);
    w.optAsteroids->click();
    QVERIFY(!w.fraCriteria->isHidden());
    QVERIFY(w.optPPM->isEnabled());
    QVERIFY(!w.chkExpandedMiss->isHidden());
    w.mnuHelp->trigger();
    QCOMPARE(HelpTopic(&w), 40160);
    if (auto* help = CurrentHelpWindow()) help->close();
    // The one-off star and the catalogues are one choice.
    w.optSpecial->click();
    QVERIFY(w.optSpecial->isChecked());
    for (QRadioButton* b : {w.optTycho, w.optGoffin, w.optPPM, w.optPluto}) QVERIFY(!b->isChecked());
    w.optTycho->click();
    QVERIFY(!w.optSpecial->isChecked());
  }

  void dateButtonsAndTheGrid() {
    frmSearch w;
    w.txtY1->setText("2024");
    w.txtM1->setText("12");
    w.txtD1->setText("5");
    w.cmdMonth->click();  // December goes on to January of the next year
    QCOMPARE(w.txtY2->text() + "/" + w.txtM2->text() + "/" + w.txtD2->text(), QString("2025/1/5"));
    w.cmdYear->click();
    QCOMPARE(w.txtY2->text() + "/" + w.txtM2->text() + "/" + w.txtD2->text(), QString("2025/12/5"));
    // A day the later month does not have becomes its last day.
    w.txtM1->setText("1");
    w.txtD1->setText("31");
    w.cmdMonth->click();
    QCOMPARE(w.txtY2->text() + "/" + w.txtM2->text() + "/" + w.txtD2->text(), QString("2024/2/29"));
    w.txtY1->setText("2024");
    w.txtM1->setText("2");
    w.txtD1->setText("29");
    w.cmdYear->click();
    QCOMPARE(w.txtY2->text() + "/" + w.txtM2->text() + "/" + w.txtD2->text(), QString("2025/2/28"));
    w.cmdNextYear->click();
    QCOMPARE(w.txtY1->text(), QString::number(QDate::currentDate().year() + 1));
    // The grid: 2024 Jan 9 is 8 days after the grid date Jan 1, Jan 10 nine days after it.
    w.txtY1->setText("2024");
    w.txtM1->setText("1");
    w.txtD1->setText("9");
    w.txtY2->setText("2024");
    w.txtM2->setText("1");
    w.txtD2->setText("10");
    QVERIFY(w.GetDates(true));
    QCOMPARE(SearchValues().SearchStartJD, 2460310.5 - 20);
    QCOMPARE(SearchValues().SearchEndJD, 2460320.5 + 20);
    // The boxes keep the dates typed.
    QCOMPARE(w.txtD1->text() + " " + w.txtD2->text(), QString("9 10"));
    w.txtY1->setText("99999");
    QVERIFY(!w.GetDates(true));
    QCOMPARE(prompts_->records().size(), size_t(1));
  }

  void outputFileDialogRemembersTheChoice() {
    frmSearch w;
    std::string file;
    prompts_->ChooseNext(std::nullopt);
    QVERIFY(!w.GetOutputFile(file, false));
    const FileRequest& first = prompts_->records().back().file;
    QCOMPARE(QString::fromStdString(first.title), QString("SAVE FILE - specify output file for occultation elements"));
    QCOMPARE(QString::fromStdString(first.filter),
             QString("DOS PRDEVENT file (PRDEVENT.*)|prdevent.*|Planet Files (*.PLA)|*.pla|Appulse files "
                     "(*.txt)|*.txt|All files (*.*)|*.*"));
    QCOMPARE(first.filterIndex, 1);
    QVERIFY(!first.mustExist);
    QVERIFY(!first.confirmOverwrite);
    QVERIFY(GetINIValue("Default Asteroid Search", "Last file name").empty());  // cancel changes nothing
    const std::string chosen = (folder_->path() / "PRDEVENT.NEW").string();
    prompts_->ChooseNext(FileChoice{chosen, 2});
    QVERIFY(w.GetOutputFile(file, false));
    QCOMPARE(QString::fromStdString(file), QString::fromStdString(chosen));
    QCOMPARE(QString::fromStdString(GetINIValue("Default Asteroid Search", "Last file name")),
             QString::fromStdString(chosen));
    QCOMPARE(QString::fromStdString(GetINIValue("Default Asteroid Search", "Last index")), QString("2"));
    prompts_->ChooseNext(std::nullopt);
    w.GetOutputFile(file, false);
    QCOMPARE(prompts_->records().back().file.filterIndex, 2);
    QCOMPARE(QString::fromStdString(prompts_->records().back().file.initialPath), QString::fromStdString(chosen));
    prompts_->ChooseNext(std::nullopt);
    w.GetOutputFile(file, true);
    QCOMPARE(prompts_->records().back().file.filterIndex, 3);  // appulse files
    // A setting that is no type of the dialog, of any size, gives its first type.
    for (const char* setting : {"1e20", "-1e20", "4294967298", "5", "0", "abc"}) {
      PutINIValue("Default Asteroid Search", "Last index", setting);
      prompts_->ChooseNext(std::nullopt);
      w.GetOutputFile(file, false);
      QVERIFY2(prompts_->records().back().file.filterIndex == 1, setting);
    }
    PutINIValue("Default Asteroid Search", "Last index", "4.4");
    prompts_->ChooseNext(std::nullopt);
    w.GetOutputFile(file, false);
    QCOMPARE(prompts_->records().back().file.filterIndex, 4);
  }

  void pickersSetTheRange() {
    frmSearch w;
    w.show();
    // Specify One, by name.
    QTimer::singleShot(0, [] {
      auto* p = frmSelectAsteroid::Instance();
      QCOMPARE(p->windowTitle(), QString("Set Single Asteroid for search"));
      p->txtName->setText("PALL");
      p->cmdOK->click();
    });
    w.cmdSingle->click();
    QCOMPARE(w.lblFirst->text(), QString("     2  Pallas"));
    QCOMPARE(w.lblLast->text(), QString("     2  Pallas"));
    QCOMPARE(SearchValues().FirstAsteroid, 2);
    QCOMPARE(SearchValues().LastAsteroid, 2);
    // Last asteroid: a number not in the file, then abandoned: nothing changes.
    QTimer::singleShot(0, [this] {
      auto* p = frmSelectAsteroid::Instance();
      QCOMPARE(p->windowTitle(), QString("Set Last Asteroid for search"));
      p->txtName->setText("9");
      p->cmdOK->click();
      QVERIFY(p->isVisible());
      QCOMPARE(p->txtName->text(), QString("4"));
      QVERIFY(prompts_->last()->text.find("Asteroid no.9 not in file.") == 0);
      p->cmdAbort->click();
    });
    w.cmdLast->click();
    QCOMPARE(SearchValues().LastAsteroid, 2);
    QVERIFY(SearchValues().SelectCancelled);
    // Minimum diameter 0: every record counts.
    QTimer::singleShot(0, [] {
      auto* d = frmDia::Instance();
      QCOMPARE(d->windowTitle(), QString("Asteroid Diameter"));
      QCOMPARE(d->txtDia->text(), QString("24"));
      d->txtDia->setText("0");
      d->cmdOK->click();
    });
    w.cmdDiameter->click();
    QCOMPARE(SearchValues().MinDiameter, 0);
    QCOMPARE(w.lblDia->text(), QString("0 km   (4 Asteroids) "));
    // Select All, and the user file.
    w.cmdAll->click();
    QCOMPARE(SearchValues().LastAsteroid, 4);
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    w.optElements[1]->click();
    QCOMPARE(QString::fromStdString(Project().AsteroidFile), QString("\\asteroid\\UserAsteroid.dat"));
    QVERIFY(!SearchValues().MainAsteroidFile);
    QCOMPARE(w.lblLast->text(), QString("   426  Hippo"));
  }

  // The element file saved by the editor while the search window was away: back in the
  // window, the asteroids chosen keep their place where the file still has them (at their
  // new records); where it does not, the selection is the whole file and a message says
  // so; a whole-file choice follows the file silently.
  void aChangedElementFileKeepsTheChosenAsteroids() {
    frmSearch w;
    w.show();
    auto activate = [&] {
      QEvent activation(QEvent::WindowActivate);
      QApplication::sendEvent(&w, &activation);
    };
    const std::filesystem::path path = folder_->path() / "asteroid" / "Asteroid.dat";
    std::vector<ElementRecord> sample, records;
    ReadElementFile(testing::SampleData("asteroid/Asteroid.dat"), sample);
    ReadElementFile(path, records);  // Ceres, Pallas, Juno, Vesta
    auto save = [&](const std::vector<ElementRecord>& r) {
      QVERIFY(WriteElementFile(path, r));
      // A new time as well as a new length, whatever the clock's resolution.
      std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    };
    // Pallas to Juno.
    QTimer::singleShot(0, [] {
      frmSelectAsteroid::Instance()->txtName->setText("2");
      frmSelectAsteroid::Instance()->cmdOK->click();
    });
    w.cmdFirst->click();
    QTimer::singleShot(0, [] {
      frmSelectAsteroid::Instance()->txtName->setText("3");
      frmSelectAsteroid::Instance()->cmdOK->click();
    });
    w.cmdLast->click();
    QCOMPARE(SearchValues().FirstAsteroid, 2);
    QCOMPARE(SearchValues().LastAsteroid, 3);
    prompts_->Clear();

    // A record added before them: the same asteroids, one record further on.
    records.insert(records.begin(), sample[4]);  // (5) Astraea, out of order as a user may leave it
    save(records);
    activate();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w.lblFirst->text(), QString("     2  Pallas"));
    QCOMPARE(w.lblLast->text(), QString("     3  Juno"));
    QCOMPARE(SearchValues().FirstAsteroid, 3);
    QCOMPARE(SearchValues().LastAsteroid, 4);

    // Pallas deleted: the whole file, told once.
    records.erase(records.begin() + 2);
    save(records);
    activate();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompts_->records()[0].text),
             QString("The element file has changed and no longer holds 2 Pallas, the first asteroid chosen: the "
                     "search now covers all asteroids of the file."));
    QCOMPARE(w.lblFirst->text(), QString("     5  Astraea"));
    QCOMPARE(w.lblLast->text(), QString("     4  Vesta"));
    QCOMPARE(SearchValues().FirstAsteroid, 1);
    QCOMPARE(SearchValues().LastAsteroid, 4);
    activate();
    QCOMPARE(prompts_->records().size(), size_t(1));

    // The whole file chosen: it stays the whole file as records are added.
    records.push_back(sample[9]);  // (10) Hygiea
    save(records);
    activate();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(w.lblLast->text(), QString("    10  Hygiea"));
    QCOMPARE(SearchValues().LastAsteroid, 5);
  }

  // An element file damaged by bytes appended (not a whole number of records), or one
  // record of which holds a damaged field, is not taken as empty nor searched without the
  // record: choosing it, the pickers and the search command tell the damage, no search
  // starts; the labels follow the file when it is repaired or damaged while the window is
  // open. The user file, then the main file.
  void aDamagedElementFileIsToldAndNotSearched() {
    PrepareSampleSearch();
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    const struct {
      int option;
      const char* file;
      const char* first;
      const char* last;
      const char* count;
      size_t at;             // a damaged field: its offset in the file, else 0 (bytes appended)
      const char* field;     // the bytes written there
      const char* says;      // the record and field named
    } kCases[] = {{1, "UserAsteroid.dat", "     1  Ceres", "   426  Hippo", "24 km   (6 Asteroids) ", 0, "", ""},
                  {0, "Asteroid.dat", "     1  Ceres", "     4  Vesta", "24 km   (2 Asteroids) ", 0, "", ""},
                  {1, "UserAsteroid.dat", "     1  Ceres", "   426  Hippo", "24 km   (6 Asteroids) ", 5 * 129 + 39,
                   "abcd", ", record 6 (426 Hippo): the epoch year field holds \"abcd\", which is not a number."},
                  {0, "Asteroid.dat", "     1  Ceres", "     4  Vesta", "24 km   (2 Asteroids) ", 1 * 129 + 83,
                   "nan       ", ", record 2 (2 Pallas): the eccentricity field holds \"nan\", which is not a number."}};
    frmSearch w;
    w.show();
    for (const auto& c : kCases) {
      const std::filesystem::path path = folder_->path() / "asteroid" / c.file;
      const std::string good = ReadFile(path).value_or("");
      QVERIFY(!good.empty());
      std::string damaged = good + std::string(50, 'x');
      std::string told = "The element file " + DisplayName(path) + " is damaged: its length (" +
                         std::to_string(damaged.size()) + " bytes) is not a whole number of 129-byte records.";
      if (c.at != 0) {
        damaged = std::string(good).replace(c.at, std::strlen(c.field), c.field);
        told = "The element file " + DisplayName(path) + c.says;
      }
      QVERIFY(WriteFileAtomically(path, damaged));
      auto toldOnce = [&](Icon icon) {
        QCOMPARE(prompts_->records().size(), size_t(1));
        QCOMPARE(QString::fromStdString(prompts_->records()[0].text), QString::fromStdString(told));
        QCOMPARE(prompts_->records()[0].icon, icon);
        prompts_->Clear();
      };
      auto showsDamage = [&] {
        QCOMPARE(w.lblFirst->text(), QString("The element file cannot be used"));
        QCOMPARE(w.lblLast->text(), QString("The element file cannot be used"));
        QCOMPARE(w.lblDia->text(), QString("24 km   (element file not usable) "));
        QCOMPARE(SearchValues().LastAsteroid, 0);
      };
      auto activate = [&] {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activation);
      };
      prompts_->Clear();
      // Chosen.
      w.optElements[c.option]->click();
      toldOnce(Icon::Warning);
      showsDamage();
      // The pickers.
      QTimer::singleShot(0, [&] {
        auto* p = frmSelectAsteroid::Instance();
        p->txtName->setText("4");
        p->cmdOK->click();
        QVERIFY(p->isVisible());  // nothing found: the picker stays
        p->cmdAbort->click();
      });
      w.cmdSingle->click();
      toldOnce(Icon::Error);
      QTimer::singleShot(0, [] { frmDia::Instance()->cmdOK->click(); });
      w.cmdDiameter->click();
      toldOnce(Icon::Warning);
      showsDamage();
      // The search: refused before the event file is asked for.
      w.cmdSearchAsteroids->click();
      QVERIFY(!w.SearchRunning());
      toldOnce(Icon::Error);
      QCOMPARE(w.lblSearchResult->text(), QString("No search: the element file cannot be used."));
      // Repaired while the window is open: back in the window, the labels follow it.
      QVERIFY(WriteFileAtomically(path, good));
      activate();
      QVERIFY(prompts_->records().empty());
      QCOMPARE(w.lblFirst->text(), QString(c.first));
      QCOMPARE(w.lblLast->text(), QString(c.last));
      QCOMPARE(w.lblDia->text(), QString(c.count));
      // Damaged again: told once, on the next activation only.
      QVERIFY(WriteFileAtomically(path, damaged));
      activate();
      toldOnce(Icon::Warning);
      showsDamage();
      activate();
      QVERIFY(prompts_->records().empty());
      QVERIFY(WriteFileAtomically(path, good));
      activate();
      prompts_->Clear();
    }
    QCOMPARE(FileDialogs(), 0);
  }

  void searchesThatCannotRunSaySo() {
    SetCatalogues(true, false, true, false);
    frmSearch w;
    w.optPlanets->click();
    // Appulses need Tycho-2 or Goffin's catalogue.
    w.optPPM->click();
    w.optAppulses[1]->click();
    w.cmdAppulses->click();
    QCOMPARE(QString::fromStdString(prompts_->last()->text), QString("The Tycho2 or Goffin catalogues must be used."));
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    // A planet search with neither the planet nor its moons is refused.
    w.optTycho->click();
    w.optAppulses[0]->click();
    w.chkPlanet->setChecked(false);
    w.chkMoons->setChecked(false);
    w.cmdSearchPlanets->click();
    QCOMPARE(QString::fromStdString(prompts_->last()->text),
             QString("Neither the planet nor its moons are included in the search."));
    // No file dialog was shown for any of them.
    for (const auto& r : prompts_->records()) QVERIFY(r.kind != ScriptedPrompts::Record::Kind::File);
  }

  void planetSearchesAgainstPPMAndTheOneOffStar() {
    SetCatalogues(true, false, true, false);
    PrepareSampleSearch();
    folder_->CopyFromSample("starcats");
    OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
    PutINIValue("Saturn", "MagLimit", "8");
    PutINIValue("Saturn", "Moons", "000001");
    frmSearch w;
    w.show();
    w.optPlanets->click();
    w.cboPlanets->setCurrentIndex(4);
    w.cboPlanets->activated(4);
    SetDates(w, "1989", "7", "2", "1989", "7", "4");
    // PPM: Saturn and Titan occulting 28 Sgr, a star of the sample PPM zones.
    w.optPPM->click();
    const std::string file = (folder_->path() / "PPM.PLA").string();
    prompts_->ChooseNext(FileChoice{file, 2});
    w.cmdSearchPlanets->click();
    w.WaitForSearch();
    QStringList lines;
    for (int i = 0; i < w.lstFound->count(); ++i) lines << w.lstFound->item(i)->text();
    QVERIFY2(lines.filter(QRegularExpression("^PPM 9\\d{5}          on 1989 Jul 03  at  7hr .*m UT : Saturn$")).size() == 1,
             qPrintable(lines.join("\n")));
    QVERIFY2(lines.filter(QRegularExpression("^PPM 9\\d{5}          on 1989 Jul 03  at 22hr .*m UT : Titan$")).size() == 1,
             qPrintable(lines.join("\n")));
    // The one-off star: the picker first; aborted, nothing is searched and no event file
    // is made.
    w.optSpecial->click();
    const std::string oneOff = (folder_->path() / "ONEOFF.PLA").string();
    auto pick = [&](int row) {
      auto* poll = new QTimer(&w);
      poll->setInterval(10);
      QObject::connect(poll, &QTimer::timeout, [poll, row] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* f = qobject_cast<frmOneOff*>(top); f && f->isVisible()) {
            poll->stop();
            if (row < 0) {
              f->cmdAbort->click();
            } else {
              f->lstSpecial->setCurrentRow(row);
              f->cmdCompute->click();
            }
          }
      });
      poll->start();
    };
    prompts_->ChooseNext(FileChoice{oneOff, 2});
    pick(-1);
    w.cmdSearchPlanets->click();
    w.WaitForSearch();
    QVERIFY(!QFile::exists(QString::fromStdString(oneOff)));
    QVERIFY(w.cmdSearchPlanets->isEnabled());
    QVERIFY(w.cmdAbort->isHidden());
    // Chosen: the search runs against it (Saturn passes no star of the list).
    prompts_->ChooseNext(FileChoice{oneOff, 2});
    pick(0);
    w.cmdSearchPlanets->click();
    w.WaitForSearch();
    ResetSatelliteTables();
    QCOMPARE(w.lblSearchResult->text(),
             QString("Search completed: 0 events written to ONEOFF.PLA. Searched 1989 Jul 02 0h to 1989 Jul 05 0h TT."));
  }

  // A search stopped before it made its event file (a zone of the PPM catalogue is
  // missing): the error is told, and the status line says that no file was written, not
  // that 0 events were written to a file that is not there. A file that was there is named.
  void aSearchThatMadeNoFileSaysSo() {
    SetCatalogues(true, false, true, false);
    PrepareSampleSearch();
    folder_->CopyFromSample("starcats");
    std::filesystem::remove(folder_->path() / "starcats" / "ppm-20.dat");
    PutINIValue("Saturn", "MagLimit", "8");
    frmSearch w;
    w.show();
    w.optPlanets->click();
    w.cboPlanets->setCurrentIndex(4);
    w.cboPlanets->activated(4);
    w.chkMoons->setChecked(false);
    SetDates(w, "1989", "7", "2", "1989", "7", "4");
    w.optPPM->click();
    const std::string file = (folder_->path() / "NEWFILE.PLA").string();
    for (const bool there : {false, true}) {
      if (there) {
        QVERIFY(WriteFileAtomically(file, ""));
      }
      const size_t told = prompts_->messages().size();
      prompts_->ChooseNext(FileChoice{file, 2});
      w.cmdSearchPlanets->click();
      w.WaitForSearch();
      QCOMPARE(prompts_->messages().size(), told + 1);
      QVERIFY2(prompts_->messages().back().find("ppm-20") != std::string::npos, prompts_->messages().back().c_str());
      QCOMPARE(QFile::exists(QString::fromStdString(file)), there);
      QCOMPARE(w.lblSearchResult->text(), there ? QString("Search stopped by an error: 0 events written to NEWFILE.PLA.")
                                                : QString("Search stopped by an error: no file was written."));
    }
  }

  void searchesSaturnAndTitanThroughTheWindow() {
    PrepareSampleSearch();
    OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
    PutINIValue("Saturn", "MagLimit", "8");
    PutINIValue("Saturn", "Moons", "000001");
    frmSearch w;
    w.show();
    w.optPlanets->click();
    w.cboPlanets->setCurrentIndex(4);
    w.cboPlanets->activated(4);
    SetDates(w, "1989", "7", "2", "1989", "7", "4");
    const std::string file = (folder_->path() / "SATURN.PLA").string();
    prompts_->ChooseNext(FileChoice{file, 2});
    w.cmdSearchPlanets->click();
    w.WaitForSearch();
    ResetSatelliteTables();
    // The exact dates: no grid.
    QCOMPARE(w.txtD1->text() + "/" + w.txtM1->text() + " " + w.txtD2->text(), QString("2/7 4"));
    QCOMPARE(w.lblEvents->text(), QString("Events found for : Saturn "));
    QCOMPARE(w.lstFound->count(), 2);
    QVERIFY(w.lstFound->item(0)->text().startsWith("HIP  92111          on 1989 Jul 03  at  7hr "));
    QVERIFY(w.lstFound->item(0)->text().endsWith("m UT : Saturn"));
    QVERIFY(w.lstFound->item(1)->text().startsWith("HIP  92111          on 1989 Jul 03  at 22hr "));
    QVERIFY(w.lstFound->item(1)->text().endsWith("m UT : Titan"));
    QCOMPARE(ReadFile(file).value_or("").size(), 2 * kEventRecordLength);
    // The days typed, July 2 to 4, each whole.
    QCOMPARE(w.lblSearchResult->text(),
             QString("Search completed: 2 events written to SATURN.PLA. Searched 1989 Jul 02 0h to 1989 Jul 05 0h TT."));
    QCOMPARE(QString::fromStdString(GetINIValue("Default Asteroid Search", "Last index")), QString("2"));
    QVERIFY(w.cmdSearchPlanets->isEnabled());
    QVERIFY(w.cmdAbort->isHidden());
  }

  // While the window's planet search reads the catalogue, its status or time changes and its
  // bytes stay as they were: new permissions, its time set to itself, a new time, the same
  // bytes copied over it. The search goes on to its end and writes the file the search of an
  // untouched catalogue writes.
  void aCatalogueWhoseBytesStayTheSameDoesNotStopThePlanetSearch() {
    PrepareSampleSearch();
    OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
    const std::filesystem::path catalogue = folder_->path() / "starcats" / "Tycho2.dat";
    const std::string bytes = ReadFile(catalogue).value();
    const auto setTime = [&](timespec time) {
      struct timespec times[2] = {{0, UTIME_OMIT}, time};
      QCOMPARE(::utimensat(AT_FDCWD, catalogue.c_str(), times, 0), 0);
    };
    const struct {
      const char* what;
      std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"chmod 600",
         [&] {
           std::filesystem::permissions(catalogue,
                                        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                        std::filesystem::perm_options::replace);
         }},
        {"its time set to itself",
         [&] {
           struct stat st {};
           QCOMPARE(::stat(catalogue.c_str(), &st), 0);
           setTime(st.st_mtim);
         }},
        {"a new time", [&] { setTime({2000000000, 0}); }},
        {"the same bytes copied over it",
         [&] {
           std::ofstream out(catalogue, std::ios::binary | std::ios::trunc);
           out << bytes;
         }},
    };
    QString expected;
    std::string expectedFile;
    for (const auto& c : cases) {
      frmSearch w;
      w.show();
      w.optPlanets->click();
      w.cboPlanets->setCurrentIndex(3);  // Jupiter
      w.cboPlanets->activated(3);
      SetDates(w, "2025", "1", "1", "2025", "12", "31");
      const std::string file = (folder_->path() / "JUPITER.PLA").string();
      std::filesystem::remove(file);
      prompts_->ChooseNext(FileChoice{file, 2});
      bool changed = false;
      QTimer poll;
      poll.setInterval(5);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (changed || !w.SearchRunning() || w.lstFound->count() < 1) return;
        changed = true;
        c.change();
      });
      poll.start();
      w.cmdSearchPlanets->click();
      w.WaitForSearch();
      poll.stop();
      QVERIFY2(changed || std::string(c.what) == "nothing", c.what);
      QVERIFY2(w.lblSearchResult->text().startsWith("Search completed: "), qPrintable(w.lblSearchResult->text()));
      if (expected.isEmpty()) {
        expected = w.lblSearchResult->text();
        expectedFile = ReadFile(file).value_or("");
        QVERIFY(expectedFile.size() >= 2 * kEventRecordLength);  // the change comes while it runs on
      }
      QCOMPARE(w.lblSearchResult->text(), expected);
      QVERIFY2(ReadFile(file).value_or("") == expectedFile, c.what);
      QCOMPARE(prompts_->messages().size(), size_t{0});
      std::filesystem::permissions(catalogue, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace);
    }
    ResetSatelliteTables();
  }

  void abortStopsAPlanetSearchAndKeepsTheRecords() {
    PrepareSampleSearch();
    OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
    frmSearch w;
    w.show();
    w.optPlanets->click();
    w.chkSearchAll->click();
    SetDates(w, "2000", "1", "1", "2029", "12", "31");  // every planet for 30 years: far longer than the abort takes
    const std::string file = (folder_->path() / "ALL.PLA").string();
    prompts_->ChooseNext(FileChoice{file, 2});
    // While it runs (looked at once the first day is shown): Abort shown, Exit hidden, the
    // search commands disabled (a click starts nothing), the planet and the day shown.
    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (checked || (w.SearchRunning() && w.lblDate->text().isEmpty())) return;
      checked = true;
      QVERIFY(w.SearchRunning());
      QVERIFY(!w.cmdAbort->isHidden());
      QVERIFY(w.cmdExit->isHidden());
      QVERIFY(!w.cmdSearchPlanets->isEnabled());
      QVERIFY(!w.cmdAppulses->isEnabled());
      QVERIFY(w.lblEvents->text().startsWith("Events found for : "));
      QVERIFY(w.lblDate->text().startsWith("20"));
      w.cmdSearchPlanets->click();
      w.cmdAbort->click();
    });
    poll.start();
    w.cmdSearchPlanets->click();
    w.WaitForSearch();
    poll.stop();
    ResetSatelliteTables();
    QVERIFY(checked);
    QCOMPARE(FileDialogs(), 1);
    VerifyAbortedCaption(w, file, "ALL.PLA");
    QVERIFY(w.cmdAbort->isHidden());
    QVERIFY(!w.cmdExit->isHidden());
    QVERIFY(w.cmdSearchPlanets->isEnabled());
  }

  void findsAppulsesThroughTheWindow() {
    PrepareSampleSearch();
    frmSearch w;
    w.show();
    w.optPlanets->click();
    w.cboPlanets->setCurrentIndex(1);
    w.cboPlanets->activated(1);
    w.optAppulses[1]->click();
    SetDates(w, "2028", "9", "28", "2028", "10", "6");
    const std::string file = (folder_->path() / "appulses.txt").string();
    prompts_->ChooseNext(FileChoice{file, 3});
    w.cmdAppulses->click();
    w.WaitForSearch();
    QCOMPARE(prompts_->records().front().kind, ScriptedPrompts::Record::Kind::File);
    QCOMPARE(w.lblEvents->text(), QString("Appulses for : Venus  "));
    QCOMPARE(w.lstFound->count(), 1);
    QCOMPARE(w.lstFound->item(0)->text(), QString("HIP  49669          3.3'  on 2028 Oct 02  at 14.9hr UT"));
    const std::string list = ReadFile(file).value_or("");
    QVERIFY(QString::fromStdString(list).startsWith("Venus   HIP  49669          1.4  3.3'  on 2028 Oct 02  at 14.9hr UT,  Elong "));
    QCOMPARE(w.lblSearchResult->text(),
             QString("Search completed: 1 appulse written to appulses.txt. Searched 2028 Sep 28 0h to 2028 Oct 07 0h TT."));
    // The list is appended to.
    prompts_->ChooseNext(FileChoice{file, 3});
    w.cmdAppulses->click();
    w.WaitForSearch();
    QCOMPARE(ReadFile(file).value_or(""), list + list);
  }

  void appulsesOnlyForm() {
    SetCatalogues(true, false, true, false);
    frmSearch w;
    w.PrepareAppulsesOnly();
    w.show();
    QCOMPARE(w.windowTitle(), QString("Find appulses of planets with stars"));
    QVERIFY(w.optAsteroids->isHidden());
    QVERIFY(w.optPlanets->isChecked());
    QVERIFY(!w.fraPlanets->isHidden());
    QVERIFY(w.optAppulses[0]->isHidden());
    QVERIFY(w.optAppulses[1]->isChecked());
    QVERIFY(!w.fraAppulses->isHidden());
    QVERIFY(w.fraOccultations->isHidden());
    QVERIFY(w.fraEarthDist->isHidden());
    QVERIFY(!w.optPPM->isEnabled());
    QVERIFY(w.optTycho->isChecked());
    QCOMPARE(HelpTopic(&w), 40140);
    w.mnuHelp->trigger();
    QCOMPARE(HelpTopic(&w), 40163);
    // Shown modal, it returns when the window is hidden by Exit.
    bool exited = false;
    QTimer poll;  // until the window is there
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSearch*>(top); f && f->isVisible() && f != &w) {
          poll.stop();
          exited = f->windowModality() == Qt::ApplicationModal &&
                   f->windowTitle() == "Find appulses of planets with stars";
          f->cmdExit->click();
        }
    });
    poll.start();
    frmSearch::RunAppulsesOnly();
    QVERIFY(exited);
  }

  void searchesTheSampleDataThroughTheWindow() {
    PrepareSampleSearch();
    frmSearch w;
    w.show();
    SelectPallasForTheFirstQuarterOf2025(w);
    const std::string file = (folder_->path() / "PRDEVENT.001").string();
    prompts_->ChooseNext(FileChoice{file, 1});
    w.cmdSearchAsteroids->click();  // starts the search on its thread
    w.WaitForSearch();
    // One dialog only, and the boxes keep the dates typed.
    QCOMPARE(FileDialogs(), 1);
    QCOMPARE(w.txtD1->text() + "/" + w.txtM1->text() + "/" + w.txtY1->text(), QString("1/1/2025"));
    QCOMPARE(w.lblEvents->text(), QString("Events found for : 2  Pallas"));
    QVERIFY(w.lstFound->count() >= 1);
    bool pinned = false;
    for (int i = 0; i < w.lstFound->count(); ++i)
      pinned |= w.lstFound->item(i)->text() == "TYC 0000-32510-4    on 2025 Feb 02  at 10hr 34.4m UT";
    QVERIFY(pinned);
    const std::string bytes = ReadFile(file).value_or("");
    QCOMPARE(bytes.size(), size_t(w.lstFound->count()) * kEventRecordLength);
    // The status line tells how many events were written, and the days searched: January 1
    // and April 1 go to their grid dates (10k + 0.5) 2024 Dec 26 and 2025 Mar 26, widened
    // by 20 days to Dec 6 and Apr 15, the dates of the first and the 14th ephemeris record;
    // the days run to the date of the last record but one, Apr 5. Every event lies in them.
    QCOMPARE(w.lblSearchResult->text(),
             QString("Search completed: %1 %2 written to PRDEVENT.001. Searched 2024 Dec 06 0h to 2025 Apr 05 0h TT.")
                 .arg(w.lstFound->count())
                 .arg(w.lstFound->count() == 1 ? "event" : "events"));
    for (size_t i = 0; i + kEventRecordLength <= bytes.size(); i += kEventRecordLength) {
      const std::string date = bytes.substr(i + 1, 11);
      const int month = static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(date.substr(5, 3)) / 3);
      const double jd = JulianDayFromDate(static_cast<int>(Val(date.substr(0, 4))), month + 1,
                                          static_cast<float>(Val(date.substr(9, 2))));
      QVERIFY2(jd >= JulianDayFromDate(2024, 12, 6.0f) && jd <= JulianDayFromDate(2025, 4, 5.0f), date.c_str());
    }
    // After the run: the display is reset.
    QVERIFY(w.cmdAbort->isHidden());
    QVERIFY(!w.cmdExit->isHidden());
    QVERIFY(w.cmdSearchAsteroids->isEnabled());
    QVERIFY(w.pBarSearch->isHidden());
    QVERIFY(w.lblDate->text().isEmpty());
    QVERIFY(w.lblCurrentStar->text().isEmpty());
    QVERIFY(!w.SearchRunning());
    // Searching again appends the same events: the same dates give the same grid.
    prompts_->ChooseNext(FileChoice{file, 1});
    w.cmdSearchAsteroids->click();
    w.WaitForSearch();
    QCOMPARE(ReadFile(file).value_or("").size(), 2 * bytes.size());
    QCOMPARE(ReadFile(file).value_or("").substr(bytes.size()), bytes);
  }

  // A search of a few days (2025 March 22 to 24) is made over the 10-day steps of the
  // asteroid's ephemeris, a span that holds them; the boxes keep the dates typed (they
  // once became March 16 for both, a range that holds neither), and the same boxes give
  // the same search again.
  void aShortSearchKeepsTheDatesTyped() {
    PrepareSampleSearch();
    frmSearch w;
    w.show();
    SelectPallasForTheFirstQuarterOf2025(w);
    SetDates(w, "2025", "3", "22", "2025", "3", "24");
    const std::string file = (folder_->path() / "PRDEVENT.MAR").string();
    for (int run = 0; run < 2; ++run) {
      prompts_->ChooseNext(FileChoice{file, 1});
      w.cmdSearchAsteroids->click();
      w.WaitForSearch();
      QCOMPARE(w.lblSearchResult->text().left(17), QString("Search completed:"));
      QStringList boxes;
      for (QLineEdit* b : {w.txtY1, w.txtM1, w.txtD1, w.txtY2, w.txtM2, w.txtD2}) boxes << b->text();
      QCOMPARE(boxes.join(" "), QString("2025 3 22 2025 3 24"));
      QVERIFY(SearchValues().SearchStartJD <= JulianDayFromDate(2025, 3, 22.0f));
      QVERIFY(SearchValues().SearchEndJD >= JulianDayFromDate(2025, 3, 24.0f));
      QCOMPARE(SearchValues().SearchStartJD, 2460750.5 - 20);  // the grid date of March 16
      QCOMPARE(SearchValues().SearchEndJD, 2460750.5 + 20);
    }
  }

  void abortStopsTheSearchAndKeepsTheRecords() {
    PrepareSampleSearch();
    WriteMainFile(*folder_, 1500);  // a search of seconds
    frmSearch w;
    w.show();
    SelectPallasForTheFirstQuarterOf2025(w);
    w.cmdAll->click();  // every asteroid of the file: far longer than the abort takes
    const std::string file = (folder_->path() / "PRDEVENT.002").string();
    prompts_->ChooseNext(FileChoice{file, 1});
    // While the search runs: Abort shown, Exit and the one-off editing hidden, the search
    // commands disabled (a click starts nothing), the progress shown (looked at once the
    // first asteroid is done, however long that takes on a busy machine).
    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (checked || (w.SearchRunning() && w.pBarSearch->value() < 1)) return;
      checked = true;
      QVERIFY(w.SearchRunning());
      QVERIFY(!w.cmdAbort->isHidden());
      QVERIFY(w.cmdExit->isHidden());
      QVERIFY(w.cmdEditSpecial->isHidden());
      QVERIFY(!w.cmdSearchAsteroids->isEnabled());
      QVERIFY(!w.cmdSearchPlanets->isEnabled());
      QVERIFY(!w.cmdAppulses->isEnabled());
      QVERIFY(!w.pBarSearch->isHidden());
      QVERIFY(w.pBarSearch->value() >= 1);
      w.cmdSearchAsteroids->click();
      w.cmdAbort->click();
    });
    poll.start();
    w.cmdSearchAsteroids->click();
    w.WaitForSearch();
    poll.stop();
    QVERIFY(checked);
    QVERIFY(Project().AbortRequested);
    QCOMPARE(FileDialogs(), 1);
    VerifyAbortedCaption(w, file, "PRDEVENT.002");
    QVERIFY(w.cmdAbort->isHidden());
    QVERIFY(w.pBarSearch->isHidden());
    QVERIFY(w.cmdSearchAsteroids->isEnabled());
  }

  void closingDuringASearchAbortsItFirst() {
    PrepareSampleSearch();
    WriteMainFile(*folder_, 1500);
    QPointer<frmSearch> w = frmSearch::ShowModeless();
    SelectPallasForTheFirstQuarterOf2025(*w);
    w->cmdAll->click();
    prompts_->ChooseNext(FileChoice{(folder_->path() / "PRDEVENT.003").string(), 1});
    // Closed once the run is under way (its first asteroid done), however long that takes.
    bool closed = false, stillThere = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (closed || !w || (w->SearchRunning() && w->pBarSearch->value() < 1)) return;
      closed = true;
      w->mnuExit->trigger();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      stillThere = w && w->SearchRunning();  // the window waits for the run to end...
    });
    poll.start();
    w->cmdSearchAsteroids->click();
    w->WaitForSearch();
    poll.stop();
    QVERIFY(stillThere);
    QVERIFY(Project().AbortRequested);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);  // ...then goes
    QVERIFY(!SearchValues().SearchRunning);
  }

  // The PPM zones and the one-off star through the window: the occultation of HD 44901 by
  // (426) Hippo on 2026 December 23 (the first line of the sample one-off list), the
  // one-off star chosen in the picker, and the picker's Abort, which starts nothing.
  void searchesThePPMZonesAndTheOneOffStar() {
    PrepareSampleSearch();
    folder_->CopyFromSample("starcats");
    std::vector<ElementRecord> all, hippo;
    ReadElementFile(testing::SampleData("asteroid/Asteroid.dat"), all);
    for (const ElementRecord& e : all)
      if (Trim(e.Number) == "426") hippo.push_back(e);
    QVERIFY(WriteElementFile(folder_->path() / "asteroid" / "Asteroid.dat", hippo));
    SetCatalogues(true, false, true, false);
    frmSearch w;
    w.show();
    w.cmdAll->click();
    for (auto [box, text] : {std::pair{w.txtY1, "2026"}, {w.txtM1, "12"}, {w.txtD1, "1"}, {w.txtY2, "2027"},
                             {w.txtM2, "1"}, {w.txtD2, "1"}})
      box->setText(text);
    auto found = [&](const QString& star) {
      for (int i = 0; i < w.lstFound->count(); ++i)
        if (w.lstFound->item(i)->text().startsWith(star) && w.lstFound->item(i)->text().contains("on 2026 Dec 23"))
          return true;
      return false;
    };

    w.optPPM->click();
    const std::string ppmFile = (folder_->path() / "PRDEVENT.PPM").string();
    prompts_->ChooseNext(FileChoice{ppmFile, 1});
    w.cmdSearchAsteroids->click();
    w.WaitForSearch();
    QVERIFY(found("PPM 9"));
    QCOMPARE(w.lblSearchResult->text().left(17), QString("Search completed:"));
    QVERIFY(ReadFile(ppmFile).value_or("").size() >= kEventRecordLength);

    // The one-off star: the picker comes up, the star is chosen in it.
    w.optSpecial->click();
    QString pickerTitle;
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<frmOneOff*>(QApplication::activeModalWidget());
      QVERIFY(picker);
      pickerTitle = picker->windowTitle();
      const auto rows = picker->lstSpecial->findItems("HD 44901", Qt::MatchStartsWith);
      QCOMPARE(rows.size(), 1);
      picker->lstSpecial->setCurrentItem(rows[0]);
      picker->cmdCompute->click();
    });
    const std::string oneOffFile = (folder_->path() / "PRDEVENT.ONE").string();
    prompts_->ChooseNext(FileChoice{oneOffFile, 1});
    w.cmdSearchAsteroids->click();
    w.WaitForSearch();
    QCOMPARE(pickerTitle, QString("Select star for prediction"));
    QCOMPARE(Project().OneOffPickMode, -1);
    QCOMPARE(w.lstFound->count(), 1);
    QVERIFY(found("HD 44901 HIP 30640"));
    QCOMPARE(ReadFile(oneOffFile).value_or("").size(), kEventRecordLength);

    // The picker's Abort: no search, the event file not even created.
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<frmOneOff*>(QApplication::activeModalWidget());
      QVERIFY(picker);
      picker->cmdAbort->click();
    });
    const std::string abortedFile = (folder_->path() / "PRDEVENT.ABO").string();
    prompts_->ChooseNext(FileChoice{abortedFile, 1});
    w.cmdSearchAsteroids->click();
    QVERIFY(!w.SearchRunning());
    QVERIFY(!QFile::exists(QString::fromStdString(abortedFile)));
    QVERIFY(w.cmdSearchAsteroids->isEnabled());
    QVERIFY(w.cmdAbort->isHidden());
  }

  // A one-off list damaged by bytes appended: the picker tells it, hands no star to the
  // search (Compute is refused), and its Abort starts nothing.
  void aDamagedOneOffListStartsNoSearch() {
    PrepareSampleSearch();
    folder_->CopyFromSample("starcats");
    const std::filesystem::path list = folder_->path() / "starcats" / "SpecialForAsteroids.dat";
    QVERIFY(WriteFileAtomically(list, ReadFile(list).value_or("") + std::string(50, 'x')));
    frmSearch w;
    w.show();
    w.optSpecial->click();
    int refused = 0;
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<frmOneOff*>(QApplication::activeModalWidget());
      QVERIFY(picker);
      picker->lstSpecial->setCurrentRow(0);
      picker->cmdCompute->click();
      refused = picker->isVisible() ? 1 : 0;
      picker->cmdAbort->click();
    });
    const std::string file = (folder_->path() / "PRDEVENT.OFF").string();
    prompts_->ChooseNext(FileChoice{file, 1});
    w.cmdSearchAsteroids->click();
    QVERIFY(!w.SearchRunning());
    QCOMPARE(refused, 1);
    const std::vector<std::string> told = prompts_->messages();
    QCOMPARE(told.size(), size_t(2));  // on opening, and on Compute
    for (const std::string& t : told)
      QVERIFY2(t.rfind("The one-off star list " + DisplayName(list) + " is damaged: its line ", 0) == 0, t.c_str());
    QVERIFY(!QFile::exists(QString::fromStdString(file)));
    QVERIFY(w.lblSearchResult->text().isEmpty());
  }

  // The save question of an event of the user file (elements far from their epoch) is
  // asked while the workers search on ahead: the date label shows the date of the event
  // asked about, then the search's own day again.
  void theDateLabelShowsTheEventAskedAbout() {
    PrepareSampleSearch();
    folder_->CopyFromSample("starcats");
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    SetCatalogues(true, false, true, false);
    frmSearch w;
    w.show();
    w.optElements[1]->click();
    SetDates(w, "2022", "8", "1", "2023", "3", "1");
    QStringList shown;
    prompts_->onPrompt = [&](const ScriptedPrompts::Record& r) {
      if (r.kind == ScriptedPrompts::Record::Kind::Question) shown << w.lblDate->text();
    };
    for (int i = 0; i < 100; ++i) prompts_->AnswerNext(Answer::Yes);
    const std::string file = (folder_->path() / "PRDEVENT.USR").string();
    prompts_->ChooseNext(FileChoice{file, 1});
    w.cmdSearchAsteroids->click();
    w.WaitForSearch();
    prompts_->onPrompt = nullptr;
    // Every event was asked about and written, in order: each question showed its date.
    QStringList dates;
    const std::string bytes = ReadFile(file).value_or("");
    for (size_t i = 0; i + kEventRecordLength <= bytes.size(); i += kEventRecordLength)
      dates << QString::fromStdString(bytes.substr(i + 1, 11));
    QVERIFY2(dates.size() >= 3, qPrintable(w.lblSearchResult->text()));
    QCOMPARE(shown, dates);
    QVERIFY(w.lblDate->text().isEmpty());  // the run's display reset at its end
  }

  // Impossible dates are refused with a message and start no search.
  void impossibleDatesAreRefused() {
    PrepareSampleSearch();
    frmSearch w;
    SelectPallasForTheFirstQuarterOf2025(w);
    w.txtM2->setText("13");
    const std::string file = (folder_->path() / "PRDEVENT.004").string();
    prompts_->ChooseNext(FileChoice{file, 1});
    w.cmdSearchAsteroids->click();
    QVERIFY(!w.SearchRunning());
    QVERIFY(prompts_->last());
    QVERIFY2(prompts_->last()->text.find("end date") != std::string::npos, prompts_->last()->text.c_str());
    QVERIFY(!QFile::exists(QString::fromStdString(file)));
    QCOMPARE(FileDialogs(), 0);                // refused before the event file is asked for
    QCOMPARE(w.txtM2->text(), QString("13"));  // the boxes are left as typed
    QCOMPARE(w.txtM2->selectedText(), QString("13"));  // and the box at fault is shown
  }

  // Every box a search takes is checked before anything is asked (the event file, the
  // one-off star): a box at fault is named and shown, no search runs, no file is made.
  void everyBoxIsCheckedBeforeAnythingIsAsked() {
    PrepareSampleSearch();
    folder_->CopyFromSample("starcats");
    SetCatalogues(true, false, true, false);
    enum Mode { Asteroids, AsteroidsOneOff, Planets, PlanetsOneOff, Appulses };
    const char* const endBeforeStart =
        "The end date (\"2025\", \"2\", \"1\") lies before the start date (\"2025\", \"3\", \"1\"): type an end "
        "date on or after the start date.";
    const struct Case {
      Mode mode;
      QLineEdit* frmSearch::*box;
      const char* text;
      const char* says;  // the message, or its beginning
    } kCases[] = {
        {Asteroids, &frmSearch::txtMagLimit, "abc", "The magnitude limit box holds \"abc\", which is not a number."},
        {Asteroids, &frmSearch::txtMagLimit, "nan", "The magnitude limit box holds \"nan\", which is not a number."},
        {Asteroids, &frmSearch::txtY2, nullptr, endBeforeStart},
        {AsteroidsOneOff, &frmSearch::txtEarthDist, "abc", "The Earth radii box holds \"abc\", which is not a number."},
        {AsteroidsOneOff, &frmSearch::txtEarthDist, "0", "The Earth radii box holds \"0\", which "},
        {AsteroidsOneOff, &frmSearch::txtY2, nullptr, endBeforeStart},
        {Planets, &frmSearch::txtY2, nullptr, endBeforeStart},
        {PlanetsOneOff, &frmSearch::txtEarthDist, "", "The Earth radii box holds \"\", which is not a number."},
        {PlanetsOneOff, &frmSearch::txtY2, nullptr, endBeforeStart},
        {Appulses, &frmSearch::txtAppulseMag, "abc", "The appulse magnitude limit box holds \"abc\", which is not a number."},
        {Appulses, &frmSearch::txtAppulseSep, "", "The appulse separation box holds \"\", which is not a number."},
        {Appulses, &frmSearch::txtAppulseSep, "-3", "The appulse separation box holds \"-3\", which "},
        {Appulses, &frmSearch::txtY2, nullptr, endBeforeStart},
    };
    const std::string file = (folder_->path() / "PRDEVENT.BOX").string();
    for (const Case& c : kCases) {
      frmSearch w;
      w.show();
      SelectPallasForTheFirstQuarterOf2025(w);
      if (c.mode != Asteroids && c.mode != AsteroidsOneOff) w.optPlanets->click();
      if (c.mode == Appulses) w.optAppulses[1]->click();
      if (c.mode == AsteroidsOneOff || c.mode == PlanetsOneOff) w.optSpecial->click();
      if (c.text) {
        (w.*c.box)->setText(c.text);
      } else {
        SetDates(w, "2025", "3", "1", "2025", "2", "1");
      }
      const QString what = QString("mode %1, %2 \"%3\"").arg(c.mode).arg((w.*c.box)->objectName()).arg(c.text);
      prompts_->Clear();
      prompts_->ChooseNext(FileChoice{file, 1});  // taken only if the dialog were shown
      QPushButton* command = c.mode == Appulses ? w.cmdAppulses
                             : c.mode == Planets || c.mode == PlanetsOneOff ? w.cmdSearchPlanets
                                                                            : w.cmdSearchAsteroids;
      command->click();
      QVERIFY2(!w.SearchRunning(), qPrintable(what));
      QVERIFY2(prompts_->records().size() == 1, qPrintable(what));
      QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Message);
      const QString told = QString::fromStdString(prompts_->records()[0].text);
      QVERIFY2(told.startsWith(c.says), qPrintable(what + ": " + told));
      QVERIFY2(!QFile::exists(QString::fromStdString(file)), qPrintable(what));
      QVERIFY2((w.*c.box)->selectedText() == (w.*c.box)->text(), qPrintable(what));
      QVERIFY(w.cmdSearchAsteroids->isEnabled() && w.cmdAbort->isHidden() && !w.cmdExit->isHidden());
    }
  }

  // The asteroids chosen must run forwards in the element file; an element file without
  // records has none to search: told before anything is asked.
  void aRangeThatRunsBackwardsIsRefused() {
    PrepareSampleSearch();
    frmSearch w;
    w.show();
    SelectPallasForTheFirstQuarterOf2025(w);
    QTimer::singleShot(0, [] {
      frmSelectAsteroid::Instance()->txtName->setText("1");
      frmSelectAsteroid::Instance()->cmdOK->click();
    });
    w.cmdLast->click();  // Pallas to Ceres
    QCOMPARE(SearchValues().FirstAsteroid, 2);
    QCOMPARE(SearchValues().LastAsteroid, 1);
    prompts_->Clear();
    w.cmdSearchAsteroids->click();
    QVERIFY(!w.SearchRunning());
    QCOMPARE(FileDialogs(), 0);
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The first asteroid chosen (2  Pallas) comes after the last asteroid chosen (1  "
                                      "Ceres) in the element file: choose them again, or Select All."});
    // An element file without records.
    std::filesystem::resize_file(folder_->path() / "asteroid" / "Asteroid.dat", 0);
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activation);
    prompts_->Clear();
    w.cmdSearchAsteroids->click();
    QCOMPARE(FileDialogs(), 0);
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"The element file holds no asteroids to search."});
  }

  // The minimum diameter picker takes a diameter of 0 to 32767 km (blank for 0): letters,
  // a negative number or one too large are named, the picker stays open, nothing changes.
  void theDiameterPickerRefusesWhatIsNoDiameter() {
    frmSearch w;
    w.show();
    for (const char* typed : {"abc", "-5", "40000", "nan"}) {
      prompts_->Clear();
      bool stayed = false;
      QTimer::singleShot(0, [&] {
        auto* d = frmDia::Instance();
        d->txtDia->setText(typed);
        d->cmdOK->click();
        stayed = d->isVisible() && d->txtDia->selectedText() == typed;
        d->cmdAbort->click();
      });
      w.cmdDiameter->click();
      QVERIFY2(stayed, typed);
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QVERIFY2(prompts_->messages()[0].starts_with("The Minimum Diameter box holds \"" + std::string(typed) + "\", which "),
               prompts_->messages()[0].c_str());
      QCOMPARE(SearchValues().MinDiameter, 24);
      QCOMPARE(w.lblDia->text(), QString("24 km   (2 Asteroids) "));
    }
    QTimer::singleShot(0, [] {
      frmDia::Instance()->txtDia->setText("");
      frmDia::Instance()->cmdOK->click();
    });
    w.cmdDiameter->click();
    QCOMPARE(SearchValues().MinDiameter, 0);
    QCOMPARE(w.lblDia->text(), QString("0 km   (4 Asteroids) "));
  }

 private:
  // The file dialogs asked so far.
  int FileDialogs() const {
    int dialogs = 0;
    for (const auto& r : prompts_->records()) dialogs += r.kind == ScriptedPrompts::Record::Kind::File;
    return dialogs;
  }
  // The status line of a search aborted after writing `file` (named `name`): whole records,
  // counted.
  static void VerifyAbortedCaption(const frmSearch& w, const std::string& file, const QString& name) {
    const size_t bytes = ReadFile(file).value_or("").size();
    QCOMPARE(bytes % kEventRecordLength, size_t(0));
    const size_t events = bytes / kEventRecordLength;
    QCOMPARE(w.lblSearchResult->text(),
             QString("Search aborted: %1 %2 written to %3.").arg(events).arg(events == 1 ? "event" : "events").arg(name));
  }

  void SetDates(frmSearch& w, const char* y1, const char* m1, const char* d1, const char* y2, const char* m2,
                const char* d2) {
    w.txtY1->setText(y1);
    w.txtM1->setText(m1);
    w.txtD1->setText(d1);
    w.txtY2->setText(y2);
    w.txtM2->setText(m2);
    w.txtD2->setText(d2);
  }
  void PrepareSampleSearch() {
    for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "planets/2450000.xyz", "planets/2460000.xyz",
                          "DeltaT.dat", "DeltaTA.dat"})
      folder_->CopyFromSample(f);
  }
  void SelectPallasForTheFirstQuarterOf2025(frmSearch& w) {
    QTimer::singleShot(0, [] {
      auto* p = frmSelectAsteroid::Instance();
      p->txtName->setText("2");
      p->cmdOK->click();
    });
    w.cmdSingle->click();
    w.txtY1->setText("2025");
    w.txtM1->setText("1");
    w.txtD1->setText("1");
    w.txtY2->setText("2025");
    w.txtM2->setText("4");
    w.txtD2->setText("1");
  }

  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestSearchWindow)
#include "tst_frmsearch.moc"
