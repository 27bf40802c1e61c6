#pragma once
// "Local times for occultation by a planet": for the planet event of the plot window, the
// times at which the star disappears behind and reappears from the planet's disc and each
// of its rings, for one site typed into the window (a list of lines) or for every site of
// a site list (a table, one column per ring edge, sorted three ways); copy, print and
// save (appended to *.Loc files). Opened from the plot window; Exit hides it.
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "display/current_event.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;

namespace tarven {

class frmLocalDRPlanets : public QWidget {
  Q_OBJECT
 public:
  explicit frmLocalDRPlanets(QWidget* parent = nullptr);
  ~frmLocalDRPlanets() override;

  static frmLocalDRPlanets* Instance();
  // Shows the window (loading it when needed) for `event`, the plot window's event.
  static frmLocalDRPlanets* ShowFor(const CurrentEvent& event);

  QMenuBar* menuBar;
  QLabel* Label1;
  QLineEdit* txtLongitude;
  QLabel* Label2;
  QLineEdit* txtLatitude;
  QProgressBar* pbarMulti;
  QPlainTextEdit* txtPlanet;
  QMenu* mnuCompute0;
  QAction* mnuCompute;
  QAction* mnuMulti;
  std::vector<QAction*> mnuFile;  // one item per site list
  QMenu* mnuWith;
  QMenu* mnuSortMain;
  QAction* mnuSort[3];
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QAction* mnuEditMultiLocation;
  QAction* mnuHelp;
  QAction* mnuExit;

  static constexpr int kHelpTopic = 40070;
  static constexpr size_t kShownLimit = 60000;

  const std::vector<std::string>& SiteLines() const { return siteLines_; }
  const std::string& TableHeading() const { return tableHeading_; }
  const std::string& ReportText() const { return reportText_; }

 public slots:
  // The times for the site of the two boxes.
  void mnuCompute_Click();
  // The table for every site of the list of that name.
  void mnuFile_Click(const std::string& name);
  void mnusort_Click(int index);
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuEditMultiLocation_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Form_Load();
  const CurrentEvent& Event() const;
  // The window width at which the box shows every line of `text` whole.
  int WidthForLines(std::string_view text) const;
  // Widens the window (within the screen) so that the box shows every line of `text` whole.
  void WidenForLines(std::string_view text);

  CurrentEvent event_;  // the plot window's event when it last showed this window
  std::vector<std::string> siteLines_;
  std::string tableHeading_;
  std::string reportText_;
};

}  // namespace tarven
