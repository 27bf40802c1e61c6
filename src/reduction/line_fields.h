#pragma once
// The fields of an observation line that the reduction, the plot and the fit read
// (columns counted from 1, as the report line layout gives them). A line shorter than
// 149 characters reads as padded with blanks.
#include <string>
#include <string_view>

namespace tarven {
// Defined with the report line texts (observations/report_text.h), whose Columns this
// namespace's would clash with.
std::string PaddedColumns(std::string_view line, size_t first, size_t width);
}  // namespace tarven

namespace tarven::line_fields {

// Characters `from` .. `from + length - 1` (from 1), blanks beyond the line's end.
inline std::string Columns(std::string_view line, size_t from, size_t length) { return PaddedColumns(line, from, length); }
inline char Column(std::string_view line, size_t at) { return at - 1 < line.size() ? line[at - 1] : ' '; }

inline char DFlag(std::string_view line) { return Column(line, 84); }
inline char RFlag(std::string_view line) { return Column(line, 103); }
inline char DWeight(std::string_view line) { return Column(line, 93); }
inline char RWeight(std::string_view line) { return Column(line, 112); }
inline char MethodCode(std::string_view line) { return Column(line, 113); }
inline char PlotCode(std::string_view line) { return Column(line, 114); }

// An event of the second star of a double: D flag "d" or R flag "r".
inline bool IsSecondStarLine(std::string_view line) { return DFlag(line) == 'd' || RFlag(line) == 'r'; }
// Video methods: "3" video with frame analysis, "4" video, photo or photoelectric, "6" drift scan.
inline bool IsVideoMethod(char method) { return method == '3' || method == '4' || method == '6'; }

}  // namespace tarven::line_fields
