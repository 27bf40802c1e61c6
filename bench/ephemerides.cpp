// One call of each ephemeris operation the whole-file runs of the display repeat about a
// million times (with the tolerances their callers pass), and the rest for comparison.
#include <benchmark/benchmark.h>

#include "app/jpl.h"
#include "common/files.h"
#include "common/project.h"
#include "components/ephemerides.h"

namespace {

using namespace tarven;

// Dates stepping through 1980-2060 so that no call repeats the one before it.
double NextDate(double& jd) {
  jd += 1.37;
  if (jd > 2473000) jd = 2444300.5;
  return jd;
}

void BM_PlanetEphemeris(benchmark::State& state) {
  const float planet = static_cast<float>(state.range(0));
  const float tolerance = state.range(1) == 0 ? 0.0f : 1e-6f;
  double jd = 2444300.5, ra, dec, distance;
  for (auto _ : state) {
    PlanetEphemeris(NextDate(jd), planet, tolerance, 2, 0, ra, dec, distance);
    benchmark::DoNotOptimize(ra);
  }
}
// planet, tolerance (1: 1e-6 as the display passes; 0: the complete series)
BENCHMARK(BM_PlanetEphemeris)
    ->ArgsProduct({{1, 2, 4, 5, 6, 7, 8, 9}, {1}})
    ->Args({4, 0})
    ->Args({6, 0});

void BM_PlanetEphemerisWithDiskData(benchmark::State& state) {
  double jd = 2444300.5, ra, dec, distance;
  PlanetPhysical disk;
  for (auto _ : state) {
    PlanetEphemeris(NextDate(jd), 6.0f, 0.0001f, 2, -1, ra, dec, distance, disk);
    benchmark::DoNotOptimize(disk);
  }
}
BENCHMARK(BM_PlanetEphemerisWithDiskData);

void BM_PositionFromElements(benchmark::State& state) {
  // (4) Vesta, as the display calls it: geocentric, tolerance 0 (complete Earth series)
  // or 1e-5.
  const float tolerance = state.range(0) == 0 ? 0.0f : 1e-5f;
  double jd = 2444300.5, ra, dec, r, delta;
  float magnitude, phase;
  for (auto _ : state) {
    PositionFromElements(NextDate(jd), 0, 0, 0, 0, 0, 2459800.5, 1.068, 2.1531830, 0.0884019,
                         0.124630, 1.811640, 2.639928, 3.2f, 0.32f, 5.0f, tolerance, ra, dec, r,
                         delta, magnitude, phase);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_PositionFromElements)->Arg(0)->Arg(1);

void BM_PositionFromElementsTopocentric(benchmark::State& state) {
  double jd = 2444300.5, ra, dec, r, delta;
  float magnitude, phase;
  for (auto _ : state) {
    PositionFromElements(NextDate(jd), -1, 2.6f, 3.6e-5f, -2.4e-5f, 0, 2459800.5, 1.068,
                         2.1531830, 0.0884019, 0.124630, 1.811640, 2.639928, 3.2f, 0.32f, 5.0f, 0,
                         ra, dec, r, delta, magnitude, phase);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_PositionFromElementsTopocentric);

void BM_SunPosition(benchmark::State& state) {
  double jd = 2444300.5, ra, dec;
  for (auto _ : state) {
    SunPosition(NextDate(jd), 3, ra, dec);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_SunPosition);

void BM_LunarPosition(benchmark::State& state) {
  double jd = 2444300.5;
  float ra, dec;
  for (auto _ : state) {
    LunarPosition(NextDate(jd), ra, dec);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_LunarPosition);

void BM_GetPlanetPositionFromDE405(benchmark::State& state) {
  // The sample program folder of the build (build/bin) holds the DE405 excerpt.
  SetProgramFolder(TARVEN_BIN_DIR);
  OpenEphemeris();
  if (!Project().DE405Available) {
    state.SkipWithError("no DE405 file in the program folder");
    return;
  }
  double jd = 2444300.5, ra, dec, distance;
  for (auto _ : state) {
    GetPlanetPosition(NextDate(jd), 5, ra, dec, distance);
    benchmark::DoNotOptimize(ra);
  }
  CloseEphemeris();
}
BENCHMARK(BM_GetPlanetPositionFromDE405);

}  // namespace

BENCHMARK_MAIN();
