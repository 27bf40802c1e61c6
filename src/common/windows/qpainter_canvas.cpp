/*
 * Implements Canvas by forwarding each drawing call to a borrowed QPainter, which must outlive the
 * canvas and stay begun on its device. Filled shapes set the brush just for their own draw and
 * reset it to none afterwards, so later outlines stay unfilled. Text positions are given by the
 * top of the text, and text is decoded as UTF-8.
 */
#include "common/windows/qpainter_canvas.h"

#include <QFontMetricsF>
#include <QPolygonF>

namespace tarven {

QPainterCanvas::QPainterCanvas(QPainter& painter, double width, double height)
    : painter_(painter), width_(width), height_(height) {
  // Antialiasing is on for every surface, screen or printer alike.
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBrush(Qt::NoBrush);
}

void QPainterCanvas::Clear(Colour background) {
  // Fills the width_ x height_ given at construction from the origin, not the device's own size.
  painter_.fillRect(QRectF(0, 0, width_, height_), ToQColor(background));
}

void QPainterCanvas::SetPen(Colour colour, double width, LineStyle style) {
  QPen pen(ToQColor(colour));
  pen.setWidthF(width);
  switch (style) {
    case LineStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case LineStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case LineStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    // Any other style, including solid, draws a solid line.
    default: pen.setStyle(Qt::SolidLine); break;
  }
  painter_.setPen(pen);
}

void QPainterCanvas::Line(double x1, double y1, double x2, double y2) {
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QPainterCanvas::Rectangle(double x1, double y1, double x2, double y2, bool filled, Colour fill) {
  painter_.setBrush(filled ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
  // normalized() makes the corner order irrelevant: (10,20)-(0,0) draws the same rectangle as
  // (0,0)-(10,20).
  painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
  painter_.setBrush(Qt::NoBrush);
}

void QPainterCanvas::Circle(double cx, double cy, double radius, bool filled, Colour fill) {
  Ellipse(cx, cy, radius, radius, filled, fill);
}

void QPainterCanvas::Ellipse(double cx, double cy, double rx, double ry, bool filled, Colour fill) {
  painter_.setBrush(filled ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
  painter_.drawEllipse(QPointF(cx, cy), rx, ry);
  painter_.setBrush(Qt::NoBrush);
}

void QPainterCanvas::Point(double x, double y) { painter_.drawPoint(QPointF(x, y)); }

void QPainterCanvas::SetFont(const Font& font) {
  QFont f(QString::fromStdString(font.family));
  // A Courier family gets the TypeWriter hint, so font matching leans toward a fixed-pitch face
  // when that name is not found.
  f.setStyleHint(font.family.find("Courier") != std::string::npos ? QFont::TypeWriter : QFont::AnyStyle);
  // A size of zero or below falls back to 9 points.
  f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 9);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  painter_.setFont(f);
}

void QPainterCanvas::Text(double x, double y, std::string_view text) {
  QFontMetricsF fm(painter_.font(), painter_.device());
  // drawText takes a baseline, so the ascent is added to turn the top y into one.
  painter_.drawText(QPointF(x, y + fm.ascent()), QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

double QPainterCanvas::TextWidth(std::string_view text) const {
  QFontMetricsF fm(painter_.font(), painter_.device());
  return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

double QPainterCanvas::TextHeight(std::string_view) const {
  QFontMetricsF fm(painter_.font(), painter_.device());
  // The height depends only on the current font, not on the text passed.
  return fm.height();
}

// ---- Polylines and filled polygons ----

namespace {
QPolygonF ToPolygon(const std::vector<Canvas::Vertex>& points) {
  QPolygonF p;
  p.reserve(static_cast<int>(points.size()));
  for (const auto& v : points) p.append(QPointF(v.x, v.y));
  return p;
}
}  // namespace

void QPainterCanvas::Polyline(const std::vector<Vertex>& points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  painter_.drawPolyline(ToPolygon(points));
}

void QPainterCanvas::Polygon(const std::vector<Vertex>& points, Colour fill, bool outline) {
  // Fewer than three points draw nothing; the pen is saved so that hiding the outline does not
  // outlast this call.
  if (points.size() < 3) return;
  const QPen pen = painter_.pen();
  if (!outline) painter_.setPen(Qt::NoPen);
  painter_.setBrush(QBrush(ToQColor(fill)));
  painter_.drawPolygon(ToPolygon(points), Qt::WindingFill);
  painter_.setBrush(Qt::NoBrush);
  painter_.setPen(pen);
}

}  // namespace tarven
