/*
 * Shows a summary as one list row per line in a fixed-pitch font, with a menu to sort, select by
 * quality and copy. ShowSummary stores the lines in lines_, refills the list and picks the menu
 * items the summary kind offers. A sort rewrites lines_ and refills the list. Select and copy
 * match rows to lines_ by index, so the list must keep the length and order of lines_. The height
 * is set once, for the first summary, while the width follows the kind on every call.
 */
#include "observations/windows/frmRecordSummary.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>

#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/screen_fit.h"
#include "common/windows/shortcut_keys.h"

namespace tarven {

namespace {
constexpr int kTwipsPerPixel = 15;
// Integer division truncates: 1000 twips give 66 pixels, 9570 give 638 and 11500 give 766.
int Px(int twips) { return twips / kTwipsPerPixel; }
// Lines of the list the window shows when it opens, the heading included.
constexpr int kLinesShown = 21;
}  // namespace

frmRecordSummary::frmRecordSummary(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("frmRecordSummary");
  setWindowTitle("Summary of observations");
  lstSummary = new QListWidget(this);
  lstSummary->setObjectName("lstSummary");
  lstSummary->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(8.25);
  lstSummary->setFont(courier);
  setCentralWidget(lstSummary);
  mnuWith = menuBar()->addMenu("With data....");
  mnuWith->setObjectName("mnuWith");
  const char* sorts[3] = {"Sort by Asteroid number", "Sort by Q and Asteroid number", "Sort by Date"};
  for (int i = 0; i < 3; ++i) {
    mnuSort[i] = mnuWith->addAction(sorts[i]);
    mnuSort[i]->setObjectName(QString("mnuSort(%1)").arg(i));
    connect(mnuSort[i], &QAction::triggered, this, [this, i] { mnuSort_Click(i); });
  }
  mnuWith->addSeparator();
  // Index 1 has no item; its slot stays null and is skipped, so each menu index is the one that
  // mnuSelect_Click passes on to SelectSummary.
  const char* selects[5] = {"Select &ALL", nullptr, "Select only the poor (Q=2)", "Select only the good (Q=3)",
                            "Select only the best (Q=4)"};
  for (int i = 0; i < 5; ++i) {
    mnuSelect[i] = nullptr;
    if (!selects[i]) continue;
    mnuSelect[i] = mnuWith->addAction(selects[i]);
    mnuSelect[i]->setObjectName(QString("mnuSelect(%1)").arg(i));
    connect(mnuSelect[i], &QAction::triggered, this, [this, i] { mnuSelect_Click(i); });
  }
  mnuCopy = mnuWith->addAction("&Copy");
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  connect(mnuCopy, &QAction::triggered, this, &frmRecordSummary::mnuCopy_Click);
  // The list fills the window, which is never smaller than 1000 twips either way.
  setMinimumSize(Px(1000), Px(1000));
  CentreWhenFirstShown(this);
  AttachHelp(this, 40120);
  CloseWithEscape(this);
}

void frmRecordSummary::ShowSummary(SummaryKind kind, const std::vector<std::string>& lines) {
  lines_ = lines;
  Fill();
  for (int i = 0; i < 3; ++i)
    mnuSort[i]->setVisible(kind == SummaryKind::Diameters || (kind == SummaryKind::Positions && i == 0));
  for (int i = 2; i <= 4; ++i) mnuSelect[i]->setVisible(kind == SummaryKind::Diameters);
  // The first list opens tall enough for its heading and 20 lines; later ones keep the
  // height the user gave the window.
  int h = height();
  if (!sized_) {
    int row = lstSummary->sizeHintForRow(0);
    // An empty list can report no row height, so the font's line height stands in.
    if (row <= 0) row = lstSummary->fontMetrics().height();
    h = menuBar()->sizeHint().height() + 2 * lstSummary->frameWidth() + kLinesShown * row +
        lstSummary->horizontalScrollBar()->sizeHint().height();
    sized_ = true;
  }
  // A window already shown keeps its centre where it was when its width changes.
  const QSize before = size();
  resize(Px(kind == SummaryKind::Positions ? 11500 : 9570), h);
  // Moving by half the change in size keeps the centre: a window going from 638 to 766 pixels wide
  // moves 64 pixels to the left.
  if (isVisible()) move(pos() + QPoint((before.width() - width()) / 2, (before.height() - height()) / 2));
  KeepInsideScreen(this);
  show();
  raise();
}

void frmRecordSummary::Fill() {
  // Clearing the list drops any selection, so a sort leaves nothing selected.
  lstSummary->clear();
  for (const std::string& l : lines_) lstSummary->addItem(QLatin1Text(l));
}

void frmRecordSummary::mnuSort_Click(int index) {
  SortSummary(lines_, index);
  Fill();
}

void frmRecordSummary::mnuSelect_Click(int index) {
  const std::vector<bool> selected = SelectSummary(lines_, index);
  // The flags come by line index, which matches the row index because Fill adds the rows in the
  // order of lines_.
  for (int i = 0; i < lstSummary->count(); ++i) lstSummary->item(i)->setSelected(selected[static_cast<size_t>(i)]);
}

void frmRecordSummary::mnuCopy_Click() {
  // Sized to lines_ so that SummaryCopyText gets one flag per line, read from the rows in the same
  // order.
  std::vector<bool> selected(lines_.size(), false);
  for (int i = 0; i < lstSummary->count(); ++i) selected[static_cast<size_t>(i)] = lstSummary->item(i)->isSelected();
  const std::string text = SummaryCopyText(lines_, selected);
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  c->setText(QLatin1Text(text));
}

}  // namespace tarven
