/*
 * Runs the path coordinate window, a single instance held in g_path, with a step box, a Sun-up
 * check box and a read-only monospaced text box. mnuCompute_Click reads the step and the box and
 * takes the plot window's current Augment. It then asks PathTable for the table of
 * Display().Event, keeps heading and body in table_, and shows them cut to kPathWindowLimit.
 * Activation, Enter in the step box, a click on the check box and the plot window's Path
 * coordinates entry all run it. Copy, print and save work on table_, the whole table, never on the
 * possibly cut box text. Each computation also writes the error-limit factor back to Display().
 */
#include "display/windows/frmPath.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/report_text.h"
#include "common/windows/shortcut_keys.h"
#include "display/display_state.h"
#include "display/event_reader.h"
#include "display/path_table.h"
#include "display/windows/frmPlot.h"

namespace tarven {

namespace {
// A QPointer, so Instance returns null once the window has been deleted, including its deletion on
// close.
QPointer<frmPath> g_path;
}

frmPath* frmPath::Instance() { return g_path; }

// g_path is cleared first so that Instance no longer hands out the window while it closes. The
// window is then deleted at once rather than on a later pass of the event loop.
void frmPath::Unload() {
  if (g_path) {
    frmPath* w = g_path;
    g_path = nullptr;
    w->close();
    delete w;
  }
}

frmPath::frmPath(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  // The newest window becomes the instance; mnuPath_Click only creates one when Instance is null.
  g_path = this;
  setObjectName("frmPath");
  setWindowTitle("Occultation path");
  setAttribute(Qt::WA_DeleteOnClose);
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuCompute = menuBar->addAction("&Compute path      ", this, &frmPath::mnuCompute_Click);
  mnuCompute->setObjectName("mnuCompute");
  mnuPath = menuBar->addMenu("&With computed path...        ");
  mnuPath->setObjectName("mnuPath");
  mnuCopy = mnuPath->addAction("&Copy     ", this, &frmPath::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuPath->addAction("&Print", this, &frmPath::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  // Print is offered only when the project reports a printer.
  mnuPrint->setVisible(Project().PrinterPresent);
  mnuSave = mnuPath->addAction("&Save", this, &frmPath::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuHelp = menuBar->addAction("&Help     ", this, &frmPath::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmPath::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  auto* row = new QHBoxLayout;
  lblIncrement = new QLabel("Increment ", this);
  lblIncrement->setObjectName("lblIncrement");
  // The step starts at 2 degrees.
  txtStep = new QLineEdit("2", this);
  txtStep->setObjectName("txtStep");
  txtStep->setMaximumWidth(60);
  auto* label2 = new QLabel("degrees", this);
  label2->setObjectName("Label2");
  chkSunUp = new QCheckBox("Include coordinates for where the Sun is 'up'", this);
  chkSunUp->setObjectName("chkSunUp");
  row->addWidget(lblIncrement);
  row->addWidget(txtStep);
  row->addWidget(label2);
  row->addSpacing(30);
  row->addWidget(chkSunUp);
  row->addStretch();
  outer->addLayout(row);

  txtPath = new QPlainTextEdit(this);
  txtPath->setObjectName("txtPath");
  txtPath->setReadOnly(true);
  txtPath->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  txtPath->setFont(f);
  outer->addWidget(txtPath);
  resize(760, 330);
  CentreWhenFirstShown(this);

  // clicked fires only on the user's click, after the tick has changed, so the table is computed
  // with the new setting.
  connect(chkSunUp, &QCheckBox::clicked, this, &frmPath::mnuCompute_Click);
  txtStep->installEventFilter(this);
}

frmPath::~frmPath() {
  // Only clears the pointer if it still names this window; Unload has already cleared it.
  if (g_path == this) g_path = nullptr;
}

bool frmPath::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtStep && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Return and Enter compute the table and are consumed, so the box receives neither key.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      mnuCompute_Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmPath::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Activation recomputes the table for the current event.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) mnuCompute_Click();
}

void frmPath::mnuCompute_Click() {
  // The step is floored to one decimal, then its sign is dropped. For example, "2.37" gives 23.7,
  // floor 23, so 2.3; "-1.25" gives -12.5, floor -13, so 1.3.
  double step = std::fabs(std::floor(10 * Val(StdStr(txtStep->text())))) / 10;
  // A step below 0.1, 0 included, becomes 0.1.
  if (step < 0.1) step = 0.1;
  // The box is rewritten to show the step actually used.
  txtStep->setText(QStr(ExactDecimal(static_cast<float>(step))));
  PathTableRequest r;
  r.toPathForm = true;
  r.stepOrScale = static_cast<float>(step);
  // With the box unticked, solutions with the Sun up are dropped.
  r.skipSunUp = !chkSunUp->isChecked();
  // The plot window's Augment box as it stands now (not as it stood at the last plot).
  if (frmPlot* plot = frmPlot::Instance()) Display().PlotAugment = plot->Augment();
  r.augment = Display().PlotAugment;
  const PathTableResult t = PathTable(Display().Event, r);
  // frmPlot::Request sets the same shared factor from the same augment text, so the last
  // computation in either window decides it.
  Display().ErrorLimitFactor = t.errorLimitFactor;
  // Every activation recomputes: the size warning is shown once for a table, and again
  // only when an input (the step, the Sun-up box, the augment, the event) makes another
  // one. Otherwise the click that activates the window, to reach Exit or the menu, would
  // meet the warning instead, and the warning's own closing, which gives the window back
  // its activation, would bring it again.
  const bool sameTable = table_ == t.heading + t.body;
  // table_ is heading plus body, without the note; this is what copy, print and save use.
  table_ = t.heading + t.body;
  bool truncated = false;
  // The box shows heading, body and any note, cut at the limit; the note is never part of table_.
  ShowReport(txtPath, PathWindowText(t, truncated), kPathWindowLimit);
  if (truncated && !sameTable)
    Prompts().Message(
        "Output to screen is too large, and has been truncated\n\nFull output is given if output is sent to file, "
        "or to the printer - See With computed path...    Print, & Save.\n\nOtherwise, increase Increment to "
        "reduce the number of points on the path.",
        "", Icon::Warning);
  // Selecting the step lets the next typing replace it.
  txtStep->selectAll();
}

void frmPath::mnuCopy_Click() { CopyReport(txtPath, table_); }

void frmPath::mnuPrint_Click() { PrintReport(txtPath, table_, "Print path coordinates"); }

void frmPath::mnuSave_Click() {
  FileRequest fr;
  fr.kind = FileRequest::Kind::Save;
  fr.title = "Specify file to write Path coordinates";
  // Filter pairs separated by "|"; index 1 selects the first pair, *.Pth.
  fr.filter = "Path file (*.Pth)|*.Pth|All files (*.*)|*.*";
  fr.filterIndex = 1;
  fr.initialPath = DisplayDialogFolder();
  fr.confirmOverwrite = false;  // the table is appended: nothing is replaced
  fr.pathMustExist = true;
  // Each write ends with one more line end.
  SaveReport(txtPath, table_, fr, "\r\n\r\n", "\r\n\r\n\r\n\r\n");
}

void frmPath::mnuHelp_Click() { ShowHelp(kHelpTopic); }
// The window deletes itself on close, and g_path then becomes null.
void frmPath::mnuExit_Click() { close(); }

}  // namespace tarven
