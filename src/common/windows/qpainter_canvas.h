#pragma once
// The canvas on a QPainter: a widget's picture, a bitmap (QImage), the printer or a PDF.
#include <QPainter>

#include "common/canvas.h"

namespace tarven {

class QPainterCanvas : public Canvas {
 public:
  // Draws with `painter` on a surface of width x height units.
  QPainterCanvas(QPainter& painter, double width, double height);

  double Width() const override { return width_; }
  double Height() const override { return height_; }
  void Clear(Colour background) override;
  void SetPen(Colour colour, double width, LineStyle style) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void Rectangle(double x1, double y1, double x2, double y2, bool filled, Colour fill) override;
  void Circle(double cx, double cy, double radius, bool filled, Colour fill) override;
  void Ellipse(double cx, double cy, double rx, double ry, bool filled, Colour fill) override;
  void Point(double x, double y) override;
  void SetFont(const Font& font) override;
  void Text(double x, double y, std::string_view text) override;
  double TextWidth(std::string_view text) const override;
  double TextHeight(std::string_view text) const override;
  void Polyline(const std::vector<Vertex>& points) override;
  void Polygon(const std::vector<Vertex>& points, Colour fill, bool outline) override;

  QPainter& painter() { return painter_; }

 private:
  QPainter& painter_;
  double width_, height_;
};

inline QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }

}  // namespace tarven
