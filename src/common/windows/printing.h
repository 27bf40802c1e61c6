#pragma once
// The printer shared by every window that prints, and its font state: at start-up the
// program remembers the printer font and sets Courier New 9 pt (used by the printed
// lists), and gives the old font back at shutdown.
#include <QFont>
#include <QPrinter>
#include <QString>

namespace tarven {

QPrinter& SharedPrinter();
// True when the system has at least one printer.
bool PrinterInstalled();
// True when the shared printer prints into a file (the print dialog's "Print to File (PDF)"
// chosen), which it does with no printer installed.
bool PrintsToFile();
// The font printed text uses: a fixed-pitch face until start-up sets one.
QFont& PrinterFont();

// A fixed-pitch font of `pointSize` points: Courier New where a fixed-pitch face answers to
// that name, else the system's fixed-pitch face (a system without Courier New may match
// the name to a proportional face).
QFont FixedPitchFont(double pointSize);

// The smallest size of a printed row that stays legible, in points.
inline constexpr double kLegiblePrintedPoints = 5;

// Prints a text report on `printer`, page after page: every line of the text (CR LF, LF or
// CR ends) on one row of its own, never wrapped and never cut at the page's edge, in the
// printer font made fixed-pitch where it is not, at its size where the widest line fits
// the width of the page's printable area and smaller, by tenths of a point, where it does
// not. A text whose widest line fits a portrait page only below kLegiblePrintedPoints (or
// the printer font's size, where that is smaller) is printed on landscape pages, and made
// smaller there only as far as their width asks; the printer keeps its orientation
// afterwards. False, after a message, when the printer cannot be started.
bool PrintText(QPrinter& printer, const QString& text);

}  // namespace tarven
