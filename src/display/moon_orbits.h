#pragma once
// The moons window's drawing: a planet and its moons as seen from the Earth at one
// universal time, on a canvas whose units are twips (1/1440 inch). The planet's disc
// (flattened, with its equator and rings, or with its phase), the apparent orbits of the
// moons (Kepler ellipses from the satellite component's orbit figures, hidden where they
// pass behind the planet), the moons themselves, the orientation marks, the date and a
// scale bar, and the track of an event's star relative to the planet with the star's
// place and the circle within which observers anywhere on the Earth see it.
//
// North is up and east to the left. Nothing is kept from one frame to the next but the
// star's track coefficients.
#include <cstdint>
#include <string>
#include <vector>

#include "common/box_problem.h"
#include "common/canvas.h"

namespace tarven {

// A planet of the moons window's menu (1 Mercury, 2 Venus, 4 Mars ... 9 Pluto).
struct MoonsPlanet {
  int16_t number;
  const char* menuCaption;   // "M&ercury" ...
  const char* shortcut;      // "" or "F2" ...
  const char* caption;       // the window caption: "Mercury", "Satellites of Mars" ...
  float semiDiameter;        // equatorial semi-diameter at 1 AU, arcseconds
  float flattening;          // 0: drawn with its phase, no rings
  float sizeFactor;          // at magnification 1 the picture spans 500 / sizeFactor arcseconds
  std::vector<float> rings;  // ring radii in planet radii
};
const std::vector<MoonsPlanet>& MoonsPlanets();
// The planet of that number, or nullptr (3 and numbers outside 1..9).
const MoonsPlanet* FindMoonsPlanet(int16_t number);

// The star's offset from the planet in right ascension and declination (radians) as
// c0 + c1 t + c2 t^2, t in days from the event's time.
struct StarTrack {
  double ra[3] = {0, 0, 0};
  double dec[3] = {0, 0, 0};
};
// The coefficients through the star's offsets from the planet one day before, at and one
// day after `plotDate` (a Julian day, UT), the star at (raStar, decStar) J2000, radians.
// Right-ascension differences are taken within -pi..pi, so a star and a planet on either
// side of 0h stay side by side. False (zeros) when the planet has no place.
bool InitialisePlotObject(double raStar, double decStar, double plotDate, int16_t planet, StarTrack& track);

// Kepler's equation: the equation of centre (true minus mean anomaly, radians, within
// -pi..pi) and the radius vector (semi-major axes) for a mean anomaly (radians) and an
// eccentricity, in single precision. At most 50 steps; an eccentricity outside 0..0.99
// is taken as its nearest value in that range, so every input ends with finite numbers.
void TrueAnomaly_Radius(float meanAnomaly, float e, float& equationOfCentre, float& radiusVector);

// The animation of one drawing run: frames at 0, interval, 2 interval ... days while they
// do not pass the duration (one frame for a duration of 0). Both texts are read with the
// leading-number parser and taken by absolute value; an interval below 0.001 day is 0.001.
// A printed run draws one frame, with the finer orbit step.
struct Animation {
  double duration = 0, interval = 0.001;
  int orbitStep = 3;  // degrees between orbit points
  // Frame k (from 0) is drawn at k x interval days; FrameCount() frames in all.
  int64_t FrameCount() const;
};
Animation AnimationOf(const std::string& duration, const std::string& interval, bool toPrinter);

// The scale bar for a fifth of the picture's width in arcseconds: its length in arcseconds
// and its label (" 70\"", or " 3'" from 180 arcseconds on).
struct ScaleBar {
  int arcsec = 0;
  std::string label;
};
ScaleBar ScaleBarFor(double fifthWidthArcsec);

struct MoonsPalette {
  Colour planet, equator, ring, orbit, track, moon, darkLimb, parallax, text;
  Colour background;   // of the picture (the printer's page is not painted)
  bool paintBackground = true;
};
// Screen in colour, printer in colour, or black and white (on the screen on white).
MoonsPalette MoonsPaletteFor(bool toPrinter, bool plotInColour, bool printInColour);

// Everything a frame is drawn from.
struct MoonsFrameRequest {
  int16_t planet = 4;
  float semiDiameter = 0, flattening = 0, sizeFactor = 2;
  std::vector<float> rings;      // ring radii (planet radii); ring 0, the equator, is implied
  float magnification = 2.55f;   // the slider's value / 20
  bool starTrackSet = false;
  StarTrack track;
  double decStar = 0;            // radians
  double plotDate = 0;           // Julian day (UT) of the event: t = 0 of the track
  bool showMoons = true, showOrbits = true, labelMoons = false, majorOnly = true;
  bool toPrinter = false;
  MoonsPalette palette;
  int orbitStep = 3;             // degrees
  double jd = 0;                 // the frame's Julian day, universal time
};

// What a frame drew, for the window and for tests (twips of the canvas).
struct DrawnMoon {
  int16_t number = 0;
  double x = 0, y = 0;
  bool visible = false;  // drawn: in front of the planet or clear of its disc
};
struct MoonsFrameResult {
  std::string dateText;
  double orbitScale = 0;     // twips per arcsecond
  double cx = 0, cy = 0;     // the planet's centre
  double planetRadius = 0;   // twips
  double planetDistance = 0; // AU
  ScaleBar scaleBar;
  std::vector<DrawnMoon> moons;
  bool starDrawn = false;
  double starX = 0, starY = 0;
};

// Draws one frame. The moons' places and orbits come from the satellite component and
// the planet's distance and phase from the planet theory, both at the frame's dynamical
// time (the universal time plus Delta T).
MoonsFrameResult DrawMoonsFrame(Canvas& canvas, const MoonsFrameRequest& request);

// The Julian day (UT) a frame shows: the date boxes as the user typed them (year and
// month rounded, the day and hour read as numbers, empty boxes as 0) plus t days.
double MoonsFrameJulianDay(const std::string& year, const std::string& month, const std::string& day,
                           const std::string& hour, double t);

// The boxes of the moons window that a drawing reads, as typed.
struct MoonsBoxes {
  std::string year, month, day, hour, duration, interval;
};
// The first box a drawing would read as another date or animation than the one typed, and
// the message naming it (nothing when none), the box by its object name in the moons window
// (txtYear, txtMonth, txtDay, txtHour, txtDuration, txtInterval): a text that is no number
// ("2024x" as 2024); a year that is no whole number from -9999 to 9999, a month no whole
// number from 1 to 12 ("1.5" as 2, 13 as January), a day the month does not have (February
// 30 as March 1), each of them empty; an hour outside 0 to 24; a duration or interval below
// 0 (taken by its size). An empty hour is 0h, an empty duration no animation, an interval
// of 0 (or empty) the finest, as the drawing reads them.
BoxProblem CheckMoonsBoxes(const MoonsBoxes& boxes);

}  // namespace tarven
