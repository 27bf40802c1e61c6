#pragma once
// The detailed star chart: a square of the sky about a centre (the star of the current
// event, or a place the catalogue lookup hands over), with the catalogue stars and grid of
// the map plotter, a centre mark, the track of the event's object over the days around
// the event, and a title; and the read-out of the sky place under the pointer.
//
// The chart is drawn on any Canvas in twips: the chart window's picture or a printer page.
// The window keeps the menus and passes their check marks in a StarChartRequest.
#include <string>

#include "common/canvas.h"

namespace tarven {

// The size items of the chart window (0..18): the chart is (item + 2) degrees square.
float ChartHalfWidthOfSizeItem(int item);            // item / 2 + 1 degrees
std::string ChartSizeText(int item);                  // " 3x3  " for item 1
// The magnitude items (0..14): 14.0 for item 0 ("All stars"), else 13 - item / 2.
float ChartMagLimitOfItem(int item);
std::string ChartMagText(float magLimit);             // one decimal: "8.5", "14.0"

struct StarChartRequest {
  bool toPrinter = false;
  float centreRA = 0, centreDec = 0;  // J2000, radians
  float halfWidth = 5;                // degrees (half the side of the square)
  float magLimit = 8.5f;
  bool visual = true;                 // visual magnitudes, else photographic
  bool grid = true;
  bool ppmOnly = false;
  bool plotInColour = true, printInColour = true;
  std::string title;                  // the title line written on the chart
  // The object's place at EventJD + d for d = -9..+2 (element d + 9), radians; drawn as
  // six one-day dashes with one-day gaps. Only when the chart belongs to an event.
  bool withTrack = false;
  double trackRA[13] = {}, trackDec[13] = {};
};

// Where the last drawing put the chart: the surface units of its centre and its scale.
struct StarChartGeometry {
  float centreX = 0, centreY = 0;  // twips
  float plotScale = 1;             // twips per degree
  bool onPrinter = false;
  std::string problem;             // a catalogue the map plotter could not read
};

// Draws the chart on `surface` (twips). The screen chart fills the surface's width; the
// printed chart is centred on the page and 2/2.2 of its width.
StarChartGeometry PlotStarChart(Canvas& surface, const StarChartRequest& request);

// Standard coordinates (degrees, east and north) of a place about the chart centre, by the
// chart mapping; false for a place 90 degrees or more from the centre.
bool ChartCoordinates(float centreRA, float centreDec, double ra, double dec, double& x, double& y);

// The window caption and the chart title. `label` is the object (blank for a chart of a
// place), `date` the event's date text (blank likewise); `visual` gives the "v" or "p".
std::string StarChartCaption(const std::string& label, const std::string& constellation, int sizeItem,
                             const std::string& magText, bool visual);
std::string StarChartTitle(const std::string& date, const std::string& label, const std::string& constellation,
                           const std::string& magText, bool visual);

// The read-out under the pointer at (x, y) twips of the last screen drawing.
enum class ChartCursor { Only, Constellation, RADec };
// The place under the pointer (right ascension 0..2 pi, radians).
void ChartPointToPlace(const StarChartGeometry& g, float centreRA, float centreDec, double x, double y, double& ra,
                       double& dec);
// The tool tip: "" for ChartCursor::Only or after a drawing on the printer; the
// constellation name; or right ascension and declination, to whole seconds of time and
// tenths of an arc-minute on charts up to 8 degrees square, to tenths of a minute of time
// and whole arc-minutes on larger ones.
std::string ChartPointerText(const StarChartGeometry& g, float centreRA, float centreDec, float halfWidth, double x,
                             double y, ChartCursor mode);

}  // namespace tarven
