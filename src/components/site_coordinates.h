#pragma once
// The observer's site as the settings file and the windows hold it: an east longitude and
// a latitude in degrees, kept as the text the user typed.
#include <string>
#include <string_view>

namespace tarven {

enum class SiteCoordinate { Longitude, Latitude };
inline constexpr double kSiteLongitudeLimit = 180;  // degrees east, -180 to 180
inline constexpr double kSiteLatitudeLimit = 90;    // degrees north, -90 to 90

// The one check of a site's longitude or latitude, typed in a box or read from the
// settings file: "" when `text` is one number within -180 to 180 (longitude) or -90 to 90
// (latitude) degrees, or blank where a blank is allowed (it reads as 0); else the fault,
// for BoxFieldMessage or DamagedFieldMessage ("is not a number", "lies outside -180 to
// 180").
std::string SiteCoordinateFault(std::string_view text, SiteCoordinate which, bool blankAllowed);

}  // namespace tarven
