#pragma once
// The number boxes of the search window and its pickers: each is checked before anything
// is asked or searched, and a box that holds no number within its limits is named.
#include <QLineEdit>
#include <optional>

namespace tarven {

// A box that must hold a number: its name in messages ("The <name> box holds ...") and
// its limits; a blank box reads as 0 where `blankAllowed`.
struct NumberBox {
  QLineEdit* box = nullptr;
  const char* name = "";
  double lo = 0, hi = 0;
  bool blankAllowed = false;
};

// The number `b` holds; nullopt, after the box was refused naming it (RefuseBox: it then
// has the focus, its text selected), when it holds none within its limits.
std::optional<double> BoxNumber(const NumberBox& b);

}  // namespace tarven
