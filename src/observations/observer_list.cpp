#include "observations/observer_list.h"

#include <string_view>

#include "common/swap_values.h"
#include "common/text.h"
#include "observations/observation_line.h"

namespace tarven {

namespace {

// The program's Shell sort with gap halving: passes at one gap run until a pass makes no
// exchange after its first element, each next pass stopping a gap before the last
// exchange. `outOfOrder(i, j)` tells whether line i must come after line j; `exchange`
// swaps them. Equal keys are never exchanged.
template <typename OutOfOrder, typename Exchange>
void ShellSort(size_t n, OutOfOrder outOfOrder, Exchange exchange) {
  if (n < 2) return;
  size_t gap = (n - 1) / 2;
  if (gap == 0) gap = 1;
  while (gap > 0) {
    long limit = static_cast<long>(n - 1 - gap);
    size_t last;
    do {
      last = 0;
      for (long i = 0; i <= limit; ++i) {
        const size_t a = static_cast<size_t>(i), b = a + gap;
        if (outOfOrder(a, b)) {
          exchange(a, b);
          last = a;
        }
      }
      limit = static_cast<long>(last) - static_cast<long>(gap);
    } while (last > 0);
    gap /= 2;
  }
}

}  // namespace

void RenumberLines(std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& l = lines[i];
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
    return l.size() > 3 ? l.substr(3) : std::string_view();
  };
  // std::string_view compares characters as unsigned codes.
  ShellSort(
      lines.size(), [&](size_t a, size_t b) { return key(a) > key(b); },
      [&](size_t a, size_t b) { lines[a].swap(lines[b]); });
}

void SortByDistance(std::vector<std::string>& lines, std::vector<float>& distance, bool northSouth) {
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
