#pragma once
// "Time correction for Miss and clouded reports": the closest times of the misses and of
// the observers who did not see the star, which "Correct times in Report" writes into
// the report's lines.
#include <QWidget>
#include <vector>

#include "reduction/timing_tools.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tarven {

class frmRecordObservation;

class frmMissTimes : public QWidget {
  Q_OBJECT
 public:
  frmMissTimes(frmRecordObservation& record, QWidget* parent = nullptr);
  // Lists the closest times (each item keeps its line, the line as listed and the offset);
  // with none, the window says `whyNone` and offers no correction.
  void SetTimes(std::vector<ClosestTime> times, const std::string& whyNone = {});
  const std::vector<ClosestTime>& Times() const { return times_; }

  QListWidget* lstMiss;
  QLabel* lblNone;  // why the list is empty
  QPushButton* cmdCorrect;

 public slots:
  // Writes each listed closest time into its line, found at its index or, when lines
  // were moved since, where the line as listed now stands; then closes the window.
  void cmdCorrect_Click();

 private:
  frmRecordObservation& record_;
  std::vector<ClosestTime> times_;
};

}  // namespace tarven
