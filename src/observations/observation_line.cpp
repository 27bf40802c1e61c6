#include "observations/observation_line.h"

#include <cmath>
#include <cstdint>

#include "common/text.h"
#include "observations/report_text.h"

namespace tarven {

namespace {

// Longitude or latitude degrees with their sign in front: the absolute value of the
// degrees text as a number text, right-justified in `width` characters, then the first
// character replaced by the sign.
std::string SignedDegrees(const std::string& degrees, size_t width) {
  std::string field = RightField("   " + NumberText(std::fabs(Val(degrees))), width);
  field[0] = Contains(degrees, '-') ? '-' : '+';
  return field;
}

// Seconds with at most `decimals` decimals, cut (not rounded), the point always present
// and the decimal places filled with blanks, right-justified in `width` columns.
std::string CutSeconds(const std::string& text, size_t decimals, size_t width) {
  std::string s = Trim(text);
  size_t point = s.rfind('.');
  if (point == std::string::npos) {
    s += '.';
    point = s.size() - 1;
  }
  if (s.size() - point - 1 > decimals) s.resize(point + 1 + decimals);
  s.append(decimals - (s.size() - point - 1), ' ');
  return RightField(s, width);
}

// Site seconds: at most one decimal ("12.34" -> "12.3", "7" -> " 7. ").
std::string SiteSeconds(const std::string& text) { return CutSeconds(text, 1, 4); }

// Time seconds: at most two decimals, the point in the third column of five.
std::string TimeSeconds(const std::string& text) { return CutSeconds(text, 2, 5); }

std::string Accuracy(const std::string& text) {
  std::string s = Trim(text);
  if (s.size() < 4 && !s.empty() && s[0] == '.') s = "0" + s;
  if (Val(s) > 0 && !Contains(s, '.')) s += ".0";
  if (!s.empty() && s.back() == '.') s += "0";
  return LeftField(s, 4);
}

std::string Hours(const std::string& text) { return RightField(Trim(text), 2); }

char FlagD(const ObserverFields& f) {
  if (f.Miss) return 'M';
  if (f.Cloudy) return 'C';
  if (f.Predicted) return 'P';
  return f.SecondStar ? 'd' : 'D';
}

char FlagR(const ObserverFields& f) {
  if (f.Miss) return 'M';
  if (f.Cloudy) return 'C';
  if (f.Predicted) return 'P';
  return f.SecondStar ? 'r' : 'R';
}

char CodeDigit(int index) { return index >= 1 && index <= 9 ? static_cast<char>('0' + index) : ' '; }

std::string Weight(const std::string& text) { return text.empty() ? " " : text.substr(0, 1); }

// Splits an angle given in tenths of an arcsecond (or of a second) into whole units of
// 60: the caller's rounding to one decimal can then never leave 60 seconds in a field.
struct Sexagesimal {
  int64_t whole;    // degrees (or the unit above minutes)
  int64_t minutes;  // 0..59
  double seconds;   // 0 .. 59.9
};
Sexagesimal SplitTenths(int64_t tenths) {
  Sexagesimal s;
  s.whole = tenths / 36000;
  int64_t rest = tenths % 36000;
  s.minutes = rest / 600;
  s.seconds = static_cast<double>(rest % 600) / 10.0;
  return s;
}

// Converts the dm.m boxes of one coordinate into the dms and d.dd boxes.
void FromDegreesDecimalMinutes(const std::string& degText, const std::string& minText, std::string& d,
                               std::string& m, std::string& s, std::string& decDeg) {
  d = degText;
  const double minutes = Val(minText);
  // Whole minutes and the seconds rounded to one decimal (halves to even), carried so
  // that the seconds stay below 60.
  const int64_t tenths = static_cast<int64_t>(RoundHalfEven(std::fabs(minutes) * 600.0));
  int64_t wholeMinutes = tenths / 600;
  const double seconds = static_cast<double>(tenths % 600) / 10.0;
  if (wholeMinutes == 60 && minutes >= 0) {
    // 59.99999 minutes round up to the next degree, not to 60 minutes.
    wholeMinutes = 0;
    const std::string degrees = NumberText(std::fabs(Val(degText)) + 1);
    d = Contains(degText, '-') ? "-" + degrees : degrees;
  }
  m = NumberText(static_cast<double>(minutes < 0 ? -wholeMinutes : wholeMinutes));
  s = NumberText(seconds);
  std::string dd = FormatFixed(std::fabs(Val(degText)) + minutes / 60.0, 5);
  decDeg = Contains(degText, '-') ? "-" + dd : dd;
}

// Converts the d.dd box of one coordinate into the dms and dm.m boxes.
void FromDecimalDegrees(const std::string& decText, std::string& d, std::string& m, std::string& s,
                        std::string& dmDeg, std::string& dmMin) {
  const double v = std::fabs(Val(decText));
  const Sexagesimal parts = SplitTenths(static_cast<int64_t>(RoundHalfEven(v * 36000.0)));
  const std::string degrees = NumberText(static_cast<double>(parts.whole));
  d = Contains(decText, '-') ? "-" + degrees : degrees;
  dmDeg = d;
  m = NumberText(static_cast<double>(parts.minutes));
  s = NumberText(parts.seconds);
  // Degrees and minutes rounded to the minutes' three decimals as one number, so that
  // 0.999999 degrees becomes 1 degree 0.000 minutes, not 0 (shown as 1) and 60.000.
  const int64_t thousandths = static_cast<int64_t>(RoundHalfEven(v * 60000.0));
  const std::string dmDegrees = NumberText(static_cast<double>(thousandths / 60000));
  dmDeg = Contains(decText, '-') ? "-" + dmDegrees : dmDegrees;
  dmMin = FormatFixed(static_cast<double>(thousandths % 60000) / 1000.0, 3);
}

// Fills the boxes of the other two site formats from the chosen one.
void ConvertSite(ObserverFields& f) {
  if (f.SiteFormat == kSiteDegreesDecimalMinutes) {
    FromDegreesDecimalMinutes(f.LongDDecM, f.LongMDecM, f.LongD, f.LongM, f.LongS, f.LongDecDeg);
    FromDegreesDecimalMinutes(f.LatDDecM, f.LatMDecM, f.LatD, f.LatM, f.LatS, f.LatDecDeg);
  } else if (f.SiteFormat == kSiteDecimalDegrees) {
    FromDecimalDegrees(f.LongDecDeg, f.LongD, f.LongM, f.LongS, f.LongDDecM, f.LongMDecM);
    FromDecimalDegrees(f.LatDecDeg, f.LatD, f.LatM, f.LatS, f.LatDDecM, f.LatMDecM);
  }
}

// The text of columns first..first+width-1 of a padded line.
std::string Cols(const std::string& line, size_t first, size_t width) { return line.substr(first - 1, width); }

}  // namespace

std::string MissingObserverDetails(const ObserverFields& f) {
  auto given = [](std::initializer_list<const std::string*> texts) {
    for (const std::string* t : texts)
      if (!Trim(*t).empty()) return true;
    return false;
  };
  // A site or time box holding only what an empty line decodes to ("+  0", "  . ",
  // "  .  ") gives nothing: a number other than 0 is needed.
  auto number = [](std::initializer_list<const std::string*> texts) {
    for (const std::string* t : texts)
      if (t->find_first_not_of(" +-0.") != std::string::npos) return true;
    return false;
  };
  const bool site = f.SiteFormat == kSiteDegreesDecimalMinutes
                        ? number({&f.LongDDecM, &f.LongMDecM, &f.LatDDecM, &f.LatMDecM})
                    : f.SiteFormat == kSiteDecimalDegrees ? number({&f.LongDecDeg, &f.LatDecDeg})
                                                          : number({&f.LongD, &f.LongM, &f.LongS, &f.LatD, &f.LatM, &f.LatS});
  // A tick of "Miss" or "Not seen", or a free text, is a report too (an observer clouded
  // out may be known by the text alone).
  if (site || f.Miss || f.Cloudy || given({&f.Name, &f.Text}) || number({&f.TdH, &f.TdM, &f.TdS, &f.TrH, &f.TrM, &f.TrS}))
    return "";
  return "There is no observation to add: the observer's fields are empty.\n\n"
         "Give the observer's name, the site (longitude and latitude), and the times of the disappearance and "
         "the reappearance (or tick \"Miss\" or \"Not seen\").";
}

namespace {

// The number fields of a line as the reader checks them.
constexpr NumberColumns kLineNumberColumns[] = {
    {1, 3, "record number", 0, 999},
    {42, 4, "longitude degrees", -360, 360, true},
    {46, 2, "longitude minutes", 0, 59},
    {48, 4, "longitude seconds", 0, 60},
    {53, 3, "latitude degrees", -90, 90, true},
    {56, 2, "latitude minutes", 0, 59},
    {58, 4, "latitude seconds", 0, 60},
    {63, 4, "altitude", -999, 9999},
    {68, 3, "aperture", 0, 999},
    {75, 2, "D hour", 0, 48},
    {77, 2, "D minute", 0, 59},
    {79, 5, "D seconds", 0, 60},
    {85, 4, "D accuracy", 0, kNoLimit},
    {89, 4, "D personal equation"},
    {93, 1, "D weight", 0, 5},
    {94, 2, "R hour", 0, 48},
    {96, 2, "R minute", 0, 59},
    {98, 5, "R seconds", 0, 60},
    {104, 4, "R accuracy", 0, kNoLimit},
    {108, 4, "R personal equation"},
    {112, 1, "R weight", 0, 5},
    {115, 5, "time shift"},
};

}  // namespace

std::span<const NumberColumns> ObservationLineNumberColumns() { return kLineNumberColumns; }

std::string ObservationLineDamage(std::string_view line, std::string_view where, bool older) {
  // The older layout has no aperture (nor the codes of columns 71-74).
  const std::span<const NumberColumns> fields(kLineNumberColumns);
  if (!older) return NumberColumnsDamage(line, where, fields);
  std::string damage = NumberColumnsDamage(line, where, fields.first(8));
  if (damage.empty()) damage = NumberColumnsDamage(line, where, fields.subspan(9), 68, 7);
  return damage;
}

std::string RecordNumber(int number) { return RightField(std::to_string(number), 3); }

std::string NormalisedLine(std::string_view line) {
  std::string out = PadRight(line, kObservationLineLength);
  out.resize(kObservationLineLength);
  return out;
}

bool HasSecondStarEvent(std::string_view line) {
  return (line.size() >= 84 && line[83] == 'd') || (line.size() >= 103 && line[102] == 'r');
}

SiteDmsTexts SiteInDms(const ObserverFields& fields) {
  ObserverFields f = fields;
  ConvertSite(f);
  return {f.LongD, f.LongM, f.LongS, f.LatD, f.LatM, f.LatS};
}

std::string EncodeObservation(ObserverFields& f) {
  std::string out;
  out.reserve(146);
  // Observer.
  out += LeftField(Trim(f.Name), 37);
  out += ' ';

  // Site: convert from the chosen format first.
  ConvertSite(f);
  out += SignedDegrees(f.LongD, 4);
  out += RightField(Trim(f.LongM), 2);
  out += SiteSeconds(f.LongS);
  out += ' ';
  out += SignedDegrees(f.LatD, 3);
  out += RightField(Trim(f.LatM), 2);
  out += SiteSeconds(f.LatS);
  out += ' ';

  // Altitude, in metres.
  if (f.HeightUnit == kHeightFeet) f.Alt = NumberText(RoundHalfEven(Val(f.AltFeet) * 0.3048));
  out += RightField(Trim(f.Alt), 4);

  // Datum: an entry typed that matches no entry of the list is written as "no datum given".
  out += (f.Datum >= 0 && f.Datum < static_cast<int>(kDatumCodes.size())) ? kDatumCodes[f.Datum] : '*';

  // Aperture and the four codes.
  out += Val(f.Aperture) > 0 ? RightField(Trim(f.Aperture), 3) : std::string(3, ' ');
  out += CodeDigit(f.Telescope);
  out += CodeDigit(f.Stability);
  out += CodeDigit(f.Transparency);
  out += CodeDigit(f.TimeSource);

  // Disappearance.
  out += Hours(f.TdH);
  out += Hours(f.TdM);
  out += TimeSeconds(f.TdS);
  out += FlagD(f);
  out += Accuracy(f.ErrorD);
  out += LeftField(TrimLeft(f.PEd), 4);
  out += Weight(f.WeightD);

  // Reappearance.
  out += Hours(f.TrH);
  out += Hours(f.TrM);
  out += TimeSeconds(f.TrS);
  out += FlagR(f);
  out += Accuracy(f.ErrorR);
  out += LeftField(TrimLeft(f.PEr), 4);
  out += Weight(f.WeightR);

  // Method and plot code: a list without a choice is set to its first entry.
  if (f.Method < 0) f.Method = 0;
  out += f.Method <= 7 ? CodeDigit(f.Method) : ' ';
  if (f.PlotCode < 0) f.PlotCode = 0;
  out += f.PlotCode < static_cast<int>(kPlotCodes.size()) ? kPlotCodes[f.PlotCode] : ' ';

  // Time shift.
  std::string shift = Trim(f.Slide);
  if (!shift.empty()) {
    if (!Contains(shift, '.'))
      shift += ". ";
    else if (shift.back() == '.')
      shift += " ";
  }
  out += RightField(shift, 5);

  // Free text.
  out += LeftField(Trim(f.Text), 30);
  return out;
}

void DecodeObservation(std::string_view lineIn, ObserverFields& f) {
  const std::string L = NormalisedLine(lineIn);
  f.Name = Trim(Cols(L, 4, 37));

  // Site in the three formats.
  f.LongD = Cols(L, 42, 4);
  f.LongM = Cols(L, 46, 2);
  f.LongS = Cols(L, 48, 4);
  f.LatD = Cols(L, 53, 3);
  f.LatM = Cols(L, 56, 2);
  f.LatS = Cols(L, 58, 4);
  f.LongDDecM = f.LongD;
  f.LatDDecM = f.LatD;
  f.LongMDecM = FormatFixed(Val(f.LongM) + Val(f.LongS) / 60.0, 3);
  f.LatMDecM = FormatFixed(Val(f.LatM) + Val(f.LatS) / 60.0, 3);
  auto decimalDegrees = [](const std::string& d, const std::string& m, const std::string& s) {
    std::string v = FormatFixed(std::fabs(Val(d)) + Val(m) / 60.0 + Val(s) / 3600.0, 5);
    return Contains(d, '-') ? "-" + v : v;
  };
  f.LongDecDeg = decimalDegrees(f.LongD, f.LongM, f.LongS);
  f.LatDecDeg = decimalDegrees(f.LatD, f.LatM, f.LatS);

  // Altitude in metres and feet.
  f.Alt = Cols(L, 63, 4);
  f.AltFeet = NumberText(RoundHalfEven(Val(f.Alt) / 0.3048));

  // Datum: any character that is not a code reads as "no datum given".
  const size_t datum = kDatumCodes.find(L[66]);
  f.Datum = datum == std::string_view::npos ? 5 : static_cast<int>(datum);

  f.Aperture = Cols(L, 68, 3);
  // The codes: a blank is entry 0; a code beyond its list chooses no entry.
  auto code = [&](size_t column, size_t entries) {
    const int v = static_cast<int>(Val(std::string(1, L[column - 1])));
    return v >= 0 && v < static_cast<int>(entries) ? v : -1;
  };
  f.Telescope = code(71, kTelescopeEntries.size());
  f.Stability = code(72, kStabilityEntries.size());
  f.Transparency = code(73, kTransparencyEntries.size());
  f.TimeSource = code(74, kTimeSourceEntries.size());

  // Weights: a blank chooses the empty entry, a digit 0-5 its entry, anything else none
  // (shown empty like the empty entry).
  auto weight = [&](char c) -> std::string {
    if (c >= '0' && c <= '5') return std::string(1, c);
    return "";
  };
  f.TdH = Cols(L, 75, 2);
  f.TdM = Cols(L, 77, 2);
  f.TdS = Cols(L, 79, 5);
  f.ErrorD = Cols(L, 85, 4);
  f.PEd = Cols(L, 89, 4);
  f.WeightD = weight(L[92]);
  f.TrH = Cols(L, 94, 2);
  f.TrM = Cols(L, 96, 2);
  f.TrS = Cols(L, 98, 5);
  f.ErrorR = Cols(L, 104, 4);
  f.PEr = Cols(L, 108, 4);
  f.WeightR = weight(L[111]);

  // Flags.
  const char d = L[83], r = L[102];
  f.Miss = d == 'M';
  f.Cloudy = d == 'C';
  f.Predicted = d == 'P';
  f.SecondStar = d == 'd' || r == 'r';

  // Method and plot code.
  const double method = Val(std::string(1, L[112]));
  f.Method = method >= 0 && method < 8 ? static_cast<int>(method) : 0;
  const size_t plot = kPlotCodes.find(L[113]);
  if (plot != std::string_view::npos) f.PlotCode = static_cast<int>(plot);

  f.Slide = Cols(L, 115, 5);
  f.Text = Cols(L, 120, 30);
}

}  // namespace tarven
