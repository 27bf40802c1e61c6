// The JPL DE405 file: opened as the program opens it and read for every body at dates
// across its span.
#include <cstdint>

#include "components/ephemerides.h"
#include "components/jpl_ephemeris.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\planets\\JPL DE405.dat", fuzz::Text(data, size));
  JplEphemeris de;
  if (!de.Open(path)) return 0;
  double value = 0;
  (void)de.Constant("AU", value);
  (void)de.Constant("EMRAT", value);
  const double start = de.StartJD(), end = de.EndJD();
  for (double jd : {start, start + 0.5, (start + end) / 2, end - 1e-3, end, 2451545.0}) {
    double pv[6];
    for (int target = 1; target <= 15; ++target) (void)de.State(jd, target, target == 3 ? 11 : 3, pv, true);
  }
  // The ephemeris operations taking the Earth, the planets and the Moon from it.
  SetPreferredEphemeris(&de);
  double ra, dec, distance;
  for (float planet : {1.0f, 5.0f, 9.0f}) (void)PlanetEphemeris((start + end) / 2, planet, 0, 2, 0, ra, dec, distance);
  SetPreferredEphemeris(nullptr);
  return 0;
}
