// The catalogue lookup window's region lookups (a box on the equator, one across 0h and
// one at the pole, where the box is the whole circle), the star chart of 10 x 10 degrees
// drawn on a recording canvas, and the XEL block of an event. Run by hand:
// build/bin/bench_lookup_chart_export
#include <benchmark/benchmark.h>

#include "common/files.h"
#include "display/event_reader.h"
#include "display/star_chart.h"
#include "display/xel_export.h"
#include "elements/catalogue_lookup.h"
#include "support/recording_canvas.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TestData;

namespace {

struct SampleFolder {
  fs::path previous = ProgramFolder();
  SampleFolder() { SetProgramFolder(SampleData("")); }
  ~SampleFolder() { SetProgramFolder(previous); }
};

void Region(benchmark::State& state, RegionQuery q) {
  SampleFolder sample;
  size_t n = 0;
  for (auto _ : state) n = ListRegion(q).stars.size();
  state.counters["stars"] = static_cast<double>(n);
}
void BM_RegionOnTheEquator(benchmark::State& s) { Region(s, {"6", "0", "0", "0", "30"}); }
void BM_RegionAcross0h(benchmark::State& s) { Region(s, {"0", "2", "0", "5", "0"}); }
void BM_RegionAtThePole(benchmark::State& s) { Region(s, {"0", "0", "0", "89", "45"}); }
BENCHMARK(BM_RegionOnTheEquator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionAcross0h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionAtThePole)->Unit(benchmark::kMillisecond);

void BM_StarChart10x10(benchmark::State& state) {
  SampleFolder sample;
  StarChartRequest rq;
  rq.centreRA = 1.9f;
  rq.centreDec = 0.45f;
  rq.halfWidth = 5;
  rq.magLimit = 8.5f;
  rq.title = "chart";
  for (auto _ : state) {
    tarven::testing::RecordingCanvas canvas(9000, 9000);
    benchmark::DoNotOptimize(PlotStarChart(canvas, rq));
  }
}
BENCHMARK(BM_StarChart10x10)->Unit(benchmark::kMillisecond);

void BM_XELBlockOfAnAsteroidEvent(benchmark::State& state) {
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = TestData("display/PRDEVENT.SAMPLE").string();
  OpenElementFile(file, req);
  CurrentEvent ev;
  ReadEvent(file, 9, {}, {}, ev);
  for (auto _ : state) benchmark::DoNotOptimize(WriteXELEvent(ev));
}
BENCHMARK(BM_XELBlockOfAnAsteroidEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
