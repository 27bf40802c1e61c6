#pragma once
// The asteroid occultation search. For every element record of the range whose diameter
// reaches the minimum it makes the asteroid's ephemeris in memory (the records of the
// ephemeris file, one every 10 days, and the path of the orbit), takes the asteroid's
// place for every day from the path, reads the catalogue stars near each day's stretch of
// path, follows the asteroid relative to each star in the fundamental plane (hour by
// hour from the daily places) and refines every star it passes within 20 Earth radii
// (plus the allowance); the events are appended to the event file.
//
// RunAsteroidSearch is the one search loop: the star source (a Tycho-2-format catalogue,
// and others to come) is what differs between the searches. It may search several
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

#include "search/asteroid_event.h"

namespace tarven {

// A catalogue star as the day scan sees it.
struct ScanStar {
  double ra = 0, dec = 0;      // radians: J2000 catalogue place, ra with the pass's offset added
  double offset = 0;           // the offset added to ra (0, 2 pi or -2 pi)
  float pmRA = 0, pmDec = 0;   // arcseconds per year (pmRA the rate of the coordinate itself)
  float parallax = 0;          // radians, 0 when the catalogue gives none
  float magV = 0, magP = 0;
  int32_t number = 0;          // with `flags`, what the repeat memory compares
  uint8_t flags = 0;
};

// Where the stars of a search come from. One source serves one thread.
class StarSource {
 public:
  virtual ~StarSource() = default;
  // Hands to `visit`, in catalogue order, every star of the part of the catalogue that a
  // day's window covers: right ascensions raLo to raHi (radians, 0 <= raLo < 2 pi, raHi
  // possibly carried above 2 pi), declinations decLo to decHi. A star may lie outside the
  // window (the search tests it); its right ascension is carried by 2 pi where the window
  // is. Stops when visit returns false. False, with a message, when a file cannot be read.
  virtual bool ScanWindow(double raLo, double raHi, double decLo, double decHi,
                          const std::function<bool(const ScanStar&)>& visit, int64_t& starsRead,
                          std::string& error) = 0;
  // The identifier text of a star (the record's star identifier and the list line).
  virtual std::string Identifier(const ScanStar& star) const = 0;
};

// Makes the source of one thread (files opened); nullptr with a message when it cannot.
using StarSourceMaker = std::function<std::unique_ptr<StarSource>(std::string& error)>;

// The source of the Tycho-2-format catalogues: Tycho-2 (tycho2 true) or Goffin's
// catalogue, read by the rows of the zone index and the spans of right ascension of each
// day (two passes when the day crosses 0h). The index is read once and shared by the
// sources a maker makes; nullptr with a message when a file is missing or damaged.
StarSourceMaker Tycho2StarSource(bool tycho2, std::string& error);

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
};

// The search loop with the stars of `stars` (see the top of this file).
AsteroidSearchResult RunAsteroidSearch(const AsteroidSearchRequest& request, const StarSourceMaker& stars,
                                       SearchProgress* progress = nullptr);

// SearchAsteroidsTycho2: the search against Tycho-2 or Goffin's catalogue (request.tycho2).
AsteroidSearchResult SearchAsteroidsTycho2(const AsteroidSearchRequest& request, SearchProgress* progress = nullptr);

// The status line of a search's end: how it ended and how many events it wrote to the
// event file ("Search completed: 3 events written to PRDEVENT.001").
std::string SearchSummary(const AsteroidSearchResult& result, const std::string& outputFile);

// The warning shown when the search dates are not covered by the planet coordinate files.
std::string PlanetFilesWarning(double firstDate, double lastDate);

// The row scan of a day whose right ascensions run from raLo to raHi (radians, raHi
// possibly carried above 2 pi). The whole degrees of the index entries:
// k0 = floor(raLo deg - 0.02) (+360 when negative), k1 = floor(raHi deg + 0.99) (-360 when
// above 360).
void RowScanDegrees(double raLo, double raHi, int& k0, int& k1);

// The passes over a row, from the index entries e0 (the row's start), e1 (degree k0, read
// when k0 <= 360), e2 (degree k1) and e3 (the row's end), each with the offset added to
// the right ascension of every star read in it:
// - k0 above 360 (the window lies wholly beyond 0h, carried): e0..e2 with 2 pi;
// - e1 < e2, or e1 = e2 with k0 <= k1 (one span; e1 = e2 when it holds no star): e1..e2;
// - otherwise the window crosses 0h: e0..e2 and e1..e3. A window carried across 0h adds
//   2 pi to the stars of the first pass; a window that begins less than 0.02 degree after
//   0h without being carried keeps the first pass's stars as they are and takes those of
//   the second back by 2 pi, so that no star of the window is missed.
struct RowPass {
  enum class Bound { E0, E1, E2, E3 };
  Bound from = Bound::E0, to = Bound::E2;
  double offset = 0;
};
int ChooseRowPasses(int k0, int k1, int32_t e1, int32_t e2, double raHi, RowPass (&passes)[2]);

}  // namespace tarven
