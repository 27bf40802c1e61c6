/*
 * Builds the "Summary of events" window with its sort menu, plus EventSummary, which starts a
 * summary. EventSummary fills the shared SummaryState through a run over the event file, gets the
 * single window (made on demand and tracked by a guarded pointer), and sorts the result by date.
 * Every sort item goes through SortBy, which sorts the shared state while a disabled menu-bar item
 * shows progress, and then calls FormatOutPut. FormatOutPut formats the text, writes it to
 * summary.tmp and shows it in the box, capped at a set length. Copy, Print and Save all use the
 * full formatted text held in summaryText_.
 */
#include "local/windows/frmSummary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/report_text.h"
#include "common/windows/shortcut_keys.h"
#include "display/event_reader.h"
#include "display/windows/frmSelectEvent.h"

namespace tarven {

namespace {

QPointer<frmSummary> g_summary;

// Whether the selection window asks for apparent distances (arcseconds) instead of km.
bool ApparentDistance() {
  // Null when the selection window does not exist, in which case distances are given in km.
  const frmSelectEvent* s = frmSelectEvent::Instance();
  return s && s->chkDistance->isChecked();
}

std::string FileTitle(const std::string& path) {
  // Either separator counts; for example "C:\data/Events.txt" gives "Events.txt", and a path
  // without a separator is returned whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

frmSummary* frmSummary::Instance() { return g_summary; }

frmSummary* frmSummary::Get() {
  if (!g_summary) new frmSummary;
  return g_summary;
}

frmSummary::frmSummary(QWidget* parent) : QWidget(parent, Qt::Window) {
  g_summary = this;
  setObjectName("frmSummary");
  CentreWhenFirstShown(this);
  setWindowTitle("Summary of events");
  setAttribute(Qt::WA_DeleteOnClose, false);  // closing only hides it
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuWith = menuBar->addMenu("&With predictions...    ");
  mnuWith->setObjectName("mnuWith");
  mnuSort = mnuWith->addMenu("S&ort     ");
  mnuSort->setObjectName("mnuSort");
  // Each item made here calls SortBy with its key and the default false, so choosing one turns off
  // the listing of repeated stars.
  auto sortItem = [this](const char* name, const char* caption, SummarySort key) {
    QAction* a = mnuSort->addAction(caption, this, [this, key] { SortBy(key); });
    a->setObjectName(name);
    return a;
  };
  // Date is routed through mnuSortDate_Click, which EventSummary also calls, so both paths remove
  // repeated lines after sorting.
  mnuSortDate = mnuSort->addAction("by Da&te", this, &frmSummary::mnuSortDate_Click);
  mnuSortDate->setObjectName("mnuSortDate");
  mnuSortDia = sortItem("mnuSortDia", "by D&iameter (km)", SummarySort::Diameter);
  mnuSortDiaApp = sortItem("mnuSortDiaApp", "by &Apparent diameter", SummarySort::ApparentDiameter);
  mnuSortDuration = sortItem("mnuSortDuration", "by &Duration", SummarySort::Duration);
  mnuSortStarMag = sortItem("mnuSortStarMag", "by Star Magnitude", SummarySort::StarMagnitude);
  mnuSortMagDrop = sortItem("mnuSortMagDrop", "by &Magnitude Drop", SummarySort::MagnitudeDrop);
  mnuSortElongation = sortItem("mnuSortElongation", "by &Elongation", SummarySort::Elongation);
  mnuSortDistance = sortItem("mnuSortDistance", "by Di&stance", SummarySort::Distance);
  mnuSortName = sortItem("mnuSortName", "by &Name", SummarySort::Name);
  mnuSortNumber = sortItem("mnuSortNumber", "by N&umber", SummarySort::Number);
  const char* starCaptions[2] = {"by Sta&r Number", "List stars occulted more than once"};
  // Item 0 sorts by star number; item 1 does the same sort but lists only the stars occulted more
  // than once.
  for (int i = 0; i < 2; ++i) {
    mnuSortStarNumber[i] = mnuSort->addAction(starCaptions[i], this, [this, i] { mnuSortStarNumber_Click(i); });
    mnuSortStarNumber[i]->setObjectName(QString("mnuSortStarNumber%1").arg(i));
  }
  mnuCopy = mnuWith->addAction("&Copy      ", this, &frmSummary::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuWith->addAction("&Print        ", this, &frmSummary::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  mnuPrint->setVisible(Project().PrinterPresent);
  mnuSave = mnuWith->addAction("&Save", this, &frmSummary::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuHelp = menuBar->addAction("&Help       ", this, &frmSummary::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit     ", this, &frmSummary::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  // An empty, disabled item used as a status label; SortBy and FormatOutPut set its text and clear
  // it when they finish.
  mnuSorting = menuBar->addAction("");
  mnuSorting->setObjectName("mnuSorting");
  mnuSorting->setEnabled(false);
  outer->setMenuBar(menuBar);

  txtSummary = new QPlainTextEdit(this);
  txtSummary->setObjectName("txtSummary");
  txtSummary->setReadOnly(true);
  txtSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  txtSummary->setFont(f);
  outer->addWidget(txtSummary);
  resize(900, 500);
}

frmSummary::~frmSummary() {
  // A window made later overwrites g_summary, so destroying an older one must not clear the newer
  // one.
  if (g_summary == this) g_summary = nullptr;
}

void frmSummary::SortBy(SummarySort key, bool listRepeatedStars) {
  SummaryState& s = Summary();
  // The callback receives the current gap of the sort and shows it against the line count;
  // processEvents lets the caption repaint while sorting runs.
  SortSummary(s, key, [this, &s](size_t gap) {
    mnuSorting->setText(QString("Sorting ...%1/ %2").arg(gap).arg(s.SummaryCount));
    QApplication::processEvents();
  });
  // RemoveRepeatedLines changes the shared state itself, so lines it drops stay dropped in every
  // later order.
  if (key == SummarySort::Date) RemoveRepeatedLines(s);
  // Stored before formatting, because FormatOutPut reads the flag from the member.
  listRepeatedStars_ = listRepeatedStars;
  FormatOutPut();
}

void frmSummary::mnuSortDate_Click() { SortBy(SummarySort::Date); }

void frmSummary::mnuSortStarNumber_Click(int index) { SortBy(SummarySort::StarNumber, index == 1); }

void frmSummary::FormatOutPut() {
  mnuSorting->setText("Formatting output");
  QApplication::processEvents();
  // The distance unit is read from the checkbox each time, so changing it and choosing a sort
  // again reformats the summary in the new unit.
  summaryText_ = FormatSummary(Summary(), listRepeatedStars_, ApparentDistance());
  std::string error;
  // A failed write only warns; the summary is still shown.
  if (!WriteFileAtomically(ResolvePath("\\asteroid\\summary.tmp"), summaryText_, &error))
    Prompts().Message("The summary could not be written to summary.tmp:\n" + error, "", Icon::Warning);
  mnuSorting->setText("");
  // The box shows at most kShownLimit characters, while Copy, Print and Save are handed the whole
  // of summaryText_.
  ShowReport(txtSummary, summaryText_, kShownLimit);
}

void frmSummary::mnuCopy_Click() { CopyReport(txtSummary, summaryText_); }

void frmSummary::mnuPrint_Click() { PrintReport(txtSummary, summaryText_, "Print summary of events"); }

void frmSummary::mnuSave_Click() {
  FileRequest fr;
  fr.kind = FileRequest::Kind::Save;
  fr.title = "Save summary of events";
  fr.filter = "Summary file (Summary_*.*)|Summary_*.*|All files (*.*)|*.*";
  fr.filterIndex = 1;
  const std::string events = GetINIValueWhole("Default Asteroid Search", "Last file name");
  // Proposes the file of the last Save, or else Summary_ plus the title of the last event file;
  // for example, Events.txt gives \asteroid\Summary_Events.txt.
  fr.initialPath = FileName.empty() ? ResolvePath("\\asteroid\\Summary_" + FileTitle(events)).string() : FileName;
  fr.confirmOverwrite = false;  // the summary is appended: nothing is replaced
  fr.pathMustExist = true;
  const std::string chosen = SaveReport(txtSummary, summaryText_, fr, "\r\n\r\n\r\n", "\r\n\r\n\r\n");
  // An empty result keeps the earlier name, so a cancelled or failed Save does not lose it.
  if (!chosen.empty()) FileName = chosen;
}

void frmSummary::mnuHelp_Click() { ShowHelp(kHelpTopic); }
void frmSummary::mnuExit_Click() { hide(); }

void EventSummary(frmSelectEvent& selection) {
  SummaryState& s = Summary();
  frmSelectEvent::Run run;
  // A local summary is computed for the site of the boxes: blank site boxes, and boxes the
  // run would read as another value, are refused before anything changes.
  if (!s.GlobalSummary) run.siteUse = "the local summary";
  if (!selection.BoxesSound(CriteriaUse::Run, run.siteUse)) return;
  // Reset only after the boxes pass, so a refused run leaves the previous summary intact.
  s.SummaryCount = 0;
  run.summaryOnly = true;
  // When AddSummaryLine refuses a line, the limit message is shown and the callback answers false.
  run.onAccepted = [&](const CurrentEvent& ev, const ReadEventResult&) {
    if (AddSummaryLine(s, ev, selection.chkDistance->isChecked())) return true;
    Prompts().Message(SummaryLimitMessage(), "", Icon::Warning);
    return false;
  };
  // On failure the window and its text are left untouched.
  if (!selection.RunOverEventFile(run)) return;
  // The heading takes the site boxes as they stand after the run.
  s.SummaryHeading = SummaryHeadingText(Latin1Text(selection.txtLong->text()), Latin1Text(selection.txtLat->text()));
  frmSummary* w = frmSummary::Get();
  // Cleared so that the first Save of a new summary proposes a Summary_ name again.
  w->FileName.clear();
  w->show();
  w->raise();
  // Lets the window appear before the date sort, which reports its own progress.
  QApplication::processEvents();
  w->mnuSortDate_Click();
}

}  // namespace tarven
