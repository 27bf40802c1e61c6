#include "common/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarven {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double Val(std::string_view text) {
  // Collect the characters of the leading number, dropping blanks, then convert.
  std::string digits;
  size_t i = 0;
  const size_t n = text.size();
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
  if (!std::isfinite(v)) return 0.0;
  return v;
}

double RoundHalfEven(double x) { return std::nearbyint(x); }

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
  // Round half away from zero on the decimal value: nudge by a relative epsilon so that
  // values such as 0.125 or 2.675 (stored a hair below) round as written. The nudge stays
  // far below one unit of the last decimal even with many digits (2.7666190447 to 8
  // decimals is 2.76661904, not ...05); on large scaled values it is capped, so that it
  // never reaches a unit of the last decimal (59800 to 9 decimals stays 59800.000000000).
  const double scale = std::pow(10.0, decimals);
  double scaled = std::fabs(value) * scale;
  double rounded = std::floor(scaled + 0.5 + std::min(1e-12 * std::max(1.0, scaled), 1e-4));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded / scale);
  std::string out = buf;
  bool negative = value < 0 && rounded != 0.0;
  if (!leadingZero && out.size() > 1 && out[0] == '0' && out[1] == '.') out.erase(0, 1);
  return negative ? "-" + out : out;
}

std::string FixedField(double value, int decimals, size_t width, bool leadingZero) {
  return RightField(FormatFixed(value, decimals, leadingZero), width);
}

std::string ClampedFixedField(double value, int decimals, size_t width) {
  std::string text = FormatFixed(value, decimals);
  if (text.size() <= width) return RightField(text, width);
  const bool negative = text[0] == '-';
  const int integerDigits = static_cast<int>(width) - (decimals > 0 ? decimals + 1 : 0) - (negative ? 1 : 0);
  if (integerDigits < 1) return RightField(text, width);
  const double largest = std::pow(10.0, integerDigits) - std::pow(10.0, -std::max(decimals, 0));
  return RightField(FormatFixed(negative ? -largest : largest, decimals), width);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string ShortestDecimal(float value) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (static_cast<float>(std::strtod(buf, nullptr)) == value || precision == 7) break;
  }
  // Write without an exponent.
  const double shown = std::strtod(buf, nullptr);
  for (int decimals = 0; decimals <= 12; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    if (std::strtod(buf, nullptr) == shown) break;
  }
  std::string text = buf;
  if (text == "-0") text = "0";
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
  std::string out;
  for (const auto& l : lines) {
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
