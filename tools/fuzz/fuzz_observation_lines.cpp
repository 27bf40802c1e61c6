// A file of observation lines in the 80-column format of the Minor Planet Center, as the
// astrometry entry window lists and decodes it.
#include <cstdint>

#include "support.h"
#include "local/astrometry.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> items = SplitObservationFile(fuzz::Text(data, size));
  size_t n = 0;
  for (const std::string& item : items) {
    if (++n > 200) break;
    for (int shift : {0, 1, 5, 15}) (void)DecodeObservationLine(item, shift);
  }
  return 0;
}
