#pragma once
// The program folder and the files under it.
//
// Every data file of the program is the program folder followed by a fixed relative
// path written with backslashes, such as "\asteroid\Asteroid.dat". ResolvePath turns
// such a path into a real one, matching each folder and file name without regard to
// letter case, so "\asteroid\asteroid.dat" finds "asteroid/Asteroid.dat".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

namespace fs = std::filesystem;

// The program folder: the folder named by the environment variable TARVEN_HOME when it
// is set, else the folder of the executable. Set once at start-up (SetProgramFolder);
// tests set it to a temporary folder.
const fs::path& ProgramFolder();
void SetProgramFolder(const fs::path& folder);
// The folder start-up uses: TARVEN_HOME, else the folder holding `executable`.
fs::path DefaultProgramFolder(const fs::path& executable);

// Resolves `relative` (backslashes or slashes, leading separator optional) under `base`.
// Each existing component is matched without regard to case; components that do not
// exist are kept as written, so a new file is created under the name as written.
fs::path ResolveUnder(const fs::path& base, std::string_view relative);
// ResolveUnder(ProgramFolder(), relative).
fs::path ResolvePath(std::string_view relative);
// True when ResolvePath(relative) names an existing regular file.
bool ProgramFileExists(std::string_view relative);

// Whole-file helpers. ReadFile returns nullopt when the file cannot be opened.
std::optional<std::string> ReadFile(const fs::path& path);
// ReadFile for a text file: a leading UTF-8 byte-order mark is skipped (WithoutByteOrderMark),
// so every text reader takes a file that an editor saved with one as the same file without.
std::optional<std::string> ReadTextFile(const fs::path& path);

// Replaces the file at `path` with `contents` through a temporary file in the same
// folder and a rename (the folder synced after it), so that a failed write never loses
// the previous file. Returns false (with a reason in *error when given) when anything
// fails; the old file is then untouched and no temporary file is left behind. The
// temporary file is named "." + the file's name + kInterruptedWriteMark + 6 characters,
// so that one left by a killed process can be recognised.
inline constexpr const char* kInterruptedWriteMark = ".tarven-partial-";
bool WriteFileAtomically(const fs::path& path, std::string_view contents,
                         std::string* error = nullptr);
// Makes the folder entries of `file`'s folder (a rename into it) reach the disk.
void SyncFolderOf(const fs::path& file);
// True when `file` is named as the temporary file of an atomic write.
bool IsInterruptedWrite(const fs::path& file);
// Removes the temporary files of interrupted atomic writes from `folder` and its
// subfolders down to `depth` levels below it; returns how many were removed. Start-up
// calls it on the program folder.
int RemoveInterruptedWrites(const fs::path& folder, int depth = 2);

// Writes `contents` as the whole of a working file that nothing keeps (a scratch file
// rewritten many times a run): in place, without waiting for the disk. False with a
// reason when the file cannot be written.
bool WriteScratchFile(const fs::path& path, std::string_view contents, std::string* error = nullptr);

// Appends `contents` to the file at `path`, creating it when missing.
bool AppendToFile(const fs::path& path, std::string_view contents, std::string* error = nullptr);

// What tells a changed file: the atomic writer replaces a file by a new one (a new inode),
// a rewrite in place changes its time or size. `exists` is false (and the rest 0) when
// `path` is no regular file.
struct FileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  long long seconds = 0;
  long long nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const fs::path& path);

// A file's stamp and its status-change time, which the system sets at every write, every
// change of the file's times and links, and which no program can set back. A write within
// the tick of the file system's clock after the last change may leave both times as they
// were: a state tells every later write only when that change lies further back than any
// file system's tick (FAT's two seconds) when the state is taken (ChangesShowAfter).
struct FileState {
  FileStamp stamp;
  long long changeSeconds = 0, changeNanoseconds = 0;
  bool operator==(const FileState&) const = default;
};
// The state of the open file `fd`, or of the regular file at `path` (`stamp.exists` false
// when it cannot be had).
FileState StateOf(int fd);
FileState StateOf(const fs::path& path);
// The time now, seconds since 1970, by the clock that gives files their times.
double FileClockNow();
// Whether any write after `at` (FileClockNow, read before `state` was taken) changes the
// state: its last change lies further back than a file system's clock tick.
bool ChangesShowAfter(const FileState& state, double at);

// Name of a file for messages: the path as the user knows it.
std::string DisplayName(const fs::path& path);
// Name of a file of the program folder for messages, tips and labels: `relative`
// ("\starcats\Gsc Fields.dat") as a path under the program folder written as this
// system writes paths ("starcats/Gsc Fields.dat"), each existing component as it is named.
std::string ProgramPathName(std::string_view relative);

}  // namespace tarven
