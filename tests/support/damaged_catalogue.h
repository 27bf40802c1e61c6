#pragma once
// Damaged copies of the sample star catalogue for the tests of its readers: the bytes to
// write over a field (TempProgramFolder::Patch), and the records of a star whose damage
// the tests look for.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "common/record_file.h"
#include "components/star_catalogue.h"

namespace tarven::testing {

// Aldebaran in the sample catalogue: its Hipparcos number and its record of Tycho2.dat.
constexpr int32_t kAldebaranHip = 21421;
constexpr int64_t kAldebaranRecord = 213104;
// Records near it: a Tycho-2 star (flags 11) and a Hipparcos star of another number (HIP
// 21588).
constexpr int64_t kTycho2RecordAfterAldebaran = 213105;
constexpr int64_t kHipparcosRecordAfterAldebaran = 213108;

// The little-endian bytes of a 32-bit integer or float, as the catalogues hold them.
inline std::string Int32Bytes(int32_t v) {
  std::string b(4, '\0');
  PutInt32LE(reinterpret_cast<unsigned char*>(b.data()), v);
  return b;
}
inline std::string FloatBytes(float v) {
  std::string b(4, '\0');
  PutFloatLE(reinterpret_cast<unsigned char*>(b.data()), v);
  return b;
}

// Where the field at `fieldOffset` (0 RA, 4 PMRA, 8 Dec, 12 PMDec, ...) of record `record`
// of a Tycho-2-format catalogue lies in its file.
inline uint64_t StarFieldOffset(int64_t record, size_t fieldOffset) {
  return static_cast<uint64_t>(record - 1) * kStarRecordLength + fieldOffset;
}

// One damage of a table of cases: `bytes` written over file `file` (relative to the program
// folder, slashes) from `offset` on.
struct FilePatch {
  const char* file;
  uint64_t offset;
  std::string bytes;
};

// A field of Aldebaran's record of the sample Tycho2.dat written over with `bytes`.
inline FilePatch AldebaranField(size_t fieldOffset, std::string bytes) {
  return {"starcats/Tycho2.dat", StarFieldOffset(kAldebaranRecord, fieldOffset), std::move(bytes)};
}
// Aldebaran's proper motion in right ascension made a number that is none (NaN).
inline FilePatch AldebaranMotionNoNumber() {
  return AldebaranField(4, FloatBytes(std::numeric_limits<float>::quiet_NaN()));
}
// Aldebaran's entry of the sample "Hipparcos Index.dat" pointing to record `record`.
inline FilePatch AldebaranHipparcosEntry(int32_t record) {
  return {"starcats/Hipparcos Index.dat", static_cast<uint64_t>(kAldebaranHip - 1) * 4, Int32Bytes(record)};
}
// Rows 72 to 74 of the sample's zone index (declinations +15 to +18 degrees, Aldebaran's
// among them) all pointing to record 500,000, inside the catalogue but past the rows after
// them: an index that runs backwards.
inline FilePatch ZoneIndexRowsRunningBackwards() {
  std::string rows;
  for (int i = 0; i < 3 * kStarIndexRowLength; ++i) rows += Int32Bytes(500000);
  return {"starcats/Tycho2.inx", 72 * kStarIndexRowLength * kStarIndexEntryLength, rows};
}
// One byte of the sample's zone index changed: the entry of row 73 (declinations +16 to
// +17 degrees), 68 degrees, record 213093 (0x34065), raised to that of 69 degrees, 213105
// (0x34071). The stars of that row from 68 to 69 degrees, Aldebaran among them, would be
// left out of every span that starts there.
inline FilePatch ZoneIndexEntryRaised() {
  return {"starcats/Tycho2.inx", static_cast<uint64_t>(StarIndexEntryNumber(73, 68) - 1) * kStarIndexEntryLength,
          "\x71"};
}
// The same entry set to 0 (its three bytes that are not 0 zeroed): no index holds an entry
// of 0; read as record 1, it would end every span that ends there before its stars.
inline FilePatch ZoneIndexEntryZeroed() {
  return {"starcats/Tycho2.inx", static_cast<uint64_t>(StarIndexEntryNumber(73, 68) - 1) * kStarIndexEntryLength,
          std::string(4, '\0')};
}
// The 4 KB block of the sample's zone index that holds that entry zeroed: entries 25601
// (row 70, 330 degrees) to 26624 (row 73, 273 degrees).
inline FilePatch ZoneIndexBlockZeroed() { return {"starcats/Tycho2.inx", 25 * 4096, std::string(4096, '\0')}; }
// The same damage in the sample "UCAC2 for Pluto.inx": row 112 (-23 to -22 degrees), 302
// degrees, record 359 (0x167) raised to that of 303 degrees, 365 (0x16d): records 359 to
// 364 would be left out, 361 (at 20h 09m 20s, -22 52') among them.
inline FilePatch PlutoZoneIndexEntryRaised() {
  return {"starcats/UCAC2 for Pluto.inx",
          static_cast<uint64_t>(StarIndexEntryNumber(112, 302) - 1) * kStarIndexEntryLength, "\x6d"};
}

}  // namespace tarven::testing
