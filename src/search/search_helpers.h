#pragma once
// Small operations the searches and the event refiners share: the fundamental-plane
// offsets of a body from a star (BesselXY), the diameter of an element record for the
// minimum-diameter filter, the identifier text of a catalogue star, the search dates of
// the date boxes on the 10-day grid of the ephemeris file, and the UT date of an event.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/box_problem.h"
#include "common/swap_values.h"  // SwapValues: puts the two ends of a day's path in order

namespace tarven {

struct ElementRecord;

struct StarRecord;

// Earth radius in astronomical units.
inline constexpr double kEarthRadiusAU = 0.0000426345;
inline constexpr double kSearchDegreesPerRadian = 57.2957795130825;
inline constexpr double kSearchTwoPi = 6.28318530717958;
inline constexpr double kSearchPi = 3.14159265358979;

// BesselXY: the offsets (x, y), in Earth radii, of a body from a star's direction in the
// fundamental plane (the plane through the Earth's centre perpendicular to the star), x
// towards increasing right ascension, y towards the north pole of the frame the places
// are given in. Places in radians, the body's geocentric distance in AU (above 0). Only
// the difference of the right ascensions enters, so one carried above 2 pi gives the same
// offsets. The angle one Earth radius spans at the body is formed in single precision,
// and x, y are single precision, as every test of the searches compares them.
void BesselXY(double bodyRA, double starRA, double bodyDec, double starDec, double bodyDistance, float& x,
              float& y);

// The straight path through two offsets (x0, y0) and (x1, y1) one step apart: `miss`,
// its signed distance from the origin (the Earth's centre), and `along`, the steps after
// the first point at which it passes closest. False, with both left 0, when the two
// points coincide (no motion relative to the star, or a zero distance that put both at
// the origin): such a candidate is dropped, never divided by.
bool StraightPathApproach(float x0, float y0, float x1, float y1, float& miss, float& along);

// OffsetArcmin: the offsets (x, y), in arc-minutes, of a planet from a star on the plane
// across the star's direction, x towards increasing right ascension, y towards the north
// (places in radians): x = sin(dRA) cos(planet dec), y = sin(planet dec) cos(star dec) -
// sin(star dec) cos(planet dec) cos(dRA), times the arc-minutes of a radian.
void OffsetArcmin(double planetRA, double starRA, double planetDec, double starDec, float& x, float& y);

// The place of a star (radians) seen from the Earth at heliocentric (X, Y, Z) (AU,
// equatorial J2000), for a parallax p (radians): the direction to the star moved by
// -p times the Earth's place, in right ascension (the coordinate, so the arc divided by
// cos dec) and declination.
void CorrectForParallax(double& ra, double& dec, double p, double X, double Y, double Z);

// AsteroidDiameter: the diameter field (km) of record `recordNumber` of the element file
// `asteroidFile` (relative to the program folder), read with the leading-number parser
// and rounded half to even; a blank field, a missing record or file gives 0.
int32_t AsteroidDiameter(int32_t recordNumber, const std::string& asteroidFile);
// The same of a record already read.
int32_t AsteroidDiameter(const ElementRecord& record);

// The identifier text of a Tycho-2-format catalogue star, by its flags and number:
// "2UCAC " and the number in 8 for a UCAC2 star; "TYC rrrr-nnnnn-c" with the marker
// letters "*", "s", "d", "u" for a Tycho-2 star; "TYC"/"TAC" forms for flags 3 and 4;
// "PPM ", "HIP ", "CMC " or "ACRS" and the number in 6 for flags 1, 2, 5, 6.
std::string StarIdentifierText(uint8_t flags, int32_t starNumber);
std::string StarIdentifierText(const StarRecord& star);

// ---- Search dates -----------------------------------------------------------------------

// The six date boxes of the search window, as typed.
struct SearchDateBoxes {
  std::string y1, m1, d1, y2, m2, d2;
};

struct SearchDates {
  bool ok = false;         // false: the boxes do not make two dates (message)
  std::string message;
  std::string box;         // the box at fault by its object name (txtY1, txtM1, txtD1, txtY2, txtM2, txtD2)
  BoxProblem Refusal() const { return {message, box}; }
  double startJD = 0;      // SearchStartJD
  double endJD = 0;        // SearchEndJD
};

// GetDates: the Julian dates of the start and end boxes (the day may have a fraction; it
// is taken as a single-precision number). A box that does not hold a date (a year that is
// not a whole number, a month outside 1..12, a day the month does not have, an empty
// box) is refused with a message saying which date and what is wrong, never rolled into
// another date; so is an end date before the start date. With check10Days each date is moved to the grid date 10k + 0.5 at or
// just below its Julian day rounded half to even (a day ending in 9.5 goes up to the next
// grid date, GridDate), and the search dates are widened by 20 days on each side; boxes
// holding the grid dates give the same result as the dates first given. The search
// window keeps the dates as typed.
SearchDates GetDates(const SearchDateBoxes& boxes, bool check10Days);

// The grid date 10k + 0.5 of a Julian date, as GetDates moves it.
double GridDate(double jd);

// The time a search covers, from `fromJD` to `toJD` (Julian dates on the dynamical time
// scale): the start of its first search day and the end of its last. The asteroid search
// widens it to the whole hours of every event it wrote beyond them (an approach found from
// the first or the last day is refined where it lies, which may be outside that day,
// Cover), so that every event written lies within it; the planet and appulse searches
// write only the events within it (PlanetSearchSpan).
struct SearchSpan {
  double fromJD = 0, toJD = 0;
  bool Holds(double jd) const { return jd >= fromJD && jd < toJD; }
  // Widens the span to the whole hour that holds `jd`, when `jd` lies outside it.
  void Cover(double jd);
};
// "2024 Dec 06 0h to 2025 Apr 05 0h TT": the date and hour of each end, with the minutes
// when the hour is not whole ("2022 Sep 25 6h 30m").
std::string SearchSpanText(const SearchSpan& span);

// ---- Event time ---------------------------------------------------------------------------

// UT date and hour of an event from the hours `hoursTT` after the instant `dayJD` on the
// dynamical time scale (0h of a search day, or any instant of it where a search was
// started at a day with a fraction): T0 = hours + the hours of `dayJD` after 0h of its
// date - deltaT / 3600, the date (0h of it) moving by whole days until 0 <= T0 < 24.
struct EventUT {
  double dateJD = 0;  // 0h UT of the event date
  float T0 = 0;       // hours, 0 <= T0 < 24
  int hour = 0;       // floor(T0)
  float minutes = 0;  // (T0 - hour) x 60, not carried into the hour
};
EventUT EventUniversalTime(double dayJD, float hoursTT, float deltaTSeconds);

// The time of day an event record keeps, in place: `T0` (UT hours from 0h of the date
// `dateJD`) rounded to the 4 decimals of an hour of the record's field and, when its
// minutes would read 60.0 at the one decimal of the record's and the found list's time
// texts, moved on to the full hour (at most 3 s later); 24h is 0h of the next date. So the
// texts never read "23h 60.0m", and the date, the text and T0 name one instant.
void RoundRecordTimeOfDay(double& dateJD, double& T0);

// The event time an event record keeps (RoundRecordTimeOfDay of the universal time), with
// its hour and minutes, and `hoursTT`, the same instant in hours after `dayJD` on the
// dynamical time scale. The places of the record (the shadow elements, the
// sub-star and sub-solar points, the body's motion) are computed at this instant, so that
// the record describes one geometry at its T0.
struct RecordTime {
  EventUT ut;
  double hoursTT = 0;
};
RecordTime EventRecordTime(double dayJD, float hoursTT, float deltaTSeconds);

// The line of the search window's list of events found, asteroid form: the identifier
// in 18, "  on ", the date text, "  at ", the hour in 2, "hr ", the minutes with one
// decimal in 4, "m UT".
std::string AsteroidFoundLine(std::string_view starIdentifier, std::string_view dateText, int hour,
                              double minutes);

}  // namespace tarven
