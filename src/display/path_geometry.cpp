/*
 * Finds where the shadow of the current event falls on the Earth. ShadowOffsetFromSite gives the
 * axis relative to a site at a time. SiteCircumstances moves that time to closest approach and
 * measures the site's distance from the axis. Solve then varies a latitude or a longitude by
 * secant steps until that distance equals a chosen offset. PathAtLongitude and PathAtLatitude run
 * Solve for the centre line, the two path limits and the two error limits, and build one table
 * line. CentralPoint solves the point under the axis at T0 directly.
 */
#include "display/path_geometry.h"

#include <algorithm>
#include <cmath>

#include "common/angles.h"
#include "common/text.h"
#include "components/sexagesimal.h"
#include "components/fundamental_plane.h"

namespace tarven {

namespace {

// Added to the hour angle (radians) per hour of T in ShadowOffsetFromSite, and the factor of the
// site's turning in du and dv.
constexpr float kOmega = 0.2625161f;
// Degrees per radian: dividing by it turns the event's degree fields into radians.
constexpr double kDeg = 57.2957795130825;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

float FoldLongitude(float lon) { return FoldLongitude180(lon); }

// Whole degrees right-aligned in 6 characters.
std::string Degrees6(double v) {
  return RightField(std::to_string(static_cast<long>(RoundHalfEven(v))), 6);
}

// One solution of a path curve by the secant method, in latitude (byLatitude false:
// the longitude is fixed) or in longitude. Returns whether it was accepted; `value` is
// the solved coordinate, `T`, `h`, `rc`, `rs` those of the last evaluation.
struct Solution {
  bool accepted = false;
  float value = 0;
  float T = 0, h = 0, rc = 0, rs = 0;
  float sinStar = 0, sinSun = 0;
};

// The first pass evaluates at the guess and steps 1 degree. Each later pass takes the secant
// through the last two distances towards D = 0, so at most 20 evaluations are made. T carries over
// between evaluations, so each closest-time search starts from the previous one's time.
Solution Solve(const CurrentEvent& ev, bool solveLatitude, float fixed, float guess, float offset, bool skipSunUp) {
  Solution out;
  float T = 0, h = 0, D = 0;
  float value = guess, prevValue = 0, prevD = 0, s = 0;
  float rc = 0, rs = 0;
  int c = 0;
  std::string unusedTitle, unusedUT;
  float unused1 = 0, unused2 = 0;
  // When solving for longitude the latitude is fixed, so its site constants are made once here;
  // when solving for latitude they are remade on each pass.
  if (!solveLatitude) {
    double drc, drs;
    SeaLevelSiteConstants(fixed, drc, drs);
    rc = static_cast<float>(drc);
    rs = static_cast<float>(drs);
  }
  do {
    float lon = fixed;
    if (solveLatitude) {
      // A pole is moved 0.01 degree towards the equator before site constants are made from it.
      if (std::fabs(value) == 90.0f) value -= Sign(value) * 0.01f;
      value = ReflectLatitude(value);
      double drc, drs;
      SeaLevelSiteConstants(value, drc, drs);
      rc = static_cast<float>(drc);
      rs = static_cast<float>(drs);
    } else {
      lon = value;
    }
    // Without fullResult the title, time and altitude outputs are not written, hence the unused
    // locals.
    SiteCircumstances(ev, lon, rc, rs, offset, T, h, D, false, unusedTitle, unusedUT, unused1, unused2);
    if (c == 0) {
      prevValue = value;
      prevD = D;
      value += 1.0f;
      c = 1;
    } else {
      ++c;
      // Equal distances would divide by zero in the secant; setting c to 20 ends the loop and
      // rejects the solution.
      if (D == prevD) c = 20;
      if (c > 1 && c < 20) {
        s = D * (value - prevValue) / (prevD - D);
        // Longitude steps are held to at most 30 degrees either way; latitude steps are not
        // limited here.
        if (!solveLatitude && std::fabs(s) > 30.0f) s = Sign(s) * 30.0f;
        prevValue = value;
        prevD = D;
        value += s;
      }
    }
  } while (!((std::fabs(s) < 0.0005f && c > 1) || c >= 20));

  SiteAltitudeSines(ev, rc, rs, h, out.sinStar, out.sinSun);
  // Accepted only when the last step was under 0.0005 degree before the 20th pass, the star is
  // above the horizon, the Sun is below it when skipSunUp asks for that, and the distance left is
  // under 0.01 Earth radii.
  out.accepted = std::fabs(s) < 0.0005f && c < 20 && out.sinStar > 0 && !(skipSunUp && out.sinSun >= 0) &&
                 std::fabs(D) < 0.01f;
  if (solveLatitude) value = ReflectLatitude(value);
  out.value = value;
  out.T = T;
  out.h = h;
  out.rc = rc;
  out.rs = rs;
  return out;
}

// Star altitude, azimuth and Sun altitude (18 characters) and the central time.
void CentreTexts(const CurrentEvent& ev, const Solution& s, std::string& altAz, std::string& timeText) {
  const double d = ev.StarDecOfDate;
  const double P = -std::cos(d) * std::sin(s.h);
  const double Q = s.rc * std::sin(d) - s.rs * std::cos(s.h) * std::cos(d);
  double A;
  // Azimuth comes from atan(P/Q), turned by pi when Q < 0 and set to +/-90 degrees when Q is 0.
  // For example, P = -1 and Q = -1 give 45 + 180 = 225 degrees.
  if (Q == 0) A = P > 0 ? M_PI / 2 : (P < 0 ? -M_PI / 2 : 0);
  else {
    A = std::atan(P / Q);
    if (Q < 0) A += 3.14159265358979;
  }
  A *= kDeg;
  if (A < 0) A += 360;
  // The sines are clamped so that a rounding just past 1 cannot make asin return NaN.
  altAz = Degrees6(std::asin(std::clamp(static_cast<double>(s.sinStar), -1.0, 1.0)) * kDeg) + Degrees6(A) +
          Degrees6(std::asin(std::clamp(static_cast<double>(s.sinSun), -1.0, 1.0)) * kDeg);
  timeText = FormatSexagesimal(ev.T0 + s.T, 2, 0);
}

// Offset of line k from the axis: k = -1, 0, 1 give -halfWidth, 0 and +halfWidth, and k = +/-2
// give the error limits. For example, halfWidth 0.02, factor 1.5 and k = -2 give -0.03.
float LimitOffset(int k, float halfWidth, float errorLimitFactor) {
  if (k >= -1 && k <= 1) return static_cast<float>(k) * halfWidth;
  return Sign(static_cast<float>(k)) * errorLimitFactor * halfWidth;
}

}  // namespace

// The site's xi and eta in the fundamental plane are subtracted from the axis position. du and dv
// take off their rates as H grows by kOmega per hour.
SiteOffset ShadowOffsetFromSite(const CurrentEvent& ev, float longitude, float rhoCosPhi, float rhoSinPhi, float T,
                                bool secondOrder) {
  const double d = ev.StarDecOfDate;
  const double sd = std::sin(d), cd = std::cos(d);
  const float X2 = secondOrder ? ev.X2 : 0.0f, Y2 = secondOrder ? ev.Y2 : 0.0f;
  SiteOffset o;
  // Hour angle in radians: the longitude east of the sub-star longitude, advanced by kOmega per
  // hour of T.
  const float H = static_cast<float>((longitude - ev.SubStarLongitude) / kDeg) + kOmega * T;
  o.hourAngle = H;
  const double sh = std::sin(H), ch = std::cos(H);
  const float xi = static_cast<float>(rhoCosPhi * sh);
  const float eta = static_cast<float>(rhoSinPhi * cd - rhoCosPhi * ch * sd);
  o.u = ev.X0 + ev.X1 * T + X2 * T * T - xi;
  o.v = ev.Y0 + ev.Y1 * T + Y2 * T * T - eta;
  o.du = static_cast<float>(ev.X1 + 2 * X2 * T - kOmega * rhoCosPhi * ch);
  o.dv = static_cast<float>(ev.Y1 + 2 * Y2 * T - kOmega * rhoCosPhi * sh * sd);
  return o;
}

void SiteAltitudeSines(const CurrentEvent& ev, float rhoCosPhi, float rhoSinPhi, float hourAngle, float& sinStar,
                       float& sinSun) {
  const double d = ev.StarDecOfDate;
  sinStar = static_cast<float>(rhoCosPhi * std::cos(hourAngle) * std::cos(d) + rhoSinPhi * std::sin(d));
  const double sunDec = ev.SunDec / kDeg;
  // The Sun's hour angle is the star's shifted by the sub-star minus the sub-solar longitude.
  sinSun = static_cast<float>(
      rhoCosPhi * std::cos(hourAngle + (ev.SubStarLongitude - ev.SubSolarLongitude) / kDeg) * std::cos(sunDec) +
      rhoSinPhi * std::sin(sunDec));
}

void SiteCircumstances(const CurrentEvent& ev, float longitude, float rhoCosPhi, float rhoSinPhi, float offset,
                       float& T, float& hourAngle, float& distance, bool fullResult, std::string& title,
                       std::string& utText, float& sinStarAltitude, float& sinSunAltitude) {
  float u = 0, v = 0, up = 0, vp = 0, n = 0;
  // Newton steps towards the time when the offset (u, v) is perpendicular to its rate, the least
  // u^2 + v^2 with the motion taken as straight.
  for (int pass = 0; pass < 30; ++pass) {
    const SiteOffset o = ShadowOffsetFromSite(ev, longitude, rhoCosPhi, rhoSinPhi, T);
    hourAngle = o.hourAngle;
    u = o.u, v = o.v, up = o.du, vp = o.dv;
    const float n2 = up * up + vp * vp;
    n = std::sqrt(n2);
    if (!(n2 > 0)) break;  // no relative motion: no closest time to move to
    float dT = (u * up + v * vp) / n2;
    // A step of more than an hour is cut to one hour; a step of 0.0001 hour or less ends the
    // search.
    if (std::fabs(dT) > 1) dT = Sign(dT);
    T -= dT;
    if (std::fabs(dT) <= 0.0001f) break;
  }
  // u dv - v du over the speed is the signed distance of the site from the line the axis moves
  // along. For example, u = 0.3, v = 0, du = 0 and dv = 0.5 give 0.3 before the offset is taken
  // off.
  distance = (n > 0 ? (u * vp - v * up) / n : std::sqrt(u * u + v * v)) - offset;
  if (fullResult) {
    // Earth radii become km at 6378 km per radius, divided by PathProjection.
    distance = distance * 6378.0f / ev.PathProjection;
    if (ev.X1 < 0) distance = -distance;
    title = "Occultation of " + Trim(ev.StarID) + " by " + Trim(ev.ObjectLabel) + " on " + ev.EventDateText + "\r\n";
    utText = FormatSexagesimal(ev.T0 + T, 2, -2);
    SiteAltitudeSines(ev, rhoCosPhi, rhoSinPhi, hourAngle, sinStarAltitude, sinSunAltitude);
  }
}

// All five lines start from the same latitudeGuess. A line that is not accepted keeps its dotted
// placeholder, and with centreOnly the limit fields stay empty strings.
void PathAtLongitude(const CurrentEvent& ev, float longitude, float latitudeGuess, float halfWidth,
                     float errorLimitFactor, bool& found, float& centreLatitude, std::string& line, bool centreOnly,
                     bool skipSunUp) {
  found = false;
  std::string altAz = "    ..    ..    ..";
  std::string timeText = ".. .. ..";
  std::string field[5];
  for (int k = -2; k <= 2; ++k) {
    if (centreOnly && k != 0) continue;
    field[k + 2] = " .. .. ..";
    Solution s = Solve(ev, true, longitude, latitudeGuess, LimitOffset(k, halfWidth, errorLimitFactor), skipSunUp);
    if (!s.accepted) continue;
    found = true;
    field[k + 2] = FormatSexagesimal(s.value, 3, 0);
    if (k == 0) {
      CentreTexts(ev, s, altAz, timeText);
      centreLatitude = s.value;
    }
  }
  // After the longitude, centre latitude, time and altitudes come the path limits (k = -1, +1) and
  // then the error limits (k = -2, +2).
  line = FormatSexagesimal(FoldLongitude(longitude), 4, 0) + "   " + field[2] + "   " + timeText + altAz + "  " +
         field[1] + "  " + field[3] + "  " + field[0] + "  " + field[4];
}

void PathAtLatitude(const CurrentEvent& ev, float latitude, float longitudeGuess, float halfWidth,
                    float errorLimitFactor, bool& found, float& centreLongitude, bool& centreFound, std::string& line,
                    bool centreOnly, bool skipSunUp) {
  found = false;
  centreFound = false;
  std::string altAz = "    ..    ..    ..";
  std::string timeText = ".. .. ..";
  std::string field[5];
  for (int k = -2; k <= 2; ++k) {
    if (centreOnly && k != 0) continue;
    field[k + 2] = " ... .. ..";
    // Here the fixed argument is the latitude. centreFound is kept apart from found, which an
    // accepted limit line also sets.
    Solution s = Solve(ev, false, latitude, longitudeGuess, LimitOffset(k, halfWidth, errorLimitFactor), skipSunUp);
    if (!s.accepted) continue;
    found = true;
    const float lon = FoldLongitude(s.value);
    field[k + 2] = FormatSexagesimal(lon, 4, 0);
    if (k == 0) {
      CentreTexts(ev, s, altAz, timeText);
      centreLongitude = lon;
      centreFound = true;
    }
  }
  // Same field order as PathAtLongitude, with the centre longitude first and single-space
  // separators.
  line = field[2] + "   " + FormatSexagesimal(latitude, 3, 0) + "   " + timeText + altAz + " " + field[1] + " " +
         field[3] + " " + field[0] + " " + field[4];
}

bool CentralPoint(const CurrentEvent& ev, float& longitude, float& latitude) {
  const double d = ev.StarDecOfDate;
  // y and the declination are rescaled by rho1. The axis meets the Earth only where w = 1 - X0^2 -
  // y1^2 is positive, so a miss or a NaN returns false with nothing written.
  const double rho1 = std::sqrt(std::sin(d) * std::sin(d) + 0.9933052 * std::cos(d) * std::cos(d));
  const double y1 = ev.Y0 / rho1;
  const double sd1 = std::sin(d) / rho1, cd1 = kEarthAxisRatio * std::cos(d) / rho1;
  const double w = 1.0 - static_cast<double>(ev.X0) * ev.X0 - y1 * y1;
  if (!(w > 0)) return false;
  const double zeta1 = std::sqrt(w);
  const double B = -y1 * sd1 + zeta1 * cd1;
  const double C = y1 * cd1 + zeta1 * sd1;
  double h;
  // Hour angle in degrees from atan(X0/B), turned by 180 when B < 0; adding SubStarLongitude gives
  // the east longitude.
  if (B == 0) h = ev.X0 > 0 ? 90 : (ev.X0 < 0 ? -90 : 0);
  else {
    h = std::atan(ev.X0 / B) * kDeg;
    if (B < 0) h += 180;
  }
  longitude = FoldLongitude(static_cast<float>(h + ev.SubStarLongitude));
  // The geodetic latitude of the point, as every other latitude of the display.
  latitude = static_cast<float>(std::atan2(C, kEarthAxisRatio * std::sqrt(B * B + ev.X0 * ev.X0)) * kDeg);
  return true;
}

}  // namespace tarven
