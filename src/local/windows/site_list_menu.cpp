/*
 * Builds the site-list menu items and the Save command shared by the per-site windows.
 * AddSiteListItems adds the names from GetMultiLocFileNames in their order, with one separator
 * before the first name IsMultiSiteName accepts, and only when items come before it.
 * SaveSiteReport configures an appending Save dialog.
 */
#include "local/windows/site_list_menu.h"

#include <QAction>
#include <QMenu>

#include "common/prompts.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/report_text.h"
#include "display/event_reader.h"
#include "local/site_list.h"

namespace tarven {

std::vector<QAction*> AddSiteListItems(QMenu* menu, QObject* context, std::function<void(const std::string&)> chosen) {
  std::vector<QAction*> items;
  bool separated = false;
  for (const std::string& name : GetMultiLocFileNames(true)) {
    if (!separated && IsMultiSiteName(name)) {
      separated = true;
      if (!items.empty()) menu->addSeparator();
    }
    // The name is captured by value, so each item keeps its own list name after the loop ends.
    QAction* a = menu->addAction(QLatin1Text(name), context, [chosen, name] { chosen(name); });
    // Numbered by position among the list items; separators take no number.
    a->setObjectName(QString("mnuFile%1").arg(items.size()));
    items.push_back(a);
  }
  // The placeholder is not returned, so the caller receives an empty vector.
  if (items.empty()) menu->addAction("(no site lists)")->setEnabled(false);
  return items;
}

void SaveSiteReport(QPlainTextEdit* box, std::string_view report, std::string_view title) {
  FileRequest fr;
  fr.kind = FileRequest::Kind::Save;
  fr.title = title;
  fr.filter = "Location file (*.Loc)|*.Loc|All files (*.*)|*.*";
  fr.filterIndex = 1;
  fr.initialPath = DisplayDialogFolder();
  // The report is appended to the chosen file: nothing is replaced, so nothing is asked.
  fr.confirmOverwrite = false;
  fr.pathMustExist = true;
  // Each write ends with one more line end.
  SaveReport(box, report, fr, "\r\n\r\n", "\r\n\r\n\r\n\r\n");
}

}  // namespace tarven
