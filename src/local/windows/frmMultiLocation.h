#pragma once
// "Path distances for Multi-locations": for the event of the plot window, the distance of
// every site of a chosen site list from the centre of the path, with the time and the
// altitudes, sorted five ways; copy, print and save (appended to *.Loc files). Opened
// from the plot window; one at a time; Exit unloads it.
#include <QWidget>
#include <string>
#include <vector>

#include "display/current_event.h"
#include "local/site_distances.h"

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tarven {

class frmMultiLocation : public QWidget {
  Q_OBJECT
 public:
  explicit frmMultiLocation(QWidget* parent = nullptr);
  ~frmMultiLocation() override;

  static frmMultiLocation* Instance();
  // Shows the window (loading it when needed) for `event`, the plot window's event.
  static frmMultiLocation* ShowFor(const CurrentEvent& event);

  QMenuBar* menuBar;
  QMenu* mnuCompute;
  std::vector<QAction*> mnuFile;  // one item per site list (separators between)
  QMenu* mnuWith;
  QMenu* mnuSortMain;
  QAction* mnusort[5];
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QAction* mnuEditMultiLoc;
  QAction* mnuHelp;
  QAction* mnuExit;
  QPlainTextEdit* txtMultiOut;

  static constexpr int kHelpTopic = 40225;
  // The box shows at most this many characters of the report.
  static constexpr size_t kShownLimit = 60000;

  const std::vector<std::string>& SiteLines() const { return siteLines_; }
  const std::string& ReportText() const { return reportText_; }

 public slots:
  // Computes the table for the site list of that name.
  void mnuFile_Click(const std::string& name);
  void mnusort_Click(int index);
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuEditMultiLoc_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 private:
  void Form_Load();

  CurrentEvent event_;  // the plot window's event when it last showed this window
  std::vector<std::string> siteLines_;
  std::string eventTitle_;
  std::string reportText_;
};

}  // namespace tarven
