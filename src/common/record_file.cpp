#include "common/record_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <chrono>
#include <mutex>
#include <thread>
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
  std::shared_ptr<const std::vector<uint32_t>> blocks;  // the check of each block as the watch began
  // While the file is in `trusted` (its state when the watch began, or a later one in which
  // every byte was found as it was) and every write after it shows in it, a read followed by
  // the same state is of the bytes the watch began with; otherwise each read is of whole
  // blocks compared with their checks.
  std::mutex mutex;
  FileState trusted;
  bool settled = false;
  std::atomic<bool> changed{false};
  std::string change;  // what a read found changed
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
  watch_.reset();
  auto w = std::make_unique<Watch>();
  w->state = opened_;
  if (!w->state.stamp.exists || w->state.stamp.size < 0) return false;
  w->length = static_cast<uint64_t>(w->state.stamp.size);
  w->trusted = w->state;
  w->settled = ChangesShowAfter(w->state, openedAt_);
  // The check of every block as the file was opened (kept for a file opened again in the
  // same state): whatever happens to the file's state later, its bytes are judged by them.
  w->blocks = KeptBlockChecks(w->state);
  if (!w->blocks) {
    auto checks = std::make_shared<std::vector<uint32_t>>();
    if (!BlockChecks(fd_, w->length, *checks)) return false;
    const FileState after = StateOf(fd_);
    if (after == w->state) {
      KeepBlockChecks(w->state, checks);
    } else if (after.stamp.size < w->state.stamp.size || after.stamp.seconds != w->state.stamp.seconds ||
               after.stamp.nanoseconds != w->state.stamp.nanoseconds) {
      // Written while the blocks were read: nothing read from it is the file of one moment.
      w->changed = true;
      w->change = "it was being written as it was opened";
    } else {
      w->settled = false;  // a change of its status alone: its bytes are compared from now on
    }
    w->blocks = std::move(checks);
  }
  watch_ = std::move(w);
  return true;
}

bool RecordFile::ChangedSinceWatched() const { return watch_ && watch_->changed.load(); }

std::string RecordFile::WatchedChange() const {
  if (!watch_ || !watch_->changed.load()) return {};
  std::lock_guard<std::mutex> lock(watch_->mutex);
  return watch_->change;
}

FileState RecordFile::WatchedState() const { return watch_ ? watch_->state : FileState{}; }

namespace {

// How long a read that finds bytes other than the watched file's waits for a writer that is
// still at work (a copy of the same bytes over the file cuts it first) before it judges them.
constexpr auto kWriterPause = std::chrono::milliseconds(100);
constexpr int kWriterPausesAtMost = 50;

}  // namespace

// What a watched file whose bytes at `byte` differ from its checks is told by.
std::string RecordFile::BytesChangedAt(uint64_t byte) const {
  return "its bytes at byte " + std::to_string(byte) +
         (recordLength_ ? " (record " + std::to_string(byte / recordLength_ + 1) + ")" : std::string()) +
         " are no longer those it held: it has been written in place";
}

// Reads the whole blocks from `first` to `last` of a watched file into `blocks` and compares
// each with its check; "" when every byte is the watch's, else what differs; nullopt when the
// system cannot read them.
std::optional<std::string> RecordFile::CompareBlocks(uint64_t first, uint64_t last,
                                                     std::vector<unsigned char>& blocks) const {
  const Watch& w = *watch_;
  const uint64_t from = first * kWatchBlock, to = std::min((last + 1) * kWatchBlock, w.length);
  blocks.resize(static_cast<size_t>(to - from));
  size_t got = 0;
  if (!ReadFully(fd_, blocks.data(), blocks.size(), from, got)) return std::nullopt;
  if (got != blocks.size()) {
    const FileState now = StateOf(fd_);
    return "it is " + std::to_string(now.stamp.exists ? now.stamp.size : static_cast<long long>(from + got)) +
           " bytes long now, shorter than the " + std::to_string(w.length) + " it had";
  }
  for (uint64_t b = first; b <= last; ++b) {
    const size_t at = static_cast<size_t>((b - first) * kWatchBlock);
    const std::string_view bytes(reinterpret_cast<const char*>(blocks.data()) + at,
                                 std::min<size_t>(kWatchBlock, blocks.size() - at));
    if (Crc32c(bytes) != (*w.blocks)[static_cast<size_t>(b)]) {
      const uint64_t byte = b * kWatchBlock;
      return BytesChangedAt(byte);
    }
  }
  return std::string();  // every byte as it was
}

// `want` bytes at `offset` of a watched file, within its length when the watch began, as
// they were then; false when the file's bytes there are no longer those (or cannot be read).
bool RecordFile::ReadWatched(uint64_t offset, size_t want, unsigned char* out) const {
  Watch& w = *watch_;
  if (w.changed.load()) return false;
  size_t got = 0;
  FileState trusted;
  bool settled;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    trusted = w.trusted;
    settled = w.settled;
  }
  if (settled) {
    // Every write since the file was in this state changes it: the same state after the
    // read tells that what was read is what the file held when the watch began.
    if (!ReadFully(fd_, out, want, offset, got)) return false;
    if (got == want && StateOf(fd_) == trusted) return true;
    // Changed, if only in its status (a new time or permissions, a copy of the same bytes
    // over it): its bytes are judged from now on.
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.trusted == trusted) w.settled = false;
  }
  // Whole blocks, each compared with its check. Bytes other than the watch's may be those of
  // a writer at work: while the file's state keeps changing they are read again after a
  // pause; they are judged once it stays as it is.
  const uint64_t first = offset / kWatchBlock, last = (offset + want - 1) / kWatchBlock;
  thread_local std::vector<unsigned char> blocks;
  const double at = FileClockNow();  // before the state the bytes are read in
  FileState before = StateOf(fd_);
  std::optional<std::string> differs = CompareBlocks(first, last, blocks);
  for (int pause = 0; differs && !differs->empty() && pause < kWriterPausesAtMost && !w.changed.load(); ++pause) {
    std::this_thread::sleep_for(kWriterPause);
    const FileState now = StateOf(fd_);
    if (now == before && pause > 0) break;  // no writer at work: the bytes are what the file holds
    before = now;
    differs = CompareBlocks(first, last, blocks);
  }
  if (!differs) return false;  // the system's failure: the caller names it
  if (!differs->empty() || w.changed.load()) {
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.changed.load()) w.change = *differs;
    w.changed = true;
    return false;
  }
  std::memcpy(out, blocks.data() + (offset - first * kWatchBlock), want);
  // Once the state the bytes were found in lies behind the tick of the file system's clock,
  // every later write shows in it: the whole file is compared with its checks once, and from
  // then on that state tells (so a new time or mode costs one more reading of the file).
  if (StateOf(fd_) != before || !ChangesShowAfter(before, at)) return true;
  std::unique_lock<std::mutex> lock(w.settling, std::try_to_lock);
  if (!lock.owns_lock()) return true;
  {
    std::lock_guard<std::mutex> state(w.mutex);
    if (w.settled && w.trusted == before) return true;
  }
  std::vector<uint32_t> checks;
  if (!BlockChecks(fd_, w.length, checks) || StateOf(fd_) != before) return true;  // judged at the next read
  if (checks != *w.blocks) {
    std::lock_guard<std::mutex> state(w.mutex);
    if (!w.changed.load()) {
      const size_t b = static_cast<size_t>(std::mismatch(checks.begin(), checks.end(), w.blocks->begin()).first - checks.begin());
      const uint64_t byte = static_cast<uint64_t>(b) * kWatchBlock;
      w.change = BytesChangedAt(byte);
    }
    w.changed = true;  // what was read was compared; the next read fails
    return true;
  }
  std::lock_guard<std::mutex> state(w.mutex);
  w.trusted = before;
  w.settled = true;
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

std::string RecordFile::error() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return error_;
}

void RecordFile::SetError(std::string error) const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  error_ = std::move(error);
}

bool RecordFile::ReadSpan(int64_t first, int64_t count, void* out) const {
  if (count <= 0) return true;
  unsigned char* dst = static_cast<unsigned char*>(out);
  const size_t total = static_cast<size_t>(count) * recordLength_;
  if (fd_ < 0) {
    std::memset(dst, 0, total);
    SetError("File not open");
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
    SetError("Cannot read " + path_.string() + ": " + std::strerror(errno));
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
      SetError("Cannot write " + path_.string() + ": " + std::strerror(w < 0 ? errno : ENOSPC));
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
