#include "display/component_ephemerides.h"

#include "components/astro_utilities.h"
#include "components/satellites.h"

namespace tarven {

bool ComponentEphemerides::PlanetPlace(double jd, float planet, double& ra, double& dec) const {
  double distance = 0;
  return PlanetEphemeris(jd, planet, 0.000001f, 2, 0, ra, dec, distance);
}

bool ComponentEphemerides::MoonOffset(double jd, int planet, int moon, float& dRA, float& dDec) const {
  dRA = dDec = 0;
  if (planet < 0 || planet > 9 || moon < 1 || moon > SatelliteCount(static_cast<int16_t>(planet)))
    return false;
  SatellitePlace place;
  if (!SatellitePosition(jd, -1, static_cast<int16_t>(planet), static_cast<int16_t>(moon), place)) return false;
  dRA = place.dRA;
  dDec = place.dDec;
  return true;
}

bool ComponentEphemerides::PlaceFromElements(double jd, double epochJD, double meanAnomaly, double q, double e,
                                             double inclination, double node, double perihelion, float H, float G,
                                             float logR, double& ra, double& dec) const {
  double r = 0, delta = 0;
  float magnitude = 0, phase = 0;
  return PositionFromElements(jd, 0, 0, 0, 0, 0, epochJD, meanAnomaly, q, e, inclination, node, perihelion, H, G,
                              logR, 0.00001f, ra, dec, r, delta, magnitude, phase);
}

const EventEphemerides& DisplayEphemerides() {
  static ComponentEphemerides instance;
  return instance;
}

}  // namespace tarven
