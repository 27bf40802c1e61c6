#include "display/path_table.h"

#include <cmath>

#include "common/files.h"
#include "common/text.h"
#include "display/path_geometry.h"

namespace tarven {

namespace {

const char* const kCRLF = "\r\n";

float Sign(double v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

std::string Heading(const CurrentEvent& ev) {
  const std::string q = "\"";
  std::string h = "Occultation of " + Trim(ev.StarID) + " by " + Trim(ev.ObjectLabel) + " on " + ev.EventDateText + kCRLF;
  h += std::string("                  Centre              Star  Star   Sun      Path Limits           Error Limits") +
       kCRLF;
  h += std::string("  E. Longitude   Latitude      U.T.    Alt    Az   Alt    Limit 1    Limit 2    Limit 3    Limit 4") +
       kCRLF;
  h += "      o  '  " + q + "     o  '  " + q + "    h  m  s     o     o     o    o  '  " + q;
  for (int i = 0; i < 3; ++i) h += "    o  '  " + q;
  h += kCRLF;
  return h;
}

// The last index of a run of steps over `span` (floor(span / step), with a hair for the
// rounding of the division); -1, no step at all, when that is no number or more steps
// than any table holds (a longitude that is not finite, a step too small to count).
int LastStep(double span, double step) {
  const double last = std::floor(span / step + 1e-6);
  return std::isfinite(last) && last >= 0 && last <= 1e7 ? static_cast<int>(last) : -1;
}

const std::string kLatitudeSubHeader = std::string(57, ' ') + "Latitude   Latitude   Latitude   Latitude";
const std::string kLongitudeSubHeader = std::string(56, ' ') + "Longitude  Longitude  Longitude  Longitude";

// The table without its note.
PathTableResult Tabulate(const CurrentEvent& ev, const PathTableRequest& request);

// Why a table has no line: the straight shadow axis passes the Earth's centre farther
// than the Earth's radius and the shadow's (as the plot tells a path that misses), or
// the Sun is up wherever the path crosses the Earth, or the steps passed it by.
std::string EmptyTableNote(const CurrentEvent& ev, const PathTableRequest& request) {
  const double X0 = ev.X0, Y0 = ev.Y0, X1 = ev.X1, Y1 = ev.Y1;
  const double speed = std::hypot(X1, Y1);
  const double axis = speed > 0 ? std::fabs(Y1 * X0 - X1 * Y0) / speed : std::hypot(X0, Y0);
  const double reach = 1 + ev.ObjectDiameter / 12756.0;
  if (!(axis < reach)) {
    const double km = (axis - 1) * 6378 - ev.ObjectDiameter / 2.0;
    std::string note = "The path does not touch the Earth";
    if (std::isfinite(km) && km < 1e9) note += ": the edge of the shadow passes " + FormatFixed(km, 0) + " km from it";
    return note + ".";
  }
  if (request.skipSunUp) {
    PathTableRequest withSun = request;
    withSun.skipSunUp = false;
    if (Tabulate(ev, withSun).dataLines > 0)
      return "The Sun is up wherever the path crosses the Earth: tick \"Include coordinates for where the Sun is "
             "'up'\" to list them.";
  }
  return "No point of the path was found at this increment: try a smaller one.";
}

}  // namespace

float PathTableStep(const PathTableRequest& r) {
  float step;
  if (r.asText) step = static_cast<float>(r.textStep);
  else if (r.toPathForm) step = r.stepOrScale;
  else {
    const float m = r.stepOrScale;
    step = m < 2 ? 4.0f : (m < 4 ? 3.0f : (m < 8 ? 2.0f : 1.0f));
  }
  if (!(step > 0)) step = 1;  // a step of 0 would never advance
  return step;
}

float ErrorLimitFactorFromAugment(std::string_view augment) {
  float f = static_cast<float>(2 * Val(augment) - 1);
  return f < 1 ? 1.0f : f;
}

namespace {

PathTableResult Tabulate(const CurrentEvent& ev, const PathTableRequest& request) {
  PathTableResult out;
  const float step = PathTableStep(request);
  out.step = step;
  out.errorLimitFactor = ErrorLimitFactorFromAugment(request.augment);
  out.heading = Heading(ev);
  const float halfWidth = static_cast<float>(ev.ObjectDiameter / 2.0 / 6378);
  const float elf = out.errorLimitFactor;

  const double dec = ev.StarDecOfDate;
  // A star exactly on the equator faces both poles alike; the table steps northwards.
  const float decSign = dec < 0 ? -1.0f : 1.0f;
  const double baseLon = std::floor(ev.SubStarLongitude);
  double firstLon = std::floor((baseLon - 180) / 10) * 10;
  double lastLon = baseLon + 180;
  double lonStep = step;
  const double X1 = ev.X1 != 0 ? ev.X1 : 0.00001;
  const double Yc = ev.Y0 - ev.X0 / X1 * ev.Y1;
  const double Ep = std::cos(dec) * 0.9966 * decSign;
  // Where the straight axis reaches the height of the pole; an axis that runs exactly
  // east-west never does, and only the side it moves to counts.
  const float XpSign = ev.Y1 != 0 ? Sign((Ep - ev.Y0) / ev.Y1 * ev.X1 + ev.X0) : Sign(ev.X1);

  std::string& body = out.body;
  int count = 0;
  float latitudeGuess = 0;

  const bool latitudeFirst = 1.5 * std::fabs(ev.Y1) > std::fabs(ev.X1) * std::cos(dec) ||
                             std::fabs(Yc - Sign(Yc) * std::fabs(Ep)) < 0.15 - halfWidth;
  if (latitudeFirst) {
    const float s = decSign;
    const float start = -(90 - step) * s;
    const int last = LastStep(180.0, step);
    bool recorded = false;
    float recordedLon = 0;
    bool headed = false;
    for (int i = 0; i <= last; ++i) {
      const float lat = start + static_cast<float>(i) * s * step;
      latitudeGuess = lat;
      bool found = false, centreFound = false;
      float centreLon = 0;
      std::string line;
      PathAtLatitude(ev, lat, ev.SubStarLongitude, halfWidth, elf, found, centreLon, centreFound, line, false,
                     request.skipSunUp);
      if (found) {
        if (!headed) {
          body += kLongitudeSubHeader + kCRLF;
          headed = true;
        }
        body += "   " + line + kCRLF;
        ++out.dataLines;
        if (++count % 5 == 0) body += kCRLF;
      }
      if (recorded) {
        double d = centreFound ? centreLon - recordedLon : 0;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        const double g = Sign(lat) == Sign(ev.StarDecDeg) ? 2 : 1;
        if (XpSign == Sign(d) && std::fabs(d) > step / g) {
          lonStep = Sign(d) * step;
          firstLon = std::floor(centreLon + lonStep);
          lastLon = firstLon + 270 * Sign(d);
          break;
        }
      }
      if (centreFound) {
        recorded = true;
        recordedLon = centreLon;
      }
      if (i == last) lonStep = 0;  // the latitudes ran out: no longitude section
    }
  }

  if (lonStep != 0) {
    const bool hadData = out.dataLines > 0;
    bool headed = false;
    count = 0;
    const int last = LastStep(lastLon - firstLon, lonStep);
    for (int i = 0; i <= last; ++i) {
      const float lon = static_cast<float>(firstLon + i * lonStep);
      bool found = false;
      float centre = latitudeGuess;
      std::string line;
      PathAtLongitude(ev, lon, latitudeGuess, halfWidth, elf, found, centre, line, false, request.skipSunUp);
      if (!found) continue;
      if (!headed) {
        if (hadData) body += kCRLF;
        body += kLatitudeSubHeader + kCRLF;
        headed = true;
      }
      body += "   " + line + kCRLF;
      ++out.dataLines;
      if (++count % 5 == 0) body += kCRLF;
      latitudeGuess = centre;
    }
  }
  return out;
}

}  // namespace

PathTableResult PathTable(const CurrentEvent& ev, const PathTableRequest& request) {
  PathTableResult out = Tabulate(ev, request);
  if (request.toPathForm && out.dataLines == 0) out.note = EmptyTableNote(ev, request);
  return out;
}

bool WritePathFile(const std::string& body, std::string* error) {
  const fs::path path = ResolvePath("\\asteroid\\path.tmp");
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);  // a program folder without its asteroid folder
  return WriteFileAtomically(path, body, error);
}

std::string PathWindowText(const PathTableResult& table, bool& truncated) {
  std::string all = table.heading + table.body;
  if (!table.note.empty()) all += table.note + kCRLF;
  truncated = all.size() > kPathWindowLimit;
  if (truncated) all.resize(kPathWindowLimit);
  return all;
}

}  // namespace tarven
