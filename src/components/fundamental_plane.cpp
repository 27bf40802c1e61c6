/*
 * Converts between geodetic sites and the fundamental plane of a body on an ellipsoidal Earth.
 * SiteToFundamentalPlane rotates a site's geocentric constants by hour angle and declination.
 * CentreLinePoint runs the other way: it divides y by rho1 so that the Earth becomes a unit
 * sphere, solves for the depth zeta, and turns the point back into latitude and longitude for the
 * Earth's rotation at T.
 */
#include "components/fundamental_plane.h"

#include <cmath>

#include "common/angles.h"

namespace tarven {

void SeaLevelSiteConstants(double latitudeDegrees, double& rhoCosPhi, double& rhoSinPhi) {
  const double phi = latitudeDegrees / kDegreesPerRadian;
  // beta = arctan(k tan phi), written so that the poles need no special case.
  const double beta = std::atan2(kEarthAxisRatio * std::sin(phi), std::cos(phi));
  rhoCosPhi = std::cos(beta);
  // The factor k is the polar radius in equatorial radii; at latitude 90, beta is 90 and the pair
  // is (0, k).
  rhoSinPhi = kEarthAxisRatio * std::sin(beta);
}

void SiteToFundamentalPlane(double subBodyLongitude, double bodyDeclination, double siteLongitude,
                            double siteLatitude, double& x, double& y, double& z) {
  double rc, rs;
  SeaLevelSiteConstants(siteLatitude, rc, rs);
  const double h = (siteLongitude - subBodyLongitude) / kDegreesPerRadian;
  const double d = bodyDeclination / kDegreesPerRadian;
  const double sh = std::sin(h), ch = std::cos(h), sd = std::sin(d), cd = std::cos(d);
  x = rc * sh;
  y = rs * cd - rc * ch * sd;
  z = rs * sd + rc * ch * cd;
}

double SubStarLongitudeAt(const ShadowAxis& axis, double T) {
  // The Earth turns east, so the sub-star point drifts west: after T = 1 hour it has moved
  // 0.2625161 × 57.2957795 ≈ 15.04 degrees.
  return axis.subStarLongitude - kEarthRotationPerHour * T * kDegreesPerRadian;
}

bool CentreLinePoint(const ShadowAxis& a, double T, double& latitude, double& longitude) {
  const double d = a.starDecOfDate;
  const double rho1 = std::sqrt(std::pow(kEarthAxisRatio * std::cos(d), 2) + std::pow(std::sin(d), 2));
  const double sd1 = std::sin(d) / rho1, cd1 = kEarthAxisRatio * std::cos(d) / rho1;
  const double x = a.X0 + a.X1 * T + a.X2 * T * T;
  const double y1 = (a.Y0 + a.Y1 * T + a.Y2 * T * T) / rho1;
  const double w = 1 - x * x - y1 * y1;
  // The negated test also refuses a NaN; for example x = 0.8 and y1 = 0.7 give w = -0.13, an axis
  // that misses the Earth.
  if (!(w > 0)) return false;
  const double subStar = SubStarLongitudeAt(a, T);
  if (!std::isfinite(subStar)) return false;  // a sub-star longitude that is no number
  const double zeta = std::sqrt(w);
  const double c = -y1 * sd1 + zeta * cd1;
  // tan(beta) = sin(beta) / cos(beta) on the unit sphere of the stretched Earth; the
  // geodetic latitude has tan(phi) = tan(beta) / k.
  latitude = std::atan2(y1 * cd1 + zeta * sd1, std::sqrt(x * x + c * c) * kEarthAxisRatio) * kDegreesPerRadian;
  double h;
  if (c == 0) h = x > 0 ? 90 : (x < 0 ? -90 : 0);
  else {
    h = std::atan(x / c) * kDegreesPerRadian;
    // atan covers only -90..+90, so c < 0 moves the point across to the far half; FoldLongitude180
    // then brings h + subStar into -180..+180.
    if (c < 0) h += 180;
  }
  longitude = FoldLongitude180(h + subStar);
  return true;
}

}  // namespace tarven
