/*
 * Draws the detailed star chart on any Canvas through the shared map and line plotters, and turns
 * pointer positions back into sky places for the read-out. PlotStarChart binds both plotters to
 * the surface and sets the chart's centre and scale. The map plotter then draws the stars and
 * grid, and the centre mark, the track dashes and the title are added on top; the plotters are
 * released before the geometry is returned. ChartPointToPlace and ChartPointerText work from that
 * returned geometry, so they read positions of the last drawing. The helpers map the window's size
 * and magnitude menu items to half-widths, limits and texts.
 */
#include "display/star_chart.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/line_plotter.h"
#include "components/map_plotter.h"

namespace tarven {

namespace {
// Degrees per radian; used for the pointer read-out, where places come back in radians.
constexpr double kDeg = 57.2957795130825;

// The four colours of one drawing, picked by where it goes and whether that destination is in
// colour.
struct ChartColours {
  Colour title, track, background, centreMark;
};

// Colour on a screen drawing with plotInColour, other colours on a printer with printInColour,
// else black on white. The centre mark is grey in every case.
ChartColours ColoursFor(const StarChartRequest& rq) {
  if (!rq.toPrinter && rq.plotInColour)
    return {Colour::Rgb(200, 200, 100), Colour::Rgb(100, 250, 100), colours::Black, Colour::Rgb(100, 100, 100)};
  if (rq.toPrinter && rq.printInColour)
    return {Colour::Rgb(0, 200, 200), Colour::Rgb(0, 250, 0), colours::White, Colour::Rgb(70, 70, 70)};
  return {colours::Black, colours::Black, colours::White, Colour::Rgb(70, 70, 70)};
}
}  // namespace

// Item 0 gives 1 degree and item 18 gives 10. Item 1 gives 1.5, a 3-degree square, the same as
// ChartSizeText's " 3x3  ".
float ChartHalfWidthOfSizeItem(int item) { return static_cast<float>(item) / 2 + 1; }

std::string ChartSizeText(int item) {
  const std::string n = std::to_string(item + 2);
  return " " + n + "x" + n + "  ";
}

// Item 0 gives 14.0 and item 1 gives 12.5; each later item lowers the limit by half a magnitude,
// down to 6.0 for item 14.
float ChartMagLimitOfItem(int item) { return item == 0 ? 14.0f : 13.0f - static_cast<float>(item) / 2; }

std::string ChartMagText(float magLimit) { return FormatFixed(magLimit, 1); }

bool ChartCoordinates(float centreRA, float centreDec, double ra, double dec, double& x, double& y) {
  return ChartStandardCoordinates(centreRA, centreDec, ra, dec, x, y);
}

StarChartGeometry PlotStarChart(Canvas& surface, const StarChartRequest& rq) {
  StarChartGeometry g;
  g.onPrinter = rq.toPrinter;
  MapPlotter& map = TheMapPlotter();
  LinePlotter& lines = TheLinePlotter();
  map.SetMapSurface(surface, rq.toPrinter);
  lines.SetLineSurface(surface);
  map.SetPlotColour(rq.plotInColour);
  map.SetPrintColour(rq.printInColour);
  const ChartColours col = ColoursFor(rq);

  // A half-width of 0 or less is taken as 1 degree, so the scale divisions below never divide by
  // zero or flip sign.
  const float halfWidth = rq.halfWidth > 0 ? rq.halfWidth : 1;
  if (rq.toPrinter) {
    g.centreX = static_cast<float>(surface.Width() / 2);
    g.centreY = static_cast<float>(surface.Height() / 2);
    // The chart's full side, 2 x halfWidth x scale, is width / 1.1. On a page 11000 twips wide
    // with halfWidth 5, the scale is 1000 twips per degree and the chart is 10000 twips across.
    g.plotScale = static_cast<float>(surface.Width() / 2.2 / halfWidth);
  } else {
    // On screen, centreX and centreY are equal and the chart's side is 2 x centreX, about 0.99 of
    // the width plus 60 twips. Only the screen surface is cleared to the background here.
    g.centreX = g.centreY = static_cast<float>(surface.Width() / 2.025 + 30);
    g.plotScale = g.centreX / halfWidth;
    surface.Clear(col.background);
  }

  // Each flag is passed as -1 when on and 0 when off. The catalogue flag is the other way round:
  // -1 when ppmOnly is off.
  map.DrawStarChart(rq.centreRA, rq.centreDec, g.centreX, g.centreY, g.plotScale, halfWidth, rq.magLimit,
                    rq.visual ? -1 : 0, rq.grid ? -1 : 0, rq.ppmOnly ? 0 : -1);
  // The map plotter's problem from this drawing is kept with the geometry for the window to
  // report.
  g.problem = map.LastProblem();

  // Centre mark and track; both thicker on paper.
  const double width = rq.toPrinter ? 3 : 1;
  surface.SetPen(col.centreMark, width, LineStyle::Solid);
  // A fixed radius of 150 twips, whatever the chart's scale.
  surface.Circle(g.centreX, g.centreY, 150);
  if (rq.withTrack) {
    surface.SetPen(col.track, width, LineStyle::Solid);
    // Pairs of points (k, k + 1) for k = 0, 2, ..., 10 give six dashes from elements 0 to 11, each
    // ended by EndLine. A point that ChartCoordinates refuses is left out of its dash.
    for (int k = 0; k <= 10; k += 2) {
      for (int i = k; i <= k + 1; ++i) {
        double x, y;
        if (!ChartCoordinates(rq.centreRA, rq.centreDec, rq.trackRA[i], rq.trackDec[i], x, y)) continue;
        // x runs east and y north, and both are subtracted from the centre, so east is drawn on
        // the left and north at the top.
        lines.AddLinePoint(static_cast<float>(g.centreX - g.plotScale * x), static_cast<float>(g.centreY - g.plotScale * y));
      }
      lines.EndLine();
    }
  }

  // The title, inside the north edge (inside the south edge for a southern centre), on an
  // opaque background.
  Font font;
  font.family = "MS Sans Serif";
  font.pointSize = 12;
  font.bold = rq.toPrinter;
  // Whole inside the picture: made smaller where the picture is narrower than the title.
  FitFontToWidth(surface, font, {rq.title}, surface.Width());
  surface.SetPen(col.title, 1, LineStyle::Solid);
  const double th = surface.TextHeight(rq.title), tw = surface.TextWidth(rq.title);
  const double edge = static_cast<double>(g.plotScale) * halfWidth;
  // edge is the distance in twips from the centre to the chart's side. A northern centre puts the
  // top of the title half a text height inside the north side; a southern one puts its top 1.2
  // heights above the south side, so the text ends 0.2 heights inside it.
  const double top = rq.centreDec >= 0 ? g.centreY - edge + 0.5 * th : g.centreY + edge - 1.2 * th;
  // Centred, but kept on the surface: a title wider than the surface gives an upper bound of 0, so
  // it starts at the left edge.
  const double left = std::clamp(g.centreX - tw / 2, 0.0, std::max(0.0, surface.Width() - tw));
  if (!rq.title.empty()) {
    surface.SetPen(col.background, 1, LineStyle::Solid);
    // A filled rectangle in the background colour, so that stars and grid lines under the title do
    // not cross its text.
    surface.Rectangle(left, top, left + tw, top + th, true, col.background);
    surface.SetPen(col.title, 1, LineStyle::Solid);
    surface.Text(left, top, rq.title);
  }

  // Releases both plotters from this surface before the geometry is handed back.
  lines.ClearLineSurface();
  map.ClearMapSurface();
  return g;
}

std::string StarChartCaption(const std::string& label, const std::string& constellation, int sizeItem,
                             const std::string& magText, bool visual) {
  // A blank label becomes "Star chart". With label "Pallas", constellation "Orion", item 1, "8.5"
  // and visual, the caption is "Pallas, in Orion.   Plot  3x3  deg., to Mag. = 8.5v".
  const std::string subject = Trim(label).empty() ? "Star chart" : Trim(label);
  return subject + ", in " + constellation + ".   Plot " + ChartSizeText(sizeItem) + "deg., " + "to Mag. = " + magText +
         (visual ? "v" : "p");
}

std::string StarChartTitle(const std::string& date, const std::string& label, const std::string& constellation,
                           const std::string& magText, bool visual) {
  const std::string subject = Trim(label).empty() ? "Star chart" : Trim(label);
  // The date is used untrimmed, followed by three blanks, and only when it is not blank. The title
  // leaves out the chart size that the caption gives.
  const std::string when = Trim(date).empty() ? "" : date + "   ";
  return when + subject + ", in " + constellation + ".   Plot " + "to Mag. = " + magText + (visual ? "v" : "p");
}

void ChartPointToPlace(const StarChartGeometry& g, float centreRA, float centreDec, double x, double y, double& ra,
                       double& dec) {
  // A zero scale is read as 1 so the division cannot fail.
  const double scale = g.plotScale != 0 ? g.plotScale : 1;
  // Undoes the drawing's mapping, where x = centreX - scale x east, by taking (centreX - x) /
  // scale.
  ChartPlaceOfStandardCoordinates(centreRA, centreDec, (g.centreX - x) / scale, (g.centreY - y) / scale, ra, dec);
}

std::string ChartPointerText(const StarChartGeometry& g, float centreRA, float centreDec, float halfWidth, double x,
                             double y, ChartCursor mode) {
  // A printer drawing leaves page positions in the geometry, which do not match the screen
  // pointer, so no read-out is given.
  if (g.onPrinter || mode == ChartCursor::Only) return "";
  double ra, dec;
  ChartPointToPlace(g, centreRA, centreDec, x, y, ra, dec);
  if (mode == ChartCursor::Constellation)
    return ConstellationName(static_cast<float>(ra), static_cast<float>(dec), 0);
  // A half-width above 4, a chart more than 8 degrees square, selects the coarser formats. Right
  // ascension is converted from radians to hours through degrees / 15.
  const bool coarse = halfWidth > 4;
  return FormatHoursOfDay(ra * kDeg / 15, 2, coarse ? -2 : 0) + "  " + FormatSexagesimal(dec * kDeg, 3, coarse ? -1 : -2);
}

}  // namespace tarven
