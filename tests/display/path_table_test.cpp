// The path table: heading, step, error-limit factor, sections stepped in longitude and
// in latitude with their sub-headers and blank lines, path.tmp, the window text limit,
// and the guards of a zero step, a star on the equator and an axis with Y1 = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "common/files.h"
#include "common/text.h"
#include "display/event_reader.h"
#include "display/path_table.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

constexpr double kD2R = M_PI / 180;

CurrentEvent EastWest() {
  CurrentEvent ev;
  ev.T0 = 3.5f;
  ev.X0 = 0.1f;
  ev.Y0 = -0.3f;
  ev.X1 = 0.5f;
  ev.Y1 = 0.05f;
  ev.X2 = 0.0001f;
  ev.Y2 = -0.0002f;
  ev.StarDecOfDate = 20 * kD2R;
  ev.StarDecDeg = 20;
  ev.SubStarLongitude = 40.7f;
  ev.SubSolarLongitude = -150;
  ev.SunDec = -6;
  ev.PathProjection = 0.95f;
  ev.ObjectDiameter = 300;
  ev.StarID = "TYC 1-2-3";
  ev.ObjectLabel = "   123 Brunhild      ";
  ev.EventDateText = "2024 Mar 05 ";
  return ev;
}

CurrentEvent NorthSouth() {
  CurrentEvent ev = EastWest();
  ev.X0 = 0.2f;
  ev.Y0 = 0.0f;
  ev.X1 = 0.02f;
  ev.Y1 = 0.6f;
  ev.X2 = ev.Y2 = 0;
  ev.StarDecOfDate = 35 * kD2R;
  ev.StarDecDeg = 35;
  return ev;
}

std::vector<std::string> Lines(const std::string& text) { return SplitLines(text); }

TEST(PathTable, HeadingIsExact) {
  PathTableRequest r;
  r.asText = true;
  r.textStep = 10;
  PathTableResult t = PathTable(EastWest(), r);
  auto h = Lines(t.heading);
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0], "Occultation of TYC 1-2-3 by 123 Brunhild on 2024 Mar 05 ");
  EXPECT_EQ(h[1].size(), 94u);
  EXPECT_EQ(h[2].size(), 98u);
  EXPECT_EQ(h[3], "      o  '  \"     o  '  \"    h  m  s     o     o     o    o  '  \"    o  '  \"    o  '  \"    o  '  \"");
  EXPECT_EQ(h[3].size(), 98u);
  EXPECT_EQ(h[2].substr(0, 14), "  E. Longitude");
}

TEST(PathTable, StepAndErrorLimitFactor) {
  struct {
    bool asText, toForm;
    float scale;
    int text;
    float step;
  } steps[] = {{false, false, 1.99f, 0, 4}, {false, false, 2, 0, 3}, {false, false, 4, 0, 2},
               {false, false, 8, 0, 1},     {false, false, 32, 0, 1}, {false, true, 2.3f, 0, 2.3f},
               {true, true, 2.3f, 5, 5},    {true, false, 1, 0, 1},   {true, false, 1, -3, 1}};
  for (auto c : steps) {
    PathTableRequest r;
    r.asText = c.asText;
    r.toPathForm = c.toForm;
    r.stepOrScale = c.scale;
    r.textStep = c.text;
    EXPECT_EQ(PathTableStep(r), c.step) << c.scale << " " << c.text;
  }
  struct {
    const char* augment;
    float factor;
  } factors[] = {{"1.00", 1}, {"0.5", 1}, {"2", 3}, {"", 1}, {"1.5", 2}};
  for (auto f : factors) EXPECT_EQ(ErrorLimitFactorFromAugment(f.augment), f.factor) << f.augment;
}

TEST(PathTable, EastWestPathIsSteppedInLongitude) {
  testing::TempProgramFolder folder;
  PathTableRequest r;  // the plot's call: magnification 1, a 4-degree step
  PathTableResult t = PathTable(EastWest(), r);
  auto lines = Lines(t.body);
  ASSERT_GT(lines.size(), 6u);
  const std::string sub = lines[0];
  EXPECT_EQ(sub, std::string(57, ' ') + "Latitude   Latitude   Latitude   Latitude");
  EXPECT_EQ(sub[57], 'L');
  EXPECT_EQ(sub[58], 'a');
  int data = 0;
  double previous = -1e9;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty()) {
      EXPECT_EQ(data % 5, 0) << "a blank line only after every fifth data line";
      continue;
    }
    ++data;
    ASSERT_EQ(l.size(), 98u) << l;
    EXPECT_EQ(l.find('L'), std::string::npos);
    EXPECT_EQ(l.substr(0, 3), "   ");
    for (size_t c : {13u, 14u, 15u, 25u, 26u, 27u, 54u, 65u, 76u, 87u}) EXPECT_EQ(l[c], ' ') << c << ": " << l;
    // Longitudes step by 4 degrees from Int((40 - 180) / 10) x 10 = -140 (rounded down).
    const double lon = Val(l.substr(3, 5));
    if (previous > -1e9) {
      double step = lon - previous;
      if (step < 0) step += 360;
      EXPECT_EQ(static_cast<int>(step) % 4, 0) << l;
    }
    previous = lon;
    // Each limit field read at column 56 + 11k holds a latitude or a placeholder.
    for (int k = 0; k < 4; ++k) {
      std::string f = l.substr(55 + 11 * k, 10);
      EXPECT_TRUE(f.find("..") != std::string::npos || std::fabs(Val(f.substr(0, 4))) <= 90) << f;
    }
  }
  EXPECT_EQ(data, t.dataLines);
  EXPECT_TRUE(WritePathFile(t.body));
  EXPECT_EQ(folder.Read("asteroid/path.tmp"), t.body);
}

TEST(PathTable, FirstLongitudeOfTheSection) {
  // The section runs from Int((Int(lon) - 180) / 10) x 10 to Int(lon) + 180.
  CurrentEvent ev = EastWest();
  ev.X0 = 0;
  ev.Y0 = -0.1f;
  ev.ObjectDiameter = 0;
  ev.SubSolarLongitude = ev.SubStarLongitude + 180;
  ev.SunDec = -ev.StarDecDeg;
  PathTableRequest r;
  r.asText = true;
  r.textStep = 1;
  auto lines = Lines(PathTable(ev, r).body);
  ASSERT_GT(lines.size(), 2u);
  // Every data longitude lies on the 1-degree grid from -140.
  for (size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty()) {
      EXPECT_EQ(lines[i].substr(3, 10).substr(7, 3), " 00") << lines[i];
    }
}

TEST(PathTable, NorthSouthPathStartsSteppedInLatitude) {
  PathTableRequest r;
  r.toPathForm = true;
  r.stepOrScale = 2;
  PathTableResult t = PathTable(NorthSouth(), r);
  auto lines = Lines(t.body);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(56, ' ') + "Longitude  Longitude  Longitude  Longitude");
  EXPECT_EQ(lines[0][58], 'n');
  // Latitudes rise from -(90 - 2) in 2-degree steps (star north of the equator).
  double previous = -1e9;
  size_t i = 1;
  for (; i < lines.size() && lines[i].find("Latitude") == std::string::npos; ++i) {
    if (lines[i].empty()) continue;
    ASSERT_EQ(lines[i].size(), 98u);
    const double signedLat = Val(lines[i].substr(16, 3));
    if (previous > -1e9) {
      EXPECT_GT(signedLat, previous);
    }
    EXPECT_EQ(static_cast<int>(std::fabs(signedLat)) % 2, 0);
    previous = signedLat;
  }
  // If the centre longitude began to change too fast, a longitude section follows after a
  // blank line.
  if (i < lines.size()) {
    EXPECT_TRUE(lines[i - 1].empty());
    EXPECT_EQ(lines[i][57], 'L');
  }
}

// Degrees of a "ddd mm ss" text (a "-" anywhere in it makes it negative).
double Sexagesimal(const std::string& d, const std::string& m, const std::string& s) {
  const double v = std::fabs(Val(d)) + Val(m) / 60 + Val(s) / 3600;
  return d.find('-') != std::string::npos ? -v : v;
}

TEST(PathTable, AStepInLatitudeTooLongForThePathTurnsIntoStepsInLongitude) {
  // A path that runs north-south near the equator and bends east towards the pole the
  // star faces: stepped in latitude while its centre longitude changes slowly, then, once
  // one step moves the centre by more than half a step, in longitude, continuing along
  // the path. In the south likewise, mirrored.
  for (double dec : {60.0, -60.0}) {
    SCOPED_TRACE(dec);
    CurrentEvent ev = NorthSouth();
    ev.X0 = 0.5f;
    ev.Y1 = dec < 0 ? -0.6f : 0.6f;
    ev.StarDecOfDate = dec * kD2R;
    ev.StarDecDeg = static_cast<float>(dec);
    PathTableRequest r;
    r.toPathForm = true;
    r.stepOrScale = 2;
    const auto lines = Lines(PathTable(ev, r).body);
    struct Row {
      double lon, lat;
    };
    std::vector<Row> bySteppedLatitude, bySteppedLongitude;
    std::vector<Row>* section = nullptr;
    for (const auto& l : lines) {
      if (l.find("Longitude  Longitude") != std::string::npos) section = &bySteppedLatitude;
      else if (l.find("Latitude   Latitude") != std::string::npos) section = &bySteppedLongitude;
      else if (!Trim(l).empty() && section) {
        std::istringstream in(l);
        std::string t[6];
        for (auto& x : t) in >> x;
        section->push_back({Sexagesimal(t[0], t[1], t[2]), Sexagesimal(t[3], t[4], t[5])});
      }
    }
    ASSERT_GT(bySteppedLatitude.size(), 10u);
    ASSERT_GT(bySteppedLongitude.size(), 10u);
    // In latitude: the steps of 2 degrees towards the pole the star faces, each moving the
    // centre by at most a degree (half a step) but the last.
    const double towards = dec < 0 ? -1 : 1;
    for (size_t i = 1; i < bySteppedLatitude.size(); ++i) {
      EXPECT_NEAR(bySteppedLatitude[i].lat - bySteppedLatitude[i - 1].lat, 2 * towards, 1e-9);
      const double moved = std::fabs(bySteppedLatitude[i].lon - bySteppedLatitude[i - 1].lon);
      if (i + 1 < bySteppedLatitude.size()) {
        EXPECT_LE(moved, 1.0) << i;
      } else {
        EXPECT_GT(moved, 1.0);
      }
    }
    // In longitude: from the whole degree after the last centre, on in the direction the
    // path bent, 2 degrees a row, further along the path (never back towards the equator).
    const Row last = bySteppedLatitude.back();
    const double east = last.lon > bySteppedLatitude[bySteppedLatitude.size() - 2].lon ? 1 : -1;
    EXPECT_EQ(bySteppedLongitude.front().lon, std::floor(last.lon + 2 * east));
    for (size_t i = 1; i < bySteppedLongitude.size(); ++i)
      EXPECT_NEAR(bySteppedLongitude[i].lon - bySteppedLongitude[i - 1].lon, 2 * east, 1e-9);
    EXPECT_GT(towards * bySteppedLongitude.front().lat, towards * last.lat);
  }
}

TEST(PathTable, GuardsAgainstEndlessSteppingAndDivisionByZero) {
  // A star exactly on the equator, a path running north-south, and an axis with Y1 = 0
  // near the pole: every table ends, with finite texts.
  CurrentEvent equator = NorthSouth();
  equator.StarDecOfDate = 0;
  equator.StarDecDeg = 0;
  CurrentEvent flat = EastWest();
  flat.Y1 = 0;
  flat.Y0 = static_cast<float>(std::cos(20 * kD2R) * 0.9966);
  flat.ObjectDiameter = 0;
  for (const CurrentEvent* ev : {&equator, &flat}) {
    PathTableRequest r;
    r.asText = true;
    r.textStep = 0;  // a zero step is taken as one degree
    PathTableResult t = PathTable(*ev, r);
    EXPECT_EQ(t.step, 1);
    EXPECT_EQ(t.body.find("nan"), std::string::npos);
    EXPECT_EQ(t.body.find("inf"), std::string::npos);
  }
  PathTableRequest r;
  r.asText = true;
  r.textStep = 3;
  auto lines = Lines(PathTable(equator, r).body);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].substr(56, 9), "Longitude");
  // The equator case steps northwards: -87, -84, ...
  ASSERT_GT(lines.size(), 1u);
  ASSERT_GT(lines[1].size(), 16u);
  EXPECT_EQ(lines[1][16], '-');
}

TEST(PathTable, SubStarLongitudeThatIsNoNumberOrOfManyTurnsEnds) {
  // The longitudes of the section stepped in longitude start from the sub-star longitude:
  // one that is not finite gives no such section (its count of steps is no number), one of
  // many turns gives the section of its folded longitude's turn.
  for (const CurrentEvent& base : {EastWest(), NorthSouth()}) {
    for (float lon : {NAN, INFINITY, -INFINITY, 1e20f, -1e11f}) {
      CurrentEvent ev = base;
      ev.SubStarLongitude = lon;
      PathTableRequest r;
      r.asText = true;
      r.textStep = 2;
      const PathTableResult t = PathTable(ev, r);
      EXPECT_EQ(t.body.find("nan"), std::string::npos) << lon;
      EXPECT_EQ(t.body.find("inf"), std::string::npos) << lon;
      if (!std::isfinite(lon)) {
        EXPECT_EQ(t.body.find("Latitude   Latitude"), std::string::npos) << lon;
      }
    }
  }
}

TEST(PathTable, WindowTextIsCutAt45000Characters) {
  PathTableRequest r;
  r.toPathForm = true;
  r.stepOrScale = 0.1f;
  PathTableResult t = PathTable(EastWest(), r);
  bool truncated = false;
  std::string text = PathWindowText(t, truncated);
  ASSERT_GT(t.heading.size() + t.body.size(), 45000u);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(text.size(), 45000u);
  PathTableRequest r4;
  r4.toPathForm = true;
  r4.stepOrScale = 4;
  text = PathWindowText(PathTable(EastWest(), r4), truncated);
  EXPECT_FALSE(truncated);
}

TEST(PathTable, NoAcceptedLineGivesAnEmptyBody) {
  CurrentEvent ev = EastWest();
  ev.X0 = 3;  // far off the Earth
  ev.Y0 = 3;
  PathTableResult t = PathTable(ev, PathTableRequest{});
  EXPECT_TRUE(t.body.empty());
  EXPECT_EQ(t.dataLines, 0);
  EXPECT_TRUE(t.note.empty());  // path.tmp holds data lines only
}

TEST(PathTable, AnEmptyTableSaysWhyInTheWindow) {
  // (2) Pallas on 2025 Feb 2 of the sample search: its shadow passes the Earth by.
  testing::TempProgramFolder folder;
  const std::string sample =
      folder.Write("PRDEVENT.SAMPLE", ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value()).string();
  CurrentEvent pallas;
  EventFile file;
  OpenElementFileRequest open;
  open.fileName = sample;
  ASSERT_TRUE(OpenElementFile(file, open).opened);
  ASSERT_EQ(ReadEvent(file, 1, {}, {}, pallas).outcome, ReadOutcome::Accepted);
  ASSERT_EQ(Trim(pallas.ObjectLabel), "2 Pallas");
  CurrentEvent far = EastWest();
  far.X0 = 3;
  far.Y0 = 3;
  // The Sun at the sub-star point: wherever the star is up, so is the Sun.
  CurrentEvent daylight = EastWest();
  daylight.SubSolarLongitude = daylight.SubStarLongitude;
  daylight.SunDec = daylight.StarDecDeg;
  struct {
    const char* what;
    CurrentEvent ev;
    bool skipSunUp;
    const char* says;  // "": a table with lines, no note
  } cases[] = {
      {"Pallas", pallas, true, "The path does not touch the Earth: the edge of the shadow passes "},
      {"Pallas with the Sun up", pallas, false, "The path does not touch the Earth"},
      {"far off", far, true, "The path does not touch the Earth"},
      {"in daylight", daylight, true, "The Sun is up wherever the path crosses the Earth"},
      {"in daylight, listed", daylight, false, ""},
      {"at night", EastWest(), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PathTableRequest r;
    r.toPathForm = true;
    r.stepOrScale = 2;
    r.skipSunUp = c.skipSunUp;
    const PathTableResult t = PathTable(c.ev, r);
    bool truncated = false;
    const std::string text = PathWindowText(t, truncated);
    EXPECT_EQ(text.substr(0, t.heading.size()), t.heading);
    if (*c.says == 0) {
      EXPECT_GT(t.dataLines, 0);
      EXPECT_TRUE(t.note.empty());
      EXPECT_EQ(text, t.heading + t.body);
      continue;
    }
    EXPECT_EQ(t.dataLines, 0);
    EXPECT_TRUE(t.body.empty());
    EXPECT_EQ(t.note.rfind(c.says, 0), 0u) << t.note;
    EXPECT_EQ(text, t.heading + t.note + "\r\n");
    // The plot's path.tmp gets no such line: the request without the window's flag.
    PathTableRequest plot;
    plot.stepOrScale = 1;
    plot.skipSunUp = c.skipSunUp;
    EXPECT_TRUE(PathTable(c.ev, plot).note.empty());
  }
  // Pallas's shadow: the distance said is the distance of the straight shadow axis from
  // the Earth's centre, less the Earth's radius and the shadow's.
  PathTableRequest r;
  r.toPathForm = true;
  r.stepOrScale = 2;
  const std::string note = PathTable(pallas, r).note;
  const double axis = std::fabs(pallas.Y1 * pallas.X0 - pallas.X1 * pallas.Y0) / std::hypot(pallas.X1, pallas.Y1);
  const double km = (axis - 1) * 6378 - pallas.ObjectDiameter / 2.0;
  ASSERT_GT(km, 0);
  EXPECT_NE(note.find(" passes " + std::to_string(static_cast<long>(std::lround(km))) + " km "), std::string::npos)
      << note;
}

}  // namespace
}  // namespace tarven
