#include "local/planet_contacts.h"

#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "display/event_plot.h"
#include "components/fundamental_plane.h"
#include "display/path_geometry.h"
#include "local/site_list.h"

namespace tarven {

namespace {

constexpr double kDeg = 57.2957795130825;
// The most repetitions of one contact search; the searches converge within a few.
constexpr int kMostSteps = 100;
// A relative speed below this (Earth radii per hour, some 6 mm an hour) counts as none.
constexpr float kAtRest = 1e-6f;

double DegreesOf(float sine) { return std::asin(std::clamp(static_cast<double>(sine), -1.0, 1.0)) * kDeg; }

int SignOf(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Where the track of the site, seen from the planet, crosses a ring: the site's place
// relative to the planet's centre moves as D + v tau (the outline is symmetric about
// the centre, so the reflected track serves). Offsets are measured across the track and
// times along it, so no division by one component of the velocity is made.
struct RingWalk {
  int crossings = 0;
  float tau[2] = {0, 0};
  float nearestTau = 0;  // the first outline point with the least offset
  float gap = 0;         // that least offset, Earth radii
};

RingWalk WalkRing(const std::vector<PlanetFigure::Point>& ring, float dx, float dy, float vx, float vy, float n) {
  RingWalk w;
  const float n2 = n * n;
  auto offset = [&](const PlanetFigure::Point& p) { return ((p.x - dx) * vy - (p.y - dy) * vx) / n; };
  auto along = [&](const PlanetFigure::Point& p) { return ((p.x - dx) * vx + (p.y - dy) * vy) / n2; };
  float g0 = offset(ring[0]), t0 = along(ring[0]);
  w.gap = std::fabs(g0);
  w.nearestTau = t0;
  for (size_t j = 1; j < ring.size(); ++j) {
    const float g1 = offset(ring[j]), t1 = along(ring[j]);
    const int s0 = SignOf(g0), s1 = SignOf(g1);
    if (s0 != s1 && s0 != 0) {  // a point on the track counts once, where the track reaches it
      w.tau[w.crossings++] = s1 == 0 ? t1 : t0 + (t1 - t0) * (-g0) / (g1 - g0);
      if (w.crossings == 2) break;
    }
    if (std::fabs(g1) < w.gap) {
      w.gap = std::fabs(g1);
      w.nearestTau = t1;
    }
    g0 = g1, t0 = t1;
  }
  return w;
}

std::string Degrees6(float sine) { return FixedField(DegreesOf(sine), 0, 6); }

}  // namespace

PlanetFigure FigureOfPlanet(const CurrentEvent& ev) {
  PlanetFigure f;
  const PlanetData* planet = FindPlanet(Trim(ev.ObjectLabel));
  if (!planet) return f;
  f.radius = planet->radius;
  f.flattening = planet->flattening;
  const double B = ev.SubEarthLatitude / kDeg;
  f.apparentFlattening = static_cast<float>(f.flattening / 2 * std::cos(2 * B) + f.flattening / 2);
  f.polePA = ev.PolePA;
  if (planet->rings.empty()) return f;
  float ringX[181][11], ringY[181][11];
  PlanetRingOutlines(*planet, ev.SubEarthLatitude, ev.PolePA, ringX, ringY);
  const size_t n = std::min<size_t>(planet->rings.size(), 10);
  for (size_t k = 1; k <= n; ++k) {
    std::vector<PlanetFigure::Point> ring(181);
    for (int i = 0; i <= 180; ++i) ring[i] = {ringX[i][k], ringY[i][k]};
    f.rings.push_back(std::move(ring));
  }
  return f;
}

Contact PlanetContact(const CurrentEvent& ev, const PlanetFigure& figure, double longitude, double latitude, int sign,
                      int outline, const ContactRules& rules) {
  double rcD = 0, rsD = 0;
  SeaLevelSiteConstants(latitude, rcD, rsD);
  const float rc = static_cast<float>(rcD), rs = static_cast<float>(rsD);
  const float lon = static_cast<float>(longitude);
  const float fa = figure.apparentFlattening;
  const bool disc = outline <= 0 || outline > figure.RingCount();
  const float sigma = sign < 0 ? -1.0f : 1.0f;
  Contact c;
  float t = 0, H = 0;
  int misses = 0;
  for (int step = 0; step < kMostSteps; ++step) {
    const float told = t;
    const SiteOffset o = ShadowOffsetFromSite(ev, lon, rc, rs, told, false);
    H = o.hourAngle;
    const float dx = o.u, dy = o.v, vx = o.du, vy = o.dv;
    const float n2 = vx * vx + vy * vy;
    if (!(n2 > kAtRest * kAtRest)) {  // at rest relative to the shadow
      c.hit = false;
      t = told;
      break;
    }
    const float n = std::sqrt(n2);
    if (disc) {
      // The angle between the direction of the star from the planet's centre and the
      // planet's equator, 0 to 90 degrees.
      double A = std::atan2(-dx, -dy) * kDeg - figure.polePA - 90;
      A = std::remainder(A, 360.0);
      double U = std::fabs(A);
      if (U > 90) U = 180 - U;
      t = told - (dx * vx + dy * vy) / n2;
      const float r = figure.radius * static_cast<float>((1 - fa / 2) + (fa / 2) * std::cos(2 * U / kDeg));
      const float d = (dx * vy - dy * vx) / n;
      if (std::fabs(d) > r) {
        c.hit = false;
        if (++misses > rules.discMisses) break;
      } else {
        t += sigma * std::sqrt(std::max(0.0f, r * r - d * d)) / n;
        c.hit = true;
      }
    } else {
      const RingWalk w = WalkRing(figure.rings[outline - 1], dx, dy, vx, vy, n);
      if (w.crossings > 0) {
        c.hit = true;
        float chosen = w.tau[0];
        if (w.crossings == 2) chosen = sigma < 0 ? std::min(w.tau[0], w.tau[1]) : std::max(w.tau[0], w.tau[1]);
        t = told + chosen;
      } else {
        c.hit = false;
        t = told + w.nearestTau;
        if (++misses > rules.ringMisses) break;
      }
      if (w.gap > rules.widestRingGap) break;
    }
    if (std::fabs(told - t) <= rules.convergence) break;
  }
  c.t = t;
  // The altitudes at the moment given, not at the start of the last step: a ring passed
  // by ends at the first step, whose start may lie hours before its closest approach.
  H = ShadowOffsetFromSite(ev, lon, rc, rs, t, false).hourAngle;
  SiteAltitudeSines(ev, rc, rs, H, c.sinStarAltitude, c.sinSunAltitude);
  return c;
}

void MomentDateAndTime(const CurrentEvent& ev, float t, std::string& dateText, double& ut) {
  ut = static_cast<double>(ev.T0) + t;
  dateText = ev.EventDateText;
  // Back by whole days, at most 1000, in one step (the division may come out one day short).
  int daysBack = 0;
  if (ut < 0) {
    daysBack = static_cast<int>(std::min(1000.0, std::ceil(-ut / 24)));
    ut += 24.0 * daysBack;
    if (ut < 0 && daysBack < 1000) {
      ut += 24;
      ++daysBack;
    }
  }
  if (daysBack > 0) dateText = DateTextFromJulianDay(ev.EventJD - daysBack + 0.25, 0) + " ";
}

// ---- The planet list ------------------------------------------------------------------

std::string PlanetListHeading(const std::string& longitudeText, const std::string& latitudeText) {
  return "Occultations by Planets, from Longitude " + Trim(longitudeText) + " Latitude " + Trim(latitudeText) +
         "\r\n\r\n" + "    Date        U.T.     Planet              Star No           Mag   Star   Sun\r\n" +
         "  Yr Mth Dy   h  m  s                                                   o     o\r\n";
}

std::string PlanetEventLines(const CurrentEvent& ev, double longitude, double latitude) {
  const PlanetFigure figure = FigureOfPlanet(ev);
  ContactRules rules;
  rules.convergence = 0.0001f;
  rules.discMisses = 15;
  std::string out;
  for (int sign = -1; sign <= 1; sign += 2) {
    const Contact c = PlanetContact(ev, figure, longitude, latitude, sign, 0, rules);
    if (c.Visible()) {
      std::string date;
      double ut = 0;
      MomentDateAndTime(ev, c.t, date, ut);
      const char* label = !c.hit ? " M  " : (sign < 0 ? " D  " : " R  ");
      out += LeftField(date, 13) + FormatSexagesimal(ut, 2, 0) + label + LeftField(Trim(ev.ObjectLabel), 20) +
             LeftField(ev.StarID, 16) + TableNumberField(ev.StarMv, 1, 6) + Degrees6(c.sinStarAltitude) +
             Degrees6(c.sinSunAltitude) + "\r\n";
    }
    if (!c.hit) break;  // the limb passes the site by: one closest approach
  }
  if (!out.empty()) out += "\r\n";
  return out;
}

std::string PlanetListFileName(const std::string& eventFilePath) {
  const size_t slash = eventFilePath.find_last_of("/\\");
  const std::string title = slash == std::string::npos ? eventFilePath : eventFilePath.substr(slash + 1);
  return ResolvePath("\\asteroid\\Planets_from_" + title).string();
}

// ---- Local times ------------------------------------------------------------------------

void LocalPlanetTimes(const CurrentEvent& ev, double longitude, double latitude, std::string& text, bool tableMode) {
  const PlanetFigure figure = FigureOfPlanet(ev);
  const int N = figure.RingCount();
  ContactRules rules;
  rules.convergence = 0.001f;
  rules.discMisses = 15;
  rules.ringMisses = 10;
  rules.widestRingGap = 0.4f;
  const std::string label = Trim(ev.ObjectLabel);
  for (int sign = -1; sign <= 1; sign += 2) {
    for (int i = 0; i <= N; ++i) {
      const int k = sign < 0 ? N - i : i;
      const Contact c = PlanetContact(ev, figure, longitude, latitude, sign, k, rules);
      std::string date;
      double ut = 0;
      MomentDateAndTime(ev, c.t, date, ut);
      if (tableMode) {
        if (!c.Visible()) text += "-- --.-  ";
        else if (!c.hit) text += ".. ....  ";
        else text += FormatSexagesimal(ut, 2, -2) + "  ";
        continue;
      }
      if (!c.Visible()) continue;
      const char* mark = !c.hit ? " M  " : (sign < 0 ? " D  " : " R  ");
      const std::string body =
          k == 0 ? LeftField(label, 15) : LeftField(label, 8) + LeftField("Ring" + std::to_string(k), 7);
      text += LeftField(date, 12) + " " + FormatSexagesimal(ut, 2, 0) + mark + body + LeftField(ev.StarID, 16) +
              TableNumberField(ev.StarMv, 1, 6) + Degrees6(c.sinStarAltitude) + Degrees6(c.sinSunAltitude) + "\r\n";
    }
  }
}

std::string LocalTimesHeading(const CurrentEvent& ev, const std::string& longitudeText,
                              const std::string& latitudeText) {
  return "Occultation by " + Trim(ev.ObjectLabel) + ", from Longitude " + Trim(longitudeText) + " Latitude " +
         Trim(latitudeText) + "\r\n\r\n" +
         "    Date        U.T.     Planet         Star No           Mag   Star   Sun\r\n" +
         "  Yr Mth Dy   h  m  s                                              o     o\r\n";
}

std::string LocalTimesTableHeading(const CurrentEvent& ev, int rings) {
  std::string out = "Occultation of " + Trim(ev.StarID) + " by " + Trim(ev.ObjectLabel) + " on " + ev.EventDateText +
                    "\r\n";
  auto ring = [](int k) { return "Ring" + RightField(std::to_string(k), 2) + "   "; };
  out += "Location           " + std::string(16, ' ') + " Long.   Latit.   ";
  for (int k = rings; k >= 1; --k) out += ring(k);
  out += "   D        R     ";
  for (int k = 1; k <= rings; ++k) out += ring(k);
  out += "\r\n" + std::string(35, ' ') + "o   '    o   '     h   m    h   m   ";
  for (int k = 0; k < 2 * rings; ++k) out += " h   m   ";
  return out + "\r\n";
}

std::string LocalTimesTableLine(const CurrentEvent& ev, const std::string& siteRecord) {
  if (!SiteRecordProblem(siteRecord, "").empty()) return "";  // a damaged line is no site
  const SiteValues site = DecodeSiteRecord(siteRecord);
  std::string line = LeftField(siteRecord.substr(0, std::min<size_t>(50, siteRecord.size())), 50) + "   ";
  LocalPlanetTimes(ev, EastLongitude180(site.longitude), site.latitude, line, true);
  return line;
}

}  // namespace tarven
