#include "display/old_event_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "common/files.h"
#include "common/text.h"
#include "search/event_record.h"

namespace tarven {

namespace {

std::string PadCut(std::string_view s, size_t blanks, size_t width) {
  return (std::string(s) + std::string(blanks, ' ')).substr(0, width);
}

bool AllBlanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Whether the writer can leave line `line` (1-9) of a record `length` characters long once
// the blanks at its end are removed. `code` is the record's object code (line 8, padded)
// and `elements` whether it carries elements (its semi-major-axis field is not blank).
bool SoundLineEnd(int line, size_t length, std::string_view code, bool elements) {
  if (length == kEventLineLength[line - 1]) return true;
  const bool planet = code[0] == 'P' && code[2] == ' ', moon = code[2] == 'M';
  switch (line) {
    case 2:  // the number right-aligned in 1-6, then the name
      return length == 0 || length >= 6;
    case 8: {
      if (planet) return length == 30;  // the digit and four values of seven columns
      if (moon) return length == 5;     // "P", the digit, "M" and the moon's number
      // The equinox, then the element fields right-aligned as the element file holds them;
      // H, the log r coefficient and G may be blank. An asteroid without elements (an old
      // record of eight lines, as the converter writes it) has a blank line 8, or its
      // equinox alone.
      static constexpr size_t kEnds[] = {18, 22, 24, 32, 42, 52, 62, 72, 82, 92, 96, 100};
      if (elements) return std::find(std::begin(kEnds) + 9, std::end(kEnds), length) != std::end(kEnds);
      return length <= 8 || std::find(std::begin(kEnds), std::end(kEnds), length) != std::end(kEnds);
    }
    case 9:  // the rates, all written for a record with elements; not read without
      return !elements;
    default:  // lines whose last field is a number every record holds
      return false;
  }
}

// A record's first line, its date " yyyy Mmm dd": never a line 8 or 9 of a record.
bool IsDateLine(std::string_view line) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (line.size() != kEventLineLength[0] || line[0] != ' ' || line[5] != ' ' || line[9] != ' ') return false;
  const size_t month = kMonths.find(line.substr(6, 3));
  return month != std::string_view::npos && month % 3 == 0;
}

}  // namespace

EventLines ReadEventLines(std::string_view text) {
  EventLines out;
  const std::vector<std::string> lines = SplitLines(text);
  size_t at = 0;
  for (;;) {
    // Blank lines where a record's first line (its date, never blank) is due are passed
    // over: those a text editor leaves at the end, and a record appended after them.
    while (at < lines.size() && Trim(lines[at]).empty()) ++at;
    if (at == lines.size()) break;
    // A record's lines up to its ninth; its blank lines 8 and 9 may be missing, at the end
    // of the file or where the next record's date follows its line 7 or 8.
    size_t present = 0;
    while (present < kEventLineCount && at + present < lines.size() &&
           !(present >= 7 && IsDateLine(lines[at + present])))
      ++present;
    std::string problem;
    if (present < 7)
      problem = "the file ends inside it: its line " + std::to_string(present + 1) + " is missing";
    std::string_view line[kEventLineCount];
    for (size_t k = 0; k < present; ++k) line[k] = lines[at + k];
    at += present;
    const std::string code = LeftField(line[7], 8);
    const bool elements = !(code[0] == 'P' || code[2] == 'M') && line[7].size() > 72 &&
                          !AllBlanks(line[7].substr(72, 10));
    std::string record;
    for (int k = 0; k < kEventLineCount; ++k) {
      const size_t width = kEventLineLength[k], length = line[k].size();
      if (problem.empty()) {
        const std::string blanks = BlanksBeyond(line[k], width);
        // A tab a text editor put for blanks moves the fields after it.
        if (const size_t tab = TabMovingColumns(line[k], width))
          problem = "its line " + std::to_string(k + 1) + " " + TabFault(tab);
        else if (length > width)
          problem = "its line " + std::to_string(k + 1) + " holds " + std::to_string(length) +
                    " characters, more than the " + std::to_string(width) + " of its layout" +
                    (blanks.empty() ? "" : ": ") + blanks;
        else if (!SoundLineEnd(k + 1, length, code, elements))
          problem = "its line " + std::to_string(k + 1) + " ends after " + std::to_string(length) + " of its " +
                    std::to_string(width) + " characters, where a field is cut or missing";
      }
      record += LeftField(line[k], width);
      record += "\r\n";
    }
    ++out.count;
    // The file is of the current layout as soon as one of its records reads as one: a
    // damaged first record is named as a later one is.
    if (!out.currentLayout) out.currentLayout = problem.empty() && EventRecordProblem(record).empty();
    if (!problem.empty()) out.damaged.emplace_back(out.count, problem);
    out.records += record;
  }
  return out;
}

std::string ConvertOldObjectLine(std::string_view line) {
  std::string s(line);
  if (Val(s) > 0) {
    const size_t blank = s.find(' ');
    const int p = blank == std::string::npos ? 0 : static_cast<int>(blank) + 1;
    if (p < 7) s = std::string(static_cast<size_t>(7 - p), ' ') + s;
    return PadCut(s, 21, 22);
  }
  return std::string(7, ' ') + PadCut(Trim(s), 15, 15);
}

std::string ConvertOldStarLine(std::string_view line) {
  std::string s(line);
  const size_t L = s.size();
  const std::string front = s.substr(0, 10);
  const std::string rest = L > 10 ? s.substr(10) : std::string();
  if (L == 70) return s.substr(10, 59);
  if (L <= 50) return PadCut(rest + front, 50, 59);
  // The old identifier goes into columns 44-53 when they are blank, before it is cut off
  // the front.
  if (AllBlanks(std::string_view(s).substr(43, 10)))
    for (size_t i = 0; i < 10 && 43 + i < L; ++i) s[43 + i] = front[i];
  return PadCut(s.substr(10), 50, 59);
}

bool ConvertOldEventText(std::string_view oldText, std::string& converted, int64_t& records, std::string& problem) {
  converted.clear();
  records = 0;
  const std::vector<std::string> lines = SplitLines(oldText);
  // Blank lines after the last record end the file (a last record's empty line 8 is its own).
  auto onlyBlanksFrom = [&](size_t i) {
    for (; i < lines.size(); ++i)
      if (!Trim(lines[i]).empty()) return false;
    return true;
  };
  size_t at = 0;
  while (!onlyBlanksFrom(at)) {
    const int64_t record = records + 1;
    std::string old[9];
    for (int k = 0; k < 8; ++k) {
      if (at >= lines.size()) {
        problem = "The file ends inside record " + std::to_string(record) + ": its line " + std::to_string(k + 1) +
                  " is missing.";
        return false;
      }
      old[k] = lines[at++];
    }
    if (old[7].size() >= 2) {
      if (at >= lines.size()) {
        problem = "The file ends inside record " + std::to_string(record) + ": its line 9 is missing.";
        return false;
      }
      old[8] = lines[at++];
    }
    std::string now[9];
    now[0] = old[0].substr(0, 12);
    now[1] = ConvertOldObjectLine(old[1]);
    now[2] = old[2];
    now[3] = ConvertOldStarLine(old[3]);
    now[4] = old[4];
    now[5] = old[5].size() < 34 ? PadCut(old[5], 20, 34) : old[5];
    now[6] = old[6].size() < 62 ? PadCut(old[6], 50, 62) : old[6];
    now[7] = PadCut(old[7], 104, 104);
    now[8] = PadCut(old[8], 71, 71);
    for (int k = 0; k < kEventLineCount; ++k) {
      if (now[k].size() != kEventLineLength[k]) {
        problem = "Record " + std::to_string(record) + " cannot be converted: its line " + std::to_string(k + 1) +
                  " is " + std::to_string(old[k].size()) + " characters long, which does not give a line of " +
                  std::to_string(kEventLineLength[k]) + " characters.";
        return false;
      }
      converted += now[k] + "\r\n";
    }
    ++records;
  }
  return true;
}

namespace {

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

EventFileText ReadEventFileText(std::string text) {
  EventFileText out;
  const std::string_view all = text;
  // Whole records with every CR LF in place, from the start: read as they stand.
  size_t whole = 0;
  while (whole + kEventRecordLength <= all.size() &&
         FirstMisplacedLineEnd(all.substr(whole, kEventRecordLength)) == 0)
    whole += kEventRecordLength;
  const std::string_view rest = all.substr(whole);
  if (text.empty()) return out;  // Empty
  if (whole == 0) {
    EventLines lines = ReadEventLines(rest);
    if (!lines.currentLayout) {
      out.layout = text.size() % kEventRecordLength == 0 ? EventFileLayout::WholeRecords : EventFileLayout::Other;
      return out;
    }
    out.layout = EventFileLayout::OtherLineEnds;
    out.records = std::move(lines.records);
    out.count = lines.count;
    out.damaged = std::move(lines.damaged);
    return out;
  }
  out.layout = rest.empty() ? EventFileLayout::Current : EventFileLayout::OtherLineEnds;
  out.count = static_cast<int64_t>(whole / kEventRecordLength);
  EventFileRest more = ReadEventFileRest(rest);
  out.cutShortBytes = more.cutShortBytes;
  text.resize(whole);
  out.records = std::move(text);
  out.records += more.lines.records;
  for (auto& [n, problem] : more.lines.damaged) out.damaged.emplace_back(out.count + n, std::move(problem));
  out.count += more.lines.count;
  return out;
}

EventFileRest ReadEventFileRest(std::string_view rest) {
  EventFileRest out;
  if (OnlyBlanks(rest)) return out;
  // What follows the whole records is read line by line: a last record whose line end or
  // trailing blanks a text editor removed, records appended after blank lines. A rest
  // shorter than a record that does not read whole is a record cut short as it was
  // written (a search stopped): it is left out.
  out.lines = ReadEventLines(rest);
  if (rest.size() < kEventRecordLength && !out.lines.damaged.empty()) {
    out.cutShortBytes = rest.size();
    out.lines = EventLines{};
  }
  return out;
}

namespace {

EventFileText JudgedFile(const std::optional<std::string>& text) {
  if (!text) {
    EventFileText unreadable;
    unreadable.layout = EventFileLayout::Unreadable;
    return unreadable;
  }
  return ReadEventFileText(*text);
}

// The records of a converted text that would not read, each with its reason.
std::vector<std::string> UnreadableRecords(std::string_view converted,
                                           const std::vector<std::pair<int64_t, std::string>>& damaged) {
  std::vector<std::string> out;
  size_t next = 0;
  for (size_t at = 0, n = 1; at + kEventRecordLength <= converted.size(); at += kEventRecordLength, ++n) {
    std::string problem;
    if (next < damaged.size() && damaged[next].first == static_cast<int64_t>(n)) {
      problem = damaged[next++].second;
    } else {
      problem = EventRecordProblem(converted.substr(at, kEventRecordLength));
    }
    if (!problem.empty()) out.push_back("Record " + std::to_string(n) + ": " + problem + ".");
  }
  return out;
}

}  // namespace

EventFileLayout InspectEventFileLayout(const std::filesystem::path& file) { return JudgedFile(ReadTextFile(file)).layout; }

std::filesystem::path ConversionBackupName(const std::filesystem::path& file) {
  return std::filesystem::path(file.string() + "A");
}

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::strerror(error); }

// An open file, closed when it goes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(OpenFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  OpenFile& operator=(OpenFile&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  int fd() const { return fd_; }
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_ = -1;
};

// Whether `a` and `b` are the same file.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the file `st` is at `path`.
bool IsAt(const fs::path& path, const struct stat& st) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && SameFile(now, st);
}

// The whole of the open regular file `fd` from its start; nullopt when it cannot be read.
std::optional<std::string> ReadWhole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
    at += got;
  }
}

// The file at a path as it is read: open, with what it holds.
struct FileAsRead {
  OpenFile file;
  struct stat st {};
  bool exists = false;               // a file is at the path
  std::optional<std::string> bytes;  // nullopt: it cannot be read
};

FileAsRead ReadFileAt(const fs::path& path) {
  FileAsRead out;
  out.file = OpenFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (out.file.fd() < 0) {
    out.exists = errno != ENOENT && errno != ENOTDIR;
    if (out.exists) ::stat(path.c_str(), &out.st);  // there, and not to be read: which file it is
    return out;
  }
  out.exists = true;
  if (::fstat(out.file.fd(), &out.st) != 0) return out;
  out.bytes = ReadWhole(out.file.fd());
  return out;
}

// How the file now at the path (`now`) differs from the `read` bytes a conversion began
// with; `same` whether it is still the file they were read from.
std::string ChangeOf(const std::string& read, const FileAsRead& now, bool same) {
  if (!now.exists) return "it is no longer there (it was removed or renamed)";
  const std::string other = same ? "" : "another file was put in its place, ";
  if (!now.bytes) return other + (same ? "it can no longer be read" : "which cannot be read");
  const std::string& bytes = *now.bytes;
  const size_t common = static_cast<size_t>(
      std::mismatch(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(std::min(read.size(), bytes.size())),
                    bytes.begin())
          .first -
      read.begin());
  const std::string was = std::to_string(read.size()), is = std::to_string(bytes.size());
  if (common == read.size()) {
    const std::string added = std::to_string(bytes.size() - read.size());
    return same ? added + " bytes were added at its end"
                : other + "which holds the " + was + " bytes read and " + added + " bytes more";
  }
  if (common == bytes.size())
    return same ? "it was cut shorter, from " + was + " to " + is + " bytes"
                : other + "which holds only the first " + is + " of the " + was + " bytes read";
  return (same ? "it was written in place, and its bytes" : other + "whose bytes") + " differ from byte " +
         std::to_string(common + 1) + " on" +
         (bytes.size() == read.size() ? "" : " (" + is + " bytes, where " + was + " were read)");
}

// A file this conversion creates, removed again (only when it is still the file made)
// when the conversion does not end.
class MadeFile {
 public:
  explicit MadeFile(fs::path path) : path_(std::move(path)) {}
  const fs::path& path() const { return path_; }
  const struct stat& st() const { return st_; }
  void Made(const struct stat& st) {
    st_ = st;
    made_ = true;
  }
  void Keep() { made_ = false; }
  // Whether the path holds the file made, `size` bytes long.
  bool Holds(off_t size) const {
    struct stat st {};
    return made_ && ::stat(path_.c_str(), &st) == 0 && SameFile(st, st_) && st.st_size == size;
  }
  // Removes the file made; "" when done (or nothing was made), else why it is kept.
  std::string Remove() {
    if (!made_) return "";
    made_ = false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || !SameFile(st, st_)) return "";  // gone, or another's now
    if (::unlink(path_.c_str()) == 0) return "";
    return ErrnoText(errno);
  }

 private:
  fs::path path_;
  struct stat st_ {};
  bool made_ = false;
};

// Writes `bytes` into the new file `file` (already opened, created by this conversion),
// with the permissions `mode`, to the disk. "" when done, else why not.
std::string WriteNewFile(OpenFile& file, std::string_view bytes, mode_t mode) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t w = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return ErrnoText(w < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(w);
  }
  if (::fchmod(file.fd(), mode & 07777) != 0 || ::fsync(file.fd()) != 0) return ErrnoText(errno);
  return "";
}

}  // namespace

// The conversion keeps the bytes it read and converts them; the back-up is written from
// them, and the file is replaced only while it holds them still: checked by its bytes just
// before it is replaced, and once more, by the file put aside, just after. A file changed
// at any step is left as the change left it, with nothing this conversion made beside it.
OldEventConversion ConvertOldEventFile(const fs::path& file, const ConversionWatch& watch) {
  auto after = [&](ConversionStep step) {
    if (watch.afterStep) watch.afterStep(step);
  };
  OldEventConversion out;
  const std::string name = DisplayName(file);
  const FileAsRead first = ReadFileAt(file);
  after(ConversionStep::Read);
  if (!first.bytes) {
    out.message = "The file " + name + " cannot be read.";
    return out;
  }
  const std::string& read = *first.bytes;  // the bytes converted, backed up and replaced
  std::optional<std::string> text(WithoutByteOrderMark(read));
  EventFileText judged = JudgedFile(text);
  switch (judged.layout) {
    case EventFileLayout::Unreadable:
      out.message = "The file " + name + " cannot be read.";
      return out;
    case EventFileLayout::Empty:
      out.message = "The file " + name + " is empty: there is nothing to convert.";
      return out;
    case EventFileLayout::Current:
      out.message = "The file " + name +
                    " is already in the current format: converting it again would damage every event in it.";
      return out;
    default:
      break;
  }
  const fs::path backupName = ConversionBackupName(file);
  const std::string backupTaken = "Has this file already been converted?  The conversion back-up file\n\n" +
                                  backupName.string() +
                                  "  already exists\n\nThe conversion cannot be done while this file exists.";
  std::error_code ec;
  if (fs::exists(backupName, ec)) {
    out.message = backupTaken;
    return out;
  }
  std::string converted, problem;
  int64_t records = 0;
  const bool current = judged.layout == EventFileLayout::OtherLineEnds;
  if (current) {
    // The current layout with other line ends: each line gets its CR LF.
    converted = std::move(judged.records);
    records = judged.count;
  } else if (!ConvertOldEventText(*text, converted, records, problem)) {
    out.message = "The file " + name + " was not converted. " + problem;
    return out;
  }
  if (records == 0) {
    out.message = "The file " + name + " holds no events: there is nothing to convert.";
    return out;
  }
  // Every converted record must read as one of the current layout; a record cut short at
  // the end would be lost.
  std::vector<std::string> unreadable =
      UnreadableRecords(converted, current ? judged.damaged : decltype(judged.damaged){});
  if (judged.cutShortBytes > 0) {
    ++records;
    unreadable.push_back("Record " + std::to_string(records) + ": it is cut short, only " +
                         std::to_string(judged.cutShortBytes) + " of its " + std::to_string(kEventRecordLength) +
                         " bytes were written.");
  }
  if (!unreadable.empty()) {
    out.message = "The file " + name + " was not converted: " + std::to_string(unreadable.size()) + " of its " +
                  std::to_string(records) + " records would not read in the current format." +
                  ListedLines(unreadable) + "\nThe file is left as it was.";
    return out;
  }
  after(ConversionStep::Converted);

  // What this conversion makes is removed again unless it ends: nothing else is touched.
  MadeFile backup(backupName);
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  std::string tempName = (folder / ("." + file.filename().string() + kInterruptedWriteMark + "XXXXXX")).string();
  MadeFile temp{fs::path()};
  const std::string leftAsItWas = "\nThe file is left as it was.";
  // Removes what this conversion made; names what could not be removed.
  auto removeMade = [&] {
    std::string left;
    for (MadeFile* made : {&temp, &backup})
      if (const std::string why = made->Remove(); !why.empty())
        left += "\n" + made->path().string() + ", which the conversion wrote, could not be removed (" + why + ").";
    return left;
  };
  auto refuse = [&](const std::string& message) {
    out.message = message + removeMade();
    return out;
  };
  auto changed = [&](const FileAsRead& now, bool same) {
    const std::string left = removeMade();
    out.message = "The file " + name + " changed while it was being converted: " + ChangeOf(read, now, same) +
                  ".\nNothing was converted" + (left.empty() ? " and no back-up was kept" : "") +
                  ": convert the file again when nothing else writes to it." + left;
    return out;
  };

  // The back-up: a new file under its name (never one made meanwhile), written from the
  // bytes read, with the file's permissions.
  {
    OpenFile made(::open(backupName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (made.fd() < 0) {
      if (errno == EEXIST) return refuse(backupTaken);
      return refuse("The file " + name + " was not converted: its back-up " + backupName.string() +
                    " could not be written (" + ErrnoText(errno) + ")." + leftAsItWas);
    }
    struct stat st {};
    ::fstat(made.fd(), &st);
    backup.Made(st);
    std::string why = WriteNewFile(made, read, first.st.st_mode);
    if (why.empty() && !made.Close()) why = ErrnoText(errno);
    if (why.empty() && ReadFile(backupName) != read) why = "it does not read back as written";
    if (!why.empty())
      return refuse("The file " + name + " was not converted: its back-up " + backupName.string() +
                    " could not be written (" + why + ")." + leftAsItWas);
  }
  after(ConversionStep::BackedUp);

  // The converted file, under a temporary name beside the file.
  {
    std::vector<char> pattern(tempName.begin(), tempName.end());
    pattern.push_back('\0');
    OpenFile made(::mkostemp(pattern.data(), O_CLOEXEC));
    if (made.fd() < 0)
      return refuse("The file " + name + " was not converted: no file can be made in " + folder.string() + " (" +
                    ErrnoText(errno) + ")." + leftAsItWas);
    tempName = pattern.data();
    temp = MadeFile(tempName);
    struct stat st {};
    ::fstat(made.fd(), &st);
    temp.Made(st);
    std::string why = WriteNewFile(made, converted, first.st.st_mode);
    if (why.empty() && !made.Close()) why = ErrnoText(errno);
    if (!why.empty())
      return refuse("The file " + name + " was not converted: its conversion could not be written (" + why + ")." +
                    leftAsItWas);
    // What was written is read back before anything is replaced.
    if (ReadFile(tempName) != converted)
      return refuse("The file " + name + " was not converted: what was written does not read back as written." +
                    leftAsItWas);
  }

  // The file must still hold the bytes read (a file with the same bytes put in its place
  // is as good), and the back-up must still be the one written.
  const off_t backupSize = static_cast<off_t>(read.size());
  auto backupGone = [&] {
    return refuse("The file " + name + " was not converted: its back-up " + backupName.string() +
                  " was removed or changed while the file was converted." + leftAsItWas);
  };
  FileAsRead checked = ReadFileAt(file);
  if (checked.bytes != read) return changed(checked, checked.exists && SameFile(checked.st, first.st));
  if (!backup.Holds(backupSize)) return backupGone();
  after(ConversionStep::Replacing);

  const fs::path tempPath = temp.path();
  bool exchanged = false;
  if (!watch.withoutExchange) {
    exchanged = ::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0;
    const int why = errno;
    if (!exchanged && why != EINVAL && why != ENOSYS && why != EOPNOTSUPP) {
      const FileAsRead now = ReadFileAt(file);
      if (now.bytes != read) return changed(now, now.exists && SameFile(now.st, checked.st));
      return refuse("The file " + name + " was not converted: it could not be replaced (" + ErrnoText(why) + ")." +
                    leftAsItWas);
    }
  }
  if (exchanged) {
    // The file put aside has the temporary name now: it must hold the bytes read still,
    // else it goes back to its name and the conversion with the back-up.
    const FileAsRead aside = ReadFileAt(tempPath);
    const bool backupHeld = backup.Holds(backupSize);
    if (aside.bytes != read || !backupHeld) {
      const bool same = aside.exists && SameFile(aside.st, checked.st);
      if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) != 0) {
        // Both files are kept, and named.
        const std::string why = ErrnoText(errno);
        const bool fileChanged = aside.bytes != read;
        temp.Keep();
        backup.Keep();
        out.message = "The file " + name +
                      (fileChanged ? " changed while it was being replaced: " + ChangeOf(read, aside, same)
                                   : " was being replaced when its back-up " + backupName.string() +
                                         " was removed or changed") +
                      ".\nIt could not be put back (" + why + "): the conversion of what it held before is in its "
                      "place" +
                      (aside.exists ? ", and the file as it then was is kept as " + tempPath.string() +
                                          ": give it back its name before the program starts again, which removes "
                                          "files named so"
                                    : "") +
                      "." + (fileChanged && backupHeld ? " The old file is kept as " + backupName.string() + "." : "");
        return out;
      }
      return aside.bytes == read ? backupGone() : changed(aside, same);
    }
    // The old file takes the place of the copy of its bytes as the back-up: a program that
    // holds it open and writes to it still writes into the back-up, not into a file gone.
    // (A link to the file goes; the back-up is the copy then.)
    temp.Keep();
    backup.Keep();
    struct stat put {};
    if (::lstat(tempPath.c_str(), &put) != 0 || !S_ISREG(put.st_mode) ||
        ::rename(tempPath.c_str(), backupName.c_str()) != 0)
      ::unlink(tempPath.c_str());
  } else {
    // Without an exchange: the file checked must be at its name still as the rename comes
    // (or one with the same bytes), and must hold the bytes read after it; else what it
    // holds then is put back in place of the conversion.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !SameFile(st, checked.st)) {
      FileAsRead now = ReadFileAt(file);
      if (now.bytes != read) return changed(now, now.exists && SameFile(now.st, checked.st));
      checked = std::move(now);
    }
    if (::rename(tempPath.c_str(), file.c_str()) != 0)
      return refuse("The file " + name + " was not converted: it could not be replaced (" + ErrnoText(errno) +
                    ")." + leftAsItWas);
    FileAsRead aside;
    aside.exists = true;
    aside.st = checked.st;
    aside.bytes = ReadWhole(checked.file.fd());
    if (aside.bytes != read) {
      const bool ours = IsAt(file, temp.st());
      std::string why;
      if (aside.bytes && ours && WriteFileAtomically(file, *aside.bytes, &why)) {
        temp.Keep();  // replaced by what the file held
        return changed(aside, true);
      }
      temp.Keep();
      backup.Keep();
      out.message = "The file " + name + " changed while it was being replaced: " + ChangeOf(read, aside, true) +
                    ".\n" +
                    (!aside.bytes ? "What it then held cannot be read: the conversion of what it held before is in "
                                    "its place."
                     : !ours      ? "What it then held could not be put back: another file has been put in its "
                                    "place since."
                                  : "What it then held could not be put back (" + why +
                                        "): the conversion of what it held before is in its place.") +
                    " The old file is kept as " + backupName.string() + ".";
      return out;
    }
    temp.Keep();
  }
  SyncFolderOf(file);
  out.converted = true;
  out.records = records;
  return out;
}

}  // namespace tarven
