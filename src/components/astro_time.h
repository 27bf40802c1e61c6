#pragma once
// Calendar dates, Julian days, sidereal time and the date's auxiliary quantities of the
// positional astronomy component.
//
// Julian days are plain 64-bit numbers; the time scale is the caller's: a date given in
// universal time gives a Julian day in universal time, one given in dynamical time (TT)
// gives one in TT. Dates from 1582 October 15 on are Gregorian, earlier dates Julian
// (the calendar reform: 1582 October 4 is followed by October 15).
#include <string>

namespace tarven {

// Julian day of a calendar date. The day is a 32-bit float with fraction (day 4.81 is
// 0.81 of a day after 0h of the 4th). It may be 0 or negative, or beyond the month's
// length: the Julian day is linear in the day, so day 0 is the last day of the previous
// month and day -9 ten days before that. A month outside 1..12 moves the year (month 13
// is January of the next year, month 0 December of the previous one).
double JulianDayFromDate(int year, int month, float day);

// Calendar date of a Julian day: year, month (1..12) and the day of the month with its
// fraction (1.0 <= day < days in the month + 1; 32-bit float).
void DateFromJulianDay(double jd, int& year, int& month, float& day);

// Date text of a Julian day.
// Style 0 (and any style other than 2): 11 characters "yyyy Mmm dd": the year right-
// aligned in 4, the English three-letter month ("Jan" .. "Dec"), the day in two digits
// with a leading zero ("2024 Mar 05"); the day is the calendar day the Julian day falls
// in (its fraction is dropped). A year outside -999..9999 lengthens the text rather
// than lose a digit.
// Style 2: the date and the time to the minute, 18 characters "yyyy Mmm dd  hh:mm"
// (rounded to the nearest minute, the date moving with it).
std::string DateTextFromJulianDay(double jd, long style);

// Greenwich mean sidereal time, in degrees (0 <= result < 360), at the instant `jdUT`
// (a Julian day in universal time UT1; usually 0h of a date). IAU 1982 expression.
double SiderealTime0h(double jdUT);

// Quantities of a date that several computations share, in radians.
struct DateAuxiliaryValues {
  double jd = 0;                  // the Julian day given (TT)
  double centuries = 0;           // Julian centuries of 36525 days from J2000.0 (JD 2451545.0)
  double meanObliquity = 0;       // mean obliquity of the ecliptic (IAU 1980)
  double nutationLongitude = 0;   // nutation in longitude (IAU 1980 series)
  double nutationObliquity = 0;   // nutation in obliquity (IAU 1980 series)
  double trueObliquity = 0;       // mean obliquity + nutation in obliquity
};

// Computes the date's auxiliary quantities for the Julian day `jdTT` (dynamical time).
// The component keeps no state between calls; callers that need none of the values may
// ignore the result.
DateAuxiliaryValues DateAuxiliaries(double jdTT);

}  // namespace tarven
