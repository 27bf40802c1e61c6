#pragma once
// Event files of the older layout: the same nine kinds of lines as the current event
// record, each ending in CR LF, but of other lengths (a record of eight lines when its line
// 8 is shorter than 2 characters). The converter rewrites such a file in place into
// 440-byte records, line by line, and keeps the old file under its name with "A" appended.
//
// The lines become, in order: line 1 its first 12 characters; line 2 the object line
// (a number moved to end in column 6, or 7 blanks and the name); line 3 unchanged; line 4
// the star line (its first ten characters, the old star identifier, moved behind the
// place or dropped); line 5 unchanged; lines 6 and 7 padded to 34 and 62 characters when
// shorter; lines 8 and 9 padded or cut to 104 and 71.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

// The conversion of single lines.
std::string ConvertOldObjectLine(std::string_view line);
std::string ConvertOldStarLine(std::string_view line);

// The text of an old file converted to current records. False, with the record and line
// in `problem`, when the file ends inside a record or an old line has a length that does
// not give a line of the current length (nothing is converted then).
bool ConvertOldEventText(std::string_view oldText, std::string& converted, int64_t& records, std::string& problem);

// What a file chosen for conversion holds.
enum class EventFileLayout {
  Unreadable,   // it cannot be read
  Empty,        // 0 bytes: nothing to convert
  Current,      // whole 440-byte records, every line ending in CR LF where it should
  WholeRecords, // a multiple of 440 bytes that is not in the current layout
  Other,        // any other length: an old file
};
EventFileLayout InspectEventFileLayout(const std::filesystem::path& file);

// The backup name of a converted file: its full name with "A" appended.
std::filesystem::path ConversionBackupName(const std::filesystem::path& file);

struct OldEventConversion {
  bool converted = false;
  int64_t records = 0;
  std::string message;  // why nothing was converted
};

// Converts `file` in place: refuses an empty file, a file already in the current layout,
// a file whose backup name exists and a file that does not convert to whole records;
// otherwise copies it to its backup name and replaces it through a temporary file.
OldEventConversion ConvertOldEventFile(const std::filesystem::path& file);

}  // namespace tarven
