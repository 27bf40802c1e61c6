// The XEL export: every block of the sample event file read back against its record, the
// ephemeris lines of an asteroid event against an independent two-body computation and of
// a planet event against DE405, and the number fields that once lost digits or minutes.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/jpl_ephemeris.h"
#include "display/xel_export.h"
#include "search/event_record.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"
#include "event_builders.h"

using namespace tarven;
using namespace tarven::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;

// Splits a block at each CRLF and keeps only pieces that end in one, so a trailing fragment
// without CRLF is dropped and an empty block gives no lines; for example, "ab\r\ncd" gives just
// {"ab"}.
std::vector<std::string> Lines(const std::string& block) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < block.size()) {
    const size_t end = block.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(block.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Reads the 1-based, inclusive columns a..b, as the record layout counts them; for example,
// F(line, 22, 27) parses line.substr(21, 6).
double F(std::string_view line, int a, int b) { return Val(line.substr(a - 1, b - a + 1)); }

// Reads every record of `path` without criteria into blocks (with the records' bytes).
struct Exported {
  // The record's own 440 bytes, cut from the file at the record's position.
  std::string record;
  CurrentEvent event;
  XELBlock block;
};
// Records that ReadEvent does not accept are skipped, so the result can be shorter than
// NumberOfEvents. Record n is then no longer at index n-1 of the result. A file that fails to open
// gives an empty list.
std::vector<Exported> ExportAll(const std::string& path) {
  std::vector<Exported> out;
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = path;
  if (!OpenElementFile(file, req).opened) return out;
  const std::string bytes = ReadFile(path).value();
  for (int64_t n = 1; n <= file.NumberOfEvents; ++n) {
    CurrentEvent ev;
    if (ReadEvent(file, n, {}, {}, ev).outcome != ReadOutcome::Accepted) continue;
    out.push_back({bytes.substr(static_cast<size_t>(n - 1) * 440, 440), ev, WriteXELEvent(ev)});
  }
  return out;
}

// Julian day of 0h UT of the record's date (line 1), by ERFA.
double RecordDateJD(std::string_view rec) {
  static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // Each month takes three letters, so its offset divided by 3, plus 1, is its number; for
  // example, "Mar" is found at 6, and 6 / 3 + 1 = 3. The letters in columns 7-9 must be one of
  // these twelve.
  const int month = static_cast<int>(months.find(std::string(EventField(rec, 1, 7, 9)))) / 3 + 1;
  double d0, d1;
  // eraCal2jd returns the Julian day in two parts, 2400000.5 and the modified Julian day, and
  // their sum is the JD of 0h.
  eraCal2jd(static_cast<int>(Val(EventField(rec, 1, 1, 6))), month, static_cast<int>(Val(EventField(rec, 1, 10, 12))),
            &d0, &d1);
  return d0 + d1;
}

}  // namespace

TEST(XELExport, EveryBlockOfTheSampleFileReadsBackAsItsRecord) {
  TempProgramFolder folder;
  const std::string path = folder.Write("PRDEVENT.SAMPLE", ReadFile(TestData("display/PRDEVENT.SAMPLE")).value()).string();
  const auto all = ExportAll(path);
  // Every one of the sample's 36 records must be accepted and exported.
  ASSERT_EQ(all.size(), 36u);
  for (const Exported& x : all) {
    const std::string_view rec = x.record;
    SCOPED_TRACE(std::string(EventField(rec, 2, 1, 22)) + " " + std::string(EventField(rec, 1, 1, 12)));
    ASSERT_TRUE(x.block.written) << x.block.reason;
    const auto l = Lines(x.block.text);
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(x.block.text.size(), 47 + 2 + l[1].size() + 2 + 48 + 2 + 6 * 72);
    // Line 1: label, H, G, diameter.
    ASSERT_EQ(l[0].size(), 47u);
    EXPECT_EQ(l[0].substr(0, 21), EventField(rec, 2, 1, 21));
    EXPECT_DOUBLE_EQ(F(l[0], 22, 27), Val(EventField(rec, 8, 93, 96)));
    EXPECT_DOUBLE_EQ(F(l[0], 28, 32), Val(EventField(rec, 8, 101, 104)));
    // The diameter field holds the record's diameter rounded to a whole number.
    EXPECT_EQ(F(l[0], 33, 36), std::round(Val(EventField(rec, 5, 5, 11))));
    // Line 2: the star as stored.
    const std::string id = Trim(EventField(rec, 4, 34, 53));
    ASSERT_EQ(l[1].size(), id.size() + 48);
    // The identifier is followed by five spaces, RA (12 characters), one space and Dec (12). Then
    // come two 6-character magnitudes and a tail of a space, the identifier's first three
    // characters and two spaces, which makes 5+12+1+12+6+6+6 = 48.
    EXPECT_EQ(l[1].substr(0, id.size() + 5), id + "     ");
    EXPECT_EQ(l[1].substr(id.size() + 5, 12), EventField(rec, 4, 10, 21));
    EXPECT_EQ(l[1].substr(id.size() + 18, 12), EventField(rec, 4, 22, 33));
    // The magnitudes are written to two decimals, so they may differ from the record by up to half
    // a hundredth.
    EXPECT_NEAR(Val(l[1].substr(id.size() + 30, 6)), Val(EventField(rec, 4, 1, 9)), 0.0051);
    EXPECT_NEAR(Val(l[1].substr(id.size() + 36, 6)), Val(EventField(rec, 4, 54, 59)), 0.0051);
    EXPECT_EQ(l[1].substr(id.size() + 42), " " + id.substr(0, 3) + "  ");
    // Line 3: date, T0, the shadow's distance, duration, magnitude drop, elongations.
    ASSERT_EQ(l[2].size(), 48u);
    double y, m, d;
    {
      int iy, im, id2;
      double fd;
      // The expected year, month and day come from turning the record's date into a JD and back
      // through ERFA, not from the record's text.
      eraJd2cal(RecordDateJD(rec), 0, &iy, &im, &id2, &fd);
      y = iy, m = im, d = id2;
    }
    EXPECT_EQ(F(l[2], 1, 4), y);
    EXPECT_EQ(F(l[2], 5, 7), m);
    EXPECT_EQ(F(l[2], 8, 10), d);
    const double t0 = Val(EventField(rec, 7, 1, 8));
    // The hours and the decimal minutes must add up to T0. The minutes must stay below 60, so any
    // rounding that reaches 60 has to carry into the hour.
    EXPECT_NEAR(F(l[2], 11, 13) * 60 + F(l[2], 14, 19), t0 * 60, 0.0051);
    EXPECT_LT(F(l[2], 14, 19), 60);
    EXPECT_NEAR(F(l[2], 20, 25), std::hypot(Val(EventField(rec, 7, 9, 17)), Val(EventField(rec, 7, 18, 26))), 0.0051);
    EXPECT_NEAR(F(l[2], 26, 31), Val(EventField(rec, 5, 12, 18)), 0.051);
    const double mv = Val(EventField(rec, 4, 1, 9)), mo = Val(EventField(rec, 5, 1, 4));
    // The drop is the object's magnitude minus the combined light of object and star. For mo = mv
    // = 10: 10 + 2.5 * log10(2e-4) = 10 - 9.247, about 0.75.
    EXPECT_NEAR(F(l[2], 32, 36), mo + 2.5 * std::log10(std::pow(10, -0.4 * mo) + std::pow(10, -0.4 * mv)), 0.051);
    {
      const double ds = Val(EventField(rec, 6, 10, 17)) * kRad, dsun = Val(EventField(rec, 6, 27, 34)) * kRad;
      // A separation depends only on the difference of the longitudes, so the star is put at
      // longitude 0 and the Sun at h. The field holds whole degrees, hence the tolerance of 0.51.
      const double h = (Val(EventField(rec, 6, 1, 9)) - Val(EventField(rec, 6, 18, 26))) * kRad;
      EXPECT_NEAR(F(l[2], 37, 40), eraSeps(0, ds, h, dsun) / kRad, 0.51);
    }
    // Only the ranges of the last two fields are checked here.
    EXPECT_GE(F(l[2], 41, 44), 0);
    EXPECT_LE(F(l[2], 41, 44), 180);
    EXPECT_GE(F(l[2], 45, 48), 0);
    EXPECT_LE(F(l[2], 45, 48), 100);
    // Lines 4-9: 0h UT of the days -2 .. +3.
    for (int k = 0; k < 6; ++k) {
      ASSERT_EQ(l[3 + k].size(), 70u);
      // Each JD must be exact, that is 0h of the event date plus k - 2 days.
      EXPECT_NEAR(F(l[3 + k], 1, 9), RecordDateJD(rec) + k - 2, 1e-9);
    }
  }
}

namespace {

// The two-body place of an asteroid, computed here from the record's own fields: the
// elements moved along their rates as the export moves them, Kepler's equation, the
// Earth from ERFA, light time. Returns RA, Dec (radians), r, delta (AU), phase (degrees).
struct TwoBody {
  double ra, dec, r, delta, phase, magnitude;
};
TwoBody IndependentPlace(std::string_view rec, double jdUT, double jdTT) {
  auto f = [&](int line, int a, int b) { return Val(EventField(rec, line, a, b)); };
  double e0, e1;
  // The epoch is the JD of day 0 of the element year and month, plus the day field in columns
  // 25-32.
  eraCal2jd(static_cast<int>(f(8, 19, 22)), static_cast<int>(f(8, 23, 24)), 0, &e0, &e1);
  const double epoch = e0 + e1 + f(8, 25, 32);
  // The elapsed time is rounded down to a step of 0.05 day, and the rates count per 10 days. For
  // 3.17 days: floor(63.4) = 63, so t = 0.315, and the epoch moves on by 10t = 3.15 days.
  const double t = std::floor(20 * (jdUT - epoch)) / 200;
  const double M0 = (f(8, 9, 18) + f(9, 5, 14) * t) * kRad;
  const double peri = (f(8, 33, 42) + f(9, 15, 23) * t) * kRad;
  const double node = (f(8, 43, 52) + f(9, 24, 32) * t) * kRad;
  const double inc = (f(8, 53, 62) + f(9, 33, 41) * t) * kRad;
  const double e = f(8, 63, 72) + f(9, 42, 51) * t;
  const double q = f(8, 83, 92) + f(9, 62, 71) * t;
  const double epochMoved = epoch + 10 * t;
  // The semi-major axis comes from the perihelion distance and the eccentricity, which holds only
  // for e < 1. The mean motion uses the Gaussian constant and is in radians per day.
  const double a = q / (1 - e);
  const double n = 0.01720209895 / (a * std::sqrt(a));
  auto helio = [&](double jd, double out[3]) {
    // M is reduced to the range -pi..pi. Fifty Newton steps then solve E - e sin E = M.
    double M = std::remainder(M0 + n * (jd - epochMoved), 2 * kPi);
    double E = M;
    for (int i = 0; i < 50; ++i) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
    const double xp = a * (std::cos(E) - e), yp = a * std::sqrt(1 - e * e) * std::sin(E);
    // Orbit plane to the ecliptic of J2000, then to the equator.
    double rot[3][3];
    // ERFA's rotations each multiply the matrix from the left, so the vector is turned first by
    // the perihelion argument, then by the inclination and the node, and last by the J2000
    // obliquity.
    eraIr(rot);
    eraRz(-peri, rot);
    eraRx(-inc, rot);
    eraRz(-node, rot);
    eraRx(-84381.448 / 3600 * kRad, rot);
    double p[3] = {xp, yp, 0};
    eraRxp(rot, p, out);
  };
  double pvh[2][3], pvb[2][3];
  // eraEpv00 gives the Earth's heliocentric position at TT in AU. The object is taken at jdTT -
  // tau, the time its light left it.
  eraEpv00(2400000.5, jdTT - 2400000.5, pvh, pvb);
  double h[3], g[3], tau = 0;
  for (int i = 0; i < 6; ++i) {
    helio(jdTT - tau, h);
    eraPmp(h, pvh[0], g);
    // Light time in days is the distance in AU, times km per AU, divided by c in km/s, divided by
    // 86400. Six passes are run, starting from tau = 0.
    tau = eraPm(g) * 149597870.7 / 299792.458 / 86400;
  }
  TwoBody out{};
  eraC2s(g, &out.ra, &out.dec);
  out.ra = eraAnp(out.ra);
  out.r = eraPm(h);
  out.delta = eraPm(g);
  // h runs from the Sun to the object and g from the Earth to it, so the angle between them is the
  // phase angle.
  out.phase = eraSepp(h, g) / kRad;
  const double H = f(8, 93, 96), logR = f(8, 97, 100), G = f(8, 101, 104);
  const double ta = std::tan(out.phase * kRad / 2);
  const double phi1 = std::exp(-3.33 * std::pow(ta, 0.63)), phi2 = std::exp(-1.87 * std::pow(ta, 1.22));
  // This is the H-G magnitude, with the record's coefficient in place of a fixed 5 for log r. At
  // phase 0, phi1 = phi2 = 1, and the magnitude is H + 5 log delta + logR log r.
  out.magnitude = H + 5 * std::log10(out.delta) + logR * std::log10(out.r) - 2.5 * std::log10((1 - G) * phi1 + G * phi2);
  return out;
}

// ParseSexagesimal is used for declinations in radians, so this undoes the degree-to-radian step
// and an RA field reads as a number of hours. Callers turn that into radians with 15 * kRad. The
// sign is dropped.
double ParseHours(const std::string& s) { return std::fabs(ParseSexagesimal(s)) * 180 / kPi; }

}  // namespace

TEST(XELExport, AsteroidEphemerisAgreesWithAnIndependentTwoBodyPlace) {
  TempProgramFolder folder;
  const std::string path = folder.Write("PRDEVENT.SAMPLE", ReadFile(TestData("display/PRDEVENT.SAMPLE")).value()).string();
  const auto all = ExportAll(path);
  ASSERT_GE(all.size(), 9u);
  for (size_t which : {size_t{8}, size_t{0}, size_t{35}}) {  // (14) Irene, (2) Pallas, (40) Harmonia
    const Exported& x = all[which];
    SCOPED_TRACE(x.event.ObjectLabel);
    ASSERT_TRUE(x.block.written) << x.block.reason;
    const auto l = Lines(x.block.text);
    for (int k = 0; k < 6; ++k) {
      const std::string& line = l[3 + k];
      const double jd = F(line, 1, 9);
      // Delta T is taken at the 15th of the event's month for all six days.
      const double jdTT = jd + DeltaTSeconds(x.event.EventYear, x.event.EventMonth, 15) / 86400.0;
      const TwoBody want = IndependentPlace(x.record, jd, jdTT);
      // RA is in columns 12-23 and Dec in columns 25-36 of each ephemeris line.
      const double ra = ParseHours(line.substr(11, 12)) * 15 * kRad;
      const double dec = ParseSexagesimal(line.substr(24, 12));
      EXPECT_LT(SeparationArcsec(ra, dec, want.ra, want.dec), 1.0) << line;
      EXPECT_NEAR(F(line, 37, 47), want.r, 2e-6);
      EXPECT_NEAR(F(line, 48, 58), want.delta, 2e-6);
      EXPECT_NEAR(F(line, 59, 64), want.magnitude, 0.011);
      EXPECT_NEAR(F(line, 65, 70), want.phase, 0.011);
    }
  }
}

TEST(XELExport, PlanetEphemerisAgreesWithDE405) {
  TempProgramFolder folder;
  // The preferred ephemeris is cleared straight after the export, so the tests that follow do not
  // see it.
  SetPreferredEphemeris(&SampleDE405());  // as the program does with the DE405 file open
  EventRecord r = PlainAsteroidEvent();
  r.form = EventForm::Planet;
  r.planetDigit = 5;
  r.name = "Jupiter";
  r.number = "";
  r.diameterKm = 142984;
  r.dateText = "2025 Jan 19";
  const auto all = ExportAll(WriteEvents(folder, "e.PLA", {r}));
  SetPreferredEphemeris(nullptr);
  ASSERT_EQ(all.size(), 1u);
  ASSERT_TRUE(all[0].block.written) << all[0].block.reason;
  const auto l = Lines(all[0].block.text);
  EXPECT_EQ(l[0].substr(32, 4), "9999");  // 142984 km does not fit: the largest number that does
  for (int k = 0; k < 6; ++k) {
    const std::string& line = l[3 + k];
    const double jd = F(line, 1, 9);
    const double jdTT = jd + DeltaTSeconds(2025, 1, 15) / 86400.0;
    double v[3];
    AstrometricFromDE405(5, jdTT, v);
    double ra, dec;
    eraC2s(v, &ra, &dec);
    const double raX = ParseHours(line.substr(11, 12)) * 15 * kRad;
    const double decX = ParseSexagesimal(line.substr(24, 12));
    EXPECT_LT(SeparationArcsec(raX, decX, ra, dec), 1.0) << line;
    EXPECT_NEAR(F(line, 48, 58), eraPm(v), 2e-6);
    double helio[6];
    // The length of this state's position must equal r in columns 37-47.
    ASSERT_TRUE(SampleDE405().State(jdTT, 5, 11, helio));
    EXPECT_NEAR(F(line, 37, 47), eraPm(helio), 2e-6);
    EXPECT_GT(F(line, 59, 64), -3.5);  // Jupiter's magnitude near opposition
    EXPECT_LT(F(line, 59, 64), -2.0);
    EXPECT_LT(F(line, 65, 70), 12);
  }
}

TEST(XELExport, FieldsThatMustNotLoseDigitsOrMinutes) {
  TempProgramFolder folder;
  // Each case changes one field of a plain record, then compares `length` characters from column
  // `from` of one line with `text`.
  struct {
    const char* what;
    void (*change)(EventRecord&);
    int line;  // 0-based line of the block
    size_t from, length;
    const char* text;
  } cases[] = {
      {"minutes that round to 60 carry into the hour", [](EventRecord& r) { r.T0 = 3.9999995; }, 2, 10, 9,
       "  4  0.00"},
      {"and at the end of the day into the date", [](EventRecord& r) {
         r.dateText = "2024 Dec 31";
         // At 23.9999995 h on Dec 31 the carry reaches the hour, then the day, month and year.
         r.T0 = 23.9999995;
       }, 2, 0, 19, "2025  1  1  0  0.00"},
      {"a time just before the hour", [](EventRecord& r) { r.T0 = 3.99; }, 2, 10, 9, "  3 59.40"},
      {"a negative number too wide for its field", [](EventRecord& r) { r.starMv = -100; }, 1, 30, 6, "-99.99"},
      {"a star without a second magnitude", [](EventRecord& r) { r.starMp = 0; }, 1, 36, 6, " 90.00"},
      {"the 15th character of the name is not shown", [](EventRecord& r) { r.name = "Abcdefghijklmno"; }, 0, 0, 21,
       "   123 Abcdefghijklmn"},
      {"day 12 in columns 8-10", [](EventRecord& r) { r.dateText = "2024 Mar 12"; }, 2, 7, 3, " 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventRecord r = PlainAsteroidEvent();
    c.change(r);
    const auto all = ExportAll(WriteEvents(folder, "e.dat", {r}));
    ASSERT_EQ(all.size(), 1u);
    ASSERT_TRUE(all[0].block.written) << all[0].block.reason;
    const auto l = Lines(all[0].block.text);
    // The star line's numbers stand after the identifier: shift those columns by its length.
    const size_t from = c.line == 1 ? c.from + Trim(r.starID).size() : c.from;
    EXPECT_EQ(l[c.line].substr(from, c.length), c.text) << l[c.line];
  }
  // Star identifiers of 10 and 16 characters give star lines of 58 and 64.
  for (const char* id : {"HIP  13748", "TYC 1234-00567-1"}) {
    EventRecord r = PlainAsteroidEvent();
    r.starID = id;
    const auto all = ExportAll(WriteEvents(folder, "e.dat", {r}));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(Lines(all[0].block.text)[1].size(), std::string(id).size() + 48);
  }
}

TEST(XELExport, DeclinationsOfTheStarAndOfTheEphemerisShareTheSignFirstForm) {
  // The other package reads the declination columns as the event record has them: the
  // sign in the first column and the degrees in two digits after it ("-03 42 21.30"),
  // in the star's line and in every ephemeris line alike.
  TempProgramFolder folder;
  const std::string path = folder.Write("PRDEVENT.SAMPLE", ReadFile(TestData("display/PRDEVENT.SAMPLE")).value()).string();
  const auto all = ExportAll(path);
  ASSERT_EQ(all.size(), 36u);
  auto signFirst = [](const std::string& field) {
    // There are three accepted forms: "-dd" with a leading zero for the south, "  d" for a
    // northern value under 10 and " dd" otherwise.
    static const std::regex form(R"((-\d\d|  \d| \d\d) \d\d \d\d\.\d\d)");
    return std::regex_match(field, form);
  };
  int southern = 0;
  for (const Exported& x : all) {
    SCOPED_TRACE(std::string(EventField(x.record, 2, 1, 22)) + " " + std::string(EventField(x.record, 1, 1, 12)));
    ASSERT_TRUE(x.block.written) << x.block.reason;
    const auto l = Lines(x.block.text);
    const std::string id = Trim(EventField(x.record, 4, 34, 53));
    EXPECT_TRUE(signFirst(l[1].substr(id.size() + 18, 12))) << l[1];
    for (int k = 3; k < 9; ++k) {
      EXPECT_TRUE(signFirst(l[k].substr(24, 12))) << l[k];
      // Southern lines are counted so that the test fails unless the sample actually exercises the
      // minus form.
      southern += l[k][24] == '-';
    }
  }
  EXPECT_GT(southern, 0);
  // (7) Iris on 2025 Jan 1, with a star at declination -3 42 21.30: the ephemeris writes
  // the asteroid's declination as the star's line writes the star's.
  const Exported& iris = all[1];
  ASSERT_EQ(Trim(EventField(iris.record, 2, 8, 22)), "Iris");
  const auto l = Lines(iris.block.text);
  EXPECT_EQ(l[1].substr(Trim(EventField(iris.record, 4, 34, 53)).size() + 18, 12), "-03 42 21.30");
  EXPECT_EQ(l[5].substr(24, 4), "-03 ") << l[5];
}

TEST(XELExport, AMoonHasThePlanetsDistancesAndItsOwnPlaceAndMagnitude) {
  TempProgramFolder folder;
  folder.CopyFromSample("planets/Satellites.dat");
  folder.CopyFromSample("planets/Satellites.crc");
  EventRecord jupiter = PlainAsteroidEvent();
  jupiter.form = EventForm::Planet;
  jupiter.planetDigit = 5;
  jupiter.name = "Jupiter";
  jupiter.number = "";
  jupiter.dateText = "2025 Jan 19";
  EventRecord europa = jupiter;
  europa.form = EventForm::Moon;
  europa.moonNumber = 2;
  europa.name = "Europa";
  // A different star keeps the second record from being taken as a repeat of the first.
  europa.starID = "TYC 1-1-2";  // another star: not a repeat of the planet's event
  const auto all = ExportAll(WriteEvents(folder, "e.PLA", {jupiter, europa}));
  ASSERT_EQ(all.size(), 2u);
  ASSERT_TRUE(all[0].block.written) << all[0].block.reason;
  ASSERT_TRUE(all[1].block.written) << all[1].block.reason;
  const auto planet = Lines(all[0].block.text), moon = Lines(all[1].block.text);
  for (int k = 3; k < 9; ++k) {
    SCOPED_TRACE(moon[k]);
    EXPECT_EQ(moon[k].substr(0, 9), planet[k].substr(0, 9));     // the date
    EXPECT_EQ(moon[k].substr(36, 22), planet[k].substr(36, 22)); // r and delta of the planet
    EXPECT_EQ(moon[k].substr(64, 6), planet[k].substr(64, 6));   // its phase angle
    EXPECT_GT(F(moon[k], 59, 64), 4.5);  // Europa's magnitude, not Jupiter's
    EXPECT_LT(F(moon[k], 59, 64), 6.5);
    EXPECT_LT(F(planet[k], 59, 64), -2);
    // Europa stays within its greatest elongation (671,000 km at Jupiter's distance).
    const double sep = SeparationArcsec(ParseHours(moon[k].substr(11, 12)) * 15 * kRad, ParseSexagesimal(moon[k].substr(24, 12)),
                                        ParseHours(planet[k].substr(11, 12)) * 15 * kRad, ParseSexagesimal(planet[k].substr(24, 12)));
    EXPECT_GT(sep, 0.01);
    // The bound is 671000 km over delta in km, in radians, times 206265, plus 1 arcsec. For delta
    // = 4.3 AU: 671000 / 643270844 * 206265 is about 215 arcsec.
    EXPECT_LT(sep, 671000 / (F(planet[k], 48, 58) * 149597870.7) * 206265 + 1);
  }
}

TEST(XELExport, EventsWithoutPlacesAreNotWrittenWithMadeUpNumbers) {
  TempProgramFolder folder;
  EventRecord moon = PlainAsteroidEvent();
  moon.form = EventForm::Moon;
  moon.planetDigit = 7;
  moon.moonNumber = 8;  // Uranus VIII, Bianca: no source of places
  moon.name = "Bianca";
  moon.number = "";
  EventRecord bare = PlainAsteroidEvent();
  bare.semiMajorAxis = "";  // an asteroid record without elements
  bare.starID = "TYC 9-9-1";
  const auto all = ExportAll(WriteEvents(folder, "e.dat", {moon, bare}));
  ASSERT_EQ(all.size(), 2u);
  // An event without a place must write nothing and must give a reason, not a block of invented
  // numbers.
  for (const auto& x : all) {
    EXPECT_FALSE(x.block.written);
    EXPECT_TRUE(x.block.text.empty());
    EXPECT_FALSE(x.block.reason.empty());
  }
  EXPECT_NE(all[0].block.reason.find("moon 8 of planet 7"), std::string::npos);
  EXPECT_NE(all[1].block.reason.find("elements"), std::string::npos);
}
