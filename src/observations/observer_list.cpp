/*
 * Reorders and renumbers the observer list's lines in place. Each sort gives ShellSort a compare
 * and a swap by index, so whole lines move while their record numbers stay with them.
 * SortByDistance swaps each distance along with its line, so the two vectors stay paired.
 * RenumberLines afterwards rewrites columns 1-3 from each line's position.
 */
#include "observations/observer_list.h"

#include <string_view>

#include "common/shell_sort.h"
#include "common/swap_values.h"
#include "common/text.h"
#include "observations/observation_line.h"

namespace tarven {

void RenumberLines(std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& l = lines[i];
    // A line shorter than three characters is padded with blanks so that there are three columns
    // to overwrite; for example, "" becomes "  1" for the first line.
    if (l.size() < 3) l.resize(3, ' ');
    l.replace(0, 3, RecordNumber(static_cast<int>(i + 1)));
  }
}

void SortByNumber(std::vector<std::string>& lines) {
  auto key = [&](size_t i) { return Val(std::string_view(lines[i]).substr(0, 3)); };
  ShellSort(
      lines.size(), [&](size_t a, size_t b) { return key(a) > key(b); },
      [&](size_t a, size_t b) { lines[a].swap(lines[b]); });
}

void SortByName(std::vector<std::string>& lines) {
  auto key = [&](size_t i) {
    std::string_view l = lines[i];
    // A line of three or fewer characters gets an empty key, which compares below any line that
    // has text from column 4 on.
    return l.size() > 3 ? l.substr(3) : std::string_view();
  };
  // std::string_view compares characters as unsigned codes.
  ShellSort(
      lines.size(), [&](size_t a, size_t b) { return key(a) > key(b); },
      [&](size_t a, size_t b) { lines[a].swap(lines[b]); });
}

void SortByDistance(std::vector<std::string>& lines, std::vector<float>& distance, bool northSouth) {
  // Zeros are added so that the compare and swap, which index both vectors by the same position,
  // never read past the end of `distance`.
  if (distance.size() < lines.size()) distance.resize(lines.size(), 0.0f);
  ShellSort(
      lines.size(),
      [&](size_t a, size_t b) { return northSouth ? distance[a] > distance[b] : distance[a] < distance[b]; },
      [&](size_t a, size_t b) {
        lines[a].swap(lines[b]);
        SwapValues(distance[a], distance[b]);
      });
}

}  // namespace tarven
