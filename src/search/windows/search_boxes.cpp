/*
 * Reads the box's text as a number within its limits; when it is not one, the box is refused with
 * a message naming it, its text and the fault.
 */
#include "search/windows/search_boxes.h"

#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/qt_prompts.h"

namespace tarven {

std::optional<double> BoxNumber(const NumberBox& b) {
  const std::string text = StdStr(b.box->text());
  const std::optional<double> value = NumberFieldIn(text, b.lo, b.hi, b.blankAllowed);
  if (!value) RefuseBox(b.box, BoxFieldMessage(b.name, text, NumberFieldFault(text, b.lo, b.hi, b.blankAllowed)));
  return value;
}

}  // namespace tarven
