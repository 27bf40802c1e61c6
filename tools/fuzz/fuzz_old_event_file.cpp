// An event file of the older layout, inspected and converted in place as the display's
// conversion command does.
#include <cstdint>

#include "display/old_event_file.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view text = fuzz::Text(data, size);
  std::string converted, problem;
  int64_t records = 0;
  (void)ConvertOldEventText(text, converted, records, problem);
  const fs::path path = fuzz::WriteProgramFile("\\asteroid\\PRDEVENT.OLD", text);
  (void)InspectEventFileLayout(path);
  (void)ConvertOldEventFile(path);
  return 0;
}
