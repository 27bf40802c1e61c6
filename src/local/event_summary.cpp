#include "local/event_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/angles.h"
#include "common/shell_sort.h"
#include "common/swap_values.h"
#include "common/text.h"
#include "components/astro_time.h"

namespace tarven {

namespace {

constexpr double kDeg = 57.2957795130825;

// Columns first..last (from 1) of a line; shorter lines give what they have.
std::string_view Columns(std::string_view line, size_t first, size_t last) {
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}
std::string_view ColumnsFrom(std::string_view line, size_t first) {
  if (first > line.size()) return {};
  return line.substr(first - 1);
}

// Date text of a day of the event's month (the day may lie outside the month), in the
// layout of the event's date text: "yyyy Mmm dd ".
std::string DateTextOfDay(int year, int month, int day) {
  return DateTextFromJulianDay(JulianDayFromDate(year, month, static_cast<float>(day)) + 0.5, 0) + " ";
}

// The longitude range from which a planet event is visible: "www?-eee?" after a blank.
std::string VisibilityRange(const CurrentEvent& ev) {
  float D = ev.SubStarLongitude - ev.SubSolarLongitude;
  if (D < -180) D += 360;
  if (D > 180) D -= 360;
  double west, east;
  if (D > 0) {
    west = ev.SubSolarLongitude + 90.0;
    east = ev.SubStarLongitude + 90.0;
  } else {
    west = ev.SubStarLongitude - 90.0;
    east = ev.SubSolarLongitude - 90.0;
  }
  int16_t w = static_cast<int16_t>(RoundHalfEven(west));
  int16_t e = static_cast<int16_t>(RoundHalfEven(east));
  return " " + FormatLongitude(w) + "-" + FormatLongitude(e);
}

}  // namespace

SummaryState::SummaryState()
    : SummaryLine(kSummaryLimit + 1), SummaryJD(kSummaryLimit + 1, 0.0), SummaryIndex(kSummaryLimit + 1, 0) {}

SummaryState& Summary() {
  static SummaryState state;
  return state;
}

std::string FormatLongitude(int16_t& degrees) {
  degrees = static_cast<int16_t>(FoldLongitude180<double>(degrees));
  return RightField(std::to_string(std::abs(degrees)), 3) + (degrees < 0 ? "W" : "E");
}

std::string SummaryHeadingText(std::string_view longitude, std::string_view latitude) {
  return "Event Summary for Longitude " + Trim(longitude) + "   Latitude " + Trim(latitude);
}

std::string SummaryLimitMessage() { return "Only " + std::to_string(kSummaryLimit) + " events can be included"; }

std::string SummaryLineOf(const CurrentEvent& ev, bool global, bool apparentDistance, double& jd) {
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::string_view date = ev.EventDateText;
  const int year = CutToWhole<int>(Val(Columns(date, 1, 4)));
  const std::string_view monthText = Columns(date, 6, 8);
  const size_t found = monthText.empty() ? std::string::npos : kMonths.find(monthText);
  const int position = found == std::string::npos ? 0 : static_cast<int>(found) + 1;
  const int month = static_cast<int>(RoundHalfEven((position + 2) / 3.0));
  const double dayField = Val(Columns(date, 10, 11));
  const double hours = Val(Columns(ev.EventUTText, 1, 2));
  const double minutes = Val(Columns(ev.EventUTText, 4, 8));
  double sum = dayField + hours / 24 + minutes / 1440;
  if (!global) sum += static_cast<double>(ev.SiteClosestTime) / 24 / 15;
  const float d = static_cast<float>(sum);
  jd = JulianDayFromDate(year, month, d);

  // The time of day shown, with minutes that round to 60.0 carried into the hour and an
  // hour of 24 into the next date.
  const double whole = std::floor(static_cast<double>(d));
  const double h = (d - whole) * 24.0;
  int hour = static_cast<int>(std::floor(h));
  std::string minuteText = FormatFixed((h - hour) * 60.0, 1, false);
  int dateDay = static_cast<int>(whole);
  if (Val(minuteText) >= 60.0) {
    minuteText = FormatFixed(0.0, 1, false);
    ++hour;
  }
  if (hour >= 24) {
    hour -= 24;
    ++dateDay;
  }
  const std::string dateText =
      dateDay == static_cast<int>(dayField) ? ev.EventDateText : DateTextOfDay(year, month, dateDay);

  std::string line;
  line.reserve(112);
  line += LeftField(dateText, 13);
  line += RightField(std::to_string(hour), 3);
  line += RightField(minuteText, 5);
  // Every number keeps a blank before it (TableNumberField): Jupiter's 142793 km would
  // run into the minutes.
  line += TableNumberField(ev.ObjectDiameter, 0, 6);
  // The apparent diameter: none, its columns blank, for an object whose distance reads
  // 0.000 AU (nearer than 0.0005 AU, as a close approach of an asteroid may be), where it
  // would be no finite number, written 0.00.
  const double apparentDiameter = static_cast<double>(ev.ObjectDiameter) / 725.3 / ev.ObjectDistance;
  line += ev.ObjectDistance > 0 ? TableNumberField(apparentDiameter, 2, 6) : std::string(6, ' ');
  line += TableNumberField(ev.MaxDuration, ev.IsPlanet ? 0 : 1, 6);
  line += "  ";
  line += TableNumberField(ev.StarMv, 1, 4, true);
  line += " ";
  line += TableNumberField(ev.MagnitudeDrop, ev.MagnitudeDrop < 0.5f ? 2 : 1, 4, true);
  line += TableNumberField(ev.SunElongation, 0, 5);
  // The lit part of the disc: PlanetPhase is the phase angle (0 full, 180 new).
  line += ev.IsPlanet ? TableNumberField(50.0 * (1.0 + std::cos(ev.PlanetPhase / kDeg)), 0, 4) : std::string(4, ' ');
  line += " ";
  line += LeftField(ev.StarID, 17);
  line += " ";
  line += LeftField(ev.ObjectLabel, 21);
  if (global) {
    line += ev.IsPlanet ? VisibilityRange(ev) : std::string(10, ' ');
  } else {
    const double altitude = std::asin(std::clamp(static_cast<double>(ev.SiteZeta), -1.0, 1.0)) * kDeg;
    line += TableNumberField(std::floor(altitude), 0, 5);
    if (apparentDistance) {
      line += TableNumberField(ev.SiteSeparation, 1, 5);
    } else {
      const float km = ev.RadiiPerKm > 0 ? std::fabs(ev.SiteDistance) / ev.RadiiPerKm : 0.0f;
      line += TableNumberField(RoundHalfEven(km / 10.0) * 10.0, 0, 6);
    }
  }
  return line;
}

bool AddSummaryLine(SummaryState& s, const CurrentEvent& ev, bool apparentDistance) {
  if (s.SummaryCount >= kSummaryLimit) return false;
  const size_t i = static_cast<size_t>(s.SummaryCount);
  s.SummaryLine[i] = SummaryLineOf(ev, s.GlobalSummary, apparentDistance, s.SummaryJD[i]);
  s.SummaryIndex[i] = s.SummaryCount;
  ++s.SummaryCount;
  return s.SummaryCount < kSummaryLimit;
}

void SortSummary(SummaryState& s, SummarySort key, const std::function<void(size_t gap)>& atGap) {
  const size_t n = static_cast<size_t>(std::max(s.SummaryCount, 0));
  std::vector<int32_t>& index = s.SummaryIndex;
  auto exchange = [&](size_t a, size_t b) { SwapValues(index[a], index[b]); };
  auto progress = [&](size_t gap) {
    if (atGap) atGap(gap);
  };
  auto line = [&](size_t position) -> std::string_view { return s.SummaryLine[static_cast<size_t>(index[position])]; };
  auto jd = [&](size_t position) { return s.SummaryJD[static_cast<size_t>(index[position])]; };

  if (key == SummarySort::Date) {
    ShellSort(n, [&](size_t a, size_t b) { return jd(a) > jd(b); }, exchange, progress);
    return;
  }
  struct TextKey {
    size_t first, last;
    bool byDate;  // equal texts go by date
  };
  if (key == SummarySort::Name || key == SummarySort::Number || key == SummarySort::StarNumber) {
    const TextKey k = key == SummarySort::Name     ? TextKey{86, 100, true}
                      : key == SummarySort::Number ? TextKey{79, 84, true}
                                                   : TextKey{61, 79, false};
    ShellSort(
        n,
        [&](size_t a, size_t b) {
          const int c = Columns(line(a), k.first, k.last).compare(Columns(line(b), k.first, k.last));
          return c > 0 || (c == 0 && k.byDate && jd(a) > jd(b));
        },
        exchange, progress);
    return;
  }
  // Number keys: the number of the field as SummaryLineOf writes it, one value per line.
  // The key reads every column of the field, so a value written with an exponent
  // ("200e3") is read whole; the last field of a local line (105-110 in km, 105-109 in
  // arcseconds) is read to the end of the line.
  struct NumberKey {
    size_t first, last;
    bool descending;
  };
  // The last field: to the end of the line (a last column beyond every line).
  constexpr size_t kLineEnd = std::numeric_limits<size_t>::max() / 2;
  NumberKey k{};
  switch (key) {
    case SummarySort::Diameter: k = {22, 27, true}; break;
    case SummarySort::ApparentDiameter: k = {28, 33, true}; break;
    case SummarySort::Duration: k = {34, 39, true}; break;
    case SummarySort::StarMagnitude: k = {41, 45, false}; break;
    case SummarySort::MagnitudeDrop: k = {46, 50, true}; break;
    case SummarySort::Elongation: k = {51, 55, true}; break;
    default: k = {105, kLineEnd, false}; break;
  }
  std::vector<double> value(n);
  for (size_t i = 0; i < n; ++i) value[i] = Val(Columns(s.SummaryLine[i], k.first, k.last));
  auto v = [&](size_t position) { return value[static_cast<size_t>(index[position])]; };
  if (k.descending)
    ShellSort(n, [&](size_t a, size_t b) { return v(a) < v(b); }, exchange, progress);
  else
    ShellSort(n, [&](size_t a, size_t b) { return v(a) > v(b); }, exchange, progress);
}

void RemoveRepeatedLines(SummaryState& s) {
  const int32_t n = s.SummaryCount;
  if (n < 2) return;
  // newIndex[i]: where line i goes, -1 when it is removed.
  std::vector<int32_t> newIndex(static_cast<size_t>(n), -1);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const bool repeated =
        i + 1 < n && ColumnsFrom(s.SummaryLine[static_cast<size_t>(i)], 56) ==
                         ColumnsFrom(s.SummaryLine[static_cast<size_t>(i + 1)], 56);
    if (repeated) continue;
    newIndex[static_cast<size_t>(i)] = kept;
    if (kept != i) {
      s.SummaryLine[static_cast<size_t>(kept)] = std::move(s.SummaryLine[static_cast<size_t>(i)]);
      s.SummaryJD[static_cast<size_t>(kept)] = s.SummaryJD[static_cast<size_t>(i)];
    }
    ++kept;
  }
  if (kept == n) return;
  int32_t position = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t to = newIndex[static_cast<size_t>(s.SummaryIndex[static_cast<size_t>(k)])];
    if (to >= 0) s.SummaryIndex[static_cast<size_t>(position++)] = to;
  }
  s.SummaryCount = kept;
}

std::string FormatSummary(const SummaryState& s, bool listRepeatedStars, bool apparentDistance) {
  const std::string eol = "\r\n";
  std::string out;
  if (s.GlobalSummary) {
    out += "Global summary of events" + eol + eol;
    out += "     Date       U.T.    Diameter   Durn  Star  Mag Elon  %      Star               Planet           "
           "Longitude" +
           eol;
    out += "   y   m  d    h   m     km   \"    secs   mag drop    o Ill      No.              No Name          "
           "visibility" +
           eol;
  } else {
    out += s.SummaryHeading + eol + eol;
    out += "     Date       U.T.    Diameter   Durn  Star  Mag Elon  %      Star               Planet            "
           "Alt Dist" +
           eol;
    out += "   y   m  d    h   m     km   \"    secs   mag drop    o Ill     No.               No Name              "
           "o   " +
           std::string(apparentDistance ? "\"" : "km") + eol;
  }
  out += eol;
  const size_t n = static_cast<size_t>(std::max(s.SummaryCount, 0));
  auto line = [&](size_t position) -> const std::string& {
    return s.SummaryLine[static_cast<size_t>(s.SummaryIndex[position])];
  };
  if (!listRepeatedStars) {
    for (size_t k = 0; k < n; ++k) {
      out += line(k) + eol;
      if ((k + 1) % 5 == 0) out += eol;
    }
    return out;
  }
  for (size_t k = 1; k < n; ++k) {
    const std::string& a = line(k - 1);
    const std::string& b = line(k);
    if (Columns(a, 61, 78) != Columns(b, 61, 78) || Columns(a, 85, 99) == Columns(b, 85, 99)) continue;
    const double jdA = s.SummaryJD[static_cast<size_t>(s.SummaryIndex[k - 1])];
    const double jdB = s.SummaryJD[static_cast<size_t>(s.SummaryIndex[k])];
    if (jdA < jdB)
      out += a + eol + b + eol;
    else
      out += b + eol + a + eol;
    out += eol;
  }
  return out;
}

}  // namespace tarven
