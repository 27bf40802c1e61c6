#pragma once
// The fit controls' own arithmetic: applying the proposed corrections within their limits,
// the one-line solution text, and the plot window's zoom from its slider.
#include <array>
#include <string>

#include "observations/report_header.h"

namespace tarven {

// Applies the proposed corrections (the captions of the seven correction labels, read as
// numbers: "x" reads as 0) to the value boxes of `fit` whose tick is set. Limits: the
// centre, axis corrections at most 5 km, the orientation at most 1 degree; when the moved
// centre would leave the smaller semi-axis both centre corrections are halved. Each
// changed box is written with one decimal; the orientation is then brought into -90..90
// (one half turn) whether or not it was corrected.
void ApplyCorrections(FitControls& fit, const std::array<std::string, 7>& adjustTexts);

// A value box of the fit that the drawing and the fit step would read as a number it does
// not hold: `box` its index in the order X, Y, Major, Minor, PA, StarSep, StarPA (-1 for
// none) and `fault` in NumberTextFault's words. Empty, a "." alone, a sign or letters typed
// so far read as 0 (or as their leading digits); the drawing leaves its picture as it was
// rather than draw them. Minor and PA are not read for a circle; the second star's boxes
// are read when they are shown, an empty one as 0 (no second star).
struct FitValueFault {
  int box = -1;
  std::string fault;
  explicit operator bool() const { return box >= 0; }
};
FitValueFault FitValueWithoutNumber(const FitControls& fit);

// The solution text of the record window: "150 x 120 km  PA -10; Good", with the second
// star's separation and position angle when `multipleStarShown`; the major axis first
// (MajorAxisFirst), its position angle as the second header line stores it (-90..90).
// `quality` is the index of the fit-quality list (-1 for none).
std::string MakeLabel(const FitControls& fit, bool multipleStarShown, int quality);

// Zoom of the plot from the slider's value and maximum: 0.5 at 0, 1 at max / 2.25, 2.25 at
// the maximum of 200.
float ZoomFromSlider(int value, int maximum);

}  // namespace tarven
