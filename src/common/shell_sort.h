#pragma once
// The program's Shell sort with gap halving, shared by every sorted table: the first gap
// is (n - 1) / 2, at least 1, halved until it reaches 0; at each gap, passes over the
// pairs (i, i + gap) repeat, each pass ending a gap before the last exchange of the
// previous one, until a pass makes no exchange after its first pair. `outOfOrder(i, j)`
// tells whether the entry at position i must come after the one at j (a strict test, so
// equal keys are never exchanged); `exchange(i, j)` swaps the two entries. Between gaps
// `atGap(gap)` is called (progress), when given.
#include <cstddef>

namespace tarven {

template <typename OutOfOrder, typename Exchange, typename AtGap>
void ShellSort(size_t n, OutOfOrder outOfOrder, Exchange exchange, AtGap atGap) {
  if (n < 2) return;
  size_t gap = (n - 1) / 2;
  if (gap == 0) gap = 1;
  while (gap > 0) {
    atGap(gap);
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

template <typename OutOfOrder, typename Exchange>
void ShellSort(size_t n, OutOfOrder outOfOrder, Exchange exchange) {
  ShellSort(n, outOfOrder, exchange, [](size_t) {});
}

}  // namespace tarven
