#pragma once
// Random-access files of fixed-length records without header, numbered from 1.
// The record count is the file length divided by the record length. A record, or the
// part of one, read beyond the end of the file reads as zeros. Spans of records are
// read with one system call.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"

namespace tarven {

class RecordFile {
 public:
  enum class Mode { Read, ReadWrite };

  RecordFile() = default;
  RecordFile(size_t recordLength) : recordLength_(recordLength) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& o) noexcept;
  RecordFile& operator=(RecordFile&& o) noexcept;

  // Opens `path` (ReadWrite creates it when missing). False with a reason in error().
  bool Open(const fs::path& path, size_t recordLength, Mode mode = Mode::Read);
  // For a file opened to be read only: maps it into memory, so that records are then
  // copied from there without a system call (a search reads tens of thousands of short
  // spans). The length is the file's at the mapping. False (reading as before) when the
  // file cannot be mapped.
  bool MapForReading();
  bool Mapped() const { return map_ != nullptr; }
  // The bytes of `count` records from `first` in the mapping, or nullptr when the file is
  // not mapped or they do not lie wholly within it. Safe to call from several threads.
  const unsigned char* MappedSpan(int64_t first, int64_t count) const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const fs::path& Path() const { return path_; }
  const std::string& error() const { return error_; }

  size_t RecordLength() const { return recordLength_; }
  uint64_t FileLength() const;
  // File length / record length.
  int64_t RecordCount() const;
  // True when the file length is a whole number of records.
  bool WholeRecords() const { return recordLength_ && FileLength() % recordLength_ == 0; }

  // Reads record `number` (from 1) into `out` (RecordLength bytes); beyond the end, or
  // for a number below 1, zeros. False only on an I/O error.
  bool Read(int64_t number, void* out) const;
  // Reads `count` records from `first` in one call into `out` (count * RecordLength
  // bytes), zero-filling what lies beyond the end.
  bool ReadSpan(int64_t first, int64_t count, void* out) const;
  std::string ReadString(int64_t number) const;
  // Writes record `number` (from 1); a number past the end extends the file. A write that
  // fails part-way past the old end is cut back to the old length.
  bool Write(int64_t number, const void* data);
  bool Append(const void* data);

 private:
  void Unmap();

  int fd_ = -1;
  const unsigned char* map_ = nullptr;
  size_t mapLength_ = 0;
  size_t recordLength_ = 0;
  fs::path path_;
  mutable std::string error_;
};

// Little-endian field access for binary records.
inline int32_t GetInt32LE(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline int16_t GetInt16LE(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline float GetFloatLE(const unsigned char* p) {
  uint32_t u = static_cast<uint32_t>(GetInt32LE(p));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline double GetDoubleLE(const unsigned char* p) {
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline void PutInt32LE(unsigned char* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
inline void PutInt16LE(unsigned char* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
}
inline void PutFloatLE(unsigned char* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutInt32LE(p, static_cast<int32_t>(u));
}
inline void PutDoubleLE(unsigned char* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

}  // namespace tarven
