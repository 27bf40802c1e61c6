#pragma once
// The drawing surface every plot and chart draws on: screen, printer, PDF and bitmap
// alike. Coordinates are in the surface's own units (pixels or printer points, origin
// at the top left, y downwards) unless a drawing sets a user scale of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  static constexpr Colour Rgb(uint8_t r, uint8_t g, uint8_t b) { return Colour{r, g, b}; }
  bool operator==(const Colour&) const = default;
};

namespace colours {
inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};
inline constexpr Colour Red{255, 0, 0};
inline constexpr Colour Green{0, 255, 0};
inline constexpr Colour Blue{0, 0, 255};
inline constexpr Colour Yellow{255, 255, 0};
inline constexpr Colour Cyan{0, 255, 255};
inline constexpr Colour Magenta{255, 0, 255};
}  // namespace colours

enum class LineStyle { Solid, Dash, Dot, DashDot };

struct Font {
  std::string family = "Courier New";
  double pointSize = 9;
  bool bold = false;
  bool italic = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual double Width() const = 0;   // drawable width in surface units
  virtual double Height() const = 0;
  virtual void Clear(Colour background) = 0;
  virtual void SetPen(Colour colour, double width = 1, LineStyle style = LineStyle::Solid) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void Rectangle(double x1, double y1, double x2, double y2, bool filled = false,
                         Colour fill = colours::Black) = 0;
  virtual void Circle(double cx, double cy, double radius, bool filled = false,
                      Colour fill = colours::Black) = 0;
  virtual void Ellipse(double cx, double cy, double rx, double ry, bool filled = false,
                       Colour fill = colours::Black) = 0;
  virtual void Point(double x, double y) = 0;
  virtual void SetFont(const Font& font) = 0;
  // Text with its top-left corner at (x, y), in the pen colour.
  virtual void Text(double x, double y, std::string_view text) = 0;
  virtual double TextWidth(std::string_view text) const = 0;
  virtual double TextHeight(std::string_view text) const = 0;

  // ---- Polylines and filled polygons (maps and charts) -------------------------------
  // A surface that cannot do better draws them with Line; a polygon is then only
  // outlined.
  struct Vertex {
    double x = 0, y = 0;
  };
  // Joins the points in order with the current pen.
  virtual void Polyline(const std::vector<Vertex>& points) {
    for (size_t i = 1; i < points.size(); ++i) Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  // The closed polygon filled with `fill` (non-zero winding), outlined with the current
  // pen when `outline` is set.
  virtual void Polygon(const std::vector<Vertex>& points, Colour fill, bool outline = false) {
    Polyline(points);
    if (points.size() > 2) Line(points.back().x, points.back().y, points.front().x, points.front().y);
  }
};

// The point size at which a text fits `width`: `size` where `widestAt(size)` (the width of
// its widest line at a size) is no wider, else smaller by tenths of a point, from the size
// the width asks for (a face's advance is not quite in proportion to its size) down to one
// that fits, 1 point at the least. The last size measured is the one returned.
template <typename WidestAt>
double PointSizeToFit(double size, double width, WidestAt widestAt) {
  const double w = widestAt(size);
  if (w <= width || !(w > 0)) return size;
  for (double tenths = std::floor(size * width / w * 10) / 10;; tenths = std::round(tenths * 10 - 1) / 10) {
    const double tried = std::max(tenths, 1.0);
    if (widestAt(tried) <= width || tenths <= 1) return tried;
  }
}

// Sets `font` on the canvas, made smaller (PointSizeToFit) where the widest of `lines` would
// be wider than `width`; `font` keeps the size set.
inline void FitFontToWidth(Canvas& canvas, Font& font, const std::vector<std::string>& lines, double width) {
  font.pointSize = PointSizeToFit(font.pointSize, width, [&](double size) {
    font.pointSize = size;
    canvas.SetFont(font);
    double w = 0;
    for (const std::string& l : lines) w = std::max(w, canvas.TextWidth(l));
    return w;
  });
}

// ---- Labels: whole inside the picture, or not drawn ------------------------------------
// A picture never shows a label cut at its edge. A label that names a point among many (a
// minute of a path, a moon, an observer's chord) is left out where an edge would cut it
// (DrawLabelInside); a label that must be read where the thing it names is in the picture
// (the time of the Earth drawn, the name of a chart) is moved in, the least way, until it
// lies whole inside (DrawLabelMovedInside); a title too wide for the picture is made
// smaller (FitFontToWidth).

// Whether a text drawn with its top left corner at (x, y) lies whole inside the canvas.
inline bool TextInside(const Canvas& canvas, double x, double y, std::string_view text) {
  return x >= 0 && y >= 0 && x + canvas.TextWidth(text) <= canvas.Width() &&
         y + canvas.TextHeight(text) <= canvas.Height();
}

// Draws the text with its top left corner at (x, y) where it lies whole inside the canvas;
// true when it was drawn.
inline bool DrawLabelInside(Canvas& canvas, double x, double y, std::string_view text) {
  if (!TextInside(canvas, x, y, text)) return false;
  canvas.Text(x, y, text);
  return true;
}

// Draws the text at (x, y), moved the least way that puts it whole inside the canvas; left
// out (false) only where the canvas is narrower or lower than the text.
inline bool DrawLabelMovedInside(Canvas& canvas, double x, double y, std::string_view text) {
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  if (!(w <= canvas.Width() && h <= canvas.Height())) return false;
  x = std::clamp(x, 0.0, canvas.Width() - w);
  y = std::clamp(y, 0.0, canvas.Height() - h);
  canvas.Text(x, y, text);
  return true;
}

}  // namespace tarven
