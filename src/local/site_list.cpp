#include "local/site_list.h"

#include <cmath>
#include <optional>
#include <tuple>

#include "common/files.h"
#include "common/shell_sort.h"
#include "common/text.h"

namespace tarven {

namespace {

std::string_view Columns(std::string_view line, size_t first, size_t last) {
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

bool HasMinus(std::string_view s) { return s.find('-') != std::string_view::npos; }

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// A text that reads as one finite number once its blanks are dropped ("-  5" is -5;
// "9e999" is none).
bool ReadsAsNumber(std::string_view s) {
  const std::string t = WithoutBlanks(s);
  return !t.empty() && FiniteNumberField(t).has_value();
}

// A coordinate of a site from its degree and minute texts: the minutes added to the size
// of the degrees, negative when the degree text holds "-" (the sign belongs to the degrees).
double CoordinateOf(std::string_view degrees, std::string_view minutes) {
  const double size = std::fabs(Val(degrees)) + Val(minutes) / 60.0;
  return HasMinus(degrees) ? -size : size;
}

// Degrees and minutes to a tenth of an arcminute: the degree text (with "-" for a
// negative value) and the minutes. The value lies within -180 to 360 (checked by the caller),
// so its tenths of an arcminute are far within the range of the rounding.
void DegreesAndMinutes(double value, std::string& degrees, double& minutes) {
  const long long tenths = std::llround(std::fabs(value) * 600.0);
  degrees = (value < 0 && tenths > 0 ? "-" : "") + std::to_string(tenths / 600);
  minutes = static_cast<double>(tenths % 600) / 10.0;
}

std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder, std::string_view prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (ToLower(name).rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace

bool IsOlderSiteLayout(std::string_view line) {
  return TrimRight(line).size() <= kOlderSiteRecordLength && ReadsAsNumber(Columns(line, 17, 20));
}

std::string WidenSiteRecord(std::string_view line) {
  if (!IsOlderSiteLayout(line)) return std::string(line);
  return std::string(line.substr(0, 16)) + std::string(16, ' ') + std::string(line.substr(16));
}

SiteValues DecodeSiteRecord(std::string_view record) {
  SiteValues v;
  v.name = Trim(Columns(record, 1, 32));
  v.longitude = CoordinateOf(Columns(record, 33, 36), Columns(record, 38, 41));
  v.latitude = CoordinateOf(Columns(record, 43, 45), Columns(record, 47, 50));
  v.height = Val(Columns(record, 52, 56));
  v.summerTime = Val(Columns(record, 58, 58)) != 0;
  v.localMinusUT = Val(Columns(record, 59, 63));
  return v;
}

SiteFields SiteFieldsOf(std::string_view record) {
  SiteFields f;
  f.name = Trim(Columns(record, 1, 32));
  f.longitude = std::string(Columns(record, 33, 36));
  f.longitudeMinutes = std::string(Columns(record, 38, 41));
  f.latitude = std::string(Columns(record, 43, 45));
  f.latitudeMinutes = std::string(Columns(record, 47, 50));
  f.altitude = std::string(Columns(record, 52, 56));
  f.summerTime = CutToWhole<int>(Val(Columns(record, 58, 58)));
  f.timeZone = std::string(Columns(record, 59, 63));
  return f;
}

namespace {

// The text a field read from `width` columns is written with: the first of these that
// fits and reads as the value given: the value with `decimals` decimals (the layout's
// form), with more decimals (a height of 123.7 m, UT+5:45 as 5.75), the text as given;
// else the value with `decimals` decimals, the nearest value the columns hold.
std::string FieldText(std::string_view given, int decimals, size_t width) {
  const double value = Val(given);
  const std::string layout = FormatFixed(value, decimals);
  if (Val(layout) == value) return layout;
  for (int more = decimals + 1; more <= static_cast<int>(width); ++more)
    for (const bool leadingZero : {true, false})
      if (const std::string t = FormatFixed(value, more, leadingZero); t.size() <= width && Val(t) == value) return t;
  if (const std::string t = Trim(given); t.size() <= width) return t;
  return layout;
}

// The nine columns of a coordinate, 33-41 or 42-50: the size of its degrees right-aligned
// in four columns, "-" at `sign` (0 for the longitude, 1 for the latitude) when it is
// negative, then the minutes right-aligned in five.
std::string CoordinateColumns(std::string_view degrees, std::string_view minutes, bool negative, size_t sign) {
  std::string out = RightField(degrees, 4) + RightField(minutes, 5);
  if (negative) out[sign] = '-';
  return out;
}

// The columns of the coordinate the degree and minute texts give: the first form that the
// reader reads as that coordinate (from the columns it reads, a text in the column left of
// them not counted): whole degrees and minutes to a tenth as given; the coordinate in
// whole degrees and minutes to a tenth (8.5 degrees and 30.0 minutes are 9 degrees and 0.0
// minutes); the texts as given (minutes to a hundredth, ".234" degrees); else the
// coordinate in whole degrees and minutes to a tenth, the nearest the columns hold (359.5
// degrees and 29.97 minutes are 360 degrees 0.0 minutes, where each box rounded apart gave
// 360 30.0, beyond 360), or the first form for a coordinate beyond any site.
std::string CoordinateText(std::string_view degrees, std::string_view minutes, size_t sign) {
  const double value = CoordinateOf(degrees, minutes);
  const bool negative = HasMinus(degrees);
  auto readsAsValue = [&](const std::string& columns) {
    // Nothing in the column left of those read (column 42 of a latitude, the minutes' first).
    const bool apart = Trim(columns.substr(0, sign)).empty() && columns[4] == ' ';
    return apart && std::fabs(CoordinateOf(columns.substr(sign, 4 - sign), columns.substr(5)) - value) <= 1e-9;
  };
  const std::string layout =
      CoordinateColumns(FormatFixed(std::fabs(Val(degrees)), 0), FormatFixed(Val(minutes), 1), negative, sign);
  if (readsAsValue(layout)) return layout;
  std::string nearest = layout;
  if (std::fabs(value) <= kEastLongitudeHighest) {
    std::string whole;
    double wholeMinutes = 0;
    DegreesAndMinutes(value, whole, wholeMinutes);
    const bool west = whole.front() == '-';
    nearest = CoordinateColumns(whole.substr(west ? 1 : 0), FormatFixed(wholeMinutes, 1), west, sign);
    if (readsAsValue(nearest)) return nearest;
  }
  std::string size = Trim(degrees);
  if (!size.empty() && (size.front() == '-' || size.front() == '+')) size = Trim(size.substr(1));
  const std::string given = CoordinateColumns(size, Trim(minutes), negative, sign);
  if (readsAsValue(given)) return given;
  return nearest;
}

}  // namespace

std::string MakeSiteRecord(const SiteFields& f, const std::string* shown) {
  // A field whose box still holds what it showed keeps its columns as they stand; a line
  // left as shown is the line.
  const std::optional<SiteFields> was = shown ? std::optional(SiteFieldsOf(*shown)) : std::nullopt;
  auto same = [&](std::string SiteFields::*field) { return was && f.*field == (*was).*field; };
  auto kept = [&](size_t first, size_t last) { return LeftField(Columns(*shown, first, last), last - first + 1); };
  const bool sameName = was && Trim(f.name) == was->name, sameSummerTime = was && f.summerTime == was->summerTime;
  const bool sameLongitude = same(&SiteFields::longitude) && same(&SiteFields::longitudeMinutes);
  const bool sameLatitude = same(&SiteFields::latitude) && same(&SiteFields::latitudeMinutes);
  if (sameName && sameLongitude && sameLatitude && same(&SiteFields::altitude) && sameSummerTime &&
      same(&SiteFields::timeZone))
    return *shown;
  std::string record = sameName ? kept(1, 32) : LeftField(Trim(f.name), 32);
  record += sameLongitude ? kept(33, 41) : CoordinateText(f.longitude, f.longitudeMinutes, 0);
  record += sameLatitude ? kept(42, 50) : CoordinateText(f.latitude, f.latitudeMinutes, 1);
  record += same(&SiteFields::altitude) ? kept(51, 56) : RightField(FieldText(f.altitude, 0, 5), 6);
  record += sameSummerTime ? kept(57, 58) : std::string(" ") + (f.summerTime != 0 ? "1" : "0");
  record += same(&SiteFields::timeZone) ? kept(59, 63) : RightField(FieldText(f.timeZone, 1, 5), 5);
  return record;
}

std::string EncodeSiteRecord(const SiteValues& site) {
  // Checked before any rounding: a value outside its field is no site of the Earth, and
  // its rounding to whole tenths or metres would not hold.
  if (!(site.longitude >= kEastLongitudeLowest && site.longitude <= kEastLongitudeHighest) ||
      !(std::fabs(site.latitude) <= kSiteLatitudeLimit) ||
      !(site.height > kSiteHeightLow - 0.5 && site.height < kSiteHeightHigh + 0.5) ||
      !(std::fabs(site.localMinusUT) <= kSiteTimeOffsetLimit))
    return "";
  SiteFields f;
  f.name = site.name;
  double minutes = 0;
  DegreesAndMinutes(site.longitude, f.longitude, minutes);
  f.longitudeMinutes = FormatFixed(minutes, 1);
  DegreesAndMinutes(site.latitude, f.latitude, minutes);
  f.latitudeMinutes = FormatFixed(minutes, 1);
  f.altitude = FormatFixed(site.height, 0);
  f.summerTime = site.summerTime ? 1 : 0;
  f.timeZone = FormatFixed(site.localMinusUT, 1);
  return MakeSiteRecord(f);
}

namespace {

// A numeric field of a site line: the columns it is written in, the first column read
// (the columns left of it are blank in a sound line) and what its value can be.
struct SiteNumberField {
  const char* name;
  size_t first, last, readFirst;
  double lo, hi;
  const char* box;  // the editor's box of the field
};
constexpr SiteNumberField kLongitudeDegrees{"longitude degrees", 33, 36, 33, kEastLongitudeLowest, kEastLongitudeHighest,
                                            "txtLongitude"};
constexpr SiteNumberField kLongitudeMinutes{"longitude minutes", 37, 41, 38, 0, 60, "txtLongMin"};
constexpr SiteNumberField kLatitudeDegrees{"latitude degrees", 42, 45, 43, -90, 90, "txtLatitude"};
constexpr SiteNumberField kLatitudeMinutes{"latitude minutes", 46, 50, 47, 0, 60, "txtLatMin"};
constexpr SiteNumberField kHeight{"height", 51, 56, 52, kSiteHeightLow, kSiteHeightHigh, "txtAlt"};
constexpr SiteNumberField kTimeOffset{"local time minus UT", 59, 63, 59, -kSiteTimeOffsetLimit, kSiteTimeOffsetLimit,
                                      "txtTimeZone"};
constexpr SiteNumberField kSiteNumberFields[] = {
    kLongitudeDegrees, kLongitudeMinutes, kLatitudeDegrees, kLatitudeMinutes, kHeight,
    {"summer-time", 57, 58, 58, 0, 1, "chkSummerTime"},
    kTimeOffset,
};
// The last column a site line reaches at least: the end of its latitude degrees.
constexpr size_t kShortestSiteLine = 45;

// The column (in the list's line) of a tab that moves the columns of a site line
// (TabMovingColumns), 0 when there is none: a line of all the columns of its layout moved
// nothing, and a tab in its name is a byte of the name. An older line is read widened by
// 16 blanks after its column 16: the column is counted in the line as the list holds it.
size_t SiteTabColumn(std::string_view record) {
  if (record.size() > 32 && Columns(record, 17, 32).find_first_not_of(' ') == std::string_view::npos) {
    const std::string narrow = std::string(record.substr(0, 16)) + std::string(record.substr(32));
    if (IsOlderSiteLayout(narrow)) return TabMovingColumns(narrow, kOlderSiteRecordLength);
  }
  return TabMovingColumns(record, kSiteRecordLength);
}

}  // namespace

std::string SiteRecordProblem(std::string_view record, std::string_view where) {
  return SiteRecordBoxProblem(record, where).message;
}

BoxProblem SiteRecordBoxProblem(std::string_view record, std::string_view where) {
  // A tab a text editor put for blanks moves the fields after it (a height of 391 read as
  // 3910): the tab is what is wrong, no one box's.
  if (const size_t tab = SiteTabColumn(record)) return {std::string(where) + " " + TabFault(tab) + ".", ""};
  const size_t length = TrimRight(record).size();
  if (length < kShortestSiteLine)
    return {std::string(where) + ": the line ends at column " + std::to_string(length) +
                ", before its latitude (columns 43-45).",
            kLatitudeDegrees.box};
  for (const SiteNumberField& f : kSiteNumberFields) {
    const std::string_view text = Columns(record, f.first, f.last);
    auto damaged = [&](const std::string& fault) {
      return BoxProblem{DamagedFieldMessage(where, f.name, text, fault), f.box};
    };
    const std::string number = WithoutBlanks(text);
    if (!NumberFieldIn(number, f.lo, f.hi)) return damaged(NumberFieldFault(number, f.lo, f.hi));
    if (!Trim(Columns(record, f.first, f.readFirst - 1)).empty())
      return damaged("runs into column " + std::to_string(f.first) + ", left of the columns " +
                     std::to_string(f.readFirst) + "-" + std::to_string(f.last) + " it is read from");
  }
  // The coordinates with their minutes (the columns left of those read are blank by now).
  for (const auto& [degrees, minutes, which, what] :
       {std::tuple{kLongitudeDegrees, kLongitudeMinutes, SiteCoordinate::Longitude, "longitude"},
        std::tuple{kLatitudeDegrees, kLatitudeMinutes, SiteCoordinate::Latitude, "latitude"}}) {
    const std::string_view minuteText = Columns(record, minutes.first, minutes.last);
    const double value = CoordinateOf(Columns(record, degrees.readFirst, degrees.last), minuteText);
    const auto [lo, hi] = SiteCoordinateRange(which);
    if (value < lo || value > hi)
      return {DamagedFieldMessage(where, minutes.name, minuteText,
                                  std::string("takes the ") + what + " outside " + ShortNumberText(lo) + " to " +
                                      ShortNumberText(hi) + " degrees"),
              minutes.box};
  }
  return {};
}

std::string SiteLineWhere(std::string_view listName, size_t lineNumber, std::string_view record) {
  // The name without a tab put for blanks after it, and what the tab brought into its
  // columns; a tab that moved nothing is a byte of the name.
  std::string_view name = Columns(record, 1, 32);
  if (SiteTabColumn(record) > 0) name = name.substr(0, name.find('\t'));
  return std::string(listName) + ", line " + std::to_string(lineNumber) + " (" + Latin1ToUtf8(Trim(name)) + ")";
}

bool ReadSites(const std::filesystem::path& path, SiteListSites& list, std::string* error) {
  std::vector<std::string> lines;
  if (!ReadSiteList(path, lines, error)) return false;
  list = {};
  const std::string name = path.filename().string();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Trim(lines[i]).empty()) continue;  // a blank line is no site
    std::string problem = SiteRecordProblem(lines[i], SiteLineWhere(name, i + 1, lines[i]));
    if (problem.empty()) list.sites.push_back(std::move(lines[i]));
    else list.damaged.push_back(std::move(problem));
  }
  return true;
}

std::string LeftOutSitesMessage(const std::vector<std::string>& damaged, bool leftOut) {
  if (damaged.empty()) return "";
  const bool one = damaged.size() == 1;
  std::string text =
      one ? "A site line holds a damaged field" : std::to_string(damaged.size()) + " site lines hold damaged fields";
  if (leftOut)
    text += one ? " and is left out:" : " and are left out:";
  else
    text += one ? "; it is kept as it stands: edit or delete it:"
                : "; they are kept as they stand: edit or delete them:";
  text += ListedLines(damaged);
  return text;
}

BoxProblem SiteFieldsProblem(const SiteFields& f) {
  if (Trim(f.name).empty()) return {"Give the site a name.", "txtCityName"};
  // Each number as typed, by the ranges the readers take (the record holds the value typed
  // wherever its columns can).
  const struct {
    const std::string* text;
    const char* what;
    const SiteNumberField& field;
  } numbers[] = {{&f.longitude, "The degrees of longitude", kLongitudeDegrees},
                 {&f.longitudeMinutes, "The minutes of longitude", kLongitudeMinutes},
                 {&f.latitude, "The degrees of latitude", kLatitudeDegrees},
                 {&f.latitudeMinutes, "The minutes of latitude", kLatitudeMinutes},
                 {&f.altitude, "The altitude", kHeight},
                 {&f.timeZone, "Local time - UT", kTimeOffset}};
  auto range = [](double low, double high) {
    return " must lie from " + ShortNumberText(low) + " to " + ShortNumberText(high) + ".";
  };
  for (const auto& n : numbers) {
    if (!Trim(*n.text).empty() && !ReadsAsNumber(*n.text)) return {std::string(n.what) + " must be a number.", n.field.box};
    if (!NumberFieldIn(WithoutBlanks(*n.text), n.field.lo, n.field.hi))
      return {n.what + range(n.field.lo, n.field.hi), n.field.box};
  }
  // The coordinates with their minutes.
  for (const auto& [degrees, minutes, which, what] :
       {std::tuple{&f.longitude, &f.longitudeMinutes, SiteCoordinate::Longitude, "The longitude"},
        std::tuple{&f.latitude, &f.latitudeMinutes, SiteCoordinate::Latitude, "The latitude"}}) {
    const double value = CoordinateOf(*degrees, *minutes);
    const auto [lo, hi] = SiteCoordinateRange(which);
    if (value < lo || value > hi)
      return {what + range(lo, hi), which == SiteCoordinate::Longitude ? kLongitudeDegrees.box : kLatitudeDegrees.box};
  }
  return {};
}

std::string SiteReformatProblem(std::string_view record, std::string_view where) {
  // A line the readers leave out stays as it stands, for the user to correct; so does one
  // without a name.
  if (std::string problem = SiteRecordProblem(record, where); !problem.empty()) return problem;
  if (const BoxProblem problem = SiteFieldsProblem(SiteFieldsOf(record)))
    return std::string(where) + ": " + problem.message;
  return "";
}

std::string CoordinateProblem(std::string_view text, SiteCoordinate which) {
  if (SiteCoordinateFault(text, which, false).empty()) return "";
  const bool longitude = which == SiteCoordinate::Longitude;
  const auto [lo, hi] = SiteCoordinateRange(which);
  return std::string(longitude ? "The longitude" : "The latitude") + " \"" + Trim(text) +
         "\" is not a number of degrees from " + ShortNumberText(lo) + " to " + ShortNumberText(hi) + ".";
}

bool IsMultiSiteName(std::string_view name) { return ToLower(name.substr(0, 8)) == "multisit"; }

std::filesystem::path SiteListPath(std::string_view name) {
  if (ToLower(name.substr(0, 8)) == "multiloc") return ResolvePath("\\asteroid\\" + std::string(name));
  return ResolvePath("\\" + std::string(name));
}

std::vector<std::string> GetMultiLocFileNames(bool withMultiSite) {
  std::vector<std::string> names = FilesStartingWith(ResolvePath("\\asteroid"), "multiloc.");
  if (withMultiSite) {
    const std::vector<std::string> more = FilesStartingWith(ProgramFolder(), "multisit.");
    names.insert(names.end(), more.begin(), more.end());
  }
  ShellSort(
      names.size(), [&](size_t a, size_t b) { return names[a] > names[b]; },
      [&](size_t a, size_t b) { names[a].swap(names[b]); });
  return names;
}

bool ReadSiteList(const std::filesystem::path& path, std::vector<std::string>& lines, std::string* error) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    if (error) *error = "The site list " + DisplayName(path) + " could not be read.";
    return false;
  }
  lines.clear();
  for (const std::string& line : SplitLines(*text)) lines.push_back(WidenSiteRecord(line));
  // Blank lines at the end are what a text editor leaves after the last site, no sites.
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  return true;
}

bool SaveSiteList(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string* error) {
  return WriteFileAtomically(path, JoinLines(lines, "\r\n"), error);
}

void SortSites(std::vector<std::string>& lines, bool byLongitude) {
  // By longitude the key is the line from column 33, a longitude east of 180 written as
  // the same longitude west (210 0.0 as -150 0.0), so that the sites run from west to east.
  std::vector<std::string> keys;
  for (const std::string& l : lines) {
    if (!byLongitude) {
      keys.push_back(l);
      continue;
    }
    std::string key = l.size() >= 33 ? l.substr(32) : std::string();
    const double longitude = DecodeSiteRecord(l).longitude;
    if (key.size() >= 9 && longitude > 180 && longitude <= kEastLongitudeHighest)
      key.replace(0, 9, EncodeSiteRecord({"", EastLongitude180(longitude), 0, 0, false, 0}).substr(32, 9));
    keys.push_back(std::move(key));
  }
  ShellSort(
      lines.size(),
      [&](size_t a, size_t b) {
        const std::string_view ka = keys[a], kb = keys[b];
        if (byLongitude && (HasMinus(ka.substr(0, 5)) || HasMinus(kb.substr(0, 5)))) return ka < kb;
        return ka > kb;
      },
      [&](size_t a, size_t b) {
        lines[a].swap(lines[b]);
        keys[a].swap(keys[b]);
      });
}

}  // namespace tarven
