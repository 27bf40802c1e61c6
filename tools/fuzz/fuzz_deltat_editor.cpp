// The Delta T editor's round trip (DeltaT.dat and DeltaTA.dat, separated by the marker):
// a table the reader accepts, opened in the editor and saved with no change, gives the
// same values; so does the same list written in the order the editor's list keeps (sorted
// as text, DeltaT.dat last line first). A difference stops the run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/text.h"
#include "components/deltat.h"
#include "components/deltat_tables.h"
#include "support.h"

using namespace tarven;

namespace {

bool Same(const DeltaTTableData::Yearly& a, const DeltaTTableData::Yearly& b) {
  return a.year == b.year && a.deltaT == b.deltaT;
}
bool Same(const DeltaTTableData::Leap& a, const DeltaTTableData::Leap& b) {
  return a.year == b.year && a.taiMinusUtc == b.taiMinusUtc && a.dUT1 == b.dUT1;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The list as the editor keeps it (sorted as text), saved in that order: DeltaT.dat from
// the last line to the first, DeltaTA.dat from the first to the last.
std::string ListOrderText(std::vector<std::string> lines, bool deltaT) {
  std::sort(lines.begin(), lines.end());
  std::string out;
  if (deltaT) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (const auto f = SplitDeltaTLine(*it)) out += f->year + "\r\n" + f->deltaT + "\r\n";
  } else {
    for (const std::string& line : lines)
      if (const auto f = SplitDeltaTALine(line)) out += f->year + "\r\n" + f->taiMinusUtc + "\r\n" + f->dUT1 + "\r\n";
  }
  return out;
}

// One table's round trip: `part` read as `file` by the table's reader (fault, editor's
// lines, Save's text and the values the model takes).
template <typename Values>
void RoundTrip(std::string_view part, const char* file, bool deltaT,
               std::string (*fault)(std::string_view, std::string_view),
               std::vector<std::string> (*editorLines)(std::string_view, std::string_view, std::vector<std::string>*),
               std::string (*fileText)(const std::vector<std::string>&), Values (*values)(std::string_view)) {
  const std::string text(WithoutByteOrderMark(part));
  if (!fault(text, file).empty()) return;
  const std::vector<std::string> lines = editorLines(text, file, nullptr);
  const Values read = values(text);
  for (const std::string& saved : {fileText(lines), ListOrderText(lines, deltaT)}) {
    if (!fault(saved, file).empty()) std::abort();
    const Values again = values(saved);
    if (!std::equal(again.begin(), again.end(), read.begin(), read.end(),
                    [](const auto& a, const auto& b) { return Same(a, b); }))
      std::abort();
  }
  if (Sorted(editorLines(fileText(lines), file, nullptr)) != Sorted(lines)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  RoundTrip(parts[0], "DeltaT.dat", true, DeltaTTextFault, DeltaTEditorLines, DeltaTFileText, YearlyDeltaT);
  if (parts.size() > 1)
    RoundTrip(parts[1], "DeltaTA.dat", false, DeltaTATextFault, DeltaTAEditorLines, DeltaTAFileText,
              LeapSecondEntries);
  return 0;
}
