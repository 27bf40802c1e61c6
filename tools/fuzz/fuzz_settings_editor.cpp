// The settings editor's round trip (tarven.ini): every key the file holds, left as the
// editor showed it, keeps its whole value on Save (only keys the file lacks are added), and
// a file that lacks none of them is left byte for byte; a value written reads back as it
// was written. A difference stops the run.
#include <cstdint>
#include <cstdlib>

#include "app/settings.h"
#include "common/text.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const std::string_view text = fuzz::Text(data, size);
  const fs::path path = fuzz::WriteProgramFile("\\tarven.ini", text);
  // The keys of the file, in the sections as they stand, and two the editor writes.
  std::vector<IniEntry> shown;
  std::string section;
  for (const std::string& raw : SplitLines(WithoutByteOrderMark(text))) {
    const std::string t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      section = Trim(t.substr(1, t.find(']') == std::string::npos ? std::string::npos : t.find(']') - 1));
      continue;
    }
    const size_t eq = raw.find('=');
    if (eq == std::string::npos || Trim(section).empty()) continue;
    const std::string key = Trim(raw.substr(0, eq));
    if (key.empty() || key.front() == '[' || key.front() == ';' || section.find(']') != std::string::npos) continue;
    // A key of a second section of the same name is not read: not what the editor shows.
    if (const auto value = ReadIniValueWhole(path, section, key)) shown.push_back({section, key, *value});
  }
  const size_t present = shown.size();
  shown.push_back({"Colour", "Plot", "-1"});
  shown.push_back({"Asteroids", "Site Longitude", "210"});
  std::vector<IniEntry> before;
  for (const IniEntry& e : shown) before.push_back({e.section, e.key, ReadIniValueWhole(path, e.section, e.key).value_or("\x01")});
  const std::vector<IniEntry> toSave = EntriesToSave(path, shown, shown);
  (void)WriteIniValues(path, toSave);
  for (size_t i = 0; i < present; ++i)
    if (ReadIniValueWhole(path, shown[i].section, shown[i].key).value_or("\x01") != before[i].value) std::abort();
  if (toSave.empty() && *ReadFile(path) != text) std::abort();
  // A value written reads back as written (its leading blank kept as "_").
  if (WriteIniValue(path, "Addresses", "Place", " Z\xFCrich  x") &&
      ReadIniValue(path, "Addresses", "Place") != " Z\xFCrich  x")
    std::abort();
  return 0;
}
