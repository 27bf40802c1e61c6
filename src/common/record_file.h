#pragma once
// Random-access files of fixed-length records without header, numbered from 1.
// The record count is the file length divided by the record length. A record, or the
// part of one, read beyond the end of the file reads as zeros. Spans of records are
// read with one system call.
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"

namespace tarven {

class RecordFile {
 public:
  enum class Mode { Read, ReadWrite };

  RecordFile();
  RecordFile(size_t recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& o) noexcept;
  RecordFile& operator=(RecordFile&& o) noexcept;

  // Opens `path` (ReadWrite creates it when missing). False with a reason in error().
  bool Open(const fs::path& path, size_t recordLength, Mode mode = Mode::Read);
  // For a file opened to be read only and read in pieces while it stays open (a search's
  // catalogue): from now on every read (Read, ReadSpan) gives the bytes the file held when it
  // was opened, or fails with ChangedSinceWatched() true, for good, once those bytes are no
  // longer there (WatchedChange() says how: cut shorter, or written in place from a byte on).
  // The check of each block of the file is taken now (CRC-32C; kept for a file opened again
  // in the same state). While the file stays in a state in which every write shows (its
  // last change lies behind a file system's clock tick, ChangesShowAfter), a read followed by
  // the same state needs no more; otherwise, and once the state has changed (a new time or
  // status, a copy over it, a rename over its path), each read is of whole blocks compared
  // with their checks, so that a change of the status alone or a copy of the same bytes
  // stops nothing; bytes that differ while the file's state keeps changing (a writer at work)
  // are read again after a pause before they are judged. A state in which the whole file has
  // been found as it was, once its tick lies behind, is trusted as the first was. The records
  // beyond the length the file had read as zeros, whatever its length later. False when the
  // file cannot be read.
  bool WatchForChanges();
  bool Watched() const { return watch_ != nullptr; }
  // Whether a read found the watched file's bytes changed (Read and ReadSpan then fail), and
  // what it found ("" while nothing).
  bool ChangedSinceWatched() const;
  std::string WatchedChange() const;
  // The state of the watched file when the watch began (its stamp tells the file as its
  // index was checked against it).
  FileState WatchedState() const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const fs::path& Path() const { return path_; }
  // The state of the file when it was opened.
  const FileState& OpenedState() const { return opened_; }
  // The reason of the last failure (a copy: the threads that read one file share it).
  std::string error() const;

  size_t RecordLength() const { return recordLength_; }
  uint64_t FileLength() const;
  // File length / record length (of a watched file, its length when the watch began).
  int64_t RecordCount() const;
  // True when the file length is a whole number of records.
  bool WholeRecords() const { return recordLength_ && FileLength() % recordLength_ == 0; }

  // Reads record `number` (from 1) into `out` (RecordLength bytes); beyond the end, or
  // for a number below 1, zeros. False on an I/O error, or when a watched file has changed.
  // Safe to call from several threads at once: a failed read of a watched file leaves
  // error() alone (ChangedSinceWatched tells a change; the caller names the failure).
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
  struct Watch;
  bool ReadWatched(uint64_t offset, size_t want, unsigned char* out) const;
  std::optional<std::string> CompareBlocks(uint64_t first, uint64_t last, std::vector<unsigned char>& blocks) const;
  std::string BytesChangedAt(uint64_t byte) const;
  void SetError(std::string error) const;

  int fd_ = -1;
  FileState opened_;  // the state when opened, and the time then (taken before it)
  double openedAt_ = 0;
  std::unique_ptr<Watch> watch_;
  size_t recordLength_ = 0;
  fs::path path_;
  mutable std::mutex errorMutex_;  // not moved: each file has its own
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
