/*
 * Computes path distances of the plot window's event for every site of a chosen site list and
 * shows them as a sortable text table. One window at a time is kept in g_multi; it is deleted when
 * closed, so ShowFor then builds a new one and gives it the event. mnuFile_Click reads the list
 * and keeps the event title and one line per site, and mnusort_Click sorts those lines and
 * rebuilds reportText_, the text that Copy, Print and Save act on.
 */
#include "local/windows/frmMultiLocation.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/report_text.h"
#include "common/windows/shortcut_keys.h"
#include "display/display_state.h"
#include "display/event_reader.h"
#include "display/windows/frmPlot.h"
#include "local/site_list.h"
#include "local/windows/frmEditMultiLocation.h"
#include "local/windows/site_list_menu.h"

namespace tarven {

namespace {
// A QPointer, null once the window has been destroyed, which closing it brings about because of
// WA_DeleteOnClose below.
QPointer<frmMultiLocation> g_multi;
}

frmMultiLocation* frmMultiLocation::Instance() { return g_multi; }

frmMultiLocation* frmMultiLocation::ShowFor(const CurrentEvent& event) {
  frmMultiLocation* w = g_multi;
  // Either the existing window or a new one; event_ is replaced before it is shown in either case.
  if (!w) w = new frmMultiLocation;
  w->event_ = event;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

frmMultiLocation::frmMultiLocation(QWidget* parent) : QWidget(parent, Qt::Window) {
  g_multi = this;
  setObjectName("frmMultiLocation");
  CentreWhenFirstShown(this);
  setWindowTitle("Path distances for Multi-locations");
  // Closing deletes the window, so its table is lost and the next ShowFor starts afresh.
  setAttribute(Qt::WA_DeleteOnClose);
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuCompute = menuBar->addMenu("&Compute predictions using...      ");
  mnuCompute->setObjectName("mnuCompute");
  mnuWith = menuBar->addMenu("&With predictions...     ");
  mnuWith->setObjectName("mnuWith");
  mnuSortMain = mnuWith->addMenu("S&ort");
  mnuSortMain->setObjectName("mnuSortMain");
  const char* sorts[5] = {"by Distance", "by Name", "by Longitude", "by Latitude", "by UT"};
  for (int i = 0; i < 5; ++i) {
    // Each item captures its own index, which mnusort_Click uses as the SiteSort value.
    mnusort[i] = mnuSortMain->addAction(sorts[i], this, [this, i] { mnusort_Click(i); });
    mnusort[i]->setObjectName(QString("mnusort%1").arg(i));
  }
  mnuWith->addSeparator();
  mnuCopy = mnuWith->addAction("&Copy", this, &frmMultiLocation::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuWith->addAction("&Print", this, &frmMultiLocation::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  mnuPrint->setVisible(Project().PrinterPresent);
  mnuSave = mnuWith->addAction("&Save", this, &frmMultiLocation::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuEditMultiLoc = menuBar->addAction("&Edit Multi-Location file       ", this, &frmMultiLocation::mnuEditMultiLoc_Click);
  mnuEditMultiLoc->setObjectName("mnuEditMultiLoc");
  mnuHelp = menuBar->addAction("&Help    ", this, &frmMultiLocation::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmMultiLocation::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  txtMultiOut = new QPlainTextEdit(this);
  txtMultiOut->setObjectName("txtMultiOut");
  txtMultiOut->setReadOnly(true);
  txtMultiOut->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  txtMultiOut->setFont(f);
  outer->addWidget(txtMultiOut);
  resize(632, 279);  // 9480 x 4185 twips

  Form_Load();
}

frmMultiLocation::~frmMultiLocation() {
  if (g_multi == this) g_multi = nullptr;
}

void frmMultiLocation::Form_Load() {
  // One Compute menu item per site list; picking one calls mnuFile_Click with that list's name.
  mnuFile = AddSiteListItems(mnuCompute, this, [this](const std::string& name) { mnuFile_Click(name); });
}

void frmMultiLocation::mnuFile_Click(const std::string& name) {
  SiteListSites list;
  std::string error;
  // A list that cannot be read leaves the previous table and report unchanged.
  if (!ReadSites(SiteListPath(name), list, &error)) {
    Prompts().Message(error, "", Icon::Warning);
    return;
  }
  // Damaged lines are named once, before the table.
  if (!list.damaged.empty()) Prompts().Message(LeftOutSitesMessage(list.damaged), "", Icon::Warning);
  // While the plot window shows its event, that event; after the file has closed, the
  // event the window was opened for.
  const CurrentEvent& ev = frmPlot::Instance() ? Display().Event : event_;
  // Only the good sites are computed; damaged lines have already been reported.
  SiteDistanceTable table = ComputeSiteDistances(ev, list.sites);
  eventTitle_ = table.title;
  siteLines_ = std::move(table.lines);
  // A new table always starts with the first sort item, by distance.
  mnusort_Click(0);
}

void frmMultiLocation::mnusort_Click(int index) {
  // The menu index itself is the SiteSort value.
  SortSiteLines(siteLines_, static_cast<SiteSort>(index));
  // The heading is rebuilt from the stored event title on every sort, so sorting never needs the
  // event again.
  reportText_ = SiteReport(SiteDistanceHeading(eventTitle_), siteLines_);
  ShowReport(txtMultiOut, reportText_, kShownLimit);
}

void frmMultiLocation::mnuCopy_Click() { CopyReport(txtMultiOut, reportText_); }

void frmMultiLocation::mnuPrint_Click() { PrintReport(txtMultiOut, reportText_, "Print path distances"); }

void frmMultiLocation::mnuSave_Click() {
  SaveSiteReport(txtMultiOut, reportText_, "Specify file to write multi-Location distances");
}

void frmMultiLocation::mnuEditMultiLoc_Click() { frmEditMultiLocation::ShowModeless(); }
void frmMultiLocation::mnuHelp_Click() { ShowHelp(kHelpTopic); }
// close() rather than hide(), so with WA_DeleteOnClose the window is deleted.
void frmMultiLocation::mnuExit_Click() { close(); }

}  // namespace tarven
