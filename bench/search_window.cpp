// The asteroid search started from the search window, drawn offscreen, as a user starts
// it: a one-year search of the first asteroids of the sample main element file against
// the sample Tycho-2 catalogue with the DE405 file open, the window showing the progress
// of the search's worker threads until it ends. Reported as bench_asteroid_search reports
// the core search (wall-clock milliseconds per asteroid-year), on one thread and on all
// cores, so that the two can be compared.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstdlib>

#include "app/jpl.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "search/search_state.h"
#include "search/windows/frmSearch.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

void BM_SearchWindowOneYear(benchmark::State& state) {
  testing::TempProgramFolder folder;
  for (const char* f : {"tarven.ini", "asteroid/Asteroid.dat", "starcats/Tycho2.dat", "starcats/Tycho2.inx",
                        "planets/2450000.xyz", "planets/2460000.xyz", "planets/JPL DE405.dat", "DeltaT.dat",
                        "DeltaTA.dat"})
    folder.CopyFromSample(f);
  OpenEphemeris();
  Project().Tycho2Available = true;
  ScriptedPrompts prompts;
  double wall = 0, asteroids = 0;
  for (auto _ : state) {
    frmSearch window;
    window.show();
    window.searchThreads = static_cast<int>(state.range(1));
    SearchValues().FirstAsteroid = 1;
    SearchValues().LastAsteroid = static_cast<int32_t>(state.range(0));
    SearchValues().MinDiameter = 0;
    window.txtY1->setText("2025");
    window.txtM1->setText("1");
    window.txtD1->setText("1");
    window.txtY2->setText("2026");
    window.txtM2->setText("1");
    window.txtD2->setText("1");
    const std::string file = (folder.path() / "PRDEVENT.BEN").string();
    std::remove(file.c_str());
    prompts.ChooseNext(FileChoice{file, 1});
    const auto start = std::chrono::steady_clock::now();
    window.cmdSearchAsteroids->click();
    window.WaitForSearch();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    asteroids += static_cast<double>(state.range(0));
    if (!prompts.messages().empty()) state.SkipWithError(prompts.messages().front().c_str());
  }
  state.counters["ms_per_asteroid_year"] = wall * 1000 / asteroids;
  CloseEphemeris();
}
// Arguments: number of asteroids; worker threads (0: one per core).
BENCHMARK(BM_SearchWindowOneYear)->Args({100, 1})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SearchWindowOneYear)->Args({100, 8})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SearchWindowOneYear)->Args({1000, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SearchWindowOneYear)->Args({1000, 8})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
