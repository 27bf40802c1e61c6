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

// Cuts at `max` bytes without splitting a UTF-8 sequence.
std::string CutValue(std::string v, size_t max) {
  if (v.size() <= max) return v;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  v.resize(n);
  return v;
}

}  // namespace

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key) {
  auto contents = ReadFile(file);
  if (!contents) return {};
  const std::string wantSection = Trim(section);
  const std::string wantKey = Trim(key);
  bool inSection = false;
  for (const std::string& raw : SplitLines(*contents)) {
    std::string t = Trim(raw);
    if (IsSectionLine(t)) {
      if (inSection) break;  // the first matching section holds the key, if any
      inSection = EqualsNoCase(SectionName(t), wantSection);
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (SplitKeyLine(raw, &k, &v) && EqualsNoCase(k, wantKey)) {
      v = CutValue(v, kIniValueMax);
      if (!v.empty() && v.front() == '_') v.front() = ' ';
      return v;
    }
  }
  return {};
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

std::vector<std::string> IniLines(const std::filesystem::path& file) {
  if (auto contents = ReadFile(file)) return SplitLines(*contents);
  return {};
}

}  // namespace

bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  std::vector<std::string> lines = IniLines(file);
  if (!SetIniValue(lines, section, key, value)) return false;
  return WriteFileAtomically(file, JoinLines(lines, "\r\n"));
}

bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniEntry>& entries) {
  std::vector<std::string> lines = IniLines(file);
  bool all = true;
  for (const IniEntry& e : entries) all = SetIniValue(lines, e.section, e.key, e.value) && all;
  return WriteFileAtomically(file, JoinLines(lines, "\r\n")) && all;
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

bool PutINIValue(std::string_view section, std::string_view key, std::string_view keyValue) {
  return WriteIniValue(SettingsFilePath(), section, key, keyValue);
}

bool PutINIValues(const std::vector<IniEntry>& entries) { return WriteIniValues(SettingsFilePath(), entries); }

}  // namespace tarven
