#pragma once
// The Delta T tables of the program folder, which the user keeps up to date in the
// Delta T editor and from which the positional astronomy component takes Delta T:
//   DeltaT.dat   Delta T = TT - UT by year: entries of two fields, year text and Delta T
//                in seconds; written from the latest year to the earliest, but read in
//                any order (the Delta T editor's list keeps its lines sorted as text, so
//                a year 800 added to a table of 1657 to 2023 comes before 2023 when the
//                list is written last line first).
//   DeltaTA.dat  TAI - UTC and dUT1 = UT1 - UTC from a date on: entries of three fields,
//                the date as a year text "yyyy.0", "yyyy.25", "yyyy.5" or "yyyy.75"
//                (January 1, April 1, July 1, October 1), TAI - UTC and dUT1 in seconds;
//                written from the earliest date to the latest.
// Both are plain text read as a list of fields: a field ends at a comma or a line end, a
// text field may be enclosed in double quotes, numbers use "." as the decimal point.
// The editor writes one field per line, each line ended by CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

// Names in the program folder (matched without regard to letter case): the files are
// read under the first pair of names and written under the second.
inline constexpr const char* kDeltaTFileRead = "\\DeltaT.dat";
inline constexpr const char* kDeltaTAFileRead = "\\DeltaTA.dat";
inline constexpr const char* kDeltaTFileWrite = "\\deltat.dat";
inline constexpr const char* kDeltaTAFileWrite = "\\deltata.dat";

struct DeltaTEntry {
  std::string year;   // year text as stored
  float deltaT = 0;   // TT - UT, seconds
  std::string deltaTText;  // the Delta T field as stored
};

struct DeltaTAEntry {
  std::string year;        // date text as stored ("1972.5")
  float taiMinusUtc = 0;   // seconds
  float dUT1 = 0;          // UT1 - UTC, seconds
  std::string taiMinusUtcText, dUT1Text;  // the two value fields as stored
};

// The fields of a table file: split at commas and line ends, blanks around a field
// removed, a field enclosed in double quotes taken without them (it may then hold a
// comma). Blank lines give no field.
std::vector<std::string> ReadListFields(std::string_view text);
// The same with the line (from 1) each field stands on.
struct ListField {
  std::string text;
  size_t line = 0;
};
std::vector<ListField> ReadListFieldLines(std::string_view text);

// Entries of file texts, in file order, the values read with the leading-number parser.
// A trailing incomplete entry is ignored. Whether the entries can be used at all is
// DeltaTTextFault's question.
std::vector<DeltaTEntry> ParseDeltaTText(std::string_view text);
std::vector<DeltaTAEntry> ParseDeltaTAText(std::string_view text);

// What every field of the tables must hold. Delta T and TAI - UTC: a number of seconds
// within +-kDeltaTLimit (beyond any Delta T, past or to come); dUT1 within +-kDUT1Limit
// (UTC is kept within 0.9 s of UT1); a DeltaT.dat year: a whole year from -9999 to 9999;
// a DeltaTA.dat date: a quarter day (IsLeapSecondYear) of such a year.
inline constexpr double kDeltaTLimit = 100000;
inline constexpr double kDUT1Limit = 1;

// Why a table file's text cannot be used, "" when it can. The entries may stand in any
// order, and a year (or date) may come more than once: the later entry in the file
// counts (TableEntriesInTimeOrder). One damaged field, or an entry the file ends within,
// makes the whole table unusable, since it means that the fields no longer stand in
// their places: a line more or less shifts the values into the year fields, where a
// Delta T of "69.17" is no whole year and a TAI - UTC of "10" no quarter day. The message
// names the file (`file`), the line and the field: "DeltaT.dat, line 3: the year field
// holds "69.17", which is not a whole year."
std::string DeltaTTextFault(std::string_view text, std::string_view file);
std::string DeltaTATextFault(std::string_view text, std::string_view file);

// The positions (in file order) of the entries a table uses, in time order: a year given
// more than once counts with its later entry, the earlier ones are left out (`dropped`
// gets their positions, in file order). `years` are the entries' year or date texts, read
// with the leading-number parser.
std::vector<size_t> TableEntriesInTimeOrder(const std::vector<std::string>& years,
                                            std::vector<size_t>* dropped = nullptr);

// The checks of the editor's boxes, with the limits above; "" when the text may be stored,
// else the fault for BoxFieldMessage. The Delta T year is checked as the list line keeps
// it (DeltaTYearOfBox).
std::string DeltaTYearFault(std::string_view year);
// The year a Delta T year box stands for: a year typed with a fraction is its whole year,
// the text before the point ("2005.5" gives "2005", "-500.5" "-500"); any other text is
// kept whole ("1.5e3", "2005.5x"), for DeltaTYearFault to judge; the text trimmed.
std::string DeltaTYearOfBox(std::string_view year);
std::string DeltaTValueFault(std::string_view value);
std::string DeltaTADateFault(std::string_view date);
std::string TaiMinusUtcFault(std::string_view value);
std::string DUT1Fault(std::string_view value);
// True when two year or date texts of a table name the same year (as numbers: "800" and
// "800.").
bool SameTableYear(std::string_view a, std::string_view b);

// The tables of the program folder; nullopt when the file is missing or unreadable.
std::optional<std::vector<DeltaTEntry>> ReadDeltaTFile();
std::optional<std::vector<DeltaTAEntry>> ReadDeltaTAFile();

// The decimal text of a 32-bit number as the tables show it: the shortest text (no
// exponent) that reads back as the same number ("69.184", "37", "-0.5", "1.9999944").
std::string TableNumberText(float value);
// A dUT1 as the TAI - UTC line shows it: with 2 decimals ("0.50", "-0.04"), or, for a
// number that 2 decimals would change, the shortest text that reads back as it.
std::string DUT1Text(float value);

// The editor's list lines, which are also what Save writes back. No text is cut: a year
// -2000 or a date "002017.25" is kept whole (a line keeps what the reader accepts).
// Delta T line: the trimmed year padded with blanks to 4 characters, "  :  ", the trimmed
// Delta T text.
std::string DeltaTLine(std::string_view year, std::string_view deltaT);
// TAI - UTC line: the trimmed date padded with blanks to 8 characters, ":", the trimmed
// TAI - UTC text right-aligned in 4, the trimmed dUT1 text right-aligned in 7
// ("2017.0  :  37   0.59"); a text as long as its column or longer is kept whole, with one
// blank between it and its neighbours ("002030.25 : 37.25 -0.123").
std::string DeltaTALine(std::string_view year, std::string_view taiMinusUtc, std::string_view dUT1);

// A list line taken apart at its first ":" (p). A line with no ":" or with ":" as its
// first character is refused (nullopt).
struct DeltaTLineFields {
  std::string year;    // the text before p, trimmed
  std::string deltaT;  // the text after p, trimmed
};
struct DeltaTALineFields {
  std::string year;          // the text before p, trimmed
  std::string taiMinusUtc;   // the first word after p (up to a blank)
  std::string dUT1;          // the rest of the line, trimmed
};
std::optional<DeltaTLineFields> SplitDeltaTLine(std::string_view line);
std::optional<DeltaTALineFields> SplitDeltaTALine(std::string_view line);

// True when a TAI - UTC date text names a quarter day: its first "." stands at the 4th
// character or later (three or more characters before it) and the text from the point
// on, trimmed, is ".0", ".25", ".5" or ".75". "1999.50", "1999" and "99.5" are refused.
bool IsLeapSecondYear(std::string_view year);

// The message shown when IsLeapSecondYear refuses a date text (lines separated by "\n").
std::string LeapSecondYearMessage();

// The editor's lines of a table file's text, as it opens them: one line per entry, the
// values as the numbers read (TableNumberText, DUT1Text) or, when a field holds no sound
// number, its text as it stands (QuotedFieldText, "\"\"" for an empty field), so that the
// user sees what to correct. Of a year (date) given more than once only the entry that
// counts is listed; `repeated` (when given) gets one line for each entry left out,
// naming `file`, its line, its year and the line of the entry that counts.
std::vector<std::string> DeltaTEditorLines(std::string_view text, std::string_view file,
                                           std::vector<std::string>* repeated = nullptr);
std::vector<std::string> DeltaTAEditorLines(std::string_view text, std::string_view file,
                                            std::vector<std::string>* repeated = nullptr);

// The file texts Save writes from the editor's lines: DeltaT.dat from the latest year to
// the earliest, DeltaTA.dat from the earliest date to the latest (the lists sort their
// lines as text, which puts "800" after "2023"; lines of equal years keep their list
// order, DeltaT.dat's from the last line to the first); every field trimmed, one per
// line, each ended by CR LF, an empty field written as "" so that it reads back in its
// place. Lines that cannot be taken apart are skipped.
std::string DeltaTFileText(const std::vector<std::string>& deltaTLines);
std::string DeltaTAFileText(const std::vector<std::string>& deltaTALines);

// Replaces both files of the program folder (each through a temporary file and a rename).
// Returns false with a reason when a file could not be written; a failed DeltaT.dat
// leaves DeltaTA.dat untouched.
bool SaveDeltaTTables(const std::vector<std::string>& deltaTLines,
                      const std::vector<std::string>& deltaTALines, std::string* error = nullptr);

// The number of a table's year text (leading-number parser); nullopt when the text holds
// no digit or the number lies outside -9999..9999 (no year the tables can mean).
inline constexpr double kLatestTableYear = 9999;
std::optional<double> TableYear(std::string_view year);
// One line for each year text TableYear refuses, naming the entry (from 1) and `file`;
// "" when every year is usable.
std::string TableYearProblems(const std::vector<std::string>& years, std::string_view file);

}  // namespace tarven
