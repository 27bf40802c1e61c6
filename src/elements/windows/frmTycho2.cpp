/*
 * Runs the catalogue lookup window. The radio buttons pick one of four lookups and show only that
 * lookup's frame of boxes. cmdGetCoords_Click runs the chosen lookup and keeps its stars, kind and
 * chart centre, and List turns the stars into fixed-column lines under a header in listingText_.
 * The format and sort menus rebuild that text from the kept stars or lines; copy, print and save
 * all work from listingText_, which holds CR LF line ends that only the text box converts.
 * Plotting needs a centre, taken either from the last lookup that set one or from the region
 * boxes.
 */
#include "elements/windows/frmTycho2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/report_text.h"
#include "common/windows/screen_fit.h"
#include "common/windows/shortcut_keys.h"
#include "elements/windows/star_chart_link.h"

namespace tarven {

namespace {
// QPointer clears itself when the window is deleted, and the window deletes itself on close, so
// Instance and ShowModeless never get a dead window; the destructor clears it as well.
QPointer<frmTycho2> g_lookup;
// Dividing degrees by this gives radians, the unit ShowStarChartOfPlace takes.
constexpr double kDeg = 57.2957795130825;

// A maxLength of 0 leaves Qt's default limit, so the Hipparcos and UCAC2 boxes are not cut short.
QLineEdit* Box(QWidget* parent, const char* name, int maxLength, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setMaximumWidth(width);
  return e;
}
}  // namespace

frmTycho2* frmTycho2::Instance() { return g_lookup; }

// An open window is reused, so a second call only brings it forward with its boxes and listing as
// they were.
frmTycho2* frmTycho2::ShowModeless() {
  frmTycho2* w = g_lookup;
  if (!w) w = new frmTycho2(nullptr);
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

frmTycho2::frmTycho2(QWidget* parent) : QWidget(parent, Qt::Window) {
  g_lookup = this;
  setObjectName("frmTycho2");
  setWindowTitle("Coordinates from Tycho-2 Catalogue");
  // Closing deletes the window, so the next ShowModeless builds a fresh one whose listing starts
  // empty.
  setAttribute(Qt::WA_DeleteOnClose);
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  outer->setMenuBar(menuBar);
  mnuPlot = menuBar->addAction("&Plot star chart    ", this, &frmTycho2::mnuPlot_Click);
  mnuPlot->setObjectName("mnuPlot");
  mnuFormatMenu = menuBar->addMenu("&Format data as ...    ");
  mnuFormatMenu->setObjectName("mnuFormatMenu");
  const char* const formats[2] = {"hh mm ss.sss  and  dd mm ss.ss", "Decimal degrees"};
  // Both items go to the same slot, which flips the format whichever one was chosen; only the
  // first starts checked, matching sexagesimal_ starting true.
  for (int i = 0; i < 2; ++i) {
    mnuFormat[i] = mnuFormatMenu->addAction(formats[i], this, &frmTycho2::mnuFormat_Click);
    mnuFormat[i]->setObjectName("mnuFormat");
    mnuFormat[i]->setCheckable(true);
    mnuFormat[i]->setChecked(i == 0);
  }
  mnuWith = menuBar->addMenu("&With data...    ");
  mnuWith->setObjectName("mnuWith");
  const char* const sorts[2] = {"Sort by Star &Number", "Sort by &Right Asc."};
  for (int i = 0; i < 2; ++i) {
    // Index 0 sorts by star number and index 1 by right ascension; List also calls index 1 for its
    // sorted lookups.
    mnuSort[i] = mnuWith->addAction(sorts[i], this, [this, i] { mnusort_Click(i); });
    mnuSort[i]->setObjectName("mnuSort");
  }
  mnuCopy = mnuWith->addAction("&Copy", this, &frmTycho2::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuWith->addAction("&Print", this, &frmTycho2::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  mnuSave = mnuWith->addAction("&Save", this, &frmTycho2::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuHelpMenu = menuBar->addMenu("&Help...    ");
  mnuHelpMenu->setObjectName("mnuHelpMenu");
  mnuHelp = mnuHelpMenu->addAction("Help", this, [] { ShowHelp(kHelpTopic); });
  mnuHelp->setObjectName("mnuHelp");
  mnuHelpPluto = mnuHelpMenu->addAction("Coverage of UCAC for Pluto", this, [] { ShowHelp(kPlutoHelpTopic); });
  mnuHelpPluto->setObjectName("mnuHelpPluto");
  mnuExit = menuBar->addAction("E&xit", this, &frmTycho2::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");

  // The kind of lookup, and its frame: the four frames share one place.
  auto* top = new QHBoxLayout;
  auto* options = new QVBoxLayout;
  const char* const kinds[4] = {"Hipparcos", "Tycho-2", "Both - by Region", "UCAC2"};
  for (int i = 0; i < 4; ++i) {
    optCat[i] = new QRadioButton(kinds[i], this);
    optCat[i]->setObjectName("optCat");
    options->addWidget(optCat[i]);
    // A radio button reports toggled when it goes off as well as when it comes on; acting only on
    // "on" updates the frames once per change.
    connect(optCat[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) optCat_Click();
    });
  }
  top->addLayout(options);
  const char* const frames[4] = {"Hipparcos", "Tycho-2 GSC identifier", "Within 1 degree of", "UCAC2"};
  // fraCat[i] pairs with optCat[i] by index, which is the pairing optCat_Click relies on.
  for (int i = 0; i < 4; ++i) {
    fraCat[i] = new QGroupBox(frames[i], this);
    fraCat[i]->setObjectName("fraCat");
    top->addWidget(fraCat[i]);
  }
  {
    auto* l = new QHBoxLayout(fraCat[0]);
    txtHipparcos = Box(fraCat[0], "txtHipparcos", 0, 90);
    l->addWidget(txtHipparcos);
  }
  {
    auto* l = new QHBoxLayout(fraCat[1]);
    txtZone = Box(fraCat[1], "txtZone", 4, 60);
    txtNum = Box(fraCat[1], "txtNum", 5, 70);
    txtNum->setToolTip("To list all stars in the zone, leave this blank");
    l->addWidget(txtZone);
    l->addWidget(new QLabel("-", fraCat[1]));
    l->addWidget(txtNum);
  }
  {
    auto* l = new QGridLayout(fraCat[2]);
    txtRAh = Box(fraCat[2], "txtRAh", 2, 34);
    txtRAm = Box(fraCat[2], "txtRAm", 2, 34);
    txtRAs = Box(fraCat[2], "txtRAs", 2, 34);
    txtDecD = Box(fraCat[2], "txtDecD", 3, 40);
    txtDecM = Box(fraCat[2], "txtDecM", 2, 34);
    l->addWidget(new QLabel("RA", fraCat[2]), 0, 0);
    l->addWidget(txtRAh, 0, 1);
    l->addWidget(txtRAm, 0, 2);
    l->addWidget(txtRAs, 0, 3);
    l->addWidget(new QLabel("Dec", fraCat[2]), 1, 0);
    l->addWidget(txtDecD, 1, 1);
    l->addWidget(txtDecM, 1, 2);
    chkPluto = new QCheckBox("\"UCAC2 for Pluto\"", fraCat[2]);
    chkPluto->setObjectName("chkPluto");
    l->addWidget(chkPluto, 2, 0, 1, 4);
    // Only a user click retitles the frame; the lookup reads the box itself again through
    // Region().
    connect(chkPluto, &QCheckBox::clicked, this, &frmTycho2::chkPluto_Click);
  }
  {
    auto* l = new QHBoxLayout(fraCat[3]);
    txtUCAC = Box(fraCat[3], "txtUCAC", 0, 100);
    l->addWidget(txtUCAC);
  }
  cmdGetCoords = new QPushButton("&Get Coordinates", this);
  cmdGetCoords->setObjectName("cmdGetCoords");
  connect(cmdGetCoords, &QPushButton::clicked, this, &frmTycho2::cmdGetCoords_Click);
  top->addWidget(cmdGetCoords);
  top->addStretch();
  outer->addLayout(top);

  // The listing holds its own two heading lines (names and units) above the stars.
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  fixed.setPointSizeF(9);
  txtTycho2 = new QPlainTextEdit(this);
  txtTycho2->setObjectName("txtTycho2");
  txtTycho2->setReadOnly(true);
  txtTycho2->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtTycho2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtTycho2->setFont(fixed);
  outer->addWidget(txtTycho2, 1);
  // Bounded by the available screen area, so the window fits on small screens.
  resize(QSize(760, 420).boundedTo(AvailableArea(this).size()));
  CentreWhenFirstShown(this);

  // Every line edit, including those inside the frames, passes its key and focus events through
  // eventFilter.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);

  // Loading: a lookup whose files are missing cannot be chosen, and its tip names them; the
  // window starts on the Tycho-2 identifiers when their files are there, else on the first
  // lookup that works. The Pluto subset only when it is installed.
  int start = -1;
  // Tycho-2 (index 1) is tried first, so it becomes the start whenever its files are there; each
  // button is enabled only when nothing is missing.
  for (int i : {1, 0, 2, 3}) {
    const std::string missing = MissingLookupFiles(static_cast<LookupKind>(i));
    optCat[i]->setEnabled(missing.empty());
    optCat[i]->setToolTip(QStr(missing));
    if (missing.empty() && start < 0) start = i;
  }
  chkPluto->setEnabled(Project().UCAC2PlutoAvailable);
  // When no lookup has its files, the Tycho-2 button is still checked though disabled, so one
  // frame is shown.
  optCat[start < 0 ? 1 : start]->setChecked(true);
  optCat_Click();
}

frmTycho2::~frmTycho2() {
  if (g_lookup == this) g_lookup = nullptr;
}

bool frmTycho2::eventFilter(QObject* watched, QEvent* event) {
  // Enter moves on to the next box and is consumed, so it never reaches the line edit.
  if (IsEnterKey(event)) {
    focusNextChild();
    return true;
  }
  SelectTextOnFocus(watched, event);
  return QWidget::eventFilter(watched, event);
}

// ---- Choosing the lookup ---------------------------------------------------------------

void frmTycho2::optCat_Click() {
  for (int i = 0; i < 4; ++i) fraCat[i]->setVisible(optCat[i]->isChecked());
}

void frmTycho2::chkPluto_Click() {
  // The smaller radius is named only when the Pluto subset is both ticked and installed, the same
  // condition Region() sends to the lookup.
  fraCat[2]->setTitle(chkPluto->isChecked() && Project().UCAC2PlutoAvailable ? "Within 0.2 degree of"
                                                                             : "Within 1 degree of");
}

ListingFormat frmTycho2::Format() const {
  return sexagesimal_ ? ListingFormat::Sexagesimal : ListingFormat::Decimal;
}

RegionQuery frmTycho2::Region() const {
  RegionQuery q;
  q.raH = Latin1Text(txtRAh->text());
  q.raM = Latin1Text(txtRAm->text());
  q.raS = Latin1Text(txtRAs->text());
  q.decD = Latin1Text(txtDecD->text());
  q.decM = Latin1Text(txtDecM->text());
  // A ticked box is ignored when the Pluto subset is not installed.
  q.plutoCatalogue = chkPluto->isChecked() && Project().UCAC2PlutoAvailable;
  return q;
}

void frmTycho2::Refuse(const CatalogueLookup& refused) { RefuseBox(refused.Refusal(), {this}); }

// ---- Lookups ---------------------------------------------------------------------------

void frmTycho2::cmdGetCoords_Click() {
  // Only the lookup of the checked button runs; the final else covers UCAC2, the fourth button.
  CatalogueLookup r;
  Kind kind = Kind::None;
  if (optCat[0]->isChecked()) {
    kind = Kind::Hipparcos;
    r = ListHipparcos(Latin1Text(txtHipparcos->text()));
  } else if (optCat[1]->isChecked()) {
    kind = Kind::Tycho2;
    r = ListTycho2(Latin1Text(txtZone->text()), Latin1Text(txtNum->text()));
  } else if (optCat[2]->isChecked()) {
    kind = Kind::Region;
    // Only the region lookup shows a wait cursor, and it is restored before any message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    r = ListRegion(Region());
    QApplication::restoreOverrideCursor();
  } else {
    kind = Kind::UCAC2;
    r = ListUCAC2(Latin1Text(txtUCAC->text()));
  }
  // Damaged records left out are told once, before the stars are listed.
  if (const std::string damaged = DamagedStarsMessage(r.damaged, "the listing"); !damaged.empty())
    Prompts().Message(damaged, "", Icon::Warning);
  // BadInput keeps the last stars, kind and centre. Failed and NotFound forget them, so a format
  // change no longer re-lists and plotting asks for a lookup first, unless the region lookup is
  // chosen.
  switch (r.outcome) {
    case CatalogueLookup::Outcome::BadInput:
      Refuse(r);  // the listing stays as it was
      return;
    case CatalogueLookup::Outcome::Failed:
      Prompts().Message(r.message, "", Icon::Warning);
      // The failure's message has already been shown in a box, so the listing then says only "Not
      // found".
      [[fallthrough]];
    case CatalogueLookup::Outcome::NotFound:
      lastKind_ = Kind::None;
      lastStars_.clear();
      centreSet_ = false;
      centreRA_ = centreDec_ = 0;
      ShowNotFound(r.outcome == CatalogueLookup::Outcome::NotFound ? r.message : std::string());
      return;
    case CatalogueLookup::Outcome::Found:
      break;
  }
  lastKind_ = kind;
  lastStars_ = r.stars;
  // A region lookup leaves the chart centre alone, because mnuPlot_Click takes a region's centre
  // from its boxes.
  if (kind != Kind::Region) {
    centreSet_ = r.centreSet;
    centreRA_ = r.centreRA;
    centreDec_ = r.centreDec;
  }
  // Tycho-2 and region listings are shown sorted by right ascension; the other lookups keep the
  // order the catalogue returned.
  List(lastStars_, kind == Kind::Tycho2 || kind == Kind::Region);
}

void frmTycho2::List(const std::vector<StarRecord>& stars, bool sorted) {
  listingLines_.clear();
  // The lines are rebuilt from the stars in the current format, so a format change can re-list
  // without a new lookup.
  for (const StarRecord& s : stars) listingLines_.push_back(FormatOutLine(s, Format()));
  if (sorted) {
    // The sort builds listingText_ and shows it, so nothing more is needed here.
    mnusort_Click(1);
  } else {
    listingText_ = ListingHeader(Format());
    for (const std::string& l : listingLines_) listingText_ += l;
    ShowListing();
  }
}

void frmTycho2::ShowListing() {
  // listingText_ keeps CR LF line ends for copy, print and save; only the text shown uses plain
  // LF.
  QString text = QLatin1Text(listingText_);
  text.replace("\r\n", "\n");
  txtTycho2->setPlainText(text);
}

void frmTycho2::ShowNotFound(const std::string& why) {
  // With the lines cleared, a sort chosen after this shows only the header.
  listingLines_.clear();
  listingText_ = "Not found\r\n";
  if (!why.empty()) listingText_ += why + "\r\n";
  ShowListing();
}

void frmTycho2::mnuFormat_Click() {
  // Both marks turn over, whichever item was chosen; the last lookup is listed again.
  sexagesimal_ = !sexagesimal_;
  mnuFormat[0]->setChecked(sexagesimal_);
  mnuFormat[1]->setChecked(!sexagesimal_);
  // Re-lists only while a lookup's stars are kept. A sort chosen from the menu is not kept,
  // because List sorts again only Tycho-2 and region listings.
  if (lastKind_ != Kind::None) List(lastStars_, lastKind_ == Kind::Tycho2 || lastKind_ == Kind::Region);
}

void frmTycho2::mnusort_Click(int index) {
  // Sorts the stored lines in place, so the order lasts until the next List; the header is rebuilt
  // in the current format.
  SortListing(listingLines_, index);
  listingText_ = ListingHeader(Format());
  for (const std::string& l : listingLines_) listingText_ += l;
  ShowListing();
}

// ---- Chart, copy, print, save ----------------------------------------------------------

void frmTycho2::mnuPlot_Click() {
  // With the region lookup chosen, the chart centres on the boxes as typed, even if no lookup has
  // run, and that centre stays set for later charts.
  if (optCat[2]->isChecked()) {
    // A non-empty box means a box was refused; Refuse warns and moves the focus there.
    if (const CatalogueLookup refused = RegionQueryProblem(Region()); !refused.box.empty()) {
      Refuse(refused);
      return;
    }
    double ra, dec;
    RegionCentre(Region(), ra, dec);
    centreRA_ = ra / kDeg;
    centreDec_ = dec / kDeg;
    centreSet_ = true;
  } else if (!centreSet_) {
    // No centre is kept before any lookup, or after a failed or not-found one.
    Prompts().Message("No star has been found to chart: look a star up first, or chart a position with "
                      "'Both - by Region'.",
                      "", Icon::Information);
    return;
  }
  // The centre is narrowed to float for the chart call.
  ShowStarChartOfPlace(static_cast<float>(centreRA_), static_cast<float>(centreDec_));
}

void frmTycho2::mnuCopy_Click() {
  // Copies the selection when there is one, otherwise the whole listing with its header.
  const std::string selected = SelectedReportText(txtTycho2);  // the selection stays
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(QLatin1Text(selected.empty() ? listingText_ : selected));
}

void frmTycho2::mnuPrint_Click() {
  if (!Prompts().ChoosePrinter("Print star coordinates")) return;
  // An extra line end is printed after the listing.
  PrintText(SharedPrinter(), QLatin1Text(listingText_ + "\r\n"));
}

void frmTycho2::mnuSave_Click() {
  FileRequest fr;
  fr.kind = FileRequest::Kind::Save;
  fr.title = "Specify file to write star coordinates";
  fr.filter = "DAT file (*.dat)|*.dat|All files (*.*)|*.*";
  fr.filterIndex = 1;
  fr.initialPath = ResolvePath("\\starcats").string();
  fr.pathMustExist = true;
  const auto choice = Prompts().ChooseFile(fr);
  if (!choice) return;
  std::string error;
  // Appends, so each save adds the current listing after whatever the file already held.
  if (!AppendToFile(choice->path, listingText_ + "\r\n", &error))
    Prompts().Message("The star coordinates could not be saved to " + choice->path + "\n" + error, "", Icon::Warning);
}

// close() deletes the window, through WA_DeleteOnClose.
void frmTycho2::mnuExit_Click() { close(); }

}  // namespace tarven
