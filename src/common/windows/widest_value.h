#pragma once
// A box or label whose numbers have a known widest text (the range of the spinner beside a
// box, a column of a fit's corrections) shows that text whole, never cut at its edge or
// under the spinner's arrows: `FitWidestValue` makes it at least as wide as the text needs
// in its font and keeps the text as the property kWidestValueProperty, by which a check of
// every window finds it; `ShowsWhole` tells whether a text is shown whole at its width.
#include <QString>

class QLabel;
class QWidget;

namespace tarven {

inline constexpr const char* kWidestValueProperty = "widestValue";

// The least width at which `w` (a text box, a spin box or a label) shows `text` whole, its
// frame and margins included.
int WidthToShow(const QWidget* w, const QString& text);

// True when `w`, at its present width, shows `text` whole.
bool ShowsWhole(const QWidget* w, const QString& text);

// Shows `text` in `label` whole: in the font of the label's window, or, where the text is
// wider than the label there (a number beyond the widest value the label was made for), in
// as much smaller a size of it as it needs.
void SetTextWhole(QLabel* label, const QString& text);

// Makes `w` at least WidthToShow(w, text) wide (its minimum width, and its width where it
// is narrower) and keeps `text` as its widest value.
void FitWidestValue(QWidget* w, const QString& text);

}  // namespace tarven
