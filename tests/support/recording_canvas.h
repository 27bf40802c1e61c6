#pragma once
// A canvas that records what is drawn on it, for tests of drawings: every line segment
// (polylines split into segments) with its pen, every circle, polygon and text. Text is
// measured as a fixed-pitch font whose characters are 0.6 of the point size wide and 1.2
// of it high, in points of 20 units (twips), unless another canvas is given to measure
// and draw (a QPainter canvas, so a test can both look at a picture and check it).
#include <cmath>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace tarven::testing {

class RecordingCanvas : public Canvas {
 public:
  struct Segment {
    double x1, y1, x2, y2;
    Colour colour;
    double width;
    LineStyle style;
  };
  struct CircleShape {
    double cx, cy, rx, ry;
    bool filled;
    Colour fill, pen;
  };
  struct PolygonShape {
    std::vector<Vertex> points;
    Colour fill;
  };
  struct TextItem {
    double x, y, width, height;
    std::string text;
    Colour colour;
    Font font;
  };
  struct RectangleShape {
    double x1, y1, x2, y2;
    bool filled;
    Colour fill, pen;
  };

  RecordingCanvas(double width, double height, Canvas* inner = nullptr) : w_(width), h_(height), inner_(inner) {}

  double Width() const override { return w_; }
  double Height() const override { return h_; }
  void Clear(Colour background) override {
    cleared.push_back(background);
    if (inner_) inner_->Clear(background);
  }
  void SetPen(Colour colour, double width, LineStyle style) override {
    colour_ = colour, width_ = width, style_ = style;
    if (inner_) inner_->SetPen(colour, width, style);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    segments.push_back({x1, y1, x2, y2, colour_, width_, style_});
    if (inner_) inner_->Line(x1, y1, x2, y2);
  }
  void Rectangle(double x1, double y1, double x2, double y2, bool filled, Colour fill) override {
    rectangles.push_back({x1, y1, x2, y2, filled, fill, colour_});
    if (inner_) inner_->Rectangle(x1, y1, x2, y2, filled, fill);
  }
  void Circle(double cx, double cy, double radius, bool filled, Colour fill) override {
    circles.push_back({cx, cy, radius, radius, filled, fill, colour_});
    if (inner_) inner_->Circle(cx, cy, radius, filled, fill);
  }
  void Ellipse(double cx, double cy, double rx, double ry, bool filled, Colour fill) override {
    circles.push_back({cx, cy, rx, ry, filled, fill, colour_});
    if (inner_) inner_->Ellipse(cx, cy, rx, ry, filled, fill);
  }
  void Point(double x, double y) override {
    if (inner_) inner_->Point(x, y);
  }
  void SetFont(const Font& font) override {
    font_ = font;
    if (inner_) inner_->SetFont(font);
  }
  void Text(double x, double y, std::string_view text) override {
    texts.push_back({x, y, TextWidth(text), TextHeight(text), std::string(text), colour_, font_});
    if (inner_) inner_->Text(x, y, text);
  }
  double TextWidth(std::string_view text) const override {
    return inner_ ? inner_->TextWidth(text) : 0.6 * font_.pointSize * 20 * static_cast<double>(text.size());
  }
  double TextHeight(std::string_view text) const override {
    return inner_ ? inner_->TextHeight(text) : 1.2 * font_.pointSize * 20;
  }
  void Polyline(const std::vector<Vertex>& points) override {
    for (size_t i = 1; i < points.size(); ++i)
      segments.push_back({points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour_, width_, style_});
    if (inner_) inner_->Polyline(points);
  }
  void Polygon(const std::vector<Vertex>& points, Colour fill, bool outline) override {
    polygons.push_back({points, fill});
    if (inner_) inner_->Polygon(points, fill, outline);
  }

  std::vector<Segment> SegmentsIn(Colour c) const {
    std::vector<Segment> out;
    for (const auto& s : segments)
      if (s.colour == c) out.push_back(s);
    return out;
  }
  const TextItem* FindText(const std::string& needle) const {
    for (const auto& t : texts)
      if (t.text.find(needle) != std::string::npos) return &t;
    return nullptr;
  }

  std::vector<Segment> segments;
  std::vector<CircleShape> circles;
  std::vector<PolygonShape> polygons;
  std::vector<TextItem> texts;
  std::vector<RectangleShape> rectangles;
  std::vector<Colour> cleared;

 private:
  double w_, h_;
  Canvas* inner_;
  Colour colour_{};
  double width_ = 1;
  LineStyle style_ = LineStyle::Solid;
  Font font_;
};

// Distance of (x, y) from the segment.
inline double DistanceToSegment(double x, double y, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / l2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// Whether (x, y) lies inside the polygon (even-odd rule).
inline bool InsidePolygon(const std::vector<Canvas::Vertex>& p, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      inside = !inside;
  return inside;
}

}  // namespace tarven::testing
