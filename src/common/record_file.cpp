#include "common/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven {

RecordFile::~RecordFile() { Close(); }

RecordFile::RecordFile(RecordFile&& o) noexcept
    : fd_(o.fd_), map_(o.map_), mapLength_(o.mapLength_), recordLength_(o.recordLength_),
      path_(std::move(o.path_)), error_(std::move(o.error_)) {
  o.fd_ = -1;
  o.map_ = nullptr;
  o.mapLength_ = 0;
}

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    map_ = o.map_;
    mapLength_ = o.mapLength_;
    recordLength_ = o.recordLength_;
    path_ = std::move(o.path_);
    error_ = std::move(o.error_);
    o.fd_ = -1;
    o.map_ = nullptr;
    o.mapLength_ = 0;
  }
  return *this;
}

bool RecordFile::Open(const fs::path& path, size_t recordLength, Mode mode) {
  Close();
  recordLength_ = recordLength;
  path_ = path;
  int flags = mode == Mode::Read ? O_RDONLY : (O_RDWR | O_CREAT);
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "Cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    error_ = path.string() + " is a folder, not a file";
    Close();
    return false;
  }
  error_.clear();
  return true;
}

void RecordFile::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void RecordFile::Unmap() {
  if (map_) ::munmap(const_cast<unsigned char*>(map_), mapLength_);
  map_ = nullptr;
  mapLength_ = 0;
}

bool RecordFile::MapForReading() {
  Unmap();
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size <= 0) return false;
  if ((::fcntl(fd_, F_GETFL) & O_ACCMODE) != O_RDONLY) return false;
  void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) return false;
  map_ = static_cast<const unsigned char*>(p);
  mapLength_ = static_cast<size_t>(st.st_size);
  return true;
}

const unsigned char* RecordFile::MappedSpan(int64_t first, int64_t count) const {
  if (!map_ || first < 1 || count < 0) return nullptr;
  const uint64_t begin = static_cast<uint64_t>(first - 1) * recordLength_;
  const uint64_t end = begin + static_cast<uint64_t>(count) * recordLength_;
  return end <= mapLength_ ? map_ + begin : nullptr;
}

uint64_t RecordFile::FileLength() const {
  if (map_) return mapLength_;
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

int64_t RecordFile::RecordCount() const {
  if (!recordLength_) return 0;
  return static_cast<int64_t>(FileLength() / recordLength_);
}

bool RecordFile::Read(int64_t number, void* out) const { return ReadSpan(number, 1, out); }

bool RecordFile::ReadSpan(int64_t first, int64_t count, void* out) const {
  if (count <= 0) return true;
  unsigned char* dst = static_cast<unsigned char*>(out);
  const size_t total = static_cast<size_t>(count) * recordLength_;
  std::memset(dst, 0, total);
  if (fd_ < 0) {
    error_ = "File not open";
    return false;
  }
  // Records before number 1 read as zeros.
  int64_t skip = first < 1 ? (1 - first) : 0;
  if (skip >= count) return true;
  off_t offset = static_cast<off_t>(first + skip - 1) * static_cast<off_t>(recordLength_);
  size_t want = total - static_cast<size_t>(skip) * recordLength_;
  unsigned char* p = dst + static_cast<size_t>(skip) * recordLength_;
  if (map_) {
    if (static_cast<uint64_t>(offset) < mapLength_)
      std::memcpy(p, map_ + offset, std::min<size_t>(want, mapLength_ - static_cast<size_t>(offset)));
    return true;
  }
  while (want > 0) {
    ssize_t r = ::pread(fd_, p, want, offset);
    if (r < 0) {
      if (errno == EINTR) continue;
      error_ = "Cannot read " + path_.string() + ": " + std::strerror(errno);
      return false;
    }
    if (r == 0) break;  // end of file: the rest stays zero
    p += r;
    offset += r;
    want -= static_cast<size_t>(r);
  }
  return true;
}

std::string RecordFile::ReadString(int64_t number) const {
  std::string s(recordLength_, '\0');
  Read(number, s.data());
  return s;
}

bool RecordFile::Write(int64_t number, const void* data) {
  if (fd_ < 0 || number < 1) return false;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(recordLength_);
  const uint64_t before = FileLength();
  size_t want = recordLength_;
  while (want > 0) {
    ssize_t w = ::pwrite(fd_, p, want, offset);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error_ = "Cannot write " + path_.string() + ": " + std::strerror(w < 0 ? errno : ENOSPC);
      // A record written past the old end (disk full, file size limit) is cut back, so
      // the file keeps whole records only.
      if (FileLength() > before && ::ftruncate(fd_, static_cast<off_t>(before)) != 0) {
        // Nothing more can be done: the message above stands.
      }
      return false;
    }
    p += w;
    offset += w;
    want -= static_cast<size_t>(w);
  }
  return true;
}

bool RecordFile::Append(const void* data) { return Write(RecordCount() + 1, data); }

}  // namespace tarven
