// The two small lists of the rebuilds: diameters.dat (binary, marker) and the always-read
// list AsteroidsAlwaysRead.dat (text).
#include <cstdint>

#include "elements/element_rebuild.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input splits at the marker into at most two parts; parts[0] is used unconditionally as
  // diameters.dat.
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  fuzz::WriteProgramFile(kDiametersFile, parts[0]);
  // With one part only, no always-read list is written, yet its reader is still called.
  if (parts.size() > 1) fuzz::WriteProgramFile(kAlwaysReadFile, parts[1]);
  std::string message;
  // message is shared by both readers and every entry check, and is never cleared between them.
  const std::vector<DiameterRecord> diameters = ReadDiametersFile(&message);
  for (const DiameterRecord& r : diameters) (void)DiameterListLine(r);
  (void)DiametersFileDamage(diameters);
  const std::vector<std::string> entries = ReadAlwaysReadList(&message);
  (void)AlwaysReadNumbers(entries);
  // Each entry is also checked on its own, after the whole list has been turned into numbers.
  for (const std::string& e : entries) (void)AlwaysReadEntry(e, &message);
  return 0;
}
