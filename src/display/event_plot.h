#pragma once
// The event plot: the current event drawn on a canvas whose units are twips (1/1440 inch)
// - the plot window's picture or a printer page. For an asteroid (and Pluto) the Earth as
// seen from the star at the moment the shadow passes closest to the view site, with the
// minute marks of the centre line, the path and error limits of the path table, the
// uncertainty ellipse and a finder chart; for the other major planets the planet with its
// rings and the Earth before and after the event. A panel of data tops every plot.
//
// PlotEvent reads nothing of the windows: the plot window passes its boxes and check
// marks in a PlotRequest and applies the EventPlotResult (check marks, visible menus, help
// topic, the indicator's default place). It writes \asteroid\path.tmp through the path
// table and reads the limits back from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "display/current_event.h"
#include "display/event_reader.h"

namespace tarven {

// The magnifications of the plot window's Redraw menu, in menu order.
inline constexpr float kPlotMagnifications[10] = {1, 2, 4, 8, 16, 32, 0.3f, 0.1f, 0.03f, 0.01f};

inline constexpr int kAsteroidPlotHelpTopic = 40040;
inline constexpr int kPlanetPlotHelpTopic = 40050;

struct PlotRequest {
  bool toPrinter = false;
  // The plot window's boxes as typed (numbers read with the leading-number parser).
  std::string plotLongitude, plotLatitude;  // view site, degrees east and north
  std::string errorRA, errorDec, pa;         // arcseconds, arcseconds, degrees
  std::string augment = "1.00";
  // Its check marks.
  bool plotInColour = true, printInColour = true;
  bool hidePath = true, hideEllipse = false, errorEllipse = false, solidErrorPath = false, hideStarChart = false;
  // Magnification: the window's own when usePlotMagnification, else the one asked for
  // in the selection window.
  bool usePlotMagnification = false;
  float plotMagnification = 1, requestedMagnification = 1;
  // The indicator's place chosen by the user (twips of the picture).
  bool uncertaintyPlaced = false;
  float uncertaintyX = 0, uncertaintyY = 0;
  bool goffinAvailable = false, tycho2Available = false;
  std::string versionTag;
  // The open event file, whose memory of the last event drawn is set; may be null.
  EventFile* eventFile = nullptr;
};

// The plot window's boxes of numbers. Each holds one number or is blank (read as 0); a
// text that is no number is refused, and so is a value outside what the box can mean: a
// view place beyond the poles or more than a turn of longitude, an uncertainty below 0 or
// larger than the sky (180 degrees), a position angle of more than a turn, an augmentation
// of the uncertainty below 1 (which the error limits would take as 1; blank as well).
enum class PlotBox { Longitude, Latitude, FirstError, SecondError, PositionAngle, Augment };
inline constexpr int kPlotBoxes = static_cast<int>(PlotBox::Augment) + 1;
// Empty when `text` may stand in `box`; otherwise the message for the user, which names
// the box (`name`, as the window labels it), the range, and that `previous` is kept.
std::string PlotBoxRefusal(PlotBox box, std::string_view name, std::string_view text, std::string_view previous);
// What the plot says of a view site whose boxes are blank (the map is centred on 0 there),
// "" when both hold a number.
std::string BlankViewSiteNote(std::string_view longitude, std::string_view latitude);

// What lives from one plot to the next, and what other windows read of the last plot.
struct PlotMemory {
  float EffectiveMagnification = 1;
  float IndicatorX = 0, IndicatorY = 0;
  double MoonDistance = 0;     // degrees from the star
  float MoonIllumination = 0;  // percent
  // Outlines of the last planet drawn: point i (angle 2i degrees) of the equator (k = 0)
  // and rings k = 1..n, Earth radii about the planet's centre, x east, y north.
  float RingX[181][11] = {};
  float RingY[181][11] = {};
};

struct EventPlotResult {
  bool asteroidView = true;
  bool isPlotted = false;        // the world map was drawn: the pointer read-out may work
  int checkedMagnification = -1; // index into kPlotMagnifications, -1 when none matches
  float effectiveMagnification = 1;
  int helpTopic = kAsteroidPlotHelpTopic;
  bool siteFrameVisible = true, pathMenusVisible = true, localTimesVisible = false;
  bool uncertaintyWritten = false;  // the indicator's default place, for the window to keep
  float uncertaintyX = 0, uncertaintyY = 0;
  std::string eventTimeText, uncertaintyText;
  bool pathFileProblem = false;  // path.tmp could not be written or read: no limits drawn
  std::string problem;           // what could not be drawn, for a message
};

EventPlotResult PlotEvent(Canvas& surface, const PlotRequest& request, CurrentEvent& ev, PlotMemory& memory);

// Hours and minutes for the plot's texts, rounded to the nearest minute: "13h 30m";
// before 0h the hours of the previous day with "-" after them ("23-h 45m"); "..h ..m" for a
// time that is not finite or a million hours away.
std::string FormatHoursMinutes(float hours);

// The Moon's distance from the star (degrees) and its illuminated percentage at T0.
void MoonCircumstances(const CurrentEvent& ev, double& moonDistance, float& moonIllumination);

// Where the segment from an inside point to an outside point crosses the edge of the
// square of half size `halfSize` about the origin (coordinates relative to its centre).
void ClipToPlotEdge(float insideX, float insideY, float outsideX, float outsideY, float halfSize, float& crossX,
                    float& crossY);

// The side of the picture the path occupies (0 to 3).
int PathQuadrant(const CurrentEvent& ev);

// Radius (twips) of the star's dot in the finder drawn from the PPM catalogue (at least 4;
// a magnitude brighter than the Sun's is taken as the Sun's).
int FinderStarSize(float starMv, bool toPrinter);

// The planets the planet view knows, by name.
struct PlanetData {
  const char* name;
  int16_t number;
  float scaleFactor;
  float radius;       // Earth radii
  float flattening;
  float durationFactor;
  std::vector<float> rings;  // ring radii, planet radii
};
const PlanetData* FindPlanet(std::string_view name);

// An arc of the circle of radius r about (cx, cy) from angle `from` to `to` (degrees,
// counter-clockwise from the +x direction as seen on the canvas), drawn with the pen in
// hand.
void DrawArc(Canvas& cv, double cx, double cy, double r, double from, double to);

// The outlines of a planet's equator (k = 0) and rings (k = 1..n) seen with the Earth at
// planetocentric latitude `subEarthLatitude` and the north pole at position angle
// `polePA` (degrees): point i at the ring's own angle 2i degrees (point 180 repeats point
// 0), Earth radii about the planet's centre, x east, y north. Outlines beyond the
// planet's rings are left as they were.
void PlanetRingOutlines(const PlanetData& planet, float subEarthLatitude, float polePA, float ringX[181][11],
                        float ringY[181][11]);

// The points of limit k of a path file (0, 1: the path limits at -/+ the half width; 2, 3:
// the error limits), as the plot joins them: a point is joined to the one before unless
// the table's stepped coordinate jumps by more than 50 degrees between them (a jump of
// 300 degrees or more in longitude crosses 180 degrees and stays joined). Fields without
// a solution ("..", "**") give no point and break nothing.
struct PathLimitPoint {
  double longitude, latitude;  // degrees
  bool joined;
};
std::vector<PathLimitPoint> PathLimitPoints(const std::string& pathFile, int k);

// The texts of the data panel's number formats: v with d decimals (a zero before the
// point, or none for values below 1 when `leadingZero` is false), and the hourly motions,
// which group thousands from 1000 on.
std::string PanelNumber(double v, int decimals, bool leadingZero = true);
std::string HourlyMotionText(double v, int decimals);

}  // namespace tarven
