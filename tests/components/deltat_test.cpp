// Delta T: the sample program folder's tables against the published values (USNO/IERS
// yearly and monthly Delta T), the built-in fallback, continuity across every boundary
// of the sources, and edits of the tables taking effect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "components/deltat_tables.h"
#include "components/astro_utilities.h"
#include "components/deltat.h"
#include "common/files.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

struct Published {
  int year, month;
  double deltaT;
};

// CSV rows of a fixture: "year,deltaT,..." (yearly, January 1.0) or "year,month,deltaT"
// (monthly, the 1st of the month).
std::vector<Published> ReadPublished(const char* file, bool monthly) {
  std::ifstream in(testing::TestData(std::string("components/") + file));
  std::vector<Published> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string a, b, c;
    std::getline(ss, a, ',');
    std::getline(ss, b, ',');
    std::getline(ss, c, ',');
    if (monthly)
      rows.push_back({std::stoi(a), std::stoi(b), std::stod(c)});
    else
      rows.push_back({std::stoi(a), 1, std::stod(b)});
  }
  return rows;
}

TEST(DeltaTSeconds, SampleTablesMatchPublishedValues1900To2025) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("DeltaT.dat");
  folder.CopyFromSample("DeltaTA.dat");
  int checked = 0;
  for (const auto& p : ReadPublished("deltat_yearly.csv", false)) {
    if (p.year < 1900) continue;
    EXPECT_NEAR(DeltaTSeconds(p.year, 1, 1), p.deltaT, 0.5) << p.year;
    ++checked;
  }
  EXPECT_EQ(checked, 124);  // 1900 to 2023
  // Every observed month 1973-2023: the leap-second table interpolates dUT1 within a year.
  for (const auto& p : ReadPublished("deltat_observed_monthly.csv", true))
    EXPECT_NEAR(DeltaTSeconds(p.year, p.month, 1), p.deltaT, 0.15) << p.year << "-" << p.month;
  // IERS: 63.83 s on 2000 January 1; Delta T stayed near 69.2 s through 2024 and 2025.
  EXPECT_NEAR(DeltaTSeconds(2000, 1, 1), 63.83, 0.02);
  EXPECT_NEAR(DeltaTSeconds(2024, 6, 15), 69.2, 0.5);
  EXPECT_NEAR(DeltaTSeconds(2025, 6, 15), 69.2, 0.5);
}

TEST(DeltaTSeconds, BuiltInValuesWithoutTables) {
  testing::TempProgramFolder folder;  // no table files
  for (const auto& p : ReadPublished("deltat_yearly.csv", false)) {
    if (p.year < 1900) continue;
    // 1961 on: 32.184 s + TAI - UTC with UT1 - UTC estimated from the leap seconds;
    // before: the long-term expressions.
    EXPECT_NEAR(DeltaTSeconds(p.year, 1, 1), p.deltaT, 0.5) << p.year;
  }
}

TEST(LongTermDeltaT, MatchesTheValuesItWasFittedTo) {
  // Espenak & Meeus (2006), table of Delta T values from historical records.
  struct {
    double year, deltaT, tolerance;
  } cases[] = {
      {-500, 17190, 100}, {0, 10580, 50}, {500, 5710, 50}, {1000, 1570, 20}, {1500, 200, 10},
      {1600, 120, 2},     {1700, 9, 1},   {1750, 13, 1},   {1800, 14, 1},    {1850, 7, 1},
      {1900, -3, 0.5},    {1950, 29, 0.5}, {1960, 33.2, 0.3}, {1970, 40.2, 0.5}, {1980, 50.5, 0.5},
      {1990, 56.9, 0.5},  {2000, 63.8, 0.2}, {2005, 64.7, 0.3},
  };
  for (const auto& c : cases) EXPECT_NEAR(LongTermDeltaT(c.year), c.deltaT, c.tolerance) << c.year;
}

// Largest change of Delta T from one month to the next over [from, to).
double LargestMonthlyStep(int from, int to) {
  double largest = 0;
  double previous = DeltaTSeconds(from, 1, 15);
  for (int y = from; y < to; ++y) {
    for (int m = 1; m <= 12; ++m) {
      if (y == from && m == 1) continue;
      double v = DeltaTSeconds(y, m, 15);
      largest = std::max(largest, std::fabs(v - previous));
      previous = v;
    }
  }
  return largest;
}

TEST(DeltaTSeconds, ContinuousAcrossEveryBoundary) {
  {
    testing::TempProgramFolder folder;
    folder.CopyFromSample("DeltaT.dat");
    folder.CopyFromSample("DeltaTA.dat");
    // Boundaries: long-term -> DeltaT.dat (1657), -> UTC of 1961, -> DeltaTA.dat (1972),
    // -> leap-second era (2023), -> long-term (2026.5).
    EXPECT_LT(LargestMonthlyStep(1500, 2200), 1.0);
  }
  {
    testing::TempProgramFolder folder;
    EXPECT_LT(LargestMonthlyStep(1500, 2200), 1.0);
  }
  {
    // A short, hand-made table that ends early still joins smoothly.
    testing::TempProgramFolder folder;
    folder.Write("DeltaT.dat", "1850\r\n7\r\n1800\r\n13.7\r\n");
    folder.Write("DeltaTA.dat", "1990.0\r\n25\r\n-0.1\r\n");
    EXPECT_LT(LargestMonthlyStep(1700, 2100), 1.0);
  }
}

// After the last value of the tables (and the leap seconds known) Delta T goes on at the
// rate of the decade before, not onto the long-term polynomial, which rose 2.5 s above the
// trend by 2030 and 15 s by 2050; only a century on does the long-term expression rule.
TEST(DeltaTSeconds, GoesOnAtTheRecentRateAfterTheTables) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("DeltaT.dat");
  folder.CopyFromSample("DeltaTA.dat");
  auto at = [&](double year) { return DeltaTFromTables(year, *CurrentDeltaTTables()); };
  const double edge = kLeapSecondsKnownUntil;
  const double rate = (at(edge) - at(edge - 10)) / 10;
  EXPECT_GT(rate, 0.0);
  EXPECT_LT(rate, 0.3);  // the observed trend: some 1.6 s over 2015-2025
  // No jump at the end, and the recent rate just after it.
  EXPECT_NEAR(at(edge + 0.01), at(edge), 0.01);
  EXPECT_NEAR((at(edge + 1) - at(edge)) / 1, rate, 0.01);
  // Near the trend for decades.
  struct Case {
    double year, within;
  } cases[] = {{2030, 0.1}, {2040, 1.0}, {2050, 2.5}};
  for (const Case& c : cases) EXPECT_NEAR(at(c.year), at(edge) + rate * (c.year - edge), c.within) << c.year;
  std::printf("[ figure ] Delta T %.2f s at %.1f, then %.3f s a year: %.2f s in 2030, %.2f s in 2050\n", at(edge),
              edge, rate, at(2030), at(2050));
  // A century on, the long-term expression shifted to meet the tables.
  const double shift = at(edge) - LongTermDeltaT(edge);
  EXPECT_NEAR(at(edge + 100), LongTermDeltaT(edge + 100) + shift, 1e-9);
  EXPECT_NEAR(at(2500), LongTermDeltaT(2500) + shift, 1e-9);
  // The same without the table files, from the leap seconds known.
  std::filesystem::remove(folder.path() / "DeltaT.dat");
  std::filesystem::remove(folder.path() / "DeltaTA.dat");
  EXPECT_NEAR(at(2030), at(edge) + (at(edge) - at(edge - 10)) / 10 * (2030 - edge), 0.1);
}

TEST(DeltaTSeconds, LeapSecondTableGivesTTMinusUT) {
  testing::TempProgramFolder folder;
  // TT - UT = 32.184 + (TAI - UTC) - dUT1, interpolated in time between entries; across
  // the leap second of 2001.0 the one-second step of UTC leaves Delta T continuous.
  folder.Write("DeltaTA.dat", "2000.0\r\n32\r\n0.3\r\n2001.0\r\n33\r\n0.7\r\n2001.5\r\n33\r\n0.2\r\n");
  double at2000 = 32.184 + 32 - 0.3, at2001 = 32.184 + 33 - 0.7, at2001h = 32.184 + 33 - 0.2;
  EXPECT_NEAR(DeltaTSeconds(2000, 1, 1), at2000, 1e-4);
  EXPECT_NEAR(DeltaTSeconds(2001, 1, 1), at2001, 1e-4);
  EXPECT_NEAR(DeltaTSeconds(2001, 7, 1), at2001h, 1e-4);
  // 2000 July 1 is day 182 of 366.
  EXPECT_NEAR(DeltaTSeconds(2000, 7, 1), at2000 + (at2001 - at2000) * 182.0 / 366.0, 1e-4);
  // "yyyy.25" is April 1.
  folder.Write("DeltaTA.dat", "2010.25\r\n34\r\n0.0\r\n2010.75\r\n34\r\n-0.5\r\n");
  EXPECT_NEAR(DeltaTSeconds(2010, 4, 1), 32.184 + 34, 1e-4);
  EXPECT_NEAR(DeltaTSeconds(2010, 10, 1), 32.184 + 34 + 0.5, 1e-4);
}

TEST(DeltaTSeconds, AnEditOfTheTablesTakesEffect) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("DeltaT.dat");
  folder.CopyFromSample("DeltaTA.dat");
  float before = DeltaTSeconds(2030, 6, 15);
  // The editor adds a leap second and a predicted year; Save replaces the files.
  std::vector<std::string> dt = {DeltaTLine("2031", "71.5"), DeltaTLine("2032", "71.9")};
  std::vector<std::string> dta = {DeltaTALine("2029.5", "38", "0.40"), DeltaTALine("2030.5", "38", "0.10")};
  ASSERT_TRUE(SaveDeltaTTables(dt, dta));
  EXPECT_NEAR(DeltaTSeconds(2030, 7, 1), 32.184 + 38 - 0.1, 1e-4);
  EXPECT_NE(DeltaTSeconds(2030, 6, 15), before);
  EXPECT_NEAR(DeltaTSeconds(2031, 1, 1), 71.5, 1e-4);
  // Removing the files brings back the built-in values.
  std::filesystem::remove(folder.path() / "deltat.dat");
  std::filesystem::remove(folder.path() / "deltata.dat");
  EXPECT_NEAR(DeltaTSeconds(2020, 1, 1), 32.184 + 37, 1e-4);
}

// The Delta T editor keeps its list sorted as text and writes it last line first, so a
// table with year 800 and 1574 added runs 800, 2023, 2022, ..., 1657, 1574; a year typed
// twice stands twice, the later entry counting. Such tables are read whole: 21.0 s for
// 1700 from the table (the formula gives 8.9 s), and nothing to tell.
TEST(DeltaTSeconds, TablesInTheEditorsSaveOrderAreRead) {
  const std::string sample = *ReadFile(testing::SampleData("DeltaT.dat"));
  ASSERT_EQ(sample.rfind("2023\r\n69.17\r\n", 0), 0u);
  ASSERT_NE(sample.find("1700\r\n21\r\n"), std::string::npos);
  ASSERT_EQ(sample.substr(sample.size() - 10), "1657\r\n44\r\n");
  struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"800 and 1574 added", "800\r\n1570\r\n" + sample + "1574\r\n130\r\n"},
      {"1700 typed twice", "1700\r\n9\r\n" + sample},
  };
  for (const auto& c : cases) {
    testing::TempProgramFolder folder;
    folder.Write("DeltaT.dat", c.text);
    folder.CopyFromSample("DeltaTA.dat");
    EXPECT_FLOAT_EQ(DeltaTSeconds(1700, 1, 1), 21.0f) << c.what;
    EXPECT_EQ(DeltaTTablesFault(), "") << c.what;
  }
  testing::TempProgramFolder folder;
  folder.Write("DeltaT.dat", cases[0].text);
  EXPECT_FLOAT_EQ(DeltaTSeconds(800, 1, 1), 1570.0f);
  EXPECT_FLOAT_EQ(DeltaTSeconds(1574, 1, 1), 130.0f);
  EXPECT_FLOAT_EQ(DeltaTSeconds(2023, 1, 1), 69.17f);
  // A line more at the top still shifts the values into the years, and is refused.
  folder.Write("DeltaT.dat", "2024\r\n" + cases[0].text);
  EXPECT_EQ(DeltaTTablesFault().rfind("DeltaT.dat, line 5: the year field holds \"69.17\", which is not a whole year.", 0),
            0u)
      << DeltaTTablesFault();
  EXPECT_NE(DeltaTSeconds(1700, 1, 1), 21.0f);
}

// A damaged table is not used: Delta T comes from the other sources, and the fault is
// there to be told (once, by the program), naming the file and the line. Published: 29.38 s
// at 1950.5 (the historic table of the shared data), 63.47 s at 1999.0 (IERS).
TEST(DeltaTSeconds, ADamagedTableGivesWayToTheFormula) {
  const std::string sample = *ReadFile(testing::SampleData("DeltaT.dat"));
  std::string sampleA = *ReadFile(testing::SampleData("DeltaTA.dat"));
  struct {
    const char* what;
    std::string deltaT;
    const char* line;
  } cases[] = {
      {"an extra year line at the top", "2024\r\n" + sample, "DeltaT.dat, line 3"},
      {"binary garbage", std::string("\x7f\x45LF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20), "DeltaT.dat, line 1"},
      {"9e99", "1951\r\n9e99\r\n1950\r\n29.15\r\n", "DeltaT.dat, line 2"},
      {"nan", "1951\r\nnan\r\n1950\r\n29.15\r\n", "DeltaT.dat, line 2"},
      {"inf", "1951\r\n29.57\r\n1950\r\ninf\r\n", "DeltaT.dat, line 4"},
  };
  for (const auto& c : cases) {
    testing::TempProgramFolder folder;
    folder.Write("DeltaT.dat", c.deltaT);
    folder.CopyFromSample("DeltaTA.dat");
    EXPECT_NEAR(DeltaTSeconds(1950, 7, 2), 29.38, 0.3) << c.what;
    const std::string fault = DeltaTTablesFault();
    EXPECT_EQ(fault.rfind(c.line, 0), 0u) << c.what << ": " << fault;
    EXPECT_NE(fault.find("DeltaT.dat is not used until it is corrected (in the Delta T editor): Delta T comes from "
                         "the built-in formula instead."),
              std::string::npos)
        << fault;
  }
  // A leap-second entry without its dUT1 (read as 0 it put 1999 0.72 s late).
  const size_t at = sampleA.find("1999.0\r\n32\r\n0.72");
  ASSERT_NE(at, std::string::npos);
  sampleA.replace(at, 17, "1999.0\r\n32\r\nnan\r");
  testing::TempProgramFolder folder;
  folder.CopyFromSample("DeltaT.dat");
  folder.Write("DeltaTA.dat", sampleA);
  EXPECT_NEAR(DeltaTSeconds(1999, 1, 1), 63.47, 0.05);
  EXPECT_EQ(DeltaTTablesFault().rfind("DeltaTA.dat, line 111: the dUT1 field holds \"nan\", which is not a number.\n"
                                      "DeltaTA.dat is not used",
                                      0),
            0u)
      << DeltaTTablesFault();
  // Corrected, it is used again and nothing is to be told.
  folder.CopyFromSample("DeltaTA.dat");
  EXPECT_NEAR(DeltaTSeconds(1999, 1, 1), 32.184 + 32 - 0.72, 1e-4);
  EXPECT_EQ(DeltaTTablesFault(), "");
}

TEST(DecimalYear, QuarterDays) {
  EXPECT_DOUBLE_EQ(DecimalYear(2024, 1, 1), 2024.0);
  EXPECT_DOUBLE_EQ(DecimalYear(2023, 7, 1), 2023.0 + 181.0 / 365.0);
  EXPECT_DOUBLE_EQ(DecimalYear(2024, 7, 1), 2024.0 + 182.0 / 366.0);
  EXPECT_DOUBLE_EQ(DecimalYear(2024, 13, 1), 2025.0);
  EXPECT_DOUBLE_EQ(DecimalYear(2024, 1, 0), 2023.0 + 364.0 / 365.0);
  // Days and months far outside the year reach their year in one step, not a year at a
  // time (an infinite day never would).
  EXPECT_DOUBLE_EQ(DecimalYear(2024, 1, 367), 2025.0);
  EXPECT_DOUBLE_EQ(DecimalYear(2000, 12001, 1), 3000.0);
  EXPECT_NEAR(DecimalYear(2024, 1, 1e9), 2024 + 1e9 / 365.2425, 0.01);
  EXPECT_FALSE(std::isfinite(DecimalYear(2024, 1, HUGE_VAL)));
  EXPECT_TRUE(std::isnan(DecimalYear(2024, 1, std::nan(""))));
}

}  // namespace
}  // namespace tarven
