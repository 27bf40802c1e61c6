// The plot of a real event drawn offscreen as the program draws it: on a picture of
// 1200 x 876 pixels in colour at magnifications 1 and 4 and in black and white, and on
// a printed page. The pictures are written to renders/ of the build folder (and to
// docs/images/ of the sources when TARVEN_UPDATE_DOCS is set), and checked pixel by pixel
// where the event puts known things: the night and day sides where the Sun's altitude
// (from ERFA, at the event's time) says, the coast of a cape, the path limits at the
// sites the path geometry gives, and texts that stay apart and inside the picture.
//
// The event drawn is a record of tests/data/display/PRDEVENT.SAMPLE, an event file
// written by the program's own asteroid search over the sample data.
#include <erfa.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include "common/scaled_canvas.h"
#include "common/windows/qpainter_canvas.h"
#include "components/map_plotter.h"
#include "components/sexagesimal.h"
#include "display/component_ephemerides.h"
#include "display/event_plot.h"
#include "components/fundamental_plane.h"
#include "display/path_geometry.h"
#include "support/kept_picture.h"
#include "support/recording_canvas.h"
#include "support/saturn_search.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {
constexpr const char* kEventFile = "display/PRDEVENT.SAMPLE";
constexpr int64_t kEventRecord = 9;  // (14) Irene, 2024 Dec 19, across Arabia and India
}  // namespace

namespace {

constexpr int kWidth = 1200, kHeight = 876;
constexpr double kDeg = 57.2957795130823;

struct Picture {
  QImage image;
  testing::RecordingCanvas* record = nullptr;
  EventPlotResult result;
  MapPlotter::EarthMapping mapping;
  std::vector<testing::RecordingCanvas::TextItem> texts;
};

// Draws on a picture of 15 twips a pixel, recording what is drawn.
Picture Draw(CurrentEvent& ev, const PlotRequest& rq, int width = kWidth, int height = kHeight, double dpi = 96) {
  Picture p;
  p.image = QImage(width, height, QImage::Format_RGB32);
  p.image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  p.image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  p.image.fill(Qt::white);
  PlotMemory memory;
  QPainter painter(&p.image);
  QPainterCanvas inner(painter, width, height);
  ScaledCanvas twips(inner, dpi / 1440, rq.toPrinter ? dpi / 200 : 1);
  testing::RecordingCanvas record(twips.Width(), twips.Height(), &twips);
  p.result = PlotEvent(record, rq, ev, memory);
  p.mapping = TheMapPlotter().Mapping();
  p.texts = record.texts;
  return p;
}

// The pixel of a ground point on the drawn Earth; false on the far side.
bool PixelOf(const Picture& p, double lon, double lat, QPoint& at, double twipsPerPixel = 15) {
  double x, y, z;
  SiteToFundamentalPlane(p.mapping.subStarLongitude, p.mapping.starDeclination, lon, lat, x, y, z);
  at = QPoint(static_cast<int>(std::lround((p.mapping.centreX + p.mapping.radius * x) / twipsPerPixel)),
              static_cast<int>(std::lround((p.mapping.centreY - p.mapping.radius * y) / twipsPerPixel)));
  return z > 0.15 && p.image.rect().adjusted(2, 2, -2, -2).contains(at);
}

// Whether a pixel within `reach` of `at` passes the test.
template <typename F>
bool Near(const QImage& image, QPoint at, int reach, F test) {
  for (int dx = -reach; dx <= reach; ++dx)
    for (int dy = -reach; dy <= reach; ++dy) {
      const QPoint q = at + QPoint(dx, dy);
      if (image.rect().contains(q) && test(image.pixelColor(q))) return true;
    }
  return false;
}

// The Sun's altitude (degrees) at a site at the event's time, from ERFA: the Sun's
// direction from the Earth's place (eraEpv00) and the site's geodetic vertical turned
// by the mean sidereal time.
double SunAltitude(const CurrentEvent& ev, double lon, double lat) {
  const double jd = ev.EventJD + ev.T0 / 24;
  double pvh[2][3], pvb[2][3];
  eraEpv00(jd, 69.2 / 86400, pvh, pvb);
  double sun[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
  double rnpb[3][3];
  eraPnm06a(jd, 69.2 / 86400, rnpb);
  double s[3];
  eraRxp(rnpb, sun, s);
  const double theta = eraGst06a(jd, 0, jd, 69.2 / 86400) + lon / kDeg;
  double up[3] = {std::cos(lat / kDeg) * std::cos(theta), std::cos(lat / kDeg) * std::sin(theta), std::sin(lat / kDeg)};
  return std::asin(eraPdp(up, s) / eraPm(s)) * kDeg;
}

bool Overlap(const testing::RecordingCanvas::TextItem& a, const testing::RecordingCanvas::TextItem& b) {
  return !(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height * 0.85 <= b.y || b.y + b.height * 0.85 <= a.y);
}

}  // namespace

class TestEventPlotRender : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("maps");
    folder_->CopyFromSample("starcats/Tycho2.dat");
    folder_->CopyFromSample("starcats/Tycho2.inx");
    EventFile file;
    OpenElementFileRequest open;
    open.fileName = testing::TestData(kEventFile).string();
    QVERIFY(OpenElementFile(file, open).opened);
    ReadEventOptions options;
    options.ephemerides = &DisplayEphemerides();
    QVERIFY(ReadEvent(file, kEventRecord, {}, options, event_).outcome == ReadOutcome::Accepted);
    // The view site: the centre line at the sub-star longitude, or the sub-star point.
    float lon = event_.SubStarLongitude, lat = 0;
    bool found = false;
    std::string line;
    PathAtLongitude(event_, lon, event_.StarDecDeg, 0, 1, found, lat, line, true, false);
    if (!found) CentralPoint(event_, lon, lat);
    request_.plotLongitude = std::to_string(std::lround(lon));
    request_.plotLatitude = std::to_string(std::lround(lat));
    request_.errorRA = "0.050";
    request_.errorDec = "0.040";
    request_.tycho2Available = true;
    request_.versionTag = "TARVEN 0.1.0";
    request_.usePlotMagnification = true;
  }
  void cleanupTestCase() { folder_.reset(); }

  void colourPictureAtMagnificationOne() {
    PlotRequest rq = request_;
    CurrentEvent ev = event_;
    const Picture p = Draw(ev, rq);
    testing::KeepPicture(p.image, "plot-colour.png");
    QVERIFY(p.result.isPlotted);
    QVERIFY2(p.result.problem.empty(), p.result.problem.c_str());

    // Day and night where the Sun's altitude says, away from the lines of the map.
    const QColor day(16, 48, 112), night(6, 18, 48);
    int days = 0, nights = 0;
    for (double lat = -68.5; lat <= 70; lat += 7)  // between the lines of the graticule
      for (double lon = -175.5; lon < 180; lon += 9) {
        QPoint at;
        if (!PixelOf(p, lon, lat, at)) continue;
        const double altitude = SunAltitude(ev, lon, lat);
        if (std::fabs(altitude) < 3) continue;
        const QColor want = altitude < 0 ? night : day, other = altitude < 0 ? day : night;
        // About the site the fill of its side shows, and never the other side's (a coast
        // or a grid line may cross the spot).
        int same = 0, wrong = 0;
        for (int dx = -2; dx <= 2; ++dx)
          for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = p.image.pixelColor(at + QPoint(dx, dy));
            same += c == want;
            wrong += c == other;
          }
        QVERIFY2(same > 0 && wrong == 0, qPrintable(QString("%1 %2: Sun at %3").arg(lon).arg(lat).arg(altitude)));
        (altitude < 0 ? nights : days)++;
      }
    QVERIFY(nights > 20);
    QVERIFY(days > 3);

    // The path limits pass through the sites the path geometry gives.
    const float half = static_cast<float>(ev.ObjectDiameter / 2.0 / 6378);
    int onPath = 0;
    float guess = 0;
    for (double lon = ev.SubStarLongitude - 90; lon <= ev.SubStarLongitude + 90; lon += 3.3) {
      bool found = false;
      float centre = guess;
      std::string line;
      PathAtLongitude(ev, static_cast<float>(lon), guess, half, 1, found, centre, line, false, false);
      if (!found) continue;
      guess = centre;
      const std::string field = line.substr(52, 10);
      if (field.find("..") != std::string::npos) continue;
      QPoint at;
      if (!PixelOf(p, lon, ParseSexagesimal(field) * kDeg, at)) continue;
      QVERIFY2(Near(p.image, at, 1, [](QColor c) { return c.red() > 170 && c.green() > 170 && c.blue() > 170; }),
               qPrintable(QString("limit at %1").arg(lon)));
      ++onPath;
    }
    QVERIFY(onPath > 5);

    // Texts inside the picture (a minute label only starts inside: it may run off the
    // edge where the marks leave the picture); those of the panel apart.
    for (const auto& t : p.texts) {
      const bool minute = t.text.find_first_not_of("0123456789+-") == std::string::npos;
      QVERIFY2(t.x >= 0 && t.y >= 0 && t.y < kHeight * 15, t.text.c_str());
      if (!minute) QVERIFY2(t.x + t.width <= kWidth * 15 + 1 && t.y + t.height <= kHeight * 15 + 1, t.text.c_str());
    }
    std::vector<testing::RecordingCanvas::TextItem> panel;
    for (const auto& t : p.texts)
      if (t.y < 100 * 15 && t.text.find("TARVEN 0.1.0") == std::string::npos) panel.push_back(t);
    QVERIFY(panel.size() >= 16);
    for (size_t i = 0; i < panel.size(); ++i)
      for (size_t j = i + 1; j < panel.size(); ++j)
        QVERIFY2(!Overlap(panel[i], panel[j]), (panel[i].text + " / " + panel[j].text).c_str());
  }

  void colourPictureAtMagnificationFour() {
    PlotRequest rq = request_;
    rq.plotMagnification = 4;
    CurrentEvent ev = event_;
    const Picture p = Draw(ev, rq);
    testing::KeepPicture(p.image, "plot-colour-mag4.png");
    QCOMPARE(p.result.checkedMagnification, 2);
    // Coasts where they are: the vertices of the outlines in the picture have a coast
    // pixel within two pixels, but for the few under the path, its marks and labels.
    const WorldOutlines& w = LoadWorldOutlines();
    int coasts = 0, missed = 0;
    for (const auto& ring : w.land)
      for (size_t i = 0; i < ring.size(); i += 9) {
        QPoint at;
        if (!PixelOf(p, ring[i].longitude, ring[i].latitude, at) || at.y() < 120) continue;
        ++coasts;
        if (!Near(p.image, at, 2, [](QColor c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; })) {
          ++missed;
          qInfo("no coast drawn at %.4f %.4f", ring[i].longitude, ring[i].latitude);
        }
      }
    QVERIFY(coasts > 50);
    QVERIFY2(missed * 50 <= coasts, qPrintable(QString("%1 of %2 missed").arg(missed).arg(coasts)));
  }

  void blackAndWhitePicture() {
    PlotRequest rq = request_;
    rq.plotInColour = false;
    CurrentEvent ev = event_;
    const Picture p = Draw(ev, rq);
    testing::KeepPicture(p.image, "plot-bw.png");
    // Black, white and greys only.
    for (int y = 0; y < kHeight; y += 3)
      for (int x = 0; x < kWidth; x += 3) {
        const QColor c = p.image.pixelColor(x, y);
        QVERIFY2(std::abs(c.red() - c.green()) <= 2 && std::abs(c.green() - c.blue()) <= 2,
                 qPrintable(QString("%1,%2").arg(x).arg(y)));
      }
  }

  void printedPage() {
    PlotRequest rq = request_;
    rq.toPrinter = true;
    rq.usePlotMagnification = false;
    CurrentEvent ev = event_;
    // An A4 page at 100 dots an inch, as a picture, and as a PDF.
    const Picture p = Draw(ev, rq, 827, 1169, 100);
    testing::KeepPicture(p.image, "plot-printed.png");
    QVERIFY(!p.result.uncertaintyWritten);
    const QString pdf = QString::fromStdString((testing::RenderFolder() / "plot-printed.pdf").string());
    {
      QPdfWriter writer(pdf);
      writer.setResolution(600);
      writer.setPageSize(QPageSize(QPageSize::A4));
      QPainter painter(&writer);
      const double w = writer.width(), h = writer.height();
      QPainterCanvas inner(painter, w, h);
      ScaledCanvas twips(inner, 600.0 / 1440, 600.0 / 200);
      PlotMemory memory;
      PlotEvent(twips, rq, ev, memory);
    }
    QVERIFY(QFileInfo(pdf).size() > 10000);
  }

  // Uranus and HIP 16271, 2025 April 8, from the planet search over the sample data: the
  // planet view with the Earth before and after and their times. On the screen, at
  // magnifications 1 and 4 and in a narrow window, and on A4 and US Letter pages, every
  // text drawn lies whole inside the picture, and each Earth's time is there while its
  // Earth is.
  void planetViewKeepsItsTimesWholeInsideThePicture() {
    testing::TempProgramFolder search;
    std::string problem;
    const std::string path = testing::SearchUranus2025(search, &problem);
    QVERIFY2(!path.empty(), problem.c_str());
    EventFile file;
    OpenElementFileRequest open;
    open.fileName = path;
    QVERIFY(OpenElementFile(file, open).opened);
    ReadEventOptions options;
    options.ephemerides = &DisplayEphemerides();
    CurrentEvent uranus;
    bool found = false;
    for (int64_t n = 1; n <= file.NumberOfEvents && !found; ++n)
      found = ReadEvent(file, n, {}, options, uranus).outcome == ReadOutcome::Accepted &&
              uranus.StarID.find("16271") != std::string::npos;
    QVERIFY2(found, "no occultation of HIP 16271 in the search's events");
    QVERIFY(uranus.IsPlanet);
    QVERIFY2(uranus.EventDateText.find("Apr") != std::string::npos && uranus.EventDateText.find("8") != std::string::npos, uranus.EventDateText.c_str());

    struct Case {
      const char* name;
      int width, height;
      double dpi;
      bool printer;
      float magnification;
    } cases[] = {
        {"planet-view-uranus.png", kWidth, kHeight, 96, false, 1},
        {"planet-view-uranus-x4.png", kWidth, kHeight, 96, false, 4},
        {"planet-view-uranus-narrow.png", 640, 700, 96, false, 1},
        {"planet-view-uranus-A4.png", 827, 1169, 100, true, 1},
        {"planet-view-uranus-Letter.png", 850, 1100, 100, true, 1},
    };
    for (const Case& c : cases) {
      PlotRequest rq = request_;
      rq.plotLongitude = "0";
      rq.plotLatitude = "0";
      rq.toPrinter = c.printer;
      rq.usePlotMagnification = !c.printer;
      rq.plotMagnification = c.magnification;
      CurrentEvent ev = uranus;
      const Picture p = Draw(ev, rq, c.width, c.height, c.dpi);
      testing::KeepPicture(p.image, c.name);
      const double W = c.width * 1440 / c.dpi, H = c.height * 1440 / c.dpi;
      int times = 0;
      for (const auto& t : p.texts) {
        QVERIFY2(t.x >= -0.5 && t.y >= -0.5 && t.x + t.width <= W + 0.5 && t.y + t.height <= H + 0.5,
                 qPrintable(QString("%1: \"%2\" at %3, %4 (%5 x %6) in %7 x %8")
                                .arg(c.name, QString::fromStdString(t.text))
                                .arg(t.x).arg(t.y).arg(t.width).arg(t.height).arg(W).arg(H)));
        if (t.text.size() == 8 && t.text[2] == ' ' && t.text[5] == ' ') ++times;  // "hh mm ss"
      }
      if (c.magnification == 1) QVERIFY2(times == 2, c.name);
    }
  }

  // The other events of the file, drawn to be looked at.
  void otherEventsOfTheFile() {
    EventFile file;
    OpenElementFileRequest open;
    open.fileName = testing::TestData("display/sample_events.dat").string();
    QVERIFY(OpenElementFile(file, open).opened);
    ReadEventOptions options;
    options.ephemerides = &DisplayEphemerides();
    for (int64_t n = 2; n <= file.NumberOfEvents; ++n) {
      CurrentEvent ev;
      QVERIFY(ReadEvent(file, n, {}, options, ev).outcome == ReadOutcome::Accepted);
      float lon = 0, lat = 0;
      QVERIFY(CentralPoint(ev, lon, lat));
      PlotRequest rq = request_;
      rq.plotLongitude = std::to_string(std::lround(lon));
      rq.plotLatitude = std::to_string(std::lround(lat));
      const Picture p = Draw(ev, rq);
      QVERIFY(p.result.isPlotted);
      const auto file = testing::RenderFolder() / ("event-" + std::to_string(n) + ".png");
      QVERIFY(p.image.save(QString::fromStdString(file.string())));
    }
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  CurrentEvent event_;
  PlotRequest request_;
};

QTEST_MAIN(TestEventPlotRender)
#include "tst_event_plot_render.moc"
