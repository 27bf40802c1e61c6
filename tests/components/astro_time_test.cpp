// Calendar, Julian days, sidereal time and nutation against the worked examples and
// tables of J. Meeus, "Astronomical Algorithms" (2nd ed., 1998).
#include <gtest/gtest.h>

#include <cmath>

#include "components/astro_utilities.h"

namespace tarven {
namespace {

constexpr double kArcsecPerRadian = 206264.80624709636;

struct DateCase {
  int year, month;
  float day;
  double jd;
};

// Meeus, examples 7.a and 7.b and the table of chapter 7 (Julian calendar before
// 1582 October 15).
const DateCase kMeeusDates[] = {
    {1957, 10, 4.81f, 2436116.31}, {333, 1, 27.5f, 1842713.0},   {2000, 1, 1.5f, 2451545.0},
    {1999, 1, 1.0f, 2451179.5},    {1987, 1, 27.0f, 2446822.5},  {1987, 6, 19.5f, 2446966.0},
    {1988, 1, 27.0f, 2447187.5},   {1988, 6, 19.5f, 2447332.0},  {1900, 1, 1.0f, 2415020.5},
    {1600, 1, 1.0f, 2305447.5},    {1600, 12, 31.0f, 2305812.5}, {837, 4, 10.3f, 2026871.8},
    {-123, 12, 31.0f, 1676496.5},  {-122, 1, 1.0f, 1676497.5},   {-1000, 7, 12.5f, 1356001.0},
    {-1000, 2, 29.0f, 1355866.5},  {-1001, 8, 17.9f, 1355671.4}, {-4712, 1, 1.5f, 0.0},
    {1582, 10, 15.0f, 2299160.5},  {1582, 10, 4.0f, 2299159.5},
};

TEST(JulianDayFromDate, MatchesMeeusTable) {
  for (const auto& c : kMeeusDates) {
    // The day is single precision, as the callers pass it: 4.81 is 4.8099999.
    EXPECT_NEAR(JulianDayFromDate(c.year, c.month, c.day), c.jd, 2e-6)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(JulianDayFromDate, CountsDaysOfZeroAndBelowIntoEarlierMonths) {
  struct {
    int year, month;
    float day;
    int year2, month2;
    float day2;
  } cases[] = {
      {2024, 3, 0.0f, 2024, 2, 29.0f},     // leap year
      {2023, 3, 0.0f, 2023, 2, 28.0f},
      {2024, 3, -9.5f, 2024, 2, 19.5f},
      {2024, 1, 0.25f, 2023, 12, 31.25f},  // into the previous year
      {2024, 1, -30.0f, 2023, 12, 1.0f},
      {2024, 2, 32.0f, 2024, 3, 3.0f},     // beyond the month's end
      {2024, 13, 1.0f, 2025, 1, 1.0f},     // month 13 is January of the next year
      {2024, 0, 1.0f, 2023, 12, 1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(JulianDayFromDate(c.year, c.month, c.day), JulianDayFromDate(c.year2, c.month2, c.day2))
        << c.year << "-" << c.month << "-" << c.day;
  }
  // Linear in the day: the search steps from day - 20 to day - 10.
  for (int d = -20; d <= 40; ++d)
    EXPECT_DOUBLE_EQ(JulianDayFromDate(2021, 5, static_cast<float>(d)) - JulianDayFromDate(2021, 5, 1.0f), d - 1.0);
}

TEST(DateFromJulianDay, InvertsMeeusExamples) {
  struct {
    double jd;
    int year, month;
    double day;
  } cases[] = {
      {2436116.31, 1957, 10, 4.81},  // example 7.c
      {1842713.0, 333, 1, 27.5},     // example 7.c
      {1507900.13, -584, 5, 28.63},  // example 7.c
      {2299160.5, 1582, 10, 15.0},   {2299159.5, 1582, 10, 4.0}, {0.0, -4712, 1, 1.5},
      {2460369.5, 2024, 2, 29.0},
  };
  for (const auto& c : cases) {
    int y = 0, m = 0;
    float d = 0;
    DateFromJulianDay(c.jd, y, m, d);
    EXPECT_EQ(y, c.year) << c.jd;
    EXPECT_EQ(m, c.month) << c.jd;
    EXPECT_NEAR(d, c.day, 1e-5) << c.jd;
  }
}

TEST(DateFromJulianDay, RoundTripsWithJulianDayFromDate) {
  for (double jd = 2299100.5; jd < 2488000.0; jd += 997.37) {
    int y = 0, m = 0;
    float d = 0;
    DateFromJulianDay(jd, y, m, d);
    ASSERT_GE(d, 1.0f);
    // The day is single precision: about 2e-6 day (0.2 s) at most.
    EXPECT_NEAR(JulianDayFromDate(y, m, d), jd, 3e-6) << jd;
  }
  // A fraction that rounds up to a whole day in single precision stays in its month.
  int y = 0, m = 0;
  float d = 0;
  DateFromJulianDay(JulianDayFromDate(2023, 2, 1.0f) - 1e-9, y, m, d);
  EXPECT_TRUE((m == 1 && d < 32.0f) || (m == 2 && d == 1.0f)) << m << " " << d;
}

TEST(DateTextFromJulianDay, StyleZeroIsElevenCharacters) {
  struct {
    double jd;
    const char* text;
  } cases[] = {
      {2436116.31, "1957 Oct 04"}, {2451545.0, "2000 Jan 01"}, {2460369.5, "2024 Feb 29"},
      {2460369.9999, "2024 Feb 29"},  // the date the Julian day falls in, not rounded
      {2299160.5, "1582 Oct 15"},  {1842713.0, " 333 Jan 27"}, {1507900.13, "-584 May 28"},
  };
  for (const auto& c : cases) {
    std::string t = DateTextFromJulianDay(c.jd, 0);
    EXPECT_EQ(t, c.text) << c.jd;
    EXPECT_EQ(t.size(), 11u);
  }
  // Readers take the month from offsets 5-7 of the text; the day field holds "05".
  EXPECT_EQ(DateTextFromJulianDay(JulianDayFromDate(2031, 8, 5.0f), 0).substr(5, 3), "Aug");
  EXPECT_EQ(DateTextFromJulianDay(JulianDayFromDate(2031, 8, 5.0f), 0).substr(9, 2), "05");
}

TEST(DateTextFromJulianDay, StyleTwoAddsTheTimeToTheMinute) {
  EXPECT_EQ(DateTextFromJulianDay(JulianDayFromDate(2024, 3, 15.0f) + 13.5 / 24.0, 2), "2024 Mar 15  13:30");
  // 23:59:45 rounds to the next day's 00:00.
  EXPECT_EQ(DateTextFromJulianDay(JulianDayFromDate(2024, 12, 31.0f) + (86400.0 - 15.0) / 86400.0, 2),
            "2025 Jan 01  00:00");
}

TEST(SiderealTime0h, MatchesMeeusExamples12aAnd12b) {
  // 1987 April 10, 0h UT: mean sidereal time 13h 10m 46.3668s (example 12.a).
  double st = SiderealTime0h(2446895.5);
  EXPECT_NEAR(st, (13 + 10 / 60.0 + 46.3668 / 3600.0) * 15.0, 0.0001 * 15 / 3600.0);
  // 1987 April 10, 19h 21m 0s UT: 128.7378734 degrees (example 12.b).
  EXPECT_NEAR(SiderealTime0h(2446896.30625), 128.7378734, 2e-7);
  // The result stays in one turn.
  for (double jd = 2451544.5; jd < 2451545.5; jd += 0.05) {
    double s = SiderealTime0h(jd);
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 360.0);
  }
}

TEST(DateAuxiliaries, NutationAndObliquityMatchMeeusExample22a) {
  // 1987 April 10, 0h TD.
  DateAuxiliaryValues v = DateAuxiliaries(2446895.5);
  EXPECT_NEAR(v.centuries, -0.127296372348, 1e-12);
  EXPECT_NEAR(v.nutationLongitude * kArcsecPerRadian, -3.788, 0.005);
  EXPECT_NEAR(v.nutationObliquity * kArcsecPerRadian, 9.443, 0.005);
  EXPECT_NEAR(v.meanObliquity * kArcsecPerRadian, (23 * 3600 + 26 * 60) + 27.407, 0.002);
  EXPECT_NEAR(v.trueObliquity * kArcsecPerRadian, (23 * 3600 + 26 * 60) + 36.850, 0.006);
}

}  // namespace
}  // namespace tarven
