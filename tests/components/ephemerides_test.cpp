// Sun, Moon and planet places of the built-in theory and two-body places from elements,
// against the JPL DE405 excerpt, Meeus's worked examples and published almanac values.
#include "components/ephemerides.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "components/vsop87.h"
#include "support/de405_reference.h"

namespace tarven {
namespace {

using testing::AstrometricFromDE405;
using testing::SampleDE405;
using testing::SeparationArcsec;

constexpr double kDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFirst = 2444210.5, kLast = 2473480.0;  // 1980 to 2060, inside the excerpt
constexpr double kAUkm = 149597870.691;
constexpr double kGauss = 0.01720209895;

double JD(int year, int month, double day) {
  double a, b;
  eraCal2jd(year, month, static_cast<int>(day), &a, &b);
  return a + b + (day - static_cast<int>(day));
}

void Unit(double ra, double dec, double u[3]) { eraS2c(ra, dec, u); }

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// ---------------------------------------------------------------------------------------
// Accuracy over the excerpt's span. The ceilings are those the places must keep; Uranus,
// Neptune and the Moon have wider ones than the rest because the prescribed theories
// (VSOP87, fitted to the older DE200, and ERFA's abridged lunar series) differ from DE405
// by up to 1.8", 3.2" and 18" over 1980-2060.

struct BodyCeiling {
  const char* name;
  int planet;
  double arcsec;
};

TEST(PlanetEphemeris, GeocentricPlacesAgreeWithDE405) {
  const BodyCeiling bodies[] = {
      {"Mercury", 1, 0.1}, {"Venus", 2, 0.1},   {"Mars", 4, 0.1},    {"Jupiter", 5, 0.5},
      {"Saturn", 6, 0.5},  {"Uranus", 7, 2.0},  {"Neptune", 8, 3.5}, {"Pluto", 9, 2.0},
  };
  for (const BodyCeiling& b : bodies) {
    for (float tolerance : {0.0f, 1e-5f, 1e-4f}) {
      SCOPED_TRACE(std::string(b.name) + " tolerance " + std::to_string(tolerance));
      double worst = 0, worstDistance = 0;
      for (double jd = kFirst; jd < kLast; jd += tolerance == 0 ? 17.3 : 5.9) {
        double ra, dec, distance;
        ASSERT_TRUE(PlanetEphemeris(jd, static_cast<float>(b.planet), tolerance, 2, 0, ra, dec,
                                    distance));
        ASSERT_GE(ra, 0.0);
        ASSERT_LT(ra, kTwoPi);
        double v[3], u[3];
        AstrometricFromDE405(b.planet, jd, v);
        Unit(ra, dec, u);
        worst = std::max(worst, SeparationArcsec(u, v));
        worstDistance = std::max(worstDistance, std::fabs(distance / Length(v) - 1));
      }
      EXPECT_LT(worst, b.arcsec);
      EXPECT_LT(worstDistance, 2e-5);  // the light-time distance, not the geometric one
    }
  }
}

TEST(PlanetEphemeris, HeliocentricModeGivesTheDistanceFromTheSun) {
  const BodyCeiling bodies[] = {{"Mercury", 1, 0.2}, {"Mars", 4, 0.2}, {"Jupiter", 5, 0.5},
                                {"Neptune", 8, 3.5}, {"Pluto", 9, 2.0}};
  for (const BodyCeiling& b : bodies) {
    SCOPED_TRACE(b.name);
    for (double jd = kFirst; jd < kLast; jd += 97.1) {
      double ra, dec, r, pv[6], u[3];
      ASSERT_TRUE(PlanetEphemeris(jd, static_cast<float>(b.planet), 1e-5f, 4, 0, ra, dec, r));
      SampleDE405().State(jd, b.planet, 11, pv);
      EXPECT_NEAR(r / Length(pv), 1.0, 2e-5);
      Unit(ra, dec, u);
      EXPECT_LT(SeparationArcsec(u, pv), b.arcsec);
    }
  }
}

TEST(SunPosition, AgreesWithDE405) {
  double worst = 0;
  for (double jd = kFirst; jd < kLast; jd += 3.1) {
    double ra, dec, v[3], u[3];
    ASSERT_TRUE(SunPosition(jd, 3, ra, dec));
    AstrometricFromDE405(11, jd, v);
    Unit(ra, dec, u);
    worst = std::max(worst, SeparationArcsec(u, v));
  }
  EXPECT_LT(worst, 0.1);
}

TEST(LunarPosition, AgreesWithDE405) {
  double worst = 0;
  for (double jd = kFirst; jd < kLast; jd += 0.73) {
    float ra, dec;
    double v[3], u[3];
    ASSERT_TRUE(LunarPosition(jd, ra, dec));
    AstrometricFromDE405(10, jd, v);
    Unit(ra, dec, u);
    worst = std::max(worst, SeparationArcsec(u, v));
  }
  EXPECT_LT(worst, 20.0);
}

TEST(EarthHeliocentricXYZ, AgreesWithDE405) {
  struct Case {
    int16_t body;
    float tolerance;
    double km;
  } cases[] = {{3, 1e-4f, 50}, {3, 0.0f, 50}, {5, 1e-4f, 2000}};
  for (const Case& c : cases) {
    double worst = 0;
    for (double jd = kFirst; jd < kLast; jd += 11.3) {
      double x, y, z, pv[6];
      ASSERT_TRUE(EarthHeliocentricXYZ(jd, c.body, c.tolerance, x, y, z));
      SampleDE405().State(jd, c.body, 11, pv);
      worst = std::max(worst, std::hypot(x - pv[0], y - pv[1], z - pv[2]) * kAUkm);
    }
    EXPECT_LT(worst, c.km) << "body " << c.body << " tolerance " << c.tolerance;
  }
}

// ---------------------------------------------------------------------------------------
// Meeus, Astronomical Algorithms (2nd ed.): examples 25.b (Sun) and 33.a (Venus) give
// apparent places of date from abridged VSOP87 tables; ERFA turns ours into such places
// (annual aberration from the Earth's barycentric velocity, then the IAU 2006/2000A
// precession-nutation).
void ApparentOfDate(double ra, double dec, double jd, double& ara, double& adec) {
  double u[3], h[2][3], b[2][3], v[3], p[3], npb[3][3], q[3];
  Unit(ra, dec, u);
  eraEpv00(jd, 0.0, h, b);
  for (int k = 0; k < 3; ++k) v[k] = b[1][k] * kLightDaysPerAU;
  eraAb(u, v, eraPm(h[0]), std::sqrt(1 - eraPdp(v, v)), p);
  eraPnm06a(jd, 0.0, npb);
  eraRxp(npb, p, q);
  eraC2s(q, &ara, &adec);
  ara = eraAnp(ara);
}

TEST(MeeusExamples, SunOn1992October13) {
  const double jd = JD(1992, 10, 13.0);
  double ra, dec, ara, adec;
  ASSERT_TRUE(SunPosition(jd, 3, ra, dec));
  ApparentOfDate(ra, dec, jd, ara, adec);
  // 13h13m30.749s, -7 deg 47' 01.74"; his abridged series are good to some 0.3".
  const double mra = (13 + 13 / 60.0 + 30.749 / 3600) * 15 / kDeg;
  const double mdec = -(7 + 47 / 60.0 + 1.74 / 3600) / kDeg;
  EXPECT_LT(SeparationArcsec(ara, adec, mra, mdec), 0.4);
}

TEST(MeeusExamples, VenusOn1992December20) {
  const double jd = JD(1992, 12, 20.0);
  double ra, dec, distance, ara, adec;
  PlanetPhysical disk;
  ASSERT_TRUE(PlanetEphemeris(jd, 2.0f, 0.0f, 2, -1, ra, dec, distance, disk));
  ApparentOfDate(ra, dec, jd, ara, adec);
  // 21h04m41.454s, -18 deg 53' 16.84", distance 0.910947 AU
  const double mra = (21 + 4 / 60.0 + 41.454 / 3600) * 15 / kDeg;
  const double mdec = -(18 + 53 / 60.0 + 16.84 / 3600) / kDeg;
  EXPECT_LT(SeparationArcsec(ara, adec, mra, mdec), 0.3);
  EXPECT_NEAR(distance, 0.910947, 2e-6);
  // Example 41.a: phase angle 72.96 deg, illuminated fraction 0.647.
  EXPECT_NEAR(disk.phaseAngle, 72.96, 0.01);
  EXPECT_NEAR(disk.illuminatedFraction, 0.647, 0.0006);
}

TEST(MeeusExamples, SaturnsRingOn1992December16) {
  // Example 45.a: B = 16.442 deg, P = 6.741 deg (of date; ours counts from the north of
  // J2000, 0.05 deg away at that date).
  double ra, dec, distance;
  PlanetPhysical disk;
  ASSERT_TRUE(PlanetEphemeris(JD(1992, 12, 16.0), 6.0f, 0.0f, 2, -1, ra, dec, distance, disk));
  EXPECT_NEAR(disk.earthLatitude, 16.442, 0.01);
  EXPECT_NEAR(disk.poleAngle, 6.741, 0.1);
}

TEST(PositionAngle, MeeusBrightLimbOfTheMoon) {
  // Example 48.a: Sun at 20.6579, 8.6964, Moon at 134.6885, 13.7684: chi = 285.0 deg.
  const double chi = PositionAngle(134.6885 / kDeg, 13.7684 / kDeg, 20.6579 / kDeg, 8.6964 / kDeg);
  EXPECT_NEAR(chi * kDeg, 285.0, 0.06);
}

// ---------------------------------------------------------------------------------------
// Magnitudes and elongations against published almanac values (rounded to 0.1 mag and
// 0.1 deg as published).
TEST(PlanetEphemeris, MagnitudesAndElongationsAsPublished) {
  struct Case {
    const char* event;
    int planet;
    int year, month;
    double day;
    double magnitude;    // published, or 99 when not checked
    double elongation;   // degrees, or -1 when not checked
    const char* side;
  } cases[] = {
      {"Mars at opposition 2003", 4, 2003, 8, 28, -2.9, -1, " W"},
      {"Mars at opposition 2020", 4, 2020, 10, 13, -2.6, -1, " W"},
      {"Jupiter at opposition 2022", 5, 2022, 9, 26, -2.9, -1, " W"},
      {"Jupiter at opposition 2023", 5, 2023, 11, 3, -2.9, -1, " W"},
      {"Saturn at opposition 2020", 6, 2020, 7, 20, 0.1, -1, " W"},
      {"Uranus at opposition 2022", 7, 2022, 11, 9, 5.6, -1, " W"},
      {"Neptune at opposition 2022", 8, 2022, 9, 16, 7.8, -1, " W"},
      {"Venus at greatest eastern elongation 2020", 2, 2020, 3, 24, 99, 46.1, " E"},
      {"Venus at greatest western elongation 2020", 2, 2020, 8, 13, 99, 45.8, " W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    double ra, dec, distance;
    PlanetPhysical disk;
    ASSERT_TRUE(PlanetEphemeris(JD(c.year, c.month, c.day), static_cast<float>(c.planet), 1e-5f,
                                2, -1, ra, dec, distance, disk));
    if (c.magnitude != 99) {
      EXPECT_NEAR(disk.magnitude, c.magnitude, 0.06);
    }
    if (c.elongation >= 0) {
      EXPECT_NEAR(disk.elongation * kDeg, c.elongation, 0.06);
    }
    EXPECT_EQ(disk.elongationSide, c.side);
    // The bright limb faces the Sun: east of the Sun it points west (PA 180..360).
    if (std::string(c.side) == " E") {
      EXPECT_GT(disk.brightLimbAngle, 180.0f);
    } else {
      EXPECT_LT(disk.brightLimbAngle, 180.0f);
    }
    EXPECT_GT(disk.heliocentricDistance, 0.7);
  }
}

TEST(PlanetEphemeris, FlagZeroLeavesThePhysicalDataEmpty) {
  double ra, dec, distance;
  PlanetPhysical disk;
  disk.magnitude = 5;
  disk.elongationSide = "x";
  ASSERT_TRUE(PlanetEphemeris(2451545.0, 5.0f, 1e-5f, 2, 0, ra, dec, distance, disk));
  EXPECT_EQ(disk.magnitude, 0.0f);
  EXPECT_EQ(disk.elongationSide, "");
}

TEST(PlanetEphemeris, RefusesWhatItCannotComputeWithZerosNotNaN) {
  struct Case {
    double jd;
    float planet;
    int16_t mode;
  } cases[] = {{2451545.0, 3.0f, 2}, {2451545.0, 0.0f, 2},  {2451545.0, 10.0f, 2},
               {2451545.0, NAN, 2},  {2451545.0, 5.0f, 1},  {2451545.0, 5.0f, 3},
               {NAN, 5.0f, 2},       {INFINITY, 5.0f, 4},  {1e9, 9.0f, 2},
               {-1e9, 5.0f, 4}};
  for (const Case& c : cases) {
    double ra = 1, dec = 1, distance = 1;
    PlanetPhysical disk;
    EXPECT_FALSE(PlanetEphemeris(c.jd, c.planet, 0.0f, c.mode, -1, ra, dec, distance, disk));
    EXPECT_EQ(ra, 0.0);
    EXPECT_EQ(dec, 0.0);
    EXPECT_EQ(distance, 0.0);
    EXPECT_EQ(disk.magnitude, 0.0f);
  }
  double ra = 1, dec = 1, x = 1, y = 1, z = 1;
  EXPECT_FALSE(SunPosition(NAN, 3, ra, dec));
  EXPECT_FALSE(SunPosition(2451545.0, 12, ra, dec));
  EXPECT_EQ(ra, 0.0);
  EXPECT_FALSE(EarthHeliocentricXYZ(2451545.0, 0, 1e-4f, x, y, z));
  EXPECT_EQ(x, 0.0);
  float fra = 1, fdec = 1;
  EXPECT_FALSE(LunarPosition(NAN, fra, fdec));
  EXPECT_EQ(fra, 0.0f);
}

TEST(PlanetEphemeris, PlanetNumbersAreRoundedAndDatesFarOutStayFinite) {
  double ra1, dec1, d1, ra2, dec2, d2;
  ASSERT_TRUE(PlanetEphemeris(2451545.0, 4.9999f, 1e-5f, 2, 0, ra1, dec1, d1));
  ASSERT_TRUE(PlanetEphemeris(2451545.0, 5.0f, 1e-5f, 2, 0, ra2, dec2, d2));
  EXPECT_EQ(ra1, ra2);
  struct Case {
    int body;
    double jd;
    bool valid;
  } cases[] = {{9, JD(1700, 1, 1), false}, {9, JD(1900, 1, 1), true}, {9, JD(2150, 1, 1), false},
               {6, JD(3500, 1, 1), false}, {6, JD(2500, 1, 1), true}, {1, JD(500, 1, 1), true},
               {8, JD(-900, 1, 1), true}, {4, JD(-2500, 1, 1), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlanetTheoryValid(c.body, c.jd), c.valid) << c.body << " " << c.jd;
    double ra, dec, distance;
    PlanetPhysical disk;
    ASSERT_TRUE(PlanetEphemeris(c.jd, static_cast<float>(c.body), 0.0f, 2, -1, ra, dec, distance,
                                disk));
    EXPECT_TRUE(std::isfinite(ra) && std::isfinite(dec) && std::isfinite(disk.magnitude));
    EXPECT_GT(distance, 0.1);
  }
}

// ---------------------------------------------------------------------------------------
// Two-body places.

// Osculating elements (ecliptic J2000, radians) of a heliocentric state (equatorial, AU,
// AU/day), by the textbook formulae; the time of perihelion from the eccentric,
// hyperbolic or parabolic anomaly.
struct Elements {
  double q, e, i, node, peri, perihelionJD, epochJD, M;
};

Elements ElementsFromState(const double posEq[3], const double velEq[3], double jd) {
  const double mu = kGauss * kGauss;
  double r[3], v[3];
  EquatorialToEclipticJ2000(posEq, r);
  EquatorialToEclipticJ2000(velEq, v);
  double h[3], n[3], ev[3];
  eraPxp(r, v, h);
  double z[3] = {0, 0, 1};
  eraPxp(z, h, n);
  const double rl = eraPm(r), v2 = eraPdp(v, v), rv = eraPdp(r, v);
  for (int k = 0; k < 3; ++k) ev[k] = ((v2 - mu / rl) * r[k] - rv * v[k]) / mu;
  Elements el{};
  el.e = eraPm(ev);
  const double hl = eraPm(h);
  el.q = hl * hl / mu / (1 + el.e);
  el.i = std::acos(h[2] / hl);
  el.node = eraAnp(std::atan2(n[1], n[0]));
  el.peri = std::acos(eraPdp(n, ev) / (eraPm(n) * el.e));
  if (ev[2] < 0) el.peri = kTwoPi - el.peri;
  double nu = std::acos(std::clamp(eraPdp(ev, r) / (el.e * rl), -1.0, 1.0));
  if (rv < 0) nu = -nu;
  double dt;  // time since perihelion
  if (el.e < 1) {
    const double a = el.q / (1 - el.e);
    const double E = 2 * std::atan(std::sqrt((1 - el.e) / (1 + el.e)) * std::tan(nu / 2));
    el.M = E - el.e * std::sin(E);
    dt = el.M / (kGauss / (a * std::sqrt(a)));
  } else {
    const double a = el.q / (el.e - 1);
    const double H = 2 * std::atanh(std::sqrt((el.e - 1) / (el.e + 1)) * std::tan(nu / 2));
    el.M = el.e * std::sinh(H) - H;
    dt = el.M / (kGauss / (a * std::sqrt(a)));
  }
  el.epochJD = jd;
  el.perihelionJD = jd - dt;
  return el;
}

TEST(PositionFromElements, MarsFromItsOsculatingElementsAgreesWithDE405) {
  for (double t0 : {JD(1985, 3, 1), JD(2003, 8, 20), JD(2040, 6, 1)}) {
    double pv[6];
    SampleDE405().State(t0, 4, 11, pv, true);
    const Elements el = ElementsFromState(pv, pv + 3, t0);
    for (double dt : {-2.0, 0.0, 2.0}) {
      const double jd = t0 + dt;
      double ra, dec, r, delta, v[3], u[3];
      float magnitude, phase;
      ASSERT_TRUE(PositionFromElements(jd, 0, 0, 0, 0, 0, el.epochJD, el.M, el.q, el.e, el.i,
                                       el.node, el.peri, -1.5f, 0.15f, 5.0f, 1e-5f, ra, dec, r,
                                       delta, magnitude, phase));
      AstrometricFromDE405(4, jd, v);
      Unit(ra, dec, u);
      EXPECT_LT(SeparationArcsec(u, v), 0.1) << jd;
      EXPECT_NEAR(delta / Length(v), 1.0, 2e-6) << jd;
      double helio[6];  // Mars when the light left it
      SampleDE405().State(jd - Length(v) * kLightDaysPerAU, 4, 11, helio);
      EXPECT_NEAR(r, Length(helio), 2e-6) << jd;
      // The phase angle is the angle at the planet between Sun and Earth.
      double toSun[3] = {-helio[0], -helio[1], -helio[2]}, toEarth[3] = {-v[0], -v[1], -v[2]};
      EXPECT_NEAR(phase, eraSepp(toSun, toEarth), 1e-5);
    }
  }
}

// The light time in the barycentric frame: the body where its light left it, less the
// Earth now, both barycentric; the Sun moves on by some 13 m/s meanwhile. With the
// component's own Earth (so only the light time is compared) the geocentric vector of
// Mars agrees with DE405's Mars and Sun to well under a kilometre; heliocentric vectors
// alone would be 2 km (Mars at its closest) to 15 km (an asteroid beyond 2 AU) out.
TEST(PositionFromElements, LightTimeIsTakenInTheBarycentricFrame) {
  constexpr double kKmPerAU = 149597870.7;
  for (double t0 : {JD(2003, 8, 20), JD(2025, 1, 10), JD(2040, 6, 1)}) {
    double pv[6];
    SampleDE405().State(t0, 4, 11, pv, true);
    const Elements el = ElementsFromState(pv, pv + 3, t0);
    double ra, dec, r, delta, u[3];
    float magnitude, phase;
    ASSERT_TRUE(PositionFromElements(t0, 0, 0, 0, 0, 0, el.epochJD, el.M, el.q, el.e, el.i, el.node, el.peri,
                                     -1.5f, 0.15f, 5.0f, 0, ra, dec, r, delta, magnitude, phase));
    Unit(ra, dec, u);
    double earth[3];
    EarthHeliocentricXYZ(t0, 3, 0, earth[0], earth[1], earth[2]);
    double sunNow[6];
    SampleDE405().State(t0, 11, 12, sunNow);
    double tau = 0, v[3] = {0, 0, 0}, helioOnly[3] = {0, 0, 0};
    for (int i = 0; i < 5; ++i) {
      double mars[6], sunThen[6];
      SampleDE405().State(t0 - tau, 4, 11, mars);
      SampleDE405().State(t0 - tau, 11, 12, sunThen);
      for (int k = 0; k < 3; ++k) {
        v[k] = mars[k] + sunThen[k] - (earth[k] + sunNow[k]);
        helioOnly[k] = mars[k] - earth[k];
      }
      tau = Length(v) * kLightDaysPerAU;
    }
    double diff = 0, helioDiff = 0;
    for (int k = 0; k < 3; ++k) {
      diff += std::pow(delta * u[k] - v[k], 2);
      helioDiff += std::pow(helioOnly[k] - v[k], 2);
    }
    EXPECT_LT(std::sqrt(diff) * kKmPerAU, 0.5) << t0;
    EXPECT_GT(std::sqrt(helioDiff) * kKmPerAU, 2.0) << t0;
  }
}

// Two-body motion by direct numerical integration (classical Runge-Kutta).
void Integrate(double r[3], double v[3], double days) {
  const double mu = kGauss * kGauss;
  const int steps = 20000;
  const double h = days / steps;
  auto accel = [&](const double p[3], double a[3]) {
    const double d = eraPm(const_cast<double*>(p));
    for (int k = 0; k < 3; ++k) a[k] = -mu * p[k] / (d * d * d);
  };
  for (int s = 0; s < steps; ++s) {
    double k1r[3], k1v[3], k2r[3], k2v[3], k3r[3], k3v[3], k4r[3], k4v[3], p[3];
    for (int k = 0; k < 3; ++k) k1r[k] = v[k];
    accel(r, k1v);
    for (int k = 0; k < 3; ++k) p[k] = r[k] + h / 2 * k1r[k], k2r[k] = v[k] + h / 2 * k1v[k];
    accel(p, k2v);
    for (int k = 0; k < 3; ++k) p[k] = r[k] + h / 2 * k2r[k], k3r[k] = v[k] + h / 2 * k2v[k];
    accel(p, k3v);
    for (int k = 0; k < 3; ++k) p[k] = r[k] + h * k3r[k], k4r[k] = v[k] + h * k3v[k];
    accel(p, k4v);
    for (int k = 0; k < 3; ++k) {
      r[k] += h / 6 * (k1r[k] + 2 * k2r[k] + 2 * k3r[k] + k4r[k]);
      v[k] += h / 6 * (k1v[k] + 2 * k2v[k] + 2 * k3v[k] + k4v[k]);
    }
  }
}

TEST(PositionFromElements, TwoBodyMotionForEveryKindOfOrbit) {
  // Start at perihelion (q = 0.8 AU) on an inclined orbit, integrate 60 days, and compare
  // with the place from the elements: by perihelion time, and by mean anomaly at epoch.
  const double q = 0.8, inc = 0.4, node = 1.1, peri = 2.3, t0 = 2451000.5;
  for (double e : {0.0, 0.3, 0.97, 0.999999, 1.0, 1.000001, 1.2, 3.0}) {
    SCOPED_TRACE("e = " + std::to_string(e));
    // Perihelion state in the orbital plane, turned into the ecliptic, then the equator.
    const double vp = kGauss * std::sqrt((1 + e) / q);
    double rot[3][3];
    eraIr(rot);
    eraRz(node, rot);
    eraRx(inc, rot);
    eraRz(peri, rot);  // rot turns ecliptic into plane coordinates
    double plane[2][3] = {{q, 0, 0}, {0, vp, 0}}, ecl[2][3], equ[2][3];
    for (int k = 0; k < 2; ++k) {
      eraTrxp(rot, plane[k], ecl[k]);
      EclipticJ2000ToEquatorial(ecl[k], equ[k]);
    }
    for (double days : {-60.0, 60.0}) {
      double r[3] = {equ[0][0], equ[0][1], equ[0][2]}, v[3] = {equ[1][0], equ[1][1], equ[1][2]};
      Integrate(r, v, days);
      double byPerihelion[3];
      ASSERT_TRUE(HeliocentricFromElements(t0 + days, t0, 0, 0, q, e, inc, node, peri,
                                           byPerihelion));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(byPerihelion[k], r[k], 1e-9);
      if (e != 1.0) {
        // The same orbit given by its mean anomaly 100 days after perihelion.
        const double n = kGauss * std::pow(std::fabs(1 - e) / q, 1.5);
        double byAnomaly[3];
        ASSERT_TRUE(HeliocentricFromElements(t0 + days, 0, t0 + 100, n * 100, q, e, inc, node,
                                             peri, byAnomaly));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(byAnomaly[k], r[k], 1e-9);
      }
    }
  }
}

TEST(PositionFromElements, TopocentricPlaceUsesTheSiteOnTheRotatingEarth) {
  // Mars near its 2003 opposition (0.37 AU: parallax up to 24"), from Mars's osculating
  // elements; the site from ERFA's own chain (geodetic to geocentric on WGS84, Earth
  // rotation angle, IAU 2006/2000A celestial-to-intermediate matrix).
  const double t0 = JD(2003, 8, 28);
  double pv[6];
  SampleDE405().State(t0, 4, 11, pv, true);
  const Elements el = ElementsFromState(pv, pv + 3, t0);
  struct Site {
    double longitude, latitude, height;
  } sites[] = {{150.0, -33.0, 100}, {-70.4, -24.6, 2600}, {10.0, 60.0, 0}};
  for (double hours : {0.0, 6.0, 13.0}) {
    const double jd = t0 + hours / 24;
    double gra, gdec, ra, dec, r, gdelta, delta;
    float mag, phase;
    ASSERT_TRUE(PositionFromElements(jd, 0, 0, 0, 0, 0, el.epochJD, el.M, el.q, el.e, el.i,
                                     el.node, el.peri, -1.5f, 0.15f, 5, 0, gra, gdec, r, gdelta,
                                     mag, phase));
    // A site at the Earth's centre is the geocentric place (the flag -1 with zeros).
    ASSERT_TRUE(PositionFromElements(jd, -1, 0, 0, 0, 0, el.epochJD, el.M, el.q, el.e, el.i,
                                     el.node, el.peri, -1.5f, 0.15f, 5, 0, ra, dec, r, delta,
                                     mag, phase));
    EXPECT_EQ(ra, gra);
    EXPECT_EQ(dec, gdec);
    for (const Site& s : sites) {
      double xyz[3];
      eraGd2gc(1, s.longitude / kDeg, s.latitude / kDeg, s.height, xyz);
      const float lon = static_cast<float>(s.longitude / kDeg);
      const float rhoCos = static_cast<float>(std::hypot(xyz[0], xyz[1]) / (kAUkm * 1000));
      const float rhoSin = static_cast<float>(xyz[2] / (kAUkm * 1000));
      ASSERT_TRUE(PositionFromElements(jd, -1, lon, rhoCos, rhoSin, 0, el.epochJD, el.M, el.q,
                                       el.e, el.i, el.node, el.peri, -1.5f, 0.15f, 5, 0, ra, dec,
                                       r, delta, mag, phase));
      // Reference: geocentric vector minus the site in the GCRS.
      int iy, im, id;
      double fd, dat;
      eraJd2cal(jd, 0, &iy, &im, &id, &fd);
      eraDat(iy, im, id, fd, &dat);
      const double ut1 = jd - (32.184 + dat) / 86400;
      // The site in the celestial intermediate frame (Earth rotation angle), then GCRS.
      const double angle = eraEra00(ut1, 0) + lon;
      double cirs[3] = {rhoCos * std::cos(angle), rhoCos * std::sin(angle), rhoSin}, c2i[3][3],
             site[3];
      eraC2i06a(jd, 0, c2i);
      eraTrxp(c2i, cirs, site);
      double g[3], topo[3], u[3];
      eraS2p(gra, gdec, gdelta, g);
      for (int k = 0; k < 3; ++k) topo[k] = g[k] - site[k];
      Unit(ra, dec, u);
      const double shift = SeparationArcsec(ra, dec, gra, gdec);
      EXPECT_GT(shift, 1.0);  // the parallax is there
      EXPECT_LT(SeparationArcsec(u, topo), 0.02) << s.longitude << " " << hours;
      EXPECT_NEAR(delta, eraPm(topo), 1e-8);
    }
  }
}

TEST(PositionFromElements, VestaAtItsOpposition2018) {
  // JPL elements of (4) Vesta, epoch 2022 Aug 9 (MJD 59800), H 3.20, G 0.32; published
  // magnitude at the opposition of 2018 June 19: 5.3.
  const double d2r = 1 / kDeg;
  double ra, dec, r, delta;
  float magnitude, phase;
  ASSERT_TRUE(PositionFromElements(JD(2018, 6, 19), 0, 0, 0, 0, 0, 2459800.5,
                                   61.19229900418838 * d2r, 2.153183058247678,
                                   0.08840189374260063, 7.140782834645754 * d2r,
                                   103.800809741353 * d2r, 151.2577798334132 * d2r, 3.20f, 0.32f,
                                   5.0f, 1e-5f, ra, dec, r, delta, magnitude, phase));
  EXPECT_NEAR(magnitude, 5.3, 0.06);
  EXPECT_LT(phase * kDeg, 3.0);  // at opposition
}

TEST(PositionFromElements, RefusesElementsOutOfDomainWithZeros) {
  struct Case {
    const char* what;
    double jd, q, e, M;
  } cases[] = {{"zero perihelion distance", 2451545.0, 0.0, 0.1, 0.5},
               {"negative perihelion distance", 2451545.0, -1.0, 0.1, 0.5},
               {"negative eccentricity", 2451545.0, 2.0, -0.1, 0.5},
               {"no number for M", 2451545.0, 2.0, 0.1, NAN},
               {"no date", NAN, 2.0, 0.1, 0.5}};
  for (const Case& c : cases) {
    double ra = 1, dec = 1, r = 1, delta = 1;
    float magnitude = 1, phase = 1;
    EXPECT_FALSE(PositionFromElements(c.jd, 0, 0, 0, 0, 0, 2451545.0, c.M, c.q, c.e, 0.1, 0.2,
                                      0.3, 10, 0.15f, 5, 0, ra, dec, r, delta, magnitude, phase))
        << c.what;
    EXPECT_EQ(ra, 0.0);
    EXPECT_EQ(delta, 0.0);
    EXPECT_EQ(magnitude, 0.0f);
  }
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

// While the program has the DE405 file open, every place is taken from it within its span.
class WithPreferredDE405 : public ::testing::Test {
 protected:
  void SetUp() override { SetPreferredEphemeris(&SampleDE405()); }
  void TearDown() override { SetPreferredEphemeris(nullptr); }
};

TEST_F(WithPreferredDE405, EarthAndPlanetsComeFromTheFile) {
  for (double jd = kFirst; jd < kLast; jd += 997.3) {
    double x, y, z, pv[6];
    ASSERT_TRUE(EarthHeliocentricXYZ(jd, 3, 1e-4f, x, y, z));
    SampleDE405().State(jd, 3, 11, pv);
    EXPECT_LT(std::hypot(x - pv[0], y - pv[1], z - pv[2]) * kAUkm, 1e-6) << jd;
    // The outer planets, whose theory is furthest from DE405, to a milliarcsecond (the
    // light time in the barycentric frame: the Sun's motion during it moves Saturn by
    // some 6 mas), and the Moon.
    for (int planet : {5, 6, 7, 8, 9}) {
      double ra, dec, distance, reference[3];
      ASSERT_TRUE(PlanetEphemeris(jd, static_cast<float>(planet), 0.0f, 2, 0, ra, dec, distance));
      AstrometricFromDE405(planet, jd, reference);
      double ours[3];
      Unit(ra, dec, ours);
      EXPECT_LT(SeparationArcsec(ours, reference), 0.001) << "planet " << planet << " at " << jd;
    }
    float mra, mdec;
    ASSERT_TRUE(LunarPosition(jd, mra, mdec));
    double reference[3], ours[3];
    AstrometricFromDE405(10, jd, reference);
    Unit(mra, mdec, ours);
    EXPECT_LT(SeparationArcsec(ours, reference), 0.1) << "Moon at " << jd;  // 32-bit output
  }
}

// The Sun's velocity about the barycentre (the light time's correction) from the file, or,
// without it, from ERFA's series at the middle of the day: the same the whole day, within
// 3 cm/s of the file's (some 30 m on the light-time shift of a main-belt asteroid).
TEST_F(WithPreferredDE405, SunsBarycentricVelocityFromTheFileOrKeptForTheDay) {
  constexpr double kCmPerSecond = 1e-5 * 86400 / kAUkm;  // 1 cm/s in AU per day
  for (double jd : {2451545.0, 2455000.3, 2460676.9, 2461000.49}) {
    double pv[6], fromFile[3], perDay[3], laterThatDay[3];
    ASSERT_TRUE(SampleDE405().State(jd, 11, 12, pv, true));
    SunBarycentricVelocity(jd, fromFile);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fromFile[k], pv[3 + k], 1e-15) << jd;
    SetPreferredEphemeris(nullptr);
    SunBarycentricVelocity(jd, perDay);
    const double dayStart = std::floor(jd - 0.5) + 0.5;
    SunBarycentricVelocity(dayStart + 0.999, laterThatDay);
    SetPreferredEphemeris(&SampleDE405());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(perDay[k], pv[3 + k], 3 * kCmPerSecond) << jd;
      EXPECT_EQ(perDay[k], laterThatDay[k]) << jd;
    }
  }
}

TEST_F(WithPreferredDE405, OutsideTheFilesSpanTheTheoryServes) {
  const double jd = 2415020.5;  // 1900, before the excerpt
  double x, y, z;
  ASSERT_TRUE(EarthHeliocentricXYZ(jd, 3, 0.0f, x, y, z));
  double theory[3];
  ASSERT_TRUE(HeliocentricJ2000(3, jd, kVsopComplete, theory));
  EXPECT_EQ(x, theory[0]);
  EXPECT_EQ(y, theory[1]);
  EXPECT_EQ(z, theory[2]);
  SetPreferredEphemeris(nullptr);  // and the theory again once the file is closed
  double ra1, dec1, d1, ra2, dec2, d2;
  PlanetEphemeris(2451545.0, 8, 0.0f, 2, 0, ra1, dec1, d1);
  SetPreferredEphemeris(&SampleDE405());
  PlanetEphemeris(2451545.0, 8, 0.0f, 2, 0, ra2, dec2, d2);
  EXPECT_GT(SeparationArcsec(ra1, dec1, ra2, dec2), 0.1);  // the theory's own error shows
}

}  // namespace
}  // namespace tarven
