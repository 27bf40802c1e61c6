#pragma once
// The weighted least-squares fit of an ellipse (or a circle) to the reduced chord ends,
// one linearised step at a time. A step proposes a correction for each of up to seven
// parameters (centre X, centre Y, major axis, minor axis, position angle, second-star
// separation, second-star position angle) and their uncertainties; it changes nothing
// itself: the fit controls apply the corrections and the next drawing steps again.
//
// Fit frame: x = ChordX - CentreX (east), y = CentreY - ChordY (north), km. The ellipse
// centre lies at (-X, Y) of the centre boxes; the major axis points along
// (sin PA, cos PA). A point's residual is its distance from the centre minus the ellipse
// radius in its direction (positive outside); partial derivatives are differences over a
// fixed step of each parameter.
#include <array>
#include <string>
#include <vector>

#include "observations/report_header.h"
#include "reduction/chord_reduction.h"

namespace tarven {

// Radius of the ellipse of semi-axes `major` (along X) and `minor` (along Y) in the
// direction of the point (x, y) of the ellipse's own frame; `major` for the point (0, 0).
// The same on both sides of either axis.
double EllipseRadius(double major, double minor, double x, double y);

// Residual of the point (xp, yp) (km, fit frame) against the ellipse of centre (xc, yc),
// semi-axes `major`, `minor` and internal angle `theta` (degrees, 90 - position angle);
// the point is moved by the second-star offset (xs, ys) as x + xs, y - ys. A major
// semi-axis below 1 becomes 1, a minor of exactly 0 becomes major / 10000 (both written
// back). With `missFlag` the result is 0.5 km lower.
double RadiusResidual(double xc, double yc, double& major, double& minor, double theta, double xp, double yp,
                      double xs, double ys, bool missFlag);

// What one fit step reads besides the reduction and the lines.
struct FitStepInput {
  FitControls fit;               // the value boxes, ticks, circle, star option, second-star frame
  bool videoOnly = false;        // "Show ONLY video/photoelectric"
  std::string parallax;          // the record window's parallax text, arcsec
  float secondStarDX = 0, secondStarDY = 0;  // the second star's shadow shift of the last drawing, km
};

struct FitStep {
  // True when a step was computed; the captions below then replace the window's.
  bool stepped = false;
  // When no step could be computed for a reason the user should see (a division by zero
  // the values lead to), the text for the residual label; the corrections are then
  // cleared to "x". Empty when the step was simply not possible (a minor axis below 2 km,
  // fewer than four rows): the window then keeps its previous captions.
  std::string refusal;
  // When the step was simply not possible, why (for the apply button to say; the
  // labels keep their captions): a minor axis below 2 km, fewer than four usable chord
  // ends.
  std::string notPossible;
  std::array<std::string, 7> adjustTexts;  // the proposed corrections, one decimal
  std::string rmsText;                     // "0.1 ±1.3km"
  FitSigmaTexts sigma;                     // "±0.8" or empty
  std::array<double, 7> correction{};      // the proposed corrections as numbers
  std::array<double, 7> uncertainty{};     // the uncertainties as numbers (0 where none)
  double mean = 0, rms = 0;
  int rows = 0;
};

// One step (GetVariations).
FitStep GetVariations(const FitStepInput& input, const ChordReduction& reduction,
                      const std::vector<std::string>& lines);

}  // namespace tarven
