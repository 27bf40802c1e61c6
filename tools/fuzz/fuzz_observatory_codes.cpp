// The observatory code file observty.iau: read as the editor and the astrometric update
// read it, and written back as the editor saves it.
#include <cstdint>

#include "app/observatory_codes.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\asteroid\\observty.iau", fuzz::Text(data, size));
  std::string warning;
  const ObservatoryTable table = ReadObservatoryTable(path, &warning);
  for (int code = 0; code < kObservatoryCodes; ++code) {
    const std::string line = ObservatoryListLine(code, table[code]);
    const ObservatoryLineValues v = ObservatoryLineNumbers(line);
    (void)ObservatoryRecordOfValues(v.longitude, v.dxy, v.dz);
    (void)SiteOfRecord(table[code]);
  }
  for (int code : {-1, 0, 1, 500, 999, 1000}) (void)ReadObservatorySite(code);
  (void)ReadObservatoryFile(&warning);
  return 0;
}
