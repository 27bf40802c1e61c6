// The index observations.inx of the sample historical file: ordered by each key and
// every event it names read.
#include <cstdint>

#include "support.h"
#include "observations/historical_file.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path observations = fuzz::LinkSourceFile("data/asteroid/Observations.dat", kHistoricalFile);
  const std::string_view index = fuzz::Text(data, size);
  fuzz::WriteProgramFile(kHistoricalIndexFile, index);
  for (int key = -1; key <= 4; ++key) {
    const HistoricalList list = OrderHistoricalIndex(index, key);
    size_t n = 0;
    for (const HistoricalListItem& item : list.items) {
      if (++n > 50) break;
      std::string error;
      (void)ReadHistoricalEvent(observations, item.record, &error);
      (void)ReadHistoricalHeaders(observations, item.record);
    }
  }
  return 0;
}
