#include "components/deltat_tables.h"

#include <algorithm>
#include <cmath>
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
  std::optional<std::string> text = ReadTextFile(ResolvePath(kDeltaTFileRead));
  if (!text) return std::nullopt;
  return ParseDeltaTText(*text);
}

std::optional<std::vector<DeltaTAEntry>> ReadDeltaTAFile() {
  std::optional<std::string> text = ReadTextFile(ResolvePath(kDeltaTAFileRead));
  if (!text) return std::nullopt;
  return ParseDeltaTAText(*text);
}

namespace {

// The number of a year or date field; nullopt when it holds none (a damaged field).
std::optional<double> TableYearNumber(std::string_view year) { return NumberFieldIn(year, -HUGE_VAL, HUGE_VAL, false); }

// The positions of entries in time order by their years' numbers (TableYearNumber), a
// year that holds no number last; entries of one year keep their order.
std::vector<size_t> TimeOrder(const std::vector<std::optional<double>>& value) {
  std::vector<size_t> order(value.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return value[a] && (!value[b] || *value[a] < *value[b]);
  });
  return order;
}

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
// checks field k of an entry. The entries may stand in any order; what a field holds
// tells whether the fields stand in their places.
std::string TableTextFault(std::string_view text, std::string_view file, size_t width,
                           const char* const* names,
                           const std::function<std::string(size_t, std::string_view)>& fieldFault) {
  const std::vector<ListField> f = ReadListFieldLines(text);
  const size_t whole = f.size() - f.size() % width;
  for (size_t i = 0; i < whole; ++i) {
    const std::string fault = fieldFault(i % width, f[i].text);
    if (!fault.empty()) return DamagedFieldMessage(Where(file, f[i].line), names[i % width], f[i].text, fault);
  }
  if (whole < f.size())
    return Where(file, f.back().line) + ": the file ends within the entry of " + names[0] + " \"" +
           QuotedFieldText(f[whole].text) + "\", which needs " + std::to_string(width) + " fields.";
  return "";
}

}  // namespace

std::string DeltaTYearOfBox(std::string_view year) {
  const std::string t = Trim(year);
  // Only a fraction (the point and digits) is dropped: "1.5e3" is 1500, "2005.5x" no year.
  const size_t point = t.find('.');
  if (point == std::string::npos || t.find_first_not_of("0123456789", point + 1) != std::string::npos) return t;
  return Trim(t.substr(0, point));
}
std::string DeltaTYearFault(std::string_view year) { return WholeYearFault(DeltaTYearOfBox(year)); }
std::string DeltaTValueFault(std::string_view value) { return NumberFault(value, kDeltaTLimit); }
std::string DeltaTADateFault(std::string_view date) { return QuarterDayFault(date); }
std::string TaiMinusUtcFault(std::string_view value) { return NumberFault(value, kDeltaTLimit); }
bool SameTableYear(std::string_view a, std::string_view b) {
  const std::optional<double> x = NumberFieldIn(a, -kLatestTableYear, kLatestTableYear, false);
  const std::optional<double> y = NumberFieldIn(b, -kLatestTableYear, kLatestTableYear, false);
  return x && y && *x == *y;
}
std::string DUT1Fault(std::string_view value) { return NumberFault(value, kDUT1Limit); }

std::string DeltaTTextFault(std::string_view text, std::string_view file) {
  static const char* const kNames[2] = {"year", "Delta T"};
  return TableTextFault(text, file, 2, kNames,
                        [](size_t k, std::string_view t) { return k == 0 ? WholeYearFault(t) : DeltaTValueFault(t); });
}

std::string DeltaTATextFault(std::string_view text, std::string_view file) {
  static const char* const kNames[3] = {"date", "TAI-UTC", "dUT1"};
  return TableTextFault(
      text, file, 3, kNames,
      [](size_t k, std::string_view t) {
        return k == 0 ? QuarterDayFault(t) : k == 1 ? NumberFault(t, kDeltaTLimit) : DUT1Fault(t);
      });
}

std::vector<size_t> TableEntriesInTimeOrder(const std::vector<std::string>& years, std::vector<size_t>* dropped) {
  // A year that is no number (a damaged field) is never the same year as another; it
  // comes last.
  std::vector<std::optional<double>> value(years.size());
  for (size_t i = 0; i < years.size(); ++i) value[i] = TableYearNumber(years[i]);
  // In time order, the entries of one year in file order; the last of them counts.
  const std::vector<size_t> order = TimeOrder(value);
  std::vector<size_t> kept;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i + 1 < order.size() && value[order[i]] && value[order[i + 1]] == value[order[i]]) {
      if (dropped) dropped->push_back(order[i]);
      continue;
    }
    kept.push_back(order[i]);
  }
  if (dropped) std::sort(dropped->begin(), dropped->end());
  return kept;
}

std::string TableNumberText(float value) { return ExactDecimal(value); }

std::string DUT1Text(float value) {
  const std::string twoDecimals = FormatFixed(value, 2);
  return static_cast<float>(Val(twoDecimals)) == value ? twoDecimals : TableNumberText(value);
}

std::string DeltaTLine(std::string_view year, std::string_view deltaT) {
  return LeftField(Trim(year), std::max<size_t>(4, Trim(year).size())) + "  :  " + Trim(deltaT);
}

std::string DeltaTALine(std::string_view year, std::string_view taiMinusUtc, std::string_view dUT1) {
  // An empty TAI - UTC is shown as "" so that the line still takes apart into its fields.
  const std::string y = Trim(year), d = Trim(dUT1);
  const std::string tai = Trim(taiMinusUtc).empty() ? std::string("\"\"") : Trim(taiMinusUtc);
  // A text longer than its column keeps a blank between it and its neighbours.
  return LeftField(y, std::max<size_t>(8, y.size() + 1)) + ":" + RightField(tai, std::max<size_t>(4, tai.size() + 1)) +
         RightField(d, std::max<size_t>(7, d.size() + 1));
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
  const std::string rest = TrimLeft(line.substr(p + 1));
  const size_t blank = rest.find_first_of(" \t");
  f.taiMinusUtc = rest.substr(0, blank);
  f.dUT1 = blank == std::string::npos ? std::string() : Trim(rest.substr(blank));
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

// A field as the editor shows it: the number read when the field holds a sound one,
// else the text as it stands, an empty one as "" so that it is seen.
std::string ShownField(const std::string& text, float value, double limit, std::string (*numberText)(float)) {
  if (NumberFieldIn(text, -limit, limit, false)) return numberText(value);
  return Trim(text).empty() ? std::string("\"\"") : QuotedFieldText(text);
}

std::string ShownYear(const std::string& year) {
  return Trim(year).empty() ? std::string("\"\"") : QuotedFieldText(year);
}

// The entries a table's editor lists (TableEntriesInTimeOrder), naming the ones left out.
template <typename Entry>
std::vector<size_t> ListedEntries(const std::vector<Entry>& entries, std::string_view text, size_t width,
                                  std::string_view file, const char* yearName, std::vector<std::string>* repeated) {
  std::vector<std::string> years;
  for (const Entry& e : entries) years.push_back(e.year);
  std::vector<size_t> dropped;
  std::vector<size_t> kept = TableEntriesInTimeOrder(years, &dropped);
  if (repeated && !dropped.empty()) {
    const std::vector<ListField> f = ReadListFieldLines(text);
    auto line = [&](size_t entry) { return std::to_string(f[entry * width].line); };
    for (size_t d : dropped) {
      size_t counts = d;  // the last entry of the same year
      for (size_t k = 0; k < years.size(); ++k)
        if (TableYearNumber(years[k]) == TableYearNumber(years[d])) counts = k;
      repeated->push_back(std::string(file) + ", line " + line(d) + ": the " + yearName + " " + ShownYear(years[d]) +
                          " is given again on line " + line(counts) + ", which counts.");
    }
  }
  std::sort(kept.begin(), kept.end());  // file order
  return kept;
}

}  // namespace

std::vector<std::string> DeltaTEditorLines(std::string_view text, std::string_view file,
                                           std::vector<std::string>* repeated) {
  const std::vector<DeltaTEntry> entries = ParseDeltaTText(text);
  std::vector<std::string> lines;
  for (size_t i : ListedEntries(entries, text, 2, file, "year", repeated))
    lines.push_back(DeltaTLine(ShownYear(entries[i].year),
                               ShownField(entries[i].deltaTText, entries[i].deltaT, kDeltaTLimit, TableNumberText)));
  return lines;
}

std::vector<std::string> DeltaTAEditorLines(std::string_view text, std::string_view file,
                                            std::vector<std::string>* repeated) {
  const std::vector<DeltaTAEntry> entries = ParseDeltaTAText(text);
  std::vector<std::string> lines;
  for (size_t i : ListedEntries(entries, text, 3, file, "date", repeated)) {
    const DeltaTAEntry& e = entries[i];
    lines.push_back(DeltaTALine(ShownYear(e.year), ShownField(e.taiMinusUtcText, e.taiMinusUtc, kDeltaTLimit, TableNumberText),
                                ShownField(e.dUT1Text, e.dUT1, kDUT1Limit, DUT1Text)));
  }
  return lines;
}

namespace {
// A field on its own line; an empty one as "" (a blank line would be passed over by the
// reader, and every later value would move up one place).
std::string FieldLine(const std::string& field) { return (field.empty() ? std::string("\"\"") : field) + "\r\n"; }
}  // namespace

namespace {
// The lines in time order (TimeOrder: a year that holds no number last), lines of one
// year in list order.
template <typename Fields>
std::vector<Fields> InTimeOrder(const std::vector<Fields>& fields) {
  std::vector<std::optional<double>> value;
  for (const Fields& f : fields) value.push_back(TableYearNumber(f.year));
  std::vector<Fields> out;
  for (size_t i : TimeOrder(value)) out.push_back(fields[i]);
  return out;
}
}  // namespace

std::string DeltaTFileText(const std::vector<std::string>& deltaTLines) {
  std::vector<DeltaTLineFields> fields;
  for (const auto& line : deltaTLines)
    if (auto f = SplitDeltaTLine(line)) fields.push_back(*f);
  // Latest first: the time order reversed (lines of one year, last line first).
  fields = InTimeOrder(fields);
  std::string out;
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) out += FieldLine(it->year) + FieldLine(it->deltaT);
  return out;
}

std::string DeltaTAFileText(const std::vector<std::string>& deltaTALines) {
  std::vector<DeltaTALineFields> fields;
  for (const auto& line : deltaTALines)
    if (auto f = SplitDeltaTALine(line)) fields.push_back(*f);
  std::string out;
  for (const auto& f : InTimeOrder(fields))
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
