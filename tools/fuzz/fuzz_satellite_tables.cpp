// The satellite tables \planets\Satellites.dat: loaded as the component loads them and
// asked for every moon at dates inside and outside the tables.
#include <cstdint>

#include "components/satellite_tables.h"
#include "components/satellites.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view bytes = fuzz::Text(data, size);
  const fs::path path = fuzz::WriteProgramFile("\\planets\\Satellites.dat", bytes);
  std::vector<SatelliteTable> tables;
  std::string why;
  if (DecodeSatelliteTables(bytes, tables, &why)) {
    for (const SatelliteTable& t : tables) {
      double xyz[3];
      for (double f : {-0.1, 0.0, 0.25, 0.5, 0.999, 1.0})
        (void)EvaluateSatelliteTable(t, t.start + f * t.length * t.intervals, xyz);
    }
  }
  (void)OpenSatelliteTables(path);
  (void)SatelliteTablesFault();
  for (double jd : {2444300.5, 2460000.5, 2473000.5}) {
    for (int16_t planet = 4; planet <= 9; ++planet) {
      for (int16_t moon = 0; moon <= SatelliteCount(planet); ++moon) {
        std::string name;
        int16_t diameter;
        float dRA, dDec, f1, f2, magnitude, f4;
        (void)SatelliteOffset(jd, -1, planet, moon, name, diameter, dRA, dDec, f1, f2, magnitude, f4);
        SatellitePlace place;
        (void)SatellitePosition(jd, 0, planet, moon, place);
        double start, end;
        (void)SatelliteTableSpan(planet, moon, start, end);
      }
    }
  }
  ResetSatelliteTables();
  return 0;
}
