#include "search/windows/search_boxes.h"

#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/qt_prompts.h"

namespace tarven {

void ShowBox(QLineEdit* box) {
  box->setFocus();
  box->selectAll();
}

std::optional<double> BoxNumber(const NumberBox& b) {
  const std::string text = StdStr(b.box->text());
  const std::optional<double> value = NumberFieldIn(text, b.lo, b.hi, b.blankAllowed);
  if (!value) {
    Prompts().Message(BoxFieldMessage(b.name, text, NumberFieldFault(text, b.lo, b.hi, b.blankAllowed)), "",
                      Icon::Warning);
    ShowBox(b.box);
  }
  return value;
}

}  // namespace tarven
