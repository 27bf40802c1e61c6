// Event records: every 440-byte record of the input decoded as the searches' duplicate
// check and the tools decode them, and written again.
#include <cstdint>

#include "support.h"
#include "search/event_record.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Text(data, size);
  for (size_t at = 0; at < bytes.size(); at += kEventRecordLength) {
    const std::string_view record = bytes.substr(at, kEventRecordLength);
    (void)FirstMisplacedLineEnd(record);
    EventRecord r;
    std::string problem;
    if (DecodeEventRecord(record, r, &problem)) {
      const std::string again = EncodeEventRecord(r);
      EventRecord back;
      (void)DecodeEventRecord(again, back, &problem);
    }
  }
  return 0;
}
