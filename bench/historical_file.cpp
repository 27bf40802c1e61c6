// The long runs of the historical file: re-sorting and re-indexing a file of 3000 events
// (the most the older program could sort; about 50,000 lines, 7.5 MB), the diameter
// summary of all of them, every event read as the picture run reads them, and one event
// chosen in the list.
#include <benchmark/benchmark.h>

// GCC 12 wrongly reports overlapping copies when short literals are joined to strings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <string>
#include <vector>

#include "common/text.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

std::string Pad(std::string s) {
  s.resize(149, ' ');
  return s;
}

// `events` blocks of 3 header lines, 12 observer lines and a blank line, the dates in a
// scrambled order.
std::string File(int events) {
  std::string text;
  for (int k = 0; k < events; ++k) {
    const int day = (k * 7919) % 3650;
    const std::string h1 = Pad("*" + RightField(std::to_string(k % 900 + 1), 6) + " Object       " +
                               std::to_string(2000 + day / 365) + RightField(std::to_string(day % 365 / 31 + 1), 2) +
                               RightField(std::to_string(day % 28 + 1), 2) + " HIP" + std::to_string(k));
    const std::string h2 = Pad("#  10.0  12.0  100   0.0   0.0 100.0  90.0  10.0              3    1.0   1.0   1.0");
    text += h1 + "\r\n" + h2 + "\r\n" + Pad("^") + "\r\n";
    for (int i = 1; i <= 12; ++i) text += Pad(RightField(std::to_string(i), 3) + "Observer") + "\r\n";
    text += std::string(149, ' ') + "\r\n";
  }
  return text;
}

void BM_SortHistoricalBlocks(benchmark::State& state) {
  const std::string text = File(3000);
  for (auto _ : state) benchmark::DoNotOptimize(SortHistoricalBlocks(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SortHistoricalBlocks)->Unit(benchmark::kMillisecond);

void BM_BuildHistoricalIndex(benchmark::State& state) {
  const std::string text = File(3000);
  for (auto _ : state) benchmark::DoNotOptimize(BuildHistoricalIndex(text));
}
BENCHMARK(BM_BuildHistoricalIndex)->Unit(benchmark::kMillisecond);

void BM_DiameterSummary(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string text = File(3000);
  const auto path = folder.Write("asteroid/Observations.dat", text);
  std::vector<int> records;
  for (const std::string& l : BuildHistoricalIndex(text)) records.push_back(static_cast<int>(Val(l.substr(35))));
  for (auto _ : state) benchmark::DoNotOptimize(BuildSummary(SummaryKind::Diameters, path, records));
}
BENCHMARK(BM_DiameterSummary)->Unit(benchmark::kMillisecond);

// The same summary as the window lists it, of the list's items: each event checked to be
// the one its item names before its line is taken.
void BM_DiameterSummaryOfTheListsItems(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string text = File(3000);
  const auto path = folder.Write("asteroid/Observations.dat", text);
  std::string index;
  for (const std::string& l : BuildHistoricalIndex(text)) index += l + "\r\n";
  const std::vector<HistoricalListItem> items = OrderHistoricalIndex(index, kSortByDate).items;
  std::vector<std::string> problems, changed;
  for (auto _ : state) benchmark::DoNotOptimize(BuildSummary(SummaryKind::Diameters, path, items, &problems, &changed));
}
BENCHMARK(BM_DiameterSummaryOfTheListsItems)->Unit(benchmark::kMillisecond);

}  // namespace

// Every event read as the picture run reads them: the file read once, each event's header
// lines and then the whole event by its line number.
void BM_ReadEveryEvent(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string text = File(3000);
  const auto path = folder.Write("asteroid/Observations.dat", text);
  std::vector<int> records;
  for (const std::string& l : BuildHistoricalIndex(text)) records.push_back(static_cast<int>(Val(l.substr(35))));
  for (auto _ : state) {
    const HistoricalLines lines = *ReadHistoricalLines(path, nullptr);
    std::string error;
    for (int r : records) {
      benchmark::DoNotOptimize(ReadHistoricalHeaders(lines, r));
      benchmark::DoNotOptimize(ReadHistoricalEvent(lines, r, "Observations.dat", &error));
    }
  }
}
BENCHMARK(BM_ReadEveryEvent)->Unit(benchmark::kMillisecond);

// One event chosen in the list: the file read and the event found by its line number.
void BM_ChooseOneEvent(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string text = File(3000);
  const auto path = folder.Write("asteroid/Observations.dat", text);
  const int last = static_cast<int>(Val(BuildHistoricalIndex(text).back().substr(35)));
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(ReadHistoricalEvent(path, last, &error));
}
BENCHMARK(BM_ChooseOneEvent)->Unit(benchmark::kMillisecond);

// The same as the window chooses it: the file read once, the event checked to be the one
// the list item names, then read.
void BM_ChooseOneListedEvent(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string text = File(3000);
  const auto path = folder.Write("asteroid/Observations.dat", text);
  const std::string item = BuildHistoricalIndex(text).back();
  const int last = static_cast<int>(Val(item.substr(35)));
  std::string error;
  for (auto _ : state) {
    const HistoricalLines lines = *ReadHistoricalLines(path, &error);
    benchmark::DoNotOptimize(CheckListedEvent(lines, last, item.substr(0, 35), "Observations.dat"));
    benchmark::DoNotOptimize(ReadHistoricalEvent(lines, last, "Observations.dat", &error));
  }
}
BENCHMARK(BM_ChooseOneListedEvent)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
