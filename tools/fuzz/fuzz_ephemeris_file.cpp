// The asteroid ephemeris file asteroid.abc: every record and the numbers of its fields.
#include <cstdint>

#include "components/ephemeris_file.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile(kEphemerisFile, fuzz::Text(data, size));
  std::vector<EphemerisRecord> records;
  std::string reason;
  if (!ReadEphemerisFile(path, records, &reason)) return 0;
  for (const EphemerisRecord& r : records) {
    (void)r.JulianDate();
    (void)r.RightAscensionRadians();
    (void)r.DeclinationRadians();
    (void)r.DistanceAU();
    (void)r.ToBytes();
  }
  return 0;
}
