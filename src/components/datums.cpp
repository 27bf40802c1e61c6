/*
 * Converts a site's longitude and latitude on one of a fixed list of regional datums into the
 * arcsecond shifts that carry it onto WGS84. DatumToWGS84 picks the datum by its position in
 * BuiltInDatums, runs MolodenskyShift from that datum's ellipsoid and centre offset to WGS84, and
 * converts the angular results from radians to arcseconds.
 */
#include "components/datums.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace tarven {

namespace {

// Ellipsoids of the datums below (semi-major axis in metres, 1 / flattening).
constexpr Ellipsoid Make(double a, double inverseFlattening) { return {a, 1.0 / inverseFlattening}; }
// Make turns the published inverse flattening into the flattening the formulas use, e.g. 1 /
// 294.9786982 for Clarke 1866.
constexpr Ellipsoid kClarke1866 = Make(6378206.4, 294.9786982);
constexpr Ellipsoid kInternational1924 = Make(6378388.0, 297.0);
constexpr Ellipsoid kBessel1841 = Make(6377397.155, 299.1528128);
constexpr Ellipsoid kAiry1830 = Make(6377563.396, 299.3249646);
constexpr Ellipsoid kModifiedAiry = Make(6377340.189, 299.3249646);
constexpr Ellipsoid kAustralianNational = Make(6378160.0, 298.25);
// Same parameters as kAustralianNational: two datums share one ellipsoid under separate names.
constexpr Ellipsoid kSouthAmerican1969 = Make(6378160.0, 298.25);
constexpr Ellipsoid kClarke1880 = Make(6378249.145, 293.465);
constexpr Ellipsoid kKrassovsky1940 = Make(6378245.0, 298.3);
constexpr Ellipsoid kGRS80 = Make(6378137.0, 298.257222101);

// The WGS84 target comes from ERFA's ellipsoid table, the same one GeodeticToGeocentric uses.
Ellipsoid Wgs84() {
  double a = 0, f = 0;
  eraEform(ERFA_WGS84, &a, &f);
  return {a, f};
}

}  // namespace

// The vector's order is the datum numbering, so inserting or moving an entry changes which datum
// each settings key selects.
const std::vector<GeodeticDatum>& BuiltInDatums() {
  // Mean solutions of the datums' regions; each shift is good to a few metres (0.1").
  static const std::vector<GeodeticDatum> kDatums = {
      {"NAD1927 (North America)", kClarke1866, -8, 160, 176},
      {"ED1950 (Europe)", kInternational1924, -87, -98, -121},
      {"Tokyo (Japan, Korea)", kBessel1841, -148, 507, 685},
      {"OSGB1936 (Great Britain)", kAiry1830, 375, -111, 431},
      {"AGD1966 (Australia)", kAustralianNational, -133, -48, 148},
      {"AGD1984 (Australia)", kAustralianNational, -134, -48, 149},
      {"NZGD1949 (New Zealand)", kInternational1924, 84, -22, 209},
      {"SAD1969 (South America)", kSouthAmerican1969, -57, 1, -41},
      {"PSAD1956 (South America)", kInternational1924, -288, 175, -376},
      {"Arc1950 (Africa)", kClarke1880, -143, -90, -294},
      {"Cape (South Africa)", kClarke1880, -136, -108, -292},
      {"Pulkovo1942 (Russia)", kKrassovsky1940, 28, -130, -95},
      {"Old Hawaiian", kClarke1866, 61, -285, -181},
      {"Ireland1965", kModifiedAiry, 506, -122, 611},
      {"NAD1983 (North America)", kGRS80, 0, 0, 0},
  };
  return kDatums;
}

void MolodenskyShift(double longitude, double latitude, double height, const Ellipsoid& from,
                     const Ellipsoid& to, double dX, double dY, double dZ, double& dLongitude,
                     double& dLatitude, double& dHeight) {
  const double a = from.a, f = from.f;
  const double da = to.a - from.a, df = to.f - from.f;
  // e2 is the square of the first eccentricity. Every term uses the source ellipsoid, and da and
  // df carry the change to the target.
  const double e2 = f * (2.0 - f);
  const double sl = std::sin(latitude), cl = std::cos(latitude);
  const double so = std::sin(longitude), co = std::cos(longitude);
  const double w = std::sqrt(1.0 - e2 * sl * sl);
  const double rn = a / w;                         // prime vertical radius of curvature
  const double rm = a * (1.0 - e2) / (w * w * w);  // meridian radius of curvature
  const double bOverA = 1.0 - f;

  dLatitude = (-dX * sl * co - dY * sl * so + dZ * cl + da * (rn * e2 * sl * cl) / a +
               df * (rm / bOverA + rn * bOverA) * sl * cl) /
              (rm + height);
  dLongitude = (-dX * so + dY * co) / ((rn + height) * cl);
  dHeight = dX * cl * co + dY * cl * so + dZ * sl - da * a / rn + df * bOverA * rn * sl * sl;
}

bool DatumToWGS84(int datum, double longitude, double latitude, float& dLongitude, float& dLatitude) {
  dLongitude = 0.0f;
  dLatitude = 0.0f;
  const auto& datums = BuiltInDatums();
  // Checked before the range test, so WGS84 itself succeeds with the zero shifts set above.
  if (datum == -1) return true;
  if (datum < 0 || datum >= static_cast<int>(datums.size())) return false;
  const GeodeticDatum& d = datums[datum];
  double lon = 0, lat = 0, h = 0;
  // The height is 0 on the datum's ellipsoid, and the height shift h is computed but not used.
  MolodenskyShift(longitude, latitude, 0.0, d.ellipsoid, Wgs84(), d.dX, d.dY, d.dZ, lon, lat, h);
  // ERFA_DR2AS turns radians into arcseconds: a shift of 1e-6 rad becomes about 0.206 arcseconds.
  dLongitude = static_cast<float>(lon * ERFA_DR2AS);
  dLatitude = static_cast<float>(lat * ERFA_DR2AS);
  return true;
}

}  // namespace tarven
