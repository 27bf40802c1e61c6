// The asteroid occultation search: a one-year search of the asteroids of the sample main
// element file (orbits integrated from their 2022 epoch) against the sample Tycho-2
// catalogue (603,418 stars to V 10.5) or the sample PPM zones (38,063 stars to V 8), on
// one thread and on several. Reported in milliseconds of the run's wall-clock time per
// asteroid-year, and, summed over the workers, the time spent making the ephemerides
// (integration), on the day-by-day catalogue scan and, of that, in the refinement of the
// candidates. Run both as the program runs with the sample folder (the DE405 file open:
// the Earth's place from it) and with the built-in planetary theory alone.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include "app/jpl.h"
#include "search/asteroid_search.h"
#include "search/search_helpers.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

void BM_AsteroidSearchOneYear(benchmark::State& state) {
  testing::TempProgramFolder folder;
  for (const char* f : {"asteroid/Asteroid.dat", "starcats",
                        "planets/2450000.xyz", "planets/2460000.xyz", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  const bool withDE405 = state.range(1) != 0;
  if (withDE405) {
    folder.CopyFromSample("planets/JPL DE405.dat");
    OpenEphemeris();
  }
  AsteroidSearchRequest rq;
  rq.outputFile = (folder.path() / "PRDEVENT.BEN").string();
  rq.append = false;
  rq.firstAsteroid = 1;
  rq.lastAsteroid = static_cast<int32_t>(state.range(0));
  rq.minDiameter = 0;
  rq.searchMagLimit = 14;
  rq.asteroidFile = "\\asteroid\\Asteroid.dat";
  rq.mainAsteroidFile = true;
  rq.showMessages = false;
  rq.threads = static_cast<int>(state.range(2));
  const SearchDates dates = GetDates({"2025", "1", "1", "2026", "1", "1"}, true);
  rq.searchStartJD = dates.startJD;
  rq.searchEndJD = dates.endJD;
  // The process's processor time (every thread's) over the runs: against the wall-clock
  // time it tells how many cores the run kept busy, which on a shared machine may be fewer
  // than its threads.
  auto processSeconds = [] {
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  double cpu = 0;
  double wall = 0, ephemeris = 0, scan = 0, refine = 0, asteroids = 0, events = 0, candidates = 0, stars = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processSeconds();
    const AsteroidSearchResult r = state.range(3) != 0 ? SearchAsteroidsPPM(rq) : SearchAsteroidsTycho2(rq);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += processSeconds() - cpuStart;
    if (r.outcome != AsteroidSearchResult::Outcome::Completed) state.SkipWithError(r.message.c_str());
    ephemeris += r.ephemerisSeconds;
    scan += r.scanSeconds;
    refine += r.refineSeconds;
    asteroids += r.asteroidsSearched;
    events += r.eventsWritten;
    candidates += static_cast<double>(r.candidates);
    stars += static_cast<double>(r.starsRead);
  }
  // One asteroid-year: the search covers the year on the 10-day grid, widened by 20 days
  // at either end (the ephemeris spans 40 days more; the days scanned 30 more).
  const double n = asteroids > 0 ? asteroids : 1;
  state.counters["ms_per_asteroid_year"] = wall * 1000 / n;
  state.counters["cpu_ms_per_asteroid_year"] = cpu * 1000 / n;
  state.counters["cores_busy"] = wall > 0 ? cpu / wall : 0;
  state.counters["ephemeris_ms"] = ephemeris * 1000 / n;
  state.counters["scan_ms"] = scan * 1000 / n;
  state.counters["of_which_refine_ms"] = refine * 1000 / n;
  state.counters["events_per_year"] = events / static_cast<double>(state.iterations());
  state.counters["candidates_per_asteroid"] = candidates / n;
  state.counters["stars_read_per_asteroid"] = stars / n;
  if (withDE405) CloseEphemeris();
}
// Arguments: number of asteroids; 1 with the DE405 file open, 0 with the theory alone;
// worker threads (0: one per core); 1 for the PPM zones, 0 for the Tycho-2 catalogue.
BENCHMARK(BM_AsteroidSearchOneYear)->Args({1000, 1, 1, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({1000, 1, 8, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({1000, 0, 1, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({100, 1, 1, 0})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({100, 1, 2, 0})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({100, 1, 4, 0})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({100, 1, 8, 0})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AsteroidSearchOneYear)->Args({1000, 1, 1, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
