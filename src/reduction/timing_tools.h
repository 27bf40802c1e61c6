#pragma once
// Timing tools: how far each observer's timing is from agreeing with the fitted centre of
// the object, in seconds of time, from the last reduction and the fit boxes of the last
// drawing.
//
// The fitted centre C in plot coordinates is (CentreX - CentreOffsetX, CentreY -
// CentreOffsetY); a point P is measured by r = P - C. A line's step d is its D point less
// the path point two minutes before it: the site's motion relative to the object.
//
// Every value stays a number beside its line until it is shown: a text field never cuts
// a value (a field too narrow is widened), and the closest-time correction takes the
// number, not the text shown.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reduction/chord_reduction.h"

namespace tarven {

// The fit boxes "Centre X" and "Centre Y" as the last drawing read them.
struct FittedCentre {
  float OffsetX = 0, OffsetY = 0;
};

// ---- Time-base offsets ---------------------------------------------------------------

struct TimeBaseOffset {
  size_t line = 0;     // index in the observer list
  std::string label;   // the line's first 40 characters (record number and name)
  double offset = 0;   // seconds, less the mean of all offsets
};
struct TimeBaseOffsets {
  std::vector<TimeBaseOffset> items;
  double mean = 0;     // of the offsets before the mean was taken off
};
// Every chord with two different times takes part: the time by which its times would
// have to move to bring its midpoint level with the fitted centre. Lines that are no
// timings of a chord (a miss "M", a star not seen "C", a predicted point "P") stay out,
// of the list and of the mean: their two times bound a watch or a prediction, not the
// shadow's passage, so their "offset" measures nothing, and taken into the mean it would
// shift the offset of every observed chord.
TimeBaseOffsets GetOffsets(const ChordReduction& reduction, const std::vector<std::string>& lines,
                           const FittedCentre& centre);
// The text of the window: the words of caution, then one line per chord.
std::string TimeOffsetText(const TimeBaseOffsets& offsets);

// ---- Closest times of misses ----------------------------------------------------------

struct ClosestTime {
  size_t line = 0;        // index in the observer list when listed
  std::string listed;     // the line as it stood when listed
  double offset = 0;      // seconds from the D time to the closest approach (negative: earlier)
  std::string item;       // the list item: record number, offset with one decimal
};
// Misses ("M") and observers who did not see the star ("C") with a D point.
std::vector<ClosestTime> GetClosestTimes(const ChordReduction& reduction, const std::vector<std::string>& lines,
                                         const FittedCentre& centre);
// Why GetClosestTimes lists nothing, for the window to say: no observations, none
// reduced, no miss or star not seen in the report, or none of them with a plotted D point.
std::string NoClosestTimesReason(const ChordReduction& reduction, const std::vector<std::string>& lines);
// The line with its D time moved by `offset` seconds (the time shift of columns 115-119 not
// included) written into both the D and the R time fields (columns 75-83 and 94-102) to
// 0.1 s; everything else unchanged. Nothing (and the reason in *why) when the time would
// fall before 0 h UT of the event date, or beyond what the two-digit hour field holds.
std::optional<std::string> CorrectedLine(std::string_view line, double offset, std::string* why);

// ---- O-C of predicted points ----------------------------------------------------------

struct PredictionOffset {
  size_t line = 0;
  bool hasPoint = false;  // false: the line has no D point to measure
  double dT = 0;          // seconds from the predicted point to the closest approach
  double dist = 0;        // km, signed perpendicular distance from the fitted centre's track
};
// Predicted points ("P") whose plot code is blank ("Plot both").
std::vector<PredictionOffset> ListPredictionOffsets(const ChordReduction& reduction,
                                                    const std::vector<std::string>& lines,
                                                    const FittedCentre& centre);
// The text of the window; empty when there is no predicted line.
std::string PredictionOffsetText(const std::vector<PredictionOffset>& offsets, const std::vector<std::string>& lines);
// Why ListPredictionOffsets lists nothing, for the window to say: no observations, no
// predicted point in the report, none reduced, or none of them plotted as "Plot both".
std::string NoPredictionOffsetsReason(const ChordReduction& reduction, const std::vector<std::string>& lines);

}  // namespace tarven
