// Loading the moons' tables (\planets\Satellites.dat, 13.5 MB) as the satellite component
// does on first use: the file read, every table decoded and checked.
#include <benchmark/benchmark.h>

#include "components/satellites.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

void BM_LoadMoonTables(benchmark::State& state) {
  const fs::path file = testing::SampleData("planets/Satellites.dat");
  for (auto _ : state) benchmark::DoNotOptimize(OpenSatelliteTables(file));
  if (!OpenSatelliteTables(file)) state.SkipWithError("the tables do not load");
  ResetSatelliteTables();
}
BENCHMARK(BM_LoadMoonTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
