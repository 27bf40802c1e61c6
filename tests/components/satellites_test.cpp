// The satellite component against the JPL satellite ephemerides as swetest gives them
// (tests/data/components/satellites: recorded values, see its README), and its answers
// to every date and number it can be called with.
#include "components/satellites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/crc32c.h"
#include "common/files.h"
#include "components/ephemerides.h"
#include "components/satellite_tables.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::SampleData;
using testing::TestData;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAU = 149597870.7;

struct Reference {
  double jd;
  int planet, moon;
  double xyz[3];                       // km from the barycentre, geometric
  double moonRA, moonDec, moonAU;      // astrometric, degrees
  double planetRA, planetDec, planetAU;
};

const std::vector<Reference>& References() {
  static const std::vector<Reference> rows = [] {
    std::vector<Reference> out;
    std::ifstream in(TestData("components/satellites/swetest_offsets.csv"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::replace(line.begin(), line.end(), ',', ' ');
      std::istringstream f(line);
      Reference r;
      f >> r.jd >> r.planet >> r.moon >> r.xyz[0] >> r.xyz[1] >> r.xyz[2] >> r.moonRA >> r.moonDec >>
          r.moonAU >> r.planetRA >> r.planetDec >> r.planetAU;
      if (f) out.push_back(r);
    }
    return out;
  }();
  return rows;
}

// The committed tables and their checksums, read once.
const std::string& ShippedTables() {
  static const std::string bytes = *ReadFile(SampleData("planets/Satellites.dat"));
  return bytes;
}
const std::string& ShippedChecksums() {
  static const std::string text = *ReadFile(SampleData("planets/Satellites.crc"));
  return text;
}

// The component reads the committed tables for these tests.
class SatellitesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenSatelliteTables(SampleData("planets/Satellites.dat")));
  }
  static void TearDownTestSuite() { ResetSatelliteTables(); }
};

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The vector of a direction and distance.
void Vector(double ra, double dec, double distance, double v[3]) {
  v[0] = distance * std::cos(dec) * std::cos(ra);
  v[1] = distance * std::cos(dec) * std::sin(ra);
  v[2] = distance * std::sin(dec);
}

// Tangent-plane offset (km at the planet's distance) of a direction from the planet's.
void Standard(double ra0, double dec0, double ra, double dec, double distanceKm, double& x,
              double& y) {
  const double c = std::sin(dec0) * std::sin(dec) + std::cos(dec0) * std::cos(dec) * std::cos(ra - ra0);
  x = std::cos(dec) * std::sin(ra - ra0) / c * distanceKm;
  y = (std::cos(dec0) * std::sin(dec) - std::sin(dec0) * std::cos(dec) * std::cos(ra - ra0)) / c *
      distanceKm;
}

// Mean elements: the largest error measured over their span (data/README.md), per moon.
const std::map<std::pair<int, int>, double> kElementsLimitKm = {
    {{4, 1}, 26},
    {{4, 2}, 45},
    {{5, 1}, 436},
    {{5, 2}, 1484},
    {{5, 3}, 78},
    {{5, 4}, 1336},
    {{6, 1}, 1254},
    {{6, 2}, 529},
    {{6, 3}, 711},
    {{6, 4}, 806},
    {{6, 5}, 636},
    {{6, 6}, 949},
    {{6, 7}, 4538},
    {{6, 8}, 182},
    {{7, 1}, 742},
    {{7, 2}, 748},
    {{7, 3}, 2151},
    {{7, 4}, 2782},
    {{7, 5}, 5},
    {{8, 1}, 38},
    {{8, 2}, 973},
    {{9, 1}, 20},
};

TEST_F(SatellitesTest, OffsetsMatchTheJplSatelliteEphemerides) {
  // The geometric offset from the barycentre, and the moon's place in the sky relative to
  // its planet's as seen from the Earth (both at their own light-time dates), in km at
  // the planet's distance.
  JplEphemeris& de = testing::SampleDE405();
  SetPreferredEphemeris(&de);
  constexpr double kDeg = kPi / 180;
  ASSERT_GT(References().size(), 1000u);
  std::map<std::pair<int, int>, int> tableRows;
  for (const Reference& r : References()) {
    if (r.moon == 0) continue;
    const auto key = std::make_pair(r.planet, r.moon);
    SCOPED_TRACE(SatelliteName(r.planet, r.moon) + " at JD " + std::to_string(r.jd));
    const SatelliteSourceKind kind = SatelliteSource(r.planet, r.moon, r.jd);
    double xyz[3];
    ASSERT_TRUE(SatelliteBarycentricOffset(r.jd, r.planet, r.moon, xyz));
    SatellitePlace place;
    ASSERT_TRUE(SatellitePosition(r.jd, -1, r.planet, r.moon, place));
    double ra, dec, delta;
    ASSERT_TRUE(PlanetEphemeris(r.jd, r.planet, 0, 2, 0, ra, dec, delta));
    double ours[2], theirs[2];
    Standard(ra, dec, ra + place.dRA, dec + place.dDec, delta * kAU, ours[0], ours[1]);
    // The reference's moon less its planet (swetest takes the planets from another theory,
    // whose errors of some thousand km cancel in the difference but would turn the
    // projection of Nereid's offset, millions of km deep, by some km), put at our planet.
    double theirsMoon[3], theirsPlanet[3], seen[3];
    Vector(r.moonRA * kDeg, r.moonDec * kDeg, r.moonAU * kAU, theirsMoon);
    Vector(r.planetRA * kDeg, r.planetDec * kDeg, r.planetAU * kAU, theirsPlanet);
    Vector(ra, dec, delta * kAU, seen);
    for (int k = 0; k < 3; ++k) seen[k] += theirsMoon[k] - theirsPlanet[k];
    Standard(ra, dec, std::atan2(seen[1], seen[0]),
             std::atan2(seen[2], std::hypot(seen[0], seen[1])), delta * kAU, theirs[0],
             theirs[1]);
    const double error = Distance(xyz, r.xyz);
    const double skyError = std::hypot(ours[0] - theirs[0], ours[1] - theirs[1]);
    if (kind == SatelliteSourceKind::Tables) {
      EXPECT_LT(error, 10.0);
      EXPECT_LT(skyError, 10.0);
      ++tableRows[key];
    } else {
      ASSERT_EQ(kind, SatelliteSourceKind::MeanElements);
      ASSERT_TRUE(kElementsLimitKm.count(key));
      EXPECT_LT(error, kElementsLimitKm.at(key));
      EXPECT_LT(skyError, kElementsLimitKm.at(key));
    }
  }
  SetPreferredEphemeris(nullptr);
  // The bundled file holds tables of the Galilean moons, Saturn's first eight, Uranus's
  // five main moons and Nereid (Phobos, Deimos, Triton and Charon keep to their mean
  // elements, good to some tens of km).
  const std::pair<int, int> tableBacked[] = {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 1}, {6, 2},
                                             {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}, {6, 8},
                                             {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {8, 2}};
  for (const auto& [planet, moon] : tableBacked) {
    double start, end;
    EXPECT_TRUE(SatelliteTableSpan(planet, moon, start, end)) << SatelliteName(planet, moon);
  }
  // Every moon with a table was checked at 30 dates or more inside its span.
  for (int planet = 4; planet <= 9; ++planet)
    for (int moon = 1; moon <= SatelliteCount(planet); ++moon) {
      double start, end;
      if (SatelliteTableSpan(planet, moon, start, end)) {
        EXPECT_GE((tableRows[{planet, moon}]), 30) << SatelliteName(planet, moon);
      }
    }
}

TEST_F(SatellitesTest, MeanElementsStayWithinTheirMeasuredAccuracy) {
  // Without the tables, at the same dates.
  ASSERT_FALSE(OpenSatelliteTables(fs::path()));
  for (const Reference& r : References()) {
    if (r.moon == 0) continue;
    double xyz[3];
    ASSERT_TRUE(SatelliteBarycentricOffset(r.jd, r.planet, r.moon, xyz));
    EXPECT_LT(Distance(xyz, r.xyz), kElementsLimitKm.at({r.planet, r.moon}))
        << SatelliteName(r.planet, r.moon) << " at JD " << r.jd;
  }
  ASSERT_TRUE(OpenSatelliteTables(SampleData("planets/Satellites.dat")));
}

TEST_F(SatellitesTest, PlanetCentreFromTheMassesOfTheMoons) {
  // Moon 0: the planet's centre from its system's barycentre (swetest's centre of body).
  int rows = 0;
  for (const Reference& r : References()) {
    if (r.moon != 0) continue;
    double xyz[3];
    ASSERT_TRUE(SatelliteBarycentricOffset(r.jd, r.planet, 0, xyz));
    EXPECT_LT(Distance(xyz, r.xyz), 10.0) << r.planet << " at JD " << r.jd;
    ++rows;
  }
  EXPECT_GT(rows, 200);
}

TEST_F(SatellitesTest, SkyOffsetsAllowForTheLightTimeOfEachMoon) {
  // The moon's astrometric place computed here the textbook way: its system's barycentre
  // from DE405 plus its offset, both at the moon's own light-time date (iterated), minus
  // the Earth at jd; against the planet's place plus the component's dRA, dDec. Taking
  // the moon at the planet's light-time date instead errs by up to some 100 km
  // (Callisto, Iapetus), ignoring light time by tens of thousands.
  JplEphemeris& de = testing::SampleDE405();
  SetPreferredEphemeris(&de);
  const double c = 299792.458 * 86400.0 / kAU;  // AU per day
  int rows = 0;
  for (const Reference& r : References()) {
    if (r.moon == 0) continue;
    SatellitePlace place;
    ASSERT_TRUE(SatellitePosition(r.jd, -1, r.planet, r.moon, place));
    double ra, dec, delta;
    ASSERT_TRUE(PlanetEphemeris(r.jd, r.planet, 0, 2, 0, ra, dec, delta));
    double earth[6], bary[6], moon[3], offset[3], planet[3];
    ASSERT_TRUE(de.State(r.jd, 3, 12, earth));
    double tau = delta / c;
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(de.State(r.jd - tau, r.planet, 12, bary));
      for (int k = 0; k < 3; ++k) planet[k] = bary[k] - earth[k];
      tau = std::sqrt(planet[0] * planet[0] + planet[1] * planet[1] + planet[2] * planet[2]) / c;
    }
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(de.State(r.jd - tau, r.planet, 12, bary));
      ASSERT_TRUE(SatelliteBarycentricOffset(r.jd - tau, r.planet, r.moon, offset));
      for (int k = 0; k < 3; ++k) moon[k] = bary[k] + offset[k] / kAU - earth[k];
      tau = std::sqrt(moon[0] * moon[0] + moon[1] * moon[1] + moon[2] * moon[2]) / c;
    }
    const double moonRA = std::atan2(moon[1], moon[0]);
    const double moonDec = std::atan2(moon[2], std::hypot(moon[0], moon[1]));
    double ours[2], theirs[2];
    Standard(ra, dec, ra + place.dRA, dec + place.dDec, delta * kAU, ours[0], ours[1]);
    Standard(std::atan2(planet[1], planet[0]), std::atan2(planet[2], std::hypot(planet[0], planet[1])),
             moonRA, moonDec, delta * kAU, theirs[0], theirs[1]);
    EXPECT_LT(std::hypot(ours[0] - theirs[0], ours[1] - theirs[1]), 2.0)
        << SatelliteName(r.planet, r.moon) << " at JD " << r.jd;
    ++rows;
  }
  SetPreferredEphemeris(nullptr);
  EXPECT_GT(rows, 500);
}

TEST_F(SatellitesTest, TitanOccultsTwentyEightSagittariiWhenItWasObserved) {
  // Titan occulted 28 Sgr (HIP 92111) on 1989 July 3; the observers in Europe and the
  // Middle East timed it between 22:39 and 22:45 UT, and the shadow's centre crossed
  // southern Europe (central flashes were seen there). The star's place from the
  // Hipparcos catalogue (new reduction: ICRS, epoch J2000, proper motion in mas/yr),
  // Saturn's from DE405, Titan's from the component: the closest approach seen from the
  // Earth's centre must fall in that window, the shadow's axis within the Earth's radius
  // and north of the centre. An error of Titan's offset of a few thousand km would
  // move the time by minutes; neglecting the light time (25,000 km) or a frame error
  // would miss the Earth.
  JplEphemeris& de = testing::SampleDE405();
  SetPreferredEphemeris(&de);
  constexpr double kDeg = kPi / 180, kMas = kDeg / 3.6e6;
  const double jd0 = 2447710.5 + 56.6 / 86400;  // 1989 July 3, 0 h UT, in TT (Delta T 56.6 s)
  const double years = (jd0 - 2451545.0) / 365.25;
  const double starDec = -22.3921778 * kDeg + 2.70 * kMas * years;
  const double starRA = 281.5858649 * kDeg + 30.70 * kMas * years / std::cos(starDec);
  double closest = 1e99, hour = 0, north = 0;
  for (double h = 22.0; h < 23.5; h += 1.0 / 3600) {
    double ra, dec, delta;
    ASSERT_TRUE(PlanetEphemeris(jd0 + h / 24, 6, 0, 2, 0, ra, dec, delta));
    SatellitePlace titan;
    ASSERT_TRUE(SatellitePosition(jd0 + h / 24, 0, 6, 6, titan));
    double x, y;
    Standard(starRA, starDec, ra + titan.dRA, dec + titan.dDec, titan.geocentricDistance * kAU,
             x, y);
    if (std::hypot(x, y) < closest) {
      closest = std::hypot(x, y);
      hour = h;
      north = y;
    }
  }
  SetPreferredEphemeris(nullptr);
  EXPECT_GT(hour, 22 + 39.0 / 60);
  EXPECT_LT(hour, 22 + 45.0 / 60);
  EXPECT_LT(closest, 6378.0);
  EXPECT_GT(north, 0.0);  // Titan north of the star: the shadow north of the Earth's centre
}

TEST(Satellites, CountsNamesAndMoonsWithoutASource) {
  const struct {
    int planet, count;
    const char* first;
    const char* last;
  } kSystems[] = {{1, 0, "", ""},
                  {2, 0, "", ""},
                  {3, 0, "", ""},
                  {4, 2, "Phobos (Mars I)", "Deimos (Mars II)"},
                  {5, 16, "Io (Jupiter I)", "Metis (Jupiter XVI)"},
                  {6, 9, "Mimas (Saturn I)", "Phoebe (Saturn IX)"},
                  {7, 15, "Ariel (Uranus I)", "Puck (Uranus XV)"},
                  {8, 2, "Triton (Neptune I)", "Nereid (Neptune II)"},
                  {9, 1, "Charon (Pluto I)", "Charon (Pluto I)"},
                  {10, 0, "", ""}};
  for (const auto& s : kSystems) {
    EXPECT_EQ(SatelliteCount(s.planet), s.count) << s.planet;
    EXPECT_EQ(SatelliteName(s.planet, 1), s.first) << s.planet;
    if (s.count > 0) {
      EXPECT_EQ(SatelliteName(s.planet, s.count), s.last) << s.planet;
    }
  }
  // The name SatelliteOffset returns is the first word of SatelliteName.
  for (int planet = 4; planet <= 9; ++planet)
    for (int moon = 1; moon <= SatelliteCount(planet); ++moon) {
      std::string name;
      int16_t diameter;
      float v[6];
      SatelliteOffset(2460000.5, -1, planet, moon, name, diameter, v[0], v[1], v[2], v[3], v[4], v[5]);
      const std::string full = SatelliteName(planet, moon);
      EXPECT_EQ(name, full.substr(0, full.find(' ')));
    }
  // Named and counted, but with no source: zeros, behind the planet, false.
  for (int moon : {8, 12, 13, 14}) {
    SatellitePlace place;
    SatelliteOrbitFigures figures;
    EXPECT_FALSE(SatellitePosition(2460000.5, 0, 7, moon, place, figures));
    EXPECT_FALSE(place.name.empty());
    EXPECT_EQ(place.dRA, 0.0f);
    EXPECT_EQ(place.separation, 0.0f);
    EXPECT_LE(place.front, 0.0f);
    EXPECT_EQ(figures.semiMajorAxis, 0.0f);
    EXPECT_GT(figures.planetDistance, 17.0f);
    EXPECT_EQ(SatelliteSource(7, moon, 2460000.5), SatelliteSourceKind::None);
  }
  EXPECT_EQ(SatelliteName(7, 8), "Bianca (Uranus VIII)");
}

TEST(Satellites, EveryDateAndNumberGetsFiniteAnswers) {
  const double dates[] = {2460000.5, 1721057.5 /* year 0 */, 0, -1e7, 1e8, std::nan(""),
                          INFINITY, 2444208.5, 2473458.5};
  const int planets[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 32767};
  const int moons[] = {-1, 0, 1, 2, 5, 16, 17, 99};
  for (double jd : dates)
    for (int planet : planets)
      for (int moon : moons) {
        SatellitePlace p;
        SatelliteOrbitFigures f;
        SatellitePosition(jd, 0, planet, moon, p, f);
        for (float v : {p.geocentricDistance, p.diameter, p.dRA, p.dDec, p.front, p.separation,
                        p.positionAngle, p.magnitude, p.planetocentricDistance, f.planetDistance,
                        f.tilt, f.positionAngle, f.perihelionAngle, f.eccentricity,
                        f.semiMajorAxis, f.nodeAngle, SatelliteOrbitTilt(),
                        SatelliteSemiMajorAxis(), SatellitePlanetDistance()})
          ASSERT_TRUE(std::isfinite(v)) << jd << " " << planet << " " << moon;
        double xyz[3];
        SatelliteBarycentricOffset(jd, planet, moon, xyz);
        ASSERT_TRUE(std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]));
      }
  // Mercury and Venus: no moons, but the planet's distance for the drawing.
  SatellitePlace p;
  EXPECT_FALSE(SatellitePosition(2460000.5, 0, 2, 1, p));
  EXPECT_GT(SatellitePlanetDistance(), 0.2f);
  EXPECT_LT(SatellitePlanetDistance(), 1.8f);
}

TEST_F(SatellitesTest, OrbitFiguresDrawTheOrbitThroughTheMoon) {
  // The drawing places the orbit point at in-plane angle phi at u = r cos phi (position
  // angle P + 90 degrees) and v = r sin phi sin B (position angle P); the half with
  // sin phi > 0 lies beyond the planet, and the pericentre at phi = omega - node - 90
  // degrees. The moon's own offset must lie on that figure.
  const struct {
    int planet, moon;
    double jd;
  } kCases[] = {{5, 1, 2460000.5}, {5, 4, 2455000.5}, {6, 6, 2452000.5}, {6, 8, 2466000.5},
                {7, 1, 2458000.5}, {7, 4, 2450000.5}, {8, 1, 2460500.5}, {8, 2, 2449000.5},
                {9, 1, 2462000.5}, {4, 2, 2461000.5}, {6, 9, 2458000.5}};
  for (const auto& c : kCases)
    for (double step : {0.0, 0.3, 1.1, 2.7, 6.1, 13.0, 97.0}) {
      const double jd = c.jd + step;
      SatellitePlace place;
      SatelliteOrbitFigures f;
      ASSERT_TRUE(SatellitePosition(jd, 0, c.planet, c.moon, place, f));
      const double s = place.separation * 206264.806, pa = place.positionAngle;
      const double u = s * std::cos(pa - f.positionAngle - kPi / 2);
      const double v = s * std::cos(pa - f.positionAngle);
      const double cosPhi = u / f.semiMajorAxis;
      const double sinPhi = v / (f.semiMajorAxis * std::sin(f.tilt));
      const double r = std::hypot(cosPhi, sinPhi);
      const double phi = std::atan2(sinPhi, cosPhi);
      const double e = f.eccentricity;
      const double nu = phi - (f.perihelionAngle - f.nodeAngle - kPi / 2);
      const double expected = (1 - e * e) / (1 + e * std::cos(nu));
      SCOPED_TRACE(SatelliteName(c.planet, c.moon) + " at JD " + std::to_string(jd));
      if (std::abs(std::sin(f.tilt)) > 0.2) {
        EXPECT_NEAR(r, expected, 0.02 + 0.05 * e);
        if (std::abs(sinPhi) > 0.3) {
          EXPECT_EQ(place.front < 0, sinPhi > 0);
        }
      }
    }
}

TEST(Satellites, BadTableFilesLeaveTheMeanElements) {
  testing::TempProgramFolder folder;
  const std::string good = *ReadFile(SampleData("planets/Satellites.dat"));
  const struct {
    const char* what;
    std::string bytes;
  } kFiles[] = {{"empty", ""},
                {"foreign", std::string(4096, 'x')},
                {"short header", good.substr(0, 20)},
                {"truncated coefficients", good.substr(0, good.size() / 2)}};
  for (const auto& f : kFiles) {
    const fs::path path = folder.Write("planets/Satellites.dat", f.bytes);
    EXPECT_FALSE(OpenSatelliteTables(path)) << f.what;
    EXPECT_EQ(SatelliteSource(5, 1, 2460000.5), SatelliteSourceKind::MeanElements) << f.what;
  }
  // The program folder's file is taken on first use.
  ResetSatelliteTables();
  folder.Write("planets/Satellites.dat", good);
  folder.Write("planets/Satellites.crc", ShippedChecksums());
  EXPECT_EQ(SatelliteSource(5, 1, 2460000.5), SatelliteSourceKind::Tables);
  EXPECT_EQ(SatelliteSource(5, 1, 2400000.5), SatelliteSourceKind::MeanElements);
  ResetSatelliteTables();
}

// A damaged table file leaves the mean elements in use, as before, and the component
// says why, for the user: the file and what is wrong with it.
TEST(Satellites, ADamagedTableFileIsToldWithItsReason) {
  const std::string good = *ReadFile(SampleData("planets/Satellites.dat"));
  auto put = [&](size_t at, double v) {
    std::string bytes = good;
    std::memcpy(bytes.data() + at, &v, sizeof v);
    return bytes;
  };
  constexpr size_t kFirst = 12;  // the first table's entry: planet 5, moon 1 (Io)
  const struct {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file
    const char* reason;
  } kFiles[] = {
      {"missing", std::nullopt, "the file is missing."},
      {"empty", "", "the file is empty."},
      {"all zeros", std::string(4096, '\0'),
       "the file is not a file of moon tables of this program (it does not begin with \"TVSAT02\")."},
      {"cut", good.substr(0, good.size() / 2), "table 7 (Dione, planet 6, moon 4): its coefficients"},
      {"cut in the header", good.substr(0, 100), "the file is cut short: it holds 100 bytes"},
      {"NaN start", put(kFirst + 16, std::nan("")),
       "table 1 (Io, planet 5, moon 1): the start date field holds \"nan\", which is not a number."},
      {"9e99 interval", put(kFirst + 24, 9e99),
       "table 1 (Io, planet 5, moon 1): the interval length field holds \"9e+99\", which lies outside 0 to 100000."},
      {"9e99 semi-major axis", put(kFirst + 40 + 24, 9e99),
       "table 1 (Io, planet 5, moon 1): the mean element 4 field holds \"9e+99\", which lies outside -1000000000 to "
       "1000000000."},
  };
  for (const auto& f : kFiles) {
    testing::TempProgramFolder folder;
    ResetSatelliteTables();
    if (f.bytes) folder.Write("planets/Satellites.dat", *f.bytes);
    EXPECT_EQ(SatelliteSource(5, 1, 2460000.5), SatelliteSourceKind::MeanElements) << f.what;
    const std::string fault = SatelliteTablesFault();
    const std::string head = std::string("The moons' tables planets/Satellites.dat cannot be used: ") + f.reason;
    EXPECT_EQ(fault.substr(0, head.size()), head) << f.what;
    EXPECT_NE(fault.find("come from their mean elements instead"), std::string::npos) << fault;
  }
  // Sound tables: nothing to tell.
  testing::TempProgramFolder folder;
  ResetSatelliteTables();
  folder.Write("planets/Satellites.dat", good);
  folder.Write("planets/Satellites.crc", ShippedChecksums());
  EXPECT_EQ(SatelliteTablesFault(), "");
  EXPECT_EQ(SatelliteSource(5, 1, 2460000.5), SatelliteSourceKind::Tables);
  ResetSatelliteTables();
}

// 200 kB of zeros inside the coefficients (from byte 1,000,000: Io's series of 2041 to
// 2053) read as series would put Io on its mean elements there: 64 to 230 km from the JPL
// satellite ephemeris where the tables are within 5 km. A coefficient of exactly 0 is no
// fitted series: the file is damaged, told as its other damage, and the mean elements
// serve (as they do for every damaged file).
TEST(Satellites, ZerosInTheCoefficientsAreDamage) {
  const std::string good = *ReadFile(SampleData("planets/Satellites.dat"));
  std::string zeroed = good;
  std::fill(zeroed.begin() + 1000000, zeroed.begin() + 1200000, '\0');
  std::vector<SatelliteTable> tables;
  ASSERT_TRUE(DecodeSatelliteTables(good, tables));
  const SatelliteTable& io = tables.at(0);
  ASSERT_EQ(io.planet, 5);
  ASSERT_EQ(io.moon, 1);
  // The span of Io's intervals the zeros cover, and what they would have done there.
  const double first = io.start + io.length * 1574, last = io.start + io.length * 1894;
  double tablesWorst = 0, zerosWorst = 0;
  int dates = 0;
  for (const Reference& r : References()) {
    if (r.planet != 5 || r.moon != 1 || r.jd < first || r.jd > last) continue;
    double fromTables[3], fromZeros[3];
    ASSERT_TRUE(EvaluateSatelliteTable(io, r.jd, fromTables));
    ElementsOffset(io.base, r.jd, fromZeros);  // a series of zeros adds nothing to these
    auto off = [&](const double* v) { return std::hypot(v[0] - r.xyz[0], v[1] - r.xyz[1], v[2] - r.xyz[2]); };
    tablesWorst = std::max(tablesWorst, off(fromTables));
    zerosWorst = std::max(zerosWorst, off(fromZeros));
    ++dates;
  }
  EXPECT_GE(dates, 8);
  EXPECT_LT(tablesWorst, 10);
  EXPECT_GT(zerosWorst, 150);

  testing::TempProgramFolder folder;
  ResetSatelliteTables();
  folder.Write("planets/Satellites.dat", zeroed);
  EXPECT_EQ(SatelliteSource(5, 1, 2468000.5), SatelliteSourceKind::MeanElements);
  EXPECT_EQ(SatelliteSource(6, 6, 2460000.5), SatelliteSourceKind::MeanElements);  // the whole file
  const std::string fault = SatelliteTablesFault();
  EXPECT_NE(fault.find("cannot be used: table 1 (Io, planet 5, moon 1): the coefficient 74 of interval 1574 field "
                       "holds \"0\", which no series fitted to a moon's motion holds"),
            std::string::npos)
      << fault;
  ResetSatelliteTables();
}

// A coefficient overwritten with a value a float can hold but no series of the moon can
// have: Io's first x-coefficient of an interval set to 5 million km, or one exponent bit
// of a coefficient flipped (a coefficient of 8 to 16 km multiplied by 65,536). Read as a
// series, either puts Io more than 500,000 km off its place; the file is refused,
// naming the table and the interval, and the mean elements serve. Every table of the
// shipped file passes.
TEST(Satellites, ACoefficientThatMovesAMoonOffItsOrbitIsDamage) {
  const std::string good = *ReadFile(SampleData("planets/Satellites.dat"));
  std::vector<SatelliteTable> tables;
  std::string why;
  ASSERT_TRUE(DecodeSatelliteTables(good, tables, &why)) << why;
  const SatelliteTable& io = tables.at(0);
  ASSERT_EQ(io.planet, 5);
  ASSERT_EQ(io.moon, 1);
  int64_t ioOffset = 0;
  std::memcpy(&ioOffset, good.data() + 12 + 32, sizeof ioOffset);  // the first table's coefficients
  const size_t terms = static_cast<size_t>(io.degree) + 1;
  constexpr size_t kInterval = 1000;  // the 1001st interval, 2018 Aug 31 to Sep 14
  const size_t first = kInterval * 3 * terms;
  // The flipped bit: bit 4 of the exponent of the interval's first x-coefficient of 8 to
  // 16 km (multiplied by 65,536).
  size_t flipped = first;
  while (!(std::fabs(io.coefficients[flipped]) >= 8 && std::fabs(io.coefficients[flipped]) < 16)) ++flipped;
  ASSERT_LT(flipped, first + terms);
  uint32_t bits = 0;
  std::memcpy(&bits, &io.coefficients[flipped], sizeof bits);
  ASSERT_EQ(bits & (1u << 27), 0u);
  bits |= 1u << 27;
  float flippedValue = 0;
  std::memcpy(&flippedValue, &bits, sizeof bits);

  const struct {
    const char* what;
    size_t coefficient;
    float value;
  } kDamage[] = {{"5e6 km", first, 5e6f}, {"a flipped bit", flipped, flippedValue}};
  for (const auto& d : kDamage) {
    SCOPED_TRACE(d.what);
    // Within the limit of a single coefficient, yet Io far off its orbit.
    EXPECT_LE(std::fabs(d.value), kSatelliteCoefficientLimit);
    SatelliteTable damaged = io;
    damaged.coefficients[d.coefficient] = d.value;
    double sound[3], moved[3];
    const double worst = io.start + io.length * (kInterval + 1) - 1e-6;  // the interval's end
    ASSERT_TRUE(EvaluateSatelliteTable(io, worst, sound));
    ASSERT_TRUE(EvaluateSatelliteTable(damaged, worst, moved));
    EXPECT_GT(Distance(sound, moved), 500000);

    std::string bytes = good;
    std::memcpy(bytes.data() + ioOffset + d.coefficient * sizeof(float), &d.value, sizeof(float));
    std::vector<SatelliteTable> read;
    EXPECT_FALSE(DecodeSatelliteTables(bytes, read, &why));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(why.rfind("table 1 (Io, planet 5, moon 1): the coefficients of interval 1001 may put the moon ", 0), 0u)
        << why;
    EXPECT_NE(why.find(" km from the place of its mean elements, more than 0.5 of its orbit's semi-major axis "
                       "(210872 km): a coefficient was overwritten"),
              std::string::npos)
        << why;

    testing::TempProgramFolder folder;
    ResetSatelliteTables();
    folder.Write("planets/Satellites.dat", bytes);
    EXPECT_EQ(SatelliteSource(5, 1, worst - 1), SatelliteSourceKind::MeanElements);
    EXPECT_NE(SatelliteTablesFault().find("the coefficients of interval 1001 may put the moon"), std::string::npos);
    ResetSatelliteTables();
  }
}

// Sound tables meet themselves, and damage that moves a moon by more than their accuracy
// is found where the file is read: a table of damaged copies of the shipped file, without
// the checksums beside it (as the tables' writer judges a file it makes, and as a file whose
// checksums were lost is read). Each is refused naming the table where the damage is (the
// header where it is there) and what is wrong, and the mean elements serve. (Io's
// coefficient multiplied by 10 moved it 834 km without a word, one set to 150,000 km
// 150,011 km, a flipped bit of its mean semi-major axis 1.26 million km.)
TEST(Satellites, DamageThatMovesAMoonIsFoundWhereTheTablesAreRead) {
  const std::string good = *ReadFile(SampleData("planets/Satellites.dat"));
  std::vector<SatelliteTable> tables;
  std::string why;
  ASSERT_TRUE(DecodeSatelliteTables(good, tables, &why)) << why;
  ASSERT_EQ(tables.size(), 18u);
  const SatelliteTable& io = tables.at(0);
  ASSERT_EQ(io.planet, 5);
  ASSERT_EQ(io.moon, 1);
  constexpr size_t kEntries = 12, kEntry = 1008;  // the entries' start and size
  int64_t ioOffset = 0;
  std::memcpy(&ioOffset, good.data() + kEntries + 32, sizeof ioOffset);
  const size_t terms = static_cast<size_t>(io.degree) + 1;
  constexpr size_t kInterval = 1000;  // Io's 1001st interval, 2018 Aug 31 to Sep 14
  // A coefficient of 50 to 100 km of that interval, its place in the file.
  size_t m = kInterval * 3 * terms + 1;
  while (!(std::fabs(io.coefficients[m]) >= 50 && std::fabs(io.coefficients[m]) < 100)) ++m;
  ASSERT_LT(m, (kInterval + 1) * 3 * terms);
  const size_t coefficientAt = static_cast<size_t>(ioOffset) + m * sizeof(float);
  auto withFloat = [&](size_t at, float v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  auto withDouble = [&](size_t at, double v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  auto doubleAt = [&](size_t at) {
    double v = 0;
    std::memcpy(&v, good.data() + at, sizeof v);
    return v;
  };
  auto withInt32 = [&](size_t at, int32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  auto withInt16 = [&](size_t at, int16_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  auto withInt64 = [&](size_t at, int64_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  const size_t ioA = kEntries + 40 + 24, ioN = kEntries + 40 + 88, europaStart = kEntries + kEntry + 16;
  uint64_t aBits = 0;
  const double a = doubleAt(ioA);
  std::memcpy(&aBits, &a, sizeof a);
  aBits ^= uint64_t{1} << 53;  // the exponent's second bit: the axis times 4
  double flippedA = 0;
  std::memcpy(&flippedA, &aBits, sizeof aBits);
  ASSERT_NEAR(flippedA, 1686977, 1);
  std::vector<SatelliteTable> withoutNereid = tables, twiceIo = tables;
  withoutNereid.pop_back();
  twiceIo.push_back(io);

  const struct {
    const char* what;
    std::string bytes;
    const char* reason;  // after "cannot be used: "
  } kCopies[] = {
      {"an Io coefficient multiplied by 10", withFloat(coefficientAt, io.coefficients[m] * 10),
       "table 1 (Io, planet 5, moon 1): the series of intervals 1000 and 1001 put the moon "},
      {"an Io coefficient set to 150,000 km", withFloat(coefficientAt, 150000),
       "table 1 (Io, planet 5, moon 1): the series of intervals 1000 and 1001 put the moon "},
      {"an Io coefficient 20 km more", withFloat(coefficientAt, io.coefficients[m] + 20),
       "table 1 (Io, planet 5, moon 1): the series of intervals 1000 and 1001 put the moon "},
      {"the first coefficient of an interval no number", withFloat(static_cast<size_t>(ioOffset) + kInterval * 3 * terms * 4,
                                                                   std::nanf("")),
       "table 1 (Io, planet 5, moon 1): the coefficient 2 of interval 1001 field holds "},
      {"a flipped bit of Io's mean semi-major axis", withDouble(ioA, flippedA),
       "table 1 (Io, planet 5, moon 1): its mean semi-major axis of 1686977 km does not agree with its mean motion and "
       "the planet's mass, which give 421678 km: a mean element was changed."},
      {"Io's mean motion changed in its ninth digit", withDouble(ioN, doubleAt(ioN) * (1 + 1e-8)),
       "table 1 (Io, planet 5, moon 1): the interval length field holds \"14.15310209\", which spans 8.00000008 of the "
       "moon's periods by its mean motion"},
      {"Io's intervals a millionth longer", withDouble(kEntries + 24, doubleAt(kEntries + 24) * (1 + 1e-6)),
       "table 1 (Io, planet 5, moon 1): the interval length field holds "},
      {"Europa's start a quarter day later", withDouble(europaStart, doubleAt(europaStart) + 0.25),
       "table 2 (Europa, planet 5, moon 2): the start date field holds \"2444208.75\", which is not 0h of a day"},
      {"Europa's start a day later", withDouble(europaStart, doubleAt(europaStart) + 1),
       "table 2 (Europa, planet 5, moon 2): the start date field holds \"2444209.5\", which differs from the start of the "
       "other tables (2444208.5), where every table begins."},
      // The first table's start is the one the others do not bear out.
      {"Io's start a day later", withDouble(kEntries + 16, doubleAt(kEntries + 16) + 1),
       "table 1 (Io, planet 5, moon 1): the start date field holds \"2444209.5\", which differs from the start of the "
       "other tables (2444208.5), where every table begins."},
      // One flipped bit of a length's exponent doubles or halves it, still a power of two
      // of the moon's periods: the series then serve other dates (Io 451 km off in 2023).
      {"Io's intervals twice as long", withDouble(kEntries + 24, doubleAt(kEntries + 24) * 2),
       "table 1 (Io, planet 5, moon 1): its mean elements' epoch (JD 2458849.5) lies 14642 days from the middle of the "
       "span its intervals cover (JD 2444208.5 to 2502774), where the tables' writer fits the elements over the span "
       "it tabulates: the interval length, the interval count or the epoch was changed."},
      {"Io's intervals half as long", withDouble(kEntries + 24, doubleAt(kEntries + 24) / 2),
       "table 1 (Io, planet 5, moon 1): its mean elements' epoch (JD 2458849.5) lies 7320 days from the middle of the "
       "span its intervals cover (JD 2444208.5 to 2458849.9)"},
      // A quarter of a day on the epoch moves Io 361,581 km along its orbit.
      {"Io's mean elements' epoch a quarter day later", withDouble(kEntries + 40, doubleAt(kEntries + 40) + 0.25),
       "table 1 (Io, planet 5, moon 1): its mean elements' epoch (JD 2458849.75) is not 0h of a day, where the tables' "
       "writer puts it: the epoch was changed."},
      {"Io's mean elements' epoch twice as late", withDouble(kEntries + 40, doubleAt(kEntries + 40) * 2),
       "table 1 (Io, planet 5, moon 1): its mean elements' epoch (JD 4917699) is not 0h of a day"},
      // Two fields that disagree: the one the rest of the file does not bear out is named
      // (Io's interval count, not Europa's offset, which agrees with the tables after it).
      {"Io's interval count one less", withInt32(kEntries + 8, io.intervals - 1),
       "table 1 (Io, planet 5, moon 1): its coefficients (2068 intervals of degree 51, 1290432 bytes from byte 18156) "
       "end at byte 1308588, where those of table 2 (Europa, planet 5, moon 2) begin at byte 1309212: its interval "
       "count or degree was changed."},
      {"Europa's coefficients' offset 4 bytes on", withInt64(kEntries + kEntry + 32, 1309216),
       "table 2 (Europa, planet 5, moon 2): its coefficients begin at byte 1309216, where those of the table before it "
       "end at byte 1309212: its coefficients' offset was changed."},
      {"Nereid's interval count one less", withInt32(kEntries + 17 * kEntry + 8, tables.back().intervals - 1),
       "table 18 (Nereid, planet 8, moon 2), the last: its coefficients end at byte 13536132, and the file holds 852 "
       "bytes after them: its interval count or degree, or the table count, was changed, or the file is damaged."},
      {"the table count one less", withInt32(8, 17),
       "the header: the table count field holds \"17\", which does not agree with the entries: the coefficients of "
       "table 1 (Io, planet 5, moon 1) begin at byte 18156, after the entries of 18 tables: the table count was "
       "changed."},
      {"a table count one more, the file as long", withInt32(8, 19),
       "the header: the table count field holds \"19\", which does not agree with the entries: the coefficients of "
       "table 1 (Io, planet 5, moon 1) begin at byte 18156, after the entries of 18 tables"},
      {"the table count -1", withInt32(8, -1),
       "the header: the table count field holds \"-1\", which lies outside 0 to 1000."},
      {"a table missing", EncodeSatelliteTables(withoutNereid),
       "the file holds no table of Nereid (Neptune II), where it holds one for each of 18 moons (it holds 17 tables)"},
      {"a table twice", EncodeSatelliteTables(twiceIo),
       "tables 1 and 19 are both of Io (Jupiter I): a table was written twice."},
      // A changed planet or moon number names the table and the moon whose table is missing.
      {"Ganymede's moon number 1", withInt16(kEntries + 2 * kEntry + 2, 1),
       "tables 1 and 3 are both of Io (Jupiter I), where the file holds none of Ganymede (Jupiter III): the planet "
       "or moon number of one was changed."},
      {"Io's planet number 4", withInt16(kEntries, 4),
       "table 1 (Phobos, planet 4, moon 1): no table of that moon belongs in the file, where the file holds none of "
       "Io (Jupiter I): its planet or moon number was changed."},
  };
  for (const auto& c : kCopies) {
    SCOPED_TRACE(c.what);
    testing::TempProgramFolder folder;
    ResetSatelliteTables();
    folder.Write("planets/Satellites.dat", c.bytes);
    EXPECT_EQ(SatelliteSource(5, 1, 2458360.5), SatelliteSourceKind::MeanElements);
    const std::string fault = SatelliteTablesFault();
    const std::string head = std::string("The moons' tables planets/Satellites.dat cannot be used: ") + c.reason;
    EXPECT_EQ(fault.substr(0, head.size()), head) << fault;
  }
  ResetSatelliteTables();

  // The smallest of these coefficient changes moves Io by more than the tables' accuracy;
  // the seams of the shipped tables meet within 5.6 km, a third of it within the limit.
  SatelliteTable moved = io;
  moved.coefficients[m] += 20;
  const double seam = io.start + io.length * (kInterval + 1);
  double sound[3], changed[3];
  ASSERT_TRUE(EvaluateSatelliteTable(io, seam - 1e-6, sound));
  ASSERT_TRUE(EvaluateSatelliteTable(moved, seam - 1e-6, changed));
  EXPECT_NEAR(Distance(sound, changed), 20, 0.01);
  double widest = 0;
  for (const SatelliteTable& t : tables) {
    const size_t n = static_cast<size_t>(t.degree) + 1;
    for (int32_t j = 1; j < t.intervals; ++j) {
      double gap = 0;
      for (size_t k = 0; k < 3; ++k) {
        double end = 0, start = 0;
        for (size_t q = 0; q < n; ++q) {
          end += t.coefficients[(static_cast<size_t>(j - 1) * 3 + k) * n + q];
          start += (q % 2 ? -1.0 : 1.0) * t.coefficients[(static_cast<size_t>(j) * 3 + k) * n + q];
        }
        gap += (end - start) * (end - start);
      }
      widest = std::max(widest, std::sqrt(gap));
    }
  }
  EXPECT_LT(widest, kSatelliteSeamLimit);
  EXPECT_GT(widest, 5.0);
  // The tables' writer measures its seams as this does.
  double measured = 0;
  for (const SatelliteTable& t : tables) measured = std::max(measured, WidestSatelliteSeam(t).gap);
  EXPECT_NEAR(measured, widest, 1e-9);
}

// The widest seam of a table, as the tables' writer measures what it makes, is what the
// reader holds within kSatelliteSeamLimit: a table whose seam is wider is refused, one
// within it read; an interval without data has no seam with its neighbours. (Two series
// within the tool's 9 km of the ephemerides may meet up to 18 km apart: the tool once wrote
// such tables, which the program then refused for the mean elements.)
TEST(Satellites, TheWidestSeamIsWhatTheReaderHoldsToItsLimit) {
  const float nan = std::nanf("");
  const struct {
    float gap;           // between intervals 1 and 2
    const char* refused;  // how the reader names the gap, "" when it reads the table
  } cases[] = {{0.5f, ""}, {7.0f, ""}, {7.2f, "7.2"}, {18.0f, "18"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    SatelliteTable t;
    t.planet = 6;
    t.moon = 3;
    t.degree = 1;  // a series a0 + a1 x: a0 - a1 at the interval's start, a0 + a1 at its end
    t.intervals = 4;
    t.start = 2450000.5;
    t.length = 4;
    t.base.a = 1000;
    t.base.n = kPi / 2;  // an interval of one period
    // x, y, z of each interval; interval 1 ends at (3, 2, 3), interval 2 starts `gap`
    // further along x; interval 3 holds no data, and interval 4 lies far from interval 2's
    // end without a seam.
    t.coefficients = {2, 1, 1, 1, 2, 1,
                      5 + c.gap / 2, 2 - c.gap / 2, 3, 1, 4, 1,
                      nan, nan, nan, nan, nan, nan,
                      200, 1, 200, 1, 200, 1};
    const SatelliteSeam seam = WidestSatelliteSeam(t);
    EXPECT_NEAR(seam.gap, c.gap, 1e-5);
    EXPECT_EQ(seam.interval, 2);
    std::vector<SatelliteTable> back;
    std::string why;
    EXPECT_EQ(DecodeSatelliteTables(EncodeSatelliteTables({t}), back, &why), *c.refused == 0) << why;
    if (*c.refused) {
      const std::string named = "table 1 (Tethys, planet 6, moon 3): the series of intervals 1 and 2 put the moon " +
                                std::string(c.refused) + " km apart";
      EXPECT_EQ(why.substr(0, named.size()), named);
    }
  }
  SatelliteTable none;
  EXPECT_EQ(WidestSatelliteSeam(none).interval, 0);
}

TEST(Satellites, TablesRoundTripAndRefuseInconsistentEntries) {
  SatelliteTable t;
  t.planet = 6;
  t.moon = 3;
  t.degree = 2;
  t.intervals = 2;
  t.start = 2450000.5;
  t.length = 4;
  const float nan = std::nanf("");
  t.coefficients = {1, 2, 3, 4, 5, 6, 7, 8, 9, nan, nan, nan, nan, nan, nan, nan, nan, nan};
  t.base.a = 1000;  // km: an orbit the series (within 29 km) keeps the moon near
  t.base.n = kPi / 2;  // an interval of one period
  const std::string bytes = EncodeSatelliteTables({t});
  std::vector<SatelliteTable> back;
  ASSERT_TRUE(DecodeSatelliteTables(bytes, back));
  ASSERT_EQ(back.size(), 1u);
  double xyz[3], base[3];
  // The series: the offset less the mean elements' offset.
  auto series = [&](double jd) {
    ElementsOffset(t.base, jd, base);
    for (int k = 0; k < 3; ++k) xyz[k] -= base[k];
  };
  // At the interval's middle (x = 0): c0 - c2 per coordinate.
  ASSERT_TRUE(EvaluateSatelliteTable(back[0], 2450002.5, xyz));
  series(2450002.5);
  EXPECT_NEAR(xyz[0], 1 - 3, 1e-9);
  EXPECT_NEAR(xyz[2], 7 - 9, 1e-9);
  // At the start (x = -1): c0 - c1 + c2.
  ASSERT_TRUE(EvaluateSatelliteTable(back[0], 2450000.5, xyz));
  series(2450000.5);
  EXPECT_NEAR(xyz[1], 4 - 5 + 6, 1e-9);
  // The end of the span belongs to the last interval, also a rounding step past it (as
  // the end of an interval computed from its start and length can come out).
  SatelliteTable first = back[0];
  first.intervals = 1;
  first.coefficients.resize(9);
  EXPECT_TRUE(EvaluateSatelliteTable(first, std::nextafter(2450004.5, 3e6), xyz));
  series(std::nextafter(2450004.5, 3e6));
  EXPECT_NEAR(xyz[0], 1 + 2 + 3, 1e-9);
  // Coefficients that keep the moon nearer its mean-element place than half the orbit's
  // size pass; one that may move it further is refused.
  std::vector<SatelliteTable> other;
  t.base.a = 58.1;  // the series reach sqrt(6^2 + 15^2 + 24^2) = 28.93 km
  EXPECT_TRUE(DecodeSatelliteTables(EncodeSatelliteTables({t}), other));
  t.base.a = 57.8;
  std::string why;
  EXPECT_FALSE(DecodeSatelliteTables(EncodeSatelliteTables({t}), other, &why));
  EXPECT_EQ(why, "table 1 (Tethys, planet 6, moon 3): the coefficients of interval 1 may put the moon 29 km from the place "
                 "of its mean elements, more than 0.5 of its orbit's semi-major axis (29 km): a coefficient was "
                 "overwritten");
  EXPECT_FALSE(EvaluateSatelliteTable(first, 2450004.5 + 1e-6, xyz));
  // The second interval has no data; outside the span there is none either.
  EXPECT_FALSE(EvaluateSatelliteTable(back[0], 2450005.5, xyz));
  EXPECT_FALSE(EvaluateSatelliteTable(back[0], 2450000.4, xyz));
  EXPECT_FALSE(EvaluateSatelliteTable(back[0], 2450008.6, xyz));
  // An entry that points past the end of the file.
  std::string bad = bytes;
  bad[8 + 4 + 32 + 7] = static_cast<char>(0x7f);
  EXPECT_FALSE(DecodeSatelliteTables(bad, back));
  EXPECT_TRUE(back.empty());
}


// Where the table entries lie in the file, and how the loading names a table.
constexpr size_t kEntriesAt = 12, kEntrySize = 1008;
size_t EntryAt(size_t table) { return kEntriesAt + kEntrySize * (table - 1); }

// One changed byte or value of a table's mean elements moves its moon by hundreds to
// millions of km where no check of the values can see it: Io's epoch a day later (one
// byte, at offset 55, 0xC0 to 0x40), Io's mean motion negated (Kepler's law holds its
// square), Titan's epoch 8 days later, Io's mean longitude 1 mrad more, Io's semi-major axis
// 0.1 % longer. The values alone decode; against the checksums the tables' writer wrote
// beside the file, the loading refuses each, naming the table and its moon, and the mean
// elements serve.
TEST(Satellites, AChangedByteIsNamedWithItsTableAndMoon) {
  const std::string& good = ShippedTables();
  std::vector<SatelliteTable> sound;
  ASSERT_TRUE(DecodeSatelliteTables(good, sound));
  auto doubleAt = [&](size_t at) {
    double v = 0;
    std::memcpy(&v, good.data() + at, sizeof v);
    return v;
  };
  auto withDouble = [&](size_t at, double v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  constexpr size_t kElements = 40;  // the mean elements in an entry: epoch, ..., a (4th), lambda (11th), n (12th)
  const size_t ioEpoch = EntryAt(1) + kElements, ioA = ioEpoch + 3 * 8, ioLambda = ioEpoch + 10 * 8,
               ioN = ioEpoch + 11 * 8, titanEpoch = EntryAt(9) + kElements;
  ASSERT_EQ(sound.at(8).planet, 6);
  ASSERT_EQ(sound.at(8).moon, 6);
  std::string epochByte = good;
  ASSERT_EQ(static_cast<unsigned char>(epochByte[55]), 0xC0);
  epochByte[55] = 0x40;
  ASSERT_EQ(ioEpoch + 3, 55u);
  const char* io = "table 1 (Io, planet 5, moon 1): the bytes of its entry (1008 bytes from byte 12) are not what the "
                   "tables' writer wrote: their CRC-32C is ";
  const struct {
    const char* what;
    std::string bytes;
    size_t table;    // from 1
    double movedKm;  // the moon moved by more than this somewhere in its table's span
    const char* reason;  // after "cannot be used: "
  } kCases[] = {
      {"Io's epoch a day later, one byte", epochByte, 1, 800000, io},
      {"Io's mean motion negated", withDouble(ioN, -doubleAt(ioN)), 1, 800000, io},
      {"Titan's epoch 8 days later", withDouble(titanEpoch, doubleAt(titanEpoch) + 8), 9, 2400000,
       "table 9 (Titan, planet 6, moon 6): the bytes of its entry (1008 bytes from byte 8076) are not what the "
       "tables' writer wrote: their CRC-32C is "},
      {"Io's mean longitude 1 mrad more", withDouble(ioLambda, doubleAt(ioLambda) + 0.001), 1, 400, io},
      {"Io's semi-major axis 0.1 % longer", withDouble(ioA, doubleAt(ioA) * 1.001), 1, 400, io},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<SatelliteTable> read;
    std::string why;
    ASSERT_TRUE(DecodeSatelliteTables(c.bytes, read, &why)) << why;
    const SatelliteTable &before = sound.at(c.table - 1), &after = read.at(c.table - 1);
    double moved = 0;
    for (int k = 0; k <= 4000; ++k) {
      const double jd = before.start + before.length * before.intervals * k / 4000.0;
      double a[3], b[3];
      if (EvaluateSatelliteTable(before, jd, a) && EvaluateSatelliteTable(after, jd, b))
        moved = std::max(moved, Distance(a, b));
    }
    EXPECT_GT(moved, c.movedKm);

    testing::TempProgramFolder folder;
    ResetSatelliteTables();
    folder.Write("planets/Satellites.dat", c.bytes);
    folder.Write("planets/Satellites.crc", ShippedChecksums());
    EXPECT_EQ(SatelliteSource(before.planet, before.moon, 2460000.5), SatelliteSourceKind::MeanElements);
    const std::string fault = SatelliteTablesFault();
    const std::string head = std::string("The moons' tables planets/Satellites.dat cannot be used: ") + c.reason;
    EXPECT_EQ(fault.substr(0, head.size()), head) << fault;
    EXPECT_NE(fault.find(", where Satellites.crc holds "), std::string::npos) << fault;
    EXPECT_NE(fault.find("come from their mean elements instead"), std::string::npos) << fault;
  }
  ResetSatelliteTables();
}

// Every single-bit flip of the header and the tables' entries (145,248 flips), and of the
// first and last coefficient of every table, on a copy of the file held in memory: the
// loading refuses each, naming the header or the table the bit belongs to, with its moon.
// (Of the 2,304 flips of Io's and Titan's numbers, dates and main mean elements, 1,524
// loaded without a word before the tables had checksums.)
TEST(Satellites, EverySingleBitFlipIsNamedWithItsTable) {
  std::string bytes = ShippedTables();
  const std::optional<std::string> sums = ShippedChecksums();
  std::vector<SatelliteTable> tables;
  std::string why;
  ASSERT_TRUE(CheckSatelliteTables(bytes, sums, "Satellites.crc", tables, why)) << why;
  ASSERT_EQ(tables.size(), 18u);
  int flips = 0, wrong = 0;
  auto flip = [&](size_t bit, const std::string& named) {
    ++flips;
    bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
    std::vector<SatelliteTable> read;
    std::string fault;
    const bool loaded = CheckSatelliteTables(bytes, sums, "Satellites.crc", read, fault);
    bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
    if (loaded || !read.empty() || fault.rfind(named, 0) != 0) {
      if (++wrong <= 10) ADD_FAILURE() << "bit " << bit % 8 << " of byte " << bit / 8 << ": " << fault;
    }
  };
  for (size_t bit = 0; bit < 8 * kEntriesAt; ++bit) flip(bit, "the header: its bytes (12 bytes from byte 0) are not");
  size_t coefficientsAt = EntryAt(19);
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::string table = SatelliteTableName(i + 1, tables[i].planet, tables[i].moon);
    ASSERT_EQ(table.find("(planet"), std::string::npos) << table;  // named with its moon
    for (size_t bit = 8 * EntryAt(i + 1); bit < 8 * EntryAt(i + 2); ++bit)
      flip(bit, table + ": the bytes of its entry (1008 bytes from byte " + std::to_string(EntryAt(i + 1)) + ") are not");
    const size_t length = tables[i].coefficients.size() * sizeof(float);
    const std::string coefficients = table + ": the bytes of its coefficients (" + std::to_string(length) +
                                     " bytes from byte " + std::to_string(coefficientsAt) + ") are not";
    for (size_t bit = 8 * coefficientsAt; bit < 8 * (coefficientsAt + sizeof(float)); ++bit) flip(bit, coefficients);
    for (size_t bit = 8 * (coefficientsAt + length - sizeof(float)); bit < 8 * (coefficientsAt + length); ++bit)
      flip(bit, coefficients);
    coefficientsAt += length;
  }
  EXPECT_EQ(coefficientsAt, bytes.size());
  EXPECT_EQ(flips, 8 * 12 + 18 * (8 * 1008 + 2 * 32));
  EXPECT_EQ(wrong, 0) << " of " << flips;
}

// The checksums beside the tables: those shipped are what the tables' writer makes of the
// shipped file. Missing, damaged or another file's, they are told and the mean elements
// serve; a copy whose line ends became "\r\n", or that a text editor saved with a
// byte-order mark and blank lines at its end, reads as written; a file with its own
// checksums loads.
TEST(Satellites, ChecksumsMissingDamagedOrOfAnotherFileAreTold) {
  const std::string& good = ShippedTables();
  const std::string& sums = ShippedChecksums();
  SatelliteChecksums made;
  std::string why;
  ASSERT_TRUE(MakeSatelliteChecksums(good, made, &why)) << why;
  EXPECT_EQ(EncodeSatelliteChecksums(made), sums);
  SatelliteChecksums read;
  ASSERT_TRUE(DecodeSatelliteChecksums(sums, read, &why)) << why;
  EXPECT_EQ(EncodeSatelliteChecksums(read), sums);

  // The same tables in another order: a sound file, but not the one the checksums are of.
  std::vector<SatelliteTable> tables;
  ASSERT_TRUE(DecodeSatelliteTables(good, tables));
  std::swap(tables.at(16), tables.at(17));
  const std::string reordered = EncodeSatelliteTables(tables);
  SatelliteChecksums reorderedSums;
  ASSERT_TRUE(MakeSatelliteChecksums(reordered, reorderedSums));

  std::string digit = sums, crlf, withoutLine;
  const size_t line8 = digit.find("\ntable 5 ") + 1;
  const size_t lastDigit = digit.find('\n', line8) - 1;
  digit[lastDigit] = digit[lastDigit] == '0' ? '1' : '0';
  for (char c : sums) (c == '\n' ? crlf += "\r\n" : crlf += c);
  withoutLine = sums.substr(0, line8) + sums.substr(sums.find('\n', line8) + 1);

  // Checksums whose ranges do not cover the file each byte once, each check that of its
  // range of the shipped file and their own sum sound, as a writer that split the file
  // otherwise would make them: bytes of the tables no check covers, or a range checked
  // twice. A byte changed in a gap (the last bit of table 5's last coefficient, or of the
  // file's, which moves a moon by a millimetre and passes every check of the values) is
  // told, as the checksums are refused.
  auto resummed = [&](SatelliteChecksums changed) {
    for (SatelliteChecksums::Table& t : changed.tables)
      t.coefficients = Crc32c(std::string_view(good).substr(t.coefficientsAt, t.coefficientsLength));
    return EncodeSatelliteChecksums(changed);
  };
  SatelliteChecksums gap = made, overlap = made, shortEnd = made;
  gap.tables.at(4).coefficientsLength -= 4;
  overlap.tables.at(4).coefficientsLength += 4;
  shortEnd.tables.back().coefficientsLength -= 4;
  const SatelliteChecksums::Table& fifth = made.tables.at(4);
  std::string inGap = good, atEnd = good;
  inGap[fifth.coefficientsAt + fifth.coefficientsLength - 4] ^= 1;
  atEnd[atEnd.size() - 4] ^= 1;
  const std::string fifthEnds = std::to_string(fifth.coefficientsAt + fifth.coefficientsLength);
  const struct {
    const char* what;
    std::string bytes;
    std::optional<std::string> sums;  // nullopt: no checksum file
    std::string reason;               // after "cannot be used: "; "" when the tables load
  } kCases[] = {
      {"no checksums", good, std::nullopt,
       "its checksum file Satellites.crc is missing: the tables' writer writes one beside every file of tables, and "
       "without it a changed byte of the tables cannot be told."},
      {"an empty checksum file", good, "", "its checksum file Satellites.crc is damaged: it is empty."},
      {"a digit of a check changed", good, digit,
       "its checksum file Satellites.crc is damaged: its lines are not those its writer wrote: their CRC-32C is "},
      {"a table's line missing", good, withoutLine,
       "its checksum file Satellites.crc is damaged: its line 8 is not of the form \"table 5 <planet> <moon> entry"},
      {"the line ends turned to \\r\\n", good, crlf, ""},
      {"saved by a text editor with a byte-order mark and blank lines after it", good,
       "\xEF\xBB\xBF" + sums + "   \n\t\n\n", ""},
      {"another file's checksums", reordered, sums,
       "table 17 (Miranda, planet 7, moon 5): the bytes of its entry (1008 bytes from byte 16140) are not what the "
       "tables' writer wrote: their CRC-32C is "},
      {"a file with its own checksums", reordered, EncodeSatelliteChecksums(reorderedSums), ""},
      {"the file cut short", good.substr(0, good.size() / 2), sums,
       "table 7 (Dione, planet 6, moon 4): the bytes of its coefficients (907164 bytes from byte 6130596) reach past "
       "the end of the file, which holds 6768492 bytes, where the tables' writer wrote 13536984: the file was cut "
       "short."},
      {"bytes added", good + std::string(4, '\x01'), sums,
       "the file holds 13536988 bytes, where the tables' writer wrote 13536984 (Satellites.crc): the 4 bytes after "
       "the coefficients of its last table were added."},
      // What is wrong with the file itself comes before missing checksums.
      {"the file cut short, without checksums", good.substr(0, good.size() / 2), std::nullopt,
       "table 7 (Dione, planet 6, moon 4): its coefficients (907164 bytes from byte 6130596) lie beyond the end of "
       "the file"},
      {"an empty file", "", sums, "the file is empty."},
      {"checksums that leave four bytes between two tables unchecked, one changed there", inGap, resummed(gap),
       ("its checksum file Satellites.crc is damaged: its table 6's coefficients begin at byte " + fifthEnds +
        ", where those before end at byte " + std::to_string(std::stoull(fifthEnds) - 4) + ".")},
      {"checksums that check four bytes twice", good, resummed(overlap),
       ("its checksum file Satellites.crc is damaged: its table 6's coefficients begin at byte " + fifthEnds +
        ", where those before end at byte " + std::to_string(std::stoull(fifthEnds) + 4) + ".")},
      {"checksums that leave the last four bytes unchecked, one changed there", atEnd, resummed(shortEnd),
       ("its checksum file Satellites.crc is damaged: its tables end at byte " + std::to_string(good.size() - 4) +
        ", where it gives the file " + std::to_string(good.size()) + " bytes.")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::TempProgramFolder folder;
    ResetSatelliteTables();
    folder.Write("planets/Satellites.dat", c.bytes);
    if (c.sums) folder.Write("planets/Satellites.crc", *c.sums);
    const std::string fault = SatelliteTablesFault();
    if (c.reason.empty()) {
      EXPECT_EQ(fault, "");
      EXPECT_EQ(SatelliteSource(5, 1, 2460000.5), SatelliteSourceKind::Tables);
      continue;
    }
    EXPECT_EQ(SatelliteSource(5, 1, 2460000.5), SatelliteSourceKind::MeanElements);
    const std::string head = std::string("The moons' tables planets/Satellites.dat cannot be used: ") + c.reason;
    EXPECT_EQ(fault.substr(0, head.size()), head) << fault;
    // Sound tables whose checksum file alone is missing (an older program folder) are told
    // with the command that gives them their checksums; any other fault is not.
    const bool unsealed = !c.sums && std::string_view(c.reason).rfind("its checksum file", 0) == 0;
    const std::string command = SatelliteChecksumsCommand(folder.path() / "planets" / "Satellites.dat");
    EXPECT_EQ(command, "build/tools/make_satellite_tables checksums \"" +
                           (folder.path() / "planets" / "Satellites.dat").string() + "\"");
    EXPECT_EQ(fault.find("make_satellite_tables") != std::string::npos, unsealed) << fault;
    if (unsealed) {
      EXPECT_NE(fault.find("\nTo check the file as the program reads it and give it its checksums, run in the folder "
                           "of TARVEN's sources (./run.sh builds the tool):\n  " +
                           command + "\n"),
                std::string::npos)
          << fault;
    }
  }
  ResetSatelliteTables();
  // The checksums of a file beside it under another name, matched without regard to case.
  testing::TempProgramFolder folder;
  const fs::path file = folder.Write("moons/Tables.DAT", good);
  folder.Write("moons/tables.CRC", sums);
  EXPECT_TRUE(OpenSatelliteTables(file)) << SatelliteTablesFault();
  ResetSatelliteTables();
}

}  // namespace
}  // namespace tarven
