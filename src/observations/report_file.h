#pragma once
// Observation report files (*.OBS): the three header lines followed by one observation
// line per observer, 149 characters each, every line ended by CR LF.
//
// Two older layouts are read and converted: the older one (a first line of 112
// characters, no third header line, observer lines without the columns 68-74 of the
// aperture and the equipment codes) and the oldest one (one event line, then one short
// line per observer).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observations/report_header.h"

namespace tarven {

enum class ReportLayout { Current, Older, Oldest };

// The layout of a report file by the length of its first line.
ReportLayout LayoutOf(std::string_view firstLine);

// A report file as read, already converted to the current layout (except the oldest
// layout's event line, which DecodeOld turns into fields).
struct ReportFile {
  ReportLayout Layout = ReportLayout::Current;
  std::string Header1, Header2, Header3;
  // Current and older layouts: the observer lines, 149 characters each.
  // Oldest layout: the file's lines after the event line, as read.
  std::vector<std::string> Lines;
  // Some observer line holds an event of the second star of a double star.
  bool SecondStar = false;
};

// Reads a report from the text of a file (called `name` in messages) as ReadTextFile gives
// it (a UTF-8 byte-order mark at the start skipped), as every writer of report files leaves
// it: this program (CR LF after every line), or a person's text editor (LF or CR line ends,
// the last line without its line end, trailing blanks removed from a line whose remaining
// fields are blank). A line shorter than its layout reads as padded with blanks, a first
// header line whose trailing blanks were removed included. A text that is no report gives
// nullopt and a reason in *error: empty or binary; a first line that is no header line and
// whose fields say it is no event line of the oldest layout either (junk before it); a
// header line missing or not marked as one; a line that ends inside a field that has begun
// (the file was cut); a field that must hold a number and does not, or holds one outside
// what it can mean, in a header line or an observer line (the message names the line, the
// field and its text).
std::optional<ReportFile> ParseReport(std::string_view contents, std::string* error,
                                      std::string_view name = "The report");
// Reads the file at `path`; nullopt with a reason in *error when it cannot be read or is
// no report.
std::optional<ReportFile> ReadReportFile(const std::filesystem::path& path, std::string* error);

// The older layout's second header line in the current layout: 14 blanks inserted after
// column 106, and a fit quality above 0 raised by 1 ("Time only" came in as 1).
std::string ConvertOlderHeader2(std::string_view header2);
// An older layout's observer line in the current layout: 7 blanks after column 67.
std::string ConvertOlderLine(std::string_view line);

// The oldest layout: the message shown before converting, naming the file's star number.
std::string DecodeOldMessage(std::string_view eventLine);
// Converts the oldest layout: the event line goes to the event fields and the fit
// controls (neutral values), and each further line becomes an observer line appended to
// `lines`. The first observer line also gives the approximate mid-time.
void DecodeOld(std::string_view eventLine, const std::vector<std::string>& observerLines, EventFields& event,
               FitControls& fit, std::vector<std::string>& lines);

// The text of a report file: the header lines and the observer lines, each cut to 149
// characters and ended by CR LF. Blank observer lines are left out.
std::string ReportText(std::string_view header1, std::string_view header2, std::string_view header3,
                       const std::vector<std::string>& lines);

}  // namespace tarven
