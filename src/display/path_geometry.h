#pragma once
// Shadow path geometry: places on the Earth from the shadow elements of the current
// event. None of these routines touches a file or a window.
//
// Sites are given by east longitude (degrees) and the geocentric site constants rho cos
// phi', rho sin phi' (Earth radii); the path routines make them from a geodetic latitude
// at sea level. Times are hours from T0.
#include <string>

#include "display/current_event.h"

namespace tarven {

// The shadow axis seen from a site at T (hours from T0): the star's hour angle (radians),
// the axis minus the site in the fundamental plane (u, v, Earth radii) and its rate (du,
// dv, Earth radii per hour). With secondOrder false the axis moves on the straight line
// X0 + X1 T, Y0 + Y1 T (X2, Y2 left out).
struct SiteOffset {
  float hourAngle = 0, u = 0, v = 0, du = 0, dv = 0;
};
SiteOffset ShadowOffsetFromSite(const CurrentEvent& ev, float longitude, float rhoCosPhi, float rhoSinPhi, float T,
                                bool secondOrder = true);

// Sines of the star's and the Sun's altitude at a site when the star's hour angle is
// `hourAngle` (radians).
void SiteAltitudeSines(const CurrentEvent& ev, float rhoCosPhi, float rhoSinPhi, float hourAngle, float& sinStar,
                       float& sinSun);

// The time of closest approach of the shadow axis to a site and the site's distance
// from it. T is the starting time on entry and the closest time on return (at most 30
// Newton steps, each at most one hour). hourAngle: the star's hour angle at the last
// evaluated time (radians). distance: signed distance of the site from the axis minus
// `offset`, in Earth radii; with `fullResult` in km along the ground (sign reversed when
// X1 < 0), and title, utText and the two altitude sines are written (else left alone).
// A site at rest relative to the shadow (no relative motion) gets its plain separation
// from the axis as distance and keeps T.
void SiteCircumstances(const CurrentEvent& ev, float longitude, float rhoCosPhi, float rhoSinPhi,
                       float offset, float& T, float& hourAngle, float& distance, bool fullResult,
                       std::string& title, std::string& utText, float& sinStarAltitude,
                       float& sinSunAltitude);

// One line of the path table at a longitude: the latitudes of the centre line, of the
// path limits at -/+ halfWidth and of the error limits at -/+ errorLimitFactor x
// halfWidth (Earth radii), the central time and the altitudes. `found` when at least
// one solution was accepted; `centreLatitude` is written only when the centre line was
// found. With centreOnly only the centre line is solved and the limit fields are empty.
void PathAtLongitude(const CurrentEvent& ev, float longitude, float latitudeGuess, float halfWidth,
                     float errorLimitFactor, bool& found, float& centreLatitude, std::string& line,
                     bool centreOnly, bool skipSunUp);

// The same at a latitude, solving for longitudes (folded into -180..+180).
void PathAtLatitude(const CurrentEvent& ev, float latitude, float longitudeGuess, float halfWidth,
                    float errorLimitFactor, bool& found, float& centreLongitude, bool& centreFound,
                    std::string& line, bool centreOnly, bool skipSunUp);

// The point under the shadow axis at T0 (geodetic latitude, east longitude in degrees);
// false, with both left alone, when the axis misses the Earth.
bool CentralPoint(const CurrentEvent& ev, float& longitude, float& latitude);

}  // namespace tarven
