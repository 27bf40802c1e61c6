#pragma once
// The JPL planetary ephemeris file \planets\JPL DE405.dat (any DE number in JPL's binary
// layout will do): opened at start-up, closed at shutdown. OpenEphemeris sets
// Project().DE405Available; the planet event refinement then takes planet places from it
// (GetPlanetPosition) instead of from the built-in theory (PlanetEphemeris).
#include <cstdint>

namespace tarven {

// Opens the ephemeris file when it exists and is a readable, complete ephemeris; sets
// Project().DE405Available. A missing, short, truncated or foreign file leaves the flag
// false, silently.
void OpenEphemeris();
// Closes the file opened by OpenEphemeris (when DE405Available); the flag is left as it is.
void CloseEphemeris();

// Geocentric place of a planet from the ephemeris file.
//   jd: Julian date on the ephemeris time scale (TDB; TT serves).
//   planet: 1 Mercury, 2 Venus, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus, 8 Neptune, 9 Pluto
//           (JPL's barycentres of the planet systems for 5 to 9).
//   out: right ascension (0 to 2 pi) and declination (radians), distance (AU).
// The place is the planet relative to the Sun at jd minus its light time to the Earth
// (one step: the light time from the geometric Earth-planet distance at jd, 0.0057756
// day per AU) minus the Earth relative to the Sun at jd: an astrometric place in the
// file's frame (ICRF for DE405, the axes of the J2000 star catalogues), without
// aberration, deflection, precession or nutation.
// Returns true when the file gave the place. When the file is not open, or jd (or jd
// minus the light time) lies outside the span it covers, the place comes from the
// built-in theory instead (PlanetEphemeris, complete series, mode 2) and the result is
// false; an unknown planet gives zeros and false.
bool GetPlanetPosition(double jd, int16_t planet, double& ra, double& dec, double& distance);

}  // namespace tarven
