#pragma once
// A canvas in units of its own over another canvas: the event plot draws in twips (1/1440
// inch) whatever the surface, and this turns them into the surface's pixels or printer
// dots. Pen widths are counted in pen units (a screen pixel on the screen, a fixed
// fraction of an inch on the printer) and fonts keep their point sizes.
#include "common/canvas.h"

namespace tarven {

class ScaledCanvas : public Canvas {
 public:
  // `inner` units per unit of this canvas, and inner units per pen-width unit.
  ScaledCanvas(Canvas& inner, double scale, double penScale) : inner_(inner), k_(scale), pen_(penScale) {}

  double Width() const override { return inner_.Width() / k_; }
  double Height() const override { return inner_.Height() / k_; }
  void Clear(Colour background) override { inner_.Clear(background); }
  void SetPen(Colour colour, double width, LineStyle style) override { inner_.SetPen(colour, width * pen_, style); }
  void Line(double x1, double y1, double x2, double y2) override { inner_.Line(x1 * k_, y1 * k_, x2 * k_, y2 * k_); }
  void Rectangle(double x1, double y1, double x2, double y2, bool filled, Colour fill) override {
    inner_.Rectangle(x1 * k_, y1 * k_, x2 * k_, y2 * k_, filled, fill);
  }
  void Circle(double cx, double cy, double radius, bool filled, Colour fill) override {
    inner_.Circle(cx * k_, cy * k_, radius * k_, filled, fill);
  }
  void Ellipse(double cx, double cy, double rx, double ry, bool filled, Colour fill) override {
    inner_.Ellipse(cx * k_, cy * k_, rx * k_, ry * k_, filled, fill);
  }
  void Point(double x, double y) override { inner_.Point(x * k_, y * k_); }
  void SetFont(const Font& font) override { inner_.SetFont(font); }
  void Text(double x, double y, std::string_view text) override { inner_.Text(x * k_, y * k_, text); }
  double TextWidth(std::string_view text) const override { return inner_.TextWidth(text) / k_; }
  double TextHeight(std::string_view text) const override { return inner_.TextHeight(text) / k_; }
  void Polyline(const std::vector<Vertex>& points) override { inner_.Polyline(Scaled(points)); }
  void Polygon(const std::vector<Vertex>& points, Colour fill, bool outline) override {
    inner_.Polygon(Scaled(points), fill, outline);
  }

 private:
  std::vector<Vertex> Scaled(const std::vector<Vertex>& points) const {
    std::vector<Vertex> out(points);
    for (auto& v : out) v.x *= k_, v.y *= k_;
    return out;
  }
  Canvas& inner_;
  double k_, pen_;
};

}  // namespace tarven
