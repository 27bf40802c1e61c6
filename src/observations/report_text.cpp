#include "observations/report_text.h"

#include <charconv>
#include <cmath>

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

}  // namespace tarven
