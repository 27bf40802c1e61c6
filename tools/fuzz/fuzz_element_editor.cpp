// The element editor's round trip: every record of an element file that the reader takes
// is shown in the editor's boxes, passes their checks, and Edit and OK with no change write
// it back with its text (a blank a or q completed from the other, the line end the editor's
// CR); the record written is one the reader takes, with the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "components/element_record.h"
#include "elements/element_editor.h"
#include "support.h"

using namespace tarven;

namespace {

void Require(bool ok, const char* what, const ElementRecord& record) {
  if (ok) return;
  const std::string bytes = record.ToBytes();
  std::fprintf(stderr, "element editor round trip: %s\nrecord: [%s]\n", what, bytes.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile(kUserElementFile, fuzz::Text(data, size));
  std::vector<ElementRecord> records;
  if (!ReadElementFile(path, records)) return 0;
  for (size_t i = 0; i < records.size() && i < 200; ++i) {
    const ElementRecord& record = records[i];
    if (ElementRecordDamage(record)) continue;
    ElementBoxes boxes = BoxesOfRecord(record);
    Require(!ElementBoxesProblem(boxes, &record), "the boxes of a sound record are refused", record);
    const ElementRecord saved = RecordOfBoxes(boxes, &record);
    ElementRecord expected = record;
    CompleteSemiMajorAxisOrPerihelion(expected);
    expected.LineEnd = '\r';
    Require(saved.ToBytes() == expected.ToBytes(), "the record saved without a change has another text", record);
    Require(!ElementRecordDamage(saved), "the reader refuses the record saved", record);
    // Shown again and saved again: nothing moves.
    ElementBoxes again = BoxesOfRecord(saved);
    Require(RecordOfBoxes(again, &saved).ToBytes() == saved.ToBytes(), "a second save changes the record", record);
  }
  // The file the editor writes back.
  std::vector<ElementRecord> saved;
  for (const ElementRecord& r : records) {
    ElementBoxes boxes = BoxesOfRecord(r);
    saved.push_back(ElementRecordDamage(r) ? r : RecordOfBoxes(boxes, &r));
  }
  if (WriteElementFile(path, saved)) {
    std::vector<ElementRecord> read;
    Require(ReadElementFile(path, read) && read.size() == saved.size(), "the saved file reads back otherwise",
            records.empty() ? ElementRecord() : records.front());
  }
  return 0;
}
