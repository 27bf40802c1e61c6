#include "search/search_helpers.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/element_record.h"
#include "components/star_catalogue.h"

namespace tarven {

void BesselXY(double bodyRA, double starRA, double bodyDec, double starDec, double bodyDistance, float& x,
              float& y) {
  const float s = static_cast<float>(kEarthRadiusAU / bodyDistance);
  const double dRA = bodyRA - starRA;
  const double cosBodyDec = std::cos(bodyDec);
  x = static_cast<float>(cosBodyDec * std::sin(dRA) / s);
  y = static_cast<float>((std::sin(bodyDec) * std::cos(starDec) - cosBodyDec * std::sin(starDec) * std::cos(dRA)) /
                         s);
}

void OffsetArcmin(double planetRA, double starRA, double planetDec, double starDec, float& x, float& y) {
  const double dRA = planetRA - starRA;
  const double cosPlanetDec = std::cos(planetDec);
  x = static_cast<float>(std::sin(dRA) * cosPlanetDec * kSearchDegreesPerRadian * 60);
  y = static_cast<float>((std::sin(planetDec) * std::cos(starDec) - std::sin(starDec) * cosPlanetDec * std::cos(dRA)) *
                         kSearchDegreesPerRadian * 60);
}

bool StraightPathApproach(float x0, float y0, float x1, float y1, float& miss, float& along) {
  miss = along = 0;
  const float dx = x1 - x0, dy = y1 - y0;
  const float s = std::sqrt(dx * dx + dy * dy);
  if (!(s > 0) || !std::isfinite(s)) return false;
  const float m = (x0 * dy - y0 * dx) / s;
  const float a = -(x0 * dx + y0 * dy) / s / s;
  if (!std::isfinite(m) || !std::isfinite(a)) return false;
  miss = m;
  along = a;
  return true;
}

void CorrectForParallax(double& ra, double& dec, double p, double X, double Y, double Z) {
  if (p == 0) return;
  const double ca = std::cos(ra), sa = std::sin(ra), cd = std::cos(dec), sd = std::sin(dec);
  const double dRA = cd > 1e-12 ? p * (Y * ca - X * sa) / cd : 0;
  const double dDec = p * (Z * cd - X * ca * sd - Y * sa * sd);
  ra -= dRA;
  dec -= dDec;
}

int32_t AsteroidDiameter(int32_t recordNumber, const std::string& asteroidFile) {
  ElementFile file;
  if (!file.Open(ResolvePath(asteroidFile))) return 0;
  const auto record = file.Read(recordNumber);
  file.Close();
  return record ? AsteroidDiameter(*record) : 0;
}

int32_t AsteroidDiameter(const ElementRecord& record) {
  const double d = RoundHalfEven(Val(record.Diameter));
  if (!(std::fabs(d) < 2147483647.0)) return 0;
  return static_cast<int32_t>(d);
}

namespace {

std::string Digits(int64_t n) { return std::to_string(n); }

std::string LastChars(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

}  // namespace

std::string StarIdentifierText(uint8_t flags, int32_t starNumber) {
  const int f = flags;
  if (f == kUCAC2Flag) return "2UCAC " + RightField(Digits(starNumber), 8);
  if (f >= 8) {
    const std::string s = LastChars("00000" + Digits(starNumber), 9);
    std::string text = "TYC " + s.substr(0, 4) + "-" + s.substr(s.size() >= 5 ? s.size() - 5 : 0) + "-" +
                       std::to_string((f & 7) + 1);
    if (f & 16) text += "*";
    if (f & 32) text += "s";
    if (f & 64) text += "d";
    if (f & 128) text += "u";
    return text;
  }
  const int64_t n = std::llabs(static_cast<int64_t>(starNumber));
  const int64_t z = n / 100000;
  if (f == 3) return "TYC " + RightField(Digits(z), 4) + " " + LastChars(Digits(n + 100000), 5);
  if (f == 4)
    return std::string(starNumber >= 0 ? "TAC +" : "TAC -") + LastChars(Digits(z + 100000), 2) + " " +
           LastChars(Digits(n + 100000), 5);
  if (f == 1 || f == 2 || f == 5 || f == 6) {
    static const std::string kNames = "PPM HIP TYC TAC CMC ACRS";
    return kNames.substr(static_cast<size_t>(4 * f - 4), 4) + RightField(Digits(starNumber), 6);
  }
  // Flags 0 and 7 name no catalogue: the number alone.
  return RightField(Digits(starNumber), 10);
}

std::string StarIdentifierText(const StarRecord& star) { return StarIdentifierText(star.Flags, star.StarNumber); }

// ---- Search dates -----------------------------------------------------------------------

double GridDate(double jd) {
  const double whole = RoundHalfEven(jd);
  return std::trunc(whole / 10) * 10 + 0.5;
}

namespace {

// A whole number as typed (blanks around it, a sign), within `limit` either way.
bool WholeNumber(std::string_view text, long limit, long& value) {
  const std::string t = Trim(std::string(text));
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  if (i == t.size() || t.size() - i > 6) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  value = std::strtol(t.c_str(), nullptr, 10);
  return value >= -limit && value <= limit;
}

// A number as typed (digits with at most one decimal point, nothing else).
bool PlainNumber(std::string_view text, double& value) {
  const std::string t = Trim(std::string(text));
  int digits = 0, points = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return false;
  }
  if (digits == 0 || points > 1 || digits > 9) return false;
  value = Val(t);
  return true;
}

// A date's boxes as a message quotes them.
std::string TypedDate(const std::string& y, const std::string& m, const std::string& d) {
  return "\"" + Trim(y) + "\", \"" + Trim(m) + "\", \"" + Trim(d) + "\"";
}

// The Julian date of one date's boxes, or what is wrong with them and the box at fault
// (0 year, 1 month, 2 day).
bool DateOfBoxes(const char* which, const std::string& y, const std::string& m, const std::string& d, double& jd,
                 std::string& problem, int& box) {
  long year = 0, month = 0;
  double day = 0;
  const std::string typed = TypedDate(y, m, d);
  if (!WholeNumber(y, 9999, year)) {
    problem = std::string("The ") + which + " date (" + typed + ") has no valid year: type the year as a whole number.";
    box = 0;
  } else if (!WholeNumber(m, 12, month) || month < 1) {
    problem = std::string("The ") + which + " date (" + typed + ") has no valid month: type a month from 1 to 12.";
    box = 1;
  }
  if (!problem.empty()) return false;
  const int yy = static_cast<int>(year), mm = static_cast<int>(month);
  const double first = JulianDayFromDate(yy, mm, 1.0f);
  const double days = JulianDayFromDate(yy, mm + 1, 1.0f) - first;
  if (!PlainNumber(d, day) || day < 1 || day >= days + 1) {
    problem = std::string("The ") + which + " date (" + typed + ") has no valid day: that month has " +
              std::to_string(static_cast<int>(days)) + " days.";
    box = 2;
    return false;
  }
  jd = JulianDayFromDate(yy, mm, static_cast<float>(day));
  return true;
}

// The date and hour of a Julian date, to the minute: "2024 Dec 06 0h", "2022 Sep 25 6h 30m".
std::string DateAndHourText(double jd) {
  const double minute = std::round((jd - 0.5) * 1440);  // minutes since 0h of JD 0.5
  const double day = std::floor(minute / 1440);
  const int minutes = static_cast<int>(minute - day * 1440);
  std::string text = DateTextFromJulianDay(day + 0.5, 0) + " " + std::to_string(minutes / 60) + "h";
  if (minutes % 60 != 0) text += " " + std::to_string(minutes % 60) + "m";
  return text;
}

}  // namespace

void SearchSpan::Cover(double jd) {
  if (!std::isfinite(jd) || Holds(jd)) return;
  const double hourStart = std::floor((jd - 0.5) * 24) / 24 + 0.5;  // 0h of a date is a Julian date's .5
  fromJD = std::min(fromJD, hourStart);
  toJD = std::max(toJD, hourStart + 1.0 / 24);
}

std::string SearchSpanText(const SearchSpan& span) {
  return DateAndHourText(span.fromJD) + " to " + DateAndHourText(span.toJD) + " TT";
}

SearchDates GetDates(const SearchDateBoxes& boxes, bool check10Days) {
  SearchDates out;
  // The search window's boxes of the start and the end date: year, month, day.
  static const char* const kStart[] = {"txtY1", "txtM1", "txtD1"};
  static const char* const kEnd[] = {"txtY2", "txtM2", "txtD2"};
  int box = -1;
  if (!DateOfBoxes("start", boxes.y1, boxes.m1, boxes.d1, out.startJD, out.message, box)) {
    out.box = kStart[box];
  } else if (!DateOfBoxes("end", boxes.y2, boxes.m2, boxes.d2, out.endJD, out.message, box)) {
    out.box = kEnd[box];
  } else if (out.endJD < out.startJD) {
    out.message = "The end date (" + TypedDate(boxes.y2, boxes.m2, boxes.d2) + ") lies before the start date (" +
                  TypedDate(boxes.y1, boxes.m1, boxes.d1) + "): type an end date on or after the start date.";
    out.box = kEnd[0];
  }
  if (!out.message.empty()) {
    out.startJD = out.endJD = 0;
    return out;
  }
  out.ok = true;
  if (!check10Days) return out;

  out.startJD = GridDate(out.startJD) - 20;
  out.endJD = GridDate(out.endJD) + 20;
  return out;
}

// ---- Event time ---------------------------------------------------------------------------

EventUT EventUniversalTime(double dayJD, float hoursTT, float deltaTSeconds) {
  EventUT ut;
  // The hours count from `dayJD`, which need not be 0h of its date (a planet search
  // started at a day with a fraction steps its days from that instant): they are counted
  // from 0h of that date instead, so that the date and the hour name the same instant.
  double D = std::floor(dayJD - 0.5) + 0.5;
  const float sinceZeroHours = static_cast<float>((dayJD - D) * 24);
  float T0 = hoursTT + sinceZeroHours - deltaTSeconds / 3600.0f;
  if (!std::isfinite(T0)) T0 = 0;
  // A time many days away is moved in one step; then day by day, until 0 <= T0 < 24 (a
  // single-precision T0 just below 0 can become exactly 24 when 24 is added).
  if (std::fabs(T0) > 48) {
    const float days = std::floor(T0 / 24);
    D += days;
    T0 -= days * 24;
  }
  for (int guard = 0; guard < 8 && (T0 >= 24 || T0 < 0); ++guard) {
    while (T0 >= 24) {
      D += 1;
      T0 -= 24;
    }
    while (T0 < 0) {
      D -= 1;
      T0 += 24;
    }
  }
  if (T0 >= 24) T0 = std::nextafter(24.0f, 0.0f);
  ut.dateJD = D;
  ut.T0 = T0;
  ut.hour = static_cast<int>(std::floor(T0));
  ut.minutes = (T0 - static_cast<float>(ut.hour)) * 60.0f;
  return ut;
}

void RoundRecordTimeOfDay(double& dateJD, double& T0) {
  T0 = std::round(T0 * 10000) / 10000;
  // The minutes as the time texts write them (single precision, one decimal).
  const float hour = std::floor(static_cast<float>(T0));
  const float minutes = (static_cast<float>(T0) - hour) * 60.0f;
  if (Val(FormatFixed(minutes, 1)) >= 60) T0 = static_cast<double>(hour) + 1;
  if (T0 >= 24) {
    T0 -= 24;
    dateJD += 1;
  }
}

RecordTime EventRecordTime(double dayJD, float hoursTT, float deltaTSeconds) {
  RecordTime r;
  EventUT& ut = r.ut;
  ut = EventUniversalTime(dayJD, hoursTT, deltaTSeconds);
  double T0 = static_cast<double>(ut.T0);
  RoundRecordTimeOfDay(ut.dateJD, T0);
  ut.T0 = static_cast<float>(T0);
  ut.hour = static_cast<int>(std::floor(ut.T0));
  ut.minutes = (ut.T0 - static_cast<float>(ut.hour)) * 60.0f;
  r.hoursTT = (ut.dateJD - dayJD) * 24 + T0 + static_cast<double>(deltaTSeconds) / 3600;
  return r;
}

std::string AsteroidFoundLine(std::string_view starIdentifier, std::string_view dateText, int hour, double minutes) {
  return LeftField(starIdentifier, 18) + "  on " + std::string(dateText) + "  at " + FixedField(hour, 0, 2) +
         "hr " + FixedField(minutes, 1, 4) + "m UT";
}

}  // namespace tarven
