#include "app/jpl.h"

#include <cmath>

#include "common/files.h"
#include "common/project.h"
#include "components/ephemerides.h"
#include "components/jpl_ephemeris.h"

namespace tarven {

namespace {
constexpr const char* kEphemerisFile = "\\planets\\JPL DE405.dat";
constexpr double kPi = 3.14159265358979;

// The reader: open from OpenEphemeris (when the file is usable) to CloseEphemeris.
JplEphemeris& DE405Reader() {
  static JplEphemeris reader;
  return reader;
}
}  // namespace

void OpenEphemeris() {
  Project().DE405Available = false;
  if (PreferredEphemeris() == &DE405Reader()) SetPreferredEphemeris(nullptr);
  DE405Reader().Close();
  if (!ProgramFileExists(kEphemerisFile)) return;
  if (DE405Reader().Open(ResolvePath(kEphemerisFile))) {
    Project().DE405Available = true;
    // The Earth's and the planets' places of every operation come from the file too.
    SetPreferredEphemeris(&DE405Reader());
  }
}

void CloseEphemeris() {
  if (PreferredEphemeris() == &DE405Reader()) SetPreferredEphemeris(nullptr);
  if (Project().DE405Available) DE405Reader().Close();
}

bool GetPlanetPosition(double jd, int16_t planet, double& ra, double& dec, double& distance) {
  ra = dec = distance = 0;
  const bool known = planet >= 1 && planet <= 9 && planet != 3;
  if (!known) return false;
  JplEphemeris& de = DE405Reader();
  if (de.IsOpen()) {
    double geometric[6], planetFromSun[6], earthFromSun[6];
    if (de.State(jd, planet, 3, geometric)) {
      const double d0 = std::sqrt(geometric[0] * geometric[0] + geometric[1] * geometric[1] +
                                  geometric[2] * geometric[2]);
      if (de.State(jd - d0 * 0.0057756, planet, 11, planetFromSun) &&
          de.State(jd, 3, 11, earthFromSun)) {
        const double x = planetFromSun[0] - earthFromSun[0];
        const double y = planetFromSun[1] - earthFromSun[1];
        const double z = planetFromSun[2] - earthFromSun[2];
        // The full-circle angle of (x, y): also for x = 0, where a plain arctangent of
        // y / x would divide by zero.
        ra = std::atan2(y, x);
        if (ra < 0) ra += 2 * kPi;
        dec = std::atan2(z, std::sqrt(x * x + y * y));
        distance = std::sqrt(x * x + y * y + z * z);
        return true;
      }
    }
  }
  // Not from the file: the built-in theory at full precision.
  PlanetEphemeris(jd, static_cast<float>(planet), 0.0f, 2, 0, ra, dec, distance);
  return false;
}

}  // namespace tarven
