#include "display/old_event_file.h"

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

}  // namespace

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

EventFileLayout LayoutOf(const std::optional<std::string>& text) {
  if (!text) return EventFileLayout::Unreadable;
  if (text->empty()) return EventFileLayout::Empty;
  if (text->size() % kEventRecordLength != 0) return EventFileLayout::Other;
  for (size_t r = 0; r < text->size(); r += kEventRecordLength)
    if (FirstMisplacedLineEnd(std::string_view(*text).substr(r, kEventRecordLength)) != 0)
      return EventFileLayout::WholeRecords;
  return EventFileLayout::Current;
}

}  // namespace

EventFileLayout InspectEventFileLayout(const std::filesystem::path& file) { return LayoutOf(ReadFile(file)); }

std::filesystem::path ConversionBackupName(const std::filesystem::path& file) {
  return std::filesystem::path(file.string() + "A");
}

OldEventConversion ConvertOldEventFile(const std::filesystem::path& file) {
  OldEventConversion out;
  const std::string name = DisplayName(file);
  const auto text = ReadFile(file);
  switch (LayoutOf(text)) {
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
  if (!ConvertOldEventText(*text, converted, records, problem)) {
    out.message = "The file " + name + " was not converted. " + problem;
    return out;
  }
  if (records == 0) {
    out.message = "The file " + name + " holds no events: there is nothing to convert.";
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
  out.converted = true;
  out.records = records;
  return out;
}

}  // namespace tarven
