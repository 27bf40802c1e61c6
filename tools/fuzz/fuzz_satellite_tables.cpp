// The satellite tables \planets\Satellites.dat and their checksums \planets\Satellites.crc:
// loaded as the component loads them and asked for every moon at dates inside and outside
// the tables. An input of one part is the tables, with the checksums the tables' writer
// would write beside them (so that what the tables hold reaches the computations); a second
// part (after the line "@@next-file@@") is the checksum file as it stands.
#include <cstdint>

#include "components/satellite_tables.h"
#include "components/satellites.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::vector<std::string_view> parts = fuzz::Parts(data, size, 2);
  const std::string_view bytes = parts.empty() ? std::string_view() : parts[0];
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
  SatelliteChecksums sums;
  if (parts.size() > 1) {
    (void)DecodeSatelliteChecksums(parts[1], sums, &why);
    (void)SatelliteChecksumsMismatch(bytes, sums, "Satellites.crc");
    fuzz::WriteProgramFile("\\planets\\Satellites.crc", parts[1]);
  } else if (MakeSatelliteChecksums(bytes, sums)) {
    fuzz::WriteProgramFile("\\planets\\Satellites.crc", EncodeSatelliteChecksums(sums));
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
