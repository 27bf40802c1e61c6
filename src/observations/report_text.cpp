#include "observations/report_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/text.h"

namespace tarven {

std::string Columns(std::string_view line, size_t first, size_t width) {
  if (first < 1 || first > line.size()) return {};
  return std::string(line.substr(first - 1, width));
}

std::string PaddedColumns(std::string_view line, size_t first, size_t width) {
  std::string out(width, ' ');
  for (size_t k = 0; k < width; ++k)
    if (first >= 1 && first - 1 + k < line.size()) out[k] = line[first - 1 + k];
  return out;
}

std::string PadRight(std::string_view line, size_t length) {
  std::string out(line);
  if (out.size() < length) out.append(length - out.size(), ' ');
  return out;
}

void PlaceAt(std::string& line, size_t column, std::string_view text) {
  if (column < 1 || column > line.size()) return;
  const size_t n = std::min(text.size(), line.size() - (column - 1));
  line.replace(column - 1, n, text.substr(0, n));
}

std::string NumberText(double value) {
  if (!std::isfinite(value) || value == 0.0) return "0";
  char buf[64];
  // Locale-free: "." whatever the regional settings.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (c != ' ') return false;
  return true;
}

namespace {

// Whether `text` holds, between blanks, a plain decimal number (an optional minus, digits with
// at most one point) from `lo` to `hi`, a whole one where `whole`: the value every reader
// gives such a text (FiniteNumberField), read without a copy.
bool PlainNumberWithin(std::string_view text, double lo, double hi, bool whole) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return false;
  const std::string_view t = text.substr(a, text.find_last_not_of(' ') - a + 1);
  int digits = 0, points = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    const char c = t[k];
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else if (c != '-' || k != 0) return false;
  }
  if (digits == 0 || points > 1) return false;
  // A field without limits takes every such number (none of a field's width is beyond a
  // double's range); a whole number of up to 15 digits is read exactly without a parser.
  if (lo <= -kNoLimit && hi >= kNoLimit && !whole) return true;
  if (points == 0 && digits <= 15) {
    long long n = 0;
    for (const char c : t)
      if (c != '-') n = n * 10 + (c - '0');
    const double v = static_cast<double>(t[0] == '-' ? -n : n);
    return v >= lo && v <= hi;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() && std::isfinite(v) && v >= lo && v <= hi &&
         (!whole || v == std::floor(v));
}

// The fault of one field's text, "" when it holds what it must: the number-field rule of
// every reader (NumberFieldIn, NumberFieldFault), a sign column read as the number's sign.
std::string FieldFault(std::string_view text, const NumberColumns& f) {
  // A blank field the format allows stays allowed, whatever the range of a number there
  // (told without a copy: most fields of a line are blank).
  if (f.blankAllowed && IsBlankText(text)) return {};
  // A plain number within its range, as most fields hold (blanks, a minus, digits with at most
  // one point), is told sound without a copy; anything else is judged below.
  if (!f.sign && PlainNumberWithin(text, f.lo, f.hi, f.whole)) return {};
  std::string t = Trim(text);
  if (t == ".") t.clear();
  // A blank field the format allows stays allowed, whatever the range of a number there.
  if (t.empty() && f.blankAllowed) return {};
  if (f.sign) {
    // "+ 12", "-  5", " 12": the sign column, then the number without a sign of its own.
    const char s = text.empty() ? ' ' : text[0];
    const std::string digits = Trim(text.substr(text.empty() ? 0 : 1));
    if (s != '+' && s != '-' && s != ' ') return "is not a number";
    if (digits.empty()) return f.blankAllowed || s != ' ' ? std::string() : "is not a number";
    if (digits[0] == '+' || digits[0] == '-') return "is not a number";
    t = s == '-' ? "-" + digits : digits;
  }
  const std::optional<double> v = NumberFieldIn(t, f.lo, f.hi, f.blankAllowed);
  if (!v) return NumberFieldFault(t, f.lo, f.hi, f.blankAllowed);
  if (f.whole && *v != std::floor(*v)) return "is not a whole number";
  return {};
}

// The column of a field, `shiftFrom` and `shift` applied.
size_t FirstColumn(const NumberColumns& f, size_t shiftFrom, size_t shift) {
  return shiftFrom > 0 && f.first >= shiftFrom ? f.first - shift : f.first;
}

// Why the line was cut inside the field that begins at fields[i] with the joined fields
// after it; "" when the line does not end inside it, or ends where its writer leaves
// blanks (before the field has begun, in the padding of a left-justified field, in the
// blank decimal places after a point).
std::string CutInside(std::string_view line, std::string_view where, std::span<const NumberColumns> fields, size_t i,
                      size_t shiftFrom, size_t shift) {
  size_t j = i;
  while (j + 1 < fields.size() && fields[j + 1].joined) ++j;
  const size_t first = FirstColumn(fields[i], shiftFrom, shift);
  const size_t last = FirstColumn(fields[j], shiftFrom, shift) + fields[j].width - 1;
  const size_t end = line.size();  // the line's last column
  if (end < first || end >= last) return {};
  const std::string_view begun = line.substr(first - 1);
  if (IsBlankText(begun)) return {};
  // The field that holds the first column missing.
  size_t k = i;
  while (k < j && FirstColumn(fields[k + 1], shiftFrom, shift) <= end + 1) ++k;
  const NumberColumns& f = fields[k];
  const size_t fFirst = FirstColumn(f, shiftFrom, shift);
  if (f.end == FieldEnd::Padded) return {};
  if (f.end == FieldEnd::Decimals && fFirst <= end && Contains(line.substr(fFirst - 1), '.')) return {};
  const std::string name = fields[i].unit ? fields[i].unit : fields[i].name;
  return DamagedFieldMessage(where, name + " (" + ColumnsText(first, last) + ")", begun,
                             "was cut short: the line ends inside it, after column " + std::to_string(end));
}

}  // namespace

std::string NumberColumnsFault(std::string_view text, const NumberColumns& field) { return FieldFault(text, field); }

std::string NumberColumnsDamage(std::string_view line, std::string_view where, std::span<const NumberColumns> fields,
                                size_t shiftFrom, size_t shift) {
  // The common line, every field within it and each one blank where it may be or a plain
  // number within its range, is told sound without a copy (a line that holds every field
  // ends inside none of them).
  const bool plain = std::all_of(fields.begin(), fields.end(), [&](const NumberColumns& f) {
    const size_t first = FirstColumn(f, shiftFrom, shift);
    if (first < 1 || first - 1 + f.width > line.size()) return false;
    const std::string_view text = line.substr(first - 1, f.width);
    return (f.blankAllowed && IsBlankText(text)) || (!f.sign && PlainNumberWithin(text, f.lo, f.hi, f.whole));
  });
  if (plain) return {};
  for (size_t i = 0; i < fields.size(); ++i) {
    const NumberColumns& f = fields[i];
    if (!f.joined) {
      if (std::string cut = CutInside(line, where, fields, i, shiftFrom, shift); !cut.empty()) return cut;
    }
    const size_t first = FirstColumn(f, shiftFrom, shift);
    // The field's columns as they stand, or padded where the line is shorter.
    std::string padded;
    std::string_view text;
    if (first >= 1 && first - 1 + f.width <= line.size()) {
      text = line.substr(first - 1, f.width);
    } else {
      padded = PaddedColumns(line, first, f.width);
      text = padded;
    }
    const std::string fault = FieldFault(text, f);
    if (fault.empty()) continue;
    return DamagedFieldMessage(where, std::string(f.name) + " (" + ColumnsText(first, first + f.width - 1) + ")", text,
                               fault);
  }
  return {};
}

std::string ColumnsText(size_t first, size_t last) {
  return first == last ? "column " + std::to_string(first)
                       : "columns " + std::to_string(first) + "-" + std::to_string(last);
}

std::optional<NumberColumns> RuleAt(std::span<const NumberColumns> rules, size_t column) {
  for (const NumberColumns& r : rules)
    if (r.first == column) return r;
  return std::nullopt;
}

bool HoldsPointAlone(std::string_view text) { return Trim(text) == "."; }

bool HoldsNoValue(std::string_view text) {
  const std::string t = Trim(text);
  return t.empty() || t == ".";
}

}  // namespace tarven
