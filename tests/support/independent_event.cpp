#include "support/independent_event.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/text.h"
#include "search/search_helpers.h"
#include "support/de405_reference.h"

namespace tarven::testing {

RecordOrbit OrbitOf(const EventRecord& r) {
  RecordOrbit o;
  double a = 0, b = 0;
  eraCal2jd(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 1, &a, &b);
  o.E = a + b + Val(r.epochDay) - 1;
  o.M = Val(r.meanAnomaly) / kDeg;
  o.peri = Val(r.argPerihelion) / kDeg;
  o.node = Val(r.ascendingNode) / kDeg;
  o.incl = Val(r.inclination) / kDeg;
  o.e = Val(r.eccentricity);
  o.q = Val(r.perihelionDistance);
  o.dM = r.rateMA / kDeg;
  o.dPeri = r.ratePeri / kDeg;
  o.dNode = r.rateNode / kDeg;
  o.dIncl = r.rateI / kDeg;
  o.dE = r.rateE;
  o.dQ = r.rateQ;
  return o;
}

// Heliocentric position (AU, equatorial J2000 axes) at t from the record's orbit, with
// the elements of `elementsAt` (the refiner takes the elements of T0 for the places an
// hour either side of it).
Vec HelioFromRecord(const RecordOrbit& o, double t, double elementsAt) {
  const double W = std::floor((elementsAt - o.E) * 20) / 200;
  const double epoch = o.E + 10 * W;
  const double e = o.e + W * o.dE, q = o.q + W * o.dQ;
  const double incl = o.incl + W * o.dIncl, node = o.node + W * o.dNode, peri = o.peri + W * o.dPeri;
  const double a = q / (1 - e);
  const double n = kGauss / (a * std::sqrt(a));
  double M = std::fmod(o.M + W * o.dM + n * (t - epoch), 2 * M_PI);
  double E = M;
  for (int i = 0; i < 50; ++i) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
  const double xv = a * (std::cos(E) - e), yv = a * std::sqrt(1 - e * e) * std::sin(E);
  const double v = std::atan2(yv, xv), r = std::hypot(xv, yv);
  const double u = v + peri;
  // Ecliptic J2000, then equatorial with the obliquity 84381.448".
  const Vec ecl{r * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(incl)),
                r * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(incl)),
                r * std::sin(u) * std::sin(incl)};
  const double eps = 84381.448 / 3600 / kDeg;
  return {ecl.x, ecl.y * std::cos(eps) - ecl.z * std::sin(eps), ecl.y * std::sin(eps) + ecl.z * std::cos(eps)};
}

// The Sun's barycentric and the Earth's heliocentric places from JPL's DE405 (the excerpt
// of the sample folder), read here directly. The search has the same file open, as the
// program has from start-up, so its Earth agrees with this one (measured and printed
// below); without the file it would take the built-in theory's, some 10-25 km away.
EarthSun EarthAt(double tt) {
  double s[6], e[6];
  EXPECT_TRUE(testing::SampleDE405().State(tt, 11, 12, s));
  EXPECT_TRUE(testing::SampleDE405().State(tt, 3, 11, e));
  const Vec sun{s[0], s[1], s[2]};
  return {sun + Vec{e[0], e[1], e[2]}, sun};
}

// The asteroid seen from `observer` (barycentric, AU) at tt, light time applied in the
// barycentric frame.
Vec Apparent(const RecordOrbit& o, double tt, double elementsAt, Vec observer) {
  double tau = 0;
  Vec g;
  for (int i = 0; i < 4; ++i) {
    const double t = tt - tau;
    g = HelioFromRecord(o, t, elementsAt) + EarthAt(t).sunBary - observer;
    tau = Norm(g) * kLightDayPerAU;
  }
  return g;
}

// The star's direction from the Earth at tt: catalogue place, proper motion, parallax.
Vec StarDirection(const StarRecord& s, double tt) {
  const double T = (tt - 2451545) / 365.25;
  const double ra = (s.RA / 1e7 + 180) / kDeg + s.PMRA * T / 3600 / kDeg;
  const double dec = s.Dec / 1e7 / kDeg + s.PMDec * T / 3600 / kDeg;
  const double p = s.Parallax / 10000.0 / 3600 / kDeg;
  Vec u = Unit(ra, dec) - p * EarthAt(tt).earthBary;
  return (1 / Norm(u)) * u;
}

// Distance (km) of the asteroid from the line through `site` (barycentric) along the star.
double AxisDistanceKm(const RecordOrbit& o, const StarRecord& star, double tt, double elementsAt, Vec site) {
  const Vec g = Apparent(o, tt, elementsAt, site);
  const Vec u = StarDirection(star, tt);
  return Norm(g - Dot(g, u) * u) * kKm;
}

// The catalogue star of a record: the star of that identifier nearest to the place.
StarRecord FindStar(const EventRecord& r) {
  StarCatalogue cat;
  EXPECT_TRUE(cat.Open(kTycho2Catalogue));
  const double raDeg = r.starRAHours * 15, decDeg = r.starDecDegrees;
  const int row = StarRow(decDeg);
  StarRecord best;
  double bestSep = 1e9;
  for (int rr = std::max(row - 1, 0); rr <= std::min(row + 1, kStarIndexRows - 1); ++rr) {
    std::vector<StarRecord> stars;
    const int k0 = std::max(static_cast<int>(raDeg) - 1, 0), k1 = std::min(static_cast<int>(raDeg) + 2, 360);
    cat.ReadRowSpan(rr, k0, k1, stars);
    for (const StarRecord& s : stars) {
      if (StarIdentifierText(s) != r.starID) continue;
      const double sep = std::hypot((s.RADegrees() - raDeg) * std::cos(decDeg / kDeg), s.DecDegrees() - decDeg);
      if (sep < bestSep) bestSep = sep, best = s;
    }
  }
  EXPECT_LT(bestSep, 10.0 / 3600) << r.starID;  // proper motion since J2000
  return best;
}

Vec SiteAt(double lonDeg, double latDeg, double heightM, double tt, double deltaTSeconds) {
  double xyz[3];
  eraGd2gc(1, lonDeg / kDeg, latDeg / kDeg, heightM, xyz);
  const double ut = tt - deltaTSeconds / 86400;
  double rc2t[3][3], cel[3];
  eraC2t06a(tt, 0, ut, 0, 0, 0, rc2t);
  eraTrxp(rc2t, xyz, cel);
  return EarthAt(tt).earthBary + (1 / (kKm * 1000)) * Vec{cel[0], cel[1], cel[2]};
}

}  // namespace tarven::testing
