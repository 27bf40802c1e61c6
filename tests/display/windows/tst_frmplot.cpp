// The plot window driven without a person: the run started by the selection window,
// next and previous, the redraw after a resize, the indicator, the pointer read-out, the
// colour entries, the uncertainty mode, saving, copying and printing the picture, and
// the planet view's window settings.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>

#include "app/settings.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/screen_fit.h"
#include "components/map_plotter.h"
#include "components/sexagesimal.h"
#include "display/display_state.h"
#include "components/fundamental_plane.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSatelliteOrbits.h"
#include "display/windows/frmSelectEvent.h"
#include "display/windows/frmStarChart.h"
#include "search/asteroid_event.h"
#include "search/event_record.h"
#include "support/printed_pdf.h"
#include "support/saturn_search.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"
#include "../event_builders.h"

using namespace tarven;

namespace {

EventRecord Event(const char* star, double duration = 3.1) {
  EventRecord r = testing::PlainAsteroidEvent();
  r.starID = star;
  r.maxDuration = duration;
  return r;
}

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

QPoint PixelOf(double twipsX, double twipsY) {
  return QPoint(static_cast<int>(std::lround(twipsX / 15)), static_cast<int>(std::lround(twipsY / 15)));
}

}  // namespace

class TestPlot : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("maps");
    prompts_ = std::make_unique<ScriptedPrompts>();
    select_ = new frmSelectEvent;
    select_->show();
    select_->txtLong->setText("40");
    select_->txtLat->setText("-5");
  }
  void cleanup() {
    delete select_;
    frmPlot::Unload();
    frmPath::Unload();
    FlushDeletes();
    prompts_.reset();
    folder_.reset();
  }

  // Starts the plot run on `records`; the criteria reject a maximum duration below 2 s.
  frmPlot* Start(const std::vector<EventRecord>& records) {
    const auto path = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.001", records);
    select_->chkDuration->setChecked(true);
    select_->txtDuration->setText("2");
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    return frmPlot::Instance();
  }

  void plotCommandRunsThroughTheAcceptedEventsAndEndsAtTheLast() {
    frmPlot* w = Start({Event("HIP 1"), Event("HIP 2", 1), Event("HIP 3"), Event("HIP 4", 1)});
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Plot"));
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{1});
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 1"));
    QVERIFY(w->IsPlotted);
    QVERIFY(tarven::Display().Event.PlotDrawn);
    QCOMPARE(w->txtPlotLongitude->text(), QString("40"));
    QCOMPARE(w->txtErrorRA->text(), QString("0.7"));  // the default uncertainty
    QCOMPARE(w->pBarRead->value(), 1);
    // The reading progress says what it is, so it is not taken for an entry box.
    QVERIFY(w->pBarRead->isTextVisible());
    QCOMPARE(w->pBarRead->text(), QString("Record 1 of 4"));
    QCOMPARE(w->pBarRead->focusPolicy(), Qt::NoFocus);
    QVERIFY(!select_->cmdPlot->isEnabled());  // the run owns the file
    QVERIFY(!select_->cmdAbortRead->isHidden());
    QCOMPARE(tarven::Display().Events.LastStarID, std::string("HIP 1"));
    w->mnuPath->trigger();
    QVERIFY(frmPath::Instance());

    w->mnuNext->trigger();
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{3});
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 3"));
    QCOMPARE(w->pBarRead->value(), 3);
    QCOMPARE(w->pBarRead->text(), QString("Record 3 of 4"));
    // Next on the last accepted event reads the rest, finds none and ends the run.
    w->mnuNext->trigger();
    FlushDeletes();
    QVERIFY(!frmPlot::Instance());
    QVERIFY(!frmPath::Instance());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(select_->cmdPlot->isEnabled());
    QVERIFY(select_->cmdAbortRead->isHidden());
    QVERIFY(select_->pBarElements->isHidden());
    QVERIFY(!tarven::Display().RunInProgress);
    QVERIFY(prompts_->messages().empty());
  }

  void previousGoesBackToRecordOneAndKeepsThePicture() {
    frmPlot* w = Start({Event("HIP 1", 1), Event("HIP 2"), Event("HIP 3")});
    QVERIFY(w);
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{2});
    w->mnuNext->trigger();
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{3});
    w->mnuPrevious->trigger();
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{2});
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 2"));
    const QImage before = w->picPlot->image;
    // Record 1 is rejected: nothing drawn, the picture stays, the run goes on.
    w->mnuPrevious->trigger();
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{1});
    QVERIFY(w->picPlot->image == before);
    QCOMPARE(frmPlot::Instance(), w);
    w->mnuPrevious->trigger();  // already at record 1: nothing
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{1});
    // A following Next starts from record 2, which repeats the event still shown and so
    // is passed over: record 3 is next.
    w->mnuNext->trigger();
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{3});
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 3"));
    // Closing the window ends the run like "No more plots".
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!tarven::Display().Events.IsOpen(), testing::kWindowSystemWait);
    QVERIFY(select_->cmdPlot->isEnabled());
  }

  void eachDamagedRecordIsToldOnceWhenAStepMeetsIt() {
    std::vector<EventRecord> records = {Event("HIP 1"), Event("HIP 2"), Event("HIP 3"), Event("HIP 4"),
                                        Event("HIP 5")};
    std::string text = testing::EncodeAll(records);
    text.replace(1 * kEventRecordLength + 214, 9, "abcdefghi");  // record 2: Y0
    text.replace(3 * kEventRecordLength + 197, 8, "  abcdef");   // record 4: T0
    const std::string path = folder_->Write("asteroid/PRDEVENT.DMG", text).string();
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    frmPlot* w = frmPlot::Instance();
    QVERIFY(w);
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{1});
    QVERIFY(prompts_->messages().empty());  // nothing met yet
    w->mnuNext->trigger();
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 3"));
    QCOMPARE(prompts_->messages().size(), size_t{1});
    std::string m = prompts_->messages()[0];
    QVERIFY2(m.find("1 of the 5 records of the event file") != std::string::npos, m.c_str());
    QVERIFY2(m.find("\nRecord 2: the Y0 field (line 7, columns 18-26)") != std::string::npos, m.c_str());
    w->mnuNext->trigger();
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 5"));
    QCOMPARE(prompts_->messages().size(), size_t{2});
    m = prompts_->messages()[1];
    QVERIFY2(m.find("\nRecord 4: the T0 field") != std::string::npos, m.c_str());
    QVERIFY2(m.find("Record 2") == std::string::npos, m.c_str());
    // Back over them: told already.
    w->mnuPrevious->trigger();
    w->mnuPrevious->trigger();
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 1"));
    QCOMPARE(prompts_->messages().size(), size_t{2});
    QCOMPARE(prompts_->records().back().icon, Icon::Warning);
  }

  // A search run again into the file the plot steps through writes it anew in place, with
  // fewer events under the same first one: the step on never shows an event of the new
  // file under an old number. The plot stays on the event shown and offers to open the file
  // again there; declined, it stays, and the next step offers it again; accepted, the file
  // is read as it is now from the record shown on.
  void aFileWrittenAnewUnderTheStepsIsNamedNeverShown() {
    std::vector<EventRecord> opened, written;
    for (int i = 1; i <= 1000; ++i) {
      // Records 12-256 are passed over by the criteria (a duration below 2 s).
      opened.push_back(Event(("TYC " + std::to_string(i)).c_str(), i <= 11 || i > 256 ? 3.1 : 1));
      written.push_back(i == 1 ? opened[0] : Event(("HIP " + std::to_string(i)).c_str()));
    }
    written.resize(800);
    frmPlot* w = Start(opened);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (int i = 0; i < 10; ++i) QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{11});
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 11"));
    {
      EventFileWriter out;
      QVERIFY(out.Open(tarven::Display().Events.Path(), false));
      QVERIFY(out.Append(testing::EncodeAll(written)));
    }
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    QTest::keyClick(w, Qt::Key_F8);
    FlushDeletes();
    QCOMPARE(frmPlot::Instance(), w);  // the plot stays, on the event shown
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 11"));
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{11});
    QCOMPARE(prompts_->records().size(), size_t{1});
    const ScriptedPrompts::Record asked = prompts_->records()[0];
    QCOMPARE(asked.kind, ScriptedPrompts::Record::Kind::Question);
    QVERIFY2(asked.text.find("has been written since it was opened") != std::string::npos, asked.text.c_str());
    QVERIFY2(asked.text.find("Open it again and go on from record 11, the record shown?") != std::string::npos,
             asked.text.c_str());
    QVERIFY2(asked.text.find("Plot Events in the selection window opens the file again") != std::string::npos,
             asked.text.c_str());
    // Asked again at the next step; opened again, the record shown is read as the file holds
    // it now, and the steps go on in the file as it is.
    prompts_->AnswerNext(Answer::Yes);
    QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(prompts_->records().size(), size_t{2});
    QCOMPARE(tarven::Display().Events.NumberOfEvents, int64_t{800});
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{11});
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 11"));
    QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 12"));
    QCOMPARE(prompts_->records().size(), size_t{2});  // nothing more to tell
    QVERIFY(frmPlot::Instance());
  }

  // The file given a new time while the plot steps through it (touch, a copy of the same
  // bytes, a save in place in an editor) cannot be told from one written anew: the step
  // stays on the event shown and offers to open it again, which goes on where it was.
  void aFileGivenANewTimeIsOpenedAgainAtTheEventShown() {
    std::vector<EventRecord> opened;
    for (int i = 1; i <= 1000; ++i)
      opened.push_back(Event(("TYC " + std::to_string(i)).c_str(), i <= 11 || i > 256 ? 3.1 : 1));
    frmPlot* w = Start(opened);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (int i = 0; i < 10; ++i) QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 11"));
    std::filesystem::last_write_time(tarven::Display().Events.Path(),
                                     std::filesystem::last_write_time(tarven::Display().Events.Path()) +
                                         std::chrono::seconds(5));
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    QTest::keyClick(w, Qt::Key_F8);  // asked, opened again at record 11, shown again
    QCOMPARE(prompts_->records().size(), size_t{1});
    QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Question);
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{11});
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 11"));
    QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{257});
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 257"));
    QCOMPARE(prompts_->records().size(), size_t{1});
    // Back over the records before: read from the file opened again.
    QTest::keyClick(w, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 11"));
    QCOMPARE(prompts_->records().size(), size_t{1});
  }

  void resizeRedrawsOnceAtTheWindowsOwnMagnification() {
    select_->txtMagAsteroids->setText("4");
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    QVERIFY(w->mnuMag[2]->isChecked());  // the selection window asked for 4
    QVERIFY(!w->mnuMag[0]->isChecked());
    w->showNormal();
    w->resize(900, 500);
    QCOMPARE(w->height(), static_cast<int>(std::lround(0.73 * w->width())));  // not maximised: 0.73 of the width
    QVERIFY(w->tmrRePlot->isActive());
    QCOMPARE(w->tmrRePlot->interval(), 300);
    w->resize(950, 500);
    w->resize(1000, 500);
    QTRY_VERIFY_WITH_TIMEOUT(!w->tmrRePlot->isActive(), testing::kWindowSystemWait);
    QVERIFY(w->mnuMag[0]->isChecked());  // redrawn at the window's own magnification, 1
    QVERIFY(!w->mnuMag[2]->isChecked());
    QCOMPARE(w->picPlot->image.size(), w->picPlot->size());
    // A magnification entry redraws at once with its own value.
    w->mnuMag[6]->trigger();
    QVERIFY(w->mnuMag[6]->isChecked());
    QCOMPARE(tarven::Display().PlotMagnification, 0.3f);
    // Never taller than the screen: a width whose 0.73 would not fit is narrowed.
    const QRect area = AvailableArea(w);
    w->resize(3 * area.width(), 100);
    QVERIFY(w->frameGeometry().height() <= area.height());
    QVERIFY(std::abs(w->height() - 0.73 * w->width()) <= 1);
    QVERIFY(w->height() > area.height() / 2);
  }

  // A newcomer's first start: the sample program folder, as the build stages it beside
  // the program, holds an event file in the folder the display's dialog opens, under a
  // name its filter shows; the plot, path table and star chart show its events.
  void theStagedSampleFolderHoldsAnEventFileThatPlots() {
    namespace fs = std::filesystem;
    const fs::path staged = fs::path(TARVEN_BIN_DIR) / "asteroid" / "prdevent.sample";
    QVERIFY2(fs::exists(staged), qPrintable(QString::fromStdString(staged.string())));
    QCOMPARE(ReadFile(staged), ReadFile(testing::SampleData("asteroid/prdevent.sample")));
    for (const char* f : {"tarven.ini", "starcats/Tycho2.dat", "starcats/Tycho2.inx"}) folder_->CopyFromSample(f);
    const fs::path copy = folder_->Write("asteroid/prdevent.sample", ReadFile(staged).value());
    prompts_->ChooseNext(copy.string());
    select_->cmdPlot->click();
    // The dialog starts in the asteroid folder with the event files' filter, which shows
    // the file as it is named.
    QCOMPARE(prompts_->records().size(), size_t(1));
    const FileRequest& asked = prompts_->records()[0].file;
    QCOMPARE(fs::path(asked.initialPath), copy.parent_path());
    QCOMPARE(asked.filterIndex, 1);
    const QStringList filter = QString::fromStdString(asked.filter).split('|');
    QCOMPARE(filter[0], QString("PRDEVENT file (PRDEVENT.*)"));
    const QRegularExpression shown(QRegularExpression::wildcardToRegularExpression(filter[1]));
    QVERIFY(shown.match(QString::fromStdString(copy.filename().string())).hasMatch());
    // Every event of the file plots; the path table and the chart of one crossing the
    // Earth are filled.
    frmPlot* w = frmPlot::Instance();
    QVERIFY(w);
    int plotted = 0, withPath = 0;
    while (frmPlot::Instance() && tarven::Display().Events.IsOpen()) {
      QVERIFY(w->IsPlotted);
      ++plotted;
      if (withPath == 0 && tarven::Display().Event.StarID == "TYC 0000-28967-5") {
        w->mnuPath->trigger();
        QVERIFY(frmPath::Instance());
        frmPath::Instance()->mnuCompute->trigger();
        withPath = static_cast<int>(frmPath::Instance()->txtPath->toPlainText().count("\n")) - 4;
        w->mnuStarChart->trigger();
        QVERIFY(frmStarChart::Instance() && frmStarChart::Instance()->ChartPlotted);
        frmStarChart::Instance()->hide();
      }
      w->mnuNext->trigger();
      FlushDeletes();
    }
    QCOMPARE(plotted, 36);
    QVERIFY2(withPath > 10, qPrintable(QString::number(withPath)));
    QVERIFY(prompts_->messages().empty());
  }

  void thePathTableTakesTheAugmentBoxAsItStandsNow() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    w->txtAugment->setText("2");
    w->mnuPath->trigger();
    QVERIFY(frmPath::Instance());
    frmPath::Instance()->mnuCompute->trigger();
    QCOMPARE(tarven::Display().ErrorLimitFactor, 3.0f);
    // Changed after the path window opened, without a new plot: its next table follows.
    w->txtAugment->setText("3");
    frmPath::Instance()->mnuCompute->trigger();
    QCOMPARE(tarven::Display().ErrorLimitFactor, 5.0f);
    // A factor that is no number was taken as its leading digits ("4x" as 4): it is refused,
    // named, and the table keeps the last good factor.
    prompts_->Clear();
    w->txtAugment->setText("4x");
    frmPath::Instance()->mnuCompute->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QVERIFY2(prompts_->messages()[0].rfind("The Augment box holds \"4x\"", 0) == 0, prompts_->messages()[0].c_str());
    QCOMPARE(w->txtAugment->text(), QString("3"));
    QCOMPARE(tarven::Display().ErrorLimitFactor, 5.0f);
    prompts_->Clear();
    w->txtAugment->setText("");
    w->mnuPath->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QCOMPARE(w->txtAugment->text(), QString("3"));
    QCOMPARE(tarven::Display().ErrorLimitFactor, 5.0f);
  }

  void numberBoxesRefuseValuesOutsideTheirRangeAndKeepThePreviousOne() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    struct {
      QLineEdit* box;
      const char* good;
      const char* typed;
      const char* named;  // empty: the value is taken
      const char* range;
    } cases[] = {
        {w->txtPlotLatitude, "-10", "1e30", "The Latitude box holds \"1e30\"", "between -90 and 90 degrees"},
        {w->txtPlotLatitude, "-10", "-90.5", "Latitude", "between -90 and 90 degrees"},
        {w->txtPlotLatitude, "-10", "-90", "", ""},
        {w->txtPlotLatitude, "-10", "abc", "The Latitude box holds \"abc\", which is not a number", ""},
        {w->txtPlotLongitude, "40", "361", "The Plot for Longitude box", "between -180 and 360 degrees"},
        {w->txtPlotLongitude, "40", "-181", "The Plot for Longitude box", "between -180 and 360 degrees"},
        {w->txtPlotLongitude, "40", "-359.5", "The Plot for Longitude box", "between -180 and 360 degrees"},
        {w->txtPlotLongitude, "40", "359.5", "", ""},  // 0.5 W
        {w->txtPlotLongitude, "40", "-180", "", ""},
        {w->txtErrorDec, "0.7", "1e30", "The Dec error box", "between 0 and 648000 arcseconds"},
        {w->txtErrorRA, "0.7", "-0.1", "The RA error box", "between 0 and 648000 arcseconds"},
        {w->txtErrorRA, "0.7", "3600", "", ""},
        {w->txtPA, "90", "-1e9", "The P.A. box", "between -360 and 360 degrees"},
        // The error limits took "1.5x" as 1.5, and "abc", blank or 0.5 as 1.
        {w->txtAugment, "1.00", "1.5x", "The Augment box holds \"1.5x\", which is not a number", ""},
        {w->txtAugment, "1.00", "0.5", "The Augment box holds \"0.5\"", "a factor of 1 or more"},
        {w->txtAugment, "1.00", "", "The Augment box holds \"\"", "a factor of 1 or more"},
        {w->txtAugment, "1.00", "2.5", "", ""},
    };
    for (const auto& c : cases) {
      c.box->setText(c.good);
      w->PlotOnScreen();
      prompts_->Clear();
      c.box->setText(c.typed);
      w->PlotOnScreen();
      if (*c.named) {
        QVERIFY2(prompts_->messages().size() == 1, c.typed);
        const std::string m = prompts_->messages()[0];
        QVERIFY2(m.find(c.named) != std::string::npos, m.c_str());
        QVERIFY2(m.find(c.range) != std::string::npos, m.c_str());
        QVERIFY2(m.find(std::string("The previous value \"") + c.good + "\" is kept") != std::string::npos, m.c_str());
        QCOMPARE(c.box->text(), QString(c.good));
      } else {
        QVERIFY2(prompts_->messages().empty(), c.typed);
        QCOMPARE(c.box->text(), QString(c.typed));
      }
    }
    // The box is checked also when it is left, before any drawing.
    w->activateWindow();
    w->txtPlotLatitude->setText("12");
    w->PlotOnScreen();
    prompts_->Clear();
    w->txtPlotLatitude->setFocus();
    w->txtPlotLatitude->selectAll();
    QTest::keyClicks(w->txtPlotLatitude, "95");
    QTest::keyClick(w->txtPlotLatitude, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w->txtPlotLatitude->text(), QString("12"), testing::kWindowSystemWait);
    QCOMPARE(prompts_->messages().size(), size_t{1});
  }

  void opensInsideTheScreen() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    // Maximised, and its size when restored lies inside the screen, 0.73 as high as wide.
    const QRect area = AvailableArea(w);
    const QRect normal = w->normalGeometry();
    QVERIFY(area.contains(normal));
    QVERIFY(std::abs(normal.height() - 0.73 * normal.width()) <= 1);
    QVERIFY(normal.width() >= 0.8 * std::min<double>(area.width(), area.height() / 0.73));
  }

  void clickingThePictureMovesTheIndicatorAndCtrlUPointsAtIt() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    const float defaultX = tarven::Display().UncertaintyX;
    QVERIFY(defaultX > 0);
    QTest::mouseClick(w->picPlot, Qt::LeftButton, {}, QPoint(100, 200));
    QVERIFY(tarven::Display().UncertaintyPlaced);
    QCOMPARE(tarven::Display().UncertaintyX, 1500.0f);
    QCOMPARE(tarven::Display().UncertaintyY, 3000.0f);
    QCOMPARE(tarven::Display().Plot.IndicatorX, 1500.0f);  // redrawn there
    w->mnuSetUncertainty->trigger();
    QVERIFY(!w->IsPlotted);
    QCOMPARE(w->picPlot->toolTip(), QString("Move Cursor to new position for Uncertainty circle, then Click"));
    QCOMPARE(QCursor::pos(), w->picPlot->mapToGlobal(QPoint(100, 200)));
    QTest::mouseClick(w->picPlot, Qt::RightButton, {}, QPoint(300, 250));
    QCOMPARE(w->picPlot->toolTip(), QString());
    QCOMPARE(tarven::Display().UncertaintyX, 4500.0f);
    // Next puts the indicator back at its default place.
    w->mnuPrevious->trigger();  // nothing before record 1
    QVERIFY(!tarven::Display().UncertaintyPlaced);
  }

  void pointerShowsTheSiteUnderItOnTheEarthOnly() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    QVERIFY(w->IsPlotted);
    const MapPlotter::EarthMapping m = TheMapPlotter().Mapping();
    // Independent place of the site 30 E, 10 S on the drawn Earth.
    const double lon = 30, lat = -10;
    double x, y, z;
    SiteToFundamentalPlane(m.subStarLongitude, m.starDeclination, lon, lat, x, y, z);
    QVERIFY(z > 0.2);
    const QPoint at = PixelOf(m.centreX + m.radius * x, m.centreY - m.radius * y);
    auto move = [&](QPoint p) {
      QMouseEvent e(QEvent::MouseMove, p, w->picPlot->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->picPlot, &e);
    };
    move(at);
    const QString tip = w->picPlot->toolTip();
    QVERIFY2(tip.contains(",  "), qPrintable(tip));
    const QStringList parts = tip.split(",  ");
    const double rlon = ParseSexagesimal(parts[0].toStdString()) * 57.2957795;
    const double rlat = ParseSexagesimal(parts[1].toStdString()) * 57.2957795;
    QVERIFY2(std::fabs(rlon - lon) < 0.3 && std::fabs(rlat - lat) < 0.3, qPrintable(tip));
    QCOMPARE(parts[0].size(), 7);  // degrees and whole minutes
    move(QPoint(3, w->picPlot->height() - 3));  // off the Earth
    QCOMPARE(w->picPlot->toolTip(), QString());
    // Activated again, the window is silent until the next drawing.
    QEvent activation(QEvent::ActivationChange);
    w->activateWindow();
    QApplication::sendEvent(w, &activation);
    if (w->isActiveWindow()) {
      QVERIFY(!w->IsPlotted);
      move(at);
      QCOMPARE(w->picPlot->toolTip(), QString());
    }
  }

  void colourEntriesSwapThePictureAndThePrinterPair() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    QVERIFY(w->mnuPlotColour->isChecked());
    QVERIFY(!w->mnuPlotBW->isChecked());
    auto corner = [w] { return w->picPlot->image.pixelColor(w->picPlot->image.width() - 2, w->picPlot->image.height() - 2); };
    QCOMPARE(corner(), QColor(Qt::black));
    w->mnuPlotColour->trigger();  // ticked already: black and white
    QVERIFY(!w->mnuPlotColour->isChecked());
    QVERIFY(w->mnuPlotBW->isChecked());
    QCOMPARE(corner(), QColor(Qt::white));
    w->mnuPlotBW->trigger();
    QVERIFY(w->mnuPlotColour->isChecked());
    QVERIFY(!w->mnuPlotBW->isChecked());
    QCOMPARE(corner(), QColor(Qt::black));
    const QImage before = w->picPlot->image;
    const bool printColour = w->mnuPrintColour->isChecked();
    w->mnuPrintColour->trigger();
    QCOMPARE(w->mnuPrintColour->isChecked(), !printColour);
    QCOMPARE(w->mnuPrintBW->isChecked(), printColour);
    QVERIFY(w->picPlot->image == before);  // no redraw for the printer's pair
    // The toggles redraw.
    QVERIFY(w->mnuHidePath->isChecked());
    w->mnuHideStarChart->trigger();
    QVERIFY(w->picPlot->image != before);
  }

  // Blank view boxes centre the map on longitude 0, latitude 0: the plot says so once, not
  // at every drawing, and again when the boxes have been blank anew.
  void blankViewBoxesAreSaidOnce() {
    select_->txtLong->clear();
    select_->txtLat->clear();
    frmPlot* w = Start({Event("HIP 1"), Event("HIP 2"), Event("HIP 3")});
    QVERIFY(w);
    const std::string both =
        "The Plot for Longitude and Latitude boxes are empty: the map is centred on longitude 0, latitude 0.";
    QCOMPARE(prompts_->messages(), std::vector<std::string>{both});
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    w->mnuNext->trigger();
    w->mnuHidePath->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    w->txtPlotLatitude->setText("12");
    w->PlotOnScreen();
    QCOMPARE(prompts_->messages().back(),
             std::string("The Plot for Longitude box is empty: the map is centred on longitude 0, latitude 12."));
    w->txtPlotLongitude->setText("40");
    w->PlotOnScreen();
    QCOMPARE(prompts_->messages().size(), size_t{2});
    w->mnuNext->trigger();  // the selection window's blank boxes again
    QCOMPARE(prompts_->messages().back(), both);
  }

  // What a drawing tells (a world outline that cannot be read, the blank view boxes) is told
  // once, also when the plot is drawn again while its message is open (the window resized
  // as the message shows).
  void whatADrawingTellsIsToldOnceWhenItIsDrawnAgainMeanwhile() {
    std::filesystem::remove(folder_->path() / "maps" / "land-50m.txt");
    select_->txtLong->clear();
    select_->txtLat->clear();
    int redrawn = 0;
    prompts_->onPrompt = [&](const ScriptedPrompts::Record&) {
      if (frmPlot* p = frmPlot::Instance(); p && redrawn < 2) {
        ++redrawn;
        p->PlotOnScreen();
      }
    };
    frmPlot* w = Start({Event("HIP 1"), Event("HIP 2")});
    prompts_->onPrompt = nullptr;
    QVERIFY(w);
    QVERIFY(redrawn > 0);
    const std::vector<std::string> told = prompts_->messages();
    QCOMPARE(told.size(), size_t{2});
    QVERIFY2(told[0].find("land-50m.txt") != std::string::npos, told[0].c_str());
    QVERIFY2(told[1].find("boxes are empty") != std::string::npos, told[1].c_str());
  }

  void errorPASettingChoosesTheUncertaintyMode() {
    struct {
      const char* setting;
      bool ellipse;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"2.5", true}};
    for (const auto& c : cases) {
      PutINIValue("Asteroids", "Error PA", c.setting);
      auto* w = new frmPlot;
      QCOMPARE(w->mnuErrorEllipse->isChecked(), c.ellipse);
      QCOMPARE(w->txtPA->isVisibleTo(w), c.ellipse);
      QCOMPARE(w->lblPA->isVisibleTo(w), c.ellipse);
      QCOMPARE(w->lblError1->text(), QString(c.ellipse ? "Error :Major" : "Error : RA"));
      QCOMPARE(w->lblError2->text(), QString(c.ellipse ? "Minor" : "Dec"));
      QCOMPARE(w->mnuErrorEllipse->text(),
               QString(c.ellipse ? "Specify errors as RA and Dec" : "Specify errors as major/minor/PA"));
      QCOMPARE(w->txtPA->text(), QString("90"));
      QCOMPARE(w->txtAugment->text(), QString("1.00"));
      w->mnuErrorEllipse->trigger();
      QCOMPARE(w->mnuErrorEllipse->isChecked(), !c.ellipse);
      QCOMPARE(w->txtPA->isVisibleTo(w), !c.ellipse);
      frmPlot::Unload();
      FlushDeletes();
    }
  }

  // Printed on A4 and on US Letter in portrait, every word of the plot (the event's data
  // and times, the labels of the map, the finder and the chart) lies inside the page.
  void printedPlotKeepsEveryWordInsideThePage() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    const QString pdf = QString::fromStdString((folder_->path() / "plot.pdf").string());
    testing::PrintOnA4AndLetter(
        pdf,
        [&] {
          prompts_->PrinterNext(true);
          w->mnuPrint->trigger();
        },
        "printed-event-plot", [](const std::vector<testing::PrintedPage>& pages) {
          QCOMPARE(pages.size(), size_t(1));
          QVERIFY(pages[0].words.size() > 20);
          QVERIFY2(pages[0].WordsOutside().isEmpty(), qPrintable(pages[0].WordsOutside().join("; ")));
        });
  }

  // Uranus and HIP 16271 (2025 April 8, from the planet search over the sample data), the
  // planet view printed on A4 and on US Letter in portrait: every word inside the page, and
  // both times of the Earth whole (the later Earth stands at the page's right edge).
  void printedPlanetViewKeepsBothTimesOfTheEarthWhole() {
    std::string problem;
    const std::string path = testing::SearchUranus2025(*folder_, &problem);
    QVERIFY2(!path.empty(), problem.c_str());
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    frmPlot* w = frmPlot::Instance();
    QVERIFY(w);
    QVERIFY2(tarven::Display().Event.StarID.find("16271") != std::string::npos,
             tarven::Display().Event.StarID.c_str());
    const QString pdf = QString::fromStdString((folder_->path() / "uranus.pdf").string());
    testing::PrintOnA4AndLetter(
        pdf,
        [&] {
          prompts_->PrinterNext(true);
          w->mnuPrint->trigger();
        },
        "printed-planet-view-uranus", [](const std::vector<testing::PrintedPage>& pages) {
          QCOMPARE(pages.size(), size_t(1));
          QVERIFY2(pages[0].WordsOutside().isEmpty(), qPrintable(pages[0].WordsOutside().join("; ")));
          // The two times, "h mm ss", whole.
          const QString rows = pages[0].RowTexts().join(" | ");
          QVERIFY2(rows.contains(QRegularExpression("(^|[ |])2 09 02( |$)")), qPrintable(rows));
          QVERIFY2(rows.contains(QRegularExpression("(^|[ |])2 44 02( |$)")), qPrintable(rows));
        });
  }

  void saveCopyAndPrintThePicture() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    // Save: cancelled, then to a file.
    prompts_->ChooseNext(std::nullopt);
    w->mnuSave->trigger();
    const FileRequest& asked = prompts_->last()->file;
    QCOMPARE(asked.title, std::string("Specify file to save graphic"));
    QCOMPARE(asked.filter, std::string("BitMap file (*.bmp)|*.bmp|"));
    QVERIFY(asked.confirmOverwrite);
    QVERIFY(asked.pathMustExist);
    const std::string file = (folder_->path() / "asteroid" / "plot.bmp").string();
    prompts_->ChooseNext(file);
    w->mnuSave->trigger();
    QImage saved(QString::fromStdString(file), "BMP");
    QCOMPARE(saved.size(), w->picPlot->image.size());
    QCOMPARE(saved.pixelColor(5, 5), w->picPlot->image.pixelColor(5, 5));
    // A folder that cannot take the file is reported.
    prompts_->ChooseNext((folder_->path() / "missing" / "plot.bmp").string());
    w->mnuSave->trigger();
    QVERIFY(prompts_->messages().back().find("could not be saved") != std::string::npos);

    w->mnuCopy->trigger();
    QCOMPARE(QApplication::clipboard()->image().size(), w->picPlot->image.size());

    // Print: cancelled at the printer dialog, then to a PDF.
    const MapPlotter::EarthMapping screen = TheMapPlotter().Mapping();
    const QString pdf = QString::fromStdString((folder_->path() / "plot.pdf").string());
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(pdf);
    prompts_->PrinterNext(false);
    w->mnuPrint->trigger();
    QVERIFY(!QFile::exists(pdf));
    prompts_->PrinterNext(true);
    w->mnuPrint->trigger();
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // The pointer read-out still follows the picture on the screen.
    QCOMPARE(TheMapPlotter().Mapping().radius, screen.radius);
    QCOMPARE(TheMapPlotter().Mapping().centreX, screen.centreX);
    SharedPrinter().setOutputFileName(QString());
  }

  void planetEventHidesTheSiteBoxesAndThePathCommands() {
    EventRecord saturn = testing::PlainAsteroidEvent();
    saturn.form = EventForm::Planet;
    saturn.number = "";
    saturn.name = "Saturn";
    saturn.planetDigit = 6;
    saturn.diameterKm = 120000;
    saturn.distance = 9.5;
    saturn.X0 = 2;
    frmPlot* w = Start({saturn});
    QVERIFY(w);
    QVERIFY(!w->fraSite->isVisible());
    QVERIFY(!w->mnuPath->isVisible());
    QVERIFY(!w->mnuMultiLoc->isVisible());
    QVERIFY(w->mnuLocalTimes->isVisible());
    QCOMPARE(HelpTopic(w), 40050);
    QVERIFY(!w->IsPlotted);
    QCOMPARE(tarven::Display().Event.PlanetNumber, int16_t{6});
    w->mnuHelp->trigger();
    QCOMPARE(HelpTopic(w), 40040);
    w->mnuHelpTimeSignals->trigger();
    QCOMPARE(HelpTopic(w), 70150);
    w->mnuPlotSatellites->trigger();  // the moons window draws Saturn (its own test has more)
    frmSatelliteOrbits* moons = frmSatelliteOrbits::Instance();
    QVERIFY(moons && moons->isVisible());
    QCOMPARE(moons->CurrentPlanet(), int16_t{6});
    delete moons;
  }

  void menusAndKeys() {
    frmPlot* w = Start({Event("HIP 1")});
    QVERIFY(w);
    struct {
      QAction* action;
      const char* name;
      const char* key;
    } items[] = {{w->mnuHidePath, "mnuHidePath", "Ctrl+F2"},   {w->mnuErrorEllipse, "mnuErrorEllipse", "Ctrl+F4"},
                 {w->mnuSetUncertainty, "mnuSetUncertainty", "Ctrl+U"}, {w->mnuHideEllipse, "mnuHideEllipse", "Ctrl+F3"},
                 {w->mnuPlotColour, "mnuPlotColour", "Ctrl+F6"}, {w->mnuPrintColour, "mnuPrintColour", "Ctrl+F7"},
                 {w->mnuStarChart, "mnuStarChart", "F7"},       {w->mnuPlotSatellites, "mnuPlotSatellites", "F9"},
                 {w->mnuPath, "mnuPath", "F11"},                {w->mnuLocalTimes, "mnuLocalTimes", "Ctrl+L"},
                 {w->mnuCopy, "mnuCopy", "Ctrl+C"},             {w->mnuPrint, "mnuPrint", "Ctrl+P"},
                 {w->mnuSave, "mnuSave", "Ctrl+S"},             {w->mnuNext, "mnuNext", "F8"},
                 {w->mnuPrevious, "mnuPrevious", "Shift+F8"},   {w->mnuHelp, "mnuHelp", "Ctrl+H"},
                 {w->mnuHelpTimeSignals, "mnuHelpTimeSignals", "Ctrl+T"}, {w->mnuExit, "mnuExit", "F12"},
                 {w->mnuMag[0], "mnumag1", "F2"},               {w->mnuMag[4], "mnuMag16", "F6"}};
    for (const auto& i : items) {
      QCOMPARE(i.action->objectName(), QString(i.name));
      QCOMPARE(i.action->shortcut(), QKeySequence(i.key));
    }
    QCOMPARE(w->mnuMag[1]->text(), QString("Magnification    2  :  0.707      "));
    QCOMPARE(w->mnuMag[9]->objectName(), QString("mnuMag001"));
    QCOMPARE(w->mnuPlotBW->text(), QString("&2  Plot in B&&W"));
    // Enter moves on; the view boxes select their text on entry.
    w->activateWindow();
    w->txtPlotLongitude->setFocus();
    QTest::keyClick(w->txtPlotLongitude, Qt::Key_Return);
    QVERIFY(!w->txtPlotLongitude->hasFocus());
    w->txtPlotLatitude->setText("-5");
    w->txtPlotLatitude->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(w->txtPlotLatitude->selectedText(), QString("-5"), testing::kWindowSystemWait);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  frmSelectEvent* select_ = nullptr;
};

QTEST_MAIN(TestPlot)
#include "tst_frmplot.moc"
