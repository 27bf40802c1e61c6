/*
 * Computes and shows local times of a planet occultation, either for one site typed into the two
 * coordinate boxes or as a table over every site of a chosen site list. One window at a time is
 * kept in g_local; ShowFor reuses it and records the event it was opened for, and Event() prefers
 * the plot window's live event over that record. mnuFile_Click builds siteLines_ and
 * tableHeading_, then mnusort_Click sorts those lines and rebuilds reportText_, the text that
 * Copy, Print and Save act on. Both compute paths widen the window so that the longest line shows
 * whole.
 */
#include "local/windows/frmLocalDRPlanets.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/report_text.h"
#include "common/windows/screen_fit.h"
#include "common/windows/shortcut_keys.h"
#include "display/display_state.h"
#include "display/event_reader.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "local/planet_contacts.h"
#include "local/site_distances.h"
#include "local/site_list.h"
#include "local/windows/frmEditMultiLocation.h"
#include "local/windows/site_list_menu.h"

namespace tarven {

namespace {
// A QPointer, so it turns null by itself when the window is destroyed; the destructor clears it as
// well.
QPointer<frmLocalDRPlanets> g_local;
}  // namespace

frmLocalDRPlanets* frmLocalDRPlanets::Instance() { return g_local; }

frmLocalDRPlanets* frmLocalDRPlanets::ShowFor(const CurrentEvent& event) {
  // An existing window is reused, even a hidden one, and event_ is replaced on every call before
  // showing, so the next computation uses the newly given event.
  frmLocalDRPlanets* w = g_local;
  if (!w) w = new frmLocalDRPlanets;
  w->event_ = event;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

frmLocalDRPlanets::frmLocalDRPlanets(QWidget* parent) : QWidget(parent, Qt::Window) {
  // Set before Form_Load runs, so Instance already finds this window while it is loading.
  g_local = this;
  setObjectName("frmLocalDRPlanets");
  CentreWhenFirstShown(this);
  setWindowTitle("Local times for occultation by a planet");
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuCompute0 = menuBar->addMenu("&Compute...     ");
  mnuCompute0->setObjectName("mnuCompute0");
  mnuCompute = mnuCompute0->addAction("Using specified coords", this, &frmLocalDRPlanets::mnuCompute_Click);
  mnuCompute->setObjectName("mnuCompute");
  mnuCompute0->addSeparator();
  mnuMulti = mnuCompute0->addAction("Multi-Location predictions");
  mnuMulti->setObjectName("mnuMulti");
  // Created disabled, and no slot is connected to it here.
  mnuMulti->setEnabled(false);
  mnuWith = menuBar->addMenu("&With predictions...    ");
  mnuWith->setObjectName("mnuWith");
  mnuSortMain = mnuWith->addMenu("Sort...");
  mnuSortMain->setObjectName("mnuSortMain");
  const char* sorts[3] = {"by &Site name", "by &Longitude", "by l&atitude"};
  for (int i = 0; i < 3; ++i) {
    // Each item captures its own index: 0 name, 1 longitude, 2 latitude, matching the keys table
    // in mnusort_Click.
    mnuSort[i] = mnuSortMain->addAction(sorts[i], this, [this, i] { mnusort_Click(i); });
    mnuSort[i]->setObjectName(QString("mnuSort%1").arg(i));
  }
  mnuWith->addSeparator();
  mnuCopy = mnuWith->addAction("&Copy", this, &frmLocalDRPlanets::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuWith->addAction("&Print", this, &frmLocalDRPlanets::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  // Hidden altogether when the project reports no printer.
  mnuPrint->setVisible(Project().PrinterPresent);
  mnuSave = mnuWith->addAction("&Save", this, &frmLocalDRPlanets::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuEditMultiLocation =
      menuBar->addAction("&Edit MultiLocation file    ", this, &frmLocalDRPlanets::mnuEditMultiLocation_Click);
  mnuEditMultiLocation->setObjectName("mnuEditMultiLocation");
  mnuHelp = menuBar->addAction("&Help     ", this, &frmLocalDRPlanets::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmLocalDRPlanets::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  auto* site = new QHBoxLayout;
  Label1 = new QLabel("Longitude", this);
  Label1->setObjectName("Label1");
  txtLongitude = new QLineEdit(this);
  txtLongitude->setObjectName("txtLongitude");
  Label2 = new QLabel("Latitude", this);
  Label2->setObjectName("Label2");
  txtLatitude = new QLineEdit(this);
  txtLatitude->setObjectName("txtLatitude");
  // Both coordinate boxes send their events through eventFilter, which turns Enter into a move to
  // the next box.
  for (QLineEdit* e : {txtLongitude, txtLatitude}) {
    e->setMaximumWidth(80);
    e->installEventFilter(this);
  }
  pbarMulti = new QProgressBar(this);
  pbarMulti->setObjectName("pbarMulti");
  pbarMulti->setFixedSize(97, 9);
  pbarMulti->setTextVisible(false);
  // Hidden until a site list is being tabulated.
  pbarMulti->hide();
  site->addWidget(Label1);
  site->addWidget(txtLongitude);
  site->addWidget(Label2);
  site->addWidget(txtLatitude);
  site->addWidget(pbarMulti);
  site->addStretch(1);
  outer->addLayout(site);

  txtPlanet = new QPlainTextEdit(this);
  txtPlanet->setObjectName("txtPlanet");
  txtPlanet->setReadOnly(true);
  txtPlanet->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  txtPlanet->setFont(f);
  outer->addWidget(txtPlanet, 1);
  resize(590, 343);  // 8850 x 5145 twips

  // Runs last because it fills the boxes and adds items to mnuCompute0, both created above.
  Form_Load();
}

frmLocalDRPlanets::~frmLocalDRPlanets() {
  if (g_local == this) g_local = nullptr;
}

void frmLocalDRPlanets::Form_Load() {
  // Picking a site list item calls mnuFile_Click with that list's name.
  mnuFile = AddSiteListItems(mnuCompute0, this, [this](const std::string& name) { mnuFile_Click(name); });
  // When the event selection window is open, its coordinates are the starting site; otherwise the
  // boxes start empty.
  if (frmSelectEvent* s = frmSelectEvent::Instance()) {
    txtLongitude->setText(s->txtLong->text());
    txtLatitude->setText(s->txtLat->text());
  }
}

const CurrentEvent& frmLocalDRPlanets::Event() const {
  // While the plot window shows its event, that event; after the file has closed, the
  // event the window was opened for.
  return frmPlot::Instance() ? Display().Event : event_;
}

void frmLocalDRPlanets::mnuCompute_Click() {
  // A site on the Earth: refused with a message, the box to correct in focus.
  for (auto [box, which] : {std::pair{txtLongitude, SiteCoordinate::Longitude},
                            std::pair{txtLatitude, SiteCoordinate::Latitude}}) {
    // Longitude is checked before latitude; the first box with a problem is refused and nothing is
    // computed, so a latitude error shows only once the longitude is accepted.
    const std::string problem = CoordinateProblem(Latin1Text(box->text()), which);
    if (problem.empty()) continue;
    RefuseBox(box, problem);
    return;
  }
  const CurrentEvent& ev = Event();
  std::string text = LocalTimesHeading(ev, Latin1Text(txtLongitude->text()), Latin1Text(txtLatitude->text()));
  // The longitude passes through EastLongitude180 before use while the latitude is used as typed;
  // both are read again from the boxes rather than kept from the check.
  LocalPlanetTimes(ev, EastLongitude180(Val(Latin1Text(txtLongitude->text()))), Val(Latin1Text(txtLatitude->text())),
                   text, false);
  txtPlanet->setPlainText(QLatin1Text(text));
  WidenForLines(text);
  txtLongitude->setFocus();
}

void frmLocalDRPlanets::mnuFile_Click(const std::string& name) {
  SiteListSites list;
  std::string error;
  // A list that cannot be read leaves the table, the boxes and the report unchanged.
  if (!ReadSites(SiteListPath(name), list, &error)) {
    Prompts().Message(error, "", Icon::Warning);
    return;
  }
  // Damaged lines are named once, before the table.
  if (!list.damaged.empty()) Prompts().Message(LeftOutSitesMessage(list.damaged), "", Icon::Warning);
  txtLongitude->clear();
  txtLatitude->clear();
  // A copy, taken once and used for the heading and for every line of the table.
  const CurrentEvent ev = Event();
  tableHeading_ = LocalTimesTableHeading(ev, FigureOfPlanet(ev).RingCount());
  std::error_code ec;
  const auto length = fs::file_size(SiteListPath(name), ec);
  // The bar's range is estimated from the file size at one site per 49 bytes plus 10; for example
  // a 4900-byte file gives 110, and a size that cannot be read gives 10.
  int maximum = static_cast<int>((ec ? 0 : length) / 49 + 10);
  pbarMulti->setRange(0, maximum);
  pbarMulti->setValue(0);
  pbarMulti->show();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  siteLines_.clear();
  for (const std::string& record : list.sites) {
    siteLines_.push_back(LocalTimesTableLine(ev, record));
    // Each time the lines outrun the estimate, the range grows by 20, so the value never passes
    // the maximum.
    if (static_cast<int>(siteLines_.size()) > maximum) {
      maximum += 20;
      pbarMulti->setMaximum(maximum);
    }
    pbarMulti->setValue(static_cast<int>(siteLines_.size()));
  }
  // The cursor is restored and the bar hidden only after the whole list has been tabulated.
  QGuiApplication::restoreOverrideCursor();
  pbarMulti->hide();
  // A newly built table always starts sorted by site name.
  mnusort_Click(0);
}

void frmLocalDRPlanets::mnusort_Click(int index) {
  static const SiteSort keys[3] = {SiteSort::Name, SiteSort::Longitude, SiteSort::Latitude};
  // The index is clamped, so anything below 0 sorts by name and anything above 2 by latitude.
  SortSiteLines(siteLines_, keys[std::clamp(index, 0, 2)], 1);
  reportText_ = SiteReport(tableHeading_, siteLines_);
  // reportText_ keeps the whole report for copy, print and save, while ShowReport is also given
  // kShownLimit (60000).
  ShowReport(txtPlanet, reportText_, kShownLimit);
  WidenForLines(reportText_);
}

int frmLocalDRPlanets::WidthForLines(std::string_view text) const {
  size_t longest = 0;
  for (const std::string& line : SplitLines(text)) longest = std::max(longest, line.size());
  // The longest line in the box's fixed-pitch font, the document's margins on both sides,
  // the cursor, the box's frame and its vertical scroll bar.
  const QFontMetrics metrics(txtPlanet->font());
  // The width of a run of '0's as long as the longest line, which in a fixed-pitch font equals
  // that line's width; line length is counted in bytes.
  const int textWidth = metrics.horizontalAdvance(QString(static_cast<int>(longest), QLatin1Char('0')));
  // The document margin counted on both sides and rounded up, plus 2 for the cursor; for example a
  // margin of 4 gives 10.
  const int margins = static_cast<int>(std::ceil(2 * txtPlanet->document()->documentMargin())) + 2;
  const int boxWidth = textWidth + margins + 2 * txtPlanet->frameWidth() +
                       txtPlanet->verticalScrollBar()->sizeHint().width();
  // The rest of the window: its margins around the box.
  return width() - txtPlanet->width() + boxWidth;
}

void frmLocalDRPlanets::WidenForLines(std::string_view text) {
  // Never narrower than the window was made; wider as far as the screen allows.
  const int wanted = WidthForLines(text);
  // The window is never narrowed.
  if (wanted <= width()) return;
  // The width of the window's decorations, taken off the screen's available width so that the
  // whole frame fits.
  const int frameExtra = frameGeometry().width() - width();
  const int widest = AvailableArea(this).width() - frameExtra;
  // For example width 590, wanted 900 and widest 800 give 800; wanted 700 gives 700.
  resize(std::max(width(), std::min(wanted, widest)), height());
  KeepInsideScreen(this);
}

void frmLocalDRPlanets::mnuCopy_Click() { CopyReport(txtPlanet, reportText_); }

void frmLocalDRPlanets::mnuPrint_Click() { PrintReport(txtPlanet, reportText_, "Print local times"); }

void frmLocalDRPlanets::mnuSave_Click() {
  SaveSiteReport(txtPlanet, reportText_, "Specify file to write local times of the planet event");
}

void frmLocalDRPlanets::mnuEditMultiLocation_Click() { frmEditMultiLocation::ShowModeless(); }
void frmLocalDRPlanets::mnuHelp_Click() { ShowHelp(kHelpTopic); }
// Exit only hides, so the window, its boxes and its table remain for the next ShowFor.
void frmLocalDRPlanets::mnuExit_Click() { hide(); }

bool frmLocalDRPlanets::eventFilter(QObject* watched, QEvent* event) {
  // Enter is consumed here and only moves focus to the next box; it does not compute.
  if (IsEnterKey(event)) {
    focusNextChild();
    return true;
  }
  SelectTextOnFocus(watched, event);
  return QWidget::eventFilter(watched, event);
}

void frmLocalDRPlanets::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Each time the window becomes active, focus returns to the longitude box.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) txtLongitude->setFocus();
}

}  // namespace tarven
