// The rebuild of the main element file from an ASTORB file of the real size: the 3,808
// numbered objects of the sample file followed by small objects up to number 700,000 (the
// part of a real ASTORB the rebuild reads, about 190 MB; the unnumbered objects after it
// are not read), and the extraction of the diameters from the same file. Run by hand:
// build/bin/bench_element_rebuild
#include <benchmark/benchmark.h>

#include <fstream>

#include "common/files.h"
#include "common/text.h"
#include "elements/element_rebuild.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;

namespace {

constexpr long kLastNumber = 700000;

// Writes the large source once.
const fs::path& LargeAstorb() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "tarven-bench-astorb.dat";
    const std::string sample = *ReadFile(SampleData("sources/astorb.dat"));
    const size_t L = sample.find('\n') + 1;
    std::ofstream out(p, std::ios::binary);
    long last = 0;
    for (size_t at = 0; at + L <= sample.size(); at += L) {
      const std::string line = sample.substr(at, L);
      if (Trim(line.substr(0, 6)).empty()) break;
      last = static_cast<long>(Val(line.substr(0, 6)));
      if (last > 32767) break;
      out << line;
    }
    // Small objects: no diameter, H 16 (estimate 5 km).
    std::string small = sample.substr(0, L);
    small.replace(42, 6, " 16.00");
    small.replace(59, 3, "   ");
    for (long n = last + 1; n <= kLastNumber; ++n) {
      small.replace(0, 6, RightField(std::to_string(n), 6));
      out << small;
    }
    std::string unnumbered = small;
    unnumbered.replace(0, 6, "      ");
    out << unnumbered;
    return p;
  }();
  return path;
}

void BM_RebuildFromAstorb(benchmark::State& state) {
  const fs::path source = LargeAstorb();
  tarven::testing::TempProgramFolder folder;
  int64_t written = 0;
  for (auto _ : state) {
    const RebuildResult r = RebuildFromAstorb(source, 25, {699});
    if (!r.ok()) {
      state.SkipWithError(r.message.c_str());
      return;
    }
    written = r.written;
  }
  state.counters["objects"] = static_cast<double>(written);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(source)));
}
BENCHMARK(BM_RebuildFromAstorb)->Unit(benchmark::kMillisecond);

void BM_ExtractDiameters(benchmark::State& state) {
  const fs::path source = LargeAstorb();
  tarven::testing::TempProgramFolder folder;
  for (auto _ : state) {
    const RebuildResult r = ExtractDiameters(source);
    if (!r.ok()) {
      state.SkipWithError(r.message.c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(source)));
}
BENCHMARK(BM_ExtractDiameters)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(fs::temp_directory_path() / "tarven-bench-astorb.dat", ec);
  return 0;
}
