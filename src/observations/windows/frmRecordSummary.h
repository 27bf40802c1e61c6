#pragma once
// "Summary of observations": one line per event of the historical file (diameters,
// double stars or asteroid positions), sorted, selected by fit quality and copied.
#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "observations/historical_summary.h"

class QAction;
class QListWidget;
class QMenu;

namespace tarven {

class frmRecordSummary : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmRecordSummary(QWidget* parent = nullptr);
  // Shows `lines` (the heading first) of a summary of `kind`, with the menu items that
  // kind offers, and the width it needs.
  void ShowSummary(SummaryKind kind, const std::vector<std::string>& lines);
  // The lines in the order shown.
  const std::vector<std::string>& Lines() const { return lines_; }

  QListWidget* lstSummary;
  QMenu* mnuWith;
  std::array<QAction*, 3> mnuSort;
  std::array<QAction*, 5> mnuSelect;  // 0, 2, 3, 4 (there is no item 1)
  QAction* mnuCopy;

 public slots:
  void mnuSort_Click(int index);
  void mnuSelect_Click(int index);
  void mnuCopy_Click();

 private:
  void Fill();
  std::vector<std::string> lines_;
  bool sized_ = false;  // the height of the first list was set
};

}  // namespace tarven
