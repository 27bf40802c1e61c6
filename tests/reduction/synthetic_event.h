#pragma once
// A synthetic occultation worked out from first principles, for the tests of the
// reduction: a star, an object moving relative to it, an elliptical shadow, and sites on
// the WGS84 ellipsoid. The times at which each site enters and leaves the shadow are
// found by root finding on the site's place relative to the shadow, and written as
// report lines. Nothing here calls the program's astronomy.
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace synthetic {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
constexpr double kKm = 6378.16;  // km per Earth radius, the plane's unit

// Julian day of a Gregorian calendar date (Meeus, Astronomical Algorithms, ch. 7).
inline double JulianDay(int y, int m, double d) {
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const int A = y / 100;
  const int B = 2 - A + A / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + B - 1524.5;
}

// Mean sidereal time at Greenwich, degrees (Meeus 12.4).
inline double Gmst(double jd) {
  const double T = (jd - 2451545.0) / 36525;
  double g = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * T * T - T * T * T / 38710000;
  g = std::fmod(g, 360.0);
  return g < 0 ? g + 360 : g;
}

// Rigorous precession from J2000 to the mean equinox of `jd` (Meeus 21.2-21.4).
inline void Precess(double& ra, double& dec, double jd) {
  const double T = (jd - 2451545.0) / 36525;
  const double as = kDeg / 3600;
  const double zeta = (2306.2181 * T + 0.30188 * T * T + 0.017998 * T * T * T) * as;
  const double z = (2306.2181 * T + 1.09468 * T * T + 0.018203 * T * T * T) * as;
  const double theta = (2004.3109 * T - 0.42665 * T * T - 0.041833 * T * T * T) * as;
  const double A = std::cos(dec) * std::sin(ra + zeta);
  const double B = std::cos(theta) * std::cos(dec) * std::cos(ra + zeta) - std::sin(theta) * std::sin(dec);
  const double C = std::sin(theta) * std::cos(dec) * std::cos(ra + zeta) + std::cos(theta) * std::sin(dec);
  ra = std::atan2(A, B) + z;
  if (ra < 0) ra += 2 * kPi;
  dec = std::asin(C);
}

struct SiteDms {
  int lonDeg, lonMin;
  double lonSec;  // east positive; the sign rides on the degrees (and on -0 via `west`)
  int latDeg, latMin;
  double latSec;
  bool south;
  int height;  // metres
  double Longitude() const { return (std::abs(lonDeg) + lonMin / 60.0 + lonSec / 3600) * kDeg * (lonDeg < 0 ? -1 : 1); }
  double Latitude() const { return (std::abs(latDeg) + latMin / 60.0 + latSec / 3600) * kDeg * (south ? -1 : 1); }
};

struct Event {
  int year = 2023, month = 7;
  double day = 5;
  // Star, J2000.
  int raH = 18, raM = 30;
  double raS = 0;
  int decD = 20, decM = 30;
  double decS = 0;
  bool decSouth = true;
  // Object relative to the star: motions at `tm`, parallax.
  double dRA = 0.25, dDec = -5.0;      // s/h, arcsec/h
  double dRA2 = 0.002, dDec2 = -0.01;  // per hour squared
  double parallax = 4.0;               // arcsec
  double tm = 12.0;                    // UT hours
  // The shadow's centre at tm on the plane (Earth radii), and its outline (km, degrees).
  double x0 = 0, y0 = 0;
  double a = 60, b = 45, pa = 35;

  // Derived.
  double alpha = 0, delta = 0, jd0 = 0, gmst0 = 0;
  void Prepare() {
    alpha = (raH + raM / 60.0 + raS / 3600) * 15 * kDeg;
    delta = (decD + decM / 60.0 + decS / 3600) * kDeg * (decSouth ? -1 : 1);
    jd0 = JulianDay(year, month, day);
    Precess(alpha, delta, jd0);
    gmst0 = Gmst(jd0);
  }

  // Site place on the fundamental plane at UT hour t (Earth radii): the geocentric vector
  // of the site (WGS84) in the equator-of-date frame projected on the plane's east and
  // north unit vectors at the star.
  void Plane(const SiteDms& s, double t, double& xi, double& eta) const {
    const double f = 1 / 298.257223563;
    const double phi = s.Latitude();
    const double C = 1 / std::sqrt(std::cos(phi) * std::cos(phi) + (1 - f) * (1 - f) * std::sin(phi) * std::sin(phi));
    const double S = (1 - f) * (1 - f) * C;
    const double h = s.height / 6378137.0;
    const double rc = (C + h) * std::cos(phi), rs = (S + h) * std::sin(phi);
    const double lst = (gmst0 + 1.00273790935 * 15 * t) * kDeg + s.Longitude();
    const double vx = rc * std::cos(lst), vy = rc * std::sin(lst), vz = rs;
    const double ex = -std::sin(alpha), ey = std::cos(alpha), ez = 0;
    const double nx = -std::sin(delta) * std::cos(alpha), ny = -std::sin(delta) * std::sin(alpha), nz = std::cos(delta);
    xi = vx * ex + vy * ey + vz * ez;
    eta = vx * nx + vy * ny + vz * nz;
  }

  // The shadow's centre on the plane at t (Earth radii).
  void Shadow(double t, double& x, double& y) const {
    const double d = t - tm;
    x = x0 + 15 * std::cos(delta) * (dRA * d + dRA2 * d * d) / parallax;
    y = y0 + (dDec * d + dDec2 * d * d) / parallax;
  }

  // The site relative to the shadow centre at t, km (east, north).
  void Relative(const SiteDms& s, double t, double& e, double& n) const {
    double xi, eta, x, y;
    Plane(s, t, xi, eta);
    Shadow(t, x, y);
    e = (xi - x) * kKm;
    n = (eta - y) * kKm;
  }

  // Radius of the outline in the direction of (e, n) (polar equation about the centre).
  double OutlineRadius(double e, double n) const {
    const double ang = std::atan2(e, n) - pa * kDeg;  // from the major axis
    const double c = std::cos(ang), s = std::sin(ang);
    return 1 / std::sqrt((c / a) * (c / a) + (s / b) * (s / b));
  }
  // Signed distance of a relative place from the outline along its ray (km, outside +).
  double OffOutline(double e, double n) const { return std::hypot(e, n) - OutlineRadius(e, n); }

  // The moment the site passes closest to the shadow centre between `from` and `to` (UT
  // hours), found by a one-second scan and golden-section search; the distance (km) in
  // `distance`.
  double ClosestApproach(const SiteDms& s, double from, double to, double& distance) const {
    auto g = [&](double t) {
      double e, n;
      Relative(s, t, e, n);
      return std::hypot(e, n);
    };
    double best = from, bestG = g(from);
    for (double t = from; t <= to; t += 1.0 / 3600)
      if (const double v = g(t); v < bestG) best = t, bestG = v;
    double lo = best - 1.0 / 3600, hi = best + 1.0 / 3600;
    const double k = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 80; ++i) {
      const double a = hi - k * (hi - lo), b = lo + k * (hi - lo);
      if (g(a) < g(b)) hi = b; else lo = a;
    }
    distance = g((lo + hi) / 2);
    return (lo + hi) / 2;
  }

  // Entry and exit times of the site (UT hours), found by a one-second scan and bisection.
  std::optional<std::array<double, 2>> Crossings(const SiteDms& s, double from, double to) const {
    auto g = [&](double t) {
      double e, n;
      Relative(s, t, e, n);
      return OffOutline(e, n);
    };
    std::vector<double> roots;
    const double step = 1.0 / 3600;
    double t1 = from, g1 = g(t1);
    for (double t2 = from + step; t2 <= to; t2 += step) {
      const double g2 = g(t2);
      if ((g1 > 0) != (g2 > 0)) {
        double lo = t1, hi = t2, glo = g1;
        for (int k = 0; k < 60; ++k) {
          const double mid = (lo + hi) / 2, gm = g(mid);
          if ((gm > 0) == (glo > 0)) {
            lo = mid;
            glo = gm;
          } else {
            hi = mid;
          }
        }
        roots.push_back((lo + hi) / 2);
      }
      t1 = t2;
      g1 = g2;
    }
    if (roots.size() != 2) return std::nullopt;
    return std::array<double, 2>{roots[0], roots[1]};
  }
};

// UT hours to the report's hour, minute and seconds (two decimals, rounded); the time
// as written comes back in `written`.
inline void SplitTime(double t, int& h, int& m, double& s, double& written) {
  double cs = std::round(t * 360000.0);  // centiseconds
  h = static_cast<int>(cs / 360000);
  cs -= h * 360000.0;
  m = static_cast<int>(cs / 6000);
  cs -= m * 6000.0;
  s = cs / 100;
  written = h + m / 60.0 + s / 3600;
}

// Places `text` at `column` (from 1) of a 149-character line.
inline void Put(std::string& line, size_t column, const std::string& text) {
  for (size_t k = 0; k < text.size() && column - 1 + k < line.size(); ++k) line[column - 1 + k] = text[k];
}

inline std::string Fmt(const char* format, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A report line of a site with optional times (hours; negative for none).
inline std::string ReportLine(int number, const std::string& name, const SiteDms& s, double tD, double tR,
                              char dFlag = 'D', char plotCode = ' ', double shift = 0) {
  std::string L(149, ' ');
  Put(L, 1, Fmt("%3.0f", number));
  Put(L, 4, name);
  Put(L, 42, std::string(s.lonDeg < 0 ? "-" : "+") + Fmt("%3.0f", std::abs(s.lonDeg)));
  Put(L, 46, Fmt("%2.0f", s.lonMin));
  Put(L, 48, Fmt("%4.1f", s.lonSec));
  Put(L, 53, std::string(s.south ? "-" : "+") + Fmt("%2.0f", std::abs(s.latDeg)));
  Put(L, 56, Fmt("%2.0f", s.latMin));
  Put(L, 58, Fmt("%4.1f", s.latSec));
  Put(L, 63, Fmt("%4.0f", s.height));
  auto time = [&](size_t col, double t) {
    int h, m;
    double sec, w;
    SplitTime(t, h, m, sec, w);
    Put(L, col, Fmt("%2.0f", h));
    Put(L, col + 2, Fmt("%02.0f", m));
    Put(L, col + 4, Fmt("%05.2f", sec));
  };
  if (tD >= 0) time(75, tD);
  if (tR >= 0) time(94, tR);
  L[83] = dFlag;
  L[102] = dFlag == 'D' ? 'R' : ' ';
  L[113] = plotCode;
  if (shift != 0) Put(L, 115, Fmt("%5.1f", shift));
  return L;
}

struct Report {
  Event ev;
  std::vector<SiteDms> sites;
  std::vector<std::string> lines;
  std::vector<std::array<double, 2>> written;  // the D and R times as written (-1: none)
  int chords = 0, misses = 0;
};

// Sites spread across the track; each site's times are found from the model (an outline
// of semi-axes a and b) and written as a report line (a miss line without times where the
// shadow passes by).
inline Report MakeReport(double pa, double timeShiftOfLine2 = 0, double a = 60, double b = 45) {
  Report s;
  s.ev.pa = pa;
  s.ev.a = a;
  s.ev.b = b;
  s.ev.Prepare();
  const SiteDms base{145, 0, 0.0, 37, 30, 0.0, true, 100};
  double xi, eta;
  s.ev.Plane(base, s.ev.tm, xi, eta);
  s.ev.x0 = xi + 10 / kKm;  // the shadow passes 10 km east of the first site at tm
  s.ev.y0 = eta - 4 / kKm;
  int number = 1;
  for (int k : {0, -1, 1, -2, 2, -3, 3, -4, 4, -6, 6}) {
    SiteDms site = base;
    const int minutes = 145 * 60 + 10 * k;
    site.lonDeg = minutes / 60;
    site.lonMin = minutes % 60;
    site.lonSec = 12.3 * (k & 1);
    site.latSec = 4.5 * std::abs(k);
    site.height = 100 + 37 * std::abs(k);
    const auto times = s.ev.Crossings(site, s.ev.tm - 0.1, s.ev.tm + 0.1);
    std::array<double, 2> w{-1, -1};
    std::string line;
    if (times) {
      int h, m;
      double sec;
      SplitTime((*times)[0], h, m, sec, w[0]);
      SplitTime((*times)[1], h, m, sec, w[1]);
      // Line 2 reports its times early and carries the shift that puts them right.
      const double shift = number == 2 ? timeShiftOfLine2 : 0;
      line = ReportLine(number, "Site " + std::to_string(number), site, w[0] - shift / 3600,
                                   w[1] - shift / 3600, 'D', ' ', shift);
      if (shift != 0) {
        // The written text, not the model, decides the reduced time.
        double tD, tR;
        int hh, mm;
        SplitTime(w[0] - shift / 3600, hh, mm, sec, tD);
        SplitTime(w[1] - shift / 3600, hh, mm, sec, tR);
        w = {tD + shift / 3600, tR + shift / 3600};
      }
      ++s.chords;
    } else {
      line = ReportLine(number, "Site " + std::to_string(number), site, -1, -1, 'M');
      ++s.misses;
    }
    s.sites.push_back(site);
    s.lines.push_back(line);
    s.written.push_back(w);
    ++number;
  }
  return s;
}

// Shift from the reduction's plot coordinates to the place relative to the shadow centre
// (km east, north), worked out from the model: at the reference time T0 the first
// site's plane place is the reference, and the object's motion is taken off. The shadow
// centre itself stands at plot coordinates (-cx, cy).
inline void PlotToShadow(const Report& s, double T0, double& cx, double& cy) {
  double xi0, eta0, x0, y0;
  s.ev.Plane(s.sites[0], T0, xi0, eta0);
  s.ev.Shadow(T0, x0, y0);
  const double c = 15 * std::cos(s.ev.delta) * s.ev.dRA2 / s.ev.parallax;
  const double d = s.ev.dDec2 / s.ev.parallax;
  const double dt2 = (T0 - s.ev.tm) * (T0 - s.ev.tm);
  cx = (xi0 - x0 + dt2 * c) * kKm;
  cy = (eta0 - y0 + dt2 * d) * kKm;
}

}  // namespace synthetic
