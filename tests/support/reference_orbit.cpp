/*
 * Integrates a test asteroid's orbit without the program's own code. Elements at an epoch become a
 * barycentric state, and a fixed-step Runge-Kutta integrator carries it forward and backward under
 * the Sun (with its relativistic term) and ten bodies, all taken from the sample DE405 file.
 * States are made on demand at 0.05-day nodes and cached in two vectors that share the epoch
 * state. Barycentric interpolates between neighbouring nodes, and SeenFrom and Geocentric add
 * light time to it.
 */
#include "support/reference_orbit.h"

#include <cmath>
#include <stdexcept>

#include "support/de405_reference.h"

namespace tarven::testing {

namespace {

// Node spacing: StateAt steps by it and Barycentric turns times into node numbers with it.
constexpr double kStep = 0.05;  // days
constexpr double kGauss = 0.01720209895;

struct Masses {
  // bodies[j] is the GM of the body that codes[j] names to the ephemeris.
  double sun, bodies[10];  // GM, AU^3/day^2: Mercury, Venus, Earth, Moon, Mars, Jupiter .. Pluto
  int codes[10];
  double lightAUPerDay;
};

// Built once, on first use; a missing constant throws, so the static is left unset and the next
// call tries again.
const Masses& DE405Masses() {
  static const Masses m = [] {
    JplEphemeris& de = SampleDE405();
    auto constant = [&](const char* name) {
      double v = 0;
      if (!de.Constant(name, v)) throw std::runtime_error(std::string("DE405 lacks the constant ") + name);
      return v;
    };
    Masses out{};
    const double emrat = constant("EMRAT"), gmb = constant("GMB");
    // DE405 gives only the Earth-Moon sum GMB and the ratio EMRAT, so the Earth gets GMB x EMRAT /
    // (1 + EMRAT) and the Moon GMB / (1 + EMRAT).
    const double gm[10] = {constant("GM1"), constant("GM2"), gmb * emrat / (1 + emrat), gmb / (1 + emrat),
                           constant("GM4"), constant("GM5"), constant("GM6"), constant("GM7"),
                           constant("GM8"), constant("GM9")};
    // DE405 target numbers in gm's order: 3 the Earth, 10 the Moon, then 4 for Mars onward.
    const int codes[10] = {1, 2, 3, 10, 4, 5, 6, 7, 8, 9};
    for (int j = 0; j < 10; ++j) {
      out.bodies[j] = gm[j];
      out.codes[j] = codes[j];
    }
    out.sun = constant("GMS");
    // CLIGHT is in km/s and AU in km, so this is c in AU per day.
    out.lightAUPerDay = constant("CLIGHT") * 86400 / constant("AU");
    return out;
  }();
  return m;
}

// Barycentric place (centre 12) of `code` at t, plus its velocity only when asked for; throws
// outside the excerpt's span.
Vec3 Body(double t, int code, Vec3* velocity = nullptr) {
  double pv[6];
  if (!SampleDE405().State(t, code, 12, pv, velocity != nullptr))
    throw std::runtime_error("the sample DE405 file does not cover the date");
  if (velocity) *velocity = {pv[3], pv[4], pv[5]};
  return {pv[0], pv[1], pv[2]};
}

double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

Vec3 EarthBarycentric(double tt) { return Body(tt, 3); }

// Angles in radians and a in AU; Gauss's constant gives a massless body's mean motion. The
// heliocentric state is added to the Sun's barycentric state at the epoch.
ReferenceOrbit::ReferenceOrbit(double epoch, double M, double a, double e, double incl, double node, double peri)
    : epoch_(epoch) {
  // Kepler's equation, the orbital plane, the ecliptic, the equator.
  double E = M;
  for (int i = 0; i < 100; ++i) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
  const double n = kGauss / (a * std::sqrt(a));
  const double b = a * std::sqrt(1 - e * e);
  const double x = a * (std::cos(E) - e), y = b * std::sin(E);
  // From differentiating E - e sin E = M with dM/dt = n.
  const double edot = n / (1 - e * std::cos(E));
  const double vx = -a * std::sin(E) * edot, vy = b * std::cos(E) * edot;
  const double cw = std::cos(peri), sw = std::sin(peri), cn = std::cos(node), sn = std::sin(node),
               ci = std::cos(incl), si = std::sin(incl);
  const double P[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
  const double Q[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
  const double eps = 84381.448 / 3600 * M_PI / 180;
  auto equatorial = [&](double u, double w) {
    const double ex = u * P[0] + w * Q[0], ey = u * P[1] + w * Q[1], ez = u * P[2] + w * Q[2];
    return Vec3{ex, ey * std::cos(eps) - ez * std::sin(eps), ey * std::sin(eps) + ez * std::cos(eps)};
  };
  const Vec3 r = equatorial(x, y), v = equatorial(vx, vy);
  Vec3 sunV;
  const Vec3 sun = Body(epoch, 11, &sunV);
  State s;
  for (int k = 0; k < 3; ++k) {
    s.r[k] = sun[k] + r[k];
    s.v[k] = sunV[k] + v[k];
  }
  // Both directions start from this state: StateAt(0) reads it from forward_, and negative k
  // extend backward_ from it.
  forward_.push_back(s);
  backward_.push_back(s);
}

void ReferenceOrbit::Acceleration(double t, const Vec3& r, const Vec3& v, Vec3& a) {
  const Masses& m = DE405Masses();
  Vec3 sunV;
  const Vec3 sun = Body(t, 11, &sunV);
  Vec3 d{r[0] - sun[0], r[1] - sun[1], r[2] - sun[2]};
  const double dd = std::sqrt(Dot(d, d));
  const double d3 = dd * dd * dd;
  for (int k = 0; k < 3; ++k) a[k] = -m.sun * d[k] / d3;
  // The Sun's relativistic term, in the Sun's frame.
  const Vec3 u{v[0] - sunV[0], v[1] - sunV[1], v[2] - sunV[2]};
  const double c2 = m.lightAUPerDay * m.lightAUPerDay;
  // Adds GM/(c^2 d^3) x [(4 GM/d - u^2) d + 4 (d.u) u].
  const double f = m.sun / (c2 * d3), radial = 4 * m.sun / dd - Dot(u, u), rv = Dot(d, u);
  for (int k = 0; k < 3; ++k) a[k] += f * (radial * d[k] + 4 * rv * u[k]);
  // Eleven ephemeris reads per evaluation, four evaluations per step.
  for (int j = 0; j < 10; ++j) {
    const Vec3 p = Body(t, m.codes[j]);
    const Vec3 q{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double qq = std::sqrt(Dot(q, q));
    for (int k = 0; k < 3; ++k) a[k] -= m.bodies[j] * q[k] / (qq * qq * qq);
  }
}

// Runs RK4 steps from the farthest cached node on k's side until node k exists: asking for 40 on
// an empty cache runs 40 steps, and asking for 38 afterwards runs none.
ReferenceOrbit::State ReferenceOrbit::StateAt(long k) {
  std::vector<State>& states = k >= 0 ? forward_ : backward_;
  const double h = k >= 0 ? kStep : -kStep;
  const size_t want = static_cast<size_t>(k >= 0 ? k : -k);
  while (states.size() <= want) {
    const State s = states.back();
    // Time of states.back(); h is negative for backward_, so t falls below the epoch.
    const double t = epoch_ + h * static_cast<double>(states.size() - 1);
    Vec3 k1v, k2v, k3v, k4v, r2, r3, r4, v2, v3, v4;
    Acceleration(t, s.r, s.v, k1v);
    for (int c = 0; c < 3; ++c) {
      r2[c] = s.r[c] + h / 2 * s.v[c];
      v2[c] = s.v[c] + h / 2 * k1v[c];
    }
    Acceleration(t + h / 2, r2, v2, k2v);
    for (int c = 0; c < 3; ++c) {
      r3[c] = s.r[c] + h / 2 * v2[c];
      v3[c] = s.v[c] + h / 2 * k2v[c];
    }
    Acceleration(t + h / 2, r3, v3, k3v);
    for (int c = 0; c < 3; ++c) {
      r4[c] = s.r[c] + h * v3[c];
      v4[c] = s.v[c] + h * k3v[c];
    }
    Acceleration(t + h, r4, v4, k4v);
    State next;
    for (int c = 0; c < 3; ++c) {
      next.r[c] = s.r[c] + h / 6 * (s.v[c] + 2 * v2[c] + 2 * v3[c] + v4[c]);
      next.v[c] = s.v[c] + h / 6 * (k1v[c] + 2 * k2v[c] + 2 * k3v[c] + k4v[c]);
    }
    states.push_back(next);
  }
  return states[want];
}

Vec3 ReferenceOrbit::Barycentric(double tt) {
  // Example: tt = epoch + 0.12 gives x = 2.4, k = 2, s = 0.4; tt = epoch - 0.03 gives x = -0.6, k
  // = -1, s = 0.4, between backward node 1 and the epoch node.
  const double x = (tt - epoch_) / kStep;
  const long k = static_cast<long>(std::floor(x));
  const double s = x - static_cast<double>(k);
  const State a = StateAt(k), b = StateAt(k + 1);
  // Cubic Hermite interpolation from the places and velocities at both ends.
  const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s, h01 = -2 * s * s * s + 3 * s * s,
               h11 = s * s * s - s * s;
  Vec3 out;
  // Velocities are per day and s is per step, so they are scaled by kStep.
  for (int c = 0; c < 3; ++c)
    out[c] = h00 * a.r[c] + h10 * kStep * a.v[c] + h01 * b.r[c] + h11 * kStep * b.v[c];
  return out;
}

Vec3 ReferenceOrbit::SeenFrom(double tt, const Vec3& observer) {
  const double c = DE405Masses().lightAUPerDay;
  double tau = 0;
  Vec3 g{};
  // The asteroid is taken tau days earlier, tau being its latest distance over c, while the
  // observer stays at tt.
  for (int i = 0; i < 6; ++i) {
    const Vec3 p = Barycentric(tt - tau);
    for (int k = 0; k < 3; ++k) g[k] = p[k] - observer[k];
    tau = std::sqrt(Dot(g, g)) / c;
  }
  return g;
}

// The observer is the Earth's centre, not a site on its surface.
Vec3 ReferenceOrbit::Geocentric(double tt) { return SeenFrom(tt, EarthBarycentric(tt)); }

}  // namespace tarven::testing
