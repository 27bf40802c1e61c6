#include "observations/report_text.h"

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

// The fault of one field's text, "" when it holds what it must.
std::string FieldFault(std::string_view text, const NumberColumns& f) {
  std::string t = Trim(text);
  if (t == ".") t.clear();
  // A blank field the format allows stays allowed, whatever the range of a number there.
  if (t.empty() && f.blankAllowed) return {};
  if (!f.sign) {
    if (NumberFieldIn(t, f.lo, f.hi, f.blankAllowed)) return {};
    return NumberFieldFault(t, f.lo, f.hi, f.blankAllowed);
  }
  const char s = text.empty() ? ' ' : text[0];
  if (s != '+' && s != '-' && s != ' ') return "is not a number";
  const std::string digits = Trim(text.substr(text.empty() ? 0 : 1));
  if (digits.empty()) return f.blankAllowed || s != ' ' ? std::string() : "is not a number";
  const std::optional<double> v = FiniteNumberField(digits);
  if (!v || *v < 0 || digits[0] == '+' || digits[0] == '-') return "is not a number";
  const double value = s == '-' ? -*v : *v;
  if (value >= f.lo && value <= f.hi) return {};
  return "lies outside " + NumberText(f.lo) + " to " + NumberText(f.hi);
}

}  // namespace

std::string NumberColumnsFault(std::string_view text, const NumberColumns& field) { return FieldFault(text, field); }

std::string NumberColumnsDamage(std::string_view line, std::string_view where, std::span<const NumberColumns> fields,
                                size_t shiftFrom, size_t shift) {
  for (const NumberColumns& f : fields) {
    const size_t first = shiftFrom > 0 && f.first >= shiftFrom ? f.first - shift : f.first;
    const std::string text = PaddedColumns(line, first, f.width);
    const std::string fault = FieldFault(text, f);
    if (fault.empty()) continue;
    const std::string columns = f.width == 1 ? "column " + std::to_string(first)
                                             : "columns " + std::to_string(first) + "-" +
                                                   std::to_string(first + f.width - 1);
    return DamagedFieldMessage(where, std::string(f.name) + " (" + columns + ")", text, fault);
  }
  return {};
}

}  // namespace tarven
