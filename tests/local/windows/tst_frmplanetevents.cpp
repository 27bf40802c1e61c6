// The planet windows driven without a person: the planet list run from the selection
// window over an event file (its lines, Cancel at the file dialog, Save without a dialog
// into the Planets_from_ file; the file the planet search writes for Saturn and Titan),
// and the local times window opened from the plot window
// (one site, a site list as a table, the sorts, save and an unreadable list).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/report_text.h"
#include "display/display_state.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "local/planet_contacts.h"
#include "local/site_distances.h"
#include "local/site_list.h"
#include "local/windows/frmLocalDRPlanets.h"
#include "local/windows/frmPlanetEvents.h"
#include "search/event_record.h"
#include "support/printed_pdf.h"
#include "support/saturn_search.h"
#include "support/kept_picture.h"
#include "support/temp_folder.h"
#include "../../display/event_builders.h"

using namespace tarven;

namespace {

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

}  // namespace

class TestPlanetWindows : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("maps");
    prompts_ = std::make_unique<ScriptedPrompts>();
    select_ = new frmSelectEvent;
    select_->show();
    select_->chkSite->setChecked(true);
    select_->txtLong->setText("-104");
    select_->txtLat->setText("30.7");
    path_ = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.PLA", {testing::SaturnPassing28Sgr(), testing::PlainAsteroidEvent()});
  }
  void cleanup() {
    delete select_;
    frmPlot::Unload();
    delete frmPlanetEvents::Instance();
    delete frmLocalDRPlanets::Instance();
    FlushDeletes();
    prompts_.reset();
    folder_.reset();
  }

  void planetListOfTheFileForTheSite() {
    QVERIFY(!select_->cmdDRPlanets->isHidden());
    prompts_->ChooseNext(path_);
    select_->cmdDRPlanets->click();
    frmPlanetEvents* w = frmPlanetEvents::Instance();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Planetary occultations"));
    QCOMPARE(w->mnuWith->title(), QString("&With predictions...    "));
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(select_->cmdAbortRead->isHidden());
    QVERIFY(select_->cmdDRPlanets->isEnabled());
    // The heading, Saturn's disappearance and reappearance and an empty line; the
    // asteroid (below the horizon here) adds nothing.
    CurrentEvent saturn;
    QVERIFY(testing::ReadOne(path_, 1, saturn).outcome == ReadOutcome::Accepted);
    const std::string expected = PlanetListHeading("-104", "30.7") + PlanetEventLines(saturn, -104, 30.7);
    QCOMPARE(w->PlanetListText, expected);
    QCOMPARE(SplitLines(expected).size(), size_t{7});
    QVERIFY(expected.find(" D  Saturn              HIP 92111") != std::string::npos);
    QCOMPARE(Latin1Text(w->txtPlanet->toPlainText()), JoinLines(SplitLines(expected), "\n"));

    // Save: no dialog, appended to the Planets_from_ file of the event file.
    w->activateWindow();
    QApplication::processEvents();
    QVERIFY(w->mnuSave->text().startsWith("&Save in "));
    QVERIFY(w->mnuSave->text().endsWith("Planets_from_PRDEVENT.PLA"));
    const size_t prompts = prompts_->records().size();
    w->mnuSave->trigger();
    QCOMPARE(prompts_->records().size(), prompts);
    QCOMPARE(folder_->Read("asteroid/Planets_from_PRDEVENT.PLA"), expected + "\r\n");
    QTextCursor c = w->txtPlanet->textCursor();
    c.setPosition(0);
    c.setPosition(11, QTextCursor::KeepAnchor);
    w->txtPlanet->setTextCursor(c);
    w->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/Planets_from_PRDEVENT.PLA"), expected + "\r\nOccultation\r\n");
    QVERIFY(!w->txtPlanet->textCursor().hasSelection());
    w->mnuCopy->trigger();
    QCOMPARE(Latin1Text(QApplication::clipboard()->text()), expected);
    w->mnuExit->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(frmPlanetEvents::Instance(), w);

    // The same site given east of 180 (256 is 104 W): the same lines under its heading.
    select_->txtLong->setText("256");
    prompts_->ChooseNext(path_);
    select_->cmdDRPlanets->click();
    QCOMPARE(w->PlanetListText, PlanetListHeading("256", "30.7") + PlanetEventLines(saturn, -104, 30.7));
    w->mnuExit->trigger();
    select_->txtLong->setText("-104");

    // Cancel at the file dialog: no list is shown.
    prompts_->ChooseNext(std::nullopt);
    select_->cmdDRPlanets->click();
    QVERIFY(!w->isVisible());
    QVERIFY(select_->cmdDRPlanets->isEnabled());
    QVERIFY(prompts_->AllScripted());
  }

  // The event file the planet search writes for Saturn and Titan around 1989 July 3: in
  // Texas Saturn's disc covers 28 Sgr that morning (Titan's pass is in daylight there); in
  // Sicily Titan passes the star late that evening, a closest approach (the list knows
  // no radius of a moon), while Saturn's occultation is in daylight.
  void planetListOfTheSearchsEventFile() {
    std::string problem;
    const std::string path = testing::SearchSaturn1989(*folder_, true, &problem);
    QVERIFY2(!path.empty(), problem.c_str());
    std::vector<CurrentEvent> events;
    {
      EventFile file;
      OpenElementFileRequest open;
      open.fileName = path;
      QVERIFY(OpenElementFile(file, open).opened);
      for (int64_t n = 1; n <= file.NumberOfEvents; ++n) {
        CurrentEvent ev;
        QVERIFY(ReadEvent(file, n, {}, {}, ev).outcome == ReadOutcome::Accepted);
        events.push_back(ev);
      }
    }
    const struct {
      const char* lon;
      const char* lat;
      const char* lines[2];  // what follows the date, cut after the star's number
    } kSites[] = {
        {"-104.02", "30.67", {" D  Saturn              HIP  92111", " R  Saturn              HIP  92111"}},
        {"15.07", "37.50", {" M  Titan               HIP  92111", nullptr}},
    };
    for (const auto& site : kSites) {
      select_->txtLong->setText(site.lon);
      select_->txtLat->setText(site.lat);
      prompts_->ChooseNext(path);
      select_->cmdDRPlanets->click();
      frmPlanetEvents* w = frmPlanetEvents::Instance();
      QVERIFY(w && w->isVisible());
      std::string expected = PlanetListHeading(site.lon, site.lat);
      for (const CurrentEvent& ev : events) expected += PlanetEventLines(ev, Val(site.lon), Val(site.lat));
      QCOMPARE(w->PlanetListText, expected);
      const auto lines = SplitLines(w->PlanetListText);
      std::vector<std::string> found;
      for (size_t i = 4; i < lines.size(); ++i)
        if (!lines[i].empty()) found.push_back(lines[i]);
      const size_t count = site.lines[1] ? 2 : 1;
      QCOMPARE(found.size(), count);
      for (size_t i = 0; i < count; ++i) {
        QCOMPARE(found[i].substr(0, 13), std::string("1989 Jul 03  "));
        QCOMPARE(found[i].substr(21, std::strlen(site.lines[i])), std::string(site.lines[i]));
        const double h = Val(found[i].substr(13, 2)) + Val(found[i].substr(16, 2)) / 60;
        // Saturn in the morning hours; Titan at the time it was seen, 22:39 to 22:45.
        QVERIFY2(site.lines[1] ? h > 6.5 && h < 9 : h > 22 + 39 / 60.0 && h < 22.75, found[i].c_str());
      }
    }
    QVERIFY(prompts_->AllScripted());
  }

  void printIsOfferedOnlyWithAPrinter() {
    // As every report window: no printer found at start-up, no Print (nor its Ctrl+P).
    for (bool printer : {false, true}) {
      Project().PrinterPresent = printer;
      delete frmPlanetEvents::Instance();
      delete frmLocalDRPlanets::Instance();
      FlushDeletes();
      QCOMPARE(frmPlanetEvents::Get()->mnuPrint->isVisible(), printer);
      QCOMPARE((new frmLocalDRPlanets)->mnuPrint->isVisible(), printer);
    }
    // Ctrl+P of the window that has a printer asks for it; without a printer, nothing.
    for (bool printer : {true, false}) {
      Project().PrinterPresent = printer;
      delete frmPlanetEvents::Instance();
      FlushDeletes();
      frmPlanetEvents* w = frmPlanetEvents::Get();
      w->show();
      w->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(w));
      prompts_->Clear();
      if (printer) prompts_->PrinterNext(false);  // the printer dialog cancelled
      QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
      QCOMPARE(prompts_->records().size(), printer ? 1u : 0u);
    }
    Project().PrinterPresent = false;
  }

  void localTimesNameDamagedSiteLinesBeforeTheTable() {
    const std::string palomar = EncodeSiteRecord({"Palomar", -116.86, 33.36, 1700, false, -8});
    folder_->Write("asteroid/MultiLoc.A", palomar + "\r\n" + LeftField("Nowhere", 32) + " 1x5" + palomar.substr(36) +
                                              "\r\n");
    prompts_->ChooseNext(path_);
    select_->cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    frmPlot::Instance()->mnuLocalTimes->trigger();
    frmLocalDRPlanets* w = frmLocalDRPlanets::Instance();
    QVERIFY(w);
    w->txtPlanet->clear();
    bool tableShownBefore = true;
    prompts_->onPrompt = [&](const ScriptedPrompts::Record&) {
      tableShownBefore = !w->txtPlanet->toPlainText().isEmpty();
    };
    w->mnuFile[0]->trigger();
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"A site line holds a damaged field and is left out:\n"
                                      "MultiLoc.A, line 2 (Nowhere): the longitude degrees field holds \" 1x5\", "
                                      "which is not a number."});
    QVERIFY(!tableShownBefore);
    QCOMPARE(w->SiteLines().size(), size_t{1});
    QCOMPARE(w->SiteLines()[0].substr(0, 7), std::string("Palomar"));
  }

  void localTimesTableFitsItsWindow() {
    // Saturn's table: 53 + 12 x 9 = 161 columns. The window widens until every line shows
    // whole, or (a screen too narrow for that, as the tests' screen of 800 pixels) as far
    // as the screen allows.
    folder_->Write("asteroid/MultiLoc.A", EncodeSiteRecord({"McDonald", -104.02, 30.67, 2100, false, -6}) + "\r\n");
    prompts_->ChooseNext(path_);
    select_->cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    frmPlot::Instance()->mnuLocalTimes->trigger();
    frmLocalDRPlanets* w = frmLocalDRPlanets::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const int before = w->width();
    w->mnuFile[0]->trigger();
    QApplication::processEvents();
    QCOMPARE(SplitLines(w->ReportText())[3].size(), size_t{161});
    const QRect area = w->screen()->availableGeometry(), frame = w->frameGeometry();
    QVERIFY(w->width() > before);
    QVERIFY2(w->txtPlanet->horizontalScrollBar()->maximum() == 0 || frame.width() >= area.width() - 1,
             qPrintable(QString("window %1 of %2 pixels").arg(frame.width()).arg(area.width())));
    QVERIFY(area.contains(frame));
    // A single site's lines (74 columns) show whole.
    w->txtLongitude->setText("-104");
    w->txtLatitude->setText("30.7");
    w->mnuCompute->trigger();
    QApplication::processEvents();
    QCOMPARE(w->txtPlanet->horizontalScrollBar()->maximum(), 0);
  }

  // Uranus's occultation of HIP 16271 (2025 April 8, from the planet search over the sample
  // data), local times for a site list: rows of 251 characters, ten rings each side. Printed
  // on A4 and on US Letter, every row is whole on a landscape page, in 5 points or more.
  void localTimesOfUranusPrintLegiblyOnALandscapePage() {
    std::string problem;
    const std::string path = testing::SearchUranus2025(*folder_, &problem);
    QVERIFY2(!path.empty(), problem.c_str());
    folder_->Write("asteroid/MultiLoc.A", EncodeSiteRecord({"Palomar", -116.86, 33.36, 1700, false, -8}) + "\r\n" +
                                              EncodeSiteRecord({"Greenwich", 0, 51.4774, 66, false, 0}) + "\r\n" +
                                              EncodeSiteRecord({"Perth", 115.82, -32.01, 391, false, 8}) + "\r\n");
    select_->chkSite->setChecked(false);
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    QCOMPARE(Trim(tarven::Display().Event.ObjectLabel), std::string("Uranus"));
    frmPlot::Instance()->mnuLocalTimes->trigger();
    frmLocalDRPlanets* w = frmLocalDRPlanets::Instance();
    QVERIFY(w);
    w->mnuFile[0]->trigger();
    const QString report = QString::fromLatin1(w->ReportText());
    QCOMPARE(SplitLines(w->ReportText())[3].size(), size_t{251});
    const QString pdf = QString::fromStdString((folder_->path() / "times.pdf").string());
    testing::PrintOnA4AndLetter(
        pdf,
        [&] {
          prompts_->PrinterNext(true);
          w->mnuPrint->trigger();
        },
        "printed-local-times-uranus", [&](const std::vector<testing::PrintedPage>& pages) {
          double advance = 0;
          const QString problem = testing::ReportPrintProblem(pages, report, &advance);
          QVERIFY2(problem.isEmpty(), qPrintable(problem));
          QVERIFY2(pages[0].width > pages[0].height, qPrintable(QString("%1 x %2").arg(pages[0].width).arg(pages[0].height)));
          QVERIFY2(advance >= 0.6 * 5 - 0.01, qPrintable(QString::number(advance)));  // 5 points
        });
  }

  // The picture of docs/images: the local times of Saturn's occultation of 28 Sgr on 1989
  // July 3, found by the planet search in the sample catalogue, for McDonald Observatory
  // (the selection window's site), as the window first shows them.
  void pictureOfTheLocalTimesOfASampleEvent() {
    std::string problem;
    const std::string path = testing::SearchSaturn1989(*folder_, false, &problem);
    QVERIFY2(!path.empty(), problem.c_str());
    select_->txtLong->setText("-104.02");
    select_->txtLat->setText("30.67");
    select_->chkSite->setChecked(false);
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    QCOMPARE(Trim(tarven::Display().Event.ObjectLabel), std::string("Saturn"));
    frmPlot::Instance()->mnuLocalTimes->trigger();
    frmLocalDRPlanets* w = frmLocalDRPlanets::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->mnuCompute->trigger();
    QApplication::processEvents();
    const std::string text = Latin1Text(w->txtPlanet->toPlainText());
    QVERIFY2(text.find(" D  Saturn  Ring5  HIP  92111") != std::string::npos, text.c_str());
    QCOMPARE(w->txtPlanet->horizontalScrollBar()->maximum(), 0);
    testing::KeepPicture(w->grab().toImage(), "local-times-saturn.png");
  }

  void localTimesRefuseASiteOffTheEarth() {
    prompts_->ChooseNext(path_);
    select_->cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    frmPlot::Instance()->mnuLocalTimes->trigger();
    frmLocalDRPlanets* w = frmLocalDRPlanets::Instance();
    QVERIFY(w && w->isVisible());
    w->txtPlanet->setPlainText("earlier");
    const struct {
      const char* lon;
      const char* lat;
      bool longitude;  // the box refused
    } cases[] = {
        {"abc", "999", true},    {"361", "30.7", true},   {"", "30.7", true},       {"9e999", "30.7", true},
        {"-180.5", "0", true},   {"-104", "999", false},  {"-104", "-90.5", false}, {"-104", "north", false},
    };
    for (const auto& c : cases) {
      prompts_->Clear();
      w->txtLongitude->setText(c.lon);
      w->txtLatitude->setText(c.lat);
      w->mnuCompute->trigger();
      QCOMPARE(prompts_->messages().size(), 1u);
      const std::string expected = c.longitude ? "The longitude \"" + std::string(c.lon) + "\" is not a number of degrees from -180 to 360."
                                               : "The latitude \"" + std::string(c.lat) + "\" is not a number of degrees from -90 to 90.";
      QCOMPARE(prompts_->messages()[0], expected);
      QCOMPARE(w->focusWidget(), c.longitude ? w->txtLongitude : w->txtLatitude);
      QCOMPARE(w->txtPlanet->toPlainText(), QString("earlier"));
    }
    // The edges of the Earth are sites.
    prompts_->Clear();
    w->txtLongitude->setText("-180");
    w->txtLatitude->setText("90");
    w->mnuCompute->trigger();
    QVERIFY(prompts_->messages().empty());
    QVERIFY(w->txtPlanet->toPlainText().contains("from Longitude -180 Latitude 90"));
    QVERIFY(prompts_->AllScripted());
  }

  void localTimesFromThePlotWindow() {
    folder_->Write("asteroid/MultiLoc.A", EncodeSiteRecord({"Palomar", -116.86, 33.36, 1700, false, -8}) + "\r\n" +
                                              EncodeSiteRecord({"McDonald", -104.02, 30.67, 2100, false, -6}) +
                                              "\r\n\r\n" +
                                              EncodeSiteRecord({"Cerro Tololo", -70.81, -30.17, 2400, false, -4}) +
                                              "\r\n");
    folder_->Write("asteroid/MultiLoc.B", "Gone\r\n");
    prompts_->ChooseNext(path_);
    select_->cmdPlot->click();
    frmPlot* plot = frmPlot::Instance();
    QVERIFY(plot);
    QVERIFY(plot->mnuLocalTimes->isVisible());
    plot->mnuLocalTimes->trigger();
    frmLocalDRPlanets* w = frmLocalDRPlanets::Instance();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Local times for occultation by a planet"));
    QCOMPARE(w->txtLongitude->text(), QString("-104"));
    QCOMPARE(w->txtLatitude->text(), QString("30.7"));
    QVERIFY(!w->mnuMulti->isEnabled());
    QCOMPARE(w->mnuFile.size(), size_t{2});
    QCOMPARE(w->mnuFile[0]->text(), QString("MultiLoc.A"));

    // One site: the list of lines.
    w->mnuCompute->trigger();
    const CurrentEvent& ev = tarven::Display().Event;
    std::string expected = LocalTimesHeading(ev, "-104", "30.7");
    LocalPlanetTimes(ev, -104, 30.7, expected, false);
    QCOMPARE(Latin1Text(w->txtPlanet->toPlainText()), JoinLines(SplitLines(expected), "\n"));
    QVERIFY(expected.find(" D  Saturn  Ring5  HIP 92111") != std::string::npos);
    // East of 180 is the same site west: 256 gives the times of -104.
    w->txtLongitude->setText("256");
    w->mnuCompute->trigger();
    std::string east = LocalTimesHeading(ev, "256", "30.7");
    LocalPlanetTimes(ev, -104, 30.7, east, false);
    QCOMPARE(Latin1Text(w->txtPlanet->toPlainText()), JoinLines(SplitLines(east), "\n"));
    QVERIFY(prompts_->messages().empty());
    w->txtLongitude->setText("-104");

    // A site list: the table, sorted by name, the boxes emptied.
    w->mnuFile[0]->trigger();
    QCOMPARE(w->SiteLines().size(), size_t{3});
    QVERIFY(w->txtLongitude->text().isEmpty());
    QVERIFY(w->pbarMulti->isHidden());
    QCOMPARE(w->TableHeading(), LocalTimesTableHeading(ev, 5));
    QCOMPARE(w->SiteLines()[0].substr(0, 12), std::string("Cerro Tololo"));
    QCOMPARE(w->ReportText(), SiteReport(w->TableHeading(), w->SiteLines()));
    for (const std::string& line : w->SiteLines()) QCOMPARE(line.size(), size_t{53 + 12 * 9});
    w->mnuSort[2]->trigger();  // north first
    QCOMPARE(w->SiteLines()[0].substr(0, 7), std::string("Palomar"));
    w->mnuSort[1]->trigger();  // west first
    QCOMPARE(w->SiteLines()[0].substr(0, 7), std::string("Palomar"));
    QCOMPARE(w->SiteLines()[2].substr(0, 5), std::string("Cerro"));
    const std::string report = w->ReportText();

    // A single site afterwards leaves the table's report for Copy, Print and Save.
    w->txtLongitude->setText("-70.8");
    w->txtLatitude->setText("-30.2");
    w->mnuCompute->trigger();
    QCOMPARE(w->ReportText(), report);
    // Save appends to a file that exists, without a question about replacing it.
    const std::string out = folder_->Write("asteroid/saturn.Loc", "An earlier table\r\n").string();
    prompts_->ChooseNext(out);
    w->mnuSave->trigger();
    QCOMPARE(prompts_->records().back().kind, ScriptedPrompts::Record::Kind::File);
    QCOMPARE(prompts_->records().back().file.title,
             std::string("Specify file to write local times of the planet event"));
    QVERIFY(!prompts_->records().back().file.confirmOverwrite);
    QCOMPARE(folder_->Read("asteroid/saturn.Loc"), "An earlier table\r\n" + report + "\r\n\r\n\r\n\r\n");
    w->mnuCopy->trigger();
    QCOMPARE(Latin1Text(QApplication::clipboard()->text()), report);

    // A list that cannot be read is reported and changes nothing.
    std::filesystem::remove(folder_->path() / "asteroid" / "MultiLoc.B");
    w->mnuFile[1]->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QCOMPARE(w->ReportText(), report);
    w->mnuExit->trigger();
    QVERIFY(!w->isVisible());
    QVERIFY(prompts_->AllScripted());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  frmSelectEvent* select_ = nullptr;
  std::string path_;
};

QTEST_MAIN(TestPlanetWindows)
#include "tst_frmplanetevents.moc"
