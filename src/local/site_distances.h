#pragma once
// Path distances of listed sites: for the current event, how far each site of a site list
// lies from the centre of the shadow path, when the shadow passes it and how high the star
// and the Sun stand then; two limit lines mark the edges of the path. Also the table
// mechanics that the local-times table of planets shares: the sort of the table lines and
// the report with its heading.
//
// Table line of a site (columns from 1): 1-5 signed distance from the centre line, whole
// km (the northern limit carries the positive half-width); 9-58 columns 1-50 of the site
// record (name, longitude, latitude); 62-68 UT of closest approach (hours, minutes to a
// tenth); 69-73 star altitude; 74-78 Sun altitude (whole degrees). A limit line holds the
// distance of the limit, then "-- Northern limit --" or "-- Southern limit --" from
// column 9 (42 columns in all).
#include <string>
#include <vector>

#include "display/current_event.h"

namespace tarven {

// Geocentric site constants (Earth radii) of a site from its geodetic latitude (degrees)
// and its height (metres) above sea level.
void SiteConstantsWithHeight(double latitudeDegrees, double heightMetres, float& rhoCosPhi, float& rhoSinPhi);

// A distance in whole km right-aligned in 5 columns; a distance too wide for them is
// held at -9999 or 99999.
std::string KmDistanceField(double km);

// The table line of one site record (63-column layout), or "" when the event cannot be
// seen from it (the star not above the horizon, or the Sun's altitude sine 0.02 or more)
// or the record has a damaged field (SiteRecordProblem): such a record is no site.
// `title` receives the event title line ("Occultation of ... on <date>" and CR LF).
std::string SiteDistanceLine(const CurrentEvent& ev, const std::string& siteRecord, std::string& title);

// The limit line of the northern or southern edge of the path.
std::string LimitLine(const CurrentEvent& ev, bool northern);

// The table of a site list: a line per site that sees the event (blank lines of the list
// are no sites, and lines with a damaged field, SiteRecordProblem, are left out: ReadSites
// tells the user which), then the northern and the southern limit line, unsorted; and the
// title.
struct SiteDistanceTable {
  std::string title;
  std::vector<std::string> lines;
};
SiteDistanceTable ComputeSiteDistances(const CurrentEvent& ev, const std::vector<std::string>& siteRecords);

enum class SiteSort { Distance, Name, Longitude, Latitude, UT };
// Sorts table lines with the program's Shell sort: by distance (columns 1-5, largest
// first), name (from column 9, by character codes), longitude (west first), latitude
// (north first) or UT (earliest first). Limit lines read as 0 for longitude, latitude
// and UT. Other tables whose lines hold columns 1-50 of the site record from column
// `recordColumn` on sort by name (the line from there), longitude and latitude alike.
void SortSiteLines(std::vector<std::string>& lines, SiteSort key, size_t recordColumn = 9);

// The five heading lines of the distance table (the title ends the first).
std::string SiteDistanceHeading(const std::string& title);

// A report: the heading, then each line with CR LF, and an empty line after every fifth.
std::string SiteReport(const std::string& heading, const std::vector<std::string>& lines);

}  // namespace tarven
