#pragma once
// Small text helpers of the observation report formats: columns counted from 1, the
// general number form, and writing a text into fixed columns of a line.
#include <string>
#include <string_view>

namespace tarven {

// Characters `first`..`first + width - 1` (columns from 1) of `line`; columns past the end
// of the line are left out, so a short line gives a short (or empty) text.
std::string Columns(std::string_view line, size_t first, size_t width);
// The same columns always `width` characters long: blanks stand for columns past the end.
std::string PaddedColumns(std::string_view line, size_t first, size_t width);
// `line` padded with blanks to `length` characters (longer lines are kept whole).
std::string PadRight(std::string_view line, size_t length);
// Writes `text` over the characters of `line` from column `column` on, replacing as many
// characters as the text has but never writing past the end of the line.
void PlaceAt(std::string& line, size_t column, std::string_view text);
// A number in its shortest general form, "." as the decimal point, no digit grouping, no
// leading blank: 7, 12.5, -3, 0.25 (up to 15 significant digits).
std::string NumberText(double value);
// True when `text` holds `c` anywhere.
inline bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }
// True when the text is empty or holds only blanks.
bool IsBlankText(std::string_view text);

}  // namespace tarven
