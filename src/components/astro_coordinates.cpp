#include "components/astro_coordinates.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace tarven {

double ArcSin(double x) {
  if (std::isnan(x)) return x;
  if (x > 1.0) x = 1.0;
  if (x < -1.0) x = -1.0;
  return std::asin(x);
}

double ReduceDegrees(double degrees) {
  if (!std::isfinite(degrees)) return degrees;
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  // A tiny negative value becomes 360 after the addition: that is one turn, so 0.
  if (r >= 360.0) r = 0.0;
  return r;
}

double AngularSeparation(double ra1, double ra2, double dec1, double dec2) {
  return eraSeps(ra1, dec1, ra2, dec2);
}

void GeodeticToGeocentric(double latitude, float heightMetres, double& rhoCosPhi,
                          double& rhoSinPhi) {
  double a = 0, f = 0;
  eraEform(ERFA_WGS84, &a, &f);
  double xyz[3] = {0, 0, 0};
  // At longitude 0 the site lies in the x-z plane: x is the distance from the axis.
  if (eraGd2gce(a, f, 0.0, latitude, static_cast<double>(heightMetres), xyz) != 0) {
    // Outside ERFA's range (a latitude beyond +-90 degrees, or a height deep inside the
    // Earth): fold the latitude and use the closed form, which ERFA also uses.
    double s = std::sin(latitude), c = std::cos(latitude);
    double w = (1.0 - f) * (1.0 - f);
    double cc = 1.0 / std::sqrt(c * c + w * s * s);
    double h = static_cast<double>(heightMetres);
    xyz[0] = std::fabs((a * cc + h) * c);
    xyz[2] = (a * cc * w + h) * s;
  }
  rhoCosPhi = std::hypot(xyz[0], xyz[1]) / a;
  rhoSinPhi = xyz[2] / a;
}

void PrecessToDate(double& ra, double& dec, double pmRA, double pmDec, float equinox, double jd) {
  double fromJd0 = 0, fromJd1 = 0;
  eraEpj2jd(static_cast<double>(equinox), &fromJd0, &fromJd1);
  double years = (jd - (fromJd0 + fromJd1)) / ERFA_DJY;
  double a = ra + pmRA * years;
  double d = dec + pmDec * years;

  // Precession matrices from J2000 to each equinox; the rotation from the given equinox
  // to the date is the second times the transpose of the first.
  double toDate[3][3], toFrom[3][3];
  double whole = std::floor(jd);
  eraPmat76(whole, jd - whole, toDate);
  eraPmat76(fromJd0, fromJd1, toFrom);
  double v[3], j2000[3], out[3];
  eraS2c(a, d, v);
  eraTrxp(toFrom, v, j2000);
  eraRxp(toDate, j2000, out);
  double r = 0;
  eraC2s(out, &r, &d);
  ra = eraAnp(r);
  dec = d;
}

}  // namespace tarven
