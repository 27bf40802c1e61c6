#pragma once
// The observer list of a report: its lines in the order shown, saved and numbered.
// Sorting reorders whole lines (they keep their record numbers); renumbering gives each
// line the number of its place.
#include <string>
#include <vector>

namespace tarven {

// Gives every line, from the first, the record number 1, 2, 3 ... in columns 1-3.
void RenumberLines(std::vector<std::string>& lines);

// Ascending by the record number of columns 1-3.
void SortByNumber(std::vector<std::string>& lines);
// Ascending by the line from column 4 on (observer, then site ...), compared character
// by character by code, so capitals come before small letters.
void SortByName(std::vector<std::string>& lines);
// By the cross-track distance of each line's chord: ascending when the chords run
// north-south (`northSouth`), else descending. Each distance stays with its line; a list
// of distances shorter than the list of lines is first extended with zeros.
void SortByDistance(std::vector<std::string>& lines, std::vector<float>& chordDistance, bool northSouth);

}  // namespace tarven
