#pragma once
// The range of element records an asteroid search covers: the single-asteroid picker's
// look-up by number or name, "select all", and the count of records that reach the
// minimum diameter. Element files are read as files of 129-byte records; a missing file
// holds no records. A file that cannot be used (its length not a whole number of records,
// unreadable, or a record with a damaged numeric field: ReadSoundElementFile) is not taken
// as empty: each operation hands back the reader's message, which names the file and the
// damage (the record and its field).
#include <cstdint>
#include <string>
#include <string_view>

namespace tarven {

struct ElementRecord;

// Label of an element record: its number field as stored (6 characters), two blanks,
// its name without surrounding blanks.
std::string AsteroidLabel(const ElementRecord& record);

// The picker's look-up. An entry whose leading number (rounded half to even) is above 0
// is a number, searched in ascending order of the number field until a larger one shows
// that it is not in the file; otherwise the entry (without surrounding blanks, in any
// letter case) is the beginning of a name.
struct FindAsteroidResult {
  bool found = false;
  int32_t record = 0;        // AsteroidRecNum
  std::string label;         // ObjectLabel
  std::string message;       // the information box when not found (the file's damage when it cannot be used)
  bool unusable = false;     // the element file cannot be used
  bool replaceEntry = false; // a number not in the file: the entry becomes...
  std::string entry;         // ...the number of the record before it
};
FindAsteroidResult FindAsteroid(std::string_view entry, const std::string& asteroidFile);

// Select all: the labels of the first and last records and the range 1..count, or "No
// elements in the file" on both labels and the range 1..0. A file that cannot be used
// gives the range 1..0, kUnusableElementFileLabel on both labels and its message.
inline constexpr const char* kUnusableElementFileLabel = "The element file cannot be used";
struct AsteroidRange {
  int32_t first = 1, last = 0;
  std::string firstLabel, lastLabel;
  std::string problem;  // why the file cannot be used; empty when it can
};
AsteroidRange SelectAllAsteroids(const std::string& asteroidFile);

// The range of a search found again after its element file changed on disk: the records
// labelled `firstLabel` and `lastLabel` (AsteroidLabel; the first record with each label,
// the last at or after the first). `kept` when both are still in the file in that order;
// otherwise the range is the whole file (SelectAllAsteroids) and `message` says that the
// selection was reset and why. A file that cannot be used gives its SelectAllAsteroids
// range, with the reader's message in `range.problem` and no message of its own.
struct KeptAsteroidRange {
  AsteroidRange range;
  bool kept = false;
  std::string message;
};
KeptAsteroidRange FindAsteroidRangeAgain(const std::string& asteroidFile, std::string_view firstLabel,
                                         std::string_view lastLabel);

// Records whose diameter field (leading-number parser, blank = 0) is at least
// `minDiameter`; 0, with the reader's message in `problem`, when the file cannot be used.
int32_t CountQualifyingAsteroids(const std::string& asteroidFile, int32_t minDiameter,
                                 std::string* problem = nullptr);
// The label of the count: "24 km   (3186 Asteroids) ", or "24 km   (element file not usable) "
// for a file that cannot be used.
std::string DiameterLabel(int32_t minDiameter, int32_t count, bool fileUsable = true);

// Why the element file (relative to the program folder) cannot be used by a search: its
// length is not a whole number of records, it cannot be read, or a record holds a damaged
// numeric field; "" when it can (a missing file holds no records).
std::string ElementFileProblem(const std::string& asteroidFile);

}  // namespace tarven
