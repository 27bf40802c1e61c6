#include "components/deltat.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>

#include "components/deltat_tables.h"
#include "common/files.h"
#include "components/astro_time.h"

namespace tarven {

namespace {

constexpr double kTTMinusTAI = 32.184;  // seconds
constexpr double kBlendYears = 100.0;   // the long-term shift fades over a century
constexpr double kUtcDriftStart = 1961.0;
constexpr double kLeapSecondStart = 1972.0;

double YearStartJD(int year) { return JulianDayFromDate(year, 1, 1.0f); }

// TAI - UTC (seconds) at a decimal year from ERFA's table (1960 on).
double ErfaTaiMinusUtc(double decimalYear) {
  int y = static_cast<int>(std::floor(decimalYear));
  double j0 = YearStartJD(y), j1 = YearStartJD(y + 1);
  double jd = j0 + (decimalYear - y) * (j1 - j0);
  int iy = 0, im = 0, id = 0;
  double fd = 0, dat = 0;
  if (eraJd2cal(jd, 0.0, &iy, &im, &id, &fd) != 0) return 0.0;
  // Status 1 only says that the date lies beyond the table's assured range; the last
  // value is still the best there is.
  eraDat(iy, im, id, fd, &dat);
  return dat;
}

template <typename Knot, typename Value>
double Interpolate(const std::vector<Knot>& knots, double t, Value value) {
  auto it = std::upper_bound(knots.begin(), knots.end(), t,
                             [](double x, const Knot& k) { return x < k.year; });
  if (it == knots.begin()) return value(knots.front());
  if (it == knots.end()) return value(knots.back());
  const Knot& hi = *it;
  const Knot& lo = *(it - 1);
  if (hi.year <= lo.year) return value(hi);
  double w = (t - lo.year) / (hi.year - lo.year);
  return value(lo) + w * (value(hi) - value(lo));
}

double LeapKnotValue(const DeltaTTableData::Leap& k) { return kTTMinusTAI + k.taiMinusUtc - k.dUT1; }
double YearlyKnotValue(const DeltaTTableData::Yearly& k) { return k.deltaT; }

// The built-in leap-second era: the dates (decimal years) at which ERFA's table changes
// TAI - UTC from 1972 on, found by asking it on every quarter day, with TAI - UTC from
// each date on.
struct BuiltInLeap {
  double year;
  double taiMinusUtc;
};

const std::vector<BuiltInLeap>& BuiltInLeaps() {
  static const std::vector<BuiltInLeap> leaps = [] {
    std::vector<BuiltInLeap> out;
    double previous = -1;
    for (int y = 1972; y <= static_cast<int>(kLeapSecondsKnownUntil); ++y) {
      for (int m = 1; m <= 10; m += 3) {
        double t = DecimalYear(y, m, 1.0);
        if (t > kLeapSecondsKnownUntil) break;
        double dat = ErfaTaiMinusUtc(t);
        if (dat != previous) out.push_back({t, dat});
        previous = dat;
      }
    }
    return out;
  }();
  return leaps;
}

// Delta T of the built-in leap-second era. UT1 - UTC is unknown here; since a leap second
// is inserted when UT1 - UTC nears -0.5 s, it is taken as +0.5 s just after each leap
// second and Delta T interpolated linearly between leap seconds, which keeps it
// continuous (1972 January 1, the start of whole-second UTC, takes UT1 = UTC). After the
// last leap second the +0.5 s fades to 0 over one year.
double BuiltInLeapEra(double t) {
  const auto& leaps = BuiltInLeaps();
  auto knot = [&](size_t i) { return kTTMinusTAI + leaps[i].taiMinusUtc - (i == 0 ? 0.0 : 0.5); };
  if (leaps.empty()) return kTTMinusTAI + ErfaTaiMinusUtc(t);
  if (t <= leaps.front().year) return knot(0);
  for (size_t i = 1; i < leaps.size(); ++i) {
    if (t < leaps[i].year) {
      double w = (t - leaps[i - 1].year) / (leaps[i].year - leaps[i - 1].year);
      return knot(i - 1) + w * (knot(i) - knot(i - 1));
    }
  }
  double fade = std::max(0.0, 1.0 - (t - leaps.back().year));
  return kTTMinusTAI + leaps.back().taiMinusUtc - (leaps.size() > 1 ? 0.5 : 0.0) * fade;
}

double Horizon(const DeltaTTableData& tables) {
  double h = kLeapSecondsKnownUntil;
  if (!tables.leaps.empty()) h = std::max(h, tables.leaps.back().year + 1.0);
  return h;
}

// Delta T from the tables and the leap-second era (sources 1-4); false where none covers t.
bool Covered(double t, const DeltaTTableData& tables, double& value) {
  const auto& leaps = tables.leaps;
  const auto& yearly = tables.yearly;
  if (!leaps.empty() && leaps.front().year <= t && t <= leaps.back().year) {
    value = Interpolate(leaps, t, LeapKnotValue);
    return true;
  }
  if (kUtcDriftStart <= t && t < kLeapSecondStart && (leaps.empty() || t < leaps.front().year)) {
    value = kTTMinusTAI + ErfaTaiMinusUtc(t);
    return true;
  }
  if (!yearly.empty() && yearly.front().year <= t && t <= yearly.back().year) {
    value = Interpolate(yearly, t, YearlyKnotValue);
    return true;
  }
  if (kLeapSecondStart <= t && t <= Horizon(tables)) {
    // After the user's last leap-second entry its TAI - UTC holds, and its dUT1 fades to 0
    // over a year, unless the built-in table knows of a later leap second.
    const auto& builtIn = BuiltInLeaps();
    bool userLast = !leaps.empty() && t >= leaps.back().year &&
                    (builtIn.empty() || builtIn.back().year <= leaps.back().year);
    if (userLast) {
      const auto& last = leaps.back();
      double fade = std::max(0.0, 1.0 - (t - last.year));
      value = kTTMinusTAI + last.taiMinusUtc - last.dUT1 * fade;
    } else {
      value = BuiltInLeapEra(t);
    }
    return true;
  }
  return false;
}

double QuarterDayYear(double v) {
  double whole = std::floor(v);
  double fraction = v - whole;
  static const double kQuarters[4] = {0.0, 0.25, 0.5, 0.75};
  for (int q = 0; q < 4; ++q)
    if (std::fabs(fraction - kQuarters[q]) < 1e-9)
      return DecimalYear(static_cast<int>(whole), 1 + 3 * q, 1.0);
  return v;
}

}  // namespace

double DecimalYear(int year, int month, double day) {
  double jd = JulianDayFromDate(year, month, 1.0f) + (day - 1.0);
  int y = year;
  // Near the year of jd in one step (a month or day far outside the year would otherwise
  // be stepped through one year at a time), then to that year exactly.
  const double years = std::floor((jd - YearStartJD(y)) / 365.2425);
  if (!(std::fabs(years) < 1e7)) return y + (jd - YearStartJD(y)) / 365.2425;  // no calendar year, or no day
  y += static_cast<int>(years);
  while (jd >= YearStartJD(y + 1)) ++y;
  while (jd < YearStartJD(y)) --y;
  double j0 = YearStartJD(y), j1 = YearStartJD(y + 1);
  return y + (jd - j0) / (j1 - j0);
}

double LongTermDeltaT(double y) {
  if (y < -500) {
    double u = (y - 1820) / 100;
    return -20 + 32 * u * u;
  }
  if (y < 500) {
    double u = y / 100;
    return 10583.6 + u * (-1014.41 + u * (33.78311 + u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
  }
  if (y < 1600) {
    double u = (y - 1000) / 100;
    return 1574.2 + u * (-556.01 + u * (71.23472 + u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073)))));
  }
  if (y < 1700) {
    double t = y - 1600;
    return 120 - 0.9808 * t - 0.01532 * t * t + t * t * t / 7129;
  }
  if (y < 1800) {
    double t = y - 1700;
    return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000)));
  }
  if (y < 1860) {
    double t = y - 1800;
    return 13.72 + t * (-0.332447 + t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 + t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
  }
  if (y < 1900) {
    double t = y - 1860;
    return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174))));
  }
  if (y < 1920) {
    double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
  }
  if (y < 1941) {
    double t = y - 1920;
    return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
  }
  if (y < 1961) {
    double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (y < 1986) {
    double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (y < 2005) {
    double t = y - 2000;
    return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  if (y < 2050) {
    double t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  double u = (y - 1820) / 100;
  if (y < 2150) return -20 + 32 * u * u - 0.5628 * (2150 - y);
  return -20 + 32 * u * u;
}

double DeltaTFromTables(double t, const DeltaTTableData& tables) {
  double value = 0;
  if (!std::isfinite(t)) return LongTermDeltaT(2000.0);
  if (Covered(t, tables, value)) return value;

  // The edges of the covered spans nearest to t on each side.
  const double inf = std::numeric_limits<double>::infinity();
  double left = -inf, right = inf;
  auto span = [&](double start, double end) {
    if (end < t) left = std::max(left, end);
    if (start > t) right = std::min(right, start);
  };
  if (!tables.leaps.empty()) span(tables.leaps.front().year, tables.leaps.back().year);
  if (!tables.yearly.empty()) span(tables.yearly.front().year, tables.yearly.back().year);
  span(kUtcDriftStart, kLeapSecondStart);
  span(kLeapSecondStart, Horizon(tables));

  double shiftLeft = 0, shiftRight = 0, v = 0;
  bool hasLeft = std::isfinite(left) && Covered(left, tables, v);
  if (hasLeft) shiftLeft = v - LongTermDeltaT(left);
  bool hasRight = std::isfinite(right) && Covered(right, tables, v);
  if (hasRight) shiftRight = v - LongTermDeltaT(right);

  if (hasLeft && !hasRight) {
    // After the last value known or predicted: on from it at the rate of the decade before
    // it, which the long-term expression (met at that value) takes over only gradually,
    // wholly a century on: no jump, and no sudden steepening onto the old polynomial.
    const double edge = left, edgeValue = shiftLeft + LongTermDeltaT(left);
    double before = 0;
    const double rate = Covered(edge - 10, tables, before) ? (edgeValue - before) / 10
                                                            : LongTermDeltaT(edge + 0.5) - LongTermDeltaT(edge - 0.5);
    const double years = t - edge;
    const double w = std::min(1.0, (years / kBlendYears) * (years / kBlendYears));
    return (1 - w) * (edgeValue + rate * years) + w * (LongTermDeltaT(t) + shiftLeft);
  }
  double shift = 0;
  if (hasLeft && hasRight)
    shift = shiftLeft + (shiftRight - shiftLeft) * (t - left) / (right - left);
  else if (hasRight)
    shift = shiftRight * std::max(0.0, 1.0 - (right - t) / kBlendYears);
  return LongTermDeltaT(t) + shift;
}

namespace {

struct TablesState {
  std::mutex mutex;
  std::filesystem::path folder, dtPath, dtaPath;
  FileStamp dt, dta;
  std::shared_ptr<const DeltaTTableData> data;
  std::string fault;  // why a file is not used, one paragraph per file
};

TablesState& Tables() {
  static TablesState state;
  return state;
}

// What the model falls back on when a table is refused.
std::string Refused(const std::filesystem::path& path, const std::string& fault, const char* instead) {
  const std::string name = path.filename().string();
  return fault + "\n" + name + " is not used until it is corrected (in the Delta T editor): Delta T comes from " +
         instead + " instead.";
}

}  // namespace

namespace {

// The entries of a table in time order, a year given twice with its later entry; entries
// whose year is no year of the tables (TableYear) left out.
template <typename Entry, typename Knot, typename MakeKnot>
std::vector<Knot> TableKnots(const std::vector<Entry>& entries, MakeKnot knot) {
  std::vector<std::string> years;
  for (const Entry& e : entries) years.push_back(e.year);
  std::vector<Knot> out;
  for (size_t i : TableEntriesInTimeOrder(years))
    if (auto y = TableYear(entries[i].year)) out.push_back(knot(QuarterDayYear(*y), entries[i]));
  return out;
}

}  // namespace

std::vector<DeltaTTableData::Yearly> YearlyDeltaT(std::string_view text) {
  return TableKnots<DeltaTEntry, DeltaTTableData::Yearly>(
      ParseDeltaTText(text),
      [](double year, const DeltaTEntry& e) { return DeltaTTableData::Yearly{year, e.deltaT}; });
}

std::vector<DeltaTTableData::Leap> LeapSecondEntries(std::string_view text) {
  return TableKnots<DeltaTAEntry, DeltaTTableData::Leap>(
      ParseDeltaTAText(text),
      [](double year, const DeltaTAEntry& e) { return DeltaTTableData::Leap{year, e.taiMinusUtc, e.dUT1}; });
}

std::shared_ptr<const DeltaTTableData> CurrentDeltaTTables() {
  TablesState& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The files' paths are found once per program folder; a file not there is looked for
  // again on every call, so that one created later (in any letter case) is found.
  if (!t.data || t.folder != ProgramFolder()) {
    t.dtPath = ResolvePath(kDeltaTFileRead);
    t.dtaPath = ResolvePath(kDeltaTAFileRead);
  }
  FileStamp dt = StampOf(t.dtPath), dta = StampOf(t.dtaPath);
  if (!dt.exists) dt = StampOf(t.dtPath = ResolvePath(kDeltaTFileRead));
  if (!dta.exists) dta = StampOf(t.dtaPath = ResolvePath(kDeltaTAFileRead));
  if (t.data && t.folder == ProgramFolder() && dt == t.dt && dta == t.dta) return t.data;

  // A table whose fields do not stand in their places is not used at all: its values
  // would be those of other years.
  DeltaTTableData data;
  std::vector<std::string> faults;
  if (dt.exists) {
    if (const std::optional<std::string> text = ReadTextFile(t.dtPath)) {
      const std::string fault = DeltaTTextFault(*text, t.dtPath.filename().string());
      if (fault.empty())
        data.yearly = YearlyDeltaT(*text);
      else
        faults.push_back(Refused(t.dtPath, fault, "the built-in formula"));
    }
  }
  if (dta.exists) {
    if (const std::optional<std::string> text = ReadTextFile(t.dtaPath)) {
      const std::string fault = DeltaTATextFault(*text, t.dtaPath.filename().string());
      if (fault.empty())
        data.leaps = LeapSecondEntries(*text);
      else
        faults.push_back(Refused(t.dtaPath, fault, "the built-in leap-second table and formula"));
    }
  }

  t.data = std::make_shared<const DeltaTTableData>(std::move(data));
  t.fault.clear();
  for (const auto& f : faults) t.fault += (t.fault.empty() ? "" : "\n\n") + f;
  t.folder = ProgramFolder();
  t.dt = dt;
  t.dta = dta;
  return t.data;
}

std::string DeltaTTablesFault() {
  CurrentDeltaTTables();
  TablesState& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.fault;
}

float DeltaTSeconds(int year, int month, int day) {
  return static_cast<float>(DeltaTFromTables(DecimalYear(year, month, day), *CurrentDeltaTTables()));
}

float DeltaTSecondsOfMonth(double jd) {
  int year = 0, month = 0;
  float day = 0;
  DateFromJulianDay(jd, year, month, day);
  return DeltaTSeconds(year, month, 15);
}

}  // namespace tarven
