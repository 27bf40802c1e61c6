// The orbit integrator against independent references: the motion of Mars in the JPL
// DE405 excerpt, the two-body (Kepler) orbit, the relativistic advance of Mercury's
// perihelion, and its own time reversal.
#include "components/orbit_integration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "components/ephemerides.h"
#include "components/jpl_ephemeris.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::SampleDE405;

constexpr double kAUkm = 149597870.691;
constexpr double kDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;

// Blocks made from the sample DE405 excerpt (once per test program).
std::shared_ptr<const PlanetCoordinateBlock> DEBlock(int block) {
  static std::map<int, std::shared_ptr<const PlanetCoordinateBlock>> made;
  auto& b = made[block];
  if (!b) {
    std::string bytes, why;
    EXPECT_TRUE(BuildPlanetCoordinateBlock(block, &SampleDE405(), bytes, &why)) << why;
    b = PlanetCoordinateBlock::Parse(bytes, block, &why);
    EXPECT_TRUE(b) << why;
  }
  return b;
}

double Distance(const std::array<double, 3>& a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// ---------------------------------------------------------------------------------------
// Mars (the Mars system in DE405) as a test body: its heliocentric state from DE405, its
// own mass added to the Sun's, every other planet perturbing it from coordinate blocks
// made from the same file. After a year it must still be where DE405 has it.
TEST(IntegrateState, MarsFollowsDE405ForAYear) {
  PlanetCoordinates planets({DEBlock(245), DEBlock(246)});
  ForceModel forces;
  forces.ownMass = 1.0 / kSunPlanetMassRatio[3];
  forces.leftOut[3] = true;  // Mars itself
  const double starts[] = {2451545.0, 2455000.5, 2459800.5};
  double worst = 0;
  for (double t0 : starts) {
    double pv[6];
    ASSERT_TRUE(SampleDE405().State(t0, 4, 11, pv, true));
    OrbitState state;
    state.jd = t0;
    state.r = {pv[0], pv[1], pv[2]};
    state.v = {pv[3], pv[4], pv[5]};
    std::string why;
    ASSERT_TRUE(IntegrateState(state, t0 + 365.25, forces, planets, &why)) << why;
    ASSERT_TRUE(SampleDE405().State(t0 + 365.25, 4, 11, pv));
    const double km = Distance(state.r, pv) * kAUkm;
    std::printf("[ figure ] Mars from JD %.1f, one year: %.2f km from DE405\n", t0, km);
    worst = std::max(worst, km);
  }
  EXPECT_LT(worst, 20.0);
}

// Without the relativistic term the same run misses by far more: the term is needed and
// acts with the right sign and size.
TEST(IntegrateState, MarsNeedsTheRelativisticTerm) {
  PlanetCoordinates planets({DEBlock(245)});
  ForceModel forces;
  forces.ownMass = 1.0 / kSunPlanetMassRatio[3];
  forces.leftOut[3] = true;
  forces.relativity = false;
  const double t0 = 2451545.0;
  double pv[6];
  ASSERT_TRUE(SampleDE405().State(t0, 4, 11, pv, true));
  OrbitState state{t0, {pv[0], pv[1], pv[2]}, {pv[3], pv[4], pv[5]}};
  ASSERT_TRUE(IntegrateState(state, t0 + 365.25, forces, planets));
  ASSERT_TRUE(SampleDE405().State(t0 + 365.25, 4, 11, pv));
  EXPECT_GT(Distance(state.r, pv) * kAUkm, 20.0);
}

// ---------------------------------------------------------------------------------------
// Two-body motion: with the planets and relativity switched off the integration must
// follow Kepler's orbit (computed by the independent universal-variable solver of
// HeliocentricFromElements) for ten years.
struct KeplerCase {
  const char* name;
  double a, e, i, node, peri, M;  // degrees for the angles
};

TEST(IntegrateState, TwoBodyOrbitForTenYears) {
  const KeplerCase cases[] = {
      {"main belt", 2.7666, 0.0786, 10.587, 80.266, 73.532, 334.327},
      {"near-Earth, eccentric", 1.458, 0.2227, 10.83, 304.3, 178.9, 110.0},
      {"Sun-grazing", 2.60, 0.89, 22.8, 88.0, 31.4, 350.0},
      {"circular, in the ecliptic", 1.0, 0.0, 0.0, 0.0, 0.0, 45.0},
      {"Trojan, steep", 5.2, 0.11, 35.0, 200.0, 300.0, 10.0},
  };
  PlanetCoordinates none(std::vector<std::shared_ptr<const PlanetCoordinateBlock>>{});
  ForceModel forces;
  forces.perturbations = false;
  forces.relativity = false;
  for (const KeplerCase& c : cases) {
    SCOPED_TRACE(c.name);
    OrbitalElements el;
    el.epochJD = 2459800.5;
    el.semiMajorAxis = c.a;
    el.eccentricity = c.e;
    el.inclination = c.i / kDeg;
    el.node = c.node / kDeg;
    el.perihelionArgument = c.peri / kDeg;
    el.meanAnomaly = c.M / kDeg;
    OrbitState state;
    ASSERT_TRUE(StateFromElements(el, state));
    std::vector<double> dates;
    for (int k = 1; k < 40; ++k) dates.push_back(el.epochJD + 91.3 * k);
    double worst = 0;
    auto check = [&](const OrbitState& s) {
      double kepler[3];
      HeliocentricFromElements(s.jd, 0, el.epochJD, el.meanAnomaly, el.PerihelionDistance(), el.eccentricity,
                               el.inclination, el.node, el.perihelionArgument, kepler);
      worst = std::max(worst, Distance(s.r, kepler));
      return true;
    };
    std::string why;
    ASSERT_TRUE(IntegrateState(state, el.epochJD + 3652.5, forces, none, &why, dates, check)) << why;
    check(state);
    std::printf("[ figure ] %s: ten years of two-body motion: %.1e AU\n", c.name, worst);
    EXPECT_LT(worst, 1e-10);
  }
}

// The relativistic term advances the perihelion of Mercury by 6 pi GM / (c^2 a (1 - e^2))
// per orbit: 42.98" a century. The osculating perihelion swings by some 0.05" within an
// orbit, so it is averaged over the first and the last orbit of the century.
TEST(IntegrateState, RelativisticPerihelionAdvanceOfMercury) {
  PlanetCoordinates none(std::vector<std::shared_ptr<const PlanetCoordinateBlock>>{});
  ForceModel forces;
  forces.perturbations = false;
  OrbitalElements el;
  el.epochJD = 2451545.0;
  el.semiMajorAxis = 0.387098;
  el.eccentricity = 0.205630;
  el.inclination = 7.005 / kDeg;
  el.node = 48.331 / kDeg;
  el.perihelionArgument = 29.124 / kDeg;
  const double period = 2 * kPi / std::sqrt(kSunGM / std::pow(el.semiMajorAxis, 3));
  OrbitState state;
  ASSERT_TRUE(StateFromElements(el, state));
  std::vector<double> dates;
  const int samples = 40;
  for (int k = 1; k <= samples; ++k) dates.push_back(el.epochJD + period * k / samples);
  for (int k = 0; k < samples; ++k) dates.push_back(el.epochJD + 36525 - period + period * k / samples);
  double first = 0, last = 0;
  int seen = 0;
  ASSERT_TRUE(IntegrateState(state, el.epochJD + 36525, forces, none, nullptr, dates, [&](const OrbitState& s) {
    OrbitalElements now;
    EXPECT_TRUE(ElementsFromState(s, now));
    const double longitude = std::remainder(now.node + now.perihelionArgument - el.node - el.perihelionArgument, 2 * kPi);
    (seen++ < samples ? first : last) += longitude / samples;
    return true;
  }));
  const double advance = (last - first) * kDeg * 3600 * 36525 / (36525 - period);
  const double perOrbit = 6 * kPi * kSunGM /
                          (kLightSpeedAUPerDay * kLightSpeedAUPerDay * el.semiMajorAxis *
                           (1 - el.eccentricity * el.eccentricity));
  const double expected = perOrbit * 36525 / period * kDeg * 3600;
  EXPECT_NEAR(expected, 42.98, 0.01);
  EXPECT_NEAR(advance, expected, 0.01);
}

// Forwards for four years with every force, then back: the start again within a metre.
TEST(IntegrateState, ForwardThenBackReturnsWithinAMetre) {
  PlanetCoordinates planets({DEBlock(245), DEBlock(246)});
  const KeplerCase cases[] = {
      {"main belt", 2.7666, 0.0786, 10.587, 80.266, 73.532, 334.327},
      {"near-Earth", 1.078, 0.827, 22.8, 88.0, 31.4, 180.0},
      {"Trojan", 5.2, 0.11, 35.0, 200.0, 300.0, 10.0},
  };
  for (const KeplerCase& c : cases) {
    SCOPED_TRACE(c.name);
    OrbitalElements el{2458000.5, c.M / kDeg, c.a, c.e, c.i / kDeg, c.node / kDeg, c.peri / kDeg};
    OrbitState start;
    ASSERT_TRUE(StateFromElements(el, start));
    OrbitState state = start;
    std::string why;
    ASSERT_TRUE(IntegrateState(state, start.jd + 1461, ForceModel{}, planets, &why)) << why;
    ASSERT_TRUE(IntegrateState(state, start.jd, ForceModel{}, planets, &why)) << why;
    EXPECT_EQ(state.jd, start.jd);
    const double metres = Distance(state.r, start.r.data()) * kAUkm * 1000;
    std::printf("[ figure ] %s: four years forwards and back: %.4f m\n", c.name, metres);
    EXPECT_LT(metres, 1.0);
  }
}

// Output dates are met exactly and in order.
TEST(IntegrateState, StopsOnEveryOutputDate) {
  PlanetCoordinates planets({DEBlock(246)});
  OrbitalElements el{2460400.5, 1.0, 2.5, 0.1, 0.2, 1.0, 2.0};
  OrbitState state;
  ASSERT_TRUE(StateFromElements(el, state));
  std::vector<double> dates, seen;
  for (int k = 1; k < 37; ++k) dates.push_back(el.epochJD + 10 * k);
  ASSERT_TRUE(IntegrateState(state, el.epochJD + 370, ForceModel{}, planets, nullptr, dates,
                             [&](const OrbitState& s) {
                               seen.push_back(s.jd);
                               return true;
                             }));
  EXPECT_EQ(seen, dates);
  EXPECT_EQ(state.jd, el.epochJD + 370);
}

TEST(IntegrateState, RefusesDatesWithoutPlanetCoordinates) {
  PlanetCoordinates planets({DEBlock(246)});
  OrbitalElements el{2460400.5, 1.0, 2.5, 0.1, 0.2, 1.0, 2.0};
  OrbitState state;
  ASSERT_TRUE(StateFromElements(el, state));
  std::string why;
  EXPECT_FALSE(IntegrateState(state, 2459000.5, ForceModel{}, planets, &why));
  EXPECT_NE(why.find("245"), std::string::npos) << why;
}

// ---------------------------------------------------------------------------------------
// Elements and states: Ceres's elements of the sample data against the independent
// two-body solver, and back.
TEST(OrbitalElements, StateAndElementsAgreeWithTheKeplerSolver) {
  const KeplerCase cases[] = {
      {"Ceres", 2.766619044655007, 0.07863575691875528, 10.58679512153367, 80.2664361119415,
       73.53162522557164, 334.3271698971151},
      {"eccentric", 1.5, 0.94, 120.0, 359.9, 0.1, 1.0},
      {"retrograde", 30.0, 0.3, 170.0, 10.0, 200.0, 359.0},
  };
  for (const KeplerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Epoch 0, so that the dates of the difference quotient below are exact.
    OrbitalElements el{0.0, c.M / kDeg, c.a, c.e, c.i / kDeg, c.node / kDeg, c.peri / kDeg};
    OrbitState s;
    ASSERT_TRUE(StateFromElements(el, s));
    double kepler[3];
    HeliocentricFromElements(el.epochJD, 0, el.epochJD, el.meanAnomaly, el.PerihelionDistance(), el.eccentricity,
                             el.inclination, el.node, el.perihelionArgument, kepler);
    EXPECT_LT(Distance(s.r, kepler), 1e-13 * c.a);
    // Velocity: the solver's positions differentiated (fourth-order central difference).
    const double h = 1e-3, offsets[4] = {-2 * h, -h, h, 2 * h};
    double p[4][3];
    for (int i = 0; i < 4; ++i)
      HeliocentricFromElements(offsets[i], 0, el.epochJD, el.meanAnomaly, el.PerihelionDistance(), el.eccentricity,
                               el.inclination, el.node, el.perihelionArgument, p[i]);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(s.v[k], (p[0][k] - 8 * p[1][k] + 8 * p[2][k] - p[3][k]) / (12 * h), 2e-12 * c.a);
    OrbitalElements back;
    ASSERT_TRUE(ElementsFromState(s, back));
    EXPECT_NEAR(back.semiMajorAxis, el.semiMajorAxis, 1e-12 * c.a);
    EXPECT_NEAR(back.eccentricity, el.eccentricity, 1e-12);
    EXPECT_NEAR(back.inclination, el.inclination, 1e-12);
    EXPECT_NEAR(std::remainder(back.node - el.node, 2 * kPi), 0, 1e-11);
    EXPECT_NEAR(std::remainder(back.perihelionArgument - el.perihelionArgument, 2 * kPi), 0, 1e-10);
    EXPECT_NEAR(std::remainder(back.meanAnomaly - el.meanAnomaly, 2 * kPi), 0, 1e-10);
  }
}

TEST(OrbitalElements, OnlyEllipsesGiveStates) {
  OrbitState s;
  EXPECT_FALSE(StateFromElements({2459800.5, 0, 2.0, 1.0, 0, 0, 0}, s));
  EXPECT_FALSE(StateFromElements({2459800.5, 0, 2.0, 1.2, 0, 0, 0}, s));
  EXPECT_FALSE(StateFromElements({2459800.5, 0, 0.0, 0.1, 0, 0, 0}, s));
  EXPECT_FALSE(StateFromElements({2459800.5, 0, -1.0, 0.1, 0, 0, 0}, s));
  EXPECT_FALSE(StateFromElements({2459800.5, std::nan(""), 2.0, 0.1, 0, 0, 0}, s));
  // A hyperbolic state has no elliptic elements.
  OrbitalElements el;
  s = OrbitState{2459800.5, {1, 0, 0}, {0, 0.03, 0}};
  EXPECT_FALSE(ElementsFromState(s, el));
}

}  // namespace
}  // namespace tarven
