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
// The file is 8-bit text: values are bytes, kept as they stand (a Latin-1 letter stays one
// byte; the windows pass values as Latin-1). A file that begins with a UTF-8 byte-order
// mark (as some editors save it) reads as the same file without it; a write keeps the
// mark and the file's line ends (LF when the file has no CR), and a write that changes no
// line leaves the file untouched.
//
// A value, section or key holding a line break (or a key holding "=" or beginning with
// "[", or a section holding "]") would corrupt the file: such a write is refused, the
// file is left as it was and false is returned.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

inline constexpr size_t kIniValueMax = 126;

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const IniEntry&) const = default;
};

// The engine, on an explicit file.
std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key);
// The value as ReadIniValue reads it but whole (not cut to 126 characters); nullopt when
// the file, the section or the key is absent (an empty value is "").
std::optional<std::string> ReadIniValueWhole(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);
bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value);
// Stores the entries in turn, each as WriteIniValue does, and writes the file once. A
// refused entry is skipped (false is returned); the others are written.
bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniEntry>& entries);
// What an editor of the file writes on Save: of `entries` (its values, in the order of
// `shown`, which holds the values it showed on opening), every entry whose value was
// changed, and every one whose key the file does not hold. A key left as it was shown
// keeps the file's text whole: a value longer than its box, a value in another form of
// the same meaning ("-1" for a ticked box that the editor writes "1"), its letters.
std::vector<IniEntry> EntriesToSave(const std::filesystem::path& file, const std::vector<IniEntry>& shown,
                                    const std::vector<IniEntry>& entries);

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
// The value whole, for the settings editor, which tells a value longer than its box, and
// for a path the program keeps (the last event file, the astrometry path), which may be
// longer than 126 characters and must come back whole.
std::string GetINIValueWhole(std::string_view section, std::string_view key);
// Returns false when the value was refused or could not be written (callers that follow
// the settings rules ignore it).
bool PutINIValue(std::string_view section, std::string_view key, std::string_view keyValue);
// Several values at once, in order, with one write of the file (the settings editor's Save).
bool PutINIValues(const std::vector<IniEntry>& entries);

}  // namespace tarven
