// The asteroid ephemeris file: the record layout byte for byte, the places against an
// independent two-body computation with the Earth from DE405, the near-parabolic rule,
// the integrated records of the main element file, and the element records and dates
// that must be refused without leaving a half file.
#include "components/ephemeris_file.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/files.h"
#include "common/text.h"
#include "components/element_record.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::SampleDE405;
using testing::TempProgramFolder;

constexpr double kDeg = 57.2957795130825;
constexpr double kK = 0.01720209895;

double JD(int y, int m, int d) {
  double a, b;
  eraCal2jd(y, m, d, &a, &b);
  return a + b;
}

// An angle field: 10 characters holding the angle rounded to as many decimals as fit
// (6 from 100 degrees on, 7 from 10, 8 below).
void ExpectAngleField(const std::string& field, double degrees) {
  EXPECT_EQ(field.size(), 10u);
  const int decimals = degrees >= 99.9999995 ? 6 : degrees >= 9.99999995 ? 7 : 8;
  EXPECT_EQ(field.size() - field.find('.') - 1, static_cast<size_t>(decimals)) << field;
  EXPECT_NEAR(Val(field), degrees, 0.5000001 * std::pow(10.0, -decimals)) << field;
}

// ---------------------------------------------------------------------------------------
// Field texts.
TEST(EphemerisRecordFields, NumbersAreWrittenAsTheLayoutSays) {
  struct Case {
    std::string (*format)(double);
    double value;
    const char* text;
  } cases[] = {
      // Angles of 100 degrees and more keep six decimals, rounded to the width (a cut
      // would lose up to a millionth of a degree, some 10 km at a main-belt asteroid).
      {AngleField, 123.456789012, "123.456789"},
      {AngleField, 123.4567896, "123.456790"},
      {AngleField, 99.999999996, "100.000000"},
      {AngleField, 5.123456789, "5.12345679"},
      {AngleField, 0.0, "0.00000000"},
      {AngleField, 359.9999999999, "360.000000"},
      {AngleField, 45.5, "45.5000000"},
      {RightAscensionField, 5.5, "05.50000000"},
      {RightAscensionField, 0.0, "00.00000000"},
      {RightAscensionField, 23.123456789, "23.12345679"},
      {DeclinationField, -5.5, "-05.5000000"},
      {DeclinationField, 5.5, " 05.5000000"},
      {DeclinationField, 0.0, " 00.0000000"},
      {DeclinationField, -0.00000001, " 00.0000000"},  // rounds to 0: no minus sign
      {DeclinationField, -89.99999999, "-90.0000000"},
      {DeclinationField, 23.44, " 23.4400000"},
      {DistanceField, 1.23456789, "01.23457"},
      {DistanceField, 0.05, "00.05000"},
      {DistanceField, 9.999996, "10.00000"},
      {DistanceField, 100.0, "100.0000"},  // 100 AU and more: four decimals
      {DistanceField, 123.456789, "123.4567"},
      {DistanceField, 1234.5, "1234.500"},
      {ElementNumberField, 0.0786357569, "0.07863576"},
      {ElementNumberField, 12.345678912, "12.3456789"},
      {ElementNumberField, 12.345678962, "12.3456790"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.format(c.value), c.text) << c.value;
}

// An osculating semi-major axis of a near-parabolic orbit (1 / a near 0) may need more
// than the field's 10 characters without decimals: it is written with an exponent, which
// the readers take as the value to the digits shown, never cut to its first characters
// (12345678901 AU was written "1234567890", a tenth of it).
TEST(EphemerisRecordFields, AValueTooWideForItsFieldIsReadBackAsTheValueItsTextShows) {
  for (const double value : {12345678901.0, -1234567890.1, 9999999999.7, 1e15}) {
    SCOPED_TRACE(value);
    const std::string field = ElementNumberField(value);
    EXPECT_EQ(field.size(), 10u);
    EXPECT_NEAR(Val(field), value, std::fabs(value) * 5e-4) << field;
  }
}

TEST(EphemerisRecordFields, RecordDatesAtMonthEnds) {
  struct Case {
    double jd;
    const char* year;
    const char* month;
    const char* day;
  } cases[] = {
      {JD(2027, 1, 31), "2027", " 1", "31.00000"}, {JD(2026, 12, 31), "2026", "12", "31.00000"},
      {JD(2028, 2, 29), "2028", " 2", "29.00000"}, {JD(2027, 2, 28), "2027", " 2", "28.00000"},
      {JD(2027, 3, 1), "2027", " 3", " 1.00000"},  {JD(2027, 4, 30) + 0.25, "2027", " 4", "30.25000"},
  };
  for (const Case& c : cases) {
    EphemerisRecord r;
    SetRecordDate(r, c.jd);
    EXPECT_EQ(r.EpochYear, c.year);
    EXPECT_EQ(r.EpochMonth, c.month);
    EXPECT_EQ(r.EpochDay, c.day);
    EXPECT_DOUBLE_EQ(r.JulianDate(), c.jd);
  }
}

TEST(EphemerisRecord, BytesRoundTripAndShortTextsArePadded) {
  EphemerisRecord r;
  r.Number = "     1";
  r.Name = "Ceres";
  r.RightAscension = "05.50000000";
  r.Declination = "-05.5000000";
  r.Distance = "01.23457";
  const std::string bytes = r.ToBytes();
  ASSERT_EQ(bytes.size(), kEphemerisRecordLength);
  EXPECT_EQ(bytes.substr(6, 15), "Ceres          ");
  EXPECT_EQ(bytes[128], '\n');
  EXPECT_EQ(bytes.substr(129), "05.50000000-05.5000000" "01.23457");
  const EphemerisRecord back = EphemerisRecord::FromBytes(bytes);
  EXPECT_EQ(back.ToBytes(), bytes);
  EXPECT_NEAR(back.RightAscensionRadians(), 5.5 * 15 / kDeg, 1e-15);
  EXPECT_NEAR(back.DeclinationRadians(), -5.5 / kDeg, 1e-15);
  EXPECT_DOUBLE_EQ(back.DistanceAU(), 1.23457);
}

TEST(EphemerisFile, ARecordWhoseEpochIsNoDateIsRefusedAsDamaged) {
  TempProgramFolder folder;
  EphemerisRecord good;
  SetRecordDate(good, JD(2027, 1, 31));
  EphemerisRecord bad = good;
  bad.EpochYear = "9e99";
  const auto path = folder.Write("asteroid/asteroid.abc", good.ToBytes() + bad.ToBytes());
  std::vector<EphemerisRecord> records;
  std::string why;
  EXPECT_FALSE(ReadEphemerisFile(path, records, &why));
  EXPECT_TRUE(records.empty());
  EXPECT_NE(why.find("asteroid.abc is damaged: in record 2 the epoch year \"9e99\" is not a year"), std::string::npos)
      << why;
}

// ---------------------------------------------------------------------------------------
// An independent geocentric place: the two-body orbit solved the textbook way (Kepler's
// equation by Newton's method, elliptic orbits only), the Earth from DE405, the light
// time iterated.
struct Elements {
  double epoch, M, a, e, i, node, peri;  // angles in degrees
};

void HelioEquatorial(const Elements& el, double jd, double out[3]) {
  const double n = kK / std::pow(el.a, 1.5);
  double M = std::remainder(el.M / kDeg + n * (jd - el.epoch), 2 * M_PI), E = M;
  for (int k = 0; k < 60; ++k) E -= (E - el.e * std::sin(E) - M) / (1 - el.e * std::cos(E));
  const double x = el.a * (std::cos(E) - el.e), y = el.a * std::sqrt(1 - el.e * el.e) * std::sin(E);
  double pv[2][3] = {{x, y, 0}, {0, 0, 0}}, r[3][3], ecl[3];
  eraIr(r);
  eraRz(-el.peri / kDeg, r);
  eraRx(-el.i / kDeg, r);
  eraRz(-el.node / kDeg, r);
  eraRxp(r, pv[0], ecl);  // orbital plane to ecliptic: Rz(-node) Rx(-i) Rz(-peri)
  double obliquity[3][3];
  eraIr(obliquity);
  eraRx(-84381.448 / 3600 / kDeg, obliquity);
  eraRxp(obliquity, ecl, out);  // ecliptic to equatorial
}

void ReferencePlace(const Elements& el, double jd, double& raHours, double& decDegrees, double& delta) {
  double earth[6], v[3], body[3];
  SampleDE405().State(jd, 3, 11, earth);
  double tau = 0;
  for (int k = 0; k < 6; ++k) {
    HelioEquatorial(el, jd - tau, body);
    for (int c = 0; c < 3; ++c) v[c] = body[c] - earth[c];
    tau = eraPm(v) / (299792.458 * 86400 / 149597870.691);
  }
  double ra, dec;
  eraC2s(v, &ra, &dec);
  raHours = eraAnp(ra) * kDeg / 15;
  decDegrees = dec * kDeg;
  delta = eraPm(v);
}

double ErfaSeparation(const EphemerisRecord& r, double raHours, double decDegrees) {
  return eraSeps(Val(r.RightAscension) * 15 / kDeg, Val(r.Declination) / kDeg, raHours * 15 / kDeg,
                 decDegrees / kDeg) *
         kDeg * 3600;
}

// The place fields of a record against the reference: their text forms, and their values
// within 0.1" (the Earth of the built-in theory against DE405's) and 1e-5 AU.
void ExpectPlace(const EphemerisRecord& r, const Elements& el, double jd) {
  double ra, dec, delta;
  ReferencePlace(el, jd, ra, dec, delta);
  EXPECT_EQ(r.RightAscension.size(), 11u);
  EXPECT_EQ(r.RightAscension[2], '.');
  EXPECT_EQ(r.Declination.size(), 11u);
  EXPECT_EQ(r.Declination[0], dec < 0 ? '-' : ' ');
  EXPECT_EQ(r.Declination[3], '.');
  EXPECT_EQ(r.Distance.size(), 8u);
  EXPECT_EQ(r.Distance, DistanceField(Val(r.Distance) + 0.0));
  EXPECT_NEAR(ErfaSeparation(r, ra, dec), 0, 0.1) << r.ToBytes();
  EXPECT_NEAR(Val(r.Distance), delta, delta >= 100 ? 1e-4 : 1e-5);
}

// An element record with the given values, as the element file editor would write it.
ElementRecord Record(const char* number, const char* name, const Elements& el, double q, double H = 7.5,
                     double G = 0.15, const char* diameter = " 90") {
  ElementRecord r;
  r.Number = RightField(number, 6);
  r.Name = name;
  r.Equinox = "2000";
  r.MeanAnomaly = FixedField(el.M, 6, 10);
  int y, m, d;
  double f;
  eraJd2cal(el.epoch, 0, &y, &m, &d, &f);
  r.EpochYear = std::to_string(y);
  r.EpochMonth = (m < 10 ? "0" : "") + std::to_string(m);
  r.EpochDay = FixedField(d + f, 5, 8);
  r.ArgOfPerihelion = FixedField(el.peri, 6, 10);
  r.AscendingNode = FixedField(el.node, 6, 10);
  r.Inclination = FixedField(el.i, 6, 10);
  r.Eccentricity = EightDecimalForm(el.e).substr(0, 10);
  r.SemiMajorAxis = el.a > 0 ? EightDecimalForm(el.a).substr(0, 10) : "";
  r.PerihelionDistance = q > 0 ? EightDecimalForm(q).substr(0, 10) : "";
  r.MagnitudeH = FixedField(H, 2, 4);
  r.LogRCoefficient = "5";
  r.SlopeG = FixedField(G, 2, 4);
  r.Diameter = diameter;
  r.LineEnd = '\r';
  return r;
}

// Writes one element record as the element file `name` of the folder.
bool WriteElements(const TempProgramFolder& folder, const char* name, const ElementRecord& record) {
  std::filesystem::create_directories(folder.path() / "asteroid");
  return WriteElementFile(folder.path() / "asteroid" / name, {record});
}

std::vector<EphemerisRecord> Records(const TempProgramFolder& folder) {
  std::vector<EphemerisRecord> out;
  std::string why;
  EXPECT_TRUE(ReadEphemerisFile(folder.path() / "asteroid/asteroid.abc", out, &why)) << why;
  return out;
}

// ---------------------------------------------------------------------------------------
// User element file: a fixed two-body orbit, byte for byte.
TEST(MakeEphemerisFile, UserFileRecordsByteForByte) {
  TempProgramFolder folder;
  folder.CopyFromSample("asteroid/UserAsteroid.dat");
  ElementFile file;
  ASSERT_TRUE(file.Open(folder.path() / "asteroid/UserAsteroid.dat"));
  const ElementRecord ceres = *file.Read(1);
  file.Close();
  ASSERT_EQ(Trim(ceres.Name), "Ceres");
  const Elements el{JD(2022, 8, 9), 334.327170, 2.76661904, 0.07863576, 10.586795, 80.266436, 73.531625};

  // Records every 10 days across a year's end and a month's end.
  const double start = JD(2027, 1, 31) - 40, end = start + 70;
  const EphemerisFileResult result = MakeEphemerisFile(1, "\\asteroid\\UserAsteroid.dat", false, start, end);
  ASSERT_TRUE(result) << result.reason;
  EXPECT_EQ(result.ElementEpochJD, el.epoch);
  EXPECT_EQ(result.PerihelionJD, 0);
  EXPECT_EQ(result.NearParabolic, 0);
  EXPECT_EQ(result.Records, 8);
  const std::string bytes = folder.Read("asteroid/asteroid.abc");
  ASSERT_EQ(bytes.size(), 8 * kEphemerisRecordLength);
  const char* months[] = {"12", " 1", " 1", " 1", " 1", " 2", " 2", " 3"};
  const char* days[] = {"22.00000", " 1.00000", "11.00000", "21.00000", "31.00000", "10.00000", "20.00000", " 2.00000"};
  const std::string stored = ceres.ToBytes();
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const std::string rec = bytes.substr(k * kEphemerisRecordLength, kEphemerisRecordLength);
    const double t = start + 10 * k;
    // Number, name, equinox as stored; mean anomaly of the date; the date; the other
    // fields as stored; a line feed; the place.
    EXPECT_EQ(rec.substr(0, 29), stored.substr(0, 29));
    const double n = kK * std::pow(2.54906386 / (1 - 0.07863576), -1.5);
    double M = (334.327170 / kDeg + n * (t - el.epoch)) * kDeg;
    M = std::fmod(M, 360.0);
    ExpectAngleField(rec.substr(29, 10), M);
    EXPECT_EQ(rec.substr(39, 4), k == 0 ? "2026" : "2027");
    EXPECT_EQ(rec.substr(43, 2), months[k]);
    EXPECT_EQ(rec.substr(45, 8), days[k]);
    EXPECT_EQ(rec.substr(53, 75), stored.substr(53, 75));
    EXPECT_EQ(rec[128], '\n');
    ExpectPlace(EphemerisRecord::FromBytes(rec), el, t);
  }
}

// Negative declinations and distances of 100 AU and more.
TEST(MakeEphemerisFile, UserFileSouthernPlacesAndDistantObjects) {
  struct Case {
    const char* name;
    Elements el;
    bool south;
    bool far;
  } cases[] = {
      // An orbit steeply inclined, its southern part seen in 2027.
      {"southern", {JD(2027, 1, 1), 300, 2.5, 0.1, 60, 0, 270}, true, false},
      {"distant", {JD(2027, 1, 1), 10, 150, 0.05, 20, 100, 30}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder folder;
    ElementRecord r = Record("999001", c.name, c.el, c.el.a * (1 - c.el.e));
    ASSERT_TRUE(WriteElements(folder, "UserAsteroid.dat", r));
    const auto result = MakeEphemerisFile(1, "\\asteroid\\UserAsteroid.dat", false, c.el.epoch, c.el.epoch + 360);
    ASSERT_TRUE(result) << result.reason;
    const auto records = Records(folder);
    ASSERT_EQ(records.size(), 37u);
    int south = 0;
    for (size_t k = 0; k < records.size(); ++k) {
      const EphemerisRecord& rec = records[k];
      ExpectPlace(rec, c.el, c.el.epoch + 10.0 * k);
      south += rec.Declination[0] == '-';
      if (c.far) {
        EXPECT_GE(Val(rec.Distance), 100);
        EXPECT_EQ(rec.Distance.find('.'), 3u);  // "1xx.xxxx": four decimals
      }
    }
    if (c.south) {
      EXPECT_GE(south, 20);
    }
  }
}

// Eccentricity above 0.95: the epoch is the perihelion date; the mean-anomaly field is
// the mean motion times the Julian date (epoch 0) up to e 0.99, and zero beyond.
TEST(MakeEphemerisFile, NearParabolicRule) {
  const double T = JD(2027, 3, 15);
  struct Case {
    double e;
    int16_t nearParabolic;
  } cases[] = {{0.95, 0}, {0.9500001, -1}, {0.97, -1}, {0.995, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    TempProgramFolder folder;
    const double q = 0.8;
    const Elements el{T, 0, q / (1 - c.e), c.e, 25, 40, 120};
    ASSERT_TRUE(WriteElements(folder, "UserAsteroid.dat", Record("C/2027", "comet", el, q)));
    const double start = T - 30;
    const auto result = MakeEphemerisFile(1, "\\asteroid\\UserAsteroid.dat", false, start, start + 60);
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.NearParabolic, c.nearParabolic);
    EXPECT_EQ(result.ElementEpochJD, c.nearParabolic ? 0 : T);
    EXPECT_EQ(result.PerihelionJD, c.nearParabolic ? T : 0);
    const auto records = Records(folder);
    ASSERT_EQ(records.size(), 7u);
    const double n = kK * std::pow(q / (1 - c.e), -1.5);
    for (size_t k = 0; k < records.size(); ++k) {
      const double t = start + 10.0 * k;
      double M = 0;
      if (c.e < 0.99) {
        M = n * (t - (c.nearParabolic ? 0 : T)) * kDeg;
        M -= 360 * std::floor(M / 360);
      }
      ExpectAngleField(records[k].MeanAnomaly, M);
      // The place: mean anomaly 0 at the perihelion date T.
      ExpectPlace(records[k], el, t);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Main element file: the orbit integrated through the planet coordinate files.
class MainFile : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"asteroid/Asteroid.dat", "planets/2450000.xyz", "planets/2460000.xyz", "planets/2470000.xyz"})
      folder_.CopyFromSample(f);
  }
  TempProgramFolder folder_;
};

TEST_F(MainFile, RecordsCarryTheOsculatingElementsOfTheirDates) {
  ElementFile file;
  ASSERT_TRUE(file.Open(folder_.path() / "asteroid/Asteroid.dat"));
  const ElementRecord ceres = *file.Read(1);
  file.Close();
  const Elements el{JD(2022, 8, 9), 334.327170, 2.76661904, 0.07863576, 10.586795, 80.266436, 73.531625};
  // From the element epoch on: the first record holds the stored elements.
  auto result = MakeEphemerisFile(1, "\\asteroid\\Asteroid.dat", true, el.epoch, el.epoch + 360);
  ASSERT_TRUE(result) << result.reason;
  EXPECT_EQ(result.ElementEpochJD, el.epoch);
  EXPECT_EQ(result.Records, 37);
  auto records = Records(folder_);
  ASSERT_EQ(records.size(), 37u);
  const std::string first = records[0].ToBytes(), stored = ceres.ToBytes();
  EXPECT_EQ(first.substr(0, 29), stored.substr(0, 29));                  // number, name, equinox
  EXPECT_EQ(first.substr(29, 24), "334.3271702022 8 9.00000");  // M, the date (right-aligned)
  // The stored angles and numbers, the angles with as many decimals as fit.
  EXPECT_EQ(first.substr(53, 50), "73.531625080.266436010.58679500.078635762.76661904");
  EXPECT_NEAR(Val(first.substr(103, 10)), 2.54906386, 2e-8);
  EXPECT_EQ(first.substr(113, 15), stored.substr(113, 15));  // H, log R, G, diameter
  EXPECT_EQ(first[128], '\n');
  ExpectPlace(records[0], el, el.epoch);
  // A year later the perturbations have moved Ceres off the two-body orbit, but not far.
  double ra, dec, delta;
  ReferencePlace(el, el.epoch + 360, ra, dec, delta);
  const double off = ErfaSeparation(records.back(), ra, dec);
  EXPECT_GT(off, 1.0);
  EXPECT_LT(off, 600.0);
  EXPECT_NEAR(Val(records.back().SemiMajorAxis), 2.7666, 0.002);
  // Each record's date, 10 days apart.
  for (size_t k = 0; k < records.size(); ++k) EXPECT_DOUBLE_EQ(records[k].JulianDate(), el.epoch + 10.0 * k);
}

TEST_F(MainFile, StartsFourYearsAfterTheEpoch) {
  const double epoch = JD(2022, 8, 9), start = epoch + 1460, end = start + 380;
  auto result = MakeEphemerisFile(2, "\\asteroid\\Asteroid.dat", true, start, end);  // Pallas
  ASSERT_TRUE(result) << result.reason;
  EXPECT_EQ(result.ElementEpochJD, epoch);
  const auto records = Records(folder_);
  ASSERT_EQ(records.size(), 39u);
  EXPECT_EQ(Trim(records[0].Name), "Pallas");
  EXPECT_DOUBLE_EQ(records[0].JulianDate(), start);
  // Two-body from the stored elements strays by arcminutes over four years; the
  // integration must not stray by more than a degree from it either.
  const Elements pallas{epoch, 315.091112, 2.76946334, 0.22998645, 34.927141, 172.917905, 310.842624};
  double ra, dec, delta;
  ReferencePlace(pallas, start, ra, dec, delta);
  EXPECT_LT(ErfaSeparation(records[0], ra, dec), 3600.0);
}

// Pluto in an element file is itself one of the planets that perturb the orbits: it must
// not attract itself (the integration stopped there, its step "too short"). Elements of
// Pluto made from DE405's Pluto-Charon barycentre must follow it for a year.
TEST_F(MainFile, PlutoIsIntegratedWithoutAttractingItself) {
  const double epoch = JD(2025, 1, 1) + 0.5 - 20;  // on the 10-day grid
  double pv[6];
  ASSERT_TRUE(SampleDE405().State(epoch, 9, 11, pv, true));
  OrbitState state;
  state.jd = epoch;
  state.r = {pv[0], pv[1], pv[2]};
  state.v = {pv[3], pv[4], pv[5]};
  OrbitalElements o;
  ASSERT_TRUE(ElementsFromState(state, o));
  const Elements el{epoch, o.meanAnomaly * kDeg, o.semiMajorAxis, o.eccentricity, o.inclination * kDeg,
                    o.node * kDeg, o.perihelionArgument * kDeg};
  ASSERT_TRUE(WriteElements(folder_, "Asteroid.dat", Record("134340", "Pluto", el, 0, -0.4, 0.15, "999")));
  const auto result = MakeEphemerisFile(1, "\\asteroid\\Asteroid.dat", true, epoch, epoch + 360);
  ASSERT_TRUE(result) << result.reason;
  const auto records = Records(folder_);
  ASSERT_EQ(records.size(), 37u);
  double worst = 0;
  for (const EphemerisRecord& r : records) {
    double v[3];
    testing::AstrometricFromDE405(9, r.JulianDate(), v);
    double ra = 0, dec = 0;
    eraC2s(v, &ra, &dec);
    worst = std::max(worst, ErfaSeparation(r, eraAnp(ra) * kDeg / 15, dec * kDeg));
  }
  std::printf("[ figure ] Pluto integrated for a year: within %.3f\" of DE405\n", worst);
  EXPECT_LT(worst, 0.1);
}

// Near-parabolic elements of the main file hold the perihelion date as their epoch: the
// integration starts there, with mean anomaly 0.
TEST_F(MainFile, NearParabolicElementsStartFromThePerihelionDate) {
  const double T = JD(2027, 3, 15), q = 1.2, e = 0.97;
  const Elements el{T, 0, q / (1 - e), e, 25, 40, 120};
  ASSERT_TRUE(WriteElementFile(folder_.path() / "asteroid/Asteroid.dat", {Record("999020", "long period", el, q)}));
  auto result = MakeEphemerisFile(1, "\\asteroid\\Asteroid.dat", true, T, T + 40);
  ASSERT_TRUE(result) << result.reason;
  EXPECT_EQ(result.NearParabolic, -1);
  EXPECT_EQ(result.ElementEpochJD, 0);
  EXPECT_EQ(result.PerihelionJD, T);
  auto records = Records(folder_);
  ASSERT_EQ(records.size(), 5u);
  ExpectPlace(records[0], el, T);
  EXPECT_NEAR(Val(records[0].PerihelionDistance), q, 1e-8);
  // From an earlier start the orbit is integrated back from the perihelion date first.
  result = MakeEphemerisFile(1, "\\asteroid\\Asteroid.dat", true, T - 200, T);
  ASSERT_TRUE(result) << result.reason;
  records = Records(folder_);
  ASSERT_EQ(records.size(), 21u);
  double ra, dec, delta;
  ReferencePlace(el, T, ra, dec, delta);
  EXPECT_LT(ErfaSeparation(records.back(), ra, dec), 0.1);  // back at the perihelion date
}

// ---------------------------------------------------------------------------------------
// Element records and dates that give no orbit or no integration: a reason, no records
// (an earlier asteroid's file is emptied), nothing else.
TEST(MakeEphemerisFile, BadInputGivesAReasonAndNoRecords) {
  const double epoch = JD(2022, 8, 9);
  const Elements good{epoch, 10, 2.5, 0.1, 5, 10, 20};
  struct Case {
    const char* name;
    ElementRecord record;
    bool main;
    double start;
    int recordNumber;
    const char* reason;
  };
  Elements hyperbolic = good;
  hyperbolic.e = 1.2;
  hyperbolic.a = -2;
  Elements parabolic = good;
  parabolic.e = 1.0;
  ElementRecord noEpoch = Record("999003", "no epoch", good, 2.25);
  noEpoch.EpochYear = noEpoch.EpochMonth = noEpoch.EpochDay = "";
  ElementRecord blankAQ = Record("999004", "no size", good, 0);
  blankAQ.SemiMajorAxis = "";
  ElementRecord zeroAQ = Record("999005", "zero size", good, 0);
  zeroAQ.SemiMajorAxis = "0.00000000";
  zeroAQ.PerihelionDistance = "0.00000000";
  ElementRecord hugeYear = Record("999009", "huge year", good, 2.25);
  hugeYear.EpochYear = "9e99";  // once cast to an integer as it stood
  const double inBlocks = epoch + 100;
  const std::vector<Case> cases = {
      {"epoch year 9e99", hugeYear, false, inBlocks, 1, "record 1 (999009 huge year): the epoch year field holds \"9e99\", which lies outside -999 to 9999."},
      {"epoch year 9e99, main file", hugeYear, true, inBlocks, 1, "the epoch year field holds \"9e99\", which lies outside -999 to 9999."},
      {"hyperbolic, main file", Record("999001", "hyperbolic", hyperbolic, 0.5), true, inBlocks, 1, "not an ellipse"},
      {"parabolic, main file", Record("999002", "parabolic", parabolic, 0.5), true, inBlocks, 1, "not an ellipse"},
      {"no epoch", noEpoch, false, inBlocks, 1, "the epoch year field holds \"\", which is not a number."},
      {"blank a and q", blankAQ, false, inBlocks, 1, "is blank, as is the perihelion distance"},
      {"zero a and q, main file", zeroAQ, true, inBlocks, 1, "the semi-major axis field holds \"0.00000000\", which is not above 0."},
      {"before the planet files", Record("999006", "early", good, 2.25), true, JD(1960, 1, 1), 1, "2440000.xyz is missing"},
      {"after the planet files", Record("999007", "late", good, 2.25), true, JD(2080, 1, 1), 1, "2480000.xyz is missing"},
      {"no such record", Record("999008", "one", good, 2.25), false, inBlocks, 2, "Record 2 is not in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder folder;
    for (const char* f : {"planets/2450000.xyz", "planets/2460000.xyz", "planets/2470000.xyz"}) folder.CopyFromSample(f);
    ASSERT_TRUE(WriteElements(folder, "Asteroid.dat", c.record));
    folder.Write("asteroid/asteroid.abc", std::string(3 * kEphemerisRecordLength, 'x'));  // an earlier asteroid's
    const auto result = MakeEphemerisFile(c.recordNumber, "\\asteroid\\Asteroid.dat", c.main, c.start, c.start + 100);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    EXPECT_EQ(result.Records, 0);
    EXPECT_EQ(folder.Read("asteroid/asteroid.abc"), "");
  }
}

// What the two-body orbit can give, the user file keeps: a perihelion distance derived
// from a, and a hyperbolic orbit (whose mean-anomaly fields stay 0).
TEST(MakeEphemerisFile, UserFileDerivesWhatItCan) {
  const double epoch = JD(2027, 1, 1);
  {
    TempProgramFolder folder;
    const Elements el{epoch, 10, 2.5, 0.1, 5, 10, 20};
    ASSERT_TRUE(WriteElements(folder, "UserAsteroid.dat", Record("999010", "no q", el, 0)));
    const auto result = MakeEphemerisFile(1, "\\asteroid\\UserAsteroid.dat", false, epoch, epoch + 20);
    ASSERT_TRUE(result) << result.reason;
    const auto records = Records(folder);
    ASSERT_EQ(records.size(), 3u);
    ExpectPlace(records[2], el, epoch + 20);
    EXPECT_EQ(records[0].PerihelionDistance, "2.25000000");  // written as derived, for the refiner
  }
  {
    TempProgramFolder folder;
    const Elements el{epoch, 0, -2, 1.2, 5, 10, 20};
    ASSERT_TRUE(WriteElements(folder, "UserAsteroid.dat", Record("999011", "hyperbolic", el, 0.4)));
    const auto result = MakeEphemerisFile(1, "\\asteroid\\UserAsteroid.dat", false, epoch, epoch + 20);
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.NearParabolic, -1);
    const auto records = Records(folder);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) EXPECT_EQ(r.MeanAnomaly, "0.00000000");
  }
}

}  // namespace
}  // namespace tarven
