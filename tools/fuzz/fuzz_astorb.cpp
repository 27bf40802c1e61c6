// An ASTORB file: checked, then the main element file and diameters.dat rebuilt from it,
// with the sample always-read list.
#include <cstdint>

#include "elements/element_rebuild.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\astorb.dat", fuzz::Text(data, size));
  std::string message;
  const auto form = CheckAstorbFile(path, &message);
  if (!form) return 0;
  // The lines as the rebuild takes them.
  const std::string_view text = fuzz::Text(data, size);
  for (size_t at = 0; at + form->recordLength <= text.size() && at < 200 * form->recordLength; at += form->recordLength) {
    const std::string_view line = text.substr(at, form->recordLength);
    long diameter = 0;
    (void)AstorbElementRecord(line, *form, &diameter);
    (void)AstorbDiameter(line, *form);
  }
  (void)RebuildFromAstorb(path, 1, {1, 433, 32767});
  (void)ExtractDiameters(path);
  (void)ReadDiametersFile(&message);
  return 0;
}
