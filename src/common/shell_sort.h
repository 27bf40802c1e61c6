#pragma once
// The program's ordering procedure: a Shell sort with gap halving over the items at
// positions `first` to `last` (none when `last` < `first`). The first gap is half the span, at least 1 when there are
// two items; passes at one gap run until a pass makes no exchange after position 0, each
// next pass stopping a gap before the last exchange. `outOfOrder(i, j)` tells whether the
// item at i must come after the item at j (i < j); `exchange(i, j)` swaps them. Items
// that compare equal are never exchanged, so the order in which they end up is the one
// this procedure gives, step by step.
#include <cstddef>

namespace tarven {

template <typename OutOfOrder, typename Exchange>
void ShellSort(long first, long last, OutOfOrder outOfOrder, Exchange exchange) {
  if (last <= first) return;
  size_t gap = static_cast<size_t>(last - first) / 2;
  if (gap == 0) gap = 1;
  while (gap > 0) {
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

}  // namespace tarven
