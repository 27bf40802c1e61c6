// Builds the satellite component's data from the JPL satellite ephemerides as the
// program `swetest` reads them (Debian packages swetest and swe-sat-data, installed by
// hand for this tool only; the program never links or needs them):
//
//   make_satellite_tables tables SHARED_MOONS_DIR DATA_DIR ELEMENTS_INC [REPORT]
//     - DATA_DIR/planets/Satellites.dat: Chebyshev tables of the offsets of the main moons
//       from their system's barycentre over the span of DATA_DIR/planets/JPL DE405.dat,
//       each fitted at the Chebyshev nodes and checked halfway between them to 10 km;
//     - ELEMENTS_INC: mean elements (a precessing ellipse on the Laplace plane, with
//       rates) fitted to the same ephemerides for the moons they cover, and taken from
//       SHARED_MOONS_DIR/moons.csv (osculating, with the precession of the planet's
//       oblateness added) for the others;
//     - REPORT (optional): the measured accuracy of every table and of every fitted set
//       of elements, as Markdown rows.
//   make_satellite_tables fixture OUT.csv
//     - swetest's offsets of every moon it covers at 50 dates of the DE405 span: the
//       geometric offset from the barycentre, and the astrometric geocentric places of the
//       moon and of its planet (the test's reference values).
//
// A read that swetest reports as failed ("error:" before its line), or that gives a
// place inconsistent with the moon's orbit (the Phobos file after mid-2029 returns
// garbage without an error), is never written: its table interval is left without data
// and the sample is left out of the element fit.
#include <unistd.h>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <future>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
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
  int longTerms;  // long-period terms of the mean longitude to fit
};

// The moons the satellite files cover. Phobos, Deimos, Triton and Charon keep to their
// mean elements (within 30 km), which saves a third of the tables' size.
const MoonSpec kCovered[] = {
    {4, 1, 9401, false, 2}, {4, 2, 9402, false, 2}, {5, 1, 9501, true, 2},
    {5, 2, 9502, true, 2},  {5, 3, 9503, true, 2},  {5, 4, 9504, true, 2},
    {6, 1, 9601, true, 2},  {6, 2, 9602, true, 2},  {6, 3, 9603, true, 2},
    {6, 4, 9604, true, 2},  {6, 5, 9605, true, 2},  {6, 6, 9606, true, 2},
    {6, 7, 9607, true, 2},  {6, 8, 9608, true, 2},  {7, 1, 9701, true, 2},
    {7, 2, 9702, true, 2},  {7, 3, 9703, true, 2},  {7, 4, 9704, true, 2},
    {7, 5, 9705, true, 2},  {8, 1, 9801, false, 2}, {8, 2, 9802, true, 2},
    {9, 1, 9901, false, 2}};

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

constexpr int kBase = 12;  // a, k, h, periRate, q, p, nodeRate, lambda, n, nDot, poleRA, poleDec

struct Fit {
  double epoch;
  std::vector<double> x;  // kBase + 3 per long-period term
  int terms = 0;
};

SatelliteElements ToElements(const Fit& f) {
  SatelliteElements el;
  const auto& x = f.x;
  el.epoch = f.epoch;
  el.a = x[0];
  el.e = std::hypot(x[1], x[2]);
  el.peri = std::atan2(x[2], x[1]);
  el.periRate = x[3];
  const double t = std::hypot(x[4], x[5]);
  el.inclination = 2 * std::atan(t);
  el.node = std::atan2(x[5], x[4]);
  el.nodeRate = x[6];
  el.lambda = x[7];
  el.n = x[8];
  el.nDot = x[9];
  el.poleRA = x[10];
  el.poleDec = x[11];
  for (int k = 0; k < f.terms; ++k) {
    el.terms[k][0] = x[kBase + 3 * k];
    el.terms[k][1] = x[kBase + 3 * k + 1];
    el.terms[k][2] = x[kBase + 3 * k + 2];
  }
  return el;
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

// Levenberg-Marquardt over the free parameters (mask), numeric derivatives.
void LevenbergMarquardt(Fit& f, const std::vector<Sample>& s, const std::vector<bool>& mask,
                        int iterations) {
  const int np = static_cast<int>(f.x.size());
  double lambda = 1e-3;
  Eigen::VectorXd r;
  double cost = Residuals(f, s, &r);
  for (int it = 0; it < iterations; ++it) {
    Eigen::MatrixXd J(r.size(), np);
    J.setZero();
    for (int p = 0; p < np; ++p) {
      if (!mask[p]) continue;
      const double h = std::max(1e-9, std::abs(f.x[p]) * 1e-7) *
                       (p == 8 || p == 3 || p == 6 ? 1e-3 : 1) * (p == 9 ? 1e-4 : 1);
      Fit plus = f, minus = f;
      plus.x[p] += h;
      minus.x[p] -= h;
      Eigen::VectorXd rp, rm;
      Residuals(plus, s, &rp);
      Residuals(minus, s, &rm);
      J.col(p) = (rp - rm) / (2 * h);
    }
    const Eigen::MatrixXd A = J.transpose() * J;
    const Eigen::VectorXd g = J.transpose() * r;
    bool improved = false;
    for (int tries = 0; tries < 12 && !improved; ++tries) {
      Eigen::MatrixXd D = A;
      for (int p = 0; p < np; ++p) D(p, p) = mask[p] ? A(p, p) * (1 + lambda) + 1e-30 : 1;
      const Eigen::VectorXd step = D.ldlt().solve(-g);
      Fit trial = f;
      for (int p = 0; p < np; ++p)
        if (mask[p]) trial.x[p] += step[p];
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
// median distance of the first decade +- 50 % and the extremes of it, widened).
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

// In-plane angle of a position about a pole (from the pole's node on the ICRF equator).
double PlaneAngle(const double xyz[3], double poleRA, double poleDec) {
  const double p[3] = {std::cos(poleDec) * std::cos(poleRA), std::cos(poleDec) * std::sin(poleRA),
                       std::sin(poleDec)};
  const double nx[3] = {-std::sin(poleRA), std::cos(poleRA), 0};
  const double ny[3] = {p[1] * nx[2] - p[2] * nx[1], p[2] * nx[0] - p[0] * nx[2],
                        p[0] * nx[1] - p[1] * nx[0]};
  return std::atan2(xyz[0] * ny[0] + xyz[1] * ny[1] + xyz[2] * ny[2],
                    xyz[0] * nx[0] + xyz[1] * nx[1] + xyz[2] * nx[2]);
}

// The sinusoid A sin(w t) + B cos(w t) that fits y(t) best, w searched from w0 to w1.
struct Sinusoid {
  double w = 0, A = 0, B = 0, power = 0;
};
Sinusoid Periodogram(const std::vector<std::pair<double, double>>& y, double w0, double w1,
                     double dw) {
  Sinusoid best;
  for (double w = w0; w <= w1; w += dw) {
    double ss = 0, cc = 0, sc = 0, sy = 0, cy = 0;
    for (const auto& [t, v] : y) {
      const double s = std::sin(w * t), c = std::cos(w * t);
      ss += s * s;
      cc += c * c;
      sc += s * c;
      sy += s * v;
      cy += c * v;
    }
    const double det = ss * cc - sc * sc;
    if (std::abs(det) < 1e-9 * (ss + cc) * (ss + cc)) continue;
    const double A = (sy * cc - cy * sc) / det, B = (cy * ss - sy * sc) / det;
    if (A * A + B * B > best.power) best = {w, A, B, A * A + B * B};
  }
  return best;
}

// Laplace-frame coordinates of a position.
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

// Starting values of the eccentricity and inclination and their precession: the radial
// distance varies at the frequency n - (pericentre rate), the height above the plane at
// n - (node rate).
void SeedPrecession(Fit& f, const std::vector<Sample>& s, double span) {
  const double a = f.x[0], n = f.x[8], lambda0 = f.x[7];
  std::vector<std::pair<double, double>> radial, height;
  for (const Sample& x : s) {
    double l[3];
    LaplaceFrame(x.xyz, f.x[10], f.x[11], l);
    radial.push_back({x.jd - f.epoch, Norm(x.xyz) - a});
    height.push_back({x.jd - f.epoch, l[2]});
  }
  const double range = std::min(0.06, 0.5 * std::abs(n)), dw = kTwoPi / (4 * span);
  const Sinusoid r = Periodogram(radial, n - range, n + range, dw);
  const double e = std::sqrt(r.power) / a;
  if (e > 1e-6) {
    const double phi = std::atan2(r.A, -r.B);
    const double peri = lambda0 - phi;
    f.x[1] = e * std::cos(peri);
    f.x[2] = e * std::sin(peri);
    f.x[3] = n - r.w;
  }
  const Sinusoid z = Periodogram(height, n - range, n + range, dw);
  const double sini = std::min(0.9, std::sqrt(z.power) / a);
  if (sini > 1e-6) {
    const double psi = std::atan2(z.B, z.A);
    const double node = lambda0 - psi;
    const double t = std::tan(std::asin(sini) / 2);
    f.x[4] = t * std::cos(node);
    f.x[5] = t * std::sin(node);
    f.x[6] = n - z.w;
  }
}

struct ElementsResult {
  SatelliteElements elements;
  double rms = 0, maxError = 0;
  double start = 0, end = 0;
  size_t samples = 0;
};

ElementsResult FitElements(const MoonSpec& m, double start, double end) {
  std::mt19937_64 random(m.sweId);
  // The pole and mean motion from pairs of close samples.
  std::vector<double> jds;
  const int pairs = 400;
  for (int i = 0; i < pairs; ++i) {
    const double t = start + (end - start) * (i + 0.5) / pairs;
    jds.push_back(t);
    jds.push_back(t + 0.001);
  }
  const std::vector<Sample> pairSamples = Offsets(m, jds);
  double h[3] = {0, 0, 0}, rate = 0, radius = 0;
  int used = 0;
  for (int i = 0; i < pairs; ++i) {
    const Sample& a = pairSamples[2 * i];
    const Sample& b = pairSamples[2 * i + 1];
    if (!a.ok || !b.ok) continue;
    const double c[3] = {a.xyz[1] * b.xyz[2] - a.xyz[2] * b.xyz[1],
                         a.xyz[2] * b.xyz[0] - a.xyz[0] * b.xyz[2],
                         a.xyz[0] * b.xyz[1] - a.xyz[1] * b.xyz[0]};
    const double cn = Norm(c);
    if (!(cn > 0)) continue;
    for (int k = 0; k < 3; ++k) h[k] += c[k] / cn;
    rate += std::asin(std::min(1.0, cn / (Norm(a.xyz) * Norm(b.xyz)))) / 0.001;
    radius += Norm(a.xyz);
    ++used;
  }
  const double hn = Norm(h);
  rate /= used;
  radius /= used;
  Fit f;
  f.epoch = std::round((start + end) / 2) + 0.5;
  f.x.assign(kBase + 3 * m.longTerms, 0);
  f.x[0] = radius;
  f.x[10] = std::atan2(h[1], h[0]);
  f.x[11] = std::asin(h[2] / hn);
  f.x[8] = rate;
  // Mean longitude: the in-plane angle, read eight times a revolution over the whole span
  // (so that unwrapping it is unambiguous), fitted by a straight line; what is left is
  // searched for the main long-period term (Mimas's libration reaches 44 degrees).
  const double period = kTwoPi / rate;
  std::vector<double> t;
  for (double x = start; x < end; x += period / 8) t.push_back(x);
  const std::vector<Sample> dense = Plausible(Offsets(m, t));
  std::vector<std::pair<double, double>> phase;
  double previous = 0;
  for (const Sample& x : dense) {
    double angle = PlaneAngle(x.xyz, f.x[10], f.x[11]);
    if (!phase.empty()) angle += kTwoPi * std::round((previous - angle) / kTwoPi);
    previous = angle;
    phase.push_back({x.jd - f.epoch, angle});
  }
  {
    double st = 0, sl = 0, stt = 0, stl = 0;
    const double n = static_cast<double>(phase.size());
    for (const auto& [dt, angle] : phase) {
      st += dt;
      sl += angle;
      stt += dt * dt;
      stl += dt * angle;
    }
    f.x[8] = (n * stl - st * sl) / (n * stt - st * st);
    f.x[7] = (sl - f.x[8] * st) / n;
  }
  if (m.longTerms > 0) {
    std::vector<std::pair<double, double>> left;
    for (size_t i = 0; i < phase.size(); i += 4)
      left.push_back({phase[i].first, phase[i].second - f.x[7] - f.x[8] * phase[i].first});
    const Sinusoid s = Periodogram(left, kTwoPi / (2 * (end - start)), kTwoPi / 300,
                                   kTwoPi / (8 * (end - start)));
    if (std::sqrt(s.power) > 0.02) {  // over a degree
      f.terms = 1;
      f.x[kBase] = std::sqrt(s.power);
      f.x[kBase + 1] = s.w;
      f.x[kBase + 2] = std::atan2(s.B, s.A);
    }
  }
  f.x[7] = std::remainder(f.x[7], kTwoPi);
  // Samples over the whole span for the fit, and others for the measurement.
  std::uniform_real_distribution<double> uniform(start, end);
  std::vector<double> fitDates, checkDates;
  for (int i = 0; i < 3000; ++i) fitDates.push_back(uniform(random));
  for (int i = 0; i < 6000; ++i) checkDates.push_back(uniform(random));
  std::sort(fitDates.begin(), fitDates.end());
  std::sort(checkDates.begin(), checkDates.end());
  const std::vector<Sample> fitSamples = Plausible(Offsets(m, fitDates));
  const std::vector<Sample> checkSamples = Plausible(Offsets(m, checkDates));
  // Stage 1: a circle in a fixed plane; stage 2: all secular elements; then the
  // long-period terms of the mean longitude, one at a time, found from the residuals.
  std::vector<bool> mask(f.x.size(), false);
  for (int p : {0, 7, 8, 10, 11}) mask[p] = true;
  for (int k = 0; k < 3 * f.terms; ++k) mask[kBase + k] = true;
  LevenbergMarquardt(f, fitSamples, mask, 30);
  SeedPrecession(f, fitSamples, end - start);
  for (int p = 0; p < kBase; ++p) mask[p] = true;
  LevenbergMarquardt(f, fitSamples, mask, 60);
  for (int term = f.terms; term < m.longTerms; ++term) {
    // Along-track residuals divided by a: the error of the mean longitude.
    const SatelliteElements el = ToElements(f);
    std::vector<std::pair<double, double>> dl;
    for (const Sample& x : fitSamples) {
      double model[3];
      ElementsOffset(el, x.jd, model);
      const double a1 = PlaneAngle(x.xyz, el.poleRA, el.poleDec);
      const double a0 = PlaneAngle(model, el.poleRA, el.poleDec);
      dl.push_back({x.jd - f.epoch, std::remainder(a1 - a0, kTwoPi)});
    }
    // Periodogram over periods of 30 days to twice the span.
    std::vector<std::pair<double, double>> series(dl.begin(), dl.end());
    const Sinusoid best = Periodogram(series, kTwoPi / (2 * (end - start)), kTwoPi / 30,
                                      kTwoPi / (8 * (end - start)));
    const double bestRate = best.w, bestA = best.A, bestB = best.B;
    const int at = kBase + 3 * term;
    Fit trial = f;
    trial.terms = term + 1;
    trial.x[at] = std::hypot(bestA, bestB);
    trial.x[at + 1] = bestRate;
    trial.x[at + 2] = std::atan2(bestB, bestA);
    std::vector<bool> trialMask = mask;
    for (int k = 0; k < 3; ++k) trialMask[at + k] = true;
    LevenbergMarquardt(trial, fitSamples, trialMask, 60);
    if (Rms(trial, fitSamples) < 0.8 * Rms(f, fitSamples)) {
      f = trial;
      mask = trialMask;
    } else {
      break;
    }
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
      EvaluateSatelliteTable(one, check[j].jd, v);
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
    log << "  table " << m.planet << "/" << m.moon << ": L = " << bestL << " d, degree " << bestN
        << ", " << t.intervals << " intervals, " << missing << " without data, max error "
        << worst << " km\n";
    if (worst <= kToleranceKm * 0.9) break;
    bestN += 4;
  }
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
      << Number(e.n) << ", " << Number(e.nDot) << ", {{" << Number(e.terms[0][0]) << ", "
      << Number(e.terms[0][1]) << ", " << Number(e.terms[0][2]) << "}, {"
      << Number(e.terms[1][0]) << ", " << Number(e.terms[1][1]) << ", "
      << Number(e.terms[1][2]) << "}}}},\n";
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
           const std::string& incPath, const std::string& reportPath) {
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
         "// pericentre rate, mean longitude, n, nDot, {long-period terms}} (km, rad, days).\n"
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
    if (m.table) {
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
  for (const CsvElements& c : ElementsFromCsv(moonsFolder))
    inc << ElementsLine(c.planet, c.moon, c.elements,
                        SatelliteName(static_cast<int16_t>(c.planet), static_cast<int16_t>(c.moon)) +
                            ": osculating elements of stellarium-data with the oblateness "
                            "precession");
  inc << "};\n";
  if (!WriteFileAtomically(incPath, inc.str())) return 2;
  if (!WriteFileAtomically(dataFolder + "/planets/Satellites.dat", EncodeSatelliteTables(tables)))
    return 2;
  if (!reportPath.empty() && !WriteFileAtomically(reportPath, report.str())) return 2;
  return 0;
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
  std::vector<MoonSpec> bodies(std::begin(kCovered), std::end(kCovered));
  for (int p = 5; p <= 9; ++p) bodies.push_back({p, 0, 9099 + 100 * p, false, 0});
  for (const MoonSpec& m : bodies) {
    const std::vector<Sample> geo = Offsets(m, jds);
    const std::string astrometric = "-noaberr -nodefl";
    const std::vector<Sample> moon =
        Swetest("-pv -xv" + std::to_string(m.sweId), astrometric, jds);
    const std::vector<Sample> planet = Swetest("-p" + std::to_string(m.planet), astrometric, jds);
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
    return Tables(args[1], args[2], args[3], args.size() > 4 ? args[4] : "");
  if (args.size() == 2 && args[0] == "fixture") return Fixture(args[1]);
  if (args.size() == 4 && args[0] == "merge") {
    // The tables of B replace those of A for the same moons (a partial run's results).
    std::vector<SatelliteTable> a, b;
    const auto ra = ReadFile(args[1]), rb = ReadFile(args[2]);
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
    return WriteFileAtomically(args[3], EncodeSatelliteTables(a)) ? 0 : 2;
  }
  std::cerr << "usage: make_satellite_tables tables SHARED_MOONS_DIR DATA_DIR ELEMENTS_INC "
               "[REPORT]\n       make_satellite_tables fixture OUT.csv\n";
  return 1;
}
