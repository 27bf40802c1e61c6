#include "components/deltat_tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/files.h"
#include "common/text.h"

namespace tarven {

std::vector<std::string> ReadListFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t i = 0, n = text.size();
  while (i < n) {
    // Skip blanks before a field; a line end here ends an empty line (no field).
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n) break;
    if (text[i] == '\r' || text[i] == '\n') {
      ++i;
      continue;
    }
    std::string field;
    if (text[i] == '"') {
      ++i;
      while (i < n && text[i] != '"' && text[i] != '\r' && text[i] != '\n') field.push_back(text[i++]);
      if (i < n && text[i] == '"') ++i;
      // Anything after the closing quote up to the separator is dropped.
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
    } else {
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') field.push_back(text[i++]);
      field = Trim(field);
    }
    fields.push_back(field);
    if (i < n && text[i] == ',') {
      ++i;
      // A comma at the end of a line leaves an empty field before the line end.
      size_t j = i;
      while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
      if (j >= n || text[j] == '\r' || text[j] == '\n') fields.emplace_back();
      i = j;
    }
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
  return fields;
}

std::vector<DeltaTEntry> ParseDeltaTText(std::string_view text) {
  std::vector<std::string> f = ReadListFields(text);
  std::vector<DeltaTEntry> out;
  for (size_t i = 0; i + 1 < f.size(); i += 2)
    out.push_back({f[i], static_cast<float>(Val(f[i + 1]))});
  return out;
}

std::vector<DeltaTAEntry> ParseDeltaTAText(std::string_view text) {
  std::vector<std::string> f = ReadListFields(text);
  std::vector<DeltaTAEntry> out;
  for (size_t i = 0; i + 2 < f.size(); i += 3)
    out.push_back({f[i], static_cast<float>(Val(f[i + 1])), static_cast<float>(Val(f[i + 2]))});
  return out;
}

std::optional<std::vector<DeltaTEntry>> ReadDeltaTFile() {
  std::optional<std::string> text = ReadFile(ResolvePath(kDeltaTFileRead));
  if (!text) return std::nullopt;
  return ParseDeltaTText(*text);
}

std::optional<std::vector<DeltaTAEntry>> ReadDeltaTAFile() {
  std::optional<std::string> text = ReadFile(ResolvePath(kDeltaTAFileRead));
  if (!text) return std::nullopt;
  return ParseDeltaTAText(*text);
}

std::string TableNumberText(float value) { return ShortestDecimal(value); }

std::string DeltaTLine(std::string_view year, std::string_view deltaT) {
  return LeftField(Trim(year), 4) + "  :  " + Trim(deltaT);
}

std::string DeltaTALine(std::string_view year, std::string_view taiMinusUtc, double dUT1) {
  return LeftField(Trim(year), 8) + ":" + RightField(Trim(taiMinusUtc), 4) + FixedField(dUT1, 2, 7);
}

std::optional<DeltaTLineFields> SplitDeltaTLine(std::string_view line) {
  size_t p = line.find(':');
  if (p == std::string_view::npos || p < 1) return std::nullopt;  // 1-based position below 2
  return DeltaTLineFields{Trim(line.substr(0, p)), Trim(line.substr(p + 1))};
}

std::optional<DeltaTALineFields> SplitDeltaTALine(std::string_view line) {
  size_t p = line.find(':');
  if (p == std::string_view::npos || p < 1) return std::nullopt;
  DeltaTALineFields f;
  f.year = Trim(line.substr(0, p));
  f.taiMinusUtc = Trim(line.substr(p + 1, 4));
  f.dUT1 = p + 5 < line.size() ? Trim(line.substr(p + 5)) : std::string();
  return f;
}

bool IsLeapSecondYear(std::string_view year) {
  size_t p = year.find('.');
  if (p == std::string_view::npos) return false;  // no point: the tail is empty
  std::string tail = Trim(year.substr(p));
  bool quarter = tail == ".0" || tail == ".25" || tail == ".5" || tail == ".75";
  return quarter && p + 1 >= 4;
}

std::string LeapSecondYearMessage() {
  return "The year is specified incorrectly.\n\n"
         "The year format must specify the date of insertion of the leap second.\n\n"
         "For January 1, specify   yyyy.0\n"
         "For April 1, specify   yyyy.25\n"
         "For July 1, specify   yyyy.5\n"
         "For October 1, specify   yyyy.75";
}

namespace {
// A field on its own line; an empty one as "" (a blank line would be passed over by the
// reader, and every later value would move up one place).
std::string FieldLine(const std::string& field) { return (field.empty() ? std::string("\"\"") : field) + "\r\n"; }
}  // namespace

std::string DeltaTFileText(const std::vector<std::string>& deltaTLines) {
  std::string out;
  for (auto it = deltaTLines.rbegin(); it != deltaTLines.rend(); ++it) {
    auto f = SplitDeltaTLine(*it);
    if (!f) continue;
    out += FieldLine(f->year) + FieldLine(f->deltaT);
  }
  return out;
}

std::string DeltaTAFileText(const std::vector<std::string>& deltaTALines) {
  std::string out;
  for (const auto& line : deltaTALines) {
    auto f = SplitDeltaTALine(line);
    if (!f) continue;
    out += FieldLine(f->year) + FieldLine(f->taiMinusUtc) + FieldLine(f->dUT1);
  }
  return out;
}

bool SaveDeltaTTables(const std::vector<std::string>& deltaTLines,
                      const std::vector<std::string>& deltaTALines, std::string* error) {
  std::string why;
  if (!WriteFileAtomically(ResolvePath(kDeltaTFileWrite), DeltaTFileText(deltaTLines), &why)) {
    if (error) *error = DisplayName(ResolvePath(kDeltaTFileWrite)) + ": " + why;
    return false;
  }
  if (!WriteFileAtomically(ResolvePath(kDeltaTAFileWrite), DeltaTAFileText(deltaTALines), &why)) {
    if (error) *error = DisplayName(ResolvePath(kDeltaTAFileWrite)) + ": " + why;
    return false;
  }
  return true;
}

std::optional<double> TableYear(std::string_view year) {
  std::string t = Trim(year);
  bool digit = false;
  for (char c : t) digit = digit || (c >= '0' && c <= '9');
  if (!digit) return std::nullopt;
  const double v = Val(t);
  if (!(std::fabs(v) <= kLatestTableYear)) return std::nullopt;
  return v;
}

std::string TableYearProblems(const std::vector<std::string>& years, std::string_view file) {
  std::string out;
  for (size_t i = 0; i < years.size(); ++i) {
    if (TableYear(years[i])) continue;
    out += "Entry " + std::to_string(i + 1) + " of " + std::string(file) + " gives the year \"" + years[i] +
           "\", which is no year from -9999 to 9999: Delta T leaves it out.\n";
  }
  return out;
}

}  // namespace tarven
