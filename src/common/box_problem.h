#pragma once
// What a check of a window's boxes finds wrong: the message the window shows, and the box
// at fault by its object name, as the window names its controls ("txtTdM"; empty when the
// fault is no one box's). Every window turns such a check into a refused box one way: it
// finds the box by that name and refuses it there (RefuseBox of
// common/windows/box_refusal.h), which names it and gives it the focus.
#include <string>

namespace tarven {

struct BoxProblem {
  std::string message;
  std::string box;
  explicit operator bool() const { return !message.empty(); }
};

}  // namespace tarven
