#pragma once
// Delta T = TT - UT: the difference between dynamical (terrestrial) time and universal
// time, in seconds. DeltaTSeconds is the program's only source of it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

// Delta T in seconds (32-bit float) for a date (year, month, day; callers pass day 15 for
// the middle of the month). Taken, in this order, from:
// 1. the user's DeltaTA.dat (program folder), between its first and last dates:
//    Delta T = 32.184 + (TAI - UTC) - dUT1, interpolated linearly in time between the
//    entries (so dUT1 is interpolated to the fraction of the year, across leap seconds);
// 2. 1961 to 1971, before the first DeltaTA.dat date: 32.184 + TAI - UTC of the
//    drifting UTC of those years (ERFA's table), UT1 taken as UTC;
// 3. the user's DeltaT.dat, between its first and last years: yearly values (each for
//    January 1.0 of its year) interpolated to the fraction of the year;
// 4. from 1972 until the leap-second knowledge runs out (kLeapSecondsKnownUntil, or a
//    year after the last DeltaTA.dat date if later): 32.184 + TAI - UTC - dUT1. After the
//    last DeltaTA.dat date (unless ERFA knows a later leap second): its TAI - UTC, its
//    dUT1 fading linearly to 0 over one year. Otherwise ERFA's leap-second table, with
//    dUT1 taken as +0.5 s just after each leap second (they are inserted when UT1 - UTC
//    nears -0.5 s) and Delta T interpolated linearly between leap seconds, so that it
//    does not jump with UTC;
// 5. elsewhere the long-term expressions of Espenak and Meeus (2006), shifted to meet the
//    values at the edges of 1-4: between two covered spans the shift is interpolated, before
//    the first one it fades linearly to 0 over a century. After the last one Delta T goes
//    on from its last value at the rate of the decade before it; the shifted long-term
//    expression takes over gradually (its weight the square of the fraction of a century
//    gone), wholly a century on.
// Without the table files (missing, empty or refused as damaged) only 2, 4 and 5 remain. The files are read
// again whenever they change, so an edit in the Delta T editor takes effect at once.
float DeltaTSeconds(int year, int month, int day);
// Delta T for the middle of the month in which a Julian date (UT) falls: DeltaTSeconds of
// its calendar year and month, day 15.
float DeltaTSecondsOfMonth(double jd);

// Decimal year of a date: the year plus the fraction of the year elapsed at 0h of the
// day (January 1.0 = year.0, July 1 = year + 181/365 in a common year).
double DecimalYear(int year, int month, double day);

// The tables as the model uses them: times as decimal years, sorted.
struct DeltaTTableData {
  struct Yearly {
    double year;     // decimal year
    double deltaT;   // seconds
  };
  struct Leap {
    double year;         // decimal year from which the entry holds
    double taiMinusUtc;  // seconds
    double dUT1;         // UT1 - UTC at that date, seconds
  };
  std::vector<Yearly> yearly;  // from DeltaT.dat
  std::vector<Leap> leaps;     // from DeltaTA.dat
};

// The entries of a DeltaT.dat text and of a DeltaTA.dat text as the model uses them: in
// time order whatever their order in the file, a year (date) given more than once with
// its later entry. The text is taken as it stands (whether it can be used at all is
// DeltaTTextFault's and DeltaTATextFault's question).
std::vector<DeltaTTableData::Yearly> YearlyDeltaT(std::string_view text);
std::vector<DeltaTTableData::Leap> LeapSecondEntries(std::string_view text);

// The tables of the program folder (cached; re-read when a file changes). A table file
// with a damaged field or an entry cut short is not used at all (DeltaTTextFault,
// DeltaTATextFault): Delta T then comes from the other sources.
std::shared_ptr<const DeltaTTableData> CurrentDeltaTTables();
// Why a table file of the program folder is not used, naming the file, the line and the
// field, and what Delta T comes from instead; "" when every table present is used. The
// program tells the user once, at start-up; a computation never does.
std::string DeltaTTablesFault();

// Delta T (seconds) at a decimal year from the given tables, by the rules above.
double DeltaTFromTables(double decimalYear, const DeltaTTableData& tables);

// The long-term expressions alone (Espenak and Meeus, "Five Millennium Canon of Solar
// Eclipses", NASA TP-2006-214141, section 2.6), seconds, for a decimal year.
double LongTermDeltaT(double decimalYear);

// The last date (decimal year) for which the built-in leap-second knowledge (ERFA's table
// and the IERS leap-second list this release was made with) is trusted.
inline constexpr double kLeapSecondsKnownUntil = 2026.5;

}  // namespace tarven
