// The program driven from end to end as a user drives it, without a person, on a copy of
// the sample program folder. The main window starts; its search window finds the
// occultations of four asteroids, (20) Massalia to (23) Thalia, over two weeks of 2025 and writes them to
// an event file chosen in the file dialog; the display window opens that file and plots
// its events, with next, previous and the path table; the record window takes the report
// of five observers standing across the path that the table gives (their times from the
// event's shadow), and its plot window reduces and fits it; the main window's exit closes
// everything, saving the report on the way; the report then opens again. Each step works
// on what the step before it wrote, and the fitted shadow must be the predicted one.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <filesystem>

#include "app/windows/frmMain.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/window_tracker.h"
#include "display/display_state.h"
#include "display/event_plot.h"
#include "components/fundamental_plane.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "observations/report_file.h"
#include "observations/windows/frmRecordObservation.h"
#include "reduction/chord_reduction.h"
#include "reduction/windows/frmPlotObservations.h"
#include "search/event_record.h"
#include "search/windows/frmSearch.h"
#include "search/windows/frmSelectAsteroid.h"
#include "support/quiet_environment.h"
#include "support/recording_canvas.h"
#include "support/temp_folder.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

using testing::QuietEnvironment;

// Answers the asteroid picker that the next click opens.
void PickAsteroid(const QString& entry) {
  QTimer::singleShot(0, [entry] {
    auto* p = frmSelectAsteroid::Instance();
    p->txtName->setText(entry);
    p->cmdOK->click();
  });
}

template <typename T>
T* OpenWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

QString Joined(const std::vector<std::string>& texts) {
  QString out;
  for (const auto& t : texts) out += QString::fromStdString(t) + " | ";
  return out;
}

// The first four lines of an event record (date, object, time, star): what names the event.
std::string EventName(const std::string& record) { return record.substr(0, kEventLineStart[4]); }

// "dd mm ss" (the degrees may carry a sign) to degrees.
double Degrees(const QString& d, const QString& m, const QString& s) {
  const double v = std::fabs(d.toDouble()) + m.toDouble() / 60 + s.toDouble() / 3600;
  return d.contains('-') ? -v : v;
}

// A value in degrees (or hours) into three boxes, the seconds with `decimals` decimals.
void SetDms(QLineEdit* d, QLineEdit* m, QLineEdit* s, double v, int decimals) {
  const long long scale = std::llround(std::pow(10.0, decimals));
  const long long units = std::llround(std::fabs(v) * 3600 * scale);
  const long long rest = units % (3600 * scale);
  d->setText((v < 0 ? "-" : "") + QString::number(units / (3600 * scale)));
  m->setText(QString::number(rest / (60 * scale)));
  s->setText(QString::number(static_cast<double>(rest % (60 * scale)) / scale, 'f', decimals));
}

// The shadow of the event: the site's offset from the shadow axis at T hours from T0.
void Offset(const ShadowAxis& a, double lon, double lat, double T, double& dx, double& dy) {
  double x, y, z;
  SiteToFundamentalPlane(SubStarLongitudeAt(a, T), a.starDecOfDate * kDegreesPerRadian, lon, lat, x, y, z);
  dx = x - (a.X0 + a.X1 * T + a.X2 * T * T);
  dy = y - (a.Y0 + a.Y1 * T + a.Y2 * T * T);
}
double Distance(const ShadowAxis& a, double lon, double lat, double T) {
  double dx, dy;
  Offset(a, lon, lat, T, dx, dy);
  return std::hypot(dx, dy);
}
// The times (hours from T0) at which a site enters and leaves a shadow of `radius`
// (Earth radii); false when the shadow passes it by.
bool Crossings(const ShadowAxis& a, double lon, double lat, double radius, double& d, double& r) {
  double lo = -0.5, hi = 0.5;  // the closest approach
  for (int i = 0; i < 200; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (Distance(a, lon, lat, m1) < Distance(a, lon, lat, m2))
      hi = m2;
    else
      lo = m1;
  }
  const double closest = (lo + hi) / 2;
  if (Distance(a, lon, lat, closest) >= radius) return false;
  auto edge = [&](double inside, double outside) {
    for (int i = 0; i < 100; ++i) {
      const double m = (inside + outside) / 2;
      (Distance(a, lon, lat, m) < radius ? inside : outside) = m;
    }
    return (inside + outside) / 2;
  };
  d = edge(closest, closest - 0.1);
  r = edge(closest, closest + 0.1);
  return true;
}

}  // namespace

class TestEndToEnd : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    for (const char* f : {"tarven.ini", "DeltaT.dat", "DeltaTA.dat", "help", "maps", "asteroid", "planets", "starcats"})
      folder_->CopyFromSample(f);
    tracker_ = std::make_unique<WindowTracker>();  // as the program has one
    prompts_ = std::make_unique<ScriptedPrompts>();
    eventFile_ = (folder_->path() / "asteroid" / "PRDEVENT.E2E").string();
    reportFile_ = (folder_->path() / "asteroid" / "Lutetia.OBS").string();
  }
  void cleanupTestCase() {
    delete main_.data();
    std::vector<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->parent()) left.emplace_back(w);
    for (auto& w : left) delete w.data();
    prompts_.reset();
    tracker_.reset();
    folder_.reset();
  }

  void startsQuietly() {
    main_ = new frmMain(QuietEnvironment());
    QCOMPARE(main_->Form_Load(""), StartupOutcome::ShowMainWindow);
    main_->show();
    QVERIFY2(prompts_->records().empty(), qPrintable(Joined(prompts_->messages())));
    QVERIFY(Project().Tycho2Available);
    QVERIFY(Project().DE405Available);
  }

  void searchWritesTheEventFile() {
    main_->cmdSearch->click();
    frmSearch* s = frmSearch::Current();
    QVERIFY(s && s->isVisible());
    PickAsteroid("20");
    s->cmdFirst->click();
    PickAsteroid("23");
    s->cmdLast->click();
    QCOMPARE(s->lblFirst->text().simplified(), QString("20 Massalia"));
    QCOMPARE(s->lblLast->text().simplified(), QString("23 Thalia"));
    s->txtY1->setText("2025");
    s->txtM1->setText("1");
    s->txtD1->setText("28");
    s->txtY2->setText("2025");
    s->txtM2->setText("2");
    s->txtD2->setText("10");
    QVERIFY(s->optTycho->isChecked());
    prompts_->ChooseNext(FileChoice{eventFile_, 1});
    s->cmdSearchAsteroids->click();  // starts the search on its thread
    s->WaitForSearch();
    QVERIFY(!s->SearchRunning());
    QVERIFY2(prompts_->messages().empty(), qPrintable(Joined(prompts_->messages())));
    QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
    // Whole records: the events that the sample search of 2025 January to April found for
    // these asteroids in the weeks searched (Massalia has none), by asteroid: the same
    // dates, objects, times to 0.1 minute and stars. (That search ran without the DE405
    // file, so its shadow elements differ by up to 10 km, as the Earth's place does.)
    const std::string bytes = ReadFile(eventFile_).value_or("");
    QCOMPARE(bytes.size(), 5 * kEventRecordLength);
    const std::string sample = ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value_or("");
    QVERIFY(sample.size() >= 21 * kEventRecordLength);
    for (size_t i = 0; i < 5; ++i) {
      const std::string record = bytes.substr(i * kEventRecordLength, kEventRecordLength);
      EventRecord decoded;
      std::string problem;
      QVERIFY2(DecodeEventRecord(record, decoded, &problem), problem.c_str());
      QCOMPARE(QString::fromStdString(EventName(record)),
               QString::fromStdString(EventName(sample.substr((18 + i) * kEventRecordLength, kEventRecordLength))));
    }
    // The window lists the events of the last asteroid searched.
    QCOMPARE(s->lblEvents->text(), QString("Events found for : 23  Thalia"));
    QCOMPARE(s->lstFound->count(), 2);
    QCOMPARE(s->lstFound->item(1)->text(), QString("TYC 0000-08905-3    on 2025 Feb 08  at  4hr 40.5m UT"));
    s->cmdExit->click();
    QVERIFY(!s->isVisible());
  }

  void displayPlotsTheEventsAndTheirPaths() {
    main_->cmdDisplay->click();
    frmSelectEvent* d = frmSelectEvent::Instance();
    QVERIFY(d && d->isVisible());
    for (QCheckBox* c : {d->chkSite, d->chkDistanceKM, d->chkDistance, d->chkMag, d->chkDuration, d->chkDia, d->chkNum,
                         d->chkName, d->chkDate, d->chkPlanet, d->chkTransNeptunian})
      QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));  // no criteria in the sample settings
    prompts_->Clear();
    prompts_->ChooseNext(eventFile_);
    d->cmdPlot->click();
    // The sample settings name no site: the plot says where it centres the map.
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The Plot for Longitude and Latitude boxes are empty: the map is centred on "
                                      "longitude 0, latitude 0."});
    QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
    // The open dialog starts at the file the search wrote.
    QCOMPARE(QString::fromStdString(prompts_->records().front().file.initialPath), QString::fromStdString(eventFile_));
    prompts_->Clear();
    frmPlot* p = frmPlot::Instance();
    QVERIFY(p && p->isVisible());
    const CurrentEvent& ev = tarven::Display().Event;
    auto shows = [&](const char* object, const char* star, int64_t record) {
      return QString::fromStdString(ev.ObjectLabel).simplified() == object && ev.StarID == star &&
             tarven::Display().Events.EventRecNum == record && p->IsPlotted && !p->picPlot->image.isNull();
    };
    QVERIFY(shows("21 Lutetia", "TYC 0000-84013-4", 1));
    {
      // The title of the picture names the event: drawn again from the event the window read.
      testing::RecordingCanvas canvas(p->picPlot->width() * 15.0, p->picPlot->height() * 15.0);
      PlotRequest request;
      request.versionTag = Project().VersionTag;
      PlotMemory memory;
      CurrentEvent copy = ev;
      QVERIFY(PlotEvent(canvas, request, copy, memory).isPlotted);
      bool titled = false;
      for (const auto& t : canvas.texts)
        titled = titled || t.text.rfind("21 Lutetia occults TYC 0000-84013-4 on 2025 Feb 03 at ", 0) == 0;
      QVERIFY(titled);
    }
    p->mnuNext->trigger();
    QVERIFY(shows("22 Kalliope", "TYC 0000-97156-2", 2));
    p->mnuPrevious->trigger();
    QVERIFY(shows("21 Lutetia", "TYC 0000-84013-4", 1));
    event_ = ev;

    p->mnuPath->trigger();
    frmPath* path = frmPath::Instance();
    QVERIFY(path && path->isVisible());
    const QStringList lines = path->txtPath->toPlainText().split('\n');
    QVERIFY(lines.front().startsWith("Occultation of TYC 0000-84013-4 by 21 Lutetia on 2025 Feb 03"));
    // The row of longitude 50 W: the centre line's latitude and time, the path limits.
    QStringList row;
    for (const QString& l : lines)
      if (l.startsWith("    -50 00 00")) row = l.simplified().split(' ');
    QCOMPARE(row.size(), 24);
    pathRow_ = row;
    QVERIFY2(prompts_->messages().empty(), qPrintable(Joined(prompts_->messages())));
  }

  void recordAndReduceAReportOfTheEvent() {
    // Five observers on the meridian 50 W between the path limits of the table, at 0.8
    // and 0.35 of the way to one limit, 0.1, 0.55 and 0.85 to the other; a sixth beyond
    // the limit. Their times are those at which the event's shadow passes them.
    QVERIFY(!pathRow_.isEmpty());
    const double lon = -50;
    const double centre = Degrees(pathRow_[3], pathRow_[4], pathRow_[5]);
    const double limit1 = Degrees(pathRow_[12], pathRow_[13], pathRow_[14]);
    const double limit2 = Degrees(pathRow_[15], pathRow_[16], pathRow_[17]);
    ShadowAxis axis;
    axis.X0 = event_.X0, axis.Y0 = event_.Y0, axis.X1 = event_.X1, axis.Y1 = event_.Y1;
    axis.X2 = event_.X2, axis.Y2 = event_.Y2;
    axis.starDecOfDate = event_.StarDecOfDate;
    axis.subStarLongitude = event_.SubStarLongitude;
    const double radius = event_.ObjectDiameter / 2.0 / kKmPerEarthRadius;
    struct Observer {
      double lat, d, r;  // degrees; UT hours
    };
    std::vector<Observer> observers;
    for (double f : {-0.8, -0.35, 0.1, 0.55, 0.85}) {
      Observer o{std::round((centre + std::fabs(f) * ((f < 0 ? limit2 : limit1) - centre)) * 1000) / 1000, 0, 0};
      QVERIFY2(Crossings(axis, lon, o.lat, radius, o.d, o.r), qPrintable(QString::number(f)));
      o.d += event_.T0;
      o.r += event_.T0;
      observers.push_back(o);
    }
    double d, r;
    QVERIFY(!Crossings(axis, lon, centre + 1.15 * (limit1 - centre), radius, d, r));

    main_->cmdRecord->click();
    frmRecordObservation* rec = OpenWindow<frmRecordObservation>();
    QVERIFY(rec);
    rec->Today = [] { return CivilDate{2025, 2, 4}; };
    auto* plot = dynamic_cast<frmPlotObservations*>(&rec->PlotWindow());
    QVERIFY(plot);
    // The event as the prediction gives it.
    rec->txtYear->setText(QString::number(event_.EventYear));
    rec->txtMonth->setText(QString::number(event_.EventMonth));
    rec->txtDay->setText(QString::number(event_.EventDay));
    rec->txtHr->setText(QString::number(event_.T0, 'f', 2));
    rec->cmbCatalogue->setCurrentIndex(1);
    emit rec->cmbCatalogue->activated(1);
    QVERIFY(rec->txtTycho1->isVisibleTo(rec));
    const QStringList tyc = QString::fromStdString(event_.StarID).mid(4).split('-');
    QCOMPARE(tyc.size(), 3);
    rec->txtTycho1->setText(tyc[0]);
    rec->txtTycho2->setText(tyc[1]);
    rec->txtTycho3->setText(tyc[2]);
    const QStringList ra = QString::fromStdString(event_.StarRAText).simplified().split(' ');
    const QString decText = QString::fromStdString(event_.StarDecText).simplified();
    const QStringList dec = QString(decText).remove('-').remove('+').simplified().split(' ');
    QCOMPARE(ra.size(), 3);
    QCOMPARE(dec.size(), 3);
    rec->txtRAH->setText(ra[0]);
    rec->txtRAM->setText(ra[1]);
    rec->txtRAS->setText(ra[2]);
    rec->txtDD->setText((decText.startsWith('-') ? "-" : "") + dec[0]);
    rec->txtDM->setText(dec[1]);
    rec->txtDS->setText(dec[2]);
    rec->txtStarMag->setText(QString::number(event_.StarMv, 'f', 1));
    const QString label = QString::fromStdString(event_.ObjectLabel);
    rec->txtAsteroidNo->setText(label.left(7).trimmed());
    rec->txtAsteroid->setText(label.mid(7).trimmed());
    rec->txtDia->setText(QString::number(event_.ObjectDiameter));
    rec->txtAsterMag->setText(QString::number(event_.ObjectMag, 'f', 1));
    rec->txtDRA->setText(QString::number(event_.HourlyDRA, 'f', 3));
    rec->txtDDec->setText(QString::number(event_.HourlyDDec, 'f', 2));
    rec->txtParallax->setText(QString::number(8.794 / event_.ObjectDistance, 'f', 3));
    // One line per observer.
    int n = 0;
    for (const Observer& o : observers) {
      rec->txtName->setText(QString("Observer %1, Santa Catarina").arg(++n));
      SetDms(rec->txtLongD, rec->txtLongM, rec->txtLongS, lon, 1);
      SetDms(rec->txtLatD, rec->txtLatM, rec->txtLatS, o.lat, 1);
      rec->txtAlt->setText("0");
      rec->cmbDatum->setCurrentIndex(0);  // WGS84
      SetDms(rec->txtTdH, rec->txtTdM, rec->txtTdS, o.d, 2);
      SetDms(rec->txtTrH, rec->txtTrM, rec->txtTrS, o.r, 2);
      rec->cmdAdd->click();
    }
    QCOMPARE(rec->lstObs->count(), int(observers.size()));
    QVERIFY(rec->UnsavedChanges());

    // The plot window reduces the lines; the apply button fits the outline to the chords.
    rec->mnuPlot->trigger();
    QVERIFY2(prompts_->messages().empty(), qPrintable(Joined(prompts_->messages())));
    QVERIFY(plot->isVisible());
    QVERIFY(!plot->NotReduced());
    QCOMPARE(rec->NumberOfChords, int(observers.size()));
    QCOMPARE(plot->lstObservers->count(), int(observers.size()));
    int clicks = 0;
    for (bool moving = true; moving && clicks < 300; ++clicks) {
      plot->cmdAddCorrection->click();
      moving = false;
      // The outline is a circle: once its two axes agree to their 0.1 km, its orientation
      // is undetermined and the orientation's correction may take any value.
      const bool circle = std::fabs(Val(plot->txtMajor->text().toStdString()) -
                                    Val(plot->txtMinor->text().toStdString())) < 0.15;
      for (int k = 0; k < 7; ++k)
        moving = moving || (plot->chkAdjust[k]->isChecked() && !(k == 4 && circle) &&
                            Val(plot->txtAdjust[k]->text().toStdString()) != 0);
    }
    QVERIFY(clicks < 300);
    plot->cmbFitQ->setCurrentIndex(3);
    // The fitted shadow is the predicted one: a circle of the asteroid's diameter, its
    // centre where the event's shadow axis is at the reference time (to the rounding of
    // the times to 0.01 s, a tenth of a km at the shadow's 12 km/s).
    for (QLineEdit* axisBox : {plot->txtMajor, plot->txtMinor})
      QVERIFY2(std::fabs(Val(axisBox->text().toStdString()) - event_.ObjectDiameter) < 0.5,
               qPrintable(axisBox->objectName() + " " + axisBox->text()));
    const double T = plot->PlotGeocentricT() - event_.T0;
    QVERIFY(std::fabs(T) < 0.1);
    const double predictedX = (axis.X0 + axis.X1 * T + axis.X2 * T * T) * kKmPerEarthRadius;
    const double predictedY = (axis.Y0 + axis.Y1 * T + axis.Y2 * T * T) * kKmPerEarthRadius;
    QVERIFY2(std::fabs(rec->GeocentricX - predictedX) < 0.5,
             qPrintable(QString("%1 %2").arg(rec->GeocentricX).arg(predictedX)));
    QVERIFY2(std::fabs(rec->GeocentricY - predictedY) < 0.5,
             qPrintable(QString("%1 %2").arg(rec->GeocentricY).arg(predictedY)));
    fittedMajor_ = plot->txtMajor->text();
    fittedMinor_ = plot->txtMinor->text();
    fittedX_ = rec->GeocentricX;
    fittedY_ = rec->GeocentricY;
    QVERIFY2(prompts_->messages().empty(), qPrintable(Joined(prompts_->messages())));
  }

  void exitClosesEverythingAndSavesTheReport() {
    QSignalSpy ended(main_.data(), &frmMain::programEnded);
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);  // exit the program
    prompts_->AnswerNext(Answer::Yes);  // save the observations
    prompts_->ChooseNext(reportFile_);
    QVERIFY(main_->close());
    QCOMPARE(ended.count(), 1);
    QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
    QCOMPARE(prompts_->records().size(), size_t(3));
    QCOMPARE(prompts_->records()[1].text, std::string("Do you want to save the data?"));
    QVERIFY(prompts_->messages().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY2(!w->isVisible(), w->metaObject()->className());
    QVERIFY(!frmPlot::Instance());
    QVERIFY(!frmPath::Instance());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(!tarven::Display().RunInProgress);

    // The report as saved: three header lines, the five observers, the fit.
    std::string error;
    const auto report = ReadReportFile(reportFile_, &error);
    QVERIFY2(report, error.c_str());
    QCOMPARE(report->Layout, ReportLayout::Current);
    QCOMPARE(report->Lines.size(), size_t(5));
    EventFields fields;
    FitControls fit;
    const DecodedHeader h = DecodeHeader(report->Header1, report->Header2, report->Header3, fields, fit);
    QCOMPARE(QString::fromStdString(fields.Asteroid).trimmed(), QString("Lutetia"));
    QCOMPARE(QString::fromStdString(fields.Tycho2).trimmed(), QString("84013"));
    QCOMPARE(fit.Quality, 3);
    // The axes as fitted, the longer one written as the major axis.
    const bool minorLonger = fittedMinor_.toDouble() > fittedMajor_.toDouble();
    QCOMPARE(QString::fromStdString(fit.Major), minorLonger ? fittedMinor_ : fittedMajor_);
    QCOMPARE(QString::fromStdString(fit.Minor), minorLonger ? fittedMajor_ : fittedMinor_);
    QVERIFY(Val(fit.Major) >= Val(fit.Minor));
    QVERIFY(std::fabs(h.GeocentricX - fittedX_) < 0.1);
    QVERIFY(std::fabs(h.GeocentricY - fittedY_) < 0.1);
    QCOMPARE(report->Header3.substr(136, 5), std::string("N = 5"));
  }

  void theSavedReportOpensAgain() {
    prompts_->Clear();
    auto* rec = new frmRecordObservation;
    rec->show();
    prompts_->ChooseNext(reportFile_);
    rec->mnuOpen->trigger();
    QVERIFY2(prompts_->messages().empty(), qPrintable(Joined(prompts_->messages())));
    QCOMPARE(rec->windowTitle(), QString("Record of observations of Lutetia.OBS"));
    QCOMPARE(rec->lstObs->count(), 5);
    QCOMPARE(rec->txtAsteroid->text().trimmed(), QString("Lutetia"));
    auto* plot = dynamic_cast<frmPlotObservations*>(&rec->PlotWindow());
    QVERIFY(plot && !plot->NotReduced());
    QCOMPARE(rec->NumberOfChords, 5);
    QVERIFY(std::fabs(rec->GeocentricX - fittedX_) < 0.1);
    QVERIFY(std::fabs(rec->GeocentricY - fittedY_) < 0.1);
    QVERIFY(!rec->UnsavedChanges());
    QVERIFY(rec->close());
    QVERIFY(prompts_->AllScripted());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<WindowTracker> tracker_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<frmMain> main_;
  std::string eventFile_, reportFile_;
  CurrentEvent event_;
  QStringList pathRow_;
  float fittedX_ = 0, fittedY_ = 0;
  QString fittedMajor_, fittedMinor_;
};

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
