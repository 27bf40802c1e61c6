#pragma once
// The track of an event from the positional-astronomy component: planets from its planet
// theory, asteroids from two-body places of the record's elements, moons from the planet's
// place and the satellite component's offsets (a moon without an ephemeris gets no track).
#include "display/event_reader.h"

namespace tarven {

class ComponentEphemerides : public EventEphemerides {
 public:
  bool PlanetPlace(double jd, float planet, double& ra, double& dec) const override;
  bool MoonOffset(double jd, int planet, int moon, float& dRA, float& dDec) const override;
  bool PlaceFromElements(double jd, double epochJD, double meanAnomaly, double q, double e, double inclination,
                         double node, double perihelion, float H, float G, float logR, double& ra,
                         double& dec) const override;
};

// The shared instance the display's runs use.
const EventEphemerides& DisplayEphemerides();

}  // namespace tarven
