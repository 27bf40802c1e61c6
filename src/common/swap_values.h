#pragma once
// The exchange step of the program's Shell sorts: the first variable receives the
// second's value and the second the first's former value.
#include <utility>

namespace tarven {

template <typename T>
void SwapValues(T& a, T& b) {
  T former = std::move(a);
  a = std::move(b);
  b = std::move(former);
}

}  // namespace tarven
