#include "components/ephemerides.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "components/deltat.h"
#include "components/jpl_ephemeris.h"
#include "components/vsop87.h"

namespace tarven {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDegrees = 180.0 / kPi;
constexpr double kJ2000 = 2451545.0;
constexpr double kGauss = 0.01720209895;  // Gaussian gravitational constant
// Truncation of the first, rough place that gives the light time.
constexpr double kRoughTruncation = 1e-7;

bool Finite(double x) { return std::isfinite(x); }

JplEphemeris*& Preferred() {
  static JplEphemeris* ephemeris = nullptr;
  return ephemeris;
}
// Changes whenever the preferred ephemeris does, so that cached places are not reused.
int& SourceGeneration() {
  static int generation = 0;
  return generation;
}

// Heliocentric J2000 place (AU) of body 1-9 (3 the Earth): from the preferred JPL file
// when it covers jd, else from the built-in theory.
bool Heliocentric(int body, double jd, double truncation, double out[3]) {
  if (JplEphemeris* de = Preferred()) {
    double pv[6];
    if (body >= 1 && body <= 9 && de->State(jd, body, 11, pv)) {
      out[0] = pv[0];
      out[1] = pv[1];
      out[2] = pv[2];
      return true;
    }
  }
  return HeliocentricJ2000(body, jd, truncation, out);
}

double Truncation(float tolerance) {
  if (!(tolerance > 0)) return kVsopComplete;
  return std::min(static_cast<double>(tolerance), kVsopDefaultTruncation);
}

void ToRaDec(const double v[3], double& ra, double& dec) {
  double a, d;
  eraC2s(const_cast<double*>(v), &a, &d);
  ra = eraAnp(a);
  dec = d;
}

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double AngleBetween(const double a[3], const double b[3]) {
  return eraSepp(const_cast<double*>(a), const_cast<double*>(b));
}

void Sub(const double a[3], const double b[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

int PlanetNumber(float planet) {
  if (!std::isfinite(planet)) return 0;
  const long p = std::lround(planet);
  return (p >= 1 && p <= 9 && p != 3) ? static_cast<int>(p) : 0;
}

// Geocentric astrometric vector of planet p at jd, given the Earth's heliocentric place
// at jd: the planet at jd - light time minus the Earth at jd (heliocentric; the Sun's
// barycentric motion during the light time, under 0.01", is neglected). The light time
// comes from a rough place (truncated series, good to about 1e-6 AU); one more step is
// taken only when the planet would move more than 30 m in the light-time error.
void PlanetFromEarth(int p, double jd, double truncation, const double earth[3], double out[3],
                     double planetAtEmission[3]) {
  double rough[3];
  Heliocentric(p, jd, std::max(truncation, kRoughTruncation), rough);
  double v[3];
  Sub(rough, earth, v);
  const double tau = Length(v) * kLightDaysPerAU;
  Heliocentric(p, jd - tau, truncation, planetAtEmission);
  Sub(planetAtEmission, earth, out);
  const double tau2 = Length(out) * kLightDaysPerAU;
  const double speed = kGauss * std::sqrt(2.0 / Length(planetAtEmission));  // AU per day, at most
  if (std::fabs(tau2 - tau) * speed > 2e-10) {
    Heliocentric(p, jd - tau2, truncation, planetAtEmission);
    Sub(planetAtEmission, earth, out);
  }
  // Light time in the barycentric frame: the Sun moves on during it (some 13 m/s, 40 to
  // 60 km for Saturn), which heliocentric vectors alone would leave out.
  double sunVelocity[3];
  SunBarycentricVelocity(jd, sunVelocity);
  for (int k = 0; k < 3; ++k) out[k] -= sunVelocity[k] * tau2;
}

// The Earth's heliocentric place. Each thread keeps the places it computed (a few
// thousand): several planets are often asked for at the same date, and a search asks for
// the same days again for every asteroid.
void EarthAt(double jd, double truncation, double out[3]) {
  struct Entry {
    double truncation;
    int generation;
    double xyz[3];
  };
  thread_local std::unordered_map<double, Entry> cache;
  const int generation = SourceGeneration();
  auto it = cache.find(jd);
  if (it == cache.end() || it->second.truncation != truncation || it->second.generation != generation) {
    if (cache.size() >= 4096) cache.clear();
    Entry e{truncation, generation, {0, 0, 0}};
    Heliocentric(3, jd, truncation, e.xyz);
    it = cache.insert_or_assign(jd, e).first;
  }
  out[0] = it->second.xyz[0];
  out[1] = it->second.xyz[1];
  out[2] = it->second.xyz[2];
}

// North pole of a planet (ICRF right ascension and declination, radians) at jd, IAU
// working group on cartographic coordinates and rotational elements (2009 report).
void PoleDirection(int p, double jd, double& ra, double& dec) {
  const double T = (jd - kJ2000) / 36525.0;
  double a = 0, d = 90;
  switch (p) {
    case 1: a = 281.0103 - 0.0328 * T; d = 61.4155 - 0.0049 * T; break;
    case 2: a = 272.76; d = 67.16; break;
    case 4: a = 317.68143 - 0.1061 * T; d = 52.88650 - 0.0609 * T; break;
    case 5: a = 268.056595 - 0.006499 * T; d = 64.495303 + 0.002413 * T; break;
    case 6: a = 40.589 - 0.036 * T; d = 83.537 - 0.004 * T; break;
    case 7: a = 257.311; d = -15.175; break;
    case 8: {
      const double N = (357.85 + 52.316 * T) / kDegrees;
      a = 299.36 + 0.70 * std::sin(N);
      d = 43.46 - 0.51 * std::cos(N);
      break;
    }
    case 9: a = 132.993; d = -6.163; break;
  }
  ra = a / kDegrees;
  dec = d / kDegrees;
}

void FillPhysical(int p, double jd, const double earth[3], const double geo[3],
                  const double helio[3], PlanetPhysical& out) {
  const double r = Length(helio), delta = Length(geo);
  double sun[3] = {-earth[0], -earth[1], -earth[2]};  // Sun from the Earth
  double toSun[3] = {-helio[0], -helio[1], -helio[2]};  // Sun from the planet
  double toEarth[3] = {-geo[0], -geo[1], -geo[2]};      // Earth from the planet
  const double elongation = AngleBetween(sun, geo);
  const double phase = AngleBetween(toSun, toEarth);
  const double i = phase * kDegrees;

  double ra, dec, sunRa, sunDec, poleRa, poleDec;
  ToRaDec(geo, ra, dec);
  ToRaDec(sun, sunRa, sunDec);
  PoleDirection(p, jd, poleRa, poleDec);
  double pole[3];
  eraS2c(poleRa, poleDec, pole);
  // Planetocentric declination of the Earth: minus the pole's component along the line
  // of sight.
  double u[3] = {geo[0] / delta, geo[1] / delta, geo[2] / delta};
  const double earthLatitude = std::asin(std::clamp(-eraPdp(pole, u), -1.0, 1.0));

  // Magnitudes: Astronomical Almanac (1984) formulae, as given by Meeus, ch. 41.
  const double m5 = 5 * std::log10(std::max(r * delta, 1e-12));
  double mag = 0;
  switch (p) {
    case 1: mag = -0.42 + m5 + 0.0380 * i - 0.000273 * i * i + 0.000002 * i * i * i; break;
    case 2: mag = -4.40 + m5 + 0.0009 * i + 0.000239 * i * i - 0.00000065 * i * i * i; break;
    case 4: mag = -1.52 + m5 + 0.016 * i; break;
    case 5: mag = -9.40 + m5 + 0.005 * i; break;
    case 6: {
      // Rings: B the Earth's and B' the Sun's latitude above the ring plane, dU the
      // difference of their longitudes in that plane.
      const double B = earthLatitude;
      double e[3], s[3];
      const double ed = eraPdp(toEarth, pole), sd = eraPdp(toSun, pole);
      for (int k = 0; k < 3; ++k) {
        e[k] = toEarth[k] - ed * pole[k];
        s[k] = toSun[k] - sd * pole[k];
      }
      const double dU = AngleBetween(e, s) * kDegrees;
      const double sB = std::sin(std::fabs(B));
      mag = -8.88 + m5 + 0.044 * dU - 2.60 * sB + 1.25 * sB * sB;
      break;
    }
    case 7: mag = -7.19 + m5; break;
    case 8: mag = -6.87 + m5; break;
    case 9: mag = -1.00 + m5; break;
  }

  // East or west of the Sun: by ecliptic longitude.
  double eclPlanet[3], eclSun[3];
  EquatorialToEclipticJ2000(geo, eclPlanet);
  EquatorialToEclipticJ2000(sun, eclSun);
  const double dLon = eraAnp(std::atan2(eclPlanet[1], eclPlanet[0]) -
                             std::atan2(eclSun[1], eclSun[0]));

  out.heliocentricDistance = r;
  out.magnitude = static_cast<float>(mag);
  out.elongation = static_cast<float>(elongation);
  out.elongationSide = dLon < kPi ? " E" : " W";
  out.phaseAngle = static_cast<float>(i);
  out.illuminatedFraction = static_cast<float>((1 + std::cos(phase)) / 2);
  out.brightLimbAngle = static_cast<float>(PositionAngle(ra, dec, sunRa, sunDec) * kDegrees);
  out.earthLatitude = static_cast<float>(earthLatitude * kDegrees);
  out.poleAngle = static_cast<float>(PositionAngle(ra, dec, poleRa, poleDec) * kDegrees);
}

// Delta T (TT - UT1, days) for the site's rotation, from the program's Delta T source.
double DeltaTDays(double jd) {
  int iy, im, id;
  double fd;
  if (eraJd2cal(jd, 0.0, &iy, &im, &id, &fd) != 0) return 0.0;
  const double seconds = DeltaTSeconds(iy, im, 15);
  return std::isfinite(seconds) ? seconds / 86400.0 : 0.0;
}

// Stumpff functions c2(z), c3(z).
void Stumpff(double z, double& c2, double& c3) {
  if (std::fabs(z) < 0.1) {
    // Series: c2 = sum (-z)^k / (2k + 2)!, c3 = sum (-z)^k / (2k + 3)!.
    double term2 = 0.5, term3 = 1.0 / 6.0;
    c2 = 0;
    c3 = 0;
    for (int k = 0; k < 12; ++k) {
      c2 += term2;
      c3 += term3;
      term2 *= -z / ((2 * k + 3) * (2 * k + 4));
      term3 *= -z / ((2 * k + 4) * (2 * k + 5));
    }
  } else if (z > 0) {
    const double s = std::sqrt(z);
    c2 = (1 - std::cos(s)) / z;
    c3 = (s - std::sin(s)) / (z * s);
  } else {
    const double s = std::sqrt(-z);
    c2 = (std::cosh(s) - 1) / (-z);
    c3 = (std::sinh(s) - s) / (-z * s);
  }
}

// Position in the orbital plane (x towards perihelion, y in the direction of motion) dt
// days after perihelion, for perihelion distance q and eccentricity e, from Kepler's
// equation in universal variables (valid for every e).
bool OrbitalPlane(double q, double e, double dt, double& x, double& y) {
  const double alpha = (1 - e) / q;  // 1 / a
  if (alpha > 0) {                   // ellipse: reduce to the nearest period
    const double period = kTwoPi / (kGauss * alpha * std::sqrt(alpha));
    dt = std::remainder(dt, period);
  }
  const double target = kGauss * dt;
  // F(chi) = q chi + e chi^3 c3(alpha chi^2) - target is increasing (F' = r > 0), and
  // F(target / q) >= 0 >= F(0) for target >= 0 (mirrored below 0): a bracket.
  double lo = std::min(0.0, target / q), hi = std::max(0.0, target / q);
  // Start from the parabola's solution (Barker): q chi + chi^3 / 6 = target.
  double chi;
  {
    const double a = 3.0 * target, b = 2.0 * q;
    const double w = std::cbrt(a + std::sqrt(a * a + b * b * b));
    chi = w - b / w;
    if (!(chi >= lo && chi <= hi)) chi = 0.5 * (lo + hi);
  }
  double c2 = 0.5, c3 = 1.0 / 6.0;
  for (int iteration = 0; iteration < 200; ++iteration) {
    const double z = alpha * chi * chi;
    Stumpff(z, c2, c3);
    const double f = q * chi + e * chi * chi * chi * c3 - target;
    const double r = q + e * chi * chi * c2;
    if (f > 0) hi = chi;
    else lo = chi;
    double next = chi - f / r;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);  // keep inside the bracket
    if (std::fabs(next - chi) <= 1e-15 * std::max(1.0, std::fabs(chi)) || hi - lo < 1e-300) {
      chi = next;
      break;
    }
    chi = next;
  }
  Stumpff(alpha * chi * chi, c2, c3);
  const double f = 1 - chi * chi * c2 / q;
  const double g = dt - chi * chi * chi * c3 / kGauss;
  const double vPerihelion = kGauss * std::sqrt((1 + e) / q);
  x = f * q;
  y = g * vPerihelion;
  return Finite(x) && Finite(y);
}

}  // namespace

double PositionAngle(double ra1, double dec1, double ra2, double dec2) {
  const double d = ra2 - ra1;
  const double y = std::cos(dec2) * std::sin(d);
  const double x = std::sin(dec2) * std::cos(dec1) - std::cos(dec2) * std::sin(dec1) * std::cos(d);
  if (x == 0 && y == 0) return 0;
  return eraAnp(std::atan2(y, x));
}

bool SunPosition(double jd, int16_t body, double& ra, double& dec) {
  ra = dec = 0;
  if (!Finite(jd) || body < 1 || body > 9) return false;
  double p[3];
  if (!Heliocentric(body, jd, kVsopDefaultTruncation, p)) return false;
  const double sun[3] = {-p[0], -p[1], -p[2]};
  ToRaDec(sun, ra, dec);
  return true;
}

bool LunarPosition(double jd, float& ra, float& dec) {
  ra = dec = 0;
  if (!Finite(jd)) return false;
  double pv[2][3];
  double moon[6];
  if (JplEphemeris* de = Preferred(); de && de->State(jd, 10, 3, moon, true)) {
    for (int k = 0; k < 3; ++k) {
      pv[0][k] = moon[k];
      pv[1][k] = moon[3 + k];
    }
  } else {
    eraMoon98(jd, 0.0, pv);
  }
  // The Earth's velocity, heliocentric from the rough series by a central difference (the
  // Sun's barycentric 13 m/s and the rough series change the 38 km light-time shift by
  // well under a kilometre).
  double before[3], after[3], earthVelocity[3];
  Heliocentric(3, jd - 0.05, kRoughTruncation, before);
  Heliocentric(3, jd + 0.05, kRoughTruncation, after);
  for (int k = 0; k < 3; ++k) earthVelocity[k] = (after[k] - before[k]) / 0.1;
  // Astrometric: Moon(t - tau) - Earth(t) in the barycentric frame
  //            = geocentric Moon(t) - tau (Moon's geocentric + Earth's velocity).
  const double tau = Length(pv[0]) * kLightDaysPerAU;
  double v[3];
  for (int k = 0; k < 3; ++k) v[k] = pv[0][k] - tau * (pv[1][k] + earthVelocity[k]);
  double a, d;
  ToRaDec(v, a, d);
  if (!Finite(a) || !Finite(d)) return false;
  ra = static_cast<float>(a);
  if (ra >= static_cast<float>(kTwoPi)) ra = 0.0f;  // rounding to 32 bits reached 2 pi
  dec = static_cast<float>(d);
  return true;
}

bool PlanetEphemeris(double jd, float planet, float tolerance, int16_t mode, int16_t flag,
                     double& ra, double& dec, double& distance) {
  PlanetPhysical unused;
  return PlanetEphemeris(jd, planet, tolerance, mode, 0, ra, dec, distance, unused);
}

bool PlanetEphemeris(double jd, float planet, float tolerance, int16_t mode, int16_t flag,
                     double& ra, double& dec, double& distance, PlanetPhysical& physical) {
  ra = dec = distance = 0;
  physical = PlanetPhysical{};
  const int p = PlanetNumber(planet);
  if (p == 0 || (mode != 2 && mode != 4)) return false;
  const double truncation = Truncation(tolerance);
  double earth[3], geo[3], helio[3];
  if (!Finite(jd) || std::fabs(jd - kJ2000) > 20000 * 365.25) return false;  // as the series
  if (mode == 4 && flag != -1) {
    Heliocentric(p, jd, truncation, helio);
    ToRaDec(helio, ra, dec);
    distance = Length(helio);
    return true;
  }
  EarthAt(jd, truncation, earth);
  PlanetFromEarth(p, jd, truncation, earth, geo, helio);
  if (mode == 2) {
    ToRaDec(geo, ra, dec);
    distance = Length(geo);
  } else {
    double now[3];
    Heliocentric(p, jd, truncation, now);
    ToRaDec(now, ra, dec);
    distance = Length(now);
  }
  if (flag == -1) FillPhysical(p, jd, earth, geo, helio, physical);
  return true;
}

bool EarthHeliocentricXYZ(double jd, int16_t body, float tolerance, double& x, double& y,
                          double& z) {
  x = y = z = 0;
  double p[3];
  if (!Heliocentric(body, jd, Truncation(tolerance), p)) return false;
  x = p[0];
  y = p[1];
  z = p[2];
  return true;
}

bool HeliocentricFromElements(double jd, double perihelionJD, double epochJD, double meanAnomaly,
                              double q, double e, double inclination, double node,
                              double perihelionArgument, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  for (double v : {jd, perihelionJD, epochJD, meanAnomaly, q, e, inclination, node,
                   perihelionArgument})
    if (!Finite(v)) return false;
  if (!(q > 0) || !(e >= 0)) return false;
  double dt;  // days after perihelion
  if (perihelionJD != 0) {
    dt = jd - perihelionJD;
  } else {
    // Mean motion: k / a^1.5 (|a| for a hyperbola); for a parabola k / (sqrt 2 q^1.5).
    const double oneMinusE = std::fabs(1 - e);
    const double n = oneMinusE > 1e-12 ? kGauss * std::pow(oneMinusE / q, 1.5)
                                       : kGauss / (std::sqrt(2.0) * q * std::sqrt(q));
    dt = jd - epochJD + meanAnomaly / n;
  }
  double x, y;
  if (!OrbitalPlane(q, e, dt, x, y)) return false;
  const double cw = std::cos(perihelionArgument), sw = std::sin(perihelionArgument);
  const double cn = std::cos(node), sn = std::sin(node);
  const double ci = std::cos(inclination), si = std::sin(inclination);
  const double ecl[3] = {x * (cw * cn - sw * sn * ci) + y * (-sw * cn - cw * sn * ci),
                         x * (cw * sn + sw * cn * ci) + y * (-sw * sn + cw * cn * ci),
                         x * (sw * si) + y * (cw * si)};
  EclipticJ2000ToEquatorial(ecl, xyz);
  return Finite(xyz[0]) && Finite(xyz[1]) && Finite(xyz[2]);
}

void SunBarycentricVelocity(double jd, double v[3]) {
  if (JplEphemeris* de = Preferred()) {
    double pv[6];
    if (de->State(jd, 11, 12, pv, true)) {
      v[0] = pv[3];
      v[1] = pv[4];
      v[2] = pv[5];
      return;
    }
  }
  // Each thread keeps the days it computed (a search asks for the same days again for
  // every asteroid).
  thread_local std::unordered_map<double, std::array<double, 3>> days;
  const double day = std::floor(jd - 0.5) + 0.5;  // 0h of the day
  auto it = days.find(day);
  if (it == days.end()) {
    if (days.size() >= 4096) days.clear();
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, day + 0.5 - 2400000.5, pvh, pvb);
    it = days.emplace(day, std::array<double, 3>{pvb[1][0] - pvh[1][0], pvb[1][1] - pvh[1][1],
                                                 pvb[1][2] - pvh[1][2]}).first;
  }
  v[0] = it->second[0];
  v[1] = it->second[1];
  v[2] = it->second[2];
}

namespace {

// The geocentric (or topocentric) place of a body whose heliocentric position at any date
// bodyAt(jd, xyz) gives.
template <typename BodyAt>
bool PlaceOfBody(double jd, int16_t topocentric, float siteLongitude, float rhoCosPhi, float rhoSinPhi,
                 BodyAt bodyAt, float H, float G, float logR, float tolerance, double& ra, double& dec, double& r,
                 double& delta, float& magnitude, float& phase) {
  ra = dec = r = delta = 0;
  magnitude = phase = 0;
  for (double v : {jd, static_cast<double>(siteLongitude), static_cast<double>(rhoCosPhi),
                   static_cast<double>(rhoSinPhi), static_cast<double>(H), static_cast<double>(G),
                   static_cast<double>(logR)})
    if (!Finite(v)) return false;
  double body[3];
  if (!bodyAt(jd, body)) return false;
  double observer[3];
  EarthAt(jd, Truncation(tolerance), observer);
  if (topocentric != 0) {
    // The site in the true equator and equinox of date, turned into the J2000 axes.
    const double ut = jd - DeltaTDays(jd);
    double npb[3][3];
    eraPnm00b(jd, 0.0, npb);
    const double gast = eraGst00b(ut, 0.0);
    const double angle = gast + siteLongitude;
    double site[3] = {rhoCosPhi * std::cos(angle), rhoCosPhi * std::sin(angle), rhoSinPhi};
    double siteJ2000[3];
    eraTrxp(npb, site, siteJ2000);
    for (int k = 0; k < 3; ++k) observer[k] += siteJ2000[k];
  }
  // Light time: the body where its light left it (converges in two or three steps), in
  // the barycentric frame: the Sun moves on during the light time (some 13 m/s, so 10 to
  // 20 km for a main-belt asteroid), which heliocentric vectors alone would leave out.
  double sunVelocity[3];
  SunBarycentricVelocity(jd, sunVelocity);
  double v[3];
  Sub(body, observer, v);
  double tau = 0;
  for (int step = 0; step < 5; ++step) {
    const double next = Length(v) * kLightDaysPerAU;
    if (std::fabs(next - tau) < 1e-10) break;
    tau = next;
    if (!bodyAt(jd - tau, body)) return false;
    Sub(body, observer, v);
    for (int k = 0; k < 3; ++k) v[k] -= sunVelocity[k] * tau;
  }
  ToRaDec(v, ra, dec);
  r = Length(body);
  delta = Length(v);
  const double toSun[3] = {-body[0], -body[1], -body[2]};
  const double toObserver[3] = {-v[0], -v[1], -v[2]};
  const double alpha = AngleBetween(toSun, toObserver);
  // IAU H, G phase function.
  const double t = std::tan(alpha / 2);
  const double phi1 = std::exp(-3.33 * std::pow(t, 0.63));
  const double phi2 = std::exp(-1.87 * std::pow(t, 1.22));
  const double phaseTerm = std::max((1 - G) * phi1 + G * phi2, 1e-30);
  const double m = H + 5 * std::log10(std::max(delta, 1e-12)) +
                   logR * std::log10(std::max(r, 1e-12)) - 2.5 * std::log10(phaseTerm);
  magnitude = static_cast<float>(m);
  phase = static_cast<float>(alpha);
  if (!Finite(ra) || !Finite(dec) || !Finite(m)) {
    ra = dec = r = delta = 0;
    magnitude = phase = 0;
    return false;
  }
  return true;
}

}  // namespace

bool PositionFromElements(double jd, int16_t topocentric, float siteLongitude, float rhoCosPhi,
                          float rhoSinPhi, double perihelionJD, double epochJD,
                          double meanAnomaly, double q, double e, double inclination,
                          double node, double perihelionArgument, float H, float G, float logR,
                          float tolerance, double& ra, double& dec, double& r, double& delta,
                          float& magnitude, float& phase) {
  auto bodyAt = [&](double t, double xyz[3]) {
    return HeliocentricFromElements(t, perihelionJD, epochJD, meanAnomaly, q, e, inclination, node,
                                    perihelionArgument, xyz);
  };
  return PlaceOfBody(jd, topocentric, siteLongitude, rhoCosPhi, rhoSinPhi, bodyAt, H, G, logR, tolerance, ra, dec,
                     r, delta, magnitude, phase);
}

bool PositionFromPath(double jd, const BodyPath& path, float H, float G, float logR, float tolerance,
                      double& ra, double& dec, double& r, double& delta, float& magnitude, float& phase) {
  auto bodyAt = [&](double t, double xyz[3]) { return path.Heliocentric(t, xyz); };
  return PlaceOfBody(jd, 0, 0, 0, 0, bodyAt, H, G, logR, tolerance, ra, dec, r, delta, magnitude, phase);
}

void SetPreferredEphemeris(JplEphemeris* ephemeris) {
  Preferred() = ephemeris;
  ++SourceGeneration();
}

JplEphemeris* PreferredEphemeris() { return Preferred(); }

}  // namespace tarven
