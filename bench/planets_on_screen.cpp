// The planet displays: one frame of the moons window (an animation draws one per interval,
// so its frame rate is this), for Jupiter with its main moons and for Saturn with all nine,
// on a canvas that only counts what it is given; and the local times of a planet event at
// the sites of a list (disc and rings, both passes, per site).
#include <benchmark/benchmark.h>

#include <cmath>

#include "common/canvas.h"
#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "display/moon_orbits.h"
#include "local/planet_contacts.h"
#include "local/site_list.h"
#include "support/counting_canvas.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

void BM_MoonsFrame(benchmark::State& state) {
  OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
  const int16_t planet = static_cast<int16_t>(state.range(0));
  const MoonsPlanet* p = FindMoonsPlanet(planet);
  MoonsFrameRequest rq;
  rq.planet = planet;
  rq.semiDiameter = p->semiDiameter;
  rq.flattening = p->flattening;
  rq.sizeFactor = p->sizeFactor;
  rq.rings = p->rings;
  rq.majorOnly = planet == 5;
  rq.palette = MoonsPaletteFor(false, true, true);
  rq.jd = JulianDayFromDate(2024, 12, 19.9f);
  testing::CountingCanvas canvas(10635, 6615, 100, 200);
  for (auto _ : state) {
    rq.jd += 0.1;
    benchmark::DoNotOptimize(DrawMoonsFrame(canvas, rq));
  }
  state.counters["drawn"] = static_cast<double>(canvas.items) / static_cast<double>(state.iterations());
  ResetSatelliteTables();
}
BENCHMARK(BM_MoonsFrame)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_LocalTimesPerSite(benchmark::State& state) {
  CurrentEvent ev;
  ev.ObjectLabel = "       Saturn";
  ev.EventDateText = "1989 Jul 03 ";
  ev.EventJD = JulianDayFromDate(1989, 7, 3);
  ev.StarID = "HIP 92111";
  ev.T0 = 7.6733f;
  ev.X0 = -0.15f, ev.Y0 = 1.51f, ev.X1 = -11.33f, ev.Y1 = -1.13f;
  ev.StarDecOfDate = -22.39 / 57.2957795;
  ev.SubStarLongitude = -116, ev.SubSolarLongitude = 63.5f, ev.SunDec = 22.9f;
  ev.SubEarthLatitude = 25.4f, ev.PolePA = 6.3f;
  std::vector<std::string> sites;
  for (int i = 0; i < 100; ++i)
    sites.push_back(EncodeSiteRecord({"Site " + std::to_string(i), -130 + 0.8 * i, -40 + 0.8 * i, 0, false, 0}));
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocalTimesTableLine(ev, sites[n++ % sites.size()]));
  }
}
BENCHMARK(BM_LocalTimesPerSite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
