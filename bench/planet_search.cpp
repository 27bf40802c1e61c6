// The planet occultation search: one year of Jupiter and Saturn with all their moons
// (the planets to magnitude 12, the moons to 27: every star) against the sample Tycho-2
// catalogue (603,418 stars to V 10.5), with the DE405 file open as the program has it.
// Reported in seconds per year and in microseconds per body-day. The appulse search: one
// year of every planet, stars to magnitude 8 within 30', the same catalogue and file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/jpl.h"
#include "app/settings.h"
#include "components/astro_time.h"
#include "search/appulse_search.h"
#include "search/planet_search.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

void BM_PlanetSearchOneYear(benchmark::State& state) {
  testing::TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "planets/JPL DE405.dat",
                        "planets/Satellites.dat", "planets/Satellites.crc", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  OpenEphemeris();
  for (const char* planet : {"Jupiter", "Saturn"}) {
    PutINIValue(planet, "MagLimit", "12");
    PutINIValue(planet, "Moons", "1111111111111111");
  }
  PlanetSearchRequest rq;
  rq.firstPlanet = 5;
  rq.lastPlanet = 6;
  rq.outputFile = (folder.path() / "PLANETS.PLA").string();
  rq.searchStartJD = JulianDayFromDate(2026, 1, 1);
  rq.searchEndJD = JulianDayFromDate(2027, 1, 1) - 1;
  rq.showMessages = false;
  double events = 0, bodyDays = 0, stars = 0, candidates = 0, seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.outcome != PlanetSearchResult::Outcome::Completed) state.SkipWithError(r.message.c_str());
    events += r.eventsWritten;
    bodyDays += static_cast<double>(r.bodyDays);
    stars += static_cast<double>(r.starsRead);
    candidates += static_cast<double>(r.candidates);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["events_per_year"] = events / n;
  state.counters["body_days"] = bodyDays / n;
  state.counters["candidates"] = candidates / n;
  state.counters["stars_read"] = stars / n;
  state.counters["us_per_body_day"] = bodyDays > 0 ? seconds * 1e6 / bodyDays : 0;
  if (getenv("TARVEN_BENCH_KEEP")) std::filesystem::copy_file(rq.outputFile, getenv("TARVEN_BENCH_KEEP"), std::filesystem::copy_options::overwrite_existing);
  CloseEphemeris();
}
BENCHMARK(BM_PlanetSearchOneYear)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AppulseSearchOneYear(benchmark::State& state) {
  testing::TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "planets/JPL DE405.dat", "DeltaT.dat",
                        "DeltaTA.dat"})
    folder.CopyFromSample(f);
  OpenEphemeris();
  AppulseRequest rq;
  rq.firstPlanet = 1;
  rq.lastPlanet = 9;
  rq.outputFile = (folder.path() / "appulses.txt").string();
  rq.magLimit = 8;
  rq.separationLimit = 30;
  rq.searchStartJD = JulianDayFromDate(2026, 1, 1);
  rq.searchEndJD = JulianDayFromDate(2027, 1, 1) - 1;
  rq.showMessages = false;
  double appulses = 0, stars = 0;
  for (auto _ : state) {
    std::filesystem::remove(rq.outputFile);
    const AppulseResult r = FindAppulses(rq);
    if (r.outcome != AppulseResult::Outcome::Completed) state.SkipWithError(r.message.c_str());
    appulses += r.appulsesListed;
    stars += static_cast<double>(r.starsRead);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["appulses_per_year"] = appulses / n;
  state.counters["stars_read"] = stars / n;
  CloseEphemeris();
}
BENCHMARK(BM_AppulseSearchOneYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
