// The selection window's astrometric updates driven without a person: the sample event
// of (69) Hesperia plotted, its astrometry corrected and displayed, and plotted again,
// the path moved by the expected kilometres on the path table; then the runs that find
// nothing to correct, and the display of a pair with one file missing.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstdio>

#include "app/observatory_codes.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/qt_prompts.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "components/sexagesimal.h"
#include "display/display_state.h"
#include "components/fundamental_plane.h"
#include "display/path_geometry.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "local/astrometry.h"
#include "local/path_correction.h"
#include "support/temp_folder.h"
#include "../../display/event_builders.h"

using namespace tarven;

namespace {

constexpr double kDeg = 57.2957795130825;
constexpr double kArcsec = 1 / (kDeg * 3600);

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// The fields of a position, rounded as the 80-column format writes them.
std::string PositionLine(const std::string& number, double day, double ra, double dec, int code, int weight) {
  const double h = std::fmod(ra * kDeg / 15 + 24, 24), d = std::fabs(dec) * kDeg;
  const long ms = std::lround(h * 3600000), cs = std::lround(d * 360000);
  char text[128];
  std::snprintf(text, sizeof text, "%s202208%08.5f%02ld%02ld%06.3f%c%02ld%02ld%05.2f%03d%d", number.c_str(), day,
                ms / 3600000, ms / 60000 % 60, (ms % 60000) / 1000.0, dec < 0 ? '-' : '+', cs / 360000,
                cs / 6000 % 60, (cs % 6000) / 100.0, code, weight);
  return text;
}

// The centre-line points of a path table: east longitude and latitude, degrees.
std::vector<std::pair<double, double>> CentrePoints(const std::string& table) {
  std::vector<std::pair<double, double>> points;
  for (const std::string& line : SplitLines(table)) {
    if (line.size() < 22 || line.substr(13, 9).find("..") != std::string::npos) continue;
    const std::string lon = line.substr(0, 10), lat = line.substr(13, 9);
    if (lon.find_first_of("0123456789") == std::string::npos || lat.find_first_of("0123456789") == std::string::npos)
      continue;
    points.emplace_back(ParseSexagesimal(lon) * kDeg, ParseSexagesimal(lat) * kDeg);
  }
  return points;
}

// The time (hours from T0) at which a ground point comes closest to the event's axis,
// and its distance from it (Earth radii, on the fundamental plane).
double DistanceFromAxis(const CurrentEvent& ev, double lon, double lat, float* closest = nullptr) {
  double rc, rs;
  SeaLevelSiteConstants(lat, rc, rs);
  float T = 0, h = 0, dist = 0, s1 = 0, s2 = 0;
  std::string title, ut;
  SiteCircumstances(ev, static_cast<float>(lon), static_cast<float>(rc), static_cast<float>(rs), 0, T, h, dist, false,
                    title, ut, s1, s2);
  if (closest) *closest = T;
  return std::fabs(dist);
}

}  // namespace

class TestAstrometricCorrection : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("maps");
    folder_->CopyFromSample("asteroid/observty.iau");
    prompts_ = std::make_unique<ScriptedPrompts>();
    select_ = new frmSelectEvent;
    select_->show();
    select_->chkAstrometry->setChecked(true);
  }
  void cleanup() {
    delete select_;
    frmPlot::Unload();
    frmPath::Unload();
    FlushDeletes();
    prompts_.reset();
    folder_.reset();
  }

  std::string PlotFirstEvent(const std::string& events, QString* errorRA = nullptr) {
    prompts_->ChooseNext(events);
    select_->cmdPlot->click();
    frmPlot* plot = frmPlot::Instance();
    if (!plot || !plot->IsPlotted) return {};
    if (errorRA) *errorRA = plot->txtErrorRA->text();
    const std::string table = folder_->Read("asteroid/path.tmp");
    select_->CloseElementFile();
    return table;
  }

  void correctionMovesThePlottedPath() {
    const std::string events =
        folder_->Write("asteroid/PRDEVENT.001", *ReadFile(testing::TestData("display/sample_events.dat"))).string();
    CurrentEvent before;
    QCOMPARE(testing::ReadOne(events, 1, before).outcome, ReadOutcome::Accepted);
    select_->txtLong->setText("-60");
    select_->txtLat->setText("-15");

    // Positions of Hesperia from Mauna Kea 0.30" east and 0.45-0.55" north of its
    // predicted place, and of the star 0.18-0.22" south of its catalogue place, both
    // measured at the same three times.
    const ObservatorySite site = SiteOfRecord(ReadObservatoryFile()[568]);
    const double deltaT = DeltaTSeconds(before.ElemEpochYear, before.ElemEpochMonth, 15);
    std::string ast, str;
    double expectedX = 0, expectedY = 0;
    const double starDY[] = {-0.18, -0.22, -0.20}, asteroidDY[] = {0.45, 0.55, 0.50};
    const double days[] = {4.40000, 4.50000, 4.60000};
    for (int i = 0; i < 3; ++i) {
      const double jd = JulianDayFromDate(2022, 8, 0) + days[i] + deltaT / 86400;
      double ra, dec, r, delta;
      float mag, phase;
      QVERIFY(PositionFromElements(jd, -1, static_cast<float>(site.longitudeDegrees / kDeg),
                                   static_cast<float>(site.rhoCosPhiAU), static_cast<float>(site.rhoSinPhiAU), 0,
                                   before.EpochJD, before.ElemMA, before.ElemQ, before.ElemE, before.ElemI,
                                   before.ElemNode, before.ElemPeri, before.ElemH, before.ElemG, before.ElemLogR, 0,
                                   ra, dec, r, delta, mag, phase));
      ast += PositionLine("69  ", days[i], ra + 0.30 * kArcsec / std::cos(dec), dec + asteroidDY[i] * kArcsec, 568, 1) +
             std::string(12, ' ') + "\r";
      str += PositionLine("4031  ", days[i], before.StarRA2000, before.StarDec2000 + starDY[i] * kArcsec, 568, 1) +
             std::string(12, ' ') + "\r";
      expectedX += 0.30 * delta / 8.794 / 3;
      expectedY += asteroidDY[i] * delta / 8.794 / 3 + (-starDY[i]) * before.ObjectDistance / 8.794 / 3;
    }
    const std::string astPath = folder_->Write("asteroid/20220805.ast", ast).string();
    folder_->Write("asteroid/20220805.str", str);

    // The plot before the correction.
    const std::string tableBefore = PlotFirstEvent(events);
    QVERIFY(!tableBefore.empty());

    // Criteria that would reject the event are off for the run and back after it.
    select_->chkName->setChecked(true);
    select_->txtName->setText("no such name");
    select_->chkMag->setChecked(true);
    select_->txtMagDrop->setText("0");
    prompts_->Clear();
    prompts_->ChooseNext(astPath);
    prompts_->ChooseNext(events);
    Project().AbortRequested = true;  // left over from an earlier cancelled run
    select_->cmdComputeResiduals->click();
    QVERIFY(prompts_->QueuesEmpty());
    QCOMPARE(prompts_->records()[0].file.title, std::string("Specify Astrometry file for asteroid updates"));
    QCOMPARE(prompts_->messages().size(), 1u);
    const std::string report = prompts_->messages()[0];
    QVERIFY2(report.find("Uncertainty of path location - at level of 95% confidence.") == 0, report.c_str());
    QVERIFY2(report.find("  Star - Asteroid   X: +/- ") != std::string::npos, report.c_str());
    QVERIFY(select_->chkName->isChecked());
    QVERIFY(select_->chkMag->isChecked());
    QVERIFY(!select_->chkSite->isChecked());
    QVERIFY(select_->chkNum->isChecked());
    QVERIFY(select_->chkDate->isChecked());
    QCOMPARE(Val(Latin1Text(select_->txtNumber->text())), 69.0);
    QCOMPARE(select_->txtYear->text(), QString("2022"));
    QCOMPARE(select_->cmbMonth->currentText(), QString("Aug"));
    QCOMPARE(select_->cmbDay->currentText(), QString("05"));
    QVERIFY(!tarven::Display().Events.IsOpen());

    // The files hold the offsets; the boxes their sum, with three decimals.
    for (const std::string& line : ReadAstrometryFile(astPath, AstrometryKind::Asteroid).lines)
      QVERIFY2(line.substr(42, 2) == "0.", line.c_str());
    const double dX = Val(Latin1Text(select_->txtDX->text())), dY = Val(Latin1Text(select_->txtDY->text()));
    QVERIFY2(std::fabs(dX - expectedX) < 0.0015, qPrintable(select_->txtDX->text()));
    QVERIFY2(std::fabs(dY - expectedY) < 0.0015, qPrintable(select_->txtDY->text()));
    QVERIFY(select_->txtDX->text().startsWith("."));  // no 0 before the point
    const double errorX = Val(Latin1Text(select_->txtErrorX->text()));
    QVERIFY(errorX > 0);

    // The plot after the correction: the path shifted, the uncertainty in the plot's boxes.
    select_->chkName->setChecked(false);
    QString errorRA;
    const std::string tableAfter = PlotFirstEvent(events, &errorRA);
    QVERIFY(!tableAfter.empty());
    QCOMPARE(errorRA.toStdString(), FormatFixed(errorX * 8.794 / before.ObjectDistance, 3));
    QVERIFY(tableAfter != tableBefore);

    // Each centre-line point lies on the axis it was drawn for; after the correction, the
    // point's place on the fundamental plane at its moment of central passage is the old
    // axis's place at that moment moved by dX, dY.
    SelectionCriteria shifted;
    shifted.dX = Latin1Text(select_->txtDX->text());
    shifted.dY = Latin1Text(select_->txtDY->text());
    CurrentEvent after;
    QCOMPARE(testing::ReadOne(events, 1, after, shifted).outcome, ReadOutcome::Accepted);
    ShadowAxis axis{before.X0, before.Y0, before.X1, before.Y1, before.X2, before.Y2, before.StarDecOfDate,
                    before.SubStarLongitude};
    const auto pointsBefore = CentrePoints(tableBefore), pointsAfter = CentrePoints(tableAfter);
    QVERIFY(pointsBefore.size() >= 5);
    QVERIFY(pointsAfter.size() >= 5);
    double worstBefore = 0, worstAfter = 0, worstShift = 0;
    for (auto [lon, lat] : pointsBefore) worstBefore = std::max(worstBefore, DistanceFromAxis(before, lon, lat));
    for (auto [lon, lat] : pointsAfter) {
      float T = 0;
      worstAfter = std::max(worstAfter, DistanceFromAxis(after, lon, lat, &T));
      double x, y, z;
      SiteToFundamentalPlane(SubStarLongitudeAt(axis, T), before.StarDecOfDate * kDeg, lon, lat, x, y, z);
      const double movedX = x - (axis.X0 + axis.X1 * T + axis.X2 * T * T);
      const double movedY = y - (axis.Y0 + axis.Y1 * T + axis.Y2 * T * T);
      worstShift = std::max(worstShift, std::hypot(movedX - dX, movedY - dY));
    }
    std::printf("  path moved %.1f km; centre points off their axis by at most %.2f km (before) and %.2f km "
                "(after), off the expected shift by at most %.2f km\n",
                std::hypot(dX, dY) * 6378, worstBefore * 6378, worstAfter * 6378, worstShift * 6378);
    QVERIFY(std::hypot(dX, dY) * 6378 > 100);
    QVERIFY(worstBefore * 6378 < 2.5);
    QVERIFY(worstAfter * 6378 < 2.5);
    QVERIFY(worstShift * 6378 < 2.5);
  }

  void runsThatFindNothingToCorrect() {
    // An asteroid event whose record carries no elements.
    EventRecord bare = testing::PlainAsteroidEvent();
    bare.semiMajorAxis = "";
    const std::string events = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.002", {bare});
    const std::string line = PositionLine("123 ", 5.1, 1.7, 0.35, 568, 1) + std::string(12, ' ');
    const std::string ast = folder_->Write("asteroid/20240305.ast", line + "\r").string();
    folder_->Write("asteroid/20240305.str", StarPlaceholderLine("") + "\r");
    prompts_->ChooseNext(ast);
    prompts_->ChooseNext(events);
    prompts_->ChooseNext(std::nullopt);  // the display of the offsets then asks for a file
    select_->cmdComputeResiduals->click();
    QVERIFY(prompts_->QueuesEmpty());
    QCOMPARE(prompts_->messages().size(), 1u);
    QVERIFY2(prompts_->messages()[0].find("no orbital elements") != std::string::npos, prompts_->messages()[0].c_str());
    QCOMPARE(prompts_->last()->file.title, std::string("Specify Astrometry file containing astrometric updates"));
    QCOMPARE(folder_->Read("asteroid/20240305.ast"), line + "\r");
    QCOMPARE(select_->txtDX->text(), QString("0.000"));

    // A pair whose date matches no event.
    const std::string other = folder_->Write("asteroid/20240306.ast", line + "\r").string();
    folder_->Write("asteroid/20240306.str", StarPlaceholderLine("") + "\r");
    prompts_->Clear();
    prompts_->ChooseNext(other);
    prompts_->ChooseNext(events);
    prompts_->ChooseNext(std::nullopt);
    select_->cmdComputeResiduals->click();
    QCOMPARE(prompts_->messages().size(), 1u);
    QVERIFY2(prompts_->messages()[0].find("No event of object 123 on 2024 Mar 06") != std::string::npos,
             prompts_->messages()[0].c_str());

    // Cancel reading during the run: nothing written, no message.
    EventRecord other1 = testing::PlainAsteroidEvent(), other2 = other1;
    other1.number = "   124";
    other2.number = "   125";
    const std::string three = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.003",
                                                   {other1, other2, testing::PlainAsteroidEvent()});
    // (Offsets of an earlier run, which a correction would blank.)
    const std::string good = PositionLine("123 ", 5.1, 1.7, 0.35, 568, 1).replace(4, 6, "202403") + "9.999 9.999 ";
    const std::string pair = folder_->Write("asteroid/20240305.ast", good + "\r").string();
    prompts_->Clear();
    prompts_->ChooseNext(pair);
    prompts_->ChooseNext(three);
    prompts_->ChooseNext(std::nullopt);
    QTimer::singleShot(0, select_->cmdAbortRead, &QPushButton::click);
    select_->cmdComputeResiduals->click();
    QVERIFY(prompts_->messages().empty());
    QCOMPARE(folder_->Read("asteroid/20240305.ast"), good + "\r");
    QVERIFY(select_->cmdAbortRead->isHidden());

    // Cancel at the first dialog: no message, then the display asks for its file.
    prompts_->Clear();
    prompts_->ChooseNext(std::nullopt);
    prompts_->ChooseNext(std::nullopt);
    select_->cmdComputeResiduals->click();
    QVERIFY(prompts_->messages().empty());
    QCOMPARE(prompts_->records().size(), 2u);
    QVERIFY(select_->cmdPlot->isEnabled());
  }

  // The correction selects the event by the object number of the pair's first line, put into
  // the number box once the pair is chosen: a number the box cannot mean is refused there,
  // naming the box, before a record is read; nothing is written and nothing more is asked.
  // The path offsets it reads are checked before anything is asked.
  void aNumberOrOffsetTheCorrectionWouldReadAsAnotherValueIsRefused() {
    const std::string events = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.002", {testing::PlainAsteroidEvent()});
    const std::string line = PositionLine("123 ", 5.1, 1.7, 0.35, 568, 1).replace(0, 4, "-5  ") + std::string(12, ' ');
    const std::string ast = folder_->Write("asteroid/20240305.ast", line + "\r").string();
    folder_->Write("asteroid/20240305.str", StarPlaceholderLine("") + "\r");
    prompts_->ChooseNext(ast);
    prompts_->ChooseNext(events);
    select_->cmdComputeResiduals->click();
    QVERIFY(prompts_->QueuesEmpty());
    QCOMPARE(prompts_->records().size(), 3u);  // the two files, then the refusal
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The Asteroid number box holds \"-5\", which lies outside 0 to 9999999."});
    QCOMPARE(select_->focusWidget(), select_->txtNumber);
    QCOMPARE(folder_->Read("asteroid/20240305.ast"), line + "\r");
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(select_->cmdPlot->isEnabled());
    QVERIFY(select_->cmdAbortRead->isHidden());
    // An offset box that is no number: refused before the first dialog.
    select_->txtDX->setText("0.1x");
    prompts_->Clear();
    select_->cmdComputeResiduals->click();
    QCOMPARE(prompts_->records().size(), 1u);
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The path offset dX box holds \"0.1x\", which is not a number."});
    QCOMPARE(select_->focusWidget(), select_->txtDX);
  }

  void displayOfAPairWithOneFileMissing() {
    // Two asteroid positions with offsets and no star file: the star file is not made.
    const std::string a = "69  20220804.10000000000.000-000000.005681" + std::string("0.100 0.200 ");
    const std::string b = "69  20220804.20000000000.000-000000.005681" + std::string("0.300 0.400 ");
    const std::string ast = folder_->Write("asteroid/20220805.ast", a + "\r" + b + "\r").string();
    select_->chkNum->setChecked(false);
    select_->DisplayOffsets(ast);
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "20220805.str"));
    QCOMPARE(select_->txtDX->text(), QString(".200"));
    QCOMPARE(select_->txtDY->text(), QString(".300"));
    // k = 2: sqrt(0.02) / 1 / sqrt(2) x 12.7 = 1.270
    QCOMPARE(select_->txtErrorX->text(), QString("1.270"));
    QCOMPARE(select_->txtNumber->text(), QString("69  "));
    QVERIFY(select_->chkNum->isChecked());
    QCOMPARE(select_->cmbDay->currentText(), QString("05"));
    QVERIFY(prompts_->last()->text.find("  Star                no positions\n") != std::string::npos);

    // A file of lines longer than its records is reported and the boxes stay.
    folder_->Write("asteroid/20220806.ast", a + "  \n");
    prompts_->ChooseNext((folder_->path() / "asteroid" / "20220806.ast").string());
    select_->cmdDisplayResiduals->click();
    QVERIFY(prompts_->last()->text.find("20220806.ast") != std::string::npos);
    QCOMPARE(select_->txtDX->text(), QString(".200"));
    // So is an offset no correction writes, and a month no date has: the line and the
    // field named, the boxes kept.
    const struct {
      std::string line;
      const char* named;
    } damaged[] = {
        {a.substr(0, 42) + "9e99  0.200 ", "Line 2 of the astrometry file "},
        {a.substr(0, 8) + "13" + a.substr(10), "Line 2 of the astrometry file "},
    };
    for (const auto& d : damaged) {
      folder_->Write("asteroid/20220807.ast", a + "\r" + d.line + "\r");
      prompts_->ChooseNext((folder_->path() / "asteroid" / "20220807.ast").string());
      select_->cmdDisplayResiduals->click();
      const std::string text = prompts_->last()->text;
      QVERIFY2(text.rfind(d.named, 0) == 0, text.c_str());
      QVERIFY2(text.find("20220807.ast: The ") != std::string::npos, text.c_str());
      QCOMPARE(select_->txtDX->text(), QString(".200"));
      QCOMPARE(select_->txtErrorX->text(), QString("1.270"));
    }

    // One star position besides the two asteroid positions: the boxes keep the asteroid
    // positions' figure, and the report says the star position adds none of its own.
    folder_->Write("asteroid/20220805.str", "4031  " + a.substr(4, 4) + "0804.30000" + a.substr(18, 24) +
                                                "0.010 0.020 \r");
    select_->DisplayOffsets(ast);
    QCOMPARE(select_->txtDX->text(), QString(".210"));
    QCOMPARE(select_->txtErrorX->text(), QString("1.270"));
    QCOMPARE(select_->txtErrorY->text(), QString("1.270"));
    const std::string report = prompts_->last()->text;
    QVERIFY2(report.find("  Asteroid         X: +/- 8100km   Y: +/- 8100km\n") != std::string::npos, report.c_str());
    QVERIFY2(report.find("The single star position adds no estimate of its own") != std::string::npos, report.c_str());

    // Clear offsets.
    select_->cmdClearOffsets->click();
    for (QLineEdit* e : {select_->txtDX, select_->txtDY, select_->txtErrorX, select_->txtErrorY})
      QCOMPARE(e->text(), QString("0.000"));
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  frmSelectEvent* select_ = nullptr;
};

QTEST_MAIN(TestAstrometricCorrection)
#include "tst_astrometric_correction.moc"
