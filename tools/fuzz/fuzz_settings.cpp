// The settings file tarven.ini: values read as the windows and the searches read them,
// and a value written into it.
#include <cstdint>

#include "app/settings.h"
#include "support.h"
#include "search/planet_search.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\tarven.ini", fuzz::Text(data, size));
  for (const char* section : {"Default Asteroid Search", "Saturn ", ""})
    for (const char* key : {"Last file name", "Mag Limit", ""}) (void)GetINIValue(section, key);
  for (int k = 0; k <= 2; ++k) (void)GetINIValue("Datums", k);
  (void)ReadPlanetSettings(6);
  (void)PutINIValue("Default Asteroid Search", "Last file name", "C:\\events.dat");
  (void)PutINIValue("New section", "Key", " leading blank");
  (void)ReadIniValue(path, "New section", "Key");
  return 0;
}
