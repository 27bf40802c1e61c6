#pragma once
// The export of events to the XEL element format of another prediction package: one
// block of nine lines (CR LF) per event - the object, the star, the date, time and
// circumstances of the event, and the object's ephemeris at 0h UT on the six days from
// two days before the event date to three days after it.
//
// Line 1 (47 characters): the object label (number and the first 14 characters of the
// name, 21), H (6, 2 decimals), G (5, 2), the diameter in km (4), 11 blanks.
// Line 2: the star identifier, 5 blanks, its J2000 right ascension and declination texts
// as the event record stores them (12, a blank, 12), V and the second magnitude (6, 2
// each), a blank, the catalogue's three letters, 2 blanks.
// Line 3 (48): year (4), month (3), day (3), hour (3) and minutes (6, 2 decimals) of T0,
// the distance of the shadow axis from the Earth's centre at T0 (6, 2, Earth radii), the
// maximum duration (6, 1, s), the magnitude drop (5, 1), the Sun's and the Moon's
// distances from the star (4 each, degrees) and the Moon's illuminated part (4, percent).
// Lines 4-9 (70 each): the Julian day (9, 1 decimal), 2 blanks, right ascension (12,
// hours minutes seconds to 0.001), a blank, declination (12, to 0.01", the sign in its
// first column and the degrees in two digits after it, "-04 11 08.90", as the star's
// declination of line 2 and of the event record), the heliocentric and geocentric
// distances (11, 7 decimals each, AU), the magnitude (6, 2) and the phase angle (6, 2,
// degrees).
//
// Numbers are right-justified with a leading zero before the point; a number too wide
// for its field is written as the nearest value that fits. Minutes that round to 60 carry
// into the hour (and the date). The places are astrometric J2000 (as the star's), for the
// universal time of each line's Julian day.
#include <string>

#include "display/current_event.h"

namespace tarven {

// A planet's moon has the planet's distances and phase angle with its own place (the
// planet's plus the moon's offsets) and magnitude.
struct XELBlock {
  bool written = false;  // false: the object's places could not be computed (see `reason`)
  std::string text;      // the nine lines, each ending in CR LF
  std::string reason;
};

// The block of the current event, as ReadEvent left it (read with SummaryOnly false, so
// that the elements and their rates are decoded). The Moon's distance from the star and
// its illumination are computed for T0.
XELBlock WriteXELEvent(const CurrentEvent& ev);

}  // namespace tarven
