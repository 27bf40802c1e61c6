#include "components/astro_time.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>

namespace tarven {

namespace {

// First Julian day (0h) of the Gregorian calendar: 1582 October 15.
constexpr double kGregorianStartJD = 2299160.5;

long FloorDiv(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Julian day number (the day beginning at noon) of a Julian-calendar date.
long JulianCalendarDayNumber(long y, long m, long d) {
  // Years counted from March, so that the leap day ends the year.
  long a = FloorDiv(14 - m, 12);
  long yy = y + 4800 - a;
  long mm = m + 12 * a - 3;
  return d + FloorDiv(153 * mm + 2, 5) + 365 * yy + FloorDiv(yy, 4) - 32083;
}

// Julian-calendar date of a Julian day number.
void JulianCalendarDate(long jdn, int& y, int& m, int& d) {
  long c = jdn + 32082;
  long dd = FloorDiv(4 * c + 3, 1461);
  long e = c - FloorDiv(1461 * dd, 4);
  long mm = FloorDiv(5 * e + 2, 153);
  d = static_cast<int>(e - FloorDiv(153 * mm + 2, 5) + 1);
  m = static_cast<int>(mm + 3 - 12 * FloorDiv(mm, 10));
  y = static_cast<int>(dd - 4800 + FloorDiv(mm, 10));
}

// Julian day of 0h on the first day of a month (month 1..12).
double MonthStartJD(int year, int month, bool gregorian) {
  if (gregorian) {
    // Gregorian dates (1582 on) lie well within ERFA's range.
    double djm0 = 0, djm = 0;
    eraCal2jd(year, month, 1, &djm0, &djm);
    return djm0 + djm;
  }
  return static_cast<double>(JulianCalendarDayNumber(year, month, 1)) - 0.5;
}

int DaysInMonth(int year, int month, bool gregorian) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  bool leap = gregorian ? ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)
                        : (FloorDiv(year, 4) * 4 == year);
  return leap ? 29 : 28;
}

const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Whole calendar date of a Julian day (the date it falls in) and the fraction of the day.
void CalendarOf(double jd, int& y, int& m, int& d, double& fraction) {
  if (!std::isfinite(jd) || std::fabs(jd) > 1e11) jd = 0.0;  // no date: JD 0 rather than nonsense
  if (jd >= kGregorianStartJD) {
    double fd = 0;
    if (eraJd2cal(jd, 0.0, &y, &m, &d, &fd) == 0) {
      fraction = fd;
      return;
    }
  }
  double shifted = jd + 0.5;
  double jdn = std::floor(shifted);
  fraction = shifted - jdn;
  JulianCalendarDate(static_cast<long>(jdn), y, m, d);
}

}  // namespace

double JulianDayFromDate(int year, int month, float day) {
  // Months outside 1..12 move the year.
  int shift = static_cast<int>(FloorDiv(month - 1, 12));
  year += shift;
  month -= 12 * shift;
  bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15.0f)));
  return MonthStartJD(year, month, gregorian) + (static_cast<double>(day) - 1.0);
}

void DateFromJulianDay(double jd, int& year, int& month, float& day) {
  int d = 1;
  double fraction = 0;
  CalendarOf(jd, year, month, d, fraction);
  day = static_cast<float>(d + fraction);
  // A fraction a hair below 1 can round up to the next whole day in single precision;
  // at the end of a month that day belongs to the next month.
  bool gregorian = jd >= kGregorianStartJD;
  if (day >= static_cast<float>(DaysInMonth(year, month, gregorian) + 1)) {
    day = 1.0f;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
}

std::string DateTextFromJulianDay(double jd, long style) {
  int y = 0, m = 1, d = 1;
  double fraction = 0;
  char buf[64];
  if (style == 2) {
    // Rounded to the nearest minute; the date moves with it.
    double minutes = std::floor((jd + 0.5) * 1440.0 + 0.5);
    double jdMinute = minutes / 1440.0 - 0.5;
    CalendarOf(jdMinute + 1e-9, y, m, d, fraction);
    long minuteOfDay = static_cast<long>(std::floor(fraction * 1440.0 + 1e-6)) % 1440;
    std::snprintf(buf, sizeof buf, "%4d %s %02d  %02ld:%02ld", y, kMonths[m - 1], d,
                  minuteOfDay / 60, minuteOfDay % 60);
  } else {
    CalendarOf(jd, y, m, d, fraction);
    std::snprintf(buf, sizeof buf, "%4d %s %02d", y, kMonths[m - 1], d);
  }
  // Years outside -999..9999 make the text longer rather than lose digits.
  return buf;
}

double SiderealTime0h(double jdUT) {
  // ERFA takes the Julian day in two parts for precision.
  double whole = std::floor(jdUT);
  double gmst = eraGmst82(whole, jdUT - whole);
  double degrees = gmst * ERFA_DR2D;
  if (degrees >= 360.0) degrees -= 360.0;
  if (degrees < 0.0) degrees += 360.0;
  return degrees;
}

DateAuxiliaryValues DateAuxiliaries(double jdTT) {
  DateAuxiliaryValues v;
  v.jd = jdTT;
  v.centuries = (jdTT - ERFA_DJ00) / ERFA_DJC;
  double whole = std::floor(jdTT);
  double part = jdTT - whole;
  v.meanObliquity = eraObl80(whole, part);
  eraNut80(whole, part, &v.nutationLongitude, &v.nutationObliquity);
  v.trueObliquity = v.meanObliquity + v.nutationObliquity;
  return v;
}

}  // namespace tarven
