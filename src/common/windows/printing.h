#pragma once
// The printer shared by every window that prints, and its font state: at start-up the
// program remembers the printer font and sets Courier New 9 pt (used by the printed
// lists), and gives the old font back at shutdown.
#include <QFont>
#include <QPrinter>

namespace tarven {

QPrinter& SharedPrinter();
// True when the system has at least one printer.
bool PrinterInstalled();
// The font printed text uses.
QFont& PrinterFont();

}  // namespace tarven
