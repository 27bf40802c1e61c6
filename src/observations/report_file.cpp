#include "observations/report_file.h"

#include "common/files.h"
#include "common/text.h"
#include "observations/observation_line.h"
#include "observations/report_text.h"

namespace tarven {

namespace {

constexpr size_t kOlderFirstLineLength = 112;

// Text files of reports hold printable characters only; NUL and the other control
// characters (tabs aside) mark a file that is no report.
bool LooksBinary(std::string_view contents) {
  for (unsigned char c : contents) {
    if (c == '\r' || c == '\n' || c == '\t') continue;
    if (c < 32 || c == 127) return true;
  }
  return false;
}

// Writes a trimmed seconds text so that its first "." falls in `pointColumn`, within the
// seconds field `first`..`last`: digits that do not fit are cut rather than written over
// the neighbouring fields.
void PlaceSeconds(std::string& line, std::string_view oldSeconds, size_t pointColumn, size_t first, size_t last) {
  std::string s = Trim(oldSeconds);
  if (!Contains(s, '.')) s += ". ";
  const size_t pointPosition = s.find('.') + 1;  // from 1
  size_t start = pointColumn + 1;
  if (pointPosition - 1 > pointColumn - first) {
    s.erase(0, pointPosition - 1 - (pointColumn - first));
    start = first;
  } else {
    start = pointColumn + 1 - pointPosition;
  }
  if (start + s.size() - 1 > last) s.resize(last + 1 - start);
  PlaceAt(line, start, s);
}

}  // namespace

ReportLayout LayoutOf(std::string_view firstLine) {
  if (firstLine.size() == kHeaderLength) return ReportLayout::Current;
  if (firstLine.size() == kOlderFirstLineLength) return ReportLayout::Older;
  return ReportLayout::Oldest;
}

std::string ConvertOlderHeader2(std::string_view header2) {
  std::string h = PadRight(header2, 106);
  h.insert(106, 14, ' ');
  if (h[63] >= '1' && h[63] <= '8') h[63] = static_cast<char>(h[63] + 1);
  h = PadRight(h, kHeaderLength);
  h.resize(kHeaderLength);
  return h;
}

std::string ConvertOlderLine(std::string_view line) {
  std::string l = NormalisedLine(line);
  l.insert(67, 7, ' ');
  // Only the blanks of the widened tail go: an older line holds 142 characters.
  l.resize(kObservationLineLength);
  return l;
}

namespace {

constexpr size_t kOldestEventLineLength = 76;

// The oldest layout's event line and observer lines.
constexpr NumberColumns kOldestEvent[] = {
    {21, 4, "year", -9999, 9999, false, false},
    {25, 2, "month", 1, 12, false, false},
    {27, 2, "day", 1, 31, false, false},
    {39, 2, "star RA hours", 0, 24},
    {41, 2, "star RA minutes", 0, 59},
    {43, 6, "star RA seconds", 0, 60},
    {49, 3, "star Dec degrees", -90, 90},
    {52, 2, "star Dec minutes", 0, 59},
    {54, 5, "star Dec seconds", 0, 60},
    {59, 6, "RA motion"},
    {65, 6, "Dec motion"},
    {71, 6, "parallax", 0, 99999},
};
constexpr NumberColumns kOldestObserver[] = {
    {17, 4, "longitude degrees", -360, 360, true},
    {21, 2, "longitude minutes", 0, 59},
    {23, 4, "longitude seconds", 0, 60},
    {27, 3, "latitude degrees", -90, 90, true},
    {30, 2, "latitude minutes", 0, 59},
    {32, 4, "latitude seconds", 0, 60},
    {36, 4, "altitude", -999, 9999},
    {40, 2, "D hour", 0, 48},
    {42, 2, "D minute", 0, 59},
    {44, 5, "D seconds", 0, 60},
    {49, 2, "R hour", 0, 48},
    {51, 2, "R minute", 0, 59},
    {53, 5, "R seconds", 0, 60},
};

// An observation line of the current layout runs at least to its R flag (column 103),
// which is never blank; an older layout's line to column 96. A last line that ends before
// was cut, not stripped of its trailing blanks.
constexpr size_t kLastFieldCurrent = 103;
constexpr size_t kLastFieldOlder = 96;

}  // namespace

std::optional<ReportFile> ParseReport(std::string_view contents, std::string* error, std::string_view name) {
  auto fail = [&](const std::string& why) -> std::optional<ReportFile> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (LooksBinary(contents)) return fail("It holds characters that no observation report holds.");
  const std::vector<std::string> all = SplitLines(contents);
  if (all.empty() || IsBlankText(all[0])) return fail("It is empty.");
  auto where = [&](size_t line) { return std::string(name) + ", line " + std::to_string(line); };

  ReportFile r;
  r.Layout = LayoutOf(all[0]);
  r.Header1 = all[0];
  if (r.Layout == ReportLayout::Oldest) {
    // A report of the later layouts whose first line lost characters would be misread
    // as the oldest layout, whose first line never starts with a header mark.
    if (all[0][0] == '*')
      return fail("Its first line is a header line of " + std::to_string(all[0].size()) +
                  " characters; a report header line has 149 (or 112 in older files).");
    // Nor is it longer than the oldest layout's event line: junk before a header line.
    if (TrimRight(all[0]).size() > kOldestEventLineLength)
      return fail("Line 1 is no header line of any report layout: it holds " + std::to_string(all[0].size()) +
                  " characters, where a report starts with a header line of 149 characters (112 in older files) "
                  "beginning with \"*\", or with an event line of at most " +
                  std::to_string(kOldestEventLineLength) + " characters in the oldest layout.");
  }

  // The last line: a line end after it, and (an observer line) at least its fields.
  size_t last = all.size();
  while (last > 1 && IsBlankText(all[last - 1])) --last;
  const char end = contents.back();
  if (end != '\n' && end != '\r' && last == all.size())
    return fail("Line " + std::to_string(last) + ", the last, has no line end (" +
                std::to_string(all[last - 1].size()) + " characters): the file was cut short.");
  const size_t headerLines = r.Layout == ReportLayout::Current ? 3 : r.Layout == ReportLayout::Older ? 2 : 1;
  if (r.Layout != ReportLayout::Oldest && last > headerLines) {
    const size_t needed = r.Layout == ReportLayout::Current ? kLastFieldCurrent : kLastFieldOlder;
    if (all[last - 1].size() < needed)
      return fail("Line " + std::to_string(last) + ", the last, is cut short: it holds " +
                  std::to_string(all[last - 1].size()) + " characters, and an observation line runs at least to its "
                  "R flag in column " + std::to_string(needed) + ".");
  }

  if (r.Layout == ReportLayout::Oldest) {
    if (std::string d = NumberColumnsDamage(all[0], where(1), kOldestEvent); !d.empty()) return fail(d);
    for (size_t i = 1; i < all.size(); ++i) {
      if (IsBlankText(all[i])) continue;
      if (std::string d = NumberColumnsDamage(all[i], where(i + 1), kOldestObserver); !d.empty()) return fail(d);
    }
    r.Lines.assign(all.begin() + 1, all.end());
    return r;
  }

  if (r.Header1[0] != '*') return fail("Its first line is not the first header line of a report.");
  if (all.size() < headerLines) return fail("It ends before its header lines are complete.");
  if (all[1].empty() || all[1][0] != '#') return fail("Its second line is not the second header line of a report.");
  if (r.Layout == ReportLayout::Current) {
    if (all[2].empty() || all[2][0] != '^') return fail("Its third line is not the third header line of a report.");
    r.Header2 = all[1];
    r.Header3 = all[2];
  } else {
    r.Header2 = ConvertOlderHeader2(all[1]);
    r.Header3 = std::string(kHeaderLength, ' ');
  }
  for (int k = 1; k <= 3; ++k) {
    const std::string& h = k == 1 ? r.Header1 : k == 2 ? r.Header2 : r.Header3;
    if (std::string d = ReportHeaderDamage(k, h, where(static_cast<size_t>(k))); !d.empty()) return fail(d);
  }
  for (size_t i = headerLines; i < all.size(); ++i) {
    // A blank line is no observer (and would end a report in the historical file).
    if (IsBlankText(all[i])) continue;
    const bool older = r.Layout == ReportLayout::Older;
    if (std::string d = ObservationLineDamage(all[i], where(i + 1), older); !d.empty()) return fail(d);
    std::string line = older ? ConvertOlderLine(all[i]) : NormalisedLine(all[i]);
    if (HasSecondStarEvent(line)) r.SecondStar = true;
    r.Lines.push_back(std::move(line));
  }
  return r;
}

std::optional<ReportFile> ReadReportFile(const std::filesystem::path& path, std::string* error) {
  const auto contents = ReadFile(path);
  if (!contents) {
    if (error) *error = "The file cannot be read.";
    return std::nullopt;
  }
  return ParseReport(*contents, error, path.filename().string());
}

std::string DecodeOldMessage(std::string_view eventLine) {
  return "The file you have opened is not in the current format.\n"
         "\n"
         "TARVEN will convert the file to the current format. However:\n"
         "*  you will need to manually enter the star number;  and\n"
         "*  you should update the positions of both the star and asteroid using the  Get Details buttons.\n"
         "\n"
         "You should then Save the data - which will be saved in the current format.\n"
         "\n"
         "The star number given in the file is  " +
         Columns(eventLine, 29, 10);
}

std::string ConvertOldestLine(std::string_view old, int number) {
  std::string line(kObservationLineLength, ' ');
  PlaceAt(line, 1, RecordNumber(number));
  PlaceAt(line, 4, Columns(old, 1, 16));
  PlaceAt(line, 42, Columns(old, 17, 6));
  PlaceSeconds(line, Columns(old, 23, 4), 50, 48, 51);
  PlaceAt(line, 53, Columns(old, 27, 5));
  PlaceSeconds(line, Columns(old, 32, 4), 60, 58, 61);
  PlaceAt(line, 63, Columns(old, 36, 4));
  PlaceAt(line, 75, Columns(old, 40, 4));
  PlaceSeconds(line, Columns(old, 44, 5), 81, 79, 83);
  PlaceAt(line, 84, "D");
  PlaceAt(line, 94, Columns(old, 49, 4));
  PlaceSeconds(line, Columns(old, 53, 5), 100, 98, 102);
  PlaceAt(line, 103, "R");
  return line;
}

void DecodeOld(std::string_view ev, const std::vector<std::string>& observerLines, EventFields& e, FitControls& fit,
               std::vector<std::string>& lines) {
  // Object: the leading number, then the name from after the first blank to column 20.
  e.AsteroidNo = NumberText(Val(ev));
  e.IsPlanet = false;
  const size_t blank = ev.find(' ');
  if (blank == std::string_view::npos)
    e.Asteroid = Columns(ev, 1, 20);
  else if (blank + 1 >= 20)
    e.Asteroid.clear();
  else
    e.Asteroid = Columns(ev, blank + 2, 20 - (blank + 1));
  e.Year = Columns(ev, 21, 4);
  e.Month = Columns(ev, 25, 2);
  e.Day = Columns(ev, 27, 2);
  e.Star = Columns(ev, 29, 10);
  e.Hipparcos.clear();
  e.Tycho1.clear();
  e.Tycho2.clear();
  e.Tycho3.clear();
  e.Catalogue = 0;
  e.RAH = Columns(ev, 39, 2);
  e.RAM = Columns(ev, 41, 2);
  e.RAS = Columns(ev, 43, 6);
  e.DD = Columns(ev, 49, 3);
  e.DM = Columns(ev, 52, 2);
  e.DS = Columns(ev, 54, 5);
  e.DRA = Columns(ev, 59, 6);
  e.DRA2.clear();
  e.DDec = Columns(ev, 65, 6);
  e.DDec2.clear();
  e.Parallax = Columns(ev, 71, 6);
  e.StarMag.clear();
  e.AsterMag.clear();
  e.Dia.clear();

  // The fit starts from neutral values; the file carries no fit.
  const std::string zero(1, '0');
  fit.X = fit.Y = fit.PA = fit.StarPA = fit.StarSep = zero;
  fit.Major = NumberText(100);
  fit.Minor = NumberText(80);
  fit.StarOption = 0;
  fit.MultipleStarShown = false;
  fit.Quality = 0;

  int number = 0;
  for (const std::string& old : observerLines) {
    if (IsBlankText(old)) continue;
    ++number;
    if (number == 1) {
      const double hours = Val(Columns(old, 40, 2)) + Val(Columns(old, 42, 2)) / 60.0 + 0.05;
      e.Hr = FormatFixed(hours, 1);
    }
    lines.push_back(ConvertOldestLine(old, number));
  }
}

std::string ReportText(std::string_view h1, std::string_view h2, std::string_view h3,
                       const std::vector<std::string>& lines) {
  std::string out;
  out.reserve((lines.size() + 3) * (kObservationLineLength + 2));
  for (std::string_view h : {h1, h2, h3}) {
    out += h.substr(0, kHeaderLength);
    out += "\r\n";
  }
  for (const std::string& l : lines) {
    if (IsBlankText(l)) continue;
    out += std::string_view(l).substr(0, kObservationLineLength);
    out += "\r\n";
  }
  return out;
}

}  // namespace tarven
