// The observation plot drawn on a canvas that records every call: where the marks, record
// numbers, paths, error bars, outlines and captions land, in which colours and styles;
// the geocentric values written back; the hover list, its sort and the pointer search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/text.h"
#include "reduction/observation_plot.h"

using namespace tarven;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// Records what is drawn; text metrics are simple multiples of the font size.
class RecordingCanvas : public Canvas {
 public:
  struct Item {
    enum Kind { Line, Rect, Circle, Text, Clear } kind = Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    Colour colour;
    LineStyle style = LineStyle::Solid;
    bool filled = false;
    Colour fill;
    Font font;
    std::string text;
  };
  RecordingCanvas(double w, double h) : w_(w), h_(h) {}
  double Width() const override { return w_; }
  double Height() const override { return h_; }
  void Clear(Colour bg) override { Add(Item::Clear).colour = bg; }
  void SetPen(Colour c, double, LineStyle s) override {
    pen_ = c;
    style_ = s;
  }
  void Line(double x1, double y1, double x2, double y2) override { Add(Item::Line, x1, y1, x2, y2); }
  void Rectangle(double x1, double y1, double x2, double y2, bool filled, Colour fill) override {
    Item& i = Add(Item::Rect, x1, y1, x2, y2);
    i.filled = filled;
    i.fill = fill;
  }
  void Circle(double cx, double cy, double r, bool filled, Colour fill) override {
    Item& i = Add(Item::Circle, cx, cy);
    i.r = r;
    i.filled = filled;
    i.fill = fill;
  }
  void Ellipse(double, double, double, double, bool, Colour) override {}
  void Point(double, double) override {}
  void SetFont(const Font& f) override { font_ = f; }
  void Text(double x, double y, std::string_view t) override {
    Item& i = Add(Item::Text, x, y);
    i.font = font_;
    i.text = std::string(t);
  }
  double TextWidth(std::string_view t) const override { return 0.6 * font_.pointSize * t.size(); }
  double TextHeight(std::string_view) const override { return 1.2 * font_.pointSize; }

  std::vector<Item> Of(Item::Kind k) const {
    std::vector<Item> out;
    for (const auto& i : items)
      if (i.kind == k) out.push_back(i);
    return out;
  }
  std::vector<Item> texts() const { return Of(Item::Text); }
  std::vector<Item> items;

 private:
  Item& Add(Item::Kind k, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0) {
    Item i;
    i.kind = k;
    i.x1 = x1;
    i.y1 = y1;
    i.x2 = x2;
    i.y2 = y2;
    i.colour = pen_;
    i.style = style_;
    items.push_back(i);
    return items.back();
  }
  double w_, h_;
  Colour pen_;
  LineStyle style_ = LineStyle::Solid;
  Font font_;
};

std::string Line(int number, char dFlag = 'D', char method = ' ') {
  std::string L(149, ' ');
  const std::string n = std::to_string(number);
  L.replace(3 - n.size(), n.size(), n);
  const std::string name = "Observer " + n;
  L.replace(3, name.size(), name);
  L.replace(74, 9, "12 034.50");
  L.replace(93, 9, "12 1 2.25");
  L[83] = dFlag;
  L[102] = dFlag == 'D' ? 'R' : ' ';
  L[112] = method;
  return L;
}

// A reduction of lines with D and R points given in plot coordinates (km).
struct Example {
  ChordReduction red;
  std::vector<std::string> lines;
  void Add(const std::string& L, float xd, float yd, float xr, float yr) {
    lines.push_back(L);
    red.ChordX.push_back({xd, xr, xd + 30, xr - 30});
    red.ChordY.push_back({yd, yr, yd, yr});
    red.MotionX.push_back({-0.5f, -0.5f});
    red.MotionY.push_back({0, 0});
    red.CloudFlag.push_back({L[83] == 'C', L[83] == 'C'});
    red.PredictedFlag.push_back({L[83] == 'P', L[83] == 'P'});
    red.ObserverNumber.push_back(Trim(L.substr(0, 3)));
    red.EventTime.push_back({12, 12, 12, 12});
  }
};

Example Chords() {
  Example e;
  e.Add(Line(1), 60, -20, -60, -20);
  e.Add(Line(2, 'D', '3'), 70, 0, -70, 0);
  e.Add(Line(3, 'D', '4'), 60, 25, -60, 25);
  e.Add(Line(4, 'M'), 40, 60, -40, 60);
  e.red.PlotTitle = "(433) Eros   2023 Jul 5   ";
  Center(e.red);
  e.red.PlotGeocentricX = 900;
  e.red.PlotGeocentricY = 900;
  return e;
}

PlotInput Input(const Example& e) {
  PlotInput in;
  in.reduction = &e.red;
  in.lines = &e.lines;
  in.parallax = "8.794";
  in.fit.X = "0";
  in.fit.Y = "0";
  in.fit.Major = "150";
  in.fit.Minor = "120";
  in.fit.PA = "10";
  return in;
}

bool Near(double a, double b, double tol = 1e-6) { return std::fabs(a - b) < tol; }

}  // namespace

TEST(ObservationPlot, NothingWithoutABox) {
  Example e = Chords();
  RecordingCanvas canvas(400, 400);
  PlotState st;
  st.Hover.X = {1};
  st.Hover.Y = {1};
  st.Hover.Label = {"kept"};
  for (float extent : {0.0f, -20000.0f}) {
    e.red.HalfExtent = extent;
    const PlotResult r = Plot(canvas, Input(e), st);
    EXPECT_FALSE(r.drawn);
    EXPECT_TRUE(canvas.items.empty());
    EXPECT_EQ(st.Hover.Count(), 1u);
  }
}

TEST(ObservationPlot, CoordinatesPutEastLeftNorthUpAndTheBoxInTheMiddleHalf) {
  const Example e = Chords();
  ASSERT_FLOAT_EQ(e.red.HalfExtent, 70);  // X from -70 to 70
  const PlotScale s = MakePlotScale(e.red.HalfExtent, 1, 400, 400);
  // East (larger X) on the left, south (larger Y) further down; equal scales.
  EXPECT_NEAR(s.PX(70), 100, 1e-9);
  EXPECT_NEAR(s.PX(-70), 300, 1e-9);
  EXPECT_NEAR(s.PY(0), 200, 1e-9);
  EXPECT_NEAR(s.PY(70) - s.PY(0), 100, 1e-9);
  // A lower surface keeps the scale and the top edge.
  const PlotScale low = MakePlotScale(e.red.HalfExtent, 1, 400, 300);
  EXPECT_NEAR(low.PY(-140), 0, 1e-9);
  EXPECT_NEAR(low.PY(70) - low.PY(0), 100, 1e-9);
  EXPECT_NEAR(s.Length(70), 100, 1e-9);
  EXPECT_NEAR(s.UserX(s.PX(12.5)), 12.5, 1e-9);
  // Magnification 2 doubles every distance from the middle.
  const PlotScale z = MakePlotScale(e.red.HalfExtent, 2, 400, 300);
  EXPECT_NEAR(z.PX(70) - 200, 2 * (s.PX(70) - 200), 1e-9);
}

TEST(ObservationPlot, MarksNumbersAndHoverEntries) {
  const Example e = Chords();
  RecordingCanvas canvas(400, 400);
  PlotState st;
  PlotInput in = Input(e);
  const PlotResult r = Plot(canvas, in, st);
  ASSERT_TRUE(r.drawn);
  const PlotScale s = MakePlotScale(e.red.HalfExtent, 1, 400, 400);
  const double m = s.Length(150.0 / 140);  // mark size
  auto at = [&](double x, double y) { return std::make_pair(s.PX(x - e.red.CentreX), s.PY(y - e.red.CentreY)); };

  // The background is cleared black (screen, colour).
  ASSERT_EQ(canvas.items[0].kind, RecordingCanvas::Item::Clear);
  EXPECT_EQ(canvas.items[0].colour, colours::Black);

  // Line 1, visual: upright crosses of half-size m in the D and R cross colours.
  const auto [dx, dy] = at(60, -20);
  int crossD = 0;
  for (const auto& l : canvas.Of(RecordingCanvas::Item::Line))
    if (l.colour == (Colour{220, 120, 120}) && Near(l.y1, dy) && Near(l.y2, dy) && Near(std::fabs(l.x2 - l.x1), 2 * m))
      ++crossD;
  EXPECT_EQ(crossD, 1);
  // Line 2, framed video: squares of half side m / 1.5, red at D and green at R.
  int squares = 0;
  for (const auto& rc : canvas.Of(RecordingCanvas::Item::Rect)) {
    const auto [x, y] = at(rc.colour == colours::Red ? 70 : -70, 0);
    if ((rc.colour == colours::Red || rc.colour == colours::Green) && Near((rc.x1 + rc.x2) / 2, x) &&
        Near((rc.y1 + rc.y2) / 2, y) && Near(std::fabs(rc.x2 - rc.x1), 2 * m / 1.5))
      ++squares;
  }
  EXPECT_EQ(squares, 2);
  // Line 3, other video: circles of radius 0.7 m.
  int circles = 0;
  for (const auto& c : canvas.Of(RecordingCanvas::Item::Circle))
    if (Near(c.r, 0.7 * m) && !c.filled) ++circles;
  EXPECT_EQ(circles, 2);
  // Line 4, a miss: a magenta diagonal cross at D only.
  int diagonals = 0;
  for (const auto& l : canvas.Of(RecordingCanvas::Item::Line))
    if (l.colour == colours::Magenta) ++diagonals;
  EXPECT_EQ(diagonals, 2);
  // Record numbers at every point (the miss's R point too), 6-point Courier New.
  int numbers = 0;
  for (const auto& t : canvas.texts())
    if (t.font.pointSize == 6 && t.font.family == "Courier New") {
      ++numbers;
      EXPECT_EQ(t.colour, colours::White);
    }
  EXPECT_EQ(numbers, 8);
  // Hover entries, sorted by X, with the times of the points.
  ASSERT_EQ(st.Hover.Count(), 8u);
  EXPECT_TRUE(std::is_sorted(st.Hover.X.begin(), st.Hover.X.end()));
  EXPECT_TRUE(st.Hover.Ready);
  const auto it = std::find(st.Hover.X.begin(), st.Hover.X.end(), static_cast<float>(60 - e.red.CentreX));
  ASSERT_NE(it, st.Hover.X.end());
  EXPECT_EQ(st.Hover.Label[it - st.Hover.X.begin()], "1  Observer 1" + std::string(27, ' ') + "  12h 0m 34.50s");
}

TEST(ObservationPlot, OutlineWriteBackAndSolutionText) {
  const Example e = Chords();
  RecordingCanvas canvas(400, 400);
  PlotState st;
  PlotInput in = Input(e);
  in.fit.X = "5";
  in.fit.Y = "5";
  in.sigma[2] = "\xC2\xB1" "1.5";
  const PlotResult r = Plot(canvas, in, st);
  EXPECT_FLOAT_EQ(r.GeocentricX, 895);
  EXPECT_FLOAT_EQ(r.GeocentricY, 905);
  EXPECT_FLOAT_EQ(st.CentreOffsetX, 5);

  // The outline: 360 segments in the outline colour whose ends lie on the ellipse of
  // axes 150 x 120 at PA 10 around the fitted centre (CentreX - 5, CentreY - 5).
  const PlotScale s = MakePlotScale(e.red.HalfExtent, 1, 400, 400);
  int segments = 0;
  for (const auto& l : canvas.Of(RecordingCanvas::Item::Line)) {
    if (l.colour != (Colour{250, 250, 0})) continue;
    ++segments;
    // Back to east / north km from the fitted centre.
    const double east = s.UserX(l.x1) + 5, north = -(s.UserY(l.y1) + 5);
    const double along = east * std::sin(10 * kDeg) + north * std::cos(10 * kDeg);
    const double across = east * std::cos(10 * kDeg) - north * std::sin(10 * kDeg);
    EXPECT_NEAR((along / 75) * (along / 75) + (across / 60) * (across / 60), 1, 1e-6);
  }
  EXPECT_EQ(segments, 360);

  // Compass letters and the solution text.
  std::vector<std::string> texts;
  for (const auto& t : canvas.texts())
    if (t.font.family != "Courier New") texts.push_back(t.text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "E");
  EXPECT_EQ(texts[1], "N");
  EXPECT_EQ(texts[2], " (433) Eros   2023 Jul 5   150.0 \xC2\xB1" "1.5  x  120.0  km    PA 10.0 ");
  EXPECT_EQ(texts[3], " Geocentric   X 895.0    Y 905.0  km");
  const auto all = canvas.texts();
  const auto letterE = std::find_if(all.begin(), all.end(), [](auto& t) { return t.text == "E"; });
  EXPECT_EQ(letterE->x1, 0);
  EXPECT_EQ(letterE->y1, 200);
  EXPECT_TRUE(letterE->font.bold && letterE->font.pointSize == 14);
  // The solution text stands on an opaque background.
  int backgrounds = 0;
  for (const auto& rc : canvas.Of(RecordingCanvas::Item::Rect))
    if (rc.filled && rc.fill == colours::Black) ++backgrounds;
  EXPECT_EQ(backgrounds, 2);
}

// Every label lies inside the surface: where the solution text is wider than the surface
// (a page in portrait) its font is made smaller until it fits, and where it reaches past the
// middle "N" stands below it instead of under its opaque background; on a surface wide
// enough both keep their sizes and places.
TEST(ObservationPlot, LabelsStayInsideTheSurfaceAndClearOfEachOther) {
  const Example e = Chords();
  struct {
    double width;
    bool printing;
    double solutionSize;  // the size the text keeps: 0 where it must shrink
  } cases[] = {{3000, false, 10}, {3000, true, 14}, {400, false, 0}, {400, true, 0}, {250, true, 0}};
  for (const auto& c : cases) {
    RecordingCanvas canvas(c.width, 400);
    PlotState st;
    PlotInput in = Input(e);
    in.printing = c.printing;
    in.sigma = {"\xC2\xB1" "1.2", "\xC2\xB1" "0.8", "\xC2\xB1" "5.2", "\xC2\xB1" "3.1", "\xC2\xB1" "5.3", "", ""};
    Plot(canvas, in, st);
    const std::string family = c.printing ? in.paperFont : in.screenFont;
    std::vector<RecordingCanvas::Item> solution;
    const RecordingCanvas::Item* north = nullptr;
    const auto texts = canvas.texts();
    for (const auto& t : texts) {
      if (t.font.family != family || !t.font.bold) continue;  // not the lines' record numbers
      if (t.text == "N") north = &t;
      else if (t.text != "E") solution.push_back(t);
    }
    ASSERT_EQ(solution.size(), 2u) << c.width;
    ASSERT_NE(north, nullptr);
    double right = 0, bottom = 0;
    for (const auto& t : solution) {
      right = std::max(right, t.x1 + 0.6 * t.font.pointSize * t.text.size());
      bottom = std::max(bottom, t.y1 + 1.2 * t.font.pointSize);
      EXPECT_LE(t.x1 + 0.6 * t.font.pointSize * t.text.size(), c.width) << c.width << ": " << t.text;
      if (c.solutionSize > 0) {
        EXPECT_EQ(t.font.pointSize, c.solutionSize) << c.width;
      }
    }
    // Made smaller by no more than it must: a tenth of a point more would not fit.
    size_t longest = 0;
    for (const auto& t : solution) longest = std::max(longest, t.text.size());
    if (c.solutionSize == 0) {
      EXPECT_GT(0.6 * (solution[0].font.pointSize + 0.1) * longest, c.width) << c.width;
    }
    const double nHeight = 1.2 * north->font.pointSize;
    EXPECT_EQ(north->x1, c.width / 2);
    if (right > c.width / 2) EXPECT_EQ(north->y1, bottom + nHeight / 2) << c.width;
    else EXPECT_EQ(north->y1, nHeight / 2) << c.width;
  }
}

// Zoomed in, the chords run past the edges: an observer's number that an edge would cut
// is left out, every other one stands at its point; every text lies inside the surface.
TEST(ObservationPlot, ObserverNumbersAnEdgeWouldCutAreLeftOut) {
  const Example e = Chords();
  for (const float zoom : {1.0f, 2.0f, 3.0f}) {
    RecordingCanvas canvas(400, 300);
    PlotState st;
    PlotInput in = Input(e);
    in.zoom = zoom;
    Plot(canvas, in, st);
    const PlotScale s = MakePlotScale(e.red.HalfExtent, zoom, 400, 300);
    int numbers = 0, inside = 0;
    for (size_t i = 0; i < e.red.size(); ++i)
      for (int k = 0; k < 2; ++k) {
        const double x = s.PX(e.red.ChordX[i][k] - e.red.CentreX), y = s.PY(e.red.ChordY[i][k] - e.red.CentreY);
        const std::string& n = e.red.ObserverNumber[i];
        if (x >= 0 && y >= 0 && x + 0.6 * 6 * n.size() <= 400 && y + 1.2 * 6 <= 300) ++inside;
      }
    for (const auto& t : canvas.texts()) {
      const double w = 0.6 * t.font.pointSize * t.text.size(), h = 1.2 * t.font.pointSize;
      EXPECT_TRUE(t.x1 >= 0 && t.y1 >= 0 && t.x1 + w <= 400 && t.y1 + h <= 300)
          << "zoom " << zoom << ": \"" << t.text << "\" at " << t.x1 << ", " << t.y1;
      if (t.font.pointSize == 6 && t.font.family == "Courier New") ++numbers;
    }
    EXPECT_EQ(numbers, inside) << zoom;
    if (zoom == 3) {
      EXPECT_LT(inside, 8);
    }
  }
}

TEST(ObservationPlot, SwitchesOfTheMenu) {
  Example e = Chords();
  std::string zero = Line(5);
  zero[92] = '0';  // D weight 0
  e.Add(zero, 30, -10, -30, -10);
  e.Add(Line(6, 'D', '5'), 20, 40, -20, 40);
  e.Add(Line(7, 'C'), 20, 45, -20, 45);
  auto count = [&](PlotFlags f, auto pred) {
    RecordingCanvas canvas(400, 400);
    PlotState st;
    PlotInput in = Input(e);
    in.flags = f;
    Plot(canvas, in, st);
    int n = 0;
    for (const auto& i : canvas.items) n += pred(i) ? 1 : 0;
    return std::make_pair(n, st.Hover.Count());
  };
  auto italic = [](const RecordingCanvas::Item& i) { return i.kind == RecordingCanvas::Item::Text && i.font.italic; };
  PlotFlags f;
  EXPECT_EQ(count(f, italic).first, 1);  // the zero-weight D point
  EXPECT_EQ(count(f, italic).second, 14u);  // the not-seen line's points are listed too
  f.ShowZero = false;
  EXPECT_EQ(count(f, italic).first, 0);
  EXPECT_EQ(count(f, italic).second, 13u);
  // Video only: the visual lines vanish entirely.
  f = PlotFlags{};
  f.VideoOnly = true;
  EXPECT_EQ(count(f, [](auto&) { return false; }).second, 4u);
  // Star paths, star occulted: a solid chord for each chord line; the miss gets its two
  // outer stretches; the not-seen line only with "Cloudy", dotted grey.
  f = PlotFlags{};
  f.StarPaths = true;
  f.PlotMarkers = false;
  f.ShowEllipse = false;
  auto solidWhite = [](const RecordingCanvas::Item& i) {
    return i.kind == RecordingCanvas::Item::Line && i.colour == colours::White && i.style == LineStyle::Solid;
  };
  auto dotted = [](const RecordingCanvas::Item& i) {
    return i.kind == RecordingCanvas::Item::Line && i.style == LineStyle::Dot && i.colour == (Colour{128, 128, 128});
  };
  EXPECT_EQ(count(f, solidWhite).first, 5 + 2);
  EXPECT_EQ(count(f, dotted).first, 0);
  f.Cloudy = true;
  EXPECT_EQ(count(f, dotted).first, 2);
  // Star visible: every line its outer stretches.
  f.StarPaths = false;
  f.DrawInverse = true;
  f.Cloudy = false;
  EXPECT_EQ(count(f, solidWhite).first, 2 * 6);
  // Error bars run along the chord, e times the motion on each side.
  f = PlotFlags{};
  f.ErrorBars = true;
  f.PlotMarkers = false;
  f.ShowEllipse = false;
  RecordingCanvas canvas(400, 400);
  PlotState st;
  PlotInput in = Input(e);
  in.flags = f;
  e.lines[0].replace(84, 4, "1.2 ");
  Plot(canvas, in, st);
  const PlotScale s = MakePlotScale(e.red.HalfExtent, 1, 400, 400);
  bool found = false;
  for (const auto& l : canvas.Of(RecordingCanvas::Item::Line))
    if (l.colour == (Colour{220, 120, 120}) && Near(std::fabs(l.x2 - l.x1), s.Length(2 * 1.2 * 0.5))) found = true;
  EXPECT_TRUE(found);
}

TEST(ObservationPlot, ScrollBarsPanByATenthOfTheExtentPerStep) {
  const Example e = Chords();
  PlotState st;
  RecordingCanvas c1(400, 400), c2(400, 400);
  PlotInput in = Input(e);
  Plot(c1, in, st);
  const auto before = st.Hover.X;
  const auto beforeY = st.Hover.Y;
  in.hScroll = 20;
  in.vScroll = 20;
  Plot(c2, in, st);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(st.Hover.X[i] - before[i], e.red.HalfExtent, 1e-3);  // to the left on the picture
    EXPECT_NEAR(st.Hover.Y[i] - beforeY[i], -e.red.HalfExtent, 1e-3);  // upwards
  }
}

TEST(ObservationPlot, DoubleStarOutlinesAndAlignment) {
  Example e = Chords();
  std::string second = Line(8);
  second[83] = 'd';
  e.Add(second, 10, 10, -10, 10);
  struct Case {
    int option;
    bool align;
    int primary, secondary, discs;
  } cases[] = {{0, false, 360, 360, 0}, {1, false, 360, 0, 0}, {2, false, 0, 360, 0}, {2, true, 360, 0, 3}};
  for (const Case& c : cases) {
    RecordingCanvas canvas(400, 400);
    PlotState st;
    PlotInput in = Input(e);
    in.fit.MultipleStarShown = true;
    in.fit.StarOption = c.option;
    in.fit.StarSep = "20";
    in.fit.StarPA = "90";
    in.flags.Align = c.align;
    Plot(canvas, in, st);
    int primary = 0, secondary = 0, discs = 0;
    for (const auto& l : canvas.Of(RecordingCanvas::Item::Line)) {
      primary += l.colour == (Colour{250, 250, 0});
      secondary += l.colour == (Colour{200, 200, 150});
    }
    for (const auto& ci : canvas.Of(RecordingCanvas::Item::Circle)) discs += ci.filled;
    EXPECT_EQ(primary, c.primary) << c.option << c.align;
    EXPECT_EQ(secondary, c.secondary) << c.option << c.align;
    EXPECT_EQ(discs, c.discs);
    // 20 mas at PA 90 over a parallax of 8.794": the shadow moves 20 / 8.794 * 6.378 km east.
    EXPECT_NEAR(st.SecondStarDX, 20 / 8.794 * 6.378, 1e-4);
    EXPECT_NEAR(st.SecondStarDY, 0, 1e-4);
    // A third line of the solution text.
    bool third = false;
    for (const auto& t : canvas.texts())
      third = third || t.text == " Double : Sep 20.0 \",  PA 90.0 \xC2\xB0";
    EXPECT_TRUE(third);
  }
  // A parallax of 0 makes no offset: the last ones stay.
  PlotState st;
  st.SecondStarDX = 1.5f;
  RecordingCanvas canvas(400, 400);
  PlotInput in = Input(e);
  in.fit.MultipleStarShown = true;
  in.fit.StarSep = "20";
  in.parallax = "0";
  Plot(canvas, in, st);
  EXPECT_FLOAT_EQ(st.SecondStarDX, 1.5f);
}

TEST(ObservationPlot, ColourRoles) {
  struct Case {
    bool printing, colour;
    Colour fg, bg, dVideo, outline;
  } cases[] = {
      {false, true, colours::White, colours::Black, colours::Red, {250, 250, 0}},
      {false, false, colours::Black, colours::White, colours::Black, colours::Black},
      {true, true, colours::Black, colours::White, colours::Red, colours::Black},
      {true, false, colours::Black, colours::White, colours::Black, colours::Black},
  };
  for (const Case& c : cases) {
    const PlotColours p = ColoursFor(c.printing, c.colour);
    EXPECT_EQ(p.foreground, c.fg);
    EXPECT_EQ(p.background, c.bg);
    EXPECT_EQ(p.dVideo, c.dVideo);
    EXPECT_EQ(p.outline, c.outline);
    EXPECT_EQ(p.pathGrey, (Colour{128, 128, 128}));
  }
  // Paper is never cleared.
  const Example e = Chords();
  RecordingCanvas canvas(4000, 4000);
  PlotState st;
  PlotInput in = Input(e);
  in.printing = true;
  in.colour = false;
  Plot(canvas, in, st);
  EXPECT_TRUE(canvas.Of(RecordingCanvas::Item::Clear).empty());
  for (const auto& t : canvas.texts()) {
    if (t.text == "E") {
      EXPECT_EQ(t.font.pointSize, 18);
    }
  }
}

TEST(ObservationPlot, HoverSortAndSearch) {
  // The sort orders any list completely; fewer than three entries stay as drawn.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-100, 100);
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 17u, 300u, 1801u}) {
    HoverList h;
    for (size_t i = 0; i < n; ++i) {
      h.X.push_back(u(rng));
      h.Y.push_back(h.X.back() * 2);
      h.Label.push_back(std::to_string(h.X.back()));
    }
    const HoverList drawn = h;
    SortPlot(h);
    EXPECT_TRUE(h.Ready);
    if (n < 3) {
      EXPECT_EQ(h.X, drawn.X);
    } else {
      auto want = drawn.X;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(h.X, want);
    }
    for (size_t i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(h.Y[i], h.X[i] * 2);  // entries move together
      EXPECT_EQ(h.Label[i], std::to_string(h.X[i]));
    }
  }

  HoverList h;
  h.X = {-3, 10, 10.5, 40};
  h.Y = {0, 5, 5.2, 0};
  h.Label = {"a", "b", "c", "d"};
  HoverState state{1000, 1000};
  // Not sorted yet: nothing happens.
  EXPECT_EQ(FindHover(h, 10, 5, 1, state).action, HoverAction::Keep);
  SortPlot(h);
  const double tolerance = 150.0 / 150;  // a major axis of 150 km
  // Two points inside the square: the smaller X is named.
  HoverResult r = FindHover(h, 10.2, 5.1, tolerance, state);
  EXPECT_EQ(r.action, HoverAction::Show);
  EXPECT_EQ(r.label, "b");
  // Closer than the tolerance to the last place: the label stays.
  EXPECT_EQ(FindHover(h, 10.9, 5.9, tolerance, state).action, HoverAction::Keep);
  // Away from every point: cleared; back inside the last square it stays cleared.
  EXPECT_EQ(FindHover(h, 25, 0, tolerance, state).action, HoverAction::Clear);
  EXPECT_EQ(FindHover(h, 10.3, 5.3, tolerance, state).action, HoverAction::Keep);
  // One km is the limit in both directions.
  EXPECT_EQ(FindHover(h, 40.99, 0.99, tolerance, state).label, "d");
  EXPECT_EQ(FindHover(h, -4.01, 0, tolerance, state).action, HoverAction::Clear);
  EXPECT_EQ(FindHover(h, -3.5, 0.5, tolerance, state).label, "a");
  // No entries: cleared.
  HoverList empty;
  SortPlot(empty);
  HoverState s2;
  EXPECT_EQ(FindHover(empty, 50, 50, tolerance, s2).action, HoverAction::Clear);
}
