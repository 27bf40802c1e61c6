#pragma once
// The asteroid occultation search. For every element record of the range whose diameter
// reaches the minimum it makes the asteroid's ephemeris in memory (the records of the
// ephemeris file, one every 10 days, and the path of the orbit), takes the asteroid's
// place for every day from the path, reads the catalogue stars near each day's stretch of
// path, follows the asteroid relative to each star in the fundamental plane (hour by
// hour from the daily places) and refines every star it passes within 20 Earth radii
// (plus the allowance); the events are appended to the event file, and the time searched
// (AsteroidSearchSpan) is widened to any found beyond its days. A star refined is not refined again for the same
// approach, found from another day (RepeatMemory); another approach of it is.
//
// RunAsteroidSearch is the one search loop: the star source (star_sources.h: a
// Tycho-2-format catalogue, the PPM zones or the one-off star) is what differs between
// the searches. It may search several
// asteroids at once, each worker thread with its own ephemeris and its own files; the
// events are written on the thread that runs the search, in the order of the element
// records, byte for byte as a run on one thread writes them, and the working file
// "\asteroid\asteroid.abc" holds the last asteroid's records at the end. The abort flag
// is polled before each asteroid, once a day and for every star inside a day's window; an
// abort stops every worker, closes every file and keeps the records written (the file is
// then the beginning of the one a whole run writes).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/star_catalogue.h"
#include "search/asteroid_event.h"
#include "search/search_helpers.h"
#include "search/star_sources.h"

namespace tarven {

struct AsteroidSearchRequest {
  bool append = true;            // append flag -1: append (create when missing); else a new file
  bool tycho2 = true;            // catalogue flag -1: Tycho-2; else Goffin's catalogue
  std::string outputFile;        // full path of the event file
  int32_t firstAsteroid = 1;     // FirstAsteroid
  int32_t lastAsteroid = 0;      // LastAsteroid
  int32_t minDiameter = 24;      // MinDiameter, km
  float searchMagLimit = 15;     // SearchMagLimit
  float extraMissDistance = 0;   // ExtraMissDistance, Earth radii
  std::string asteroidFile;      // relative to the program folder
  bool mainAsteroidFile = true;  // integrate orbits (main file) or two-body places (user file)
  // SearchStartJD and SearchEndJD as GetDates gives them with the 10-day grid.
  double searchStartJD = 0;
  double searchEndJD = 0;
  // The abort flag: cleared when the search starts (unless the caller cleared it before
  // starting the search on another thread, where an early abort must not be lost),
  // polled by every worker.
  std::atomic<bool>* abort = nullptr;
  bool clearAbortAtStart = true;
  // Worker threads: 1 searches on the calling thread; 0 one per core.
  int threads = 1;
  // Show the warnings and the list of asteroids passed over (false for unattended runs
  // and benchmarks: they are only returned).
  bool showMessages = true;
  // The event file is closed and opened again after every this many candidates (0:
  // never), as the search against the Tycho-2-format catalogues does.
  int reopenInterval = 100;
  // Each asteroid is searched until a star is refined (the one-off search: at most one
  // event an asteroid); else over all its days.
  bool untilRefined = false;
};

struct AsteroidSearchResult {
  enum class Outcome {
    Completed,
    Aborted,
    EndBeforeStart,       // nothing opened or shown
    OutsidePlanetFiles,   // the planet coordinate files do not cover the dates (warning)
    Failed,               // a file could not be opened, read or written (message)
  };
  Outcome outcome = Outcome::Completed;
  std::string message;                    // the warning or error shown
  int asteroidsSearched = 0;              // ephemeris files made and scanned
  int asteroidsBelowDiameter = 0;
  std::vector<std::string> passedOver;    // asteroids whose ephemeris could not be made, with the reason
  std::string damagedStars;               // the damaged star records left out (DamagedStarsNotice), told once
  int64_t candidates = 0;                 // calls of AsteroidEvent
  int eventsWritten = 0;
  int duplicatesDropped = 0;              // the same event found again from a neighbouring day
  int reopens = 0;                        // closings and reopenings of the event file
  int64_t starsRead = 0;                  // catalogue records read
  int64_t daysScanned = 0;
  // Time spent, summed over the workers: making the ephemerides, and on the days
  // (catalogue scan and refinement), of which in the refinement of the candidates.
  double ephemerisSeconds = 0;
  double scanSeconds = 0;
  double refineSeconds = 0;
  SearchSpan span;                        // the days searched (AsteroidSearchSpan), widened by Cover
  bool fileKept = false;                  // the event file was opened and is left (CloseSearchFile)
  bool catalogueChanged = false;          // stopped: the catalogue changed since the search began
};

// The search loop with the stars of `stars` (see the top of this file).
AsteroidSearchResult RunAsteroidSearch(const AsteroidSearchRequest& request, const StarSourceMaker& stars,
                                       SearchProgress* progress = nullptr);

// The checks made before anything is opened: Completed when the search may start;
// EndBeforeStart when the end date lies before the start date (nothing to say);
// OutsidePlanetFiles, with the warning in `message`, when the planet coordinate files do
// not cover the dates. A window checks them before it asks for anything more (the
// one-off star).
AsteroidSearchResult::Outcome CheckSearchDates(const AsteroidSearchRequest& request, std::string& message);

// SearchAsteroidsTycho2: the search against Tycho-2 or Goffin's catalogue (request.tycho2).
AsteroidSearchResult SearchAsteroidsTycho2(const AsteroidSearchRequest& request, SearchProgress* progress = nullptr);

// SearchAsteroidsPPM: the search against the PPM zone files (margin 0.7 degree); the
// event file is not closed and reopened along the way.
AsteroidSearchResult SearchAsteroidsPPM(const AsteroidSearchRequest& request, SearchProgress* progress = nullptr);

// SearchAsteroidsOneOff: the search for occultations of the one star `star` (chosen by
// the caller: the picker's choice, or the first star of the one-off list). No magnitude
// limit applies; each asteroid is searched until the star is refined once, so it gives
// at most one event; the event file is not closed and reopened along the way.
AsteroidSearchResult SearchAsteroidsOneOff(const AsteroidSearchRequest& request, const OneOffStar& star,
                                           SearchProgress* progress = nullptr);

// The days an asteroid search scans for the search dates (SearchStartJD and SearchEndJD on
// the 10-day grid, widened): those of the asteroid's ephemeris from the date of its first
// record to that of its last record but one, whole days from 0h.
SearchSpan AsteroidSearchSpan(double searchStartJD, double searchEndJD);

// The status line of a search's end: how it ended, how many events it wrote to the event
// file and, when it completed, the time it searched ("Search completed: 3 events written
// to PRDEVENT.001. Searched 2024 Dec 06 0h to 2025 Apr 05 0h TT."). A search that leaves
// no file it wrote to (result.fileKept false: stopped before it opened one, or the one it
// made removed) says "no file was written".
std::string SearchSummary(const AsteroidSearchResult& result, const std::string& outputFile);
// The same for any search: how it ended and how many `what` ("event", "appulse") it wrote
// to `outputFile`, the file it leaves ("" for none: "no file was written"), with the time
// searched when `span` is given. A search stopped as its catalogue changed since it began
// (`catalogueChanged`) says so: "Search stopped: the star catalogue has changed since the
// search began. 2 events written to PRDEVENT.001."
std::string SearchSummary(AsteroidSearchResult::Outcome outcome, int written, const std::string& outputFile,
                          const std::string& what = "event", const SearchSpan* span = nullptr,
                          bool catalogueChanged = false);

// The warning shown when the search dates are not covered by the planet coordinate files.
std::string PlanetFilesWarning(double firstDate, double lastDate);

}  // namespace tarven
