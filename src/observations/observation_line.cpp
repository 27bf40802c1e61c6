#include "observations/observation_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "common/text.h"
#include "components/site_coordinates.h"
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

// True when a number text has an exponent ("2e1", "1D3"): the point and decimals the
// writer adds to a number would be written after it, where no number continues.
bool HasExponent(std::string_view s) { return s.find_first_of("eEdD") != std::string_view::npos; }

// The decimals of a number text: the characters after its last ".".
size_t DecimalsOf(std::string_view s) {
  const size_t point = s.rfind('.');
  return point == std::string_view::npos ? 0 : s.size() - point - 1;
}

// Seconds with at most `decimals` decimals, cut (not rounded), the point always present
// and the decimal places filled with blanks, right-justified in `width` columns. A number
// that fits the field as it stands but has more decimals, or an exponent, is kept whole:
// cutting it or adding a point after its exponent would change what it says.
std::string CutSeconds(const std::string& text, size_t decimals, size_t width) {
  std::string s = Trim(text);
  if (s.size() <= width && FiniteNumberField(s) && (HasExponent(s) || DecimalsOf(s) > decimals))
    return RightField(s, width);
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
  // "2e1" stays as it is: "2e1.0" would be cut to "2e1.", which is no number.
  if (!HasExponent(s)) {
    if (Val(s) > 0 && !Contains(s, '.')) s += ".0";
    if (!s.empty() && s.back() == '.') s += "0";
  }
  return LeftField(s, 4);
}

// The time shift: a point and a blank after a whole number ("2" is "  2. "), a blank after
// a number ending in its point, right-justified in 5 columns. A number that fits the field
// as it stands but not with the point added ("12345"), or has an exponent, is kept whole.
std::string TimeShift(const std::string& text) {
  std::string shift = Trim(text);
  if (shift.empty() || HasExponent(shift)) return RightField(shift, 5);
  std::string marked = shift;
  if (!Contains(shift, '.'))
    marked += ". ";
  else if (shift.back() == '.')
    marked += " ";
  return RightField(marked.size() <= 5 || shift.size() > 5 ? marked : shift, 5);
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

// A count of whole units (tenths of a second, thousandths of a minute), rounded, of a value
// that the checks may not have held to its range yet: a site that far out is refused
// before any line is written, and converting it must only not be undefined (CutToWhole).
int64_t WholeUnits(double value) { return CutToWhole<int64_t>(RoundHalfEven(value)); }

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
  const int64_t tenths = WholeUnits(std::fabs(minutes) * 600.0);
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
  const Sexagesimal parts = SplitTenths(WholeUnits(v * 36000.0));
  const std::string degrees = NumberText(static_cast<double>(parts.whole));
  d = Contains(decText, '-') ? "-" + degrees : degrees;
  dmDeg = d;
  m = NumberText(static_cast<double>(parts.minutes));
  s = NumberText(parts.seconds);
  // Degrees and minutes rounded to the minutes' three decimals as one number, so that
  // 0.999999 degrees becomes 1 degree 0.000 minutes, not 0 (shown as 1) and 60.000.
  const int64_t thousandths = WholeUnits(v * 60000.0);
  const std::string dmDegrees = NumberText(static_cast<double>(thousandths / 60000));
  dmDeg = Contains(decText, '-') ? "-" + dmDegrees : dmDegrees;
  dmMin = FormatFixed(static_cast<double>(thousandths % 60000) / 1000.0, 3);
}

// The number boxes of the observer fields: one holding a "." alone is an empty box, and
// the line writes it as its field's empty form.
void EmptyPointsAlone(ObserverFields& f) {
  for (std::string* box : {&f.LongD, &f.LongM, &f.LongS, &f.LatD, &f.LatM, &f.LatS, &f.LongDDecM, &f.LongMDecM,
                           &f.LatDDecM, &f.LatMDecM, &f.LongDecDeg, &f.LatDecDeg, &f.Alt, &f.AltFeet, &f.Aperture,
                           &f.TdH, &f.TdM, &f.TdS, &f.ErrorD, &f.PEd, &f.WeightD, &f.TrH, &f.TrM, &f.TrS, &f.ErrorR,
                           &f.PEr, &f.WeightR, &f.Slide})
    if (HoldsPointAlone(*box)) box->clear();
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

std::optional<TimePart> PartialTimeGap(std::string_view hour, std::string_view minute, std::string_view seconds) {
  const std::string_view parts[] = {hour, minute, seconds};
  int given = 0;
  std::optional<TimePart> gap;
  for (int k = 0; k < 3; ++k) {
    if (!HoldsNoValue(parts[k]))
      ++given;
    else if (!gap)
      gap = static_cast<TimePart>(k);
  }
  return given == 0 || given == 3 ? std::nullopt : gap;
}

bool TimeFieldsRead(std::string_view hour, std::string_view minute, std::string_view seconds) {
  return !Trim(hour).empty() && !Trim(minute).empty() && !Trim(seconds).empty();
}

std::vector<PartialLineTime> PartialTimesOf(std::string_view line) {
  std::vector<PartialLineTime> out;
  for (const auto& [event, first] : {std::pair{'D', size_t{75}}, std::pair{'R', size_t{94}}}) {
    PartialLineTime t{event, TimePart::Hour, PaddedColumns(line, first, 2), PaddedColumns(line, first + 2, 2),
                      PaddedColumns(line, first + 4, 5)};
    std::optional<TimePart> gap = PartialTimeGap(t.hour, t.minute, t.seconds);
    // Empty as boxes, whole to the reduction: three fields that hold a "." alone each.
    if (!gap && TimeFieldsRead(t.hour, t.minute, t.seconds) && HoldsPointAlone(t.hour)) gap = TimePart::Hour;
    if (gap) {
      t.gap = *gap;
      out.push_back(t);
    }
  }
  return out;
}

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

// The number fields of an observation line as the readers check them, in column order:
// the one table of their columns, widths and ranges, for the current layout and the
// oldest one (kOldestPlaces).
constexpr NumberColumns kLineNumberColumns[] = {
    {1, 3, "record number", 0, 999},
    // The degrees alone within a turn either way; the site as a whole is held to the one
    // rule of a site's place (SiteDamage: -180 to 360 east, -90 to 90 north).
    Unit("longitude", {42, 4, "longitude degrees", -360, 360, true}),
    Joined({46, 2, "longitude minutes", 0, 59}),
    Joined({48, 4, "longitude seconds", 0, 60}),
    Unit("latitude", {53, 3, "latitude degrees", -90, 90, true}),
    Joined({56, 2, "latitude minutes", 0, 59}),
    Joined({58, 4, "latitude seconds", 0, 60}),
    {63, 4, "altitude", -999, 9999},
    {68, 3, "aperture", 0, 999},
    // A code names an entry of its list (the telescope, stability, transparency and
    // time-source lists; the method list): the record window can show no other.
    Whole({71, 1, "telescope code", 0, kTelescopeEntries.size() - 1}),
    Whole({72, 1, "stability code", 0, kStabilityEntries.size() - 1}),
    Whole({73, 1, "transparency code", 0, kTransparencyEntries.size() - 1}),
    Whole({74, 1, "time source code", 0, kTimeSourceEntries.size() - 1}),
    Unit("D time", {75, 2, "D hour", 0, 48}),
    Joined({77, 2, "D minute", 0, 59}),
    Joined({79, 5, "D seconds", 0, 60}),
    Padded({85, 4, "D accuracy", 0, kNoLimit}),
    Padded({89, 4, "D personal equation"}),
    Whole({93, 1, "D weight", 0, 5}),
    Unit("R time", {94, 2, "R hour", 0, 48}),
    Joined({96, 2, "R minute", 0, 59}),
    Joined({98, 5, "R seconds", 0, 60}),
    Padded({104, 4, "R accuracy", 0, kNoLimit}),
    Padded({108, 4, "R personal equation"}),
    Whole({112, 1, "R weight", 0, 5}),
    Whole({113, 1, "method code", 0, kMethodEntries.size() - 1}),
    BlankDecimals({115, 5, "time shift"}),
};

constexpr const NumberColumns& LineField(std::string_view name) {
  for (const NumberColumns& f : kLineNumberColumns)
    if (name == f.name) return f;
  throw "no such field of the observation line";
}

// Where an observer line of the oldest layout holds the fields of the current line (its
// name, in columns 1-16, aside): each field's first column, and for the seconds the
// decimals that the point of the current line leaves after it (-1: copied as they stand).
struct OldestPlace {
  const char* name;
  size_t first;
  int decimals;
};
constexpr OldestPlace kOldestPlaces[] = {
    {"longitude degrees", 17, -1}, {"longitude minutes", 21, -1}, {"longitude seconds", 23, 1},
    {"latitude degrees", 27, -1},  {"latitude minutes", 30, -1},  {"latitude seconds", 32, 1},
    {"altitude", 36, -1},          {"D hour", 40, -1},            {"D minute", 42, -1},
    {"D seconds", 44, 2},          {"R hour", 49, -1},            {"R minute", 51, -1},
    {"R seconds", 53, 2},
};
constexpr const OldestPlace& OldestPlaceOf(std::string_view name) {
  for (const OldestPlace& p : kOldestPlaces)
    if (name == p.name) return p;
  throw "no such field of the oldest layout";
}
// The same fields in their oldest columns.
constexpr auto kOldestColumns = [] {
  std::array<NumberColumns, std::size(kOldestPlaces)> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = LineField(kOldestPlaces[i].name);
    out[i].first = kOldestPlaces[i].first;
  }
  return out;
}();

// A site beyond the one rule of a site's place: its longitude (degrees, minutes and
// seconds from `longitude`) outside -180 to 360 east, its latitude (from `latitude`)
// outside -90 to 90; "" for a site within it.
std::string SiteDamage(std::string_view line, std::string_view where, size_t longitude, size_t latitude) {
  struct Coordinate {
    const char* name;
    size_t first, degreesWidth;
    SiteCoordinate which;
  };
  for (const Coordinate c : {Coordinate{"longitude", longitude, 4, SiteCoordinate::Longitude},
                             Coordinate{"latitude", latitude, 3, SiteCoordinate::Latitude}}) {
    const std::string degrees = PaddedColumns(line, c.first, c.degreesWidth);
    const size_t width = c.degreesWidth + 6;
    const double v = std::fabs(Val(degrees)) + Val(PaddedColumns(line, c.first + c.degreesWidth, 2)) / 60.0 +
                     Val(PaddedColumns(line, c.first + c.degreesWidth + 2, 4)) / 3600.0;
    const double value = Contains(degrees, '-') ? -v : v;
    const auto [lo, hi] = SiteCoordinateRange(c.which);
    if (value >= lo && value <= hi) continue;
    return DamagedFieldMessage(where,
                               std::string(c.name) + " (columns " + std::to_string(c.first) + "-" +
                                   std::to_string(c.first + width - 1) + ")",
                               PaddedColumns(line, c.first, width), NumberFieldFault(NumberText(value), lo, hi));
  }
  return {};
}

// Writes a trimmed seconds text so that its first "." falls in `pointColumn`, within the
// seconds field `first`..`last`: digits that do not fit are cut rather than written over
// the neighbouring fields.
void PlaceSeconds(std::string& line, std::string_view oldSeconds, size_t pointColumn, size_t first, size_t last) {
  std::string s = Trim(oldSeconds);
  // A number with an exponent ("1e1") has no point to place: it is written as the decimal
  // number it is, with the decimals the field holds after its point.
  if (HasExponent(s)) s = FormatFixed(Val(s), static_cast<int>(last - pointColumn));
  if (!Contains(s, '.')) s += ". ";
  const size_t pointPosition = s.find('.') + 1;  // from 1
  size_t start = pointColumn + 1;
  if (pointPosition - 1 > pointColumn - first) {
    s.erase(0, pointPosition - 1 - (pointColumn - first));
    start = first;
  } else {
    start = pointColumn + 1 - pointPosition;
  }
  if (start + s.size() - 1 > last) s.resize(last + 1 - start);
  PlaceAt(line, start, s);
}

}  // namespace

std::span<const NumberColumns> ObservationLineNumberColumns() { return kLineNumberColumns; }

std::string ObservationLineDamage(std::string_view line, std::string_view where, bool older) {
  const std::span<const NumberColumns> fields(kLineNumberColumns);
  std::string damage;
  if (!older) {
    damage = NumberColumnsDamage(line, where, fields);
  } else {
    // The older layout has no aperture nor the codes of columns 68-74: its later fields
    // stand 7 columns earlier.
    const auto before = std::find_if(fields.begin(), fields.end(), [](const NumberColumns& f) { return f.first >= 68; });
    const auto after = std::find_if(before, fields.end(), [](const NumberColumns& f) { return f.first > 74; });
    damage = NumberColumnsDamage(line, where, std::span(fields.begin(), before));
    if (damage.empty()) damage = NumberColumnsDamage(line, where, std::span(after, fields.end()), 68, 7);
  }
  if (damage.empty())
    damage = SiteDamage(line, where, LineField("longitude degrees").first, LineField("latitude degrees").first);
  // The plot code names an entry of its list: the window keeps the entry of the line shown
  // before for any other, and would write that.
  const size_t plotCode = older ? 107 : 114;
  const char code = plotCode <= line.size() ? line[plotCode - 1] : ' ';
  if (damage.empty() && kPlotCodes.find(code) == std::string_view::npos)
    damage = DamagedFieldMessage(where, "plot code (column " + std::to_string(plotCode) + ")", std::string(1, code),
                                 "is none of the codes blank, y, z and x");
  return damage;
}

std::string OldestObserverLineDamage(std::string_view line, std::string_view where) {
  std::string damage = NumberColumnsDamage(line, where, kOldestColumns);
  if (damage.empty()) damage = SiteDamage(line, where, OldestPlaceOf("longitude degrees").first, OldestPlaceOf("latitude degrees").first);
  return damage;
}

std::string ConvertOldestLine(std::string_view old, int number) {
  std::string line(kObservationLineLength, ' ');
  PlaceAt(line, 1, RecordNumber(number));
  PlaceAt(line, 4, Columns(old, 1, 16));
  for (const OldestPlace& p : kOldestPlaces) {
    const NumberColumns& f = LineField(p.name);
    const std::string text = Columns(old, p.first, f.width);
    const size_t last = f.first + f.width - 1;
    if (p.decimals < 0)
      PlaceAt(line, f.first, text);
    else
      PlaceSeconds(line, text, last - static_cast<size_t>(p.decimals), f.first, last);
  }
  PlaceAt(line, 84, "D");
  PlaceAt(line, 103, "R");
  return line;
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
  EmptyPointsAlone(f);
  ConvertSite(f);
  return {f.LongD, f.LongM, f.LongS, f.LatD, f.LatM, f.LatS};
}

std::string EncodeObservation(ObserverFields& f) {
  std::string out;
  out.reserve(146);
  EmptyPointsAlone(f);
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
  out += TimeShift(f.Slide);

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
    const int v = CutToWhole<int>(Val(std::string(1, L[column - 1])));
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
