#pragma once
// The planet occultation search: for each planet of a range, each day of the search
// dates (from the start date, with its fraction, to the end of the end date:
// PlanetSearchSpan; the events written are those whose time lies within it, so that
// consecutive searches write each once) and each body of
// the planet the user includes (the planet itself and the moons of its mask), the stars of a catalogue
// near the body's path of the day are scanned by the day scan every search shares
// (search/day_scan.h) and every star passed within 20 Earth radii is refined by
// PlanetEvent, which appends the planet-form event record to the event file and the line
// to the list of events found. The star source (a Tycho-2-format catalogue, the PPM
// zones, the one-off star) is what differs between the forms of the search.
//
// The path of a body over a day: the planet's place at 0h of the day and of the next
// (straight between them) plus the offset of the body at the ends of the day's pieces: one
// piece for the planet and the slow moons; for a moon whose orbit turns through more than
// 12 degrees a day, as many pieces (a power of two) as keep each below that, so that no
// star on the curved track of a fast inner moon (Io, Mimas, Miranda, Amalthea ...) is
// missed, and its refinement takes steps of at most a piece.
//
// Per planet, from its settings section (read afresh for every planet): "MagLimit", the
// faint limit of the stars searched (moons: that plus 15), and "Moons", one digit per
// moon (moon 1 first); the window's "Include planet" check box prefixes the mask's digit
// of body 0. An empty or non-numeric MagLimit takes kDefaultPlanetMagLimit; an absent or
// empty Moons value the main moons (kDefaultMoonMasks). A moon the satellite component
// has no ephemeris for is passed over, and named in a message at the end.
//
// Repeat memory (not in the one-off form), for each body of the planet in hand: a star
// refined for a body is not handed over again for that body for the same approach (the
// search's estimate within a day and a half of it, a couple of pieces for a sub-stepped
// moon); a later pass of the same star, as a moon swinging back makes, is searched. The
// same event refined again from a neighbouring day is not written twice
// (RepeatsWrittenEvent), in every form.
//
// The abort flag is polled once per body and day and for every star inside a day's
// window; an abort closes every file and keeps the records written.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/asteroid_search.h"

namespace tarven {

inline constexpr float kDefaultPlanetMagLimit = 12;
// The main moons: Phobos and Deimos; the Galilean moons; Mimas to Iapetus; Ariel,
// Umbriel, Titania, Oberon, Miranda; Triton and Nereid; Charon.
std::string DefaultMoonMask(int planet);

struct PlanetSettings {
  float magLimit = kDefaultPlanetMagLimit;
  std::string moons;  // the moon mask, one digit per moon
};
// The settings of `planet` from its section of the settings file. The one reading of
// them: the searches and the settings editor (which shows what a search will use).
PlanetSettings ReadPlanetSettings(int planet);
// Whether moon `moon` (1 .. the planet's count) is in the moon mask `moons`: its digit,
// character `moon` of the mask, is a number above 0; a mask too short leaves it out.
bool MoonInMask(std::string_view moons, int moon);

struct PlanetSearchRequest {
  int16_t firstPlanet = 1;      // 1 .. 9; planet 3 is taken as 4
  int16_t lastPlanet = 1;
  std::string outputFile;       // full path of the event file; events are appended
  bool includePlanet = true;    // "Include Planet in the search"
  bool includeMoons = true;     // "Include Moons in the search"
  float extraMissDistance = 0;  // ExtraMissDistance, Earth radii
  // The coarse limit is 20 Earth radii plus the allowance (the PPM and one-off forms)
  // rather than 20.
  bool allowanceInCoarseLimit = false;
  // The repeat memory (the one-off form keeps none).
  bool repeatMemory = true;
  double searchStartJD = 0;     // as GetDates gives them without the 10-day grid
  double searchEndJD = 0;
  std::atomic<bool>* abort = nullptr;
  bool clearAbortAtStart = true;
  bool showMessages = true;     // the note of the moons passed over
};

struct PlanetSearchResult {
  using Outcome = AsteroidSearchResult::Outcome;
  Outcome outcome = Outcome::Completed;
  std::string message;
  int planetsSearched = 0;
  int64_t bodyDays = 0;                 // days scanned, summed over the bodies
  int64_t candidates = 0;               // calls of PlanetEvent
  int eventsWritten = 0;
  int duplicatesDropped = 0;
  int64_t starsRead = 0;
  std::vector<std::string> passedOver;  // moons without an ephemeris
  SearchSpan span;                      // the time searched (PlanetSearchSpan): the events written are those within it
  bool fileKept = false;                // the event file was opened and is left (CloseSearchFile)
  bool catalogueChanged = false;        // stopped: the catalogue changed since the search began
};

// The search loop with the stars of `stars` (see the top of this file).
PlanetSearchResult RunPlanetSearch(const PlanetSearchRequest& request, const StarSourceMaker& stars,
                                   SearchProgress* progress = nullptr);

// SearchPlanetsTycho2: the search against Tycho-2 (tycho2), the UCAC2 subset along
// Pluto's path (ucac2, with tycho2 false) or Goffin's catalogue (both false).
PlanetSearchResult SearchPlanetsTycho2(const PlanetSearchRequest& request, bool tycho2, bool ucac2,
                                       SearchProgress* progress = nullptr);

// SearchPlanetsPPM: the search against the PPM zone files (the zones of the day's
// declinations widened by 0.2 degree); the coarse limit takes the allowance.
PlanetSearchResult SearchPlanetsPPM(const PlanetSearchRequest& request, SearchProgress* progress = nullptr);

// SearchPlanetsOneOff: the search for occultations of the one star `star` (the picker's
// choice), against the planets' magnitude limits; no repeat memory (the same event found
// from two or three days is written once); the coarse limit takes the allowance.
PlanetSearchResult SearchPlanetsOneOff(const PlanetSearchRequest& request, const OneOffStar& star,
                                       SearchProgress* progress = nullptr);

// The pieces of a day for moon `moon` of `planet` about jd (1 for the planet and the slow
// moons).
int PiecesPerDay(int planet, int moon, double jd);

}  // namespace tarven
