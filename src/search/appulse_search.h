#pragma once
// FindAppulses: the close approaches of planets to bright stars. For each planet of a
// range and each day of the search dates (PlanetSearchSpan: from the start, with its
// fraction, to the end of the end date), the stars of Tycho-2 or Goffin's catalogue not
// fainter than a magnitude limit are scanned by the day scan every search shares along
// the planet's straight track of the day (angular offsets in arc-minutes; the box of the
// star test the separation limit and the track's margin about the day's path, at most
// 0.02 radian on every side). The straight track is a guide only: a star whose distance
// from the day's piece of it (the point across from the star, or the nearer end of the
// day) lies within the limit and the track's margin is followed on the planet's places,
// from the time of that point, to its least separation (LeastSeparationNear), and that is
// an appulse when it lies below the separation limit (strictly) and within the time
// searched. Every least separation below the limit lies within that distance on its own
// day, also where the planet turns round (the line through a short day's track, pointing
// away, passes closest to the star days from the day) and where two lie within a day
// (each start is followed). Only least separations are listed: a greatest one, which the
// straight track cannot tell from a least one (the motion is square to the star's
// direction at both, as near a stationary point), never. Each appulse adds one line to the
// appulse list (a text file, appended to, lines ended by CR LF) and one to the list of the
// search window, at the end of the scan of its own day of the search (one found from the
// day before waits for it), once whatever days find it again; the components of a double
// star that carry one number are one star, listed with the one the planet passes closer
// (its separation, time and magnitude); a separate approach of the same planet and star, a
// loop of the planet's path or years later, is listed as the first was. A search lists
// the appulses of its own time only, so that consecutive searches list each once.
//
// Times are universal time: the time of least separation on the dynamical time scale less
// Delta T, the date moving with it when it passes 0h; the lines show the hour with one
// decimal, and an hour that would read 24.0 as 0.0 of the next date; the elongation is the
// planet's at the end of the appulse's day.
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
};

// The least separation of a planet from a star about a time, on the planet's places
// `placeAt` gives (right ascension and declination, radians, at a Julian date TT): found
// by walking from `fromJD` downhill, an hour of the dynamical time scale at a step, to the
// whole hour whose separation is not above that of either neighbour (so that a walk from
// any time about one approach ends at the same hour), then on the track through it and its
// neighbours. `found` false when the walk runs more than `reachDays` from `fromJD` (the
// least separation lies elsewhere) or a place cannot be had.
struct LeastSeparation {
  bool found = false;
  double jd = 0;      // TT
  double arcmin = 0;
};
using PlanetPlaceAt = std::function<bool(double jd, double& ra, double& dec)>;
LeastSeparation LeastSeparationNear(const PlanetPlaceAt& placeAt, double starRA, double starDec, double fromJD,
                                    double reachDays);
// A star the day's piece of the straight track passes this much beyond the separation
// limit (arc-minutes) is followed to its least separation: within a day, a planet's path
// lies no farther than 1.43' from that piece (Mercury in its loops; the other planets
// 0.31' at most; DE405, 1980 to 2060), beside it or beyond its ends where it turns round.
inline constexpr float kAppulseTrackMargin = 2;
inline constexpr double kAppulseReachDays = 2;

AppulseResult FindAppulses(const AppulseRequest& request, SearchProgress* progress = nullptr);
// The same with the stars of `stars`.
AppulseResult RunAppulseSearch(const AppulseRequest& request, const StarSourceMaker& stars,
                               SearchProgress* progress = nullptr);

// The line of the appulse list: the planet's 7-character name, a blank, the identifier in
// 18, the magnitude (5, one decimal), the separation (5, one decimal), "'  on ", the date
// text, "  at ", the hour (4, one decimal), "hr UT,  Elong ", the elongation in whole
// degrees (2, 3 from 100 degrees), the ephemeris's text (" E" or " W").
std::string AppulseLine(std::string_view planetName, std::string_view identifier, float magnitude,
                        float separation, std::string_view dateText, float hour, float elongationDegrees,
                        std::string_view elongationText);
// The line of the search window's list: identifier, separation, date and hour (54
// characters).
std::string AppulseFoundLine(std::string_view identifier, float separation, std::string_view dateText, float hour);

}  // namespace tarven
