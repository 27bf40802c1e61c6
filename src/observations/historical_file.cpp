#include "observations/historical_file.h"

#include <algorithm>

#include "common/files.h"
#include "common/record_file.h"
#include "common/shell_sort.h"
#include "common/swap_values.h"
#include "common/text.h"
#include "observations/report_text.h"
#include "observations/observation_line.h"
#include "observations/report_header.h"

namespace tarven {

namespace {

std::string Field(std::string_view line, size_t first, size_t width) { return PaddedColumns(line, first, width); }

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

// The line without its line end.
std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The lines of a text, each with its line end (the last one may have none).
std::vector<std::string_view> LinesWithEnds(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

std::string Record(std::string_view line) { return NormalisedLine(line) + "\r\n"; }

// Replaces `path` by `contents`, keeping the older file (when there is one) as its backup.
bool ReplaceKeepingBackup(const std::filesystem::path& path, std::string_view contents, std::string* error) {
  if (auto old = ReadFile(path)) {
    std::string why;
    if (!WriteFileAtomically(BackupPath(path), *old, &why)) {
      if (error) *error = "The backup copy could not be written: " + why;
      return false;
    }
  }
  return WriteFileAtomically(path, contents, error);
}

}  // namespace

namespace {

// The first line (from 1) that is not 149 characters followed by CR LF, in a text whose
// length is a whole number of lines; 0 when every line is.
size_t FirstLineOutOfStep(std::string_view text) {
  const size_t R = kHistoricalRecordLength, L = kHistoricalLineLength;
  for (size_t start = 0; start + R <= text.size(); start += R) {
    const std::string_view line = text.substr(start, L);
    if (line.find_first_of("\r\n") != std::string_view::npos || text.substr(start + L, 2) != "\r\n")
      return start / R + 1;
  }
  return 0;
}

// Whole lines of 149 characters and CR LF, in step: what every other check needs.
std::string LinesDamage(std::string_view text, const std::filesystem::path& path) {
  const size_t R = kHistoricalRecordLength;
  if (text.back() != '\n')
    return "The last line of " + DisplayName(path) + " has no line end: the file was cut short.";
  if (text.size() % R != 0)
    return "The length of " + DisplayName(path) + " (" + std::to_string(text.size()) +
           " bytes) is not a whole number of lines of " + std::to_string(R) + " bytes.";
  if (const size_t n = FirstLineOutOfStep(text)) {
    const size_t first = (n - 1) * R + 1;
    return "Line " + std::to_string(n) + " of " + DisplayName(path) + " (bytes " + std::to_string(first) + " to " +
           std::to_string(first + R - 1) +
           ") does not end in CR LF at bytes 150-151: a line before it or this line is not 149 characters long, so "
           "the lines are out of step from there on, although the length is a whole number of lines.";
  }
  return {};
}

bool LastLineBlank(std::string_view text) {
  return IsBlankLine(text.substr(text.size() - kHistoricalRecordLength, kHistoricalLineLength));
}

}  // namespace

std::string HistoricalFileDamage(std::string_view text, const std::filesystem::path& path) {
  if (text.empty()) return {};
  if (std::string damage = LinesDamage(text, path); !damage.empty()) return damage;
  if (!LastLineBlank(text))
    return "The last event of " + DisplayName(path) + " is not closed: line " +
           std::to_string(text.size() / kHistoricalRecordLength) +
           ", the last, is not blank (a line of 149 blanks ends every event), so an event written after it would "
           "join it.";
  return {};
}

bool LastEventUnclosed(std::string_view text) {
  return !text.empty() && LinesDamage(text, "").empty() && !LastLineBlank(text);
}

namespace {

// False, with the reason in *error, for a damaged file's text.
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

}  // namespace

std::filesystem::path HistoricalFilePath() { return ResolvePath(kHistoricalFile); }
std::filesystem::path HistoricalIndexPath() { return ResolvePath(kHistoricalIndexFile); }

std::filesystem::path BackupPath(const std::filesystem::path& path) {
  std::filesystem::path b = path;
  b += ".bak";
  return b;
}

// ---- The index -------------------------------------------------------------------------

std::string HistoricalIndexLine(std::string_view header1, int observerLines, int firstLine) {
  return Field(header1, 22, 4) + " " + Field(header1, 26, 2) + " " + Field(header1, 28, 2) + " " +
         Field(header1, 2, 20) + RightField(std::to_string(observerLines), 4) +
         RightField(std::to_string(firstLine), 6);
}

std::vector<std::string> BuildHistoricalIndex(std::string_view observations) {
  std::vector<std::string> index;
  const std::vector<std::string_view> lines = LinesWithEnds(observations);
  size_t i = 0;
  while (i < lines.size()) {
    const std::string_view line = WithoutLineEnd(lines[i]);
    ++i;
    if (line.empty() || line[0] != '*') continue;
    const int first = static_cast<int>(i);  // the line counter counts every line read
    int count = 0;
    while (i < lines.size()) {
      const std::string_view next = WithoutLineEnd(lines[i]);
      ++i;
      if (IsBlankLine(next)) break;
      if (next[0] != '#' && next[0] != '^') ++count;
    }
    index.push_back(HistoricalIndexLine(line, count, first));
  }
  return index;
}

HistoricalList OrderHistoricalIndex(std::string_view indexText, int key) {
  HistoricalList list;
  std::vector<std::string> lines;
  int lineNumber = 0;
  for (const std::string& l : SplitLines(indexText)) {
    ++lineNumber;
    if (IsBlankLine(l)) continue;
    const std::optional<int> count = WholeNumberIn(Field(l, 32, 4), 0, 9999);
    const std::optional<int> record = WholeNumberIn(Field(l, 36, 6), 1, 999999);
    if (!count || !record) {
      const std::string where = "observations.inx, line " + std::to_string(lineNumber) + ": ";
      list.problems.push_back(
          where + (!count ? "the number of observer lines \"" + Trim(Field(l, 32, 4)) +
                                "\" (columns 32-35) is not a count from 0 to 9999."
                          : "the line number \"" + Trim(Field(l, 36, 6)) +
                                "\" (columns 36-41) is not a line number from 1 to 999999."));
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

std::optional<HistoricalEvent> ReadHistoricalEvent(const std::filesystem::path& path, int record,
                                                   std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<HistoricalEvent> {
    if (error) *error = why;
    return std::nullopt;
  };
  RecordFile file;
  if (!file.Open(path, kHistoricalRecordLength)) return fail(file.error());
  const int64_t count = file.RecordCount();
  if (record < 1 || record + 2 > count)
    return fail("Line " + std::to_string(record) + " is beyond the end of " + DisplayName(path) + ".");
  HistoricalEvent ev;
  ev.record = record;
  ev.header1 = file.ReadString(record).substr(0, kHistoricalLineLength);
  ev.header2 = file.ReadString(record + 1).substr(0, kHistoricalLineLength);
  ev.header3 = file.ReadString(record + 2).substr(0, kHistoricalLineLength);
  if (ev.header1[0] != '*' || ev.header2[0] != '#' || ev.header3[0] != '^')
    return fail("Line " + std::to_string(record) + " of " + DisplayName(path) +
                " is not the start of an event: the index does not match the file.");
  // The fields that must hold numbers, as for a report file: a damaged event is not used.
  auto where = [&](int64_t r) { return path.filename().string() + ", line " + std::to_string(r); };
  for (int k = 0; k < 3; ++k) {
    const std::string& h = k == 0 ? ev.header1 : k == 1 ? ev.header2 : ev.header3;
    if (std::string d = ReportHeaderDamage(k + 1, h, where(record + k)); !d.empty()) return fail(d);
  }
  for (int64_t r = record + 3; r <= count; ++r) {
    std::string line = file.ReadString(r).substr(0, kHistoricalLineLength);
    if (IsBlankLine(line)) break;
    if (std::string d = ObservationLineDamage(line, where(r)); !d.empty()) return fail(d);
    ev.secondStar = ev.secondStar || HasSecondStarEvent(line);
    ev.lines.push_back(std::move(line));
  }
  return ev;
}

HistoricalHeaders ReadHistoricalHeaders(const std::filesystem::path& path, int record) {
  HistoricalHeaders h;
  RecordFile file;
  if (!file.Open(path, kHistoricalRecordLength) || record < 1) return h;
  auto read = [&](int64_t r) {
    if (r > file.RecordCount()) return std::string();
    return file.ReadString(r).substr(0, kHistoricalLineLength);
  };
  h.header1 = read(record);
  h.header2 = read(record + 1);
  h.header3 = read(record + 2);
  return h;
}

bool AllNotSeen(const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.size() > 83 && l[83] == 'C'; });
}

std::string HistoricalBlockText(std::string_view header1, std::string_view header2, std::string_view header3,
                                const std::vector<std::string>& lines, bool keepNotSeen) {
  std::string out = Record(header1) + Record(header2) + Record(header3);
  for (const std::string& l : lines) {
    const std::string line = NormalisedLine(l);
    if (!keepNotSeen && line[83] == 'C') continue;
    out += line + "\r\n";
  }
  out += std::string(kHistoricalLineLength, ' ') + "\r\n";
  return out;
}

bool AppendHistoricalEvent(const std::filesystem::path& path, std::string_view header1, std::string_view header2,
                           std::string_view header3, const std::vector<std::string>& lines, std::string* error) {
  // The whole file is read first: a block appended to a cut line would join it.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    const std::optional<std::string> text = ReadWhole(path, error);
    if (!text || !Sound(*text, path, error)) return false;
  }
  return AppendToFile(path, HistoricalBlockText(header1, header2, header3, lines), error);
}

UpdateOutcome UpdateHistoricalEvent(const std::filesystem::path& path, int record, std::string_view heldHeader1,
                                    std::string_view header1, std::string_view header2, std::string_view header3,
                                    const std::vector<std::string>& lines, std::string* error) {
  auto say = [&](UpdateOutcome o, const std::string& why) {
    if (error) *error = why;
    return o;
  };
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return say(UpdateOutcome::Failed, "The file " + DisplayName(path) + " cannot be read.");
  if (std::string damage = HistoricalFileDamage(*text, path); !damage.empty()) return say(UpdateOutcome::Failed, damage);
  const size_t R = kHistoricalRecordLength;
  const int64_t count = static_cast<int64_t>(text->size() / R);
  auto line = [&](int64_t r) { return std::string_view(*text).substr(static_cast<size_t>(r - 1) * R, kHistoricalLineLength); };
  if (record < 1 || record + 2 > count || line(record) != NormalisedLine(heldHeader1))
    return say(UpdateOutcome::NotTheHeldEvent,
               "Line " + std::to_string(record) + " of " + DisplayName(path) +
                   " no longer holds the event shown (the file was changed since the event was chosen).");
  const int64_t n = static_cast<int64_t>(lines.size());
  for (int64_t k = 0; k < n; ++k)
    if (record + 3 + k > count || IsBlankLine(line(record + 3 + k)))
      return say(UpdateOutcome::BlockChanged, "The event in " + DisplayName(path) + " has fewer observer lines than the event shown.");
  if (record + 3 + n <= count && !IsBlankLine(line(record + 3 + n)))
    return say(UpdateOutcome::BlockChanged, "The event in " + DisplayName(path) + " has more observer lines than the event shown.");

  std::string out = *text;
  auto put = [&](int64_t r, std::string_view l) { out.replace(static_cast<size_t>(r - 1) * R, R, Record(l)); };
  put(record, header1);
  put(record + 1, header2);
  put(record + 2, header3);
  for (int64_t k = 0; k < n; ++k) put(record + 3 + k, lines[static_cast<size_t>(k)]);
  std::string why;
  if (!WriteFileAtomically(path, out, &why)) return say(UpdateOutcome::Failed, why);
  return UpdateOutcome::Written;
}

// ---- Re-sorting and re-indexing -----------------------------------------------------------

std::vector<std::string> SplitHistoricalBlocks(std::string_view observations) {
  std::vector<std::string> blocks;
  const std::vector<std::string_view> lines = LinesWithEnds(observations);
  size_t i = 0;
  while (i < lines.size()) {
    std::string block(lines[i++]);
    while (i < lines.size()) {
      const std::string_view next = lines[i++];
      block += next;
      if (IsBlankLine(next)) break;
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::string SortHistoricalBlocks(std::string_view observations) {
  std::vector<std::string> blocks = SplitHistoricalBlocks(observations);
  std::vector<std::string> keys;
  keys.reserve(blocks.size());
  for (const std::string& b : blocks) keys.push_back(Field(WithoutLineEnd(b.substr(0, b.find('\n'))), 22, 8));
  ShellSort(
      blocks.size(), [&](size_t a, size_t b) { return keys[a] > keys[b]; },
      [&](size_t a, size_t b) {
        SwapValues(keys[a], keys[b]);
        SwapValues(blocks[a], blocks[b]);
      });
  std::string out;
  out.reserve(observations.size());
  for (const std::string& b : blocks) out += b;
  return out;
}

HistoricalFileOutcome ReIndexHistoricalFile(const std::filesystem::path& observations,
                                            const std::filesystem::path& index, std::string* error) {
  const std::optional<std::string> text = ReadFile(observations);
  std::error_code ec;
  // No historical file and no index: nothing to write.
  if (!text && !std::filesystem::exists(index, ec)) return HistoricalFileOutcome::FileMissing;
  if (text && !Sound(*text, observations, error)) return HistoricalFileOutcome::Failed;
  std::string contents;
  if (text)
    for (const std::string& l : BuildHistoricalIndex(*text)) contents += l + "\r\n";
  if (!ReplaceKeepingBackup(index, contents, error)) return HistoricalFileOutcome::Failed;
  return text ? HistoricalFileOutcome::Done : HistoricalFileOutcome::FileMissing;
}

HistoricalFileOutcome CloseLastHistoricalEvent(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return HistoricalFileOutcome::FileMissing;
  const std::optional<std::string> text = ReadWhole(path, error);
  if (!text) return HistoricalFileOutcome::Failed;
  if (!LastEventUnclosed(*text)) return Sound(*text, path, error) ? HistoricalFileOutcome::Done : HistoricalFileOutcome::Failed;
  if (!ReplaceKeepingBackup(path, *text + std::string(kHistoricalLineLength, ' ') + "\r\n", error))
    return HistoricalFileOutcome::Failed;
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
  step(1);
  const std::string sorted = SortHistoricalBlocks(*text);
  step(2);
  if (sorted.size() != text->size()) {
    if (error) *error = "The sorted file would not hold all of the file.";
    return HistoricalFileOutcome::Failed;
  }
  if (!ReplaceKeepingBackup(observations, sorted, error)) return HistoricalFileOutcome::Failed;
  step(3);
  return HistoricalFileOutcome::Done;
}

// ---- Pictures ------------------------------------------------------------------------------

std::string HistoricalPictureName(std::string_view header1) {
  // Without the blanks that right-align the object's number.
  const std::string object = Trim(Field(header1, 2, 20));
  const std::string name = object + " - " + Field(header1, 22, 4) + " " +
                           MonthAbbreviation(static_cast<int>(Val(Field(header1, 26, 2)))) + " " +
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
