// The historical observations file Observations.dat: indexed, listed, each event read
// back as the record window's historical list reads it, and re-sorted and re-indexed.
#include <cstdint>

#include "support.h"
#include "observations/historical_file.h"
#include "observations/observation_line.h"
#include "observations/report_header.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view text = fuzz::Text(data, size);
  std::string index;
  const fs::path path = fuzz::WriteHistoricalFile(text, index);
  for (int key = 0; key < 4; ++key) (void)OrderHistoricalIndex(index, key);
  const HistoricalList list = OrderHistoricalIndex(index, kSortByDate);
  size_t n = 0;
  for (const HistoricalListItem& item : list.items) {
    if (++n > 50) break;
    std::string error;
    if (const auto event = ReadHistoricalEvent(path, item.record, &error)) {
      EventFields fields;
      FitControls fit;
      (void)DecodeHeader(event->header1, event->header2, event->header3, fields, fit);
      for (const std::string& line : event->lines) {
        ObserverFields observer;
        DecodeObservation(line, observer);
      }
      (void)HistoricalPictureName(event->header1);
    }
    (void)ReadHistoricalHeaders(path, item.record);
  }
  (void)SortHistoricalBlocks(text);
  std::string error;
  (void)ReIndexHistoricalFile(path, HistoricalIndexPath(), &error);
  (void)SortHistoricalFile(path, &error);
  return 0;
}
