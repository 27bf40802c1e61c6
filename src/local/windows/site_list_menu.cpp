#include "local/windows/site_list_menu.h"

#include <QAction>
#include <QMenu>

#include "common/windows/qt_prompts.h"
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
    QAction* a = menu->addAction(QLatin1Text(name), context, [chosen, name] { chosen(name); });
    a->setObjectName(QString("mnuFile%1").arg(items.size()));
    items.push_back(a);
  }
  if (items.empty()) menu->addAction("(no site lists)")->setEnabled(false);
  return items;
}

}  // namespace tarven
