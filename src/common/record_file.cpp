#include "common/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven {

RecordFile::~RecordFile() { Close(); }

RecordFile::RecordFile(RecordFile&& o) noexcept
    : fd_(o.fd_), recordLength_(o.recordLength_), path_(std::move(o.path_)), error_(std::move(o.error_)) {
  o.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    recordLength_ = o.recordLength_;
    path_ = std::move(o.path_);
    error_ = std::move(o.error_);
    o.fd_ = -1;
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint64_t RecordFile::FileLength() const {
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
