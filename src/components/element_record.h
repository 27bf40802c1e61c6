#pragma once
// Asteroid element files: fixed 129-byte records of 18 text fields, one object per record,
// no header. Record n (from 1) occupies bytes (n - 1) * 129 .. n * 129 - 1. The main file
// "\asteroid\Asteroid.dat" is kept in ascending order of the object number; the user file
// "\asteroid\UserAsteroid.dat" has no order.
//
// Numeric fields are read with the leading-number parser (Val): blanks before the number
// are skipped and a blank field reads as 0, so left- and right-aligned texts read alike.
// Whatever searches or counts records first checks every numeric field of them
// (ElementRecordDamage): a field that is no number or lies outside its range is damage.
// The last byte is a line end (10 from the converters, 13 from the editor) that no reader
// interprets.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/record_file.h"
#include "common/text.h"

namespace tarven {

constexpr size_t kElementRecordLength = 129;
// Record counts are 16-bit in the windows that list element files.
constexpr int64_t kMaxElementRecords = 32767;

inline constexpr const char* kMainElementFile = "\\asteroid\\Asteroid.dat";
inline constexpr const char* kUserElementFile = "\\asteroid\\UserAsteroid.dat";

// The numeric values of a record's fields, each read with Val.
struct ElementValues {
  double Number = 0;
  double MeanAnomaly = 0;       // degrees
  double EpochYear = 0;
  double EpochMonth = 0;
  double EpochDay = 0;          // day of the month with fraction, TT
  double ArgOfPerihelion = 0;   // degrees
  double AscendingNode = 0;     // degrees
  double Inclination = 0;       // degrees
  double Eccentricity = 0;
  double SemiMajorAxis = 0;     // AU
  double PerihelionDistance = 0;  // AU
  double MagnitudeH = 0;
  double LogRCoefficient = 0;
  double SlopeG = 0;
  double Diameter = 0;          // km
};

struct ElementRecord {
  // Field widths, in record order.
  static constexpr size_t kNumber = 6, kName = 15, kEquinox = 8, kMeanAnomaly = 10, kEpochYear = 4,
                          kEpochMonth = 2, kEpochDay = 8, kArgOfPerihelion = 10, kAscendingNode = 10,
                          kInclination = 10, kEccentricity = 10, kSemiMajorAxis = 10,
                          kPerihelionDistance = 10, kMagnitudeH = 4, kLogRCoefficient = 4, kSlopeG = 4,
                          kDiameter = 3;

  std::string Number;              // columns 1-6
  std::string Name;                // 7-21
  std::string Equinox;             // 22-29
  std::string MeanAnomaly;         // 30-39
  std::string EpochYear;           // 40-43
  std::string EpochMonth;          // 44-45
  std::string EpochDay;            // 46-53
  std::string ArgOfPerihelion;     // 54-63
  std::string AscendingNode;       // 64-73
  std::string Inclination;         // 74-83
  std::string Eccentricity;        // 84-93
  std::string SemiMajorAxis;       // 94-103
  std::string PerihelionDistance;  // 104-113
  std::string MagnitudeH;          // 114-117
  std::string LogRCoefficient;     // 118-121
  std::string SlopeG;              // 122-125
  std::string Diameter;            // 126-128
  char LineEnd = '\n';             // 129

  // Splits 129 bytes into the fields (a shorter text is read as if padded with blanks).
  static ElementRecord FromBytes(std::string_view bytes);
  // The 129 bytes: each field left in place as given, padded with blanks on the right or
  // cut to its width by dropping characters from its right end; then LineEnd.
  std::string ToBytes() const;

  ElementValues Values() const;
};

// Widths of the 17 text fields of an element record, in record order (the line end
// follows). The asteroid ephemeris record starts with the same fields.
inline constexpr std::array<size_t, 17> kElementFieldWidths = {
    ElementRecord::kNumber,        ElementRecord::kName,          ElementRecord::kEquinox,
    ElementRecord::kMeanAnomaly,   ElementRecord::kEpochYear,     ElementRecord::kEpochMonth,
    ElementRecord::kEpochDay,      ElementRecord::kArgOfPerihelion, ElementRecord::kAscendingNode,
    ElementRecord::kInclination,   ElementRecord::kEccentricity,  ElementRecord::kSemiMajorAxis,
    ElementRecord::kPerihelionDistance, ElementRecord::kMagnitudeH, ElementRecord::kLogRCoefficient,
    ElementRecord::kSlopeG,        ElementRecord::kDiameter};

// Pointers to those 17 fields of a record that has them, in record order.
template <class Record>
auto ElementFieldPointers(Record& r) {
  using Ptr = decltype(&r.Number);
  return std::array<Ptr, 17>{&r.Number,         &r.Name,          &r.Equinox,       &r.MeanAnomaly,
                             &r.EpochYear,      &r.EpochMonth,    &r.EpochDay,      &r.ArgOfPerihelion,
                             &r.AscendingNode,  &r.Inclination,   &r.Eccentricity,  &r.SemiMajorAxis,
                             &r.PerihelionDistance, &r.MagnitudeH, &r.LogRCoefficient, &r.SlopeG,
                             &r.Diameter};
}

// Fills the 17 fields from the front of `bytes` (at least as long as the fields) and
// returns the position after them.
template <class Record>
size_t SplitElementFields(Record& r, std::string_view bytes) {
  size_t pos = 0;
  auto fields = ElementFieldPointers(r);
  for (size_t i = 0; i < kElementFieldWidths.size(); ++i) {
    *fields[i] = std::string(bytes.substr(pos, kElementFieldWidths[i]));
    pos += kElementFieldWidths[i];
  }
  return pos;
}

// The 17 fields, each padded with blanks on the right or cut to its width.
template <class Record>
std::string JoinElementFields(const Record& r) {
  std::string out;
  auto fields = ElementFieldPointers(r);
  for (size_t i = 0; i < kElementFieldWidths.size(); ++i) out += LeftField(*fields[i], kElementFieldWidths[i]);
  return out;
}


// What is wrong with the epoch fields of a record: "" when the year lies within
// -9999..9999 and the month within -99..99 (a month outside 1..12 moves the year), else a
// description such as "the epoch year \"9e99\" is not a year". A reader refuses such a
// record rather than cast a number of any size into a date.
std::string ElementEpochProblem(std::string_view year, std::string_view month);

// The range each numeric field of an element record must lie in, one table for every
// reader and for the editor, so that what the editor writes is what the readers take.
// `Number` (an identifier, read leniently) and `Equinox` (text) are not in it.
struct ElementFieldRule {
  const char* name;                  // as messages name the field: "epoch year"
  std::string ElementRecord::*field;
  double lo, hi;
  bool blankAllowed;                 // a blank field reads as 0
  bool whole;                        // a whole number
  bool aboveLow;                     // strictly above lo (a or q: a length, never 0)
};
extern const std::array<ElementFieldRule, 14> kElementFieldRules;

// What is wrong with a text for the field of `rule` ("is not a number", "lies outside 0 to
// 360", "is not a whole number", "is not above 0"), "" when the field takes it. Also for the
// source fields a rebuild or an import copies into the record's field.
std::string ElementFieldFault(const ElementFieldRule& rule, std::string_view text);
// The rule of the record's field `field`.
const ElementFieldRule& ElementFieldRuleOf(std::string ElementRecord::*field);

// A damaged field of a record: its name, its text and what is wrong with it, as
// DamagedFieldMessage words it; `member` is the record's field.
struct ElementFieldDamage {
  std::string field, text, fault;
  std::string ElementRecord::*member = nullptr;
};
// The first numeric field of a record that is not a number, not finite or outside its
// range (kElementFieldRules), the semi-major axis when it and the perihelion distance are
// both blank, or a blank a or q whose value completed from the other (as the editor shows
// and saves it) lies outside its range; nullopt for a sound record.
std::optional<ElementFieldDamage> ElementRecordDamage(const ElementRecord& record);
// Where a record stands, for messages: "The element file <file>, record 12 (426 Hippo)".
std::string ElementRecordPlace(const fs::path& file, int64_t n, const ElementRecord& record);
// The message for record n of `file` when it is damaged, "" when it is sound.
std::string ElementRecordProblem(const fs::path& file, int64_t n, const ElementRecord& record);
// The message for the damaged record of `records` (read from `file`), or one message
// listing them when there are more (ListedLines); "" when every record is sound.
std::string ElementRecordsProblem(const fs::path& file, const std::vector<ElementRecord>& records);

// The 8-decimal form: fixed point, exactly 8 decimals, a digit before the point, a minus
// sign before negative values ("0.50000000").
std::string EightDecimalForm(double value);

// Completes the semi-major axis from the perihelion distance or the other way round:
// 1. e < 0.98, q > 0 and `a` blank: a = q / (1 - e);
// 2. otherwise a > 0 and `q` blank: q = (1 - e) * a;
// 3. otherwise nothing changes.
// The value written is the 8-decimal form cut to the 10 characters of the field. Returns
// true when a text changed.
bool CompleteSemiMajorAxisOrPerihelion(std::string_view eccentricity, std::string& semiMajorAxis,
                                       std::string& perihelionDistance);
// The same on a record's fields.
bool CompleteSemiMajorAxisOrPerihelion(ElementRecord& record);

// An element file, opened for one operation. Count = length / 129, and one more when the
// last record lacks only its line end (a file of 773 bytes holds six records): a text
// editor saves a file so, and the record reads as if its line end were there.
class ElementFile {
 public:
  // Opens `path` for reading, or for reading and writing (a missing file is then created
  // empty). A missing file opened for reading counts as empty (0 records) and Open
  // succeeds. False, with a message naming the file in error(), when the file cannot be
  // opened or its length is neither a whole number of 129-byte records nor that less the
  // last line end; records whose line ends became CR LF are named as such.
  bool Open(const fs::path& path, bool forWriting = false);
  void Close() { file_.Close(); }
  int64_t Count() const;
  // True when the last record lacks its line end.
  bool LastLineEndMissing() const { return lastLineEndMissing_; }
  // The line end a last record without one reads with: that of the record before it (LF
  // when it is the only record); nullopt when that cannot be read.
  std::optional<char> MissingLineEnd() const;
  // Record n, 1 <= n <= Count(); nullopt otherwise, and when the file cannot be read
  // (error() says why).
  std::optional<ElementRecord> Read(int64_t n) const;
  // Replaces record n, or appends when n = Count() + 1 (a last record without its line
  // end is first written whole).
  bool Write(int64_t n, const ElementRecord& record);
  const std::string& error() const { return error_; }

 private:
  std::string CannotRead() const;
  RecordFile file_;
  fs::path path_;
  bool lastLineEndMissing_ = false;
  mutable std::string error_;
};

// The message for an element file that ElementFile::Open refuses, or "" when it reads (a
// missing file is fine: it holds no records).
std::string CheckElementFile(const fs::path& path);

// Reads every record of an element file (at most 32767 records x 129 bytes) in one read.
// A missing file gives no records. False with a message when the file is damaged.
bool ReadElementFile(const fs::path& path, std::vector<ElementRecord>& out, std::string* error = nullptr);
// ReadElementFile for a search, a picker or a count: the records are read only when the
// file is whole and every record is sound (ElementRecordsProblem); false with the message
// otherwise, so that no damaged record is searched or counted as if it were sound.
bool ReadSoundElementFile(const fs::path& path, std::vector<ElementRecord>& out, std::string* error = nullptr);
// Replaces the whole file with `records` through a temporary file (the old file stays
// intact when the write fails).
bool WriteElementFile(const fs::path& path, const std::vector<ElementRecord>& records,
                      std::string* error = nullptr);

}  // namespace tarven
