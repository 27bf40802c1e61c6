/*
 * Draws the Earth and star charts on a Canvas. World outlines are read once into unit vectors on
 * the sphere of reduced latitudes. DrawEarth builds a ViewFrame looking from the star, fills the
 * disc and the night side, and sends the graticule, borders and coastlines through a Tracer, which
 * cuts curves at the limb and the surface edges. The mapping it records is what PlotPointToLongLat
 * inverts through CentreLinePoint. The chart functions place stars and grid lines by gnomonic
 * standard coordinates, reading only the right-ascension spans and declination band that
 * BoxOfChart finds for the chart's corners. Catalogue problems are gathered into problem_.
 */
#include "components/map_plotter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "common/files.h"
#include "components/fundamental_plane.h"
#include "components/star_catalogue.h"
#include "components/ppm_catalogue.h"

namespace tarven {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 57.2957795130823;
constexpr double kK = kEarthAxisRatio;

// ---- World outlines ----------------------------------------------------------------

const char* const kLandFile = "\\maps\\land-50m.txt";
const char* const kBordersFile = "\\maps\\borders-50m.txt";

// Reads a whole number at p; false when there is none.
bool ReadNumber(const char*& p, const char* end, double& v) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  // A number must lie on the current line: a line end stops the search, so a missing latitude
  // fails instead of taking the next line's longitude.
  if (p >= end || *p == '\n' || *p == '\r') return false;
  char* stop = nullptr;
  v = std::strtod(p, &stop);
  // strtod stops only where a number cannot continue, not at end, so a stop beyond end is refused.
  if (stop == p || stop > end) return false;
  p = stop;
  return true;
}

void NextLine(const char*& p, const char* end) {
  while (p < end && *p != '\n') ++p;
  if (p < end) ++p;
}

bool LineRest(const char*& p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  // The test is true when only spaces, tabs and carriage returns remain before the line end or the
  // end of the text, so Windows line ends are accepted.
  return p >= end || *p == '\n';
}

}  // namespace

// The geodetic latitude becomes a reduced latitude by tan beta = k tan phi; for example phi = 45
// gives beta ≈ 44.904.
void ReducedSphereVector(double longitude, double latitude, double& ux, double& uy, double& uz) {
  const double phi = latitude / kDeg, lam = longitude / kDeg;
  const double beta = std::atan2(kK * std::sin(phi), std::cos(phi));
  ux = std::cos(beta) * std::cos(lam);
  uy = std::cos(beta) * std::sin(lam);
  uz = std::sin(beta);
}

bool ReadOutlineFile(const std::string& path, const char* header, std::vector<std::vector<WorldOutlines::Point>>& out,
                     std::string& error) {
  // out is emptied at the start and on every failure, so the caller gets either every ring of the
  // file or none.
  out.clear();
  const auto text = ReadTextFile(path);  // past a byte-order mark a text editor may have put in front
  if (!text) {
    error = "The map file " + DisplayName(path) + " is missing or cannot be read.";
    return false;
  }
  const std::string h = header;
  const char* p = text->data();
  const char* end = p + text->size();
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    error = "The map file " + DisplayName(path) + " is damaged at line " + std::to_string(lineNumber) + ": " + why;
    out.clear();
    return false;
  };
  while (p < end) {
    ++lineNumber;
    // Blank lines between blocks are skipped but still counted, so error messages name the right
    // line.
    if (LineRest(p, end)) {  // a blank line
      NextLine(p, end);
      continue;
    }
    while (p < end && *p == ' ') ++p;
    if (static_cast<size_t>(end - p) < h.size() || std::string_view(p, h.size()) != h) return fail("expected \"" + h + " N\"");
    p += h.size();
    double n = 0;
    // N must be a whole number from 1 to 1e7, which bounds the reserve below for a damaged count.
    if (!ReadNumber(p, end, n) || n < 1 || n > 1e7 || n != std::floor(n) || !LineRest(p, end))
      return fail("expected \"" + h + " N\"");
    NextLine(p, end);
    std::vector<WorldOutlines::Point> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < static_cast<int>(n); ++i) {
      ++lineNumber;
      double lon = 0, lat = 0;
      if (p >= end) return fail("the file ends inside a " + h);
      if (!ReadNumber(p, end, lon) || !ReadNumber(p, end, lat) || !LineRest(p, end))
        return fail("expected \"longitude latitude\"");
      // The negated range test also refuses a parsed NaN.
      if (!(std::fabs(lon) <= 180 && std::fabs(lat) <= 90)) return fail("coordinates out of range");
      WorldOutlines::Point pt{static_cast<float>(lon), static_cast<float>(lat), 0, 0, 0};
      // The vectors are computed once at load, so each redraw only rotates them into the view.
      ReducedSphereVector(lon, lat, pt.ux, pt.uy, pt.uz);
      pts.push_back(pt);
      NextLine(p, end);
    }
    out.push_back(std::move(pts));
  }
  return true;
}

const WorldOutlines& LoadWorldOutlines() {
  // Read once and kept while the program folder stays the same.
  static std::mutex lock;
  static std::string folder;
  static WorldOutlines outlines;
  static bool loaded = false;
  std::lock_guard<std::mutex> guard(lock);
  const std::string key = ProgramFolder().string();
  // The cache is keyed on the program folder; when the folder changes, both files are read again.
  if (loaded && key == folder) return outlines;
  WorldOutlines w;
  std::string e1, e2;
  // Land and borders are read independently. A failed file leaves its list empty and its message
  // in problem, and two messages are joined by a newline.
  ReadOutlineFile(ResolvePath(kLandFile).string(), "ring", w.land, e1);
  ReadOutlineFile(ResolvePath(kBordersFile).string(), "line", w.borders, e2);
  w.problem = e1.empty() ? e2 : (e2.empty() ? e1 : e1 + "\n" + e2);
  outlines = std::move(w);
  folder = key;
  loaded = true;
  return outlines;
}

// ---- Surface and colours -------------------------------------------------------------

void MapPlotter::SetMapSurface(Canvas& surface, bool isPrinter) {
  surface_ = &surface;
  isPrinter_ = isPrinter;
}

MapColours MapPlotter::Colours() const {
  // A printer uses printColour_, the screen plotColour_; there are three schemes: colour on the
  // black screen, colour on paper, and black on white.
  const bool colour = isPrinter_ ? printColour_ : plotColour_;
  MapColours c;
  if (colour && !isPrinter_) {  // on the black picture
    c.background = colours::Black;
    c.dayFill = Colour::Rgb(16, 48, 112);
    c.nightFill = Colour::Rgb(6, 18, 48);
    c.limb = Colour::Rgb(110, 160, 255);
    c.graticule = Colour::Rgb(60, 85, 140);
    c.land = Colour::Rgb(120, 215, 120);
    c.borders = Colour::Rgb(140, 140, 90);
    c.site = Colour::Rgb(255, 255, 0);
    c.stars = colours::White;
    c.chartGrid = Colour::Rgb(70, 70, 120);
  } else if (colour) {  // on the white page
    c.background = colours::White;
    c.dayFill = Colour::Rgb(225, 240, 255);
    c.nightFill = Colour::Rgb(185, 198, 222);
    c.limb = Colour::Rgb(0, 0, 140);
    c.graticule = Colour::Rgb(160, 170, 205);
    c.land = Colour::Rgb(0, 110, 0);
    c.borders = Colour::Rgb(150, 150, 150);
    c.site = Colour::Rgb(255, 0, 0);
    c.stars = colours::Black;
    c.chartGrid = Colour::Rgb(170, 170, 215);
  } else {  // black on white
    c.background = colours::White;
    c.dayFill = colours::White;
    c.nightFill = Colour::Rgb(215, 215, 215);
    c.limb = colours::Black;
    c.graticule = Colour::Rgb(165, 165, 165);
    c.land = colours::Black;
    c.borders = Colour::Rgb(130, 130, 130);
    c.site = colours::Black;
    c.stars = colours::Black;
    c.chartGrid = Colour::Rgb(170, 170, 170);
  }
  return c;
}

// ---- The Earth -----------------------------------------------------------------------

namespace {

// The orthonormal frame of the sphere of reduced latitudes in which the map mapping is
// an orthographic projection: e east, n north across the line of sight, d towards the
// star. A point u has x = e.u, y = rho1 n.u and lies on the visible side when d.u >= 0.
struct ViewFrame {
  double e[3], n[3], d[3];
  double rho1 = 1;
  double R = 1, cx = 0, cy = 0;

  ViewFrame(double subStarLongitude, double declination, double radius, double centreX, double centreY) {
    const double lam = subStarLongitude / kDeg, dec = declination / kDeg;
    // rho1 is k at declination 0 and 1 at declination ±90. The drawn disc's vertical semi-axis is
    // R·rho1, and sd1 and cd1 form a unit pair.
    rho1 = std::sqrt(std::pow(kK * std::cos(dec), 2) + std::pow(std::sin(dec), 2));
    const double sd1 = std::sin(dec) / rho1, cd1 = kK * std::cos(dec) / rho1;
    const double sl = std::sin(lam), cl = std::cos(lam);
    // e is horizontal and points east of the sub-star meridian; n and d complete a right-handed
    // orthonormal frame, with d towards the star.
    e[0] = -sl, e[1] = cl, e[2] = 0;
    n[0] = -sd1 * cl, n[1] = -sd1 * sl, n[2] = cd1;
    d[0] = cd1 * cl, d[1] = cd1 * sl, d[2] = sd1;
    R = radius, cx = centreX, cy = centreY;
  }
  // Frame coordinates (a, b, c) of an Earth-fixed vector.
  void ToFrame(double ux, double uy, double uz, double& a, double& b, double& c) const {
    a = e[0] * ux + e[1] * uy + e[2] * uz;
    b = n[0] * ux + n[1] * uy + n[2] * uz;
    c = d[0] * ux + d[1] * uy + d[2] * uz;
  }
  // b is scaled by rho1 to follow the ellipse of the disc, and positive b (north) is drawn towards
  // smaller y.
  Canvas::Vertex Surface(double a, double b) const { return {cx + R * a, cy - R * rho1 * b}; }
};

// Draws curves given point by point on the sphere: the parts on the visible side, cut at
// the limb, without points closer than `minStep` to the last one drawn and without runs
// that lie wholly beyond one edge of the surface.
class Tracer {
 public:
  Tracer(Canvas& canvas, const ViewFrame& frame, double minStep)
      : canvas_(canvas), f_(frame), minStep_(minStep), w_(canvas.Width()), h_(canvas.Height()) {
    // Points within 2% of the larger dimension beyond an edge still count as inside.
    margin_ = 0.02 * std::max(w_, h_);
  }
  ~Tracer() { Flush(); }

  void Add(double ux, double uy, double uz) {
    double a, b, c;
    f_.ToFrame(ux, uy, uz, a, b, c);
    AddFrame(a, b, c);
  }
  void AddFrame(double a, double b, double c) {
    const bool visible = c >= 0;
    if (has_) {
      // On coming round the limb, a new piece starts at the limb crossing.
      if (visible && !prevVisible_) Emit(Limb(pa_, pb_, pc_, a, b, c), true);
      if (visible) Emit(f_.Surface(a, b), false);
      else if (prevVisible_) {
        // On going behind the limb, the piece ends at the crossing and is drawn.
        Emit(Limb(pa_, pb_, pc_, a, b, c), false);
        Flush();
      }
    } else if (visible) {
      Emit(f_.Surface(a, b), true);
    }
    has_ = true;
    prevVisible_ = visible;
    pa_ = a, pb_ = b, pc_ = c;
  }
  // Ends the curve; the next point starts a new one.
  void Break() {
    Flush();
    has_ = false;
  }

 private:
  // The point where the segment crosses the plane of the limb, put on the limb.
  Canvas::Vertex Limb(double a1, double b1, double c1, double a2, double b2, double c2) const {
    // This is called only when visibility changes, so c1 and c2 lie on opposite sides of zero and
    // the divisor is never zero; for example c1 = -0.2 and c2 = 0.6 give t = 0.25.
    const double t = c1 / (c1 - c2);
    double a = a1 + t * (a2 - a1), b = b1 + t * (b2 - b1);
    const double r = std::hypot(a, b);
    // The crossing is scaled to radius 1, so it lies exactly on the limb ellipse.
    if (r > 0) a /= r, b /= r;
    return f_.Surface(a, b);
  }
  int Outcode(const Canvas::Vertex& v) const {
    return (v.x < -margin_ ? 1 : 0) | (v.x > w_ + margin_ ? 2 : 0) | (v.y < -margin_ ? 4 : 0) |
           (v.y > h_ + margin_ ? 8 : 0);
  }
  void Emit(const Canvas::Vertex& v, bool start) {
    if (start || line_.empty()) {
      Flush();
      line_.push_back(v);
      return;
    }
    const Canvas::Vertex& previous = pending_ ? pendingPoint_ : line_.back();
    // A shared outcode bit means both ends lie beyond the same edge, so the segment cannot show;
    // the line restarts at v. The comparison uses the held point, if any, as the previous one.
    if (Outcode(previous) & Outcode(v)) {  // wholly beyond one edge: start afresh from here
      Flush();
      line_.push_back(v);
      return;
    }
    const Canvas::Vertex& last = line_.back();
    // A point nearer than minStep (in x plus y distance) to the last kept point is only held. A
    // later far point drops it; Flush keeps the last held one, so a curve's end is never lost.
    if (std::fabs(v.x - last.x) + std::fabs(v.y - last.y) < minStep_) {
      pending_ = true;
      pendingPoint_ = v;
      return;
    }
    line_.push_back(v);
    pending_ = false;
  }
  void Flush() {
    if (pending_) line_.push_back(pendingPoint_);
    pending_ = false;
    // A lone point draws nothing.
    if (line_.size() >= 2) canvas_.Polyline(line_);
    line_.clear();
  }

  Canvas& canvas_;
  const ViewFrame& f_;
  double minStep_, w_, h_, margin_;
  std::vector<Canvas::Vertex> line_;
  bool has_ = false, prevVisible_ = false, pending_ = false;
  Canvas::Vertex pendingPoint_{};
  double pa_ = 0, pb_ = 0, pc_ = 0;
};

// The part of the visible disc where the Sun is below the horizon: the visible half of
// the terminator and the half of the limb on the night side. Empty when no night is
// seen; the whole limb when the visible side is all night.
std::vector<Canvas::Vertex> NightPolygon(const ViewFrame& f, double subSolarLongitude, double sunDeclination) {
  const double ls = subSolarLongitude / kDeg, ds = sunDeclination / kDeg;
  // The Sun's altitude at a site is positive where s.u > 0.
  const double sx = std::cos(ds) * std::cos(ls), sy = std::cos(ds) * std::sin(ls), sz = kK * std::sin(ds);
  double S[3];
  f.ToFrame(sx, sy, sz, S[0], S[1], S[2]);
  // S is normalised so that its picture-plane part can be compared with 1e-9 and used for unit
  // directions.
  const double norm = std::sqrt(S[0] * S[0] + S[1] * S[1] + S[2] * S[2]);
  for (double& v : S) v /= norm;
  std::vector<Canvas::Vertex> out;
  const int kSteps = 180;
  const double across = std::hypot(S[0], S[1]);
  // When the Sun lies along the line of sight, the visible side is all night (S[2] < 0) or all day
  // (an empty polygon).
  if (across < 1e-9) {
    if (S[2] < 0)
      for (int i = 0; i < 2 * kSteps; ++i) {
        const double p = i * kPi / kSteps;
        out.push_back(f.Surface(std::cos(p), std::sin(p)));
      }
    return out;
  }
  // The limb from one end of the terminator to the other through the night side.
  const double night = std::atan2(-S[1], -S[0]);
  for (int i = 0; i <= kSteps; ++i) {
    const double p = night - kPi / 2 + i * kPi / kSteps;
    out.push_back(f.Surface(std::cos(p), std::sin(p)));
  }
  // Back along the terminator's visible half: from m through q to -m, where m = S x c
  // (on the limb) and q is the terminator's point nearest the star.
  double m[3] = {S[1] / across, -S[0] / across, 0};
  double q[3] = {S[1] * m[2] - S[2] * m[1], S[2] * m[0] - S[0] * m[2], S[0] * m[1] - S[1] * m[0]};
  if (q[2] < 0)
    for (double& v : q) v = -v;
  // The limb arc ends at m (the night direction turned a quarter turn) and began at -m.
  for (int i = 1; i < kSteps; ++i) {
    // i runs from 1 to kSteps - 1, because the terminator's ends at ±m are already the limb arc's
    // ends.
    const double t = i * kPi / kSteps;
    out.push_back(f.Surface(std::cos(t) * m[0] + std::sin(t) * q[0], std::cos(t) * m[1] + std::sin(t) * q[1]));
  }
  return out;
}

}  // namespace

void MapPlotter::DrawEarth(int32_t radius, int32_t centreX, int32_t centreY, float subStarLongitude,
                           float starDeclination, float subSolarLongitude, float sunDeclination, float viewLongitude,
                           float viewLatitude, int16_t option, int16_t magnified) {
  // The mapping is recorded before the surface check, so PlotPointToLongLat inverts the last
  // requested view even when nothing could be drawn.
  mapping_.drawn = true;
  mapping_.radius = radius;
  mapping_.centreX = centreX;
  mapping_.centreY = centreY;
  mapping_.subStarLongitude = subStarLongitude;
  mapping_.starDeclination = starDeclination;
  problem_.clear();
  if (!surface_ || radius <= 0) return;
  Canvas& cv = *surface_;
  const MapColours col = Colours();
  const ViewFrame f(subStarLongitude, starDeclination, radius, centreX, centreY);
  const double width = std::max(cv.Width(), cv.Height());
  // minStep is, for example, 0.5 pixel on a 1000-pixel surface.
  const double minStep = width / 2000;
  const double ry = radius * f.rho1;

  // The disc, the night side and the graticule.
  cv.SetPen(col.limb, 1, LineStyle::Solid);
  cv.Ellipse(centreX, centreY, radius, ry, true, col.dayFill);
  const std::vector<Canvas::Vertex> night = NightPolygon(f, subSolarLongitude, sunDeclination);
  if (night.size() >= 3) cv.Polygon(night, col.nightFill, false);

  const double ratio = radius / width;
  // Meridians and parallels are 30 degrees apart on small discs, 10 when magnified or when the
  // radius exceeds a quarter of the surface, and 5 beyond 1.5 times it. For example, radius 300 on
  // a 1000-pixel surface gives 10, sampled every 2 degrees.
  const double gridStep = magnified != 0 || ratio > 0.25 ? (ratio > 1.5 ? 5 : 10) : 30;
  const double sample = ratio > 1.5 ? 0.25 : (ratio > 0.4 ? 0.5 : 2);
  cv.SetPen(col.graticule, 1, LineStyle::Solid);
  {
    Tracer t(cv, f, minStep);
    for (double lon = -180; lon < 180; lon += gridStep) {
      // The bound of 90.0001 and the clamp let floating-point stepping still reach the pole
      // exactly.
      for (double lat = -90; lat <= 90.0001; lat += sample) {
        double ux, uy, uz;
        ReducedSphereVector(lon, std::min(lat, 90.0), ux, uy, uz);
        t.Add(ux, uy, uz);
      }
      t.Break();
    }
    for (double lat = -90 + gridStep; lat < 89.999; lat += gridStep) {
      for (double lon = -180; lon <= 180.0001; lon += sample) {
        double ux, uy, uz;
        ReducedSphereVector(lon, lat, ux, uy, uz);
        t.Add(ux, uy, uz);
      }
      t.Break();
    }
  }

  // Borders and coastlines.
  const WorldOutlines& w = LoadWorldOutlines();
  // An outline problem is passed on, and drawing continues with whatever was loaded.
  problem_ = w.problem;
  cv.SetPen(col.borders, 1, LineStyle::Solid);
  {
    Tracer t(cv, f, minStep);
    for (const auto& line : w.borders) {
      for (const auto& p : line) t.Add(p.ux, p.uy, p.uz);
      t.Break();
    }
  }
  cv.SetPen(col.land, 1, LineStyle::Solid);
  {
    Tracer t(cv, f, minStep);
    for (const auto& ring : w.land) {
      for (const auto& p : ring) t.Add(p.ux, p.uy, p.uz);
      t.Break();
    }
  }

  cv.SetPen(col.limb, 1, LineStyle::Solid);
  // The limb is drawn again, unfilled, over the lines that end at it.
  cv.Ellipse(centreX, centreY, radius, ry, false, col.dayFill);

  // The view site.
  double vx, vy, vz;
  ReducedSphereVector(viewLongitude, viewLatitude, vx, vy, vz);
  double a, b, c;
  f.ToFrame(vx, vy, vz, a, b, c);
  // The cross is drawn only when the site is on the visible side; its arms are 1/250 of the larger
  // dimension.
  if (c >= 0) {
    const Canvas::Vertex p = f.Surface(a, b);
    const double s = width / 250;
    cv.SetPen(col.site, 1, LineStyle::Solid);
    cv.Line(p.x - s, p.y, p.x + s, p.y);
    cv.Line(p.x, p.y - s, p.x, p.y + s);
  }
}

void MapPlotter::SiteToFundamentalPlane(float subBodyLongitude, float bodyDeclination, float siteLongitude,
                                        float siteLatitude, float& x, float& y, float& z) {
  double dx, dy, dz;
  tarven::SiteToFundamentalPlane(subBodyLongitude, bodyDeclination, siteLongitude, siteLatitude, dx, dy, dz);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  z = static_cast<float>(dz);
}

// Inverts DrawEarth's mapping: the pixel becomes plane coordinates with y upward, and
// CentreLinePoint at T = 0 divides y by rho1 just as Surface multiplied by it. onEarth becomes -1
// when a point is found; otherwise it stays 0, and longitude and latitude are left unchanged.
void MapPlotter::PlotPointToLongLat(float& longitude, float& latitude, float x, float y, int16_t& onEarth) const {
  onEarth = 0;
  if (!mapping_.drawn || !(mapping_.radius > 0)) return;
  ShadowAxis axis;
  axis.X0 = (x - mapping_.centreX) / mapping_.radius;
  axis.Y0 = (mapping_.centreY - y) / mapping_.radius;
  // The declination is kept in degrees, but ShadowAxis wants radians.
  axis.starDecOfDate = mapping_.starDeclination / kDeg;
  axis.subStarLongitude = mapping_.subStarLongitude;
  double lat, lon;
  if (!CentreLinePoint(axis, 0, lat, lon)) return;
  longitude = static_cast<float>(lon);
  latitude = static_cast<float>(lat);
  onEarth = -1;
}

// ---- Charts --------------------------------------------------------------------------

namespace {

// Right-ascension spans (whole degrees, 0..359) and declination range of a chart.
struct SkyBox {
  double decLow, decHigh;
  std::vector<std::pair<int, int>> raSpans;
};

SkyBox BoxOfChart(double ra0, double dec0, double halfWidth) {
  SkyBox b;
  // reach is the angle from the centre to a corner of the square. For example, halfWidth 2 gives
  // atan(2.828 / 57.3) ≈ 2.826 degrees, plus 0.01.
  const double reach = std::atan(halfWidth * std::sqrt(2.0) / kDeg) * kDeg + 0.01;  // to the corners
  const double dec = dec0 * kDeg;
  b.decLow = std::max(-90.0, dec - reach);
  b.decHigh = std::min(90.0, dec + reach);
  const double poleward = std::max(std::fabs(b.decLow), std::fabs(b.decHigh));
  // Near a pole, or when the reach circle encloses one, every right ascension is needed.
  if (poleward >= 89.9 || std::sin(reach / kDeg) >= std::cos(dec0)) {
    b.raSpans = {{0, 359}};
    return b;
  }
  // The right-ascension half-width is taken at the band's poleward edge; for example reach 5 at 60
  // degrees north gives asin(sin 5 / cos 65) ≈ 11.9 degrees.
  const double dra = std::asin(std::sin(reach / kDeg) / std::cos(poleward / kDeg)) * kDeg;
  const double ra = std::fmod(ra0 * kDeg + 360, 360);
  const int k0 = static_cast<int>(std::floor(ra - dra)), k1 = static_cast<int>(std::floor(ra + dra));
  // Spans crossing 0 are split in two; for example ra 358 with dra 3 gives {355, 359} and {0, 1}.
  if (k1 - k0 >= 359) b.raSpans = {{0, 359}};
  else if (k0 < 0) b.raSpans = {{k0 + 360, 359}, {0, k1}};
  else if (k1 > 359) b.raSpans = {{k0, 359}, {0, k1 - 360}};
  else b.raSpans = {{k0, k1}};
  return b;
}

}  // namespace

// D is the cosine of the angular distance from the centre; points 90 degrees or more away have no
// standard coordinates. xi and eta come out in degrees.
bool ChartStandardCoordinates(double ra0, double dec0, double ra, double dec, double& xi, double& eta) {
  const double da = ra - ra0;
  const double D = std::sin(dec) * std::sin(dec0) + std::cos(dec) * std::cos(dec0) * std::cos(da);
  if (!(D > 1e-9)) return false;
  xi = kDeg * std::cos(dec) * std::sin(da) / D;
  eta = kDeg * (std::sin(dec) * std::cos(dec0) - std::cos(dec) * std::sin(dec0) * std::cos(da)) / D;
  return true;
}

void ChartPlaceOfStandardCoordinates(double ra0, double dec0, double xi, double eta, double& ra, double& dec) {
  const double x = xi / kDeg, y = eta / kDeg;
  const double d = std::cos(dec0) - y * std::sin(dec0);
  ra = ra0 + std::atan2(x, d);
  dec = std::atan2(std::sin(dec0) + y * std::cos(dec0), std::hypot(x, d));
  // A tiny negative ra plus 2π can round to exactly 2π, which the last test turns into 0.
  ra = std::fmod(ra, 2 * kPi);
  if (ra < 0) ra += 2 * kPi;
  if (ra >= 2 * kPi) ra = 0;
}

void MapPlotter::ProjectToChart(float ra0, float dec0, float centreX, float centreY, float scale, float ra, float dec,
                                float& x, float& y) {
  double xi, eta;
  if (!ChartStandardCoordinates(ra0, dec0, ra, dec, xi, eta)) {
    // A point with no standard coordinates is placed far off the surface instead of being left
    // unset.
    x = centreX + 1e7f;
    y = centreY + 1e7f;
    return;
  }
  // East (larger xi) is drawn to the left and north upward.
  x = static_cast<float>(centreX - scale * xi);
  y = static_cast<float>(centreY - scale * eta);
}

void MapPlotter::DrawChartStars(const std::vector<ChartStar>& stars, float ra0, float dec0, float cx, float cy,
                                float scale, float halfWidth, float magnitudeLimit) {
  if (!surface_) return;
  const MapColours col = Colours();
  surface_->SetPen(col.stars, 1, LineStyle::Solid);
  const double reach = std::fabs(scale * halfWidth);
  for (const ChartStar& s : stars) {
    if (s.magnitude > magnitudeLimit) continue;
    double xi, eta;
    if (!ChartStandardCoordinates(ra0, dec0, s.ra, s.dec, xi, eta)) continue;
    if (std::fabs(xi) > halfWidth || std::fabs(eta) > halfWidth) continue;
    // A star at the magnitude limit gets 0.006 of the chart's reach, and each magnitude brighter
    // adds 0.0035. For example, a reach of 200 gives 1.2 at the limit and 4.0 four magnitudes
    // brighter.
    const double r = reach * (0.006 + 0.0035 * (magnitudeLimit - s.magnitude));
    surface_->Circle(cx - scale * xi, cy - scale * eta, r, true, col.stars);
  }
}

void MapPlotter::DrawChartGrid(float ra0, float dec0, float cx, float cy, float scale, float halfWidth) {
  if (!surface_) return;
  surface_->SetPen(Colours().chartGrid, 1, LineStyle::Dot);
  const double decStep = halfWidth <= 3 ? 1 : 2;
  static const double kRASteps[] = {0.25, 0.5, 1, 2, 2.5, 5, 7.5, 10, 15, 30, 45, 90};
  // The right-ascension step is widened by 1/cos dec0 so meridians keep roughly the spacing of
  // parallels, then taken from the list; for example dec0 at 60 degrees with decStep 2 wants 4,
  // giving 5.
  const double want = decStep / std::max(0.05, std::cos(static_cast<double>(dec0)));
  double raStep = 90;
  for (double s : kRASteps)
    if (s >= want) {
      raStep = s;
      break;
    }
  const SkyBox box = BoxOfChart(ra0, dec0, halfWidth);
  auto trace = [&](auto point, double from, double to, double step) {
    std::vector<Canvas::Vertex> line;
    // The line is split wherever a sample leaves the chart square or has no standard coordinates.
    for (double t = from; t <= to + 1e-9; t += step) {
      double ra, dec;
      point(t, ra, dec);
      double xi, eta;
      if (ChartStandardCoordinates(ra0, dec0, ra, dec, xi, eta) && std::fabs(xi) <= halfWidth && std::fabs(eta) <= halfWidth) {
        line.push_back({cx - scale * xi, cy - scale * eta});
      } else {
        if (line.size() >= 2) surface_->Polyline(line);
        line.clear();
      }
    }
    if (line.size() >= 2) surface_->Polyline(line);
  };
  const double sample = halfWidth / 50;
  for (double d = std::ceil(box.decLow / decStep) * decStep; d <= box.decHigh; d += decStep) {
    if (std::fabs(d) >= 90) continue;
    // Along a parallel, the sample step is widened by 1/cos d, keeping the drawn step about the
    // same; the cosine is held at 0.02 or more.
    trace([&](double ra, double& r, double& de) { r = ra / kDeg, de = d / kDeg; }, 0, 360,
          sample / std::max(0.02, std::cos(d / kDeg)));
  }
  for (double ra = 0; ra < 360; ra += raStep)
    trace([&](double dec, double& r, double& de) { r = ra / kDeg, de = dec / kDeg; }, box.decLow, box.decHigh, sample);
}

void MapPlotter::DrawPPMChart(float ra0, float dec0, float centreX, float centreY, float scale, int16_t halfWidth,
                              float magnitudeLimit) {
  problem_.clear();
  if (!surface_) return;
  const SkyBox box = BoxOfChart(ra0, dec0, halfWidth);
  std::vector<ChartStar> stars;
  std::vector<std::string> damaged;  // records left out, told once
  for (const std::string& zoneName :
       PPMZoneList(static_cast<float>(box.decLow), static_cast<float>(box.decHigh), 0)) {
    PPMZone zone;
    if (!zone.Open(zoneName)) {
      // A zone whose .dat file is absent is passed over silently; an error is kept only when the
      // file exists but cannot be opened.
      if (ProgramFileExists(zoneName + ".dat")) problem_ = zone.error();
      continue;
    }
    for (auto [k0, k1] : box.raSpans) {
      // Index records k0 + 1 and k1 + 2 bound the stars of degrees k0 to k1; the second is the
      // first star beyond, so the read ends at *last - 1.
      const auto first = zone.IndexRecord(k0 + 1), last = zone.IndexRecord(k1 + 2);
      if (!first || !last) {
        problem_ = zone.error();
        continue;
      }
      if (*last <= *first) continue;
      PPMStarSpan span;
      if (!zone.ReadStars(*first, *last - 1, span)) {
        problem_ = zone.error();
        continue;
      }
      for (size_t i = 0; i < span.Stars.size(); ++i) {
        const PPMStarRecord& s = span.Stars[i];
        // Damaged records are left out and reported together in one message.
        if (!s.IsSound()) {
          damaged.push_back(DamagedPPMStarRecord(zone.StarsPath(), span.First + static_cast<int64_t>(i), s));
          continue;
        }
        stars.push_back({s.RARadians(), s.DecRadians(), s.Magnitude()});
      }
    }
  }
  // Only the last zone problem is kept, and the damage message is used only when there is none.
  if (problem_.empty()) problem_ = DamagedStarsMessage(damaged, "the chart");
  DrawChartStars(stars, ra0, dec0, centreX, centreY, scale, halfWidth, magnitudeLimit);
}

void MapPlotter::DrawStarChart(float ra0, float dec0, float centreX, float centreY, float scale, float halfWidth,
                               float magnitudeLimit, int16_t visual, int16_t grid, int16_t allCatalogues) {
  if (!surface_) return;
  if (grid != 0) DrawChartGrid(ra0, dec0, centreX, centreY, scale, halfWidth);
  std::string problem;
  if (allCatalogues != 0) {
    const SkyBox box = BoxOfChart(ra0, dec0, halfWidth);
    std::vector<ChartStar> stars;
    std::vector<std::string> damaged;  // records left out, told once
    // A catalogue that is merely missing is passed over without a message.
    for (const StarCatalogueFiles& files : {kTycho2Catalogue, kGoffinCatalogue}) {
      StarCatalogue cat;
      if (!cat.Open(files)) {
        if (!cat.missing()) problem = cat.error();
        continue;
      }
      // Rows are numbered from north to south. The ±89.9999 clamp keeps a pole inside the first or
      // last row.
      for (int row = StarRow(std::min(89.9999, box.decHigh)); row <= StarRow(std::max(-89.9999, box.decLow)); ++row)
        for (auto [k0, k1] : box.raSpans) {
          // The stars of the row from k0 to k1 + 1 degrees (the index entry of k1 + 1 is
          // the first star beyond).
          const auto first = cat.StarIndexEntry(row, k0), end = cat.StarIndexEntry(row, k1 + 1);
          std::vector<StarRecord> span;
          if (!first || !end) {
            problem = cat.error();
            continue;
          }
          if (*end <= *first) continue;
          if (!cat.ReadSoundStars(*first, *end - 1, span, damaged)) {
            problem = cat.error();
            continue;
          }
          for (const StarRecord& s : span)
            stars.push_back({s.RADegrees() / kDeg, s.DecDegrees() / kDeg,
                             static_cast<float>((visual != 0 ? s.MagV : s.MagB) / 100.0)});
        }
    }
    if (problem.empty()) problem = DamagedStarsMessage(damaged, "the chart");
    DrawChartStars(stars, ra0, dec0, centreX, centreY, scale, halfWidth, magnitudeLimit);
  }
  // PPM stars are always drawn. The half-width is rounded up to whole degrees, so 2.3 becomes 3
  // for both the zone box and the clipping. DrawPPMChart clears problem_, which is why the local
  // problem is merged afterwards.
  DrawPPMChart(ra0, dec0, centreX, centreY, scale, static_cast<int16_t>(std::ceil(halfWidth)), magnitudeLimit);
  // The Tycho-2-format catalogues' problem first, then the PPM zones'.
  if (!problem.empty()) problem_ = problem_.empty() ? problem : problem + "\n\n" + problem_;
}

MapPlotter& TheMapPlotter() {
  static MapPlotter plotter;
  return plotter;
}

}  // namespace tarven
