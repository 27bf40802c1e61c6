#include "search/event_record.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/text.h"
#include "components/sexagesimal.h"

namespace tarven {

namespace {

// num(w, d): fixed decimals, right-aligned in w columns. A value too wide for them with its
// decimals is written with fewer, and one still too wide as a whole number with an exponent
// (TableNumberField): the reader takes the columns as one number, so the text is never cut
// to its last characters (X0 of -100.12346 Earth radii would read as +100.12346).
std::string Num(double v, int decimals, size_t width, bool leadingZero = true) {
  // Decimals are tried from the requested count down to 0, and the first text that fits the width
  // is used. For example, a 10-character text at 5 decimals in width 9 is tried again at 4
  // decimals.
  for (int d = decimals; d >= 0; --d)
    if (std::string text = FormatFixed(v, d, leadingZero); text.size() <= width) return RightField(text, width);
  // Reached only when even the whole-number text is wider than the field.
  return TableNumberField(v, 0, width, true);
}

// A field copied as stored: exactly its width; a shorter number is right-aligned.
std::string Stored(std::string_view s, size_t width) { return RightField(s, width); }

// A negative value is written as 00 and a larger value keeps its last two digits: 7 gives "07" and
// 123 gives "23".
std::string TwoDigits(int v) {
  if (v < 0) v = 0;
  v %= 100;
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// A value outside 0-9 is written as '0', so the planet code stays one character and the moon's 'M'
// stays in column 3.
std::string PlanetDigitText(int digit) {
  if (digit < 0 || digit > 9) digit = 0;
  return std::string(1, static_cast<char>('0' + digit));
}

// Line is 1-9 and first..last are inclusive columns from 1, as EventField takes them. The name is
// used only in fault texts.
struct NumericField {
  int line, first, last;
  const char* name;
};

// Fields read by every reader, in record order.
constexpr NumericField kCommonFields[] = {
    {1, 1, 6, "year"},
    {1, 10, 12, "day"},
    {3, 1, 2, "UT hour"},
    {3, 4, 8, "UT minutes"},
    {4, 1, 9, "star magnitude"},
    {4, 10, 11, "star right ascension hours"},
    {4, 13, 14, "star right ascension minutes"},
    {4, 16, 21, "star right ascension seconds"},
    {4, 23, 24, "star declination degrees"},
    {4, 26, 27, "star declination minutes"},
    {4, 29, 33, "star declination seconds"},
    {4, 54, 59, "star second magnitude"},
    {5, 1, 4, "object magnitude"},
    {5, 5, 11, "diameter"},
    {5, 12, 18, "maximum duration"},
    {5, 19, 26, "geocentric distance"},
    {5, 27, 36, "hourly motion in right ascension"},
    {5, 37, 46, "hourly motion in declination"},
    {6, 1, 9, "sub-star longitude"},
    {6, 10, 17, "declination"},
    {6, 18, 26, "sub-solar longitude"},
    {6, 27, 34, "Sun declination"},
    {7, 1, 8, "T0"},
    {7, 9, 17, "X0"},
    {7, 18, 26, "Y0"},
    {7, 27, 35, "X1"},
    {7, 36, 44, "Y1"},
    {7, 45, 53, "X2"},
    {7, 54, 62, "Y2"},
};

// Asteroid elements and rates, read when the semi-major-axis field is not blank.
constexpr NumericField kElementFields[] = {
    {8, 9, 18, "mean anomaly"},
    {8, 19, 22, "epoch year"},
    {8, 23, 24, "epoch month"},
    {8, 25, 32, "epoch day"},
    {8, 33, 42, "argument of perihelion"},
    {8, 43, 52, "node"},
    {8, 53, 62, "inclination"},
    {8, 63, 72, "eccentricity"},
    {8, 73, 82, "semi-major axis"},
    {8, 83, 92, "perihelion distance"},
    {8, 93, 96, "H"},
    {8, 97, 100, "log r coefficient"},
    {8, 101, 104, "G"},
    {9, 5, 14, "mean anomaly rate"},
    {9, 15, 23, "perihelion rate"},
    {9, 24, 32, "node rate"},
    {9, 33, 41, "inclination rate"},
    {9, 42, 51, "eccentricity rate"},
    {9, 52, 61, "semi-major axis rate"},
    {9, 62, 71, "perihelion distance rate"},
};

constexpr NumericField kPlanetFields[] = {
    {8, 5, 9, "bright-limb angle"},
    {8, 12, 16, "phase"},
    {8, 19, 23, "latitude of the Earth"},
    {8, 24, 32, "pole angle"},
};

constexpr NumericField kMoonFields[] = {{8, 4, 5, "moon number"}};

// Fields the readers keep as 16- or 32-bit whole numbers, with the range they must lie in.
struct WholeField {
  // The field's value is rounded half to even before it is compared, so "9999.4" passes the year
  // range and "9999.6" fails it.
  NumericField field;
  int lo, hi;
};
constexpr WholeField kWholeFields[] = {
    {{1, 1, 6, "year"}, -9999, 9999},
    {{1, 10, 12, "day"}, -99, 999},
    {{5, 5, 11, "diameter"}, -9999999, 9999999},
};
constexpr WholeField kElementWholeFields[] = {
    {{8, 19, 22, "epoch year"}, -9999, 9999},
    {{8, 23, 24, "epoch month"}, -99, 99},
};

// Fields the readers keep as floating-point numbers, with the range they must lie in: the
// angles and times within their physical range (or a few turns of it, where the writers
// may leave an angle unfolded), magnitudes within +-100 (the Sun is -27), the other
// quantities far inside what a single-precision number holds. A value beyond is a
// damaged field, not a measurement.
struct RangedField {
  NumericField field;
  double lo, hi;
};
constexpr double kLargest = 1e9;  // beyond every value these fields mean (a 10-character field could hold 9999999999)
// Both limits are inclusive: a UT hour of exactly 24 passes.
constexpr RangedField kRangedFields[] = {
    {{3, 1, 2, "UT hour"}, 0, 24},
    {{3, 4, 8, "UT minutes"}, 0, 60},
    {{4, 1, 9, "star magnitude"}, -100, 100},
    {{4, 10, 11, "star right ascension hours"}, 0, 24},
    {{4, 13, 14, "star right ascension minutes"}, 0, 60},
    {{4, 16, 21, "star right ascension seconds"}, 0, 60},
    {{4, 23, 24, "star declination degrees"}, 0, 90},
    {{4, 26, 27, "star declination minutes"}, 0, 60},
    {{4, 29, 33, "star declination seconds"}, 0, 60},
    {{4, 54, 59, "star second magnitude"}, -100, 100},
    {{5, 1, 4, "object magnitude"}, -100, 100},
    {{5, 12, 18, "maximum duration"}, 0, 1e7},
    {{5, 19, 26, "geocentric distance"}, 0, 1e6},
    {{5, 27, 36, "hourly motion in right ascension"}, -kLargest, kLargest},
    {{5, 37, 46, "hourly motion in declination"}, -kLargest, kLargest},
    {{6, 1, 9, "sub-star longitude"}, -1080, 1080},
    {{6, 10, 17, "declination"}, -90, 90},
    {{6, 18, 26, "sub-solar longitude"}, -1080, 1080},
    {{6, 27, 34, "Sun declination"}, -90, 90},
    {{7, 1, 8, "T0"}, -48, 48},
    {{7, 9, 17, "X0"}, -1e6, 1e6},
    {{7, 18, 26, "Y0"}, -1e6, 1e6},
    {{7, 27, 35, "X1"}, -1e6, 1e6},
    {{7, 36, 44, "Y1"}, -1e6, 1e6},
    {{7, 45, 53, "X2"}, -1e6, 1e6},
    {{7, 54, 62, "Y2"}, -1e6, 1e6},
};
constexpr RangedField kRangedElementFields[] = {
    {{8, 9, 18, "mean anomaly"}, -720, 720},
    {{8, 25, 32, "epoch day"}, 0, 32},
    {{8, 33, 42, "argument of perihelion"}, -720, 720},
    {{8, 43, 52, "node"}, -720, 720},
    {{8, 53, 62, "inclination"}, -180, 180},
    {{8, 63, 72, "eccentricity"}, 0, 100},
    {{8, 73, 82, "semi-major axis"}, -kLargest, kLargest},
    {{8, 83, 92, "perihelion distance"}, -kLargest, kLargest},
    {{8, 93, 96, "H"}, -100, 100},
    {{8, 97, 100, "log r coefficient"}, -100, 100},
    {{8, 101, 104, "G"}, -100, 100},
    {{9, 5, 14, "mean anomaly rate"}, -720, 720},
    {{9, 15, 23, "perihelion rate"}, -720, 720},
    {{9, 24, 32, "node rate"}, -720, 720},
    {{9, 33, 41, "inclination rate"}, -720, 720},
    {{9, 42, 51, "eccentricity rate"}, -kLargest, kLargest},
    {{9, 52, 61, "semi-major axis rate"}, -kLargest, kLargest},
    {{9, 62, 71, "perihelion distance rate"}, -kLargest, kLargest},
};
constexpr RangedField kRangedPlanetFields[] = {
    {{8, 5, 9, "bright-limb angle"}, -720, 720},
    {{8, 12, 16, "phase"}, -720, 720},
    {{8, 19, 23, "latitude of the Earth"}, -90, 90},
    {{8, 24, 32, "pole angle"}, -720, 720},
};

// Bytes outside printable ASCII are shown as '?', so a damaged field cannot put control bytes into
// the message.
std::string Describe(const NumericField& f, std::string_view value, const std::string& fault = "not a number") {
  std::string shown;
  for (char c : value) shown += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
  return "the " + std::string(f.name) + " field (line " + std::to_string(f.line) + ", columns " +
         std::to_string(f.first) + "-" + std::to_string(f.last) + ") holds \"" + shown + "\", which is " + fault;
}

// The value of a field that holds one number (IsNumberField), as FiniteNumberField gives
// it, without its copies: a field of digits with or without a decimal point (every field
// the writers write) is converted here, exactly as strtod converts it (the digits and the
// power of ten are exact doubles, their quotient rounded once); a field with an exponent,
// or of more digits than a double holds exactly, goes to FiniteNumberField.
std::optional<double> FieldNumber(std::string_view v) {
  // Leading blanks and tabs are skipped before the optional sign.
  size_t i = 0;
  const size_t n = v.size();
  while (i < n && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  // Count covers every digit, and decimals covers only those after the point. A second point ends
  // the scan, so the text that follows sends the field to FiniteNumberField.
  for (; i < n; ++i) {
    const char c = v[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      ++count;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  size_t end = i;
  while (end < n && (v[end] == ' ' || v[end] == '\t')) ++end;
  // With at most 15 digits the integer stays below 2^53, so it is an exact double. Decimals can be
  // at most 15, so kTens is never indexed past its end.
  if (end != n || count > 15) return FiniteNumberField(v);  // an exponent, or no number
  // This case covers a field of blanks, or one holding only a sign or a point, such as "-" or ".".
  if (count == 0) {  // a blank field is 0; anything else is judged by the general rule
    if (v.find_first_not_of(" \t") == std::string_view::npos) return 0.0;
    return FiniteNumberField(v);
  }
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // For example, "-12.50" gives digits 1250 and decimals 2, so 1250 / 1e2 = 12.5, which is then
  // negated to -12.5.
  const double value = static_cast<double>(digits) / kTens[decimals];
  return negative ? -value : value;
}

// Returns false at the first field that IsNumberField refuses, and writes its description only
// when problem is not null.
template <size_t N>
bool CheckFields(std::string_view rec, const NumericField (&fields)[N], std::string* problem) {
  for (const auto& f : fields) {
    std::string_view v = EventField(rec, f.line, f.first, f.last);
    if (!IsNumberField(v)) {
      if (problem) *problem = Describe(f, v);
      return false;
    }
  }
  return true;
}

template <size_t N>
bool CheckRanges(std::string_view rec, const WholeField (&fields)[N], std::string* problem) {
  for (const auto& w : fields) {
    std::string_view v = EventField(rec, w.field.line, w.field.first, w.field.last);
    // The field holds one number (CheckFields): the value the leading-number parser reads.
    const std::optional<double> number = FieldNumber(v);
    // Whole is a placeholder when there is no number; the test below still fails because it checks
    // number first.
    const double whole = number ? RoundHalfEven(*number) : 0;
    // Because the test is written negated, any value for which neither comparison holds is refused
    // as well.
    if (!(number && whole >= w.lo && whole <= w.hi)) {
      if (problem)
        *problem = Describe(w.field, v,
                            "out of range (" + std::to_string(w.lo) + " to " + std::to_string(w.hi) + ")");
      return false;
    }
  }
  return true;
}

// The limits are whole numbers.
std::string LimitText(double v) { return std::to_string(static_cast<long long>(v)); }

template <size_t N>
bool CheckRanges(std::string_view rec, const RangedField (&fields)[N], std::string* problem) {
  for (const auto& r : fields) {
    std::string_view v = EventField(rec, r.field.line, r.field.first, r.field.last);
    // Not the leading-number parser: an exponent too large is refused, not read as 0.
    const std::optional<double> value = FieldNumber(v);
    // A value for which a comparison is false, such as NaN, fails this negated test and is
    // reported as out of range.
    if (!(value && *value >= r.lo && *value <= r.hi)) {
      if (problem)
        *problem = Describe(r.field, v, "out of range (" + LimitText(r.lo) + " to " + LimitText(r.hi) + ")");
      return false;
    }
  }
  return true;
}

// The text goes through the leading-number parser Val, as the other readers read it. A column
// outside the record gives an empty view.
double FieldValue(std::string_view rec, int line, int first, int last) {
  return Val(EventField(rec, line, first, last));
}

}  // namespace

int FirstMisplacedLineEnd(std::string_view rec) {
  for (int i = 0; i < kEventLineCount; ++i) {
    const size_t end = kEventLineStart[i] + kEventLineLength[i];
    if (end + 1 >= rec.size() || rec[end] != '\r' || rec[end + 1] != '\n') return i + 1;
  }
  return 0;
}

std::string_view EventField(std::string_view record, int line, int firstCol, int lastCol) {
  if (line < 1 || line > kEventLineCount || firstCol < 1 || lastCol < firstCol) return {};
  size_t start = kEventLineStart[line - 1] + static_cast<size_t>(firstCol - 1);
  size_t len = static_cast<size_t>(lastCol - firstCol + 1);
  if (start >= record.size()) return {};
  return record.substr(start, len);
}

std::string EncodeEventRecord(const EventRecord& r) {
  const bool asteroid = r.form == EventForm::Asteroid;
  const bool planet = r.form == EventForm::Planet;
  std::string lines[kEventLineCount];

  // One blank plus the 11-character date fills the 12 columns.
  lines[0] = " " + LeftField(r.dateText, 11);

  // Planets and moons get six blanks in the number columns.
  lines[1] = (asteroid ? LeftField(r.number, 6) : std::string(6, ' ')) + " " + LeftField(r.name, 15);

  // The parts add up to 2 + 1 + 5 + 4 = 12 columns.
  lines[2] = Num(r.utHour, 0, 2) + "h" + Num(r.utMinutes, 1, 5) + "m UT";

  double ra = r.starRAHours;
  // A single turn is taken off, so 24.0 hours is written as 0 hours.
  if (ra >= 24) ra -= 24;
  // The parts add up to 6 + 2 + 13 + 12 + 20 + 6 = 59 columns.
  lines[3] = Num(r.starMv, 1, 6) + "  " + RightField(FormatSexagesimal(ra, 3, 3), 13) +
             RightField(FormatSexagesimalSignFirst(r.starDecDegrees, 3, 2), 12) + LeftField(r.starID, 20) +
             Num(r.starMp, 1, 6);

  // For an asteroid, four blanks plus the 3-character stored diameter fill columns 5-11. These are
  // the columns the decoder reads as diameterKm, and the stored text ends up in 9-11, where it
  // reads diameterField back.
  lines[4] = Num(r.objectMag, 1, 4) +
             (asteroid ? "    " + Stored(r.diameterField, 3) : Num(r.diameterKm, 0, 7)) +
             Num(r.maxDuration, planet ? 0 : 1, 7) + Num(r.distance, 3, 8) + Num(r.hourlyDRA, 3, 10) +
             Num(r.hourlyDDec, 2, 10);

  // The parts add up to 9 + 8 + 9 + 8 = 34 columns.
  lines[5] = Num(r.subStarLongitude, 3, 9) + Num(r.objectDec, 3, 8) + Num(r.subSolarLongitude, 2, 9) +
             Num(r.sunDec, 2, 8);

  // Each number gets 9 columns after T0's 8, 62 in all. Only the leading-zero choice differs by
  // field and form.
  lines[6] = Num(r.T0, 4, 8) + Num(r.X0, 5, 9, false) + Num(r.Y0, 5, 9, !asteroid) +
             Num(r.X1, 5, 9, asteroid) + Num(r.Y1, 5, 9) + Num(r.X2, 5, 9) + Num(r.Y2, 5, 9);

  if (asteroid) {
    // The stored texts of widths 8, 10, 4, 2, 8, six of 10 and three of 4 fill the 104 columns in
    // the order the decoder reads them.
    lines[7] = LeftField(r.equinox, 8) + Stored(r.meanAnomaly, 10) + Stored(r.epochYear, 4) +
               Stored(r.epochMonth, 2) + Stored(r.epochDay, 8) + Stored(r.argPerihelion, 10) +
               Stored(r.ascendingNode, 10) + Stored(r.inclination, 10) + Stored(r.eccentricity, 10) +
               Stored(r.semiMajorAxis, 10) + Stored(r.perihelionDistance, 10) + Stored(r.magnitudeH, 4) +
               Stored(r.logRCoefficient, 4) + Stored(r.slopeG, 4);
    lines[8] = "RATE" + Num(r.rateMA, 7, 10, false) + Num(r.ratePeri, 7, 9, false) +
               Num(r.rateNode, 7, 9, false) + Num(r.rateI, 7, 9, false) + Num(r.rateE, 8, 10, false) +
               Num(r.rateA, 8, 10, false) + Num(r.rateQ, 8, 10, false);
  } else if (planet) {
    lines[7] = "P" + PlanetDigitText(r.planetDigit) + Num(r.brightLimbPA, 1, 7) + Num(r.phaseValue, 1, 7) +
               Num(r.earthLatitude, 1, 7) + Num(r.polePA, 1, 7);
    lines[8].clear();
  } else {
    // This gives "P", the digit, "M" and two digits in columns 1-5. FormOf finds the 'M' in column
    // 3, and the moon number is read from columns 4-5.
    lines[7] = "P" + PlanetDigitText(r.planetDigit) + "M" + TwoDigits(r.moonNumber);
    // An empty line becomes 71 blanks when it is padded below.
    lines[8].clear();
  }

  std::string out;
  out.reserve(kEventRecordLength);
  // Each line is padded or cut to its length. The lines total 422 bytes, and nine CR LF pairs
  // bring that to 440.
  for (int i = 0; i < kEventLineCount; ++i) out += LeftField(lines[i], kEventLineLength[i]) + "\r\n";
  return out;
}

namespace {

// An 'M' in column 3 means a moon, whatever is in column 1. 'P' with a blank column 3 means a
// planet. Anything else, including an asteroid's equinox text, means the asteroid form. Characters
// missing from a short record count as blanks.
EventForm FormOf(std::string_view rec) {
  const std::string_view code = EventField(rec, 8, 1, 8);
  const char c1 = code.size() > 0 ? code[0] : ' ';
  const char c3 = code.size() > 2 ? code[2] : ' ';
  if (c3 == 'M') return EventForm::Moon;
  if (c1 == 'P' && c3 == ' ') return EventForm::Planet;
  return EventForm::Asteroid;
}

}  // namespace

std::string EventRecordProblem(std::string_view rec) {
  // The length is checked first; the later checks read fixed byte positions.
  if (rec.size() != kEventRecordLength) return "it is " + std::to_string(rec.size()) + " bytes long instead of 440";
  if (const int line = FirstMisplacedLineEnd(rec))
    return "line " + std::to_string(line) + " does not end with CR LF at byte " +
           std::to_string(kEventLineStart[line - 1] + kEventLineLength[line - 1]);
  const EventForm form = FormOf(rec);
  // An asteroid's line 8 may hold no elements: an old record of eight lines converted.
  const bool hasElements =
      form == EventForm::Asteroid && EventField(rec, 8, 73, 82).find_first_not_of(" \t\r\n") != std::string_view::npos;
  std::string p;
  // Each later check runs only while every earlier one passed, so p holds the first fault, or
  // stays empty when all pass.
  bool ok = CheckFields(rec, kCommonFields, &p);
  if (ok && form == EventForm::Planet) ok = CheckFields(rec, kPlanetFields, &p);
  if (ok && form == EventForm::Moon) ok = CheckFields(rec, kMoonFields, &p);
  if (ok && hasElements) ok = CheckFields(rec, kElementFields, &p);
  // Range checks come only after every field used has been confirmed to be a number.
  if (ok) ok = CheckRanges(rec, kWholeFields, &p);
  if (ok && hasElements) ok = CheckRanges(rec, kElementWholeFields, &p);
  if (ok) ok = CheckRanges(rec, kRangedFields, &p);
  if (ok && form == EventForm::Planet) ok = CheckRanges(rec, kRangedPlanetFields, &p);
  if (ok && hasElements) ok = CheckRanges(rec, kRangedElementFields, &p);
  return p;
}

bool DecodeEventRecord(std::string_view rec, EventRecord& r, std::string* problem) {
  // Clearing first keeps values from a previous decode out of fields this form does not read.
  r = EventRecord{};
  // The fault is computed before the fields are filled but does not stop the filling; it decides
  // only the return value.
  const std::string fault = EventRecordProblem(rec);
  r.form = FormOf(rec);

  r.dateText = std::string(EventField(rec, 1, 2, 12));
  r.number = std::string(EventField(rec, 2, 1, 6));
  r.name = std::string(EventField(rec, 2, 8, 22));
  // The hour is rounded half to even to a whole number; the minutes keep their decimals.
  r.utHour = static_cast<int>(RoundHalfEven(FieldValue(rec, 3, 1, 2)));
  r.utMinutes = FieldValue(rec, 3, 4, 8);

  r.starMv = FieldValue(rec, 4, 1, 9);
  // For example, 5 h 30 m 36 s gives 5 + 30/60 + 36/3600 = 5.51 hours.
  r.starRAHours = FieldValue(rec, 4, 10, 11) + FieldValue(rec, 4, 13, 14) / 60 + FieldValue(rec, 4, 16, 21) / 3600;
  double dec = FieldValue(rec, 4, 23, 24) + FieldValue(rec, 4, 26, 27) / 60 + FieldValue(rec, 4, 29, 33) / 3600;
  std::string_view decText = EventField(rec, 4, 22, 33);
  // The sign is taken from column 22, in front of the degrees, so a declination such as -00 30 00
  // reads as -0.5 and not +0.5.
  r.starDecDegrees = (!decText.empty() && decText[0] == '-') ? -dec : dec;
  r.starID = Trim(EventField(rec, 4, 34, 53));
  r.starMp = FieldValue(rec, 4, 54, 59);

  r.objectMag = FieldValue(rec, 5, 1, 4);
  // Columns 9-11 are the last three of the 5-11 diameter field, where the encoder puts an
  // asteroid's stored text.
  r.diameterField = std::string(EventField(rec, 5, 9, 11));
  r.diameterKm = FieldValue(rec, 5, 5, 11);
  r.maxDuration = FieldValue(rec, 5, 12, 18);
  r.distance = FieldValue(rec, 5, 19, 26);
  r.hourlyDRA = FieldValue(rec, 5, 27, 36);
  r.hourlyDDec = FieldValue(rec, 5, 37, 46);

  r.subStarLongitude = FieldValue(rec, 6, 1, 9);
  r.objectDec = FieldValue(rec, 6, 10, 17);
  r.subSolarLongitude = FieldValue(rec, 6, 18, 26);
  r.sunDec = FieldValue(rec, 6, 27, 34);

  r.T0 = FieldValue(rec, 7, 1, 8);
  r.X0 = FieldValue(rec, 7, 9, 17);
  r.Y0 = FieldValue(rec, 7, 18, 26);
  r.X1 = FieldValue(rec, 7, 27, 35);
  r.Y1 = FieldValue(rec, 7, 36, 44);
  r.X2 = FieldValue(rec, 7, 45, 53);
  r.Y2 = FieldValue(rec, 7, 54, 62);

  if (r.form == EventForm::Asteroid) {
    // The element fields are kept as text exactly as they stand in the record, so encoding them
    // again gives the same bytes.
    auto text = [&](int a, int b) { return std::string(EventField(rec, 8, a, b)); };
    r.equinox = text(1, 8);
    r.meanAnomaly = text(9, 18);
    r.epochYear = text(19, 22);
    r.epochMonth = text(23, 24);
    r.epochDay = text(25, 32);
    r.argPerihelion = text(33, 42);
    r.ascendingNode = text(43, 52);
    r.inclination = text(53, 62);
    r.eccentricity = text(63, 72);
    r.semiMajorAxis = text(73, 82);
    r.perihelionDistance = text(83, 92);
    r.magnitudeH = text(93, 96);
    r.logRCoefficient = text(97, 100);
    r.slopeG = text(101, 104);
    r.rateMA = FieldValue(rec, 9, 5, 14);
    r.ratePeri = FieldValue(rec, 9, 15, 23);
    r.rateNode = FieldValue(rec, 9, 24, 32);
    r.rateI = FieldValue(rec, 9, 33, 41);
    r.rateE = FieldValue(rec, 9, 42, 51);
    r.rateA = FieldValue(rec, 9, 52, 61);
    r.rateQ = FieldValue(rec, 9, 62, 71);
  } else {
    // The planet digit is column 2, read as a number and rounded.
    r.planetDigit = static_cast<int>(RoundHalfEven(FieldValue(rec, 8, 2, 2)));
    if (r.form == EventForm::Planet) {
      r.brightLimbPA = FieldValue(rec, 8, 5, 9);
      r.phaseValue = FieldValue(rec, 8, 12, 16);
      r.earthLatitude = FieldValue(rec, 8, 19, 23);
      r.polePA = FieldValue(rec, 8, 24, 32);
    } else {
      r.moonNumber = static_cast<int>(RoundHalfEven(FieldValue(rec, 8, 4, 5)));
    }
  }

  // Problem may be null; the result still reports whether a fault was found.
  if (problem) *problem = fault;
  return fault.empty();
}

}  // namespace tarven
