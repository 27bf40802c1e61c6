#pragma once
// Angles, places on the sky and places on the Earth for the positional astronomy
// component. Angles are radians unless a name or comment says degrees.
namespace tarven {

// Arcsine in radians (-pi/2 .. pi/2). A sine a rounding error beyond +-1 is taken as
// +-1, so an altitude of exactly 90 degrees never becomes "not a number".
double ArcSin(double x);

// `degrees` reduced to one turn: 0 <= result < 360.
double ReduceDegrees(double degrees);

// Angle between two directions (radians): RA1, RA2, Dec1, Dec2 in radians, in that
// order (both right ascensions first). Accurate at all separations, small ones included.
double AngularSeparation(double ra1, double ra2, double dec1, double dec2);

// Geocentric site constants of a site on the WGS84 ellipsoid: geodetic latitude
// (radians, north positive) and height above the ellipsoid (metres, 32-bit float) give
// rho cos phi' (always >= 0) and rho sin phi' (the sign of the latitude), in units of
// the Earth's equatorial radius (6378137 m).
void GeodeticToGeocentric(double latitude, float heightMetres, double& rhoCosPhi, double& rhoSinPhi);

// Precesses a mean place (RA, Dec in radians, in/out) from the mean equator and equinox
// of the Julian epoch `equinox` (2000.0 for J2000) to the mean equator and equinox of the
// Julian day `jd` (TT; a Julian day in UT serves as well: the difference is far below
// the precision of any place), IAU 1976 precession. The annual proper motions `pmRA`
// (dRA/dt) and `pmDec` (radians per Julian year, 0 for none) carry the place from the
// epoch to the date first. The right ascension comes back in 0 .. 2 pi.
void PrecessToDate(double& ra, double& dec, double pmRA, double pmDec, float equinox, double jd);

}  // namespace tarven
