// The global summary of an event file of 40,000 events (the most a summary holds), as the
// summary command runs it without the window: every record read through the criteria in
// summary mode, its line built, the date sort with the removal of repeated lines, and the
// formatted text. The events are the 36 of the sample search, repeated over 40 years;
// once in date order per quarter (as a search writes them) and once shuffled. A second
// benchmark times each of the other sorts of the summary window on the shuffled lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "common/files.h"
#include "display/event_reader.h"
#include "local/event_summary.h"
#include "search/event_record.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

std::string MakeFile(bool shuffled) {
  const std::string sample = ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value_or("");
  std::vector<EventRecord> records;
  for (size_t i = 0; i + kEventRecordLength <= sample.size(); i += kEventRecordLength) {
    EventRecord r;
    DecodeEventRecord(std::string_view(sample).substr(i, kEventRecordLength), r);
    records.push_back(r);
  }
  std::vector<std::string> all;
  for (int i = 0; i < 40000; ++i) {
    EventRecord r = records[static_cast<size_t>(i) % records.size()];
    r.dateText = std::to_string(2025 + i / 1000) + r.dateText.substr(4);
    all.push_back(EncodeEventRecord(r));
  }
  if (shuffled) std::shuffle(all.begin(), all.end(), std::mt19937(20));
  std::string out;
  for (const auto& r : all) out += r;
  return out;
}

void BM_GlobalSummary40000(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string path = folder.Write("asteroid/PRDEVENT.big", MakeFile(state.range(0) != 0)).string();
  ReadEventOptions options;
  options.summaryOnly = true;
  SummaryState& s = Summary();
  size_t bytes = 0;
  for (auto _ : state) {
    EventFile file;
    OpenElementFileRequest req;
    req.fileName = path;
    if (!OpenElementFile(file, req).opened) state.SkipWithError("not opened");
    s.SummaryCount = 0;
    s.GlobalSummary = true;
    CurrentEvent ev;
    for (int64_t n = 1; n <= file.NumberOfEvents; ++n)
      if (ReadEvent(file, n, {}, options, ev).outcome == ReadOutcome::Accepted && !AddSummaryLine(s, ev, false)) break;
    CloseElementFile(file);
    SortSummary(s, SummarySort::Date);
    RemoveRepeatedLines(s);
    bytes = FormatSummary(s, false, false).size();
  }
  state.counters["lines"] = s.SummaryCount;
  state.counters["text bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GlobalSummary40000)->Arg(0)->Arg(1)->ArgName("shuffled")->Unit(benchmark::kMillisecond);

void BM_SortShuffled40000(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string path = folder.Write("asteroid/PRDEVENT.big", MakeFile(true)).string();
  SummaryState& s = Summary();
  {
    EventFile file;
    OpenElementFileRequest req;
    req.fileName = path;
    OpenElementFile(file, req);
    ReadEventOptions options;
    options.summaryOnly = true;
    s.SummaryCount = 0;
    CurrentEvent ev;
    for (int64_t n = 1; n <= file.NumberOfEvents; ++n)
      if (ReadEvent(file, n, {}, options, ev).outcome == ReadOutcome::Accepted) AddSummaryLine(s, ev, false);
  }
  const std::vector<int32_t> readOrder(s.SummaryIndex.begin(), s.SummaryIndex.end());
  const auto key = static_cast<SummarySort>(state.range(0));
  for (auto _ : state) {
    std::copy(readOrder.begin(), readOrder.end(), s.SummaryIndex.begin());
    SortSummary(s, key);
  }
  state.counters["lines"] = s.SummaryCount;
}
BENCHMARK(BM_SortShuffled40000)->DenseRange(0, 10)->ArgName("sort")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
