#include "common/record_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "common/crc32c.h"

namespace tarven {

namespace {

// Blocks of a watched file whose checks are kept while a write could still leave its state
// as it was.
constexpr uint64_t kWatchBlock = 4096;

// Reads up to `want` bytes at `offset` into `p`; `got` the bytes read (fewer at the end of
// the file). False on an error of the system.
bool ReadFully(int fd, unsigned char* p, size_t want, uint64_t offset, size_t& got) {
  got = 0;
  while (got < want) {
    const ssize_t r = ::pread(fd, p + got, want - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

// The check of each block of the first `length` bytes of the file; false when they cannot
// all be read.
bool BlockChecks(int fd, uint64_t length, std::vector<uint32_t>& checks) {
  constexpr size_t kChunk = 256 * kWatchBlock;
  std::vector<unsigned char> chunk(kChunk);
  checks.clear();
  checks.reserve(static_cast<size_t>((length + kWatchBlock - 1) / kWatchBlock));
  for (uint64_t at = 0; at < length; at += kChunk) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, length - at));
    size_t got = 0;
    if (!ReadFully(fd, chunk.data(), want, at, got) || got != want) return false;
    for (size_t b = 0; b < want; b += kWatchBlock)
      checks.push_back(Crc32c(std::string_view(reinterpret_cast<const char*>(chunk.data()) + b,
                                               std::min<size_t>(kWatchBlock, want - b))));
  }
  return true;
}

// The block checks of the files watched last, by their state: a file opened again in the
// same state (a lookup opens its catalogue for each lookup) is compared with the checks taken
// before. Sound whatever was written meanwhile within the clock's tick: a read is of the
// bytes the checks were taken of, or it fails.
struct KeptChecks {
  FileState state;
  std::shared_ptr<const std::vector<uint32_t>> blocks;
};
std::mutex keptChecksMutex;
std::vector<KeptChecks> keptChecks;  // the one kept last at the end
constexpr size_t kChecksKept = 8;

std::shared_ptr<const std::vector<uint32_t>> KeptBlockChecks(const FileState& state) {
  std::lock_guard<std::mutex> lock(keptChecksMutex);
  for (const KeptChecks& k : keptChecks)
    if (k.state == state) return k.blocks;
  return nullptr;
}

void KeepBlockChecks(const FileState& state, std::shared_ptr<const std::vector<uint32_t>> blocks) {
  std::lock_guard<std::mutex> lock(keptChecksMutex);
  std::erase_if(keptChecks, [&](const KeptChecks& k) { return k.state == state; });
  if (keptChecks.size() >= kChecksKept) keptChecks.erase(keptChecks.begin());
  keptChecks.push_back({state, std::move(blocks)});
}

}  // namespace

struct RecordFile::Watch {
  FileState state;  // when the watch began
  uint64_t length = 0;
  std::shared_ptr<const std::vector<uint32_t>> blocks;  // while not settled: the check of each block
  std::atomic<bool> settled{false};   // every write since shows in the state
  std::atomic<bool> changed{false};
  std::mutex settling;
};

RecordFile::RecordFile() = default;
RecordFile::RecordFile(size_t recordLength) : recordLength_(recordLength) {}
RecordFile::~RecordFile() { Close(); }

RecordFile::RecordFile(RecordFile&& o) noexcept
    : fd_(o.fd_), opened_(o.opened_), openedAt_(o.openedAt_), watch_(std::move(o.watch_)),
      recordLength_(o.recordLength_), path_(std::move(o.path_)), error_(std::move(o.error_)) {
  o.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    opened_ = o.opened_;
    openedAt_ = o.openedAt_;
    watch_ = std::move(o.watch_);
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
  // Read: never waiting on a pipe or device put under the name of a file (no regular file:
  // refused below).
  int flags = mode == Mode::Read ? (O_RDONLY | O_NONBLOCK) : (O_RDWR | O_CREAT);
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "Cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  openedAt_ = FileClockNow();  // before the state is taken
  opened_ = StateOf(fd_);
  struct stat st {};
  if (!opened_.stamp.exists && ::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    error_ = path.string() + (S_ISDIR(st.st_mode) ? " is a folder, not a file" : " is not a file");
    Close();
    return false;
  }
  error_.clear();
  return true;
}

void RecordFile::Close() {
  watch_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RecordFile::WatchForChanges() {
  if (fd_ < 0) return false;
  return BeginWatch(opened_, openedAt_);
}

bool RecordFile::WatchForChanges(double at) {
  if (fd_ < 0) return false;
  return BeginWatch(StateOf(fd_), at);  // the state after the time
}

bool RecordFile::BeginWatch(const FileState& state, double at) {
  watch_.reset();
  auto w = std::make_unique<Watch>();
  w->state = state;
  if (!w->state.stamp.exists || w->state.stamp.size < 0) return false;
  w->length = static_cast<uint64_t>(w->state.stamp.size);
  if (ChangesShowAfter(w->state, at)) {
    w->settled = true;
  } else {
    w->blocks = KeptBlockChecks(w->state);
    if (!w->blocks) {
      auto checks = std::make_shared<std::vector<uint32_t>>();
      if (!BlockChecks(fd_, w->length, *checks)) return false;
      // Written while the blocks were read: nothing read from it is the file of one moment.
      if (StateOf(fd_) != w->state) w->changed = true;
      else KeepBlockChecks(w->state, checks);
      w->blocks = std::move(checks);
    }
  }
  watch_ = std::move(w);
  return true;
}

bool RecordFile::ChangedSinceWatched() const { return watch_ && watch_->changed.load(); }

FileState RecordFile::WatchedState() const { return watch_ ? watch_->state : FileState{}; }

// `want` bytes at `offset` of a watched file, within its length when the watch began, as
// they were then; false when the file has changed since (or cannot be read).
bool RecordFile::ReadWatched(uint64_t offset, size_t want, unsigned char* out) const {
  Watch& w = *watch_;
  if (w.changed.load()) return false;
  const auto changed = [&w] {
    w.changed = true;
    return false;
  };
  size_t got = 0;
  if (w.settled.load(std::memory_order_acquire)) {
    // Every write since the watch began changes the state: the same state after the read
    // tells that what was read is what the file held then.
    if (!ReadFully(fd_, out, want, offset, got)) return false;
    if (got != want || StateOf(fd_) != w.state) return changed();
    return true;
  }
  // Whole blocks, each compared with its check.
  const uint64_t first = offset / kWatchBlock, last = (offset + want - 1) / kWatchBlock;
  const uint64_t from = first * kWatchBlock, to = std::min((last + 1) * kWatchBlock, w.length);
  thread_local std::vector<unsigned char> blocks;
  blocks.resize(static_cast<size_t>(to - from));
  if (!ReadFully(fd_, blocks.data(), blocks.size(), from, got)) return false;
  if (got != blocks.size()) return changed();
  for (uint64_t b = first; b <= last; ++b) {
    const size_t at = static_cast<size_t>((b - first) * kWatchBlock);
    const std::string_view bytes(reinterpret_cast<const char*>(blocks.data()) + at,
                                 std::min<size_t>(kWatchBlock, blocks.size() - at));
    if (Crc32c(bytes) != (*w.blocks)[static_cast<size_t>(b)]) return changed();
  }
  std::memcpy(out, blocks.data() + (offset - from), want);
  // Once the tick of the last change lies behind, every later write shows in the state:
  // the whole file is compared with its checks once more, and from then on the state tells.
  const double at = FileClockNow();
  const FileState now = StateOf(fd_);
  if (now != w.state) {
    w.changed = true;  // what was read was compared; the next read fails
    return true;
  }
  if (!ChangesShowAfter(now, at)) return true;
  std::unique_lock<std::mutex> lock(w.settling, std::try_to_lock);
  if (!lock.owns_lock() || w.settled.load()) return true;
  std::vector<uint32_t> checks;
  if (!BlockChecks(fd_, w.length, checks) || checks != *w.blocks)
    w.changed = true;
  else
    w.settled.store(true, std::memory_order_release);
  return true;
}

uint64_t RecordFile::FileLength() const {
  if (watch_) return watch_->length;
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
  if (fd_ < 0) {
    std::memset(dst, 0, total);
    error_ = "File not open";
    return false;
  }
  // Records before number 1 read as zeros.
  const int64_t skip = first < 1 ? std::min(1 - first, count) : 0;
  const size_t before = static_cast<size_t>(skip) * recordLength_;
  std::memset(dst, 0, before);
  if (skip >= count) return true;
  off_t offset = static_cast<off_t>(first + skip - 1) * static_cast<off_t>(recordLength_);
  size_t want = total - before;
  unsigned char* p = dst + before;
  if (watch_) {
    // Beyond the length when the watch began: zeros, whatever the length now.
    const size_t within = static_cast<uint64_t>(offset) >= watch_->length
                              ? 0
                              : static_cast<size_t>(std::min<uint64_t>(want, watch_->length - static_cast<uint64_t>(offset)));
    std::memset(p + within, 0, want - within);
    if (within == 0) return !watch_->changed.load();
    if (ReadWatched(static_cast<uint64_t>(offset), within, p)) return true;
    std::memset(p, 0, within);  // nothing of another file
    return false;  // error() is left as it is: the threads that read the file at once share it
  }
  size_t got = 0;
  if (!ReadFully(fd_, p, want, static_cast<uint64_t>(offset), got)) {
    std::memset(p, 0, want);
    error_ = "Cannot read " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  std::memset(p + got, 0, want - got);  // beyond the end of the file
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
