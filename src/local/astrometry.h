#pragma once
// Astrometry of one event: fresh positions of the asteroid and of the star, kept in two
// files of the program folder's `asteroid` folder named by the event date, the asteroid
// file "yyyymmdd.ast" and the star file "yyyymmdd.str".
//
// Each line is fixed-width 8-bit text followed by a carriage return (13) alone, so a
// file is also a file of fixed records of 55 (asteroid) or 57 (star) bytes. Columns of
// an asteroid line; a star line has a six-column star number in front instead of the
// four-column asteroid number, every later column moved right by 2:
//   1-4    asteroid number            39-41  observatory code (IAU/MPC, numeric)
//   5-8    year                       42     weight, one digit 1 to 5
//   9-10   month                      43-48  dX } offsets from the prediction on the
//   11-18  day with fraction (UT)     49-54  dY } fundamental plane, Earth radii, written
//   19-20  RA hours (J2000)                      by the path correction: "0.123",
//   21-22  RA minutes                            "-0.123", left-aligned; blank when
//   23-28  RA seconds                            not computed or rejected
//   29-31  Dec degrees (a "-" anywhere in them makes the declination south)
//   32-33  Dec minutes
//   34-38  Dec seconds
// Every field is left-aligned, blank-padded text read with the leading-number parser.
// A star file with no star position holds one line: the star number padded to 56.
//
// Positions come from the entry window, typed or decoded from files of observation
// lines in the 80-column format of the Minor Planet Center.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_problem.h"
#include "common/files.h"

namespace tarven {

enum class AstrometryKind { Asteroid, Star };

inline constexpr size_t kAsteroidLineLength = 54;
inline constexpr size_t kStarLineLength = 56;
// Offsets of this size or more (Earth radii, in either component) are written blank by the
// correction and read as no offset.
inline constexpr double kOffsetLimit = 3;

// 54 or 56 characters before the carriage return.
size_t AstrometryLineLength(AstrometryKind kind);
// 4 (asteroid number) or 6 (star number).
size_t AstrometryNumberWidth(AstrometryKind kind);
// Column (from 1) of dX: 43 or 45; dY follows in the next six columns.
size_t OffsetColumn(AstrometryKind kind);

// The fields of a line as they stand; a short line gives short or empty fields.
struct AstrometryRecord {
  std::string number, year, month, day;
  std::string raHours, raMinutes, raSeconds;
  std::string decDegrees, decMinutes, decSeconds;
  std::string code, weight, dX, dY;
};
AstrometryRecord SplitAstrometryLine(std::string_view line, AstrometryKind kind);

// The nine position fields (year to Dec seconds) of a line or of the entry boxes, checked
// before they become numbers: each is blank or one number within its range. Year a whole
// number 1000-9999 and month 1-12 (digits only); day from 1 to below one more than the
// days of that month; RA hours from 0 to below 24; minutes and seconds from 0 to below 60;
// Dec degrees (a sign allowed) at most 90 in size, the whole declination at most 90
// degrees. `field` is the first field that fails (0-8, -1 when none), `message` says why,
// naming the field ("The month \"13\" is not ...").
struct PositionFieldCheck {
  int field = -1;
  std::string message;
};
PositionFieldCheck CheckPositionFields(const std::array<std::string, 9>& fields);

// What is wrong with the position of a line, naming the field, or "" when every field
// reads within its range: the nine position fields as above, the observatory code (a
// value 0-999; letters read as 0, a code without a site) and the weight (blank, or 1-5).
std::string AstrometryRecordProblem(const AstrometryRecord& record);
// What is wrong with the offset columns of a line, or "": dX and dY are blank or numbers
// below 3 Earth radii in size, as the correction writes them.
std::string AstrometryOffsetProblem(const AstrometryRecord& record);

// The numbers of a line. A line with a problem (AstrometryRecordProblem) is no position:
// `valid` is false and every number 0. Offset columns with a problem read as no offset
// (0, 0): the correction rewrites them.
struct AstrometryPosition {
  bool valid = true;
  int year = 0, month = 0;  // rounded
  double day = 0;           // day of the month with its fraction, UT
  double ra = 0, dec = 0;   // radians, J2000
  int code = 0;             // observatory code
  int weight = 0;
  double dX = 0, dY = 0;    // Earth radii; 0 when blank
};
AstrometryPosition ReadAstrometryPosition(const AstrometryRecord& record);

// ---- Entry -------------------------------------------------------------------------

// Widths of the ten observation boxes: year, month, day, RA hours, minutes, seconds,
// Dec degrees, minutes, seconds, observatory code.
inline constexpr std::array<size_t, 10> kObservationFieldWidths = {4, 2, 8, 2, 2, 6, 3, 2, 5, 3};
using ObservationFields = std::array<std::string, 10>;

// Each box trimmed, blanks appended and cut to its width (a month typed "6" becomes "6 ").
void ValidateFields(ObservationFields& fields);

// What the add buttons take: the number box of the kind (asteroid number, or star number
// with "?" for a star outside the PPM), the ten observation boxes and the weight box.
struct AstrometryEntry {
  std::string number;
  ObservationFields fields;
  std::string weight;
};

// The number boxes of the event, checked before a line or a file takes their text: "" when
// it is what the field can mean, else why not, naming the box. The asteroid number: a
// whole number from 1 to 9999 (the four columns). The star number: a PPM number, a whole
// number from 1 to 999999 (the six columns), or "?" for a star not in the PPM; blank only
// where `blankAllowed` (the placeholder line of a star file without positions).
std::string AsteroidNumberProblem(std::string_view text);
std::string StarNumberProblem(std::string_view text, bool blankAllowed);

// The line of an entry, or why it is refused (the box to put the focus on, the warning
// text and its title). Checks in order: the number (asteroid: value 0, then
// AsteroidNumberProblem; star: not "?" and value 0, then StarNumberProblem: "12abc" is
// refused, not read as 12), the observatory code (a whole number 1 to 999), the weight
// (one digit 1 to 5: a longer text would run into the offset columns), then the nine
// position boxes (CheckPositionFields). The box refused is named by its object name in the
// entry window: txtAsteroid or txtPPM (the number), txtRecord(1) to txtRecord(9) (the
// position), txtRecord(10) (the code), txtRecord(11) (the weight); empty when the entry is
// sound. The line holds the padded boxes, the code, the weight and blank offsets.
struct AstrometryEntryCheck {
  std::string box;
  std::string message, title;
  BoxProblem Refusal() const { return {message, box}; }
  std::string line;
  ObservationFields padded;  // the boxes after ValidateFields (when the checks passed)
};
AstrometryEntryCheck MakeAstrometryLine(AstrometryKind kind, const AstrometryEntry& entry);

// ---- Observation lines in the 80-column format --------------------------------------

// The boxes a line decodes into, each start column moved left by `shift` (the window's
// "Move input record right by"): year 16-19, month 21-22, day 24-31 (two digits, the
// point and five decimals), RA 33-34, 36-37, 39-44, Dec 45-47, 49-50, 52-56, code 78-80.
// The code goes into its box only when the columns hold a numeric code 001-999; blank
// columns leave the box as it was (the observer's code stays set for the next lines), and
// anything else (a letter code such as "G96", "000") is refused: the box is to be emptied
// and `codeMessage` says why.
struct DecodedObservation {
  std::array<std::string, 9> position;
  enum class Code { Blank, Numeric, Refused };
  Code codeKind = Code::Blank;
  std::string code;         // the three columns as they stand
  std::string codeMessage;  // for a refused code
};
DecodedObservation DecodeObservationLine(std::string_view line, int shift);

// The items of an input file as the entry window lists them. Lines end at a carriage
// return, with or without a following line feed. A file without any carriage return
// (lines ending in a line feed alone, or no line end at all) is cut after each line feed,
// each piece keeping its line feed, and the text after the last line feed is a last item
// (empty when the file ends with a line feed). An empty file gives no item.
std::vector<std::string> SplitObservationFile(std::string_view bytes);

// ---- Files --------------------------------------------------------------------------

// "\asteroid\" + year + month and day with a leading zero: the base name of the files of
// an event date, without extension (relative to the program folder).
std::string AstrometryBaseName(std::string_view year, std::string_view month, std::string_view day);
// A date the files can be named by: a four-digit year, month 1-12, day 1-31.
bool ValidAstrometryDate(std::string_view year, std::string_view month, std::string_view day);

// A star line that holds a position: its text from column 10 on has a value above 0
// (the placeholder line has none).
bool IsStarPosition(std::string_view line);
// The line a star file gets when it has no star position: the star number (trimmed)
// padded with blanks to 56.
std::string StarPlaceholderLine(std::string_view starNumber);

// The lines of an astrometry file and whether it holds whole records of its kind. This
// program ends each line with a carriage return; a text editor may have left LF or CR LF
// instead, the last line without its end, blank lines after the last, the blanks at the
// end of a line removed, a UTF-8 byte-order mark in front: all read as the same lines.
struct AstrometryFileContents {
  bool exists = false;
  // Without their line ends, a shorter line with blanks appended to its full length.
  std::vector<std::string> lines;
  // Empty when no line is longer than the length of the kind, none of another length
  // holds a tab with text after it among its columns (TabMovingColumns: the fields after
  // it are out of their columns; in a line of all its columns a tab moved nothing and is
  // read as a byte of its field) and every line with a position reads within its ranges
  // (AstrometryRecordProblem); otherwise the first thing wrong, naming the file and the
  // line (and the field, the tab's column, or the blanks that follow the line's columns).
  std::string problem;
  bool fieldProblem = false;  // the problem is a field out of range, not the layout
  bool tabProblem = false;    // the problem is a tab among the columns
  // The first line whose offset columns hold no offset (AstrometryOffsetProblem), naming
  // the file, the line and the column; "" when there is none. Readers of the offsets
  // refuse such a file; the correction rewrites the columns.
  std::string offsetProblem;
};
// The lines of the text of a file without its byte-order mark.
AstrometryFileContents ParseAstrometryFile(std::string_view bytes, AstrometryKind kind, std::string_view name);
// Reads `path` through ReadTextFile (a byte-order mark skipped); a missing file is not
// created (exists false, no lines, no problem).
AstrometryFileContents ReadAstrometryFile(const fs::path& path, AstrometryKind kind);

// What the entry window's lists take from the files of an event: every line of the
// asteroid file, the star lines that hold a position, and, when the star file holds no
// position, the star number of its placeholder line (for the star number box, from which
// a save writes the placeholder again).
struct AstrometryLists {
  std::vector<std::string> asteroid, star;
  std::string placeholderStar;  // trimmed; "" when the star file has positions or none
};
AstrometryLists ListsOfFiles(const AstrometryFileContents& asteroid, const AstrometryFileContents& star);

// The text of a file: every line followed by a carriage return.
std::string AstrometryFileText(const std::vector<std::string>& lines);

// The backup of a replaced file: its name with ".bak" appended.
fs::path AstrometryBackupPath(const fs::path& path);

// Saving the entry window's lists. The asteroid file is written when the asteroid list
// holds a line (else an earlier file of the date stays as it is); the star file always,
// with the placeholder line when the star list is empty. A file is written only when
// its text changes; the file it replaces is first kept as its backup, and the new text
// goes through a temporary file and a rename.
struct AstrometrySaveFile {
  fs::path path;
  bool write = false;
  std::string text;                // the new text
  bool exists = false;
  std::string previous;            // the text it replaces
  std::vector<std::string> lost;   // positions of the file the new text leaves out
};
struct AstrometrySavePlan {
  AstrometrySaveFile asteroid, star;
  bool LosesPositions() const { return !asteroid.lost.empty() || !star.lost.empty(); }
};
// `removed`: lines the user deleted on purpose; they do not count as lost. A position is
// compared without its offset columns (the correction rewrites them).
AstrometrySavePlan PlanAstrometrySave(const fs::path& asteroidFile, const fs::path& starFile,
                                      const std::vector<std::string>& asteroidLines,
                                      const std::vector<std::string>& starLines, std::string_view starNumber,
                                      const std::vector<std::string>& removed);
// Carries out the plan; false with the reason when a file cannot be written (a file
// written before the failure stays written, the failed one is unchanged).
bool SaveAstrometry(const AstrometrySavePlan& plan, std::string* error);
// What a save carried out, for the message after it: the event date that names the files
// and, for each file, its name and whether it was written (with its positions), kept as it
// was (its text unchanged), or not written (no asteroid position in the list).
std::string AstrometrySaveReport(const AstrometrySavePlan& plan, std::string_view year, std::string_view month,
                                 std::string_view day);

}  // namespace tarven
