#pragma once
// Report windows: a text report kept whole as a stored text, the first part of it shown
// in a text box, and Copy, Print and Save (appended to a file) that act on the selection
// of the box when there is one, else on the whole report. Report texts are 8-bit bytes
// and pass the window edge as Latin-1 (QLatin1Text, Latin1Text).
#include <QString>
#include <string>
#include <string_view>

#include "common/prompts.h"
#include "common/windows/qt_prompts.h"  // QLatin1Text, Latin1Text

class QPlainTextEdit;

namespace tarven {

// Puts the first `limit` characters of `report` into the box.
void ShowReport(QPlainTextEdit* box, std::string_view report, size_t limit);
// The selected text of the box with CR LF line ends; "" when nothing is selected.
std::string SelectedReportText(const QPlainTextEdit* box);
void ClearReportSelection(QPlainTextEdit* box);

// Clears the clipboard and puts the selection, or the whole report, there.
void CopyReport(QPlainTextEdit* box, std::string_view report);
// Prints the selection, or the whole report, as one text on the shared printer (after
// the printer dialog of the prompts seam): one printed row per line (PrintText).
void PrintReport(QPlainTextEdit* box, std::string_view report, std::string_view title);
// Asks for a file with `request`; appends the selection followed by `afterSelection`, or
// the whole report followed by `afterReport`; a file that cannot be written is reported.
// Returns the chosen path ("" when cancelled).
std::string SaveReport(QPlainTextEdit* box, std::string_view report, const FileRequest& request,
                       std::string_view afterSelection, std::string_view afterReport);

}  // namespace tarven
