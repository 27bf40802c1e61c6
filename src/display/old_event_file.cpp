#include "display/old_event_file.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "common/files.h"
#include "common/text.h"
#include "search/event_record.h"

namespace tarven {

namespace {

std::string PadCut(std::string_view s, size_t blanks, size_t width) {
  return (std::string(s) + std::string(blanks, ' ')).substr(0, width);
}

bool AllBlanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Whether the writer can leave line `line` (1-9) of a record `length` characters long once
// the blanks at its end are removed. `code` is the record's object code (line 8, padded)
// and `elements` whether it carries elements (its semi-major-axis field is not blank).
bool SoundLineEnd(int line, size_t length, std::string_view code, bool elements) {
  if (length == kEventLineLength[line - 1]) return true;
  const bool planet = code[0] == 'P' && code[2] == ' ', moon = code[2] == 'M';
  switch (line) {
    case 2:  // the number right-aligned in 1-6, then the name
      return length == 0 || length >= 6;
    case 8: {
      if (planet) return length == 30;  // the digit and four values of seven columns
      if (moon) return length == 5;     // "P", the digit, "M" and the moon's number
      // The equinox, then the element fields right-aligned as the element file holds them;
      // H, the log r coefficient and G may be blank. An asteroid without elements (an old
      // record of eight lines, as the converter writes it) has a blank line 8, or its
      // equinox alone.
      static constexpr size_t kEnds[] = {18, 22, 24, 32, 42, 52, 62, 72, 82, 92, 96, 100};
      if (elements) return std::find(std::begin(kEnds) + 9, std::end(kEnds), length) != std::end(kEnds);
      return length <= 8 || std::find(std::begin(kEnds), std::end(kEnds), length) != std::end(kEnds);
    }
    case 9:  // the rates, all written for a record with elements; not read without
      return !elements;
    default:  // lines whose last field is a number every record holds
      return false;
  }
}

// A record's first line, its date " yyyy Mmm dd": never a line 8 or 9 of a record.
bool IsDateLine(std::string_view line) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (line.size() != kEventLineLength[0] || line[0] != ' ' || line[5] != ' ' || line[9] != ' ') return false;
  const size_t month = kMonths.find(line.substr(6, 3));
  return month != std::string_view::npos && month % 3 == 0;
}

}  // namespace

EventLines ReadEventLines(std::string_view text) {
  EventLines out;
  const std::vector<std::string> lines = SplitLines(text);
  size_t at = 0;
  for (;;) {
    // Blank lines where a record's first line (its date, never blank) is due are passed
    // over: those a text editor leaves at the end, and a record appended after them.
    while (at < lines.size() && Trim(lines[at]).empty()) ++at;
    if (at == lines.size()) break;
    // A record's lines up to its ninth; its blank lines 8 and 9 may be missing, at the end
    // of the file or where the next record's date follows its line 7 or 8.
    size_t present = 0;
    while (present < kEventLineCount && at + present < lines.size() &&
           !(present >= 7 && IsDateLine(lines[at + present])))
      ++present;
    std::string problem;
    if (present < 7)
      problem = "the file ends inside it: its line " + std::to_string(present + 1) + " is missing";
    std::string_view line[kEventLineCount];
    for (size_t k = 0; k < present; ++k) line[k] = lines[at + k];
    at += present;
    const std::string code = LeftField(line[7], 8);
    const bool elements = !(code[0] == 'P' || code[2] == 'M') && line[7].size() > 72 &&
                          !AllBlanks(line[7].substr(72, 10));
    std::string record;
    for (int k = 0; k < kEventLineCount; ++k) {
      const size_t width = kEventLineLength[k], length = line[k].size();
      if (problem.empty()) {
        const std::string blanks = BlanksBeyond(line[k], width);
        // A tab a text editor put for blanks moves the fields after it.
        if (const size_t tab = TabMovingColumns(line[k], width))
          problem = "its line " + std::to_string(k + 1) + " " + TabFault(tab);
        else if (length > width)
          problem = "its line " + std::to_string(k + 1) + " holds " + std::to_string(length) +
                    " characters, more than the " + std::to_string(width) + " of its layout" +
                    (blanks.empty() ? "" : ": ") + blanks;
        else if (!SoundLineEnd(k + 1, length, code, elements))
          problem = "its line " + std::to_string(k + 1) + " ends after " + std::to_string(length) + " of its " +
                    std::to_string(width) + " characters, where a field is cut or missing";
      }
      record += LeftField(line[k], width);
      record += "\r\n";
    }
    ++out.count;
    // The file is of the current layout as soon as one of its records reads as one: a
    // damaged first record is named as a later one is.
    if (!out.currentLayout) out.currentLayout = problem.empty() && EventRecordProblem(record).empty();
    if (!problem.empty()) out.damaged.emplace_back(out.count, problem);
    out.records += record;
  }
  return out;
}

std::string ConvertOldObjectLine(std::string_view line) {
  std::string s(line);
  if (Val(s) > 0) {
    const size_t blank = s.find(' ');
    const int p = blank == std::string::npos ? 0 : static_cast<int>(blank) + 1;
    if (p < 7) s = std::string(static_cast<size_t>(7 - p), ' ') + s;
    return PadCut(s, 21, 22);
  }
  return std::string(7, ' ') + PadCut(Trim(s), 15, 15);
}

std::string ConvertOldStarLine(std::string_view line) {
  std::string s(line);
  const size_t L = s.size();
  const std::string front = s.substr(0, 10);
  const std::string rest = L > 10 ? s.substr(10) : std::string();
  if (L == 70) return s.substr(10, 59);
  if (L <= 50) return PadCut(rest + front, 50, 59);
  // The old identifier goes into columns 44-53 when they are blank, before it is cut off
  // the front.
  if (AllBlanks(std::string_view(s).substr(43, 10)))
    for (size_t i = 0; i < 10 && 43 + i < L; ++i) s[43 + i] = front[i];
  return PadCut(s.substr(10), 50, 59);
}

bool ConvertOldEventText(std::string_view oldText, std::string& converted, int64_t& records, std::string& problem) {
  converted.clear();
  records = 0;
  const std::vector<std::string> lines = SplitLines(oldText);
  // Blank lines after the last record end the file (a last record's empty line 8 is its own).
  auto onlyBlanksFrom = [&](size_t i) {
    for (; i < lines.size(); ++i)
      if (!Trim(lines[i]).empty()) return false;
    return true;
  };
  size_t at = 0;
  while (!onlyBlanksFrom(at)) {
    const int64_t record = records + 1;
    std::string old[9];
    for (int k = 0; k < 8; ++k) {
      if (at >= lines.size()) {
        problem = "The file ends inside record " + std::to_string(record) + ": its line " + std::to_string(k + 1) +
                  " is missing.";
        return false;
      }
      old[k] = lines[at++];
    }
    if (old[7].size() >= 2) {
      if (at >= lines.size()) {
        problem = "The file ends inside record " + std::to_string(record) + ": its line 9 is missing.";
        return false;
      }
      old[8] = lines[at++];
    }
    std::string now[9];
    now[0] = old[0].substr(0, 12);
    now[1] = ConvertOldObjectLine(old[1]);
    now[2] = old[2];
    now[3] = ConvertOldStarLine(old[3]);
    now[4] = old[4];
    now[5] = old[5].size() < 34 ? PadCut(old[5], 20, 34) : old[5];
    now[6] = old[6].size() < 62 ? PadCut(old[6], 50, 62) : old[6];
    now[7] = PadCut(old[7], 104, 104);
    now[8] = PadCut(old[8], 71, 71);
    for (int k = 0; k < kEventLineCount; ++k) {
      if (now[k].size() != kEventLineLength[k]) {
        problem = "Record " + std::to_string(record) + " cannot be converted: its line " + std::to_string(k + 1) +
                  " is " + std::to_string(old[k].size()) + " characters long, which does not give a line of " +
                  std::to_string(kEventLineLength[k]) + " characters.";
        return false;
      }
      converted += now[k] + "\r\n";
    }
    ++records;
  }
  return true;
}

namespace {

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

EventFileText ReadEventFileText(std::string text) {
  EventFileText out;
  const std::string_view all = text;
  // Whole records with every CR LF in place, from the start: read as they stand.
  size_t whole = 0;
  while (whole + kEventRecordLength <= all.size() &&
         FirstMisplacedLineEnd(all.substr(whole, kEventRecordLength)) == 0)
    whole += kEventRecordLength;
  const std::string_view rest = all.substr(whole);
  if (text.empty()) return out;  // Empty
  if (whole == 0) {
    EventLines lines = ReadEventLines(rest);
    if (!lines.currentLayout) {
      out.layout = text.size() % kEventRecordLength == 0 ? EventFileLayout::WholeRecords : EventFileLayout::Other;
      return out;
    }
    out.layout = EventFileLayout::OtherLineEnds;
    out.records = std::move(lines.records);
    out.count = lines.count;
    out.damaged = std::move(lines.damaged);
    return out;
  }
  out.layout = rest.empty() ? EventFileLayout::Current : EventFileLayout::OtherLineEnds;
  out.count = static_cast<int64_t>(whole / kEventRecordLength);
  EventFileRest more = ReadEventFileRest(rest);
  out.cutShortBytes = more.cutShortBytes;
  text.resize(whole);
  out.records = std::move(text);
  out.records += more.lines.records;
  for (auto& [n, problem] : more.lines.damaged) out.damaged.emplace_back(out.count + n, std::move(problem));
  out.count += more.lines.count;
  return out;
}

EventFileRest ReadEventFileRest(std::string_view rest) {
  EventFileRest out;
  if (OnlyBlanks(rest)) return out;
  // What follows the whole records is read line by line: a last record whose line end or
  // trailing blanks a text editor removed, records appended after blank lines. A rest
  // shorter than a record that does not read whole is a record cut short as it was
  // written (a search stopped): it is left out.
  out.lines = ReadEventLines(rest);
  if (rest.size() < kEventRecordLength && !out.lines.damaged.empty()) {
    out.cutShortBytes = rest.size();
    out.lines = EventLines{};
  }
  return out;
}

namespace {

EventFileText JudgedFile(const std::optional<std::string>& text) {
  if (!text) {
    EventFileText unreadable;
    unreadable.layout = EventFileLayout::Unreadable;
    return unreadable;
  }
  return ReadEventFileText(*text);
}

// The records of a converted text that would not read, each with its reason.
std::vector<std::string> UnreadableRecords(std::string_view converted,
                                           const std::vector<std::pair<int64_t, std::string>>& damaged) {
  std::vector<std::string> out;
  size_t next = 0;
  for (size_t at = 0, n = 1; at + kEventRecordLength <= converted.size(); at += kEventRecordLength, ++n) {
    std::string problem;
    if (next < damaged.size() && damaged[next].first == static_cast<int64_t>(n)) {
      problem = damaged[next++].second;
    } else {
      problem = EventRecordProblem(converted.substr(at, kEventRecordLength));
    }
    if (!problem.empty()) out.push_back("Record " + std::to_string(n) + ": " + problem + ".");
  }
  return out;
}

}  // namespace

EventFileLayout InspectEventFileLayout(const std::filesystem::path& file) { return JudgedFile(ReadTextFile(file)).layout; }

std::filesystem::path ConversionBackupName(const std::filesystem::path& file) {
  return std::filesystem::path(file.string() + "A");
}

OldEventConversion ConvertOldEventFile(const std::filesystem::path& file) {
  OldEventConversion out;
  const std::string name = DisplayName(file);
  const auto text = ReadTextFile(file);
  EventFileText judged = JudgedFile(text);
  switch (judged.layout) {
    case EventFileLayout::Unreadable:
      out.message = "The file " + name + " cannot be read.";
      return out;
    case EventFileLayout::Empty:
      out.message = "The file " + name + " is empty: there is nothing to convert.";
      return out;
    case EventFileLayout::Current:
      out.message = "The file " + name +
                    " is already in the current format: converting it again would damage every event in it.";
      return out;
    default:
      break;
  }
  const std::filesystem::path backup = ConversionBackupName(file);
  std::error_code ec;
  if (std::filesystem::exists(backup, ec)) {
    out.message = "Has this file already been converted?  The conversion back-up file\n\n" + backup.string() +
                  "  already exists\n\nThe conversion cannot be done while this file exists.";
    return out;
  }
  std::string converted, problem;
  int64_t records = 0;
  const bool current = judged.layout == EventFileLayout::OtherLineEnds;
  if (current) {
    // The current layout with other line ends: each line gets its CR LF.
    converted = std::move(judged.records);
    records = judged.count;
  } else if (!ConvertOldEventText(*text, converted, records, problem)) {
    out.message = "The file " + name + " was not converted. " + problem;
    return out;
  }
  if (records == 0) {
    out.message = "The file " + name + " holds no events: there is nothing to convert.";
    return out;
  }
  // Every converted record must read as one of the current layout; a record cut short at
  // the end would be lost.
  std::vector<std::string> unreadable =
      UnreadableRecords(converted, current ? judged.damaged : decltype(judged.damaged){});
  if (judged.cutShortBytes > 0) {
    ++records;
    unreadable.push_back("Record " + std::to_string(records) + ": it is cut short, only " +
                         std::to_string(judged.cutShortBytes) + " of its " + std::to_string(kEventRecordLength) +
                         " bytes were written.");
  }
  if (!unreadable.empty()) {
    out.message = "The file " + name + " was not converted: " + std::to_string(unreadable.size()) + " of its " +
                  std::to_string(records) + " records would not read in the current format." +
                  ListedLines(unreadable) + "\nThe file is left as it was.";
    return out;
  }
  if (!std::filesystem::copy_file(file, backup, std::filesystem::copy_options::none, ec)) {
    out.message = "The file " + name + " was not converted: its back-up " + backup.string() +
                  " could not be written (" + ec.message() + ").";
    return out;
  }
  std::string error;
  if (!WriteFileAtomically(file, converted, &error)) {
    std::filesystem::remove(backup, ec);
    out.message = "The file " + name + " was not converted: " + error;
    return out;
  }
  // What was written is read back before the conversion is reported done; a file that
  // does not read back is put back as it was.
  if (ReadFile(file) != converted) {
    const auto original = ReadFile(backup);
    const bool restored = original && WriteFileAtomically(file, *original, &error);
    if (restored) std::filesystem::remove(backup, ec);
    out.message = "The file " + name + " was not converted: what was written does not read back as written. " +
                  (restored ? "The file is left as it was." : "The old file is kept as " + backup.string() + ".");
    return out;
  }
  out.converted = true;
  out.records = records;
  return out;
}

}  // namespace tarven
