// An event file opened and read by the display as a run over the file does: every
// record through the selection criteria, with its track, and a second time summary-only
// with a site's criteria (the first 20; every other record checked as it is read). Then a
// search appends a record to it: a file whose every record was read reads again with the
// record appended, whole.
#include <cstdint>
#include <cstdlib>

#include "display/component_ephemerides.h"
#include "display/event_reader.h"
#include "search/asteroid_event.h"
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
  for (int64_t n = 21; n <= file.NumberOfEvents; ++n) (void)file.RecordProblem(n);
  const bool whole = file.DamagedRecordsMet().empty() && file.CutShortBytes() == 0;
  const int64_t count = file.NumberOfEvents;
  const fs::path path = file.Path();
  CloseElementFile(file);
  if (!whole) return 0;
  static const std::string record = [] {
    EventRecord added;
    added.dateText = "2025 Jan 04";
    added.name = "Appended";
    added.starID = "HIP 110030";
    added.X1 = 0.5;
    added.meanAnomaly = " 123.45678";  // an asteroid with elements
    added.epochYear = "2025";
    added.epochMonth = " 1";
    added.epochDay = " 1.00000";
    return EncodeEventRecord(added);
  }();
  EventFileWriter out;
  if (!out.Open(path, true) || !out.Append(record)) return 0;
  out.Close();
  EventFile again;
  std::string error;
  if (!again.Open(path, &error)) return 0;
  for (int64_t n = 1; n <= again.RecordCount(); ++n) (void)again.RecordProblem(n);  // the count settled
  if (again.RecordCount() != count + 1 || !again.RecordProblem(count + 1).empty() || again.Record(count + 1) != record)
    std::abort();
  return 0;
}
