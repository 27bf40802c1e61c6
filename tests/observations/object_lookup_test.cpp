// The object lookup of the record window: the asteroid places of every event of the
// sample event file (a search from elements of 2022) pass the check against their
// stars and fail it for another star or date; the motions, place and parallax agree
// with an independent two-body computation (Kepler's equation, ERFA's Earth) and the
// planets with ERFA's planetary theory; the motions across 0 hours, the texts of the
// boxes and every refusal.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "display/event_reader.h"
#include "components/element_record.h"
#include "observations/object_lookup.h"
#include "search/event_record.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using Outcome = ObjectLookupResult::Outcome;
using testing::TempProgramFolder;

constexpr double kDegreesPerRadian = 57.29577951308232;

// A program folder with the sample element file and planet coordinate files.
struct SampleFolder {
  TempProgramFolder folder;
  SampleFolder() {
    folder.CopyFromSample("asteroid/Asteroid.dat");
    folder.CopyFromSample("planets");
    std::filesystem::remove(folder.path() / "planets" / "JPL DE405.dat");
  }
};

ObjectLookupRequest Asteroid(const std::string& number, int y, int m, int d, double hour) {
  ObjectLookupRequest q;
  q.date = {std::to_string(y), std::to_string(m), std::to_string(d)};
  q.Hr = FormatFixed(hour, 6);
  q.AsteroidNo = number;
  return q;
}

void SetStar(ObjectLookupRequest& q, double raHours, double decDegrees) {
  const StarPlaceTexts t = StarPlaceBoxes(raHours, decDegrees, 0);
  q.RAH = t.RAH;
  q.RAM = t.RAM;
  q.RAS = t.RAS;
  q.DD = t.DD;
  q.DM = t.DM;
  q.DS = t.DS;
}

struct SampleEvent {
  EventRecord record;
  int year = 0, month = 0, day = 0;
};

std::vector<SampleEvent> SampleEvents() {
  std::vector<SampleEvent> out;
  std::ifstream in(testing::TestData("display/PRDEVENT.SAMPLE"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (size_t at = 0; at + 440 <= bytes.size(); at += 440) {
    SampleEvent e;
    EXPECT_TRUE(DecodeEventRecord(std::string_view(bytes).substr(at, 440), e.record));
    e.year = static_cast<int>(Val(e.record.dateText.substr(0, 4)));
    for (int k = 0; k < 12; ++k)
      if (e.record.dateText.substr(5, 3) == months[k]) e.month = k + 1;
    e.day = static_cast<int>(Val(e.record.dateText.substr(9, 2)));
    out.push_back(e);
  }
  return out;
}

TEST(ObjectLookup, EventsOfTheSampleSearchPassTheCheckAndFailForAnotherStarOrDate) {
  SampleFolder sample;
  const auto events = SampleEvents();
  ASSERT_EQ(events.size(), 36u);
  for (size_t i = 0; i < events.size(); ++i) {
    const SampleEvent& e = events[i];
    const EventRecord& r = e.record;
    const double hour = r.utHour + r.utMinutes / 60;
    const std::string what = r.number + " " + r.dateText + " " + r.starID;
    ObjectLookupRequest q = Asteroid(r.number, e.year, e.month, e.day, hour);
    SetStar(q, r.starRAHours, r.starDecDegrees);
    const auto found = LookUpObject(q);
    ASSERT_EQ(found.outcome, Outcome::Filled) << what << found.message;
    EXPECT_FALSE(found.mismatch) << what << "\n" << found.message;
    // Within the minute of the event the body stands within seconds of arc of the star.
    EXPECT_LT(std::fabs(std::remainder(found.raDegrees - r.starRAHours * 15, 360.0)) *
                  std::cos(found.decDegrees / kDegreesPerRadian) * 3600, 10) << what;
    EXPECT_LT(std::fabs(found.decDegrees - r.starDecDegrees) * 3600, 10) << what;
    EXPECT_EQ(found.fields.Asteroid, r.name) << what;
    EXPECT_EQ(found.fields.Dia, r.diameterField) << what;
    // The motions and distance agree with the search's own.
    EXPECT_NEAR(found.motions.dRA, r.hourlyDRA, 0.0002 + 0.002 * std::fabs(r.hourlyDRA)) << what;
    EXPECT_NEAR(found.motions.dDec, r.hourlyDDec, 0.003 + 0.002 * std::fabs(r.hourlyDDec)) << what;

    // The star of an event at least a degree away, and the date a day later, fail.
    const SampleEvent& other = events[(i + 7) % events.size()];
    ObjectLookupRequest wrongStar = q;
    SetStar(wrongStar, other.record.starRAHours, other.record.starDecDegrees);
    if (std::fabs(other.record.starDecDegrees - r.starDecDegrees) > 1) {
      const auto failed = LookUpObject(wrongStar);
      EXPECT_EQ(failed.outcome, Outcome::Filled) << what;
      EXPECT_TRUE(failed.mismatch) << what;
    }
    ObjectLookupRequest wrongDate = q;
    wrongDate.date.Day = std::to_string(e.day + 1);
    const auto late = LookUpObject(wrongDate);
    EXPECT_TRUE(late.mismatch) << what;
  }
}

TEST(ObjectLookup, MismatchMessage) {
  SampleFolder sample;
  const auto events = SampleEvents();
  const EventRecord& r = events[0].record;
  ObjectLookupRequest q = Asteroid(r.number, events[0].year, events[0].month, events[0].day + 1,
                                   r.utHour + r.utMinutes / 60);
  SetStar(q, r.starRAHours, r.starDecDegrees);
  const auto late = LookUpObject(q);
  ASSERT_TRUE(late.mismatch);
  const double starRA = (Val(q.RAH) + Val(q.RAM) / 60 + Val(q.RAS) / 3600) * 15;
  const double starDec = Val(q.DD) + Val(q.DM) / 60 + Val(q.DS) / 3600;
  EXPECT_EQ(late.message,
            "Star and Asteroid coordinates do not match for the date and nominal mid-time of the event\n\n"
            "Computed co-ordinates of the Asteroid are: " +
                FormatSexagesimal(late.raDegrees / 15, 2, 2) + "   " + FormatSexagesimal(late.decDegrees, 3, 1) +
                "\n\nDifferences [in degrees] are:  dRA " + FormatFixed(starRA - late.raDegrees, 4) + "   dDec " +
                FormatFixed(starDec - late.decDegrees, 4) +
                "\n\nCHECK star number, Asteroid number, Date, and Mid-time of the event, for errors");
  // The boxes are filled all the same.
  EXPECT_FALSE(late.fields.DRA.empty());
  EXPECT_EQ(late.fields.Asteroid, r.name);

  // Blank star boxes do not match a body away from 0 h, 0 degrees.
  ObjectLookupRequest blank = q;
  blank.RAH = blank.RAM = blank.RAS = blank.DD = blank.DM = blank.DS = "";
  EXPECT_TRUE(LookUpObject(blank).mismatch);

  // A star given 24 hours further on (as a star carried past 24 h by its motion is shown)
  // still matches: the difference is taken across 0 hours.
  ObjectLookupRequest wrapped = q;
  wrapped.date.Day = std::to_string(events[0].day);
  SetStar(wrapped, r.starRAHours, r.starDecDegrees);
  wrapped.RAH = std::to_string(static_cast<int>(Val(wrapped.RAH)) + 24);
  const auto across = LookUpObject(wrapped);
  EXPECT_FALSE(across.mismatch) << across.message;
}

// An independent two-body place: Kepler's equation for the elements (ecliptic J2000,
// Gaussian mean motion), the Earth's heliocentric place from ERFA's eraEpv00, the light
// time, the rotation to the equator of J2000. Radians and AU.
struct TwoBody {
  double q, e, i, node, peri, M0, epoch;
  void Place(double jd, double& ra, double& dec, double& delta) const {
    double h[2][3], b[2][3];
    eraEpv00(jd, 0, h, b);
    const double a = q / (1 - e), n = 0.01720209895 / std::pow(a, 1.5);
    double tau = 0, g[3] = {};
    for (int it = 0; it < 4; ++it) {
      double M = M0 + n * (jd - tau - epoch);
      double E = M;
      for (int k = 0; k < 50; ++k) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
      const double xv = a * (std::cos(E) - e), yv = a * std::sqrt(1 - e * e) * std::sin(E);
      const double cw = std::cos(peri), sw = std::sin(peri), cn = std::cos(node), sn = std::sin(node);
      const double ci = std::cos(i), si = std::sin(i);
      const double x = (cn * cw - sn * sw * ci) * xv + (-cn * sw - sn * cw * ci) * yv;
      const double y = (sn * cw + cn * sw * ci) * xv + (-sn * sw + cn * cw * ci) * yv;
      const double z = (sw * si) * xv + (cw * si) * yv;
      const double eps = 84381.448 / 206264.80624709636;
      const double p[3] = {x, y * std::cos(eps) - z * std::sin(eps), y * std::sin(eps) + z * std::cos(eps)};
      for (int k = 0; k < 3; ++k) g[k] = p[k] - h[0][k];
      delta = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
      tau = delta * kLightDaysPerAU;
    }
    eraC2s(g, &ra, &dec);
    ra = eraAnp(ra);
  }
};

TEST(ObjectLookup, MotionsAgreeWithAnIndependentTwoBodyComputation) {
  SampleFolder sample;
  ElementFile file;
  ASSERT_TRUE(file.Open(ResolvePath(kMainElementFile)));
  // Hours after the elements' epoch (2022 August 9.0), so that the planets' attraction
  // adds nothing to the two-body orbit.
  for (int number : {1, 2, 14, 704, 1036}) {
    std::optional<ElementRecord> record;
    ASSERT_TRUE(FindAsteroidRecord(file, number, record));
    ASSERT_TRUE(record) << number;
    const ElementValues v = record->Values();
    ASSERT_EQ(v.EpochYear, 2022);
    ASSERT_EQ(v.EpochMonth, 8);
    ASSERT_EQ(v.EpochDay, 9);
    const double epoch = 2459800.5;
    const TwoBody orbit{v.PerihelionDistance, v.Eccentricity,           v.Inclination / kDegreesPerRadian,
                        v.AscendingNode / kDegreesPerRadian,            v.ArgOfPerihelion / kDegreesPerRadian,
                        v.MeanAnomaly / kDegreesPerRadian,              epoch};
    const double hour = 3.5;
    const double jd = epoch + hour / 24 + DeltaTSeconds(2022, 8, 9) / 86400.0;
    double ra[3], dec[3], delta[3];
    for (int k = 0; k < 3; ++k) orbit.Place(jd + (k - 1) / 24.0, ra[k], dec[k], delta[k]);
    const double dRA = std::remainder(ra[2] - ra[0], 2 * M_PI) / 2 * kDegreesPerRadian * 240;
    const double dDec = (dec[2] - dec[0]) / 2 * kDegreesPerRadian * 3600;
    const double dRA2 = (std::remainder(ra[2] - ra[1], 2 * M_PI) + std::remainder(ra[0] - ra[1], 2 * M_PI)) / 2 *
                        kDegreesPerRadian * 240;
    const double dDec2 = (dec[2] + dec[0] - 2 * dec[1]) / 2 * kDegreesPerRadian * 3600;

    const auto r = LookUpObject(Asteroid(std::to_string(number), 2022, 8, 9, hour));
    ASSERT_EQ(r.outcome, Outcome::Filled) << number << r.message;
    const double motion = std::hypot(dRA * 15 * std::cos(dec[1]), dDec);  // arcsec per hour
    EXPECT_NEAR(r.motions.dRA * 15 * std::cos(dec[1]), dRA * 15 * std::cos(dec[1]), 0.001 * motion) << number;
    EXPECT_NEAR(r.motions.dDec, dDec, 0.001 * motion) << number;
    EXPECT_NEAR(r.motions.dRA2, dRA2, 1e-4) << number;
    EXPECT_NEAR(r.motions.dDec2, dDec2, 2e-3) << number;
    EXPECT_NEAR(std::remainder(r.raDegrees / kDegreesPerRadian - ra[1], 2 * M_PI) * std::cos(dec[1]) * 206265, 0, 1)
        << number;
    EXPECT_NEAR((r.decDegrees / kDegreesPerRadian - dec[1]) * 206265, 0, 1) << number;
    EXPECT_NEAR(Val(r.fields.Parallax), 8.794 / delta[1], 2e-4) << number;
    EXPECT_EQ(r.fields.DRA, MotionText(r.motions.dRA, 5, 8));
    EXPECT_EQ(r.fields.DDec2, MotionText(r.motions.dDec2, 4, 7));
  }
}

TEST(ObjectLookup, PlanetsAgreeWithDE405) {
  SampleFolder sample;
  struct Case {
    int entry;   // of the planet list
    int planet;  // the planet it stands for
    const char* name;
    double theoryArcsec;  // the built-in theory's ceiling against DE405
  };
  const Case cases[] = {{2, 2, "Venus", 0.1}, {3, 4, "Mars", 0.1}, {4, 5, "Jupiter", 0.5}, {8, 9, "Pluto", 2.0}};
  // With the DE405 file open the places are the file's; without it, the theory's.
  for (JplEphemeris* preferred : {&testing::SampleDE405(), static_cast<JplEphemeris*>(nullptr)}) {
    SetPreferredEphemeris(preferred);
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + (preferred ? " from DE405" : " from the theory");
      ObjectLookupRequest q;
      q.date = {"2027", "2", "14"};
      q.Hr = "6";
      q.planetForm = true;
      q.planetEntry = c.entry;
      q.planetName = c.name;
      q.moonEntry = 0;
      const auto r = LookUpObject(q);
      ASSERT_EQ(r.outcome, Outcome::Filled) << what << r.message;
      EXPECT_EQ(r.fields.Asteroid, c.name);
      EXPECT_FALSE(r.fields.Dia);  // a planet leaves the diameter box
      const double jd = 2461450.5 + 0.25 + DeltaTSeconds(2027, 2, 14) / 86400.0;
      double v[3];
      testing::AstrometricFromDE405(c.planet, jd, v);
      double ra = 0, dec = 0;
      eraC2s(v, &ra, &dec);
      EXPECT_LT(testing::SeparationArcsec(r.raDegrees / kDegreesPerRadian, r.decDegrees / kDegreesPerRadian, ra, dec),
                preferred ? 0.02 : c.theoryArcsec)
          << what;
      EXPECT_NEAR(r.distance / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1, 2e-5) << what;
      EXPECT_EQ(r.fields.Parallax, FormatFixed(8.794 / r.distance, 4));
    }
  }
  SetPreferredEphemeris(nullptr);
}

// The lookup's date and mid-time texts (UT) for a Julian date in TT.
void SetTime(ObjectLookupRequest& q, double jdTT) {
  int y = 0, m = 0;
  float day = 0;
  DateFromJulianDay(jdTT, y, m, day);
  double jdUT = jdTT - DeltaTSeconds(y, m, static_cast<int>(day)) / 86400.0;
  DateFromJulianDay(jdUT, y, m, day);
  jdUT = jdTT - DeltaTSeconds(y, m, static_cast<int>(day)) / 86400.0;
  const int d = static_cast<int>(day);
  q.date = {std::to_string(y), std::to_string(m), std::to_string(d)};
  q.Hr = FormatFixed((jdUT - JulianDayFromDate(y, m, static_cast<float>(d))) * 24, 9);
}

TEST(ObjectLookup, MoonPlacesAgreeWithTheJplSatelliteEphemerides) {
  // The moons' offsets from their system's barycentre in the JPL satellite ephemerides
  // (swetest's values, recorded for the satellite component's tests), put on the
  // barycentre from DE405, seen from the Earth when their light arrives: the textbook
  // astrometric place, against the lookup at that moment.
  SampleFolder sample;
  JplEphemeris& de = testing::SampleDE405();
  SetPreferredEphemeris(&de);
  std::ifstream in(testing::TestData("components/satellites/swetest_offsets.csv"));
  std::string line;
  std::getline(in, line);
  int rows = 0;
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream f(line);
    double jd = 0, xyz[3] = {};
    int planet = 0, moon = 0;
    f >> jd >> planet >> moon >> xyz[0] >> xyz[1] >> xyz[2];
    // Phobos, Io to Callisto, Titan, Charon.
    if (!f || !((planet == 4 && moon == 1) || (planet == 5 && moon >= 1 && moon <= 4) || (planet == 6 && moon == 6) ||
                (planet == 9 && moon == 1)))
      continue;
    double bary[6], earth[6], g[3] = {};
    ASSERT_TRUE(de.State(jd, planet, 12, bary));
    double seen = jd;  // the moment the light emitted at jd arrives
    for (int it = 0; it < 6; ++it) {
      ASSERT_TRUE(de.State(seen, 3, 12, earth));
      for (int k = 0; k < 3; ++k) g[k] = bary[k] + xyz[k] / 149597870.7 - earth[k];
      seen = jd + std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) * kLightDaysPerAU;
    }
    const double delta = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    double ra = 0, dec = 0;
    eraC2s(g, &ra, &dec);

    ObjectLookupRequest q;
    SetTime(q, seen);
    q.planetForm = true;
    q.planetEntry = planet - 1;
    q.moonEntry = moon;
    q.moonName = MoonListNames(planet - 1)[static_cast<size_t>(moon - 1)];
    const auto r = LookUpObject(q);
    const std::string what = q.moonName + "at JD " + std::to_string(jd);
    ASSERT_EQ(r.outcome, Outcome::Filled) << what << r.message;
    // 15 km (the moons' tables and mean elements are good to 7 km or better here) and
    // 0.015" (the planet places from DE405 agree with the reference's to 0.01").
    EXPECT_LT(testing::SeparationArcsec(r.raDegrees / kDegreesPerRadian, r.decDegrees / kDegreesPerRadian, ra, dec),
              15 / (delta * 149597870.7) * 206264.8 + 0.015)
        << what;
    EXPECT_EQ(r.fields.Asteroid, q.moonName);
    ASSERT_TRUE(r.fields.Dia);
    EXPECT_GT(Val(*r.fields.Dia), 10) << what;
    // The distance, and so the parallax, stay the planet's.
    double toPlanet[3];
    for (int k = 0; k < 3; ++k) toPlanet[k] = bary[k] - earth[k];
    EXPECT_NEAR(r.distance, std::sqrt(toPlanet[0] * toPlanet[0] + toPlanet[1] * toPlanet[1] + toPlanet[2] * toPlanet[2]),
                1e-5 * delta)
        << what;
    ++rows;
  }
  SetPreferredEphemeris(nullptr);
  EXPECT_GT(rows, 250);
}

TEST(ObjectLookup, MoonListNames) {
  const auto jupiter = MoonListNames(4);
  ASSERT_EQ(jupiter.size(), 16u);
  EXPECT_EQ(jupiter[0], "Io ");
  EXPECT_EQ(jupiter[3], "Callisto ");
  for (const auto& name : jupiter) EXPECT_EQ(name.find('('), std::string::npos) << name;
  EXPECT_EQ(MoonListNames(3).size(), 2u);  // Mars
  EXPECT_EQ(MoonListNames(8), std::vector<std::string>{"Charon "});
  for (int entry : {-1, 0, 1, 2, 9}) EXPECT_TRUE(MoonListNames(entry).empty()) << entry;
}

TEST(ObjectLookup, MotionsAcrossZeroHoursAndTheirTexts) {
  constexpr double kSecond = 15.0 / 3600 / kDegreesPerRadian;  // one second of time, radians
  const double twoPi = 2 * M_PI;
  struct Case {
    double ra[3];
    float dRA, dRA2;
  };
  const Case cases[] = {
      {{twoPi - 5 * kSecond, twoPi - 0.5 * kSecond, 4 * kSecond}, 4.5f, 0.0f},  // eastwards across 0 h
      {{4 * kSecond, 0.5 * kSecond, twoPi - 5 * kSecond}, -4.5f, -1.0f},        // westwards across 0 h
      {{twoPi - 2 * kSecond, 0, 3 * kSecond}, 2.5f, 0.5f},
      {{1.0, 1.0 + 3 * kSecond, 1.0 + 7 * kSecond}, 3.5f, 0.5f},
  };
  const double dec[3] = {0.1, 0.1001, 0.1003};
  for (const Case& c : cases) {
    const HourlyMotions m = MotionsFromPlaces(c.ra, dec);
    EXPECT_NEAR(m.dRA, c.dRA, 1e-4) << c.ra[0];
    EXPECT_NEAR(m.dRA2, c.dRA2, 1e-4) << c.ra[0];
    EXPECT_NEAR(m.dDec, 0.0003 / 2 * kDegreesPerRadian * 3600, 1e-3);
    EXPECT_NEAR(m.dDec2, 0.0001 / 2 * kDegreesPerRadian * 3600, 1e-3);
  }

  struct Text {
    float value;
    int decimals;
    size_t width;
    const char* text;
  };
  const Text texts[] = {
      {12.34567f, 5, 8, "+12.3456"},  // the "+" pushes the last digit out
      {-1.23456f, 5, 8, "-1.23456"},
      {0.5f, 5, 8, "+0.50000"},
      {0.0f, 5, 8, "0.00000 "},  // no "+", ends in a blank
      {-123.4567f, 4, 7, "-123.45"},
      {23.4567f, 4, 7, "+23.456"},
      {0.0f, 4, 7, "0.0000 "},
  };
  for (const Text& t : texts) EXPECT_EQ(MotionText(t.value, t.decimals, t.width), t.text) << t.value;
}

// A record of the element file whose field the search would refuse is named as the search
// names it, whatever field it is: never cast into a date ("9e99" in the epoch year) or taken
// as a number it does not hold.
TEST(ObjectLookup, ADamagedRecordIsNamedByItsField) {
  SampleFolder sample;
  const std::filesystem::path path = ResolvePath(kMainElementFile);
  std::vector<ElementRecord> records;
  ASSERT_TRUE(ReadElementFile(path, records));
  int64_t n = 0;
  for (size_t i = 0; i < records.size() && n == 0; ++i)
    if (Val(records[i].Number) == 14) n = static_cast<int64_t>(i) + 1;
  ASSERT_GT(n, 0);
  const ElementRecord irene = records[static_cast<size_t>(n - 1)];
  struct Damage {
    std::string ElementRecord::*field;
    const char* text;
    const char* named;  // the field and its fault as the message words them
  };
  const Damage damages[] = {
      {&ElementRecord::EpochYear, "9e99", "the epoch year field holds \"9e99\", which lies outside -999 to 9999."},
      {&ElementRecord::EpochYear, "-9e9", "the epoch year field holds \"-9e9\", which lies outside -999 to 9999."},
      {&ElementRecord::EpochMonth, "99", "the epoch month field holds \"99\", which lies outside 1 to 12."},
      {&ElementRecord::EpochDay, "nan", "the epoch day field holds \"nan\", which is not a number."},
      {&ElementRecord::Eccentricity, "0.1x", "the eccentricity field holds \"0.1x\", which is not a number."},
      {&ElementRecord::MeanAnomaly, "1e300", "the mean anomaly field holds \"1e300\", which lies outside 0 to 360."},
  };
  for (const Damage& d : damages) {
    records[static_cast<size_t>(n - 1)] = irene;
    records[static_cast<size_t>(n - 1)].*d.field = d.text;
    ASSERT_TRUE(WriteElementFile(path, records));
    const auto r = LookUpObject(Asteroid("14", 2025, 1, 10, 3));
    EXPECT_EQ(r.outcome, Outcome::Failed) << d.text;
    EXPECT_EQ(r.message, "The element file " + DisplayName(path) + ", record " + std::to_string(n) + " (14 Irene): " +
                             d.named)
        << d.text;
    EXPECT_TRUE(r.fields.DRA.empty()) << d.text;
  }
  // Another record's damage does not stop the look-up of a sound one.
  records[static_cast<size_t>(n - 1)] = irene;
  records[static_cast<size_t>(n)].EpochYear = "9e99";
  ASSERT_TRUE(WriteElementFile(path, records));
  EXPECT_EQ(LookUpObject(Asteroid("14", 2025, 1, 10, 3)).outcome, Outcome::Filled);
}

// A record with one of a and q blank is sound: the element editor shows it and the searches
// take it with the blank one completed from the other. The look-up takes it so too.
TEST(ObjectLookup, ARecordWithOneOrbitSizeBlankIsTakenAsTheSearchesTakeIt) {
  SampleFolder sample;
  const std::filesystem::path path = ResolvePath(kMainElementFile);
  std::vector<ElementRecord> records;
  ASSERT_TRUE(ReadElementFile(path, records));
  size_t i = 0;
  while (i < records.size() && Val(records[i].Number) != 14) ++i;
  ASSERT_LT(i, records.size());
  const ElementRecord irene = records[i];
  const auto whole = LookUpObject(Asteroid("14", 2025, 1, 10, 3));
  ASSERT_EQ(whole.outcome, Outcome::Filled) << whole.message;
  for (std::string ElementRecord::*blank : {&ElementRecord::PerihelionDistance, &ElementRecord::SemiMajorAxis}) {
    records[i] = irene;
    records[i].*blank = "";
    ASSERT_FALSE(ElementRecordDamage(records[i]));
    ASSERT_TRUE(WriteElementFile(path, records));
    const auto r = LookUpObject(Asteroid("14", 2025, 1, 10, 3));
    ASSERT_EQ(r.outcome, Outcome::Filled) << r.message;
    // The field completed to 8 decimals: the same place within a thousandth of an arcsecond.
    EXPECT_NEAR(r.raDegrees, whole.raDegrees, 1e-3 / 3600);
    EXPECT_NEAR(r.decDegrees, whole.decDegrees, 1e-3 / 3600);
  }
}

TEST(ObjectLookup, RefusalsAndMessages) {
  SampleFolder sample;
  ObjectLookupRequest none = Asteroid("", 2025, 1, 10, 3);
  EXPECT_EQ(LookUpObject(none).outcome, Outcome::Nothing);
  none.AsteroidNo = "0";
  EXPECT_EQ(LookUpObject(none).outcome, Outcome::Nothing);
  none.planetForm = true;
  none.planetEntry = 0;  // the blank entry
  EXPECT_EQ(LookUpObject(none).outcome, Outcome::Nothing);

  // The planet form shown without a planet, an asteroid number entered.
  ObjectLookupRequest noPlanet = Asteroid("14", 2025, 1, 10, 3);
  noPlanet.planetForm = true;
  noPlanet.planetEntry = -1;
  EXPECT_EQ(LookUpObject(noPlanet).outcome, Outcome::NoPlanet);

  // A moon the program has no ephemeris of (Uranus VIII, Bianca), or a moon number beyond
  // the planet's moons: no numbers that could be wrong.
  ObjectLookupRequest moon;
  moon.date = {"2025", "1", "10"};
  moon.planetForm = true;
  moon.planetEntry = 6;
  moon.moonEntry = 8;
  moon.moonName = "Bianca ";
  auto m = LookUpObject(moon);
  EXPECT_EQ(m.outcome, Outcome::Unavailable);
  EXPECT_EQ(m.message, "The places of Bianca cannot be computed: the program has no ephemeris of this moon.");
  EXPECT_TRUE(m.fields.DRA.empty());
  moon.planetEntry = 8;
  moon.moonEntry = 2;
  moon.moonName = "Moon 2";
  EXPECT_EQ(LookUpObject(moon).outcome, Outcome::Unavailable);

  // A number between two numbers of the file, and a number above all of them.
  const char* notFound =
      "This asteroid is not contained in the current file of asteroid elements\n\n"
      "You should recreate the file from the IAA or ASTORB files, specifying this asteroid\n"
      "as a 'Special' asteroid";
  for (const char* number : {"228", "999999", "99999999999"}) {
    const auto r = LookUpObject(Asteroid(number, 2025, 1, 10, 3));
    EXPECT_EQ(r.outcome, Outcome::NotFound) << number;
    EXPECT_EQ(r.message, notFound);
  }
  // Every number of the file is found by bisection.
  ElementFile file;
  ASSERT_TRUE(file.Open(ResolvePath(kMainElementFile)));
  for (int64_t n = 1; n <= file.Count(); n += 97) {
    const auto rec = file.Read(n);
    std::optional<ElementRecord> found;
    ASSERT_TRUE(FindAsteroidRecord(file, static_cast<int32_t>(Val(rec->Number)), found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Number, rec->Number);
  }
  file.Close();

  // A damaged element file.
  sample.folder.Write("asteroid/Asteroid.dat", std::string(200, ' '));
  auto r = LookUpObject(Asteroid("14", 2025, 1, 10, 3));
  EXPECT_EQ(r.outcome, Outcome::Failed);
  EXPECT_NE(r.message.find("Asteroid.dat"), std::string::npos) << r.message;
  // An empty one holds no asteroid.
  sample.folder.Write("asteroid/Asteroid.dat", "");
  EXPECT_EQ(LookUpObject(Asteroid("14", 2025, 1, 10, 3)).outcome, Outcome::NotFound);

  // A date the planet coordinate files do not cover stops an asteroid, not a planet.
  sample.folder.CopyFromSample("asteroid/Asteroid.dat");
  r = LookUpObject(Asteroid("14", 1900, 1, 10, 3));
  EXPECT_EQ(r.outcome, Outcome::OutOfRange);
  EXPECT_EQ(r.message,
            "The date of this event is outside the range of planet coordinates currently\n"
            "available to the program to integrate the orbit of the asteroid.");
  ObjectLookupRequest typo = Asteroid("14", 2025, 1, 10, 3);
  typo.date.Year = "1e30";
  EXPECT_EQ(LookUpObject(typo).outcome, Outcome::OutOfRange);
  typo.date.Year = "2025";
  typo.Hr = "-1e300";
  EXPECT_EQ(LookUpObject(typo).outcome, Outcome::OutOfRange);
  ObjectLookupRequest mars = Asteroid("14", 1900, 1, 10, 3);
  mars.planetForm = true;
  mars.planetEntry = 3;
  EXPECT_EQ(LookUpObject(mars).outcome, Outcome::Filled);
}

}  // namespace
}  // namespace tarven
