#pragma once
// MapPlotter: the Earth as seen from the star of an event, conversions between sites and
// the fundamental plane, and star charts from the catalogues of the starcats folder. The
// program holds one instance (TheMapPlotter); every drawing goes to the surface set last.
//
// The map mapping. DrawEarth draws the Earth's disc centred on (cx, cy) with radius R
// surface units so that a site whose fundamental-plane coordinates are (x, y), as
// SiteToFundamentalPlane gives them for the same sub-star longitude and declination,
// is drawn at (cx + R x, cy - R y). The Earth is the ellipsoid of axis ratio 0.996647
// that the path geometry uses: its outline is the ellipse of half axes R and R rho1,
// rho1 = sqrt((0.996647 cos d)^2 + sin^2 d) for the star's declination d; a point of it
// lies on the visible side when it is nearer the star than the plane through the Earth's
// centre across the line of sight (the hemisphere CentreLinePoint solves for).
//
// The chart mapping: gnomonic about the chart centre (RA0, Dec0), J2000, radians; a star
// at standard coordinates (xi, eta) in degrees is drawn at (cx - Scale xi, cy - Scale
// eta): east to the left, north up. A chart covers the square reaching `half width`
// degrees from the centre on each side.
//
// Map data: the land outlines and country borders of maps\ in the program folder
// (Natural Earth, 1:50 million). Without them the Earth is drawn with its graticule and
// its day and night sides only, and LastProblem() says why.
#include <cstdint>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace tarven {

// The world outlines: land rings and border lines as unit vectors on the sphere of
// reduced latitudes (x towards longitude 0, z north), where the ellipsoid's geometry is
// linear.
struct WorldOutlines {
  struct Point {
    float longitude, latitude;  // degrees, geodetic
    double ux, uy, uz;
  };
  std::vector<std::vector<Point>> land, borders;
  std::string problem;  // why outlines are missing, "" when both files were read
};

// The outlines of the current program folder (read once per folder).
const WorldOutlines& LoadWorldOutlines();
// Reads one outline file ("ring N" or "line N" headers, then N lines "longitude
// latitude"); false with a message naming the file and line when it is damaged.
bool ReadOutlineFile(const std::string& path, const char* header, std::vector<std::vector<WorldOutlines::Point>>& out,
                     std::string& error);

// The reduced-sphere unit vector of a site (east longitude, geodetic latitude, degrees).
void ReducedSphereVector(double longitude, double latitude, double& ux, double& uy, double& uz);

// The chart mapping: standard coordinates xi (east), eta (north), degrees, of the place
// (ra, dec) about the chart centre (ra0, dec0), all radians. False for a place 90 degrees
// or more from the centre, which has no image. Stable at the poles and across 0h.
bool ChartStandardCoordinates(double ra0, double dec0, double ra, double dec, double& xi, double& eta);
// Its inverse: the place whose standard coordinates about (ra0, dec0) are (xi, eta)
// degrees; right ascension 0..2 pi. Defined for every point, also with the centre at a pole.
void ChartPlaceOfStandardCoordinates(double ra0, double dec0, double xi, double eta, double& ra, double& dec);

// The colours of the map and the charts on a surface.
struct MapColours {
  Colour background, dayFill, nightFill, limb, graticule, land, borders, site, stars, chartGrid;
};

class MapPlotter {
 public:
  // The "Plot in Colour" and "Print in Colour" check marks: colour on the picture (black
  // background) or on the printer (white page), black on white otherwise.
  void SetPlotColour(bool colour) { plotColour_ = colour; }
  void SetPrintColour(bool colour) { printColour_ = colour; }
  // Following maps and charts go to `surface`, a printer page or a picture.
  void SetMapSurface(Canvas& surface, bool isPrinter);
  // Forgets the surface (before it goes away); drawings are then skipped.
  void ClearMapSurface() { surface_ = nullptr; }
  // The colours the current surface and check marks give.
  MapColours Colours() const;

  // Draws the Earth with its day and night sides, graticule, coastlines and borders, and a
  // small cross at the view site, by the map mapping; remembers the mapping for
  // PlotPointToLongLat. Longitudes east, degrees; declinations degrees (the star's of
  // date). `option` is not used; `magnified` (-1 when the plot's magnification exceeds
  // 1) draws a finer graticule.
  void DrawEarth(int32_t radius, int32_t centreX, int32_t centreY, float subStarLongitude, float starDeclination,
                 float subSolarLongitude, float sunDeclination, float viewLongitude, float viewLatitude,
                 int16_t option, int16_t magnified);

  // The site in the fundamental plane of a body (sub-body longitude and declination of
  // the body, degrees): x, y in Earth radii, z the sine of the body's altitude there.
  static void SiteToFundamentalPlane(float subBodyLongitude, float bodyDeclination, float siteLongitude,
                                     float siteLatitude, float& x, float& y, float& z);

  // Inverse of the last DrawEarth: onEarth -1 with the site's longitude and latitude when
  // (x, y) lies on the drawn Earth, else 0 (longitude and latitude left alone). Before any
  // DrawEarth nothing lies on the Earth.
  void PlotPointToLongLat(float& longitude, float& latitude, float x, float y, int16_t& onEarth) const;

  // The place of (ra, dec) by the chart mapping about (ra0, dec0); a place on the far
  // side of the sky from the centre goes far outside any chart.
  static void ProjectToChart(float ra0, float dec0, float centreX, float centreY, float scale, float ra, float dec,
                             float& x, float& y);

  // True while the event plot's magnification exceeds 1.
  void SetMagnifiedView(bool magnified) { magnifiedView_ = magnified; }
  bool MagnifiedView() const { return magnifiedView_; }

  // The PPM stars down to the magnitude limit, by the chart mapping.
  void DrawPPMChart(float ra0, float dec0, float centreX, float centreY, float scale, int16_t halfWidth,
                    float magnitudeLimit);
  // The stars of Tycho-2, Goffin's catalogue and PPM down to the limit; visual or
  // photographic magnitudes; RA and Dec grid lines when `grid`; PPM stars alone when
  // `allCatalogues` is 0. Flags are -1 for true.
  void DrawStarChart(float ra0, float dec0, float centreX, float centreY, float scale, float halfWidth,
                     float magnitudeLimit, int16_t visual, int16_t grid, int16_t allCatalogues);

  // What the last drawing could not do: a map or catalogue file missing or damaged.
  const std::string& LastProblem() const { return problem_; }

  // The mapping of the last DrawEarth. A window that draws on the printer between two
  // screen drawings puts the screen's mapping back afterwards.
  struct EarthMapping {
    bool drawn = false;
    double radius = 0, centreX = 0, centreY = 0;
    double subStarLongitude = 0, starDeclination = 0;  // degrees
  };
  const EarthMapping& Mapping() const { return mapping_; }
  void SetMapping(const EarthMapping& m) { mapping_ = m; }

 private:
  struct ChartStar {
    double ra, dec;  // radians
    float magnitude;
  };
  void DrawChartStars(const std::vector<ChartStar>& stars, float ra0, float dec0, float cx, float cy, float scale,
                      float halfWidth, float magnitudeLimit);
  void DrawChartGrid(float ra0, float dec0, float cx, float cy, float scale, float halfWidth);

  Canvas* surface_ = nullptr;
  bool isPrinter_ = false;
  bool plotColour_ = true, printColour_ = true;
  bool magnifiedView_ = false;
  EarthMapping mapping_;
  std::string problem_;
};

MapPlotter& TheMapPlotter();

}  // namespace tarven
