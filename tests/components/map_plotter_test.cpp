// The map and line drawing components. The Earth's drawing is checked against an
// orthographic projection made here from ERFA's geodetic-to-geocentric conversion
// (eraGd2gce, on an ellipsoid of the same axis ratio), the day and night sides against
// the Sun's altitude from the geodetic vertical, the coastlines against the published
// places of capes, and the charts against the gnomonic formulas written out here.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "components/line_plotter.h"
#include "components/map_plotter.h"
#include "components/star_catalogue.h"
#include "components/ppm_catalogue.h"
#include "support/recording_canvas.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

constexpr double kDeg = 57.2957795130823;
constexpr double kAxisRatio = 0.996647;

// The site in the fundamental plane of a star with sub-star longitude `sub` and
// declination `dec` (degrees), Earth radii: the geocentric vector of the geodetic site
// on the ellipsoid, projected on the plane across the line of sight.
struct Projected {
  double x, y, z;
};
Projected Orthographic(double sub, double dec, double lon, double lat) {
  double xyz[3];
  eraGd2gce(1.0, 1 - kAxisRatio, lon / kDeg, lat / kDeg, 0, xyz);
  const double l = sub / kDeg, d = dec / kDeg;
  double east[3] = {-std::sin(l), std::cos(l), 0};
  double north[3] = {-std::sin(d) * std::cos(l), -std::sin(d) * std::sin(l), std::cos(d)};
  double star[3] = {std::cos(d) * std::cos(l), std::cos(d) * std::sin(l), std::sin(d)};
  return {eraPdp(east, xyz), eraPdp(north, xyz), eraPdp(star, xyz)};
}

struct View {
  double sub, dec, sunLon, sunDec;
};
const View kViews[] = {
    {48.7, -12.0, -93.6, 16.9},   // the sample event of 2022 August 5
    {-100.8, -4.7, 168.0, 7.6},   // over the Americas in September
    {24.6, -29.1, -146.0, 18.3},  // southern Africa, deep night
    {150.0, 65.0, 10.0, -20.0},   // a star far north, northern winter
    {-30.0, -80.0, 100.0, 23.4},  // a star near the south pole
};

constexpr double kWidth = 18000, kHeight = 13140;  // a picture of 1200 x 876 pixels in twips
constexpr int32_t kRadius = 3600, kCx = 10800, kCy = 7200;

TEST(MapPlotter, SitesAreDrawnWhereTheOrthographicViewPutsThemAndReadBack) {
  MapPlotter map;
  testing::RecordingCanvas canvas(kWidth, kHeight);
  map.SetMapSurface(canvas, false);
  for (const View& v : kViews) {
    map.DrawEarth(kRadius, kCx, kCy, v.sub, v.dec, v.sunLon, v.sunDec, 0, 0, -1, 0);
    SCOPED_TRACE("view " + std::to_string(v.sub) + " " + std::to_string(v.dec));
    int checked = 0;
    for (double lat = -85; lat <= 85; lat += 8.5)
      for (double lon = -175; lon < 180; lon += 12.5) {
        const Projected p = Orthographic(v.sub, v.dec, lon, lat);
        float x, y, z;
        MapPlotter::SiteToFundamentalPlane(v.sub, v.dec, lon, lat, x, y, z);
        EXPECT_NEAR(x, p.x, 2e-6);
        EXPECT_NEAR(y, p.y, 2e-6);
        EXPECT_NEAR(z, p.z, 2e-3);  // the sine of the altitude, not the distance along the line of sight
        if (p.z < 0.1) continue;  // the far side, and near the limb, where a point is ill defined
        const float px = static_cast<float>(kCx + kRadius * p.x), py = static_cast<float>(kCy - kRadius * p.y);
        float rlon = 0, rlat = 0;
        int16_t on = 0;
        map.PlotPointToLongLat(rlon, rlat, px, py, on);
        ASSERT_EQ(on, -1) << lon << " " << lat;
        double dlon = std::remainder(rlon - lon, 360.0);
        EXPECT_LT(std::fabs(dlon) * std::cos(lat / kDeg), 2e-4) << lon << " " << lat;
        EXPECT_NEAR(rlat, lat, 2e-4) << lon << " " << lat;
        ++checked;
      }
    EXPECT_GT(checked, 60);
    // Beyond the disc nothing is on the Earth, and the longitude and latitude stay.
    float rlon = 12, rlat = 34;
    int16_t on = -1;
    map.PlotPointToLongLat(rlon, rlat, kCx + 1.001f * kRadius, kCy, on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(rlon, 12);
    EXPECT_EQ(rlat, 34);
  }
  MapPlotter fresh;
  float a = 0, b = 0;
  int16_t on = -1;
  fresh.PlotPointToLongLat(a, b, kCx, kCy, on);
  EXPECT_EQ(on, 0) << "nothing is on the Earth before one was drawn";
}

TEST(MapPlotter, TheViewSiteIsMarkedWhereTheSiteLies) {
  MapPlotter map;
  for (const View& v : kViews) {
    testing::RecordingCanvas canvas(kWidth, kHeight);
    map.SetMapSurface(canvas, false);
    const double siteLon = v.sub + 20, siteLat = std::clamp(v.dec + 15, -80.0, 80.0);
    map.DrawEarth(kRadius, kCx, kCy, v.sub, v.dec, v.sunLon, v.sunDec, siteLon, siteLat, -1, 0);
    const auto cross = canvas.SegmentsIn(map.Colours().site);
    ASSERT_EQ(cross.size(), 2u);
    const Projected p = Orthographic(v.sub, v.dec, siteLon, siteLat);
    EXPECT_NEAR((cross[0].x1 + cross[0].x2) / 2, kCx + kRadius * p.x, 0.05);
    EXPECT_NEAR((cross[1].y1 + cross[1].y2) / 2, kCy - kRadius * p.y, 0.05);
  }
}

TEST(MapPlotter, NightSideIsWhereTheSunIsBelowTheHorizon) {
  MapPlotter map;
  for (const View& v : kViews) {
    testing::RecordingCanvas canvas(kWidth, kHeight);
    map.SetMapSurface(canvas, false);
    map.DrawEarth(kRadius, kCx, kCy, v.sub, v.dec, v.sunLon, v.sunDec, 0, 0, -1, 0);
    ASSERT_EQ(canvas.polygons.size(), 1u);
    const auto& night = canvas.polygons[0].points;
    SCOPED_TRACE("view " + std::to_string(v.sub) + " " + std::to_string(v.dec));
    double sun[3] = {std::cos(v.sunDec / kDeg) * std::cos(v.sunLon / kDeg),
                           std::cos(v.sunDec / kDeg) * std::sin(v.sunLon / kDeg), std::sin(v.sunDec / kDeg)};
    int day = 0, dark = 0;
    for (double lat = -88; lat <= 88; lat += 4)
      for (double lon = -178; lon < 180; lon += 6) {
        const Projected p = Orthographic(v.sub, v.dec, lon, lat);
        if (p.z < 0.05) continue;
        double up[3] = {std::cos(lat / kDeg) * std::cos(lon / kDeg), std::cos(lat / kDeg) * std::sin(lon / kDeg),
                              std::sin(lat / kDeg)};
        const double altitude = std::asin(eraPdp(up, sun)) * kDeg;
        if (std::fabs(altitude) < 1) continue;  // the terminator itself
        const bool inNight = testing::InsidePolygon(night, kCx + kRadius * p.x, kCy - kRadius * p.y);
        EXPECT_EQ(inNight, altitude < 0) << lon << " " << lat << " Sun at " << altitude;
        (altitude < 0 ? dark : day)++;
      }
    EXPECT_GT(day + dark, 100);
  }
  // The Sun behind the star lights all the side seen (but for a sliver the flattening
  // leaves at the limb); opposite, all of it is night. On the equator's plane the two
  // coincide exactly.
  auto area = [](const std::vector<Canvas::Vertex>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += (p[j].x + p[i].x) * (p[j].y - p[i].y);
    return std::fabs(a) / 2;
  };
  const double disc = 3.14159265 * kRadius * kRadius;
  for (double dec : {0.0, 10.0, 60.0}) {
    testing::RecordingCanvas lit(kWidth, kHeight), dark(kWidth, kHeight);
    map.SetMapSurface(lit, false);
    map.DrawEarth(kRadius, kCx, kCy, 30, dec, 30, dec, 0, 0, -1, 0);
    EXPECT_TRUE(lit.polygons.empty() || area(lit.polygons[0].points) < 0.005 * disc) << dec;
    map.SetMapSurface(dark, false);
    map.DrawEarth(kRadius, kCx, kCy, 30, dec, -150, -dec, 0, 0, -1, 0);
    ASSERT_EQ(dark.polygons.size(), 1u);
    EXPECT_GT(area(dark.polygons[0].points), 0.99 * disc) << dec;
  }
}

// Published places of capes and points (degrees east and north).
struct Cape {
  const char* name;
  double lon, lat;
};
const Cape kCapes[] = {
    {"Cabo da Roca", -9.5007, 38.7804},   {"Cape of Good Hope", 18.4975, -34.3568},
    {"Cape Agulhas", 20.0023, -34.8330},  {"Cape St. Vincent", -8.9972, 37.0225},
    {"Nordkinn", 27.6500, 71.1333},       {"Cape York", 142.5314, -10.6878},
    {"Cape Comorin", 77.5385, 8.0783},    {"Cape Farewell, Greenland", -43.9167, 59.7667},
    {"Cape Guardafui", 51.2833, 11.8167}, {"Land's End", -5.7150, 50.0686},
};

TEST(WorldOutlines, SampleMapHoldsTheCoastsWhereTheyAre) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("maps");
  const WorldOutlines& w = LoadWorldOutlines();
  ASSERT_EQ(w.problem, "");
  size_t points = 0;
  for (const auto& r : w.land) points += r.size();
  EXPECT_EQ(w.land.size(), 1420u);
  EXPECT_EQ(points, 60372u);
  EXPECT_EQ(w.borders.size(), 362u);
  for (const Cape& c : kCapes) {
    double best = 1e9;
    for (const auto& ring : w.land)
      for (size_t i = 1; i < ring.size(); ++i) {
        const double k = std::cos(c.lat / kDeg);
        best = std::min(best, testing::DistanceToSegment(c.lon * k, c.lat, ring[i - 1].longitude * k,
                                                         ring[i - 1].latitude, ring[i].longitude * k, ring[i].latitude));
      }
    EXPECT_LT(best, 0.05) << c.name << ": the nearest coast is " << best << " degrees away";
  }
}

TEST(WorldOutlines, DamagedAndMissingFilesAreReportedAndGiveNothing) {
  testing::TempProgramFolder folder;
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"ring 2\n1 2\n1 2\n", ""},
      {"ring 2\n1 2\n", "ends inside a ring"},
      {"rung 2\n1 2\n1 2\n", "line 1: expected \"ring N\""},
      {"ring x\n", "expected \"ring N\""},
      {"ring 2\n1 2\n1 abc\n", "line 3: expected \"longitude latitude\""},
      {"ring 1\n181 2\n", "out of range"},
      {"ring 1\n1 2 3\n", "expected \"longitude latitude\""},
      {"\n\nring 1\n-180 -90\n\n", ""},
      // As a text editor leaves it: CR LF, trailing blanks, no last line end, a byte-order mark.
      {"ring 2  \r\n1 2 \r\n1 2", ""},
      {"\xEF\xBB\xBF" "ring 2\n1 2\n1 2\n", ""},
  };
  for (const auto& c : cases) {
    const auto path = folder.Write("maps/test.txt", c.text).string();
    std::vector<std::vector<WorldOutlines::Point>> out;
    std::string error;
    const bool ok = ReadOutlineFile(path, "ring", out, error);
    if (*c.expect == 0) {
      EXPECT_TRUE(ok) << c.text << error;
      EXPECT_EQ(out.size(), 1u);
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_NE(error.find(c.expect), std::string::npos) << error;
      EXPECT_NE(error.find("test.txt"), std::string::npos) << error;
      EXPECT_TRUE(out.empty());
    }
  }
  std::vector<std::vector<WorldOutlines::Point>> out;
  std::string error;
  EXPECT_FALSE(ReadOutlineFile((folder.path() / "maps/none.txt").string(), "ring", out, error));
  EXPECT_NE(error.find("missing"), std::string::npos);

  // Without the map files the Earth is still drawn, and the drawing says what is missing.
  MapPlotter map;
  testing::RecordingCanvas canvas(kWidth, kHeight);
  map.SetMapSurface(canvas, false);
  map.DrawEarth(kRadius, kCx, kCy, 0, 0, 90, 0, 0, 0, -1, 0);
  EXPECT_NE(map.LastProblem().find("land-50m.txt"), std::string::npos);
  EXPECT_EQ(canvas.polygons.size(), 1u);
  EXPECT_TRUE(canvas.SegmentsIn(map.Colours().land).empty());
  EXPECT_FALSE(canvas.SegmentsIn(map.Colours().graticule).empty());
}

TEST(MapPlotter, CoastlinesAreDrawnThroughTheirPlacesOnTheVisibleSideOnly) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("maps");
  const WorldOutlines& w = LoadWorldOutlines();
  MapPlotter map;
  for (const View& v : {kViews[0], kViews[3]}) {
    testing::RecordingCanvas canvas(kWidth, kHeight);
    map.SetMapSurface(canvas, false);
    map.DrawEarth(kRadius, kCx, kCy, v.sub, v.dec, v.sunLon, v.sunDec, 0, 0, -1, 0);
    const auto land = canvas.SegmentsIn(map.Colours().land);
    ASSERT_GT(land.size(), 1000u);
    // Every drawn point lies on the visible disc.
    const double ry = kRadius * std::sqrt(std::pow(kAxisRatio * std::cos(v.dec / kDeg), 2) +
                                          std::pow(std::sin(v.dec / kDeg), 2));
    for (const auto& s : land)
      EXPECT_LE(std::hypot((s.x2 - kCx) / kRadius, (s.y2 - kCy) / ry), 1.0 + 1e-6);
    // Every coastline point well inside the visible side lies on a drawn line (lines skip
    // points closer than 1/2000 of the picture to the last one drawn).
    int checked = 0;
    for (size_t r = 0; r < w.land.size(); r += 7)
      for (size_t i = 0; i < w.land[r].size(); i += 5) {
        const auto& pt = w.land[r][i];
        const Projected p = Orthographic(v.sub, v.dec, pt.longitude, pt.latitude);
        if (p.z < 0.05) continue;
        const double x = kCx + kRadius * p.x, y = kCy - kRadius * p.y;
        double best = 1e9;
        for (const auto& s : land) best = std::min(best, testing::DistanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2));
        EXPECT_LT(best, 2 * kWidth / 2000) << pt.longitude << " " << pt.latitude;
        ++checked;
      }
    EXPECT_GT(checked, 200);
  }
}

TEST(MapPlotter, ColoursFollowTheSurfaceAndTheCheckMarks) {
  MapPlotter map;
  testing::RecordingCanvas canvas(100, 100);
  map.SetPlotColour(true);
  map.SetPrintColour(false);
  map.SetMapSurface(canvas, false);
  EXPECT_EQ(map.Colours().background, colours::Black);
  EXPECT_EQ(map.Colours().stars, colours::White);
  map.SetMapSurface(canvas, true);  // the printer, in black and white
  EXPECT_EQ(map.Colours().background, colours::White);
  EXPECT_EQ(map.Colours().land, colours::Black);
  map.SetPrintColour(true);
  EXPECT_EQ(map.Colours().background, colours::White);
  EXPECT_NE(map.Colours().land, colours::Black);
  map.SetPlotColour(false);
  map.SetMapSurface(canvas, false);
  EXPECT_EQ(map.Colours().stars, colours::Black);
}

// The chart mapping as written for the charts: q = atan(tan d / cos(a - a0)),
// xi = 57.2957795 cos q tan(a - a0) / cos(q - d0), eta = 57.2957795 tan(q - d0).
void ChartFormula(double a0, double d0, double cx, double cy, double scale, double a, double d, double& x, double& y) {
  const double q = std::atan(std::tan(d) / std::cos(a - a0));
  const double xi = 57.2957795 * std::cos(q) * std::tan(a - a0) / std::cos(q - d0);
  const double eta = 57.2957795 * std::tan(q - d0);
  x = cx - scale * xi;
  y = cy - scale * eta;
}

TEST(MapPlotter, ChartMappingIsGnomonicWithEastToTheLeft) {
  struct Case {
    double a0, d0, a, d;  // degrees
  } cases[] = {{10, 20, 10.5, 20.3},   {10, 20, 9.2, 19.1},     {359.8, -5, 0.3, -4.2},   {120, 75, 128, 76.5},
               {200, -62, 196, -66},   {45, 0, 45, 0},          {45, 0, 50, 0},           {300, 88.5, 100, 89.0},
               {0, -30, 359, -31.5}};
  for (const auto& c : cases) {
    float x, y;
    MapPlotter::ProjectToChart(static_cast<float>(c.a0 / kDeg), static_cast<float>(c.d0 / kDeg), 5000, 6000, 1950,
                               static_cast<float>(c.a / kDeg), static_cast<float>(c.d / kDeg), x, y);
    double ex, ey;
    ChartFormula(static_cast<float>(c.a0 / kDeg), static_cast<float>(c.d0 / kDeg), 5000, 6000, 1950,
                 static_cast<float>(c.a / kDeg), static_cast<float>(c.d / kDeg), ex, ey);
    EXPECT_NEAR(x, ex, 0.05) << c.a << " " << c.d;
    EXPECT_NEAR(y, ey, 0.05) << c.a << " " << c.d;
  }
  // East (larger right ascension) to the left, north up.
  float xe, ye, xn, yn;
  MapPlotter::ProjectToChart(1.0f, 0.3f, 0, 0, 100, 1.01f, 0.3f, xe, ye);
  MapPlotter::ProjectToChart(1.0f, 0.3f, 0, 0, 100, 1.0f, 0.31f, xn, yn);
  EXPECT_LT(xe, 0);
  EXPECT_LT(yn, 0);
  // The far side of the sky goes far outside any chart.
  MapPlotter::ProjectToChart(1.0f, 0.3f, 0, 0, 100, 1.0f + 3.14159f, -0.3f, xe, ye);
  EXPECT_GT(std::fabs(xe) + std::fabs(ye), 1e6);
}

StarRecord Star(double ra, double dec, double v, double b) {
  StarRecord s;
  s.RA = StarRecord::EncodeRA(ra);
  s.Dec = StarRecord::EncodeDec(dec);
  s.MagV = static_cast<int16_t>(std::lround(v * 100));
  s.MagB = static_cast<int16_t>(std::lround(b * 100));
  s.Flags = 8;
  s.StarNumber = 100001;
  return s;
}

TEST(MapPlotter, StarChartDrawsTheCataloguesStarsInsideItsSquare) {
  testing::TempProgramFolder folder;
  // Stars about RA 0.2 deg, Dec 10 deg: across 0h, inside and outside the square of one
  // degree, bright and faint, and one whose photographic magnitude is past the limit.
  std::vector<StarRecord> stars = {Star(0.2, 10.0, 6.0, 6.5),   Star(359.6, 10.3, 9.0, 9.5),
                                   Star(0.9, 9.4, 11.0, 11.5),  Star(1.5, 10.0, 7.0, 7.5),
                                   Star(0.2, 11.2, 7.0, 7.5),   Star(0.5, 10.5, 13.8, 14.2),
                                   Star(0.4, 9.8, 14.5, 14.9),  Star(359.9, 9.1, 12.0, 12.5)};
  SortStarsForCatalogue(stars);
  fs::create_directories(folder.path() / "starcats");
  ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats/Tycho2.dat", folder.path() / "starcats/Tycho2.inx", stars));
  MapPlotter map;
  const float ra0 = static_cast<float>(0.2 / kDeg), dec0 = static_cast<float>(10.0 / kDeg);
  auto drawn = [&](bool visual) {
    testing::RecordingCanvas canvas(20000, 20000);
    map.SetMapSurface(canvas, false);
    map.DrawStarChart(ra0, dec0, 5000, 6000, 1950, 1, 14.0f, visual ? -1 : 0, -1, -1);
    return canvas;
  };
  const auto visual = drawn(true);
  std::vector<std::pair<double, double>> expected;
  for (const StarRecord& s : stars) {
    float x, y;
    MapPlotter::ProjectToChart(ra0, dec0, 5000, 6000, 1950, static_cast<float>(s.RADegrees() / kDeg),
                               static_cast<float>(s.DecDegrees() / kDeg), x, y);
    if (std::fabs(x - 5000) <= 1950 && std::fabs(y - 6000) <= 1950 && s.MagV <= 1400) expected.push_back({x, y});
  }
  EXPECT_EQ(expected.size(), 5u);  // the two beyond the square and the one at 14.5 are left out
  ASSERT_EQ(visual.circles.size(), expected.size());
  for (const auto& [x, y] : expected) {
    bool found = false;
    for (const auto& c : visual.circles)
      if (std::hypot(c.cx - x, c.cy - y) < 0.5) found = c.filled;
    EXPECT_TRUE(found) << x << " " << y;
  }
  // Brighter stars are bigger.
  double bright = 0, faint = 1e9;
  for (const auto& c : visual.circles) bright = std::max(bright, c.rx), faint = std::min(faint, c.rx);
  EXPECT_GT(bright, 2 * faint);
  // Photographic magnitudes leave out the star of V 13.8 and B 14.2.
  EXPECT_EQ(drawn(false).circles.size(), expected.size() - 1);
  // The grid stays inside the square.
  for (const auto& s : visual.SegmentsIn(map.Colours().chartGrid)) {
    EXPECT_LE(std::fabs(s.x1 - 5000), 1950.01);
    EXPECT_LE(std::fabs(s.y1 - 6000), 1950.01);
  }
  EXPECT_FALSE(visual.SegmentsIn(map.Colours().chartGrid).empty());
}

TEST(MapPlotter, PPMChartReadsTheZoneFilesAcrossZeroHours) {
  testing::TempProgramFolder folder;
  fs::create_directories(folder.path() / "starcats");
  auto rec = [](double raDeg, double dec, double mag) {
    return *PPMStarRecord::Encode(raDeg / 15, dec, 0, 0, mag);
  };
  // Zone ppm00 (0 to 10 degrees north): stars in right-ascension order.
  std::vector<PPMStarRecord> zone = {rec(0.1, 5.0, 7.0), rec(0.6, 5.5, 9.0), rec(3.0, 5.0, 6.0),
                                     rec(359.7, 4.6, 8.0), rec(359.9, 5.2, 15.0)};
  std::sort(zone.begin(), zone.end(), [](const auto& a, const auto& b) { return a.RAHours() < b.RAHours(); });
  ASSERT_TRUE(WritePPMZone(folder.path() / "starcats/ppm00.dat", folder.path() / "starcats/ppm00.inx", 900001, zone));
  MapPlotter map;
  testing::RecordingCanvas canvas(20000, 20000);
  map.SetMapSurface(canvas, false);
  map.DrawPPMChart(static_cast<float>(0.0), static_cast<float>(5.0 / kDeg), 5000, 6000, 1950, 1, 14.0f);
  EXPECT_EQ(canvas.circles.size(), 3u);  // 0.1, 0.6 and 359.7: not the far one nor the faint one
  EXPECT_EQ(map.LastProblem(), "");
}

TEST(LinePlotter, JoinsPointsUntilTheLineEnds) {
  LinePlotter lines;
  lines.AddLinePoint(1, 1);  // no surface yet: ignored
  testing::RecordingCanvas canvas(100, 100);
  lines.SetLineSurface(canvas);
  for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}}) lines.AddLinePoint(x, y);
  lines.EndLine();
  lines.AddLinePoint(50, 50);
  lines.AddLinePoint(60, 50);
  ASSERT_EQ(canvas.segments.size(), 3u);
  EXPECT_EQ(canvas.segments[0].x2, 10);
  EXPECT_EQ(canvas.segments[1].y2, 10);
  EXPECT_EQ(canvas.segments[2].x1, 50);
  lines.SetLineSurface(canvas);  // a new surface starts a new line
  lines.AddLinePoint(0, 0);
  EXPECT_EQ(canvas.segments.size(), 3u);
  lines.ClearLineSurface();
  lines.AddLinePoint(5, 5);
  EXPECT_EQ(canvas.segments.size(), 3u);
}

}  // namespace
}  // namespace tarven
