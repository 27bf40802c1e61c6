#pragma once
// Sites and the fundamental plane: the plane through the Earth's centre perpendicular to
// the direction of a star (or of the Sun), x east, y north, z towards the body, in Earth
// radii (equatorial radius). The Earth is the ellipsoid of axis ratio 0.996647.
//
// SiteToFundamentalPlane and CentreLinePoint are exact inverses: a centre-line point
// found for a moment, projected back with that moment's sub-star longitude, gives the
// shadow axis's (x, y) again.

namespace tarven {

// The polar-to-equatorial axis ratio of the Earth used by the path geometry.
inline constexpr double kEarthAxisRatio = 0.996647;
// Earth rotation, radians per hour.
inline constexpr double kEarthRotationPerHour = 0.2625161;
inline constexpr double kDegreesPerRadian = 57.2957795130825;

// Geocentric site constants rho cos phi', rho sin phi' (Earth radii) of a site at sea
// level on the ellipsoid, from its geodetic latitude in degrees (+-90 included).
void SeaLevelSiteConstants(double latitudeDegrees, double& rhoCosPhi, double& rhoSinPhi);

// A site (east longitude and geodetic latitude, degrees) in the fundamental plane of a
// body whose sub-point has east longitude `subBodyLongitude` (degrees) and whose
// declination is `bodyDeclination` (degrees): x, y in Earth radii, and z, the site's
// distance towards the body, which is the sine of the body's altitude for a site on a
// sphere (the visible side has z > 0).
void SiteToFundamentalPlane(double subBodyLongitude, double bodyDeclination, double siteLongitude,
                            double siteLatitude, double& x, double& y, double& z);

// The shadow axis of an event: X(T) = X0 + X1 T + X2 T^2, Y likewise (Earth radii, T in
// hours from T0), the star's declination of date (radians) and the sub-star longitude
// at T0 (degrees east).
struct ShadowAxis {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double starDecOfDate = 0;
  double subStarLongitude = 0;
};

// The point of the Earth under the shadow axis at T0 + T (T in hours): geodetic latitude
// and east longitude (-180..+180, folded in constant time however large the sub-star
// longitude), degrees. False, with both left as they were, when the axis misses the Earth
// or the sub-star longitude is not finite. The sub-star longitude of that moment is
// subStarLongitude - 0.2625161 T 57.2957795 degrees.
bool CentreLinePoint(const ShadowAxis& axis, double T, double& latitude, double& longitude);

// The sub-star longitude (degrees) T hours after T0, as CentreLinePoint turns the Earth.
double SubStarLongitudeAt(const ShadowAxis& axis, double T);

}  // namespace tarven
