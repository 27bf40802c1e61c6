// Builds the satellite component's data from the JPL satellite ephemerides as the
// program `swetest` reads them (Debian packages swetest and swe-sat-data, installed by
// hand for this tool only; the program never links or needs them):
//
//   make_satellite_tables tables SHARED_MOONS_DIR DATA_DIR ELEMENTS_INC [REPORT]
//     - DATA_DIR/planets/Satellites.dat: Chebyshev tables of the offsets of the main moons
//       from their system's barycentre over the span of DATA_DIR/planets/JPL DE405.dat,
//       each fitted at the Chebyshev nodes and checked halfway between them to 10 km, the
//       series of neighbouring intervals meeting within the limit the program reads them
//       by (kSatelliteSeamLimit); a table whose seams stay wider after its degree was
//       raised, or a file the program would refuse, is not written (exit status 2);
//     - ELEMENTS_INC: mean elements (a precessing ellipse on the Laplace plane, with
//       rates and periodic terms) fitted to the same ephemerides for the moons they
//       cover, and taken from SHARED_MOONS_DIR/moons.csv (osculating, with the
//       precession of the planet's oblateness added) for the others;
//     - REPORT (optional): the measured accuracy of every table and of every fitted set
//       of elements, as Markdown rows.
//     SATELLITES_ONLY=planet/moon,... limits the run to those moons (a partial run, whose
//     tables `merge` puts into the full file).
//   make_satellite_tables elements SHARED_MOONS_DIR DATA_DIR ELEMENTS_INC [REPORT]
//     - the same without the tables (DATA_DIR/planets/Satellites.dat is left alone).
//   make_satellite_tables merge A.dat B.dat OUT.dat
//     - the tables of A with those of B put in (B's replace A's for the same moons); A and
//       B must agree with their checksums.
//   make_satellite_tables checksums FILE.dat
//     - checks an existing file of tables as the program does when it loads it and writes
//       its checksums beside it (FILE.crc); a file that already has checksums must agree
//       with them. One that does not is damaged (or they are another file's): new
//       checksums would seal the damage, which the plausibility checks cannot tell, so the
//       tables are made again from their source (`tables`) or copied again with their
//       checksums.
//   make_satellite_tables fixture OUT.csv
//     - swetest's offsets of every moon it covers at 50 dates of the DE405 span: the
//       geometric offset from the barycentre, and the astrometric geocentric places of the
//       moon and of its planet (the test's reference values).
// Every file of tables the tool writes gets its checksums beside it (Satellites.crc for
// Satellites.dat): the program refuses a file without them.
//
// A read that swetest reports as failed ("error:" before its line), or that gives a
// place inconsistent with the moon's orbit (the Phobos file after mid-2029 returns
// garbage without an error), is never written: its table interval is left without data
// and the sample is left out of the element fit.
#include <unistd.h>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <complex>
#include <future>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/files.h"
#include "components/jpl_ephemeris.h"
#include "components/satellite_tables.h"
#include "components/satellites.h"

using namespace tarven;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180;
constexpr double kAU = 149597870.7;
constexpr double kToleranceKm = 10.0;

struct MoonSpec {
  int planet, moon, sweId;
  bool table;  // Chebyshev table (else mean elements only)
  double gm;   // GM of what the moon circles, km^3/s^2 (for the fit's starting values)
};

// GM of the planets and of the moons that count for the orbits of those outside them
// (km^3/s^2, the values of JPL's satellite ephemerides).
constexpr double kMars = 42828.37, kJupiter = 126686531.9, kSaturn = 37931206.2,
                 kTitan = 8978.1382, kUranus = 5793951.3, kNeptune = 6835099.5,
                 kTriton = 1428.495, kPluto = 869.6, kCharon = 105.88;

// The moons the satellite files cover. Phobos, Deimos, Triton and Charon keep to their
// mean elements (within 30 km), which saves a third of the tables' size.
const MoonSpec kCovered[] = {
    {4, 1, 9401, false, kMars},      {4, 2, 9402, false, kMars},
    {5, 1, 9501, true, kJupiter},    {5, 2, 9502, true, kJupiter},
    {5, 3, 9503, true, kJupiter},    {5, 4, 9504, true, kJupiter},
    {6, 1, 9601, true, kSaturn},     {6, 2, 9602, true, kSaturn},
    {6, 3, 9603, true, kSaturn},     {6, 4, 9604, true, kSaturn},
    {6, 5, 9605, true, kSaturn},     {6, 6, 9606, true, kSaturn},
    {6, 7, 9607, true, kSaturn + kTitan}, {6, 8, 9608, true, kSaturn + kTitan},
    {7, 1, 9701, true, kUranus},     {7, 2, 9702, true, kUranus},
    {7, 3, 9703, true, kUranus},     {7, 4, 9704, true, kUranus},
    {7, 5, 9705, true, kUranus},     {8, 1, 9801, false, kNeptune},
    {8, 2, 9802, true, kNeptune + kTriton},
    // Charon circles the system's barycentre as if under GM_P^3 / (GM_P + GM_C)^2.
    {9, 1, 9901, false, kPluto * kPluto * kPluto / ((kPluto + kCharon) * (kPluto + kCharon))}};

// ---- swetest ----------------------------------------------------------------------

struct Sample {
  double jd;
  double xyz[3];  // km
  bool ok;
};

std::string Temp(const std::string& stem) {
  static std::atomic<int> counter{0};
  return "/tmp/make_satellite_tables_" + std::to_string(getpid()) + "_" +
         std::to_string(counter++) + "_" + stem;
}

// Runs swetest on the dates (interactive mode, one date a line) and parses its lines:
// right ascension and declination (degrees), distance (AU).
std::vector<Sample> Swetest(const std::string& object, const std::string& options,
                            const std::vector<double>& jds) {
  const std::string dates = Temp("dates.txt");
  {
    std::ofstream out(dates);
    out.precision(12);
    for (double jd : jds) out << 'j' << std::fixed << jd << '\n';
    out << ".\n";
  }
  const std::string command = "swetest " + object + " " + options +
                              " -j2000 -icrs -fJadR -ep -head < " + dates + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    std::cerr << "cannot run swetest\n";
    std::exit(2);
  }
  std::vector<Sample> samples;
  bool failedNext = false;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    while (line.rfind("Date ?", 0) == 0) line = line.substr(6);
    if (line.rfind("error", 0) == 0) {
      failedNext = true;
      continue;
    }
    std::istringstream in(line);
    double jd, ra, dec, r;
    if (!(in >> jd >> ra >> dec >> r)) continue;
    if (samples.size() >= jds.size()) break;
    Sample s;
    s.jd = jds[samples.size()];
    s.ok = !failedNext && std::abs(jd - s.jd) < 1e-4 && r > 0;
    failedNext = false;
    const double a = ra * kDeg, d = dec * kDeg, km = r * kAU;
    s.xyz[0] = km * std::cos(d) * std::cos(a);
    s.xyz[1] = km * std::cos(d) * std::sin(a);
    s.xyz[2] = km * std::sin(d);
    samples.push_back(s);
  }
  pclose(pipe);
  std::remove(dates.c_str());
  if (samples.size() != jds.size()) {
    std::cerr << "swetest answered " << samples.size() << " of " << jds.size() << " dates for "
              << object << "\n";
    std::exit(2);
  }
  return samples;
}

std::vector<Sample> Offsets(const MoonSpec& m, const std::vector<double>& jds) {
  return Swetest("-pv -xv" + std::to_string(m.sweId), "-pc" + std::to_string(m.planet) + " -true",
                 jds);
}

double Norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// ---- Mean elements fit ----------------------------------------------------------------

// Parameters: a, k, h, periRate, q, p, nodeRate, lambda, n, nDot, poleRA, poleDec (k, h:
// the eccentricity vector; q, p: tan(i/2) times the node's cosine and sine), then the
// periodic terms of the mean longitude, of the eccentricity vector and of the inclination
// vector as (C, S, rate): C sin(rate t) + S cos(rate t), and (C + iS) exp(i rate t).
constexpr int kBase = 12;
constexpr int kLongitudeAt = kBase;
constexpr int kEccentricityAt = kLongitudeAt + 3 * kSatelliteLongitudeTerms;
constexpr int kInclinationAt = kEccentricityAt + 3 * kSatelliteEccentricityTerms;
constexpr int kParameters = kInclinationAt + 3 * kSatelliteInclinationTerms;

struct Fit {
  double epoch = 0;
  std::vector<double> x = std::vector<double>(kParameters, 0.0);
  int longitudeTerms = 0, eccentricityTerms = 0, inclinationTerms = 0;
};

SatelliteElements ToElements(const Fit& f) {
  SatelliteElements el;
  const auto& x = f.x;
  el.epoch = f.epoch;
  el.a = x[0];
  el.e = std::hypot(x[1], x[2]);
  el.peri = std::atan2(x[2], x[1]);
  el.periRate = x[3];
  el.inclination = 2 * std::atan(std::hypot(x[4], x[5]));
  el.node = std::atan2(x[5], x[4]);
  el.nodeRate = x[6];
  el.lambda = x[7];
  el.n = x[8];
  el.nDot = x[9];
  el.poleRA = x[10];
  el.poleDec = x[11];
  const auto term = [&](int at, double out[3]) {
    out[0] = std::hypot(x[at], x[at + 1]);
    out[1] = x[at + 2];
    out[2] = std::atan2(x[at + 1], x[at]);
  };
  for (int k = 0; k < f.longitudeTerms; ++k) term(kLongitudeAt + 3 * k, el.terms[k]);
  for (int k = 0; k < f.eccentricityTerms; ++k)
    term(kEccentricityAt + 3 * k, el.eccentricityTerms[k]);
  for (int k = 0; k < f.inclinationTerms; ++k)
    term(kInclinationAt + 3 * k, el.inclinationTerms[k]);
  return el;
}

std::vector<bool> FreeParameters(const Fit& f) {
  std::vector<bool> mask(kParameters, false);
  for (int p = 0; p < kBase; ++p) mask[p] = true;
  for (int k = 0; k < 3 * f.longitudeTerms; ++k) mask[kLongitudeAt + k] = true;
  for (int k = 0; k < 3 * f.eccentricityTerms; ++k) mask[kEccentricityAt + k] = true;
  for (int k = 0; k < 3 * f.inclinationTerms; ++k) mask[kInclinationAt + k] = true;
  return mask;
}

double Residuals(const Fit& f, const std::vector<Sample>& s, Eigen::VectorXd* r) {
  const SatelliteElements el = ToElements(f);
  double sum = 0;
  if (r) r->resize(3 * s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    double m[3];
    ElementsOffset(el, s[i].jd, m);
    for (int k = 0; k < 3; ++k) {
      const double d = m[k] - s[i].xyz[k];
      if (r) (*r)[3 * i + k] = d;
      sum += d * d;
    }
  }
  return sum;
}

// Step of the numeric derivative of parameter p (rates in rad/day over a span of days).
double DerivativeStep(int p, const Fit& f, double span) {
  if (p == 0) return 1e-7 * std::abs(f.x[0]);
  if (p == 9) return 1e-7 / (span * span);
  const bool rate = p == 3 || p == 6 || p == 8 || (p >= kBase && (p - kBase) % 3 == 2);
  return rate ? 1e-7 / span : 1e-8;
}

// Levenberg-Marquardt over the free parameters, numeric derivatives.
// The parameters in use, or (newTerm >= 0) only the secular ones and the terms from
// parameter newTerm on (a trial of a new term).
void LevenbergMarquardt(Fit& f, const std::vector<Sample>& s, double span, int iterations,
                        int newTerm = -1) {
  std::vector<bool> mask = FreeParameters(f);
  if (newTerm >= 0)
    for (int p = kBase; p < newTerm; ++p) mask[p] = false;
  std::vector<int> free;
  for (int p = 0; p < kParameters; ++p)
    if (mask[p]) free.push_back(p);
  const int np = static_cast<int>(free.size());
  double lambda = 1e-3;
  Eigen::VectorXd r;
  double cost = Residuals(f, s, &r);
  for (int it = 0; it < iterations; ++it) {
    Eigen::MatrixXd J(r.size(), np);
    for (int j = 0; j < np; ++j) {
      const int p = free[j];
      const double h = DerivativeStep(p, f, span);
      Fit plus = f, minus = f;
      plus.x[p] += h;
      minus.x[p] -= h;
      Eigen::VectorXd rp, rm;
      Residuals(plus, s, &rp);
      Residuals(minus, s, &rm);
      J.col(j) = (rp - rm) / (2 * h);
    }
    const Eigen::MatrixXd A = J.transpose() * J;
    const Eigen::VectorXd g = J.transpose() * r;
    bool improved = false;
    for (int tries = 0; tries < 12 && !improved; ++tries) {
      Eigen::MatrixXd D = A;
      for (int j = 0; j < np; ++j) D(j, j) = A(j, j) * (1 + lambda) + 1e-30;
      const Eigen::VectorXd step = D.ldlt().solve(-g);
      Fit trial = f;
      for (int j = 0; j < np; ++j) trial.x[free[j]] += step[j];
      Eigen::VectorXd rt;
      const double c = Residuals(trial, s, &rt);
      if (std::isfinite(c) && c < cost) {
        f = trial;
        r = rt;
        const double gain = (cost - c) / cost;
        cost = c;
        lambda = std::max(1e-9, lambda / 5);
        improved = true;
        if (gain < 1e-10) return;
      } else {
        lambda *= 8;
      }
    }
    if (!improved) return;
  }
}

double Rms(const Fit& f, const std::vector<Sample>& s) {
  return std::sqrt(Residuals(f, s, nullptr) / std::max<size_t>(1, s.size()));
}

double MaxError(const SatelliteElements& el, const std::vector<Sample>& s) {
  double worst = 0;
  for (const Sample& x : s) {
    double m[3];
    ElementsOffset(el, x.jd, m);
    const double d[3] = {m[0] - x.xyz[0], m[1] - x.xyz[1], m[2] - x.xyz[2]};
    worst = std::max(worst, Norm(d));
  }
  return worst;
}

// Keeps the samples whose distance lies within the range the moon's orbit allows (the
// 1st to 99th percentile of the distances, widened by 10 %).
std::vector<Sample> Plausible(const std::vector<Sample>& s) {
  std::vector<double> r;
  for (const Sample& x : s)
    if (x.ok) r.push_back(Norm(x.xyz));
  if (r.empty()) return {};
  std::vector<double> sorted = r;
  std::sort(sorted.begin(), sorted.end());
  const double lo = sorted[sorted.size() / 100], hi = sorted[sorted.size() * 99 / 100];
  std::vector<Sample> out;
  for (const Sample& x : s) {
    const double d = Norm(x.xyz);
    if (x.ok && d > lo * 0.9 && d < hi * 1.1) out.push_back(x);
  }
  return out;
}

// Laplace-frame coordinates of a vector (x: the plane's ascending node on the ICRF
// equator, z: the pole).
void LaplaceFrame(const double xyz[3], double poleRA, double poleDec, double out[3]) {
  const double p[3] = {std::cos(poleDec) * std::cos(poleRA), std::cos(poleDec) * std::sin(poleRA),
                       std::sin(poleDec)};
  const double nx[3] = {-std::sin(poleRA), std::cos(poleRA), 0};
  const double ny[3] = {p[1] * nx[2] - p[2] * nx[1], p[2] * nx[0] - p[0] * nx[2],
                        p[0] * nx[1] - p[1] * nx[0]};
  out[0] = xyz[0] * nx[0] + xyz[1] * nx[1] + xyz[2] * nx[2];
  out[1] = xyz[0] * ny[0] + xyz[1] * ny[1] + xyz[2] * ny[2];
  out[2] = xyz[0] * p[0] + xyz[1] * p[1] + xyz[2] * p[2];
}

void Cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A place and velocity (km, km/day, ICRF) from two reads close together.
struct State {
  double jd, r[3], v[3];
};

std::vector<State> States(const MoonSpec& m, const std::vector<double>& jds) {
  constexpr double h = 0.0005;
  std::vector<double> both;
  for (double t : jds) {
    both.push_back(t - h);
    both.push_back(t + h);
  }
  const std::vector<Sample> s = Offsets(m, both);
  std::vector<Sample> before, after;
  for (size_t i = 0; i < jds.size(); ++i) {
    before.push_back(s[2 * i]);
    after.push_back(s[2 * i + 1]);
  }
  // Failed reads and reads far off the orbit are left out.
  const std::vector<Sample> plausible = Plausible(before);
  std::vector<State> out;
  size_t next = 0;
  for (size_t i = 0; i < jds.size(); ++i) {
    while (next < plausible.size() && plausible[next].jd < before[i].jd) ++next;
    if (next == plausible.size() || plausible[next].jd != before[i].jd || !after[i].ok) continue;
    State st;
    st.jd = jds[i];
    for (int k = 0; k < 3; ++k) {
      st.r[k] = (before[i].xyz[k] + after[i].xyz[k]) / 2;
      st.v[k] = (after[i].xyz[k] - before[i].xyz[k]) / (2 * h);
    }
    const double dv[3] = {after[i].xyz[0] - before[i].xyz[0], after[i].xyz[1] - before[i].xyz[1],
                          after[i].xyz[2] - before[i].xyz[2]};
    if (Norm(dv) < 0.05 * Norm(st.r)) out.push_back(st);
  }
  return out;
}

// Osculating elements of a state about the pole (Laplace frame), gm in km^3/day^2: the
// eccentricity vector (k, h), (q, p) = tan(i/2) (cos, sin) node, a, the mean longitude.
struct Osculating {
  double jd, a, k, h, q, p, lambda;
};

Osculating ToOsculating(const State& s, double gm, double poleRA, double poleDec) {
  double r[3], v[3], H[3], vxh[3];
  LaplaceFrame(s.r, poleRA, poleDec, r);
  LaplaceFrame(s.v, poleRA, poleDec, v);
  Cross(r, v, H);
  const double rn = Norm(r), hn = Norm(H);
  Cross(v, H, vxh);
  double ev[3];
  for (int k = 0; k < 3; ++k) ev[k] = vxh[k] / gm - r[k] / rn;
  const double e = std::min(Norm(ev), 0.99);
  const double inc = std::acos(std::clamp(H[2] / hn, -1.0, 1.0));
  const double node = std::atan2(H[0], -H[1]);
  const double N[3] = {std::cos(node), std::sin(node), 0};
  double W[3], Q[3];
  for (int k = 0; k < 3; ++k) W[k] = H[k] / hn;
  Cross(W, N, Q);
  const double u = std::atan2(Dot(r, Q), Dot(r, N));
  const double omega = e > 1e-9 ? std::atan2(Dot(ev, Q), Dot(ev, N)) : 0;
  const double nu = u - omega;
  const double E = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
  const double M = E - e * std::sin(E);
  const double peri = node + omega;
  Osculating o;
  o.jd = s.jd;
  o.a = 1 / (2 / rn - Dot(v, v) / gm);
  o.k = e * std::cos(peri);
  o.h = e * std::sin(peri);
  const double t = std::tan(inc / 2);
  o.q = t * std::cos(node);
  o.p = t * std::sin(node);
  o.lambda = std::remainder(peri + M, kTwoPi);
  return o;
}

// The sinusoid A sin(w t) + B cos(w t) that fits y(t) best, w from w0 to w1 in steps dw
// (the sines and cosines of the grid by rotation, one pair per sample).
struct Sinusoid {
  double w = 0, A = 0, B = 0, power = 0;
};
Sinusoid Periodogram(const std::vector<std::pair<double, double>>& y, double w0, double w1,
                     double dw) {
  const size_t count = w1 > w0 ? static_cast<size_t>((w1 - w0) / dw) + 1 : 0;
  std::vector<double> ss(count), cc(count), sc(count), sy(count), cy(count);
  for (const auto& [t, v] : y) {
    double s = std::sin(w0 * t), c = std::cos(w0 * t);
    const double ds = std::sin(dw * t), dc = std::cos(dw * t);
    for (size_t k = 0; k < count; ++k) {
      ss[k] += s * s;
      cc[k] += c * c;
      sc[k] += s * c;
      sy[k] += s * v;
      cy[k] += c * v;
      const double s2 = s * dc + c * ds;
      c = c * dc - s * ds;
      s = s2;
    }
  }
  Sinusoid best;
  for (size_t k = 0; k < count; ++k) {
    const double det = ss[k] * cc[k] - sc[k] * sc[k];
    if (std::abs(det) < 1e-9 * (ss[k] + cc[k]) * (ss[k] + cc[k])) continue;
    const double A = (sy[k] * cc[k] - cy[k] * sc[k]) / det;
    const double B = (cy[k] * ss[k] - sy[k] * sc[k]) / det;
    if (A * A + B * B > best.power) best = {w0 + dw * k, A, B, A * A + B * B};
  }
  return best;
}

// The complex line c exp(i w t) that fits z(t) best, w from -wmax to wmax in steps dw.
struct Line {
  double w = 0;
  std::complex<double> c;
};
Line ComplexPeriodogram(const std::vector<std::pair<double, std::complex<double>>>& z,
                        double wmax, double dw) {
  const size_t count = static_cast<size_t>(2 * wmax / dw) + 1;
  std::vector<std::complex<double>> sum(count);
  for (const auto& [t, v] : z) {
    std::complex<double> rot = std::polar(1.0, wmax * t);  // exp(-i w t) at w = -wmax
    const std::complex<double> step = std::polar(1.0, -dw * t);
    for (size_t k = 0; k < count; ++k) {
      sum[k] += v * rot;
      rot *= step;
    }
  }
  Line best;
  double power = -1;
  for (size_t k = 0; k < count; ++k)
    if (std::norm(sum[k]) > power) {
      power = std::norm(sum[k]);
      best.w = -wmax + dw * k;
      best.c = sum[k] / static_cast<double>(z.size());
    }
  return best;
}

struct ElementsResult {
  SatelliteElements elements;
  double rms = 0, maxError = 0;
  double start = 0, end = 0;
  size_t samples = 0;
};

// Residuals of the samples from the fit in the moon's orbit, as lines to look for: the
// error of the mean longitude (the along-track angle), and the complex errors of the
// eccentricity vector, (-dr/a - i dtheta/2) exp(i theta), and of the inclination vector,
// -i dz/a exp(i theta) (theta: the longitude on the Laplace plane, z: the height above it).
struct OrbitErrors {
  std::vector<std::pair<double, double>> longitude;
  std::vector<std::pair<double, std::complex<double>>> eccentricity, inclination;
};

OrbitErrors OrbitResiduals(const Fit& f, const std::vector<Sample>& s) {
  const SatelliteElements el = ToElements(f);
  OrbitErrors out;
  for (const Sample& x : s) {
    double model[3], ms[3], ml[3];
    ElementsOffset(el, x.jd, model);
    LaplaceFrame(x.xyz, el.poleRA, el.poleDec, ms);
    LaplaceFrame(model, el.poleRA, el.poleDec, ml);
    const double theta = std::atan2(ml[1], ml[0]);
    const double dtheta = std::remainder(std::atan2(ms[1], ms[0]) - theta, kTwoPi);
    const double dr = Norm(ms) - Norm(ml);
    const double t = x.jd - f.epoch;
    const std::complex<double> turn = std::polar(1.0, theta);
    out.longitude.push_back({t, dtheta});
    out.eccentricity.push_back({t, std::complex<double>(-dr / el.a, -dtheta / 2) * turn});
    out.inclination.push_back({t, std::complex<double>(0, -(ms[2] - ml[2]) / el.a) * turn});
  }
  return out;
}

ElementsResult FitElements(const MoonSpec& m, double start, double end) {
  std::mt19937_64 random(m.sweId);
  const double span = end - start;
  const double gm = m.gm * 86400.0 * 86400.0;  // km^3/day^2
  Fit f;
  f.epoch = std::round((start + end) / 2) + 0.5;
  // The pole of the Laplace plane: the mean direction of the orbit's pole; the size of
  // the orbit and the mean motion from the osculating semi-major axes.
  std::vector<double> jds;
  for (int i = 0; i < 400; ++i) jds.push_back(start + span * (i + 0.5) / 400);
  const std::vector<State> sparse = States(m, jds);
  double pole[3] = {0, 0, 0};
  for (const State& s : sparse) {
    double H[3];
    Cross(s.r, s.v, H);
    for (int k = 0; k < 3; ++k) pole[k] += H[k] / Norm(H);
  }
  f.x[10] = std::atan2(pole[1], pole[0]);
  f.x[11] = std::asin(pole[2] / Norm(pole));
  std::vector<double> axes;
  for (const State& s : sparse) axes.push_back(ToOsculating(s, gm, f.x[10], f.x[11]).a);
  std::sort(axes.begin(), axes.end());
  const double a0 = axes[axes.size() / 2];
  const double n0 = std::sqrt(gm / (a0 * a0 * a0));
  // Osculating elements eight times a revolution over the whole span: the mean longitude
  // (which advances 45 degrees from one to the next, whatever the eccentricity) unwrapped
  // and fitted by a straight line, the eccentricity and inclination vectors by the
  // complex line (the precessing ellipse) that fits them best.
  jds.clear();
  for (double t = start; t < end; t += kTwoPi / n0 / 8) jds.push_back(t);
  std::vector<Osculating> dense;
  for (const State& s : States(m, jds)) dense.push_back(ToOsculating(s, gm, f.x[10], f.x[11]));
  std::vector<std::pair<double, double>> phase;
  for (const Osculating& o : dense) {
    double lambda = o.lambda;
    if (!phase.empty()) {
      const double expected = phase.back().second + n0 * (o.jd - f.epoch - phase.back().first);
      lambda += kTwoPi * std::round((expected - lambda) / kTwoPi);
    }
    phase.push_back({o.jd - f.epoch, lambda});
  }
  {
    double st = 0, sl = 0, stt = 0, stl = 0;
    const double count = static_cast<double>(phase.size());
    for (const auto& [dt, angle] : phase) {
      st += dt;
      sl += angle;
      stt += dt * dt;
      stl += dt * angle;
    }
    f.x[8] = (count * stl - st * sl) / (count * stt - st * st);
    f.x[7] = (sl - f.x[8] * st) / count;
  }
  {
    // The main long-period term of the mean longitude (Mimas's libration reaches 44
    // degrees), which the least squares could not find from nothing.
    std::vector<std::pair<double, double>> left;
    const size_t stride = std::max<size_t>(1, phase.size() / 4000);
    for (size_t i = 0; i < phase.size(); i += stride)
      left.push_back({phase[i].first, phase[i].second - f.x[7] - f.x[8] * phase[i].first});
    const Sinusoid s = Periodogram(left, kTwoPi / (2 * span), kTwoPi / 300, kTwoPi / (8 * span));
    if (std::sqrt(s.power) > 0.02) {  // over a degree
      f.longitudeTerms = 1;
      f.x[kLongitudeAt] = s.A;
      f.x[kLongitudeAt + 1] = s.B;
      f.x[kLongitudeAt + 2] = s.w;
    }
  }
  f.x[7] = std::remainder(f.x[7], kTwoPi);
  {
    std::vector<std::pair<double, std::complex<double>>> e, i;
    const size_t stride = std::max<size_t>(1, dense.size() / 4000);
    for (size_t j = 0; j < dense.size(); j += stride) {
      e.push_back({dense[j].jd - f.epoch, {dense[j].k, dense[j].h}});
      i.push_back({dense[j].jd - f.epoch, {dense[j].q, dense[j].p}});
    }
    const double wmax = std::min(0.06, 0.5 * std::abs(f.x[8])), dw = kTwoPi / (8 * span);
    const Line le = ComplexPeriodogram(e, wmax, dw), li = ComplexPeriodogram(i, wmax, dw);
    f.x[1] = le.c.real();
    f.x[2] = le.c.imag();
    f.x[3] = le.w;
    f.x[4] = li.c.real();
    f.x[5] = li.c.imag();
    f.x[6] = li.w;
  }
  f.x[0] = a0;
  // Samples over the whole span for the fit, and others for the measurement.
  std::uniform_real_distribution<double> uniform(start, end);
  std::vector<double> fitDates, checkDates;
  for (int i = 0; i < 3000; ++i) fitDates.push_back(uniform(random));
  for (int i = 0; i < 6000; ++i) checkDates.push_back(uniform(random));
  std::sort(fitDates.begin(), fitDates.end());
  std::sort(checkDates.begin(), checkDates.end());
  const std::vector<Sample> fitSamples = Plausible(Offsets(m, fitDates));
  const std::vector<Sample> checkSamples = Plausible(Offsets(m, checkDates));
  LevenbergMarquardt(f, fitSamples, span, 100);
  // Periodic terms one at a time, from the strongest line left in the residuals of the
  // mean longitude (periods from a day to twice the span) or of the eccentricity or
  // inclination vector, while a term takes 2 % or more off the error.
  for (;;) {
    const OrbitErrors errors = OrbitResiduals(f, fitSamples);
    const double rms = Rms(f, fitSamples), dw = kTwoPi / (8 * span);
    // Lines of the vectors up to the moon's own mean motion: the slow forced motions and
    // the reflex of the planet about the barycentre, which the other moons' revolutions
    // drive (Titan moves Saturn by some 300 km).
    const double band = std::min(kTwoPi, std::abs(f.x[8]));
    Fit best = f;
    double bestRms = rms;
    const auto consider = [&](Fit trial, int at) {
      LevenbergMarquardt(trial, fitSamples, span, 30, at);
      const double r = Rms(trial, fitSamples);
      if (r < bestRms) {
        best = trial;
        bestRms = r;
      }
    };
    if (f.longitudeTerms < kSatelliteLongitudeTerms) {
      const double w1 = std::min(kTwoPi, 2.2 * std::abs(f.x[8]));
      const Sinusoid s = Periodogram(errors.longitude, kTwoPi / (2 * span), w1, dw);
      Fit trial = f;
      const int at = kLongitudeAt + 3 * trial.longitudeTerms++;
      trial.x[at] = s.A;
      trial.x[at + 1] = s.B;
      trial.x[at + 2] = s.w;
      consider(trial, at);
    }
    const auto addLine = [&](const std::vector<std::pair<double, std::complex<double>>>& z,
                             int at) {
      const Line l = ComplexPeriodogram(z, band, dw);
      Fit trial = f;
      trial.x[at] = l.c.real();
      trial.x[at + 1] = l.c.imag();
      trial.x[at + 2] = l.w;
      return trial;
    };
    if (f.eccentricityTerms < kSatelliteEccentricityTerms) {
      const int at = kEccentricityAt + 3 * f.eccentricityTerms;
      Fit trial = addLine(errors.eccentricity, at);
      ++trial.eccentricityTerms;
      consider(trial, at);
    }
    if (f.inclinationTerms < kSatelliteInclinationTerms) {
      const int at = kInclinationAt + 3 * f.inclinationTerms;
      Fit trial = addLine(errors.inclination, at);
      ++trial.inclinationTerms;
      consider(trial, at);
    }
    std::cerr << "  " << m.planet << "/" << m.moon << ": rms " << rms << " -> " << bestRms
              << " km (terms " << best.longitudeTerms << ", " << best.eccentricityTerms << ", "
              << best.inclinationTerms << ")\n";
    if (bestRms > 0.98 * rms) break;
    // Then everything together.
    f = best;
    LevenbergMarquardt(f, fitSamples, span, 60);
  }
  {
    // The error's parts across the orbit (the log shows what is left).
    const SatelliteElements el = ToElements(f);
    double sr = 0, st = 0, sn = 0;
    for (const Sample& x : checkSamples) {
      double model[3], later[3], d[3], v[3], radial[3], normal[3], along[3];
      ElementsOffset(el, x.jd, model);
      ElementsOffset(el, x.jd + 1e-4, later);
      for (int k = 0; k < 3; ++k) {
        d[k] = x.xyz[k] - model[k];
        v[k] = later[k] - model[k];
        radial[k] = model[k] / Norm(model);
      }
      Cross(model, v, normal);
      const double nn = Norm(normal);
      for (double& c : normal) c /= nn;
      Cross(normal, radial, along);
      sr += Dot(d, radial) * Dot(d, radial);
      st += Dot(d, along) * Dot(d, along);
      sn += Dot(d, normal) * Dot(d, normal);
    }
    const double c = static_cast<double>(std::max<size_t>(1, checkSamples.size()));
    std::cerr << "  " << m.planet << "/" << m.moon << ": rms radial " << std::sqrt(sr / c)
              << " km, along " << std::sqrt(st / c) << " km, across " << std::sqrt(sn / c)
              << " km\n";
  }
  ElementsResult result;
  result.elements = ToElements(f);
  result.rms = Rms(f, checkSamples);
  result.maxError = MaxError(result.elements, checkSamples);
  result.start = start;
  result.end = end;
  result.samples = checkSamples.size();
  return result;
}

// ---- Chebyshev tables -------------------------------------------------------------

// The checksum file beside a file of tables.
std::string ChecksumsPath(const std::string& tablesPath) {
  return fs::path(tablesPath).replace_extension(kSatelliteChecksumsExtension).string();
}

// Writes a file of tables and its checksums beside it (after it: a file left without
// them by a failed write is refused by the program).
bool WriteTables(const std::string& path, const std::string& bytes) {
  SatelliteChecksums sums;
  std::string why;
  if (!MakeSatelliteChecksums(bytes, sums, &why)) {
    std::cerr << "no checksums for " << path << ": " << why << "\n";
    return false;
  }
  return WriteFileAtomically(path, bytes) && WriteFileAtomically(ChecksumsPath(path), EncodeSatelliteChecksums(sums));
}

// What keeps `bytes`, the tables of `path`, from agreeing with the checksums beside them (a
// missing or damaged checksum file, or a byte that differs); "" when they agree.
std::string ChecksumsFault(const std::string& path, const std::string& bytes) {
  const auto text = ReadTextFile(ChecksumsPath(path));
  SatelliteChecksums sums;
  std::string why;
  if (!text) return "its checksums " + ChecksumsPath(path) + " are missing";
  if (!DecodeSatelliteChecksums(*text, sums, &why)) return "its checksums " + ChecksumsPath(path) + " are damaged: " + why;
  return SatelliteChecksumsMismatch(bytes, sums, ChecksumsPath(path));
}

// A file of tables that agrees with its checksums beside it (what keeps it from them is
// told).
std::optional<std::string> ReadCheckedTables(const std::string& path) {
  const auto bytes = ReadFile(path);
  const std::string why = bytes ? ChecksumsFault(path, *bytes) : "it cannot be read";
  if (why.empty()) return bytes;
  std::cerr << path << ": " << why << "\n";
  return std::nullopt;
}

// The `checksums` mode: the file checked as the program checks it when it loads it, and
// its checksums written beside it.
int Checksums(const std::string& path) {
  const auto bytes = ReadFile(path);
  if (!bytes) {
    std::cerr << "cannot read " << path << "\n";
    return 2;
  }
  const std::string sumsPath = ChecksumsPath(path);
  if (const std::string why = fs::exists(sumsPath) ? ChecksumsFault(path, *bytes) : ""; !why.empty()) {
    std::cerr << path << ": " << why << "\n";
    std::cerr << "the file does not agree with the checksums beside it, so no checksums are written: new ones would "
                 "seal a change that the checks of its values cannot tell. Make the tables again from their source "
                 "(make_satellite_tables tables SHARED_MOONS_DIR DATA_DIR ELEMENTS_INC, as data/README.md "
                 "describes), or copy the file and "
              << fs::path(sumsPath).filename().string() << " again from where they came (data/planets of the sources).\n";
    return 2;
  }
  SatelliteChecksums sums;
  std::vector<SatelliteTable> tables;
  std::string why;
  if (!MakeSatelliteChecksums(*bytes, sums, &why) ||
      !CheckSatelliteTables(*bytes, EncodeSatelliteChecksums(sums), fs::path(sumsPath).filename().string(), tables,
                            why)) {
    std::cerr << "the program would refuse " << path << ": " << why << "; no checksums are written\n";
    return 2;
  }
  if (!WriteFileAtomically(sumsPath, EncodeSatelliteChecksums(sums))) {
    std::cerr << "cannot write " << sumsPath << "\n";
    return 2;
  }
  std::cout << sumsPath << ": " << tables.size() << " tables, " << bytes->size() << " bytes\n";
  return 0;
}

// True when the program reads the tables file `bytes` (DecodeSatelliteTables); otherwise
// says why and the file is not to be written.
bool ProgramReads(const std::string& bytes) {
  std::vector<SatelliteTable> read;
  std::string why;
  if (DecodeSatelliteTables(bytes, read, &why)) return true;
  std::cerr << "the program would refuse the tables made: " << why << "; no file is written\n";
  return false;
}

struct TableResult {
  SatelliteTable table;
  double maxError = 0;
  int missing = 0;
};

// Fits the intervals [first, first + count) of length L with degree N; returns the
// coefficients and the largest error at the check points (halfway between nodes, and
// the ends) of the intervals whose reads all succeeded; failed intervals get NaN.
double FitIntervals(const MoonSpec& m, double start, double L, int N, int64_t first,
                    int64_t count, std::vector<float>& coefficients, int& missing,
                    const SatelliteElements* elements, double elementsError) {
  const int nodes = N + 1;
  std::vector<double> jds;
  jds.reserve(count * (2 * nodes + 1));
  for (int64_t i = 0; i < count; ++i) {
    const double t0 = start + L * (first + i);
    for (int j = 0; j < nodes; ++j)
      jds.push_back(t0 + L / 2 * (1 + std::cos(kPi * (j + 0.5) / nodes)));
    for (int j = 0; j <= nodes; ++j) jds.push_back(t0 + L / 2 * (1 + std::cos(kPi * j / nodes)));
  }
  const std::vector<Sample> s = Offsets(m, jds);
  coefficients.assign(count * 3 * nodes, 0.0f);
  double worst = 0;
  missing = 0;
  const size_t per = 2 * nodes + 1;
  for (int64_t i = 0; i < count; ++i) {
    const Sample* node = &s[i * per];
    const Sample* check = node + nodes;
    bool ok = true;
    for (size_t j = 0; j < per; ++j) {
      const Sample& x = node[j];
      if (!x.ok) ok = false;
      // A read far from the orbit is a failed read too.
      {
        double e[3];
        ElementsOffset(*elements, x.jd, e);
        const double d[3] = {e[0] - x.xyz[0], e[1] - x.xyz[1], e[2] - x.xyz[2]};
        if (Norm(d) > 3 * elementsError + 0.05 * elements->a + 2000) ok = false;
      }
    }
    float* c = &coefficients[i * 3 * nodes];
    if (!ok) {
      for (int k = 0; k < 3 * nodes; ++k) c[k] = std::nanf("");
      ++missing;
      continue;
    }
    double residual[200][3];
    for (int q = 0; q < nodes; ++q) {
      double e[3];
      ElementsOffset(*elements, node[q].jd, e);
      for (int k = 0; k < 3; ++k) residual[q][k] = node[q].xyz[k] - e[k];
    }
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < nodes; ++j) {
        double sum = 0;
        for (int q = 0; q < nodes; ++q)
          sum += residual[q][k] * std::cos(kPi * j * (q + 0.5) / nodes);
        c[k * nodes + j] = static_cast<float>(sum * (j == 0 ? 1.0 : 2.0) / nodes);
      }
    SatelliteTable one;
    one.degree = N;
    one.intervals = 1;
    one.start = start + L * (first + i);
    one.length = L;
    one.base = *elements;
    one.coefficients.assign(c, c + 3 * nodes);
    for (int j = 0; j <= nodes; ++j) {
      double v[3];
      if (!EvaluateSatelliteTable(one, check[j].jd, v)) {
        std::cerr << "check date JD " << check[j].jd << " outside its interval\n";
        std::exit(2);
      }
      const double d[3] = {v[0] - check[j].xyz[0], v[1] - check[j].xyz[1], v[2] - check[j].xyz[2]};
      worst = std::max(worst, Norm(d));
    }
  }
  return worst;
}

TableResult MakeTable(const MoonSpec& m, double start, double end,
                      const SatelliteElements& elements, double elementsError, std::ostream& log) {
  // Choose the interval and degree that need the fewest coefficients a day, on pilot
  // intervals spread over the span, aiming at 6 km.
  const double period = kTwoPi / std::abs(elements.n);
  double bestCost = 1e300, bestL = 0;
  int bestN = 0;
  for (double cycles : {0.5, 1.0, 2.0, 4.0, 8.0, 16.0}) {
    const double L = std::min(period * cycles, 400.0);
    const int64_t total = static_cast<int64_t>((end - start) / L);
    if (total < 10) continue;
    int lo = 4, hi = 150, found = -1;
    while (lo <= hi) {
      const int N = (lo + hi) / 2;
      double worst = 0;
      for (int piece = 0; piece < 6; ++piece) {
        std::vector<float> c;
        int missing = 0;
        const int64_t first = total * piece / 7;
        worst = std::max(worst, FitIntervals(m, start, L, N, first, 3, c, missing, &elements,
                                            elementsError));
      }
      if (worst <= 6.0) {
        found = N;
        hi = N - 1;
      } else {
        lo = N + 1;
      }
    }
    if (found < 0) continue;
    const double cost = (found + 1) / L;
    if (cost < bestCost) {
      bestCost = cost;
      bestL = L;
      bestN = found;
    }
  }
  TableResult result;
  SatelliteTable& t = result.table;
  t.planet = static_cast<int16_t>(m.planet);
  t.moon = static_cast<int16_t>(m.moon);
  t.start = start;
  t.length = bestL;
  t.base = elements;
  // The seams too are measured as the program reads them: two series within the tolerance
  // of the ephemerides may meet up to twice that apart, wider than the program takes.
  SatelliteSeam seam;
  for (int attempt = 0; attempt < 4; ++attempt) {
    t.degree = bestN;
    t.intervals = static_cast<int32_t>(std::ceil((end - start) / bestL));
    t.coefficients.clear();
    double worst = 0;
    int missing = 0;
    const int64_t chunk = 2000;
    for (int64_t first = 0; first < t.intervals; first += chunk) {
      std::vector<float> c;
      int miss = 0;
      const int64_t count = std::min<int64_t>(chunk, t.intervals - first);
      worst = std::max(worst, FitIntervals(m, start, bestL, bestN, first, count, c, miss,
                                            &elements, elementsError));
      missing += miss;
      t.coefficients.insert(t.coefficients.end(), c.begin(), c.end());
    }
    result.maxError = worst;
    result.missing = missing;
    seam = WidestSatelliteSeam(t);
    log << "  table " << m.planet << "/" << m.moon << ": L = " << bestL << " d, degree " << bestN
        << ", " << t.intervals << " intervals, " << missing << " without data, max error "
        << worst << " km, widest seam " << seam.gap << " km\n";
    if (worst <= kToleranceKm * 0.9 && seam.gap <= kSatelliteSeamLimit) break;
    bestN += 4;
  }
  // A seam still wider is refused where the file made is read back (ProgramReads).
  if (!(seam.gap <= kSatelliteSeamLimit))
    log << "table " << m.planet << "/" << m.moon << ": the series of intervals " << seam.interval - 1 << " and "
        << seam.interval << " meet " << seam.gap << " km apart, wider than the " << kSatelliteSeamLimit
        << " km the program reads the tables by, at degree " << t.degree << ": no file is written\n";
  // Intervals without data at the end are cut off.
  const int nodes = t.degree + 1;
  while (t.intervals > 0 && !std::isfinite(t.coefficients[(t.intervals - 1) * 3 * nodes])) {
    --t.intervals;
    t.coefficients.resize(t.intervals * 3 * nodes);
  }
  return result;
}

// ---- moons.csv ----------------------------------------------------------------------

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      out.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  out.push_back(field);
  return out;
}

struct ParentPlanet {
  double poleRA, poleDec, j2, radius;
};

// Zonal harmonic J2 and its reference radius (km): Mars (Konopliv et al.), Jupiter
// (Jacobson), Saturn (Jacobson et al.), Uranus (Jacobson 2014), Neptune (Jacobson 2009).
const std::map<std::string, std::pair<double, double>> kJ2 = {
    {"Mars", {1.9566e-3, 3396.0}},     {"Jupiter", {14.696e-3, 71492.0}},
    {"Saturn", {16.2907e-3, 60330.0}}, {"Uranus", {3.5107e-3, 25559.0}},
    {"Neptune", {3.4084e-3, 25225.0}}, {"Pluto", {0.0, 1188.0}}};

const std::map<std::string, int> kPlanetNumber = {{"Mars", 4},    {"Jupiter", 5}, {"Saturn", 6},
                                                  {"Uranus", 7},  {"Neptune", 8}, {"Pluto", 9}};

int MoonNumber(int planet, const std::string& name) {
  for (int m = 1; m <= SatelliteCount(static_cast<int16_t>(planet)); ++m) {
    const std::string full = SatelliteName(static_cast<int16_t>(planet), static_cast<int16_t>(m));
    if (full.substr(0, full.find(' ')) == name) return m;
  }
  return 0;
}

struct CsvElements {
  int planet, moon;
  SatelliteElements elements;
};

std::vector<CsvElements> ElementsFromCsv(const std::string& folder) {
  std::map<std::string, ParentPlanet> parents;
  {
    std::ifstream in(folder + "/parents.csv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      const auto f = SplitCsv(line);
      if (f.size() < 4) continue;
      ParentPlanet p;
      p.poleRA = std::stod(f[1]) * kDeg;
      p.poleDec = std::stod(f[3]) * kDeg;
      const auto j = kJ2.at(f[0]);
      p.j2 = j.first;
      p.radius = j.second;
      parents[f[0]] = p;
    }
  }
  std::vector<CsvElements> out;
  std::ifstream in(folder + "/moons.csv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto f = SplitCsv(line);
    if (f.size() < 12 || f[3] != "kepler") continue;
    const int planet = kPlanetNumber.at(f[1]);
    const int moon = MoonNumber(planet, f[0]);
    if (moon == 0) {
      std::cerr << "unknown moon " << f[0] << "\n";
      std::exit(2);
    }
    const ParentPlanet& p = parents.at(f[1]);
    SatelliteElements el;
    el.epoch = std::stod(f[4]);
    el.poleRA = p.poleRA;
    el.poleDec = p.poleDec;
    el.a = std::stod(f[5]);
    el.e = std::stod(f[6]);
    el.inclination = std::stod(f[7]) * kDeg;
    el.node = std::remainder(std::stod(f[8]) * kDeg, kTwoPi);
    el.peri = std::remainder(std::stod(f[9]) * kDeg, kTwoPi);
    el.lambda = std::remainder(std::stod(f[10]) * kDeg, kTwoPi);
    const double period = std::stod(f[11]);
    el.n = kTwoPi / period;  // negative: retrograde about the reference pole
    // The precession of a nearly equatorial orbit by the planet's oblateness.
    const double k = 1.5 * p.j2 * (p.radius / el.a) * (p.radius / el.a) * el.n;
    el.periRate = k;
    el.nodeRate = -k;
    out.push_back({planet, moon, el});
  }
  return out;
}

// ---- Output ---------------------------------------------------------------------------

std::string Number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string ElementsLine(int planet, int moon, const SatelliteElements& e,
                         const std::string& comment) {
  std::ostringstream out;
  out << "    // " << comment << "\n";
  out << "    {" << planet << ", " << moon << ", {" << Number(e.epoch) << ", " << Number(e.poleRA)
      << ", " << Number(e.poleDec) << ", " << Number(e.a) << ", " << Number(e.e) << ", "
      << Number(e.inclination) << ", " << Number(e.node) << ", " << Number(e.nodeRate) << ", "
      << Number(e.peri) << ", " << Number(e.periRate) << ", " << Number(e.lambda) << ", "
      << Number(e.n) << ", " << Number(e.nDot) << ",\n";
  // The terms in use (the rest are zero).
  const auto terms = [&](const double (*rows)[3], int count) {
    int used = count;
    while (used > 0 && rows[used - 1][0] == 0) --used;
    out << "     {";
    for (int k = 0; k < used; ++k)
      out << (k ? ",\n      " : "") << "{" << Number(rows[k][0]) << ", " << Number(rows[k][1])
          << ", " << Number(rows[k][2]) << "}";
    out << "}";
  };
  terms(e.terms, kSatelliteLongitudeTerms);
  out << ",\n";
  terms(e.eccentricityTerms, kSatelliteEccentricityTerms);
  out << ",\n";
  terms(e.inclinationTerms, kSatelliteInclinationTerms);
  out << "}},\n";
  return out.str();
}

// The last date before the first failed read (probed every 10 days), less 60 days: a read
// that swetest reports as failed, or a distance outside the range of the first decade's
// (widened by 20 %), as the garbage the Phobos file gives after mid-2029.
double ReadableUntil(const MoonSpec& m, double lower, double upper) {
  std::vector<double> probe;
  for (double t = lower; t < upper; t += 10) probe.push_back(t);
  const std::vector<Sample> s = Offsets(m, probe);
  std::vector<double> r;
  for (const Sample& x : s)
    if (x.ok && x.jd < lower + 3653) r.push_back(Norm(x.xyz));
  std::sort(r.begin(), r.end());
  const double lo = r.front() * 0.8, hi = r.back() * 1.2;
  for (const Sample& x : s) {
    const double d = Norm(x.xyz);
    if (!x.ok || d < lo || d > hi) return x.jd - 60;
  }
  return upper;
}

bool SweFileLimits(const MoonSpec& m, double& lower, double& upper, double start, double end) {
  // The limits swetest reports for dates outside its file.
  lower = start;
  upper = end;
  const std::vector<Sample> probe = Offsets(m, {start, end});
  std::string dummy;
  if (!probe[1].ok) {
    // Search the last readable day.
    double lo = start, hi = end;
    while (hi - lo > 1) {
      const double mid = std::floor((lo + hi) / 2) + 0.5;
      if (Offsets(m, {mid})[0].ok) lo = mid; else hi = mid;
    }
    upper = lo;
  }
  return probe[0].ok;
}

int Tables(const std::string& moonsFolder, const std::string& dataFolder,
           const std::string& incPath, const std::string& reportPath, bool withTables) {
  JplEphemeris de;
  if (!de.Open(dataFolder + "/planets/JPL DE405.dat")) {
    std::cerr << "cannot open " << dataFolder << "/planets/JPL DE405.dat\n";
    return 2;
  }
  const double spanStart = de.StartJD(), spanEnd = de.EndJD();
  std::ostringstream inc, report;
  inc << "// Generated by tools/make_satellite_tables from the JPL satellite ephemerides (as\n"
         "// swetest reads them) and the moons' elements of stellarium-data: do not edit.\n"
         "// planet, moon, {epoch, pole RA, pole Dec, a, e, i, node, node rate, pericentre,\n"
         "// pericentre rate, mean longitude, n, nDot, {terms of the mean longitude: amplitude,\n"
         "// rate, phase}, {terms of the eccentricity vector: the same}, {terms of the\n"
         "// inclination vector: the same}} (km, rad, days).\n"
         "const ElementsEntry kSatelliteElements[] = {\n";
  report << "| Moon | Tables | Degree, interval | Table error | Elements fitted over | "
            "Elements rms | Elements max |\n|---|---|---|---|---|---|---|\n";
  std::vector<SatelliteTable> tables;
  const char* only = std::getenv("SATELLITES_ONLY");  // "planet/moon,...": a trial run
  // Each moon on its own (three at a time: swetest does the work), written in order.
  struct Done {
    std::string incLine, row;
    bool hasTable = false;
    SatelliteTable table;
  };
  const auto work = [&](const MoonSpec& m) {
    Done done;
    double lower, upper;
    SweFileLimits(m, lower, upper, spanStart, spanEnd);
    const std::string name =
        SatelliteName(static_cast<int16_t>(m.planet), static_cast<int16_t>(m.moon));
    // Where reads fail within the file (Phobos after mid-2029), fit the elements to the
    // part before the first failure.
    const double fitEnd = ReadableUntil(m, lower, upper);
    const ElementsResult el = FitElements(m, lower, fitEnd);
    std::ostringstream comment;
    comment << name << ": fitted " << Number(std::round(el.start)) << " to "
            << Number(std::round(el.end)) << ", rms " << std::lround(el.rms) << " km, max "
            << std::lround(el.maxError) << " km";
    done.incLine = ElementsLine(m.planet, m.moon, el.elements, comment.str());
    std::string tableCells = "none | | | ";
    if (m.table && withTables) {
      std::ostringstream log;
      const TableResult t = MakeTable(m, lower, fitEnd, el.elements, el.maxError, log);
      std::cerr << log.str();
      done.hasTable = true;
      done.table = t.table;
      char cells[200];
      std::snprintf(cells, sizeof cells, "JD %.1f to %.1f | %d, %.3f d | %.1f km | ",
                    t.table.start, t.table.start + t.table.length * t.table.intervals,
                    t.table.degree, t.table.length, t.maxError);
      tableCells = cells;
    }
    char row[400];
    std::snprintf(row, sizeof row, "| %s | %sJD %.0f to %.0f | %.0f km | %.0f km |\n",
                  name.c_str(), tableCells.c_str(), el.start, el.end, el.rms, el.maxError);
    done.row = row;
    std::cerr << row;
    return done;
  };
  std::vector<MoonSpec> chosen;
  for (const MoonSpec& m : kCovered) {
    const std::string key = "," + std::to_string(m.planet) + "/" + std::to_string(m.moon) + ",";
    if (!only || ("," + std::string(only) + ",").find(key) != std::string::npos)
      chosen.push_back(m);
  }
  std::vector<Done> results(chosen.size());
  std::atomic<size_t> next{0};
  std::vector<std::future<void>> workers;
  for (int w = 0; w < 3; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i = next++; i < chosen.size(); i = next++) results[i] = work(chosen[i]);
    }));
  for (auto& w : workers) w.get();
  for (const Done& d : results) {
    inc << d.incLine;
    report << d.row;
    if (d.hasTable) tables.push_back(d.table);
  }
  for (const CsvElements& c : ElementsFromCsv(moonsFolder)) {
    // The moons the satellite files cover have their fitted elements.
    const bool covered = std::any_of(std::begin(kCovered), std::end(kCovered),
                                     [&](const MoonSpec& m) {
                                       return m.planet == c.planet && m.moon == c.moon;
                                     });
    if (covered) continue;
    inc << ElementsLine(c.planet, c.moon, c.elements,
                        SatelliteName(static_cast<int16_t>(c.planet), static_cast<int16_t>(c.moon)) +
                            ": osculating elements of stellarium-data with the oblateness "
                            "precession");
  }
  inc << "};\n";
  const std::string tablesFile = EncodeSatelliteTables(tables);
  if (withTables && !ProgramReads(tablesFile)) return 2;
  if (!WriteFileAtomically(incPath, inc.str())) return 2;
  if (withTables && !WriteTables(dataFolder + "/planets/Satellites.dat", tablesFile)) return 2;
  if (!reportPath.empty() && !WriteFileAtomically(reportPath, report.str())) return 2;
  return 0;
}

// The geocentric astrometric place (km, ICRF) of a body at the dates: its barycentric
// place at the light-time date (iterated) less the Earth's at the date, from swetest's
// geometric barycentric places, which do not depend on swetest's planetary files.
// (swetest 2.10.03's own light-time places of the moons hold the moon's offset twice
// when it has no planetary files and falls back to its Moshier theory, and once with
// them: see tests/data/components/satellites/README.md.)
std::vector<Sample> Astrometric(const std::string& object, const std::vector<double>& jds,
                                const std::vector<Sample>& earth) {
  constexpr double kLightKmPerDay = 299792.458 * 86400.0;
  std::vector<double> tau(jds.size(), 0.0);
  std::vector<Sample> out;
  for (int iteration = 0; iteration < 4; ++iteration) {
    std::vector<double> when;
    for (size_t i = 0; i < jds.size(); ++i) when.push_back(jds[i] - tau[i]);
    out = Swetest(object, "-bary -true", when);
    for (size_t i = 0; i < jds.size(); ++i) {
      out[i].jd = jds[i];
      out[i].ok = out[i].ok && earth[i].ok;
      for (int k = 0; k < 3; ++k) out[i].xyz[k] -= earth[i].xyz[k];
      tau[i] = Norm(out[i].xyz) / kLightKmPerDay;
    }
  }
  return out;
}

int Fixture(const std::string& out) {
  // 50 dates spread over 1980-2059 (TT), the same for every moon.
  std::vector<double> jds;
  std::mt19937_64 random(405);
  std::uniform_real_distribution<double> uniform(2444240.5, 2473400.5);
  for (int i = 0; i < 50; ++i) jds.push_back(uniform(random));
  std::sort(jds.begin(), jds.end());
  std::ostringstream csv;
  csv << "jd,planet,moon,x_km,y_km,z_km,moon_ra_deg,moon_dec_deg,moon_au,planet_ra_deg,"
         "planet_dec_deg,planet_au\n";
  csv.precision(17);
  const std::vector<Sample> earth = Swetest("-pC", "-bary -true", jds);
  std::vector<MoonSpec> bodies(std::begin(kCovered), std::end(kCovered));
  for (int p = 5; p <= 9; ++p) bodies.push_back({p, 0, 9099 + 100 * p, false, 0.0});
  for (const MoonSpec& m : bodies) {
    const std::vector<Sample> geo = Offsets(m, jds);
    const std::vector<Sample> moon = Astrometric("-pv -xv" + std::to_string(m.sweId), jds, earth);
    const std::vector<Sample> planet = Astrometric("-p" + std::to_string(m.planet), jds, earth);
    // Failed reads, and the dates after the first one (garbage reads), are left out.
    const double readable = m.moon > 0 ? ReadableUntil(m, jds.front(), jds.back() + 1) : 1e99;
    for (size_t i = 0; i < jds.size(); ++i) {
      if (!geo[i].ok || !moon[i].ok || !planet[i].ok || jds[i] > readable) continue;
      const auto radec = [](const Sample& s, double& ra, double& dec, double& au) {
        const double r = Norm(s.xyz);
        ra = std::atan2(s.xyz[1], s.xyz[0]) / kDeg;
        if (ra < 0) ra += 360;
        dec = std::asin(s.xyz[2] / r) / kDeg;
        au = r / kAU;
      };
      double mra, mdec, mau, pra, pdec, pau;
      radec(moon[i], mra, mdec, mau);
      radec(planet[i], pra, pdec, pau);
      csv << jds[i] << ',' << m.planet << ',' << m.moon << ',' << geo[i].xyz[0] << ','
          << geo[i].xyz[1] << ',' << geo[i].xyz[2] << ',' << mra << ',' << mdec << ',' << mau
          << ',' << pra << ',' << pdec << ',' << pau << '\n';
    }
  }
  return WriteFileAtomically(out, csv.str()) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 4 && args[0] == "tables")
    return Tables(args[1], args[2], args[3], args.size() > 4 ? args[4] : "", true);
  if (args.size() >= 4 && args[0] == "elements")
    return Tables(args[1], args[2], args[3], args.size() > 4 ? args[4] : "", false);
  if (args.size() == 2 && args[0] == "fixture") return Fixture(args[1]);
  if (args.size() == 4 && args[0] == "merge") {
    // The tables of B replace those of A for the same moons (a partial run's results).
    std::vector<SatelliteTable> a, b;
    const auto ra = ReadCheckedTables(args[1]), rb = ReadCheckedTables(args[2]);
    if (!ra || !rb || !DecodeSatelliteTables(*ra, a) || !DecodeSatelliteTables(*rb, b)) return 2;
    for (const SatelliteTable& t : b) {
      bool replaced = false;
      for (SatelliteTable& old : a)
        if (old.planet == t.planet && old.moon == t.moon) {
          old = t;
          replaced = true;
        }
      if (!replaced) a.push_back(t);
    }
    const std::string merged = EncodeSatelliteTables(a);
    return ProgramReads(merged) && WriteTables(args[3], merged) ? 0 : 2;
  }
  if (args.size() == 2 && args[0] == "checksums") return Checksums(args[1]);
  std::cerr << "usage: make_satellite_tables tables|elements SHARED_MOONS_DIR DATA_DIR "
               "ELEMENTS_INC [REPORT]\n       make_satellite_tables merge A.dat B.dat OUT.dat\n"
               "       make_satellite_tables checksums FILE.dat\n"
               "       make_satellite_tables fixture OUT.csv\n";
  return 1;
}
