#pragma once
// The Tycho-2-format star catalogues ("Tycho2.dat", "goffin.dat", "UCAC2 for Pluto.dat")
// with their zone indexes (".inx"), and the number indexes "Hipparcos Index.dat",
// "UCAC2 Index.dat" and the region bounds "Gsc Fields.dat", all in the starcats folder.
// One reader serves every caller: the searches, the lookup window, the report window and
// the star charts.
//
// Catalogue files are never read whole: a caller reads the zone index (checked whole when
// it is first opened, and again only when its file or the catalogue changes) and then the
// records of a span in one read. Damaged files (a length that is not a whole number of
// records, a truncated index, an index entry that points outside its catalogue, runs
// backwards or to a record of another zone) are reported by a message naming the file and
// what to do; no star is ever made up from them. A missing file is told apart from a damaged one
// (missing() is true) so that a caller can find nothing without a message where that is
// the rule.
//
// A record is checked as it is decoded (IsSoundStar): one whose place is outside the sky,
// or whose proper motion, parallax or magnitude no star can have, is damage. Each caller
// leaves such a record out and tells once, naming the file and the records
// (DamagedStarsMessage), or refuses the one star it was asked for.
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/record_file.h"

namespace tarven {

constexpr size_t kStarRecordLength = 27;
constexpr size_t kStarIndexEntryLength = 4;
constexpr int kStarIndexRows = 180;
constexpr int kStarIndexRowLength = 361;
constexpr int64_t kStarIndexEntries = int64_t{kStarIndexRows} * kStarIndexRowLength;  // 64980
constexpr size_t kGscFieldRecordLength = 16;
constexpr size_t kHipparcosIndexEntryLength = 4;
constexpr size_t kUCAC2IndexRecordLength = 12;
constexpr int kGscRegions = 9537;

// Catalogue files relative to the program folder.
struct StarCatalogueFiles {
  const char* Stars;
  const char* Index;
};
inline constexpr StarCatalogueFiles kTycho2Catalogue{"\\starcats\\Tycho2.dat", "\\starcats\\Tycho2.inx"};
inline constexpr StarCatalogueFiles kGoffinCatalogue{"\\starcats\\goffin.dat", "\\starcats\\goffin.inx"};
inline constexpr StarCatalogueFiles kUCAC2PlutoCatalogue{"\\starcats\\UCAC2 for Pluto.dat",
                                                         "\\starcats\\UCAC2 for Pluto.inx"};
inline constexpr const char* kHipparcosIndexFile = "\\starcats\\Hipparcos Index.dat";
inline constexpr const char* kUCAC2IndexFile = "\\starcats\\UCAC2 Index.dat";
inline constexpr const char* kGscFieldsFile = "\\starcats\\Gsc Fields.dat";

// Flag value of a UCAC2 star; other-catalogue codes 1..6; Tycho-2 stars 8..255 but 130.
constexpr uint8_t kUCAC2Flag = 130;
enum class StarKind { UCAC2, OtherCatalogue, Tycho2, Unused };
StarKind KindOfStar(uint8_t flags);

// One 27-byte star record (little-endian, packed):
//   0 RA      int32  (right ascension J2000 in degrees - 180) x 10^7
//   4 PMRA    float  arcsec per year of the RA coordinate (not multiplied by cos Dec)
//   8 Dec     int32  declination J2000 in degrees x 10^7
//  12 PMDec   float  arcsec per year
//  16 Parallax int16 units of 0.0001 arcsec, 0 when unknown
//  18 MagV    int16  0.01 mag
//  20 MagB    int16  0.01 mag
//  22 Flags   uint8  kind of star (KindOfStar) and Tycho-2 component and markers
//  23 StarNumber int32 catalogue number, meaning by Flags
struct StarRecord {
  int32_t RA = 0;
  float PMRA = 0;
  int32_t Dec = 0;
  float PMDec = 0;
  int16_t Parallax = 0;
  int16_t MagV = 0;
  int16_t MagB = 0;
  uint8_t Flags = 0;
  int32_t StarNumber = 0;

  static StarRecord FromBytes(const unsigned char* p);
  void ToBytes(unsigned char* p) const;

  double RADegrees() const { return RA / 10000000.0 + 180.0; }
  double DecDegrees() const { return Dec / 10000000.0; }
  StarKind Kind() const { return KindOfStar(Flags); }
  // Parts of a Tycho-2 identifier: region, number within the region, component.
  int32_t Tyc1() const { return StarNumber / 100000; }
  int32_t Tyc2() const { return StarNumber % 100000; }
  int Tyc3() const { return (Flags & 7) + 1; }
  // True for a Tycho-2 star of TYC1 x 100000 + TYC2 `tychoNumber`: Hipparcos, UCAC2 and
  // other catalogues' numbers share the field and can fall in a region's range.
  bool IsTycho2Numbered(int32_t tychoNumber) const {
    return Kind() == StarKind::Tycho2 && StarNumber == tychoNumber;
  }

  // The record of a star at `raDegrees` (0..360), `decDegrees`, the fields rounded to
  // their units; a right ascension that rounds to 360 degrees becomes 0.
  static int32_t EncodeRA(double raDegrees);
  static int32_t EncodeDec(double decDegrees);
};

// Decoded where the searches read tens of millions of records: defined here, so that
// every caller has it inline.
inline StarRecord StarRecord::FromBytes(const unsigned char* p) {
  StarRecord s;
  s.RA = GetInt32LE(p);
  s.PMRA = GetFloatLE(p + 4);
  s.Dec = GetInt32LE(p + 8);
  s.PMDec = GetFloatLE(p + 12);
  s.Parallax = GetInt16LE(p + 16);
  s.MagV = GetInt16LE(p + 18);
  s.MagB = GetInt16LE(p + 20);
  s.Flags = p[22];
  s.StarNumber = GetInt32LE(p + 23);
  return s;
}

bool operator==(const StarRecord& a, const StarRecord& b);

// ---- What a star record can hold ------------------------------------------------------
// Right ascension 0..360 and declination -90..+90 degrees; proper motions that are numbers
// and no faster on the sky than 20 arcseconds a year (the fastest star moves 10.4); a
// parallax of -0.1 to 1 arcsecond (a measured parallax may fall below 0 by its error; the
// nearest star has 0.77); magnitudes of -2 to 99.99 (the brightest star is -1.5; 90 and
// 99.99 are the usual marks of a magnitude not measured).
constexpr int32_t kStarRAUnitsLimit = 1800000000;   // |RA| in its units
constexpr int32_t kStarDecUnitsLimit = 900000000;   // |Dec| in its units
constexpr float kStarProperMotionLimit = 20.0f;     // arcseconds a year on the sky
constexpr int16_t kLowestStarParallax = -1000;      // 0.0001 arcsec
constexpr int16_t kHighestStarParallax = 10000;
constexpr int16_t kBrightestStarMagnitude = -200;   // 0.01 mag
constexpr int16_t kFaintestStarMagnitude = 9999;

// The kinds of star and identifiers a record can hold, by its flags byte: 1 to 6 a star of
// another catalogue under its number there; 2 (Hipparcos) a Hipparcos number, 1 to
// 120,416; 130 a UCAC2 number of up to 8 digits, from 1; a Tycho-2 star (bit 3 set: 8 and
// over but 130) TYC1 x 100000 + TYC2, region 0 to 9537 (the sample catalogue's stars
// without a catalogue number are filed under region 0, which no real identifier has) and
// TYC2 of up to 5 digits. No record holds flags 0 or 7, nor a value from 16 up with bit 3
// clear (but 130): such a byte is damage, as is a number outside its kind's.
constexpr int32_t kHighestHipparcosNumber = 120416;
constexpr int32_t kHighestUCAC2Number = 99999999;
constexpr int32_t kHighestTycho2Number = kGscRegions * 100000 + 99999;
struct StarIdentifierRule {
  bool defined = false;  // the flags value is one the catalogue defines
  int32_t lo = 0, hi = 0;  // the star numbers of that kind
};
constexpr std::array<StarIdentifierRule, 256> MakeStarIdentifierRules() {
  std::array<StarIdentifierRule, 256> rules{};
  for (int f = 1; f <= 6; ++f) rules[f] = {true, INT32_MIN, INT32_MAX};
  rules[2] = {true, 1, kHighestHipparcosNumber};
  for (int f = 8; f < 256; ++f)
    if (f & 8) rules[f] = {true, 0, kHighestTycho2Number};
  rules[kUCAC2Flag] = {true, 1, kHighestUCAC2Number};
  return rules;
}
inline constexpr std::array<StarIdentifierRule, 256> kStarIdentifierRules = MakeStarIdentifierRules();

// The proper motion in right ascension of the coordinate is the motion on the sky divided
// by cos(Dec): near a pole it may exceed the limit on the sky many times.
bool StarPMRAWithinLimit(const StarRecord& s);
// True when every field of `s` holds what a star can have, its flags and identifier one
// the catalogue defines (kStarIdentifierRules) (the check made as records are
// decoded, so it is cheap for a sound record: each range one unsigned comparison, all of
// them joined without branches; NaN fails the comparisons of the proper motions).
inline bool IsSoundStar(const StarRecord& s) {
  const auto within = [](int32_t v, int32_t lo, int32_t hi) {
    return static_cast<unsigned>(static_cast<uint32_t>(v) - static_cast<uint32_t>(lo) <=
                                 static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo));
  };
  const StarIdentifierRule& id = kStarIdentifierRules[s.Flags];
  const unsigned fields = static_cast<unsigned>(id.defined) & within(s.StarNumber, id.lo, id.hi) &
                          within(s.RA, -kStarRAUnitsLimit, kStarRAUnitsLimit) &
                          within(s.Dec, -kStarDecUnitsLimit, kStarDecUnitsLimit) &
                          within(s.Parallax, kLowestStarParallax, kHighestStarParallax) &
                          within(s.MagV, kBrightestStarMagnitude, kFaintestStarMagnitude) &
                          within(s.MagB, kBrightestStarMagnitude, kFaintestStarMagnitude) &
                          static_cast<unsigned>(std::fabs(s.PMDec) <= kStarProperMotionLimit);
  return fields != 0 && (std::fabs(s.PMRA) <= kStarProperMotionLimit || StarPMRAWithinLimit(s));
}
// One field of a catalogue record as a damaged record is named by it: the field's name,
// its value and the values it can hold.
struct RecordField {
  const char* name;
  double value, lo, hi;
};
// The first of `fields` outside its values (NaN lies outside any) as record `record` of
// `file` is named by it, in the one wording of a damaged field; "<file>, record <record>
// is damaged." when every field lies within.
std::string DamagedRecordField(const fs::path& file, int64_t record, std::span<const RecordField> fields);
// What to do about a damaged catalogue file, the last sentence of every such message.
inline constexpr const char* kInstallCatalogueAgain = "Install the star catalogue again.";
// The first field of damaged record `record` of `file` that no star can have, in the one
// wording of a damaged field: "starcats/Tycho2.dat, record 105636: the PMRA (arcseconds a
// year) field holds "nan", which is not a number." `file` is the full path.
std::string DamagedStarRecord(const fs::path& file, int64_t record, const StarRecord& s);
// The one message for damaged records left out of `what` ("the search", "the listing",
// "the chart"): how many, the first ten (ListedLines) and what to do; "" for none.
std::string DamagedStarsMessage(const std::vector<std::string>& records, std::string_view what);
// The message of a catalogue file (`what`: "The star catalogue file" ...) that a read
// failed on: changed since it was opened (a watched file), or not readable.
std::string CannotReadMessage(std::string_view what, const RecordFile& file);

// Index files checked against the catalogue files they index (the zone indexes, the PPM
// zone indexes), kept for every thread while the index holds the same bytes and the
// catalogue file is unchanged (path, inode, size and time): a lookup or a chart opens a
// catalogue anew each time, and the check costs more than the lookup. An index is known
// by its bytes, so that one rewritten in place (whatever time its file is then given) is
// checked again; the catalogue by its stamp, taken before its file is read, so that a file
// changed meanwhile is checked again.
//
// Reading the index's bytes at each opening would cost a lookup four times its time:
// FindSettledIndex serves the kept index without reading its file where the file cannot
// have been written since its bytes were read: the same inode, size, time and status-change
// time (which the system sets at every write and every change of the times, and which no
// program can set back), that change older than the reading by more than any file system's
// clock tick. Otherwise FindCheckedIndex, with the bytes as read, finds it by them.
std::shared_ptr<const std::vector<int32_t>> FindSettledIndex(const fs::path& index, const FileState& state,
                                                             const fs::path& data, const FileStamp& dataStamp);
// `state` (StateOf) and `readAt` (FileClockNow) as they were taken before the bytes were read.
std::shared_ptr<const std::vector<int32_t>> FindCheckedIndex(const fs::path& index, std::string_view indexBytes,
                                                             const FileState& state, double readAt,
                                                             const fs::path& data, const FileStamp& dataStamp);
void KeepCheckedIndex(const fs::path& index, std::string indexBytes, const FileState& state, double readAt,
                      const fs::path& data, const FileStamp& dataStamp,
                      std::shared_ptr<const std::vector<int32_t>> entries);

// Row of the zone index holding a declination: 89 - floor(declination in degrees).
int StarRow(double decDegrees);
// Row of a record, from its stored declination exactly; a star at +90 degrees is filed
// in row 0.
int StarRowOf(const StarRecord& star);
// Entry number (from 1) of row `row`, whole degree `k`: row * 361 + 1 + k. `k` may lie
// outside 0..360: entry (r, -1) is entry (r - 1, 360), entry (r, 361) is entry (r + 1, 0).
inline int64_t StarIndexEntryNumber(int row, int k) {
  return int64_t{row} * kStarIndexRowLength + 1 + k;
}

struct RecordRange {
  int64_t First = 0;
  int64_t Last = 0;
};

// A Tycho-2-format catalogue and (optionally) its StarZoneIndex, opened for one
// operation (or, by a search, for its whole run).
class StarCatalogue {
 public:
  StarCatalogue() = default;
  ~StarCatalogue() { Close(); }
  StarCatalogue(const StarCatalogue&) = delete;
  StarCatalogue& operator=(const StarCatalogue&) = delete;

  // Opens the catalogue `stars` and, when `index` is not empty, its zone index. False when
  // a file is missing (missing() true; error() names it) or damaged (error() says how).
  // Every record read while it stays open is the one the file held when it was opened
  // (RecordFile::WatchForChanges), or the read fails: changed() then tells that the file's
  // bytes are no longer those, as a copy of another file over it leaves them.
  bool Open(const fs::path& stars, const fs::path& index = {});
  // The catalogue files under the program folder.
  bool Open(const StarCatalogueFiles& files, bool withIndex = true);
  void Close();
  bool IsOpen() const { return stars_.IsOpen(); }
  bool missing() const { return missing_; }
  const std::string& error() const { return error_; }
  const fs::path& StarsPath() const { return stars_.Path(); }
  // Whether a read found the catalogue's bytes changed since it was opened, and what it found.
  bool changed() const { return stars_.ChangedSinceWatched(); }
  std::string change() const { return stars_.WatchedChange(); }
  // The record count when the catalogue was opened (it does not change while it is open).
  int64_t RecordCount() const { return count_; }

  // Value of index entry `number` (from 1). Entries below 1 stand for record 1; entries
  // past the end of the index (row 179 widened beyond 360 degrees) stand for the last
  // entry, one past the last record. The index is read and checked whole when the
  // catalogue is opened: every entry a record from 1 to one past the last record (an entry
  // of 0, or a block of zeros, is damage: no index holds one), none before the one ahead of
  // it, and each
  // pointing to the first star of its row from its degree on: the record it points to lies
  // in that row at or beyond that degree, or in a later row, and the record before it in
  // an earlier row or below that degree (damaged records are not judged). The check is
  // made once while the index holds the same bytes and the catalogue is unchanged (path,
  // inode, size and time), for every thread. nullopt only when the catalogue was opened
  // without its index.
  std::optional<int32_t> StarIndexEntryAt(int64_t number) const;
  std::optional<int32_t> StarIndexEntry(int row, int k) const {
    return StarIndexEntryAt(StarIndexEntryNumber(row, k));
  }
  // The whole zone index (64,980 entries), as checked at opening, for a run that looks up
  // entries for every day of a long search; nullptr when opened without it.
  std::shared_ptr<const std::vector<int32_t>> Index() const { return index_; }
  // Entry `number` of an index of Index(), by the rules of StarIndexEntryAt.
  static int32_t IndexEntryFrom(const std::vector<int32_t>& entries, int64_t number) {
    if (number < 1 || entries.empty()) return 1;
    if (number > static_cast<int64_t>(entries.size())) number = static_cast<int64_t>(entries.size());
    return entries[static_cast<size_t>(number - 1)];
  }

  // Record `n`; a record beyond the end of the file reads as all zeros. The record is as
  // the file holds it: callers check it (IsSoundStar).
  std::optional<StarRecord> ReadStar(int64_t n) const;
  // Records first..last, both included, in one read; a first of 0 is read as 1, and the
  // span ends at the last record of the file (nothing is invented past it).
  bool ReadStars(int64_t first, int64_t last, std::vector<StarRecord>& out) const;
  // The bytes of `count` records from `first` (count x 27 bytes into `out`), for a caller
  // that decodes them itself; safe to call from several threads at once: a failure is told
  // in `error` (not error()).
  bool ReadRecordBytes(int64_t first, int64_t count, unsigned char* out, std::string& error) const;
  // ReadStars less the damaged records (IsSoundStar): each is left out of `out` and named
  // at the end of `damaged` (DamagedStarRecord), in record order.
  bool ReadSoundStars(int64_t first, int64_t last, std::vector<StarRecord>& out,
                      std::vector<std::string>& damaged) const;
  // The records of row `row` from index entry (row, k0) to entry (row, k1), both included:
  // the stars of that band whose right ascension lies from k0 to k1 degrees, plus the
  // record at the end of the span, which callers filter by position.
  bool ReadRowSpan(int row, int k0, int k1, std::vector<StarRecord>& out) const;

 private:
  bool Fail(std::string message) const;
  // Why a read of the stars failed: the file changed since it was opened, or cannot be read.
  std::string CannotRead() const;

  // Reads and checks the zone index of the open catalogue, whose file was `starsStamp`
  // before it was opened.
  bool ReadZoneIndex(const fs::path& index, const FileStamp& starsStamp);

  RecordFile stars_;
  std::shared_ptr<const std::vector<int32_t>> index_;  // the zone index, checked; null when opened without it
  bool missing_ = false;
  int64_t count_ = 0;
  mutable std::string error_;
};

// ---- Number and region indexes ------------------------------------------------------
// Each returns nullopt when it cannot answer: with `error` empty when its file is missing
// (the lookup finds nothing, silently), else with a message naming the damaged file.

// Tycho2.dat record number of Hipparcos number `hip` ("Hipparcos Index.dat", record number
// = HIP number); 0 means no such star: an entry below 1 (the index's mark of a star the
// catalogue lacks), or a number past the end of the index. An entry past the end of the
// catalogue points outside it: damage.
// `catalogueRecords` is the record count of the catalogue the index points into.
std::optional<int32_t> HipparcosRecord(const fs::path& indexFile, int32_t hip, int64_t catalogueRecords,
                                       std::string& error);

// A star looked up by its number in one of the number indexes.
struct NumberedStar {
  enum class Outcome {
    Found,         // `star`, `record`
    NotFound,      // the catalogue holds no such star
    IndexMissing,  // the number index is not there: nothing is found, `message` empty
    Failed,        // `message`: an index or the star's record is damaged
  };
  Outcome outcome = Outcome::NotFound;
  StarRecord star;
  int64_t record = 0;
  std::string message;
};
// The star of Hipparcos number `hip` in `catalogue` (Tycho2.dat, open): the record the
// Hipparcos index names, which must be sound and, when it is a Hipparcos record (flags
// 2), of number `hip`; a record of another kind is the star as that catalogue holds it.
NumberedStar FindHipparcosStar(const StarCatalogue& catalogue, const fs::path& indexFile, int32_t hip);
// The star of UCAC2 number `n`: the first record of the index's range with flags 130 and
// number `n`, which must be sound.
NumberedStar FindUCAC2Star(const StarCatalogue& catalogue, const fs::path& indexFile, int32_t n);

// One 16-byte record of "Gsc Fields.dat" (record number = region 1..9537).
struct GscFieldRecord {
  float RAMin = 0, RAMax = 0, DecNorth = 0, DecSouth = 0;  // degrees
  static GscFieldRecord FromBytes(const unsigned char* p);
  void ToBytes(unsigned char* p) const;
};
std::optional<GscFieldRecord> ReadGscField(const fs::path& file, int region, std::string& error);

// For each declination band of Tycho-2 region `region`, the first and last record of the
// catalogue to scan (the region's right-ascension span widened by a degree on each side).
// A region that is no part of the sky (bounds outside it, running backwards or equal, as a
// zeroed record holds them) fails naming the region and the file as damaged.
std::optional<std::vector<RecordRange>> TychoRegionRanges(const fs::path& gscFieldsFile,
                                                          const StarCatalogue& catalogue, int region,
                                                          std::string& error);

// One 12-byte record of "UCAC2 Index.dat".
struct UCAC2IndexRecord {
  int32_t Key = 0, FirstRecord = 0, LastRecord = 0;
  static UCAC2IndexRecord FromBytes(const unsigned char* p);
  void ToBytes(unsigned char* p) const;
};
// The Tycho2.dat records to scan for UCAC2 number `n`: the range held after reading the
// index in order up to the first key not below n (1..1 when the first key is not below n).
// Keys that run backwards, and a range outside the catalogue or running backwards, are
// damage.
std::optional<RecordRange> UCAC2RecordRange(const fs::path& indexFile, int32_t n, int64_t catalogueRecords,
                                            std::string& error);

// ---- Writers (the data converters under tools/ and test fixtures) ---------------------

// Puts stars into catalogue order: by row of the zone index (north first), then by right
// ascension; stars of equal place keep their order.
void SortStarsForCatalogue(std::vector<StarRecord>& stars);
// The 64,980 zone-index entries of stars in catalogue order.
std::vector<int32_t> BuildStarZoneIndex(const std::vector<StarRecord>& sortedStars);
// Writes a catalogue in catalogue order and its zone index (each through a temporary
// file). False with a message when the stars are not in catalogue order or a write fails.
bool WriteStarCatalogue(const fs::path& starsFile, const fs::path& indexFile,
                        const std::vector<StarRecord>& sortedStars, std::string* error = nullptr);
// Writes a file of little-endian 32-bit integers, one per record (the Hipparcos index:
// values[h - 1] is the record of HIP h).
bool WriteInt32File(const fs::path& file, const std::vector<int32_t>& values, std::string* error = nullptr);

}  // namespace tarven
