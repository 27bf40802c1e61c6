#include "app/settings.h"

#include <vector>

#include "common/files.h"
#include "common/text.h"

namespace tarven {

namespace {

struct Line {
  std::string text;
};

bool IsSectionLine(std::string_view trimmed) { return !trimmed.empty() && trimmed.front() == '['; }

std::string SectionName(std::string_view trimmed) {
  std::string_view inner = trimmed.substr(1);
  size_t close = inner.find(']');
  if (close != std::string_view::npos) inner = inner.substr(0, close);
  return Trim(inner);
}

// Splits a key line into trimmed key and value; false when the line has no "=".
bool SplitKeyLine(std::string_view line, std::string* key, std::string* value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return true;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Cuts at `max` bytes: the file holds one byte a letter, so every byte is a whole letter
// (0x80-0xFF are Latin-1 letters, never parts of one).
std::string CutValue(std::string v, size_t max) {
  if (v.size() > max) v.resize(max);
  return v;
}

// The value of a key among the lines of a settings file, whole; nullopt when the section
// or the key is absent.
std::optional<std::string> IniValueIn(const std::vector<std::string>& lines, std::string_view section,
                                      std::string_view key) {
  const std::string wantSection = Trim(section);
  const std::string wantKey = Trim(key);
  bool inSection = false;
  for (const std::string& raw : lines) {
    std::string t = Trim(raw);
    if (IsSectionLine(t)) {
      if (inSection) break;  // the first matching section holds the key, if any
      inSection = EqualsNoCase(SectionName(t), wantSection);
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (SplitKeyLine(raw, &k, &v) && EqualsNoCase(k, wantKey)) {
      if (!v.empty() && v.front() == '_') v.front() = ' ';
      return v;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadIniValueWhole(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
  const std::optional<std::string> contents = ReadTextFile(file);
  if (!contents) return std::nullopt;
  return IniValueIn(SplitLines(*contents), section, key);
}

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key) {
  std::optional<std::string> v = ReadIniValueWhole(file, section, key);
  return v ? CutValue(std::move(*v), kIniValueMax) : std::string();
}

namespace {

// Stores one value into the lines of a settings file; false when it is refused.
bool SetIniValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                 std::string_view value) {
  const std::string sec = Trim(section);
  const std::string k = Trim(key);
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (sec.empty() || k.empty()) return false;
  if (sec.find(']') != std::string::npos) return false;
  if (k.find('=') != std::string::npos || k.front() == '[' || k.front() == ';') return false;

  std::string stored(value);
  if (!stored.empty() && stored.front() == ' ') stored.front() = '_';

  // Find the first matching section and, inside it, the key.
  long sectionLine = -1, keyLine = -1, lastContent = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = Trim(lines[i]);
    if (IsSectionLine(t)) {
      if (sectionLine >= 0) break;
      if (EqualsNoCase(SectionName(t), sec)) {
        sectionLine = static_cast<long>(i);
        lastContent = sectionLine;
      }
      continue;
    }
    if (sectionLine < 0) continue;
    if (!t.empty()) lastContent = static_cast<long>(i);
    std::string lk, lv;
    if (SplitKeyLine(lines[i], &lk, &lv) && EqualsNoCase(lk, k)) {
      keyLine = static_cast<long>(i);
      break;
    }
  }

  if (keyLine >= 0) {
    std::string existingKey;
    std::string ignored;
    SplitKeyLine(lines[keyLine], &existingKey, &ignored);
    lines[keyLine] = existingKey + "=" + stored;
  } else if (sectionLine >= 0) {
    lines.insert(lines.begin() + lastContent + 1, k + "=" + stored);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + sec + "]");
    lines.push_back(k + "=" + stored);
  }
  return true;
}

// The lines of a settings file with what a write keeps of its form: the byte-order mark
// it begins with ("" when none) and its line ends (LF when a person's editor left LF
// alone, else CR LF, as the program writes them).
struct IniText {
  std::string mark;
  std::string eol = "\r\n";
  std::vector<std::string> lines;
};
IniText IniLines(const std::filesystem::path& file) {
  IniText t;
  if (auto contents = ReadFile(file)) {
    const std::string_view text = WithoutByteOrderMark(*contents);
    t.mark = contents->substr(0, contents->size() - text.size());
    if (text.find('\n') != std::string_view::npos && text.find('\r') == std::string_view::npos) t.eol = "\n";
    t.lines = SplitLines(text);
  }
  return t;
}

// Stores the entries into the file's lines and writes the file when a line changed (a
// write that changes nothing leaves the file as it is, byte for byte).
bool StoreIniValues(const std::filesystem::path& file, const std::vector<IniEntry>& entries) {
  IniText t = IniLines(file);
  const std::vector<std::string> before = t.lines;
  bool all = true;
  for (const IniEntry& e : entries) all = SetIniValue(t.lines, e.section, e.key, e.value) && all;
  std::error_code ec;
  if (t.lines == before && std::filesystem::exists(file, ec)) return all;
  return WriteFileAtomically(file, t.mark + JoinLines(t.lines, t.eol)) && all;
}

}  // namespace

bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  return StoreIniValues(file, {{std::string(section), std::string(key), std::string(value)}});
}

bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniEntry>& entries) {
  return StoreIniValues(file, entries);
}

std::vector<IniEntry> EntriesToSave(const std::filesystem::path& file, const std::vector<IniEntry>& shown,
                                    const std::vector<IniEntry>& entries) {
  const std::vector<std::string> lines = IniLines(file).lines;  // the file read once
  std::vector<IniEntry> out;
  for (size_t i = 0; i < entries.size(); ++i) {
    const IniEntry& e = entries[i];
    const bool asShown = i < shown.size() && shown[i].section == e.section && shown[i].key == e.key &&
                         shown[i].value == e.value;
    if (asShown && IniValueIn(lines, e.section, e.key)) continue;  // the file's text stays
    out.push_back(e);
  }
  return out;
}

std::filesystem::path SettingsFilePath() { return ResolvePath("\\tarven.ini"); }

ColourSetting ReadColourSetting(std::string_view value) {
  if (Trim(value).empty()) return {};
  const std::optional<double> v = FiniteNumberField(value);
  if (!v) return {true, true};
  return {*v != 0, false};
}

std::string SettingsWhere(std::string_view section) {
  return SettingsFilePath().filename().string() + ", section [" + Trim(section) + "]";
}

std::string GetINIValue(std::string_view section, std::string_view key) {
  return ReadIniValue(SettingsFilePath(), section, key);
}

std::string GetINIValue(std::string_view section, int key) {
  return GetINIValue(section, std::to_string(key));
}

std::string GetINIValueWhole(std::string_view section, std::string_view key) {
  return ReadIniValueWhole(SettingsFilePath(), section, key).value_or("");
}

bool PutINIValue(std::string_view section, std::string_view key, std::string_view keyValue) {
  return WriteIniValue(SettingsFilePath(), section, key, keyValue);
}

bool PutINIValues(const std::vector<IniEntry>& entries) { return WriteIniValues(SettingsFilePath(), entries); }

}  // namespace tarven
