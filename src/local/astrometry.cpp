/*
 * Reads, checks, builds and saves the fixed-column astrometry lines of asteroid and star files.
 * Lines are cut by column into the number, nine position fields, code, weight and two offsets.
 * CheckPositionFields, AstrometryRecordProblem and AstrometryOffsetProblem judge those fields, and
 * the first of them serves both file parsing and MakeAstrometryLine for typed entries.
 * ParseAstrometryFile pads each line to full length and keeps only the first problem, and
 * ListsOfFiles picks the lines to edit. Saving takes two steps: PlanAstrometrySave reads the old
 * files, decides which to write and which old positions would be lost, then SaveAstrometry writes
 * a backup before each file.
 */
#include "local/astrometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "common/text.h"

namespace tarven {

namespace {

// Dividing degrees by this gives radians, so ra and dec below come out in radians.
constexpr double kDeg = 57.2957795130825;

// Characters `from` (from 1) for `width`, as far as the text reaches.
std::string Columns(std::string_view s, size_t from, size_t width) {
  // Columns count from 1, and a start of 0 or past the end gives "". substr shortens a field that
  // the line ends inside: from 8 with width 6 on a 10-character line gives 3 characters.
  if (from < 1 || from > s.size()) return {};
  return std::string(s.substr(from - 1, width));
}

bool AllDigits(std::string_view s) {
  // Empty text fails, and signs, points and blanks count as non-digits, so callers trim first.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DaysInMonth(int year, int month) {
  // Indexed by month 1 to 12; any other month falls outside the table.
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // The Gregorian rule from 1583, the Julian one before.
  const bool leap = year >= 1583 ? (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 : year % 4 == 0;
  return leap ? 29 : 28;
}

// The fault of an event number box whose text is not one whole number from 1 to `largest`,
// for BoxFieldMessage ("is not <what>: ..."); "" when it is one.
std::string WholeNumberFault(std::string_view text, double largest, const std::string& what) {
  // Passes only when NumberTextFault finds nothing wrong for the range 1 to largest.
  if (NumberTextFault(text, 1, largest, false, true).empty()) return "";
  return "is not " + what + ": a whole number from 1 to " + ShortNumberText(largest);
}

// The position of a line without its offsets, for telling whether a save drops it.
std::string PositionKey(std::string_view line, AstrometryKind kind) {
  // Takes the text before the offset column, trimmed at the right, so a line whose offsets alone
  // changed keeps the same key; for an asteroid line that is its first 42 characters.
  return TrimRight(line.substr(0, std::min(line.size(), OffsetColumn(kind) - 1)));
}

}  // namespace

size_t AstrometryLineLength(AstrometryKind kind) {
  return kind == AstrometryKind::Asteroid ? kAsteroidLineLength : kStarLineLength;
}
// Asteroid numbers take 4 columns and star numbers 6, which puts the offsets at column 43 or 45.
size_t AstrometryNumberWidth(AstrometryKind kind) { return kind == AstrometryKind::Asteroid ? 4 : 6; }
size_t OffsetColumn(AstrometryKind kind) { return AstrometryNumberWidth(kind) + 39; }

AstrometryRecord SplitAstrometryLine(std::string_view line, AstrometryKind kind) {
  AstrometryRecord r;
  const size_t n = AstrometryNumberWidth(kind);
  r.number = Columns(line, 1, n);
  std::string* fields[] = {&r.year,       &r.month,      &r.day,        &r.raHours, &r.raMinutes,
                           &r.raSeconds,  &r.decDegrees, &r.decMinutes, &r.decSeconds};
  // The nine position fields follow the number directly, each at its width in
  // kObservationFieldWidths; the 3-wide code, 1-wide weight and two 6-wide offsets come after
  // them.
  size_t col = n + 1;
  for (size_t i = 0; i < 9; ++i) {
    *fields[i] = Columns(line, col, kObservationFieldWidths[i]);
    col += kObservationFieldWidths[i];
  }
  r.code = Columns(line, col, 3);
  r.weight = Columns(line, col + 3, 1);
  r.dX = Columns(line, col + 4, 6);
  r.dY = Columns(line, col + 10, 6);
  return r;
}

PositionFieldCheck CheckPositionFields(const std::array<std::string, 9>& f) {
  static constexpr const char* kNames[9] = {"The year",       "The month",      "The day",
                                            "The RA hours",   "The RA minutes", "The RA seconds",
                                            "The Dec degrees", "The Dec minutes", "The Dec seconds"};
  // field changes only when fail sets it, and callers test field >= 0 for a problem.
  PositionFieldCheck c;
  auto fail = [&](int i, const std::string& why) {
    c.field = i;
    c.message = std::string(kNames[i]) + " \"" + Trim(f[static_cast<size_t>(i)]) + "\" " + why;
    return c;
  };
  // Year and month are read first because the day's range depends on them; the first failing field
  // is the one reported.
  const std::string yearText = Trim(f[0]), monthText = Trim(f[1]);
  // Only plain digits are taken as a year or month.
  const std::optional<int> year = AllDigits(yearText) ? WholeNumberIn(yearText, 1000, 9999) : std::nullopt;
  if (!year) return fail(0, "is not a year: a whole number from 1000 to 9999.");
  const std::optional<int> month = AllDigits(monthText) ? WholeNumberIn(monthText, 1, 12) : std::nullopt;
  if (!month) return fail(1, "is not a month: a whole number from 1 to 12.");
  double v[9] = {};
  for (int i = 2; i < 9; ++i) {
    const std::optional<double> n = FiniteNumberField(f[static_cast<size_t>(i)]);
    if (!n) return fail(i, "is not a number.");
    v[i] = *n;
  }
  const int days = DaysInMonth(*year, *month);
  // The day may hold a fraction: for month 2 of 2023, days is 28, so 28.9 passes and 29 fails.
  if (!(v[2] >= 1 && v[2] < days + 1))
    return fail(2, "is not a day of month " + std::to_string(*month) + " of " + std::to_string(*year) +
                       ": it must lie from 1 to below " + std::to_string(days + 1) + ".");
  if (!(v[3] >= 0 && v[3] < 24)) return fail(3, "must lie from 0 to below 24.");
  for (int i : {4, 5, 7, 8})
    if (!(v[i] >= 0 && v[i] < 60)) return fail(i, "must lie from 0 to below 60.");
  // The degrees are checked alone first, then with their minutes and seconds: 90 00 01 comes to
  // just over 90 and is refused.
  if (!(std::fabs(v[6]) <= 90)) return fail(6, "must lie from -90 to 90.");
  if (std::fabs(v[6]) + v[7] / 60 + v[8] / 3600 > 90)
    return fail(6, "with its minutes and seconds makes a declination beyond 90 degrees.");
  return c;
}

std::string AstrometryRecordProblem(const AstrometryRecord& r) {
  const PositionFieldCheck c = CheckPositionFields(
      {r.year, r.month, r.day, r.raHours, r.raMinutes, r.raSeconds, r.decDegrees, r.decMinutes, r.decSeconds});
  if (c.field >= 0) return c.message;
  // The observatory code must read as a whole number from 0 to 999.
  if (!WholeNumberIn(r.code, 0, 999)) return "The observatory code \"" + Trim(r.code) + "\" is not a code from 0 to 999.";
  // A blank weight counts in the scatter but not in the mean; any other is 1 to 5.
  if (!NumberFieldIn(r.weight, 1, 5) && !Trim(r.weight).empty())
    return "The weight \"" + Trim(r.weight) + "\" is not a weight from 1 to 5.";
  return "";
}

std::string AstrometryOffsetProblem(const AstrometryRecord& r) {
  for (const auto& [name, text] : {std::pair{"dX", &r.dX}, std::pair{"dY", &r.dY}}) {
    const std::optional<double> v = FiniteNumberField(*text);
    if (!v || !(std::fabs(*v) < kOffsetLimit))
      return std::string("The offset ") + name + " \"" + Trim(*text) + "\" is not an offset below " +
             FormatFixed(kOffsetLimit, 0) + " Earth radii in size.";
  }
  return "";
}

AstrometryPosition ReadAstrometryPosition(const AstrometryRecord& r) {
  AstrometryPosition p;
  // A record with any field problem gives an invalid position; offset problems are judged
  // separately below.
  if (!AstrometryRecordProblem(r).empty()) {
    p.valid = false;
    return p;
  }
  // The checks above hold every whole number within its range.
  p.year = WholeNumberIn(r.year, 1000, 9999).value_or(0);
  p.month = WholeNumberIn(r.month, 1, 12).value_or(0);
  p.day = Val(r.day);
  // Hours become degrees at 15 per hour (6h 30m 0s gives 97.5 degrees), then radians.
  p.ra = (Val(r.raHours) + Val(r.raMinutes) / 60 + Val(r.raSeconds) / 3600) * 15 / kDeg;
  // The sign comes from the text rather than the value, so a declination such as -00 30 00, whose
  // degrees read as zero, still comes out negative.
  p.dec = (std::fabs(Val(r.decDegrees)) + Val(r.decMinutes) / 60 + Val(r.decSeconds) / 3600) / kDeg;
  if (r.decDegrees.find('-') != std::string::npos) p.dec = -p.dec;
  p.code = WholeNumberIn(r.code, 0, 999).value_or(0);
  // A weight that WholeNumberIn cannot read is stored as 0.
  p.weight = WholeNumberIn(r.weight, 0, 9).value_or(0);
  // Offsets are taken only when both pass; otherwise dX and dY keep their defaults and the
  // position stays valid.
  if (AstrometryOffsetProblem(r).empty()) {
    p.dX = Val(r.dX);
    p.dY = Val(r.dY);
  }
  return p;
}

void ValidateFields(ObservationFields& fields) {
  // Each field is trimmed, then set to its column width by LeftField, which is the form the line
  // will hold.
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = LeftField(Trim(fields[i]), kObservationFieldWidths[i]);
}

std::string AsteroidNumberProblem(std::string_view text) {
  const std::string fault = WholeNumberFault(text, 9999, "an asteroid number");
  return fault.empty() ? "" : BoxFieldMessage("asteroid number", Trim(text), fault);
}

std::string StarNumberProblem(std::string_view text, bool blankAllowed) {
  const std::string t = Trim(text);
  // "?" marks a star not in the PPM and is accepted as it stands; a blank is accepted only when
  // the caller allows it.
  if (t == "?" || (blankAllowed && t.empty())) return "";
  const std::string fault = WholeNumberFault(t, 999999, "a PPM star number");
  return fault.empty() ? "" : BoxFieldMessage("PPM star number", t, fault + ", or \"?\" for a star not in the PPM");
}

AstrometryEntryCheck MakeAstrometryLine(AstrometryKind kind, const AstrometryEntry& entry) {
  AstrometryEntryCheck check;
  // The entry window's boxes: the number, the position boxes 1-9, the code, the weight.
  const std::string numberBox = kind == AstrometryKind::Asteroid ? "txtAsteroid" : "txtPPM";
  const auto recordBox = [](size_t i) { return "txtRecord(" + std::to_string(i) + ")"; };
  const std::string number = Trim(entry.number);
  // A number that reads as 0 is asked for first, with its own prompt, before the range check
  // below.
  if (kind == AstrometryKind::Asteroid && Val(number) == 0) {
    check.box = numberBox;
    check.message = "Please specify Asteroid number at the top of the form";
    check.title = "No asteroid number";
    return check;
  }
  if (kind == AstrometryKind::Star && number != "?" && Val(number) == 0) {
    check.box = numberBox;
    check.message = "Please specify PPM star number at the top of the form\nUse '?' if star is not a PPM star";
    check.title = "No star number";
    return check;
  }
  if (const std::string problem = kind == AstrometryKind::Asteroid ? AsteroidNumberProblem(number)
                                                                   : StarNumberProblem(number, false);
      !problem.empty()) {
    check.box = numberBox;
    check.message = problem;
    check.title = kind == AstrometryKind::Asteroid ? "Asteroid number" : "Star number";
    return check;
  }
  const std::string code = Trim(entry.fields[9]);
  // The code must be one to three digits and not zero, which is stricter than the 0 to 999 that
  // AstrometryRecordProblem accepts in a file.
  if (!AllDigits(code) || code.size() > 3 || Val(code) == 0) {
    check.box = recordBox(10);
    check.message = "Please specify IAU observatory number";
    check.title = "No IAU observatory code no.";
    return check;
  }
  const std::string weight = Trim(entry.weight);
  // Exactly one character from 1 to 5: unlike a file line, a typed entry may not leave the weight
  // blank.
  if (weight.size() != 1 || weight[0] < '1' || weight[0] > '5') {
    check.box = recordBox(11);
    check.message = "Please specify weight of the observation\nWeight must be a whole number between 1 and 5";
    check.title = "No IAU observatory code no.";
    return check;
  }
  // The position boxes as typed, then as the line will hold them (cut to their widths).
  ObservationFields padded = entry.fields;
  ValidateFields(padded);
  // The fields are checked as typed and again after ValidateFields cuts them to width, so a value
  // that is valid only before cutting is refused rather than saved in changed form.
  for (const ObservationFields* boxes : {&entry.fields, static_cast<const ObservationFields*>(&padded)}) {
    std::array<std::string, 9> position;
    std::copy_n(boxes->begin(), 9, position.begin());
    const PositionFieldCheck p = CheckPositionFields(position);
    if (p.field >= 0) {
      // Box names count the position fields from 1.
      check.box = recordBox(static_cast<size_t>(p.field) + 1);
      check.message = p.message;
      check.title = "Observation details";
      return check;
    }
  }
  check.padded = padded;
  // The line ends at the weight and LeftField brings it to full length, so nothing is put in the
  // offset columns.
  std::string line = LeftField(number, AstrometryNumberWidth(kind));
  for (size_t i = 0; i < 9; ++i) line += check.padded[i];
  line += check.padded[9] + weight;
  check.line = LeftField(line, AstrometryLineLength(kind));
  return check;
}

DecodedObservation DecodeObservationLine(std::string_view line, int shift) {
  // Start columns of the nine position fields when shift is 0. A shift moves every start left by
  // that many columns, and a start that would fall before column 1 gives an empty field.
  static constexpr size_t kStart[9] = {16, 21, 24, 33, 36, 39, 45, 49, 52};
  DecodedObservation d;
  for (size_t i = 0; i < 9; ++i) {
    const long from = static_cast<long>(kStart[i]) - shift;
    d.position[i] = from >= 1 ? Columns(line, static_cast<size_t>(from), kObservationFieldWidths[i]) : "";
  }
  // The code is read at column 78, less the same shift.
  const long codeFrom = 78 - shift;
  d.code = codeFrom >= 1 ? Columns(line, static_cast<size_t>(codeFrom), 3) : "";
  // The line end is no part of the code.
  while (!d.code.empty() && (d.code.back() == '\n' || d.code.back() == '\r')) d.code.pop_back();
  const std::string code = Trim(d.code);
  if (code.empty()) {
    d.codeKind = DecodedObservation::Code::Blank;
  } else if (AllDigits(code) && Val(code) > 0) {
    d.codeKind = DecodedObservation::Code::Numeric;
  } else {
    d.codeKind = DecodedObservation::Code::Refused;
    d.codeMessage = "The observatory code \"" + code +
                    "\" of this line has no site in the observatory file, which holds the numeric codes "
                    "001 to 999.\nPositions from it cannot be corrected for parallax: type the code of the "
                    "site, or skip the line.";
  }
  return d;
}

std::vector<std::string> SplitObservationFile(std::string_view bytes) {
  std::vector<std::string> items;
  if (bytes.empty()) return items;
  // With no CR, items split after each LF and keep it. The text after the last LF is always added,
  // so "a\nb\n" gives "a\n", "b\n" and one empty item.
  if (bytes.find('\r') == std::string_view::npos) {
    size_t start = 0;
    for (size_t lf; (lf = bytes.find('\n', start)) != std::string_view::npos; start = lf + 1)
      items.emplace_back(bytes.substr(start, lf + 1 - start));
    items.emplace_back(bytes.substr(start));
    return items;
  }
  // With any CR present, each CR ends an item and is dropped along with an LF that directly
  // follows it, so "a\r\nb\r" gives "a" and "b" with no empty item at the end.
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t cr = bytes.find('\r', start);
    if (cr == std::string_view::npos) {
      items.emplace_back(bytes.substr(start));
      break;
    }
    items.emplace_back(bytes.substr(start, cr - start));
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return items;
}

std::string AstrometryBaseName(std::string_view year, std::string_view month, std::string_view day) {
  // The last two characters of "0" followed by the text.
  auto two = [](std::string_view s) {
    const std::string t = Trim(s);
    if (t.size() >= 2) return t.substr(t.size() - 2);
    std::string r(1, '0');
    r += t;
    return r;
  };
  // Year 2024, month 3 and day 7 give \asteroid\20240307.
  return "\\asteroid\\" + Trim(year) + two(month) + two(day);
}

bool ValidAstrometryDate(std::string_view year, std::string_view month, std::string_view day) {
  const std::string y = Trim(year), m = Trim(month), d = Trim(day);
  if (y.size() != 4 || !AllDigits(y) || !AllDigits(m) || !AllDigits(d) || m.size() > 2 || d.size() > 2) return false;
  const double mv = Val(m), dv = Val(d);
  // The day is held only to 1 to 31, whatever the month.
  return mv >= 1 && mv <= 12 && dv >= 1 && dv <= 31;
}

// A star line counts as a position when the text from its tenth character reads as a positive
// number; a line of 9 characters or fewer never does.
bool IsStarPosition(std::string_view line) { return line.size() > 9 && Val(line.substr(9)) > 0; }

// The number, left-aligned and filled to a full star line.
std::string StarPlaceholderLine(std::string_view starNumber) { return LeftField(Trim(starNumber), kStarLineLength); }

AstrometryFileContents ParseAstrometryFile(std::string_view bytes, AstrometryKind kind, std::string_view name) {
  AstrometryFileContents c;
  // exists is set even for empty text, unlike ReadAstrometryFile's result for a missing file.
  c.exists = true;
  const size_t length = AstrometryLineLength(kind);
  // A text editor may have put other line ends (LF, CR LF) and blank lines after the last
  // line, and removed the blanks at the ends of the lines (its byte-order mark is not
  // here: ReadAstrometryFile reads through ReadTextFile).
  std::vector<std::string> lines = SplitLines(bytes);
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  int number = 0;
  for (std::string& text : lines) {
    ++number;
    const std::string where = "Line " + std::to_string(number) + " of the astrometry file " + std::string(name);
    // A tab a text editor put for blanks moves the fields after it; in a line of all its
    // columns it moved nothing.
    if (const size_t tab = TabMovingColumns(text, length); tab > 0 && c.problem.empty()) {
      // Only the first problem in the file is kept, whether a tab, a length or a field; tabProblem
      // and fieldProblem say which kind it was.
      c.problem = where + " " + TabFault(tab) + ".";
      c.tabProblem = true;
    }
    if (text.size() > length && c.problem.empty()) {
      // Blanks after the columns of the fields are named as such.
      const std::string blanks = BlanksBeyond(text, length);
      c.problem = where + " has " + std::to_string(text.size()) + " characters" + (blanks.empty() ? "" : ": ") +
                  blanks +
                  ".\nEach line of a" + (kind == AstrometryKind::Asteroid ? "n asteroid" : " star") +
                  " file holds " + std::to_string(length) + " characters and ends with a carriage return.";
    }
    // The fields are left-aligned: a line without its trailing blanks is the line with them.
    if (text.size() < length) text.resize(length, ' ');
    // The numbers of a line with a position (a star line holding more than its number).
    const bool position = kind == AstrometryKind::Star ? !Trim(std::string_view(text).substr(6)).empty()
                                                       : !Trim(text).empty();
    if (position) {
      const AstrometryRecord record = SplitAstrometryLine(text, kind);
      if (c.problem.empty()) {
        if (const std::string field = AstrometryRecordProblem(record); !field.empty()) {
          c.problem = where + ": " + field;
          c.fieldProblem = true;
        }
      }
      // The first offset problem is recorded on its own, even after a field problem has been
      // found.
      if (c.offsetProblem.empty())
        if (const std::string offset = AstrometryOffsetProblem(record); !offset.empty())
          c.offsetProblem = where + ": " + offset;
    }
    c.lines.push_back(std::move(text));
  }
  return c;
}

AstrometryFileContents ReadAstrometryFile(const fs::path& path, AstrometryKind kind) {
  // A missing file gives the default contents, with no lines and no problem.
  if (!fs::exists(path)) return {};
  const auto bytes = ReadTextFile(path);
  // An unreadable file counts as existing, with a problem and no lines.
  if (!bytes) {
    AstrometryFileContents c;
    c.exists = true;
    c.problem = "The astrometry file " + DisplayName(path) + " cannot be read.";
    return c;
  }
  return ParseAstrometryFile(*bytes, kind, DisplayName(path));
}

AstrometryLists ListsOfFiles(const AstrometryFileContents& asteroid, const AstrometryFileContents& star) {
  AstrometryLists l;
  l.asteroid = asteroid.lines;
  // Star lines without a position, such as one holding only the number, are left out of the list.
  for (const std::string& line : star.lines)
    if (IsStarPosition(line)) l.star.push_back(line);
  // When the star file held lines but none with a position, the number on its first line is kept
  // so the editor can still show it.
  if (l.star.empty() && !star.lines.empty())
    l.placeholderStar = Trim(std::string_view(star.lines.front()).substr(0, AstrometryNumberWidth(AstrometryKind::Star)));
  return l;
}

std::string AstrometryFileText(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last one included, ends with a lone CR.
  for (const auto& l : lines) text += l + '\r';
  return text;
}

fs::path AstrometryBackupPath(const fs::path& path) { return fs::path(path.string() + ".bak"); }

AstrometrySavePlan PlanAstrometrySave(const fs::path& asteroidFile, const fs::path& starFile,
                                      const std::vector<std::string>& asteroidLines,
                                      const std::vector<std::string>& starLines, std::string_view starNumber,
                                      const std::vector<std::string>& removed) {
  AstrometrySavePlan plan;
  auto prepare = [&](AstrometrySaveFile& f, AstrometryKind kind, const fs::path& path,
                     const std::vector<std::string>& lines, bool write, std::string text) {
    f.path = path;
    f.text = std::move(text);
    // The old bytes are kept as read, byte-order mark included, for the comparison and the backup.
    if (const auto old = fs::exists(f.path) ? ReadFile(f.path) : std::nullopt) {
      f.exists = true;
      f.previous = *old;
    }
    // A file is written only when asked and when it is new or its text would change; otherwise
    // lost stays empty.
    f.write = write && (!f.exists || f.previous != f.text);
    if (!f.write || !f.exists) return;
    // Positions of the old file that neither the new lines nor the user's deletions hold.
    std::map<std::string, int> kept;
    // The keys of the new lines and of the deleted lines are counted together. Each old position
    // line uses up one matching count, and an old line left with none is lost: two old lines with
    // key K against one new line with K leave the second old line lost.
    for (const auto& l : lines) ++kept[PositionKey(l, kind)];
    for (const auto& l : removed) ++kept[PositionKey(l, kind)];
    for (const auto& l : ParseAstrometryFile(WithoutByteOrderMark(f.previous), kind, DisplayName(f.path)).lines) {
      // Only old position lines are compared, so number-only star lines and blank asteroid lines
      // are never reported lost.
      if (kind == AstrometryKind::Star ? !IsStarPosition(l) : Trim(l).empty()) continue;
      auto it = kept.find(PositionKey(l, kind));
      if (it != kept.end() && it->second > 0) --it->second;
      else f.lost.push_back(l);
    }
  };
  // The asteroid file is written only when there are asteroid lines. The star file is always asked
  // for, holding just a number line when there are no star lines.
  prepare(plan.asteroid, AstrometryKind::Asteroid, asteroidFile, asteroidLines, !asteroidLines.empty(),
          AstrometryFileText(asteroidLines));
  prepare(plan.star, AstrometryKind::Star, starFile, starLines, true,
          AstrometryFileText(starLines.empty() ? std::vector<std::string>{StarPlaceholderLine(starNumber)} : starLines));
  return plan;
}

bool SaveAstrometry(const AstrometrySavePlan& plan, std::string* error) {
  for (const AstrometrySaveFile* f : {&plan.asteroid, &plan.star}) {
    if (!f->write) continue;
    std::string why;
    // The previous bytes go to the .bak file before the file itself is replaced; a new file gets
    // no backup.
    if (f->exists && !WriteFileAtomically(AstrometryBackupPath(f->path), f->previous, &why)) {
      if (error) *error = "The backup " + DisplayName(AstrometryBackupPath(f->path)) + " cannot be written: " + why;
      // The first failure stops everything, and since the asteroid file comes first, a star file
      // failure can follow an asteroid file already written.
      return false;
    }
    if (!WriteFileAtomically(f->path, f->text, &why)) {
      if (error) *error = "The astrometry file " + DisplayName(f->path) + " cannot be written: " + why;
      return false;
    }
  }
  return true;
}

std::string AstrometrySaveReport(const AstrometrySavePlan& plan, std::string_view year, std::string_view month,
                                 std::string_view day) {
  auto positions = [](const AstrometrySaveFile& f, AstrometryKind kind) {
    size_t n = 0;
    // Positions are counted in the text planned for writing, using the same tests as the lost
    // check.
    for (const std::string& line : ParseAstrometryFile(f.text, kind, "").lines)
      if (kind == AstrometryKind::Star ? IsStarPosition(line) : !Trim(line).empty()) ++n;
    const char* what = kind == AstrometryKind::Asteroid ? "asteroid" : "star";
    return n == 0 ? std::string("no ") + what + " position"
                  : std::to_string(n) + " " + what + (n == 1 ? " position" : " positions");
  };
  // A day such as "07" is shown as 7; one that WholeNumberIn cannot read is shown trimmed.
  const std::optional<int> dayNumber = WholeNumberIn(day, 1, 31);
  std::string text = "Astrometry of the event of " + Trim(year) + " " +
                     MonthAbbreviation(WholeNumberIn(month, 1, 12).value_or(0)) + " " +
                     (dayNumber ? std::to_string(*dayNumber) : Trim(day)) + ":";
  for (const auto& [f, kind] : {std::pair{&plan.asteroid, AstrometryKind::Asteroid},
                                std::pair{&plan.star, AstrometryKind::Star}}) {
    text += "\n" + DisplayName(f->path) + ": ";
    // Only the asteroid file reaches the last branch: the star file is always asked to be written,
    // so it goes unwritten only when its text is unchanged.
    if (f->write) text += "written, " + positions(*f, kind) + ".";
    else if (f->exists && f->previous == f->text) text += "unchanged, " + positions(*f, kind) + ".";
    else text += "not written, as there is no asteroid position to save" +
                 std::string(f->exists ? " (the file of that date is kept as it was)." : ".");
  }
  return text;
}

}  // namespace tarven
