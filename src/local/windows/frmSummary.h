#pragma once
// "Summary of events": the lines of the last event summary in one of eleven orders, or the
// stars occulted by more than one object; copy, print and save (appended to Summary_
// files). Loaded by the first summary and kept: Exit only hides it.
#include <QWidget>
#include <string>

#include "local/event_summary.h"

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tarven {

class frmSelectEvent;

class frmSummary : public QWidget {
  Q_OBJECT
 public:
  explicit frmSummary(QWidget* parent = nullptr);
  ~frmSummary() override;

  // The window while it exists; Get loads it (hidden) when it does not.
  static frmSummary* Instance();
  static frmSummary* Get();

  QMenuBar* menuBar;
  QMenu* mnuWith;
  QMenu* mnuSort;
  QAction* mnuSortDate;
  QAction* mnuSortDia;
  QAction* mnuSortDiaApp;
  QAction* mnuSortDuration;
  QAction* mnuSortStarMag;
  QAction* mnuSortMagDrop;
  QAction* mnuSortElongation;
  QAction* mnuSortDistance;
  QAction* mnuSortName;
  QAction* mnuSortNumber;
  QAction* mnuSortStarNumber[2];
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QAction* mnuHelp;
  QAction* mnuExit;
  QAction* mnuSorting;  // shows the progress of sorting and formatting
  QPlainTextEdit* txtSummary;

  static constexpr int kHelpTopic = 40221;
  // The box shows at most this many characters of the summary.
  static constexpr size_t kShownLimit = 50000;

  std::string FileName;  // chosen by the last Save; emptied before each new summary
  const std::string& SummaryText() const { return summaryText_; }

 public slots:
  // Sorts by date, removes the repeated lines and shows the summary.
  void mnuSortDate_Click();
  void mnuSortStarNumber_Click(int index);
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 public:
  // Writes the summary in its current order to \asteroid\summary.tmp and shows it.
  void FormatOutPut();

 private:
  void SortBy(SummarySort key, bool listRepeatedStars = false);

  std::string summaryText_;
  bool listRepeatedStars_ = false;
};

// Runs the summary of the selection window's event file (local or global, as
// Summary().GlobalSummary says) through its criteria and shows it sorted by date.
void EventSummary(frmSelectEvent& selection);

}  // namespace tarven
