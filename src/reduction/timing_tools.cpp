/*
 * Measures, for each observer line of the last reduction, how far its timing is from agreeing with
 * the fitted centre, and builds the window texts. Each tool walks the reduction and the report
 * lines together by index, moves every point into the fitted centre's frame with FromCentre, and
 * projects it onto one direction: the chord's own motion for time-base offsets, or the two-minute
 * step before the D point for closest times and prediction O-C's. The reason functions explain an
 * empty list, and CorrectedLine writes a closest time back into a report line.
 */
#include "reduction/timing_tools.h"

#include <cmath>

#include "common/text.h"
#include "components/sexagesimal.h"
#include "reduction/line_fields.h"

namespace tarven {

namespace {

using line_fields::Columns;

// `text` right-aligned in `width` characters; a longer text is kept whole.
std::string Aligned(const std::string& text, size_t width) {
  // A width no larger than the text returns the text unchanged, so a wide value pushes later
  // columns along instead of losing digits; Aligned("1.5", 7) gets four leading spaces.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

struct Vec {
  double x = 0, y = 0;
};

// The offset of the point in `slot` of line i from the fitted centre.
Vec FromCentre(const ChordReduction& red, size_t i, int slot, const FittedCentre& c) {
  // The fitted centre is (CentreX - OffsetX, CentreY - OffsetY), so subtracting CentreX and adding
  // the offset gives P minus that centre.
  return {red.ChordX[i][slot] - red.CentreX + c.OffsetX, red.ChordY[i][slot] - red.CentreY + c.OffsetY};
}

// The step of the two minutes before the D point.
Vec StepBeforeD(const ChordReduction& red, size_t i) {
  return {static_cast<double>(red.ChordX[i][kSlotD]) - red.ChordX[i][kSlotBeforeD],
          static_cast<double>(red.ChordY[i][kSlotD]) - red.ChordY[i][kSlotBeforeD]};
}

// An index past the end of `lines` reads as a blank flag, which IsTimingOfAChord counts as a chord
// timing.
char DFlag(const std::vector<std::string>& lines, size_t i) { return i < lines.size() ? line_fields::DFlag(lines[i]) : ' '; }

bool IsTimingOfAChord(char dFlag) { return dFlag != 'M' && dFlag != 'C' && dFlag != 'P'; }

}  // namespace

// ---- Time-base offsets -------------------------------------------------------------------

TimeBaseOffsets GetOffsets(const ChordReduction& red, const std::vector<std::string>& lines,
                           const FittedCentre& centre) {
  TimeBaseOffsets out;
  double sum = 0;
  for (size_t i = 0; i < red.size(); ++i) {
    const double tD = red.EventTime[i][kSlotD], tR = red.EventTime[i][kSlotR];
    // Skips a missing time (0) and a zero-length timing, which would divide by zero below, as well
    // as misses, unseen stars and predictions.
    if (tD == 0 || tR == 0 || tD == tR || !IsTimingOfAChord(DFlag(lines, i))) continue;
    const Vec d = FromCentre(red, i, kSlotD, centre), r = FromCentre(red, i, kSlotR, centre);
    const Vec mid{(d.x + r.x) / 2, (d.y + r.y) / 2};
    // The times are hours, so this is seconds and v is km per second along the chord.
    const double seconds = (tR - tD) * 3600;
    const Vec v{(r.x - d.x) / seconds, (r.y - d.y) / seconds};
    const double v2 = v.x * v.x + v.y * v.y;
    if (v2 == 0) continue;  // both ends at one place: no direction to measure along
    // Projecting the midpoint onto the motion gives how far it lies past the foot of the
    // perpendicular from the centre, in seconds; the minus turns that into the shift that brings
    // them level. Example: D at (-10, 0), R at (30, 0), 20 s apart: mid (10, 0), v (2, 0), offset
    // = -20 / 4 = -5 s.
    const double offset = -(v.x * mid.x + v.y * mid.y) / v2;
    out.items.push_back(TimeBaseOffset{i, PaddedColumns(i < lines.size() ? lines[i] : "", 1, 40), offset});
    sum += offset;
  }
  // The mean covers only the listed chords, and taking it off leaves the offsets relative to one
  // another, so a shift common to every clock does not show. An empty list keeps a mean of 0.
  if (!out.items.empty()) out.mean = sum / static_cast<double>(out.items.size());
  for (TimeBaseOffset& o : out.items) o.offset -= out.mean;
  return out;
}

std::string TimeOffsetText(const TimeBaseOffsets& offsets) {
  std::string text =
      "The following time offsets may be used to detect errors in the time base used by observers.\r\n\r\n"
      "They must be used with GREAT CAUTION.  A time difference can arise for many reasons - such as observational "
      "error, and incorrect personal equation. Also, unless the object is circular, the correction will be affected "
      "by the shape of the object. Corrections displayed here should only be applied to an observation if there "
      "are additional reasons to believe the correction should be applied.\r\n";
  // Each row is the 40-character label followed by the offset to two decimals, right-aligned in
  // seven characters.
  for (const TimeBaseOffset& o : offsets.items) text += "\r\n" + o.label + Aligned(FormatFixed(o.offset, 2), 7);
  return text;
}

// ---- Closest times ---------------------------------------------------------------------------

std::vector<ClosestTime> GetClosestTimes(const ChordReduction& red, const std::vector<std::string>& lines,
                                         const FittedCentre& centre) {
  std::vector<ClosestTime> out;
  for (size_t i = 0; i < red.size() && i < lines.size(); ++i) {
    const char flag = DFlag(lines, i);
    // The D point must be plotted because its position, not its time, is what gets projected.
    if (red.EventTime[i][kSlotD] == 0 || (flag != 'M' && flag != 'C') || !red.HasPoint(i, kSlotD)) continue;
    const Vec r = FromCentre(red, i, kSlotD, centre), d = StepBeforeD(red, i);
    const double d2 = d.x * d.x + d.y * d.y;
    if (d2 == 0) continue;
    ClosestTime c;
    c.line = i;
    c.listed = lines[i];
    // r·d / |d|² counts how many two-minute steps the point lies past the closest approach; times
    // 120 gives seconds. Example: r (5, 0), d (10, 0): -(50 / 100)·120 = -60 s, the closest
    // approach a minute before D.
    c.offset = -(r.x * d.x + r.y * d.y) / d2 * 120;
    c.item = PaddedColumns(lines[i], 1, 3) + Aligned(FormatFixed(c.offset, 1), 7) + "  ";
    out.push_back(std::move(c));
  }
  return out;
}

std::string NoClosestTimesReason(const ChordReduction& red, const std::vector<std::string>& lines) {
  // The checks run from the broadest cause to the narrowest, so the first one that holds is the
  // one reported.
  if (lines.empty()) return "The report holds no observations.";
  size_t candidates = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (const char flag = DFlag(lines, i); flag == 'M' || flag == 'C') ++candidates;
  if (candidates == 0)
    return "No observer of the report is marked \"Miss\" or \"Not seen\": closest times are listed only for "
           "them.";
  if (red.size() == 0) return "The observations have not been reduced yet: show the plot first.";
  return "None of the report's " + std::to_string(candidates) +
         (candidates == 1 ? " observer" : " observers") +
         " marked \"Miss\" or \"Not seen\" has a disappearance time that is plotted (a D time, and a plot code "
         "that plots the D event): the closest time is measured from it.";
}

std::optional<std::string> CorrectedLine(std::string_view line, double offset, std::string* why) {
  // Columns 75-76, 77-78 and 79-83 hold the D hours, minutes and seconds; the offset is added in
  // hours.
  const double hours = Val(Columns(line, 75, 2)) + Val(Columns(line, 77, 2)) / 60 + Val(Columns(line, 79, 5)) / 3600;
  const double corrected = hours + offset / 3600;
  const std::string text = FormatSexagesimal(corrected, 2, 1);
  // A formatted text of any length other than ten characters, or one starting with a minus, would
  // not fit the field, so the line is left as it was.
  if (corrected < 0 || text.size() != 10 || text[0] == '-') {
    if (why)
      *why = corrected < 0 ? "the closest time falls before 0h UT of the event's date"
                           : "the closest time is beyond the hours a report line holds";
    return std::nullopt;
  }
  // Skips the separators at positions 2 and 5: two hour digits, two minute digits, four characters
  // of seconds and a blank fill the nine columns.
  const std::string field = text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 4) + " ";
  // Padding to at least 149 characters keeps both replacements inside the string, even on a short
  // line.
  std::string out = PaddedColumns(line, 1, std::max<size_t>(line.size(), 149));
  out.replace(74, 9, field);
  out.replace(93, 9, field);
  return out;
}

// ---- O-C of predicted points -------------------------------------------------------------------

std::vector<PredictionOffset> ListPredictionOffsets(const ChordReduction& red, const std::vector<std::string>& lines,
                                                    const FittedCentre& centre) {
  std::vector<PredictionOffset> out;
  for (size_t i = 0; i < red.size() && i < lines.size(); ++i) {
    // A prediction without a usable D point still gets a row, marked as having no point.
    if (DFlag(lines, i) != 'P' || line_fields::PlotCode(lines[i]) != ' ') continue;
    PredictionOffset p;
    p.line = i;
    if (red.HasPoint(i, kSlotD)) {
      const Vec r = FromCentre(red, i, kSlotD, centre), d = StepBeforeD(red, i);
      const double d2 = d.x * d.x + d.y * d.y;
      if (d2 > 0) {
        p.hasPoint = true;
        // dT is the same projection as for closest times. The cross product divided by |d| is the
        // signed distance of the point from the line through the centre along d; its sign tells
        // which side the point is on.
        p.dT = -(r.x * d.x + r.y * d.y) / d2 * 120;
        p.dist = (r.x * d.y - r.y * d.x) / std::sqrt(d2);
      }
    }
    out.push_back(p);
  }
  return out;
}

std::string NoPredictionOffsetsReason(const ChordReduction& red, const std::vector<std::string>& lines) {
  if (lines.empty()) return "The report holds no observations.";
  size_t candidates = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (DFlag(lines, i) == 'P') ++candidates;
  if (candidates == 0)
    return "No observer of the report is marked \"Predicted\": O-C's are listed only for predicted points.";
  if (red.size() == 0) return "The observations have not been reduced yet: show the plot first.";
  return "None of the report's " + std::to_string(candidates) +
         (candidates == 1 ? " observer" : " observers") +
         " marked \"Predicted\" is plotted as \"Plot both\": O-C's are listed only for predicted points plotted so.";
}

std::string PredictionOffsetText(const std::vector<PredictionOffset>& offsets, const std::vector<std::string>& lines) {
  // An empty text makes the window show the reason label instead.
  if (offsets.empty()) return {};
  std::string text = "O-C's for predictions: \r\n\r\n";
  for (const PredictionOffset& p : offsets) {
    const std::string& l = p.line < lines.size() ? lines[p.line] : std::string();
    text += PaddedColumns(l, 1, 3) + " " + PaddedColumns(l, 4, 37);
    if (p.hasPoint)
      text += "  dT = " + Aligned(FormatFixed(p.dT, 1), 5) + " secs,  dist = " + Aligned(FormatFixed(p.dist, 0), 5) +
              "km\r\n";
    else
      text += "  no disappearance point to measure\r\n";
  }
  return text;
}

}  // namespace tarven
