#pragma once
// The track of an event from the positional-astronomy component: planets from its planet
// theory; moons from the planet's place and the satellite component's offsets (a moon
// without an ephemeris gets no track); asteroids from the orbit of the record's elements
// integrated through the planet coordinate files (places as good as the search's), or,
// for elements that do not change over the 10 days (the fixed two-body orbit of the user
// element file), from that orbit. Where the orbit cannot be integrated (no planet
// coordinates for the dates) the elements are moved straight along by their changes.
#include "display/event_reader.h"

namespace tarven {

class ComponentEphemerides : public EventEphemerides {
 public:
  bool PlanetPlace(double jd, float planet, double& ra, double& dec) const override;
  bool MoonOffset(double jd, int planet, int moon, float& dRA, float& dDec) const override;
  bool AsteroidTrack(const RecordElements& elements, const double* jd, int count, double* ra,
                     double* dec) const override;
};

// The shared instance the display's runs use.
const EventEphemerides& DisplayEphemerides();

}  // namespace tarven
