#include "common/windows/printing.h"

#include <QGuiApplication>
#include <QPrinterInfo>

namespace tarven {

QPrinter& SharedPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool PrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

QFont& PrinterFont() {
  static QFont font = QGuiApplication::font();
  return font;
}

}  // namespace tarven
