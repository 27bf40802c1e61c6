#pragma once
// The program's Shell sort with gap halving, shared by every sorted table. Over the
// entries at positions `first` to `last`: the first gap is (last - first) / 2, at least
// 1, halved until it reaches 0; at each gap, passes over the pairs (i, i + gap) repeat,
// each pass ending a gap before the last exchange of the previous one, until a pass makes
// no exchange after position 0. `outOfOrder(i, j)` tells whether the entry at position i
// must come after the one at j (a strict test, so equal keys are never exchanged: the
// order in which they end up is the one this procedure gives, step by step);
// `exchange(i, j)` swaps the two entries. Between gaps `atGap(gap)` is called (progress),
// when given.
#include <cstddef>

namespace tarven {

template <typename OutOfOrder, typename Exchange, typename AtGap>
void ShellSortRange(long first, long last, OutOfOrder outOfOrder, Exchange exchange, AtGap atGap) {
  if (last <= first) return;
  size_t gap = static_cast<size_t>(last - first) / 2;
  if (gap == 0) gap = 1;
  while (gap > 0) {
    atGap(gap);
    long limit = last - static_cast<long>(gap);
    size_t lastExchange;
    do {
      lastExchange = 0;
      for (long i = first; i <= limit; ++i) {
        const size_t a = static_cast<size_t>(i), b = a + gap;
        if (outOfOrder(a, b)) {
          exchange(a, b);
          lastExchange = a;
        }
      }
      limit = static_cast<long>(lastExchange) - static_cast<long>(gap);
    } while (lastExchange > 0);
    gap /= 2;
  }
}

template <typename OutOfOrder, typename Exchange>
void ShellSortRange(long first, long last, OutOfOrder outOfOrder, Exchange exchange) {
  ShellSortRange(first, last, outOfOrder, exchange, [](size_t) {});
}

// The n entries at positions 0 to n - 1.
template <typename OutOfOrder, typename Exchange, typename AtGap>
void ShellSort(size_t n, OutOfOrder outOfOrder, Exchange exchange, AtGap atGap) {
  ShellSortRange(0, static_cast<long>(n) - 1, outOfOrder, exchange, atGap);
}

template <typename OutOfOrder, typename Exchange>
void ShellSort(size_t n, OutOfOrder outOfOrder, Exchange exchange) {
  ShellSort(n, outOfOrder, exchange, [](size_t) {});
}

}  // namespace tarven
