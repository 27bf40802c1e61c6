// Event summaries: the line of an event (columns, formats, the time at the site with its
// carries into the hour and the date), the longitude range of planet events, the eleven
// sorts, the removal of repeated lines, the formatted text and the 40000-line limit.
#include "local/event_summary.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/prompts.h"
#include "common/text.h"
#include "display/event_builders.h"
#include "display/event_reader.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

constexpr double kDegrees = 180 / M_PI;

// An asteroid event on 2024 Dec 31 at 23h 58.0m UT seen from a site (local fields set).
CurrentEvent Event() {
  CurrentEvent ev;
  ev.EventDateText = "2024 Dec 31 ";
  ev.EventUTText = "23h 58.0m UT";
  ev.ObjectLabel = "   123 Brunhild       ";
  ev.StarID = "TYC 1234-00567-1";
  ev.ObjectDiameter = 100;
  ev.ObjectDistance = 1.5f;
  ev.MaxDuration = 3.25f;
  ev.StarMv = 10.04f;
  ev.MagnitudeDrop = 0.45f;
  ev.SunElongation = 120.4f;
  ev.SiteZeta = 0.6f;            // altitude 36.87 degrees
  ev.SiteDistance = 0.5f;
  ev.RadiiPerKm = 1.0f / 64;     // 32 km
  ev.SiteSeparation = 1.25f;
  return ev;
}

double JD(int y, int m, int d, double hours) {
  double a, b;
  eraCal2jd(y, m, d, &a, &b);
  return a + b + hours / 24;
}

TEST(SummaryLine, ColumnsOfALocalAndAGlobalLine) {
  CurrentEvent ev = Event();
  ev.SiteClosestTime = -0.25f;  // a minute before the event
  double jd = 0;
  const std::string local = SummaryLineOf(ev, false, false, jd);
  EXPECT_EQ(local,
            "2024 Dec 31 "   // 1-13 date
            " "
            " 23"            // 14-16 hour
            " 57.0"          // 17-21 minutes
            "   100"         // 22-27 diameter
            "  0.09"         // 28-33 100 / 725.3 / 1.5
            "   3.3"         // 34-39 duration
            "  "
            "10.0"           // 42-45 star magnitude
            " "
            "0.45"           // 47-50 drop below 0.5: two decimals
            "  120"          // 51-55 elongation
            "    "           // 56-59 not a planet
            " "
            "TYC 1234-00567-1 "      // 61-77
            " "
            "   123 Brunhild      "  // 79-99: the label cut to 21
            "   36"          // 100-104 altitude, rounded down
            "    30");       // 105-110 32 km to the nearest ten
  EXPECT_NEAR(jd, JD(2024, 12, 31, 23 + 57.0 / 60), 2e-6);
  EXPECT_EQ(SummaryLineOf(ev, false, true, jd).substr(99), "   36  1.3");  // arcseconds, five wide
  const std::string global = SummaryLineOf(ev, true, false, jd);
  EXPECT_EQ(global.substr(0, 99), std::string(local).replace(13, 8, " 23 58.0").substr(0, 99));
  EXPECT_EQ(global.substr(99), std::string(10, ' '));
  EXPECT_NEAR(jd, JD(2024, 12, 31, 23 + 58.0 / 60), 2e-6);
}

TEST(SummaryLine, TheTimeAtTheSiteCarriesIntoTheHourAndTheDate) {
  struct {
    const char* ut;
    float minutesAfter;  // closest approach at the site, minutes after the event
    const char* columns;  // 1-21
    int y, m, d;
    double hours;         // of the Julian day
  } cases[] = {
      {"23h 58.0m UT", 5, "2025 Jan 01    0  3.0", 2025, 1, 1, 3.0 / 60},
      {" 0h  2.0m UT", -5, "2024 Dec 30   23 57.0", 2024, 12, 30, 23 + 57.0 / 60},
      {"10h 59.9m UT", 0.06f, "2024 Dec 31   11   .0", 2024, 12, 31, 10 + 59.96 / 60},
      {"23h 59.9m UT", 0.07f, "2025 Jan 01    0   .0", 2024, 12, 31, 23 + 59.97 / 60},
      {"12h  0.5m UT", 0, "2024 Dec 31   12   .5", 2024, 12, 31, 12 + 0.5 / 60},
      {" 7h 14.2m UT", 0, "2024 Dec 31    7 14.2", 2024, 12, 31, 7 + 14.2 / 60},
  };
  for (const auto& c : cases) {
    CurrentEvent ev = Event();
    ev.EventUTText = c.ut;
    ev.SiteClosestTime = c.minutesAfter / 60 * 15;
    double jd = 0;
    const std::string line = SummaryLineOf(ev, false, false, jd);
    EXPECT_EQ(line.substr(0, 21), c.columns) << c.ut << " " << c.minutesAfter;
    EXPECT_NEAR(jd, JD(c.y, c.m, c.d, c.hours), 3e-6) << c.ut << " " << c.minutesAfter;
  }
  // A global summary shows the event's own time.
  CurrentEvent ev = Event();
  ev.SiteClosestTime = 5.0f / 60 * 15;
  double jd = 0;
  EXPECT_EQ(SummaryLineOf(ev, true, false, jd).substr(0, 21), "2024 Dec 31   23 58.0");
}

TEST(SummaryLine, FieldFormats) {
  struct {
    const char* what;
    void (*change)(CurrentEvent&);
    size_t column, width;
    const char* text;
  } cases[] = {
      {"drop of 0.5: one decimal", [](CurrentEvent& e) { e.MagnitudeDrop = 0.5f; }, 47, 4, " 0.5"},
      {"large drop", [](CurrentEvent& e) { e.MagnitudeDrop = 12.34f; }, 47, 4, "12.3"},
      {"planet duration without decimals", [](CurrentEvent& e) { e.IsPlanet = true; e.MaxDuration = 612.6f; }, 34, 6,
       "   613"},
      {"illuminated percentage of a planet", [](CurrentEvent& e) { e.IsPlanet = true; e.PlanetPhase = 90; }, 56, 4,
       "  50"},
      // A phase angle of 150 degrees: a thin crescent, (1 + cos 150) / 2 of the disc lit.
      {"crescent", [](CurrentEvent& e) { e.IsPlanet = true; e.PlanetPhase = 150; }, 56, 4, "   7"},
      {"full", [](CurrentEvent& e) { e.IsPlanet = true; e.PlanetPhase = 0; }, 56, 4, " 100"},
      {"star below the horizon: altitude rounded down", [](CurrentEvent& e) { e.SiteZeta = -0.1f; }, 100, 5, "   -6"},
      {"25 km goes to the even ten", [](CurrentEvent& e) { e.SiteDistance = 25.0f / 64; }, 105, 6, "    20"},
      {"35 km goes to the even ten", [](CurrentEvent& e) { e.SiteDistance = -35.0f / 64; }, 105, 6, "    40"},
      {"24.9 km", [](CurrentEvent& e) { e.SiteDistance = 24.9f / 64; }, 105, 6, "    20"},
      {"long star identifier", [](CurrentEvent& e) { e.StarID = "UCAC2 12345678901234"; }, 61, 18,
       "UCAC2 12345678901 "},
  };
  for (const auto& c : cases) {
    CurrentEvent ev = Event();
    c.change(ev);
    double jd;
    const std::string line = SummaryLineOf(ev, false, false, jd);
    EXPECT_EQ(line.substr(c.column - 1, c.width), c.text) << c.what;
    EXPECT_EQ(line.size(), 110u) << c.what;
  }
}

// A value wider than its column: Jupiter's diameter (142,984 km) filled its six columns
// and ran into the minutes ("58.0142984"); a planet's duration or a far site's distance
// too wide kept only their last digits. Each number now keeps a blank before it, in its
// columns, and reads back as its value to the digits shown, so the sorts still order it.
TEST(SummaryLine, ValuesWiderThanTheirColumnsKeepTheColumnsApart) {
  struct {
    const char* what;
    void (*change)(CurrentEvent&);
    size_t column, width;  // of the field
    const char* text;
    double value;  // what the field stands for
  } cases[] = {
      {"Jupiter's diameter", [](CurrentEvent& e) { e.IsPlanet = true; e.ObjectDiameter = 142984; e.ObjectDistance = 4.2f; },
       22, 6, " 143e3", 142984},
      {"a planet's duration of 1234567 s", [](CurrentEvent& e) { e.IsPlanet = true; e.MaxDuration = 1234567; }, 34, 6,
       " 123e4", 1234567},
      {"an asteroid's duration of 1234.5 s", [](CurrentEvent& e) { e.MaxDuration = 1234.5f; }, 34, 6, "  1235", 1234.5},
      {"a site 200,000 km from the path", [](CurrentEvent& e) { e.SiteDistance = 200000.0f / 64; }, 105, 6, " 200e3",
       200000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentEvent ev = Event();
    c.change(ev);
    double jd;
    const std::string line = SummaryLineOf(ev, false, false, jd);
    ASSERT_EQ(line.size(), 110u);
    const std::string field = line.substr(c.column - 1, c.width);
    EXPECT_EQ(field, c.text);
    EXPECT_EQ(field[0], ' ');
    EXPECT_NEAR(Val(field), c.value, c.value * 0.005);  // to the digits shown
  }
  // Sorted by diameter, Jupiter comes before an asteroid of 300 km.
  SummaryState s;
  CurrentEvent jupiter = Event(), asteroid = Event();
  jupiter.IsPlanet = true;
  jupiter.ObjectDiameter = 142984;
  jupiter.ObjectLabel = "       Jupiter        ";
  asteroid.ObjectDiameter = 300;
  AddSummaryLine(s, asteroid, false);
  AddSummaryLine(s, jupiter, false);
  SortSummary(s, SummarySort::Diameter);
  EXPECT_EQ(s.SummaryIndex[0], 1);
}

TEST(SummaryLine, IlluminatedPercentageOfJupiterFromItsElongation) {
  // Jupiter 5.2 AU from the Sun seen at elongations from the Sun of the Earth (1 AU): the
  // triangle Sun-Earth-Jupiter gives the phase angle i (sin i = sin E / r) and the lit
  // fraction of the disc (1 + cos i) / 2. At 158 degrees i is 4.1 degrees: 99.9 % lit.
  // The angle goes the whole way a search's event goes: into the record's phase field as
  // the planet search writes it (180 minus the angle, one decimal), out of the file through
  // the event reader, into the summary line.
  testing::TempProgramFolder folder;
  ScriptedPrompts prompts;
  const double r = 5.2;
  for (double elongation : {158.0, 90.0, 30.0}) {
    const double e = elongation / kDegrees;
    const double i = std::asin(std::sin(e) / r);
    const double lit = 100 * (1 + std::cos(i)) / 2;
    EventRecord jupiter = testing::SaturnPassing28Sgr();
    jupiter.name = "Jupiter";
    jupiter.planetDigit = 5;
    jupiter.phaseValue = 180 - i * kDegrees;
    const std::string path = testing::WriteEvents(folder, "asteroid/jupiter.pla", {jupiter});
    CurrentEvent ev;
    ASSERT_EQ(testing::ReadOne(path, 1, ev).outcome, ReadOutcome::Accepted) << elongation;
    ASSERT_TRUE(ev.IsPlanet);
    ev.SunElongation = static_cast<float>(elongation);
    double jd = 0;
    const std::string line = SummaryLineOf(ev, true, false, jd);
    EXPECT_NEAR(Val(line.substr(55, 4)), lit, 0.5 + 1e-9) << elongation << ": " << line.substr(50, 9);
    EXPECT_GE(Val(line.substr(55, 4)), 99) << elongation;
  }
  EXPECT_TRUE(prompts.messages().empty());
}

TEST(SummaryLine, LongitudesOfVisibilityOfPlanets) {
  struct {
    int16_t in;
    const char* text;
    int16_t folded;
  } longitudes[] = {{190, "170W", -170}, {-190, "170E", 170}, {180, "180E", 180},
                    {-180, "180W", -180}, {0, "  0E", 0},     {535, "175E", 175}};
  for (auto c : longitudes) {
    int16_t v = c.in;
    EXPECT_EQ(FormatLongitude(v), c.text) << c.in;
    EXPECT_EQ(v, c.folded) << c.in;
  }
  struct {
    float subStar, subSolar;
    const char* range;
  } ranges[] = {{100, -60, "  30E-170W"},
                {-60, 100, " 150W- 10E"},
                {350, 10, " 100W- 80W"}};  // D = 340 folds to -20: from 350 - 90 to 10 - 90
  for (auto c : ranges) {
    CurrentEvent ev = Event();
    ev.IsPlanet = true;
    ev.SubStarLongitude = c.subStar;
    ev.SubSolarLongitude = c.subSolar;
    double jd;
    EXPECT_EQ(SummaryLineOf(ev, true, false, jd).substr(99), c.range) << c.subStar << " " << c.subSolar;
  }
}

TEST(SummaryLine, PinnedLinesOfTheSampleEventFile) {
  // Records of the sample search, for the site 10 E, 50 N and globally. The numbers agree
  // with the records' fields (Pallas: 513 km at 4.149 AU is 0.17"; Eunomia: magnitude 8.1
  // against a star of 10.4 drops 0.12).
  testing::TempProgramFolder folder;
  ScriptedPrompts prompts;
  struct {
    int record;
    bool global;
    const char* line;
  } cases[] = {
      {1, true,
       "2025 Feb 02   10 34.4   513  0.17  12.2   8.2  2.4   32     TYC 0000-32510-4       2 Pallas                  "},
      {9, true,
       "2024 Dec 19   20 15.5   152  0.14  14.7   9.3  1.2  162     TYC 0000-28967-5      14 Irene                   "},
      {11, true,
       "2024 Dec 11   21 23.6   232  0.25  22.4  10.4 0.12  169     TYC 0000-64449-5      15 Eunomia                 "},
      {1, false,
       "2025 Feb 02   10 35.0   513  0.17  12.2   8.2  2.4   32     TYC 0000-32510-4       2 Pallas           43 27750"},
      {9, false,
       "2024 Dec 19   20 23.4   152  0.14  14.7   9.3  1.2  162     TYC 0000-28967-5      14 Irene            36  3870"},
      {11, false,
       "2024 Dec 11   21 25.3   232  0.25  22.4  10.4 0.12  169     TYC 0000-64449-5      15 Eunomia          62  3760"},
  };
  SelectionCriteria criteria;
  criteria.longitude = "10";
  criteria.latitude = "50";
  ReadEventOptions options;
  options.summaryOnly = true;
  for (const auto& c : cases) {
    EventFile file;
    OpenElementFileRequest req;
    req.fileName = testing::TestData("display/PRDEVENT.SAMPLE").string();
    ASSERT_TRUE(OpenElementFile(file, req).opened);
    CurrentEvent ev;
    ASSERT_EQ(ReadEvent(file, c.record, criteria, options, ev).outcome, ReadOutcome::Accepted);
    double jd = 0;
    EXPECT_EQ(SummaryLineOf(ev, c.global, false, jd), c.line) << c.record;
    // The Julian day is that of the time shown.
    const std::string line = c.line;
    const double hours = std::stod(line.substr(13, 3)) + std::stod(line.substr(16, 5)) / 60;
    EXPECT_NEAR(jd - std::floor(jd - 0.5) - 0.5, hours / 24, 0.06 / 1440) << c.record;
  }
}

// Records the reader takes whose values make a number of the line no finite one: an
// asteroid nearer than 0.0005 AU (written "0.000", as a close approach of an NEA is) has no
// apparent diameter the line can give; its column is left blank, never written 0.00.
TEST(SummaryLine, ANumberThatIsNoFiniteValueLeavesItsColumnBlank) {
  testing::TempProgramFolder folder;
  ScriptedPrompts prompts;
  const struct {
    const char* what;
    void (*change)(EventRecord&);
    size_t column, width;  // of the field left blank, columns from 1
  } cases[] = {
      {"distance 0.000 AU", [](EventRecord& r) { r.distance = 0.0004; }, 28, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventRecord r = testing::PlainAsteroidEvent();
    c.change(r);
    const std::string path = testing::WriteEvents(folder, "PRDEVENT.EDGE", {r});
    SelectionCriteria criteria;
    criteria.longitude = "10";
    criteria.latitude = "50";
    ReadEventOptions options;
    options.summaryOnly = true;
    CurrentEvent ev;
    ASSERT_EQ(testing::ReadOne(path, 1, ev, criteria, options).outcome, ReadOutcome::Accepted);
    for (const bool global : {true, false}) {
      double jd = 0;
      const std::string line = SummaryLineOf(ev, global, false, jd);
      EXPECT_EQ(line.substr(c.column - 1, c.width), std::string(c.width, ' ')) << line;
    }
  }
}

// A summary of lines made from events: (label, date, time, diameter, distance in AU,
// duration, star magnitude, drop, elongation, star, km from the site).
struct Row {
  const char* label;  // 22 characters: number field and name
  const char* date;
  const char* ut;
  int diameter;
  float au, duration, mv, drop, elongation;
  const char* star;
  float km;
};

SummaryState Fixture(const std::vector<Row>& rows) {
  SummaryState s;
  s.GlobalSummary = false;
  for (const Row& r : rows) {
    CurrentEvent ev;
    ev.ObjectLabel = r.label;
    ev.EventDateText = r.date;
    ev.EventUTText = r.ut;
    ev.ObjectDiameter = r.diameter;
    ev.ObjectDistance = r.au;
    ev.MaxDuration = r.duration;
    ev.StarMv = r.mv;
    ev.MagnitudeDrop = r.drop;
    ev.SunElongation = r.elongation;
    ev.StarID = r.star;
    ev.SiteZeta = 0.5f;
    ev.RadiiPerKm = 1.0f / 64;
    ev.SiteDistance = r.km / 64;
    AddSummaryLine(s, ev, false);
  }
  return s;
}

std::vector<std::string> Names(const SummaryState& s) {
  std::vector<std::string> out;
  for (int32_t k = 0; k < s.SummaryCount; ++k)
    out.push_back(s.SummaryLine[static_cast<size_t>(s.SummaryIndex[static_cast<size_t>(k)])].substr(85, 6) + "@" +
                  s.SummaryLine[static_cast<size_t>(s.SummaryIndex[static_cast<size_t>(k)])].substr(9, 2));
  return out;
}

TEST(SummarySort, EachOrderOnASmallSummary) {
  const std::vector<Row> rows = {
      // label                   date            UT              dia  AU    dur  mv    drop elong star          km
      {"    12 Alpha          ", "2025 Jan 05 ", "10h  0.0m UT", 100, 1.0f, 5.0f, 11.0f, 1.0f, 100, "TYC 3", 300},
      {"134340 Pluto          ", "2025 Jan 03 ", " 1h  0.0m UT", 300, 2.0f, 2.0f, 9.0f, 0.3f, 150, "TYC 1", 120},
      {" 99999 Zeta           ", "2025 Jan 04 ", " 2h  0.0m UT", 50, 0.2f, 8.0f, 12.0f, 2.5f, 60, "HIP 7", 990},
      {"    12 Alpha          ", "2025 Jan 01 ", " 3h  0.0m UT", 200, 1.0f, 1.0f, 10.0f, 0.8f, 30, "TYC 2", 40},
      {"     7 Beta           ", "2025 Jan 02 ", " 4h  0.0m UT", 150, 3.0f, 3.0f, 8.0f, 1.6f, 175, "TYC 0", 560},
  };
  struct {
    SummarySort key;
    std::vector<std::string> order;
  } cases[] = {
      {SummarySort::Date, {"Alpha @01", "Beta  @02", "Pluto @03", "Zeta  @04", "Alpha @05"}},
      {SummarySort::Diameter, {"Pluto @03", "Alpha @01", "Beta  @02", "Alpha @05", "Zeta  @04"}},
      // 100 km at 1 AU and 200 km at 1 AU: 0.14" and 0.28"; 50 km at 0.2 AU: 0.34"
      {SummarySort::ApparentDiameter, {"Zeta  @04", "Alpha @01", "Pluto @03", "Alpha @05", "Beta  @02"}},
      {SummarySort::Duration, {"Zeta  @04", "Alpha @05", "Beta  @02", "Pluto @03", "Alpha @01"}},
      {SummarySort::StarMagnitude, {"Beta  @02", "Pluto @03", "Alpha @01", "Alpha @05", "Zeta  @04"}},
      {SummarySort::MagnitudeDrop, {"Zeta  @04", "Beta  @02", "Alpha @05", "Alpha @01", "Pluto @03"}},
      {SummarySort::Elongation, {"Beta  @02", "Pluto @03", "Alpha @05", "Zeta  @04", "Alpha @01"}},
      {SummarySort::Distance, {"Alpha @01", "Pluto @03", "Alpha @05", "Beta  @02", "Zeta  @04"}},
      // The same object in date order.
      {SummarySort::Name, {"Alpha @01", "Alpha @05", "Beta  @02", "Pluto @03", "Zeta  @04"}},
      // The whole number field: 7, 12, 12, 99999, 134340 (not "34340" before "99999").
      {SummarySort::Number, {"Beta  @02", "Alpha @01", "Alpha @05", "Zeta  @04", "Pluto @03"}},
      {SummarySort::StarNumber, {"Zeta  @04", "Beta  @02", "Pluto @03", "Alpha @01", "Alpha @05"}},
  };
  for (const auto& c : cases) {
    SummaryState s = Fixture(rows);
    std::vector<size_t> gaps;
    SortSummary(s, c.key, [&](size_t gap) { gaps.push_back(gap); });
    EXPECT_EQ(Names(s), c.order) << static_cast<int>(c.key);
    EXPECT_EQ(gaps, (std::vector<size_t>{2, 1})) << "progress once per gap";
    // Only the display order moved.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(s.SummaryLine[i].substr(78, 22), rows[i].label);
  }
  // Two lines are put in order by every sort; none or one line sorts without harm.
  for (const auto& c : cases) {
    SummaryState two = Fixture({rows[0], rows[1]});
    SortSummary(two, c.key);
    SummaryState again = two;
    SortSummary(again, c.key);
    EXPECT_EQ(Names(again), Names(two));
    SummaryState none = Fixture({});
    SortSummary(none, c.key);
    EXPECT_EQ(none.SummaryCount, 0);
  }
}

// Each sort by a number takes the value a line shows, also where the value is too wide for
// its columns and is written with fewer decimals or an exponent ("200e3" km): never the
// digits of some of its columns.
TEST(SummarySort, NumbersTooWideForTheirColumnsSortByTheirValue) {
  struct {
    SummarySort key;
    bool apparentDistance;        // the local summary's last column in arcseconds
    void (*set)(CurrentEvent&, double);
    std::vector<double> values;   // in the order the sort must give
  } cases[] = {
      {SummarySort::Diameter, false, [](CurrentEvent& e, double v) { e.ObjectDiameter = static_cast<int32_t>(v); },
       {1234567, 200000, 142984, 99999, 5000, 300}},
      {SummarySort::ApparentDiameter, false,
       [](CurrentEvent& e, double v) { e.ObjectDiameter = 7253; e.ObjectDistance = static_cast<float>(10 / v); },
       {123456, 1234.5, 99.5, 5, 0.25}},
      {SummarySort::Duration, false, [](CurrentEvent& e, double v) { e.MaxDuration = static_cast<float>(v); },
       {1234567, 120000, 99999, 1500, 12.5}},
      {SummarySort::StarMagnitude, false, [](CurrentEvent& e, double v) { e.StarMv = static_cast<float>(v); },
       {-1.5, 0.5, 9.9, 12.3, 99.9}},
      {SummarySort::MagnitudeDrop, false, [](CurrentEvent& e, double v) { e.MagnitudeDrop = static_cast<float>(v); },
       {120.5, 99.9, 12.3, 0.45, 0.05}},
      {SummarySort::Elongation, false, [](CurrentEvent& e, double v) { e.SunElongation = static_cast<float>(v); },
       {179.6, 120, 99, 5}},
      // Whole km rounded to tens, in six columns: 120,000 and 200,000 as "120e3" and "200e3".
      {SummarySort::Distance, false, [](CurrentEvent& e, double v) { e.SiteDistance = static_cast<float>(v / 64); },
       {1500, 5000, 99990, 120000, 200000}},
      // Arcseconds in five columns: 123,456" as "123e3".
      {SummarySort::Distance, true, [](CurrentEvent& e, double v) { e.SiteSeparation = static_cast<float>(v); },
       {0.5, 12.3, 999.9, 9999.9, 123456}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    // Read in an order that is neither the one asked for nor its reverse.
    std::vector<size_t> readOrder;
    for (size_t i = 1; i < c.values.size(); i += 2) readOrder.push_back(i);
    for (size_t i = 0; i < c.values.size(); i += 2) readOrder.push_back(i);
    SummaryState s;
    for (size_t i : readOrder) {
      CurrentEvent ev = Event();
      ev.RadiiPerKm = 1.0f / 64;
      c.set(ev, c.values[i]);
      AddSummaryLine(s, ev, c.apparentDistance);
    }
    SortSummary(s, c.key);
    std::vector<double> sorted;
    for (int32_t k = 0; k < s.SummaryCount; ++k)
      sorted.push_back(c.values[readOrder[static_cast<size_t>(s.SummaryIndex[static_cast<size_t>(k)])]]);
    EXPECT_EQ(sorted, c.values);
  }
}

// Each sort by a number reads every column of its field as the layout gives it (the header
// of event_summary.h): a key that began a column late read a number that fills its field
// without its first digit. Two lines for each key, one with the field full ("10000" in
// five columns) and one with a single digit in its last column, read in the order the sort
// must undo. The program's own lines keep a blank before a number (TableNumberField), so
// that the first column of the elongation (51) is blank in every line it writes; the key
// reads it all the same.
TEST(SummarySort, EachNumberKeyReadsEveryColumnOfItsField) {
  constexpr size_t kLineLength = 110;
  const struct {
    SummarySort key;
    size_t first, last;  // the field (from 1)
    bool descending;
  } cases[] = {
      {SummarySort::Diameter, 22, 27, true},     {SummarySort::ApparentDiameter, 28, 33, true},
      {SummarySort::Duration, 34, 39, true},     {SummarySort::StarMagnitude, 41, 45, false},
      {SummarySort::MagnitudeDrop, 46, 50, true}, {SummarySort::Elongation, 51, 55, true},
      {SummarySort::Distance, 105, kLineLength, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    const size_t width = c.last - c.first + 1;
    const std::string full = "1" + std::string(width - 1, '0'), one = "9";
    SummaryState s;
    // The line that must come second is read first.
    for (const std::string& value : c.descending ? std::vector{one, full} : std::vector{full, one}) {
      std::string line(kLineLength, ' ');
      line.replace(c.last - value.size(), value.size(), value);
      s.SummaryLine[static_cast<size_t>(s.SummaryCount)] = line;
      s.SummaryIndex[static_cast<size_t>(s.SummaryCount)] = s.SummaryCount;
      ++s.SummaryCount;
    }
    SortSummary(s, c.key);
    EXPECT_EQ(s.SummaryIndex[0], 1);
    EXPECT_EQ(s.SummaryIndex[1], 0);
  }
}

TEST(SummarySort, RepeatedLinesLeaveTheLastReadAndTheDateOrder) {
  // Lines 2-4 read in a row are one event found three times (they differ only in their
  // time); line 6 repeats line 5's star and object but not in a row with it.
  const std::vector<Row> rows = {
      {"    12 Alpha          ", "2025 Jan 10 ", " 1h  0.0m UT", 100, 1, 5, 11, 1, 100, "TYC 3", 300},
      {"     7 Beta           ", "2025 Jan 05 ", " 1h  0.0m UT", 150, 3, 3, 8, 1.6f, 175, "TYC 0", 560},
      {"     7 Beta           ", "2025 Jan 03 ", " 1h  0.0m UT", 150, 3, 3, 8, 1.6f, 175, "TYC 0", 560},
      {"     7 Beta           ", "2025 Jan 07 ", " 1h  0.0m UT", 150, 3, 3, 8, 1.6f, 175, "TYC 0", 560},
      {" 99999 Zeta           ", "2025 Jan 01 ", " 1h  0.0m UT", 50, 0.2f, 8, 12, 2.5f, 60, "HIP 7", 990},
      {"    12 Alpha          ", "2025 Jan 12 ", " 1h  0.0m UT", 100, 1, 5, 11, 1, 100, "TYC 3", 300},
  };
  SummaryState s = Fixture(rows);
  const std::string last = s.SummaryLine[3];
  const double lastJD = s.SummaryJD[3];
  SortSummary(s, SummarySort::Date);
  RemoveRepeatedLines(s);
  EXPECT_EQ(s.SummaryCount, 4);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"Zeta  @01", "Beta  @07", "Alpha @10", "Alpha @12"}));
  EXPECT_EQ(s.SummaryLine[1], last);  // moved down with its Julian day
  EXPECT_EQ(s.SummaryJD[1], lastJD);
  for (int32_t k = 0; k < s.SummaryCount; ++k) EXPECT_LT(s.SummaryIndex[static_cast<size_t>(k)], s.SummaryCount);
}

TEST(SummaryText, HeadingsLinesAndRepeatedStars) {
  SummaryState s;
  s.SummaryHeading = SummaryHeadingText("  10.5 ", " -33 ");
  EXPECT_EQ(s.SummaryHeading, "Event Summary for Longitude 10.5   Latitude -33");
  const std::string localHeading =
      "Event Summary for Longitude 10.5   Latitude -33\r\n\r\n"
      "     Date       U.T.    Diameter   Durn  Star  Mag Elon  %      Star               Planet            Alt Dist\r\n"
      "   y   m  d    h   m     km   \"    secs   mag drop    o Ill     No.               No Name              o   km\r\n"
      "\r\n";
  EXPECT_EQ(FormatSummary(s, false, false), localHeading);  // an empty summary: the headings only
  std::string arcsec = localHeading;
  arcsec.replace(arcsec.find("o   km"), 6, "o   \"");
  EXPECT_EQ(FormatSummary(s, false, true), arcsec);
  s.GlobalSummary = true;
  EXPECT_EQ(FormatSummary(s, false, false),
            "Global summary of events\r\n\r\n"
            "     Date       U.T.    Diameter   Durn  Star  Mag Elon  %      Star               Planet           "
            "Longitude\r\n"
            "   y   m  d    h   m     km   \"    secs   mag drop    o Ill      No.              No Name          "
            "visibility\r\n\r\n");

  // Six lines: an empty line after the fifth.
  Row r = {"     1 A              ", "2025 Jan 01 ", " 1h  0.0m UT", 10, 1, 1, 10, 1, 90, "TYC 1", 10};
  std::vector<Row> six(6, r);
  SummaryState lines = Fixture(six);
  const std::string heading = FormatSummary(Fixture({}), false, false);
  const std::string line = lines.SummaryLine[0] + "\r\n";
  EXPECT_EQ(FormatSummary(lines, false, false), heading + line + line + line + line + line + "\r\n" + line);

  // Stars occulted by more than one object, after the star sort: a star of three objects
  // gives two pairs (the middle line in both), earlier line first; a star occulted twice by
  // one object gives none.
  SummaryState stars = Fixture({
      {"     5 Five           ", "2025 Jan 09 ", " 1h  0.0m UT", 10, 1, 1, 10, 1, 90, "TYC 9", 10},
      {"     6 Six            ", "2025 Jan 02 ", " 1h  0.0m UT", 10, 1, 1, 10, 1, 90, "TYC 9", 10},
      {"     7 Seven          ", "2025 Jan 05 ", " 1h  0.0m UT", 10, 1, 1, 10, 1, 90, "TYC 9", 10},
      {"     8 Eight          ", "2025 Jan 03 ", " 1h  0.0m UT", 10, 1, 1, 10, 1, 90, "TYC 4", 10},
      {"     8 Eight          ", "2025 Jan 04 ", " 1h  0.0m UT", 10, 1, 1, 10, 1, 90, "TYC 4", 10},
  });
  SortSummary(stars, SummarySort::StarNumber);
  const std::string pairs = FormatSummary(stars, true, false);
  auto L = [&](int i) { return stars.SummaryLine[static_cast<size_t>(i)] + "\r\n"; };
  EXPECT_EQ(pairs.substr(pairs.find("\r\n\r\n", pairs.find("Dist")) + 4), L(1) + L(0) + "\r\n" + L(1) + L(2) + "\r\n");
  SummaryState single = Fixture({six[0]});
  EXPECT_EQ(FormatSummary(single, true, false), FormatSummary(Fixture({}), true, false));
}

TEST(SummaryLimit, TheFortyThousandthLineEndsTheSummary) {
  SummaryState s;
  const CurrentEvent ev = Event();
  s.SummaryCount = kSummaryLimit - 2;
  EXPECT_TRUE(AddSummaryLine(s, ev, false));
  EXPECT_FALSE(AddSummaryLine(s, ev, false));  // the 40000th is stored, and that is the end
  EXPECT_EQ(s.SummaryCount, kSummaryLimit);
  EXPECT_EQ(s.SummaryIndex[kSummaryLimit - 1], kSummaryLimit - 1);
  EXPECT_FALSE(s.SummaryLine[kSummaryLimit - 1].empty());
  EXPECT_FALSE(AddSummaryLine(s, ev, false));  // nothing more is taken
  EXPECT_EQ(s.SummaryCount, kSummaryLimit);
  EXPECT_TRUE(s.SummaryLine[kSummaryLimit].empty());
  EXPECT_EQ(SummaryLimitMessage(), "Only 40000 events can be included");
}

}  // namespace
}  // namespace tarven
