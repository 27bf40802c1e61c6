/*
 * Builds the table of path distances for a site list. Each record passes the field check, is
 * decoded and turned into geocentric site constants, and SiteCircumstances supplies its distance
 * from the centre line, the UT and both altitude sines, which become one fixed-column line. Two
 * limit lines at plus and minus half the object's diameter over the path projection follow the
 * sites. SortSiteLines reads its keys back from fixed columns of those lines, so it must change
 * with any change of their layout. SiteReport then joins a heading and the lines.
 */
#include "local/site_distances.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/shell_sort.h"
#include "common/swap_values.h"
#include "common/text.h"
#include "display/path_geometry.h"
#include "local/site_list.h"

namespace tarven {

namespace {

constexpr double kDeg = 57.2957795130825;

// Takes 1-based inclusive columns; substr clamps a range that runs past the end, so Columns("abc",
// 2, 5) is "bc".
std::string_view Columns(std::string_view line, size_t first, size_t last) {
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

bool HasMinus(std::string_view s) { return s.find('-') != std::string_view::npos; }

// The clamp keeps asin defined when rounding carries a sine a hair beyond ±1.
double DegreesOf(double sine) { return std::asin(std::clamp(sine, -1.0, 1.0)) * kDeg; }

// The event as the distances use it: a path projection of 0 (an axis grazing the limb)
// would divide by zero; the smallest positive value gives distances that DistanceField
// holds at its limits instead.
const CurrentEvent& WithUsableProjection(const CurrentEvent& ev, CurrentEvent& copy) {
  if (ev.PathProjection > 0) return ev;
  // The copy lives in the caller's frame, so the returned reference is only good while that copy
  // lives.
  copy = ev;
  copy.PathProjection = std::numeric_limits<float>::min();
  return copy;
}

}  // namespace

void SiteConstantsWithHeight(double latitudeDegrees, double heightMetres, float& rhoCosPhi, float& rhoSinPhi) {
  const float phi = static_cast<float>(latitudeDegrees / kDeg);
  // atan((0.9933055 + 1e-9 h) tan phi), written so that it holds at the poles too (a pole
  // in single precision lies a hair beyond 90 degrees, where the tangent changes sign).
  const double geocentric = std::atan2((0.9933055 + 1e-9 * heightMetres) * std::sin(static_cast<double>(phi)),
                                       std::cos(static_cast<double>(phi)));
  // At the equator at sea level rho is 0.99832707 + 0.00167644 - 0.00000352 ≈ 1; at a pole it is
  // 0.99664711.
  const float rho = static_cast<float>(0.99832707 + 0.00167644 * std::cos(2.0 * phi) - 3.52e-6 * std::cos(4.0 * phi) +
                                       1.568e-7 * heightMetres);
  rhoCosPhi = static_cast<float>(rho * std::cos(geocentric));
  rhoSinPhi = static_cast<float>(rho * std::sin(geocentric));
}

std::string KmDistanceField(double km) {
  // A NaN prints as 0; the infinity LimitLine gives for a non-positive projection prints as 99999
  // or -9999.
  if (std::isnan(km)) km = 0;
  km = std::clamp(km, -9999.0, 99999.0);
  return FixedField(km, 0, 5);
}

std::string SiteDistanceLine(const CurrentEvent& event, const std::string& siteRecord, std::string& title) {
  if (!SiteRecordProblem(siteRecord, "").empty()) return "";  // a damaged line is no site
  CurrentEvent copy;
  const CurrentEvent& ev = WithUsableProjection(event, copy);
  const SiteValues site = DecodeSiteRecord(siteRecord);
  float rc = 0, rs = 0;
  SiteConstantsWithHeight(site.latitude, site.height, rc, rs);
  float T = 0, hourAngle = 0, distance = 0, sinStar = 0, sinSun = 0;
  std::string ut;
  SiteCircumstances(ev, static_cast<float>(EastLongitude180(site.longitude)), rc, rs, 0, T, hourAngle, distance, true,
                    title, ut, sinStar, sinSun);
  // Negated so that a NaN sine fails; a Sun sine under 0.02 lets in the Sun up to about 1.1
  // degrees above the horizon.
  if (!(sinStar > 0 && sinSun < 0.02f)) return "";
  // 5 + 3 + 50 + 3 columns put the UT at column 62, where the UT sort reads it.
  return KmDistanceField(distance) + "   " + LeftField(siteRecord.substr(0, std::min<size_t>(50, siteRecord.size())), 50) +
         "   " + ut + FixedField(DegreesOf(sinStar), 0, 5) + FixedField(DegreesOf(sinSun), 0, 5);
}

std::string LimitLine(const CurrentEvent& ev, bool northern) {
  // Half the diameter over the projection: a diameter of 100 with a projection of 0.5 gives 100
  // km.
  double km = ev.PathProjection > 0 ? static_cast<double>(ev.ObjectDiameter) / 2.0 / ev.PathProjection
                                    : std::numeric_limits<double>::infinity();
  if (!northern) km = -km;
  return KmDistanceField(km) + "   " + (northern ? "-- Northern limit --" : "-- Southern limit --") +
         std::string(14, ' ');
}

SiteDistanceTable ComputeSiteDistances(const CurrentEvent& ev, const std::vector<std::string>& siteRecords) {
  SiteDistanceTable table;
  for (const std::string& record : siteRecords) {
    // A blank line is no site; a damaged one (which the reader of the list reports) gives
    // no line.
    if (Trim(record).empty()) continue;
    std::string line = SiteDistanceLine(ev, record, table.title);
    if (!line.empty()) table.lines.push_back(std::move(line));
  }
  if (table.title.empty()) {  // no site: the title of the event all the same
    CurrentEvent copy;
    float T = 0, hourAngle = 0, distance = 0, sinStar = 0, sinSun = 0;
    std::string ut;
    // Longitude 0 with rho cos phi 1 and rho sin phi 0 is a site on the equator; only the title it
    // fills is used.
    SiteCircumstances(WithUsableProjection(ev, copy), 0, 1, 0, 0, T, hourAngle, distance, true, table.title, ut,
                      sinStar, sinSun);
  }
  table.lines.push_back(LimitLine(ev, true));
  table.lines.push_back(LimitLine(ev, false));
  return table;
}

void SortSiteLines(std::vector<std::string>& lines, SiteSort key, size_t recordColumn) {
  // Column c of the site record stands at column c + o of the line.
  const size_t o = recordColumn - 1;
  auto keyOf = [key, o](std::string_view l) -> double {
    switch (key) {
      case SiteSort::Distance: return Val(Columns(l, 1, 5));
      case SiteSort::Longitude: {
        const double v = Val(Columns(l, 34 + o, 36 + o)) + Val(Columns(l, 38 + o, 41 + o)) / 60;
        return EastLongitude180(HasMinus(Columns(l, 33 + o, 40 + o)) ? -v : v);  // west to east
      }
      case SiteSort::Latitude: {
        const double v = Val(Columns(l, 44 + o, 45 + o)) + Val(Columns(l, 47 + o, 50 + o)) / 60;
        return HasMinus(Columns(l, 43 + o, 50 + o)) ? -v : v;
      }
      // These columns hold only for the distance table's layout, whatever recordColumn is.
      case SiteSort::UT: return Val(Columns(l, 62, 63)) + Val(Columns(l, 65, 68)) / 60;
      case SiteSort::Name: break;
    }
    return 0;
  };
  auto exchange = [&](size_t a, size_t b) { lines[a].swap(lines[b]); };
  if (key == SiteSort::Name) {
    auto name = [&](size_t i) -> std::string_view {
      std::string_view l = lines[i];
      return l.size() > o ? l.substr(o) : std::string_view();
    };
    // The comparator tells when a pair must be exchanged, so ">" gives ascending names and "<"
    // descending keys.
    ShellSort(lines.size(), [&](size_t a, size_t b) { return name(a) > name(b); }, exchange);
    return;
  }
  // Each key is read once and swapped together with its line, so no comparison parses columns
  // again.
  std::vector<double> k(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) k[i] = keyOf(lines[i]);
  auto exchangeBoth = [&](size_t a, size_t b) {
    exchange(a, b);
    SwapValues(k[a], k[b]);
  };
  const bool descending = key == SiteSort::Distance || key == SiteSort::Latitude;
  if (descending)
    ShellSort(lines.size(), [&](size_t a, size_t b) { return k[a] < k[b]; }, exchangeBoth);
  else
    ShellSort(lines.size(), [&](size_t a, size_t b) { return k[a] > k[b]; }, exchangeBoth);
}

std::string SiteDistanceHeading(const std::string& title) {
  const std::string blanks(16, ' ');
  return title + "Distance from centre of occultation path - in km\r\n\r\n" + "        Location        " + blanks +
         "Longitude Latitude     U.T.   Alt  Sun\r\n" + "   km                    " + blanks +
         "  o   '    o   '     h   m     o    o\r\n";
}

std::string SiteReport(const std::string& heading, const std::vector<std::string>& lines) {
  std::string out = heading;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i] + "\r\n";
    if ((i + 1) % 5 == 0) out += "\r\n";
  }
  return out;
}

}  // namespace tarven
