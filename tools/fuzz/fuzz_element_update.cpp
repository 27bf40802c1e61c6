// An element update file (*.oel) imported by the element editor against the sample main
// element file.
#include <cstdint>

#include "components/element_record.h"
#include "elements/element_editor.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The sample file is cut into records once per process; a tail shorter than kElementRecordLength
  // is dropped, so with a length L, 2L+10 bytes give two records and the last 10 bytes are lost.
  static const std::vector<ElementRecord> mainFile = [] {
    std::vector<ElementRecord> records;
    const std::string& bytes = fuzz::SourceFile("data/asteroid/UserAsteroid.dat");
    for (size_t at = 0; at + kElementRecordLength <= bytes.size(); at += kElementRecordLength)
      records.push_back(ElementRecord::FromBytes(std::string_view(bytes).substr(at, kElementRecordLength)));
    return records;
  }();
  // The message is built for every outcome, before the outcome is checked.
  const ElementUpdate update = ReadElementUpdate(fuzz::Text(data, size));
  (void)ElementUpdateMessage(update, "update.oel");
  // Only an update read whole goes on to the import; any other outcome stops after its message.
  if (update.outcome != ElementUpdate::Outcome::Read) return 0;
  bool found = false;
  // found is set by the import and handed as it stands to the problem check.
  const ElementRecord record = ImportedElementRecord(update, mainFile, &found);
  (void)ImportedRecordProblem(update, record, "update.oel", found);
  (void)ElementBoxesProblem(BoxesOfRecord(record));
  (void)record.ToBytes();
  (void)record.Values();
  (void)SameObjectRecords(mainFile, record);
  (void)OverwriteQuestion(record);
  return 0;
}
