/*
 * Lists the closest times for misses and unseen reports in a window that deletes itself on close,
 * and writes the corrected times back into the record window's report lines. SetTimes stores the
 * times, fills the wrapping list and shows the reason label only when there are none.
 * cmdCorrect_Click then finds each listed line again among the record's current lines, replaces it
 * with the line CorrectedLine builds, gathers every refusal into one warning and closes the
 * window.
 */
#include "reduction/windows/frmMissTimes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/shortcut_keys.h"
#include "observations/windows/frmRecordObservation.h"

namespace tarven {

frmMissTimes::frmMissTimes(frmRecordObservation& record, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record) {
  setObjectName("frmMissTimes");
  CentreWhenFirstShown(this);
  setWindowTitle("Time correction for Miss and clouded reports");
  // Closing deletes the window, so the close at the end of cmdCorrect_Click ends its life.
  setAttribute(Qt::WA_DeleteOnClose);
  lstMiss = new QListWidget(this);
  lstMiss->setObjectName("lstMiss");
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(8.25);
  lstMiss->setFont(courier);
  // Three columns: the items run down and wrap into the next column.
  lstMiss->setFlow(QListView::TopToBottom);
  lstMiss->setWrapping(true);
  lstMiss->setResizeMode(QListView::Adjust);
  lblNone = new QLabel(this);
  lblNone->setObjectName("lblNone");
  lblNone->setWordWrap(true);
  lblNone->hide();
  cmdCorrect = new QPushButton("&Correct times in Report", this);
  cmdCorrect->setObjectName("cmdCorrect");
  connect(cmdCorrect, &QPushButton::clicked, this, &frmMissTimes::cmdCorrect_Click);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lstMiss);
  layout->addWidget(lblNone);
  layout->addWidget(cmdCorrect);
  // One column is the width of 13 'X' in the list's fixed-pitch font; three columns plus 40 pixels
  // of margin set the window's first width.
  const int column = QFontMetrics(courier).horizontalAdvance(QString(13, 'X'));
  resize(3 * column + 40, 220);
  AttachHelp(this, 40130);
  CloseWithEscape(this);
}

void frmMissTimes::SetTimes(std::vector<ClosestTime> times, const std::string& whyNone) {
  times_ = std::move(times);
  lblNone->setText(QLatin1Text(whyNone));
  lblNone->setVisible(times_.empty());
  cmdCorrect->setEnabled(!times_.empty());
  lstMiss->clear();
  for (size_t k = 0; k < times_.size(); ++k) {
    auto* item = new QListWidgetItem(QLatin1Text(times_[k].item), lstMiss);
    // Each item keeps the index of its report line under Qt::UserRole.
    item->setData(Qt::UserRole, static_cast<int>(times_[k].line));
  }
}

void frmMissTimes::cmdCorrect_Click() {
  std::string refused;
  for (const ClosestTime& t : times_) {
    // Read afresh for each time, so a line replaced by an earlier pass of this loop is seen as it
    // now stands.
    const std::vector<std::string> lines = record_.Lines();
    // The line written back must be the one listed: at its index, or where it now stands.
    int at = -1;
    if (t.line < lines.size() && lines[t.line] == t.listed) {
      at = static_cast<int>(t.line);
    } else {
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == t.listed) at = at < 0 ? static_cast<int>(i) : -2;
    }
    // The first three characters of the listed line name it in the warning.
    const std::string number = t.listed.substr(0, 3);
    if (at < 0) {
      refused += "\n#" + number + ": the line was changed since the times were listed";
      continue;
    }
    std::string why;
    const auto corrected = CorrectedLine(t.listed, t.offset, &why);
    if (!corrected) {
      refused += "\n#" + number + ": " + why;
      continue;
    }
    record_.ReplaceLine(at, *corrected);
  }
  if (!refused.empty())
    Prompts().Message("These times were not corrected:" + refused + "\n\nList the closest times again to correct them.",
                      "", Icon::Warning);
  close();
}

}  // namespace tarven
