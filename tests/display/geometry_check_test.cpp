// The shadow path geometry against a direct topocentric computation that uses no shadow
// elements: real asteroids (two-body orbits from their JPL osculating elements, the
// Earth from ERFA's eraEpv00), a star placed so that the shadow crosses the Earth, and
// sites on the WGS84 ellipsoid (eraGd2gc) turned by the mean sidereal time (eraGmst82).
// The record is built from these positions alone, written with the codec and read back
// through ReadEvent, so the whole chain from file to path is checked.
#include <erfa.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "display/component_ephemerides.h"
#include "components/fundamental_plane.h"
#include "display/path_geometry.h"
#include "event_builders.h"

namespace tarven {
namespace {

using Vec = std::array<double, 3>;
constexpr double kAUm = 149597870700.0;
constexpr double kEarthRadiusAU = 6378137.0 / kAUm;
constexpr double kDeltaT = 69.2;  // seconds, TT - UT (any fixed value serves: both sides use it)

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Scale(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Vec Unit(const Vec& a) { return Scale(a, 1 / std::sqrt(Dot(a, a))); }
Vec Mul(double m[3][3], const Vec& v) {
  Vec out;
  eraRxp(m, const_cast<double*>(v.data()), out.data());
  return out;
}
Vec MulT(double m[3][3], const Vec& v) {
  Vec out;
  eraTrxp(m, const_cast<double*>(v.data()), out.data());
  return out;
}

// Osculating elements from the JPL Small-Body Database export (ecliptic J2000, degrees).
struct Orbit {
  const char* name;
  double epochMJD, e, a, i, node, peri, M;
};
const Orbit kCeres = {"Ceres", 59800, 0.07863575691875528, 2.766619044655007, 10.58679512153367,
                      80.2664361119415, 73.53162522557164, 334.3271698971151};
const Orbit kPallas = {"Pallas", 59800, 0.229986445975499, 2.769463340774141, 34.92714126736759,
                       172.9179047880803, 310.8426241527283, 315.0911121671828};
const Orbit kEros = {"Eros", 59800, 0.2227328427416296, 1.4581505451557, 10.82795835269297,
                     304.2910556026917, 178.9325148860407, 358.8212586092838};

// Heliocentric equatorial J2000 position (AU) on the two-body orbit at `jdTT`.
Vec Heliocentric(const Orbit& o, double jdTT) {
  const double k = 0.01720209895, d2r = M_PI / 180;
  const double n = k / std::pow(o.a, 1.5);
  double M = std::remainder(o.M * d2r + n * (jdTT - (o.epochMJD + 2400000.5)), 2 * M_PI);
  double E = M;
  for (int it = 0; it < 50; ++it) {
    const double step = (E - o.e * std::sin(E) - M) / (1 - o.e * std::cos(E));
    E -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  const double xp = o.a * (std::cos(E) - o.e), yp = o.a * std::sqrt(1 - o.e * o.e) * std::sin(E);
  const double w = o.peri * d2r, W = o.node * d2r, inc = o.i * d2r;
  const double cw = std::cos(w), sw = std::sin(w), cW = std::cos(W), sW = std::sin(W), ci = std::cos(inc),
               si = std::sin(inc);
  const Vec ecl = {(cW * cw - sW * sw * ci) * xp + (-cW * sw - sW * cw * ci) * yp,
                   (sW * cw + cW * sw * ci) * xp + (-sW * sw + cW * cw * ci) * yp, (sw * si) * xp + (cw * si) * yp};
  const double eps = 84381.448 / 3600 * d2r;
  return {ecl[0], std::cos(eps) * ecl[1] - std::sin(eps) * ecl[2], std::sin(eps) * ecl[1] + std::cos(eps) * ecl[2]};
}

Vec EarthHeliocentric(double jdTT) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(2400000.5, jdTT - 2400000.5, pvh, pvb);
  return {pvh[0][0], pvh[0][1], pvh[0][2]};
}

// One event built from the positions.
struct Scene {
  Orbit orbit;
  double jd0;          // 0h UT of the event date
  double T0;           // UT hours, four decimals
  double prec[3][3];   // J2000 to the mean equator and equinox of the date
  Vec star;            // star direction, mean of date
  double starRA2000 = 0, starDec2000 = 0;

  double JdUT(double hours) const { return jd0 + hours / 24; }
  // Geocentric asteroid, mean of date, AU, at UT hours.
  Vec Asteroid(double hours) const {
    const double tt = JdUT(hours) + kDeltaT / 86400;
    Vec g = Sub(Heliocentric(orbit, tt), EarthHeliocentric(tt));
    double m[3][3];
    std::copy(&prec[0][0], &prec[0][0] + 9, &m[0][0]);
    return Mul(m, g);
  }
  // Fundamental-plane offsets of the asteroid, Earth radii.
  std::pair<double, double> XY(double hours) const {
    const double a = std::atan2(star[1], star[0]), d = std::asin(star[2]);
    const Vec ex = {-std::sin(a), std::cos(a), 0};
    const Vec ey = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
    const Vec g = Asteroid(hours);
    return {Dot(g, ex) / kEarthRadiusAU, Dot(g, ey) / kEarthRadiusAU};
  }
  // The site, mean of date, AU.
  Vec Site(double lonDeg, double latDeg, double hours) const {
    double xyz[3];
    eraGd2gc(1, lonDeg * M_PI / 180, latDeg * M_PI / 180, 0, xyz);
    const double jd = JdUT(hours);
    const double theta = eraGmst82(jd, 0);
    const double c = std::cos(theta), s = std::sin(theta);
    return {(c * xyz[0] - s * xyz[1]) / kAUm, (s * xyz[0] + c * xyz[1]) / kAUm, xyz[2] / kAUm};
  }
  // Distance (km) of the site from the line through the asteroid along the star.
  double Miss(double lonDeg, double latDeg, double hours) const {
    const Vec d = Sub(Asteroid(hours), Site(lonDeg, latDeg, hours));
    const Vec perp = Sub(d, Scale(star, Dot(d, star)));
    return std::sqrt(Dot(perp, perp)) * kAUm / 1000;
  }
  double StarSineAltitude(double lonDeg, double latDeg, double hours) const {
    const double lon = lonDeg * M_PI / 180, lat = latDeg * M_PI / 180;
    const double theta = eraGmst82(JdUT(hours), 0) + lon;
    const Vec up = {std::cos(lat) * std::cos(theta), std::cos(lat) * std::sin(theta), std::sin(lat)};
    return Dot(up, star);
  }
};

double GoldenMin(const std::function<double(double)>& f, double a, double b, double tol, double* fmin = nullptr) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), d = a + g * (b - a), fc = f(c), fd = f(d);
  while (b - a > tol) {
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
    } else {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
    }
  }
  const double x = (a + b) / 2;
  if (fmin) *fmin = f(x);
  return x;
}

// Closest approach of the shadow to a site: (time in UT hours, miss in km), found by a
// scan in steps of a quarter hour over three hours either side of T0 and a golden-
// section search.
std::pair<double, double> Closest(const Scene& s, double lon, double lat, double tol) {
  double best = 0, bestMiss = 1e300;
  for (double t = s.T0 - 3; t <= s.T0 + 3; t += 0.25) {
    double m = s.Miss(lon, lat, t);
    if (m < bestMiss) bestMiss = m, best = t;
  }
  double miss;
  double t = GoldenMin([&](double h) { return s.Miss(lon, lat, h); }, best - 0.25, best + 0.25, tol, &miss);
  return {t, miss};
}

// The centre-line latitude at a longitude: the site of least separation among those that
// see the star (the axis leaves the Earth again on the far side, where it is below the
// horizon). Returns latitude, miss (km) and time.
struct Direct {
  double latitude, miss, hours;
};
Direct CentreByLeastSeparation(const Scene& s, double lon) {
  auto cost = [&](double lat, double tol) {
    const auto [t, miss] = Closest(s, lon, lat, tol);
    return s.StarSineAltitude(lon, lat, t) > 0 ? miss : 1e9 + miss;
  };
  double bestLat = 0, bestMiss = 1e300;
  for (double lat = -87.5; lat <= 87.5; lat += 2.5) {
    double m = cost(lat, 1e-4);
    if (m < bestMiss) bestMiss = m, bestLat = lat;
  }
  double miss;
  double lat = GoldenMin([&](double f) { return cost(f, 1e-7); }, bestLat - 2.5, bestLat + 2.5, 1e-6, &miss);
  const auto [t, m] = Closest(s, lon, lat, 1e-8);
  return {lat, m, t};
}

struct Case {
  const Orbit* orbit;
  int year, month, day;
  double T0;
  double targetX, targetY;  // where the shadow axis should pass at T0, Earth radii
};

// Builds the scene and its record.
Scene MakeScene(const Case& c, EventRecord& record) {
  Scene s;
  s.orbit = *c.orbit;
  double d1, d2;
  eraCal2jd(c.year, c.month, c.day, &d1, &d2);
  s.jd0 = d1 + d2;
  s.T0 = c.T0;
  eraPmat76(s.jd0, 0, s.prec);
  // The star: the asteroid's direction at T0 moved so the axis passes at the target.
  s.star = {0, 0, 1};
  const Vec g = s.Asteroid(c.T0);
  const Vec u = Unit(g);
  const double a = std::atan2(u[1], u[0]), d = std::asin(u[2]);
  const Vec ex = {-std::sin(a), std::cos(a), 0};
  const Vec ey = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
  const double k = kEarthRadiusAU / std::sqrt(Dot(g, g));
  Vec star = Unit(Sub(u, Sub(Scale(ex, -c.targetX * k), Scale(ey, c.targetY * k))));
  star = Unit(Sub(u, Scale(Sub(Scale(ex, c.targetX), Scale(ey, -c.targetY)), k)));
  // To J2000, rounded as the record writes it (0.001 s, 0.01"), and back to the date.
  Vec j2000 = MulT(s.prec, star);
  double ra, dec;
  eraC2s(j2000.data(), &ra, &dec);
  ra = eraAnp(ra);
  double raHours = std::round(ra * 12 / M_PI * 3600 * 1000) / 1000 / 3600;
  double decDeg = std::round(dec * 180 / M_PI * 3600 * 100) / 100 / 3600;
  s.starRA2000 = raHours * M_PI / 12;
  s.starDec2000 = decDeg * M_PI / 180;
  eraS2c(s.starRA2000, s.starDec2000, j2000.data());
  s.star = Mul(s.prec, j2000);

  // Shadow elements from three positions an hour apart.
  const auto [xm, ym] = s.XY(c.T0 - 1);
  const auto [x0, y0] = s.XY(c.T0);
  const auto [xp, yp] = s.XY(c.T0 + 1);
  record = testing::PlainAsteroidEvent();
  record.name = c.orbit->name;
  char date[16];
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::snprintf(date, sizeof date, "%04d %s %02d", c.year, months[c.month - 1], c.day);
  record.dateText = date;
  record.utHour = static_cast<int>(c.T0);
  record.utMinutes = (c.T0 - record.utHour) * 60;
  record.starRAHours = raHours;
  record.starDecDegrees = decDeg;
  record.distance = std::sqrt(Dot(g, g));
  record.T0 = c.T0;
  record.X0 = x0;
  record.Y0 = y0;
  record.X1 = (xp - xm) / 2;
  record.Y1 = (yp - ym) / 2;
  record.X2 = (xp + xm - 2 * x0) / 2;
  record.Y2 = (yp + ym - 2 * y0) / 2;
  // Sub-star and sub-solar longitudes at T0: J2000 right ascensions minus the sidereal time.
  const double gst = eraGmst82(s.JdUT(c.T0), 0) * 180 / M_PI;
  record.subStarLongitude = raHours * 15 - gst;
  const Vec sun = Scale(EarthHeliocentric(s.JdUT(c.T0) + kDeltaT / 86400), -1);
  double sra, sdec;
  eraC2s(const_cast<double*>(sun.data()), &sra, &sdec);
  record.subSolarLongitude = eraAnp(sra) * 180 / M_PI - gst;
  record.sunDec = sdec * 180 / M_PI;
  record.objectDec = decDeg;
  return s;
}

const Case kCases[] = {
    {&kCeres, 2024, 3, 5, 3.4567, 0.20, 0.30},
    {&kCeres, 2024, 9, 20, 21.1234, -0.45, -0.10},
    {&kPallas, 2025, 1, 15, 11.9876, 0.05, 0.55},
    {&kPallas, 2023, 6, 10, 0.5000, -0.30, -0.50},
    {&kEros, 2024, 12, 1, 17.2500, 0.35, -0.25},
};

TEST(GeometryCheck, CentreLineAndClosestTimeAgreeWithTheDirectComputation) {
  testing::TempProgramFolder folder;
  int compared = 0;
  for (const auto& c : kCases) {
    EventRecord record;
    const Scene scene = MakeScene(c, record);
    const std::string path = testing::WriteEvents(folder, "event.dat", {record});
    CurrentEvent ev;
    ASSERT_EQ(testing::ReadOne(path, 1, ev).outcome, ReadOutcome::Accepted) << c.orbit->name;
    SCOPED_TRACE(std::string(c.orbit->name) + " dec " + std::to_string(ev.StarDecOfDate * 180 / M_PI));

    // Longitudes across the path near its middle, stepped as the path table steps them.
    float guess = 0;
    int here = 0;
    for (int k = -30; k <= 30; k += 12) {
      float lon = static_cast<float>(std::floor(ev.SubStarLongitude) + k + 0.5);
      bool found = false;
      float centre = guess;
      std::string line;
      PathAtLongitude(ev, lon, guess, 0, 1, found, centre, line, true, false);
      if (!found) continue;
      guess = centre;
      const Direct direct = CentreByLeastSeparation(scene, lon);
      // Near the limb a kilometre across the path is a tiny step in the fundamental plane.
      if (scene.StarSineAltitude(lon, direct.latitude, direct.hours) < 0.1) continue;
      ASSERT_LT(direct.miss, 0.05) << "the direct search found no centre line at " << lon;
      const double km = std::fabs(centre - direct.latitude) * 111.2;
      EXPECT_LT(km, 2.0) << "longitude " << lon << ": " << centre << " against " << direct.latitude;

      double rc, rs;
      SeaLevelSiteConstants(direct.latitude, rc, rs);
      float T = 0, h = 0, dist = 0, s1 = 0, s2 = 0;
      std::string title, ut;
      SiteCircumstances(ev, lon, static_cast<float>(rc), static_cast<float>(rs), 0, T, h, dist, false, title, ut, s1, s2);
      const double seconds = ((ev.T0 + T) - direct.hours) * 3600;
      EXPECT_LT(std::fabs(seconds), 1.0) << "longitude " << lon;
      EXPECT_LT(std::fabs(dist) * 6378.137, 2.0) << "longitude " << lon;
      std::printf("  %-7s lon %8.2f  lat %9.4f direct %9.4f  (%6.3f km)  time %+6.3f s\n", c.orbit->name, lon,
                  centre, direct.latitude, km, seconds);
      ++here;
    }
    EXPECT_GE(here, 3) << "too few longitudes on the path";
    compared += here;
  }
  EXPECT_GE(compared, 20);
}

TEST(GeometryCheck, TrackFollowsTheOrbitOfTheRecordsElements) {
  // Ceres' elements written into the record as the ephemeris file holds them (epoch
  // 2022 Aug 9.0 = MJD 59800, the mean motion as the mean anomaly's rate per 10 days,
  // the other rates 0): the track from the astronomy component against
  // the two-body orbit and ERFA's Earth above, geocentric J2000 (light time, about 15
  // minutes of Ceres' motion, allowed for in the tolerance of one arcminute).
  EventRecord r = testing::PlainAsteroidEvent();
  r.dateText = "2022 Sep 20";
  r.meanAnomaly = "334.327170";
  r.epochYear = "2022";
  r.epochMonth = " 8";
  r.epochDay = " 9.00000";
  r.argPerihelion = " 73.531625";
  r.ascendingNode = " 80.266436";
  r.inclination = " 10.586795";
  r.eccentricity = " 0.0786358";
  r.semiMajorAxis = "  2.766619";
  r.perihelionDistance = "  2.549064";
  r.magnitudeH = "3.33";
  r.slopeG = "0.12";
  r.ratePeri = r.rateNode = r.rateI = r.rateE = r.rateA = r.rateQ = 0;
  r.rateMA = 0.01720209895 / std::pow(kCeres.a, 1.5) * 10 * 180 / M_PI;
  testing::TempProgramFolder folder;
  const std::string path = testing::WriteEvents(folder, "e.dat", {r});
  CurrentEvent ev;
  ReadEventOptions options;
  options.ephemerides = &DisplayEphemerides();
  ASSERT_EQ(testing::ReadOne(path, 1, ev, {}, options).outcome, ReadOutcome::Accepted);
  ASSERT_TRUE(ev.HasTrack);
  for (int d = -9; d <= 2; ++d) {
    const double jd = ev.EventJD + d + kDeltaT / 86400;
    const Vec g = Sub(Heliocentric(kCeres, jd), EarthHeliocentric(jd));
    double ra, dec;
    eraC2s(const_cast<double*>(g.data()), &ra, &dec);
    const double sep = eraSeps(eraAnp(ra), dec, ev.TrackRA[d + 9], ev.TrackDec[d + 9]) * 206264.806;
    EXPECT_LT(sep, 60) << "day " << d;
    if (d == 0) std::printf("  track at the event date: %.1f arcsec from the direct two-body place\n", sep);
  }
}

}  // namespace
}  // namespace tarven
