/*
 * Creates a uniquely named folder under the system temporary directory, makes it the program
 * folder, and on destruction restores the previous program folder and deletes the whole tree.
 * Between the two, Write, CopyFromSample, Read and Patch act on paths relative to that folder.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "common/files.h"

namespace tarven::testing {

namespace fs = std::filesystem;

TempProgramFolder::TempProgramFolder() {
  std::random_device rd;
  // Up to 100 random names are tried. create_directory returns false when a name already exists,
  // so a clash moves on to another name rather than taking over an existing folder.
  for (int i = 0; i < 100; ++i) {
    fs::path p = fs::temp_directory_path() / ("tarven-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p;
      break;
    }
  }
  if (path_.empty()) throw std::runtime_error("cannot create a temporary folder");
  // The program folder is only switched once creation has succeeded, so a throw above leaves it as
  // it was.
  previous_ = ProgramFolder();
  SetProgramFolder(path_);
}

TempProgramFolder::~TempProgramFolder() {
  // Errors are caught in `ec` so the destructor cannot throw.
  SetProgramFolder(previous_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path TempProgramFolder::Write(std::string_view relative, std::string_view contents) const {
  fs::path p = path_ / fs::path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return p;
}

void TempProgramFolder::CopyFromSample(std::string_view relative) const {
  fs::path src = SampleData(relative);
  fs::path dst = path_ / fs::path(relative);
  fs::create_directories(dst.parent_path());
  fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string TempProgramFolder::Read(std::string_view relative) const {
  auto s = ReadFile(path_ / fs::path(relative));
  // A file that cannot be read comes back as an empty string.
  return s ? *s : std::string();
}

void TempProgramFolder::Patch(std::string_view relative, uint64_t offset, std::string_view bytes) const {
  // Opening with in|out does not truncate the file, which must already exist for the write to take
  // effect.
  std::fstream f(path_ / fs::path(relative), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path TestData(std::string_view relative) { return fs::path(TARVEN_TEST_DATA) / fs::path(relative); }
fs::path SampleData(std::string_view relative) { return fs::path(TARVEN_SAMPLE_DATA) / fs::path(relative); }

}  // namespace tarven::testing
