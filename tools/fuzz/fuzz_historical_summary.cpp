// The summaries of the historical observations file: each kind built over the events of
// its index, sorted and selected as the summary window does.
#include <cstdint>

#include "support.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view text = fuzz::Text(data, size);
  std::string index;
  const fs::path path = fuzz::WriteHistoricalFile(text, index);
  std::vector<int> records;
  for (const HistoricalListItem& item : OrderHistoricalIndex(index, kSortByDate).items) records.push_back(item.record);
  if (records.size() > 100) records.resize(100);
  for (SummaryKind kind : {SummaryKind::Diameters, SummaryKind::DoubleStars, SummaryKind::Positions}) {
    // With `problems`, so that the messages of events whose dates cannot be read are built too.
    std::vector<std::string> problems;
    std::vector<std::string> lines = BuildSummary(kind, path, records, &problems);
    for (int sort = 0; sort < 3; ++sort) SortSummary(lines, sort);
    for (int select : {0, 2, 3, 4}) {
      const std::vector<bool> selected = SelectSummary(lines, select);
      (void)SummaryCopyText(lines, selected);
    }
  }
  return 0;
}
