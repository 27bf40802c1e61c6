// Report lines straight to their decoders (without the file checks in front): the first
// three lines as the header lines, the others as observer lines, reduced.
#include <cstdint>

#include "support.h"
#include "observations/observation_line.h"
#include "observations/report_file.h"
#include "observations/report_header.h"
#include "reduction/chord_reduction.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  const std::string_view text = fuzz::Text(data, size);
  // Splits at each newline, drops a trailing carriage return and keeps at most 300 lines. Testing
  // at <= size keeps a last empty line: "a\n" gives "a" and "", and empty input gives one empty
  // line.
  for (size_t at = 0; at <= text.size() && lines.size() < 300;) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  while (lines.size() < 3) lines.emplace_back();
  EventFields event;
  FitControls fit;
  (void)DecodeHeader(lines[0], lines[1], lines[2], event, fit);
  (void)StoredFitResults(lines[1], lines[2]);
  (void)ConvertOlderHeader2(lines[1]);
  // Only the lines after the three headers are observer lines. With three lines or fewer,
  // observers is empty.
  std::vector<std::string> observers(lines.begin() + 3, lines.end());
  for (std::string& line : observers) {
    ObserverFields fields;
    DecodeObservation(line, fields);
    (void)ConvertOlderLine(line);
    (void)ConvertOldestLine(line, 1);
    // Each observer line is replaced by its normalised form, so InitialPlot receives the
    // normalised lines.
    line = NormalisedLine(line);
  }
  ReductionReference reference;
  // Fixed planet and moon names and a fixed date are passed, so the reduction depends only on the
  // input.
  ChordReduction reduction = InitialPlot(event, "Saturn", "Titan", observers, CivilDate{2025, 2, 3}, reference);
  Center(reduction);
  return 0;
}
