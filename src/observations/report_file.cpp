#include "observations/report_file.h"

#include <cmath>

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

// The oldest layout's event line: the fields that must hold numbers. The month and the day
// become the event's month and day boxes, which hold whole numbers.
constexpr NumberColumns kOldestEvent[] = {
    {21, 4, "year", -9999, 9999, false, false},
    Whole({25, 2, "month", 1, 12, false, false}),
    Whole({27, 2, "day", 1, 31, false, false}),
    Unit("star RA", {39, 2, "star RA hours", 0, 24}),
    Joined({41, 2, "star RA minutes", 0, 59}),
    Joined({43, 6, "star RA seconds", 0, 60}),
    Unit("star Dec", {49, 3, "star Dec degrees", -90, 90}),
    Joined({52, 2, "star Dec minutes", 0, 59}),
    Joined({54, 5, "star Dec seconds", 0, 60}),
    {59, 6, "RA motion"},
    {65, 6, "Dec motion"},
    {71, 6, "parallax", 0, 99999},
};

// The layout of a report by its lines. A first line of 149 characters is the current
// layout's first header line, one of 112 the older layout's, and one of any other length
// the oldest layout's event line, as the first line's length alone tells; but a person's
// text editor may have removed the trailing blanks of a first header line (one without a
// last-change date ends at column 137): a first line that begins with the header mark
// "*" and is shorter than 149 characters is that header line, of the current layout when
// it is longer than 112 characters or the third line is a third header line ("^"), else
// of the older layout.
ReportLayout LayoutOfReport(const std::vector<std::string>& lines) {
  const std::string& first = lines[0];
  const ReportLayout byLength = LayoutOf(first);
  if (byLength != ReportLayout::Oldest || first[0] != '*' || first.size() > kHeaderLength) return byLength;
  if (first.size() > kOlderFirstLineLength) return ReportLayout::Current;
  return lines.size() >= 3 && !lines[2].empty() && lines[2][0] == '^' ? ReportLayout::Current : ReportLayout::Older;
}

}  // namespace

std::optional<ReportFile> ParseReport(std::string_view contents, std::string* error, std::string_view name) {
  auto fail = [&](const std::string& why) -> std::optional<ReportFile> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (LooksBinary(contents)) return fail("It holds characters that no observation report holds.");
  // Lines end in CR LF, LF or CR; the last one with or without its line end.
  const std::vector<std::string> all = SplitLines(contents);
  if (all.empty() || IsBlankText(all[0])) return fail("It is empty.");
  auto where = [&](size_t line) { return std::string(name) + ", line " + std::to_string(line); };
  // Every line is read by its columns: a tab a text editor put for blanks moves the fields
  // after it (the layout too, which the first line's length tells). A line of all the 149
  // columns of the current layout moved nothing: a tab in it is a byte of its text field.
  for (size_t i = 0; i < all.size(); ++i)
    if (const size_t tab = TabMovingColumns(all[i], kHeaderLength))
      return fail(where(i + 1) + " " + TabFault(tab) + ".");

  ReportFile r;
  r.Layout = LayoutOfReport(all);
  r.Header1 = all[0];
  if (r.Layout == ReportLayout::Oldest) {
    // A header line longer than its layout's is no line this program writes.
    if (all[0][0] == '*') {
      const std::string blanks = BlanksBeyond(all[0], kHeaderLength);
      return fail("Its first line is a header line of " + std::to_string(all[0].size()) + " characters" +
                  (blanks.empty() ? "" : ": ") + blanks + "; a report header line has 149 (or 112 in older files).");
    }
    // Any other first line is the oldest layout's event line, unless its fields say it is
    // none (junk before a header line).
    std::string d = NumberColumnsDamage(all[0], where(1), kOldestEvent);
    // The asteroid number is the line's leading number, which the first header line holds
    // in six columns: a whole number from 0 (none) to 999999.
    const double number = Val(all[0]);
    if (d.empty() && !(number >= 0 && number <= 999999 && number == std::floor(number)))
      d = DamagedFieldMessage(where(1), "asteroid number (the leading number)", Columns(all[0], 1, 20),
                              "is not an asteroid number from 0 to 999999");
    if (!d.empty())
      return fail(d + "\nLine 1 is no header line of any report layout, so it was read as the event line of the "
                      "oldest layout.");
    for (size_t i = 1; i < all.size(); ++i) {
      if (IsBlankText(all[i])) continue;
      if (std::string d = OldestObserverLineDamage(all[i], where(i + 1)); !d.empty()) return fail(d);
    }
    r.Lines.assign(all.begin() + 1, all.end());
    return r;
  }

  const bool older = r.Layout == ReportLayout::Older;
  const size_t headerLines = older ? 2 : 3;
  if (r.Header1[0] != '*') return fail("Its first line is not the first header line of a report.");
  if (all.size() < headerLines) return fail("It ends before its header lines are complete.");
  if (all[1].empty() || all[1][0] != '#') return fail("Its second line is not the second header line of a report.");
  if (!older && (all[2].empty() || all[2][0] != '^'))
    return fail("Its third line is not the third header line of a report.");
  // The header lines as read (a line whose trailing blanks were removed reads as padded
  // unless it was cut inside a field); the older second line also as converted.
  for (size_t k = 1; k <= headerLines; ++k)
    if (std::string d = ReportHeaderDamage(static_cast<int>(k), all[k - 1], where(k)); !d.empty()) return fail(d);
  r.Header1 = PadRight(all[0], older ? kOlderFirstLineLength : kHeaderLength);
  if (older) {
    r.Header2 = ConvertOlderHeader2(all[1]);
    r.Header3 = std::string(kHeaderLength, ' ');
    if (std::string d = ReportHeaderDamage(2, r.Header2, where(2)); !d.empty()) return fail(d);
  } else {
    r.Header2 = PadRight(all[1], kHeaderLength);
    r.Header3 = PadRight(all[2], kHeaderLength);
  }
  for (size_t i = headerLines; i < all.size(); ++i) {
    // A blank line is no observer (and would end a report in the historical file).
    if (IsBlankText(all[i])) continue;
    if (std::string d = ObservationLineDamage(all[i], where(i + 1), older); !d.empty()) return fail(d);
    std::string line = older ? ConvertOlderLine(all[i]) : NormalisedLine(all[i]);
    if (HasSecondStarEvent(line)) r.SecondStar = true;
    r.Lines.push_back(std::move(line));
  }
  return r;
}

std::optional<ReportFile> ReadReportFile(const std::filesystem::path& path, std::string* error) {
  const auto contents = ReadTextFile(path);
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
