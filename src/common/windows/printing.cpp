#include "common/windows/printing.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/canvas.h"
#include "common/prompts.h"

namespace tarven {

QPrinter& SharedPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool PrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool PrintsToFile() {
  return SharedPrinter().outputFormat() == QPrinter::PdfFormat && !SharedPrinter().outputFileName().isEmpty();
}

QFont& PrinterFont() {
  static QFont font = FixedPitchFont(9);
  return font;
}

QFont FixedPitchFont(double pointSize) {
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(pointSize);
  return font;
}

namespace {

// A text report as printed (PrintText).
struct PrintedText {
  QFont font;                 // the font of the rows
  QRectF area;                // a page's printable area, in the printer's units, origin at its top left
  double rowHeight = 0;       // from one row's top to the next one's
  int rowsPerPage = 1;
  std::vector<QString> rows;  // the lines of the text, in order
};

double WidestRow(const std::vector<QString>& rows, const QFont& font, QPaintDevice* device) {
  const QFontMetricsF fm(font, device);
  double widest = 0;
  for (const QString& row : rows) widest = std::max(widest, fm.horizontalAdvance(row));
  return widest;
}

// The rows of `text` in `font`, laid out on the pages of `printer`.
PrintedText LayOutPrintedText(const QString& text, QPrinter& printer, const QFont& font) {
  PrintedText out;
  QString body = text;
  body.replace("\r\n", "\n").replace('\r', '\n');
  if (body.endsWith('\n')) body.chop(1);  // a last line end starts no row
  for (const QString& row : body.split('\n')) out.rows.push_back(row);

  out.font = font;
  if (!QFontInfo(out.font).fixedPitch()) {
    const double size = out.font.pointSizeF() > 0 ? out.font.pointSizeF() : 9;
    out.font = FixedPitchFont(size);
    out.font.setBold(font.bold());
    out.font.setItalic(font.italic());
  }
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  out.area = QRectF(0, 0, page.width(), page.height());
  out.font.setPointSizeF(PointSizeToFit(out.font.pointSizeF(), out.area.width(), [&](double size) {
    QFont f = out.font;
    f.setPointSizeF(size);
    return WidestRow(out.rows, f, &printer);
  }));
  const QFontMetricsF fm(out.font, &printer);
  out.rowHeight = fm.lineSpacing();
  out.rowsPerPage = std::max(1, static_cast<int>(std::floor(out.area.height() / out.rowHeight)));
  return out;
}
}  // namespace

bool PrintText(QPrinter& printer, const QString& text) {
  PrintedText laid = LayOutPrintedText(text, printer, PrinterFont());
  // Too wide for a portrait page at a legible size: the page is turned, and the font made
  // smaller only where even that is too narrow. The printer keeps its orientation after.
  const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
  const double legible = std::min(kLegiblePrintedPoints, PrinterFont().pointSizeF());
  if (orientation == QPageLayout::Portrait && laid.font.pointSizeF() < legible &&
      printer.setPageOrientation(QPageLayout::Landscape))
    laid = LayOutPrintedText(text, printer, PrinterFont());
  QPainter painter;
  if (!painter.begin(&printer)) {
    printer.setPageOrientation(orientation);
    Prompts().Message("The printer could not be started.", "", Icon::Warning);
    return false;
  }
  painter.setFont(laid.font);
  painter.setPen(Qt::black);
  const double ascent = QFontMetricsF(laid.font, &printer).ascent();
  for (size_t i = 0; i < laid.rows.size(); ++i) {
    const int onPage = static_cast<int>(i % static_cast<size_t>(laid.rowsPerPage));
    if (i > 0 && onPage == 0) printer.newPage();
    painter.drawText(QPointF(laid.area.left(), laid.area.top() + onPage * laid.rowHeight + ascent), laid.rows[i]);
  }
  painter.end();  // the document is ended and printed
  printer.setPageOrientation(orientation);
  return true;
}

}  // namespace tarven
