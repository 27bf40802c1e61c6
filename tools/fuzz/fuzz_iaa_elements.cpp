// IAA element files (ELEM01.TXT, ELEM02.TXT: two files separated by the marker) and
// diameters.dat (a third), from which the main element file is rebuilt.
#include <cstdint>

#include "common/files.h"
#include "elements/element_rebuild.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 3);
  const fs::path& folder = fuzz::FreshProgramFolder();
  fuzz::WriteProgramFile("\\iaa\\ELEM01.TXT", parts[0]);
  if (parts.size() > 1) fuzz::WriteProgramFile("\\iaa\\elem02.txt", parts[1]);
  if (parts.size() > 2) fuzz::WriteProgramFile(kDiametersFile, parts[2]);
  const std::vector<fs::path> files = FindIAAFiles(folder / "iaa");
  (void)IAAFilesQuestion(files);
  (void)RebuildFromIAA(files, 1, {1, 433, 32767});
  return 0;
}
