// The star chart: its projection and the pointer's inverse against ERFA's tangent-plane
// routines, a recorded drawing (track, centre mark, grid and title in their places), the
// pointer read-out and the texts of the caption and title.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "common/files.h"
#include "components/map_plotter.h"
#include "display/star_chart.h"
#include "support/damaged_catalogue.h"
#include "support/recording_canvas.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::RecordingCanvas;
using tarven::testing::TempProgramFolder;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;

// The chart of Aldebaran, 3 degrees square, every star to magnitude 14.
StarChartGeometry ChartOfAldebaran(RecordingCanvas& canvas) {
  StarChartRequest rq;
  rq.centreRA = static_cast<float>(68.980161 * kRad);
  rq.centreDec = static_cast<float>(16.509301 * kRad);
  rq.halfWidth = 1.5f;
  rq.magLimit = 14;
  return PlotStarChart(canvas, rq);
}

struct Centre {
  float ra, dec;  // radians
};
const Centre kCentres[] = {
    {0.0f, 0.0f},          {1.2f, 0.4f},           {6.2f, -0.7f}, {3.0f, static_cast<float>(89.9 * kRad)},
    {2.0f, static_cast<float>(kPi / 2)}, {4.5f, static_cast<float>(-kPi / 2)}, {0.001f, 1.0f},
};
}  // namespace

TEST(StarChartProjection, AgreesWithErfaTangentPlaneBothWays) {
  for (const Centre& c : kCentres) {
    for (double dra : {-0.2, -0.03, 0.0, 0.01, 0.15}) {
      for (double ddec : {-0.15, -0.01, 0.0, 0.08}) {
        double ra = c.ra + dra, dec = c.dec + ddec;
        if (dec > kPi / 2) dec = kPi - dec, ra += kPi;  // over the pole
        if (dec < -kPi / 2) dec = -kPi - dec, ra += kPi;
        SCOPED_TRACE(::testing::Message() << c.ra << " " << c.dec << " / " << ra << " " << dec);
        double xi, eta;
        ASSERT_EQ(eraTpxes(ra, dec, c.ra, c.dec, &xi, &eta), 0);
        double x, y;
        ASSERT_TRUE(ChartCoordinates(c.ra, c.dec, ra, dec, x, y));
        EXPECT_NEAR(x * kRad, xi, 1e-9);
        EXPECT_NEAR(y * kRad, eta, 1e-9);
        // The inverse of the pointer read-out.
        double ra2, dec2;
        ChartPlaceOfStandardCoordinates(c.ra, c.dec, x, y, ra2, dec2);
        double raE, decE;
        eraTpsts(xi, eta, c.ra, c.dec, &raE, &decE);
        EXPECT_NEAR(dec2, decE, 1e-9);
        EXPECT_NEAR(std::remainder(ra2 - raE, 2 * kPi) * std::cos(decE), 0, 1e-9);
        EXPECT_GE(ra2, 0);
        EXPECT_LT(ra2, 2 * kPi);
      }
    }
  }
  // A place 90 degrees or more from the centre has no image.
  double x, y;
  EXPECT_FALSE(ChartCoordinates(0, 0, kPi / 2, 0, x, y));
  EXPECT_FALSE(ChartCoordinates(0, 0.5f, kPi, -0.5, x, y));
}

namespace {

StarChartRequest EventChart() {
  StarChartRequest rq;
  rq.centreRA = static_cast<float>(100 * kRad);
  rq.centreDec = static_cast<float>(25 * kRad);
  rq.halfWidth = 5;
  rq.magLimit = 8.5f;
  rq.title = "2025 Jan 19    (14) Irene, in Gemini.   Plot to Mag. = 8.5v";
  rq.withTrack = true;
  // The object moves 0.4 degree a day eastwards and 0.1 northwards through the centre.
  for (int i = 0; i < 13; ++i) {
    rq.trackRA[i] = (100 + 0.4 * (i - 9)) * kRad;
    rq.trackDec[i] = (25 + 0.1 * (i - 9)) * kRad;
  }
  return rq;
}

}  // namespace

TEST(StarChartDrawing, TrackCentreGridAndTitleInTheirPlaces) {
  TempProgramFolder empty;  // no catalogue: the chart holds the grid and what the window adds
  const StarChartRequest rq = EventChart();
  RecordingCanvas canvas(7200, 7200);
  const StarChartGeometry g = PlotStarChart(canvas, rq);
  EXPECT_NEAR(g.centreX, 7200 / 2.025 + 30, 1e-3);
  EXPECT_EQ(g.centreY, g.centreX);
  EXPECT_NEAR(g.plotScale, g.centreX / 5, 1e-3);
  ASSERT_EQ(canvas.cleared.size(), 1u);
  EXPECT_EQ(canvas.cleared[0], colours::Black);

  // Six one-day dashes, days -9/-8, -7/-6 ... +1/+2, each from the projected place of its
  // first day to that of its second, east to the left.
  const auto track = canvas.SegmentsIn(Colour::Rgb(100, 250, 100));
  ASSERT_EQ(track.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    for (int j = 0; j < 2; ++j) {
      const int i = 2 * k + j;
      double xi, eta;
      ASSERT_EQ(eraTpxes(rq.trackRA[i], rq.trackDec[i], rq.centreRA, rq.centreDec, &xi, &eta), 0);
      const double x = g.centreX - g.plotScale * xi / kRad, y = g.centreY - g.plotScale * eta / kRad;
      EXPECT_NEAR(j == 0 ? track[k].x1 : track[k].x2, x, 0.5);
      EXPECT_NEAR(j == 0 ? track[k].y1 : track[k].y2, y, 0.5);
    }
    EXPECT_LT(track[k].x2, track[k].x1);  // moving east: to the left
  }
  // The centre mark.
  bool mark = false;
  for (const auto& c : canvas.circles)
    if (c.pen == Colour::Rgb(100, 100, 100) && c.rx == 150 && c.cx == g.centreX && c.cy == g.centreY) mark = true;
  EXPECT_TRUE(mark);
  // Grid lines: declination circles every 2 degrees for this size cross the centre's
  // meridian at the projected places of +22, +24, +26 and +28 degrees.
  const MapColours mc = TheMapPlotter().Colours();
  const auto grid = canvas.SegmentsIn(mc.chartGrid);
  ASSERT_FALSE(grid.empty());
  for (double d : {22.0, 24.0, 26.0, 28.0}) {
    double xi, eta;
    eraTpxes(rq.centreRA, d * kRad, rq.centreRA, rq.centreDec, &xi, &eta);
    const double y = g.centreY - g.plotScale * eta / kRad;
    bool crossed = false;
    for (const auto& s : grid)
      if ((s.x1 - g.centreX) * (s.x2 - g.centreX) <= 0 && std::fabs((s.y1 + s.y2) / 2 - y) < 20) crossed = true;
    EXPECT_TRUE(crossed) << d;
  }
  for (const auto& s : grid) {
    EXPECT_LE(std::fabs(s.x1 - g.centreX), g.plotScale * 5 + 1);
    EXPECT_LE(std::fabs(s.y1 - g.centreY), g.plotScale * 5 + 1);
  }
  // The title: centred, inside the north edge, on its own background; whole inside the
  // picture, made smaller where the picture is narrower than it at 12 points (as this one is,
  // 8928 twips at 12 points) and by no more than it must.
  for (const double size : {7200.0, 12000.0}) {
    RecordingCanvas chart(size, size);
    const StarChartGeometry at = PlotStarChart(chart, rq);
    const RecordingCanvas::TextItem* title = chart.FindText("(14) Irene");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, Colour::Rgb(200, 200, 100));
    EXPECT_NEAR(title->x + title->width / 2, at.centreX, 1);
    EXPECT_NEAR(title->y, at.centreY - at.plotScale * 5 + 0.5 * title->height, 1);
    EXPECT_GE(title->x, 0);
    EXPECT_LE(title->x + title->width, size);
    if (size > 0.6 * 12 * 20 * rq.title.size()) EXPECT_EQ(title->font.pointSize, 12);
    else EXPECT_GT(0.6 * (title->font.pointSize + 0.1) * 20 * rq.title.size(), size);
    ASSERT_FALSE(chart.rectangles.empty());
    EXPECT_TRUE(chart.rectangles.back().filled);
    EXPECT_EQ(chart.rectangles.back().fill, colours::Black);
  }
}

TEST(StarChartDrawing, SouthernTitlePrinterAndPlaceCharts) {
  TempProgramFolder empty;
  StarChartRequest rq = EventChart();
  rq.centreDec = -0.0001f;  // a southern centre: the title inside the south edge
  rq.plotInColour = false;
  RecordingCanvas screen(7200, 7200);
  StarChartGeometry g = PlotStarChart(screen, rq);
  const auto* title = screen.FindText("Irene");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->y, g.centreY + g.plotScale * 5 - 1.2 * title->height, 1);
  EXPECT_EQ(title->colour, colours::Black);
  EXPECT_EQ(screen.cleared.at(0), colours::White);

  // On paper: the page's centre, the chart 2/2.2 of the page's width, thick track, bold
  // title, and no background cleared.
  rq.toPrinter = true;
  RecordingCanvas page(11000, 15000);
  g = PlotStarChart(page, rq);
  EXPECT_TRUE(g.onPrinter);
  EXPECT_EQ(g.centreX, 5500);
  EXPECT_EQ(g.centreY, 7500);
  EXPECT_NEAR(g.plotScale, 11000 / 2.2 / 5, 1e-3);
  EXPECT_TRUE(page.cleared.empty());
  const auto track = page.SegmentsIn(Colour::Rgb(0, 250, 0));
  ASSERT_EQ(track.size(), 6u);
  EXPECT_EQ(track[0].width, 3);
  EXPECT_TRUE(page.FindText("Irene")->font.bold);

  // A chart of a place has no track: in black and white the drawing lacks just the six
  // dashes of the event's chart.
  rq.toPrinter = false;
  RecordingCanvas withTrack(7200, 7200);
  PlotStarChart(withTrack, rq);
  rq.withTrack = false;
  RecordingCanvas plain(7200, 7200);
  PlotStarChart(plain, rq);
  EXPECT_EQ(withTrack.SegmentsIn(colours::Black).size(), plain.SegmentsIn(colours::Black).size() + 6);
}

TEST(StarChartDrawing, StarsOfTheSampleCatalogueAtTheirPlaces) {
  // The chart of Aldebaran (HIP 21421) from the sample catalogue: its disc at the centre,
  // the biggest on the chart.
  const fs::path previous = ProgramFolder();
  SetProgramFolder(tarven::testing::SampleData(""));
  RecordingCanvas canvas(7200, 7200);
  const StarChartGeometry g = ChartOfAldebaran(canvas);
  SetProgramFolder(previous);
  EXPECT_TRUE(g.problem.empty()) << g.problem;
  const RecordingCanvas::CircleShape* biggest = nullptr;
  int stars = 0;
  for (const auto& c : canvas.circles)
    if (c.filled) {
      ++stars;
      if (!biggest || c.rx > biggest->rx) biggest = &c;
    }
  ASSERT_NE(biggest, nullptr);
  EXPECT_GT(stars, 50);
  EXPECT_NEAR(biggest->cx, g.centreX, 2);
  EXPECT_NEAR(biggest->cy, g.centreY, 2);
}

// The chart of Aldebaran from damaged copies of the catalogues: what cannot be drawn is
// named with its file (and record) and what to do; it is never left out in silence (a
// zone index running backwards once lost most of the chart's stars without a word).
TEST(StarChartDrawing, DamagedCataloguesAreNamed) {
  using namespace tarven::testing;
  const struct {
    const char* what;
    FilePatch patch;
    const char* named;
  } cases[] = {
      {"the zone index running backwards", ZoneIndexRowsRunningBackwards(),
       "Tycho2.inx is damaged: entry 27076 (row 75, 0 degrees) points to record"},
      {"the zone index entry of Aldebaran's degree raised to the next", ZoneIndexEntryRaised(),
       "Tycho2.inx is damaged: entry 26422 (row 73, 68 degrees) points to record 213105 of "},
      {"Aldebaran's proper motion no number", AldebaranMotionNoNumber(),
       "1 damaged star record was left out of the chart:\n"},
      {"a PPM index record of \"    3x\"", {"starcats/ppm10.inx", 69 * 8, "    3x"},
       "ppm10.inx, record 70: the star record number field holds \"    3x\""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempProgramFolder folder;
    folder.CopyFromSample("starcats");
    folder.Patch(k.patch.file, k.patch.offset, k.patch.bytes);
    RecordingCanvas canvas(7200, 7200);
    const StarChartGeometry g = ChartOfAldebaran(canvas);
    EXPECT_NE(g.problem.find(k.named), std::string::npos) << g.problem;
    EXPECT_NE(g.problem.find("Install the star catalogue again."), std::string::npos) << g.problem;
  }
}

TEST(StarChartReadout, PlaceAndPrecisionUnderThePointer) {
  StarChartGeometry g;
  g.centreX = g.centreY = 3585;
  g.plotScale = 3585 / 4.0f;
  const float ra0 = 0.0f, dec0 = static_cast<float>(10 * kRad);
  struct {
    const char* what;
    float halfWidth;
    double dx, dy;  // twips from the centre
    ChartCursor mode;
    const char* text;
  } cases[] = {
      {"the centre, fine", 4, 0, 0, ChartCursor::RADec, " 0 00 00   10 00.0"},
      {"the centre, coarse (9 x 9)", 4.5f, 0, 0, ChartCursor::RADec, " 0 00.0   10 00"},
      {"west of 0h: reduced to 23h", 4, 896.25, 0, ChartCursor::RADec, "23 55 56    9 59.9"},
      {"one degree north", 4, 0, -896.25, ChartCursor::RADec, " 0 00 00   11 00.0"},
      {"the constellation", 4, 0, 0, ChartCursor::Constellation, "Pisces"},
      {"cursor only", 4, 0, 0, ChartCursor::Only, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChartPointerText(g, ra0, dec0, c.halfWidth, g.centreX + c.dx, g.centreY + c.dy, c.mode), c.text);
  }
  // At the pole the read-out is defined everywhere.
  const float pole = static_cast<float>(kPi / 2);
  double ra, dec;
  ChartPointToPlace(g, 1.0f, pole, g.centreX, g.centreY, ra, dec);
  EXPECT_NEAR(dec, kPi / 2, 1e-7);
  // One unit of the chart (a standard coordinate of one degree) below the pole lies on the
  // centre's meridian, atan(1 degree) from the pole.
  ChartPointToPlace(g, 1.0f, pole, g.centreX, g.centreY + 896.25, ra, dec);
  EXPECT_NEAR(dec, kPi / 2 - std::atan(kRad), 1e-7);
  EXPECT_NEAR(ra, 1.0, 1e-7);
  EXPECT_FALSE(ChartPointerText(g, 1.0f, pole, 4, 100, 7000, ChartCursor::RADec).empty());
  // After a drawing on paper the read-out stays off.
  g.onPrinter = true;
  EXPECT_EQ(ChartPointerText(g, ra0, dec0, 4, g.centreX, g.centreY, ChartCursor::RADec), "");
}

TEST(StarChartTexts, SizesLimitsCaptionAndTitle) {
  struct {
    int item;
    float halfWidth;
    const char* size;
  } sizes[] = {{0, 1, " 2x2  "}, {1, 1.5f, " 3x3  "}, {8, 5, " 10x10  "}, {9, 5.5f, " 11x11  "}, {18, 10, " 20x20  "}};
  for (const auto& s : sizes) {
    EXPECT_EQ(ChartHalfWidthOfSizeItem(s.item), s.halfWidth);
    EXPECT_EQ(ChartSizeText(s.item), s.size);
  }
  struct {
    int item;
    const char* text;
  } limits[] = {{0, "14.0"}, {1, "12.5"}, {2, "12.0"}, {9, "8.5"}, {14, "6.0"}};
  for (const auto& l : limits) EXPECT_EQ(ChartMagText(ChartMagLimitOfItem(l.item)), l.text);

  EXPECT_EQ(StarChartCaption("    14 Irene          ", "Gemini", 8, "8.5", true),
            "14 Irene, in Gemini.   Plot  10x10  deg., to Mag. = 8.5v");
  EXPECT_EQ(StarChartTitle("2025 Jan 19 ", "    14 Irene          ", "Gemini", "8.5", false),
            "2025 Jan 19    14 Irene, in Gemini.   Plot to Mag. = 8.5p");
  // A chart of a place names no object and no date.
  EXPECT_EQ(StarChartCaption("", "Taurus", 1, "14.0", true), "Star chart, in Taurus.   Plot  3x3  deg., to Mag. = 14.0v");
  EXPECT_EQ(StarChartTitle("", "", "Taurus", "14.0", true), "Star chart, in Taurus.   Plot to Mag. = 14.0v");
}
