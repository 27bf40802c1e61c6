#pragma once
// The menu of site lists shared by the windows that compute for every site of a list: one
// item per list, the editable MultiLoc lists of the asteroid folder above a separator
// line and the read-only MultiSit lists of the program folder below it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QPlainTextEdit;

namespace tarven {

// Appends the items to `menu` ("(no site lists)", disabled, when there is none); each
// calls `chosen` with the list's file name. Returns the items of the lists, named
// mnuFile0, mnuFile1 ...
std::vector<QAction*> AddSiteListItems(QMenu* menu, QObject* context, std::function<void(const std::string&)> chosen);

// The Save command of those windows: asks for a location file under the dialog title
// `title` and appends the table shown in `box` to it (the dialog asks nothing about
// replacing the file: nothing is replaced).
void SaveSiteReport(QPlainTextEdit* box, std::string_view report, std::string_view title);

}  // namespace tarven
