/*
 * Answers the display's queries for planet places, moon offsets and asteroid tracks by handing
 * them to the ephemeris and satellite routines. An asteroid track first gets one set of elements
 * per date from PredictedElements, then turns each set into right ascension and declination.
 * PredictedElements integrates the orbit when the record's elements carry changes, and steps the
 * elements linearly when they carry none or the integration fails. DisplayEphemerides hands out
 * one shared instance, built on first use.
 */
#include "display/component_ephemerides.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "components/astro_utilities.h"
#include "components/satellites.h"

namespace tarven {

bool ComponentEphemerides::PlanetPlace(double jd, float planet, double& ra, double& dec) const {
  double distance = 0;
  return PlanetEphemeris(jd, planet, 0.000001f, 2, 0, ra, dec, distance);
}

bool ComponentEphemerides::MoonOffset(double jd, int planet, int moon, float& dRA, float& dDec) const {
  dRA = dDec = 0;
  // The planet must be 0..9 and the moon 1..SatelliteCount before either is narrowed to int16_t.
  if (planet < 0 || planet > 9 || moon < 1 || moon > SatelliteCount(static_cast<int16_t>(planet)))
    return false;
  SatellitePlace place;
  if (!SatellitePosition(jd, -1, static_cast<int16_t>(planet), static_cast<int16_t>(moon), place)) return false;
  dRA = place.dRA;
  dDec = place.dDec;
  return true;
}

namespace {

// The osculating elements of `state` (at its date).
bool ElementsOfState(const OrbitState& state, PlaceElements& out) {
  OrbitalElements o;
  if (!ElementsFromState(state, o)) return false;
  out = {state.jd, o.meanAnomaly, o.PerihelionDistance(), o.eccentricity, o.inclination, o.node,
         o.perihelionArgument};
  return true;
}

// The orbit integrated from the elements' date to each date (those before it backwards).
bool IntegratedElements(const EventEphemerides::RecordElements& el, const double* jd, int count,
                        PlaceElements* out) {
  // Only closed orbits with a positive perihelion distance pass; the negated tests also reject
  // NaN. For q = 2, e = 0.5 the semi-major axis is 4.
  if (!(el.e < 1) || !(el.q > 0)) return false;
  OrbitalElements start;
  start.epochJD = el.epochJD;
  start.meanAnomaly = el.M;
  start.semiMajorAxis = el.q / (1 - el.e);
  start.eccentricity = el.e;
  start.inclination = el.inclination;
  start.node = el.node;
  start.perihelionArgument = el.perihelion;
  OrbitState initial;
  if (!StateFromElements(start, initial)) return false;
  PlanetCoordinates planets;
  // Dates at or after the epoch are integrated forward and earlier ones backward; a date equal to
  // the epoch belongs to the forward pass only.
  for (int direction : {1, -1}) {
    std::vector<int> which;
    for (int i = 0; i < count; ++i)
      if ((jd[i] - el.epochJD) * direction >= 0 && (direction > 0 || jd[i] != el.epochJD)) which.push_back(i);
    if (which.empty()) continue;
    // Dates are sorted in the direction of travel: the farthest is the integration target, and
    // onOutput fills the others in order through which[next].
    std::sort(which.begin(), which.end(), [&](int a, int b) { return (jd[a] - jd[b]) * direction < 0; });
    std::vector<double> dates;
    for (int i : which) dates.push_back(jd[i]);
    const double last = dates.back();
    dates.pop_back();
    OrbitState state = initial;
    size_t next = 0;
    bool placed = true;
    auto onOutput = [&](const OrbitState& s) {
      placed = placed && ElementsOfState(s, out[which[next]]);
      ++next;
      return placed;
    };
    // A farthest date equal to the epoch needs no integration.
    if (last == el.epochJD) {
      placed = ElementsOfState(state, out[which[0]]);
    } else {
      std::string why;
      if (!IntegrateState(state, last, ForceModel{}, planets, &why, dates, onOutput)) return false;
      // The integration leaves the state at the farthest date.
      placed = placed && ElementsOfState(state, out[which.back()]);
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

void PredictedElements(const EventEphemerides::RecordElements& el, const double* jd, int count,
                       PlaceElements* out) {
  const bool fixedOrbit = el.dq == 0 && el.de == 0 && el.dInclination == 0 && el.dNode == 0 && el.dPerihelion == 0;
  if (!fixedOrbit && IntegratedElements(el, jd, count, out)) return;
  // The fixed orbit, or the elements moved straight along by their changes in steps of
  // 0.05 day of 10-day units.
  for (int i = 0; i < count; ++i) {
    // w counts 10-day units, floored to 0.05-day steps. For 12.37 days past the epoch,
    // floor(247.4) / 200 = 1.235, so the epoch moves 12.35 days.
    const double w = fixedOrbit ? 0 : std::floor((jd[i] - el.epochJD) * 20) / 200;
    out[i] = {el.epochJD + 10 * w,
              el.M + el.dM * w,
              el.q + el.dq * w,
              el.e + el.de * w,
              el.inclination + el.dInclination * w,
              el.node + el.dNode * w,
              el.perihelion + el.dPerihelion * w};
  }
}

bool ComponentEphemerides::AsteroidTrack(const RecordElements& el, const double* jd, int count, double* ra,
                                         double* dec) const {
  // A negative count gives an empty vector, and the loops below then do nothing.
  std::vector<PlaceElements> elements(static_cast<size_t>(std::max(count, 0)));
  PredictedElements(el, jd, count, elements.data());
  for (int i = 0; i < count; ++i) {
    const PlaceElements& p = elements[static_cast<size_t>(i)];
    double r = 0, delta = 0;
    float magnitude = 0, phase = 0;
    // The first failure ends the track; the earlier entries stay written.
    if (!PositionFromElements(jd[i], 0, 0, 0, 0, 0, p.epochJD, p.M, p.q, p.e, p.inclination, p.node, p.perihelion,
                              el.H, el.G, el.logR, 0.00001f, ra[i], dec[i], r, delta, magnitude, phase))
      return false;
  }
  return true;
}

const EventEphemerides& DisplayEphemerides() {
  static ComponentEphemerides instance;
  return instance;
}

}  // namespace tarven
