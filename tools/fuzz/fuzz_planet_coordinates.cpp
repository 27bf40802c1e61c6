// A planet coordinate file (\planets\2450000.xyz): checked and read as the integrations
// and the planet coordinate window read it.
#include <cstdint>

#include "app/planet_coordinate_files.h"
#include "components/planet_coordinates.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view bytes = fuzz::Text(data, size);
  // The bytes are written under the name PlanetCoordinateFileName gives for 245, so
  // PlanetBlockFileState(245) below reads them.
  fuzz::WriteProgramFile(PlanetCoordinateFileName(245), bytes);
  std::string reason;
  // The same bytes are also parsed directly. Heliocentric is asked at fractions 0 to 1 of the
  // block's span, both ends included, plus a point just past the first date.
  if (auto block = PlanetCoordinateBlock::Parse(bytes, -1, &reason)) {
    PlanetPlaces places;
    for (double f : {0.0, 1e-9, 0.3, 0.5, 0.999, 1.0}) block->Heliocentric(block->FirstJD() + f * (block->LastJD() - block->FirstJD()), places);
  }
  (void)PlanetBlockFileState(245, &reason);
  double first = 0, last = 0;
  // CheckXYZRange fills first and last, and the three fixed dates then go to a fresh
  // PlanetCoordinates.
  CheckXYZRange(first, last);
  PlanetCoordinates coordinates;
  PlanetPlaces places;
  for (double jd : {2450000.5, 2455000.0, 2459999.9}) (void)coordinates.Heliocentric(jd, places);
  return 0;
}
