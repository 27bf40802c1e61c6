#pragma once
// The observer's site as the settings file and the windows hold it: an east longitude and
// a latitude in degrees, kept as the text the user typed.
#include <string>
#include <string_view>
#include <utility>

namespace tarven {

enum class SiteCoordinate { Longitude, Latitude };

// The one rule for an east longitude of a site, in every box and every file the program
// reads: -180 to 360 degrees. A longitude east of 180 is the same place as longitude - 360
// (210 E is 150 W), and is used as such wherever a computation needs -180 to 180
// (EastLongitude180).
inline constexpr double kEastLongitudeLowest = -180;
inline constexpr double kEastLongitudeHighest = 360;
inline constexpr double kSiteLatitudeLimit = 90;  // degrees north, -90 to 90

// An east longitude of the rule's range as -180 to 180 (210 gives -150; -180 and 180 kept).
inline double EastLongitude180(double east) { return east > 180 ? east - 360 : east; }

// The one check of a site's longitude or latitude, typed in a box or read from the
// settings file: "" when `text` is one number within -180 to 360 (longitude) or -90 to 90
// (latitude) degrees, or blank where a blank is allowed (it reads as 0); else the fault,
// for BoxFieldMessage or DamagedFieldMessage ("is not a number", "lies outside -180 to
// 360").
std::string SiteCoordinateFault(std::string_view text, SiteCoordinate which, bool blankAllowed);
// The range of a coordinate as the rule gives it (lowest, highest).
inline std::pair<double, double> SiteCoordinateRange(SiteCoordinate which) {
  return which == SiteCoordinate::Longitude ? std::pair{kEastLongitudeLowest, kEastLongitudeHighest}
                                            : std::pair{-kSiteLatitudeLimit, kSiteLatitudeLimit};
}

}  // namespace tarven
