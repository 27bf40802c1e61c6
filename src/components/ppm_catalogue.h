#pragma once
// The PPM catalogue zone files of the starcats folder. A zone is a pair of files: the star
// file name & ".dat" (14-byte records; record 1 a text header whose first number is the
// PPM number of the star in record 2; records 2.. packed stars in order of right
// ascension) and the index name & ".inx" (361 records of 8 bytes; record k + 1 holds, as
// decimal text in its first 6 bytes, the first star record at or beyond k degrees of right
// ascension; record 361 one past the last star).
//
// Main zones are ten degrees of declination ("ppm00" .. "ppm80" north, "ppm-00N",
// "ppm-00S" and "ppm-10" .. "ppm-80" south), supplement zones "ppm700" and "ppm7-00" ..
// "ppm7-80", and "ppm400" is read on every search day. Zone names are relative to the
// program folder, without extension ("\starcats\ppm40").
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/record_file.h"

namespace tarven {

constexpr size_t kPPMStarRecordLength = 14;
constexpr size_t kPPMIndexRecordLength = 8;
constexpr int kPPMIndexRecords = 361;
inline constexpr const char* kPPM400Zone = "\\starcats\\ppm400";
// PPM counts as installed when this file exists.
inline constexpr const char* kPPMPresenceFile = "\\starcats\\ppm00.dat";

// Main zone of a declination (degrees): "\starcats\ppm40" for 45.3, "\starcats\ppm-00N"
// for 0 .. -2.2 (exclusive), "\starcats\ppm-00S" down to -10 (exclusive) and so on.
std::string PPMZoneFile(float declination);
// Supplement zone of a declination: "\starcats\ppm700" for 0 < d < 10, "\starcats\ppm7-N0"
// for negative d, "" for 0 and for 10 or more.
std::string PPM7ZoneFile(float declination);
// Zone files of a search day whose path runs from `decMin` to `decMax` degrees, widened by
// `margin`: the different main zones, then the different supplement zones, and last
// "ppm400". A widened declination beyond a pole is taken as just inside it.
std::vector<std::string> PPMZoneList(float decMin, float decMax, float margin);

// One packed 14-byte star record.
struct PPMStarRecord {
  std::array<uint8_t, kPPMStarRecordLength> Bytes{};

  static PPMStarRecord FromBytes(const unsigned char* p);
  // A record from catalogue values, rounded to the record's units (1 ms of time, 0.01
  // arcsec, 0.0001 s/yr, 0.001 "/yr, 0.1 mag); nullopt when a value lies outside what the
  // record can hold (proper motions -17928..7827 units, magnitudes -10..15.5).
  static std::optional<PPMStarRecord> Encode(double raHours, double decDegrees, double pmRASecondsPerYear,
                                             double pmDecArcsecPerYear, double magnitude,
                                             bool ppm400Marker = false);

  // Set on stars of "ppm400" that the searches pass over; ignored in other files.
  bool Ppm400Marker() const { return (Bytes[0] & 0x80) != 0; }
  double RAHours() const;
  double RARadians() const;
  double DecDegrees() const;
  double DecRadians() const;
  float Magnitude() const;
  int PMRACode() const;   // 0.0001 s of time per year
  int PMDecCode() const;  // 0.001 arcsec per year
  // True when the record holds a place on the sky (right ascension 0 to 24 hours,
  // declination -90 to +90 degrees) and a magnitude a star can have (-2 or fainter; the
  // record holds none fainter than 15.5); a record of other bytes is damage.
  bool IsSound() const;
  // Proper-motion increments, radians, for T years after 2000.0 (32-bit floats).
  float PMRAIncrement(float years) const;
  float PMDecIncrement(float years) const;
};

// The first field of damaged star record `record` of the zone star file `file` (full
// path), in the one wording of a damaged field: "starcats/ppm40.dat, record 57: the RA
// (hours) field holds "129.0182", which lies outside 0 to 24."
std::string DamagedPPMStarRecord(const fs::path& file, int64_t record, const PPMStarRecord& star);

// Records of a zone's star file read together: Stars[i] is record First + i.
struct PPMStarSpan {
  int64_t First = 0;
  std::vector<PPMStarRecord> Stars;
};

// One zone (index and star file), opened for one search day.
class PPMZone {
 public:
  // Opens `zone` ("\starcats\ppm40") under the program folder and reads its index. False,
  // with a message naming the file (and the index record) and what to do, when a file is
  // missing, truncated or not whole records, the header holds no base number, or an index
  // record is no whole number, points outside the star file, runs backwards, or points
  // elsewhere than to the first star at or beyond its degree (past stars of its degree, or
  // to a star before it; damaged stars are the readers' to name). A record holds a star
  // record from 2 (record 1 is the header) to one past the last: 0 or 1 is damage. The
  // index is checked once while it holds the same bytes and the star file is unchanged
  // (FindCheckedIndex). Every star record read while the zone stays open is the one the
  // file held when it was opened, or the read fails naming the file as changed
  // (RecordFile::WatchForChanges).
  bool Open(std::string_view zone);
  bool Open(const fs::path& starsFile, const fs::path& indexFile);
  void Close();
  const std::string& error() const { return error_; }
  // PPM number of the star in record 2.
  int32_t BaseNumber() const { return base_; }
  // Records of the star file, the header included.
  int64_t RecordCount() const { return stars_.RecordCount(); }
  // Index record j (1..361) as a record number, as checked at opening; a record past the
  // end reads as 0. nullopt only when the zone is not open.
  std::optional<int32_t> IndexRecord(int j) const;
  const fs::path& StarsPath() const { return stars_.Path(); }
  // Star records first..last, both included, in one read; the span starts at record 2 at
  // the earliest (the header is never read as a star) and ends at the last record.
  bool ReadStars(int64_t first, int64_t last, PPMStarSpan& out) const;
  // PPM number of star record r.
  int32_t PPMNumber(int64_t record) const { return static_cast<int32_t>(base_ + record - 2); }

 private:
  // Reads and checks the index of the open star file; the star file's stamp as its watch
  // began (FindCheckedIndex).
  bool ReadIndex(const fs::path& indexFile, const FileStamp& starsStamp);
  // Why a read of the star file failed: it changed since it was opened, or cannot be read.
  std::string CannotRead() const;

  RecordFile stars_;
  std::shared_ptr<const std::vector<int32_t>> index_;  // records 1..361, as checked
  int32_t base_ = 0;
  mutable std::string error_;
};

// Writes a zone: the header record ("base,count"), the stars (in ascending order of right
// ascension) and the index. The files are written through temporary files.
bool WritePPMZone(const fs::path& starsFile, const fs::path& indexFile, int32_t baseNumber,
                  const std::vector<PPMStarRecord>& stars, std::string* error = nullptr);

}  // namespace tarven
