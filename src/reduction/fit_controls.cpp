/*
 * Turns the fit step's proposed corrections into new fit box texts, checks those boxes for
 * readable numbers, builds the one-line solution text and converts the zoom slider's position.
 * Values are read from text and written back as text, the boxes with one decimal; the functions
 * share no state.
 */
#include "reduction/fit_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/text.h"

namespace tarven {

namespace {

// Clamps the magnitude and keeps the sign: Limited(-7.3, 5) is -5.
double Limited(double v, double limit) { return std::fabs(v) > limit ? std::copysign(limit, v) : v; }

// A single-precision number in its general form: as many decimals as it needs.
std::string SingleText(float v) {
  char buf[32];
  // %.7g gives up to seven significant digits without trailing zeros: -10 prints as -10 and 12.5
  // as 12.5.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

}  // namespace

void ApplyCorrections(FitControls& fit, const std::array<std::string, 7>& adjustTexts) {
  double dX = Val(adjustTexts[0]), dY = Val(adjustTexts[1]), dMajor = Val(adjustTexts[2]);
  double dMinor = Val(adjustTexts[3]), dPA = Val(adjustTexts[4]);
  // The second-star corrections are not limited.
  const double dSep = Val(adjustTexts[5]), dPA2 = Val(adjustTexts[6]);
  dX = Limited(dX, 5);
  dY = Limited(dY, 5);
  dMajor = Limited(dMajor, 5);
  dMinor = Limited(dMinor, 5);
  dPA = Limited(dPA, 1);

  const double X = Val(fit.X), Y = Val(fit.Y);
  // m is the smaller semi-axis as the boxes hold it. Example: Major 20 and Minor 10 give m 5; X 4
  // with dX 2 would reach 6, so dX becomes 1 and dY is halved as well.
  const double m = std::min(Val(fit.Major) / 2, Val(fit.Minor) / 2);
  if (std::fabs(X + dX) > m || std::fabs(Y + dY) > m) {
    dX /= 2;
    dY /= 2;
  }
  auto one = [](double v) { return FormatFixed(v, 1); };
  if (fit.Adjust[0]) fit.X = one(X + dX);
  if (fit.Adjust[1]) fit.Y = one(Y + dY);
  // Axes are stored as magnitudes, so a correction that crosses zero leaves a positive axis.
  if (fit.Adjust[2]) fit.Major = one(std::fabs(Val(fit.Major) + dMajor));
  if (fit.Adjust[3]) fit.Minor = one(std::fabs(Val(fit.Minor) + dMinor));
  if (fit.Adjust[4]) fit.PA = one(Val(fit.PA) + dPA);
  if (fit.Adjust[5]) fit.StarSep = one(Val(fit.StarSep) + dSep);
  if (fit.Adjust[6]) fit.StarPA = one(Val(fit.StarPA) + dPA2);

  // One half turn only: 95 becomes -85 and -100 becomes 80.
  double pa = Val(fit.PA);
  if (pa > 90) pa -= 180;
  if (pa < -90) pa += 180;
  fit.PA = one(pa);
}

FitValueFault FitValueWithoutNumber(const FitControls& fit) {
  constexpr double kAny = std::numeric_limits<double>::infinity();
  const std::string* const texts[7] = {&fit.X, &fit.Y, &fit.Major, &fit.Minor, &fit.PA, &fit.StarSep, &fit.StarPA};
  for (int k = 0; k < 7; ++k) {
    const bool secondStar = k >= 5;
    // Boxes are checked in order, and the first fault found is returned.
    if ((k == 3 || k == 4) && fit.Circular) continue;
    if (secondStar && !fit.MultipleStarShown) continue;
    if (std::string fault = NumberTextFault(*texts[k], -kAny, kAny, secondStar); !fault.empty())
      return {k, std::move(fault)};
  }
  return {};
}

std::string MakeLabel(const FitControls& shown, bool multipleStarShown, int quality) {
  // MajorAxisFirst works on a copy, so the window's boxes keep their order.
  FitControls fit = shown;
  FitSigmaTexts sigma;
  MajorAxisFirst(fit, sigma);
  // The angle as the report's second header line and the plot's solution give it (-90..90),
  // not turned into 0..360: one convention wherever the fit is reported.
  const float pa = static_cast<float>(Val(fit.PA));
  std::string label = Trim(fit.Major) + " x " + Trim(fit.Minor) + " km  PA " + SingleText(pa);
  if (multipleStarShown) label += "; 2nd star  " + Trim(fit.StarSep) + " masec  PA " + Trim(fit.StarPA);
  label += "; ";
  // A quality index outside the list leaves the label ending in "; ".
  if (quality >= 0 && quality < static_cast<int>(kFitQualityEntries.size())) label += kFitQualityEntries[quality];
  return label;
}

float ZoomFromSlider(int value, int maximum) {
  const float x = static_cast<float>(maximum) / 2.25f;
  const float y = (static_cast<float>(value) - x) / x;
  // Example with maximum 200: x is about 88.9. Value 0 gives y -1 and zoom 0.5, and value 200
  // gives y 1.25 and zoom 2.25; both branches give 1 at value x.
  return y > 0 ? 1 + y : 1 / (1 - y);
}

}  // namespace tarven
