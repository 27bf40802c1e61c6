#pragma once
// The day scan every search shares: the stars of a catalogue near a body's path over one
// search day, each followed relative to the body on the straight track between the
// body's places, and the close ones handed to the search's own test and refinement.
//
// The path of a day is the body's places at n + 1 equally spaced times from 0h of the day
// to 0h of the next (n straight pieces). A planet, an asteroid and a slow moon take one
// piece; a fast inner moon, whose track turns through a large arc within the day, takes
// as many as keep each piece nearly straight, so that neither the window of the day nor
// the straight track of a piece misses a star it passes.
//
// For every star of the day's window (the span of the path's right ascensions and
// declinations widened by the margins) the scan tests, in this order: the magnitude
// limit, the window on the catalogue place; then it shows the star,
// polls the stop flag, moves the star by its proper motion (a search that widens the
// window by the proper motion tests the moved star in the window as it is), and for each
// piece whose own window holds it computes the offsets at the piece's two ends
// (fundamental-plane offsets in Earth radii, or angular offsets in arc-minutes) and the
// straight track's approach.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/ephemerides.h"
#include "search/asteroid_event.h"
#include "search/search_helpers.h"
#include "search/star_sources.h"

namespace tarven {

// The body's places over the day: ra[i], dec[i] (radians; right ascensions carried so
// that each lies within pi of the one before), dist[i] (AU) at 0h + i / n of a day.
struct DayPath {
  std::vector<double> ra, dec, dist;
  // Offsets in arc-minutes on the plane across the star (OffsetArcmin) instead of Earth
  // radii in the fundamental plane (BesselXY); the distances are not used.
  bool arcminutes = false;
  int Pieces() const { return ra.empty() ? 0 : static_cast<int>(ra.size()) - 1; }
  void Resize(int pieces) {
    ra.resize(static_cast<size_t>(pieces) + 1);
    dec.resize(ra.size());
    dist.resize(ra.size());
  }
  // Carries ra[i] to within pi of ra[i - 1].
  void CarryRightAscensions();
};

// The stars a search took for a body (refined, or listed as an appulse), each with the
// time of the last approach it was taken for (Julian date): the same approach, found
// again from another day, is not taken again, whatever was taken in between; a separate
// approach of the star, a loop of the path or years later, is taken as the first was. A
// star is its number and flags (as the catalogue's records of one star, or the two
// components of a double star, carry them).
class RepeatMemory {
 public:
  // Approaches of one star closer than `toleranceDays` are one.
  explicit RepeatMemory(double toleranceDays = 1.5) : tolerance_(toleranceDays) {}
  bool Holds(const ScanStar& s, double approachJD) const;
  void Remember(const ScanStar& s, double approachJD);

 private:
  using Key = std::pair<int32_t, uint8_t>;
  static Key KeyOf(const ScanStar& s) { return {s.number, s.flags}; }
  double tolerance_;
  std::map<Key, double> approaches_;
};

struct DayScan {
  float magLimit = 15;       // stars fainter than this (above it) are passed over
  float T = 0;               // years since 2000.0 (single precision) for the proper motion
  double raMargin = 0.001;   // radians on either side of the path's right ascensions
  double decMargin = 0.002;  // and declinations (the window tests are strict)
  // When above zero, the farthest a star moves from its catalogue place by the day (radians
  // of right ascension and of declination): the window is widened by it for the catalogue
  // place, and the star moved to the day must then lie within the window itself.
  double raMotion = 0, decMotion = 0;
  // Hand over every star of the box, also one the straight track gives no approach to (the
  // body all but still against it over the day): its miss and along are then NaN.
  bool everyStar = false;
  // Sets the margins of the day: those above, widened where they are narrower to the
  // angle that `earthRadii` of the fundamental plane (BesselXY) make at the body's least
  // distance over the day (in right ascension at the box's declination farthest from the
  // equator), with room for the path's bending: the box then holds every star within the
  // miss distance of the events a search writes, for a limit of many Earth radii (the
  // one-off star's, to 100) or a body near the Earth. Planets and main-belt asteroids
  // within a few Earth radii keep the margins above.
  void HoldOffsetsWithin(const DayPath& path, double earthRadii);
};

// A star the body passes on the straight track of a piece.
struct ScanCandidate {
  const ScanStar& star;
  // The catalogue place moved by proper motion to the day, as the refinement takes it: a
  // star read with 2 pi added keeps it, one taken back by 2 pi has it undone (only the
  // difference of the right ascensions enters the offsets, so whole turns do not matter).
  double ra, dec;
  int piece;       // 0 .. n - 1
  float miss;      // signed distance of the straight track from the star (Earth radii or arc-minutes)
  float along;     // pieces after the piece's start at which it passes closest (may lie outside 0..1);
                   // both NaN where the track gives none (DayScan::everyStar)
};

// The candidate as the refinement takes it: its place moved to the day, and the star's
// identifier, parallax and magnitudes.
EventStar CandidateStar(const ScanCandidate& candidate, const StarSource& stars);

enum class ScanEnd { Completed, Stopped, Failed };

// A planet's geocentric place at 0h of a search day (PlanetEphemeris, mode 2, J2000:
// radians and AU), with its physical outputs when asked for.
struct PlanetDayPlace {
  bool ok = false;
  double ra = 0, dec = 0, dist = 0;
  PlanetPhysical physical;
};

// The day loop of the planet and appulse searches: for every day of PlanetSearchSpan
// (startJD, startJD + 1, ... while before its end: the last may run past it, where a start
// with a fraction leaves less than a day), the planet's places at the day's start (at0)
// and a day later (at1, `physical` outputs filled). Shows the day's date, then stops
// (false) when `stopped` says so;
// passes over a day when either place cannot be computed; otherwise hands the day to
// `day`, which may change at1 (carried on as the next day's at0) and returns false to end
// the loop (true is then returned). The places come from `placeOf` when given (a search
// that keeps the places it takes).
bool ForEachPlanetDay(int planet, double startJD, double endJD, bool physical, SearchProgress& progress,
                      const std::function<bool()>& stopped,
                      const std::function<bool(double jd, const PlanetDayPlace& at0, PlanetDayPlace& at1)>& day,
                      const std::function<PlanetDayPlace(double jd)>& placeOf = {});
// The planet's place at jd as the day loop takes it.
PlanetDayPlace PlanetDayPlaceAt(double jd, int planet, bool physical);

// The time the planet and appulse searches cover: from startJD (0h of the start date,
// or any instant of it where the start has a fraction) to the end of the end date (0h of
// the next), so that the end date is searched whole whatever the start's fraction. The
// searches write the events within it only (dynamical time), those refined from the first
// or last day beyond it being the events of the search of that time: a search started on
// the day after another one's end date continues it, each event written by one of them.
SearchSpan PlanetSearchSpan(double startJD, double endJD);

// What a search opens before its first day, in this order: the stars of the calling
// thread (a missing or damaged catalogue is told before the event file is touched), then
// the event file (out.Created() says whether this opening made it). False, with the
// message, when either cannot be opened.
bool OpenSearchFiles(const StarSourceMaker& makeStars, const std::string& outputFile, bool append,
                     std::unique_ptr<StarSource>& stars, EventFileWriter& out, std::string& error);
// Closes the event file at a search's end. A search stopped by a fault before it wrote
// anything (as a damaged zone of the PPM catalogue, met on its first day) leaves no event
// file it made: a search that stops before it begins creates nothing. True when the
// search leaves the file it opened (made or appended to); false when it opened none, or
// removed the one it made.
bool CloseSearchFile(EventFileWriter& out, bool failed);

// Scans the day's window of `path` (see the top of this file). `stopped` is polled for
// every star inside the window; a star's number goes to progress.SetCurrentStar (when the
// source shows numbers), the files the source reads for the window (when it names them)
// to SetCurrentFile. Stops with Failed and a message when the catalogue cannot be read.
ScanEnd ScanDayPath(StarSource& stars, const DayPath& path, const DayScan& scan, const std::function<bool()>& stopped,
                    SearchProgress& progress, const std::function<void(const ScanCandidate&)>& onCandidate,
                    int64_t& starsRead, std::string& error);

}  // namespace tarven
