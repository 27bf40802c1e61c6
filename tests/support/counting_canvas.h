#pragma once
// A canvas that draws nothing and only counts what it is given (a line, shape or text one
// each, a polyline or polygon one per point): the drawing work without a picture, for
// benchmarks and for tools that want a drawing's values. Text is measured as a fixed
// pitch: `charWidth` per character, `textHeight` high.
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/canvas.h"

namespace tarven::testing {

class CountingCanvas : public Canvas {
 public:
  CountingCanvas(double width, double height, double charWidth, double textHeight)
      : w_(width), h_(height), charWidth_(charWidth), textHeight_(textHeight) {}

  double Width() const override { return w_; }
  double Height() const override { return h_; }
  void Clear(Colour) override {}
  void SetPen(Colour, double, LineStyle) override {}
  void Line(double, double, double, double) override { ++items; }
  void Rectangle(double, double, double, double, bool, Colour) override { ++items; }
  void Circle(double, double, double, bool, Colour) override { ++items; }
  void Ellipse(double, double, double, double, bool, Colour) override { ++items; }
  void Point(double, double) override {}
  void SetFont(const Font&) override {}
  void Text(double, double, std::string_view) override { ++items; }
  double TextWidth(std::string_view t) const override { return charWidth_ * static_cast<double>(t.size()); }
  double TextHeight(std::string_view) const override { return textHeight_; }
  void Polyline(const std::vector<Vertex>& p) override { items += p.size(); }
  void Polygon(const std::vector<Vertex>& p, Colour, bool) override { items += p.size(); }

  size_t items = 0;

 private:
  double w_, h_, charWidth_, textHeight_;
};

}  // namespace tarven::testing
