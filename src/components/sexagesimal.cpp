#include "components/sexagesimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/text.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

// The sexagesimal text with the whole part either right-aligned with its sign (the
// component's form) or with the sign in the first character and zeros after it.
std::string Sexagesimal(double value, int width, int decimals, bool signFirst) {
  if (!std::isfinite(value)) value = 0.0;
  const bool withSeconds = decimals >= 0;
  const int fractionDigits = withSeconds ? decimals : -decimals - 1;
  // Count the value in units of the last digit shown, so rounding carries through the
  // seconds and minutes into the degrees.
  const double unitsPerDigit = std::pow(10.0, fractionDigits);
  const double unitsPerMinute = withSeconds ? 60.0 * unitsPerDigit : unitsPerDigit;
  const double unitsPerDegree = 60.0 * unitsPerMinute;
  const double magnitude = std::fabs(value) * unitsPerDegree;
  // Half away from zero, with a relative nudge for values stored a hair below a half
  // (a few thousand units of rounding of the double, far below the last digit shown even
  // for the 10^9 units of hours with four decimals of seconds).
  const double units = std::floor(magnitude + 0.5 + 1e-12 * std::max(1.0, magnitude));
  const bool negative = value < 0 && units > 0;

  const double degrees = std::floor(units / unitsPerDegree);
  double rest = units - degrees * unitsPerDegree;
  const double minutes = std::floor(rest / unitsPerMinute);
  rest -= minutes * unitsPerMinute;  // units of the last digit within the minute

  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", degrees);
  std::string deg = buf;
  std::string text;
  if (negative && signFirst) {
    // "-" first, the degrees filled with zeros to the width.
    while (static_cast<int>(deg.size()) < width - 1) deg.insert(deg.begin(), '0');
    text = "-" + deg;
  } else {
    if (negative) deg.insert(deg.begin(), '-');
    while (static_cast<int>(deg.size()) < width) deg.insert(deg.begin(), ' ');
    text = deg;
  }

  if (withSeconds) {
    std::snprintf(buf, sizeof buf, " %02.0f", minutes);
    text += buf;
    double seconds = rest / unitsPerDigit;
    if (fractionDigits > 0)
      std::snprintf(buf, sizeof buf, " %0*.*f", fractionDigits + 3, fractionDigits, seconds);
    else
      std::snprintf(buf, sizeof buf, " %02.0f", seconds);
    text += buf;
  } else {
    double m = minutes + rest / unitsPerDigit;
    if (fractionDigits > 0)
      std::snprintf(buf, sizeof buf, " %0*.*f", fractionDigits + 3, fractionDigits, m);
    else
      std::snprintf(buf, sizeof buf, " %02.0f", m);
    text += buf;
  }
  return text;
}

}  // namespace

std::string FormatSexagesimal(double value, int width, int decimals) {
  return Sexagesimal(value, width, decimals, false);
}

std::string FormatSexagesimalSignFirst(double value, int width, int decimals) {
  return Sexagesimal(value, width, decimals, true);
}

std::string FormatHoursOfDay(double hours, int width, int decimals) {
  if (!std::isfinite(hours)) hours = 0.0;
  const double digits = std::pow(10.0, decimals >= 0 ? decimals : -decimals - 1);
  const double unitsPerHour = (decimals >= 0 ? 3600.0 : 60.0) * digits;
  double h = std::fmod(hours, 24.0);
  if (h < 0) h += 24.0;
  h = std::floor(h * unitsPerHour + 0.5) / unitsPerHour;
  if (h >= 24.0) h -= 24.0;
  return FormatSexagesimal(h, width, decimals);
}

double ParseSexagesimal(std::string_view text) {
  bool negative = false;
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == '-') negative = true;
    if (c == ' ' || c == '\t' || c == ':' || c == '-' || c == '+') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  double d = parts.size() > 0 ? std::fabs(Val(parts[0])) : 0.0;
  double m = parts.size() > 1 ? std::fabs(Val(parts[1])) : 0.0;
  double s = parts.size() > 2 ? std::fabs(Val(parts[2])) : 0.0;
  double degrees = d + m / 60.0 + s / 3600.0;
  if (negative) degrees = -degrees;
  return degrees / kDegreesPerRadian;
}

}  // namespace tarven
