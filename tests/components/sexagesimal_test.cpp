// Sexagesimal texts: the fixed widths the callers cut into fields, rounding carries, the
// sign of small negative angles, and reading them back.
#include <gtest/gtest.h>

#include <cmath>

#include "components/sexagesimal.h"

namespace tarven {
namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

TEST(FormatSexagesimal, WidthsTheCallersRelyOn) {
  struct {
    int width, decimals;
    size_t length;
  } cases[] = {
      {2, 3, 12}, {3, 2, 12}, {2, 0, 8},  {2, -2, 7}, {4, 0, 10}, {3, 0, 9},
      {4, -1, 7}, {2, 1, 10}, {2, 4, 13}, {3, 3, 13}, {4, 1, 12}, {3, 1, 11},
  };
  for (double value : {0.0, 5.5, -5.5, 12.999999, -0.25, 179.75, -89.9999}) {
    for (const auto& c : cases) {
      // Only values whose signed degrees fit the width.
      int need = static_cast<int>(std::to_string(static_cast<int>(std::fabs(value) + 0.01)).size()) + (value < 0);
      if (need > c.width) continue;
      EXPECT_EQ(FormatSexagesimal(value, c.width, c.decimals).size(), c.length)
          << value << " (" << c.width << "," << c.decimals << ")";
    }
  }
}

TEST(FormatSexagesimal, Texts) {
  struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {12 + 34 / 60.0 + 55.92 / 3600, 2, 3, "12 34 55.920"},
      {-(23 + 24 / 60.0), 3, 2, "-23 24 00.00"},
      {5 + 6 / 60.0 + 7 / 3600.0, 2, 0, " 5 06 07"},
      {2 + 46 / 60.0 + 11.331 / 3600, 3, 3, "  2 46 11.331"},
      {12.5, 2, -2, "12 30.0"},
      {-5.5, 4, -1, "  -5 30"},
      {-123.5, 4, 0, "-123 30 00"},
      {151.25, 4, 1, " 151 15 00.0"},
      // Negative angles of less than a degree keep their sign in the degrees field.
      {-0.5, 3, 0, " -0 30 00"},
      {-0.5, 2, 0, "-0 30 00"},
      {-(1 / 3600.0), 3, 2, " -0 00 01.00"},
      // Rounding carries through seconds and minutes.
      {10 + 59 / 60.0 + 59.9999 / 3600, 3, 2, " 11 00 00.00"},
      {23 + 59 / 60.0 + 59.9999 / 3600, 2, 3, "24 00 00.000"},
      {12 + 59.96 / 60, 2, -2, "13 00.0"},
      {-(10 + 59 / 60.0 + 59.996 / 3600), 3, 2, "-11 00 00.00"},
      // A value that rounds to zero has no sign.
      {-1e-7, 3, 0, "  0 00 00"},
      // Hours with four decimals of seconds count some 10^9 units of the last digit:
      // exact values keep their last digit.
      {24.001, 2, 4, "24 00 03.6000"},
      {-0.001 + 24, 2, 4, "23 59 56.4000"},
      {10 + 8 / 60.0 + 22.308 / 3600, 2, 4, "10 08 22.3080"},
      {359.999, 4, 3, " 359 59 56.400"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatSexagesimal(c.value, c.width, c.decimals), c.text)
        << c.value << " (" << c.width << "," << c.decimals << ")";
}

TEST(FormatSexagesimal, SignedWholePartRightAlignedInTheWidth) {
  struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      // The four forms and their lengths: 12, 12, 8 and 7 characters.
      {4 + 0 / 60.0 + 50.656 / 3600, 2, 3, " 4 00 50.656"},
      {-(4 + 0 / 60.0 + 50.656 / 3600), 2, 3, "-4 00 50.656"},
      {4 + 0 / 60.0 + 50.656 / 3600, 3, 2, "  4 00 50.66"},
      {-(4 + 0 / 60.0 + 50.656 / 3600), 3, 2, " -4 00 50.66"},
      {-(4 + 0 / 60.0 + 50.656 / 3600), 3, 3, " -4 00 50.656"},
      {-(41 + 30 / 60.0 + 4 / 3600.0), 3, 2, "-41 30 04.00"},
      {7 + 8 / 60.0 + 9 / 3600.0, 2, 0, " 7 08 09"},
      {-(7 + 8 / 60.0 + 9 / 3600.0), 2, 0, "-7 08 09"},
      {-(7 + 8 / 60.0 + 9 / 3600.0), 3, 0, " -7 08 09"},
      {-(7 + 8.25 / 60.0), 2, -2, "-7 08.3"},
      {-(7 + 8.25 / 60.0), 3, -2, " -7 08.3"},
      // Between -1 and 0 the sign stays, before a 0.
      {-0.5, 2, 3, "-0 30 00.000"},
      {-0.5, 3, 2, " -0 30 00.00"},
      {-0.5, 3, 0, " -0 30 00"},
      {-(0.5 / 60), 2, -2, "-0 00.5"},
      {-(1 / 3600.0), 3, 2, " -0 00 01.00"},
      // Rounding carries into the minutes and the degrees, with the sign kept.
      {-(4 + 59 / 60.0 + 59.9996 / 3600), 2, 3, "-5 00 00.000"},
      {-(4 + 59 / 60.0 + 59.996 / 3600), 3, 2, " -5 00 00.00"},
      {-(9 + 59 / 60.0 + 59.6 / 3600), 3, 0, "-10 00 00"},
      {-(0 + 59 / 60.0 + 59.6 / 3600), 3, 0, " -1 00 00"},
      {-(0 + 59.97 / 60), 2, -2, "-1 00.0"},
      {-(3 + 12 / 60.0 + 59.5 / 3600), 2, 0, "-3 13 00"},
      {9 + 59 / 60.0 + 59.9996 / 3600, 2, 3, "10 00 00.000"},
  };
  for (const auto& c : cases) {
    const std::string text = FormatSexagesimal(c.value, c.width, c.decimals);
    EXPECT_EQ(text, c.text) << c.value << " (" << c.width << "," << c.decimals << ")";
    // Read back, the text gives the value to its last digit, sign included.
    const double digit = c.decimals >= 0 ? std::pow(10.0, -c.decimals) / 3600 : std::pow(10.0, c.decimals + 1) / 60;
    EXPECT_NEAR(ParseSexagesimal(text) * kDegreesPerRadian, c.value, digit / 2 + 1e-9) << text;
  }
}

TEST(FormatSexagesimalSignFirst, SignInTheFirstColumnDegreesFilledWithZeros) {
  struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {-(4 + 0 / 60.0 + 50.656 / 3600), 3, 2, "-04 00 50.66"},
      {4 + 0 / 60.0 + 50.656 / 3600, 3, 2, "  4 00 50.66"},
      {-0.5, 3, 2, "-00 30 00.00"},
      {-(41 + 30 / 60.0 + 4 / 3600.0), 3, 2, "-41 30 04.00"},
      {-(9 + 59 / 60.0 + 59.996 / 3600), 3, 2, "-10 00 00.00"},
      {-5.5, 4, -1, "-005 30"},
      {-1e-7, 3, 2, "  0 00 00.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatSexagesimalSignFirst(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(FormatHoursOfDay, StaysWithinTheDayAtThePrecisionShown) {
  struct {
    double hours;
    int width, decimals;
    const char* text;
  } cases[] = {
      {23.99999999, 2, 3, " 0 00 00.000"}, {23.9999, 2, 3, "23 59 59.640"}, {-0.5, 2, -2, "23 30.0"},
      {24.25, 2, 0, " 0 15 00"},           {47.999999, 2, 0, " 0 00 00"},   {12.5, 2, -2, "12 30.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatHoursOfDay(c.hours, c.width, c.decimals), c.text) << c.hours;
}

TEST(FormatSexagesimal, ColumnsOfTheSiteConversion) {
  // Longitude with width 4 and 1 decimal: degrees 1-4, minutes 6-7, seconds from 9.
  std::string s = FormatSexagesimal(-(71 + 7 / 60.0 + 31.46 / 3600), 4, 1);
  EXPECT_EQ(s.substr(0, 4), " -71");
  EXPECT_EQ(s.substr(5, 2), "07");
  EXPECT_EQ(s.substr(8), "31.5");
  // Latitude with width 3 and 1 decimal: degrees 1-3, minutes 5-6, seconds from 8.
  std::string t = FormatSexagesimal(41 + 30 / 60.0 + 4.04 / 3600, 3, 1);
  EXPECT_EQ(t.substr(0, 3), " 41");
  EXPECT_EQ(t.substr(4, 2), "30");
  EXPECT_EQ(t.substr(7), "04.0");
}

TEST(ParseSexagesimal, ReadsDegreesMinutesSeconds) {
  struct {
    const char* text;
    double degrees;
  } cases[] = {
      {" 12 34 56", 12 + 34 / 60.0 + 56 / 3600.0},
      {"-0 30 00", -0.5},  // minus zero degrees
      {"-00 30", -0.5},
      {"- 5 30 00", -5.5},
      {"-005 30 00", -5.5},
      {" 151 15 00.0", 151.25},
      {"12 30.5", 12 + 30.5 / 60},
      {"45", 45.0},
      {"", 0.0},
      {"  ", 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ParseSexagesimal(c.text) * kDegreesPerRadian, c.degrees, 1e-9) << '"' << c.text << '"';
}

TEST(ParseSexagesimal, ReadsBackWhatFormatSexagesimalWrites) {
  for (double deg = -179.9; deg <= 180; deg += 7.31) {
    std::string longitude = FormatSexagesimal(deg, 4, 0);  // the path table's longitude field
    EXPECT_NEAR(ParseSexagesimal(longitude) * kDegreesPerRadian, deg, 0.5 / 3600 + 1e-9) << longitude;
  }
}

}  // namespace
}  // namespace tarven
