/*
 * Gives the fuzz harnesses their files and prompts. Each process owns one folder in the temporary
 * root, and each input gets a new numbered program folder inside it; making a new one removes the
 * previous one. Harnesses call FreshProgramFolder (or OpenFuzzedEventFile, which calls it) before
 * they write program files, because ResolvePath resolves against the current program folder.
 * SourceFile and SampleEvent read a file once and keep it for the life of the process. SampleEvent
 * sets aside the current program folder while it reads and puts it back afterwards.
 */
#include "support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "common/files.h"
#include "display/component_ephemerides.h"
#include "display/event_reader.h"
#include "observations/historical_file.h"

namespace tarven::fuzz {

std::string_view Text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The loop stops once `most - 1` parts have been cut, so the final push keeps the rest, markers
// and all. For example, with most 3 and four markers the result is two parts plus a third that
// still holds two markers. A `most` of 0 or 1 returns the whole input as one part.
std::vector<std::string_view> Parts(const uint8_t* data, size_t size, size_t most) {
  std::string_view rest = Text(data, size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < most) {
    const size_t at = rest.find(kPartMarker);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartMarker.size());
  }
  parts.push_back(rest);
  return parts;
}

namespace {

// The temporary root is $TARVEN_FUZZ_TMP when it is set and not empty. Otherwise it is /dev/shm
// when that is a directory, and otherwise the system's temporary directory.
fs::path TemporaryRoot() {
  if (const char* t = std::getenv("TARVEN_FUZZ_TMP"); t && *t) return t;
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// The folder of this process, removed when it ends.
struct ProcessFolder {
  fs::path path;
  ProcessFolder() {
    // The process id keeps parallel fuzzing processes apart. The remove_all clears a folder left
    // behind by an earlier process that had the same id.
    path = TemporaryRoot() / ("tarven-fuzz-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directories(path);
  }
  ~ProcessFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The folder is created on first use, and its destructor removes it when the program exits.
ProcessFolder& Process() {
  static ProcessFolder folder;
  return folder;
}

}  // namespace

const fs::path& FreshProgramFolder() {
  static fs::path current;
  static uint64_t counter = 0;
  std::error_code ec;
  // Removing the previous input's folder keeps disk use to one input at a time.
  if (!current.empty()) fs::remove_all(current, ec);
  current = Process().path / std::to_string(++counter);
  for (const char* sub : {"asteroid", "starcats", "planets", "maps"}) fs::create_directories(current / sub);
  SetProgramFolder(current);
  // Calling Quiet() installs the prompts on first use, and clearing nextFile stops a file answer
  // set for the previous input from answering this input's dialog.
  Quiet().nextFile.reset();
  return current;
}

fs::path WriteProgramFile(std::string_view relative, std::string_view bytes) {
  const fs::path path = ResolvePath(relative);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

fs::path LinkSourceFile(std::string_view source, std::string_view relative) {
  const fs::path from = fs::path(TARVEN_SOURCE_DIR) / fs::path(std::string(source));
  const fs::path to = ResolvePath(relative);
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::create_symlink(from, to, ec);
  // When the symlink cannot be made, the file is copied over whatever is already there.
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return to;
}

const std::string& SourceFile(std::string_view relative) {
  // The transparent comparator lets find take a string_view. A missing file reads as empty, and
  // that empty result is cached as well.
  static std::map<std::string, std::string, std::less<>> files;
  auto it = files.find(relative);
  if (it != files.end()) return it->second;
  std::ifstream in(fs::path(TARVEN_SOURCE_DIR) / fs::path(std::string(relative)), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return files.emplace(std::string(relative), bytes.str()).first->second;
}

std::optional<FileChoice> QuietPrompts::ChooseFile(const FileRequest&) {
  if (!nextFile) return std::nullopt;
  FileChoice choice{*nextFile, 1};
  nextFile.reset();
  return choice;
}

QuietPrompts& Quiet() {
  static QuietPrompts prompts;
  // The static initialiser runs SetPrompts exactly once.
  static const bool installed = (SetPrompts(&prompts), true);
  (void)installed;
  return prompts;
}

const CurrentEvent& SampleEvent(int n) {
  static std::map<int, CurrentEvent> events;
  auto it = events.find(n);
  if (it != events.end()) return it->second;
  // The program folder is switched to the sample folder for the read and restored at the end. If
  // the file does not open, the cache holds a default-constructed event for `n`.
  const fs::path previous = ProgramFolder();
  const fs::path folder = Process().path / "sample";
  std::error_code ec;
  fs::create_directories(folder / "asteroid", ec);
  SetProgramFolder(folder);
  Quiet();
  const fs::path file = folder / "asteroid" / "sample_events.dat";
  {
    const std::string& bytes = SourceFile("tests/data/display/sample_events.dat");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  EventFile events_file;
  OpenElementFileRequest open;
  open.fileName = file.string();
  CurrentEvent ev;
  if (OpenElementFile(events_file, open).opened) {
    ReadEventOptions options;
    options.ephemerides = &DisplayEphemerides();
    ReadEvent(events_file, n, {}, options, ev);
    CloseElementFile(events_file);
  }
  SetProgramFolder(previous);
  return events.emplace(n, ev).first->second;
}

bool OpenFuzzedEventFile(const uint8_t* data, size_t size, EventFile& file) {
  FreshProgramFolder();
  OpenElementFileRequest open;
  open.fileName = WriteProgramFile("\\asteroid\\events.dat", Text(data, size)).string();
  return OpenElementFile(file, open).opened;
}

fs::path WriteHistoricalFile(std::string_view text, std::string& index) {
  index.clear();
  // Each index line is ended with CRLF.
  for (const std::string& line : BuildHistoricalIndex(text)) index += line + "\r\n";
  return WriteProgramFile(kHistoricalFile, text);
}

}  // namespace tarven::fuzz
