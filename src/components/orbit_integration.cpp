#include "components/orbit_integration.h"

#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/ephemerides.h"
#include "components/vsop87.h"
#include "components/ephemeris_file.h"

namespace tarven {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Vec = std::array<double, 3>;

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
bool Finite(double x) { return std::isfinite(x); }

// Eccentric anomaly of mean anomaly M (reduced to -pi..pi) for 0 <= e < 1: Newton's
// method kept inside a bracket, from a start that converges for every e.
double EccentricAnomaly(double M, double e) {
  M = std::remainder(M, kTwoPi);
  double lo = -kPi, hi = kPi;
  double E = e < 0.8 ? M + e * std::sin(M) : (M < 0 ? -kPi : kPi) * 0.5 + M * 0.5;
  for (int i = 0; i < 100; ++i) {
    const double f = E - e * std::sin(E) - M;
    if (f > 0) hi = E;
    else lo = E;
    double next = E - f / (1 - e * std::cos(E));
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - E) < 1e-15) return next;
    E = next;
  }
  return E;
}

double Angle0To2Pi(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a = 0;
  return a;
}

}  // namespace

// ---- Elements and states -------------------------------------------------------------

bool StateFromElements(const OrbitalElements& el, OrbitState& state) {
  state.jd = el.epochJD;
  state.r = state.v = Vec{0, 0, 0};
  for (double x : {el.epochJD, el.meanAnomaly, el.semiMajorAxis, el.eccentricity, el.inclination,
                   el.node, el.perihelionArgument})
    if (!Finite(x)) return false;
  const double a = el.semiMajorAxis, e = el.eccentricity;
  if (!(a > 0) || !(e >= 0) || !(e < 1)) return false;
  const double n = kGaussianConstant / (a * std::sqrt(a));
  const double E = EccentricAnomaly(el.meanAnomaly, e);
  const double cE = std::cos(E), sE = std::sin(E);
  const double b = a * std::sqrt((1 - e) * (1 + e));
  const double x = a * (cE - e), y = b * sE;
  const double rdot = n * a / (1 - e * cE);
  const double vx = -a * sE * rdot / a, vy = b * cE * rdot / a;
  // Orbital plane to the ecliptic: P towards perihelion, Q 90 degrees ahead.
  const double cw = std::cos(el.perihelionArgument), sw = std::sin(el.perihelionArgument);
  const double cn = std::cos(el.node), sn = std::sin(el.node);
  const double ci = std::cos(el.inclination), si = std::sin(el.inclination);
  const double P[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
  const double Q[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
  double rEcl[3], vEcl[3], r[3], v[3];
  for (int k = 0; k < 3; ++k) {
    rEcl[k] = x * P[k] + y * Q[k];
    vEcl[k] = vx * P[k] + vy * Q[k];
  }
  EclipticJ2000ToEquatorial(rEcl, r);
  EclipticJ2000ToEquatorial(vEcl, v);
  state.r = {r[0], r[1], r[2]};
  state.v = {v[0], v[1], v[2]};
  return true;
}

bool ElementsFromState(const OrbitState& state, OrbitalElements& el) {
  el = OrbitalElements{};
  el.epochJD = state.jd;
  double rIn[3] = {state.r[0], state.r[1], state.r[2]}, vIn[3] = {state.v[0], state.v[1], state.v[2]};
  double rE[3], vE[3];
  EquatorialToEclipticJ2000(rIn, rE);
  EquatorialToEclipticJ2000(vIn, vE);
  const Vec r{rE[0], rE[1], rE[2]}, v{vE[0], vE[1], vE[2]};
  const double mu = kSunGM;
  const double rr = Norm(r), v2 = Dot(v, v), rv = Dot(r, v);
  const Vec h = Cross(r, v);
  const double hh = Norm(h);
  if (!(rr > 0) || !(hh > 0) || !Finite(v2)) return false;
  const double inv = 2 / rr - v2 / mu;
  if (!(inv > 0)) return false;  // not an ellipse
  const double a = 1 / inv;
  Vec ev;
  for (int k = 0; k < 3; ++k) ev[k] = ((v2 - mu / rr) * r[k] - rv * v[k]) / mu;
  const double e = Norm(ev);
  if (!(e < 1)) return false;
  const double i = std::atan2(std::hypot(h[0], h[1]), h[2]);
  // Node: direction of z-axis x h.
  const Vec nodeVec{-h[1], h[0], 0};
  const double nn = Norm(nodeVec);
  const double node = nn > 1e-14 * hh ? Angle0To2Pi(std::atan2(nodeVec[1], nodeVec[0])) : 0.0;
  const Vec nodeDir = nn > 1e-14 * hh ? Vec{nodeVec[0] / nn, nodeVec[1] / nn, 0} : Vec{1, 0, 0};
  // The direction 90 degrees ahead of the node in the orbital plane.
  const Vec ahead = Cross(Vec{h[0] / hh, h[1] / hh, h[2] / hh}, nodeDir);
  double omega = 0, trueAnomaly;
  if (e > 1e-12) {
    omega = Angle0To2Pi(std::atan2(Dot(ev, ahead), Dot(ev, nodeDir)));
    const Vec P{ev[0] / e, ev[1] / e, ev[2] / e};
    const Vec Q = Cross(Vec{h[0] / hh, h[1] / hh, h[2] / hh}, P);
    trueAnomaly = std::atan2(Dot(r, Q), Dot(r, P));
  } else {
    trueAnomaly = std::atan2(Dot(r, ahead), Dot(r, nodeDir));
  }
  const double E = 2 * std::atan2(std::sqrt(1 - e) * std::sin(trueAnomaly / 2),
                                  std::sqrt(1 + e) * std::cos(trueAnomaly / 2));
  el.meanAnomaly = Angle0To2Pi(E - e * std::sin(E));
  el.semiMajorAxis = a;
  el.eccentricity = e;
  el.inclination = i;
  el.node = node;
  el.perihelionArgument = omega;
  return Finite(el.meanAnomaly) && Finite(a);
}

// ---- Forces ----------------------------------------------------------------------------

namespace {

class Forces {
 public:
  Forces(const ForceModel& model, PlanetCoordinates& planets) : model_(model), planets_(planets) {
    for (int j = 0; j < kPerturbingPlanets; ++j) gm_[j] = kSunGM / kSunPlanetMassRatio[j];
    for (auto& entry : cache_) entry.first = std::nan("");
  }
  // Acceleration at t; false with a reason when the planets are not available or the
  // result is not finite.
  bool operator()(double t, const Vec& x, const Vec& v, Vec& a) {
    const double r2 = Dot(x, x), r = std::sqrt(r2), r3 = r2 * r;
    const double mu = kSunGM * (1 + model_.ownMass);
    for (int k = 0; k < 3; ++k) a[k] = -mu * x[k] / r3;
    if (model_.relativity) {
      constexpr double c2 = kLightSpeedAUPerDay * kLightSpeedAUPerDay;
      const double f = kSunGM / (c2 * r3);
      const double v2 = Dot(v, v), rv = Dot(x, v);
      const double radial = 4 * kSunGM / r - v2;
      for (int k = 0; k < 3; ++k) a[k] += f * (radial * x[k] + 4 * rv * v[k]);
    }
    if (model_.perturbations) {
      const PlanetPlaces* places = Places(t);
      if (!places) return false;
      for (int j = 0; j < kPerturbingPlanets; ++j) {
        if (model_.leftOut[j]) continue;
        const auto& p = (*places)[j];
        const double d[3] = {p[0] - x[0], p[1] - x[1], p[2] - x[2]};
        const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double d3 = d2 * std::sqrt(d2);
        const double p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        const double p3 = p2 * std::sqrt(p2);
        for (int k = 0; k < 3; ++k) a[k] += gm_[j] * (d[k] / d3 - p[k] / p3);
      }
    }
    if (!Finite(a[0]) || !Finite(a[1]) || !Finite(a[2])) {
      error_ = "The orbit passes through the Sun or a planet.";
      return false;
    }
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  // The planets at t. The iterations of a step ask for the same eight dates again and
  // again, so the places of the last few dates are kept.
  const PlanetPlaces* Places(double t) {
    for (auto& entry : cache_)
      if (entry.first == t) return &entry.second;
    auto& entry = cache_[next_];
    next_ = (next_ + 1) % cache_.size();
    if (!planets_.Heliocentric(t, entry.second)) {
      entry.first = std::nan("");
      error_ = planets_.error();
      return nullptr;
    }
    entry.first = t;
    return &entry.second;
  }

  const ForceModel& model_;
  PlanetCoordinates& planets_;
  double gm_[kPerturbingPlanets];
  std::array<std::pair<double, PlanetPlaces>, 10> cache_{};
  size_t next_ = 0;
  std::string error_;
};

// ---- Gauss-Radau integrator (IAS15) -----------------------------------------------------

// Gauss-Radau spacings on [0, 1] for 8 points (the left end and the 7 roots of
// (P7 + P8)(2h - 1) / (2h), Legendre polynomials).
constexpr double kH[8] = {0.0,
                          0.0562625605369221464656521910318,
                          0.180240691736892364987579942780,
                          0.352624717113169637373907769648,
                          0.547153626330555383001448554766,
                          0.734210177215410531523210605558,
                          0.885320946839095768090359771030,
                          0.977520613561287501891174488626};

// c[k][m]: coefficient of t^(m+1) in t (t - h1) ... (t - hk): the Newton basis of the
// force polynomial in powers of t.
struct NewtonToPowers {
  double c[7][7] = {};
  NewtonToPowers() {
    double poly[8] = {1};  // coefficients of t^(m+1)
    for (int k = 0; k < 7; ++k) {
      if (k > 0) {
        double next[8] = {};
        for (int m = 0; m <= k; ++m) next[m] = (m > 0 ? poly[m - 1] : 0) - kH[k] * poly[m];
        std::copy(next, next + 8, poly);
      }
      for (int m = 0; m <= k; ++m) c[k][m] = poly[m];
    }
  }
};
const NewtonToPowers kC;

struct Coefficients {
  Vec p[7]{};
};

// g from b: b_m = sum over k >= m of c[k][m] g_k, solved from the top (c[k][k] = 1).
void GFromB(const Coefficients& b, Coefficients& g) {
  for (int k = 0; k < 3; ++k)
    for (int m = 6; m >= 0; --m) {
      double s = b.p[m][k];
      for (int j = m + 1; j < 7; ++j) s -= kC.c[j][m] * g.p[j][k];
      g.p[m][k] = s;
    }
}

void AddCompensated(double& sum, double& compensation, double add) {
  const double y = add - compensation;
  const double t = sum + y;
  compensation = (t - sum) - y;
  sum = t;
}

class GaussRadau15 {
 public:
  // Time is kept as the start date and the time elapsed since, so that the rounding of a
  // Julian date (some 5e-10 day) does not enter the length of every step.
  GaussRadau15(Forces& forces, OrbitState& state, IntegratedPath* path)
      : forces_(forces), state_(state), path_(path), start_(state.jd) {}
  double Elapsed() const { return elapsed_; }

  // One step from the current state, of at most `dt` (a rejected trial is retried with
  // a smaller step). `done` receives the step taken, `suggested` the next step length.
  bool Step(double dt, double& done, double& suggested, std::string& reason) {
    Vec x0 = state_.r, v0 = state_.v, a0;
    const double t0 = start_ + elapsed_;
    if (!forces_(t0, x0, v0, a0)) {
      reason = forces_.error();
      return false;
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (!(std::fabs(dt) >= kMinStep)) {
        reason = "The integration step became too short (a very close approach to the Sun or a planet).";
        return false;
      }
      if (haveLast_) Predict(dt);
      Coefficients g;
      GFromB(b_, g);
      double pcError = 1e300, pcLast = 2e300;
      Vec aLast{};
      for (int iteration = 0; iteration < 12; ++iteration) {
        if (pcError < 1e-16) break;
        if (iteration > 2 && pcLast <= pcError) break;
        pcLast = pcError;
        double maxA = 0, maxDelta = 0;
        for (int n = 1; n <= 7; ++n) {
          const double h = kH[n];
          Vec x, v, a;
          for (int k = 0; k < 3; ++k) {
            const auto& B = b_.p;
            x[k] = x0[k] + v0[k] * dt * h +
                   dt * dt * h * h *
                       (a0[k] / 2 +
                        h * (B[0][k] / 6 +
                             h * (B[1][k] / 12 +
                                  h * (B[2][k] / 20 +
                                       h * (B[3][k] / 30 + h * (B[4][k] / 42 + h * (B[5][k] / 56 + h * B[6][k] / 72)))))));
            v[k] = v0[k] + dt * h *
                               (a0[k] + h * (B[0][k] / 2 +
                                             h * (B[1][k] / 3 +
                                                  h * (B[2][k] / 4 +
                                                       h * (B[3][k] / 5 + h * (B[4][k] / 6 + h * (B[5][k] / 7 + h * B[6][k] / 8)))))));
          }
          if (!forces_(t0 + h * dt, x, v, a)) {
            reason = forces_.error();
            return false;
          }
          for (int k = 0; k < 3; ++k) {
            double tmp = (a[k] - a0[k]) / h;
            for (int j = 1; j < n; ++j) tmp = (tmp - g.p[j - 1][k]) / (h - kH[j]);
            const double delta = tmp - g.p[n - 1][k];
            g.p[n - 1][k] = tmp;
            for (int m = 0; m < n; ++m) b_.p[m][k] += kC.c[n - 1][m] * delta;
            if (n == 7) {
              maxA = std::max(maxA, std::fabs(a[k]));
              maxDelta = std::max(maxDelta, std::fabs(delta));
            }
          }
          if (n == 7) aLast = a;
        }
        pcError = maxA > 0 ? maxDelta / maxA : 0;
      }
      // Step size from the last coefficient of the force polynomial.
      double maxA = 0, maxB6 = 0;
      for (int k = 0; k < 3; ++k) {
        maxA = std::max(maxA, std::fabs(aLast[k]));
        maxB6 = std::max(maxB6, std::fabs(b_.p[6][k]));
      }
      const double error = maxA > 0 ? maxB6 / maxA : 0;
      double next = (error > 0 && Finite(error)) ? dt * std::pow(kEpsilon / error, 1.0 / 7.0) : dt / kSafety;
      if (!Finite(next)) next = dt * kSafety;
      if (std::fabs(next / dt) < kSafety) {
        // Rejected: try again from the same state with the shorter step.
        Rescale(next / dt);
        dt = next;
        continue;
      }
      if (std::fabs(next / dt) > 1 / kSafety) next = dt / kSafety;
      // Accepted: the state at the end of the step.
      const auto& B = b_.p;
      if (path_) {
        IntegratedPath::Step step;
        step.start = t0;
        step.length = dt;
        for (int k = 0; k < 3; ++k) {
          step.x0[k] = x0[k];
          step.v0[k] = v0[k];
          step.a0[k] = a0[k];
          for (int m = 0; m < 7; ++m) step.b[m][k] = B[m][k];
        }
        path_->Add(step);
      }
      for (int k = 0; k < 3; ++k) {
        const double dx = dt * v0[k] + dt * dt * (a0[k] / 2 + B[0][k] / 6 + B[1][k] / 12 + B[2][k] / 20 +
                                                  B[3][k] / 30 + B[4][k] / 42 + B[5][k] / 56 + B[6][k] / 72);
        const double dv = dt * (a0[k] + B[0][k] / 2 + B[1][k] / 3 + B[2][k] / 4 + B[3][k] / 5 +
                                B[4][k] / 6 + B[5][k] / 7 + B[6][k] / 8);
        AddCompensated(state_.r[k], csr_[k], dx);
        AddCompensated(state_.v[k], csv_[k], dv);
      }
      elapsed_ += dt;
      state_.jd = start_ + elapsed_;
      lastB_ = b_;
      // Without a prediction for this step there is no correction to carry on.
      lastE_ = predicted_ ? e_ : b_;
      lastDt_ = dt;
      haveLast_ = true;
      done = dt;
      suggested = next;
      return true;
    }
    reason = "The integration does not converge.";
    return false;
  }

  // The step just taken ended exactly on `jd`, `elapsed` after the start.
  void SetDate(double jd, double elapsed) {
    elapsed_ = elapsed;
    state_.jd = jd;
  }

 private:
  // The step control's tolerance: 1e-9 is the usual choice; 1e-8 takes a third fewer steps
  // and still keeps an asteroid within centimetres over five years.
  static constexpr double kEpsilon = 1e-8;
  static constexpr double kSafety = 0.25;
  static constexpr double kMinStep = 1e-7;  // days

  // Predicted force polynomial for a step of `dt` following the last accepted one.
  void Predict(double dt) {
    const double ratio = dt / lastDt_;
    predicted_ = std::fabs(ratio) <= 20;
    if (!predicted_) {
      b_ = Coefficients{};
      e_ = Coefficients{};
      return;
    }
    double q[8];
    q[0] = 1;
    for (int i = 1; i < 8; ++i) q[i] = q[i - 1] * ratio;
    // The polynomial continued beyond the end of the last step: coefficient of s^(m+1)
    // of F(1 + ratio s) is ratio^(m+1) times sum over k >= m of C(k+1, m+1) b_k.
    static const double binom[8][8] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1},
                                       {1, 5, 10, 10, 5, 1}, {1, 6, 15, 20, 15, 6, 1},
                                       {1, 7, 21, 35, 35, 21, 7, 1}};
    for (int k = 0; k < 3; ++k) {
      for (int m = 0; m < 7; ++m) {
        double s = 0;
        for (int j = m; j < 7; ++j) s += binom[j + 1][m + 1] * lastB_.p[j][k];
        const double predicted = q[m + 1] * s;
        // The correction the last step needed over its own prediction is carried on.
        b_.p[m][k] = predicted + (lastB_.p[m][k] - lastE_.p[m][k]);
        e_.p[m][k] = predicted;
      }
    }
  }
  // The same polynomial for a step `ratio` times as long from the same start (the first
  // step; later ones are predicted from the last accepted step).
  void Rescale(double ratio) {
    if (haveLast_) return;
    double q = ratio;
    for (int m = 0; m < 7; ++m, q *= ratio)
      for (int k = 0; k < 3; ++k) b_.p[m][k] *= q;
  }

  Forces& forces_;
  OrbitState& state_;
  IntegratedPath* path_;
  Coefficients b_, e_, lastB_, lastE_;
  double lastDt_ = 0;
  bool haveLast_ = false, predicted_ = false;
  Vec csr_{}, csv_{};
  double start_ = 0, elapsed_ = 0;
};

}  // namespace

bool PlanetsTheBodyIs(const OrbitState& state, PlanetCoordinates& planets,
                      std::array<bool, kPerturbingPlanets>& coincident) {
  coincident.fill(false);
  constexpr double kHalf = 0.01;  // days: the planets' velocities from places either side
  PlanetPlaces now, before, after;
  if (!planets.Heliocentric(state.jd, now) || !planets.Heliocentric(state.jd - kHalf, before) ||
      !planets.Heliocentric(state.jd + kHalf, after))
    return false;
  constexpr double kDistance = 0.001;                  // AU
  constexpr double kSpeed = 1.0 * 86400 / 149597870.7;  // 1 km/s in AU per day
  for (int j = 0; j < kPerturbingPlanets; ++j) {
    Vec d, dv;
    for (int k = 0; k < 3; ++k) {
      d[k] = state.r[k] - now[j][k];
      dv[k] = state.v[k] - (after[j][k] - before[j][k]) / (2 * kHalf);
    }
    coincident[j] = Norm(d) < kDistance && Norm(dv) < kSpeed;
  }
  return true;
}

bool IntegrateState(OrbitState& state, double toJD, const ForceModel& forceModel, PlanetCoordinates& planets,
                    std::string* reason, const std::vector<double>& outputs,
                    const std::function<bool(const OrbitState&)>& onOutput, IntegratedPath* path) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  if (path) path->Clear();
  for (double x : {state.jd, toJD, state.r[0], state.r[1], state.r[2], state.v[0], state.v[1], state.v[2]})
    if (!Finite(x)) return fail("The orbit to integrate is not given by numbers.");
  if (!(Norm(state.r) > 0)) return fail("The orbit passes through the Sun.");
  const double direction = toJD >= state.jd ? 1.0 : -1.0;
  for (double t : outputs)
    if (!Finite(t) || (t - state.jd) * direction < 0 || (toJD - t) * direction < 0)
      return fail("An output date lies outside the span of the integration.");

  // A body that is one of the perturbing planets does not attract itself.
  ForceModel model = forceModel;
  if (model.perturbations) {
    std::array<bool, kPerturbingPlanets> itself{};
    if (PlanetsTheBodyIs(state, planets, itself))
      for (int j = 0; j < kPerturbingPlanets; ++j) model.leftOut[j] = model.leftOut[j] || itself[j];
  }
  const OrbitState first = state;
  Forces forces(model, planets);
  GaussRadau15 integrator(forces, state, path);
  // A first step of about a fiftieth of the orbit (the error control corrects it).
  const double r = Norm(state.r);
  double step = direction * std::min(20.0, std::max(0.01, 0.1 * r * std::sqrt(r) / kGaussianConstant));
  std::vector<double> targets = outputs;
  targets.push_back(toJD);
  std::string why;
  constexpr long kMaxSteps = 100000;  // a few seconds at most; years take a few hundred
  long steps = 0;
  const double start = state.jd;
  for (size_t i = 0; i < targets.size(); ++i) {
    const double target = targets[i];
    const double offset = target - start;
    while ((offset - integrator.Elapsed()) * direction > 0) {
      if (++steps > kMaxSteps) return fail("The integration needs too many steps.");
      const double remaining = offset - integrator.Elapsed();
      const bool clamped = std::fabs(step) >= std::fabs(remaining) * (1 - 1e-12);
      const double dt = clamped ? remaining : step;
      double done = 0, suggested = 0;
      if (!integrator.Step(dt, done, suggested, why)) return fail(why);
      const bool reached = clamped && done == dt;
      if (reached) integrator.SetDate(target, offset);
      // A step cut short to end on a date says little about the next one: the step the
      // error control allowed before is kept unless even the short step asked for less.
      if (!reached || std::fabs(suggested) < std::fabs(done)) step = suggested;
      else step = direction * std::max(std::fabs(step), std::fabs(suggested));
    }
    if (i + 1 < targets.size() && onOutput && !onOutput(state)) return false;
  }
  if (path) path->Finish(first, state);
  return true;
}

// ---- Path of an integrated orbit -------------------------------------------------------

void IntegratedPath::Clear() {
  steps_.clear();
  first_ = last_ = OrbitState{};
}

void IntegratedPath::Finish(const OrbitState& first, const OrbitState& last) {
  // Kept in the order of time, whichever way the run went.
  if (last.jd < first.jd) {
    std::reverse(steps_.begin(), steps_.end());
    first_ = last;
    last_ = first;
  } else {
    first_ = first;
    last_ = last;
  }
}

bool IntegratedPath::State(double jd, OrbitState& state) const {
  state = OrbitState{};
  state.jd = jd;
  if (!Finite(jd) || steps_.empty() || jd < first_.jd || jd > last_.jd) return false;
  // The step whose span holds jd: the first whose later end is not before jd.
  auto later = [](const Step& s) { return std::max(s.start, s.start + s.length); };
  auto it = std::lower_bound(steps_.begin(), steps_.end(), jd,
                             [&](const Step& s, double t) { return later(s) < t; });
  if (it == steps_.end()) --it;
  const Step& s = *it;
  const double h = (jd - s.start) / s.length, dt = s.length;
  const auto& B = s.b;
  for (int k = 0; k < 3; ++k) {
    state.r[k] = s.x0[k] + s.v0[k] * dt * h +
                 dt * dt * h * h *
                     (s.a0[k] / 2 +
                      h * (B[0][k] / 6 +
                           h * (B[1][k] / 12 +
                                h * (B[2][k] / 20 +
                                     h * (B[3][k] / 30 + h * (B[4][k] / 42 + h * (B[5][k] / 56 + h * B[6][k] / 72)))))));
    state.v[k] = s.v0[k] + dt * h *
                               (s.a0[k] + h * (B[0][k] / 2 +
                                               h * (B[1][k] / 3 +
                                                    h * (B[2][k] / 4 +
                                                         h * (B[3][k] / 5 + h * (B[4][k] / 6 + h * (B[5][k] / 7 + h * B[6][k] / 8)))))));
  }
  // The ends exactly as the run left them.
  if (jd == first_.jd) state = first_;
  if (jd == last_.jd) state = last_;
  return Finite(state.r[0]) && Finite(state.r[1]) && Finite(state.r[2]);
}

bool IntegratedPath::Heliocentric(double jd, double xyz[3]) const {
  xyz[0] = xyz[1] = xyz[2] = 0;
  if (!Finite(jd)) return false;
  if (steps_.empty() || jd < first_.jd || jd > last_.jd) {
    // Beyond the span: the two-body orbit of the nearer end.
    const OrbitState& end = jd < first_.jd ? first_ : last_;
    OrbitalElements el;
    if (!ElementsFromState(end, el)) return false;
    return HeliocentricFromElements(jd, 0, el.epochJD, el.meanAnomaly, el.PerihelionDistance(), el.eccentricity,
                                    el.inclination, el.node, el.perihelionArgument, xyz);
  }
  OrbitState s;
  if (!State(jd, s)) return false;
  xyz[0] = s.r[0];
  xyz[1] = s.r[1];
  xyz[2] = s.r[2];
  return true;
}

// ---- IntegrateOrbit --------------------------------------------------------------------

namespace {

// The orbit of the elements, checked; a reason when they are not an ellipse.
bool StartState(double fromJD, double meanAnomaly, double semiMajorAxis, double eccentricity, double inclination,
                double node, double perihelionArgument, OrbitState& state, std::string& why) {
  if (!Finite(fromJD)) {
    why = "The dates of the integration are not numbers.";
    return false;
  }
  if (!(eccentricity < 1) || !(eccentricity >= 0)) {
    why = "The orbit is not an ellipse (eccentricity " + FormatFixed(eccentricity, 4) + "), so it cannot be integrated.";
    return false;
  }
  if (!(semiMajorAxis > 0)) {
    why = "The orbit has no semi-major axis above 0.";
    return false;
  }
  OrbitalElements start;
  start.epochJD = fromJD;
  start.meanAnomaly = meanAnomaly;
  start.semiMajorAxis = semiMajorAxis;
  start.eccentricity = eccentricity;
  start.inclination = inclination;
  start.node = node;
  start.perihelionArgument = perihelionArgument;
  if (!StateFromElements(start, state)) {
    why = "The elements do not give an orbit.";
    return false;
  }
  return true;
}

}  // namespace

Outcome IntegrateEphemeris(double toJD, double fromJD, double meanAnomaly, double semiMajorAxis,
                           double eccentricity, double inclination, double node, double perihelionArgument,
                           IntegratedPath& path) {
  path.Clear();
  std::string why;
  OrbitState state;
  if (!Finite(toJD)) return Outcome::Failure("The dates of the integration are not numbers.");
  if (!StartState(fromJD, meanAnomaly, semiMajorAxis, eccentricity, inclination, node, perihelionArgument, state,
                  why))
    return Outcome::Failure(why);
  if (toJD < fromJD) return Outcome::Failure("The last date of the ephemeris lies before its first.");
  if (toJD - fromJD > 366000) return Outcome::Failure("The ephemeris would span more than 1000 years.");
  if (toJD == fromJD) {
    path.Finish(state, state);
    return Outcome::Success();
  }
  PlanetCoordinates planets;
  if (!IntegrateState(state, toJD, ForceModel{}, planets, &why, {}, {}, &path)) {
    path.Clear();
    return Outcome::Failure(why);
  }
  return Outcome::Success();
}

Outcome IntegrateOrbit(double toJD, double fromJD, double& meanAnomaly, double& semiMajorAxis,
                       double& eccentricity, double& inclination, double& node,
                       double& perihelionArgument, int16_t mode, const std::string& identifier,
                       const std::string& equinox, const std::string& magnitudes,
                       const std::string& diameter) {
  if (mode != 0 && mode != -1) return Outcome::Failure("There is no integration mode " + std::to_string(mode) + ".");
  if (mode == -1) {
    // The records from the path, then the working file (emptied when they cannot be made,
    // so that no earlier orbit's records are taken for this one's).
    const fs::path output = ResolvePath(kEphemerisFile);
    auto path = std::make_shared<IntegratedPath>();
    std::vector<EphemerisRecord> records;
    Outcome made = IntegrateEphemeris(toJD, fromJD, meanAnomaly, semiMajorAxis, eccentricity, inclination, node,
                                      perihelionArgument, *path);
    if (made) made = RecordsOfPath(path, fromJD, toJD, identifier, equinox, magnitudes, diameter, records);
    if (!made) records.clear();
    std::string error;
    if (!WriteScratchFile(output, EphemerisBytes(records), &error) && made) return Outcome::Failure(error);
    return made;
  }
  std::string why;
  OrbitState state;
  if (!Finite(toJD)) return Outcome::Failure("The dates of the integration are not numbers.");
  if (!StartState(fromJD, meanAnomaly, semiMajorAxis, eccentricity, inclination, node, perihelionArgument, state,
                  why))
    return Outcome::Failure(why);
  if (toJD == fromJD) return Outcome::Success();
  PlanetCoordinates planets;
  if (!IntegrateState(state, toJD, ForceModel{}, planets, &why)) return Outcome::Failure(why);
  OrbitalElements end;
  if (!ElementsFromState(state, end)) return Outcome::Failure("The orbit is no longer an ellipse at the end of the integration.");
  meanAnomaly = end.meanAnomaly;
  semiMajorAxis = end.semiMajorAxis;
  eccentricity = end.eccentricity;
  inclination = end.inclination;
  node = end.node;
  perihelionArgument = end.perihelionArgument;
  return Outcome::Success();
}

}  // namespace tarven
