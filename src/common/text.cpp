/*
 * Turns the text of records and input boxes into numbers and numbers back into fixed-width text.
 * Val reads a leading number leniently. The strict chain IsNumberField, FiniteNumberField,
 * NumberFieldIn decides whether a field holds exactly one number, and NumberFieldFault,
 * NumberTextFault and the message builders put a refusal into words, with QuotedFieldText keeping
 * the quoted text short. FormatFixed rounds on decimal digit text, and every field builder, from
 * FixedField to TableNumberField, goes through it. The remaining helpers trim, compare, split
 * lines and spot tabs or trailing blanks that break fixed columns.
 */
#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarven {

namespace {
// IsBlank is what Val lets through inside a number; IsSpace adds CR and LF for trimming; IsDigit
// is ASCII only, whatever the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double Val(std::string_view text) {
  // Collect the characters of the leading number, dropping blanks, then convert.
  std::string digits;
  size_t i = 0;
  const size_t n = text.size();
  // Leading line ends are skipped as well as blanks, but inside the number only blanks and tabs
  // are, so "1\n2" reads as 1.
  auto skip = [&] {
    while (i < n && (IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n')) ++i;
  };
  skip();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') digits.push_back('-');
    ++i;
    skip();
  }
  bool any = false;
  // Digits before and after the point both set `any`, so ".5" reads as 0.5 while "." and "-" read
  // as 0.
  while (i < n && (IsDigit(text[i]) || IsBlank(text[i]))) {
    if (IsDigit(text[i])) { digits.push_back(text[i]); any = true; }
    ++i;
  }
  if (i < n && text[i] == '.') {
    digits.push_back('.');
    ++i;
    while (i < n && (IsDigit(text[i]) || IsBlank(text[i]))) {
      if (IsDigit(text[i])) { digits.push_back(text[i]); any = true; }
      ++i;
    }
  }
  if (!any) return 0.0;
  // The exponent is kept only when it has digits: "1e" and "1e+" read as 1, and "2 D 3" as 2000.
  if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    std::string exp = "e";
    while (j < n && IsBlank(text[j])) ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) { exp.push_back(text[j]); ++j; }
    bool expDigits = false;
    while (j < n && (IsDigit(text[j]) || IsBlank(text[j]))) {
      if (IsDigit(text[j])) { exp.push_back(text[j]); expDigits = true; }
      ++j;
    }
    if (expDigits) digits += exp;
  }
  double v = std::strtod(digits.c_str(), nullptr);
  // An overflowing text such as "1e999" makes strtod give infinity, which reads as 0 like a text
  // with no number.
  if (!std::isfinite(v)) return 0.0;
  return v;
}

// nearbyint rounds halves to even only in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double x) { return std::nearbyint(x); }

std::optional<int> WholeNumberIn(std::string_view text, int lo, int hi) {
  const double v = RoundHalfEven(Val(text));
  // The range is checked on the double before any cast, so "9e99" is refused instead of being cast
  // with undefined result.
  if (!(v >= lo && v <= hi)) return std::nullopt;
  return static_cast<int>(v);
}

int SteppedWhole(std::string_view text, int step, int low, int high) {
  // The step is added in double, so "2147483647" plus 1 cannot overflow; the sum is clamped to
  // low..high and only then converted.
  const double v = RoundHalfEven(Val(text)) + step;
  return CutToWhole<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

bool IsNumberField(std::string_view t) {
  size_t i = 0, n = t.size();
  auto blank = [&](size_t k) { return t[k] == ' ' || t[k] == '\t'; };
  while (i < n && blank(i)) ++i;
  // An all-blank or empty text counts as a number field; FiniteNumberField reads it as 0.
  if (i == n) return true;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  // `digits` counts both sides of the point: "5." and ".5" pass, "." and "+" fail.
  if (digits == 0) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  while (i < n && blank(i)) ++i;
  // Only blanks may follow the number, so "1 2" fails here although Val reads it as 12.
  return i == n;
}

std::optional<double> FiniteNumberField(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return 0.0;
  if (!IsNumberField(t)) return std::nullopt;
  // strtod knows no D exponent; after IsNumberField a D can only be the exponent letter, so it
  // becomes E.
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  const double v = std::strtod(t.c_str(), nullptr);
  // "9e999" passes the syntax check but converts to infinity and is refused; an underflow such as
  // "1e-999" gives 0 and is kept.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> NumberFieldIn(std::string_view text, double lo, double hi, bool blankAllowed) {
  // The blank check comes first because FiniteNumberField reads a blank field as 0.
  if (!blankAllowed && Trim(text).empty()) return std::nullopt;
  const std::optional<double> v = FiniteNumberField(text);
  if (!v || !(*v >= lo && *v <= hi)) return std::nullopt;
  return v;
}

std::string QuotedFieldText(std::string_view text) {
  constexpr size_t kShown = 40;
  // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an empty
  // view.
  const std::string_view t = text.substr(0, text.find_last_not_of(" \t\r\n") + 1);
  std::string shown;
  for (size_t i = 0; i < t.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    shown += (c < 32 || c > 126) ? '?' : static_cast<char>(c);
  }
  // The count shown is the length after trailing blanks are dropped, not just the 40 characters
  // quoted.
  if (t.size() > kShown) shown += "... (" + std::to_string(t.size()) + " characters)";
  return shown;
}

std::string DamagedFieldMessage(std::string_view where, std::string_view field, std::string_view text,
                                std::string_view fault) {
  return std::string(where) + ": the " + std::string(field) + " field holds \"" + QuotedFieldText(text) +
         "\", which " + std::string(fault) + ".";
}

std::string BoxFieldMessage(std::string_view box, std::string_view text, std::string_view fault) {
  return "The " + std::string(box) + " box holds \"" + QuotedFieldText(text) + "\", which " + std::string(fault) + ".";
}

std::string ShortNumberText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", value);
  return buf;
}

std::string NumberFieldFault(std::string_view text, double lo, double hi, bool blankAllowed) {
  if (!blankAllowed && Trim(text).empty()) return "is not a number";
  const std::optional<double> v = FiniteNumberField(text);
  if (!v) return "is not a number";
  // A range open on one side names the limit on the other.
  if (std::isinf(hi) && !std::isinf(lo)) return "is below " + ShortNumberText(lo);
  if (std::isinf(lo) && !std::isinf(hi)) return "is above " + ShortNumberText(hi);
  return "lies outside " + ShortNumberText(lo) + " to " + ShortNumberText(hi);
}

std::string NumberTextFault(std::string_view text, double lo, double hi, bool blankAllowed, bool whole) {
  const std::optional<double> v = NumberFieldIn(text, lo, hi, blankAllowed);
  if (!v) return NumberFieldFault(text, lo, hi, blankAllowed);
  // floor tests wholeness on both signs: "-2" passes, "1.5" and "-1.5" do not.
  if (whole && *v != std::floor(*v)) return "is not a whole number";
  return "";
}

std::string NumberBoxProblem(std::string_view box, std::string_view text, double lo, double hi, bool whole,
                             std::string_view emptyMessage) {
  // Only with a non-empty emptyMessage is an empty box refused outright; otherwise a blank box
  // goes on as 0 and passes only when 0 lies in lo..hi.
  if (!emptyMessage.empty() && Trim(text).empty()) return std::string(emptyMessage);
  if (const std::string fault = NumberTextFault(text, lo, hi, true, whole); !fault.empty())
    return BoxFieldMessage(box, text, fault);
  return {};
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsSpace(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsSpace(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string ToUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string ToLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string RightField(std::string_view s, size_t width) {
  // Keeps the last characters: "12345" in 3 columns gives "345".
  if (s.size() >= width) return std::string(s.substr(s.size() - width));
  return std::string(width - s.size(), ' ') + std::string(s);
}

std::string LeftField(std::string_view s, size_t width) {
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(s) + std::string(width - s.size(), ' ');
}

std::string FormatFixed(double value, int decimals, bool leadingZero) {
  if (!std::isfinite(value)) value = 0.0;
  if (decimals < 0) decimals = 0;
  // Round half away from zero on the decimal value: the shortest decimal text that reads
  // back as the value (0.125, 2.675 as written, though stored a hair below) is rounded
  // digit by digit, so no nudge can reach the last decimal of a large value.
  char buf[400];  // the longest double in fixed notation has 309 digits before the point
  // With no precision, to_chars writes the shortest fixed text that reads back as the value, so
  // 2.675 becomes "2.675" although it is stored a hair below.
  const auto done = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string digits(buf, done.ptr);
  size_t point = digits.find('.');
  if (point == std::string::npos) {
    point = digits.size();
    digits += '.';
  }
  // For "2.675" with 2 decimals the point is at 1, want is 4, and digits[4] is '5', so it rounds
  // up to "2.68".
  const size_t want = point + 1 + static_cast<size_t>(decimals);  // length with the decimals kept
  if (digits.size() < want) digits.append(want - digits.size(), '0');
  const bool up = digits.size() > want && digits[want] >= '5';
  digits.resize(want);
  if (up) {
    size_t i = want;
    // The carry runs right to left over the point: "9.99" becomes "10.00", the '1' inserted once
    // the carry passes index 0.
    while (i-- > 0) {
      if (digits[i] == '.') continue;
      if (digits[i] < '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  // want ends just after the point, so with no decimals the last character is the point.
  if (decimals == 0) digits.pop_back();  // the point
  // A value that rounds to all zeros, such as -0.001 with 2 decimals, gets no minus sign.
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  if (!leadingZero && digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  return value < 0 && !zero ? "-" + digits : digits;
}

std::string FixedField(double value, int decimals, size_t width, bool leadingZero) {
  return RightField(FormatFixed(value, decimals, leadingZero), width);
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // A byte at 0x80 or above becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string ClampedFixedField(double value, int decimals, size_t width) {
  std::string text = FormatFixed(value, decimals);
  if (text.size() <= width) return RightField(text, width);
  const bool negative = text[0] == '-';
  // Columns left for the integer part after the decimals, the point and the sign: -123.45 in 5
  // columns with 1 decimal leaves 5 - 2 - 1 = 2.
  const int integerDigits = static_cast<int>(width) - (decimals > 0 ? decimals + 1 : 0) - (negative ? 1 : 0);
  if (integerDigits < 1) return RightField(text, width);
  // With 2 integer digits and 1 decimal the largest is 100 - 0.1 = 99.9, written "-99.9" for a
  // negative value.
  const double largest = std::pow(10.0, integerDigits) - std::pow(10.0, -std::max(decimals, 0));
  return RightField(FormatFixed(negative ? -largest : largest, decimals), width);
}

std::string TableNumberField(double value, int decimals, size_t width, bool blankBefore) {
  const size_t room = blankBefore || width == 0 ? width : width - 1;
  for (int d = std::max(decimals, 0); d >= 0; --d)
    if (std::string text = FormatFixed(value, d); text.size() <= room) return RightField(text, width);
  const std::string sign = value < 0 ? "-" : "";
  // For 142793 with room 5: e1 gives "14279e1" (7), e2 "1428e2" (6), e3 "143e3" (5), which fits.
  for (int exponent = 1; exponent <= 308; ++exponent) {
    const std::string text =
        sign + FormatFixed(std::round(std::fabs(value) / std::pow(10.0, exponent)), 0) + "e" + std::to_string(exponent);
    if (text.size() <= room) return RightField(text, width);
  }
  return FixedField(value, 0, width);  // a field too narrow for any number
}

std::string ListedLines(const std::vector<std::string>& lines, size_t shown) {
  std::string out;
  // Each line is preceded by a line end, so a non-empty result starts with "\n"; 12 lines with 10
  // shown end with "... and 2 more".
  for (size_t i = 0; i < lines.size() && i < shown; ++i) out += "\n" + lines[i];
  if (lines.size() > shown) out += "\n... and " + std::to_string(lines.size() - shown) + " more";
  return out;
}

size_t MisplacingTabColumn(std::string_view line, size_t last) {
  for (size_t tab = line.find('\t'); tab != std::string_view::npos && tab < last; tab = line.find('\t', tab + 1)) {
    // When only blanks and tabs follow this tab, they follow every later tab too, so the search
    // ends with 0.
    if (line.find_first_not_of(" \t\r\n", tab) == std::string_view::npos) return 0;
    // `tab` counts from 0, so a tab in column 8 has tab + 1 = 8 and is passed over.
    if ((tab + 1) % 8 != 0) return tab + 1;
  }
  return 0;
}

size_t TabMovingColumns(std::string_view line, size_t length) {
  return line.size() == length ? 0 : MisplacingTabColumn(line, length);
}

std::string TabFault(size_t column) {
  return "holds a tab at column " + std::to_string(column) +
         ": the fields after it are out of their columns, as a text editor leaves them when it puts tabs for blanks";
}

std::string BlanksBeyond(std::string_view line, size_t length) {
  // Only spaces count: a tab beyond the columns gives "". 152 characters with length 149 give "3
  // blanks follow its 149 columns".
  if (line.size() <= length || line.find_first_not_of(' ', length) != std::string_view::npos) return "";
  const size_t blanks = line.size() - length;
  return std::to_string(blanks) + (blanks == 1 ? " blank follows its " : " blanks follow its ") +
         std::to_string(length) + " columns";
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  while (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // CR LF makes one line end, but a lone CR or LF each ends a line, so "a\n\nb" gives "a", "",
      // "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  // A final unterminated line is kept only when non-empty: "a\n" and "a" both give one line, and
  // empty text gives none.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string ShortestDecimal(float value, int digits) {
  if (!std::isfinite(value)) return "0";
  char buf[128];
  digits = std::clamp(digits, 1, 9);
  // The fewest significant digits that round-trip to the float; when none up to `digits` does, buf
  // keeps the `digits`-digit text.
  for (int precision = 1; precision <= digits; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (static_cast<float>(std::strtod(buf, nullptr)) == value) break;
  }
  // Write without an exponent (the smallest 32-bit numbers need some 55 decimals).
  const double shown = std::strtod(buf, nullptr);
  // Rewritten in %f with the fewest decimals that reproduce the same double; 60 decimals covers
  // the smallest floats.
  for (int decimals = 0; decimals <= 60; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    if (std::strtod(buf, nullptr) == shown) break;
  }
  std::string text = buf;
  // Negative zero, or a tiny negative value rounded to zero digits, would print "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
  std::string out;
  for (const auto& l : lines) {
    // A line end follows every line, the last included, so SplitLines reads the result back as the
    // same lines.
    out += l;
    out += eol;
  }
  return out;
}

std::string MonthAbbreviation(int month) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

}  // namespace tarven
