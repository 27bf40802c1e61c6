#pragma once
// The observation plot: the reduced D and R points of every line with their marks, record
// numbers, star paths and error bars, the fitted outline (and the second star's), its
// axes, the alignment marks of a double star, the compass letters and the solution text,
// drawn on a Canvas (the window's picture or the printer). Also the hover list of the
// drawn points, sorted by X, and the search for the point under the pointer.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "observations/report_header.h"
#include "reduction/chord_reduction.h"

namespace tarven {

// The display switches of the plot window's menu, with their values at load.
struct PlotFlags {
  bool PlotMarkers = true;
  bool ShowObserver = true;
  bool VideoOnly = false;
  bool ErrorBars = false;
  bool StarPaths = false;
  bool DrawInverse = false;
  bool ShowZero = true;
  bool Predicted = true;
  bool Cloudy = false;
  bool ShowEllipse = true;
  bool ShowAxis = false;
  bool Align = false;
  bool ShowSolution = true;
};

// Colour roles of one surface and mode.
struct PlotColours {
  Colour foreground, background, dVideo, rVideo, dCross, rCross, miss, pathGrey, outline, secondOutline;
};
// `printing`: the printer (paper colours); `colour`: the surface's colour tick.
PlotColours ColoursFor(bool printing, bool colour);

// The hover list: one entry per drawn point, at most 1801.
inline constexpr size_t kHoverCapacity = 1801;
struct HoverList {
  std::vector<float> X, Y;  // plot coordinates, km
  std::vector<std::string> Label;
  bool Ready = false;       // sorted at least once
  size_t Count() const { return X.size(); }
  void Clear() {
    X.clear();
    Y.clear();
    Label.clear();
  }
};

// Sorts the hover list by X (a Shell sort with halving gaps; with fewer than three
// entries the list stays in drawing order) and marks it ready.
void SortPlot(HoverList& hover);

// The label under the pointer at (x, y) (plot units, km) with the tolerance Major / 150.
struct HoverState {
  float LastX = 0, LastY = 0;
};
enum class HoverAction { Keep, Show, Clear };
struct HoverResult {
  HoverAction action = HoverAction::Keep;
  std::string label;
};
HoverResult FindHover(const HoverList& hover, float x, float y, double tolerance, HoverState& state);

// The values a drawing keeps for the next one and for the fit.
struct PlotState {
  float CentreOffsetX = 0, CentreOffsetY = 0;
  float SecondStarDX = 0, SecondStarDY = 0;
  float SecondCentreOffsetX = 0, SecondCentreOffsetY = 0;
  HoverList Hover;
};

struct PlotInput {
  const ChordReduction* reduction = nullptr;
  const std::vector<std::string>* lines = nullptr;
  FitControls fit;             // value boxes, star option, second-star frame, circle
  PlotFlags flags;
  float zoom = 1;
  int hScroll = 10, vScroll = 10;  // 0..20, 10 = centred
  bool printing = false;
  bool colour = true;          // the tick of the surface's colour item (screen or paper)
  std::string parallax;        // the record window's parallax text
  FitSigmaTexts sigma;         // the uncertainties of the previous fit step
  std::string screenFont = "Arial";      // compass letters and solution text on the screen
  std::string paperFont = "Courier New";  // the same on paper
};

struct PlotResult {
  bool drawn = false;                  // false: nothing drawn, nothing written
  float GeocentricX = 0, GeocentricY = 0;  // for the record window
};

// Maps plot coordinates (km) to the canvas's units.
struct PlotScale {
  double left = 0, top = 0, width = 1, height = 1;  // user system
  double canvasWidth = 1, canvasHeight = 1;
  double PX(double x) const { return (x - left) / width * canvasWidth; }
  double PY(double y) const { return (y - top) / height * canvasHeight; }
  double Length(double km) const { return std::abs(km / width * canvasWidth); }
  // Canvas units to plot coordinates (the pointer).
  double UserX(double px) const { return left + px / canvasWidth * width; }
  double UserY(double py) const { return top + py / canvasHeight * height; }
};
// The plot's coordinate system on a surface of the given size: east on the left, north
// at the top, the chord box in the middle half at zoom 1.
PlotScale MakePlotScale(float halfExtent, float zoom, double canvasWidth, double canvasHeight);

// Draws the plot (Plot). Nothing is drawn or written when the reduction's HalfExtent is
// not above 0 (no box, or a single point). Ends with SortPlot; the caller runs the fit
// step after a drawing on the screen.
PlotResult Plot(Canvas& canvas, const PlotInput& input, PlotState& state);

}  // namespace tarven
