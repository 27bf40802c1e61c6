/*
 * Draws one occultation event on a canvas and reports back what the windows around it need.
 * PlotEvent builds a per-call Plot that holds the canvas, the request, the current event, the
 * PlotMemory kept between plots, the result, and a Pen that caches colour, width, style, font and
 * the drawing position. Objects that are not major planets, and planet digit 9, get the asteroid
 * view: Earth map, centre line, uncertainty ellipse, path limits read back from the path file, and
 * the finder inset. Other major planets get the planet view: disc or rings and the Earth before
 * and after. Both views write site and planet values into CurrentEvent and PlotMemory, then the
 * data panel is drawn from them. The public helpers after the Plot members parse path-file limit
 * points, format times and numbers, clip to the inset, and check the plot boxes.
 */
#include "display/event_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/angles.h"
#include "common/files.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/line_plotter.h"
#include "components/map_plotter.h"
#include "components/fundamental_plane.h"
#include "components/site_coordinates.h"
#include "display/path_table.h"

namespace tarven {

namespace {

// kPi is written out to 15 significant figures; kDeg is degrees per radian, so radians times kDeg
// give degrees and degrees divided by kDeg give radians.
constexpr double kPi = 3.14159265358979;
constexpr double kDeg = 57.2957795;

// ---- Colours -------------------------------------------------------------------------

struct PlotColours {
  // One colour for each drawn element, in the same order as the brace lists in ColourSet.
  Colour text, planet, brightLimb, equator, ring, ellipse, tick, limit, geocentric, panel, targetCircle, track;
};

// Screen in colour, printer in colour, and otherwise monochrome. A screen plot not in colour, or a
// printer plot not in colour, takes the black set with a white panel and a grey target circle.
PlotColours ColourSet(bool toPrinter, bool plotInColour, bool printInColour) {
  const auto rgb = Colour::Rgb;
  // The screen colour set assumes a black background; PlotEvent clears the screen to black in this
  // case.
  if (!toPrinter && plotInColour)
    return {rgb(255, 255, 255), rgb(0, 180, 0),   rgb(255, 255, 255), rgb(250, 150, 100),
            rgb(0, 0, 200),     rgb(255, 0, 0),   rgb(150, 150, 150), rgb(255, 255, 255),
            rgb(150, 0, 150),   rgb(0, 0, 0),     rgb(80, 80, 80),    rgb(100, 255, 100)};
  if (toPrinter && printInColour)
    return {rgb(0, 0, 0),     rgb(0, 180, 0),     rgb(0, 0, 0), rgb(250, 150, 100), rgb(0, 0, 200),
            rgb(255, 0, 0),   rgb(0, 0, 0),       rgb(0, 0, 0), rgb(255, 0, 255),   rgb(255, 255, 255),
            rgb(100, 100, 100), rgb(0, 255, 0)};
  // Monochrome: every element is black except the panel (white) and the target circle (grey).
  const Colour k = rgb(0, 0, 0);
  return {k, k, k, k, k, k, k, k, k, rgb(255, 255, 255), rgb(100, 100, 100), k};
}

// ---- The drawing state of a call: pen, font and the drawing position ----------------

class Pen {
 public:
  // Pushes the default pen to the canvas at once, so the cached colour, width and style match what
  // the canvas draws with.
  explicit Pen(Canvas& c) : c_(c) { Apply(); }
  // Each setter re-applies colour, width and style together, because the canvas takes all three in
  // one SetPen call.
  void SetColour(Colour colour) {
    colour_ = colour;
    Apply();
  }
  void SetWidth(double w) {
    width_ = w;
    Apply();
  }
  void SetStyle(LineStyle s) {
    style_ = s;
    Apply();
  }
  Colour colour() const { return colour_; }
  // A null family keeps the current one, so SetBold and SetSize change only the weight or the
  // size.
  void SetFont(double size, bool bold, const char* family = nullptr) {
    font_.pointSize = size;
    font_.bold = bold;
    // The family string is copied from the pointer; the pointer need not outlive the call.
    if (family) font_.family = family;
    c_.SetFont(font_);
  }
  void SetBold(bool bold) { SetFont(font_.pointSize, bold); }
  void SetSize(double size) { SetFont(size, font_.bold); }
  const Font& font() const { return font_; }
  // A line that leaves the drawing position at its end.
  void Line(double x1, double y1, double x2, double y2) {
    c_.Line(x1, y1, x2, y2);
    curX = x2, curY = y2;
  }
  // Draws in a temporary colour and restores the cached one, so callers can interleave coloured
  // lines without tracking the pen colour.
  void LineIn(Colour colour, double x1, double y1, double x2, double y2) {
    const Colour keep = colour_;
    SetColour(colour);
    Line(x1, y1, x2, y2);
    SetColour(keep);
  }
  // Text in `colour` with its top left corner at (x, y); the position moves to its end.
  void Text(double x, double y, const std::string& text, Colour colour) {
    const Colour keep = colour_;
    SetColour(colour);
    c_.Text(x, y, text);
    SetColour(keep);
    // The position moves to the text's end; CentreLine places its minute labels at curX, curY,
    // that is, where the last line or text ended.
    curX = x + c_.TextWidth(text);
    curY = y;
  }
  // Text in `colour` at (x, y), moved in where an edge would cut it (DrawLabelMovedInside);
  // the drawing position stays.
  void TextMovedInside(double x, double y, const std::string& text, Colour colour) {
    const Colour keep = colour_;
    SetColour(colour);
    DrawLabelMovedInside(c_, x, y, text);
    SetColour(keep);
  }
  double TextWidth(const std::string& t) const { return c_.TextWidth(t); }
  double TextHeight(const std::string& t) const { return c_.TextHeight(t); }
  Canvas& canvas() { return c_; }

  double curX = 0, curY = 0;

 private:
  // Sends the cached colour, width and style as one pen.
  void Apply() { c_.SetPen(colour_, width_, style_); }
  Canvas& c_;
  Colour colour_ = colours::Black;
  double width_ = 1;
  LineStyle style_ = LineStyle::Solid;
  Font font_{"MS Sans Serif", 8, false, false};
};

// Zero gives 0 and so does NaN, because both comparisons are false for NaN; PathQuadrant and
// ClipToPlotEdge depend on the zero case.
float Sign(double v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Round half to even: 2.5 gives 2 and 3.5 gives 4.
long Round(double v) { return static_cast<long>(RoundHalfEven(v)); }

// Characters a..b (from 1) of a line; what lies beyond its end is empty.
std::string Chars(const std::string& s, size_t a, size_t b) {
  // Positions count from 1 and both ends are inclusive. For example, Chars("abcdef", 2, 4) is
  // "bcd", Chars("abc", 2, 9) is "bc", and a start past the end gives "".
  if (a > s.size() || b < a) return "";
  return s.substr(a - 1, std::min(b, s.size()) - a + 1);
}

// Built once and looked up by exact name through FindPlanet. The last list in each entry holds the
// ring radii as multiples of the planet's radius; at most ten of them are used.
const std::vector<PlanetData>& Planets() {
  static const std::vector<PlanetData> planets = {
      {"Mercury", 1, 120, 0.3824f, 0, 3.7f, {}},
      {"Venus", 2, 90, 0.959841f, 0, 2, {}},
      {"Mars", 4, 100, 0.5326f, 0, 3, {}},
      {"Jupiter", 5, 25, 11.1942f, 0.064809f, 1, {1.4f, 1.7083f, 1.8062f}},
      {"Saturn", 6, 25, 9.4071f, 0.10762f, 1, {1.239f, 1.526f, 1.95f, 2.03f, 2.269f}},
      {"Uranus", 7, 50, 3.9823f, 0.03f, 1, {1.637f, 1.653f, 1.666f, 1.75f, 1.786f, 1.834f, 1.863f, 1.9f, 1.957f, 2.006f}},
      {"Neptune", 8, 50, 3.8099f, 0.0259f, 1, {1.692f, 2.148f, 2.302f, 2.477f}},
      {"Pluto", 9, 120, 0.185f, 0, 4.5f, {}},
  };
  return planets;
}

// The whole state of one call.
struct Plot {
  // Every reference is to an object owned by PlotEvent's caller or by PlotEvent itself, and each
  // one outlives the Plot.
  Canvas& cv;
  const PlotRequest& rq;
  CurrentEvent& ev;
  PlotMemory& mem;
  EventPlotResult& out;
  Pen pen;
  PlotColours col;
  // W and H are in the canvas's own units. The layout scales from W: even EarthCentreY and the
  // printed chart's height use W.
  double W = 0, H = 0;  // inner size; the full size is the same on our surfaces
  // EarthRadius is in canvas units per Earth radius, so a fundamental-plane coordinate in Earth
  // radii times EarthRadius gives a canvas offset.
  long EarthRadius = 0, EarthCentreX = 0, EarthCentreY = 0;
  float FinderScale = 0, FinderX = 0, FinderY = 0;
  // In degrees of the Earth's turn (hours times 15). Project and the map subtract it from the
  // sub-star longitude, so ground points and the map turn together.
  float rotation = 0;  // SiteClosestTime: the Earth's turn to the moment drawn

  Plot(Canvas& c, const PlotRequest& r, CurrentEvent& e, PlotMemory& m, EventPlotResult& o)
      : cv(c), rq(r), ev(e), mem(m), out(o), pen(c) {}

  // A ground point in the drawing of A5: the Earth turned to the moment drawn.
  void Project(double lon, double lat, double& px, double& py, double& z) const {
    // x and y are in Earth radii on the fundamental plane; y is negated because canvas y grows
    // downward. Callers treat z > 0 as the side facing the viewer.
    double x, y;
    SiteToFundamentalPlane(ev.SubStarLongitude - rotation, ev.StarDecOfDate * kDeg, lon, lat, x, y, z);
    px = EarthCentreX + EarthRadius * x;
    py = EarthCentreY - EarthRadius * y;
  }

  void Magnification();
  void AsteroidView();
  void CentreLine();
  bool UncertaintyEllipse(double& a, double& b);
  void Limits();
  void Finder();
  void PrintedChart();
  void PlanetView();
  void Panel();
  void PrintTextAt(int column, double line, const std::string& text, int indent);
};

// Uses the window's own magnification when it is in use, otherwise the one requested.
// checkedMagnification is the index of an exact float match in kPlotMagnifications, or -1 when no
// entry matches.
void Plot::Magnification() {
  const float m = rq.usePlotMagnification ? rq.plotMagnification : rq.requestedMagnification;
  mem.EffectiveMagnification = m;
  out.effectiveMagnification = m;
  out.checkedMagnification = -1;
  for (int i = 0; i < 10; ++i)
    if (m == kPlotMagnifications[i]) out.checkedMagnification = i;
}

// ---- Asteroid view -------------------------------------------------------------------

void Plot::AsteroidView() {
  // The steps must run in order: the layout sets EarthRadius and the centres that everything uses.
  // The site values (A4) set SiteClosestTime, which turns the map, the centre line and the limits.
  // The ellipse's a and b are needed for the label in A10.
  out.asteroidView = true;
  out.siteFrameVisible = true;
  out.helpTopic = kAsteroidPlotHelpTopic;
  out.pathMenusVisible = true;
  out.localTimesVisible = ev.PlanetDigit == 9;
  MapPlotter& map = TheMapPlotter();

  // A1, A2: quadrant and layout.
  const int quadrant = PathQuadrant(ev);
  // Magnification sets mem.EffectiveMagnification; the Earth radius and the map's magnified mode
  // are both derived from it.
  Magnification();
  const float mag = mem.EffectiveMagnification;
  map.SetMagnifiedView(mag > 1);
  // For example, W = 9000 and magnification 1 give EarthRadius 1800 and a finder half-size of
  // 1170.
  EarthRadius = Round(0.2 * W * mag);
  FinderScale = static_cast<float>(0.13 * W);
  float defaultX;
  // The track's quadrant puts the Earth on one side and the inset on the other. Quadrants 2 and 3
  // centre the Earth at 0.35 W with the inset near the right edge; 0 and 1 centre it at 0.6 W with
  // the inset near the left. The finder and the default indicator share the same x.
  if (quadrant >= 2) {
    EarthCentreX = Round(0.35 * W);
    defaultX = static_cast<float>(0.9 * W - FinderScale / 2);
  } else {
    EarthCentreX = Round(0.6 * W);
    defaultX = static_cast<float>(0.1 * W + FinderScale / 2);
  }
  EarthCentreY = Round(0.4 * W);
  float defaultY;
  // The finder and the indicator sit on opposite vertical sides of the Earth's centre. Even
  // quadrants put the finder lower (1.25 times the centre height, because canvas y grows downward)
  // and the indicator higher. For W = 9000, EarthCentreY is 3600, the finder is at y 4500 and the
  // indicator at y 2700.
  if (quadrant % 2 == 0) {
    FinderY = static_cast<float>(1.25 * EarthCentreY);
    defaultY = static_cast<float>(0.75 * EarthCentreY);
  } else {
    FinderY = static_cast<float>(0.75 * EarthCentreY);
    defaultY = static_cast<float>(1.25 * EarthCentreY);
  }
  FinderX = defaultX;
  mem.IndicatorX = defaultX;
  mem.IndicatorY = defaultY;
  // The printer always uses the default place. On screen, an indicator the user placed keeps its
  // place; otherwise the default is handed back through uncertaintyWritten so the window can store
  // it.
  if (!rq.toPrinter) {
    if (rq.uncertaintyPlaced) {
      mem.IndicatorX = rq.uncertaintyX;
      mem.IndicatorY = rq.uncertaintyY;
    } else {
      out.uncertaintyWritten = true;
      out.uncertaintyX = defaultX;
      out.uncertaintyY = defaultY;
    }
  }

  // A3: the event's time. A shadow at rest has no first and last time.
  const double speed = std::sqrt(double(ev.X1) * ev.X1 + double(ev.Y1) * ev.Y1);
  // speed is in Earth radii per hour, and d is the perpendicular distance of the shadow axis from
  // the Earth's centre. A shadow at rest falls back to its distance at T0.
  const double d = speed > 0 ? std::fabs(ev.Y1 * ev.X0 - ev.X1 * ev.Y0) / speed : std::hypot(ev.X0, ev.Y0);
  // r is one Earth radius plus the object's radius in Earth radii (12756 km is two Earth radii),
  // so the shadow edge touching the limb counts as on the Earth.
  const double r = ev.ObjectDiameter / 12756.0 + 1;
  // h is half the time the axis stays within r. For example, X0 = 0.3, Y0 = 0.4, X1 = 0.5, Y1 = 0
  // and diameter 0 give speed 0.5, d 0.4 and h 1.833 h; with T0 = 12 the text reads "10h 10m to
  // 13h 50m UT".
  const double h = d < r && speed > 0 ? std::sqrt(r * r - d * d) / speed : 0;
  // A shadow that would stay on the Earth for more than a day hardly moves: one time.
  if (d >= r || !(speed > 0) || h > 24) {
    // The !(speed > 0) test also sends a NaN speed here, so a single time is shown.
    out.eventTimeText = FormatHoursMinutes(ev.T0) + " UT";
  } else {
    out.eventTimeText =
        FormatHoursMinutes(static_cast<float>(ev.T0 - h)) + " to " + FormatHoursMinutes(static_cast<float>(ev.T0 + h)) + " UT";
  }

  // A4: the view site (a longitude east of 180 is the same site west).
  const float lon = static_cast<float>(EastLongitude180(Val(rq.plotLongitude))),
              lat = static_cast<float>(Val(rq.plotLatitude));
  {
    // The site is projected with the Earth unturned, at T0, so SiteXi, SiteEta and SiteZeta are
    // the site's coordinates at T0 itself.
    double x, y, z;
    SiteToFundamentalPlane(ev.SubStarLongitude, ev.StarDecOfDate * kDeg, lon, lat, x, y, z);
    ev.SiteXi = static_cast<float>(x);
    ev.SiteEta = static_cast<float>(y);
    ev.SiteZeta = static_cast<float>(z);
  }
  // SiteDX and SiteDY are the offset of the shadow axis from the site at T0, in Earth radii.
  ev.SiteDX = ev.X0 - ev.SiteXi;
  ev.SiteDY = ev.Y0 - ev.SiteEta;
  ev.ShadowSpeed = static_cast<float>(speed);
  if (speed > 0) {
    // This is a signed perpendicular distance (cross product over speed); its sign tells which
    // side of the axis the site lies on.
    ev.SiteDistance = static_cast<float>((ev.SiteDX * ev.Y1 - ev.SiteDY * ev.X1) / speed);
    // This is the time of closest approach, -(v·d)/|v|² hours, times 15 to give degrees. For
    // example, SiteDX = 0.5, SiteDY = 0, X1 = 0.5, Y1 = 0 give -1 h, which is -15 degrees.
    ev.SiteClosestTime = static_cast<float>(-(ev.Y1 * ev.SiteDY + ev.X1 * ev.SiteDX) / (speed * speed) * 15);
  } else {  // no motion: the site's plain distance from the axis, at T0
    ev.SiteDistance = static_cast<float>(std::hypot(ev.SiteDX, ev.SiteDY));
    ev.SiteClosestTime = 0;
  }
  // One Earth radius at 1 AU subtends 8.794 arcseconds, so Earth radii times 8.794 over the
  // distance in AU give arcseconds: 0.5 radii at 2 AU give 2.2".
  ev.SiteSeparation = ev.ObjectDistance != 0 ? std::fabs(ev.SiteDistance) * 8.794f / ev.ObjectDistance : 0;

  // A5: the map.
  rotation = ev.SiteClosestTime;
  // The map is drawn turned to the site's closest approach; the sub-star and sub-solar longitudes
  // are shifted by the same rotation, so the day side stays consistent.
  map.DrawEarth(static_cast<int32_t>(EarthRadius), static_cast<int32_t>(EarthCentreX),
                static_cast<int32_t>(EarthCentreY), ev.SubStarLongitude - rotation,
                static_cast<float>(ev.StarDecOfDate * kDeg), ev.SubSolarLongitude - rotation, ev.SunDec, lon, lat, -1,
                mag > 1 ? -1 : 0);
  if (!map.LastProblem().empty()) out.problem = map.LastProblem();
  out.isPlotted = true;

  // Drawn after the map so the centre line, ellipse and limits lie on top of it.
  CentreLine();
  double a = 0, b = 0;
  // a and b come back even when the ellipse is hidden, but the label appears only when the ellipse
  // was drawn.
  const bool ellipse = UncertaintyEllipse(a, b);
  Limits();

  // A10: the indicator's label.
  if (ellipse) {
    // The label is bold in the current size; the family is set explicitly because Finder and the
    // centre line change fonts.
    pen.SetFont(pen.font().pointSize, true, "MS Sans Serif");
    const std::string label = "Uncertainty";
    const double w = pen.TextWidth(label);
    const double x = mem.IndicatorX - w / 2;
    // When the ellipse is narrower than half the label, the label goes below it, a units under the
    // indicator. Otherwise it is centred vertically on the indicator.
    const double y = b < w / 2 ? mem.IndicatorY + a : mem.IndicatorY - pen.TextHeight(label) / 2;
    pen.TextMovedInside(x, y, label, col.text);
    pen.SetBold(false);
  }

  // A11: finder and, on the printer, the large chart.
  if (!rq.hideStarChart) Finder();
  // Binds the shared line plotter to this canvas again after the finder has used it.
  TheLinePlotter().SetLineSurface(cv);
  if (rq.toPrinter) PrintedChart();
}

// A6, A7: the centre line with its minute marks and the geocentric path.
void Plot::CentreLine() {
  // ShadowSpeed was stored in A4, so it is the same speed the event time was computed from.
  const double speed = ev.ShadowSpeed;
  // theta is the direction of motion on the canvas before the y flip; the ±pi/2 terms below turn
  // it to the perpendicular.
  double theta = speed > 0 ? std::atan2(ev.Y1, ev.X1) : 0;  // atan(Y1/X1), plus pi when X1 < 0
  // D is the object's diameter in Earth radii (6378 km each), so D times EarthRadius / 2 is half
  // the shadow's width on the canvas.
  const double D = ev.ObjectDiameter / 6378.0;
  // (wx, wy) is the perpendicular offset from the axis to each edge of the shadow, with y negated
  // for the canvas.
  const double wx = D * EarthRadius / 2 * std::cos(theta - kPi / 2), wy = -D * EarthRadius / 2 * std::sin(theta - kPi / 2);
  // Ticks are at least 0.02 Earth radii long, so an object with no diameter still gets visible
  // minute ticks.
  const double Dt = std::max(D, 0.02);
  const double tx = Dt * EarthRadius / 2 * std::cos(theta - kPi / 2), ty = -Dt * EarthRadius / 2 * std::sin(theta - kPi / 2);
  // Minutes of time per Earth radius of travel; the marks cover four Earth radii either
  // side of T0, but never more than a day: a shadow nearly at rest must not make
  // millions of marks.
  const double m = speed > 0 ? 60 / speed : 1e9;
  // For example, speed 0.5 gives m = 120 minutes per Earth radius and a reach of 480, so 961 marks
  // are drawn. Speed 0 gives m = 1e9, and the reach is capped at 1440.
  const double reach = std::min(4 * m, 1440.0);
  // mu is the minutes past the hour at T0, phi its fraction of a minute, and n0 its whole minute.
  // A NaN T0 yields n0 = 0 rather than an undefined conversion.
  const double mu = (ev.T0 - std::floor(ev.T0)) * 60;
  const double phi = mu - std::floor(mu);
  const long n0 = std::isfinite(mu) ? static_cast<long>(std::floor(mu)) : 0;
  const float mag = mem.EffectiveMagnification;

  ShadowAxis axis;
  axis.X0 = ev.X0, axis.Y0 = ev.Y0, axis.X1 = ev.X1, axis.Y1 = ev.Y1, axis.X2 = ev.X2, axis.Y2 = ev.Y2;
  axis.starDecOfDate = ev.StarDecOfDate;
  axis.subStarLongitude = ev.SubStarLongitude;

  pen.SetBold(true);
  // m is capped so the starting point below stays finite for a shadow at rest.
  const double mm = std::min(m, 1e6);
  bool hasPrevious = true;
  // The first segment starts from a point six Earth radii back along the straight track (X1 times
  // m/10 hours, where m = 60/speed, is a displacement of length 6).
  double prevX = (ev.X0 - ev.X1 * mm / 10) * EarthRadius + EarthCentreX;
  double prevY = EarthCentreY - EarthRadius * (ev.Y0 - ev.Y1 * mm / 10);
  const long first = static_cast<long>(std::floor(-reach)), last = static_cast<long>(std::floor(reach));
  // i counts whole minutes from n0, and J = i - phi is minutes from T0, so each mark falls on a
  // whole minute of UT. For example, T0 = 12.255 h gives n0 = 15 and phi 0.3, and i = 0 is
  // 12:15:00.
  for (long i = first; i <= last; ++i) {
    const long n = n0 + i;
    const double J = i - phi, t = J / 60;
    double lat = 0, lon = 0, px, py;
    bool visible = true;
    // Where the axis meets the ground, the point is placed on the turned Earth. Otherwise the
    // plane's polynomial gives it, with J in minutes: J/60 hours and J²/3600 hours squared.
    if (CentreLinePoint(axis, t, lat, lon)) {
      double z;
      Project(lon, lat, px, py, z);
      visible = z > 0;  // a point behind the Earth as drawn is not shown through it
    } else {
      px = EarthCentreX + EarthRadius * (ev.X0 + ev.X1 * J / 60 + ev.X2 * J * J / 3600);
      py = EarthCentreY - EarthRadius * (ev.Y0 + ev.Y1 * J / 60 + ev.Y2 * J * J / 3600);
    }
    // A hidden point breaks the dotted path, so the next visible point starts a new run instead of
    // joining across the Earth.
    if (!visible) {
      hasPrevious = false;
      continue;
    }
    const double rho = std::hypot(px - EarthCentreX, py - EarthCentreY);
    pen.LineIn(col.tick, px + tx, py + ty, px - tx, py - ty);
    // The modulus is made positive so minutes before the hour mark too: n = -5 gives nm = 0.
    const long nm = ((n % 5) + 5) % 5, nt = ((n % 10) + 10) % 10;
    if (nm == 0) pen.LineIn(col.tick, px + 2.5 * tx, py + 2.5 * ty, px - 2.5 * tx, py - 2.5 * ty);
    if (nt == 0) pen.LineIn(col.tick, px + 3.5 * tx, py + 3.5 * ty, px - 3.5 * tx, py - 3.5 * ty);
    // Every minute is labelled when a minute spans more than 1/s of an Earth radius. Otherwise
    // every 10 minutes when m > 15, else every 5.
    const double s = mag > 1 ? 20 : 10;
    const long g = m > 15 ? 10 : 5;
    // Labels go off the disc (beyond 1.02 radii) unless magnified, and only where the pen's
    // position is on the picture and above its bottom 5%.
    if ((m < s || ((n % g) + g) % g == 0) && (rho > 1.02 * EarthRadius || mag > 1) && pen.curX > 0 &&
        pen.curY < 0.95 * H) {
      std::string label;
      // Minutes past 60 belong to the next hour and negative ones to the previous: n = 63 gives
      // "3+" and n = -2 gives "58-".
      if (n > 60) label = std::to_string(n - 60) + "+";
      else if (n >= 0) label = std::to_string(n);
      else label = std::to_string(n + 60) + "-";
      pen.SetSize(10);
      // Only a label the picture holds whole: one an edge would cut is left out.
      if (TextInside(cv, pen.curX, pen.curY, label)) pen.Text(pen.curX, pen.curY, label, col.text);
      pen.SetSize(8);
    }
    if (!rq.hidePath) {
      pen.SetStyle(LineStyle::Dot);
      if (hasPrevious) {
        // Two dotted lines mark the shadow's edges for objects over 100 km, or for any positive
        // diameter when magnified; otherwise a single dotted centre line is drawn.
        if ((ev.ObjectDiameter > 100 && mag <= 1) || (ev.ObjectDiameter > 0 && mag > 1)) {
          pen.LineIn(col.geocentric, prevX + wx, prevY + wy, px + wx, py + wy);
          pen.LineIn(col.geocentric, prevX - wx, prevY - wy, px - wx, py - wy);
        } else {
          pen.LineIn(col.geocentric, prevX, prevY, px, py);
        }
      }
      pen.SetStyle(LineStyle::Solid);
    }
    prevX = px, prevY = py;
    hasPrevious = true;
  }
  pen.SetBold(false);
}

// A8: the uncertainty ellipse and the panel's text of it. True when it was drawn.
bool Plot::UncertaintyEllipse(double& a, double& b) {
  // The box values are parsed here; a value that is not positive, or is NaN, draws nothing and
  // leaves uncertaintyText as PlotEvent cleared it.
  const double ea = Val(rq.errorRA), ed = Val(rq.errorDec), pa = Val(rq.pa);
  if (!(ea > 0 && ed > 0)) return false;
  bool drawn = false;
  pen.SetStyle(LineStyle::Dot);
  // Arcseconds become Earth radii by dividing by 8.794/distance, then canvas units by EarthRadius.
  // For example, 0.1" at 2 AU with EarthRadius 1800 gives 40.9.
  a = ea * EarthRadius / 8.794 * ev.ObjectDistance;
  b = ed * EarthRadius / 8.794 * ev.ObjectDistance;
  if (!rq.hideEllipse) {
    double s = 1, c = 0;
    // Without the ellipse form (s = 1, c = 0), a runs horizontally and b vertically; with it, both
    // axes turn by the position angle.
    if (rq.errorEllipse) s = std::sin(pa / kDeg), c = std::cos(pa / kDeg);
    double px = 0, py = 0;
    // 46 points 8 degrees apart close the outline at 360 degrees.
    for (int k = 0; k <= 45; ++k) {
      const double f = k * 8 / kDeg;
      const double x = mem.IndicatorX + b * std::sin(f) * c - a * std::cos(f) * s;
      const double y = mem.IndicatorY + b * std::sin(f) * s + a * std::cos(f) * c;
      if (k > 0) pen.LineIn(col.ellipse, px, py, x, y);
      px = x, py = y;
    }
    drawn = true;
  }
  auto F = [](double v) { return FormatFixed(v, 3, false); };
  // The text is set even when the ellipse is hidden; Panel appends it to the site line.
  if (rq.errorEllipse)
    out.uncertaintyText = "     Uncertainties: Major = " + F(ea) + "\", Minor = " + F(ed) + "\", PA = " +
                          std::to_string(Round(pa));
  else
    out.uncertaintyText = "     Uncertainties: RA = " + F(ea) + "\", Dec = " + F(ed) + "\"";
  pen.SetStyle(LineStyle::Solid);
  return drawn;
}

// A9: the path limits and the error limits from the path file.
void Plot::Limits() {
  // The path table is built at the effective magnification, written to the path file, and read
  // back, so the drawn limits are exactly what the file holds.
  PathTableRequest r;
  r.stepOrScale = mem.EffectiveMagnification;
  r.augment = rq.augment;
  const PathTableResult table = PathTable(ev, r);
  std::string error;
  // A failure sets the problem text and skips the limits, replacing any map problem already in
  // out.problem.
  if (!WritePathFile(table.body, &error)) {
    out.pathFileProblem = true;
    out.problem = "The path limits cannot be drawn: " + error;
    return;
  }
  const auto text = ReadTextFile(ResolvePath("\\asteroid\\path.tmp"));
  if (!text) {
    out.pathFileProblem = true;
    out.problem = "The path limits cannot be drawn: " + ProgramPathName("\\asteroid\\path.tmp") + " cannot be read.";
    return;
  }
  // Columns k = 0 and 1 are the path limits, drawn 2 wide for objects over 300 km; columns 2 and 3
  // are the error limits, dotted unless solid error paths are asked for.
  for (int k = 0; k <= 3; ++k) {
    pen.SetWidth(k <= 1 && ev.ObjectDiameter > 300 ? 2 : 1);
    pen.SetStyle(k >= 2 && !rq.solidErrorPath ? LineStyle::Dot : LineStyle::Solid);
    bool joined = false;
    double prevX = 0, prevY = 0;
    for (const PathLimitPoint& point : PathLimitPoints(*text, k)) {
      double px, py, z;
      Project(point.longitude, point.latitude, px, py, z);
      const bool visible = z > 0;  // not through the Earth as drawn
      // A segment is drawn only when the file joins the point to the previous one and both ends
      // face the viewer.
      if (point.joined && joined && visible) pen.LineIn(col.limit, prevX, prevY, px, py);
      joined = visible;
      prevX = px, prevY = py;
    }
  }
  pen.SetWidth(1);
  pen.SetStyle(LineStyle::Solid);
}

// F: the finder inset.
void Plot::Finder() {
  MapPlotter& map = TheMapPlotter();
  const float ra0 = static_cast<float>(ev.StarRA2000), dec0 = static_cast<float>(ev.StarDec2000);
  // The catalogue chart is used when either catalogue is available; otherwise the PPM chart is
  // used, which needs the star drawn in separately unless its ID is a PPM number.
  if (rq.goffinAvailable || rq.tycho2Available) {
    map.DrawStarChart(ra0, dec0, FinderX, FinderY, FinderScale, 1, 14.0f, -1, 0, -1);
  } else {
    map.DrawPPMChart(ra0, dec0, FinderX, FinderY, FinderScale, 1, 14.0f);
    if (ev.StarID.substr(0, 3) != "PPM") {
      // On the printer, a white disc 12 units wider is drawn under the star to set it off from the
      // chart's stars.
      const int s = FinderStarSize(ev.StarMv, rq.toPrinter);
      if (rq.toPrinter) {
        pen.SetColour(colours::White);
        cv.Circle(FinderX, FinderY, s + 12, true, colours::White);
      }
      pen.SetColour(col.text);
      cv.Circle(FinderX, FinderY, s, true, col.text);
    }
  }
  if (!map.LastProblem().empty() && out.problem.empty()) out.problem = map.LastProblem();
  if (rq.toPrinter) pen.SetWidth(3);
  pen.SetColour(col.targetCircle);
  // The target circle has a radius of 150 units and is centred on the star.
  cv.Circle(FinderX, FinderY, 150, false, col.targetCircle);

  // The object's track over the days before and after, cut at the inset's edge.
  if (ev.HasTrack) {
    // Track index i is day i - 9 from the event date. Pairs (0,1), (2,3) … (10,11) give six
    // day-long dashes from day -9 to day +2, each separated by a day's gap.
    LinePlotter& lines = TheLinePlotter();
    pen.SetColour(col.track);
    auto inside = [&](float x, float y) {
      return std::fabs(x - FinderX) < FinderScale && std::fabs(y - FinderY) < FinderScale;
    };
    for (int i = 0; i <= 10; i += 2) {
      float x1, y1, x2, y2;
      MapPlotter::ProjectToChart(ra0, dec0, FinderX, FinderY, FinderScale, static_cast<float>(ev.TrackRA[i]),
                                 static_cast<float>(ev.TrackDec[i]), x1, y1);
      MapPlotter::ProjectToChart(ra0, dec0, FinderX, FinderY, FinderScale, static_cast<float>(ev.TrackRA[i + 1]),
                                 static_cast<float>(ev.TrackDec[i + 1]), x2, y2);
      // Both ends are tested against the inset's square of half-size FinderScale.
      const bool in1 = inside(x1, y1), in2 = inside(x2, y2);
      float cx, cy;
      if (in1 && in2) {
        lines.AddLinePoint(x1, y1);
        lines.AddLinePoint(x2, y2);
      } else if (in1) {
        // A dash leaving the square is cut at the edge; ClipToPlotEdge works in coordinates
        // centred on the inset, hence the subtraction and add-back.
        ClipToPlotEdge(x1 - FinderX, y1 - FinderY, x2 - FinderX, y2 - FinderY, FinderScale, cx, cy);
        lines.AddLinePoint(x1, y1);
        lines.AddLinePoint(FinderX + cx, FinderY + cy);
      } else if (in2) {
        ClipToPlotEdge(x2 - FinderX, y2 - FinderY, x1 - FinderX, y1 - FinderY, FinderScale, cx, cy);
        lines.AddLinePoint(FinderX + cx, FinderY + cy);
        lines.AddLinePoint(x2, y2);
      }
      // A dash with both ends outside adds no points; EndLine still closes it.
      lines.EndLine();
    }
  }
  pen.SetWidth(1);
  pen.SetFont(8, true, "MS Sans Serif");
  const std::string label = "AstroAtlas " + AtlasChartName(ev.StarRA2000, ev.StarDec2000);
  // The chart's name is centred under the inset, on its bottom edge.
  pen.TextMovedInside(FinderX - pen.TextWidth(label) / 2, FinderY + FinderScale, label, col.text);
  pen.SetBold(false);
}

// P: the large chart of the printed page.
void Plot::PrintedChart() {
  MapPlotter& map = TheMapPlotter();
  const float ra0 = static_cast<float>(ev.StarRA2000), dec0 = static_cast<float>(ev.StarDec2000);
  // The large chart sits below the map, centred at (W/2, W), with a scale one 2.5th of the
  // finder's half-size.
  const float cx = static_cast<float>(W / 2), cy = static_cast<float>(W), j = FinderScale / 2.5f;
  if (rq.goffinAvailable || rq.tycho2Available) map.DrawStarChart(ra0, dec0, cx, cy, j, 5, 8.0f, -1, -1, -1);
  else map.DrawPPMChart(ra0, dec0, cx, cy, j, 5, 8.0f);
  pen.SetWidth(3);
  pen.SetColour(col.targetCircle);
  cv.Circle(cx, cy, 150, false, col.targetCircle);
  pen.SetColour(colours::Red);
  // The red square is the chart's half-size j around its centre.
  cv.Rectangle(cx - j, cy - j, cx + j, cy + j, false, colours::Red);
  pen.SetWidth(1);
}

// ---- Planet view ---------------------------------------------------------------------

void Plot::PlanetView() {
  // Unlike the asteroid view, no site frame or path menus are shown, and local times always are.
  out.asteroidView = false;
  out.siteFrameVisible = false;
  out.helpTopic = kPlanetPlotHelpTopic;
  out.pathMenusVisible = false;
  out.localTimesVisible = true;
  Magnification();
  // The planet view shrinks with magnification: 4 gives 0.5, and 0 or a negative value gives 1.
  // out.effectiveMagnification keeps the value before inversion.
  mem.EffectiveMagnification = 1 / std::sqrt(mem.EffectiveMagnification > 0 ? mem.EffectiveMagnification : 1);
  const float mag = mem.EffectiveMagnification;

  // The label is trimmed because the record's fields are padded; the match is exact.
  const PlanetData* planet = FindPlanet(Trim(ev.ObjectLabel));
  // The time of the event, also when the planet is not one the view knows.
  const double speed = ev.ShadowSpeed > 0 ? ev.ShadowSpeed : std::hypot(ev.X1, ev.Y1);
  // An unknown planet has radius 0, so r is 1 and the time is that of the Earth alone.
  const double R = planet ? planet->radius : 0;
  const double d = speed > 0 ? std::fabs(ev.Y1 * ev.X0 - ev.X1 * ev.Y0) / speed : std::hypot(ev.X0, ev.Y0);
  // Here SiteDistance is the axis's distance from the Earth's centre, not from a site.
  ev.SiteDistance = static_cast<float>(d);
  const double r = R + 1;
  double te0 = 0;
  // Same rule as the asteroid view, with the planet's radius in place of the object's.
  if (d >= r || !(speed > 0)) {
    out.eventTimeText = FormatHoursMinutes(ev.T0) + " UT";
  } else {
    te0 = std::sqrt(r * r - d * d) / speed;
    out.eventTimeText = FormatHoursMinutes(static_cast<float>(ev.T0 - te0)) + " to " +
                        FormatHoursMinutes(static_cast<float>(ev.T0 + te0)) + " UT";
  }
  // A name the table does not hold has no scale: nothing is drawn.
  if (!planet) return;
  // The planet number is set only for planets in the table.
  ev.PlanetNumber = planet->number;

  const double f = planet->flattening;
  // S is canvas units per Earth radius. For example, W = 9000, scale factor 25 and magnification 1
  // give 450.
  const long S = Round(W / 500 * planet->scaleFactor * mag);
  if (S <= 0) return;
  // The disc's offset from the picture's centre is halved except for flattened planets
  // unmagnified.
  const double q = (mag == 1 && f > 0) ? 1 : 2;
  const double cx = Round(W / 2 + ev.X0 * S / q), cy = Round(0.4 * W - ev.Y0 * S / q);
  const double B = ev.SubEarthLatitude / kDeg, P = ev.PolePA / kDeg;
  // fa equals f times cos² of the sub-Earth latitude: the full flattening seen edge-on, and none
  // seen pole-on.
  const double fa = f / 2 * std::cos(2 * B) + f / 2;
  if (rq.toPrinter) pen.SetWidth(2);

  // A flattened outline gets the equator and rings; a round one (Mercury, Venus, Mars, Pluto, or a
  // pole-on view) gets the bright limb and terminator.
  if (fa > 0) {
    double px = 0, py = 0;
    for (int deg = 0; deg <= 360; deg += 3) {
      const double a = deg / kDeg;
      // The radius runs from R·S at 0 degrees to (1 - fa)·R·S at 90, then is turned by the pole's
      // position angle.
      const double rho = (1 - fa / 2 + fa / 2 * std::cos(2 * a)) * R * S;
      const double x = rho * std::cos(a), y = rho * std::sin(a);
      const double X = cx + x * std::cos(P) + y * std::sin(P), Y = cy - y * std::cos(P) + x * std::sin(P);
      if (deg > 0) pen.LineIn(col.planet, px, py, X, Y);
      px = X, py = Y;
    }
    // The outlines are kept in PlotMemory, which is what the plot leaves for the other windows.
    PlanetRingOutlines(*planet, ev.SubEarthLatitude, ev.PolePA, mem.RingX, mem.RingY);
    const size_t n = planet->rings.size();
    // Column 0 is the equator at the planet's radius; the k <= 10 bound keeps within the 11
    // columns.
    for (size_t k = 0; k <= n && k <= 10; ++k) {
      const double rho = R * (k == 0 ? 1 : planet->rings[k - 1]);
      double prevX = 0, prevY = 0;
      for (int i = 0; i <= 180; ++i) {
        const double a = 2 * i / kDeg;
        const double xp = rho * std::sin(a), yp = rho * std::cos(a) * std::sin(B);
        const double X = cx + S * mem.RingX[i][k], Y = cy - S * mem.RingY[i][k];
        // A ring's segment is drawn where it lies outside the disc, and across the disc for i from
        // 45 to 135 (90 to 270 degrees).
        if (i > 0 && (std::hypot(xp, yp) >= R || (i >= 45 && i <= 135)))
          pen.LineIn(k == 0 ? col.equator : col.ring, prevX, prevY, X, Y);
        prevX = X, prevY = Y;
      }
    }
  } else {
    // h1 is the bright limb's angle in DrawArc's frame, folded into 0 to 360, and h2 the opposite
    // angle. For example, a bright limb PA of 90 gives h1 = 90 and h2 = 270.
    double h1 = 180 - ev.BrightLimbPA;
    if (h1 < 0) h1 += 360;
    double h2 = h1 + 180;
    if (h2 > 360) h2 -= 360;
    auto arc = [&](double from, double to, Colour c) {
      pen.SetColour(c);
      DrawArc(cv, cx, cy, R * S, from, to);
    };
    // DrawArc runs counterclockwise, so h2 to h1 is the bright half and h1 to h2 the rest.
    arc(h2, h1, col.brightLimb);
    arc(h1, h2, col.planet);
    // The terminator is a half ellipse whose width is cos(phase) of the radius, turned to face the
    // bright limb.
    const double b = (90 - h1) / kDeg;
    double px = 0, py = 0;
    for (int deg = 0; deg <= 180; deg += 5) {
      const double a = deg / kDeg;
      const double x2 = R * S * std::sin(a) * std::cos(ev.PlanetPhase / kDeg), y2 = R * S * std::cos(a);
      const double X = x2 * std::cos(b) + cx + y2 * std::sin(b), Y = cy - y2 * std::cos(b) + x2 * std::sin(b);
      if (deg > 0) pen.LineIn(col.brightLimb, px, py, X, Y);
      px = X, py = Y;
    }
  }

  // The Earth before and after.
  const double te = te0 > 0 ? te0 : ev.MaxDuration / 7200.0 * planet->durationFactor;
  // When the axis misses the disc, te is half the maximum duration in hours, scaled: 120 s with
  // factor 1 gives 1/60 h.
  pen.SetColour(col.text);
  pen.SetWidth(2);
  MapPlotter& map = TheMapPlotter();
  map.SetMagnifiedView(false);
  const float lon = static_cast<float>(EastLongitude180(Val(rq.plotLongitude))),
              lat = static_cast<float>(Val(rq.plotLatitude));
  // Side -1 is the Earth at T0 - te and side +1 at T0 + te, drawn at S, one Earth radius, and
  // turned by 15 degrees per hour.
  for (int side = -1; side <= 1; side += 2) {
    // The Earth is placed opposite the shadow's offset, with y already flipped for the canvas.
    const double ex = -(ev.X0 + side * ev.X1 * te) * S, ey = (ev.Y0 + side * ev.Y1 * te) * S;
    map.DrawEarth(static_cast<int32_t>(S), static_cast<int32_t>(Round(cx + ex)), static_cast<int32_t>(Round(cy + ey)),
                  static_cast<float>(ev.SubStarLongitude - side * 15 * te), static_cast<float>(ev.StarDecOfDate * kDeg),
                  static_cast<float>(ev.SubSolarLongitude - side * 15 * te), ev.SunDec, lon, lat, -1, 0);
    pen.SetColour(col.text);
    pen.SetFont(12, pen.font().bold);
    // The time goes on the side nearer the planet's row: above an Earth drawn below the centre,
    // below one drawn above it.
    const double v = ey > 0 ? -1 : 1;
    // The time of an Earth the picture shows, whole inside the picture: moved in from an edge
    // that would cut it.
    const double earthX = cx + ex, earthY = cy + ey;
    // Only an Earth whose bounding square meets the picture is labelled.
    if (earthX + S >= 0 && earthX - S <= W && earthY + S >= 0 && earthY - S <= H)
      DrawLabelMovedInside(cv, earthX, earthY + v * (pen.TextHeight("H") + S), FormatSexagesimal(ev.T0 + side * te, 2, 0));
  }
  pen.SetFont(10, pen.font().bold);

  // The limit lines.
  const double theta = speed > 0 ? std::atan2(ev.Y1, ev.X1) : 0;
  // t1 moves 10000 canvas units along the track each way. For example, S = 450 and speed 0.5 give
  // 44.4 h.
  const double t1 = speed > 0 ? 10000 / speed / S : 0;
  double refX, refY, w;
  // With a duration factor of 1, the lines are the edges of the Earth's path past the planet, one
  // Earth radius either side. Otherwise they pass through the planet's centre, the planet's radius
  // either side.
  if (planet->durationFactor == 1) refX = cx, refY = cy, w = 1;
  else refX = cx + S * ev.X0, refY = cy - S * ev.Y0, w = R;
  const double e1x = refX - (ev.X0 - ev.X1 * t1) * S, e1y = refY + (ev.Y0 - ev.Y1 * t1) * S;
  const double e2x = refX - (ev.X0 + ev.X1 * t1) * S, e2y = refY + (ev.Y0 + ev.Y1 * t1) * S;
  // (ox, oy) is the perpendicular offset, with y negated for the canvas.
  const double ox = w * S * std::cos(theta - kPi / 2), oy = -w * S * std::sin(theta - kPi / 2);
  pen.SetWidth(1);
  pen.SetStyle(LineStyle::Dot);
  pen.LineIn(col.geocentric, e1x + ox, e1y + oy, e2x + ox, e2y + oy);
  pen.LineIn(col.geocentric, e1x - ox, e1y - oy, e2x - ox, e2y - oy);
  pen.SetStyle(LineStyle::Solid);
}

// ---- Data panel ----------------------------------------------------------------------

void Plot::PrintTextAt(int column, double line, const std::string& text, int indent) {
  // Columns start at thirds of the width; the indent is counted in space widths, and a negative
  // indent counts as none.
  const double x = W * column / 3 + pen.TextWidth(std::string(static_cast<size_t>(std::max(0, indent)), ' '));
  // Lines are 0.9 of the text's height apart, measured in the current font.
  const double y = pen.TextHeight(text) * line * 0.9;
  pen.Text(x, y, text, col.text);
}

void Plot::Panel() {
  pen.SetFont(8, false, "MS Sans Serif");
  // The band holds eight line breaks of text: nine lines.
  const double B = Round(0.88 * 9 * pen.TextHeight("H"));
  pen.SetColour(col.text);
  // The band is filled with the panel colour over the map's top.
  cv.Rectangle(0, 0, W, B, true, col.panel);

  pen.SetFont(12, true, "Courier New");
  // The title made smaller where the picture is too narrow for it.
  const std::string title = Latin1ToUtf8(Trim(ev.ObjectLabel) + " occults " + Trim(ev.StarID)) + " on " +
                            ev.EventDateText + "at " + out.eventTimeText;
  Font titleFont = pen.font();
  // Shrinks the title font until it fits within one space's width of the picture's width.
  FitFontToWidth(cv, titleFont, {title}, W - pen.TextWidth(" "));
  pen.SetFont(titleFont.pointSize, titleFont.bold);
  PrintTextAt(0, 0, title, 1);
  pen.SetFont(10, true);
  // The underline sits 0.86 of a line down, under the text PrintTextAt just drew.
  auto underlined = [&](int column, double line, const std::string& text, int indent) {
    PrintTextAt(column, line, text, indent);
    const double y = pen.TextHeight(text) * line * 0.9 + pen.TextHeight(text) * 0.86;
    const double x = W * column / 3 + pen.TextWidth(std::string(static_cast<size_t>(indent), ' '));
    pen.LineIn(col.text, x, y, x + pen.TextWidth(text), y);
  };
  underlined(0, 1.4, "Star (2000):", 1);
  if (ev.IsPlanet || ev.IsPlanetMoon) underlined(2, 1.4, "Planet:", 7);
  else underlined(2, 1.4, "Asteroid:", 6);
  // Printed panels use bold text and screen panels normal text.
  pen.SetFont(8, rq.toPrinter);

  const std::string q = "\"";
  std::string mv = "Mv = " + PanelNumber(ev.StarMv, 1);
  // 90 is the record's "no second magnitude" value, so any Mp of 20 or more is left out.
  if (ev.StarMp < 20) mv += "    Mp = " + PanelNumber(ev.StarMp, 1);
  PrintTextAt(0, 3, mv, 2);
  PrintTextAt(0, 4, "RA =  " + ev.StarRAText, 2);
  PrintTextAt(0, 5, "Dec = " + ev.StarDecText, 1);
  PrintTextAt(2, 3, "Mag = " + PanelNumber(ev.ObjectMag, 1), 7);
  // One arcsecond at 1 AU spans 725.3 km, so 100 km at 2 AU show as 0.069".
  const double apparent = ev.ObjectDistance != 0 ? ev.ObjectDiameter / 725.3 / ev.ObjectDistance : 0;
  PrintTextAt(2, 4, "Dia = " + PanelNumber(ev.ObjectDiameter, 0) + "km, " + PanelNumber(apparent, 3) + q, 7);
  PrintTextAt(2, 5, "Parallax = " + PanelNumber(ev.ObjectDistance != 0 ? 8.794 / ev.ObjectDistance : 0, 3, false) + q,
              2);
  PrintTextAt(2, 6, "Hourly dRA = " + HourlyMotionText(ev.HourlyDRA, 3) + "s", 0);
  PrintTextAt(2, 7, "dDec = " + HourlyMotionText(ev.HourlyDDec, 2) + q, 6);
  PrintTextAt(1, 2, "Max Duration = " + PanelNumber(ev.MaxDuration, 1) + " secs", 0);
  // Drops under half a magnitude get two decimals.
  PrintTextAt(1, 3, "Mag Drop =  " + PanelNumber(ev.MagnitudeDrop, ev.MagnitudeDrop < 0.5f ? 2 : 1), 4);
  PrintTextAt(1, 4, "Sun :   Dist = " + PanelNumber(ev.SunElongation, 0) + " deg", 0);
  // Moon values come from MoonCircumstances, computed before the view was drawn.
  PrintTextAt(1, 5, "Moon:   Dist = " + PanelNumber(mem.MoonDistance, 0) + " deg", 0);
  PrintTextAt(1, 6, "illum = " + PanelNumber(mem.MoonIllumination, 0) + "%", 7);
  PrintTextAt(0, 7,
              "Plot for Long " + PanelNumber(Val(rq.plotLongitude), 1) + "  Lat " +
                  PanelNumber(Val(rq.plotLatitude), 1) + out.uncertaintyText,
              0);

  pen.LineIn(col.text, 0, B, W, B);
  // A planet's moon is not a trans-Neptunian object however far it is.
  if (!ev.IsPlanet && !ev.IsPlanetMoon && ev.ObjectDistance > 6) {
    // Written just below the band for objects that are neither planets nor moons and are farther
    // than 6 AU.
    pen.SetFont(10, true);
    pen.Text(100, B, "Trans-Neptunian Object", col.text);
    pen.SetFont(8, false);
  }
  // The version tag sits 1.5 lines above the bottom edge.
  pen.Text(100, H - 1.5 * pen.TextHeight(rq.versionTag), rq.versionTag, col.text);
}

}  // namespace

// ---- Public operations -----------------------------------------------------------------

std::vector<PathLimitPoint> PathLimitPoints(const std::string& pathFile, int k) {
  std::vector<PathLimitPoint> out;
  // Each line contributes at most one point for column k, so the points follow the file's order
  // and its runs.
  const std::vector<std::string> lines = SplitLines(pathFile);
  bool latitudeLimits = false, joined = false;
  // The first point is never joined, because joined starts false; -500 only gives the jump tests a
  // value.
  double prevLon = -500, prevLat = -500;
  for (size_t li = 0; li < lines.size(); ++li) {
    std::string line = lines[li];
    // Any line with an L is a sub-header: column 59 selects the layout, and the line after it is
    // parsed in its place, even if it is short.
    if (line.find('L') != std::string::npos) {  // a sub-header: the next line stands in its place
      latitudeLimits = line.size() >= 59 && line[58] == 'a';
      // A sub-header on the last line ends the list.
      if (++li >= lines.size()) break;
      line = lines[li];
    } else if (line.size() < 11) {
      continue;
    }
    // Column k occupies characters 56 + 11k to 65 + 11k; a field with "**" or "..", or a blank
    // one, gives no point.
    const std::string field = Chars(line, 56 + 11 * k, 65 + 11 * k);
    if (field.find("**") != std::string::npos || field.find("..") != std::string::npos || Trim(field).empty())
      continue;
    // A row whose step holds ".." repeats the previous place, still joined.
    double lon = prevLon, lat = prevLat;
    if (latitudeLimits) {  // stepped in longitude: the limits are latitudes
      const std::string step = Chars(line, 4, 13);
      if (step.find("..") == std::string::npos) {
        lon = ParseSexagesimal(step) * kDeg;
        // Column 56 is blanked before the latitude is read.
        if (line.size() >= 56) line[55] = ' ';
        lat = ParseSexagesimal(Chars(line, 56 + 11 * k, 65 + 11 * k)) * kDeg;
        // Angles are kept in degrees (the parse times kDeg). A longitude jump of 50 to 300 degrees
        // breaks the line; a wrap near 360 keeps it joined.
        const double jump = std::fabs(lon - prevLon);
        if (jump > 50 && jump < 300) joined = false;
      }
    } else {  // stepped in latitude: the limits are longitudes
      const std::string step = Chars(line, 17, 26);
      if (step.find("..") == std::string::npos) {
        lon = ParseSexagesimal(field) * kDeg;
        // Characters 16 to 25 hold the latitude, so they overlap the step field checked from 17.
        lat = ParseSexagesimal(Chars(line, 16, 25)) * kDeg;
        // A latitude jump over 50 degrees breaks the line.
        if (std::fabs(lat - prevLat) > 50) joined = false;
      }
    }
    out.push_back({lon, lat, joined});
    // Every later point is joined unless one of the jump tests above breaks it.
    joined = true;
    prevLon = lon, prevLat = lat;
  }
  return out;
}

std::string FormatHoursMinutes(float hours) {
  // A time that is no number, or years away, has no hours and minutes to show.
  if (!(std::fabs(hours) < 1e6f)) return "..h ..m";
  // Adds half a minute so the truncating floors below round to the nearest minute.
  float h = hours + 1.0f / 120;
  std::string marker;
  // A negative time is shown on the previous day with a marker after the hours: -0.5 gives "23-h
  // 30m". Times past 24 are not wrapped: 25.2 gives "25h 12m".
  if (h < 0) {
    h += 24;
    marker = "-";
  }
  const long H = static_cast<long>(std::floor(h));
  const long M = static_cast<long>(std::floor((h - H) * 60));
  return std::to_string(H) + marker + "h " + std::to_string(M) + "m";
}

void MoonCircumstances(const CurrentEvent& ev, double& moonDistance, float& moonIllumination) {
  // The Moon and the Sun are taken at the event's T0.
  const double jd = ev.EventJD + ev.T0 / 24.0;
  float mra = 0, mdec = 0;
  LunarPosition(jd, mra, mdec);
  double sra = 0, sdec = 0;
  SunPosition(jd, 3, sra, sdec);
  // E is the Sun–Moon elongation in radians; the star distance is converted to degrees.
  const double E = AngularSeparation(sra, mra, sdec, mdec);
  moonDistance = AngularSeparation(mra, ev.StarRA2000, mdec, ev.StarDec2000) * kDeg;
  // The illuminated fraction is (1 - cos E)/2 as a percent: E = 90 degrees gives 50.
  moonIllumination = static_cast<float>((1 - std::cos(E)) * 50);
}

void ClipToPlotEdge(float insideX, float insideY, float outsideX, float outsideY, float halfSize, float& crossX,
                    float& crossY) {
  // All coordinates are relative to the square's centre; g points from the outside point toward
  // the inside one.
  float gx = insideX - outsideX, gy = insideY - outsideY;
  // A zero component is replaced with 1e-6 so the divisions below stay finite.
  if (gx == 0) gx = 1e-6f;
  if (gy == 0) gy = 1e-6f;
  // tx and ty are the fractions of g at which x, or y, reaches the edge on the outside point's
  // side.
  const float tx = (Sign(outsideX) * halfSize - outsideX) / gx;
  const float ty = (Sign(outsideY) * halfSize - outsideY) / gy;
  float t;
  // tx is taken when it falls in range and its crossing's y lies within the square; otherwise ty
  // is used. For example, inside (0,0), outside (20,5) and half-size 10 give tx 0.5 and a crossing
  // at (10, 2.5).
  if (tx >= 0 && tx <= 1) {
    if (ty < 0 || ty > 1) t = tx;
    else t = std::fabs(outsideY + tx * gy) < halfSize ? tx : ty;
  } else {
    t = ty;
  }
  crossX = outsideX + t * gx;
  crossY = outsideY + t * gy;
}

int PathQuadrant(const CurrentEvent& ev) {
  // Where the track crosses x = 0; a track running north-south passes there at Y0.
  const double yc = ev.X1 != 0 ? ev.Y0 - ev.X0 * ev.Y1 / ev.X1 : ev.Y0;
  // Equal signs of X1 and Y1 give quadrant 2 above the origin and 1 below; opposite signs give 0
  // above and 3 below. Sign(0) is 0, so a track with X1 = 0 and Y1 ≠ 0 takes the second pair. For
  // example, X0 = -0.5, Y0 = 0.2, X1 = 1, Y1 = 0.5 give yc 0.45 and quadrant 2.
  if (Sign(ev.Y1) == Sign(ev.X1)) return yc > 0 ? 2 : 1;
  return yc > 0 ? 0 : 3;
}

std::string PlotBoxRefusal(PlotBox box, std::string_view name, std::string_view text, std::string_view previous) {
  struct Range {
    double lo, hi;
    const char* what;
  };
  // Indexed by PlotBox: longitude, latitude, the two uncertainties, position angle and augment
  // factor, in that order.
  static const Range kRanges[] = {
      {kEastLongitudeLowest, kEastLongitudeHighest, "a longitude lies between -180 and 360 degrees"},
      {-kSiteLatitudeLimit, kSiteLatitudeLimit, "a latitude lies between -90 and 90 degrees"},
      {0, 648000, "an uncertainty lies between 0 and 648000 arcseconds (180 degrees)"},
      {0, 648000, "an uncertainty lies between 0 and 648000 arcseconds (180 degrees)"},
      {-360, 360, "a position angle lies between -360 and 360 degrees"},
      {1, std::numeric_limits<double>::infinity(), "the uncertainty is augmented by a factor of 1 or more"},
  };
  const Range& r = kRanges[static_cast<int>(box)];
  const std::optional<double> v = FiniteNumberField(text);
  // Ranges are inclusive; an empty result means the value is accepted.
  if (v && *v >= r.lo && *v <= r.hi) return "";
  const std::string kept = ".\nThe previous value \"" + std::string(previous) + "\" is kept.";
  // Text that is not a finite number gets the general message with its full stop removed, so the
  // kept-value sentence can follow.
  if (!v) {
    std::string m = BoxFieldMessage(name, text, "is not a number");
    m.pop_back();  // its full stop: the kept value follows
    return m + kept;
  }
  return "The " + std::string(name) + " box holds \"" + std::string(text) + "\", but " + r.what + kept;
}

std::string BlankViewSiteNote(std::string_view longitude, std::string_view latitude) {
  const bool lon = Trim(longitude).empty(), lat = Trim(latitude).empty();
  // Returns no note when both boxes hold text.
  if (!lon && !lat) return "";
  const std::string boxes = lon && lat ? "The Plot for Longitude and Latitude boxes are empty"
                            : lon      ? "The Plot for Longitude box is empty"
                                       : "The Latitude box is empty";
  return boxes + ": the map is centred on longitude " + (lon ? "0" : Trim(longitude)) + ", latitude " +
         (lat ? "0" : Trim(latitude)) + ".";
}

int FinderStarSize(float starMv, bool toPrinter) {
  // No star is brighter than the Sun (-26.7): a brighter magnitude is drawn as the Sun's
  // would be, and one that is no number as the faintest star.
  if (std::isnan(starMv)) return 4;
  starMv = std::max(starMv, -27.0f);
  double s;
  // Brighter stars get larger discs. On screen, Mv 8 gives 28 and Mv 3 gives 69; on the printer,
  // Mv 8 gives 26. Faint stars such as Mv 14 fall below zero and are raised to 4.
  if (starMv > 5) s = toPrinter ? 10 + 8 * (10 - starMv) : 10 + 9 * (10 - starMv);
  else s = toPrinter ? 25 + 5 * (10 - starMv) : 20 + 7 * (10 - starMv);
  return static_cast<int>(std::max(4.0, RoundHalfEven(s)));
}

void DrawArc(Canvas& cv, double cx, double cy, double r, double from, double to) {
  // An end that is not finite makes the span non-finite, and nothing is drawn.
  const double span = FoldInto(to - from, 0.0, HUGE_VAL, 360.0);
  if (!std::isfinite(span)) return;  // an end that is no angle: nothing to draw
  // A point every 2 degrees, for at most 64 turns.
  const int steps = static_cast<int>(std::clamp(span / 2, 2.0, 180.0 * 64));
  std::vector<Canvas::Vertex> pts;
  for (int i = 0; i <= steps; ++i) {
    // Angles are in degrees, counterclockwise from the +x axis.
    const double a = (from + span * i / steps) / 57.2957795130825;
    // y is subtracted because canvas y grows downward.
    pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  cv.Polyline(pts);
}

// The name comparison is exact and case-sensitive; any other name gives nullptr, and PlanetView
// then draws only the time.
const PlanetData* FindPlanet(std::string_view name) {
  for (const PlanetData& p : Planets())
    if (name == p.name) return &p;
  return nullptr;
}

void PlanetRingOutlines(const PlanetData& planet, float subEarthLatitude, float polePA, float ringX[181][11],
                        float ringY[181][11]) {
  const double B = subEarthLatitude / kDeg, P = polePA / kDeg;
  // Columns past n are left as they were.
  const size_t n = std::min<size_t>(planet.rings.size(), 10);
  // Each outline has 181 points 2 degrees apart, in Earth radii; PlanetView multiplies them by S.
  for (size_t k = 0; k <= n; ++k) {
    const double rho = planet.radius * (k == 0 ? 1 : planet.rings[k - 1]);
    for (int i = 0; i <= 180; ++i) {
      const double a = 2 * i / kDeg;
      const double xp = rho * std::sin(a), yp = rho * std::cos(a) * std::sin(B);
      // The circle is flattened by sin of the sub-Earth latitude, then turned by the pole's
      // position angle.
      ringX[i][k] = static_cast<float>(yp * std::sin(P) + xp * std::cos(P));
      ringY[i][k] = static_cast<float>(-xp * std::sin(P) + yp * std::cos(P));
    }
  }
}

std::string PanelNumber(double v, int decimals, bool leadingZero) { return FormatFixed(v, decimals, leadingZero); }

std::string HourlyMotionText(double v, int decimals) {
  const std::string s = FormatFixed(v, decimals, false);
  // Values under 1000 come back as formatted; larger ones get thousands commas, so "-12345.678"
  // becomes "-12,345.678".
  if (std::fabs(v) < 1000) return s;
  const bool negative = s[0] == '-';
  // A number with no point groups all its digits and appends nothing.
  const size_t point = std::min(s.find('.'), s.size());
  const std::string digits = s.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (negative ? "-" : "") + grouped + s.substr(point);
}

EventPlotResult PlotEvent(Canvas& surface, const PlotRequest& request, CurrentEvent& ev, PlotMemory& memory) {
  EventPlotResult out;
  Plot p(surface, request, ev, memory, out);
  p.W = surface.Width();
  p.H = surface.Height();
  // Computed first, so the panel's Moon lines use this event's values.
  MoonCircumstances(ev, memory.MoonDistance, memory.MoonIllumination);
  p.col = ColourSet(request.toPrinter, request.plotInColour, request.printInColour);
  LinePlotter& lines = TheLinePlotter();
  MapPlotter& map = TheMapPlotter();
  // The shared plotters are bound to this canvas for the call and released at the end.
  lines.SetLineSurface(surface);
  // Only the screen is cleared; a printer page is drawn on as given.
  if (!request.toPrinter) surface.Clear(request.plotInColour ? colours::Black : colours::White);
  map.SetMapSurface(surface, request.toPrinter);
  map.SetPlotColour(request.plotInColour);
  map.SetPrintColour(request.printInColour);
  // Cleared so a view that returns early still reports no plot and no uncertainty text.
  out.isPlotted = false;
  out.uncertaintyText.clear();
  p.pen.SetFont(8, false, "MS Sans Serif");
  p.pen.SetColour(p.col.text);

  // Non-planets and planet digit 9 use the asteroid view.
  if (!ev.IsPlanet || ev.PlanetDigit == 9) p.AsteroidView();
  else p.PlanetView();
  // The panel runs last, because its title and site line use the event time and uncertainty text
  // that the views set.
  p.Panel();

  // The event file remembers the last object and star plotted.
  if (request.eventFile) {
    request.eventFile->LastObjectLabel = ev.ObjectLabel;
    request.eventFile->LastStarID = ev.StarID;
  }
  ev.PlotDrawn = true;
  // Unbinds both shared plotters so neither keeps a reference to the surface after return.
  lines.ClearLineSurface();
  map.ClearMapSurface();
  return out;
}

}  // namespace tarven
