// The moons window driven without a person: its load, the plot window's moons command for
// a planet and for a moon event (and for the events the planet search writes, the star
// where their records put it), the animation with its frames and its stops (Stop, a
// planet chosen, the window closed while it runs), the colour swap, resize, save, copy,
// print, the spinners, Exit and reopening; and the pictures of Jupiter and Saturn written
// to renders/ of the build folder (and docs/images/ with TARVEN_UPDATE_DOCS set).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QScreen>
#include <QtTest>

#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/printing.h"
#include "common/windows/qt_prompts.h"
#include "components/astro_utilities.h"
#include "components/ephemerides.h"
#include "display/display_state.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSatelliteOrbits.h"
#include "display/windows/frmSelectEvent.h"
#include "search/event_record.h"
#include "support/de405_reference.h"
#include "support/kept_picture.h"
#include "support/printed_pdf.h"
#include "support/saturn_search.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"
#include "../event_builders.h"

using namespace tarven;

namespace {

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

}  // namespace

class TestSatelliteOrbits : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("maps");
    folder_->CopyFromSample("planets/Satellites.dat");
    folder_->CopyFromSample("planets/Satellites.crc");
    std::filesystem::create_directories(folder_->path() / "Ephemeris");
    Project().PlotInColour = true;
    Project().PrintInColour = false;
    Project().PrinterPresent = true;
  }
  void cleanupTestCase() { folder_.reset(); }
  void init() { prompts_ = std::make_unique<ScriptedPrompts>(); }
  void cleanup() {
    delete frmSatelliteOrbits::Instance();
    delete frmSelectEvent::Instance();
    frmPlot::Unload();
    FlushDeletes();
    prompts_.reset();
  }

  void loadShowsMarsAndTheDesignTexts() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Satellites of Mars"));
    QCOMPARE(w->CurrentPlanet(), int16_t{4});
    QCOMPARE(w->Slider->value(), 51);
    QCOMPARE(w->Magnification(), 2.55f);
    QVERIFY(w->cmdStop->isHidden());
    QVERIFY(!w->cmdPlot->isHidden());
    QVERIFY(!w->StarTrackSet());
    QVERIFY(!w->RedrawOnResize());
    QCOMPARE(w->txtYear->text(), QString());
    QCOMPARE(w->txtDuration->text(), QString("0"));
    QCOMPARE(w->txtInterval->text(), QString(".1"));
    QVERIFY(w->chkShowMoons->isChecked() && w->chkShowOrbits->isChecked() && w->chkMajorOnly->isChecked());
    QVERIFY(!w->chkLabelMoons->isChecked());
    QVERIFY(w->mnuPlotColour->isChecked());
    QVERIFY(!w->mnuPrintColour->isChecked());
    QVERIFY(!w->mnuPlanet[3] && w->mnuPlanet[9]);
    QCOMPARE(w->mnuPlanet[5]->shortcut(), QKeySequence("F3"));
    QCOMPARE(w->mnuPlanet[1]->text(), QString("M&ercury"));
    // One drawing with the empty boxes, done without a fault.
    QCOMPARE(w->LastFrames().size(), size_t{1});
    QVERIFY(std::isfinite(w->LastFrames()[0]));
    QVERIFY(!w->picOrbits->image.isNull());
  }

  void opensCentredOnTheScreen() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    QVERIFY(testing::WaitUntilExposed(w));
    // Centred (within the frame's border); a window wider than the screen (the test's
    // screen is 800 pixels wide) starts at its left edge.
    const QRect area = w->screen()->availableGeometry(), frame = w->frameGeometry();
    const QPoint off = frame.center() - area.center();
    if (frame.width() <= area.width())
      QVERIFY2(std::abs(off.x()) <= 2, qPrintable(QString::number(off.x())));
    else
      QCOMPARE(frame.left(), area.left());
    QVERIFY2(std::abs(off.y()) <= 2, qPrintable(QString::number(off.y())));
    QVERIFY(frame.top() >= area.top() && frame.bottom() <= area.bottom());
  }

  void plotWindowsCommandDrawsThePlanetWithTheStar() {
    select_ = new frmSelectEvent;
    select_->txtLong->setText("-104");
    select_->txtLat->setText("30.7");
    EventRecord moon = testing::SaturnPassing28Sgr();
    moon.form = EventForm::Moon;
    moon.name = "Titan";
    moon.moonNumber = 6;
    EventRecord unknown = moon;
    unknown.name = "Vulcan";
    unknown.starID = "HIP 3";
    const auto path = testing::WriteEvents(*folder_, "asteroid/PLANETS.PLA", {testing::SaturnPassing28Sgr(), moon, unknown});
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    frmPlot* plot = frmPlot::Instance();
    QVERIFY(plot);
    QCOMPARE(tarven::Display().Event.PlanetNumber, int16_t{6});
    plot->mnuPlotSatellites->trigger();
    frmSatelliteOrbits* w = frmSatelliteOrbits::Instance();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Satellites of Saturn"));
    QCOMPARE(w->txtYear->text(), QString("1989"));
    QCOMPARE(w->txtMonth->text(), QString("7"));
    QCOMPARE(w->txtDay->text(), QString("3"));
    QCOMPARE(w->txtHour->text(), QString("7.6733"));
    QVERIFY(w->chkLabelMoons->isChecked());
    QVERIFY(w->StarTrackSet());
    QCOMPARE(frmSatelliteOrbits::PlotDate, JulianDayFromDate(1989, 7, static_cast<float>(3 + 7.6733 / 24)));
    QVERIFY(std::fabs(frmSatelliteOrbits::RAStar - (18 + 46 / 60.0 + 20.6 / 3600) * 15 / 57.2957795130825) < 1e-6);
    // At the event's time the star is behind the disc; half a day later it is clear.
    QVERIFY(!w->LastFrame().starDrawn);
    QCOMPARE(w->LastFrame().moons.size(), size_t{8});
    w->txtHour->setText("19.6733");
    w->cmdPlot->click();
    QVERIFY(w->LastFrame().starDrawn);
    QVERIFY(w->RedrawOnResize());
    testing::KeepPicture(w->grab().toImage(), "moons-saturn.png");

    // A moon's event: the planet found from the moon's name.
    plot->mnuNext->trigger();
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 92111"));
    w->mnuPlanet[4]->trigger();
    plot->mnuPlotSatellites->trigger();
    QCOMPARE(plot->PlanetID, int16_t{6});
    QCOMPARE(w->CurrentPlanet(), int16_t{6});
    // A moon no planet has: the date filled in, nothing drawn.
    plot->mnuNext->trigger();
    QCOMPARE(tarven::Display().Event.StarID, std::string("HIP 3"));
    w->mnuPlanet[4]->trigger();
    w->txtYear->clear();
    const size_t framesBefore = w->LastFrames().size();
    const double before = w->LastFrames().front();
    plot->mnuPlotSatellites->trigger();
    QCOMPARE(plot->PlanetID, int16_t{0});
    QCOMPARE(w->CurrentPlanet(), int16_t{4});
    QCOMPARE(w->txtYear->text(), QString("1989"));
    QCOMPARE(w->LastFrames().size(), framesBefore);
    QCOMPARE(w->LastFrames().front(), before);
    QVERIFY(!w->StarTrackSet());
  }

  // The event file the planet search writes for Saturn and Titan around 1989 July 3, each
  // event drawn from the plot window: the star where the search's record puts it, from
  // Saturn's centre before and after the disc covers it, and from Titan as Titan passes it.
  void theSearchsEventsOfSaturnAndTitan() {
    std::string problem;
    const std::string path = testing::SearchSaturn1989(*folder_, true, &problem);
    QVERIFY2(!path.empty(), problem.c_str());
    // As the program with its DE405 file open (the built-in theory puts Saturn 0.2" off).
    struct WithDE405 {
      WithDE405() { SetPreferredEphemeris(&testing::SampleDE405()); }
      ~WithDE405() { SetPreferredEphemeris(nullptr); }
    } de405;
    select_ = new frmSelectEvent;
    prompts_->ChooseNext(path);
    select_->cmdPlot->click();
    frmPlot* plot = frmPlot::Instance();
    QVERIFY(plot);
    const CurrentEvent& ev = tarven::Display().Event;
    // The star's offset (arcseconds east and north) from the body, from the record at t
    // hours from T0: the shadow axis at (X, Y) Earth radii from the Earth's centre puts the
    // star at (-X, -Y) from the body.
    auto recordOffset = [&](double t, double& east, double& north) {
      const double k = 6378.0 / (ev.ObjectDistance * 149597870.7) * 206264.806;
      east = -(ev.X0 + ev.X1 * t + ev.X2 * t * t) * k;
      north = -(ev.Y0 + ev.Y1 * t + ev.Y2 * t * t) * k;
    };
    for (const char* body : {"Saturn", "Titan"}) {
      for (int i = 0; i < 20 && !(Trim(ev.ObjectLabel) == body && ev.StarID == "HIP  92111"); ++i)
        plot->mnuNext->trigger();
      QCOMPARE(Trim(ev.ObjectLabel), std::string(body));
      QCOMPARE(ev.StarID, std::string("HIP  92111"));
      plot->mnuPlotSatellites->trigger();
      frmSatelliteOrbits* w = frmSatelliteOrbits::Instance();
      QVERIFY(w && w->isVisible());
      QCOMPARE(w->windowTitle(), QString("Satellites of Saturn"));
      const bool saturn = std::string(body) == "Saturn";
      // Saturn covers the star at the event's time; Titan is seen over it.
      QCOMPARE(w->LastFrame().starDrawn, !saturn);
      for (double t : saturn ? std::vector<double>{-1.2, 1.2} : std::vector<double>{0}) {
        w->txtHour->setText(QString::number(ev.T0 + t, 'f', 5));
        w->cmdPlot->click();
        const MoonsFrameResult& f = w->LastFrame();
        QVERIFY(f.starDrawn);
        double x = f.cx, y = f.cy;  // the body drawn
        for (const DrawnMoon& m : f.moons)
          if (!saturn && m.number == 6) x = m.x, y = m.y;
        QVERIFY(saturn || x != f.cx);
        const double east = (x - f.starX) / f.orbitScale, north = (y - f.starY) / f.orbitScale;
        double recordEast = 0, recordNorth = 0;
        recordOffset(t, recordEast, recordNorth);
        qInfo("[ measured ] %s, %+.1f h: star drawn %.3f\" E %.3f\" N of it, the record %.3f\" E %.3f\" N", body, t, east, north,
              recordEast, recordNorth);
        QVERIFY(std::hypot(east - recordEast, north - recordNorth) < 0.1);
      }
    }
  }

  void jupiterOnItsOwn() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    w->txtYear->setText("2024");
    w->txtMonth->setText("12");
    w->txtDay->setText("19");
    w->txtHour->setText("22");
    w->chkLabelMoons->setChecked(true);
    w->mnuPlanet[5]->trigger();
    QCOMPARE(w->windowTitle(), QString("Satellites of Jupiter"));
    QCOMPARE(w->LastFrame().moons.size(), size_t{4});
    QCOMPARE(w->LastFrame().dateText, std::string("2024 Dec 19  22:00"));
    QVERIFY(!w->StarTrackSet());
    w->Slider->setValue(34);  // wide enough for Callisto
    testing::KeepPicture(w->grab().toImage(), "moons-jupiter.png");
    // The slider enlarges: twice the value, twice the scale.
    const double scale = w->LastFrame().orbitScale;
    w->Slider->setValue(68);
    QCOMPARE(w->Magnification(), 3.4f);
    QVERIFY(std::fabs(w->LastFrame().orbitScale - scale * 2) < 1e-6 * scale);
  }

  // Printed on A4 and on US Letter in portrait, every word of the frame (the scale, the
  // date, the moons' numbers) lies inside the page, at a magnification that takes the moons
  // to the edges of the picture.
  void printedFrameKeepsEveryWordInsideThePage() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    w->txtYear->setText("2024");
    w->txtMonth->setText("12");
    w->txtDay->setText("19");
    w->txtHour->setText("22");
    w->chkLabelMoons->setChecked(true);
    w->mnuPlanet[5]->trigger();
    w->Slider->setValue(60);
    const QString pdf = QString::fromStdString((folder_->path() / "moons.pdf").string());
    testing::PrintOnA4AndLetter(
        pdf, [&] { w->mnuPrint->trigger(); }, "printed-moons", [](const std::vector<testing::PrintedPage>& pages) {
          QCOMPARE(pages.size(), size_t(1));
          QVERIFY(pages[0].Find("1") && pages[0].Find("2") && pages[0].Find("22:00"));
          QVERIFY2(pages[0].WordsOutside().isEmpty(), qPrintable(pages[0].WordsOutside().join("; ")));
        });
  }

  void animationFramesAndItsStops() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    w->txtYear->setText("2024");
    w->txtMonth->setText("12");
    w->txtDay->setText("19");
    w->txtHour->setText("0");
    w->txtDuration->setText("1");
    w->txtInterval->setText("0.25");
    w->mnuPlanet[5]->trigger();
    const double jd0 = JulianDayFromDate(2024, 12, 19);
    QCOMPARE(w->LastFrames().size(), size_t{5});
    for (size_t k = 0; k < 5; ++k) QVERIFY(std::fabs(w->LastFrames()[k] - (jd0 + 0.25 * k)) < 1e-4);
    QVERIFY(!w->RedrawOnResize());  // the last frame of an animation is not redrawn
    QVERIFY(w->cmdStop->isHidden());

    // Stop: the run ends after the frame in hand.
    w->txtDuration->setText("1000");
    w->txtInterval->setText("0");
    QTimer::singleShot(0, w, [w] {
      QVERIFY(!w->cmdStop->isHidden());
      w->cmdStop->click();
    });
    w->cmdPlot->click();
    QVERIFY(w->LastFrames().size() < 10);
    QVERIFY(w->cmdStop->isHidden() && !w->cmdPlot->isHidden());

    // A planet chosen while the animation runs draws the planet, and the animation stops.
    QTimer::singleShot(0, w, [w] {
      w->txtDuration->setText("0");
      w->mnuPlanet[6]->trigger();
    });
    w->mnuPlanet[5]->trigger();
    QCOMPARE(w->CurrentPlanet(), int16_t{6});
    QCOMPARE(w->windowTitle(), QString("Satellites of Saturn"));
    QVERIFY(!w->Drawing());

    // Printing draws one frame, with the finer orbit step, whatever the duration.
    w->txtDuration->setText("1000");
    const QString pdf = QString::fromStdString((folder_->path() / "moons.pdf").string());
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(pdf);
    w->mnuPrint->trigger();
    SharedPrinter().setOutputFileName(QString());
    QCOMPARE(w->LastFrames().size(), size_t{1});
    QVERIFY(QFileInfo(pdf).size() > 0);

    // Closing the window while the animation runs: it stops first, then the window goes.
    QPointer<frmSatelliteOrbits> guard(w);
    QTimer::singleShot(0, w, [w] { w->close(); });
    w->cmdPlot->click();
    QVERIFY(guard);  // still there while its run unwinds
    QVERIFY(!w->isVisible());
    QVERIFY(!frmSatelliteOrbits::Instance());
    FlushDeletes();
    QVERIFY(!guard);
  }

  void coloursResizeSaveCopyAndSpinners() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    w->txtYear->setText("2024");
    w->txtMonth->setText("12");
    w->txtDay->setText("19");
    w->mnuPlanet[6]->trigger();
    QCOMPARE(w->picOrbits->image.pixelColor(2, 2), QColor(Qt::black));
    // "Plot in Colour" while colour is on: black and white, on white.
    w->mnuPlotColour->trigger();
    QVERIFY(!w->mnuPlotColour->isChecked());
    QVERIFY(w->mnuPlotBW->isChecked());
    QCOMPARE(w->picOrbits->image.pixelColor(2, 2), QColor(Qt::white));
    w->mnuPlotBW->trigger();
    QVERIFY(w->mnuPlotColour->isChecked());
    w->mnuPrintBW->trigger();
    QVERIFY(w->mnuPrintColour->isChecked());
    QVERIFY(!w->mnuPrintBW->isChecked());

    // Resizing repeats a drawing without animation, at the new size.
    QVERIFY(w->RedrawOnResize());
    const int width = w->picOrbits->image.width();
    w->resize(w->width() + 100, w->height() + 40);
    QApplication::processEvents();
    QVERIFY(w->picOrbits->image.width() > width);

    // Save: the picture as a bitmap; Cancel saves nothing.
    const std::string bmp = (folder_->path() / "Ephemeris" / "saturn.bmp").string();
    prompts_->ChooseNext(std::nullopt);
    w->mnusave->trigger();
    QVERIFY(!std::filesystem::exists(bmp));
    QCOMPARE(prompts_->records().back().file.title, std::string("Specify file to save graphic"));
    QCOMPARE(prompts_->records().back().file.filter, std::string("BitMap file (*.bmp)|*.bmp|"));
    prompts_->ChooseNext(bmp);
    w->mnusave->trigger();
    QImage saved(QString::fromStdString(bmp));
    QCOMPARE(saved.size(), w->picOrbits->image.size());
    w->mnuCopy->trigger();
    QCOMPARE(QApplication::clipboard()->image().size(), w->picOrbits->image.size());

    // The spinners keep to their ranges.
    w->txtMonth->setText("12");
    w->updMonth->up->click();
    QCOMPARE(w->txtMonth->text(), QString("12"));
    w->txtYear->clear();
    w->updYear->up->click();
    QCOMPARE(w->txtYear->text(), QString("1000"));
    w->txtHour->setText("23.5");
    w->updHour->down->click();
    QCOMPARE(w->txtHour->text(), QString("23"));
  }

  // An arrow beside a box holding a number beyond the box's range, of any size, puts the
  // range's nearer end in the box; one within it steps by 1.
  void spinnersHoldANumberOfAnySizeToTheirRange_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("shown");
    QTest::newRow("year 1e20 up") << "txtYear" << "1e20" << true << "3000";
    QTest::newRow("year 1e20 down") << "txtYear" << "1e20" << false << "3000";
    QTest::newRow("year -1e20 up") << "txtYear" << "-1e20" << true << "1000";
    QTest::newRow("year 9223372036854775807 up") << "txtYear" << "9223372036854775807" << true << "3000";
    QTest::newRow("year 2024 up") << "txtYear" << "2024" << true << "2025";
    QTest::newRow("month 1e20 down") << "txtMonth" << "1e20" << false << "12";
    QTest::newRow("day -1e300 up") << "txtDay" << "-1e300" << true << "1";
    QTest::newRow("hour 1e20 up") << "txtHour" << "1e20" << true << "24";
  }
  void spinnersHoldANumberOfAnySizeToTheirRange() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(QString, shown);
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    UpDown* const spinners[] = {w->updYear, w->updMonth, w->updDay, w->updHour};
    const QLineEdit* const boxes[] = {w->txtYear, w->txtMonth, w->txtDay, w->txtHour};
    UpDown* spinner = nullptr;
    for (int k = 0; k < 4; ++k)
      if (boxes[k] == edit) spinner = spinners[k];
    QVERIFY(spinner);
    edit->setText(text);
    (up ? spinner->up : spinner->down)->click();
    QCOMPARE(edit->text(), shown);
  }

  // A box the drawing read leniently drew another date than the one typed ("2024x" as
  // 2024, month "1.5" as February, 13 as January of the next year, February 30 as March 1,
  // an empty year as year 0): the box is refused, named and given the focus, nothing drawn.
  // An empty hour is 0h, an empty duration no animation, as the drawing reads them.
  void aBoxTheDrawingWouldReadAsAnotherDateIsRefused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: the drawing is made
    QTest::newRow("year 2024x") << "txtYear" << "2024x" << "The Year box holds \"2024x\", which is not a number.";
    QTest::newRow("year 2024.5") << "txtYear" << "2024.5"
                                 << "The Year box holds \"2024.5\", which is not a whole number.";
    QTest::newRow("year empty") << "txtYear" << "" << "The Year box is empty: the drawing needs the date.";
    QTest::newRow("month 1.5") << "txtMonth" << "1.5" << "The Month box holds \"1.5\", which is not a whole number.";
    QTest::newRow("month 13") << "txtMonth" << "13" << "The Month box holds \"13\", which lies outside 1 to 12.";
    QTest::newRow("month empty") << "txtMonth" << " " << "The Month box is empty: the drawing needs the date.";
    QTest::newRow("day 30 of February") << "txtDay" << "30"
                                        << "The Day box holds \"30\", which is not a day of that month, which has 29 "
                                           "days.";
    QTest::newRow("day 0") << "txtDay" << "0" << "The Day box holds \"0\", which is below 1.";
    QTest::newRow("day 5th") << "txtDay" << "5th" << "The Day box holds \"5th\", which is not a number.";
    QTest::newRow("hour 25") << "txtHour" << "25" << "The Hour box holds \"25\", which lies outside 0 to 24.";
    QTest::newRow("hour 3h") << "txtHour" << "3h" << "The Hour box holds \"3h\", which is not a number.";
    QTest::newRow("duration -2") << "txtDuration" << "-2" << "The Duration box holds \"-2\", which is below 0.";
    QTest::newRow("interval 0.1d") << "txtInterval" << "0.1d"
                                   << "The Interval box holds \"0.1d\", which is not a number.";
    QTest::newRow("day 29.5 of February") << "txtDay" << "29.5" << "";
    QTest::newRow("hour empty") << "txtHour" << "" << "";
    QTest::newRow("duration empty") << "txtDuration" << "" << "";
  }
  void aBoxTheDrawingWouldReadAsAnotherDateIsRefused() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    w->txtYear->setText("2024");
    w->txtMonth->setText("2");
    w->txtDay->setText("19");
    w->txtHour->setText("6");
    w->mnuPlanet[5]->trigger();
    QVERIFY(prompts_->records().empty());
    const std::vector<double> frames = w->LastFrames();
    const QImage jupiter = w->picOrbits->image;
    auto* edit = w->findChild<QLineEdit*>(box);
    edit->setText(text);
    w->chkShowMoons->setFocus();
    // Saturn chosen, then Draw.
    for (int command = 0; command < 2; ++command) {
      prompts_->Clear();
      if (command == 0) w->mnuPlanet[6]->trigger();
      else w->cmdPlot->click();
      if (message.isEmpty()) {
        QVERIFY(prompts_->records().empty());
        QVERIFY(w->picOrbits->image != jupiter);
        return;
      }
      QVERIFY(w->picOrbits->image == jupiter);
      QCOMPARE(prompts_->records().size(), size_t{1});
      QCOMPARE(QString::fromStdString(prompts_->records()[0].text), message);
      QCOMPARE(w->focusWidget(), edit);
      QCOMPARE(w->LastFrames(), frames);
      QVERIFY(w->cmdStop->isHidden() && !w->cmdPlot->isHidden());
    }
  }

  // Before a date is typed (the date boxes as the window loads them, empty), choosing a
  // planet, the magnification and the screen colours draw as the load step does and ask
  // nothing; Draw and Print, which ask a drawing of the boxes, name the empty Year box. A
  // resize asks nothing of the boxes: with one the drawing would misread, it leaves the
  // picture as it is, without a word.
  void commandsBeforeADateIsTypedAskNothingOfTheBoxes() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    QCOMPARE(w->txtYear->text(), QString());
    w->mnuPlanet[5]->trigger();
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->last()->text.c_str());
    QCOMPARE(w->windowTitle(), QString("Satellites of Jupiter"));
    QCOMPARE(w->LastFrames().size(), size_t{1});
    w->Slider->setValue(40);
    w->mnuPlotColour->trigger();
    w->mnuPlotColour->trigger();
    QVERIFY(prompts_->records().empty());
    w->cmdPlot->click();
    QCOMPARE(prompts_->records().size(), size_t{1});
    QCOMPARE(prompts_->last()->text, std::string("The Year box is empty: the drawing needs the date."));
    w->mnuPrint->trigger();
    QCOMPARE(prompts_->records().size(), size_t{2});
    QCOMPARE(prompts_->last()->text, std::string("The Year box is empty: the drawing needs the date."));

    w->txtYear->setText("2024");
    w->txtMonth->setText("12");
    w->txtDay->setText("19");
    w->cmdPlot->click();
    QVERIFY(w->RedrawOnResize());
    const QImage drawn = w->picOrbits->image;
    w->txtMonth->setText("13");
    w->resize(w->width() + 60, w->height() + 30);
    QApplication::processEvents();
    QCOMPARE(prompts_->records().size(), size_t{2});
    QVERIFY(w->picOrbits->image == drawn);
    w->mnuPlanet[6]->trigger();  // a date typed: the box the drawing would misread is named
    QCOMPARE(prompts_->records().size(), size_t{3});
    QCOMPARE(prompts_->last()->text, std::string("The Month box holds \"13\", which lies outside 1 to 12."));
  }

  // With no printer installed Print starts disabled. "Select printer" offers the print
  // dialog's "Print to File (PDF)": chosen there, by keys, Print is enabled and prints the
  // frame into that file; it stays enabled when the window is opened again, as the printer
  // still prints to the file. A dialog cancelled leaves Print as it was.
  void aPrinterChosenWithSelectPrinterEnablesPrint() {
    Project().PrinterPresent = false;
    QtPrompts real;
    struct Restore {
      UserPrompts* scripted;
      ~Restore() {
        SetPrompts(scripted);
        SharedPrinter().setOutputFileName(QString());
        Project().PrinterPresent = true;
      }
    } restore{SetPrompts(&real)};
    const QString pdf = QString::fromStdString((folder_->path() / "chosen.pdf").string());
    QFile::remove(pdf);
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->show();
    QVERIFY(testing::WaitUntilExposed(w));
    QVERIFY(!w->mnuPrint->isEnabled());

    // Answers the print dialog once it is open: `choose` picks the file entry and names the
    // file, then Enter (or Escape) closes the dialog.
    QString dialogFault = "no print dialog opened";
    const auto answerDialog = [&](bool choose) {
      QTimer::singleShot(0, w, [&, choose] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!qobject_cast<QPrintDialog*>(dialog)) return;
        dialogFault.clear();
        if (choose) {
          QComboBox* printers = dialog->findChild<QComboBox*>("printers");
          QLineEdit* file = dialog->findChild<QLineEdit*>("filename");
          if (!printers || !file || printers->findText("Print to File (PDF)") < 0) {
            dialogFault = "the print dialog offers no \"Print to File (PDF)\"";
            dialog->close();
            return;
          }
          printers->setFocus();
          printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
          file->setText(pdf);
          QTest::keyClick(dialog, Qt::Key_Return);
        } else {
          QTest::keyClick(dialog, Qt::Key_Escape);
        }
      });
    };
    // Cancelled: Print stays disabled.
    answerDialog(false);
    w->mnuSelectPrinter->trigger();
    QVERIFY2(dialogFault.isEmpty(), qPrintable(dialogFault));
    QVERIFY(!w->mnuPrint->isEnabled());
    // The file chosen: Print prints the frame there.
    dialogFault = "no print dialog opened";
    answerDialog(true);
    w->mnuSelectPrinter->trigger();
    QVERIFY2(dialogFault.isEmpty(), qPrintable(dialogFault));
    QCOMPARE(SharedPrinter().outputFormat(), QPrinter::PdfFormat);
    QVERIFY(w->mnuPrint->isEnabled());
    w->txtYear->setText("2024");
    w->txtMonth->setText("12");
    w->txtDay->setText("19");
    w->txtHour->setText("22");
    w->mnuPlanet[5]->trigger();
    w->activateWindow();
    QVERIFY(testing::WaitUntilActive(w));
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    const auto pages = testing::ReadPrintedPdf(pdf);
    QCOMPARE(pages.size(), size_t(1));
    QVERIFY(pages[0].Find("22:00"));
    // Opened again, the window still prints to the file.
    w->mnuExit->trigger();
    FlushDeletes();
    QVERIFY(frmSatelliteOrbits::Get()->mnuPrint->isEnabled());
  }

  void exitAndReopenShowsMarsWithoutTheStar() {
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    frmSatelliteOrbits::RAStar = 1.5;
    frmSatelliteOrbits::PlotDate = 2450000.5;
    w->InitialisePlotObject(6);
    w->mnuPlanet[6]->trigger();
    w->mnuExit->trigger();
    FlushDeletes();
    QVERIFY(!frmSatelliteOrbits::Instance());
    w = frmSatelliteOrbits::Get();
    QCOMPARE(w->CurrentPlanet(), int16_t{4});
    QVERIFY(!w->StarTrackSet());
    QCOMPARE(w->Slider->value(), 51);
    QCOMPARE(frmSatelliteOrbits::RAStar, 1.5);  // the public values outlive the window
    QCOMPARE(frmSatelliteOrbits::PlotDate, 2450000.5);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  frmSelectEvent* select_ = nullptr;
};

QTEST_MAIN(TestSatelliteOrbits)
#include "tst_frmsatelliteorbits.moc"
