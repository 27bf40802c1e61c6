// Astrometric path corrections: a known answer for the observed-minus-computed offsets
// (positions of (69) Hesperia on its fixed orbit and of (14) Irene on its integrated
// orbit, computed independently for real observatories and moved by one arcsecond), star
// offsets across 0 hours, the rewriting of the files with its checks, and the weighted
// means, 95% limits and pairs of the path shift.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "app/observatory_codes.h"
#include "common/files.h"
#include "common/text.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "display/event_reader.h"
#include "local/path_correction.h"
#include "support/independent_event.h"
#include "support/reference_orbit.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

constexpr double kDeg = 57.2957795130825;
constexpr double kArcsec = 1 / (kDeg * 3600);

// Event `record` of an event file of the fixtures.
CurrentEvent EventOf(const char* fixture, int record) {
  EventFile file;
  OpenElementFileRequest open;
  open.fileName = testing::TestData(fixture).string();
  EXPECT_TRUE(OpenElementFile(file, open).opened);
  CurrentEvent ev;
  EXPECT_EQ(ReadEvent(file, record, {}, {}, ev).outcome, ReadOutcome::Accepted);
  EXPECT_TRUE(ev.HasElements);
  return ev;
}

// Event 1 of the sample events: (69) Hesperia and TYC 0000-65353-3 on 2022 August 5,
// with the elements of epoch 2022 August 9.0 in the record. They move along their
// two-body orbit only (the mean anomaly's rate is the mean motion): the prediction is
// that fixed orbit.
CurrentEvent Hesperia() { return EventOf("display/sample_events.dat", 1); }

// Record 9 of the event file of the program's search over the sample data: (14) Irene
// and TYC 0000-28967-5 on 2024 December 19, with the osculating elements of 2024 December
// 16.0 and their changes over the next 10 days: the prediction is the orbit integrated
// from them.
CurrentEvent Irene() { return EventOf("display/PRDEVENT.SAMPLE", 9); }

bool FixedOrbit(const CurrentEvent& ev) {
  return ev.RateQ == 0 && ev.RateE == 0 && ev.RateI == 0 && ev.RateNode == 0 && ev.RatePeri == 0;
}

// What the planets add to the heliocentric place (AU) of the event's osculating orbit at
// tt: the orbit integrated by the tests' own code (every body from DE405) minus the
// two-body orbit of the same elements, both computed here.
testing::Vec Perturbation(const CurrentEvent& ev, double tt) {
  static std::map<double, std::unique_ptr<testing::ReferenceOrbit>> orbits;
  auto& orbit = orbits[ev.EpochJD + ev.ElemMA];
  if (!orbit)
    orbit = std::make_unique<testing::ReferenceOrbit>(ev.EpochJD, ev.ElemMA, ev.ElemQ / (1 - ev.ElemE), ev.ElemE,
                                                      ev.ElemI, ev.ElemNode, ev.ElemPeri);
  testing::RecordOrbit twoBody;
  twoBody.E = ev.EpochJD;
  twoBody.M = ev.ElemMA;
  twoBody.peri = ev.ElemPeri;
  twoBody.node = ev.ElemNode;
  twoBody.incl = ev.ElemI;
  twoBody.e = ev.ElemE;
  twoBody.q = ev.ElemQ;
  const testing::Vec3 b = orbit->Barycentric(tt);
  return testing::Vec{b[0], b[1], b[2]} - testing::EarthAt(tt).sunBary -
         testing::HelioFromRecord(twoBody, tt, ev.EpochJD);
}

// The predicted place of the event's object seen from an observatory at a UTC instant,
// computed without the correction's route: the geocentric two-body place from the
// elements at TT = UTC + 32.184 s + (TAI - UTC), moved, unless the orbit is fixed, by the
// planets' perturbations at the light-time date (Perturbation); then the site taken off
// in the GCRS with ERFA's Earth rotation angle (UT1 taken as UTC) and IAU 2006/2000A
// celestial-to-intermediate matrix. Also the place the elements moved straight along by
// their 10-day changes give (how the place was once computed).
struct Place {
  double ra = 0, dec = 0, distance = 0;
  double linearRA = 0, linearDec = 0;
};
Place TopocentricPlace(const CurrentEvent& ev, int year, int month, double dayUTC, const ObservatorySite& site) {
  double jd0, jd1;
  eraCal2jd(year, month, 1, &jd0, &jd1);
  const double utc = jd0 + jd1 + (dayUTC - 1);
  int iy, im, id;
  double fd, dat;
  eraJd2cal(utc, 0, &iy, &im, &id, &fd);
  eraDat(iy, im, id, fd, &dat);
  const double tt = utc + (32.184 + dat) / 86400;
  double c2i[3][3], cirs[3], s[3];
  const double angle = eraEra00(utc, 0) + site.longitudeDegrees / kDeg;
  cirs[0] = site.rhoCosPhiAU * std::cos(angle);
  cirs[1] = site.rhoCosPhiAU * std::sin(angle);
  cirs[2] = site.rhoSinPhiAU;
  eraC2i06a(tt, 0, c2i);
  eraTrxp(c2i, cirs, s);
  // The place from the elements moved by w times their changes, perturbed or not.
  auto seen = [&](double w, bool perturbed, double& ra, double& dec, double& distance) {
    double gra, gdec, r, gdelta;
    float mag, phase;
    EXPECT_TRUE(PositionFromElements(tt, 0, 0, 0, 0, 0, ev.EpochJD + 10 * w, ev.ElemMA + w * ev.RateMA,
                                     ev.ElemQ + w * ev.RateQ, ev.ElemE + w * ev.RateE, ev.ElemI + w * ev.RateI,
                                     ev.ElemNode + w * ev.RateNode, ev.ElemPeri + w * ev.RatePeri, ev.ElemH, ev.ElemG,
                                     ev.ElemLogR, 0, gra, gdec, r, gdelta, mag, phase));
    double g[3], topo[3];
    eraS2p(gra, gdec, gdelta, g);
    const testing::Vec d = perturbed ? Perturbation(ev, tt - gdelta * testing::kLightDayPerAU) : testing::Vec{};
    const double moved[3] = {g[0] + d.x, g[1] + d.y, g[2] + d.z};
    for (int k = 0; k < 3; ++k) topo[k] = moved[k] - s[k];
    eraP2s(topo, &ra, &dec, &distance);
    ra = eraAnp(ra);
  };
  Place p;
  seen(0, !FixedOrbit(ev), p.ra, p.dec, p.distance);
  double distance = 0;
  seen(std::floor((tt - ev.EpochJD) * 20) / 200, false, p.linearRA, p.linearDec, distance);
  return p;
}

// An asteroid line of a position (RA to 0.001 s, Dec to 0.01", the day to 1e-5).
std::string AsteroidLine(int number, int year, int month, double day, double ra, double dec, int code, int weight) {
  const double h = eraAnp(ra) * kDeg / 15, d = std::fabs(dec) * kDeg;
  char raText[32], decText[32], text[128];
  const long ms = std::lround(h * 3600000);
  std::snprintf(raText, sizeof raText, "%02ld%02ld%06.3f", ms / 3600000, ms / 60000 % 60, (ms % 60000) / 1000.0);
  const long cs = std::lround(d * 360000);
  std::snprintf(decText, sizeof decText, "%c%02ld%02ld%05.2f", dec < 0 ? '-' : '+', cs / 360000, cs / 6000 % 60,
                (cs % 6000) / 100.0);
  std::snprintf(text, sizeof text, "%-4d%4d%02d%08.5f%s%s%03d%d", number, year, month, day, raText, decText, code,
                weight);
  return LeftField(text, kAsteroidLineLength);
}

TEST(AsteroidOffset, KnownAnswerOfOneArcsecondInDeclination) {
  const CurrentEvent hesperia = Hesperia(), irene = Irene();
  ASSERT_TRUE(FixedOrbit(hesperia));
  ASSERT_FALSE(FixedOrbit(irene));
  std::string warning;
  const ObservatoryTable sites = ReadObservatoryTable(testing::SampleData("asteroid/observty.iau"), &warning);
  ASSERT_TRUE(warning.empty()) << warning;
  // Positions in the first hour of the elements' epoch day, on the event's day, and days
  // to weeks before and after it. For Irene, elements moved straight along their 10-day
  // changes stray from the orbit by `linear` arcseconds or more (the place the offsets
  // were once taken from); the correction must follow the orbit all the same.
  struct Case {
    const CurrentEvent* ev;
    int year, month;
    double day;
    double linear;  // arcseconds
  };
  const Case cases[] = {
      {&hesperia, 2022, 8, 9.00100, 0},  {&hesperia, 2022, 8, 9.01234, 0}, {&hesperia, 2022, 8, 9.03000, 0},
      {&hesperia, 2022, 7, 13.25000, 0}, {&irene, 2024, 12, 16.01000, 0},  {&irene, 2024, 12, 19.43000, 0.1},
      {&irene, 2024, 12, 12.60000, 0.3}, {&irene, 2024, 12, 4.21000, 1.5},   {&irene, 2024, 11, 19.87000, 5},
      {&irene, 2024, 12, 22.05000, 0.1},
  };
  // Mauna Kea (568) and Siding Spring (413): parallaxes of several arcseconds.
  for (int code : {568, 413}) {
    const ObservatorySite site = SiteOfRecord(sites[static_cast<size_t>(code)]);
    for (const Case& c : cases) {
      const CurrentEvent& ev = *c.ev;
      SCOPED_TRACE(Trim(ev.ObjectLabel) + ", code " + std::to_string(code) + ", " + std::to_string(c.year) + "/" +
                   std::to_string(c.month) + "/" + std::to_string(c.day));
      const Place place = TopocentricPlace(ev, c.year, c.month, c.day, site);
      const double linear = eraSeps(place.ra, place.dec, place.linearRA, place.linearDec) / kArcsec;
      EXPECT_GE(linear, c.linear);
      if (code == 568 && c.linear > 0)
        std::cout << "[ measured ] " << Trim(ev.ObjectLabel) << " " << c.year << "/" << c.month << "/" << c.day
                  << ": elements moved straight along stray " << linear << "\" from the orbit\n";
      AstrometryPosition obs;
      obs.year = c.year;
      obs.month = c.month;
      obs.day = c.day;
      obs.code = code;
      obs.weight = 1;
      obs.ra = place.ra;
      obs.dec = place.dec + 1.0 * kArcsec;
      const double deltaT = DeltaTSeconds(ev.ElemEpochYear, ev.ElemEpochMonth, 15);
      PlaneOffset o;
      double distance = 0;
      ASSERT_TRUE(AsteroidOffset(obs, ev, site, deltaT, o, &distance));
      EXPECT_NEAR(distance, place.distance, 1e-7);
      // dY = 1.000" x D / 8.794 Earth radii; read back in arcseconds.
      const double s = kEarthRadiusArcsecAt1AU / distance;
      EXPECT_NEAR(o.dY * s, 1.000, 0.001);
      EXPECT_NEAR(o.dX * s, 0.000, 0.001);
      EXPECT_NEAR(o.dY, 1.000 * distance / 8.794, 0.001 / 8.794 * distance);

      // Without the site, the parallax (arcseconds) would be the offset.
      ObservatorySite centre;
      ASSERT_TRUE(AsteroidOffset(obs, ev, centre, deltaT, o, &distance));
      EXPECT_GT(std::hypot(o.dX, o.dY - 1.0 / s) * s, 0.5);
    }
  }
}

TEST(UpdateObservationOffsets, FileOfComputedPositions) {
  testing::TempProgramFolder folder;
  const CurrentEvent ev = Hesperia();
  const ObservatoryTable sites = ReadObservatoryTable(testing::SampleData("asteroid/observty.iau"));
  const ObservatorySite mk = SiteOfRecord(sites[568]);
  std::vector<std::string> lines;
  for (double day : {9.00100, 9.02000}) {
    const Place p = TopocentricPlace(ev, 2022, 8, day, mk);
    lines.push_back(AsteroidLine(69, 2022, 8, day, p.ra, p.dec + kArcsec, 568, 2));
  }
  // The same position reported for a code without a site, for the geocentre (500) and
  // one ten arcminutes off (beyond 3 Earth radii: blank).
  const Place p = TopocentricPlace(ev, 2022, 8, 9.01, mk);
  lines.push_back(AsteroidLine(69, 2022, 8, 9.01, p.ra, p.dec, 247, 1));
  const Place g = TopocentricPlace(ev, 2022, 8, 9.01, ObservatorySite{});
  lines.push_back(AsteroidLine(69, 2022, 8, 9.01, g.ra, g.dec, 500, 1));
  lines.push_back(AsteroidLine(69, 2022, 8, 9.01, p.ra, p.dec + 600 * kArcsec, 568, 1));
  lines[0].replace(42, 12, "9.999 9.999 ");  // earlier offsets are replaced
  // As this program writes the file, and as a text editor may leave it: LF, the blanks at
  // the line ends removed, a byte-order mark in front, no last line end.
  std::string edited(kByteOrderMark);
  for (const std::string& l : lines) edited += TrimRight(l) + "\n";
  edited.pop_back();
  for (const std::string& text : {JoinLines(lines, "\r\n"), edited}) {
    SCOPED_TRACE(text.substr(0, 3) == kByteOrderMark ? "a text editor's file" : "the program's file");
    const fs::path file = folder.Write("asteroid/20220805.ast", text);

    const OffsetUpdate u = UpdateObservationOffsets(file, ev, sites);
    ASSERT_TRUE(u.written) << u.problem;
    EXPECT_EQ(u.records, 5);
    EXPECT_EQ(u.withOffsets, 3);
    ASSERT_EQ(u.warnings.size(), 1u);
    EXPECT_NE(u.warnings[0].find("247"), std::string::npos);

    // Rewritten with a carriage return after each record, positions untouched.
    const std::string bytes = *ReadFile(file);
    ASSERT_EQ(bytes.size(), 5 * 55u);
    const AstrometryFileContents c = ParseAstrometryFile(bytes, AstrometryKind::Asteroid, "");
    ASSERT_TRUE(c.problem.empty());
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(bytes[55 * i + 54], '\r');
      EXPECT_EQ(c.lines[i].substr(0, 42), lines[i].substr(0, 42));
    }
    // The rounded fields (0.001 s, 0.01", 1e-5 day) leave the arcsecond to about 0.01".
    const double s = kEarthRadiusArcsecAt1AU / ev.ObjectDistance;
    for (size_t i : {0u, 1u}) {
      const AstrometryRecord r = SplitAstrometryLine(c.lines[i], AstrometryKind::Asteroid);
      EXPECT_NEAR(Val(r.dY) * s, 1.0, 0.02) << c.lines[i];
      EXPECT_NEAR(Val(r.dX) * s, 0.0, 0.02) << c.lines[i];
      EXPECT_EQ(r.dY.size(), 6u);
      EXPECT_EQ(r.dY.substr(0, 2), "0.");  // leading digit, left-aligned
    }
    EXPECT_EQ(c.lines[2].substr(42), std::string(12, ' '));   // no site
    EXPECT_NE(c.lines[3].substr(42), std::string(12, ' '));   // the geocentre
    EXPECT_NEAR(Val(c.lines[3].substr(42, 6)) * s, 0.0, 0.02);
    EXPECT_EQ(c.lines[4].substr(42), std::string(12, ' '));   // 3 Earth radii or more
  }
}

TEST(UpdateOffsets, AnOffsetIsWrittenOnlyWhereItsTextReadsBackBelowThreeRadii) {
  // What the correction writes into an offset column, the reader of the file must take: an
  // offset that rounds to 3.000 in its three decimals is written blank, as 3 and more are.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    bool written;
  } cases[] = {{0, true},         {2.999, true},   {-2.999, true}, {2.99949, true}, {2.9996, false},
               {-2.9996, false},  {2.99999, false}, {3, false},     {-3, false},     {nan, false},
               {inf, false},      {-inf, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(OffsetWritable(c.value), c.written);
    if (!c.written) continue;
    AstrometryRecord r;
    r.dX = OffsetColumnText(c.value);
    r.dY = OffsetColumnText(0);
    EXPECT_EQ(AstrometryOffsetProblem(r), "") << r.dX;
  }
}

TEST(UpdateOffsets, FilesThatAreNotRecordsAreLeftAlone) {
  testing::TempProgramFolder folder;
  const CurrentEvent ev = Hesperia();
  const ObservatoryTable sites = ReadObservatoryTable(testing::SampleData("asteroid/observty.iau"));
  const std::string line = AsteroidLine(69, 2022, 8, 9.01, 1, -0.2, 568, 1);
  const struct {
    std::string bytes;
    const char* line;  // the line the message names
    const char* what;  // and what it says of it
  } cases[] = {
      {line + "\r" + line + "  \r", "Line 2", "has 56 characters"},               // a star line
      {line + "\n" + line + "x\n", "Line 2", "has 55 characters"},                // a line too long
      // Fields that do not read as numbers within their ranges.
      {"69  9e99" + line.substr(8) + "\r", "Line 1", "20220805.ast: The year \"9e99\""},
      {line + "\r" + line.substr(0, 38) + "9e9" + line.substr(41) + "\r", "Line 2",
       "20220805.ast: The observatory code \"9e9\""},
  };
  for (const auto& c : cases) {
    const fs::path file = folder.Write("asteroid/20220805.ast", c.bytes);
    const OffsetUpdate u = UpdateObservationOffsets(file, ev, sites);
    EXPECT_FALSE(u.written);
    EXPECT_EQ(u.problem.rfind(std::string(c.line) + " of the astrometry file ", 0), 0u) << u.problem;
    EXPECT_NE(u.problem.find("20220805.ast"), std::string::npos);
    EXPECT_NE(u.problem.find(c.what), std::string::npos) << u.problem;
    EXPECT_EQ(*ReadFile(file), c.bytes);
  }
  const fs::path missing = folder.path() / "asteroid" / "20220806.str";
  EXPECT_FALSE(UpdateStarOffsets(missing, ev).written);
  EXPECT_FALSE(fs::exists(missing));
}

TEST(StarOffset, CatalogueMinusObservedAcrossZeroHours) {
  CurrentEvent ev;
  ev.ObjectDistance = 1.7588f;  // 8.794 / 1.7588 = 5" per Earth radius
  const double s = kEarthRadiusArcsecAt1AU / ev.ObjectDistance;
  struct Case {
    double starRA, starDec, obsRA, obsDec, dX, dY;  // radians; offsets in arcseconds
  } cases[] = {
      {1.0, 0.3, 1.0 - 0.5 * kArcsec / std::cos(0.3), 0.3, 0.5, 0},  // observed west: shift east
      {1.0, 0.3, 1.0, 0.3 + 0.25 * kArcsec, 0, -0.25},
      // The catalogue place just after 0 hours, the measured one just before.
      {0.05 * 15 * kArcsec, 0.2, 2 * M_PI - 0.05 * 15 * kArcsec, 0.2, 1.5 * std::cos(0.2), 0},
      {2 * M_PI - 0.05 * 15 * kArcsec, -0.2, 0.05 * 15 * kArcsec, -0.2, -1.5 * std::cos(0.2), 0},
  };
  for (const auto& c : cases) {
    ev.StarRA2000 = c.starRA;
    ev.StarDec2000 = c.starDec;
    AstrometryPosition obs;
    obs.ra = c.obsRA;
    obs.dec = c.obsDec;
    const PlaneOffset o = StarOffset(obs, ev);
    EXPECT_NEAR(o.dX * s, c.dX, 1e-6);
    EXPECT_NEAR(o.dY * s, c.dY, 1e-6);
  }
}

TEST(UpdateStarOffsets, PositionsAndThePlaceholder) {
  testing::TempProgramFolder folder;
  CurrentEvent ev;
  ev.ObjectDistance = 1.7588f;
  ev.StarRA2000 = 1.2 * 15 / kDeg;  // 1h 12m
  ev.StarDec2000 = -11.5 / kDeg;
  // Observed 0.4" south of the catalogue: catalogue minus observed is north, 0.08 radii.
  std::string star =
      "123456" + AsteroidLine(1, 2022, 8, 9.5, ev.StarRA2000, ev.StarDec2000 - 0.4 * kArcsec, 413, 3).substr(4);
  star.resize(kStarLineLength, ' ');
  const fs::path file = folder.Write("asteroid/20220805.str", star + "\r" + StarPlaceholderLine("123456") + "\r");
  const OffsetUpdate u = UpdateStarOffsets(file, ev);
  ASSERT_TRUE(u.written) << u.problem;
  EXPECT_EQ(u.records, 1);
  const auto lines = ReadAstrometryFile(file, AstrometryKind::Star).lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(44), "0.000 0.080 ");
  EXPECT_EQ(lines[1], StarPlaceholderLine("123456"));
}

// Lines with given offsets, weights and day columns.
std::string Offsets(const char* day, int weight, const char* dX, const char* dY, const char* month = "8 ") {
  std::string l = "69  2022" + std::string(month) + day + "000000.000-000000.00568" +
                  (weight ? std::to_string(weight) : std::string(" "));
  return l + LeftField(dX, 6) + LeftField(dY, 6);
}
std::string StarOffsets(const char* day, int weight, const char* dX, const char* dY, const char* month = "8 ") {
  return "123456" + Offsets(day, weight, dX, dY, month).substr(4);
}

TEST(TDistribution, FactorsOfTheTable) {
  const std::pair<int, float> table[] = {{2, 12.7f}, {3, 4.30f},  {4, 3.18f},  {5, 2.78f}, {6, 2.57f},
                                         {7, 2.45f}, {8, 2.36f},  {9, 2.31f},  {10, 2.26f}, {11, 2.23f},
                                         {12, 2.20f}, {13, 2.1f}, {40, 2.1f}, {1, 2.1f},  {0, 2.1f}};
  for (auto [x, f] : table) EXPECT_EQ(TDistribution(x), f) << x;
}

TEST(SummariseOffsets, NinetyFivePercentLimitsOfTwelveAndThirteenRecords) {
  // Twelve records alternating +-0.1 in x: Q = 0.12; the 13th adds a record at the mean.
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(Offsets("09.10000", 1, i % 2 ? "0.100" : "-0.100", "0.050"));
  PathCorrection c = SummariseOffsets(lines, {});
  EXPECT_EQ(c.asteroid.usable, 12);
  EXPECT_NEAR(c.asteroid.errorX, std::sqrt(0.12) / std::sqrt(11.0) / std::sqrt(12.0) * 2.20, 1e-7);
  EXPECT_NEAR(c.asteroid.errorY, 0, 1e-9);
  lines.push_back(Offsets("09.10000", 1, "0.000", "0.050"));
  c = SummariseOffsets(lines, {});
  EXPECT_EQ(c.asteroid.usable, 13);
  EXPECT_NEAR(c.asteroid.errorX, std::sqrt(0.12) / std::sqrt(12.0) / std::sqrt(13.0) * 2.1, 1e-7);
  EXPECT_NEAR(c.errorX, c.asteroid.errorX, 1e-12);  // no star positions: nothing added
  EXPECT_NE(c.report.find("  Asteroid         X: +/- " +
                          std::to_string(std::lround(c.asteroid.errorX * 6378)) + "km   Y: +/- 0km\n"),
            std::string::npos);
}

TEST(SummariseOffsets, OffsetsBeyondTheirColumnsDropOut) {
  // Offset columns no correction writes (3 radii and more are written blank) read as no
  // offset, and the figures stay those of the sound lines.
  const std::vector<std::string> asteroids = {Offsets("05.10000", 1, "0.200", "0.000"),
                                              Offsets("05.20000", 3, "0.600", "0.100"),
                                              Offsets("05.30000", 5, "9e99", "1e99"),
                                              Offsets("05.40000", 5, "-1e300", "0.100")};
  const std::vector<std::string> stars = {StarOffsets("05.10000", 1, "9e99", "-9e99"),
                                          StarOffsets("05.20000", 1, "0.010", "0.020")};
  const PathCorrection c = SummariseOffsets(asteroids, stars);
  EXPECT_EQ(c.asteroid.usable, 2);
  EXPECT_EQ(c.star.usable, 1);
  EXPECT_NEAR(c.asteroid.meanX, 0.5, 1e-12);
  EXPECT_NEAR(c.asteroid.errorX, std::sqrt(0.1) / std::sqrt(2.0) * 12.7, 1e-6);
  EXPECT_EQ(c.pairs, 1);
  EXPECT_NE(c.report.find("X: +/- " + std::to_string(std::lround(c.asteroid.errorX * 6378)) + "km"),
            std::string::npos);
  EXPECT_EQ(c.report.find("out of range"), std::string::npos);
  const AstrometryPosition p = ReadAstrometryPosition(SplitAstrometryLine(asteroids[2], AstrometryKind::Asteroid));
  EXPECT_EQ(p.dX, 0);
  EXPECT_EQ(p.dY, 0);
}

TEST(SummariseOffsets, ASinglePositionAddsNoEstimateToTheOtherFiles) {
  // Two asteroid positions (weights 1 and 3, dX 0.2 and 0.6: 95% limit sqrt(0.1) / sqrt(2)
  // x 12.7 = 2.84 radii) and one star position, or the other way round: the boxes hold
  // the known figure, never less than the report shows; the single position is said to
  // add no estimate of its own.
  const std::vector<std::string> twoAsteroids = {Offsets("05.10000", 1, "0.200", "0.000"),
                                                 Offsets("05.20000", 3, "0.600", "0.100")};
  const std::vector<std::string> twoStars = {StarOffsets("05.30000", 1, "0.200", "0.000"),
                                             StarOffsets("05.40000", 3, "0.600", "0.100")};
  // Deviations from the weighted means 0.5 and 0.075: -0.3 and 0.1, -0.075 and 0.025.
  const double twoFigureX = std::sqrt(0.1) / std::sqrt(2.0) * 12.7;
  const double twoFigureY = std::sqrt(0.075 * 0.075 + 0.025 * 0.025) / std::sqrt(2.0) * 12.7;
  struct {
    const char* what;
    std::vector<std::string> asteroids, stars;
    const char* single;  // the sentence about the single position
  } cases[] = {
      {"one star position", twoAsteroids, {StarOffsets("05.30000", 2, "0.010", "-0.020")},
       "The single star position adds no estimate of its own: the uncertainty is that of the asteroid positions."},
      {"one asteroid position", {Offsets("05.10000", 2, "0.010", "-0.020")}, twoStars,
       "The single asteroid position adds no estimate of its own: the uncertainty is that of the star positions."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PathCorrection p = SummariseOffsets(c.asteroids, c.stars);
    EXPECT_LT(p.pairs, 2);
    EXPECT_TRUE(p.errorKnown);
    EXPECT_NEAR(p.errorX, twoFigureX, 1e-6);
    EXPECT_NEAR(p.errorY, twoFigureY, 1e-6);
    // What the report shows in km is what the boxes hold.
    const std::string km = "X: +/- " + std::to_string(std::lround(twoFigureX * 6378)) + "km";
    EXPECT_NE(p.report.find(km), std::string::npos) << p.report;
    EXPECT_NE(p.report.find("a single position: no uncertainty"), std::string::npos) << p.report;
    EXPECT_NE(p.report.find(std::string("No simultaneous astrometry\n\n") + c.single), std::string::npos) << p.report;
    EXPECT_EQ(p.report.find("default uncertainty"), std::string::npos) << p.report;
  }
}

TEST(SummariseOffsets, MeansLimitsPairsAndReport) {
  // Weights 1 and 3 with dX 0.2 and 0.6: mean 0.5; the scatter is not weighted.
  PathCorrection c = SummariseOffsets({Offsets("05.10000", 1, "0.200", "0.000"), Offsets("05.20000", 3, "0.600", "0.100")},
                                      {});
  EXPECT_NEAR(c.asteroid.meanX, 0.5, 1e-12);
  EXPECT_NEAR(c.asteroid.errorX, std::sqrt(0.1) / std::sqrt(2.0) * 12.7, 1e-6);  // about 2.84
  EXPECT_NEAR(c.dX, 0.5, 1e-12);
  EXPECT_EQ(OffsetBoxText(c.dX), ".500");
  EXPECT_EQ(OffsetBoxText(-0.045), "-.045");

  // A single usable record: its offset, but no uncertainty to show.
  c = SummariseOffsets({Offsets("05.10000", 3, "0.500", "-0.100"), Offsets("05.20000", 2, "0.000", "0.000")},
                       {StarPlaceholderLine("123456")});
  EXPECT_EQ(c.asteroid.usable, 1);
  EXPECT_NEAR(c.dX, 0.5, 1e-12);
  EXPECT_FALSE(c.errorKnown);
  EXPECT_EQ(c.errorX, 0);
  EXPECT_EQ(c.report,
            "Uncertainty of path location - at level of 95% confidence.\n\n"
            "  Asteroid         a single position: no uncertainty\n"
            "  Star                no positions\n"
            "  Star - Asteroid   No simultaneous astrometry\n\n"
            "A single position gives no uncertainty: the plot keeps the default uncertainty.");
  EXPECT_EQ(c.report.find("+/- 0km"), std::string::npos);

  // A blank weight adds to the scatter, not to the mean.
  c = SummariseOffsets({Offsets("05.10000", 2, "0.300", "0.000"), Offsets("05.20000", 0, "0.900", "0.000")}, {});
  EXPECT_NEAR(c.asteroid.meanX, 0.3, 1e-12);
  EXPECT_NEAR(c.asteroid.errorX, std::sqrt(0.36) / std::sqrt(2.0) * 12.7, 1e-6);  // deviations 0 and 0.6

  // Pairs: the same year, month and day with its fraction; a star record pairs once, an
  // asteroid record may serve several. Same day columns in another month do not pair.
  const std::vector<std::string> asteroids = {Offsets("05.10000", 1, "0.100", "0.200"),
                                              Offsets("05.20000", 1, "0.300", "0.400")};
  std::vector<std::string> stars = {StarOffsets("05.10000", 1, "-0.050", "0.010"),
                                    StarOffsets("05.10000", 1, "0.050", "-0.010"),
                                    StarOffsets("05.20000", 1, "0.050", "0.030", "9 ")};
  c = SummariseOffsets(asteroids, stars);
  EXPECT_EQ(c.pairs, 2);
  EXPECT_NEAR(c.dX, 0.2 + 0.05 / 3, 1e-12);
  // Pair sums 0.05 and 0.15 in x about the shift 0.21667.
  const double qx = std::pow(0.05 - c.dX, 2) + std::pow(0.15 - c.dX, 2);
  EXPECT_NEAR(c.pairErrorX, std::sqrt(qx) / 1 / std::sqrt(2.0) * 12.7, 1e-6);
  EXPECT_NEAR(c.errorX, c.pairErrorX, 1e-12);  // the pairs' figure, larger than the files' sum
  EXPECT_GT(c.errorX, c.asteroid.errorX + c.star.errorX);
  EXPECT_NE(c.report.find("  Star - Asteroid   X: +/- " + std::to_string(std::lround(c.pairErrorX * 6378)) + "km  Y: +/- "),
            std::string::npos);
  // Fewer than two pairs: the two files' figures add up.
  stars.pop_back();
  stars[1] = StarOffsets("05.30000", 1, "0.050", "-0.010");
  c = SummariseOffsets(asteroids, stars);
  EXPECT_EQ(c.pairs, 1);
  EXPECT_TRUE(c.errorKnown);
  EXPECT_NEAR(c.errorX, c.asteroid.errorX + c.star.errorX, 1e-12);
}

}  // namespace
}  // namespace tarven
