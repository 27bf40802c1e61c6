#pragma once
// Numerical integration of asteroid orbits: the heliocentric motion of a body of
// negligible mass under the Sun, the nine planets of the planet coordinate files
// (planet_coordinates.h; Mercury to Neptune with the Earth-Moon barycentre, and Pluto)
// and the Sun's relativistic term.
//
// Equations (heliocentric, equatorial J2000 axes, AU and days, TT):
//   r'' = -GM (1 + m) r / r^3
//         + sum over the planets j of GM_j [ (r_j - r) / |r_j - r|^3 - r_j / |r_j|^3 ]
//         + GM / (c^2 r^3) [ (4 GM / r - v^2) r + 4 (r . v) v ]
// with GM the square of the Gaussian constant, m the body's own mass in solar masses (0
// for an asteroid), the planets' masses and c of DE405; the last line is the Sun's
// post-Newtonian term (Schwarzschild, PPN beta = gamma = 1).
//
// Method: the 15th-order Gauss-Radau integrator of Everhart (1985, "An efficient
// integrator that uses Gauss-Radau spacings"), in the form of IAS15 (Rein and Spiegel
// 2015, MNRAS 446, 1424): seven substeps at the Gauss-Radau spacings, a predictor-corrector
// iteration of the force polynomial to convergence, compensated summation of the state,
// and the step size set from the last coefficient of the force polynomial (epsilon
// 1e-8), which keeps an asteroid's place within centimetres over years. Time is counted
// from the start of a run, so that the rounding of Julian dates does not enter the steps;
// steps are shortened to end exactly on requested output dates.
//
// Osculating elements are heliocentric, referred to the ecliptic and equinox J2000 (the
// frame of the element files and of PositionFromElements), for the Sun's mass alone.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/ephemerides.h"
#include "components/planet_coordinates.h"

namespace tarven {

constexpr double kGaussianConstant = 0.01720209895;
constexpr double kSunGM = kGaussianConstant * kGaussianConstant;  // AU^3 / day^2
// Speed of light in AU per day (DE405: c = 299792.458 km/s, AU = 149597870.691 km).
constexpr double kLightSpeedAUPerDay = 299792.458 * 86400.0 / 149597870.691;

// Heliocentric position (AU) and velocity (AU per day), equatorial J2000 axes, at jd (TT).
struct OrbitState {
  double jd = 0;
  std::array<double, 3> r{}, v{};
};

// Osculating elliptic elements at epochJD; angles in radians.
struct OrbitalElements {
  double epochJD = 0;
  double meanAnomaly = 0;
  double semiMajorAxis = 0;  // AU
  double eccentricity = 0;
  double inclination = 0;
  double node = 0;
  double perihelionArgument = 0;
  double PerihelionDistance() const { return semiMajorAxis * (1 - eccentricity); }
};

// State of the elliptic orbit at its epoch. False (state zero) unless a > 0, 0 <= e < 1
// and every element is a finite number.
bool StateFromElements(const OrbitalElements& elements, OrbitState& state);
// Osculating elements of a state (angles 0 to 2 pi, inclination 0 to pi; an undefined node
// or perihelion direction is taken as 0). False unless the orbit is an ellipse.
bool ElementsFromState(const OrbitState& state, OrbitalElements& elements);

// The path of an integrated orbit over the span of the run that made it: the integrator's
// own polynomial of every step (the position x0 + v0 dt h + dt^2 h^2 (a0 / 2 + b0 h / 6 +
// b1 h^2 / 12 + ...) at the fraction h of a step of length dt), so that a place at any date
// of the span is as good as the integration and costs one polynomial. Dates outside the
// span (the light time before its first date, say) take the two-body orbit of its nearer
// end.
class IntegratedPath : public BodyPath {
 public:
  struct Step {
    double start = 0, length = 0;  // Julian date (TT) and days, negative for a run backwards
    double x0[3]{}, v0[3]{}, a0[3]{}, b[7][3]{};
  };
  bool Heliocentric(double jd, double xyz[3]) const override;
  // The heliocentric state (position and velocity) at jd; false outside the span.
  bool State(double jd, OrbitState& state) const;
  bool Empty() const { return steps_.empty(); }
  double FirstJD() const { return first_.jd; }
  double LastJD() const { return last_.jd; }

  // Used by the integration: the steps in the order taken, then the two ends.
  void Clear();
  void Add(const Step& step) { steps_.push_back(step); }
  void Finish(const OrbitState& first, const OrbitState& last);

 private:
  std::vector<Step> steps_;
  OrbitState first_, last_;
};

// What acts on the body.
struct ForceModel {
  bool perturbations = true;  // the nine planets
  bool relativity = true;     // the Sun's relativistic term
  double ownMass = 0;         // the body's mass in solar masses (added to the Sun's)
  std::array<bool, kPerturbingPlanets> leftOut{};  // planets left out (e.g. the body itself)
};

// Integrates `state` from state.jd to toJD (forwards or backwards). `outputs` are dates
// inside the span, in the order of the integration; `onOutput` is called with the state
// at each of them and may stop the run by returning false (the run then returns false
// and leaves the reason to the callback). On success the state is the
// one at toJD, and `path` (when given) the path from the first date to toJD. False, with
// a reason, when the planet places are not available for a date of the span (the file
// that is missing or invalid is named), the force becomes singular (a collision) or the
// step size collapses; the state is then left as it was when the run stopped.
// A body that starts where one of the perturbing planets is and moves with it (within
// 0.001 AU and 1 km/s: the planet itself, as Pluto in an element file) is not attracted
// by that planet.
bool IntegrateState(OrbitState& state, double toJD, const ForceModel& forces,
                    PlanetCoordinates& planets, std::string* reason = nullptr,
                    const std::vector<double>& outputs = {},
                    const std::function<bool(const OrbitState&)>& onOutput = {},
                    IntegratedPath* path = nullptr);

// The planets a body at `state` coincides with (within 0.001 AU and 1 km/s), which must
// be left out of the forces on it. False, with nothing left out, when the planets are not
// available at the date.
bool PlanetsTheBodyIs(const OrbitState& state, PlanetCoordinates& planets,
                      std::array<bool, kPerturbingPlanets>& coincident);

// The outcome of an operation that may refuse its input: ok, or the reason why not.
struct Outcome {
  bool ok = true;
  std::string reason;
  explicit operator bool() const { return ok; }
  static Outcome Success() { return {}; }
  static Outcome Failure(std::string why) { return {false, std::move(why)}; }
};

// IntegrateOrbit: the orbit given by elements at fromJD (mean anomaly, a, e, inclination,
// node, argument of perihelion; radians, AU), integrated through the planet coordinate
// files of the program folder.
//   mode 0: integrates to toJD and replaces the elements by the osculating ones there.
//   mode -1: writes "\asteroid\asteroid.abc" under the program folder: one ephemeris
//           record (components/ephemeris_file.h) for every 10 days from fromJD up to toJD,
//           each with the osculating elements and the geocentric astrometric place
//           (J2000) of its date. The texts are those the records carry: the identifier
//           (number and name fields joined, 21 characters), the equinox field (8), the H,
//           log R and G fields joined (12) and the diameter field (3). The file is
//           replaced only when every record could be made; on failure it is emptied.
// Failure (any mode) leaves the elements unchanged and returns the reason: elements
// that are not an ellipse (e >= 1, a not above 0), dates outside the planet coordinate
// files (the missing or invalid file is named), an integration that fails, a file that
// cannot be written.
Outcome IntegrateOrbit(double toJD, double fromJD, double& meanAnomaly, double& semiMajorAxis,
                       double& eccentricity, double& inclination, double& node,
                       double& perihelionArgument, int16_t mode, const std::string& identifier,
                       const std::string& equinox, const std::string& magnitudes,
                       const std::string& diameter);

// The path of the orbit of the elements at fromJD (as for IntegrateOrbit) from fromJD to
// toJD, for the records of mode -1 (made from it at their dates) and any place between.
// The integration runs freely, its steps not cut to end on the records' dates. Failure as
// for IntegrateOrbit (the path is then empty).
Outcome IntegrateEphemeris(double toJD, double fromJD, double meanAnomaly, double semiMajorAxis,
                           double eccentricity, double inclination, double node, double perihelionArgument,
                           IntegratedPath& path);

}  // namespace tarven
