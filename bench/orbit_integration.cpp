// The asteroid ephemeris file, made for every asteroid of a search (main element file:
// the orbit integrated from its epoch four years before the search through one year of
// search dates; user file: two-body places), and the generation of a planet coordinate
// block from DE405 and from the built-in theory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "components/jpl_ephemeris.h"
#include "components/orbit_integration.h"
#include "components/planet_coordinates.h"
#include "components/ephemeris_file.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

constexpr double kEpoch = 2459800.5;  // 2022 Aug 9, the epoch of the sample elements
// One year of search dates four years after the epoch, on the 10-day grid and widened
// by 20 days on either side as the search window gives them.
constexpr double kStart = kEpoch + 1460 - 20, kEnd = kEpoch + 1460 + 370 + 20;

void BM_MakeEphemerisFile(benchmark::State& state) {
  testing::TempProgramFolder folder;
  for (const char* f : {"asteroid/Asteroid.dat", "asteroid/UserAsteroid.dat", "planets/2450000.xyz",
                        "planets/2460000.xyz", "planets/2470000.xyz"})
    folder.CopyFromSample(f);
  const bool main = state.range(0) == 1;
  const int record = static_cast<int>(state.range(1));
  for (auto _ : state) {
    auto result = MakeEphemerisFile(record, main ? "\\asteroid\\Asteroid.dat" : "\\asteroid\\UserAsteroid.dat",
                                    main, kStart, kEnd);
    if (!result) state.SkipWithError(result.reason.c_str());
    benchmark::DoNotOptimize(result.Records);
  }
}
// main file (1) or user file (0), element record: (1) Ceres, (2) Pallas, and in the main
// file record 3000, a smaller asteroid.
BENCHMARK(BM_MakeEphemerisFile)->Args({1, 1})->Args({1, 2})->Args({1, 3000})->Args({0, 1})->Unit(benchmark::kMillisecond);

void BM_BuildPlanetCoordinateBlock(benchmark::State& state) {
  JplEphemeris* de = state.range(0) == 1 ? &testing::SampleDE405() : nullptr;
  std::string bytes, why;
  for (auto _ : state) {
    if (!BuildPlanetCoordinateBlock(246, de, bytes, &why)) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
}
// 1: from DE405, 0: from the built-in theory
BENCHMARK(BM_BuildPlanetCoordinateBlock)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlanetPlaces(benchmark::State& state) {
  std::string bytes, why;
  BuildPlanetCoordinateBlock(246, &testing::SampleDE405(), bytes, &why);
  auto block = PlanetCoordinateBlock::Parse(bytes, 246, &why);
  PlanetPlaces places;
  double jd = 2460001.3;
  for (auto _ : state) {
    jd += 0.731;
    if (jd > 2469999) jd = 2460001.3;
    block->Heliocentric(jd, places);
    benchmark::DoNotOptimize(places[0][0]);
  }
}
BENCHMARK(BM_PlanetPlaces);

}  // namespace

BENCHMARK_MAIN();
