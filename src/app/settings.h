#pragma once
// The settings file tarven.ini in the program folder, and the only two operations that
// read and write it.
//
// Section and key names are matched without regard to letter case and with leading and
// trailing blanks ignored ("Venus  " and "Venus" are one section). A value is read back
// without its surrounding blanks and cut to 126 characters; a leading blank is stored as
// "_" and read back as a blank. Nothing is cached: every call reads or writes the file.
// An absent file, section or key reads as the empty text. A write replaces the value
// where the key stands, or adds the key to its section, the section to the file, or
// creates the file; the file is replaced through a temporary file and a rename.
//
// A value, section or key holding a line break (or a key holding "=" or beginning with
// "[", or a section holding "]") would corrupt the file: such a write is refused, the
// file is left as it was and false is returned.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

inline constexpr size_t kIniValueMax = 126;

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// The engine, on an explicit file.
std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key);
bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value);
// Stores the entries in turn, each as WriteIniValue does, and writes the file once. A
// refused entry is skipped (false is returned); the others are written.
bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniEntry>& entries);

// The settings file of the program folder.
std::filesystem::path SettingsFilePath();
// A colour flag of section "Colour" (Plot, Print): empty means colour, a number other
// than 0 colour, 0 black and white; a value that is no number is damaged (`damaged`) and
// means colour, as an empty one does.
struct ColourSetting {
  bool colour = true;
  bool damaged = false;
};
ColourSetting ReadColourSetting(std::string_view value);

// Where a value of a section stands, for DamagedFieldMessage: "tarven.ini, section
// [Asteroids]" (the file's name as it is on disk).
std::string SettingsWhere(std::string_view section);
std::string GetINIValue(std::string_view section, std::string_view key);
std::string GetINIValue(std::string_view section, int key);
// Returns false when the value was refused or could not be written (callers that follow
// the settings rules ignore it).
bool PutINIValue(std::string_view section, std::string_view key, std::string_view keyValue);
// Several values at once, in order, with one write of the file (the settings editor's Save).
bool PutINIValues(const std::vector<IniEntry>& entries);

}  // namespace tarven
