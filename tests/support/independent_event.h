#pragma once
// An independent computation of an event from its record, for tests: the record's orbit
// propagated by a Kepler solver written here, the Sun and the Earth from JPL's DE405 (the
// excerpt of the sample folder, read directly), the star from the catalogue with proper
// motion and parallax, light time in the barycentric frame, and sites on the WGS84
// ellipsoid turned into the celestial frame by ERFA. None of the program's astronomy is
// used, so its results can be checked against this.
#include <cmath>

#include "components/star_catalogue.h"
#include "search/event_record.h"

namespace tarven::testing {

constexpr double kDeg = 57.2957795130825;
constexpr double kEarthRadiusAUTest = 0.0000426345;  // 6378 km
constexpr double kKm = 149597870.7;                  // km per AU
constexpr double kGauss = 0.01720209895;
constexpr double kLightDayPerAU = 149597870.7 / 299792.458 / 86400.0;

struct Vec {
  double x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Norm(Vec a) { return std::sqrt(Dot(a, a)); }
inline Vec Unit(double ra, double dec) { return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)}; }

// The orbit a record carries: line 8 at the base date E, line 9 the change per 10 days;
// an element at t is the line-8 value plus rate x floor((t - E) x 20) / 200.
struct RecordOrbit {
  double E = 0;
  double M = 0, peri = 0, node = 0, incl = 0, e = 0, q = 0;  // radians, AU
  double dM = 0, dPeri = 0, dNode = 0, dIncl = 0, dE = 0, dQ = 0;
};

RecordOrbit OrbitOf(const EventRecord& r);

// Heliocentric position (AU, equatorial J2000 axes) at t from the record's orbit, with
// the elements of `elementsAt` (the refiner takes the elements of T0 for the places an
// hour either side of it).
Vec HelioFromRecord(const RecordOrbit& o, double t, double elementsAt);

struct EarthSun {
  Vec earthBary, sunBary;
};
// The Sun's barycentric and the Earth's barycentric places from JPL's DE405 at tt (TDB).
EarthSun EarthAt(double tt);

// The asteroid seen from `observer` (barycentric, AU) at tt, light time applied in the
// barycentric frame.
Vec Apparent(const RecordOrbit& o, double tt, double elementsAt, Vec observer);

// The star's direction from the Earth at tt: catalogue place, proper motion, parallax.
Vec StarDirection(const StarRecord& s, double tt);

// Distance (km) of the asteroid from the line through `site` (barycentric) along the star.
double AxisDistanceKm(const RecordOrbit& o, const StarRecord& star, double tt, double elementsAt, Vec site);

// The catalogue star of a record: the star of that identifier nearest to the place (the
// Tycho-2 catalogue of the program folder).
StarRecord FindStar(const EventRecord& r);

// A site (east longitude and geodetic latitude in degrees, height in metres on WGS84),
// barycentric (AU) at tt, with UT = tt - deltaT.
Vec SiteAt(double lonDeg, double latDeg, double heightM, double tt, double deltaTSeconds);

// Minimum of f on [a, b] (golden section).
template <typename F>
double Minimise(F f, double a, double b, double& fmin) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  for (int i = 0; i < 80; ++i) {
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
    } else {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
    }
  }
  fmin = std::min(fc, fd);
  return fc < fd ? c : d;
}

}  // namespace tarven::testing
