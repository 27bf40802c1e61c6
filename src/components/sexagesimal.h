#pragma once
// Sexagesimal texts of angles and times: degrees (or hours), minutes and seconds.
#include <string>
#include <string_view>

namespace tarven {

// Text of `value` (degrees or hours) in fixed columns:
// - the whole degrees (hours) with their sign right-aligned in `width` characters
//   (" -4" in width 3, " -71" in width 4); a negative value keeps its sign when its
//   degrees are 0 (" -0 30 00");
// - a blank and the minutes in two digits;
// - decimals >= 0: a blank and the seconds in two digits with `decimals` decimals;
//   decimals < 0: no seconds, the minutes with (-decimals - 1) decimals.
// The value is rounded to the last digit shown and carries into minutes and degrees
// (59.9999 s with 2 decimals gives the next minute, "00.00"); a value that rounds to
// zero has no sign. Lengths: width + 6 + (decimals > 0 ? decimals + 1 : 0) for
// decimals >= 0 (so (2,3) and (3,2) give 12, (2,0) 8, (3,0) 9, (4,0) 10, (2,1) 10,
// (2,4) 13), width + 3 + (decimals < -1 ? -decimals : 0) for decimals < 0 ((2,-2) 7,
// (4,-1) 7). Degrees too many for the width widen the text rather than lose a digit.
std::string FormatSexagesimal(double value, int width, int decimals);

// The same text with the sign in the first character and the degrees filled with zeros
// after it ("-04 00 50.66" where FormatSexagesimal gives " -4 00 50.66"): the form of the
// fixed-column fields whose readers take the sign from the first character and the
// degrees from the columns after it (the star's declination in the event record).
std::string FormatSexagesimalSignFirst(double value, int width, int decimals);

// FormatSexagesimal of a right ascension or a time of day in hours, first reduced to the
// day and rounded to the last digit shown, so that the text always lies from 0 h up to
// (not including) 24 h: 23.99999999 h with 3 decimals is " 0 00 00.000", -0.5 h "23 30".
std::string FormatHoursOfDay(double hours, int width, int decimals);

// Angle in radians of a degrees, minutes and seconds text: up to three numbers separated
// by blanks (or colons), missing ones read as 0, minutes and seconds may have decimals.
// The angle is negative when the text holds a "-" anywhere ("-0 30" is -0.5 degree,
// "- 5 30 00" is -5.5 degrees). A text holding no number gives 0.
double ParseSexagesimal(std::string_view text);

}  // namespace tarven
