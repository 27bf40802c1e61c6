// An event file opened and read by the display as a run over the file does: every
// record through the selection criteria, with its track, and a second time summary-only
// with a site's criteria.
#include <cstdint>

#include "display/component_ephemerides.h"
#include "display/event_reader.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EventFile file;
  if (!fuzz::OpenFuzzedEventFile(data, size, file)) return 0;
  ReadEventOptions full;
  full.ephemerides = &DisplayEphemerides();
  ReadEventOptions summary;
  summary.summaryOnly = true;
  SelectionCriteria site;
  site.site = true;
  site.longitude = "40";
  site.latitude = "-10";
  site.distanceKm = true;
  site.km = "500";
  site.magDrop = true;
  site.magDropText = "0.1";
  for (int64_t n = 1; n <= file.NumberOfEvents && n <= 20; ++n) {
    CurrentEvent ev;
    (void)ReadEvent(file, n, {}, full, ev);
    CurrentEvent local;
    (void)ReadEvent(file, n, site, summary, local);
  }
  CloseElementFile(file);
  return 0;
}
