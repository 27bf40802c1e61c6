#pragma once
// SearchAsteroidsTycho2: the asteroid occultation search against a Tycho-2-format
// catalogue (Tycho-2 or Goffin's catalogue). For every element record of the range whose
// diameter reaches the minimum it writes the asteroid's ephemeris file (one place every
// 10 days), interpolates a place for every day by the parabola through three places,
// reads the catalogue stars near each day's stretch of path (the rows of the zone index
// the day's declinations cross, the right-ascension spans of the day, in two passes when
// the day crosses 0h), follows the asteroid relative to each star in the fundamental
// plane and hands the stars it passes within 20 Earth radii (plus the allowance) to
// AsteroidEvent, which appends the events to the event file.
//
// The run lets the window process pending events before each asteroid, once a day and
// for every star inside a day's window, and stops when the abort flag is set; an abort
// closes every file and keeps the records written.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "search/asteroid_event.h"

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
  // The abort flag: cleared when the search starts, polled after pending events ran.
  std::atomic<bool>* abort = nullptr;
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
  double ephemerisSeconds = 0;            // time spent making and reading ephemeris files
  double scanSeconds = 0;                 // time spent on the days (catalogue scan, refinement)
  double refineSeconds = 0;               // of which in the refinement of the candidates
};

AsteroidSearchResult SearchAsteroidsTycho2(const AsteroidSearchRequest& request, SearchProgress* progress = nullptr);

// The warning shown when the search dates are not covered by the planet coordinate files.
std::string PlanetFilesWarning(double firstDate, double lastDate);

// The right ascensions of the three samples of an interval at the 0h crossing: values
// carried above 2 pi from the previous interval are first taken back; then, when a
// sample lies more than pi from the third, every sample below pi is carried above 2 pi,
// so that the three run on without a jump.
void CarryAcrossZeroHours(double& s0, double& s1, double& s2);

// The parabola through three samples 10 days apart (at tau = 0, 10 and 20 days): the
// coefficients in single precision, c2 = (s2 - 2 s1 + s0) / 200, c1 = (s1 - s0) / 10 -
// 10 c2; the value at tau is s0 + c1 tau + c2 tau^2.
struct IntervalParabola {
  double s0 = 0;
  float c1 = 0, c2 = 0;
  double At(double tau) const { return s0 + c1 * tau + c2 * tau * tau; }
};
IntervalParabola FitInterval(double s0, double s1, double s2);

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
