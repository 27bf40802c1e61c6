#pragma once
// Sun, Moon and planet places and two-body places from orbital elements: the ephemeris
// operations of the positional-astronomy component.
//
// Common rules of every operation here:
// - Time: jd is a Julian date on the dynamical time scale (TT, the ephemeris time the
//   searches count their hours in). A caller that passes a universal-time date gets the
//   place some 70 s of time later than it meant (negligible for the Sun; 0.6' for the
//   Moon).
// - Place: the geocentric ASTROMETRIC place referred to the mean equator and equinox of
//   J2000 (the ICRS axes, to 0.02"): the body where its light left it (light time
//   applied in the barycentric frame), seen from the Earth's centre, without aberration,
//   light deflection, precession or nutation. It is the place to compare with the J2000
//   catalogue places of stars (carried forward by proper motion and corrected for
//   parallax): both are free of the annual aberration that would shift them alike.
// - Angles: right ascension 0 to 2 pi and declination in radians unless a field says
//   degrees; distances in AU.
// - Failure: an operation returns false, and sets every output to zero (text empty), for
//   an argument out of its domain (unknown body, mode, a date or element that is not a
//   finite number, a perihelion distance not above zero). No output is ever NaN. Callers
//   that need no check may ignore the result.
#include <cstdint>
#include <string>

namespace tarven {

// The Sun's place seen from `body` (3 the Earth; 1..9 the other planets give the Sun as
// seen from that planet's centre), from VSOP87. The Sun's own motion during the light
// time (under 0.01") is neglected.
bool SunPosition(double jd, int16_t body, double& ra, double& dec);

// The Moon's geocentric astrometric place (32-bit), from ERFA's lunar theory (eraMoon98,
// Meeus's abridgement of ELP-2000/82: a few arcseconds over 1900-2100, degrading outside
// that span), with the light time (1.3 s) applied in the barycentric frame.
bool LunarPosition(double jd, float& ra, float& dec);

// Outputs 4 to 12 of PlanetEphemeris (right ascension counting as output 1), in that
// order. They are set when the flag is -1 and zero otherwise.
struct PlanetPhysical {
  double heliocentricDistance = 0;  // 4: r at the light-time date, AU
  float magnitude = 0;              // 5: visual magnitude (Astronomical Almanac formulae)
  float elongation = 0;             // 6: angle Sun-Earth-planet, radians, 0..pi
  std::string elongationSide;       // 7: " E" east of the Sun (evening sky), " W" west
  float phaseAngle = 0;             // 8: angle Sun-planet-Earth, degrees
  float illuminatedFraction = 0;    // 9: (1 + cos phase) / 2
  float brightLimbAngle = 0;        // 10: position angle of the bright limb's midpoint, 0..360
  float earthLatitude = 0;          // 11: planetocentric declination of the Earth, degrees
  float poleAngle = 0;              // 12: position angle of the planet's north pole, 0..360
};
// Position angles (10, 12) are counted from the north of J2000 through east. Pole
// directions are the IAU working group's (Archinal et al. 2011); for Saturn output 11 is
// the Earth's latitude above the ring plane (B) and the magnitude includes the rings.

// Planet place from the built-in theory (VSOP87; Pluto: Chapront-Francou).
//   planet: 1 Mercury, 2 Venus, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus, 8 Neptune,
//           9 Pluto (the Pluto-Charon barycentre, as the JPL ephemerides give it);
//           rounded to the nearest whole number. Jupiter to Neptune are likewise the
//           barycentres of their systems.
//   tolerance: 0 evaluates the complete series; a positive value lets the series be
//           truncated at that level but never coarser than kVsopDefaultTruncation (about
//           a milliarcsecond), so every tolerance keeps the theory's full accuracy.
//   mode 2: geocentric astrometric place (see the top of this file), distance = Earth-
//           planet distance at the light-time date (AU).
//   mode 4: heliocentric geometric place at jd (direction from the Sun, same axes),
//           distance = heliocentric distance r (AU).
//   flag -1 fills `physical` (outputs 4..12, always from the geocentric geometry); 0
//           leaves it zero.
// Returns false (zeros) for another planet or mode. Outside the theory's span of validity
// (see PlanetTheoryValid) the places are still given, with growing error.
bool PlanetEphemeris(double jd, float planet, float tolerance, int16_t mode, int16_t flag,
                     double& ra, double& dec, double& distance);
bool PlanetEphemeris(double jd, float planet, float tolerance, int16_t mode, int16_t flag,
                     double& ra, double& dec, double& distance, PlanetPhysical& physical);

// Heliocentric rectangular coordinates of `body` (3 the Earth; 1..9 accepted too) at jd,
// geometric, equatorial J2000 axes, AU (what the annual parallax of stars needs).
// tolerance as for PlanetEphemeris.
bool EarthHeliocentricXYZ(double jd, int16_t body, float tolerance, double& x, double& y,
                          double& z);

// Two-body place of a minor planet or comet from its osculating elements, referred to the
// ecliptic and equinox J2000 (obliquity 84381.448").
//   topocentric: 0 geocentric; any other value puts the observer at the site given by
//           its east longitude (radians) and geocentric constants rho cos phi', rho sin
//           phi' (AU, rho sin phi' positive north); the site's place uses the Earth's
//           rotation at jd - Delta T (DeltaTSeconds of the month) and the IAU 2000B
//           precession-nutation.
//   perihelionJD: when not 0, the time of perihelion (TT), and the mean anomaly is not
//           used; when 0, the orbit is placed by the mean anomaly M at epochJD.
//   q: perihelion distance (AU, above 0); e: eccentricity (0 up; 1 and above for parabolic
//           and hyperbolic orbits); inclination, node, argument of perihelion: radians.
//   H, G: absolute magnitude and slope parameter; logR: coefficient of log10 r in the
//           magnitude law m = H + 5 log10(Delta) + logR log10(r) - 2.5 log10((1 - G)
//           Phi1 + G Phi2) (IAU H, G system, Bowell et al. 1989).
//   tolerance: for the Earth's series, as for PlanetEphemeris; Kepler's equation is
//           always solved to full precision (universal variables, any eccentricity).
//   out: ra, dec (astrometric J2000, from the site when topocentric), r (heliocentric
//           distance at the light-time date), delta (distance from the observer), the
//           magnitude, and the phase angle Sun-object-observer (radians).
bool PositionFromElements(double jd, int16_t topocentric, float siteLongitude, float rhoCosPhi,
                          float rhoSinPhi, double perihelionJD, double epochJD,
                          double meanAnomaly, double q, double e, double inclination,
                          double node, double perihelionArgument, float H, float G, float logR,
                          float tolerance, double& ra, double& dec, double& r, double& delta,
                          float& magnitude, float& phase);

// Heliocentric position (AU, equatorial J2000 axes) at jd on the two-body orbit given by
// the elements above; false (zeros) for elements out of domain.
bool HeliocentricFromElements(double jd, double perihelionJD, double epochJD, double meanAnomaly,
                              double q, double e, double inclination, double node,
                              double perihelionArgument, double xyz[3]);

// The path of a body: its heliocentric place at any date (an integrated orbit, a fixed
// two-body orbit).
class BodyPath {
 public:
  virtual ~BodyPath() = default;
  // Heliocentric position (AU, equatorial J2000 axes) at jd (TT); false when the path
  // cannot give it.
  virtual bool Heliocentric(double jd, double xyz[3]) const = 0;
};

// A fixed two-body orbit, with the elements of HeliocentricFromElements.
class TwoBodyPath : public BodyPath {
 public:
  TwoBodyPath(double perihelionJD, double epochJD, double meanAnomaly, double q, double e, double inclination,
              double node, double perihelionArgument)
      : perihelionJD_(perihelionJD), epochJD_(epochJD), meanAnomaly_(meanAnomaly), q_(q), e_(e),
        inclination_(inclination), node_(node), perihelionArgument_(perihelionArgument) {}
  bool Heliocentric(double jd, double xyz[3]) const override {
    return HeliocentricFromElements(jd, perihelionJD_, epochJD_, meanAnomaly_, q_, e_, inclination_, node_,
                                    perihelionArgument_, xyz);
  }

 private:
  double perihelionJD_, epochJD_, meanAnomaly_, q_, e_, inclination_, node_, perihelionArgument_;
};

// The geocentric place of a body on `path` at jd, exactly as PositionFromElements gives
// it for a body on its two-body orbit (the same light time, frame and magnitude law).
bool PositionFromPath(double jd, const BodyPath& path, float H, float G, float logR, float tolerance,
                      double& ra, double& dec, double& r, double& delta, float& magnitude, float& phase);

// The Sun's velocity about the barycentre of the solar system (AU per day, equatorial
// J2000 axes) at jd: from the preferred JPL file when it covers jd, else from ERFA's
// eraEpv00 at the middle of the day that holds jd (it changes by some 2 cm/s a day), kept
// for that day (each thread keeps the days it computed).
void SunBarycentricVelocity(double jd, double v[3]);

// Position angle (radians, 0..2 pi, from north through east) of the direction towards
// (ra2, dec2) as seen at (ra1, dec1); used for the bright limb (towards the Sun) and the
// pole of a planet.
double PositionAngle(double ra1, double dec1, double ra2, double dec2);

// Light time per AU, days.
constexpr double kLightDaysPerAU = 149597870.7 / 299792.458 / 86400.0;


class JplEphemeris;

// The JPL ephemeris file the operations above take the heliocentric places of the Earth
// and the planets from, while one is set (the program sets the DE405 file it opened at
// start-up), within the span the file covers; outside that span, and when none is set,
// the built-in theory serves. The places stay astrometric J2000 (ICRF axes for DE405).
void SetPreferredEphemeris(JplEphemeris* ephemeris);
JplEphemeris* PreferredEphemeris();

}  // namespace tarven
