#include "elements/one_off.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cctype>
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

bool IsNumberText(std::string_view box) {
  std::string t = Trim(box);
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    ++i;
    while (i < t.size() && t[i] == ' ') ++i;
  }
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

std::string EncodeOneOffLine(const OneOffBoxes& b) {
  std::string line(kOneOffLineLength, ' ');
  Place(line, 1, LeftField(b.Identifier, 20));
  Place(line, 22, WholeField(b.RH, 2));
  Place(line, 24, WholeField(b.RM, 2));
  Place(line, 26, FixedField(Val(b.RS), 4, 7));
  Place(line, 34, LeftField(FormatFixed(Val(b.MuRA), 6, false), 8));
  Place(line, 43, b.DD.find('-') != std::string::npos ? "-" : "+");
  Place(line, 44, RightField(FormatFixed(std::fabs(Val(b.DD)), 0), 2));
  Place(line, 46, WholeField(b.DM, 2));
  Place(line, 48, FixedField(Val(b.DS), 3, 6));
  Place(line, 55, LeftField(FormatFixed(Val(b.MuDec), 5, false), 8));
  Place(line, 63, FixedField(Val(b.Parallax), 4, 6, false));
  Place(line, 70, FixedField(Val(b.Mv), 2, 5));
  Place(line, 76, FixedField(Val(b.Mp), 2, 5));
  return line;
}

OneOffBoxes DecodeOneOffLine(std::string_view line) {
  OneOffBoxes b;
  b.Identifier = Trim(Columns(line, 1, 20));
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
  return IsNumberText(b.RH) && IsNumberText(b.RM) && IsNumberText(b.RS) && IsNumberText(b.DD) &&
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

std::vector<std::string> LoadOneOffList(const fs::path& file) {
  std::vector<std::string> lines;
  auto text = ReadFile(file);
  if (!text || text->size() <= kOneOffMinimumFileLength) return lines;
  for (auto& l : SplitLines(*text)) {
    if (l.empty()) continue;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(OneOffInsertPosition(lines, l)), l);
  }
  return lines;
}

const std::array<OneOffFieldRule, 11> kOneOffFieldRules = {{
    {"right ascension hours", 22, 23, 0, 23, false, true},
    {"right ascension minutes", 24, 25, 0, 59, false, true},
    {"right ascension seconds", 26, 32, 0, 60, false, false},
    {"proper motion in right ascension", 34, 41, -100, 100, true, false},
    {"declination degrees", 44, 45, 0, 90, false, true},
    {"declination arcminutes", 46, 47, 0, 59, false, true},
    {"declination arcseconds", 48, 53, 0, 60, false, false},
    {"proper motion in declination", 55, 61, -20, 20, true, false},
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

// The fields of an 80-column line.
std::string FieldsProblem(std::string_view line, std::string_view where) {
  for (const OneOffFieldRule& rule : kOneOffFieldRules)
    if (std::string p = FieldProblem(where, rule, Columns(line, rule.from, rule.to)); !p.empty()) return p;
  const std::string sign = Columns(line, 43, 43);
  if (sign != "+" && sign != "-" && sign != " ")
    return DamagedFieldMessage(where, "declination sign", sign, "is neither + nor -");
  const double dec = Val(Columns(line, 44, 45)) + Val(Columns(line, 46, 47)) / 60 + Val(Columns(line, 48, 53)) / 3600;
  if (dec > 90)
    return DamagedFieldMessage(where, "declination", Columns(line, 43, 53), "lies beyond the pole (90 degrees)");
  return "";
}

}  // namespace

std::string OneOffLineProblem(std::string_view line, const fs::path& file, size_t lineNumber) {
  if (line.size() != kOneOffLineLength)
    return "The one-off star list " + DisplayName(file) + " is damaged: its line " + std::to_string(lineNumber) +
           " has " + std::to_string(line.size()) + " characters, not " + std::to_string(kOneOffLineLength) + ".";
  return FieldsProblem(line, "The one-off star list " + DisplayName(file) + ", line " + std::to_string(lineNumber));
}

std::string OneOffBoxesProblem(const OneOffBoxes& b) {
  const std::string where = "The star typed";
  // The degrees box holds the sign too: the degrees are what follows it.
  std::string degrees = Trim(b.DD);
  if (!degrees.empty() && (degrees[0] == '+' || degrees[0] == '-')) degrees = Trim(degrees.substr(1));
  const std::string* boxes[] = {&b.RH, &b.RM, &b.RS, &b.MuRA, &degrees, &b.DM, &b.DS, &b.MuDec, &b.Parallax, &b.Mv, &b.Mp};
  static_assert(std::size(boxes) == kOneOffFieldRules.size());
  std::string problem;
  for (size_t i = 0; i < kOneOffFieldRules.size() && problem.empty(); ++i)
    problem = FieldProblem(where, kOneOffFieldRules[i], Trim(*boxes[i]));
  // The line they make: rounded and cut to the columns as the file holds it.
  if (problem.empty()) problem = FieldsProblem(EncodeOneOffLine(b), where);
  return problem.empty() ? problem : problem + "\n\nThe list is unchanged.";
}

std::string OneOffListProblem(const fs::path& file) {
  auto text = ReadFile(file);
  if (!text || text->size() <= kOneOffMinimumFileLength) return "";
  const std::vector<std::string> lines = SplitLines(*text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (std::string problem = OneOffLineProblem(lines[i], file, i + 1); !problem.empty())
      return problem;
  }
  return "";
}

bool SaveOneOffList(const fs::path& file, const std::vector<std::string>& lines, std::string* error) {
  return WriteFileAtomically(file, JoinLines(lines, "\r\n"), error);
}

}  // namespace tarven
