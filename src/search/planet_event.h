#pragma once
// PlanetEvent: the refinement of one candidate of a planet search (a star, a day, the
// search's estimate of the hour, and the body: a planet or one of its moons) and, for an
// occultation, its planet-form event record and the line of the list of events found.
//
// Places. The body's place is the planet's place from the ephemeris operations
// (PlanetEphemeris: the DE405 file while it is open, the built-in theory otherwise; the
// system's barycentre for Jupiter to Pluto) plus the offset the satellite component
// gives: the moon's offset for a moon, the offset of the planet's own centre from the
// barycentre for the planet (Saturn's centre lies some 300 km from it, Pluto's 2,100 km).
// The fundamental-plane offsets take the body's own distance.
//
// Refinement. Three stages of two places `step` hours apart (one hour for the planets and
// the slower moons, less for the fast inner moons, whose track turns within an hour), each
// with a tighter limit on the miss distance (R + 8, R + 5 and R + 1.3 Earth radii plus the
// search's allowance, R the body's radius), the new time within 25 hours of 0h of the day;
// the third stage with a quarter of the step. The time is then taken once more from a
// short chord about it. The shadow elements come from the places a quarter of an hour
// either side of it, on the axes of the event date (the display lays the shadow on the
// turning Earth with them), the star corrected for its annual parallax.
#include <cstdint>
#include <string>
#include <vector>

#include "search/asteroid_event.h"
#include "search/search_helpers.h"

namespace tarven {

// The planet's name in texts, settings sections and event records, filled to 7
// characters ("Venus  "); empty for another number.
std::string PlanetName7(int planet);
// The planet's radius in Earth radii (0 for another number).
float PlanetRadius(int planet);

// The body in hand.
struct EventBody {
  int16_t planet = 5;
  int16_t moon = 0;            // 0 the planet; 1..n its moons as the satellite component numbers them
  float stepHours = 1;         // the step of the first two stages (at most 1)
  float extraMissDistance = 0;  // ExtraMissDistance, Earth radii
  // The events refined for this body so far (when given): the same event refined again
  // from a neighbouring day is not written twice.
  std::vector<WrittenEvent>* written = nullptr;
  // The time the search covers (when given): an event refined outside it, from the first
  // or the last day, is not written; it is the event of the search of that time.
  const SearchSpan* span = nullptr;
};

struct PlanetEventResult : RefinedEvent {
  // Refined: the candidate passed the first two stages (the search remembers the star
  // for the body), whether or not it is finally written.
  bool refined = false;
  bool duplicate = false;
  bool outsideSpan = false;  // the event's time lies outside the body's span

  int stage = 0;       // last stage passed: 0 none .. 3 final
  float miss = 0;      // the miss distance of the last stage computed, Earth radii
  // The time refined, hours after 0h of the day, dynamical time (the record's T0 is the
  // nearest time of its 4 decimals of an hour, and its places are those of that time).
  float hoursTT = 0;
  double utJD = 0;     // the event's time, Julian date UT
  bool ToWrite() const { return stage == 3 && !duplicate && !outsideSpan; }
};

// Refines the candidate: `star` on the day `dayJD` (0h, dynamical time), the closest
// approach estimated at `hourGuess` hours after it. Nothing is written or shown. A
// candidate whose relative motion is zero, or whose body has no place, is dropped.
PlanetEventResult RefinePlanetEvent(const EventStar& star, double dayJD, float hourGuess, const EventBody& body);

// The line of the list of events found: the asteroid form, then " : " and the body's
// name (the moon's, or the planet's without the blanks that fill it to 7).
std::string PlanetFoundLine(std::string_view starIdentifier, std::string_view dateText, int hour, double minutes,
                            std::string_view moonName);

// PlanetEvent: RefinePlanetEvent, then the writing (WriteEvent) of an event to write; the
// events written are added to the body's list.
PlanetEventResult PlanetEvent(const EventStar& star, double dayJD, float hourGuess, const EventBody& body,
                              EventFileWriter* out, SearchProgress* progress);

}  // namespace tarven
