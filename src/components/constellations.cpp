#include "components/constellations.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace tarven {

namespace {

struct ConstellationNameEntry {
  const char* abbreviation;
  const char* name;
};

struct ConstellationZone {
  int raLow;   // units of 10 s of time (hours = units / 360)
  int raHigh;
  int decLow;  // units of 2.5' (degrees = units / 24)
  int name;    // index into kConstellationNames
};

#include "components/constellation_table.inc"

// B1875.0 as a Julian day (TT): the Besselian epoch 1875.0.
constexpr double kB1875 = 2405889.258550475;

int ZoneOf(float ra, float dec) {
  // J2000 to the mean equator and equinox of B1875.0 (IAU 1976 precession).
  double p[3][3];
  eraPmat76(kB1875, 0.0, p);
  double v[3], w[3];
  eraS2c(static_cast<double>(ra), static_cast<double>(dec), v);
  eraRxp(p, v, w);
  double a = 0, d = 0;
  eraC2s(w, &a, &d);
  a = eraAnp(a);
  // Compare in the table's units without rounding: RA in units of 10 s, Dec of 2.5'.
  double raUnits = a * ERFA_DR2D / 15.0 * 360.0;
  double decUnits = d * ERFA_DR2D * 24.0;
  if (raUnits >= 8640.0) raUnits = 0.0;
  for (const auto& z : kConstellationZones) {
    if (z.decLow <= decUnits && z.raLow <= raUnits && raUnits < z.raHigh) return z.name;
  }
  // The last row covers the whole south polar cap, so this is not reached.
  return kConstellationZones[sizeof kConstellationZones / sizeof kConstellationZones[0] - 1].name;
}

}  // namespace

std::string ConstellationName(float ra, float dec, int /*equinoxCode*/) {
  return kConstellationNames[ZoneOf(ra, dec)].name;
}

std::string AtlasChartName(double ra, double dec) {
  struct Zone {
    double decLow;  // degrees
    int charts;
    int first;
  };
  static const Zone kZones[] = {{60, 4, 1}, {30, 8, 5}, {0, 12, 13}, {-30, 12, 25}, {-60, 8, 37},
                                {-1000, 4, 45}};
  // A place within 1e-9 degree (or hour) below an edge counts as on it, so a place on an
  // edge, converted to radians and back with any value of pi, keeps its chart.
  constexpr double kEdgeTolerance = 1e-9;
  double decDeg = dec * ERFA_DR2D + kEdgeTolerance;
  double hours = eraAnp(ra) * ERFA_DR2D / 15.0 + kEdgeTolerance;
  if (hours >= 24.0) hours -= 24.0;
  for (const auto& z : kZones) {
    if (decDeg >= z.decLow) {
      int sector = static_cast<int>(std::floor(hours / (24.0 / z.charts)));
      if (sector >= z.charts) sector = z.charts - 1;
      return std::to_string(z.first + sector);
    }
  }
  return std::to_string(kZones[5].first);
}

}  // namespace tarven
