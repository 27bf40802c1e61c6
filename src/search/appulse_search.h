#pragma once
// FindAppulses: the close approaches of planets to bright stars. For each planet of a
// range and each day of the search dates (PlanetSearchSpan: from the start, with its
// fraction, to the end of the end date), the stars of Tycho-2 or Goffin's catalogue not
// fainter than a magnitude limit are scanned by the day scan every search shares along
// the planet's straight track of the day (angular offsets in arc-minutes; the box of the
// star test the separation limit and the track's margin about the day's path on every
// side, whatever the limit: round the sky where it reaches a pole or half way round; each
// star tested at its place of the day, those read where the fastest proper motion may
// have moved them in). The straight track is a guide only: a star whose distance from the
// day's piece of it (the point across from the star, or the nearer end of the day) lies
// within the limit and the track's margin is followed on the planet's places at the whole
// hours of the day (LeastSeparationsOn; those where the track passes within that distance
// of it, and an hour either side) to every least separation there, and each is an
// appulse when it lies below the separation limit (strictly) and within the time
// searched. Where the limit is so wide (some degrees) that the plane across a star no
// longer keeps the track within its margin, every star of the box is followed over the
// whole day. Every least separation below the limit is found from its own day, also where
// the planet turns round (the line through a short day's track, pointing away, passes
// closest to the star days from the day) and where two lie within a day. Only least
// separations are listed: a greatest one, which the straight track cannot tell from a
// least one (the motion is square to the star's direction at both, as near a stationary
// point), never. Each appulse adds one line to the appulse list (a text file, appended
// to, lines ended by CR LF) and one to the list of the search window, at the end of the
// scan of its own day of the search (one found from the day before waits for it), once
// whatever days find it again; the components of a double star that carry one number are
// one star, listed with the one the planet passes closer (its separation, time and
// magnitude): their least separations are one approach within the hour, or further apart
// (a slow planet passes them hours apart where its least separation is flat) within a day
// and a half where the planet draws away from neither component between them; a separate
// approach of the same planet and star, a second pass where it turns round, a loop of the
// planet's path or years later, is listed as the first was. A search lists the appulses of its
// own time only, so that consecutive searches list each once.
//
// Times are universal time: the time of least separation on the dynamical time scale less
// Delta T, the date moving with it when it passes 0h; the lines show the hour with one
// decimal, and an hour that would read 24.0 as 0.0 of the next date; the elongation is the
// planet's at the end of the appulse's day.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/asteroid_search.h"

namespace tarven {

struct AppulseRequest {
  int16_t firstPlanet = 1;      // 1 .. 9; planet 3 is taken as 4
  int16_t lastPlanet = 1;
  bool tycho2 = true;           // Tycho-2; else Goffin's catalogue
  std::string outputFile;       // the appulse list
  float magLimit = 4;           // stars with MagV above it are not considered
  float separationLimit = 10;   // arc-minutes
  double searchStartJD = 0;     // as GetDates gives them without the 10-day grid
  double searchEndJD = 0;
  std::atomic<bool>* abort = nullptr;
  bool clearAbortAtStart = true;
  bool showMessages = true;
};

struct Appulse {
  int planet = 0;
  std::string identifier;
  float separation = 0;  // arc-minutes
  double dateJD = 0;     // 0h UT of the date listed
  float hourUT = 0;      // hours of that date
};

struct AppulseResult {
  using Outcome = AsteroidSearchResult::Outcome;
  Outcome outcome = Outcome::Completed;
  std::string message;
  int appulsesListed = 0;
  std::vector<Appulse> appulses;  // as listed
  int duplicatesDropped = 0;  // appulses listed already, found again from a later day
  int64_t starsRead = 0;
  SearchSpan span;  // the time searched (PlanetSearchSpan): the appulses listed are those within it
  bool fileKept = false;  // the appulse list was opened and is left (CloseSearchFile)
  bool catalogueChanged = false;  // stopped: the catalogue changed since the search began
};

// The planet's places at whole hours of the dynamical time scale (hour h at JD h / 24 +
// 0.5): its directions, unit vectors, from firstHour on; `usable` false where the place
// cannot be had.
struct HourlyPlaces {
  int64_t firstHour = 0;
  std::vector<std::array<double, 3>> direction;
  std::vector<uint8_t> usable;
  static double JD(int64_t hour);
};
// A least separation of a planet from a star: its time (Julian date TT) and separation.
struct LeastSeparation {
  bool found = false;
  double jd = 0;
  double arcmin = 0;
};
// The least separations of a planet from a star (radians, a place as the catalogue's,
// moved to the day) at the hours of `track` from fromHour to toHour, in time order: at
// every whole hour whose separation is not above that of either neighbour, the least
// distance from the star of the track through the three places, within the hour either
// side. A greatest separation is never one; the same least separation gives the same hour
// whatever span of hours about it is searched.
void LeastSeparationsOn(const HourlyPlaces& track, double starRA, double starDec, int64_t fromHour, int64_t toHour,
                        std::vector<LeastSeparation>& out);
// A star the day's piece of the straight track passes this much beyond the separation
// limit (arc-minutes) is followed to its least separations over the day: within a day, a
// planet's place lies no farther than 1.49' from the point of that piece of the same time
// (Mercury in its loops; the other planets 0.33' at most; DE405, 1980 to 2060), and so
// from the piece, beside it or beyond its ends where the planet turns round.
inline constexpr float kAppulseTrackMargin = 2;

AppulseResult FindAppulses(const AppulseRequest& request, SearchProgress* progress = nullptr);
// The same with the stars of `stars`.
AppulseResult RunAppulseSearch(const AppulseRequest& request, const StarSourceMaker& stars,
                               SearchProgress* progress = nullptr);

// The line of the appulse list: the planet's 7-character name, a blank, the identifier in
// 18, the magnitude (5, one decimal), the separation (5, one decimal), "'  on ", the date
// text, "  at ", the hour (4, one decimal), "hr UT,  Elong ", the elongation in whole
// degrees (2, 3 from 100 degrees), the ephemeris's text (" E" or " W"). A separation of
// 100' or more takes the columns it needs with a blank before it (it is never run into
// the number before it nor cut to its last digits), here and in the window's line.
std::string AppulseLine(std::string_view planetName, std::string_view identifier, float magnitude,
                        float separation, std::string_view dateText, float hour, float elongationDegrees,
                        std::string_view elongationText);
// The line of the search window's list: identifier, separation, date and hour (54
// characters).
std::string AppulseFoundLine(std::string_view identifier, float separation, std::string_view dateText, float hour);

}  // namespace tarven
