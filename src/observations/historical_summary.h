#pragma once
// Summaries of the historical observations file: one line per event, copied from the
// event's header lines without computation (apart from the month name), as a plain text
// table whose first line is its heading:
//   - the fitted diameters of the events fitted better than "Time only";
//   - the double stars (events with a second star);
//   - the asteroid positions relative to the star (events with chords).
// The lines are 8-bit text; the plus-minus sign is the Latin-1 character 0xB1.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observations/historical_file.h"

namespace tarven {

enum class SummaryKind { Diameters, DoubleStars, Positions };

inline constexpr char kPlusMinus = '\xB1';

std::string SummaryHeading(SummaryKind kind);

// The summary line of an event, nothing when the event does not pass the kind's filter
// (diameters: fit quality above 1; double stars: a second-star position angle other
// than 0; positions: a number of chords other than 0).
std::optional<std::string> SummaryLine(SummaryKind kind, std::string_view header1, std::string_view header2,
                                       std::string_view header3);

// The list of a summary: the heading, then the line of each event passing the filter,
// the events taken by their Header1 record numbers `records` (the historical list's
// order; positions go from the last to the first). Diameters come sorted by quality and
// number, double stars by star; positions stay in that order. A listed event whose year
// (Header1 columns 22-25) or day (28-29) is no whole number adds a message naming the
// file, the line and the field to `problems` (when given); its line is listed as it
// stands, and the sort by date counts what cannot be read as 0. An event whose header
// lines are damaged where their fields are read by their columns (HistoricalHeadersDamage: a
// tab a text editor put for blanks, a header line missing) is left out, and what the reader
// says of it added to `damaged` (when given).
std::vector<std::string> BuildSummary(SummaryKind kind, const std::filesystem::path& observations,
                                      const std::vector<int>& records, std::vector<std::string>* problems = nullptr,
                                      std::vector<std::string>* damaged = nullptr);
// The same for the items of the historical list, in its order: an item whose record no
// longer starts the event it names (CheckListedEvent: the file was changed since it was
// indexed) is left out, and what the file holds there instead is added to `changed`; where
// that is a damaged event, what the reader says of it is added to `damaged` instead.
std::vector<std::string> BuildSummary(SummaryKind kind, const std::filesystem::path& observations,
                                      const std::vector<HistoricalListItem>& items, std::vector<std::string>* problems,
                                      std::vector<std::string>* changed, std::vector<std::string>* damaged = nullptr);

// Sorts lines 1 to the last (line 0, the heading, stays first) with the program's
// ordering procedure: 0 by columns 1-6 ascending; 1 by column 67 (the quality)
// descending, then columns 1-6 ascending; 2 by the date from column 69 on (year, month
// name, day) descending.
void SortSummary(std::vector<std::string>& lines, int index);

// The selection of "Select ALL" (index 0: every line) and "Select only the poor / good /
// best" (index 2, 3, 4: the lines whose column 67 reads as that number; the heading's
// "Q" reads as 0).
std::vector<bool> SelectSummary(const std::vector<std::string>& lines, int index);

// The text copied: the heading, then the selected further lines (all of them when none
// is selected), each followed by CR LF.
std::string SummaryCopyText(const std::vector<std::string>& lines, const std::vector<bool>& selected);

}  // namespace tarven
