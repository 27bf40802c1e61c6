#include "display/event_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "app/settings.h"
#include "common/crc32c.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/fundamental_plane.h"
#include "components/site_coordinates.h"
#include "display/old_event_file.h"
#include "search/event_record.h"

namespace tarven {

namespace {

constexpr double kDeg = 57.2957795130825;
const char* const kSearchSection = "Default Asteroid Search";

std::string_view Field(std::string_view rec, int line, int a, int b) { return EventField(rec, line, a, b); }
double FieldVal(std::string_view rec, int line, int a, int b) { return Val(Field(rec, line, a, b)); }

std::string FileTitle(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ReadEventResult Reject(int test) {
  ReadEventResult r;
  r.outcome = ReadOutcome::Rejected;
  r.failedTest = test;
  return r;
}

void ClearElements(CurrentEvent& ev) {
  ev.HasElements = false;
  ev.ElemMA = ev.EpochJD = ev.ElemPeri = ev.ElemNode = ev.ElemI = ev.ElemE = ev.ElemQ = ev.RateMA = 0;
  ev.ElemEpochYear = ev.ElemEpochMonth = 0;
  ev.ElemEpochDay = ev.ElemH = ev.ElemLogR = ev.ElemG = 0;
  ev.RatePeri = ev.RateNode = ev.RateI = ev.RateE = ev.RateQ = 0;
}

void ClearTrack(CurrentEvent& ev) {
  ev.HasTrack = false;
  std::fill(std::begin(ev.TrackRA), std::end(ev.TrackRA), 0.0);
  std::fill(std::begin(ev.TrackDec), std::end(ev.TrackDec), 0.0);
}

// The site in the fundamental plane, kept in single precision.
void SitePlane(float subLongitude, float declinationDeg, float lon, float lat, float& x, float& y, float& z) {
  double dx, dy, dz;
  SiteToFundamentalPlane(subLongitude, declinationDeg, lon, lat, dx, dy, dz);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  z = static_cast<float>(dz);
}

void ComputeTrack(CurrentEvent& ev, const EventEphemerides& eph) {
  ClearTrack(ev);
  bool ok = true;
  if (ev.IsPlanet || ev.IsPlanetMoon) {
    const int moon = ev.MoonNumber;
    const int planet = static_cast<int>(RoundHalfEven(ev.PlanetDigit));
    for (int d = -9; d <= 2 && ok; ++d) {
      const double jd = ev.EventJD + d;
      double ra = 0, dec = 0;
      ok = eph.PlanetPlace(jd, ev.PlanetDigit, ra, dec);
      if (ok && ev.IsPlanetMoon) {
        float dra = 0, ddec = 0;
        ok = eph.MoonOffset(jd, planet, moon, dra, ddec);
        ra += dra;
        dec += ddec;
      }
      ev.TrackRA[d + 9] = ra;
      ev.TrackDec[d + 9] = dec;
    }
  } else if (ev.HasElements) {
    double jd[12];
    for (int d = -9; d <= 2; ++d) jd[d + 9] = ev.EventJD + d;
    ok = eph.AsteroidTrack(RecordElementsOf(ev), jd, 12, ev.TrackRA, ev.TrackDec);
  } else {
    return;  // an object without elements has no track
  }
  if (ok) ev.HasTrack = true;
  else ClearTrack(ev);
}

}  // namespace

EventEphemerides::RecordElements RecordElementsOf(const CurrentEvent& ev) {
  EventEphemerides::RecordElements el;
  el.epochJD = ev.EpochJD;
  el.M = ev.ElemMA;
  el.q = ev.ElemQ;
  el.e = ev.ElemE;
  el.inclination = ev.ElemI;
  el.node = ev.ElemNode;
  el.perihelion = ev.ElemPeri;
  el.dM = ev.RateMA;
  el.dq = ev.RateQ;
  el.de = ev.RateE;
  el.dInclination = ev.RateI;
  el.dNode = ev.RateNode;
  el.dPerihelion = ev.RatePeri;
  el.H = ev.ElemH;
  el.G = ev.ElemG;
  el.logR = ev.ElemLogR;
  return el;
}

namespace {

// Records read from the disk together: 110 KB.
constexpr int64_t kBlockRecords = 256;
// What opening reads of the start of a file: its byte-order marks and first record.
constexpr uint64_t kHeadBytes = 4096;
const char* const kOpenAgainAdvice =
    "The event file has been written since it was opened: open it again to read every record as it is now.";

// The hash a block of records read is known by: its length and CRC-32C (never 0, which
// marks a block not read).
uint64_t HashOf(std::string_view bytes) {
  return (static_cast<uint64_t>(bytes.size()) << 32 | Crc32c(bytes)) | (uint64_t{1} << 63);
}

std::string_view RecordIn(std::string_view records, int64_t index) {
  return records.substr(static_cast<size_t>(index) * kEventRecordLength, kEventRecordLength);
}

}  // namespace

EventFile::~EventFile() { Close(); }

std::string EventFile::ReadAt(uint64_t offset, uint64_t length) const {
  std::string out(static_cast<size_t>(length), '\0');
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  bytesRead_ += got;
  return out;
}

bool EventFile::Open(const std::filesystem::path& path, std::string* error) {
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The state the file's bytes are read in, taken before they are read.
  const double now = FileClockNow();
  state_ = StateOf(fd_);
  changesShow_ = ChangesShowAfter(state_, now);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (error) *error = "It cannot be read.";
    Close();
    return false;
  }
  length_ = static_cast<uint64_t>(st.st_size);
  const std::string head = ReadAt(0, std::min<uint64_t>(length_, kHeadBytes));
  if (head.size() != std::min<uint64_t>(length_, kHeadBytes)) {
    if (error) *error = "It cannot be read.";
    Close();
    return false;
  }
  path_ = path;
  open_ = true;
  const std::string_view text = WithoutByteOrderMark(head);
  start_ = head.size() - text.size();
  if (length_ - start_ >= kEventRecordLength && text.size() >= kEventRecordLength &&
      FirstMisplacedLineEnd(text.substr(0, kEventRecordLength)) == 0) {
    // Bytes the reading compares with the disk's as it reads a block: the first record and
    // the file's end as it opened (an append leaves both as they were).
    openedHead_ = std::string(text.substr(0, kEventRecordLength));
    const uint64_t tail = std::min<uint64_t>(kEventRecordLength, length_ - start_);
    openedTail_ = ReadAt(length_ - tail, tail);
    // Whole records from the start: they are read where they stand, as they are needed.
    // What follows the last one in its place is read now, as the converter reads it.
    inPlace_ = LastRecordInPlace(static_cast<int64_t>((length_ - start_) / kEventRecordLength));
    checked_ = 1;
    const uint64_t restStart = start_ + static_cast<uint64_t>(inPlace_) * kEventRecordLength;
    layout_ = restStart == length_ ? EventFileLayout::Current : EventFileLayout::OtherLineEnds;
    ReadRestFrom(inPlace_ + 1, false);
    return true;
  }
  // Any other file is judged and read line by line, whole (ReadEventFileText).
  std::string all = ReadAt(0, length_);
  if (all.size() != length_) {
    if (error) *error = "It cannot be read.";
    Close();
    return false;
  }
  all.erase(0, all.size() - WithoutByteOrderMark(all).size());
  EventFileText judged = ReadEventFileText(std::move(all));
  layout_ = judged.layout;
  if (layout_ == EventFileLayout::Current || layout_ == EventFileLayout::OtherLineEnds) {
    rest_ = std::move(judged.records);
    restDamaged_ = std::move(judged.damaged);
    cutShortBytes_ = judged.cutShortBytes;
    count_ = judged.count;
  }
  return true;
}

// The last of the records 1 .. `last` that holds its line ends where they belong: the end
// of the whole records, before a rest a text editor or a stopped search left.
int64_t EventFile::LastRecordInPlace(int64_t last) const {
  for (int64_t to = last; to > 1;) {
    // The last record first on its own: in a file a search wrote, it is the one.
    const int64_t from = to == last ? to : std::max<int64_t>(2, to - kBlockRecords + 1);
    const std::string bytes =
        ReadAt(start_ + static_cast<uint64_t>(from - 1) * kEventRecordLength,
               static_cast<uint64_t>(to - from + 1) * kEventRecordLength);
    for (int64_t n = to; n >= from; --n) {
      const size_t at = static_cast<size_t>(n - from) * kEventRecordLength;
      if (at + kEventRecordLength <= bytes.size() &&
          FirstMisplacedLineEnd(std::string_view(bytes).substr(at, kEventRecordLength)) == 0)
        return n;
    }
    to = from - 1;
  }
  return 1;
}

// The file has been written anew since it opened: no record is read from the disk again.
bool EventFile::WrittenAnew() {
  writtenAnew_ = true;
  return false;
}

// Whether what was just read from the disk is the file's as it opened, as far as can be
// told; false, for good, once the file has been written anew since.
bool EventFile::StillAsOpened() {
  if (writtenAnew_) return false;
  const double now = FileClockNow();  // before the state is taken
  const FileState state = StateOf(fd_);
  // The first record and the end as it opened (a shorter file no longer holds its end).
  if (ReadAt(start_, openedHead_.size()) != openedHead_ ||
      ReadAt(length_ - openedTail_.size(), openedTail_.size()) != openedTail_)
    return WrittenAnew();
  if (!state.stamp.exists) return true;  // no more can be told
  switch (JudgeFileState(state_, changesShow_, state, now, length_)) {
    case FileStateVerdict::AsKnown:
      return true;
    case FileStateVerdict::WrittenAnew:
      return WrittenAnew();
    case FileStateVerdict::CheckKnownBytes: {
      // Blocks found as they were count towards a whole round of them only in one state,
      // once any write after it shows in it.
      const bool shows = ChangesShowAfter(state, now);
      if (state != state_ || !shows) blocksFoundInState_ = 0;
      if (!KnownBlocksHold()) return WrittenAnew();
      state_ = state;
      // Every block known found as it was in this state, after the tick that could hide a
      // write in it: from now on every write shows in the state.
      changesShow_ = shows && blocksFoundInState_ >= knownBlocks_;
      return true;
    }
  }
  return true;
}

FileStateVerdict JudgeFileState(const FileState& known, bool changesShow, const FileState& now, double at,
                                uint64_t openedLength) {
  // Shorter than it opened: cut, as a search that writes it anew begins.
  if (static_cast<uint64_t>(now.stamp.size) < openedLength) return FileStateVerdict::WrittenAnew;
  if (now == known) {
    // A write within the clock's tick after the file's last change may have left its state
    // as it was: once that tick lies behind, the bytes known are checked once more, and
    // from then on every write shows in the state.
    return changesShow || !ChangesShowAfter(now, at) ? FileStateVerdict::AsKnown : FileStateVerdict::CheckKnownBytes;
  }
  // Changed since: appended to, or written anew. An append leaves the file longer and every
  // byte before the old end as it was. A change without growth cannot be told from the file
  // written anew at its length (the bytes of blocks not read have no hash), and is taken as
  // such: a new time, and a new status-change time alone too, which a copy that sets the
  // time back (touch -r, cp -p) leaves as well as a rename or a change of permissions.
  if (now.stamp.size <= known.stamp.size) return FileStateVerdict::WrittenAnew;
  return FileStateVerdict::CheckKnownBytes;
}

// The block of records in memory is known by its hash from now on (a block is hashed once,
// when it is first needed: opening does not wait for it).
void EventFile::KnowBlockInMemory() {
  // Not a block cut short, nor one out of place since it was read.
  if (blockCount_ == 0 || blockCount_ != std::min(kBlockRecords, inPlace_ - blockFirst_ + 1)) return;
  const size_t block = static_cast<size_t>((blockFirst_ - 1) / kBlockRecords);
  if (block >= blockHashes_.size()) blockHashes_.resize(block + 1);
  if (blockHashes_[block] == 0) {
    blockHashes_[block] = HashOf(block_);
    ++knownBlocks_;
  }
  lastKnownBlock_ = block;
}

// Block `b` of the records in place, known by its hash, still holds the bytes it was read with.
bool EventFile::KnownBlockHolds(size_t b) const {
  const int64_t first = static_cast<int64_t>(b) * kBlockRecords + 1;
  const int64_t count = std::min(kBlockRecords, inPlace_ - first + 1);
  const std::string bytes = ReadAt(start_ + static_cast<uint64_t>(first - 1) * kEventRecordLength,
                                   static_cast<uint64_t>(count) * kEventRecordLength);
  return bytes.size() == static_cast<size_t>(count) * kEventRecordLength && HashOf(bytes) == blockHashes_[b];
}

// The blocks of records read so far still hold the bytes they were read with, as far as a
// check whose cost keeps in proportion to the records read can tell: the block read last
// (the nearest to the records still to be read, where a file written anew under its first
// records differs first), and the others in turn, one for each block read from the disk.
// A file a search appends to while it is read is checked at every block read: checking
// every block known each time would cost as much as all the reading so far.
bool EventFile::KnownBlocksHold() {
  KnowBlockInMemory();
  if (knownBlocks_ == 0) return true;
  if (blockHashes_[lastKnownBlock_] != 0 && !KnownBlockHolds(lastKnownBlock_)) return false;
  recheckBudget_ = std::min<int64_t>(recheckBudget_, static_cast<int64_t>(knownBlocks_));
  for (size_t looked = 0; recheckBudget_ > 0 && looked < blockHashes_.size(); ++looked) {
    if (recheckNext_ >= blockHashes_.size()) recheckNext_ = 0;
    const size_t b = recheckNext_++;
    if (blockHashes_[b] == 0) continue;
    ++blocksFoundInState_;
    if (b == lastKnownBlock_) continue;  // found as it was above
    --recheckBudget_;
    if (!KnownBlockHolds(b)) return false;
  }
  return true;
}

// The records from `number` on are read line by line from where record `number` starts,
// and the count settled. After the opening, not from a file written anew since: false.
bool EventFile::ReadRestFrom(int64_t number, bool afterOpening) {
  const uint64_t from = start_ + static_cast<uint64_t>(number - 1) * kEventRecordLength;
  std::string bytes = ReadAt(from, length_ - std::min(from, length_));
  if (afterOpening && !StillAsOpened()) return false;
  EventFileRest rest = ReadEventFileRest(std::move(bytes));
  inPlace_ = number - 1;
  rest_ = std::move(rest.lines.records);
  restDamaged_.clear();
  for (auto& [n, problem] : rest.lines.damaged) restDamaged_.emplace_back(inPlace_ + n, std::move(problem));
  cutShortBytes_ = rest.cutShortBytes;
  count_ = inPlace_ + rest.lines.count;
  NumberOfEvents = count_;
  // A block no longer wholly in place is not known by its hash.
  blockHashes_.resize(std::min(blockHashes_.size(), static_cast<size_t>(inPlace_ / kBlockRecords)));
  knownBlocks_ = static_cast<size_t>(std::count_if(blockHashes_.begin(), blockHashes_.end(),
                                                   [](uint64_t h) { return h != 0; }));
  if (lastKnownBlock_ >= blockHashes_.size()) lastKnownBlock_ = 0;
  return true;
}

void EventFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
  path_.clear();
  layout_ = EventFileLayout::Empty;
  length_ = start_ = 0;
  inPlace_ = checked_ = count_ = 0;
  cutShortBytes_ = 0;
  openedHead_.clear();
  openedTail_.clear();
  state_ = {};
  changesShow_ = writtenAnew_ = false;
  blockHashes_.clear();
  blockHashes_.shrink_to_fit();
  knownBlocks_ = lastKnownBlock_ = recheckNext_ = blocksFoundInState_ = 0;
  recheckBudget_ = 0;
  bytesRead_ = 0;
  rest_.clear();
  rest_.shrink_to_fit();
  restDamaged_.clear();
  block_.clear();
  block_.shrink_to_fit();
  blockFirst_ = blockCount_ = 0;
  damaged_.clear();
  untold_.clear();
}

// Record `number` of those in place, from the block that holds it.
std::string_view EventFile::InPlace(int64_t number, std::string& problem) {
  if (number < blockFirst_ || number >= blockFirst_ + blockCount_) {
    KnowBlockInMemory();
    block_.clear();
    blockCount_ = 0;
    blockFirst_ = (number - 1) / kBlockRecords * kBlockRecords + 1;
    if (writtenAnew_) {
      problem = kRecordOfFileWrittenAnew;
      return {};
    }
    const int64_t want = std::min(kBlockRecords, inPlace_ - blockFirst_ + 1);
    ++recheckBudget_;  // one block known may be read again for each block read
    std::string bytes = ReadAt(start_ + static_cast<uint64_t>(blockFirst_ - 1) * kEventRecordLength,
                               static_cast<uint64_t>(want) * kEventRecordLength);
    // A file written anew since it opened holds other records in these places.
    if (!StillAsOpened()) {
      problem = kRecordOfFileWrittenAnew;
      return {};
    }
    block_ = std::move(bytes);
    blockCount_ = static_cast<int64_t>(block_.size() / kEventRecordLength);
  }
  if (number >= blockFirst_ + blockCount_) {
    problem = "it cannot be read from the disk";  // a read cut short, the file no shorter
    return {};
  }
  return RecordIn(block_, number - blockFirst_);
}

// The records in place are taken in order: each one up to `number` has its line ends
// checked before it is read. False when one does not hold them where they belong: from
// there on the file is read line by line, as the converter reads what follows its whole
// records.
bool EventFile::CheckInPlaceUpTo(int64_t number, std::string& problem) {
  for (; checked_ < number; ++checked_) {
    std::string unread;
    const std::string_view record = InPlace(checked_ + 1, unread);
    if (!unread.empty()) return true;  // ReadRecord names it
    if (FirstMisplacedLineEnd(record) != 0) {
      // The rest is read from the disk: not from a file written anew since it opened.
      if (!ReadRestFrom(checked_ + 1, true)) {
        problem = kRecordOfFileWrittenAnew;
        return true;
      }
      layout_ = EventFileLayout::OtherLineEnds;
      return false;
    }
  }
  return true;
}

std::string_view EventFile::ReadRecord(int64_t number, std::string& problem) {
  problem.clear();
  if (!open_ || number < 1 || number > count_) return {};
  std::string_view record;
  if (number <= inPlace_ && CheckInPlaceUpTo(number, problem)) {
    if (problem.empty()) record = InPlace(number, problem);
  } else if (number <= count_) {
    record = RecordIn(rest_, number - inPlace_ - 1);
    const auto it = std::lower_bound(restDamaged_.begin(), restDamaged_.end(), number,
                                     [](const auto& d, int64_t n) { return d.first < n; });
    if (it != restDamaged_.end() && it->first == number) problem = it->second;
  } else {
    return {};  // the count settled below it
  }
  if (problem.empty()) problem = EventRecordProblem(record);
  if (!problem.empty() && damaged_.emplace(number, problem).second) untold_.push_back(number);
  return record;
}

std::string_view EventFile::Record(int64_t number) {
  std::string problem;
  return ReadRecord(number, problem);
}

std::string EventFile::RecordProblem(int64_t number) {
  std::string problem;
  ReadRecord(number, problem);
  return problem;
}

std::vector<std::pair<int64_t, std::string>> EventFile::DamagedRecordsMet() const {
  return {damaged_.begin(), damaged_.end()};
}

std::vector<std::pair<int64_t, std::string>> EventFile::TakeDamagedRecordsToTell() {
  std::sort(untold_.begin(), untold_.end());
  std::vector<std::pair<int64_t, std::string>> out;
  for (int64_t n : untold_) out.emplace_back(n, damaged_.at(n));
  untold_.clear();
  return out;
}

std::string DamagedRecordsMessage(const EventFile& file, const std::vector<std::pair<int64_t, std::string>>& damaged) {
  std::vector<std::string> lines;
  for (const auto& [n, problem] : damaged) lines.push_back("Record " + std::to_string(n) + ": " + problem + ".");
  const std::string count = std::to_string(file.RecordCount());
  const std::string name = DisplayName(file.Path());
  std::string text =
      damaged.size() == static_cast<size_t>(file.RecordCount())
          ? "None of the " + count + " records of the event file " + name + " can be used:" + ListedLines(lines)
          : std::to_string(damaged.size()) + " of the " + count + " records of the event file " + name +
                (damaged.size() == 1 ? " cannot be used; it is passed over:" : " cannot be used; they are passed over:") +
                ListedLines(lines);
  if (file.WrittenAnewSinceOpened()) text += "\n\n" + std::string(kOpenAgainAdvice);
  return text;
}

void AstrometryPairOf(const std::string& chosen, std::string& astFile, std::string& strFile) {
  const auto dot = chosen.find_last_of('.');
  const auto slash = chosen.find_last_of("/\\");
  const std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                               ? chosen + "."
                               : chosen.substr(0, dot + 1);
  astFile = stem + "ast";
  strFile = stem + "str";
}

std::string DisplayDialogFolder() { return ResolvePath("\\asteroid").string(); }

OpenElementFileResult OpenElementFile(EventFile& file, const OpenElementFileRequest& request) {
  OpenElementFileResult result;
  const std::string folder = DisplayDialogFolder();

  if (request.withAstrometry) {
    FileRequest fr;
    fr.kind = FileRequest::Kind::Open;
    fr.title = "Specify Astrometry file for asteroid updates";
    fr.filter = "Astrometric update file (*.ast; *.str)|*.ast; *.str|All files (*.*)|*.*";
    fr.filterIndex = 1;
    fr.initialPath = folder;
    fr.mustExist = true;
    auto choice = Prompts().ChooseFile(fr);
    if (!choice) return result;
    const std::string title = FileTitle(choice->path);
    result.astYear = title.substr(0, std::min<size_t>(4, title.size()));
    result.astMonthIndex = title.size() > 4 ? static_cast<int>(RoundHalfEven(Val(title.substr(4, 2)))) : 0;
    if (result.astMonthIndex < 0 || result.astMonthIndex > 12) result.astMonthIndex = 0;
    result.astDay = title.size() > 6 ? title.substr(6, 2) : "";
    AstrometryPairOf(choice->path, result.astFile, result.strFile);
    result.astrometryChosen = true;
    auto ast = ReadTextFile(result.astFile);
    auto str = ReadFile(result.strFile);
    if (!ast || !str) {
      Prompts().Message("The astrometry file " + (!ast ? result.astFile : result.strFile) +
                            " cannot be read.\nThe asteroid (.ast) and star (.str) files of an update must both "
                            "be present.",
                        "", Icon::Warning);
      return result;
    }
    const std::string first = ast->substr(0, ast->find_first_of("\r\n"));
    const std::string numberField = first.substr(0, std::min<size_t>(4, first.size()));
    // One whole number as it stands ("12ab" is not 12, "12.5" not 12).
    if (!NumberTextFault(numberField, -999, 9999, true, true).empty()) {
      Prompts().Message("The astrometry file " + result.astFile + " cannot be used: its first line holds \"" +
                            Latin1ToUtf8(numberField) +
                            "\" in the asteroid number field (columns 1-4), which is not a whole number from -999 "
                            "to 9999.",
                        "", Icon::Warning);
      return result;
    }
    result.astNumber = std::to_string(CutToWhole<int>(Val(numberField)));
  }

  if (request.withXELFile) {
    FileRequest fr;
    fr.kind = FileRequest::Kind::Save;
    fr.title = "Specify file to Write XEL elements";
    fr.filter = "XEL file (XELFILE.*)|xelfile.*|All files (*.*)|*.*";
    fr.filterIndex = 1;
    fr.initialPath = folder;
    fr.confirmOverwrite = true;
    fr.pathMustExist = true;
    auto choice = Prompts().ChooseFile(fr);
    if (!choice) return result;
    // Only the name is taken here: the export writes the file when its run is over, so a
    // cancelled command leaves an existing file as it was.
    result.xelFile = choice->path;
  }

  std::string path = request.fileName;
  if (path.empty()) {
    FileRequest fr;
    fr.kind = FileRequest::Kind::Open;
    fr.title = "Specify file to READ asteroidal occultation elements from.";
    fr.filter = "PRDEVENT file (PRDEVENT.*)|prdevent.*|Planet Files (*.PLA)|*.pla|All files (*.*)|*.*";
    fr.filterIndex = WholeNumberIn(GetINIValue(kSearchSection, "Last index"), 1, 3).value_or(1);
    const std::string last = GetINIValueWhole(kSearchSection, "Last file name");
    fr.initialPath = last.empty() ? folder : last;
    fr.mustExist = true;
    auto choice = Prompts().ChooseFile(fr);
    if (!choice) {
      result.xelFile.clear();
      return result;
    }
    path = choice->path;
    PutINIValue(kSearchSection, "Last file name", path);
    PutINIValue(kSearchSection, "Last index", std::to_string(choice->filterIndex));
  } else if (!fs::exists(path)) {
    // A named file that is missing is created empty; one made meanwhile is kept as it is.
    std::ofstream create(path, std::ios::binary | std::ios::app);
  }

  file.Close();
  std::string error;
  file.LastObjectLabel.clear();
  file.LastStarID.clear();
  if (!file.Open(path, &error)) {
    Prompts().Message("The event file " + path + " cannot be opened.\n" + error, "", Icon::Warning);
    return result;
  }
  switch (file.Layout()) {
    case EventFileLayout::Current:
    case EventFileLayout::OtherLineEnds:
      break;
    case EventFileLayout::Empty:
      // What a search that found no event leaves behind.
      file.Close();
      Prompts().Message("The event file " + path + " holds no events.", "", Icon::Information);
      return result;
    default:
      file.Close();
      Prompts().Message(
          "The selected Element file is not in the current format\n\nYou will need to convert the file using the\n"
          "menu item  '(Convert old PRDEVENT file)' ",
          "", Icon::Warning);
      return result;
  }
  file.NumberOfEvents = file.RecordCount();
  if (const size_t cut = file.CutShortBytes(); cut > 0) {
    const int64_t whole = file.NumberOfEvents;
    Prompts().Message("The last record of the event file " + path + " is damaged: only " + std::to_string(cut) +
                          " of its " + std::to_string(kEventRecordLength) + " bytes were written.\nIt is left out; the " +
                          std::to_string(whole) +
                          (whole == 1 ? " whole record before it is" : " whole records before it are") + " read.",
                      "", Icon::Warning);
  }
  file.EventRecNum = 0;
  result.opened = true;
  return result;
}

void CloseElementFile(EventFile& file) { file.Close(); }

BoxProblem CriteriaBoxesProblem(const SelectionCriteria& c, CriteriaUse use) {
  constexpr double kAny = std::numeric_limits<double>::infinity();
  const bool run = use != CriteriaUse::Save;
  const struct {
    const char* box;  // its object name
    const char* name;
    const std::string& text;
    bool read;          // the run reads it
    bool saved;         // Save criteria writes it
    double lo, hi;
    bool whole;
    const char* needs;  // what reads an empty box as 0
  } boxes[] = {
      {"txtKM", "Distance of site from path", c.km, c.site && c.distanceKm, true, 0, kAny, false,
       "the test \"Distance of site from path less than\" needs a number"},
      {"txtDistance", "Distance of asteroid from star", c.arcsec, c.site && c.apparentDistance, true, 0, kAny,
       false, "the test \"Distance of asteroid from star less than\" needs a number"},
      {"txtMagDrop", "Magnitude drop", c.magDropText, c.magDrop, true, 0, kAny, false,
       "the test \"Magnitude drop at occultation at least\" needs a number"},
      {"txtDuration", "Maximum duration", c.durationText, c.duration, true, 0, kAny, false,
       "the test \"Maximum duration at least\" needs a number"},
      {"txtDia", "Diameter", c.diameterText, c.diameter, true, 0, kAny, false,
       "the test \"Diameter at least\" needs a number"},
      {"txtNumber", "Asteroid number", c.numberText, c.number, false, 0, 9999999, true,
       "the test \"Asteroid number contains\" needs a number (0 for the objects without one)"},
      {"txtDX", "path offset dX", c.dX, true, false, -kAny, kAny, false,
       "every event read needs its path offset (0.000 for none)"},
      {"txtErrorX", "dX uncertainty", c.errorX, use == CriteriaUse::Plot, false, 0, kAny, false,
       "the plot needs the uncertainty of the path offset (0.000 for the default)"},
      {"txtDY", "path offset dY", c.dY, true, false, -kAny, kAny, false,
       "every event read needs its path offset (0.000 for none)"},
      {"txtErrorY", "dY uncertainty", c.errorY, use == CriteriaUse::Plot, false, 0, kAny, false,
       "the plot needs the uncertainty of the path offset (0.000 for the default)"},
  };
  for (const auto& b : boxes) {
    if (run ? !b.read : !b.saved) continue;
    const std::string empty = run ? "The " + std::string(b.name) + " box is empty, and " + b.needs + "." : "";
    if (std::string message = NumberBoxProblem(b.name, b.text, b.lo, b.hi, b.whole, empty); !message.empty())
      return {std::move(message), b.box};
  }
  return {};
}

ReadEventResult ReadEvent(EventFile& file, int64_t recordNumber, const SelectionCriteria& cr,
                          const ReadEventOptions& options, CurrentEvent& ev) {
  ReadEventResult result;
  // 1. Beyond the end (or before the start): nothing changes.
  if (!file.IsOpen() || recordNumber < 1 || recordNumber > file.RecordCount()) {
    result.outcome = ReadOutcome::BeyondEnd;
    return result;
  }
  // 2. The record, checked as it is read; a damaged one is reported and skipped.
  std::string problem;
  const std::string_view rec = file.ReadRecord(recordNumber, problem);
  if (!problem.empty()) {
    result.outcome = ReadOutcome::Unreadable;
    result.message = "Record " + std::to_string(recordNumber) + " of the event file " + DisplayName(file.Path()) +
                     " cannot be used: " + problem + ".\nThe record is skipped.";
    return result;
  }
  if (rec.empty()) {  // the count settled below it (EventFile::RecordCount)
    result.outcome = ReadOutcome::BeyondEnd;
    return result;
  }

  // 3. Kind of object. Test: planet.
  const std::string_view code = Field(rec, 8, 1, 8);
  ev.IsPlanet = code[0] == 'P' && code[2] == ' ';
  ev.IsPlanetMoon = code[2] == 'M';
  if (cr.planet) {
    if (!ev.IsPlanet && !ev.IsPlanetMoon) return Reject(1);
    if (cr.planetItemData == 0 || Val(code.substr(1, 1)) != cr.planetItemData) return Reject(1);
  }

  // 4. Duration.
  ev.MaxDuration = static_cast<float>(FieldVal(rec, 5, 12, 18));
  if (cr.duration && static_cast<float>(Val(cr.durationText)) > ev.MaxDuration) return Reject(2);

  // 5. Magnitudes.
  ev.StarMv = static_cast<float>(FieldVal(rec, 4, 1, 9));
  ev.ObjectMag = static_cast<float>(FieldVal(rec, 5, 1, 4));
  ev.MagnitudeDrop = static_cast<float>(
      ev.ObjectMag + 2.5 * std::log10(std::pow(10.0, -0.4 * ev.ObjectMag) + std::pow(10.0, -0.4 * ev.StarMv)));
  if (cr.magDrop && !ev.IsPlanet && static_cast<float>(Val(cr.magDropText)) > ev.MagnitudeDrop) return Reject(3);

  // 6. Diameter and trans-Neptunian, on the record's fields.
  const double semiMajorAxis = FieldVal(rec, 8, 73, 82);
  if (cr.diameter && Val(cr.diameterText) > FieldVal(rec, 5, 5, 11)) return Reject(4);
  if (cr.transNeptunian && semiMajorAxis < 6) return Reject(5);

  // 7. Label and star; repeat, number and name.
  ev.ObjectLabel = std::string(Field(rec, 2, 1, 22));
  ev.StarID = Trim(Field(rec, 4, 34, 53));
  if (ev.ObjectLabel == file.LastObjectLabel && ev.StarID == file.LastStarID) return Reject(6);
  if (cr.number && Val(cr.numberText) != FieldVal(rec, 2, 1, 7)) return Reject(7);
  if (cr.name) {
    const std::string wanted = ToUpper(Trim(cr.nameText));
    if (ToUpper(Field(rec, 2, 8, 22)).find(wanted) == std::string::npos) return Reject(8);
  }

  // 8. Date text. Test: date.
  ev.EventDateText = std::string(Field(rec, 1, 2, 6)) + std::string(Field(rec, 1, 7, 9)) +
                     std::string(Field(rec, 1, 10, 12)) + " ";
  if (cr.date) {
    const std::string yearField(Field(rec, 1, 1, 6)), monthField(Field(rec, 1, 7, 9)), dayField(Field(rec, 1, 10, 12));
    if (!Trim(cr.year).empty() && yearField.find(cr.year) == std::string::npos) return Reject(9);
    if (!Trim(cr.month).empty() && monthField.find(cr.month) == std::string::npos) return Reject(9);
    if (!Trim(cr.day).empty()) {
      const size_t at = dayField.find(cr.day);
      if (at == std::string::npos || at == 0) return Reject(9);
    }
  }

  // 9. Date, star texts, object data, places; elongation of the Sun.
  ev.EventYear = static_cast<int16_t>(RoundHalfEven(FieldVal(rec, 1, 1, 6)));
  {
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const size_t at = months.find(std::string(Field(rec, 1, 7, 9)));
    const double position = at == std::string::npos ? 0 : static_cast<double>(at + 1);
    ev.EventMonth = static_cast<int16_t>(RoundHalfEven((position + 2) / 3));
  }
  ev.EventDay = static_cast<float>(FieldVal(rec, 1, 10, 12));
  ev.EventJD = JulianDayFromDate(ev.EventYear, ev.EventMonth, ev.EventDay);
  ev.EventUTText = std::string(Field(rec, 3, 1, 12));
  ev.StarRAText = std::string(Field(rec, 4, 10, 21));
  ev.StarDecText = std::string(Field(rec, 4, 22, 33));
  ev.StarMp = static_cast<float>(FieldVal(rec, 4, 54, 59));
  if (ev.StarMp == 0) ev.StarMp = 90;
  ev.ObjectDiameter = static_cast<int32_t>(RoundHalfEven(FieldVal(rec, 5, 5, 11)));
  ev.ObjectDistance = static_cast<float>(FieldVal(rec, 5, 19, 26));
  ev.HourlyDRA = static_cast<float>(FieldVal(rec, 5, 27, 36));
  ev.HourlyDDec = static_cast<float>(FieldVal(rec, 5, 37, 46));
  ev.SubStarLongitude = static_cast<float>(FieldVal(rec, 6, 1, 9));
  ev.StarDecDeg = static_cast<float>(FieldVal(rec, 6, 10, 17));
  ev.SubSolarLongitude = static_cast<float>(FieldVal(rec, 6, 18, 26));
  ev.SunDec = static_cast<float>(FieldVal(rec, 6, 27, 34));
  {
    const double ds = ev.StarDecDeg / kDeg, dsun = ev.SunDec / kDeg;
    const double c = std::sin(ds) * std::sin(dsun) +
                     std::cos(ds) * std::cos(dsun) * std::cos((ev.SubStarLongitude - ev.SubSolarLongitude) / kDeg);
    ev.SunElongation = static_cast<float>(std::acos(std::clamp(c, -1.0, 1.0)) * kDeg);
  }

  // 10. Shadow elements with the path offsets.
  ev.T0 = static_cast<float>(FieldVal(rec, 7, 1, 8));
  ev.X0 = static_cast<float>(FieldVal(rec, 7, 9, 17));
  ev.Y0 = static_cast<float>(FieldVal(rec, 7, 18, 26));
  ev.X1 = static_cast<float>(FieldVal(rec, 7, 27, 35));
  if (ev.X1 == 0) ev.X1 = 0.00001f;
  ev.Y1 = static_cast<float>(FieldVal(rec, 7, 36, 44));
  ev.X2 = static_cast<float>(FieldVal(rec, 7, 45, 53));
  ev.Y2 = static_cast<float>(FieldVal(rec, 7, 54, 62));
  ev.X0 += static_cast<float>(Val(cr.dX));
  ev.Y0 += static_cast<float>(Val(cr.dY));
  {
    const float r = std::sqrt(ev.X0 * ev.X0 + ev.Y0 * ev.Y0);
    ev.PathProjection = r >= 1 ? 0.05f : std::sqrt(1 - r * r);
  }

  // 11. For the moons window.
  ev.PlanetNumber = 0;
  ev.PlotSatellitesEnabled = true;
  ev.SatelliteYear = ev.EventYear;
  ev.SatelliteMonth = ev.EventMonth;
  ev.SatelliteDay = static_cast<int16_t>(RoundHalfEven(ev.EventDay));
  ev.SatelliteHour = ev.T0;

  // 12. Elements or planet data. An object without elements gets none: nothing of an
  // earlier record is kept for it.
  if (code[0] != 'P' && semiMajorAxis > 0) {
    ev.PlotSatellitesEnabled = false;
    if (!options.summaryOnly) {
      ev.ElemMA = FieldVal(rec, 8, 9, 18) / kDeg;
      ev.ElemEpochYear = static_cast<int16_t>(RoundHalfEven(FieldVal(rec, 8, 19, 22)));
      ev.ElemEpochMonth = static_cast<int16_t>(RoundHalfEven(FieldVal(rec, 8, 23, 24)));
      ev.ElemEpochDay = static_cast<float>(FieldVal(rec, 8, 25, 32));
      ev.ElemPeri = FieldVal(rec, 8, 33, 42) / kDeg;
      ev.ElemNode = FieldVal(rec, 8, 43, 52) / kDeg;
      ev.ElemI = FieldVal(rec, 8, 53, 62) / kDeg;
      ev.ElemE = FieldVal(rec, 8, 63, 72);
      ev.ElemQ = FieldVal(rec, 8, 83, 92);
      ev.ElemH = static_cast<float>(FieldVal(rec, 8, 93, 96));
      ev.ElemLogR = static_cast<float>(FieldVal(rec, 8, 97, 100));
      ev.ElemG = static_cast<float>(FieldVal(rec, 8, 101, 104));
      ev.RateMA = FieldVal(rec, 9, 5, 14) / kDeg;
      ev.RatePeri = static_cast<float>(FieldVal(rec, 9, 15, 23) / kDeg);
      ev.RateNode = static_cast<float>(FieldVal(rec, 9, 24, 32) / kDeg);
      ev.RateI = static_cast<float>(FieldVal(rec, 9, 33, 41) / kDeg);
      ev.RateE = static_cast<float>(FieldVal(rec, 9, 42, 51));
      ev.RateQ = static_cast<float>(FieldVal(rec, 9, 62, 71));
      ev.EpochJD = JulianDayFromDate(ev.ElemEpochYear, ev.ElemEpochMonth, ev.ElemEpochDay);
      ev.HasElements = true;
    } else {
      ClearElements(ev);
    }
  } else {
    ClearElements(ev);
    if (ev.IsPlanet) {
      ev.BrightLimbPA = static_cast<float>(FieldVal(rec, 8, 5, 9));
      ev.PlanetPhase = static_cast<float>(180 - FieldVal(rec, 8, 12, 16));
      ev.SubEarthLatitude = static_cast<float>(FieldVal(rec, 8, 19, 23));
      ev.PolePA = static_cast<float>(FieldVal(rec, 8, 24, 32));
    }
  }

  // 13. The star's place, J2000 and of date; the sub-star longitude to the date.
  {
    const std::string_view ra = ev.StarRAText, dec = ev.StarDecText;
    ev.StarRA2000 = (Val(ra.substr(0, 2)) + Val(ra.substr(3, 2)) / 60 + Val(ra.substr(6, 6)) / 3600) * 15 / kDeg;
    double d = (Val(dec.substr(1, 2)) + Val(dec.substr(4, 2)) / 60 + Val(dec.substr(7)) / 3600) / kDeg;
    if (!dec.empty() && dec[0] == '-') d = -d;
    ev.StarDec2000 = d;
    double raDate = ev.StarRA2000, decDate = ev.StarDec2000;
    PrecessToDate(raDate, decDate, 0, 0, 2000.0f, ev.EventJD);
    ev.StarRAOfDate = raDate;
    ev.StarDecOfDate = decDate;
    // The precession of the right ascension, taken the short way round when the place
    // crosses 0h.
    double shift = (ev.StarRAOfDate - ev.StarRA2000) * kDeg;
    if (shift > 180) shift -= 360;
    if (shift < -180) shift += 360;
    float lon = static_cast<float>(ev.SubStarLongitude + shift);
    if (lon > 360) lon -= 360;
    if (lon < 0) lon += 360;
    ev.SubStarLongitude = lon;
    result.satelliteStarSet = true;
    result.satelliteRAStar = ev.StarRA2000;
    result.satelliteDecStar = ev.StarDec2000;
  }

  // 14. Speed and scale.
  ev.ShadowSpeed = std::sqrt(ev.X1 * ev.X1 + ev.Y1 * ev.Y1);
  {
    float d = std::fabs(ev.Y1 * ev.X0 - ev.X1 * ev.Y0) / ev.ShadowSpeed;
    if (d > 0.9f) d = 0.9f;
    ev.RadiiPerKm = std::sqrt(1 - d * d) / 6378.0f;
  }

  // 15. The site of the selection window.
  // A longitude east of 180 is the same site west (210 is -150).
  const float lambda = static_cast<float>(EastLongitude180(Val(cr.longitude)));
  const float phi = static_cast<float>(Val(cr.latitude));
  const float decDate = static_cast<float>(ev.StarDecOfDate * kDeg);
  const float speed2 = ev.ShadowSpeed * ev.ShadowSpeed;
  SitePlane(ev.SubStarLongitude, decDate, lambda, phi, ev.SiteXi, ev.SiteEta, ev.SiteZeta);
  ev.SiteDX = ev.X0 - ev.SiteXi;
  ev.SiteDY = ev.Y0 - ev.SiteEta;
  ev.SiteClosestTime = -(ev.Y1 * ev.SiteDY + ev.X1 * ev.SiteDX) / speed2 * 15;
  SitePlane(ev.SubStarLongitude - ev.SiteClosestTime, decDate, lambda, phi, ev.SiteXi, ev.SiteEta, ev.SiteZeta);
  ev.SiteDX = ev.X1 * ev.SiteClosestTime / 15 + (ev.X0 - ev.SiteXi);
  ev.SiteDY = ev.Y1 * ev.SiteClosestTime / 15 + (ev.Y0 - ev.SiteEta);
  ev.SiteClosestTime = ev.SiteClosestTime - (ev.Y1 * ev.SiteDY + ev.X1 * ev.SiteDX) / speed2 * 15;
  ev.SiteDistance = std::fabs(ev.Y1 * ev.SiteDX - ev.X1 * ev.SiteDY) / ev.ShadowSpeed;
  ev.SiteSeparation = ev.ObjectDistance > 0 ? ev.SiteDistance * 8.794f / ev.ObjectDistance : 0;

  // 16. The site tests.
  if (cr.site) {
    if (ev.SiteZeta < 0.02f) return Reject(10);
    if (cr.distanceKm && !ev.IsPlanet && static_cast<float>(Val(cr.km) * ev.RadiiPerKm) < ev.SiteDistance)
      return Reject(11);
    if (cr.apparentDistance && !ev.IsPlanet && static_cast<float>(Val(cr.arcsec)) < ev.SiteSeparation)
      return Reject(12);
    float sx, sy;
    SitePlane(ev.SubSolarLongitude - ev.SiteClosestTime, ev.SunDec, lambda, phi, sx, sy, ev.SunZeta);
    if (ev.StarMv > 4) {
      if (ev.SunZeta > -0.02f) return Reject(13);
      if (ev.SunZeta > -0.12f && ev.SiteZeta < 0.08f) return Reject(13);
    }
  }

  // 17. What only a display needs.
  if (!options.summaryOnly) {
    if (!options.skipErrorFields) {
      const double ex = Val(cr.errorX), ey = Val(cr.errorY);
      result.errorFieldsSet = true;
      if (ex != 0 && ey != 0 && ev.ObjectDistance > 0) {
        result.errorRAText = FormatFixed(ex * 8.794 / ev.ObjectDistance, 3);
        result.errorDecText = FormatFixed(ey * 8.794 / ev.ObjectDistance, 3);
      } else {
        result.errorRAText = result.errorDecText = ExactDecimal(options.defaultUncertainty);
      }
    }
    if (ev.IsPlanet || ev.IsPlanetMoon) ev.PlanetDigit = static_cast<float>(Val(code.substr(1, 1)));
    ev.MoonNumber = ev.IsPlanetMoon ? static_cast<int16_t>(RoundHalfEven(FieldVal(rec, 8, 4, 5))) : 0;
    if (options.ephemerides) ComputeTrack(ev, *options.ephemerides);
    else ClearTrack(ev);
    result.starChartSet = true;
    result.chartCentreRA = static_cast<float>(ev.StarRA2000);
    result.chartCentreDec = static_cast<float>(ev.StarDec2000);
    result.chartDate = ev.EventDateText;
  } else {
    ClearTrack(ev);
  }

  // 18. Accepted.
  result.outcome = ReadOutcome::Accepted;
  ev.PlotDrawn = false;
  file.LastObjectLabel = ev.ObjectLabel;
  file.LastStarID = ev.StarID;
  return result;
}

}  // namespace tarven
