#include "elements/one_off.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>

#include "common/text.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

// Columns (from 1, both included) of a line as text; past the end of a short line, blanks.
std::string Columns(std::string_view line, size_t from, size_t to) {
  std::string out(to - from + 1, ' ');
  for (size_t c = from; c <= to; ++c)
    if (c - 1 < line.size()) out[c - from] = line[c - 1];
  return out;
}

void Place(std::string& line, size_t fromColumn, std::string_view text) {
  for (size_t i = 0; i < text.size() && fromColumn - 1 + i < line.size(); ++i) line[fromColumn - 1 + i] = text[i];
}

std::string WholeField(std::string_view box, size_t width) {
  return RightField(FormatFixed(Val(box), 0), width);
}

// The number of a box as a field of `width` columns holds it: with the editor's
// `decimals`, or with more where those would change it and the field has room for them,
// or as the box holds it where no fixed form fits but the box's own number does (a value
// read from a line always fits the columns it came from). A value too wide for its field
// keeps the editor's decimals.
std::string NumberText(std::string_view box, int decimals, size_t width, bool leadingZero = true) {
  const double value = Val(box);
  for (int d = decimals;; ++d) {
    std::string text = FormatFixed(value, d, leadingZero);
    if (text.size() > width) break;
    if (Val(text) == value) return text;
  }
  const std::string typed = Trim(box);
  if (typed.size() <= width && FiniteNumberField(typed) && Val(typed) == value) return typed;
  return FormatFixed(value, decimals, leadingZero);
}

// NumberText right-aligned in its `width` columns: a value too wide for them with the
// editor's decimals is written with fewer, never cut to its last characters (a parallax of
// -0.99999" is "-1.000", where "-1.0000" lost its sign to the six columns).
std::string RightNumber(std::string_view box, int decimals, size_t width, bool leadingZero = true) {
  std::string text = NumberText(box, decimals, width, leadingZero);
  for (int d = decimals - 1; text.size() > width && d >= 0; --d) text = FormatFixed(Val(box), d, leadingZero);
  return RightField(text, width);
}

// The declination degrees box holds the sign and the degrees: its sign is its first
// character when that is "+" or "-", its degrees what follows. The degree columns of a line
// may hold a sign of their own (columns 43-45 "++6" are +6 degrees, and the box shows
// "++6"), so the degrees are read as those columns are.
std::string DegreesOfBox(std::string_view box) {
  const std::string t = Trim(box);
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) return Trim(std::string_view(t).substr(1));
  return t;
}

// A box that holds one number as the readers take it (IsNumberField), with blanks allowed
// between its sign and its digits ("- 5", as a shown declination holds it).
bool IsNumberText(std::string_view box) {
  std::string t = Trim(box);
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) t = Trim(std::string_view(t).substr(1));
  return !t.empty() && t[0] != '-' && t[0] != '+' && IsNumberField(t);
}

}  // namespace

std::string EncodeOneOffLine(const OneOffBoxes& b) {
  std::string line(kOneOffLineLength, ' ');
  Place(line, 1, LeftField(b.Identifier, 20));
  Place(line, 22, WholeField(b.RH, 2));
  Place(line, 24, WholeField(b.RM, 2));
  Place(line, 26, RightNumber(b.RS, 4, 7));
  Place(line, 34, LeftField(NumberText(b.MuRA, 6, 8, false), 8));
  Place(line, 43, b.DD.find('-') != std::string::npos ? "-" : "+");
  Place(line, 44, RightField(FormatFixed(std::fabs(Val(DegreesOfBox(b.DD))), 0), 2));
  Place(line, 46, WholeField(b.DM, 2));
  Place(line, 48, RightNumber(b.DS, 3, 6));
  // Written in 8 columns, read from the first 7.
  Place(line, 55, LeftField(NumberText(b.MuDec, 5, 7, false), 8));
  Place(line, 63, RightNumber(b.Parallax, 4, 6, false));
  Place(line, 70, RightNumber(b.Mv, 2, 5));
  Place(line, 76, RightNumber(b.Mp, 2, 5));
  return line;
}

OneOffBoxes DecodeOneOffLine(std::string_view line) {
  OneOffBoxes b;
  // Leading blanks stay: the editor writes the identifier as typed, and the searches take
  // its columns as they stand.
  b.Identifier = Columns(line, 1, 20);
  b.Identifier.erase(b.Identifier.find_last_not_of(' ') + 1);
  b.RH = Columns(line, 22, 23);
  b.RM = Columns(line, 24, 25);
  b.RS = Columns(line, 26, 32);
  b.MuRA = Columns(line, 34, 41);
  b.DD = Columns(line, 43, 45);
  b.DM = Columns(line, 46, 47);
  b.DS = Columns(line, 48, 53);
  b.MuDec = Columns(line, 55, 61);
  b.Parallax = Columns(line, 63, 68);
  b.Mv = Columns(line, 70, 74);
  b.Mp = Columns(line, 76, 80);
  return b;
}

bool ValidateOneOffBoxes(const OneOffBoxes& b) {
  return IsNumberText(b.RH) && IsNumberText(b.RM) && IsNumberText(b.RS) && IsNumberText(DegreesOfBox(b.DD)) &&
         IsNumberText(b.DM) && IsNumberText(b.DS);
}

OneOffStar DecodeOneOffStar(std::string_view line) {
  OneOffStar s;
  s.ID = Columns(line, 1, 20);
  const double h = Val(Columns(line, 22, 23)), m = Val(Columns(line, 24, 25)), sec = Val(Columns(line, 26, 32));
  s.RA = (h + m / 60 + sec / 3600) * 15 / kDegreesPerRadian;
  const double d = Val(Columns(line, 44, 45)), am = Val(Columns(line, 46, 47)), as = Val(Columns(line, 48, 53));
  s.Dec = (d + am / 60 + as / 3600) / kDegreesPerRadian;
  if (Columns(line, 43, 43) == "-") s.Dec = -s.Dec;
  s.PMRA = static_cast<float>(Val(Columns(line, 34, 41)) / 3600 * 15 / kDegreesPerRadian);
  s.PMDec = static_cast<float>(Val(Columns(line, 55, 61)) / 3600 / kDegreesPerRadian);
  s.Parallax = static_cast<float>(Val(Columns(line, 63, 68)) / 3600 / kDegreesPerRadian);
  s.Mv = static_cast<float>(Val(Columns(line, 70, 74)));
  s.Mp = static_cast<float>(Val(Columns(line, 76, 80)));
  return s;
}

size_t OneOffInsertPosition(const std::vector<std::string>& lines, std::string_view line) {
  const std::string key = ToUpper(line);
  auto it = std::upper_bound(lines.begin(), lines.end(), key,
                             [](const std::string& k, const std::string& entry) { return k < ToUpper(entry); });
  return static_cast<size_t>(it - lines.begin());
}

namespace {

// The lines of the file that hold a star (a line of blanks holds none), with their line
// numbers; none when the file is missing or taken as empty.
std::vector<std::pair<size_t, std::string>> StarLines(const fs::path& file) {
  std::vector<std::pair<size_t, std::string>> out;
  const std::optional<std::string> text = ReadTextFile(file);
  if (!text || text->size() <= kOneOffMinimumFileLength) return out;
  std::vector<std::string> lines = SplitLines(*text);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!Trim(lines[i]).empty()) out.emplace_back(i + 1, std::move(lines[i]));
  return out;
}

}  // namespace

std::vector<std::string> LoadOneOffList(const fs::path& file) {
  std::vector<std::string> lines;
  for (auto& [number, l] : StarLines(file))
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(OneOffInsertPosition(lines, l)), std::move(l));
  return lines;
}

const std::array<OneOffFieldRule, 11> kOneOffFieldRules = {{
    {"right ascension hours", 22, 23, 0, 23, false, true},
    {"right ascension minutes", 24, 25, 0, 59, false, true},
    {"right ascension seconds", 26, 32, 0, 60, false, false},
    {"proper motion in right ascension", 34, 41, -100, 100, true, false, true},
    {"declination degrees", 44, 45, 0, 90, false, true},
    {"declination arcminutes", 46, 47, 0, 59, false, true},
    {"declination arcseconds", 48, 53, 0, 60, false, false},
    {"proper motion in declination", 55, 61, -20, 20, true, false, true},
    {"parallax", 63, 68, -1, 1, true, false},
    {"magnitude v", 70, 74, -5, 30, true, false},
    {"magnitude p", 76, 80, -5, 30, true, false},
}};

namespace {

// The message for a field's text that the rule refuses, "" when it takes it.
std::string FieldProblem(std::string_view where, const OneOffFieldRule& rule, std::string_view text) {
  const std::optional<double> v = NumberFieldIn(text, rule.lo, rule.hi, rule.blankAllowed);
  if (!v) return DamagedFieldMessage(where, rule.name, text, NumberFieldFault(text, rule.lo, rule.hi, rule.blankAllowed));
  if (rule.whole && *v != std::floor(*v)) return DamagedFieldMessage(where, rule.name, text, "is not a whole number");
  return "";
}

std::string BeyondThePole(std::string_view where, std::string_view declination) {
  return DamagedFieldMessage(where, "declination", declination, "lies beyond the pole (90 degrees)");
}

// The fields of a line, read as if padded with blanks to 80 columns. `field`, when given, is
// set to the index in kOneOffFieldRules of the field refused, or to the rules' count for the
// declination's sign or a declination beyond the pole.
std::string FieldsProblem(std::string_view line, std::string_view where, size_t* field = nullptr) {
  for (size_t i = 0; i < kOneOffFieldRules.size(); ++i) {
    if (field) *field = i;
    const OneOffFieldRule& rule = kOneOffFieldRules[i];
    if (std::string p = FieldProblem(where, rule, Columns(line, rule.from, rule.to)); !p.empty()) return p;
  }
  if (field) *field = kOneOffFieldRules.size();
  const std::string sign = Columns(line, 43, 43);
  if (sign != "+" && sign != "-" && sign != " ")
    return DamagedFieldMessage(where, "declination sign", sign, "is neither + nor -");
  const double dec = Val(Columns(line, 44, 45)) + Val(Columns(line, 46, 47)) / 60 + Val(Columns(line, 48, 53)) / 3600;
  if (dec > 90) return BeyondThePole(where, Columns(line, 43, 53));
  return "";
}

// What is wrong with a line, "" when it is sound. A line is 80 columns; a person's text
// editor may have removed the blanks at its end, so a shorter line is read as if padded,
// unless it ends inside a right-aligned field that has begun (digits of it are missing), or
// put a tab for blanks that moves the fields after it (TabMovingColumns: a line of its 80
// columns moved nothing, and a tab in its identifier is a byte of it).
// `place` begins the message of a damaged field, `its` that of a damaged line
// ("... its line 3").
std::string LineProblem(std::string_view line, std::string_view place, std::string_view its) {
  // A tab a text editor put for blanks moves the fields after it, and shortens the line.
  if (const size_t tab = TabMovingColumns(line, kOneOffLineLength))
    return std::string(its) + " " + TabFault(tab) + ".";
  const size_t length = line.size();
  if (length > kOneOffLineLength && line.find_first_not_of(' ', kOneOffLineLength) != std::string_view::npos)
    return std::string(its) + " has " + std::to_string(length) + " characters, not " +
           std::to_string(kOneOffLineLength) + ".";
  for (const OneOffFieldRule& rule : kOneOffFieldRules)
    if (!rule.leftAligned && rule.from <= length && length < rule.to && !Trim(Columns(line, rule.from, length)).empty())
      return std::string(its) + " ends in column " + std::to_string(length) + ", inside its " + rule.name +
             " field: the line is cut short.";
  return FieldsProblem(line, place);
}

std::string ListName(const fs::path& file) { return "The one-off star list " + DisplayName(file); }

}  // namespace

std::string OneOffLineProblem(std::string_view line, const fs::path& file, size_t lineNumber) {
  const std::string n = std::to_string(lineNumber);
  return LineProblem(line, ListName(file) + ", line " + n, ListName(file) + " is damaged: its line " + n);
}

BoxProblem OneOffBoxesProblem(const OneOffBoxes& b) {
  const std::string where = "The star typed";
  // The editor's box of each field, in the order of kOneOffFieldRules.
  static constexpr const char* kBoxes[] = {"txtRH", "txtRM",    "txtRS",       "txtMuRA", "txtDD", "txtDM",
                                           "txtDS", "txtMuDec", "txtParallax", "txtMv",   "txtMp"};
  static_assert(std::size(kBoxes) == kOneOffFieldRules.size());
  auto refused = [](std::string problem, const char* box) {
    return BoxProblem{problem + "\n\nThe list is unchanged.", box};
  };
  // The degrees box holds the sign too: the degrees are what follows it.
  const std::string degrees = DegreesOfBox(b.DD);
  const std::string* boxes[] = {&b.RH, &b.RM, &b.RS, &b.MuRA, &degrees, &b.DM, &b.DS, &b.MuDec, &b.Parallax, &b.Mv, &b.Mp};
  static_assert(std::size(boxes) == kOneOffFieldRules.size());
  for (size_t i = 0; i < kOneOffFieldRules.size(); ++i)
    if (std::string p = FieldProblem(where, kOneOffFieldRules[i], Trim(*boxes[i])); !p.empty())
      return refused(p, kBoxes[i]);
  // A declination beyond the pole, named as typed.
  if (Val(degrees) + Val(b.DM) / 60 + Val(b.DS) / 3600 > 90)
    return refused(BeyondThePole(where, Trim(b.DD) + " " + Trim(b.DM) + " " + Trim(b.DS)), "txtDD");
  // The line they make: rounded and cut to the columns as the file holds it.
  size_t field = 0;
  if (std::string p = FieldsProblem(EncodeOneOffLine(b), where, &field); !p.empty())
    return refused(p, field < std::size(kBoxes) ? kBoxes[field] : "txtDD");  // the sign, the pole
  return {};
}

std::string OneOffListProblem(const fs::path& file) {
  std::vector<std::string> damaged;
  std::string first;
  for (const auto& [number, line] : StarLines(file)) {
    const std::string n = std::to_string(number);
    if (LineProblem(line, "", "").empty()) continue;
    if (damaged.empty()) first = OneOffLineProblem(line, file, number);
    damaged.push_back(LineProblem(line, "Line " + n, "Line " + n));
  }
  if (damaged.size() <= 1) return first;
  return ListName(file) + " has " + std::to_string(damaged.size()) + " damaged lines:" + ListedLines(damaged);
}

bool SaveOneOffList(const fs::path& file, const std::vector<std::string>& lines, std::string* error) {
  return WriteFileAtomically(file, JoinLines(lines, "\r\n"), error);
}

}  // namespace tarven
