#pragma once
// The body of a report (an asteroid of the main element file, or a planet) computed at
// the approximate mid-time of the event and an hour before and after: the hourly
// motions that the reduction of the timings needs, the horizontal parallax, the
// magnitude, the name and the diameter; and the check of its place against the star's.
//
// Asteroid orbits are integrated from the epoch of their elements to the mid-time
// through the planet coordinate files, so the places hold for elements years old; the
// planets come from the planetary theory (from the DE405 file while it is open), their
// moons from the satellite ephemeris.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/element_record.h"
#include "observations/star_lookup.h"

namespace tarven {

// The record window's boxes the lookup reads.
struct ObjectLookupRequest {
  EventDateTexts date;
  std::string Hr;          // approximate mid-time, UT hours
  std::string AsteroidNo;  // asteroid number
  bool planetForm = false; // the planet frame is shown: the body is a planet or moon
  int planetEntry = -1;    // entry of the planet list (0 blank, 1 Mercury .. 8 Pluto), -1 none
  int moonEntry = -1;      // entry of the moon list (0 blank), -1 none
  std::string planetName;  // text of the chosen planet entry
  std::string moonName;    // text of the chosen moon entry
  // The star place boxes.
  std::string RAH, RAM, RAS, DD, DM, DS;
};

// The boxes the lookup fills; the name and the diameter only when set.
struct ObjectFieldTexts {
  std::optional<std::string> Asteroid, Dia;
  std::string AsterMag, Parallax, DRA, DRA2, DDec, DDec2;
};

// Motions from the places an hour before, at and an hour after mid-time: first and
// second-order terms in right ascension (seconds of time per hour) and declination
// (arcseconds per hour); the second-order terms are the coefficients of the square of
// the time in hours from mid-time. Right ascensions that pass 0 hours between the
// three times are taken across it, never as a 24-hour jump.
struct HourlyMotions {
  float dRA = 0, dRA2 = 0, dDec = 0, dDec2 = 0;
};
HourlyMotions MotionsFromPlaces(const double ra[3], const double dec[3]);

// A motion as its box shows it: `decimals` decimals cut to `width` characters, a "+" in
// front of a value above 0 (cut to `width` again).
std::string MotionText(float value, int decimals, size_t width);

struct ObjectLookupResult {
  enum class Outcome {
    Nothing,      // no asteroid number and no planet chosen
    NoPlanet,     // planet form shown without a planet chosen (message)
    OutOfRange,   // the planet coordinate files do not cover the date (message)
    NotFound,     // the asteroid is not in the element file (message)
    Unavailable,  // the moon has no source of places (message)
    Failed,       // a file is damaged or the orbit cannot be integrated (message)
    Filled,       // `fields` are to be filled; `mismatch` tells whether to warn
  };
  Outcome outcome = Outcome::Nothing;
  ObjectFieldTexts fields;
  HourlyMotions motions;
  double raDegrees = 0, decDegrees = 0;  // the body's place at mid-time
  double distance = 0;                   // from the Earth's centre at mid-time, AU
  bool mismatch = false;                 // star and body more than 0.01 degree apart
  std::string message;                   // the text to show (every outcome but Nothing and a match)
};

// The entries of the moon list after the blank one for planet-list entry `planetEntry`:
// the names of the planet's moons, each cut before a "(" that follows its first
// character; none for Mercury, Venus, the blank entry or no entry.
std::vector<std::string> MoonListNames(int planetEntry);

// Looks up and computes the body and checks it against the star boxes.
ObjectLookupResult LookUpObject(const ObjectLookupRequest& request);

// The record of asteroid `number` in an element file kept in ascending order of number,
// found by bisection (about log2 of the count records read); none when it is not there.
// `recordNumber`, when given, gets the number of the record found (from 1). False, with the
// reason, when a record cannot be read.
bool FindAsteroidRecord(const ElementFile& file, int32_t number, std::optional<ElementRecord>& found,
                        std::string* error = nullptr, int64_t* recordNumber = nullptr);

}  // namespace tarven
