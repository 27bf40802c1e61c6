#pragma once
// The one-off star list "\starcats\SpecialForAsteroids.dat": a text file of 80-column
// lines (CR LF), one star a line, J2000 places and proper motions:
//
//   1-20 identifier          22-23 RA h   24-25 RA m   26-32 RA s (4 decimals)
//   34-41 PM in RA, s/yr     43 sign of Dec   44-45 Dec deg   46-47 Dec '   48-53 Dec " (3 dec.)
//   55-62 PM in Dec, "/yr (read from 55-61)   63-68 parallax "   70-74 mag v   76-80 mag p
//
// The editor keeps the lines in a list ordered by their text without regard to letter
// case; the picker hands the chosen star to the searches as the OneOff values.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_problem.h"
#include "common/files.h"

namespace tarven {

inline constexpr const char* kOneOffFile = "\\starcats\\SpecialForAsteroids.dat";
constexpr size_t kOneOffLineLength = 80;
// Files of this many bytes or fewer are taken as empty.
constexpr size_t kOneOffMinimumFileLength = 50;

// The texts of the editor's twelve boxes.
struct OneOffBoxes {
  std::string Identifier;  // txtIdentifier
  std::string RH, RM, RS;  // txtRH, txtRM, txtRS
  std::string MuRA;        // txtMuRA, seconds of time per year
  std::string DD, DM, DS;  // txtDD (sign and degrees), txtDM, txtDS
  std::string MuDec;       // txtMuDec, arcseconds per year
  std::string Parallax;    // txtParallax, arcseconds
  std::string Mv, Mp;      // txtMv, txtMp
};

// The star of a line, as the searches use it (the OneOff values).
struct OneOffStar {
  std::string ID;         // columns 1-20 as they stand
  double RA = 0;          // radians, J2000
  double Dec = 0;         // radians, J2000
  float PMRA = 0;         // radians per year
  float PMDec = 0;        // radians per year
  float Parallax = 0;     // radians
  float Mv = 0, Mp = 0;   // magnitudes
};

// The 80-column line of the boxes (each number read with the leading-number parser),
// each number with the decimals of its field, or with more where the value needs them and
// the field has room: what a line held comes back with the same values.
std::string EncodeOneOffLine(const OneOffBoxes& boxes);
// The boxes showing a line: the identifier without its trailing blanks, every other box its
// columns as they stand. A short line reads as if padded with blanks.
OneOffBoxes DecodeOneOffLine(std::string_view line);
// True when each of the six coordinate boxes holds a number as the readers take it (an
// optional sign, blanks allowed after it, digits with at most one decimal point, an
// optional exponent); in the degrees box, after its
// sign (the degree columns of a line may hold a sign of their own: "++6"). The other boxes
// are not tested.
bool ValidateOneOffBoxes(const OneOffBoxes& boxes);
// The star of a line.
OneOffStar DecodeOneOffStar(std::string_view line);

// Position at which `line` joins a list kept in order without regard to letter case
// (after any equal entries).
size_t OneOffInsertPosition(const std::vector<std::string>& lines, std::string_view line);

// The lines of the one-off file in list order, as the file holds them: no lines when the
// file is missing or holds 50 bytes or fewer; lines of blanks are passed over. Line ends
// CR LF, LF or CR, a last line without its line end and a UTF-8 byte-order mark at the
// start (ReadTextFile) are read.
std::vector<std::string> LoadOneOffList(const fs::path& file);
// The range of each number field of a line (columns from 1, both included), one table for
// the readers and the editor: what the editor adds is what the readers take.
struct OneOffFieldRule {
  const char* name;  // as messages name the field: "right ascension hours"
  size_t from, to;
  double lo, hi;
  bool blankAllowed;  // a blank field reads as 0 (proper motions, parallax, magnitudes)
  bool whole;
  bool leftAligned = false;  // written left-aligned (the proper motions): a line whose end
                             // blanks were removed may end inside it
};
extern const std::array<OneOffFieldRule, 11> kOneOffFieldRules;
// What is wrong with one line, "" when it is sound: characters beyond column 80 other than
// blanks, a line shorter than 80 columns that ends inside a right-aligned field that has
// begun (a shorter line is otherwise read as if padded with blanks: a text editor may have
// removed the blanks at its end), a number field that is not a number, not finite or
// outside its range (kOneOffFieldRules), a declination sign other than "+", "-" or blank,
// or a declination beyond the pole. The message names the file, the line (line
// `lineNumber` of `file`), the field and what it holds.
std::string OneOffLineProblem(std::string_view line, const fs::path& file, size_t lineNumber);
// What keeps the editor's boxes from being added or replaced, nothing when nothing does: a
// number box that is not a number, not whole where the field is, or outside its field's
// range, by the readers' rules, or a declination beyond the pole, checked on the boxes as
// typed (and named as typed) and on the line they make. The message names the field and
// what it holds; the editor's box of the field is named (txtRH ... txtMp).
BoxProblem OneOffBoxesProblem(const OneOffBoxes& boxes);
// What is wrong with the one-off file: "" when it is missing, taken as empty (50 bytes or
// fewer) or every line (lines of blanks aside) is sound (OneOffLineProblem); else the
// message of its damaged line (bytes appended, a line cut short, a damaged field), or,
// when several are damaged, one message listing them (ListedLines).
std::string OneOffListProblem(const fs::path& file);
// Writes the lines in the order given, each ending in CR LF, replacing the file.
bool SaveOneOffList(const fs::path& file, const std::vector<std::string>& lines, std::string* error = nullptr);

}  // namespace tarven
