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

// Elements of an asteroid's orbit (angles in radians, q in AU) osculating at epochJD.
struct PlaceElements {
  double epochJD = 0, M = 0, q = 0, e = 0, inclination = 0, node = 0, perihelion = 0;
};
// The elements the predicted place at each Julian day jd[i] (TT) is computed from, as the
// track takes them: the osculating elements at jd[i] of the orbit integrated from the
// record's elements; the record's elements as they stand for a fixed orbit; and where the
// orbit cannot be integrated, the elements moved straight along by their changes. Every
// place of the event's object (the track, the astrometric corrections) starts here.
void PredictedElements(const EventEphemerides::RecordElements& elements, const double* jd, int count,
                       PlaceElements* out);

// The shared instance the display's runs use.
const EventEphemerides& DisplayEphemerides();

}  // namespace tarven
