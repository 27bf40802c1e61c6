/*
 * Draws one frame of a planet with its moons, orbits, rings or phase, and a star passing it, and
 * supplies the pieces a moons window needs around that drawing. InitialisePlotObject fits the
 * star's offset from the planet over three days into a StarTrack; DrawMoonsFrame evaluates that
 * track at the frame's time through Polynomial. AnimationOf gives the step and duration of the
 * frames, and MoonsFrameJulianDay turns the date boxes plus a frame's time into its Julian day.
 * CheckMoonsBoxes should pass before those boxes are read. ScaleBarFor and MoonsPaletteFor feed
 * the drawing its scale bar and colours.
 */
#include "display/moon_orbits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "display/event_plot.h"

namespace tarven {

namespace {

// Degrees per radian, so dividing degrees by it gives radians; kArcsecPerRadian (about 206265)
// turns radian offsets into arcseconds.
constexpr double kDeg = 57.2957795130825;
constexpr double kPi = 3.14159265358979323846;
constexpr double kArcsecPerRadian = 57.2957795130825 * 3600;
constexpr int kMostMoons = 20;

// Ring radii of a planet, or none when FindPlanet knows no such name; DrawMoonsFrame multiplies
// each by the disc radius R.
std::vector<float> RingsOf(const char* name) {
  const PlanetData* p = FindPlanet(name);
  return p ? p->rings : std::vector<float>();
}

// Folds an angle into -pi..pi; fmod keeps the sign, so 3pi/2 becomes -pi/2 and -3pi/2 becomes
// pi/2.
double WrapPi(double a) {
  a = std::fmod(a, 2 * kPi);
  if (a > kPi) a -= 2 * kPi;
  if (a < -kPi) a += 2 * kPi;
  return a;
}

// The universal time of a frame turned into dynamical time for the ephemerides.
double DynamicalTime(double jdUT) { return jdUT + DeltaTSecondsOfMonth(jdUT) / 86400.0; }

// The fitted offset at t days from the plot date.
double Polynomial(const double c[3], double t) { return c[0] + c[1] * t + c[2] * t * t; }

// A point of a plane figure (u along the projected major axis, v along the minor axis
// towards position angle p, twips) on the canvas.
void PlanePoint(double cx, double cy, double p, double u, double v, double& x, double& y) {
  // Turns (u, v) by the position angle p; at p = 0 a positive u goes left, the side marked E, and
  // a positive v goes up.
  x = cx - u * std::cos(p) - v * std::sin(p);
  y = cy - v * std::cos(p) + u * std::sin(p);
}

// One segment of a ring or orbit, hidden where it passes behind the planet's disc (the
// circle of radius R about the centre): `beyond` when its end point lies on the far half.
void HiddenSegment(Canvas& cv, double x1, double y1, double d1, double x2, double y2, double d2, bool beyond,
                   double R) {
  // A segment is drawn whole unless it lies on the far half and touches the disc.
  if (!beyond || (d1 > R && d2 > R)) {
    cv.Line(x1, y1, x2, y2);
    return;
  }
  if (d1 <= R && d2 <= R) return;
  // Cuts the segment where its distance reaches R, taken as linear between the ends: d1 = 50, d2 =
  // 150, R = 100 gives f = 0.5. Only the part outside the disc is drawn.
  const double f = (R - d1) / (d2 - d1);
  const double xf = x1 + f * (x2 - x1), yf = y1 + f * (y2 - y1);
  if (d1 > R) cv.Line(x1, y1, xf, yf);
  else cv.Line(xf, yf, x2, y2);
}


Font TextFont(double size, bool bold) {
  Font f;
  f.family = "Arial";
  f.pointSize = size;
  f.bold = bold;
  return f;
}

}  // namespace

// Built on the first call and shared afterwards; there is no entry for planet 3.
const std::vector<MoonsPlanet>& MoonsPlanets() {
  static const std::vector<MoonsPlanet> table = {
      {1, "M&ercury", "", "Mercury", 3.3628256f, 0, 2, {}},
      {2, "&Venus", "", "Venus", 8.440841754f, 0, 2, {}},
      {4, "&Mars", "F2", "Satellites of Mars", 4.6836844f, 0, 2, {}},
      {5, "&Jupiter", "F3", "Satellites of Jupiter", 98.4417948f, 0.064809f, 0.5f, RingsOf("Jupiter")},
      {6, "&Saturn", "F4", "Satellites of Saturn", 82.7260374f, 0.10762f, 0.5f, RingsOf("Saturn")},
      {7, "&Uranus", "F5", "Satellites of Uranus", 35.0203462f, 0.03f, 4, RingsOf("Uranus")},
      {8, "&Neptune", "F6", "Satellites of Neptune", 33.5042606f, 0.0259f, 2.5f, RingsOf("Neptune")},
      {9, "&Pluto", "F7", "Satellites of Pluto", 1.62689f, 0, 25, {}},
  };
  return table;
}

// A linear search; nullptr for a number not in the table.
const MoonsPlanet* FindMoonsPlanet(int16_t number) {
  for (const MoonsPlanet& p : MoonsPlanets())
    if (p.number == number) return &p;
  return nullptr;
}

// Takes the planet's places at the plot date and one day either side, with each UT turned into
// dynamical time. Returns false as soon as one place fails, leaving the track reset.
bool InitialisePlotObject(double raStar, double decStar, double plotDate, int16_t planet, StarTrack& track) {
  track = StarTrack();
  double ra[3], dec[3];
  for (int i = 0; i < 3; ++i) {
    double distance = 0;
    if (!PlanetEphemeris(DynamicalTime(plotDate - 1 + i), planet, 1e-7f, 2, 0, ra[i], dec[i], distance)) return false;
  }
  // The quadratic through the offsets at t = -1, 0 and +1 day.
  auto fit = [](double o0, double o1, double o2, double c[3]) {
    // Passes through the three points: offsets 1, 3, 7 give c = {3, 3, 1}, which yields 1 at t =
    // -1 and 7 at t = +1.
    c[0] = o1;
    const double A = o0 - c[0], B = o2 - c[0];
    c[2] = (A + B) / 2;
    c[1] = B - c[2];
  };
  // The offsets are star minus planet. WrapPi keeps a star near 0h and a planet near 24h from
  // being 2pi apart. Right ascension is not scaled by cos(dec) here; DrawMoonsFrame does that.
  fit(WrapPi(raStar - ra[0]), WrapPi(raStar - ra[1]), WrapPi(raStar - ra[2]), track.ra);
  fit(decStar - dec[0], decStar - dec[1], decStar - dec[2], track.dec);
  return true;
}

// Solves Kepler's equation E - e sin E = M by Newton steps. A non-finite M counts as 0, a negative
// or NaN e counts as 0, and e is capped at 0.99. Above e = 0.8 the iteration starts at pi or -pi,
// taking the sign of sin M. It stops after 50 steps or when a step is no larger than 1e-4.
void TrueAnomaly_Radius(float meanAnomaly, float e, float& equationOfCentre, float& radiusVector) {
  if (!std::isfinite(meanAnomaly)) meanAnomaly = 0;
  if (!(e >= 0)) e = 0;  // NaN too
  e = std::min(e, 0.99f);
  float E = e > 0.8f ? static_cast<float>(kPi) * (std::sin(meanAnomaly) >= 0 ? 1.0f : -1.0f) : meanAnomaly;
  for (int step = 0; step < 50; ++step) {
    const float dE = (meanAnomaly - E + e * std::sin(E)) / (1 - e * std::cos(E));
    E += dE;
    if (std::fabs(dE) <= 0.0001f) break;
  }
  // The equation of centre is the true anomaly minus M, wrapped to -pi..pi. The radius is in units
  // of the semi-major axis, so e = 0 gives 0 and 1.
  const float nu = 2 * std::atan2(std::sqrt(1 + e) * std::sin(E / 2), std::sqrt(1 - e) * std::cos(E / 2));
  float c = nu - meanAnomaly;
  c = static_cast<float>(WrapPi(c));
  equationOfCentre = c;
  radiusVector = 1 - e * std::cos(E);
}

int64_t Animation::FrameCount() const {
  // A duration that is zero, negative or NaN gives one frame.
  if (!(duration > 0)) return 1;
  // A duration of any size is taken (the animation runs until Stop); the count is held to
  // what an integer keeps.
  constexpr double kMostFrames = 1e15;
  // Frames come at 0, interval, 2 x interval and so on, up to the duration. The 1e-9 keeps floor
  // from falling one short: 0.3 / 0.1 is 2.9999999999999996, which would give 3 frames instead of
  // 4.
  return static_cast<int64_t>(std::min(std::floor(duration / interval * (1 + 1e-9)), kMostFrames)) + 1;
}

Animation AnimationOf(const std::string& duration, const std::string& interval, bool toPrinter) {
  Animation a;
  a.duration = std::fabs(Val(duration));
  a.interval = std::fabs(Val(interval));
  // Also catches NaN, since !(NaN >= 0.001) holds.
  if (!(a.interval >= 0.001)) a.interval = 0.001;
  a.orbitStep = 3;
  // The printer gets one frame and orbits stepped every degree instead of every 3.
  if (toPrinter) {
    a.duration = 0;
    a.orbitStep = 1;
  }
  return a;
}

ScaleBar ScaleBarFor(double fifthWidthArcsec) {
  ScaleBar bar;
  // The fifth of the width, rounded and clamped to 0..1e9, with 0 for a value that is not finite.
  // It is then rounded down to a neat length.
  const double rounded = RoundHalfEven(fifthWidthArcsec);
  long n = std::isfinite(rounded) ? static_cast<long>(std::clamp(rounded, 0.0, 1e9)) : 0;
  bool minutes = false;
  // Examples: 17 becomes 15; 23 becomes 20; 137 becomes 135, then 130, then 120 and is labelled "
  // 2'". 20 stays as it is, because each test is strictly greater than.
  if (n > 10) n -= n % 5;
  if (n > 20) n -= n % 10;
  if (n > 120) {
    n -= n % 60;
    minutes = true;
  }
  bar.arcsec = static_cast<int>(n);
  bar.label = std::to_string(minutes ? n / 60 : n);
  bar.label.insert(bar.label.begin(), ' ');
  bar.label.push_back(minutes ? '\'' : '"');
  return bar;
}

MoonsPalette MoonsPaletteFor(bool toPrinter, bool plotInColour, bool printInColour) {
  MoonsPalette p;
  const Colour black = colours::Black, grey = Colour::Rgb(180, 180, 180);
  // Three cases: screen in colour, printer in colour, and otherwise black with grey. The last
  // value is true on the screen and false on the printer in every branch.
  if (!toPrinter && plotInColour) {
    p = {Colour::Rgb(255, 255, 0),   Colour::Rgb(150, 0, 0),     Colour::Rgb(120, 120, 120),
         Colour::Rgb(0, 150, 150),   Colour::Rgb(150, 50, 250),  Colour::Rgb(255, 255, 255),
         Colour::Rgb(210, 105, 30),  Colour::Rgb(0, 200, 0),     Colour::Rgb(200, 200, 0),
         colours::Black,             true};
  } else if (toPrinter && printInColour) {
    p = {black, black, black, Colour::Rgb(0, 50, 250), black, black, grey, black, Colour::Rgb(250, 100, 0),
         colours::White, false};
  } else {
    p = {black, black, black, black, black, black, grey, black, black, colours::White, !toPrinter};
  }
  return p;
}

// Boxes are checked in this order and the first fault is returned with its object name. Year,
// Month and Day may not be blank; Hour, Duration and Interval may be.
BoxProblem CheckMoonsBoxes(const MoonsBoxes& b) {
  constexpr double kAny = std::numeric_limits<double>::infinity();
  const struct {
    const char* box;  // its object name
    const char* name;
    const std::string& text;
    double lo, hi;
    bool whole, blankAllowed;
  } boxes[] = {
      {"txtYear", "Year", b.year, -9999, 9999, true, false},
      {"txtMonth", "Month", b.month, 1, 12, true, false},
      {"txtDay", "Day", b.day, 1, kAny, false, false},
      {"txtHour", "Hour", b.hour, 0, 24, false, true},
      {"txtDuration", "Duration", b.duration, 0, kAny, false, true},
      {"txtInterval", "Interval", b.interval, 0, kAny, false, true},
  };
  for (const auto& x : boxes) {
    const std::string empty =
        x.blankAllowed ? "" : "The " + std::string(x.name) + " box is empty: the drawing needs the date.";
    if (std::string message = NumberBoxProblem(x.name, x.text, x.lo, x.hi, x.whole, empty); !message.empty())
      return {std::move(message), x.box};
  }
  // The day within its month (with its fraction: 28.5 is noon of the 28th).
  const int year = CutToWhole<int>(Val(b.year)), month = CutToWhole<int>(Val(b.month));
  // The month's length is the gap between the Julian days of its 1st and the next month's 1st.
  const double days = JulianDayFromDate(year, month + 1, 1.0f) - JulianDayFromDate(year, month, 1.0f);
  // The day may run up to just below its length plus one: for a 28-day month, 28.99 passes and 29
  // fails.
  if (Val(b.day) >= days + 1)
    return {BoxFieldMessage("Day", b.day,
                            "is not a day of that month, which has " + std::to_string(static_cast<int>(days)) + " days"),
            "txtDay"};
  return {};
}

double MoonsFrameJulianDay(const std::string& year, const std::string& month, const std::string& day,
                           const std::string& hour, double t) {
  // Year and month are rounded half to even and held to the 16-bit range.
  auto whole = [](const std::string& s) {
    const double v = RoundHalfEven(Val(s));
    return static_cast<int>(std::clamp(v, -32768.0, 32767.0));
  };
  // The day carries the hour and the frame's time t in days. Day "5", hour "6" and t = 0.25 give
  // 5.5. The sum is held as a float.
  const float d = static_cast<float>(Val(day) + Val(hour) / 24 + t);
  return JulianDayFromDate(whole(year), whole(month), d);
}

// Draws the frame in six steps, in this order: text and scale first, then the disc, the orbits and
// moons, and the star last.
MoonsFrameResult DrawMoonsFrame(Canvas& cv, const MoonsFrameRequest& rq) {
  MoonsFrameResult out;
  const MoonsPalette& col = rq.palette;
  const double W = cv.Width(), H = cv.Height();
  // Ephemerides take dynamical time; the date text shows the universal time rq.jd.
  const double jd = DynamicalTime(rq.jd);

  // 1. Date, the planet's distance and orientation, the scale.
  out.dateText = DateTextFromJulianDay(rq.jd, 2);
  double planetRA = 0, planetDec = 0, delta = 0;
  PlanetPhysical physical;
  PlanetEphemeris(jd, rq.planet, 0.0001f, 2, -1, planetRA, planetDec, delta, physical);
  if (!(delta > 0)) delta = 1;  // an unknown planet: a picture all the same
  out.planetDistance = delta;
  if (col.paintBackground) cv.Clear(col.background);
  // At size factor and magnification 1, 500 arcseconds span the canvas width. K converts radians
  // to canvas units.
  const double scale = W / 500 * rq.sizeFactor * rq.magnification;
  out.orbitScale = scale;
  const double K = scale * kArcsecPerRadian;
  const double cx = W / 2, cy = H * 0.5;
  out.cx = cx, out.cy = cy;
  // Semi-diameter over distance gives the disc radius. Re is 8.794" over distance, the Earth's
  // radius as seen from the planet.
  const double R = rq.semiDiameter / delta * scale;
  const double Re = scale * 8.794 / delta;
  out.planetRadius = R;

  // 2. Orientation marks and the date.
  cv.SetPen(col.text, 1, LineStyle::Solid);
  cv.SetFont(TextFont(12, true));
  cv.Text(cx - cv.TextWidth("N") / 2, 0.2 * cv.TextHeight("N"), "N");
  cv.Text(cv.TextWidth("E"), cy, "E");
  Font dateFont = TextFont(8, false);
  FitFontToWidth(cv, dateFont, {out.dateText}, W);
  DrawLabelMovedInside(cv, cx - cv.TextWidth(out.dateText) / 2, 2 * cv.TextHeight(out.dateText), out.dateText);

  // 3. The scale bar.
  out.scaleBar = ScaleBarFor(scale > 0 ? W / scale / 5 : 0);
  const double barEnd = 200 + out.scaleBar.arcsec * scale;
  cv.SetPen(col.text, 2, LineStyle::Solid);
  cv.Line(200, 300, barEnd, 300);
  cv.Line(200, 250, 200, 350);
  cv.Line(barEnd, 250, barEnd, 350);
  cv.SetPen(col.text, 1, LineStyle::Solid);
  DrawLabelMovedInside(cv, (200 + barEnd) / 2 - cv.TextWidth(out.scaleBar.label) / 2, 320, out.scaleBar.label);

  if (rq.flattening > 0) {
    // 4a. The flattened disc, its equator and its rings, in the planet's equator plane.
    const double B = physical.earthLatitude / kDeg, P = physical.poleAngle / kDeg;
    // fa works out to flattening times cos squared B: the full flattening seen edge-on, none seen
    // pole-on.
    const double fa = rq.flattening / 2 * std::cos(2 * B) + rq.flattening / 2;
    cv.SetPen(col.planet, 1, LineStyle::Solid);
    double px = 0, py = 0;
    for (int deg = 0; deg <= 360; deg += 3) {
      const double th = deg / kDeg;
      // This is R(1 - fa sin squared theta): R along the equator and R(1 - fa) at the poles.
      const double r = R * (1 - fa / 2 + fa / 2 * std::cos(2 * th));
      double x, y;
      PlanePoint(cx, cy, P, r * std::cos(th), r * std::sin(th), x, y);
      if (deg > 0) cv.Line(px, py, x, y);
      px = x, py = y;
    }
    // At most 10 rings. Pass 0 draws the equator at radius R.
    const size_t rings = std::min<size_t>(rq.rings.size(), 10);
    for (size_t i = 0; i <= rings; ++i) {
      const double rho = R * (i == 0 ? 1.0 : rq.rings[i - 1]);
      cv.SetPen(i == 0 ? col.equator : col.ring, 1, LineStyle::Solid);
      double x1 = 0, y1 = 0, d1 = 0;
      for (int deg = 0; deg <= 360; deg += 4) {
        const double th = deg / kDeg;
        // A circle in the equator plane, foreshortened by sin B. Its half from 0 to 180 degrees is
        // the far half, hidden behind the disc.
        const double u = rho * std::cos(th), v = rho * std::sin(th) * std::sin(B);
        double x, y;
        PlanePoint(cx, cy, P, u, v, x, y);
        const double d = std::hypot(u, v);
        if (deg > 0) HiddenSegment(cv, x1, y1, d1, x, y, d, deg <= 180, R);
        x1 = x, y1 = y, d1 = d;
      }
    }
  } else {
    // 4b. The disc with its phase: the bright and the dark half of the limb and the
    // terminator.
    const double phase = physical.phaseAngle / kDeg;
    double chi = physical.brightLimbAngle;
    // The bright half of the limb runs from chi to chi + 180 degrees, and the dark half covers the
    // rest.
    if (chi < 0) chi += 360;
    double chi2 = chi + 180;
    if (chi2 > 360) chi2 -= 360;
    cv.SetPen(col.planet, 1, LineStyle::Solid);
    DrawArc(cv, cx, cy, R, chi, chi2);
    cv.SetPen(col.darkLimb, 1, LineStyle::Solid);
    DrawArc(cv, cx, cy, R, chi2, chi);
    cv.SetPen(col.planet, 1, LineStyle::Solid);
    const double c = chi / kDeg;
    double px = 0, py = 0;
    for (int deg = 0; deg <= 180; deg += 5) {
      const double th = deg / kDeg;
      // The terminator is a half ellipse of half-width R cos(phase): the limb itself at phase 0
      // and a straight line at 90 degrees.
      const double u = R * std::sin(th) * std::cos(phase), v = R * std::cos(th);
      const double x = cx + u * std::sin(c) + v * std::cos(c), y = cy - v * std::sin(c) + u * std::cos(c);
      if (deg > 0) cv.Line(px, py, x, y);
      px = x, py = y;
    }
  }

  // 5. The moons and their orbits.
  int count = std::min<int>(SatelliteCount(rq.planet), kMostMoons);
  if (rq.majorOnly) {
    // Major moons only keeps 4 for Jupiter, 8 for Saturn, 5 for Uranus and 1 for Neptune; other
    // planets keep all.
    const int major = rq.planet == 5 ? 4 : rq.planet == 6 ? 8 : rq.planet == 7 ? 5 : rq.planet == 8 ? 1 : count;
    count = std::min(count, major);
  }
  for (int m = 1; m <= count; ++m) {
    if (rq.planet == 5 && (m == 8 || m == 9 || m == 11 || m == 12)) continue;  // never drawn
    SatellitePlace place;
    SatelliteOrbitFigures fig;
    if (!SatellitePosition(jd, 0, rq.planet, static_cast<int16_t>(m), place, fig)) continue;  // no source
    if (rq.showOrbits) {
      const double a = fig.semiMajorAxis * scale, e = fig.eccentricity;
      const double B = fig.tilt, P = fig.positionAngle;
      // Points in front of the planet look larger than those beyond it by the ratio of
      // their distances from the Earth: depth / planet distance = a" / 206265 x depth in a.
      const double depthPerA = fig.semiMajorAxis / kArcsecPerRadian * std::cos(B);
      cv.SetPen(col.orbit, 1, LineStyle::Solid);
      double x1 = 0, y1 = 0, d1 = 0;
      for (int deg = 0; deg <= 360; deg += std::max(1, rq.orbitStep)) {
        const double th = deg / kDeg;
        float C = 0, rho = 1;
        if (e > 0) {  // even a nearly circular orbit has its focus off the centre
          const float M = static_cast<float>(th + fig.nodeAngle - fig.perihelionAngle + kPi / 2);
          TrueAnomaly_Radius(M, static_cast<float>(e), C, rho);
        }
        const double phi = th + C;
        // k is below 1 where sin(phi) is positive, the side taken as beyond the planet.
        const double k = 1 / (1 + depthPerA * rho * std::sin(phi));
        const double u = k * a * rho * std::cos(phi), v = k * a * rho * std::sin(phi) * std::sin(B);
        double x, y;
        PlanePoint(cx, cy, P, u, v, x, y);
        const double d = std::hypot(u, v);
        // The angle folded to 0..2pi; points with angle in (0, pi] are on the far half and may be
        // hidden.
        double inPlane = std::fmod(phi, 2 * kPi);
        if (inPlane < 0) inPlane += 2 * kPi;
        if (deg > 0) HiddenSegment(cv, x1, y1, d1, x, y, d, inPlane > 0 && inPlane <= kPi + 1e-9, R);
        x1 = x, y1 = y, d1 = d;
      }
    }
    if (rq.showMoons) {
      DrawnMoon dm;
      dm.number = static_cast<int16_t>(m);
      // A moon behind the disc is kept in the list but marked not visible. A moon at position
      // angle 0 sits above the centre; at 90 degrees it sits to the left.
      dm.visible = place.front > 0 || place.separation * K >= R;
      dm.x = cx - place.separation * K * std::sin(place.positionAngle);
      dm.y = cy - place.separation * K * std::cos(place.positionAngle);
      out.moons.push_back(dm);
    }
  }
  // Moons are drawn after every orbit so that their dots lie on top of the lines.
  if (rq.showMoons) {
    cv.SetFont(TextFont(8, false));
    for (const DrawnMoon& dm : out.moons) {
      if (!dm.visible) continue;
      cv.SetPen(col.moon, 1, LineStyle::Solid);
      cv.Circle(dm.x, dm.y, 30, true, col.moon);
      if (rq.labelMoons) {
        cv.SetPen(col.text, 1, LineStyle::Solid);
        std::string label = std::to_string(dm.number);
        label.insert(label.begin(), ' ');  // numbers print with a leading blank
        DrawLabelInside(cv, dm.x, dm.y, label);  // left out where an edge would cut it
      }
    }
  }

  // 6. The star's track and place.
  if (rq.starTrackSet) {
    const double cosDec = std::cos(rq.decStar);
    auto place = [&](double t, double& x, double& y) {
      // Right-ascension offsets are multiplied by cos(decStar) to give arcs on the sky. A star
      // east of the planet lands to the left.
      x = cx - Polynomial(rq.track.ra, t) * cosDec * K;
      y = cy - Polynomial(rq.track.dec, t) * K;
    };
    if (rq.showOrbits) {
      cv.SetPen(col.track, 1, LineStyle::Dot);
      std::vector<Canvas::Vertex> pts;
      // The dotted track covers 2 days either side of the plot date in 0.2-day steps, 21 points in
      // all.
      for (int i = -10; i <= 10; ++i) {
        double x, y;
        place(i * 0.2, x, y);
        pts.push_back({x, y});
      }
      cv.Polyline(pts);
      cv.SetPen(col.track, 1, LineStyle::Solid);
    }
    if (rq.showMoons) {
      // The star is drawn only within 20 days of the plot date and outside the disc. Its circle of
      // radius Re is the Earth's size as seen from the planet.
      const float t = static_cast<float>(rq.jd - rq.plotDate);
      double x, y;
      place(t, x, y);
      if (std::fabs(t) < 20 && std::hypot(x - cx, y - cy) > R) {
        out.starDrawn = true;
        out.starX = x, out.starY = y;
        cv.SetPen(col.moon, 1, LineStyle::Solid);
        cv.Circle(x, y, 20, true, col.moon);
        cv.SetPen(col.parallax, 1, LineStyle::Solid);
        cv.Circle(x, y, Re, false, col.parallax);
        if (rq.labelMoons) {
          cv.SetPen(col.text, 1, LineStyle::Solid);
          DrawLabelInside(cv, x, y, "Star");
        }
      }
    }
  }
  return out;
}

}  // namespace tarven
