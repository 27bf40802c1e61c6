#include "observations/site_conversion.h"

#include <cmath>

#include "app/settings.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/site_coordinates.h"
#include "observations/report_text.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
constexpr int kLastDatumKey = 30;
constexpr int kFirstShownPosition = 4;

double Degrees(const std::string& d, const std::string& m, const std::string& s) {
  const double v = std::fabs(Val(d)) + Val(m) / 60 + Val(s) / 3600;
  return Contains(d, '-') ? -v : v;
}

}  // namespace

std::vector<std::string> DatumList() {
  std::vector<std::string> list;
  for (int k = 0; k <= kLastDatumKey; ++k) {
    std::string value = GetINIValue("Datums", k);
    if (value.empty()) break;
    list.push_back(std::move(value));
  }
  return list;
}

int DatumListPosition(int recordDatumEntry, int listCount, int current) {
  if (recordDatumEntry >= 1 && recordDatumEntry <= 4 && recordDatumEntry < listCount) return recordDatumEntry;
  if (current >= 0 && current < listCount) return current;
  if (listCount == 0) return -1;
  return listCount > kFirstShownPosition ? kFirstShownPosition : listCount - 1;
}

SiteDmsTexts SiteOnWGS84(const SiteDmsTexts& site, int datum) {
  const double longitude = Degrees(site.LongD, site.LongM, site.LongS);
  const double latitude = Degrees(site.LatD, site.LatM, site.LatS);
  float dLongitude = 0, dLatitude = 0;
  DatumToWGS84(datum, longitude / kDegreesPerRadian, latitude / kDegreesPerRadian, dLongitude, dLatitude);
  SiteDmsTexts out;
  // The shifted longitude kept within the one rule of an east longitude, -180 to 360: a
  // site at the edge of the range may be moved across it (359 59 59.9 E by a second east
  // is 0 00 00.9, not 360 00 00.9, which no site list or report takes).
  double shifted = longitude + dLongitude / 3600.0;
  if (shifted > kEastLongitudeHighest) shifted -= 360;
  if (shifted < kEastLongitudeLowest) shifted += 360;
  const std::string lon = FormatSexagesimal(shifted, 4, 1);
  out.LongD = Trim(Columns(lon, 1, 4));
  out.LongM = Columns(lon, 6, 2);
  out.LongS = Columns(lon, 9, lon.size());
  const std::string lat = FormatSexagesimal(latitude + dLatitude / 3600.0, 3, 1);
  out.LatD = Trim(Columns(lat, 1, 3));
  out.LatM = Columns(lat, 5, 2);
  out.LatS = Columns(lat, 8, lat.size());
  return out;
}

}  // namespace tarven
