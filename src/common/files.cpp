/*
 * Finds program-folder files by name without regard to case, reads and writes whole files, and
 * takes the stamps that show a file changed. ProgramFolder fills a shared path on first use unless
 * SetProgramFolder set it first, and ResolvePath and ProgramPathName both build on it.
 * WriteFileAtomically writes a hidden temporary file beside the target, flushes it to disk, gives
 * it the target's permissions, renames it over the target and then syncs the folder.
 * IsInterruptedWrite and RemoveInterruptedWrites recognise and delete such temporary files when a
 * run stopped before the rename.
 */
#include "common/files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text.h"

namespace tarven {

namespace {
// Shared by ProgramFolder and SetProgramFolder; an empty path means no folder has been set or
// computed yet.
fs::path& FolderStore() {
  static fs::path folder;
  return folder;
}
}  // namespace

const fs::path& ProgramFolder() {
  fs::path& f = FolderStore();
  // Computed once, on the first call that finds the path empty; if the link cannot be read, the
  // executable path is empty and DefaultProgramFolder falls back to the current folder.
  if (f.empty()) {
    std::error_code ec;
    f = DefaultProgramFolder(fs::read_symlink("/proc/self/exe", ec));
  }
  return f;
}

void SetProgramFolder(const fs::path& folder) { FolderStore() = folder; }

fs::path DefaultProgramFolder(const fs::path& executable) {
  // A TARVEN_HOME that is set but empty counts as unset.
  if (const char* home = std::getenv("TARVEN_HOME"); home && *home) return fs::path(home);
  if (executable.empty()) return fs::current_path();
  return executable.parent_path();
}

fs::path ResolveUnder(const fs::path& base, std::string_view relative) {
  fs::path cur = base;
  // Once one component is missing, the components after it are appended as written, without
  // listing folders that cannot exist.
  bool existing = true;  // cur exists so far, so its entries can be searched
  std::string part;
  auto step = [&](const std::string& name) {
    if (name.empty() || name == ".") return;
    if (existing) {
      std::error_code ec;
      fs::path exact = cur / name;
      // The exact name is tried first, so an entry that already matches in case wins and the
      // folder need not be listed.
      if (fs::exists(exact, ec)) {
        cur = exact;
        return;
      }
      // The first entry, in the folder's listing order, whose name matches without regard to case
      // is taken; an error while listing ends the search as though nothing matched. For example,
      // "asteroid.dat" finds "Asteroid.dat".
      for (fs::directory_iterator it(cur, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsNoCase(it->path().filename().string(), name)) {
          cur = it->path();
          return;
        }
      }
      // No entry matched, so this component and every later one are kept as written.
      existing = false;
    }
    cur /= name;
  };
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      step(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  // The text after the last separator is the final component; a trailing separator leaves it
  // empty, and step skips it.
  step(part);
  return cur;
}

fs::path ResolvePath(std::string_view relative) { return ResolveUnder(ProgramFolder(), relative); }

bool ProgramFileExists(std::string_view relative) {
  std::error_code ec;
  return fs::is_regular_file(ResolvePath(relative), ec);
}

namespace {

FileState StateOfStat(const struct stat& st) {
  FileState s;
  s.stamp.exists = true;
  s.stamp.device = static_cast<unsigned long long>(st.st_dev);
  s.stamp.inode = static_cast<unsigned long long>(st.st_ino);
  s.stamp.size = static_cast<long long>(st.st_size);
  s.stamp.seconds = static_cast<long long>(st.st_mtim.tv_sec);
  s.stamp.nanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
  s.changeSeconds = static_cast<long long>(st.st_ctim.tv_sec);
  s.changeNanoseconds = static_cast<long long>(st.st_ctim.tv_nsec);
  return s;
}

}  // namespace

FileState StateOf(int fd) {
  struct stat st {};
  // A negative descriptor, a failed fstat or anything but a regular file gives the default state,
  // with exists false and every number 0.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return StateOfStat(st);
}

FileState StateOf(const fs::path& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file reports the target's state.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return StateOfStat(st);
}

FileStamp StampOf(const fs::path& path) { return StateOf(path).stamp; }

double FileClockNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool ChangesShowAfter(const FileState& state, double at) {
  // Longer than the tick of any file system's clock (FAT's two seconds).
  constexpr double kFileClockTick = 3;
  // The +1 allows for the nanoseconds dropped from changeSeconds. With at = 1000.5, a
  // changeSeconds of 996 gives 997 < 997.5, which is true, and a changeSeconds of 997 gives 998 <
  // 997.5, which is false.
  return state.stamp.exists && static_cast<double>(state.changeSeconds) + 1 < at - kFileClockTick;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One read of the file's size (a stream buffer that grows as it reads copies a large file
  // over and over), then whatever follows: a file that grew meanwhile, or one that is not a
  // regular file, whose size cannot be told beforehand.
  std::string bytes;
  std::error_code ec;
  // For a non-regular file, or when the size cannot be read, nothing is read here; the stream copy
  // below reads the whole file.
  const uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  if (!ec && size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // gcount trims the buffer to the bytes actually read when the file shrank after its size was
    // taken.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    // A full read leaves the stream good, so control goes on to pick up any bytes added meanwhile.
    if (!in) return bytes;  // it ended sooner: it was cut meanwhile
  }
  std::ostringstream rest;
  rest << in.rdbuf();
  if (in.bad()) return std::nullopt;
  bytes += rest.str();
  return bytes;
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
  auto text = ReadFile(path);
  // Erases as many leading bytes as WithoutByteOrderMark dropped, which is none when the text has
  // no mark.
  if (text) text->erase(0, text->size() - WithoutByteOrderMark(*text).size());
  return text;
}

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  // For example, "data/a.dat" gives "data/.a.dat.tarven-partial-XXXXXX", and mkstemp replaces the
  // six X's. Placing the file in the same folder keeps the rename on one file system.
  std::string tmpl = (dir / ("." + path.filename().string() + kInterruptedWriteMark + "XXXXXX")).string();
  // mkstemp rewrites its argument, so it needs a writable buffer that ends in a null byte.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("Cannot create a file in " + dir.string() + ": " + std::strerror(errno));
  const fs::path tmp(name.data());
  size_t done = 0;
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
  // `done` until every byte is written.
  while (done < contents.size()) {
    ssize_t w = ::write(fd, contents.data() + done, contents.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      ::close(fd);
      std::error_code ec;
      fs::remove(tmp, ec);
      return fail("Cannot write " + path.string() + ": " + why);
    }
    done += static_cast<size_t>(w);
  }
  // The data reaches the disk before the rename makes the new name point at it, so a crash leaves
  // either the old contents or the new.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    std::error_code ec;
    fs::remove(tmp, ec);
    return fail("Cannot write " + path.string() + ": " + why);
  }
  // Keep the permissions of the file being replaced.
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // Errors in setting permissions are ignored. A new file gets owner read-write and read for
    // everyone else, instead of mkstemp's owner-only mode.
    fs::permissions(tmp, fs::status(path, ec).permissions(), ec);
  } else {
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read, ec);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    fs::remove(tmp, ec);
    return fail("Cannot replace " + path.string() + ": " + why);
  }
  // The rename itself reaches the disk with the folder's entry.
  SyncFolderOf(path);
  return true;
}

void SyncFolderOf(const fs::path& file) {
  fs::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  // Failures to open or sync the folder are ignored; the file itself is already written.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool IsInterruptedWrite(const fs::path& file) {
  const std::string name = file.filename().string();
  const size_t mark = name.rfind(kInterruptedWriteMark);
  // Needs a leading dot, at least one character before the last mark, and exactly six characters
  // after it. For example, ".a.dat.tarven-partial-Ab12Cd" has 6 + 16 + 6 = 28 characters.
  return name.size() > 1 && name[0] == '.' && mark != std::string::npos && mark > 1 &&
         name.size() == mark + std::strlen(kInterruptedWriteMark) + 6;
}

int RemoveInterruptedWrites(const fs::path& folder, int depth) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // Links to folders are not followed, and each level down lowers depth by one, so the default
    // of 2 reaches two levels of subfolders.
    if (it->is_directory(kind) && !it->is_symlink(kind)) {
      if (depth > 0) removed += RemoveInterruptedWrites(it->path(), depth - 1);
    } else if (it->is_regular_file(kind) && IsInterruptedWrite(it->path())) {
      std::error_code gone;
      if (fs::remove(it->path(), gone)) ++removed;
    }
  }
  return removed;
}

bool WriteScratchFile(const fs::path& path, std::string_view contents, std::string* error) {
  // The file is truncated and written in place, with no fsync, so a failure partway through leaves
  // partial contents.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    if (error) *error = "Cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t w = ::write(fd, contents.data() + done, contents.size() - done);
    if (w < 0 && errno == EINTR) continue;
    // A write that takes no bytes is reported as ENOSPC, so the loop cannot spin forever.
    if (w <= 0) {
      const std::string why = std::strerror(w < 0 ? errno : ENOSPC);
      ::close(fd);
      if (error) *error = "Cannot write " + path.string() + ": " + why;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  if (::close(fd) != 0) {
    if (error) *error = "Cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool AppendToFile(const fs::path& path, std::string_view contents, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) {
    if (error) *error = "Cannot open " + path.string() + " for writing";
    return false;
  }
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // The stream is flushed first so that a failed write shows in its state before success is
  // returned.
  out.flush();
  if (!out) {
    if (error) *error = "Cannot write " + path.string();
    return false;
  }
  return true;
}

std::string DisplayName(const fs::path& path) { return path.string(); }

std::string ProgramPathName(std::string_view relative) {
  // For example, "\starcats\Gsc Fields.dat" becomes "starcats/Gsc Fields.dat", using each existing
  // entry's real name.
  return ResolvePath(relative).lexically_relative(ProgramFolder()).generic_string();
}

}  // namespace tarven
