#include "components/deltat_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/files.h"
#include "common/text.h"

namespace tarven {

std::vector<ListField> ReadListFieldLines(std::string_view text) {
  std::vector<ListField> fields;
  size_t i = 0, n = text.size(), line = 1;
  // Steps over one line end (CR LF, LF or CR) at i, counting it.
  auto lineEnd = [&] {
    if (i < n && text[i] == '\r') {
      ++i;
      if (i < n && text[i] == '\n') ++i;
      ++line;
    } else if (i < n && text[i] == '\n') {
      ++i;
      ++line;
    }
  };
  while (i < n) {
    // Skip blanks before a field; a line end here ends an empty line (no field).
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n) break;
    if (text[i] == '\r' || text[i] == '\n') {
      lineEnd();
      continue;
    }
    ListField field{"", line};
    if (text[i] == '"') {
      ++i;
      while (i < n && text[i] != '"' && text[i] != '\r' && text[i] != '\n') field.text.push_back(text[i++]);
      if (i < n && text[i] == '"') ++i;
      // Anything after the closing quote up to the separator is dropped.
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
    } else {
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') field.text.push_back(text[i++]);
      field.text = Trim(field.text);
    }
    fields.push_back(std::move(field));
    if (i < n && text[i] == ',') {
      ++i;
      // A comma at the end of a line leaves an empty field before the line end.
      size_t j = i;
      while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
      if (j >= n || text[j] == '\r' || text[j] == '\n') fields.push_back({"", line});
      i = j;
    }
    lineEnd();
  }
  return fields;
}

std::vector<std::string> ReadListFields(std::string_view text) {
  std::vector<std::string> out;
  for (ListField& f : ReadListFieldLines(text)) out.push_back(std::move(f.text));
  return out;
}

std::vector<DeltaTEntry> ParseDeltaTText(std::string_view text) {
  std::vector<std::string> f = ReadListFields(text);
  std::vector<DeltaTEntry> out;
  for (size_t i = 0; i + 1 < f.size(); i += 2)
    out.push_back({f[i], static_cast<float>(Val(f[i + 1])), f[i + 1]});
  return out;
}

std::vector<DeltaTAEntry> ParseDeltaTAText(std::string_view text) {
  std::vector<std::string> f = ReadListFields(text);
  std::vector<DeltaTAEntry> out;
  for (size_t i = 0; i + 2 < f.size(); i += 3)
    out.push_back({f[i], static_cast<float>(Val(f[i + 1])), static_cast<float>(Val(f[i + 2])), f[i + 1], f[i + 2]});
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

namespace {

std::string Where(std::string_view file, size_t line) {
  return std::string(file) + ", line " + std::to_string(line);
}

// A number field of the tables: "" when it holds a number within +-limit.
std::string NumberFault(std::string_view text, double limit) {
  return NumberFieldIn(text, -limit, limit, false) ? "" : NumberFieldFault(text, -limit, limit, false);
}

std::string WholeYearFault(std::string_view year) {
  const std::optional<double> v = NumberFieldIn(year, -kLatestTableYear, kLatestTableYear, false);
  if (!v) return NumberFieldFault(year, -kLatestTableYear, kLatestTableYear, false);
  if (*v != std::floor(*v)) return "is not a whole year";
  return "";
}

std::string QuarterDayFault(std::string_view date) {
  if (!IsLeapSecondYear(date) || !NumberFieldIn(date, -kLatestTableYear, kLatestTableYear, false))
    return "is not a date of the form yyyy.0, yyyy.25, yyyy.5 or yyyy.75";
  return "";
}

// The fields of a table, `width` to an entry, checked in file order: `fieldFault(k, text)`
// checks field k of an entry; the years (field 0) must run one way (`descendingToo`: the
// way the first two set) without a repeat.
std::string TableTextFault(std::string_view text, std::string_view file, size_t width,
                           const char* const* names,
                           const std::function<std::string(size_t, std::string_view)>& fieldFault,
                           bool descendingToo) {
  const std::vector<ListField> f = ReadListFieldLines(text);
  const size_t whole = f.size() - f.size() % width;
  int direction = descendingToo ? 0 : 1;  // +1 later, -1 earlier, 0 not yet known
  double previous = 0;
  for (size_t i = 0; i < whole; ++i) {
    const size_t k = i % width;
    const std::string fault = fieldFault(k, f[i].text);
    if (!fault.empty()) return DamagedFieldMessage(Where(file, f[i].line), names[k], f[i].text, fault);
    if (k != 0) continue;
    const double year = Val(f[i].text);
    if (i > 0) {
      const int step = year > previous ? 1 : year < previous ? -1 : 0;
      if (direction == 0 && step != 0) direction = step;
      if (step == 0 || step != direction)
        return DamagedFieldMessage(Where(file, f[i].line), names[0], f[i].text,
                                   std::string(step == 0                ? "repeats the one before it, "
                                               : direction > 0          ? "is not later than the one before it, "
                                                                        : "is not earlier than the one before it, ") +
                                       f[i - width].text);
    }
    previous = year;
  }
  if (whole < f.size())
    return Where(file, f.back().line) + ": the file ends within the entry of " + names[0] + " \"" +
           QuotedFieldText(f[whole].text) + "\", which needs " + std::to_string(width) + " fields.";
  return "";
}

}  // namespace

std::string DeltaTYearFault(std::string_view year) { return WholeYearFault(LeftField(Trim(year), 4)); }
std::string DeltaTValueFault(std::string_view value) { return NumberFault(value, kDeltaTLimit); }
std::string DeltaTADateFault(std::string_view date) { return QuarterDayFault(date); }
std::string TaiMinusUtcFault(std::string_view value) {
  const std::string fault = NumberFault(value, kDeltaTLimit);
  if (fault.empty() && Trim(value).size() > 4) return "is longer than the 4 characters the table keeps";
  return fault;
}
bool SameTableYear(std::string_view a, std::string_view b) {
  const std::optional<double> x = NumberFieldIn(a, -kLatestTableYear, kLatestTableYear, false);
  const std::optional<double> y = NumberFieldIn(b, -kLatestTableYear, kLatestTableYear, false);
  return x && y && *x == *y;
}
std::string DUT1Fault(std::string_view value) { return NumberFault(value, kDUT1Limit); }

std::string DeltaTTextFault(std::string_view text, std::string_view file) {
  static const char* const kNames[2] = {"year", "Delta T"};
  return TableTextFault(
      text, file, 2, kNames,
      [](size_t k, std::string_view t) { return k == 0 ? WholeYearFault(t) : DeltaTValueFault(t); }, true);
}

std::string DeltaTATextFault(std::string_view text, std::string_view file) {
  static const char* const kNames[3] = {"date", "TAI-UTC", "dUT1"};
  return TableTextFault(
      text, file, 3, kNames,
      [](size_t k, std::string_view t) {
        return k == 0 ? QuarterDayFault(t) : k == 1 ? NumberFault(t, kDeltaTLimit) : DUT1Fault(t);
      },
      false);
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

namespace {
// The lines' positions in time order (a year that holds no number last), lines of one
// year in list order.
template <typename Fields>
std::vector<Fields> InTimeOrder(std::vector<Fields> fields) {
  auto key = [](const Fields& f) {
    const std::optional<double> y = FiniteNumberField(f.year);
    return y && !Trim(f.year).empty() ? *y : std::numeric_limits<double>::infinity();
  };
  std::stable_sort(fields.begin(), fields.end(), [&](const Fields& a, const Fields& b) { return key(a) < key(b); });
  return fields;
}
}  // namespace

std::string DeltaTFileText(const std::vector<std::string>& deltaTLines) {
  std::vector<DeltaTLineFields> fields;
  for (const auto& line : deltaTLines)
    if (auto f = SplitDeltaTLine(line)) fields.push_back(*f);
  // Latest first: the time order reversed (lines of one year, last line first).
  fields = InTimeOrder(std::move(fields));
  std::string out;
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) out += FieldLine(it->year) + FieldLine(it->deltaT);
  return out;
}

std::string DeltaTAFileText(const std::vector<std::string>& deltaTALines) {
  std::vector<DeltaTALineFields> fields;
  for (const auto& line : deltaTALines)
    if (auto f = SplitDeltaTALine(line)) fields.push_back(*f);
  std::string out;
  for (const auto& f : InTimeOrder(std::move(fields)))
    out += FieldLine(f.year) + FieldLine(f.taiMinusUtc) + FieldLine(f.dUT1);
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
