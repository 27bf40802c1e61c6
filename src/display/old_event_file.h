#pragma once
// Event files of the older layout: the same nine kinds of lines as the current event
// record, each ending in CR LF, but of other lengths (a record of eight lines when its line
// 8 is shorter than 2 characters). The converter rewrites such a file in place into
// 440-byte records, line by line, and keeps the old file under its name with "A" appended
// (ConvertOldEventFile: never over a file changed while it converts).
//
// The lines become, in order: line 1 its first 12 characters; line 2 the object line
// (a number moved to end in column 6, or 7 blanks and the name); line 3 unchanged; line 4
// the star line (its first ten characters, the old star identifier, moved behind the
// place or dropped); line 5 unchanged; lines 6 and 7 padded to 34 and 62 characters when
// shorter; lines 8 and 9 padded or cut to 104 and 71.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarven {

// An event file of the current layout as a text editor or a version-control checkout
// leaves it (read without its byte-order mark, ReadTextFile): lines ending in LF, CR LF or
// a mix, the last line with or without its end, blanks removed from the end of a line,
// blank lines at its end. Read line by line into records of 440 bytes with CR LF. A line shorter than its
// width is read with blanks appended, unless it ends where no writer ends it: inside a
// number, or before a number every record of its kind holds (the date, the time, the star,
// the object, the places and the shadow elements always; the elements and their rates
// when the record carries elements; the four planet values of a planet). An asteroid's
// line 8 may be blank, or hold its equinox alone: the converter writes an old record
// without elements so. Blank lines where a record's first line is due (a record's date is
// never blank) are passed over: those at the end of the file, and those before a record a
// search appended after them. A record may lack its line 9, and its line 8 too, when they
// are blank: at the end of the file, or where the next record's date follows (a record a
// search appended to a file whose last blank lines a text editor removed).
struct EventLines {
  // A record of the file is one of the current layout (its lines read, its fields
  // sound): the file is taken as such, and its damaged records, the first one too, are
  // named with the others. Otherwise it is of an older layout (or none).
  bool currentLayout = false;
  std::string records;  // the records, 440 bytes each
  int64_t count = 0;
  // Records whose lines cannot be read as the current layout (a line too long, cut, or
  // missing at the end of the file), with what is wrong; they stand in `records` with
  // what could be taken of them.
  std::vector<std::pair<int64_t, std::string>> damaged;
};
EventLines ReadEventLines(std::string_view text);

// What an event file holds.
enum class EventFileLayout {
  Unreadable,   // it cannot be read
  Empty,        // 0 bytes (a byte-order mark aside): nothing to read or convert
  Current,      // whole 440-byte records, every line ending in CR LF where it should, nothing else
  OtherLineEnds,// the current layout as a text editor leaves it (ReadEventFileText)
  WholeRecords, // a multiple of 440 bytes that is not in the current layout
  Other,        // any other length: an old file
};

// The one judgement of an event file's shape, for the display's reader and the converter,
// on its text without a byte-order mark (ReadTextFile): the whole 440-byte records with their CR LF in place are
// taken as they stand; what follows them, or the whole file when its first record is not
// such a record, is read line by line (ReadEventLines): the current layout with other
// line ends, a last line without its end or its trailing blanks, blank lines at the end,
// records appended after blank lines. A rest shorter than a record after whole records
// that does not read as one is a record cut short as it was written: left out, its
// length kept. A file none of whose records reads as the current layout is of an older
// layout.
struct EventFileText {
  EventFileLayout layout = EventFileLayout::Empty;
  std::string records;  // Current and OtherLineEnds: every record, 440 bytes each with CR LF
  int64_t count = 0;
  // Records whose lines cannot be read as the current layout, with what is wrong (the
  // fields are not checked here).
  std::vector<std::pair<int64_t, std::string>> damaged;
  size_t cutShortBytes = 0;  // the bytes of a last record cut short (0: none)
};
EventFileText ReadEventFileText(std::string text);

// What follows the whole 440-byte records at the start of an event file, judged as
// ReadEventFileText judges it (the display's reader takes the whole records in place and
// this rest as it is read here): nothing when it holds blanks alone; else read line by
// line (ReadEventLines), unless it is shorter than a record and does not read whole, a
// record cut short as it was written, left out with its length kept.
struct EventFileRest {
  EventLines lines;
  size_t cutShortBytes = 0;
};
EventFileRest ReadEventFileRest(std::string_view rest);

// The conversion of single lines.
std::string ConvertOldObjectLine(std::string_view line);
std::string ConvertOldStarLine(std::string_view line);

// The text of an old file (without its byte-order mark, ReadTextFile) converted to current
// records. False, with the record and line in `problem`, when the file ends inside a record
// or an old line has a length that does not give a line of the current length (nothing is
// converted then).
bool ConvertOldEventText(std::string_view oldText, std::string& converted, int64_t& records, std::string& problem);

// What a file chosen for conversion holds (ReadEventFileText).
EventFileLayout InspectEventFileLayout(const std::filesystem::path& file);

// The backup name of a converted file: its full name with "A" appended.
std::filesystem::path ConversionBackupName(const std::filesystem::path& file);

struct OldEventConversion {
  bool converted = false;
  int64_t records = 0;
  std::string message;  // why nothing was converted
};

// The steps of a conversion, for a test that changes the file between them.
enum class ConversionStep {
  Read,       // the file's bytes are read
  Converted,  // they are converted
  BackedUp,   // the back-up is written
  Replacing,  // the file is found to hold what was read, just before it is replaced
};
struct ConversionWatch {
  std::function<void(ConversionStep)> afterStep;  // called after each step
  // Replace the file as on a file system that cannot exchange two names: by a rename.
  bool withoutExchange = false;
};

// Converts `file` in place: refuses an empty file, a file already in the current layout,
// a file whose backup name exists, a file that does not convert to whole records and a
// file some of whose converted records would not read (naming them); otherwise writes the
// bytes it read to its backup name (a new file: never over one made meanwhile) and the
// conversion to a temporary file, reads both back, and replaces the file by the
// conversion. A file of the current layout with other line ends is converted by putting
// CR LF at the end of each of its lines (blank lines between and after its records
// dropped); one whose last record was cut short is refused.
//
// The conversion converts exactly the bytes it backs up and replaces, or it refuses naming
// the change: the file must hold the bytes read just before it is replaced, and the file
// the replacement put aside must hold them still just after (the two names exchanged in
// one step, and exchanged back when it does not; where the file system cannot exchange
// them, a rename, and what the file held then written back in place of the conversion).
// A file changed meanwhile (another put in its place, written in place, appended to, cut
// shorter or removed) is left as the change left it, and what the conversion wrote (its
// back-up, its temporary file) is removed; another program's file is never removed. A
// change that leaves the same bytes (a new time, a copy of the same bytes) is no change.
// Where the names were exchanged, the old file itself then takes the place of the copy as
// the back-up, so that a program that holds it open and writes to it writes into the
// back-up.
OldEventConversion ConvertOldEventFile(const std::filesystem::path& file, const ConversionWatch& watch = {});

}  // namespace tarven
