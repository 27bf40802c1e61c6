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

bool SameYearly(const std::vector<DeltaTTableData::Yearly>& a, const std::vector<DeltaTTableData::Yearly>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].year != b[i].year || a[i].deltaT != b[i].deltaT) return false;
  return true;
}

bool SameLeaps(const std::vector<DeltaTTableData::Leap>& a, const std::vector<DeltaTTableData::Leap>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].year != b[i].year || a[i].taiMinusUtc != b[i].taiMinusUtc || a[i].dUT1 != b[i].dUT1) return false;
  return true;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  const std::string deltaT(WithoutByteOrderMark(parts[0]));
  if (DeltaTTextFault(deltaT, "DeltaT.dat").empty()) {
    const std::vector<std::string> lines = DeltaTEditorLines(deltaT, "DeltaT.dat");
    const auto values = YearlyDeltaT(deltaT);
    for (const std::string& saved : {DeltaTFileText(lines), ListOrderText(lines, true)}) {
      if (!DeltaTTextFault(saved, "DeltaT.dat").empty()) std::abort();
      if (!SameYearly(YearlyDeltaT(saved), values)) std::abort();
    }
    if (Sorted(DeltaTEditorLines(DeltaTFileText(lines), "DeltaT.dat")) != Sorted(lines)) std::abort();
  }
  if (parts.size() > 1) {
    const std::string deltaTA(WithoutByteOrderMark(parts[1]));
    if (DeltaTATextFault(deltaTA, "DeltaTA.dat").empty()) {
      const std::vector<std::string> lines = DeltaTAEditorLines(deltaTA, "DeltaTA.dat");
      const auto values = LeapSecondEntries(deltaTA);
      for (const std::string& saved : {DeltaTAFileText(lines), ListOrderText(lines, false)}) {
        if (!DeltaTATextFault(saved, "DeltaTA.dat").empty()) std::abort();
        if (!SameLeaps(LeapSecondEntries(saved), values)) std::abort();
      }
      if (Sorted(DeltaTAEditorLines(DeltaTAFileText(lines), "DeltaTA.dat")) != Sorted(lines)) std::abort();
    }
  }
  return 0;
}
