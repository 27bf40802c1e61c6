// The path file (\asteroid\path.tmp, and *.Pth files saved from the path window) whose
// limits the event plot joins.
#include <cstdint>

#include "display/event_plot.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  for (int k = 0; k < 4; ++k) (void)PathLimitPoints(text, k);
  return 0;
}
