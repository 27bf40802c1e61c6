#pragma once
// Event summaries: every accepted event of an event file as one fixed-column line, local
// (for the observer site of the selection window) or global, kept in program-wide arrays
// that the summary window sorts, lists and saves.
//
// Columns of a line (from 1): 1-13 date, 14-16 hour, 17-21 minutes, 22-27 diameter (km),
// 28-33 apparent diameter ("), 34-39 maximum duration (s), 42-45 star magnitude, 47-50
// magnitude drop, 51-55 elongation from the Sun, 56-59 illuminated percentage of a
// planet (50 (1 + cos phase angle)), 61-77 star identifier, 79-99 object (number field, then the name). Global
// summary: 100-109 the longitude range from which a planet event is visible. Local
// summary: 100-104 the star's altitude at the site, then the site's distance from the
// centre line (105-110, km rounded to tens) or the apparent distance of object and star
// (105-109, arcseconds). A number too wide for its columns keeps them and a blank before it,
// written with fewer decimals or an exponent (TableNumberField: Jupiter's 142984 km as
// "143e3"), never cut to its last digits.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/current_event.h"

namespace tarven {

// Most lines a summary holds.
inline constexpr int32_t kSummaryLimit = 40000;

// The program-wide summary: the lines in reading order, the Julian day of the time each
// shows, and the display order (position k shows line SummaryIndex[k]). The arrays hold
// kSummaryLimit + 1 entries and are never reallocated; SummaryCount says how many are
// in use, and a new run overwrites from index 0.
struct SummaryState {
  SummaryState();
  std::vector<std::string> SummaryLine;
  std::vector<double> SummaryJD;
  std::vector<int32_t> SummaryIndex;
  int32_t SummaryCount = 0;
  std::string SummaryHeading;
  bool GlobalSummary = false;
};

SummaryState& Summary();

// A whole-degree longitude (east positive) folded in place into -180..+180 and written
// in 4 characters: the absolute value right-aligned in 3, then "W" (negative) or "E".
std::string FormatLongitude(int16_t& degrees);

// "Event Summary for Longitude <lon>   Latitude <lat>" with the site texts trimmed.
std::string SummaryHeadingText(std::string_view longitude, std::string_view latitude);

// The summary line of the current event and the Julian day (UT) of the time it shows: the
// event's time, or in a local summary the time of closest approach at the site. The date
// and time columns show that moment: minutes that round to 60.0 carry into the hour, and
// the hour into the date. `apparentDistance` (the selection window's "Distance of asteroid
// from star" ticked) chooses the last column of a local summary.
std::string SummaryLineOf(const CurrentEvent& ev, bool global, bool apparentDistance, double& jd);

// Stores the line of the current event at index SummaryCount (identity display order).
// Returns false when the summary has now reached kSummaryLimit lines.
bool AddSummaryLine(SummaryState& s, const CurrentEvent& ev, bool apparentDistance);

// "Only 40000 events can be included"
std::string SummaryLimitMessage();

enum class SummarySort {
  Date,              // Julian day, ascending (then the repeated lines are removed)
  Diameter,          // columns 22-27, descending
  ApparentDiameter,  // columns 28-33, descending
  Duration,          // columns 34-39, descending
  StarMagnitude,     // columns 41-45, ascending
  MagnitudeDrop,     // columns 46-50, descending
  Elongation,        // columns 51-55, descending
  Distance,          // from column 105 to the end of the line (105-110 or 105-109), ascending
  Name,              // text of columns 86-100, ascending, then by date
  Number,            // text of the number field (columns 79-84), ascending, then by date
  StarNumber,        // text of columns 61-79, ascending
};

// Sorts the display order (SummaryIndex) with the program's Shell sort, starting from the
// order the previous sort left; the lines stay where they are. `atGap` sees each gap
// (progress). The date sort does not remove repeats: call RemoveRepeatedLines after it.
void SortSummary(SummaryState& s, SummarySort key, const std::function<void(size_t gap)>& atGap = {});

// Removes every line that equals, from column 56 to its end, the line read right after it
// (of a run of repeated lines the last read stays); the remaining lines keep their order,
// their Julian days and their places in the display order. Linear in the count.
void RemoveRepeatedLines(SummaryState& s);

// The summary as the window shows and saves it: the headings, then the lines in display
// order with an empty line after every fifth; or, with `listRepeatedStars`, only the pairs
// of neighbouring lines with the same star and different objects, each pair earlier first
// and followed by an empty line. Every line ends in CR LF. `apparentDistance` chooses the
// unit shown over the last column of a local summary.
std::string FormatSummary(const SummaryState& s, bool listRepeatedStars, bool apparentDistance);

}  // namespace tarven
