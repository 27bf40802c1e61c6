// The historical observations file Observations.dat: indexed, listed, each event read
// back as the record window's historical list reads it, checked as the window checks it
// when it opens, an event written back in place and another added, then re-sorted and
// re-indexed. A sound file stays sound and loses nothing: Update with nothing changed
// leaves every line as it reads, and Add adds one event that reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support.h"
#include "common/files.h"
#include "common/text.h"
#include "observations/historical_file.h"
#include "observations/observation_line.h"
#include "observations/report_header.h"

using namespace tarven;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "historical file: %s\n", what);
  std::abort();
}

// Every line of the file as it reads: padded to 149 characters.
std::vector<std::string> Held(const fs::path& path) {
  std::vector<std::string> out;
  const std::optional<HistoricalLines> lines = ReadHistoricalLines(path, nullptr);
  for (int64_t n = 1; lines && n <= lines->Count(); ++n) out.push_back(lines->Line(n));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view text = fuzz::Text(data, size);
  std::string index;
  const fs::path path = fuzz::WriteHistoricalFile(text, index);
  for (int key = 0; key < 4; ++key) (void)OrderHistoricalIndex(index, key);
  const HistoricalList list = OrderHistoricalIndex(index, kSortByDate);
  std::optional<HistoricalEvent> held;
  size_t n = 0;
  for (const HistoricalListItem& item : list.items) {
    if (++n > 50) break;
    std::string error;
    if (const auto event = ReadHistoricalEvent(path, item.record, &error)) {
      EventFields fields;
      FitControls fit;
      (void)DecodeHeader(event->header1, event->header2, event->header3, fields, fit);
      for (const std::string& line : event->lines) {
        ObserverFields observer;
        DecodeObservation(line, observer);
      }
      (void)HistoricalPictureName(event->header1);
      if (!held) held = event;
    }
    (void)ReadHistoricalHeaders(path, item.record);
  }

  // The check at opening, and the rewrites of a sound file.
  const std::string damage = HistoricalFileDamage(text, path);
  (void)LastEventUnclosed(text);
  (void)HistoricalLength(text);
  std::string error;
  if (damage.empty() && held) {
    const std::vector<std::string> before = Held(path);
    if (UpdateHistoricalEvent(path, *held, held->header1, held->header2, held->header3, held->lines, &error) !=
        UpdateOutcome::Written)
      Fail("Update of an event read from a sound file was refused");
    if (Held(path) != before) Fail("Update with nothing changed changed a line");
    const size_t events = BuildHistoricalIndex(*ReadFile(path)).size();
    if (!AppendHistoricalEvent(path, held->header1, held->header2, held->header3, held->lines, &error))
      Fail("Add to a sound file was refused");
    const std::string added = *ReadFile(path);
    if (!HistoricalFileDamage(added, path).empty()) Fail("Add left the file damaged");
    const std::vector<std::string> after = BuildHistoricalIndex(added);
    if (after.size() != events + 1) Fail("Add did not add one event");
    if (!ReadHistoricalEvent(path, static_cast<int>(Val(after.back().substr(35))), &error))
      Fail("the event added does not read back");
  }
  (void)CloseLastHistoricalEvent(path, &error);
  (void)SortHistoricalBlocks(text);
  (void)ReIndexHistoricalFile(path, HistoricalIndexPath(), &error);
  (void)SortHistoricalFile(path, &error);
  return 0;
}
