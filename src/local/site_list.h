#pragma once
// Site lists: text files of observer sites, one 63-column site record per line (CR LF),
// no header. Editable lists are the files "MultiLoc.*" of the program folder's asteroid
// folder; read-only lists "MultiSit.*" lie in the program folder itself.
//
// Site record columns (from 1): 1-32 name; 33-36 east longitude, whole degrees (absolute
// value right-aligned, "-" in column 33 for a west longitude); 37-41 its minutes (one
// decimal); 42-45 latitude, whole degrees (absolute value right-aligned, "-" in column 43
// for a south latitude); 46-50 its minutes; 51-56 height above sea level, metres; 57
// blank; 58 "1" when the site keeps summer time, else "0"; 59-63 local time minus UT,
// hours (one decimal). The sign of a coordinate is carried only by the "-" of its degree
// field, so a site at -0 degrees and some minutes keeps its sign.
//
// Older layout (47 columns): the same fields behind a 16-column name. Readers widen such
// lines by inserting 16 blanks after column 16; the editor writes only the 63-column form.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_problem.h"

#include "components/site_coordinates.h"

namespace tarven {

inline constexpr size_t kSiteRecordLength = 63;
inline constexpr size_t kOlderSiteRecordLength = 47;
// What the height field (metres) and the local time minus UT (hours) of a record can hold.
inline constexpr double kSiteHeightLow = -9999, kSiteHeightHigh = 99999;
inline constexpr double kSiteTimeOffsetLimit = 24;

// True when `line` is of the older layout: no longer than 47 columns (trailing blanks
// aside) and its columns 17-20 hold a number (blank columns do not). A 63-column line
// whose name has digits in those columns stays as it is.
bool IsOlderSiteLayout(std::string_view line);
// The line in the 63-column layout (older lines widened, others unchanged).
std::string WidenSiteRecord(std::string_view line);

// A site in numbers, read from a (63-column) record with the leading-number parser.
struct SiteValues {
  std::string name;        // trimmed
  double longitude = 0;    // degrees, east positive
  double latitude = 0;     // degrees, north positive
  double height = 0;       // metres
  bool summerTime = false;
  double localMinusUT = 0; // hours
};
SiteValues DecodeSiteRecord(std::string_view record);

// The fields of a record as the editor's boxes hold them: the column texts as they stand
// ("-" included in the degree fields).
struct SiteFields {
  std::string name;              // columns 1-32, trimmed
  std::string longitude;         // columns 33-36
  std::string longitudeMinutes;  // columns 38-41
  std::string latitude;          // columns 43-45
  std::string latitudeMinutes;   // columns 47-50
  std::string altitude;          // columns 52-56
  std::string timeZone;          // columns 59-63
  int summerTime = 0;            // value of column 58
  bool operator==(const SiteFields&) const = default;
};
SiteFields SiteFieldsOf(std::string_view record);

// The 63-column record of the fields: numbers read with the leading-number parser, the
// degrees as absolute values, "-" in columns 33 / 43 when the degree text holds "-". Each
// value is written as the layout writes it (whole degrees, minutes and local time minus UT
// to a tenth, whole metres) when that is the value; else with the same value wherever the
// columns can hold it: a coordinate in whole degrees and minutes to a tenth (8.5 degrees
// and 30.0 minutes as 9 degrees and 0.0 minutes), a height of 123.7 m and a local time minus
// UT of 5.75 hours as they are; a coordinate the columns cannot hold as typed as the
// nearest they hold, whole degrees and minutes to a tenth. With `shown`, the line the
// fields were filled from, a field that still holds what the line showed keeps its columns
// as they stand, and a line left as shown is the line itself.
std::string MakeSiteRecord(const SiteFields& fields, const std::string* shown = nullptr);
// The record of a site in numbers (degrees and minutes to a tenth of an arcminute); ""
// for a site no record can hold (checked before rounding): a longitude outside -180 to 360 or a
// latitude beyond +-90 degrees, a height outside -9999 to 99999 m, a local time minus UT
// beyond +-24 hours, or a value that is no finite number.
std::string EncodeSiteRecord(const SiteValues& site);

// What is wrong with the numbers of a site line (63-column layout), or "" when every
// numeric field is blank (0) or one number within what it can mean, checked as written
// (blanks inside a field, as in "-  5", belong to the layout): the degrees of longitude
// -180 to 360 and of latitude -90 to 90, their minutes 0 to 60 (the sign belongs to
// the degrees), the coordinates within -180 to 360 and +-90 degrees, the height -9999 to 99999
// metres, the summer-time mark 0 or 1, local time minus UT -24 to 24 hours. A field whose
// text runs into the column left of the columns read is damaged too (it would be read
// cut), and so is a line that ends before its latitude (column 50). `where` names the
// list and the line ("MultiLoc.Obs, line 3 (Perth)"); the message is DamagedFieldMessage's.
std::string SiteRecordProblem(std::string_view record, std::string_view where);
// The same, with the editor's box of the field at fault (txtLongitude, txtLongMin,
// txtLatitude, txtLatMin, txtAlt, chkSummerTime, txtTimeZone).
BoxProblem SiteRecordBoxProblem(std::string_view record, std::string_view where);

// "<list>, line <n> (<site name>)": where a site line stands, for the messages.
std::string SiteLineWhere(std::string_view listName, size_t lineNumber, std::string_view record);

// A site list read for the numbers of its sites: the sound lines (63-column layout; blank
// lines are no sites) and, for each damaged line left out, its message, in file order.
struct SiteListSites {
  std::vector<std::string> sites;
  std::vector<std::string> damaged;
};
// Reads the list at `path` (named in the messages by its file name). False, with the
// reason in `error`, when the file cannot be read.
bool ReadSites(const std::filesystem::path& path, SiteListSites& list, std::string* error);
// The one message that tells which damaged lines were left out (the first ten, then how
// many more), "" when none was; with `leftOut` false, that they are kept as they stand
// (the editor, where the user corrects them).
std::string LeftOutSitesMessage(const std::vector<std::string>& damaged, bool leftOut = true);
// What is wrong with the fields for a record, naming the editor's box (txtCityName, or the
// box of the number), or nothing when they make a valid site: a blank name, or a number
// outside the range the readers take (SiteRecordProblem's).
BoxProblem SiteFieldsProblem(const SiteFields& fields);
// Why "Reformat all sites" leaves a record as it stands, or "" when it is rewritten in the
// 63-column form (MakeSiteRecord of its fields, every value the same): a line the readers
// leave out (SiteRecordProblem, with `where`), or one without a name.
std::string SiteReformatProblem(std::string_view record, std::string_view where);
// What is wrong with a coordinate typed in decimal degrees, or "" when it is one number
// from -180 to 360 (longitude) or -90 to 90 (latitude): the site check of every window
// (SiteCoordinateFault), a blank refused.
std::string CoordinateProblem(std::string_view text, SiteCoordinate which);

// The file names (without folder) of the site lists: "MultiLoc.*" of the asteroid folder,
// then, with `withMultiSite`, "MultiSit.*" of the program folder (names matched without
// regard to case), in ascending order of their characters.
std::vector<std::string> GetMultiLocFileNames(bool withMultiSite);
// True for a name of the read-only lists ("MultiSit..."), whose first 8 characters in lower
// case are "multisit".
bool IsMultiSiteName(std::string_view name);
// Where a site list of that name lies: "MultiLoc..." lists in the asteroid folder, the
// others in the program folder.
std::filesystem::path SiteListPath(std::string_view name);

// Reads a site list line by line, widening lines of the older layout; blank lines after the
// last site (a text editor's) are no lines of the list. False, with the reason in `error`,
// when the file cannot be read.
bool ReadSiteList(const std::filesystem::path& path, std::vector<std::string>& lines, std::string* error);
// Replaces the file with the lines, each ended by CR LF (through a temporary file).
bool SaveSiteList(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string* error);

// Sorts site records by name (the whole line) or by longitude (the line from column 33,
// west first; a longitude east of 180 counts as the same longitude west) with the
// program's Shell sort.
void SortSites(std::vector<std::string>& lines, bool byLongitude);

}  // namespace tarven
