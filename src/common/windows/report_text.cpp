/*
 * Shows the start of a stored report in a plain text box, and copies, prints or appends to a file
 * either the box's selection or, when nothing is selected, the whole stored report. SelectionOr
 * makes that choice for all three actions. Each action ends by clearing the box's selection, so
 * the next one falls back to the whole report unless the user selects again.
 */
#include "common/windows/report_text.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "common/files.h"
#include "common/windows/printing.h"

namespace tarven {

void ShowReport(QPlainTextEdit* box, std::string_view report, size_t limit) {
  // A limit beyond the report's length shows the report whole, e.g. a 10-byte report with limit
  // 4096 shows all 10 bytes.
  box->setPlainText(QLatin1Text(report.substr(0, std::min(limit, report.size()))));
}

std::string SelectedReportText(const QPlainTextEdit* box) {
  QString selected = box->textCursor().selectedText();
  // Qt returns selected line breaks as paragraph separators; two selected lines "a" and "b" come
  // back as "a\r\nb".
  selected.replace(QChar::ParagraphSeparator, "\r\n");
  return Latin1Text(selected);
}

void ClearReportSelection(QPlainTextEdit* box) {
  QTextCursor c = box->textCursor();
  c.clearSelection();
  box->setTextCursor(c);
}

namespace {
std::string SelectionOr(const QPlainTextEdit* box, std::string_view report, bool& selection) {
  std::string text = SelectedReportText(box);
  // The flag tells SaveReport which trailer to append.
  selection = !text.empty();
  return selection ? text : std::string(report);
}
}  // namespace

void CopyReport(QPlainTextEdit* box, std::string_view report) {
  bool selection = false;
  const std::string text = SelectionOr(box, report, selection);
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(QLatin1Text(text));
  ClearReportSelection(box);
}

void PrintReport(QPlainTextEdit* box, std::string_view report, std::string_view title) {
  bool selection = false;
  const std::string text = SelectionOr(box, report, selection);
  // A cancelled printer dialog prints nothing, but the selection is still cleared.
  if (Prompts().ChoosePrinter(title)) PrintText(SharedPrinter(), QLatin1Text(text));
  ClearReportSelection(box);
}

std::string SaveReport(QPlainTextEdit* box, std::string_view report, const FileRequest& request,
                       std::string_view afterSelection, std::string_view afterReport) {
  const auto choice = Prompts().ChooseFile(request);
  // A cancelled choice returns before the selection is read, leaving it in place.
  if (!choice) return "";
  bool selection = false;
  std::string out = SelectionOr(box, report, selection);
  out += selection ? afterSelection : afterReport;
  std::string error;
  // After a failed append the chosen path is still returned.
  if (!AppendToFile(choice->path, out, &error))
    Prompts().Message("The text could not be saved to " + choice->path + "\n" + error, "", Icon::Warning);
  ClearReportSelection(box);
  return choice->path;
}

}  // namespace tarven
