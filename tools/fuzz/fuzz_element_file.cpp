// An element file (Asteroid.dat, UserAsteroid.dat): the checks and reads of the editor
// and the pickers, each record's values, and the ephemeris a search makes of the first
// records.
#include <cstdint>

#include "common/files.h"
#include "components/element_record.h"
#include "components/ephemeris_file.h"
#include "elements/element_editor.h"
#include "support.h"
#include "search/asteroid_range.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  for (const char* planets : {"2440000.xyz", "2450000.xyz", "2460000.xyz", "2470000.xyz"})
    fuzz::LinkSourceFile(std::string("data/planets/") + planets, std::string("\\planets\\") + planets);
  const fs::path path = fuzz::WriteProgramFile(kMainElementFile, fuzz::Text(data, size));
  fuzz::WriteProgramFile(kUserElementFile, fuzz::Text(data, size));

  (void)CheckElementFile(path);
  std::vector<ElementRecord> records;
  std::string error;
  (void)ReadElementFile(path, records, &error);
  (void)ElementRecordsProblem(path, records);
  (void)ReadSoundElementFile(path, records, &error);
  ElementFile file;
  if (file.Open(path)) {
    for (int64_t n = 1; n <= file.Count() && n <= 200; ++n) {
      const auto record = file.Read(n);
      if (!record) continue;
      (void)record->Values();
      (void)BoxesOfRecord(*record);
      (void)ElementListEntry(*record);
      (void)AsteroidLabel(*record);
      (void)ElementEpochProblem(record->EpochYear, record->EpochMonth);
      ElementRecord completed = *record;
      (void)CompleteSemiMajorAxisOrPerihelion(completed);
    }
  }
  (void)SelectAllAsteroids(kMainElementFile);
  (void)CountQualifyingAsteroids(kMainElementFile, 10);
  (void)FindAsteroid("1", kMainElementFile);
  (void)FindAsteroid("ceres", kMainElementFile);
  // A search of 20 days in 2025: the user file on its two-body orbit, the main file
  // integrated through the planet coordinate files.
  for (int32_t n = 1; n <= 3; ++n) {
    AsteroidEphemeris user;
    (void)MakeEphemeris(n, kUserElementFile, false, 2460700.5, 2460720.5, user);
  }
  AsteroidEphemeris integrated;
  (void)MakeEphemeris(1, kMainElementFile, true, 2460700.5, 2460720.5, integrated);
  return 0;
}
