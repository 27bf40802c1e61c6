// The observatory-code editor's round trip: the file opened and saved with no change is
// written back byte for byte (records that cannot be a site included), and every record
// that is a site survives its list line (the numbers the line shows make the same record).
// A difference stops the run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/observatory_codes.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view bytes = fuzz::Text(data, size);
  const fs::path path = fuzz::WriteProgramFile(kObservatoryFile, bytes);
  std::string warning;
  const ObservatoryTable loaded = ReadObservatoryRecords(path, &warning);
  ObservatoryTable saved{};
  for (int k = 0; k < kObservatoryCodes; ++k) {
    const std::string line = ObservatoryListLine(k, loaded[k]);
    const auto record = ObservatoryRecordToSave(k, line, loaded[k]);
    if (!record) std::abort();
    saved[k] = *record;
    if (ObservatoryRecordFault(loaded[k], nullptr, nullptr).empty()) {
      const auto again = ObservatoryRecordOfLine(line);
      if (!again || !(*again == loaded[k])) std::abort();
    }
  }
  // The file's records as they stand; the records a short file does not hold whole read
  // as zeros (the editor says so, and that Save writes the whole file).
  const size_t whole = std::min<size_t>(bytes.size(), kObservatoryCodes * kObservatoryRecordLength) /
                       kObservatoryRecordLength * kObservatoryRecordLength;
  std::string expected(bytes.substr(0, whole));
  expected.resize(kObservatoryCodes * kObservatoryRecordLength, '\0');
  if (ObservatoryTableBytes(saved) != expected) std::abort();
  return 0;
}
