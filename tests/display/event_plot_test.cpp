// The event plot drawn on a recording canvas: the path and its minute marks against the
// path geometry and the inverse of the map, the layout's edge cases, the finder inset,
// the planet view and the data panel; and the plot's helpers against worked values and
// the published times of the Moon's phases.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/files.h"
#include "common/text.h"
#include "components/map_plotter.h"
#include "components/constellations.h"
#include "components/sexagesimal.h"
#include "display/component_ephemerides.h"
#include "display/event_plot.h"
#include "components/fundamental_plane.h"
#include "display/path_geometry.h"
#include "event_builders.h"
#include "support/recording_canvas.h"

namespace tarven {
namespace {

constexpr double kDeg = 57.2957795130823;
constexpr double kW = 18000, kH = 13140;  // 1200 x 876 pixels of 15 twips
constexpr double kPixel = 15;
const Colour kTick = Colour::Rgb(150, 150, 150);
const Colour kTrack = Colour::Rgb(100, 255, 100);

TEST(FormatHoursMinutes, RoundsToTheMinuteAndMarksTheDayBefore) {
  struct {
    float hours;
    const char* text;
  } cases[] = {{13.5f, "13h 30m"}, {-0.25f, "23-h 45m"}, {23.999f, "24h 0m"}, {0, "0h 0m"},
               {12.991f, "12h 59m"}, {12.9925f, "13h 0m"}, {18.3219f, "18h 19m"}, {-1.99f, "22-h 1m"}};
  for (const auto& c : cases) EXPECT_EQ(FormatHoursMinutes(c.hours), c.text) << c.hours;
  // A time that is no number or far beyond any event (a shadow at rest) has no hours.
  for (float hours : {INFINITY, -INFINITY, NAN, 1e30f, -3e9f})
    EXPECT_EQ(FormatHoursMinutes(hours), "..h ..m") << hours;
}

TEST(ClipToPlotEdge, EndsOnTheEdgeOfTheSquareOnTheSegment) {
  struct {
    float ix, iy, ox, oy;
  } cases[] = {
      {0, 0, 200, 50},      {10, -20, -300, 40},  {0, 0, 150, 150},   {-50, 60, 20, 400},  {90, 90, 300, 90},
      {-80, 0, -80, -500},  {0, 0, 0, 300},       {30, -10, -120, -600}, {-95, 20, 140, 10},  // inside end on the far side
      {99, 99, 101, 101},   {-99, -99, -130, 99}, {50, 0, -150, 0},
  };
  const float half = 100;
  for (const auto& c : cases) {
    float x, y;
    ClipToPlotEdge(c.ix, c.iy, c.ox, c.oy, half, x, y);
    EXPECT_NEAR(std::max(std::fabs(x), std::fabs(y)), half, 0.05) << c.ix << "," << c.iy << " " << c.ox << "," << c.oy;
    // On the segment: collinear and between its ends.
    const double cross = (c.ox - c.ix) * (y - c.iy) - (c.oy - c.iy) * (x - c.ix);
    EXPECT_NEAR(cross / std::hypot(c.ox - c.ix, c.oy - c.iy), 0, 0.05);
    EXPECT_LE(std::min(c.ix, c.ox) - 0.01, x);
    EXPECT_LE(x, std::max(c.ix, c.ox) + 0.01);
    EXPECT_LE(std::min(c.iy, c.oy) - 0.01, y);
    EXPECT_LE(y, std::max(c.iy, c.oy) + 0.01);
  }
}

TEST(PathQuadrant, SideOfThePathFromTheCrossingOfTheCentralMeridian) {
  struct {
    float X0, Y0, X1, Y1;
    int quadrant;
  } cases[] = {{0, 0.5f, 1, 0.2f, 2},  {0, -0.5f, 1, 0.2f, 1},   {0, 0.5f, -1, 0.2f, 0}, {0, -0.5f, 1, -0.2f, 3},
               {0.5f, 0.1f, 1, 1, 1},  {0.2f, 0.3f, 1, 0, 0},    {0, 0, 0, 0, 1},        {0.3f, 0.4f, 0, 1, 0}};
  for (const auto& c : cases) {
    CurrentEvent ev;
    ev.X0 = c.X0, ev.Y0 = c.Y0, ev.X1 = c.X1, ev.Y1 = c.Y1;
    EXPECT_EQ(PathQuadrant(ev), c.quadrant) << c.X0 << " " << c.Y0 << " " << c.X1 << " " << c.Y1;
  }
}

TEST(FinderStarSize, FromTheMagnitudeAtLeastFour) {
  struct {
    float mv;
    int printer, screen;
  } cases[] = {{10, 10, 10}, {0, 75, 90}, {20, 4, 4}, {5, 50, 55}, {6, 42, 46}, {11.5f, 4, 4}, {10.9f, 4, 4}, {-1.5f, 82, 100},
               // Nothing is brighter than the Sun; no magnitude, or a faint one past any number, is the smallest dot.
               {-20, 175, 230}, {-6.8e10f, 210, 279}, {-INFINITY, 210, 279}, {NAN, 4, 4}, {1e30f, 4, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(FinderStarSize(c.mv, true), c.printer) << c.mv;
    EXPECT_EQ(FinderStarSize(c.mv, false), c.screen) << c.mv;
  }
}

TEST(PanelNumbers, LeadingZeroAndGroupedHourlyMotions) {
  EXPECT_EQ(PanelNumber(0.5, 3, false), ".500");
  EXPECT_EQ(PanelNumber(-0.25, 2, false), "-.25");
  EXPECT_EQ(PanelNumber(3.369, 3, false), "3.369");
  EXPECT_EQ(PanelNumber(0.073, 3), "0.073");
  EXPECT_EQ(HourlyMotionText(-1.198, 3), "-1.198");
  EXPECT_EQ(HourlyMotionText(0.5, 2), ".50");
  EXPECT_EQ(HourlyMotionText(1234.5678, 3), "1,234.568");
  EXPECT_EQ(HourlyMotionText(-98765.4, 2), "-98,765.40");
  EXPECT_EQ(HourlyMotionText(999.999, 2), "1000.00");  // below 1000 before rounding
}

// Published times of the Moon's phases (U.S. Naval Observatory, 2022): new Moon July 28
// 17:55, first quarter August 5 11:07, full Moon August 12 01:36 UT.
TEST(MoonCircumstances, IlluminationAtThePublishedPhases) {
  struct {
    int y, m, d;
    double hour;
    double illumination, tolerance;
  } cases[] = {{2022, 7, 28, 17 + 55 / 60.0, 0, 0.3}, {2022, 8, 5, 11 + 7 / 60.0, 50, 0.6}, {2022, 8, 12, 1.6, 100, 0.3}};
  for (const auto& c : cases) {
    CurrentEvent ev;
    double d1, d2;
    eraCal2jd(c.y, c.m, c.d, &d1, &d2);
    ev.EventJD = d1 + d2;
    ev.T0 = static_cast<float>(c.hour);
    // The star placed where the Sun is (from ERFA's Earth): the Moon's distance from it
    // is its elongation, under 6 degrees at new Moon and over 174 at full Moon.
    double pvh[2][3], pvb[2][3];
    eraEpv00(d1, d2 - 0.5 + c.hour / 24, pvh, pvb);
    double sun[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]}, ra, dec;
    eraC2s(sun, &ra, &dec);
    ev.StarRA2000 = eraAnp(ra);
    ev.StarDec2000 = dec;
    double distance = 0;
    float illumination = 0;
    MoonCircumstances(ev, distance, illumination);
    EXPECT_NEAR(illumination, c.illumination, c.tolerance) << c.m << "/" << c.d;
    if (c.illumination == 0) {
      EXPECT_LT(distance, 6);
    } else if (c.illumination == 100) {
      EXPECT_GT(distance, 174);
    } else {
      EXPECT_NEAR(distance, 90, 0.5);
    }
  }
}

// ---- The path file as the plot reads it -------------------------------------------------

std::string LimitField(double v) { return std::isnan(v) ? " .. .. .." : FormatSexagesimal(v, 3, 0); }
// A line of a section stepped in longitude (the limits are latitudes).
std::string LongitudeLine(double lon, double centre, const double (&limits)[4]) {
  std::string s = "   " + FormatSexagesimal(lon, 4, 0) + "   " + LimitField(centre) + "   12 00 00    30   120   -20";
  for (double l : limits) s += "  " + LimitField(l);
  return s;
}
// A line of a section stepped in latitude (the limits are longitudes).
std::string LatitudeLine(double lat, double centre, const double (&limits)[4]) {
  std::string s = "   " + FormatSexagesimal(centre, 4, 0) + "   " + FormatSexagesimal(lat, 3, 0) + "   12 00 00    30   120   -20";
  for (double l : limits) {
    s += ' ';
    s += std::isnan(l) ? std::string(" ... .. ..") : FormatSexagesimal(l, 4, 0);
  }
  return s;
}
const std::string kLatSub = std::string(57, ' ') + "Latitude   Latitude   Latitude   Latitude";
const std::string kLonSub = std::string(56, ' ') + "Longitude  Longitude  Longitude  Longitude";

TEST(PathLimitPoints, ReadsBothSectionsAndJoinsAsThePlotDoes) {
  const double nan = std::nan("");
  std::string file;
  auto add = [&](const std::string& l) { file += l + "\r\n"; };
  add(kLonSub);
  add(LatitudeLine(-60, 10, {9, 11, 8, 12}));
  add(LatitudeLine(-56, 12, {11, 13, 10, nan}));
  add("");
  add(LatitudeLine(-52, 14, {13, 15, 12, 16}));
  add("");
  add(kLatSub);
  add(LongitudeLine(20, -40, {-41, -39, -42, -38}));
  add(LongitudeLine(24, -38, {nan, -37, -40, -36}));   // ".." in the middle of a section
  add(LongitudeLine(28, -36, {-37, -35, -38, -34}));
  add(LongitudeLine(178, -20, {-21, -19, -22, -18}));  // a jump of 150 degrees breaks
  add(LongitudeLine(-178, -19, {-20, -18, -21, -17}));  // across 180 degrees stays joined
  add(LongitudeLine(-174, -18, {-19, -17, -20, -16}));
  const auto k0 = PathLimitPoints(file, 0);
  ASSERT_EQ(k0.size(), 8u);  // the ".." at 24 degrees gives no point
  struct Expect {
    double lon, lat;
    bool joined;
  } expect0[] = {{9, -60, false}, {11, -56, true}, {13, -52, true}, {20, -41, true},
                 {28, -37, true}, {178, -21, false}, {-178, -20, true}, {-174, -19, true}};
  for (size_t i = 0; i < k0.size(); ++i) {
    EXPECT_NEAR(k0[i].longitude, expect0[i].lon, 1e-6) << i;
    EXPECT_NEAR(k0[i].latitude, expect0[i].lat, 1e-6) << i;
    EXPECT_EQ(k0[i].joined, expect0[i].joined) << i;
  }
  const auto k3 = PathLimitPoints(file, 3);
  ASSERT_EQ(k3.size(), 8u);  // the error limit missing at -56 degrees
  EXPECT_NEAR(k3[1].latitude, -52, 1e-6);
  EXPECT_NEAR(k3[1].longitude, 16, 1e-6);
  EXPECT_NEAR(k3[3].latitude, -36, 1e-6);  // 24 degrees has this limit
  EXPECT_TRUE(PathLimitPoints("", 0).empty());
  EXPECT_TRUE(PathLimitPoints(kLatSub + "\r\n", 0).empty());  // a sub-header with nothing after it
}

// ---- Drawing the current event ----------------------------------------------------------

struct Drawn {
  CurrentEvent ev;
  PlotMemory memory;
  EventPlotResult result;
  testing::RecordingCanvas canvas{kW, kH};
};

PlotRequest ScreenRequest(const std::string& lon = "40", const std::string& lat = "-10") {
  PlotRequest rq;
  rq.plotLongitude = lon;
  rq.plotLatitude = lat;
  rq.errorRA = "0.050";
  rq.errorDec = "0.040";
  rq.versionTag = "TARVEN 9.8.7";
  return rq;
}

void Draw(Drawn& d, const PlotRequest& rq) {
  d.canvas = testing::RecordingCanvas(kW, kH);
  d.result = PlotEvent(d.canvas, rq, d.ev, d.memory);
}

// The sample events, read as the plot window reads them.
CurrentEvent SampleEvent(int n) {
  EventFile file;
  OpenElementFileRequest open;
  open.fileName = testing::TestData("display/sample_events.dat").string();
  EXPECT_TRUE(OpenElementFile(file, open).opened);
  CurrentEvent ev;
  ReadEventOptions options;
  options.ephemerides = &DisplayEphemerides();
  EXPECT_EQ(ReadEvent(file, n, {}, options, ev).outcome, ReadOutcome::Accepted);
  return ev;
}

// Where a ground point is drawn: the map turned to the moment drawn.
void Projected(const Drawn& d, double lon, double lat, double& x, double& y, double& z) {
  const MapPlotter::EarthMapping& m = TheMapPlotter().Mapping();
  double fx, fy;
  SiteToFundamentalPlane(m.subStarLongitude, m.starDeclination, lon, lat, fx, fy, z);
  x = m.centreX + m.radius * fx;
  y = m.centreY - m.radius * fy;
}

double NearestSegment(const std::vector<testing::RecordingCanvas::Segment>& segs, double x, double y) {
  double best = 1e18;
  for (const auto& s : segs) best = std::min(best, testing::DistanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2));
  return best;
}

std::vector<testing::RecordingCanvas::Segment> LimitSegments(const Drawn& d) {
  std::vector<testing::RecordingCanvas::Segment> out;
  for (const auto& s : d.canvas.SegmentsIn(colours::White))
    if (std::max(s.y1, s.y2) > 1600) out.push_back(s);  // below the panel
  return out;
}

TEST(EventPlot, PathPassesThroughTheSitesOfThePathGeometryAndReadsBack) {
  testing::TempProgramFolder folder;
  for (int n : {1, 3}) {
    for (float mag : {1.0f, 4.0f}) {
      Drawn d;
      d.ev = SampleEvent(n);
      PlotRequest rq = ScreenRequest(n == 1 ? "40" : "-90", n == 1 ? "-10" : "20");
      rq.usePlotMagnification = true;
      rq.plotMagnification = mag;
      Draw(d, rq);
      SCOPED_TRACE("event " + std::to_string(n) + " magnification " + std::to_string(mag));
      ASSERT_TRUE(d.result.isPlotted);
      const auto limits = LimitSegments(d);
      ASSERT_GT(limits.size(), 20u);
      const float half = static_cast<float>(d.ev.ObjectDiameter / 2.0 / 6378);

      // Limits between the table's steps lie on the drawn lines.
      int onLimits = 0;
      float guess = 0;
      for (double lon = std::floor(d.ev.SubStarLongitude) - 100; lon <= d.ev.SubStarLongitude + 100; lon += 1.37) {
        bool found = false;
        float centre = guess;
        std::string line;
        PathAtLongitude(d.ev, static_cast<float>(lon), guess, half, 1, found, centre, line, false, false);
        if (!found) continue;
        guess = centre;
        for (int k : {0, 1}) {
          const std::string field = line.substr(52 + 11 * k, 10);
          if (field.find("..") != std::string::npos) continue;
          const double lat = ParseSexagesimal(field) * kDeg;
          double x, y, z;
          Projected(d, lon, lat, x, y, z);
          if (z < 0.1 || x < 0 || x > kW || y < 1600 || y > kH) continue;
          // The table writes whole arcseconds: a second of latitude is 30 m.
          EXPECT_LT(NearestSegment(limits, x, y), kPixel) << lon << " " << lat;
          ++onLimits;
        }
      }
      EXPECT_GT(onLimits, mag > 1 ? 4 : 20);

      // Every drawn point of a limit is a site of the path table.
      for (const auto& s : limits) {
        float lon = 0, lat = 0;
        int16_t on = 0;
        TheMapPlotter().PlotPointToLongLat(lon, lat, static_cast<float>(s.x2), static_cast<float>(s.y2), on);
        ASSERT_EQ(on, -1);
        bool found = false;
        float centre = lat;
        std::string line;
        PathAtLongitude(d.ev, lon, lat, half, 1, found, centre, line, false, false);
        ASSERT_TRUE(found) << lon << " " << lat;
        double best = 1e9;
        for (int k : {0, 1})
          if (line.substr(52 + 11 * k, 10).find("..") == std::string::npos)
            best = std::min(best, std::fabs(ParseSexagesimal(line.substr(52 + 11 * k, 10)) * kDeg - lat));
        EXPECT_LT(best, 0.002) << lon << " " << lat;  // whole arcseconds, read back through the drawing
      }

      // The minute marks on the Earth lie on the centre line.
      std::set<std::pair<long, long>> centres;
      for (const auto& s : d.canvas.SegmentsIn(kTick))
        centres.insert({std::lround((s.x1 + s.x2) / 2), std::lround((s.y1 + s.y2) / 2)});
      int onCentre = 0;
      for (auto [x, y] : centres) {
        float lon = 0, lat = 0;
        int16_t on = 0;
        TheMapPlotter().PlotPointToLongLat(lon, lat, static_cast<float>(x), static_cast<float>(y), on);
        if (on == 0) continue;
        bool found = false;
        float centre = lat;
        std::string line;
        PathAtLongitude(d.ev, lon, lat, 0, 1, found, centre, line, true, false);
        if (!found) continue;
        double px, py, z;
        Projected(d, lon, centre, px, py, z);
        if (z < 0.1) continue;
        EXPECT_LT(std::hypot(px - x, py - y), kPixel) << lon << " " << lat;
        ++onCentre;
      }
      EXPECT_GT(onCentre, 4);
    }
  }
  EXPECT_FALSE(folder.Read("asteroid/path.tmp").empty());
}

TEST(EventPlot, TitleHasOneTimeWhenTheCentreLineMissesTheEarth) {
  testing::TempProgramFolder folder;
  Drawn d;
  d.ev = SampleEvent(1);
  Draw(d, ScreenRequest());
  EXPECT_EQ(d.result.eventTimeText, "18h 9m to 18h 30m UT");
  EXPECT_NE(d.canvas.FindText("69 Hesperia occults TYC 0000-65353-3 on 2022 Aug 05 at 18h 9m to 18h 30m UT"), nullptr);

  d.ev.X0 = 1.5f;  // the geocentre 1.5 Earth radii across the track: nothing on the Earth
  d.ev.Y0 = 1.5f * d.ev.Y1 / d.ev.X1 - 1.6f;
  Draw(d, ScreenRequest());
  EXPECT_EQ(d.result.eventTimeText, FormatHoursMinutes(d.ev.T0) + " UT");
  // The minute marks stand on the shadow axis in the fundamental plane.
  const auto ticks = d.canvas.SegmentsIn(kTick);
  ASSERT_FALSE(ticks.empty());
  const double R = TheMapPlotter().Mapping().radius, cx = TheMapPlotter().Mapping().centreX,
               cy = TheMapPlotter().Mapping().centreY;
  for (const auto& s : ticks) {
    const double x = ((s.x1 + s.x2) / 2 - cx) / R, y = (cy - (s.y1 + s.y2) / 2) / R;
    // On the line X0 + X1 t, Y0 + Y1 t (X2 and Y2 bend it by under a pixel here).
    const double across = ((x - d.ev.X0) * d.ev.Y1 - (y - d.ev.Y0) * d.ev.X1) / std::hypot(d.ev.X1, d.ev.Y1);
    EXPECT_LT(std::fabs(across) * R, kPixel);
  }
}

// Every minute label of the path stands whole inside the picture, on the screen and on a
// page in portrait (the printable area of an A4 page, in twips): a label that would be cut
// at the right or the top edge is left out, as one beyond the left or bottom edge is.
TEST(EventPlot, MinuteLabelsLieWholeInsideThePicture) {
  testing::TempProgramFolder folder;
  const std::string path = testing::WriteEvents(folder, "e.dat", {testing::PlainAsteroidEvent()});
  const struct {
    double width, height;
    bool printer;
  } surfaces[] = {{kW, kH, false}, {11500, 16440, true}};
  for (const auto& s : surfaces) {
    Drawn d;
    ASSERT_EQ(testing::ReadOne(path, 1, d.ev).outcome, ReadOutcome::Accepted);
    PlotRequest rq = ScreenRequest();
    rq.toPrinter = s.printer;
    d.canvas = testing::RecordingCanvas(s.width, s.height);
    d.result = PlotEvent(d.canvas, rq, d.ev, d.memory);
    int labels = 0;
    for (const auto& t : d.canvas.texts) {
      if (!t.font.bold || t.font.pointSize != 10) continue;  // the minute labels
      ++labels;
      EXPECT_GE(t.x, 0) << t.text;
      EXPECT_LE(t.x + t.width, s.width) << t.text << (s.printer ? " on paper" : " on the screen");
      EXPECT_GE(t.y, 0) << t.text;
    }
    EXPECT_GT(labels, 5);
  }
}

TEST(EventPlot, MinuteMarksStayFewWhenTheShadowHardlyMoves) {
  testing::TempProgramFolder folder;
  for (float speed : {1e-7f, 0.0f}) {
    Drawn d;
    d.ev = SampleEvent(1);
    d.ev.X1 = speed, d.ev.Y1 = speed, d.ev.X2 = 0, d.ev.Y2 = 0;
    Draw(d, ScreenRequest());
    const auto ticks = d.canvas.SegmentsIn(kTick);
    EXPECT_LE(ticks.size(), 3u * 2881) << speed;  // at most a day either side, three lines a mark
    for (const auto& s : d.canvas.segments)
      ASSERT_TRUE(std::isfinite(s.x1 + s.y1 + s.x2 + s.y2)) << speed;
    for (const auto& t : d.canvas.texts) EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
    EXPECT_EQ(d.result.eventTimeText, FormatHoursMinutes(d.ev.T0) + " UT");
  }
}

TEST(EventPlot, SubStarLongitudeOfManyTurnsIsDrawnAtOnce) {
  // Each of the 2881 minute marks folds its longitude, and so does every line of the path
  // table: a longitude of many turns (1e20 has no neighbour within a turn, and a float
  // holds 1e97 as infinity) is drawn, however wrongly, and the drawing ends.
  testing::TempProgramFolder folder;
  for (float turns : {1e9f, -1e11f, 1e20f, INFINITY, -INFINITY, NAN}) {
    Drawn d;
    d.ev = SampleEvent(1);
    d.ev.SubStarLongitude = turns;
    Draw(d, ScreenRequest());
    EXPECT_NE(d.canvas.FindText(" occults "), nullptr) << turns;
    if (std::isfinite(turns)) {
      EXPECT_FALSE(d.canvas.SegmentsIn(kTick).empty()) << turns;
    }
  }
}

TEST(EventPlot, MagnificationEntriesAndGeocentricPath) {
  testing::TempProgramFolder folder;
  Drawn d;
  d.ev = SampleEvent(1);
  PlotRequest rq = ScreenRequest();
  rq.usePlotMagnification = true;
  struct {
    float mag;
    int index;
  } cases[] = {{1, 0}, {0.3f, 6}, {0.03f, 8}, {32, 5}, {3, -1}};
  for (const auto& c : cases) {
    rq.plotMagnification = c.mag;
    Draw(d, rq);
    EXPECT_EQ(d.result.checkedMagnification, c.index) << c.mag;
  }
  rq.usePlotMagnification = false;
  rq.requestedMagnification = 8;
  Draw(d, rq);
  EXPECT_EQ(d.result.checkedMagnification, 3);

  // The geocentric path: one dotted line for 100 km or less at magnification 1, two beyond.
  const Colour geocentric = Colour::Rgb(150, 0, 150);
  rq = ScreenRequest();
  rq.hidePath = false;
  size_t one = 0;
  for (int32_t dia : {100, 101}) {
    d.ev.ObjectDiameter = dia;
    Draw(d, rq);
    const size_t n = d.canvas.SegmentsIn(geocentric).size();
    ASSERT_GT(n, 10u);
    for (const auto& s : d.canvas.SegmentsIn(geocentric)) EXPECT_EQ(s.style, LineStyle::Dot);
    if (dia == 100) one = n;
    else EXPECT_EQ(n, 2 * one);
  }
  rq.hidePath = true;
  Draw(d, rq);
  EXPECT_TRUE(d.canvas.SegmentsIn(geocentric).empty());
}

TEST(EventPlot, UncertaintyEllipseTextAndIndicatorPlace) {
  testing::TempProgramFolder folder;
  Drawn d;
  d.ev = SampleEvent(1);
  PlotRequest rq = ScreenRequest();
  Draw(d, rq);
  EXPECT_EQ(d.result.uncertaintyText, "     Uncertainties: RA = .050\", Dec = .040\"");
  ASSERT_TRUE(d.result.uncertaintyWritten);
  // The path's quadrant puts the indicator left or right of the Earth, above or below.
  const int q = PathQuadrant(d.ev);
  const float W = static_cast<float>(kW);
  EXPECT_FLOAT_EQ(d.result.uncertaintyX, q >= 2 ? 0.9f * W - 0.13f * W / 2 : 0.1f * W + 0.13f * W / 2);
  const auto red = d.canvas.SegmentsIn(colours::Red);
  ASSERT_EQ(red.size(), 45u);
  // The ellipse's half axes are the uncertainties in Earth radii at the asteroid's distance.
  const double R = TheMapPlotter().Mapping().radius;
  double maxDy = 0, maxDx = 0;
  for (const auto& s : red)
    maxDx = std::max(maxDx, std::fabs(s.x1 - d.memory.IndicatorX)),
    maxDy = std::max(maxDy, std::fabs(s.y1 - d.memory.IndicatorY));
  EXPECT_NEAR(maxDx, 0.050 * R / 8.794 * d.ev.ObjectDistance, 1);  // RA across
  EXPECT_NEAR(maxDy, 0.040 * R / 8.794 * d.ev.ObjectDistance, 1);  // Dec up and down
  ASSERT_NE(d.canvas.FindText("Uncertainty"), nullptr);

  rq.errorEllipse = true;
  rq.pa = "30.6";
  rq.hideEllipse = true;
  rq.uncertaintyPlaced = true;
  rq.uncertaintyX = 1234;
  rq.uncertaintyY = 5678;
  Draw(d, rq);
  EXPECT_EQ(d.result.uncertaintyText, "     Uncertainties: Major = .050\", Minor = .040\", PA = 31");
  EXPECT_TRUE(d.canvas.SegmentsIn(colours::Red).empty());
  EXPECT_EQ(d.memory.IndicatorX, 1234);
  EXPECT_FALSE(d.result.uncertaintyWritten);
  // The printer always uses the default place.
  rq.toPrinter = true;
  rq.hideEllipse = false;
  Draw(d, rq);
  EXPECT_FLOAT_EQ(d.memory.IndicatorX, q >= 2 ? 0.9f * W - 0.13f * W / 2 : 0.1f * W + 0.13f * W / 2);
  // No uncertainty: no ellipse and no text.
  rq.toPrinter = false;
  rq.errorRA = "";
  Draw(d, rq);
  EXPECT_EQ(d.result.uncertaintyText, "");
  EXPECT_EQ(d.canvas.FindText("Uncertainty"), nullptr);
}

TEST(EventPlot, FinderStarDotTrackClippingAndLabel) {
  testing::TempProgramFolder folder;  // no catalogue: the PPM chart, which finds nothing
  Drawn d;
  d.ev = SampleEvent(1);
  d.ev.StarMv = 0;
  PlotRequest rq = ScreenRequest();
  Draw(d, rq);
  const float W = static_cast<float>(kW), FS = 0.13f * W;
  const float FX = d.result.uncertaintyX, FY = PathQuadrant(d.ev) % 2 == 0 ? 1.25f * std::lround(0.4 * W)
                                                                           : 0.75f * std::lround(0.4 * W);
  auto circlesAt = [&](const Drawn& dd) {
    std::vector<testing::RecordingCanvas::CircleShape> out;
    for (const auto& c : dd.canvas.circles)
      if (std::hypot(c.cx - FX, c.cy - FY) < 1) out.push_back(c);
    return out;
  };
  auto at = circlesAt(d);
  ASSERT_EQ(at.size(), 2u);  // the star's dot and the circle of radius 150 about it
  EXPECT_EQ(at[0].rx, 90);
  EXPECT_TRUE(at[0].filled);
  EXPECT_EQ(at[0].fill, colours::White);
  EXPECT_EQ(at[1].rx, 150);
  EXPECT_FALSE(at[1].filled);
  rq.toPrinter = true;
  Draw(d, rq);
  at = circlesAt(d);
  ASSERT_EQ(at.size(), 3u);  // a white ring first, then the dot
  EXPECT_EQ(at[0].rx, 87);
  EXPECT_EQ(at[0].fill, colours::White);
  EXPECT_EQ(at[1].rx, 75);
  EXPECT_EQ(at[1].fill, colours::Black);
  d.ev.StarID = "PPM 123456";
  rq.toPrinter = false;
  Draw(d, rq);
  EXPECT_EQ(circlesAt(d).size(), 1u);  // a PPM star is drawn by the chart itself

  // The track: pairs of days, cut at the inset's edge, also when the inside end lies on
  // the far side of the star.
  const double ra0 = d.ev.StarRA2000, dec0 = d.ev.StarDec2000;
  const double deg = 1 / kDeg;
  const double path[12][2] = {{-3, 0.2},  {-1.5, 0.1},  {-0.5, 0.05}, {0.5, -0.05}, {0.8, 0.9},  {1.6, 1.2},
                              {-0.9, -0.4}, {0.7, 1.8}, {2, 2},      {3, 3},       {-1.2, 0.3}, {0.3, -0.2}};
  for (int i = 0; i < 12; ++i) {
    d.ev.TrackRA[i] = ra0 + path[i][0] * deg / std::cos(dec0);
    d.ev.TrackDec[i] = dec0 + path[i][1] * deg;
  }
  d.ev.HasTrack = true;
  Draw(d, rq);
  const auto track = d.canvas.SegmentsIn(kTrack);
  EXPECT_EQ(track.size(), 4u);  // the two pairs wholly outside draw nothing
  int onEdge = 0;
  for (const auto& s : track)
    for (auto [x, y] : {std::pair{s.x1, s.y1}, {s.x2, s.y2}}) {
      const double far = std::max(std::fabs(x - FX), std::fabs(y - FY));
      EXPECT_LE(far, FS + 0.5);
      if (far > FS - 0.5) ++onEdge;
    }
  EXPECT_EQ(onEdge, 3);
  const auto* label = d.canvas.FindText("AstroAtlas ");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "AstroAtlas " + AtlasChartName(ra0, dec0));
  EXPECT_NEAR(label->x + label->width / 2, FX, 0.5);
  EXPECT_NEAR(label->y, FY + FS, 0.5);
  EXPECT_TRUE(label->font.bold);
  rq.hideStarChart = true;
  Draw(d, rq);
  EXPECT_TRUE(d.canvas.SegmentsIn(kTrack).empty());
  EXPECT_EQ(d.canvas.FindText("AstroAtlas "), nullptr);
}

TEST(EventPlot, ColourSetsFollowSurfaceAndCheckMarks) {
  testing::TempProgramFolder folder;
  Drawn d;
  d.ev = SampleEvent(1);
  PlotRequest rq = ScreenRequest();
  Draw(d, rq);
  ASSERT_EQ(d.canvas.cleared.size(), 1u);
  EXPECT_EQ(d.canvas.cleared[0], colours::Black);
  EXPECT_FALSE(d.canvas.SegmentsIn(kTick).empty());
  rq.plotInColour = false;
  Draw(d, rq);
  EXPECT_EQ(d.canvas.cleared[0], colours::White);
  EXPECT_TRUE(d.canvas.SegmentsIn(kTick).empty());
  EXPECT_TRUE(d.canvas.SegmentsIn(colours::Red).empty());  // the ellipse in black
  rq.toPrinter = true;
  rq.printInColour = true;
  Draw(d, rq);
  EXPECT_TRUE(d.canvas.cleared.empty());  // the page is white already
  EXPECT_FALSE(d.canvas.SegmentsIn(colours::Red).empty());
  for (const auto& t : d.canvas.texts) EXPECT_EQ(t.colour, colours::Black) << t.text;
}

TEST(EventPlot, PanelTextsAndBold) {
  testing::TempProgramFolder folder;
  Drawn d;
  d.ev = SampleEvent(1);
  PlotRequest rq = ScreenRequest();
  Draw(d, rq);
  const char* expected[] = {"Star (2000):", "Asteroid:", "Mv = 7.6    Mp = 8.1", "RA =  18 31 26.108",
                            "Dec = -12 01 18.81", "Mag = 12.7", "Dia = 138km, 0.073\"", "Parallax = 3.369\"",
                            "Hourly dRA = -1.198s", "dDec = -7.33\"", "Max Duration = 13.8 secs",
                            "Sun :   Dist = 143 deg", "Plot for Long 40.0  Lat -10.0     Uncertainties: RA = .050\", Dec = .040\"",
                            "TARVEN 9.8.7"};
  for (const char* e : expected) EXPECT_NE(d.canvas.FindText(e), nullptr) << e;
  const auto* mv = d.canvas.FindText("Mv = ");
  EXPECT_FALSE(mv->font.bold);
  EXPECT_TRUE(d.canvas.FindText(" occults ")->font.bold);
  EXPECT_TRUE(d.canvas.FindText("Star (2000):")->font.bold);
  const auto* version = d.canvas.FindText("TARVEN 9.8.7");
  EXPECT_NEAR(version->y, kH - 1.5 * version->height, 1e-6);
  EXPECT_EQ(version->x, 100);
  // No two texts of the panel overlap.
  std::vector<const testing::RecordingCanvas::TextItem*> panel;
  for (const auto& t : d.canvas.texts)
    if (t.y < 2000) panel.push_back(&t);
  ASSERT_GE(panel.size(), 16u);
  for (size_t i = 0; i < panel.size(); ++i)
    for (size_t j = i + 1; j < panel.size(); ++j) {
      const auto& a = *panel[i];
      const auto& b = *panel[j];
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height * 0.85 <= b.y ||
                         b.y + b.height * 0.85 <= a.y;
      EXPECT_TRUE(apart) << a.text << " / " << b.text;
    }
  EXPECT_EQ(d.canvas.FindText("Trans-Neptunian Object"), nullptr);

  rq.toPrinter = true;
  Draw(d, rq);
  EXPECT_TRUE(d.canvas.FindText("Mv = ")->font.bold);  // the printed panel keeps bold

  d.ev.ObjectDistance = 40;
  rq.toPrinter = false;
  Draw(d, rq);
  EXPECT_NE(d.canvas.FindText("Trans-Neptunian Object"), nullptr);
  d.ev.IsPlanetMoon = true;  // a moon of a planet beyond 6 AU is no trans-Neptunian object
  Draw(d, rq);
  EXPECT_EQ(d.canvas.FindText("Trans-Neptunian Object"), nullptr);
  d.ev.IsPlanetMoon = false;
  d.ev.IsPlanet = true;  // Pluto, drawn like an asteroid
  d.ev.PlanetDigit = 9;
  Draw(d, rq);
  EXPECT_EQ(d.canvas.FindText("Trans-Neptunian Object"), nullptr);
  EXPECT_TRUE(d.result.asteroidView);
  EXPECT_TRUE(d.result.localTimesVisible);
  EXPECT_NE(d.canvas.FindText("Planet:"), nullptr);
}

EventRecord PlanetRecord(const char* name, int digit, double earthLatitude) {
  EventRecord r = testing::PlainAsteroidEvent();
  r.form = EventForm::Planet;
  r.number = "";
  r.name = name;
  r.planetDigit = digit;
  r.diameterKm = 120000;
  r.distance = 9.5;
  r.brightLimbPA = 80;
  r.phaseValue = 175;
  r.earthLatitude = earthLatitude;
  r.polePA = 10;
  r.X0 = 2.0;
  r.Y0 = -1.0;
  r.X1 = 0.3;
  r.Y1 = 0.1;
  return r;
}

TEST(EventPlot, PlanetViewDrawsRingsAndKnownPlanetsOnly) {
  testing::TempProgramFolder folder;
  const auto path =
      testing::WriteEvents(folder, "asteroid/planets.dat",
                           {PlanetRecord("Saturn", 6, 0), PlanetRecord("Vulcan", 3, 5), PlanetRecord("Mars", 4, 0)});
  Drawn d;
  PlotRequest rq = ScreenRequest();
  ASSERT_EQ(testing::ReadOne(path, 1, d.ev).outcome, ReadOutcome::Accepted);
  ASSERT_TRUE(d.ev.IsPlanet);
  Draw(d, rq);
  EXPECT_FALSE(d.result.asteroidView);
  EXPECT_FALSE(d.result.isPlotted);
  EXPECT_EQ(d.result.helpTopic, 40050);
  EXPECT_FALSE(d.result.siteFrameVisible);
  EXPECT_FALSE(d.result.pathMenusVisible);
  EXPECT_TRUE(d.result.localTimesVisible);
  EXPECT_EQ(d.ev.PlanetNumber, 6);
  // Edge-on, the rings lie on a line through the centre along the equator.
  const double P = 10 / kDeg;
  for (int k = 0; k <= 5; ++k)
    for (int i = 0; i <= 180; i += 15) {
      const double x = d.memory.RingX[i][k], y = d.memory.RingY[i][k];
      EXPECT_NEAR(x * std::sin(P) + y * std::cos(P), 0, 1e-5) << k << " " << i;
    }
  EXPECT_NEAR(d.memory.RingX[45][5], 9.4071 * 2.269 * std::cos(P), 1e-3);
  EXPECT_FALSE(d.canvas.SegmentsIn(Colour::Rgb(0, 0, 200)).empty());     // rings
  EXPECT_FALSE(d.canvas.SegmentsIn(Colour::Rgb(250, 150, 100)).empty());  // equator
  // Two Earths and their times.
  EXPECT_GE(d.canvas.polygons.size() + d.canvas.circles.size(), 2u);
  EXPECT_NE(d.canvas.FindText("Planet:"), nullptr);

  // A name not in the table: no planet, no Earths, no division by zero; the panel stays.
  Drawn v;
  ASSERT_EQ(testing::ReadOne(path, 2, v.ev).outcome, ReadOutcome::Accepted);
  v.memory = d.memory;
  Draw(v, rq);
  EXPECT_EQ(v.ev.PlanetNumber, 0);
  EXPECT_TRUE(v.canvas.SegmentsIn(Colour::Rgb(0, 180, 0)).empty());
  EXPECT_TRUE(v.canvas.circles.empty());
  EXPECT_NE(v.canvas.FindText("Vulcan occults"), nullptr);
  for (const auto& s : v.canvas.segments) ASSERT_TRUE(std::isfinite(s.x1 + s.y1 + s.x2 + s.y2));
  EXPECT_EQ(v.memory.RingX[45][5], d.memory.RingX[45][5]);  // left as they were

  // Mars: a disc with its phase, no rings.
  Drawn m;
  ASSERT_EQ(testing::ReadOne(path, 3, m.ev).outcome, ReadOutcome::Accepted);
  Draw(m, rq);
  EXPECT_EQ(m.ev.PlanetNumber, 4);
  EXPECT_FALSE(m.canvas.SegmentsIn(Colour::Rgb(0, 180, 0)).empty());
  EXPECT_TRUE(m.canvas.SegmentsIn(Colour::Rgb(0, 0, 200)).empty());
}

}  // namespace
}  // namespace tarven
