#pragma once
// One observer's report of an event: the 149-character observation line.
//
// Columns (from 1): 1-3 record number; 4-40 observer; 42-51 east longitude (sign and
// degrees 42-45, minutes 46-47, seconds 48-51); 53-61 latitude (53-55, 56-57, 58-61);
// 63-66 altitude in metres; 67 datum code; 68-70 aperture in cm; 71-74 telescope,
// stability, transparency and time-source codes; 75-93 the disappearance (hour, minute,
// seconds, flag, accuracy, personal equation, weight); 94-112 the reappearance likewise;
// 113 method code; 114 plot code; 115-119 time shift in seconds; 120-149 free text.
//
// The codec works on the observer fields of the record window as plain texts and list
// choices, so that it can be used and tested without the window. A list choice is the
// index of the chosen entry, -1 when no entry is chosen (typed text that matches no entry).
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>


namespace tarven {

struct NumberColumns;  // observations/report_text.h

constexpr size_t kObservationLineLength = 149;

// Entries of the record window's lists, in list order; the index of an entry is its code.
inline constexpr std::array<const char*, 6> kDatumEntries = {"WGS84", "NAD1927", "EP1950", "Tokyo", "GBSN80", "?"};
inline constexpr std::array<const char*, 8> kTelescopeEntries = {
    "", "Refractor", "Newtonian", "Schmidt-Cassegrain", "Dobsonian", "Binoculars", "Other", "None"};
inline constexpr std::array<const char*, 4> kStabilityEntries = {"", "Steady", "Slight flickering",
                                                                 "Strong flickering"};
inline constexpr std::array<const char*, 8> kTransparencyEntries = {
    "", "Clear", "Fog", "Thin cloud <2", "Thick cloud >2", "Broken cloud", "Star faint", "Averted vision"};
inline constexpr std::array<const char*, 9> kTimeSourceEntries = {"",
                                                                  "GPS - video inserted",
                                                                  "GPS - other linking",
                                                                  "Video + audio time signal",
                                                                  "Tape Recorder + time signal",
                                                                  "Eye-ear + time signal",
                                                                  "Stopwatch",
                                                                  "Radio broadcast - calibrated",
                                                                  "Other"};
inline constexpr std::array<const char*, 8> kMethodEntries = {"Visual, PE applied by observer",
                                                              "Visual, standard PE applied",
                                                              "Visual, no PE applied",
                                                              "Video with frame analysis",
                                                              "Video, photo or photoelectric",
                                                              "Only duration timed",
                                                              "Drift scan methods (CCD, Photo)",
                                                              "Preliminary times only"};
inline constexpr std::array<const char*, 4> kPlotCodeEntries = {"Plot both", "Plot D only", "Plot R only",
                                                                "Plot none"};
inline constexpr std::array<const char*, 7> kWeightEntries = {"", "0", "1", "2", "3", "4", "5"};

// Datum codes by entry: blank (WGS84), N, E, T, G, * (no datum given).
inline constexpr std::string_view kDatumCodes = " NETG*";
// Plot codes by entry: blank (both), y (D only), z (R only), x (none).
inline constexpr std::string_view kPlotCodes = " yzx";

enum SiteFormatChoice { kSiteDms = 0, kSiteDegreesDecimalMinutes = 1, kSiteDecimalDegrees = 2 };
enum HeightUnitChoice { kHeightMetres = 0, kHeightFeet = 1 };

// The observer fields of the record window.
struct ObserverFields {
  std::string Name;
  int SiteFormat = kSiteDms;
  // Degrees, minutes, seconds.
  std::string LongD, LongM, LongS, LatD, LatM, LatS;
  // Degrees and decimal minutes.
  std::string LongDDecM, LongMDecM, LatDDecM, LatMDecM;
  // Decimal degrees.
  std::string LongDecDeg, LatDecDeg;
  int HeightUnit = kHeightMetres;
  std::string Alt, AltFeet;
  int Datum = 5;
  std::string Aperture;
  int Telescope = 0, Stability = 0, Transparency = 0, TimeSource = 0;
  // Disappearance: hour, minute, seconds, accuracy, personal equation, weight text.
  std::string TdH, TdM, TdS, ErrorD, PEd, WeightD;
  // Reappearance likewise.
  std::string TrH, TrM, TrS, ErrorR, PEr, WeightR;
  bool Miss = false, Cloudy = false, Predicted = false, SecondStar = false;
  int Method = 0, PlotCode = 0;
  std::string Slide, Text;
};

// Columns 4-149 (146 characters) built from the fields. Writes back to the fields what
// the window then shows: the site boxes of the other two formats converted from the
// chosen one, the metres box when feet are chosen, and entry 0 of the method and plot
// lists when they had no entry. A number box holding a "." alone is emptied first
// (HoldsPointAlone).
std::string EncodeObservation(ObserverFields& fields);

// The three parts of a D or R time, in their order on the line and in the window.
enum class TimePart { Hour, Minute, Seconds };
// A D or R time is whole (hour, minute and seconds given) or wholly empty (no time, as for
// a miss or a star not seen). A part holding nothing but blanks, or a "." alone (the empty
// seconds "  .  " as a line holds them), is empty. The first empty part of a time that is
// neither; nullopt for a whole or an empty time.
std::optional<TimePart> PartialTimeGap(std::string_view hour, std::string_view minute, std::string_view seconds);

// True when none of the three fields of a line's time is blank (holds nothing but blanks
// and tabs): the reduction then reads them as a time, each field as a number (a "." alone
// as 0); a time with a blank field gives it no point.
bool TimeFieldsRead(std::string_view hour, std::string_view minute, std::string_view seconds);

// A time of a line that is neither whole nor empty: the event ('D' or 'R'), its first empty
// part, and its three fields as the line holds them.
struct PartialLineTime {
  char event;
  TimePart gap;
  std::string hour, minute, seconds;
};
// The D time, then the R time, of `line` that is neither whole nor empty (PartialTimeGap),
// or that the reduction reads as a time although it is not whole: fields holding a "."
// alone each (" . .  .  ", read as 0h 0m 0s), which lack all three parts.
std::vector<PartialLineTime> PartialTimesOf(std::string_view line);

// "" when the fields hold anything of an observer (a name, a site in the chosen format, a
// time, a tick of "Miss" or "Not seen", a free text); for a form left empty, the message
// naming what a line needs. Site and time boxes count only with a number other than 0 in
// them: the "+  0" and "  . " of an empty line decoded are nothing.
std::string MissingObserverDetails(const ObserverFields& fields);

// The site in degrees, minutes and seconds: the dms boxes, or those converted from the
// dm.m or d.dd boxes when that format is chosen, exactly as EncodeObservation converts them.
struct SiteDmsTexts {
  std::string LongD, LongM, LongS, LatD, LatM, LatS;
};
SiteDmsTexts SiteInDms(const ObserverFields& fields);

// Fills the fields from a line (a shorter line reads as padded with blanks). The site
// format, the height unit and (when column 114 holds no plot code) the plot list keep
// their values.
void DecodeObservation(std::string_view line, ObserverFields& fields);

// Why `line` is no sound observation line, in the one wording of a damaged field, `where`
// naming the file and the line: the first field that must hold a number (the record
// number, the site, the altitude, the aperture, the times with their accuracies, personal
// equations and weights, the time shift) and does not, or holds one outside what it can
// mean (a code that names no entry of its list, a site beyond -180 to 360 east or -90 to
// 90 north); "" for a sound line. Blank fields (and the "  .  " of empty seconds) are
// sound, and so is a line shorter than 149 characters unless it ends inside a field that
// has begun (it was cut). `older`: a line of the older layout, without columns 68-74 (its
// later fields stand 7 columns earlier).
std::string ObservationLineDamage(std::string_view line, std::string_view where, bool older = false);

// The number fields of a line as ObservationLineDamage checks them (current layout), in
// column order: the one table of their ranges, also for the record window's boxes.
std::span<const NumberColumns> ObservationLineNumberColumns();

// Why an observer line of the oldest layout (one short line per observer: name 1-16,
// longitude 17-26, latitude 27-35, altitude 36-39, disappearance 40-48, reappearance
// 49-57) is no sound one, as ObservationLineDamage says it of a current line: the same
// fields with the same ranges, in their columns of that layout; "" for a sound line.
std::string OldestObserverLineDamage(std::string_view line, std::string_view where);
// One observer line of the oldest layout as a current observation line numbered `number`:
// each field copied to its current columns, the seconds placed so that their first "."
// falls on the point column of the current field (digits that do not fit are cut).
std::string ConvertOldestLine(std::string_view oldLine, int number);

// The record number of columns 1-3: right-justified, the last three digits kept.
std::string RecordNumber(int number);

// A line padded with blanks (or cut) to 149 characters.
std::string NormalisedLine(std::string_view line);

// The D and R flags of a line mark an event of the second star of a double star.
bool HasSecondStarEvent(std::string_view line);

}  // namespace tarven
