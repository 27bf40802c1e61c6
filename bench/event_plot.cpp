// The drawing work of the event plot on a canvas that only counts what it is given (the
// rasterising by the window system comes on top): the Earth with coastlines at
// magnifications 1 and 16, the finder chart from the sample Tycho-2 catalogue (redrawn
// with every plot), the printed page's large chart, and a whole plot of the sample event
// (which also computes and writes the path table).
#include <benchmark/benchmark.h>

#include "common/canvas.h"
#include "components/map_plotter.h"
#include "display/component_ephemerides.h"
#include "display/event_plot.h"
#include "display/event_reader.h"
#include "support/counting_canvas.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

struct Folder {
  Folder() {
    folder.CopyFromSample("maps");
    folder.CopyFromSample("starcats/Tycho2.dat");
    folder.CopyFromSample("starcats/Tycho2.inx");
  }
  testing::TempProgramFolder folder;
};

void BM_DrawEarth(benchmark::State& state) {
  Folder f;
  MapPlotter map;
  testing::CountingCanvas canvas(18000, 13140, 100, 200);
  map.SetMapSurface(canvas, false);
  const int32_t radius = static_cast<int32_t>(0.2 * 18000 * state.range(0));
  for (auto _ : state) map.DrawEarth(radius, 10800, 7200, 48.7f, -12.0f, -93.6f, 16.9f, 49, -8, -1, state.range(0) > 1);
  state.counters["drawn"] = static_cast<double>(canvas.items) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawEarth)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_FinderChart(benchmark::State& state) {
  Folder f;
  MapPlotter map;
  testing::CountingCanvas canvas(18000, 13140, 100, 200);
  map.SetMapSurface(canvas, false);
  // The Milky Way in Sagittarius (crowded) and a field far from it.
  const float ra = state.range(0) ? 4.848f : 2.9f, dec = state.range(0) ? -0.2098f : 0.4f;
  for (auto _ : state) map.DrawStarChart(ra, dec, 2700, 9000, 2340, 1, 14, -1, 0, -1);
  state.counters["stars"] = static_cast<double>(canvas.items) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FinderChart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PrintedChart(benchmark::State& state) {
  Folder f;
  MapPlotter map;
  testing::CountingCanvas canvas(18000, 13140, 100, 200);
  map.SetMapSurface(canvas, true);
  for (auto _ : state) map.DrawStarChart(4.848f, -0.2098f, 9000, 18000, 936, 5, 8, -1, -1, -1);
}
BENCHMARK(BM_PrintedChart)->Unit(benchmark::kMillisecond);

void BM_PlotEvent(benchmark::State& state) {
  Folder f;
  EventFile file;
  OpenElementFileRequest open;
  open.fileName = testing::TestData("display/sample_events.dat").string();
  if (!OpenElementFile(file, open).opened) {
    state.SkipWithError("no sample event file");
    return;
  }
  CurrentEvent ev;
  ReadEventOptions options;
  options.ephemerides = &DisplayEphemerides();
  ReadEvent(file, 1, {}, options, ev);
  static const PlotRequest base = [] {
    PlotRequest r;
    r.plotLongitude = "49";
    r.plotLatitude = "-8.0";
    r.errorRA = "0.05";
    r.errorDec = "0.04";
    return r;
  }();
  PlotRequest rq = base;
  rq.tycho2Available = true;
  rq.usePlotMagnification = true;
  rq.plotMagnification = static_cast<float>(state.range(0));
  PlotMemory memory;
  testing::CountingCanvas canvas(18000, 13140, 100, 200);
  for (auto _ : state) PlotEvent(canvas, rq, ev, memory);
}
BENCHMARK(BM_PlotEvent)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
