// What the display and the local predictions make of each event of an event file: the
// path table and its file, the central point, the plot, the export block, the summary
// lines and the distances of the sample sites.
#include <cstdint>
#include <sstream>

#include "display/component_ephemerides.h"
#include "display/event_plot.h"
#include "display/event_reader.h"
#include "display/path_geometry.h"
#include "display/path_table.h"
#include "display/xel_export.h"
#include "support.h"
#include "local/event_summary.h"
#include "local/site_distances.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The sites are read once per process from the sample MultiLoc.Obs; a CR left by a CRLF ending
  // is cut and blank lines are skipped, so each entry is one site line's text.
  static const std::vector<std::string> sites = [] {
    std::vector<std::string> lines;
    std::istringstream in(fuzz::SourceFile("data/asteroid/MultiLoc.Obs"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }();
  EventFile file;
  // An input the helper cannot open as an event file ends the run.
  if (!fuzz::OpenFuzzedEventFile(data, size, file)) return 0;
  ReadEventOptions options;
  options.ephemerides = &DisplayEphemerides();
  // At most the first four events are viewed; later records are never read here.
  for (int64_t n = 1; n <= file.NumberOfEvents && n <= 4; ++n) {
    CurrentEvent ev;
    // Events not Accepted are skipped, so every view below only gets an event the reader took.
    if (ReadEvent(file, n, {}, options, ev).outcome != ReadOutcome::Accepted) continue;
    PathTableRequest table;
    table.asText = true;
    table.textStep = 5;
    const PathTableResult result = PathTable(ev, table);
    bool truncated = false;
    (void)PathWindowText(result, truncated);
    float longitude = 0, latitude = 0;
    (void)CentralPoint(ev, longitude, latitude);
    bool found = false, centreFound = false;
    float centre = 0;
    std::string line;
    PathAtLongitude(ev, 40, 0, 0.01f, 1, found, centre, line, false, false);
    PathAtLatitude(ev, -10, 0, 0.01f, 1, found, centre, centreFound, line, false, false);
    fuzz::NullCanvas canvas;
    PlotRequest request;
    // The plot site uses the same longitude 40 and latitude -10 as the path crossings above.
    request.plotLongitude = "40";
    request.plotLatitude = "-10";
    request.errorRA = "0.050";
    request.errorDec = "0.040";
    request.hidePath = false;
    // The plot request holds a pointer to the open file, so the file must stay open through the
    // whole loop.
    request.eventFile = &file;
    PlotMemory memory;
    (void)PlotEvent(canvas, request, ev, memory);
    (void)WriteXELEvent(ev);
    double jd = 0;
    (void)SummaryLineOf(ev, true, false, jd);
    (void)SummaryLineOf(ev, false, true, jd);
    (void)ComputeSiteDistances(ev, sites);
  }
  // Closed only after every view, since each plot request pointed at this file.
  CloseElementFile(file);
  return 0;
}
