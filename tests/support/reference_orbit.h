#pragma once
// An orbit computed here, independently of the program's integrator, to check its places:
// the body's motion integrated in the barycentric frame (fourth-order Runge-Kutta, steps
// of 0.05 day, Hermite interpolation between them) under the Sun, Mercury, Venus, the
// Earth and the Moon apart, Mars and the systems of Jupiter to Pluto, all taken from the
// sample DE405 file with the masses of its header, and the Sun's relativistic term. The
// program integrates heliocentric places through its planet coordinate files, with the
// Earth-Moon barycentre as one body.
#include <array>
#include <vector>

namespace tarven::testing {

using Vec3 = std::array<double, 3>;

class ReferenceOrbit {
 public:
  // Osculating heliocentric elements for the Sun's mass alone (the Gaussian constant),
  // ecliptic and equinox J2000 (obliquity 84381.448"), radians and AU, at `epoch` (TT).
  ReferenceOrbit(double epoch, double meanAnomaly, double a, double e, double inclination, double node,
                 double perihelion);
  // Barycentric position (AU, ICRF) at tt.
  Vec3 Barycentric(double tt);
  // The body seen from `observer` (barycentric, AU) at tt: its place at tt - tau minus the
  // observer's, tau the light time.
  Vec3 SeenFrom(double tt, const Vec3& observer);
  // The same from the Earth's centre (DE405).
  Vec3 Geocentric(double tt);

 private:
  struct State {
    Vec3 r, v;
  };
  State StateAt(long k);  // at epoch + k * step
  void Acceleration(double t, const Vec3& r, const Vec3& v, Vec3& a);

  double epoch_;
  std::vector<State> forward_, backward_;  // k = 0, 1, ... and k = 0, -1, ...
};

// The Earth's barycentric place (AU, ICRF) at tt from DE405.
Vec3 EarthBarycentric(double tt);

}  // namespace tarven::testing
