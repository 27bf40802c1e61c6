#pragma once
// The built-in planetary theory: heliocentric places of the major planets from the
// complete VSOP87 series (version B, built into the program from data/planets/VSOP87B.dat)
// and of Pluto from the theory of Chapront and Francou (43 periodic terms, as published by
// Meeus, "Astronomical Algorithms", 2nd ed., chapter 37).
//
// Time: every date here is a Julian date on the dynamical time scale (TT; TDB differs by
// less than 2 ms, which the theory does not resolve).
// Bodies: 1 Mercury, 2 Venus, 3 Earth, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus, 8 Neptune,
// 9 Pluto. The planets Jupiter to Pluto are the barycentres of their systems (planet and
// moons), as in the JPL ephemerides; the Earth is the Earth itself, not the Earth-Moon
// barycentre.
namespace tarven {

// Truncation level of the series. 0 evaluates every term of the tables. A positive level
// drops the terms whose contribution |A| * |tau|^power (tau in Julian millennia from J2000)
// is below it: radians for the longitude and latitude, the same fraction of the planet's
// mean distance for the radius vector. The error of the result grows roughly as
// level * sqrt(number of dropped terms).
constexpr double kVsopComplete = 0.0;
// The level that the ephemeris operations use when a caller allows more: it keeps the
// places within about a milliarcsecond of the complete series (1900-2100) at a small part
// of its cost.
constexpr double kVsopDefaultTruncation = 2e-10;

// Heliocentric ecliptic spherical coordinates of a planet 1..8 in the VSOP87 frame (mean
// dynamical ecliptic and equinox J2000): longitude L (radians, 0..2 pi), latitude B
// (radians), radius vector R (AU). False, with zeros, for another body or a date that is
// not a finite number.
bool Vsop87Spherical(int planet, double jdTT, double truncation, double lbr[3]);

// Heliocentric ecliptic spherical coordinates of Pluto (the Pluto-Charon barycentre),
// ecliptic and equinox J2000: longitude, latitude (radians), distance (AU).
bool PlutoSpherical(double jdTT, double lbr[3]);

// Heliocentric rectangular coordinates (AU) of body 1..9, geometric (no light time),
// referred to the mean equator and equinox of J2000 (the FK5 frame of J2000, whose axes
// agree with those of the ICRS, the frame of the JPL ephemerides and of the star
// catalogues, to about 0.02"). False, with zeros, for another body or
// a date that is not a finite number.
bool HeliocentricJ2000(int body, double jdTT, double truncation, double xyz[3]);

// Whether the theory of `body` keeps its published accuracy at jdTT: VSOP87 within 2000
// years of J2000 for Mercury to Mars, 1000 for Jupiter and Saturn, 3000 for Uranus and
// Neptune; Pluto from 1885 to 2099. Outside, the series are still evaluated (the places
// stay finite but their error grows with the distance from these spans).
bool PlanetTheoryValid(int body, double jdTT);

// Rotation between the ecliptic and the equator of J2000 (obliquity 84381.448"), for
// orbital elements referred to the ecliptic and equinox J2000 and for Pluto's theory.
void EclipticJ2000ToEquatorial(const double ecl[3], double equ[3]);
void EquatorialToEclipticJ2000(const double equ[3], double ecl[3]);

}  // namespace tarven
