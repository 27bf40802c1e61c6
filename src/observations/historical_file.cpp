#include "observations/historical_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>

#include "common/files.h"
#include "common/shell_sort.h"
#include "common/swap_values.h"
#include "common/text.h"
#include "observations/report_text.h"
#include "observations/observation_line.h"
#include "observations/report_header.h"

namespace tarven {

namespace {

std::string Field(std::string_view line, size_t first, size_t width) { return PaddedColumns(line, first, width); }

// Nothing but blanks, tabs and line ends (what Trim removes), looked at from the front:
// an observer line is told at its first column, and no copy of it is made.
bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// One line of the file: its text and its line end (CR LF, LF, CR, or none for a last
// line without one).
struct TextLine {
  std::string_view text, end;
};

// Walks the lines of `text` from `from`: a line ends at LF, a CR before it belonging to the
// line end; in a text whose first line ends in CR alone (as some editors leave it), at CR,
// a LF after it belonging to the line end. The last line may have no line end. (One kind
// of line end is looked for, as fast as the file is read for every event chosen.)
// `take(start, length, endLength)` is called for each line.
template <class Take>
void ForEachLine(std::string_view text, size_t from, Take take) {
  const size_t first = text.find_first_of("\r\n", from);
  const bool crAlone = first != std::string_view::npos && text[first] == '\r' &&
                       (first + 1 == text.size() || text[first + 1] != '\n');
  for (size_t start = from; start < text.size();) {
    const size_t at = text.find(crAlone ? '\r' : '\n', start);
    if (at == std::string_view::npos) {
      take(start, text.size() - start, size_t{0});
      return;
    }
    size_t length = at - start, endLength = 1;
    if (!crAlone && length > 0 && text[at - 1] == '\r') --length, ++endLength;
    if (crAlone && at + 1 < text.size() && text[at + 1] == '\n') ++endLength;
    take(start, length, endLength);
    start += length + endLength;
  }
}

// The lines of a text (after its byte-order mark), each with its line end.
std::vector<TextLine> SplitIntoLines(std::string_view text) {
  std::vector<TextLine> out;
  ForEachLine(text, 0, [&](size_t start, size_t length, size_t endLength) {
    out.push_back(TextLine{text.substr(start, length), text.substr(start + length, endLength)});
  });
  return out;
}

// The line end the file's writer used: that of its first line (LF as a version-control
// checkout or a text editor leaves it, CR alone as some editors do), CR LF for a text
// without one.
std::string_view LineEndOf(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\r\n";
  if (text[end] == '\n') return "\n";
  return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// What a block appended after the text must start with: the line end of the last line
// when that line has none.
std::string_view CompletedLastLine(std::string_view text) {
  const std::string_view eol = LineEndOf(text);
  const bool ended = !text.empty() && (text.back() == '\n' || (eol == "\r" && text.back() == '\r'));
  return text.empty() || ended ? std::string_view() : eol;
}

bool StartsEvent(std::string_view line) { return !line.empty() && line[0] == '*'; }

std::string Where(std::string_view name, int64_t line) { return std::string(name) + ", line " + std::to_string(line); }

// A line longer than any line of the file, named; "" for another line.
std::string TooLong(std::string_view line, std::string_view name, int64_t r) {
  if (line.size() <= kHistoricalLineLength) return {};
  const std::string blanks = BlanksBeyond(line, kHistoricalLineLength);
  return Where(name, r) + " holds " + std::to_string(line.size()) + " characters, more than a line of the file (149)" +
         (blanks.empty() ? "" : ", " + blanks) + ": the file is damaged there.";
}

// The lines are read by their columns: a tab a text editor put for blanks moves the fields
// after it. A line of its 149 columns moved nothing: a tab in it is a byte of its text field.
std::string TabMoved(std::string_view line, std::string_view name, int64_t r) {
  const size_t tab = TabMovingColumns(line, kHistoricalLineLength);
  return tab > 0 ? Where(name, r) + " " + TabFault(tab) + "." : "";
}

// The damage the reader names in a first header line, line `r`: one longer than a line of
// the file, a tab that moved its columns, a field that must hold a number and does not;
// "" for none. Its index line and its list item are made from its columns.
std::string FirstHeaderLineDamage(std::string_view line, std::string_view name, int64_t r) {
  if (std::string d = TooLong(line, name, r); !d.empty()) return d;
  if (std::string d = TabMoved(line, name, r); !d.empty()) return d;
  // (Named only when damaged: the re-index checks every event's line.)
  if (ReportHeaderDamage(1, line, {}).empty()) return {};
  return ReportHeaderDamage(1, line, Where(name, r));
}

// The first few lines longer than a line of the file, listed; "" when there are none.
std::string LinesTooLong(const std::vector<TextLine>& lines, const std::filesystem::path& path) {
  std::vector<std::string> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.size() <= kHistoricalLineLength) continue;
    std::string line = "line " + std::to_string(i + 1) + ": " + std::to_string(lines[i].text.size()) + " characters";
    if (const std::string blanks = BlanksBeyond(lines[i].text, kHistoricalLineLength); !blanks.empty())
      line += " (" + blanks + ")";
    found.push_back(line);
  }
  if (found.empty()) return {};
  return "These lines of " + DisplayName(path) + " are longer than 149 characters, which no line of the file is (two "
         "lines joined, or text that is no part of the file):" + ListedLines(found);
}

// The text read, `why` naming the damage; false (and *error) for a damaged text.
bool Sound(std::string_view text, const std::filesystem::path& path, std::string* error) {
  const std::string damage = HistoricalFileDamage(text, path);
  if (damage.empty()) return true;
  if (error) *error = damage;
  return false;
}

// The whole text of a file that exists; nullopt, with the reason in *error, when it
// cannot be read.
std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::string* error) {
  std::optional<std::string> text = ReadFile(path);
  if (!text && error) *error = "The file " + DisplayName(path) + " cannot be read.";
  return text;
}

// The byte-order mark a text starts with ("" for none), kept when the file is rewritten.
std::string_view MarkOf(std::string_view text) { return text.substr(0, text.size() - WithoutByteOrderMark(text).size()); }

// Replaces `path` by `contents`, keeping the older file (when there is one) as `backup`.
// With `made` (the file's text that `contents` was made from), nothing is written when the
// file no longer holds that text: it was changed from outside meanwhile, and its change
// would be lost (kept only in the backup, which the next command replaces).
bool ReplaceKeepingBackup(const std::filesystem::path& path, std::string_view contents,
                          const std::filesystem::path& backup, std::string* error,
                          const std::string* made = nullptr) {
  const std::optional<std::string> old = ReadFile(path);
  if (made && old != *made) {
    if (error)
      *error = "The file " + DisplayName(path) + " was changed (from outside: a text editor, a checkout, another "
               "copy of the program) while it was being rewritten from what had been read of it.";
    return false;
  }
  if (old) {
    std::string why;
    if (!WriteFileAtomically(backup, *old, &why)) {
      if (error) *error = "The backup copy " + DisplayName(backup) + " could not be written: " + why;
      return false;
    }
  }
  return WriteFileAtomically(path, contents, error);
}

}  // namespace

namespace {

// Why a line is no sound line of the file, as the reading of an event says it: a header
// line by its mark, else an observer line; "" for a sound line (or one of 149 blanks).
std::string LineDamage(std::string_view line, std::string_view where) {
  if (IsBlankLine(line)) return {};
  const size_t header = std::string_view("*#^").find(line[0]);
  return header != std::string_view::npos ? ReportHeaderDamage(static_cast<int>(header) + 1, line, where)
                                          : ObservationLineDamage(line, where);
}

// The damage that no writer leaves and that keeps the lines from being counted or
// closed: lines too long, and a last line without its line end that does not read as a
// whole line (the file was cut inside it).
std::string StructureDamage(const std::vector<TextLine>& lines, const std::filesystem::path& path) {
  if (std::string damage = LinesTooLong(lines, path); !damage.empty()) return damage;
  const TextLine& last = lines.back();
  if (!last.end.empty()) return {};
  const std::string where = DisplayName(path) + ", line " + std::to_string(lines.size());
  if (std::string damage = LineDamage(last.text, where); !damage.empty())
    return "The last line of " + DisplayName(path) + " has no line end, and does not read as a whole line: the "
           "file was cut short.\n" + damage;
  return {};
}

}  // namespace

std::string HistoricalFileDamage(std::string_view text, const std::filesystem::path& path) {
  const std::vector<TextLine> lines = SplitIntoLines(WithoutByteOrderMark(text));
  if (lines.empty()) return {};
  if (std::string damage = StructureDamage(lines, path); !damage.empty()) return damage;
  if (!IsBlankLine(lines.back().text))
    return "The last event of " + DisplayName(path) + " is not closed: line " + std::to_string(lines.size()) +
           ", the last, is not blank (a line of 149 blanks ends every event), so an event written after it would "
           "join it.";
  return {};
}

bool LastEventUnclosed(std::string_view text) {
  const std::vector<TextLine> lines = SplitIntoLines(WithoutByteOrderMark(text));
  return !lines.empty() && StructureDamage(lines, {}).empty() && !IsBlankLine(lines.back().text);
}

int64_t HistoricalLength(std::string_view text) {
  const std::vector<TextLine> lines = SplitIntoLines(WithoutByteOrderMark(text));
  // The lines to the blank one that closes the last event: blank lines after it (a text
  // editor leaves one at the end) belong to no event, as the index counts them.
  size_t last = lines.size();
  while (last > 0 && IsBlankLine(lines[last - 1].text)) --last;
  const size_t counted = last == 0 ? 0 : std::min(last + 1, lines.size());
  return static_cast<int64_t>(counted) * static_cast<int64_t>(kHistoricalRecordLength);
}

// ---- The lines -----------------------------------------------------------------------------

HistoricalLines::HistoricalLines(std::string text) : text_(std::move(text)) {
  // As SplitIntoLines, without keeping the views: a file of the largest size (some 50,000
  // lines) is read for every event chosen.
  const std::string_view all(text_);
  lines_.reserve(all.size() / kHistoricalRecordLength + 1);
  ForEachLine(all, all.size() - WithoutByteOrderMark(all).size(),
              [&](size_t start, size_t length, size_t) { lines_.emplace_back(start, length); });
}

std::string_view HistoricalLines::Raw(int64_t n) const {
  if (n < 1 || n > Count()) return {};
  const auto [start, length] = lines_[static_cast<size_t>(n - 1)];
  return std::string_view(text_).substr(start, length);
}

std::string HistoricalLines::Line(int64_t n) const {
  if (n < 1 || n > Count()) return {};
  return NormalisedLine(Raw(n));
}

std::optional<HistoricalLines> ReadHistoricalLines(const std::filesystem::path& path, std::string* error) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) {
    if (error) *error = "The file " + DisplayName(path) + " cannot be read.";
    return std::nullopt;
  }
  return HistoricalLines(std::move(*text));
}

std::filesystem::path HistoricalFilePath() { return ResolvePath(kHistoricalFile); }
std::filesystem::path HistoricalIndexPath() { return ResolvePath(kHistoricalIndexFile); }

std::filesystem::path BackupPath(const std::filesystem::path& path) {
  std::filesystem::path b = path;
  b += ".bak";
  return b;
}

std::filesystem::path RepairBackupPath(const std::filesystem::path& path) {
  std::error_code ec;
  for (int k = 1;; ++k) {
    std::filesystem::path b = path;
    b += k == 1 ? ".unclosed.bak" : ".unclosed-" + std::to_string(k) + ".bak";
    if (!std::filesystem::exists(b, ec)) return b;
  }
}

// ---- The index -------------------------------------------------------------------------

namespace {

// Columns `first` on, `width` of them, of `line`, appended to `out` with blanks where the line
// is shorter (as Field gives them).
void AppendColumns(std::string& out, std::string_view line, size_t first, size_t width) {
  const size_t from = std::min(first - 1, line.size());
  const size_t n = std::min(width, line.size() - from);
  out.append(line.substr(from, n));
  out.append(width - n, ' ');
}

// A whole number appended right-justified in `width` columns (its last digits where it is
// wider), as RightField gives it.
void AppendRightNumber(std::string& out, int value, size_t width) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  const std::string_view text(digits, static_cast<size_t>(end - digits));
  if (text.size() >= width) {
    out.append(text.substr(text.size() - width));
  } else {
    out.append(width - text.size(), ' ');
    out.append(text);
  }
}

}  // namespace

std::string HistoricalIndexLine(std::string_view header1, int observerLines, int firstLine) {
  // Built in place: a re-index makes one for every event of the file.
  std::string line;
  line.reserve(kHistoricalIndexLineLength);
  AppendColumns(line, header1, 22, 4);
  line += ' ';
  AppendColumns(line, header1, 26, 2);
  line += ' ';
  AppendColumns(line, header1, 28, 2);
  line += ' ';
  AppendColumns(line, header1, 2, 20);
  AppendRightNumber(line, observerLines, 4);
  AppendRightNumber(line, firstLine, 6);
  return line;
}

std::vector<std::string> BuildHistoricalIndex(std::string_view observations, std::vector<std::string>* leftOut,
                                              std::string_view name) {
  std::vector<std::string> index;
  const std::vector<TextLine> lines = SplitIntoLines(WithoutByteOrderMark(observations));
  size_t i = 0;
  while (i < lines.size()) {
    const std::string_view line = lines[i].text;
    ++i;
    if (!StartsEvent(line)) continue;
    const int first = static_cast<int>(i);  // the line counter counts every line read
    int count = 0;
    while (i < lines.size()) {
      const std::string_view next = lines[i].text;
      ++i;
      if (IsBlankLine(next)) break;
      if (next[0] != '#' && next[0] != '^') ++count;
    }
    // No index line is made from a line the reader names as damaged: its columns would give
    // another date or object (a tab put for blanks), or none the event could be chosen by.
    if (std::string damage = FirstHeaderLineDamage(line, name, first); !damage.empty()) {
      if (leftOut) leftOut->push_back(std::move(damage));
      continue;
    }
    index.push_back(HistoricalIndexLine(line, count, first));
  }
  return index;
}

HistoricalList OrderHistoricalIndex(std::string_view indexText, int key) {
  HistoricalList list;
  std::vector<std::string> lines;
  int lineNumber = 0;
  for (const std::string& l : SplitLines(WithoutByteOrderMark(indexText))) {
    ++lineNumber;
    if (IsBlankLine(l)) continue;
    // A tab a text editor put for blanks moves the numbers and the item's text out of their
    // columns: the line is named for it, whatever its columns read as.
    const size_t tab = TabMovingColumns(l, kHistoricalIndexLineLength);
    const std::optional<int> count = tab ? std::nullopt : WholeNumberIn(Field(l, 32, 4), 0, 9999);
    const std::optional<int> record = tab ? std::nullopt : WholeNumberIn(Field(l, 36, 6), 1, 999999);
    if (!count || !record) {
      const std::string where = "observations.inx, line " + std::to_string(lineNumber);
      list.problems.push_back(
          tab      ? where + " " + TabFault(tab) + "."
          : !count ? where + ": the number of observer lines \"" + Trim(Field(l, 32, 4)) +
                         "\" (columns 32-35) is not a count from 0 to 9999."
                   : where + ": the line number \"" + Trim(Field(l, 36, 6)) +
                         "\" (columns 36-41) is not a line number from 1 to 999999.");
      // The length the file must have comes from the last line as stored: none here.
      list.impliedLength = 0;
      continue;
    }
    lines.push_back(l);
    list.impliedLength = (static_cast<int64_t>(*count) + *record + 3) * static_cast<int64_t>(kHistoricalRecordLength);
  }
  size_t column = 1;
  switch (key) {
    case kSortByNumber: column = 12; break;
    case kSortByName: column = 19; break;
    case kSortByRecords: column = 33; break;
    default: column = 1; break;
  }
  const bool descending = key == kSortByDate || key == kSortByRecords;
  auto keyOf = [&](size_t i) -> std::string_view {
    std::string_view l = lines[i];
    return column - 1 < l.size() ? l.substr(column - 1) : std::string_view();
  };
  // std::string_view compares characters as unsigned codes.
  ShellSort(
      lines.size(),
      [&](size_t a, size_t b) { return descending ? keyOf(a) < keyOf(b) : keyOf(a) > keyOf(b); },
      [&](size_t a, size_t b) { SwapValues(lines[a], lines[b]); });
  for (const std::string& l : lines)
    list.items.push_back(HistoricalListItem{Field(l, 1, 35), WholeNumberIn(Field(l, 36, 6), 1, 999999).value_or(0)});
  return list;
}

// ---- Events ------------------------------------------------------------------------------

namespace {

// How much of an event the reader's checks cover: the three header lines as lines of their
// columns (what the summaries and the picture run read of it), or the whole event.
enum class EventPart { HeaderColumns, Whole };

// The damage the reader names in the event whose first header line is line `record` (a
// line that starts an event, within the file), as far as `part` reaches; "" for none.
std::string EventDamage(const HistoricalLines& file, int64_t record, std::string_view name, EventPart part) {
  const int64_t count = file.Count();
  // The header lines, each where the event needs it, none longer than a line of the file.
  for (int k = 0; k < 3; ++k) {
    const int64_t r = record + k;
    if (r > count)
      return std::string(name) + " ends before line " + std::to_string(r) + ", the " + (k == 1 ? "second" : "third") +
             " header line of the event that line " + std::to_string(record) + " starts: the event was cut short.";
    const std::string_view line = file.Raw(r);
    if (std::string d = TooLong(line, name, r); !d.empty()) return d;
    if (k > 0 && (line.empty() || line[0] != "*#^"[k]))
      return Where(name, r) + " is no " +
             (k == 1 ? "second header line (\"#\" in column 1)" : "third header line (\"^\" in column 1)") +
             ", which the event that line " + std::to_string(record) + " starts has there: the event is damaged.";
  }
  // Their columns, and the fields that must hold numbers, as for a report file.
  for (int k = 0; k < 3; ++k) {
    const std::string_view line = file.Raw(record + k);
    if (std::string d = TabMoved(line, name, record + k); !d.empty()) return d;
    if (part == EventPart::HeaderColumns) continue;
    if (std::string d = ReportHeaderDamage(k + 1, line, Where(name, record + k)); !d.empty()) return d;
  }
  if (part == EventPart::HeaderColumns) return {};
  for (int64_t r = record + 3; r <= count; ++r) {
    const std::string_view line = file.Raw(r);
    if (std::string d = TooLong(line, name, r); !d.empty()) return d;
    if (IsBlankLine(line)) break;
    if (std::string d = TabMoved(line, name, r); !d.empty()) return d;
    if (std::string d = ObservationLineDamage(line, Where(name, r)); !d.empty()) return d;
  }
  return {};
}

}  // namespace

std::string HistoricalEventDamage(const HistoricalLines& file, int record, std::string_view name) {
  if (record < 1 || record > file.Count()) return {};
  const std::string_view first = file.Raw(record);
  if (std::string d = TooLong(first, name, record); !d.empty()) return d;
  return StartsEvent(first) ? EventDamage(file, record, name, EventPart::Whole) : std::string();
}

std::string HistoricalHeadersDamage(const HistoricalLines& file, int record, std::string_view name) {
  if (record < 1 || record > file.Count() || !StartsEvent(file.Raw(record))) return {};
  // Sound header lines told at once, without a message (the summaries check every event):
  // each in its place with its mark, no longer than a line of the file, without a tab.
  bool plain = int64_t{record} + 2 <= file.Count();
  for (int k = 0; k < 3 && plain; ++k) {
    const std::string_view line = file.Raw(record + k);
    plain = !line.empty() && line[0] == "*#^"[k] && line.size() <= kHistoricalLineLength &&
            line.find('\t') == std::string_view::npos;
  }
  return plain ? std::string() : EventDamage(file, record, name, EventPart::HeaderColumns);
}

std::optional<HistoricalEvent> ReadHistoricalEvent(const HistoricalLines& file, int record, std::string_view name,
                                                   std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<HistoricalEvent> {
    if (error) *error = why;
    return std::nullopt;
  };
  const int64_t count = file.Count();
  if (record < 1 || record > count)
    return fail("Line " + std::to_string(record) + " is beyond the end of " + std::string(name) + ".");
  // Damage is named as such first: a line longer than the file's, or an event whose lines
  // are no sound lines of it.
  if (std::string d = TooLong(file.Raw(record), name, record); !d.empty()) return fail(d);
  if (!StartsEvent(file.Raw(record)))
    return fail("Line " + std::to_string(record) + " of " + std::string(name) +
                " is not the start of an event: the index does not match the file.");
  if (std::string d = EventDamage(file, record, name, EventPart::Whole); !d.empty()) return fail(d);
  HistoricalEvent ev;
  ev.record = record;
  ev.header1 = file.Line(record);
  ev.header2 = file.Line(record + 1);
  ev.header3 = file.Line(record + 2);
  for (int64_t r = int64_t{record} + 3; r <= count; ++r) {
    const std::string_view line = file.Raw(r);
    if (IsBlankLine(line)) break;
    std::string l = NormalisedLine(line);
    ev.secondStar = ev.secondStar || HasSecondStarEvent(l);
    ev.lines.push_back(std::move(l));
  }
  return ev;
}

std::optional<HistoricalEvent> ReadHistoricalEvent(const std::filesystem::path& path, int record,
                                                   std::string* error) {
  const std::optional<HistoricalLines> file = ReadHistoricalLines(path, error);
  if (!file) return std::nullopt;
  return ReadHistoricalEvent(*file, record, path.filename().string(), error);
}

namespace {

// The list item's text (index columns 1-35) that a re-index gives the event whose first
// header line is line `record` of the file, built in place as HistoricalIndexLine builds
// it (the summaries and the picture run check every event of the list); false when that
// line is no event's first header line.
bool ItemTextAt(const HistoricalLines& file, int record, std::array<char, 35>& text) {
  const std::string_view first = file.Raw(record);
  if (!StartsEvent(first)) return false;
  // Counted as the re-index counts them: the lines to the first blank one (or the end)
  // other than the "#" and "^" header lines.
  int count = 0;
  for (int64_t r = int64_t{record} + 1; r <= file.Count(); ++r) {
    const std::string_view l = file.Raw(r);
    if (IsBlankLine(l)) break;
    if (l[0] != '#' && l[0] != '^') ++count;
  }
  text.fill(' ');
  const auto copy = [&](size_t to, size_t from, size_t width) {
    for (size_t k = 0; k < width && from - 1 + k < first.size(); ++k) text[to - 1 + k] = first[from - 1 + k];
  };
  copy(1, 22, 4);   // year
  copy(6, 26, 2);   // month
  copy(9, 28, 2);   // day
  copy(12, 2, 20);  // object
  // The count right-justified in columns 32-35, keeping its last digits.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  const size_t n = static_cast<size_t>(end - digits);
  for (size_t k = 0; k < std::min<size_t>(n, 4); ++k) text[34 - k] = digits[n - 1 - k];
  return true;
}

}  // namespace

std::optional<std::string> HistoricalItemTextAt(const HistoricalLines& file, int record) {
  std::array<char, 35> text;
  if (!ItemTextAt(file, record, text)) return std::nullopt;
  return std::string(text.data(), text.size());
}

ListedEventCheck CheckListedEvent(const HistoricalLines& file, int record, std::string_view itemText,
                                  std::string_view name) {
  std::array<char, 35> there;
  const bool event = ItemTextAt(file, record, there);
  bool same = event;
  for (size_t k = 0; k < there.size() && same; ++k) same = there[k] == (k < itemText.size() ? itemText[k] : ' ');
  if (same) return {};
  // A line the reader names as damaged is named as such, not as another event: a tab a text
  // editor put for blanks moves the date and the object out of their columns.
  if (std::string damage = HistoricalEventDamage(file, record, name); !damage.empty())
    return {ListedEventState::Damaged, std::move(damage)};
  return {ListedEventState::Elsewhere,
          "Line " + std::to_string(record) + " of " + std::string(name) +
              " no longer starts the event that the list names, \"" + TrimRight(Field(itemText, 1, 35)) +
              "\" (date, object, observer lines), but " +
              (event ? "\"" + TrimRight(std::string_view(there.data(), there.size())) + "\"."
                     : std::string("no event: it is not the first line of one."))};
}

HistoricalHeaders ReadHistoricalHeaders(const HistoricalLines& file, int record) {
  if (record < 1) return {};
  return {file.Line(record), file.Line(record + 1), file.Line(record + 2)};
}

HistoricalHeaders ReadHistoricalHeaders(const std::filesystem::path& path, int record) {
  const std::optional<HistoricalLines> file = ReadHistoricalLines(path, nullptr);
  return file ? ReadHistoricalHeaders(*file, record) : HistoricalHeaders{};
}

bool AllNotSeen(const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.size() > 83 && l[83] == 'C'; });
}

std::string HistoricalBlockText(std::string_view header1, std::string_view header2, std::string_view header3,
                                const std::vector<std::string>& lines, bool keepNotSeen, std::string_view lineEnd) {
  std::string out;
  auto put = [&](std::string_view l) { (out += NormalisedLine(l)) += lineEnd; };
  put(header1);
  put(header2);
  put(header3);
  for (const std::string& l : lines) {
    if (!keepNotSeen && NormalisedLine(l)[83] == 'C') continue;
    put(l);
  }
  put("");
  return out;
}

bool AppendHistoricalEvent(const std::filesystem::path& path, std::string_view header1, std::string_view header2,
                           std::string_view header3, const std::vector<std::string>& lines, std::string* error) {
  // The whole file is read first: a block appended to a cut line would join it. The block
  // is written with the file's line ends, after the line end its last line lacks.
  std::string text;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::optional<std::string> whole = ReadWhole(path, error);
    if (!whole || !Sound(*whole, path, error)) return false;
    text = std::move(*whole);
  }
  const std::string_view body = WithoutByteOrderMark(text);
  return AppendToFile(path,
                      std::string(CompletedLastLine(body)) +
                          HistoricalBlockText(header1, header2, header3, lines, false, LineEndOf(body)),
                      error);
}

UpdateOutcome UpdateHistoricalEvent(const std::filesystem::path& path, const HistoricalEvent& held,
                                    std::string_view header1, std::string_view header2, std::string_view header3,
                                    const std::vector<std::string>& lines, std::string* error) {
  auto say = [&](UpdateOutcome o, const std::string& why) {
    if (error) *error = why;
    return o;
  };
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return say(UpdateOutcome::Failed, "The file " + DisplayName(path) + " cannot be read.");
  if (std::string damage = HistoricalFileDamage(*text, path); !damage.empty()) return say(UpdateOutcome::Failed, damage);
  const std::string_view mark = MarkOf(*text);
  const std::vector<TextLine> all = SplitIntoLines(std::string_view(*text).substr(mark.size()));
  const int64_t count = static_cast<int64_t>(all.size());
  const int64_t record = held.record;
  auto line = [&](int64_t r) { return all[static_cast<size_t>(r - 1)].text; };
  if (record < 1 || record + 2 > count || NormalisedLine(line(record)) != NormalisedLine(held.header1)) {
    const bool event = record >= 1 && record <= count && !line(record).empty() && line(record)[0] == '*';
    return say(UpdateOutcome::NotTheHeldEvent,
               event ? "The event in " + DisplayName(path) + " has changed since it was shown: line " +
                           std::to_string(record) + ", its first header line, is no longer as it was read."
                     : "Line " + std::to_string(record) + " of " + DisplayName(path) +
                           " no longer starts the event shown: the file was changed since the event was chosen.");
  }
  // The event's block as it stands: its observer lines up to the blank line or the end.
  int64_t end = record + 3;
  while (end <= count && !IsBlankLine(line(end))) ++end;
  const int64_t n = static_cast<int64_t>(held.lines.size());
  if (end - record - 3 != n)
    return say(UpdateOutcome::BlockChanged,
               "The event in " + DisplayName(path) + " has " + (end - record - 3 < n ? "fewer" : "more") +
                   " observer lines than when it was shown (" + std::to_string(end - record - 3) + ", not " +
                   std::to_string(n) + "): it has changed since it was shown.");
  // Every line of the block as it was read: a change from outside is never written over.
  std::vector<std::string> changed;
  for (int64_t k = 1; k < n + 3; ++k) {
    const std::string& was = k == 1   ? held.header2
                             : k == 2 ? held.header3
                                      : held.lines[static_cast<size_t>(k - 3)];
    if (NormalisedLine(line(record + k)) == NormalisedLine(was)) continue;
    changed.push_back("line " + std::to_string(record + k) + ", " +
                      (k == 1   ? std::string("its second header line")
                       : k == 2 ? std::string("its third header line")
                                : "observer line " + std::to_string(k - 2) + " (\"" +
                                      TrimRight(NormalisedLine(was).substr(0, 40)) + "\" when it was shown)"));
  }
  if (!changed.empty())
    return say(UpdateOutcome::BlockChanged, "The event in " + DisplayName(path) +
                                                " has changed since it was shown: these of its lines are no longer "
                                                "as they were read:" +
                                                ListedLines(changed));
  if (static_cast<int64_t>(lines.size()) != n)
    return say(UpdateOutcome::BlockChanged, "The event shown has " + std::to_string(lines.size()) +
                                                " observer lines, and its block in " + DisplayName(path) + " " +
                                                std::to_string(n) + ": it cannot be written in its place.");

  // The event's lines replaced whole, each keeping its line end; every other line, and the
  // byte-order mark, as it was.
  std::string out(mark);
  out.reserve(text->size() + static_cast<size_t>(n + 3) * kHistoricalRecordLength);
  for (int64_t r = 1; r <= count; ++r) {
    const TextLine& l = all[static_cast<size_t>(r - 1)];
    const int64_t k = r - record;
    if (k >= 0 && k < n + 3)
      out += NormalisedLine(k == 0 ? header1 : k == 1 ? header2 : k == 2 ? header3 : std::string_view(lines[static_cast<size_t>(k - 3)]));
    else
      out += l.text;
    out += l.end;
  }
  std::string why;
  if (!WriteFileAtomically(path, out, &why)) return say(UpdateOutcome::Failed, why);
  return UpdateOutcome::Written;
}

HistoricalEvent HeldAsWritten(int record, std::string_view header1, std::string_view header2,
                              std::string_view header3, const std::vector<std::string>& lines) {
  HistoricalEvent ev;
  ev.record = record;
  ev.header1 = NormalisedLine(header1);
  ev.header2 = NormalisedLine(header2);
  ev.header3 = NormalisedLine(header3);
  for (const std::string& l : lines) {
    ev.lines.push_back(NormalisedLine(l));
    ev.secondStar = ev.secondStar || HasSecondStarEvent(ev.lines.back());
  }
  return ev;
}

// ---- Re-sorting and re-indexing -----------------------------------------------------------

std::vector<std::string> SplitHistoricalBlocks(std::string_view observations) {
  std::vector<std::string> blocks;
  const std::vector<TextLine> lines = SplitIntoLines(observations);
  // Each block is the stretch of the text from its first line to the line end of its last.
  auto start = [&](size_t i) { return static_cast<size_t>(lines[i].text.data() - observations.data()); };
  auto end = [&](size_t i) { return start(i) + lines[i].text.size() + lines[i].end.size(); };
  size_t i = 0;
  while (i < lines.size()) {
    const size_t first = i++;
    while (i < lines.size())
      if (IsBlankLine(lines[i++].text)) break;
    // Blank lines after the one that closes the block (a text editor leaves them) stay
    // with it: a block of their own would carry the next event along.
    while (i < lines.size() && IsBlankLine(lines[i].text)) ++i;
    blocks.emplace_back(observations.substr(start(first), end(i - 1) - start(first)));
  }
  return blocks;
}

namespace {

// The first lines of blocks that hold a tab moving the columns of their date (22-29), which
// the sort orders the blocks by, listed; "" when there are none.
std::string DatesMovedByTabs(std::string_view observations, const std::filesystem::path& path) {
  const std::string_view body = WithoutByteOrderMark(observations);
  const std::vector<TextLine> lines = SplitIntoLines(body);
  std::vector<std::string> found;
  // The first line of each block: the first line, and each line after the blank lines that
  // close a block (as SplitHistoricalBlocks takes them).
  bool first = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i].text;
    const bool blank = IsBlankLine(line);
    if (first && !blank && line.size() != kHistoricalLineLength)
      if (const size_t tab = MisplacingTabColumn(line, 29))
        found.push_back("line " + std::to_string(i + 1) + " " + TabFault(tab));
    first = blank;
  }
  if (found.empty()) return {};
  return "These events of " + DisplayName(path) + " hold a tab before their date (columns 22-29 of the first "
         "line), which the sort would take from other columns:" + ListedLines(found) +
         "\nA damaged line must be mended in a text editor first.";
}

}  // namespace

std::string SortHistoricalBlocks(std::string_view observations) {
  const std::string_view mark = MarkOf(observations);
  const std::string_view body = observations.substr(mark.size());
  // A last line without its line end gets one first: moved before another block, it would
  // join that block's first line.
  std::vector<std::string> blocks = SplitHistoricalBlocks(body);
  if (!blocks.empty()) blocks.back() += CompletedLastLine(body);
  std::vector<std::string> keys;
  keys.reserve(blocks.size());
  for (const std::string& b : blocks) {
    const std::string_view first = std::string_view(b).substr(0, b.find('\n'));
    keys.push_back(Field(first.substr(0, first.find('\r')), 22, 8));
  }
  ShellSort(
      blocks.size(), [&](size_t a, size_t b) { return keys[a] > keys[b]; },
      [&](size_t a, size_t b) {
        SwapValues(keys[a], keys[b]);
        SwapValues(blocks[a], blocks[b]);
      });
  std::string out(mark);
  out.reserve(observations.size() + 2);
  for (const std::string& b : blocks) out += b;
  return out;
}

HistoricalFileOutcome ReIndexHistoricalFile(const std::filesystem::path& observations,
                                            const std::filesystem::path& index, std::string* error,
                                            std::vector<std::string>* leftOut) {
  const std::optional<std::string> text = ReadFile(observations);
  std::error_code ec;
  // No historical file and no index: nothing to write.
  if (!text && !std::filesystem::exists(index, ec)) return HistoricalFileOutcome::FileMissing;
  if (text && !Sound(*text, observations, error)) return HistoricalFileOutcome::Failed;
  std::string contents;
  if (text)
    for (const std::string& l : BuildHistoricalIndex(*text, leftOut, observations.filename().string()))
      contents += l + "\r\n";
  if (!ReplaceKeepingBackup(index, contents, BackupPath(index), error)) return HistoricalFileOutcome::Failed;
  return text ? HistoricalFileOutcome::Done : HistoricalFileOutcome::FileMissing;
}

HistoricalFileOutcome CloseLastHistoricalEvent(const std::filesystem::path& path, std::string* error,
                                               std::filesystem::path* backup) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return HistoricalFileOutcome::FileMissing;
  const std::optional<std::string> text = ReadWhole(path, error);
  if (!text) return HistoricalFileOutcome::Failed;
  if (!LastEventUnclosed(*text)) return Sound(*text, path, error) ? HistoricalFileOutcome::Done : HistoricalFileOutcome::Failed;
  // The file as it was is kept under a name of its own, which no later backup replaces.
  const std::filesystem::path kept = RepairBackupPath(path);
  const std::string_view body = WithoutByteOrderMark(*text);
  const std::string closed = *text + std::string(CompletedLastLine(body)) + std::string(kHistoricalLineLength, ' ') +
                             std::string(LineEndOf(body));
  if (!ReplaceKeepingBackup(path, closed, kept, error, &*text)) return HistoricalFileOutcome::Failed;
  if (backup) *backup = kept;
  return HistoricalFileOutcome::Done;
}

HistoricalFileOutcome SortHistoricalFile(const std::filesystem::path& observations, std::string* error,
                                         const std::function<void(int)>& progress) {
  auto step = [&](int done) {
    if (progress) progress(done);
  };
  std::error_code ec;
  if (!std::filesystem::exists(observations, ec)) return HistoricalFileOutcome::FileMissing;
  const std::optional<std::string> text = ReadWhole(observations, error);
  if (!text || !Sound(*text, observations, error)) return HistoricalFileOutcome::Failed;
  // Each block goes where the date of its first line puts it: a tab a text editor put for
  // blanks before the date would have it taken from other columns.
  if (std::string moved = DatesMovedByTabs(*text, observations); !moved.empty()) {
    if (error) *error = moved;
    return HistoricalFileOutcome::Failed;
  }
  step(1);
  const std::string sorted = SortHistoricalBlocks(*text);
  step(2);
  if (sorted.size() != text->size() + CompletedLastLine(WithoutByteOrderMark(*text)).size()) {
    if (error) *error = "The sorted file would not hold all of the file.";
    return HistoricalFileOutcome::Failed;
  }
  if (!ReplaceKeepingBackup(observations, sorted, BackupPath(observations), error, &*text))
    return HistoricalFileOutcome::Failed;
  step(3);
  return HistoricalFileOutcome::Done;
}

// ---- Pictures ------------------------------------------------------------------------------

std::string HistoricalPictureName(std::string_view header1) {
  // Without the blanks that right-align the object's number.
  const std::string object = Trim(Field(header1, 2, 20));
  const std::string name = object + " - " + Field(header1, 22, 4) + " " +
                           MonthAbbreviation(CutToWhole<int>(Val(Field(header1, 26, 2)))) + " " +
                           Field(header1, 28, 2) + ".bmp";
  std::string safe;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool bad = u < 32 || u == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += bad ? '_' : c;
  }
  return safe;
}

std::string UniquePictureName(const std::string& name, std::vector<std::string>& given) {
  auto taken = [&](const std::string& n) {
    return std::any_of(given.begin(), given.end(), [&](const std::string& g) { return EqualsNoCase(g, n); });
  };
  std::string out = name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (int k = 2; taken(out); ++k) out = stem + " (" + std::to_string(k) + ")" + ext;
  given.push_back(out);
  return out;
}

}  // namespace tarven
