// Reading the bundled Tycho-2-format catalogue: the stars of a small region through the
// zone index (what a search day, a region lookup or a chart does), and a star by its
// Hipparcos number. Run by hand: build/bin/bench_star_catalogue
#include <benchmark/benchmark.h>

#include <cmath>

#include "components/star_catalogue.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;

namespace {

// Opens the catalogue and reads the rows of a 2 x 2 degree box around RA 280, Dec +38.
void BM_RegionOfTwoDegrees(benchmark::State& state) {
  std::vector<StarRecord> span;
  for (auto _ : state) {
    StarCatalogue cat;
    if (!cat.Open(SampleData("starcats/Tycho2.dat"), SampleData("starcats/Tycho2.inx"))) {
      state.SkipWithError(cat.error().c_str());
      return;
    }
    size_t n = 0;
    for (int row = StarRow(39.0); row <= StarRow(37.0); ++row) {
      cat.ReadRowSpan(row, 278, 282, span);
      n += span.size();
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_RegionOfTwoDegrees);

void BM_HipparcosLookup(benchmark::State& state) {
  StarCatalogue cat;
  cat.Open(SampleData("starcats/Tycho2.dat"));
  int32_t hip = 1;
  for (auto _ : state) {
    std::string error;
    auto r = HipparcosRecord(SampleData("starcats/Hipparcos Index.dat"), hip, cat.RecordCount(), error);
    if (r && *r > 0) benchmark::DoNotOptimize(cat.ReadStar(*r));
    hip = hip % 118000 + 997;
  }
}
BENCHMARK(BM_HipparcosLookup);

}  // namespace

BENCHMARK_MAIN();
