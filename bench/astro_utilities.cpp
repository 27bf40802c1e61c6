// Costs of the positional astronomy operations the searches call per event or per step.
#include <benchmark/benchmark.h>

#include "components/astro_utilities.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

// Delta T with the sample tables present: a look at both files' stamps, then the cached tables.
void BM_DeltaTSeconds(benchmark::State& state) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("DeltaT.dat");
  folder.CopyFromSample("DeltaTA.dat");
  int m = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DeltaTSeconds(2000 + m % 30, 1 + m % 12, 15));
    ++m;
  }
}
BENCHMARK(BM_DeltaTSeconds);

void BM_ConstellationName(benchmark::State& state) {
  float ra = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConstellationName(ra, -0.3f, 0));
    ra += 0.01f;
    if (ra > 6.28f) ra = 0;
  }
}
BENCHMARK(BM_ConstellationName);

void BM_JulianDayAndDateText(benchmark::State& state) {
  float d = 1;
  for (auto _ : state) {
    double jd = JulianDayFromDate(2024, 3, d);
    benchmark::DoNotOptimize(DateTextFromJulianDay(jd, 0));
    d = d > 28 ? 1 : d + 1;
  }
}
BENCHMARK(BM_JulianDayAndDateText);

void BM_FormatSexagesimal(benchmark::State& state) {
  double v = -89.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatSexagesimal(v, 3, 2));
    v = v > 89 ? -89.5 : v + 0.123;
  }
}
BENCHMARK(BM_FormatSexagesimal);

void BM_PrecessToDate(benchmark::State& state) {
  for (auto _ : state) {
    double ra = 1.0, dec = 0.5;
    PrecessToDate(ra, dec, 0, 0, 2000.0f, 2460000.5);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_PrecessToDate);

}  // namespace

BENCHMARK_MAIN();
