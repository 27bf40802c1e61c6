#pragma once
// A temporary program folder for a test: created empty, made the program folder, and
// removed (with the previous program folder restored) when the test ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarven::testing {

class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file at `relative` (slashes), creating folders on the way.
  std::filesystem::path Write(std::string_view relative, std::string_view contents) const;
  // Copies a file or folder of the committed sample program folder (data/) into it.
  void CopyFromSample(std::string_view relative) const;
  std::string Read(std::string_view relative) const;
  // Overwrites the bytes of the file at `relative` from `offset` on with `bytes` (a damaged
  // copy of a binary file); the file keeps its length unless the bytes reach past it.
  void Patch(std::string_view relative, uint64_t offset, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Paths of the committed test fixtures and sample data.
std::filesystem::path TestData(std::string_view relative);
std::filesystem::path SampleData(std::string_view relative);

}  // namespace tarven::testing
