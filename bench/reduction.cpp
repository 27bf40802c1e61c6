// The operations every redraw of the observation plot runs: one fit step over 100 chords
// (200 rows, all seven parameters ticked, plus a few misses to scan), the drawing itself
// on a canvas that discards it, and the reduction of 100 report lines.
#include <benchmark/benchmark.h>

// GCC 12 wrongly reports overlapping copies when short literals replace parts of a line.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cmath>
#include <string>
#include <vector>

#include "reduction/chord_reduction.h"
#include "reduction/ellipse_fit.h"
#include "reduction/observation_plot.h"
#include "support/counting_canvas.h"

namespace {

using namespace tarven;

constexpr double kDeg = 3.14159265358979323846 / 180;

std::string Line(int number, char dFlag) {
  std::string L(149, ' ');
  const std::string n = std::to_string(number % 1000);
  L.replace(3 - n.size(), n.size(), n);
  L.replace(3, 8, "Observer");
  L[83] = dFlag;
  L[102] = dFlag == 'D' ? 'R' : ' ';
  return L;
}

// `n` west-to-east chords across an ellipse of 150 x 120 km at PA 30, and `misses`
// tracks beyond it; a second star's frame shown, so all seven parameters are ticked.
struct Chords {
  ChordReduction red;
  std::vector<std::string> lines;
};

Chords MakeChords(int n, int misses) {
  Chords c;
  const double a = 75, b = 60, pa = 30 * kDeg;
  auto add = [&](const std::string& L, double y, double x1, double x2) {
    c.lines.push_back(L);
    c.red.ChordX.push_back({static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(x1 - 600),
                            static_cast<float>(x2 + 600)});
    c.red.ChordY.push_back({static_cast<float>(-y), static_cast<float>(-y), static_cast<float>(-y),
                            static_cast<float>(-y)});
    c.red.MotionX.push_back({10, 10});
    c.red.MotionY.push_back({0, 0});
    c.red.CloudFlag.push_back({false, false});
    c.red.PredictedFlag.push_back({false, false});
    c.red.ObserverNumber.push_back(std::to_string(c.lines.size()));
    c.red.EventTime.push_back({12, 12, 12, 12});
  };
  for (int i = 0; i < n; ++i) {
    const double y = -60 + 120.0 * (i + 0.5) / n;
    // Where the line y = const meets the ellipse: solve along x.
    double lo = 0, hi = 200, xr = 0, xl = 0;
    for (int side : {1, -1}) {
      lo = 0;
      hi = 200;
      for (int k = 0; k < 60; ++k) {
        const double x = side * (lo + hi) / 2;
        const double u = x * std::sin(pa) + y * std::cos(pa), v = x * std::cos(pa) - y * std::sin(pa);
        ((u / a) * (u / a) + (v / b) * (v / b) < 1 ? lo : hi) = (lo + hi) / 2;
      }
      (side > 0 ? xr : xl) = side * (lo + hi) / 2;
    }
    add(Line(i + 1, 'D'), y, xl, xr);
  }
  for (int i = 0; i < misses; ++i) add(Line(n + i + 1, 'M'), 50 + 5 * i, -100, -100);
  c.red.HalfExtent = 80;
  return c;
}

void BM_FitStep(benchmark::State& state) {
  const Chords c = MakeChords(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FitStepInput in;
  in.fit.X = "1";
  in.fit.Y = "-2";
  in.fit.Major = "148";
  in.fit.Minor = "122";
  in.fit.PA = "28";
  in.fit.StarSep = "10";
  in.fit.StarPA = "45";
  in.fit.MultipleStarShown = true;
  in.parallax = "8.794";
  for (auto _ : state) {
    const FitStep st = GetVariations(in, c.red, c.lines);
    benchmark::DoNotOptimize(st.correction);
  }
}
BENCHMARK(BM_FitStep)->Args({100, 0})->Args({100, 5})->Args({900, 0})->Unit(benchmark::kMicrosecond);

void BM_PlotOnCanvas(benchmark::State& state) {
  const Chords c = MakeChords(100, 5);
  PlotInput in;
  in.reduction = &c.red;
  in.lines = &c.lines;
  in.parallax = "8.794";
  PlotState st;
  testing::CountingCanvas canvas(600, 600, 6, 12);
  for (auto _ : state) {
    const PlotResult r = Plot(canvas, in, st);
    benchmark::DoNotOptimize(r.GeocentricX);
  }
}
BENCHMARK(BM_PlotOnCanvas)->Unit(benchmark::kMicrosecond);

void BM_Reduction(benchmark::State& state) {
  EventFields e;
  e.Year = "2023";
  e.Month = "7";
  e.Day = "5";
  e.Hr = "12";
  e.RAH = "18";
  e.RAM = "30";
  e.DD = "-20";
  e.DRA = "0.25";
  e.DDec = "-5";
  e.Parallax = "4";
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    std::string L = Line(i + 1, 'D');
    L.replace(41, 10, "+145 0 0.0");
    L.replace(52, 9, "-37 0 0.0");
    L.replace(74, 9, "12 0 1.00");
    L.replace(93, 9, "12 0 9.00");
    lines.push_back(L);
  }
  ReductionReference ref;
  for (auto _ : state) {
    const ChordReduction r = InitialPlot(e, "", "", lines, CivilDate{}, ref);
    benchmark::DoNotOptimize(r.CentreX);
  }
}
BENCHMARK(BM_Reduction)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
