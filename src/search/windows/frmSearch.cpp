/*
 * Runs the search window for asteroid, planet and appulse searches. Build lays out the controls
 * and connects their clicks, and Load sets the starting choices. The choice handlers keep the
 * catalogue options matched to the mode, the planet and the catalogues present; the one-off option
 * sits outside the catalogue group and is kept exclusive with it by hand. Each search command
 * reads and checks its boxes and dates, disables the search buttons, asks for the output file and
 * then runs the search on a worker thread. A 50 ms timer copies the run's snapshots into the
 * labels, the found list and the progress bar, and RunFinished joins the thread and restores the
 * buttons. The searches share the global SearchValues() and Project() state, and they stop when
 * Project().AbortRequested is set.
 */
#include "search/windows/frmSearch.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/windows/frmDefaults.h"
#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/screen_fit.h"
#include "common/windows/up_down.h"
#include "common/windows/widest_value.h"
#include "components/astro_time.h"
#include "components/element_record.h"
#include "elements/windows/frmOneOff.h"
#include "search/asteroid_range.h"
#include "search/appulse_search.h"
#include "search/asteroid_search.h"
#include "search/planet_search.h"
#include "search/search_helpers.h"
#include "search/search_state.h"
#include "search/windows/frmDia.h"
#include "search/windows/frmSelectAsteroid.h"
#include "search/windows/search_boxes.h"
#include "search/windows/search_run.h"

namespace tarven {

namespace {

// The one modeless search window. The QPointer empties when the window is deleted (closeEvent's
// deleteLater), so ShowModeless then makes a new one.
QPointer<frmSearch>& Instance() {
  static QPointer<frmSearch> window;
  return window;
}

// The settings section where GetOutputFile keeps the last output file name and the last filter
// index.
const char* const kSearchSection = "Default Asteroid Search";

// The range of the spinner of the one-off search's Earth radii.
constexpr double kEarthRadiiRange[2] = {1, 100};

// Every control gets an object name so that it can be found by that name.
QRadioButton* Option(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// Not auto-default, so no button of the window becomes the one pressed by Enter; Enter in a box is
// handled by eventFilter.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

QLineEdit* Box(QWidget* parent, const char* name, const QString& text, int width) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setMaximumWidth(width);
  return e;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// A number as plain decimal text (whole numbers without a point).
QString Plain(double v) {
  // Whole values below 1e15 in size go through qlonglong, which holds them exactly, so a year such
  // as 2000.0 shows as "2000"; any other value goes to FormatFixed with 6 decimals.
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(static_cast<qlonglong>(v));
  return QStr(FormatFixed(v, 6));
}

// Reads the box through Val, without the range checks of BoxNumber; only SetEndAfterStart uses it.
double BoxValue(const QLineEdit* box) { return Val(StdStr(box->text())); }

// The limits of the number boxes: a star magnitude, and a separation of two directions
// in arc-minutes; the Earth radii of the one-off search are those of their spinner.
constexpr double kMagnitudeLowest = -30, kMagnitudeHighest = 30;
// 180 degrees in arc-minutes (10800), the widest separation two directions can have.
constexpr double kSeparationHighest = 180 * 60;

// The side borders a window manager adds to a window (the title bar and the lower border
// are kFrameHeightAllowance).
constexpr int kFrameBorder = 4;

// Checks `button` of an exclusive group by hand, clearing the others, even the option of
// another group.
void Select(QRadioButton* button) { button->setChecked(true); }

// Exclusivity is turned off first because an exclusive QButtonGroup will not let its checked
// button be unchecked; it is turned back on only after every button is clear.
void ClearGroup(std::initializer_list<QRadioButton*> buttons) {
  for (QRadioButton* b : buttons) {
    if (auto* g = b->group()) g->setExclusive(false);
    b->setChecked(false);
  }
  for (QRadioButton* b : buttons)
    if (auto* g = b->group()) g->setExclusive(true);
}

}  // namespace

// Build must come before Load, because Load sets the controls that Build makes.
frmSearch::frmSearch(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("frmSearch");
  setWindowTitle(kCaption);
  AttachHelp(this, kStartHelpTopic);
  CentreWhenFirstShown(this);
  Build();
  Load();
}

// A worker that is still running stops at its next poll of the abort flag.
frmSearch::~frmSearch() {
  if (running_) Project().AbortRequested = true;
  if (run_) {
    // The run's callback captures this window, so it is removed before the window goes; the
    // thread's shared_ptr can keep the SearchRun alive after that.
    run_->SetBeforeAsking(nullptr);
    run_->Abandon();
  }
  // Joined so the worker, which captured `this`, does not outlive the window's members.
  if (runThread_.joinable()) runThread_.join();
}

frmSearch* frmSearch::ShowModeless(QWidget* parent) {
  auto& window = Instance();
  // The window is made only on the first call, or after the last one was deleted; a hidden window
  // is shown again with every choice it held.
  if (!window) window = new frmSearch(parent);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

frmSearch* frmSearch::Current() { return Instance(); }

// ---- Building ------------------------------------------------------------------------------

void frmSearch::Build() {
  // The menu bar, and below it the controls in a scroll area: on a screen too small for
  // them (a laptop's 768 pixels less a task bar, large fonts) every control can still be
  // scrolled to; where they fit, no scroll bar shows.
  auto* frame = new QVBoxLayout(this);
  // No margins, so the menu bar and the scroll area run to the window's edges.
  frame->setContentsMargins(0, 0, 0, 0);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuHelp = menuBar->addAction("&Help     ", this, &frmSearch::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmSearch::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  // As the layout's menu bar, it stays above the scroll area and does not scroll with the
  // controls.
  frame->setMenuBar(menuBar);
  scrollArea = new QScrollArea(this);
  scrollArea->setObjectName("scrollArea");
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setWidgetResizable(true);
  scrollArea->setFocusPolicy(Qt::NoFocus);  // Tab goes to its controls, not to the area, which shows no focus
  frame->addWidget(scrollArea);
  // No parent yet: setWidget later in Build hands the body to the scroll area, which then owns it.
  auto* body = new QWidget;
  body->setObjectName("body");
  auto* outer = new QVBoxLayout(body);

  // Mode.
  auto* modeRow = new QHBoxLayout;
  optAsteroids = Option(this, "optAsteroids", "Search for &Asteroids");
  optPlanets = Option(this, "optPlanets", "Search for &Planets");
  // Parented to the window, the group makes the two mode options exclusive with each other only.
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->addButton(optAsteroids);
  modeGroup->addButton(optPlanets);
  // Load replaces this text according to whether the DE405 ephemeris is present.
  lblJPL = Label(this, "lblJPL", "using VSOP87");
  modeRow->addWidget(optAsteroids);
  modeRow->addWidget(optPlanets);
  modeRow->addWidget(lblJPL);
  modeRow->addStretch(1);
  outer->addLayout(modeRow);

  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  // The left column takes three parts of the spare width and the right column two.
  columns->addLayout(left, 3);
  columns->addLayout(right, 2);

  // Asteroid criteria.
  fraCriteria = new QGroupBox("Asteroids", this);
  fraCriteria->setObjectName("fraCriteria");
  auto* crit = new QGridLayout(fraCriteria);
  optElements[0] = Option(fraCriteria, "optElements(0)", "Main &File of elements");
  optElements[1] = Option(fraCriteria, "optElements(1)", "&User File of elements");
  auto* elementGroup = new QButtonGroup(this);
  elementGroup->addButton(optElements[0], 0);
  elementGroup->addButton(optElements[1], 1);
  crit->addWidget(optElements[0], 0, 0);
  crit->addWidget(optElements[1], 0, 1);
  cmdFirst = Button(fraCriteria, "cmdFirst", "Fi&rst asteroid", "Set first asteroid in range to be searched");
  lblFirst = Label(fraCriteria, "lblFirst", "");
  cmdLast = Button(fraCriteria, "cmdLast", "&Last asteroid", "Set last asteroid in range to be searched");
  lblLast = Label(fraCriteria, "lblLast", "");
  cmdSingle = Button(fraCriteria, "cmdSingle", "Specify &One", "Select a single asteroid by name or number");
  cmdAll = Button(fraCriteria, "cmdAll", "Sele&ct All", "Set search to cover the full range of asteroids");
  cmdDiameter = Button(fraCriteria, "cmdDiameter", "Minimum &Diameter",
                       "Search only cover asteroids larger than this diameter; applies to ALL asteroids");
  lblDia = Label(fraCriteria, "lblDia", "");
  // Sunken panels, at least 200 pixels wide, so an empty range or diameter label still shows as a
  // field.
  for (QLabel* l : {lblFirst, lblLast, lblDia}) {
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(200);
  }
  crit->addWidget(cmdFirst, 1, 0);
  crit->addWidget(lblFirst, 1, 1);
  crit->addWidget(cmdLast, 2, 0);
  crit->addWidget(lblLast, 2, 1);
  auto* pickRow = new QHBoxLayout;
  pickRow->addWidget(cmdSingle);
  pickRow->addWidget(cmdAll);
  crit->addLayout(pickRow, 3, 0, 1, 2);
  crit->addWidget(cmdDiameter, 4, 0);
  crit->addWidget(lblDia, 4, 1);
  auto* magRow = new QHBoxLayout;
  magRow->addWidget(Label(fraCriteria, "Label4", "Limit search to stars brighter than mag."));
  txtMagLimit = Box(fraCriteria, "txtMagLimit", "14.0", 60);
  magRow->addWidget(txtMagLimit);
  magRow->addStretch(1);
  crit->addLayout(magRow, 5, 0, 1, 2);
  cmdSearchAsteroids = Button(fraCriteria, "cmdSearchAsteroids", "&Search for Occultations",
                              "Commence the search for occultations by asteroids");
  crit->addWidget(cmdSearchAsteroids, 6, 0, 1, 2);
  left->addWidget(fraCriteria);

  // Planets.
  fraPlanets = new QGroupBox("Planets", this);
  fraPlanets->setObjectName("fraPlanets");
  auto* pl = new QVBoxLayout(fraPlanets);
  auto* planetRow = new QHBoxLayout;
  auto* planetLabel = Label(fraPlanets, "Label7", "Pla&net");
  cboPlanets = new QComboBox(fraPlanets);
  cboPlanets->setObjectName("cboPlanets");
  // The combo's index runs from 0 to 7; SelectedPlanet turns it into planet numbers that skip 3.
  cboPlanets->addItems({"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"});
  cboPlanets->setToolTip("Find occultations by the planet selected here");
  planetLabel->setBuddy(cboPlanets);
  chkSearchAll = new QCheckBox("Search ALL", fraPlanets);
  chkSearchAll->setObjectName("chkSearchAll");
  planetRow->addWidget(planetLabel);
  planetRow->addWidget(cboPlanets);
  planetRow->addWidget(chkSearchAll);
  planetRow->addStretch(1);
  pl->addLayout(planetRow);
  auto* kindRow = new QHBoxLayout;
  optAppulses[0] = Option(fraPlanets, "optAppulses(0)", "Occultations");
  optAppulses[1] = Option(fraPlanets, "optAppulses(1)", "Appulses");
  auto* appulseGroup = new QButtonGroup(this);
  appulseGroup->addButton(optAppulses[0], 0);
  appulseGroup->addButton(optAppulses[1], 1);
  kindRow->addWidget(optAppulses[0]);
  kindRow->addWidget(optAppulses[1]);
  kindRow->addStretch(1);
  pl->addLayout(kindRow);
  fraOccultations = new QGroupBox("Planetary occultations", fraPlanets);
  fraOccultations->setObjectName("fraOccultations");
  auto* occ = new QVBoxLayout(fraOccultations);
  chkPlanet = new QCheckBox("Include P&lanet in the search", fraOccultations);
  chkPlanet->setObjectName("chkPlanet");
  chkPlanet->setChecked(true);
  chkPlanet->setToolTip("If not checked, occultations by the planet are not computed");
  chkMoons = new QCheckBox("Include M&oons in the search", fraOccultations);
  chkMoons->setObjectName("chkMoons");
  chkMoons->setChecked(true);
  chkMoons->setToolTip("Check to include a search covering the moons of the planet");
  // "Ex&it" has the I.
  cmdSetMoons = Button(fraOccultations, "cmdSetMoons", "Set star magnitude, and moons to incl&ude",
                       "Set which moons of the planet are covered by the search");
  cmdSearchPlanets = Button(fraOccultations, "cmdSearchPlanets", "&Search for Occultations",
                            "Commence the search for occultations by planets and their moons");
  for (QWidget* w : std::initializer_list<QWidget*>{chkPlanet, chkMoons, cmdSetMoons, cmdSearchPlanets})
    occ->addWidget(w);
  pl->addWidget(fraOccultations);
  fraAppulses = new QGroupBox("Appulses of planets", fraPlanets);
  fraAppulses->setObjectName("fraAppulses");
  auto* app = new QGridLayout(fraAppulses);
  app->addWidget(Label(fraAppulses, "Label11", "Limit search to stars brighter than mag."), 0, 0);
  txtAppulseMag = Box(fraAppulses, "txtAppulseMag", "4.0", 60);
  app->addWidget(txtAppulseMag, 0, 1);
  app->addWidget(Label(fraAppulses, "Label12", "Appulse separation less than"), 1, 0);
  txtAppulseSep = Box(fraAppulses, "txtAppulseSep", "10", 60);
  app->addWidget(txtAppulseSep, 1, 1);
  app->addWidget(Label(fraAppulses, "Label13", "arc-mins"), 1, 2);
  cmdAppulses = Button(fraAppulses, "cmdAppulses", "&Find appulses");
  app->addWidget(cmdAppulses, 2, 0, 1, 3);
  pl->addWidget(fraAppulses);
  left->addWidget(fraPlanets);
  left->addStretch(1);

  // Dates.
  auto* dates = new QGroupBox(this);
  dates->setObjectName("fraDates");
  auto* dg = new QGridLayout(dates);
  dg->addWidget(Label(dates, "Label5", "Year       mth     day"), 0, 1, 1, 3);
  dg->addWidget(Label(dates, "Label1", "Start Date"), 1, 0);
  // Left empty here; Load fills the date boxes through cmdThisYear_Click.
  txtY1 = Box(dates, "txtY1", "", 60);
  txtM1 = Box(dates, "txtM1", "", 40);
  txtD1 = Box(dates, "txtD1", "1", 40);
  dg->addWidget(txtY1, 1, 1);
  dg->addWidget(txtM1, 1, 2);
  dg->addWidget(txtD1, 1, 3);
  dg->addWidget(Label(dates, "Label2", "End Date"), 2, 0);
  txtY2 = Box(dates, "txtY2", "", 60);
  txtM2 = Box(dates, "txtM2", "1", 40);
  txtD2 = Box(dates, "txtD2", "1", 40);
  dg->addWidget(txtY2, 2, 1);
  dg->addWidget(txtM2, 2, 2);
  dg->addWidget(txtD2, 2, 3);
  for (QLineEdit* e : {txtY1, txtM1, txtD1}) e->setToolTip("First date covered by the search");
  for (QLineEdit* e : {txtY2, txtM2, txtD2}) e->setToolTip("Last date covered by the search");
  const int year = QDate::currentDate().year();
  // The years' buttons are reached by their first and second digits, "1 year" by its 1; every
  // letter of "1 month" leads to another control.
  cmdThisYear = Button(dates, "cmdThisYear", "&" + QString::number(year));
  cmdNextYear = Button(dates, "cmdNextYear", QString::number(year + 1).insert(1, '&'));
  cmdYear = Button(dates, "cmdYear", "&1 year");
  cmdMonth = Button(dates, "cmdMonth", "1 month");
  auto* dateButtons = new QHBoxLayout;
  for (QPushButton* b : {cmdThisYear, cmdNextYear, cmdYear, cmdMonth}) dateButtons->addWidget(b);
  dg->addLayout(dateButtons, 3, 0, 1, 4);
  right->addWidget(dates);

  // Catalogues.
  auto* cats = new QGroupBox(this);
  cats->setObjectName("fraCatalogues");
  auto* cg = new QVBoxLayout(cats);
  optTycho = Option(cats, "optTycho", "use T&ycho-2 catalogue");
  optGoffin = Option(cats, "optGoffin", "use &Goffin's catalogue");
  optGoffin->setToolTip("Use Goffin's combined catalogue for a general search for occultations");
  optPPM = Option(cats, "optPPM", "use the PP&M catalogue");
  optPPM->setToolTip("Use the PPM catalogue for a general search for occultations");
  optPluto = Option(cats, "optPluto", "use UCAC2 Pluto subset");
  auto* catalogueGroup = new QButtonGroup(this);
  for (QRadioButton* b : {optTycho, optGoffin, optPPM, optPluto}) {
    catalogueGroup->addButton(b);
    cg->addWidget(b);
    // Each catalogue option clears the one-off option when clicked, because that option is in no
    // group with them.
    connect(b, &QRadioButton::clicked, this, &frmSearch::optCatalogue_Click);
  }
  fraEarthDist = new QGroupBox(cats);
  fraEarthDist->setObjectName("fraEarthDist");
  auto* eg = new QGridLayout(fraEarthDist);
  optSpecial = Option(fraEarthDist, "optSpecial", "use 'On&e-off' catalogue");
  optSpecial->setToolTip("Use this to compute a known event involving a non-PPM star");
  // A group of its own, kept one choice with the four catalogues by hand.
  optSpecial->setAutoExclusive(false);
  eg->addWidget(optSpecial, 0, 0, 1, 3);
  eg->addWidget(Label(fraEarthDist, "Label8", "Output elements for events within"), 1, 0);
  txtEarthDist = Box(fraEarthDist, "txtEarthDist", "1", 40);
  // Wide enough for the spinner's highest value, 100.
  FitWidestValue(txtEarthDist, QString::number(kEarthRadiiRange[1]));
  // The spinner steps the number in the box by 1 within its range.
  UpDown1 = new UpDown("UpDown1", fraEarthDist);
  // Rounds the typed value half to even, adds the step and clamps the result to 1..100: "3.5"
  // stepped up gives 4 + 1 = 5, and "100" stepped up stays 100.
  const auto stepEarthDist = [this](int step) {
    const double v = RoundHalfEven(Val(Latin1Text(txtEarthDist->text()))) + step;
    txtEarthDist->setText(QString::number(std::clamp(v, kEarthRadiiRange[0], kEarthRadiiRange[1])));
  };
  connect(UpDown1, &UpDown::upClicked, this, [stepEarthDist] { stepEarthDist(1); });
  connect(UpDown1, &UpDown::downClicked, this, [stepEarthDist] { stepEarthDist(-1); });
  auto* distRow = new QHBoxLayout;
  distRow->addWidget(txtEarthDist);
  distRow->addWidget(UpDown1);
  distRow->addWidget(Label(fraEarthDist, "Label9", "Earth radii"));
  eg->addLayout(distRow, 1, 1);
  cmdEditSpecial = Button(fraEarthDist, "cmdEditSpecial", "Edi&t 'One-off' catalogue",
                          "Specify the coordinates of the star in the one-off catalogue");
  eg->addWidget(cmdEditSpecial, 2, 0, 1, 2);
  cg->addWidget(fraEarthDist);
  chkExpandedMiss = new QCheckBox("Use enlarged Miss distance", cats);
  chkExpandedMiss->setObjectName("chkExpandedMiss");
  chkExpandedMiss->setToolTip("Increases minimum geocentric separation from 1.3 to 1.6 Earth radii");
  cg->addWidget(chkExpandedMiss);
  right->addWidget(cats);
  right->addStretch(1);

  // Run display.
  auto* runRow = new QHBoxLayout;
  lblEvents = Label(this, "lblEvents", "Events for :");
  runRow->addWidget(lblEvents, 1);
  // Hidden until a run's snapshot sets barShown.
  pBarSearch = new QProgressBar(this);
  pBarSearch->setObjectName("pBarSearch");
  pBarSearch->setVisible(false);
  runRow->addWidget(pBarSearch, 1);
  cmdAbort = Button(this, "cmdAbort", "A&bort Search", "Cancel the current search during its execution");
  cmdAbort->setVisible(false);
  cmdExit = Button(this, "cmdExit", "Ex&it");
  runRow->addWidget(cmdAbort);
  runRow->addWidget(cmdExit);
  outer->addLayout(runRow);
  lstFound = new QListWidget(this);
  lstFound->setObjectName("lstFound");
  // A fixed-width font, so the characters of the found lines line up in columns.
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPointSizeF(8.25);
  lstFound->setFont(fixed);
  lstFound->setToolTip("Cumulative list of occultations found for the asteroid, or planet + moons");
  lstFound->setMinimumHeight(120);
  outer->addWidget(lstFound);
  auto* progressRow = new QHBoxLayout;
  lblDate = Label(this, "lblDate", "");
  lblDate->setToolTip("Current search date ");
  lblCurrentStar = Label(this, "lblCurrentStar", "");
  lblCurrentStar->setToolTip("Star ID of last star which came close to being occulted");
  lblCurrentFile = Label(this, "lblCurrentFile", "");
  lblCurrentFile->setToolTip("PPM files being used in the current search on the above date");
  for (QLabel* l : {lblDate, lblCurrentStar, lblCurrentFile}) progressRow->addWidget(l, 1);
  outer->addLayout(progressRow);
  lblSearchResult = Label(this, "lblSearchResult", "");
  lblSearchResult->setToolTip("How the last search ended, and the number of events it wrote");
  lblSearchResult->setWordWrap(true);
  outer->addWidget(lblSearchResult);
  scrollArea->setWidget(body);
  // Opens as large as its controls ask, within the screen (with room for a title bar and
  // borders): the scroll bars show only where the screen is too small for them.
  const QSize wanted = body->sizeHint() + QSize(0, menuBar->sizeHint().height());
  const QSize room = AvailableArea(this).size() - QSize(2 * kFrameBorder, kFrameHeightAllowance);
  resize(wanted.boundedTo(room));
  runTimer_ = new QTimer(this);
  // About 20 progress refreshes a second; ShowRunProgress skips any snapshot that has not changed.
  runTimer_->setInterval(50);
  connect(runTimer_, &QTimer::timeout, this, &frmSearch::ShowRunProgress);

  // Keys: Enter moves on as Tab does; a date box selects its text when it gets the focus.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);

  // The index-taking slots are reached through lambdas that pass the option's index.
  connect(optElements[0], &QRadioButton::clicked, this, [this] { optElements_Click(0); });
  connect(optElements[1], &QRadioButton::clicked, this, [this] { optElements_Click(1); });
  connect(optAsteroids, &QRadioButton::clicked, this, &frmSearch::optAsteroids_Click);
  connect(optPlanets, &QRadioButton::clicked, this, &frmSearch::optPlanets_Click);
  connect(optAppulses[0], &QRadioButton::clicked, this, [this] { optAppulses_Click(0); });
  connect(optAppulses[1], &QRadioButton::clicked, this, [this] { optAppulses_Click(1); });
  // activated fires only on a choice by the user, not on setCurrentIndex, which is why Load calls
  // ApplyPlanetRule itself.
  connect(cboPlanets, &QComboBox::activated, this, &frmSearch::cboPlanets_Click);
  connect(chkSearchAll, &QCheckBox::clicked, this, &frmSearch::chkSearchAll_Click);
  connect(optSpecial, &QRadioButton::clicked, this, &frmSearch::optSpecial_Click);
  connect(cmdThisYear, &QPushButton::clicked, this, &frmSearch::cmdThisYear_Click);
  connect(cmdNextYear, &QPushButton::clicked, this, &frmSearch::cmdNextYear_Click);
  connect(cmdYear, &QPushButton::clicked, this, &frmSearch::cmdYear_Click);
  connect(cmdMonth, &QPushButton::clicked, this, &frmSearch::cmdMonth_Click);
  connect(cmdFirst, &QPushButton::clicked, this, &frmSearch::cmdFirst_Click);
  connect(cmdLast, &QPushButton::clicked, this, &frmSearch::cmdLast_Click);
  connect(cmdSingle, &QPushButton::clicked, this, &frmSearch::cmdSingle_Click);
  connect(cmdAll, &QPushButton::clicked, this, &frmSearch::cmdAll_Click);
  connect(cmdDiameter, &QPushButton::clicked, this, &frmSearch::cmdDiameter_Click);
  connect(cmdSearchAsteroids, &QPushButton::clicked, this, &frmSearch::cmdSearchAsteroids_Click);
  connect(cmdSearchPlanets, &QPushButton::clicked, this, &frmSearch::cmdSearchPlanets_Click);
  connect(cmdAppulses, &QPushButton::clicked, this, &frmSearch::cmdAppulses_Click);
  connect(cmdAbort, &QPushButton::clicked, this, &frmSearch::cmdAbort_Click);
  connect(cmdEditSpecial, &QPushButton::clicked, this, &frmSearch::cmdEditSpecial_Click);
  connect(cmdSetMoons, &QPushButton::clicked, this, &frmSearch::cmdSetMoons_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSearch::cmdExit_Click);
}

// ---- Opening -------------------------------------------------------------------------------

void frmSearch::Load() {
  // A const view of the project, used to read which catalogues and ephemerides are present.
  const ProjectState& project = Project();
  // 1-2. The main element file, the minimum diameter of 24 km, all records.
  optAsteroids->setChecked(true);
  SetAsteroidMode(true);
  optElements[0]->setChecked(true);
  // The element file is set before FollowElementFile, so the count and the range are taken from
  // the main file.
  Project().AsteroidFile = kMainElementFile;
  SearchValues().MainAsteroidFile = true;
  SearchValues().MinDiameter = 24;
  FollowElementFile(false);  // a damaged file shows on the labels, and is told when chosen or searched
  // 3. From the first day of this month to 1 January of next year.
  cmdThisYear_Click();
  txtM1->setText(QString::number(QDate::currentDate().month()));
  // 4. Run display, planet, frames.
  lblCurrentFile->clear();
  lblCurrentStar->clear();
  lblDate->clear();
  optAppulses[0]->setChecked(true);
  optSpecial->setChecked(true);  // the window opens with the one-off star chosen
  cboPlanets->setCurrentIndex(0);
  // With the first planet chosen, this disables the Pluto subset and selects the first catalogue
  // present, as step 5 does again.
  ApplyPlanetRule();
  cmdExit->setVisible(true);
  cmdEditSpecial->setVisible(true);
  cmdAbort->setVisible(false);
  fraAppulses->setVisible(optAppulses[1]->isChecked());
  fraOccultations->setVisible(!optAppulses[1]->isChecked());
  // 5. Catalogues: Tycho-2, else Goffin's catalogue, else PPM, whichever is present.
  optPPM->setEnabled(project.PPMAvailable);
  // The options are selected in the order PPM, Goffin, Tycho-2, so the last one present wins. Each
  // selection clears the one-off option, which stays chosen only when none of the three is
  // present.
  if (project.PPMAvailable) {
    Select(optPPM);
    optCatalogue_Click();
  }
  optGoffin->setEnabled(project.GoffinAvailable);
  if (project.GoffinAvailable) {
    Select(optGoffin);
    optCatalogue_Click();
  }
  optTycho->setEnabled(project.Tycho2Available);
  if (project.Tycho2Available) {
    Select(optTycho);
    optCatalogue_Click();
  }
  // The Pluto subset serves planet occultations only, and the window opens in asteroid mode.
  optPluto->setEnabled(false);
  // 6. The planets' ephemeris.
  lblJPL->setText(project.DE405Available ? "using DE405" : "using VSOP87");
}

// ---- Choices -------------------------------------------------------------------------------

void frmSearch::Recount(bool tell) {
  const int32_t min = SearchValues().MinDiameter;
  // A negative minimum leaves the diameter label as it was and counts nothing.
  if (min < 0) return;
  std::string problem;
  // `problem` is filled when the element file cannot be read; the label then shows the count as
  // not taken.
  const int32_t count = CountQualifyingAsteroids(Project().AsteroidFile, min, &problem);
  lblDia->setText(QStr(DiameterLabel(min, count, problem.empty())));
  if (tell && !problem.empty()) Prompts().Message(problem, "", Icon::Warning);
}

std::string frmSearch::ElementFileState() const {
  // The file's path, size and last-write time, which event() compares with the state recorded last
  // time. A missing file gives the path with " (none)", and a time that cannot be read gives 0.
  const fs::path path = ResolvePath(Project().AsteroidFile);
  std::error_code ec;
  std::string state = path.string();
  const auto size = fs::file_size(path, ec);
  if (ec) return state + " (none)";
  const auto time = fs::last_write_time(path, ec);
  return state + " " + std::to_string(size) + " " +
         std::to_string(ec ? 0 : static_cast<long long>(time.time_since_epoch().count()));
}

void frmSearch::FollowElementFile(bool tell) {
  // Recorded first, so that event() does not treat the file just followed as a change.
  elementFileSeen_ = ElementFileState();
  Recount();
  SelectAll(tell);
}

void frmSearch::optElements_Click(int index) {
  // Index 1 is the user file and any other index the main file; the range is reset to the whole of
  // the new file.
  Project().AsteroidFile = index == 1 ? kUserElementFile : kMainElementFile;
  SearchValues().MainAsteroidFile = index != 1;
  FollowElementFile(true);
}

void frmSearch::SetAsteroidMode(bool asteroids) {
  fraCriteria->setVisible(asteroids);
  fraPlanets->setVisible(!asteroids);
}

void frmSearch::SelectFirstAvailableCatalogue() {
  const ProjectState& p = Project();
  // Tycho-2 before Goffin before PPM. With none present, nothing is selected and the options stay
  // as they were.
  QRadioButton* choice = p.Tycho2Available ? optTycho : p.GoffinAvailable ? optGoffin : p.PPMAvailable ? optPPM : nullptr;
  if (choice) {
    Select(choice);
    optCatalogue_Click();
  }
}

void frmSearch::optAsteroids_Click() {
  // Also called from optPlanets_Click, so the mode is taken from the checked state rather than
  // assumed.
  SetAsteroidMode(optAsteroids->isChecked());
  optPPM->setEnabled(Project().PPMAvailable);
  optPluto->setEnabled(false);
  chkExpandedMiss->setVisible(true);
  // A Pluto subset left selected from planet mode cannot be searched for asteroids, so it is
  // replaced.
  if (optPluto->isChecked()) SelectFirstAvailableCatalogue();
}

void frmSearch::optPlanets_Click() {
  optAsteroids_Click();
  const bool occultations = optAppulses[0]->isChecked();
  // PPM and the Pluto subset are offered only for occultations, never for appulses.
  optPPM->setEnabled(Project().PPMAvailable && occultations);
  optPluto->setEnabled(Project().UCAC2PlutoAvailable && occultations);
  // The Pluto subset is enabled only when it is present and the search is for occultations;
  // ApplyPlanetRule then keeps it only when the planet is Pluto.
  if (optPluto->isEnabled()) ApplyPlanetRule();
  chkExpandedMiss->setVisible(occultations);
}

// A disabled option keeps its check; cmdAppulses_Click itself refuses every catalogue but Tycho-2
// and Goffin.
void frmSearch::optAppulses_Click(int index) {
  fraAppulses->setVisible(index == 1);
  fraOccultations->setVisible(index != 1);
  optPPM->setEnabled(index == 0 && Project().PPMAvailable);
  optPluto->setEnabled(index == 0 && Project().UCAC2PlutoAvailable);
  if (optPluto->isEnabled()) ApplyPlanetRule();
  chkExpandedMiss->setVisible(index == 0);
}

int frmSearch::SelectedPlanet() const {
  const int i = cboPlanets->currentIndex();
  // Skips the number 3: index 0 gives 1, index 1 gives 2, index 2 (Mars) gives 4, and index 7
  // (Pluto) gives 9.
  return i + 1 + (i + 1 > 2 ? 1 : 0);
}

void frmSearch::ApplyPlanetRule() {
  // The Pluto subset is chosen only for Pluto, and only when it is present.
  if (cboPlanets->currentText() == "Pluto" && Project().UCAC2PlutoAvailable) {
    optPluto->setEnabled(true);
    Select(optPluto);
    optCatalogue_Click();
  } else {
    optPluto->setEnabled(false);
    // Also replaces a chosen one-off star whenever any catalogue is present, since selecting a
    // catalogue clears the one-off option.
    SelectFirstAvailableCatalogue();
  }
}

void frmSearch::cboPlanets_Click() { ApplyPlanetRule(); }

void frmSearch::chkSearchAll_Click() {
  // Searching all planets hides the combo; PlanetRange then gives planets 1 to 9 whatever the
  // combo holds.
  cboPlanets->setVisible(!chkSearchAll->isChecked());
  if (chkSearchAll->isChecked())
    optPluto->setEnabled(false);
  else
    ApplyPlanetRule();
}

void frmSearch::optCatalogue_Click() { optSpecial->setChecked(false); }

void frmSearch::optSpecial_Click() {
  // Clears all four catalogue options, even though they are exclusive, before the one-off option
  // is checked.
  ClearGroup({optTycho, optGoffin, optPPM, optPluto});
  optSpecial->setChecked(true);
}

// ---- Dates ---------------------------------------------------------------------------------

void frmSearch::cmdThisYear_Click() {
  // From 1 January of this year to 1 January of the next.
  const int year = QDate::currentDate().year();
  txtY1->setText(QString::number(year));
  txtM1->setText("1");
  txtD1->setText("1");
  txtY2->setText(QString::number(year + 1));
  txtM2->setText("1");
  txtD2->setText("1");
}

void frmSearch::cmdNextYear_Click() {
  // The same span, a year later.
  const int year = QDate::currentDate().year() + 1;
  txtY1->setText(QString::number(year));
  txtM1->setText("1");
  txtD1->setText("1");
  txtY2->setText(QString::number(year + 1));
  txtM2->setText("1");
  txtD2->setText("1");
}

// The end date `months` after the start date, the day kept, or the month's last day when
// the month is shorter. A start date that is not a date is copied as typed.
void frmSearch::SetEndAfterStart(int months) {
  const double y = BoxValue(txtY1), m = BoxValue(txtM1), d = BoxValue(txtD1);
  // A start that is not a date (a month that is not whole or not 1 to 12, a year that is not whole
  // or beyond 9999 in size) is shifted as typed: 12 months add 1 to the year, 1 month adds 1 to
  // the month.
  if (m < 1 || m > 12 || m != std::floor(m) || y != std::floor(y) || std::fabs(y) > 9999) {
    txtY2->setText(Plain(y + (months == 12 ? 1 : 0)));
    txtM2->setText(Plain(m + (months == 12 ? 0 : months)));
    txtD2->setText(Plain(d));
    return;
  }
  int year = static_cast<int>(y), month = static_cast<int>(m) + months;
  // A month carried past 12 moves to the next year: month 12 plus 1 gives month 1 of the year
  // after.
  while (month > 12) {
    month -= 12;
    ++year;
  }
  // The month's length is the difference of the Julian days of its first day and of the first day
  // of the next month.
  const double days = JulianDayFromDate(year, month + 1, 1.0f) - JulianDayFromDate(year, month, 1.0f);
  txtY2->setText(QString::number(year));
  txtM2->setText(QString::number(month));
  // The day is capped at the month's length: a start on the 31st with 1 month, ending in a 30-day
  // month, ends on the 30th.
  txtD2->setText(Plain(std::min(d, days)));
}

void frmSearch::cmdYear_Click() { SetEndAfterStart(12); }

// December goes on to January of the next year.
void frmSearch::cmdMonth_Click() { SetEndAfterStart(1); }

bool frmSearch::GetDates(bool check10Days) {
  // Qualified, so the free GetDates is called rather than this member; `check10Days` is true only
  // for the asteroid search.
  const SearchDates d =
      tarven::GetDates({StdStr(txtY1->text()), StdStr(txtM1->text()), StdStr(txtD1->text()), StdStr(txtY2->text()),
                        StdStr(txtM2->text()), StdStr(txtD2->text())},
                       check10Days);
  if (!d.ok) {
    // The refusal names the box at fault, and neither search value is changed.
    RefuseBox(d.Refusal(), {this});
    return false;
  }
  // The boxes keep the dates as typed: the grid dates of the ephemeris are the search's
  // working span (it covers the typed dates), and the same boxes give the same span again.
  SearchValues().SearchStartJD = d.startJD;
  SearchValues().SearchEndJD = d.endJD;
  return true;
}

// ---- Output file ---------------------------------------------------------------------------

bool frmSearch::GetOutputFile(std::string& fileName, bool appulses) {
  FileRequest fr;
  // An open dialog that need not find the file and does not ask about overwriting: the chosen file
  // may be new or already hold events.
  fr.kind = FileRequest::Kind::Open;
  fr.title = "SAVE FILE - specify output file for occultation elements";
  fr.filter =
      "DOS PRDEVENT file (PRDEVENT.*)|prdevent.*|Planet Files (*.PLA)|*.pla|Appulse files (*.txt)|*.txt|All files "
      "(*.*)|*.*";
  // 0 (none yet), or a setting that is no type of the dialog, is its first type.
  fr.filterIndex = appulses ? 3 : WholeNumberIn(GetINIValue(kSearchSection, "Last index"), 1, 4).value_or(1);
  fr.mustExist = false;
  fr.pathMustExist = true;
  fr.confirmOverwrite = false;
  const std::string last = GetINIValueWhole(kSearchSection, "Last file name");
  // Without a saved name, the dialog opens at the resolved "\asteroid" path.
  fr.initialPath = last.empty() ? ResolvePath("\\asteroid").string() : last;
  const auto choice = Prompts().ChooseFile(fr);
  // A cancelled dialog, or an empty path, stores nothing and stops the search before it starts.
  if (!choice || choice->path.empty()) return false;
  fileName = choice->path;
  PutINIValue(kSearchSection, "Last file name", fileName);
  // The type in use when the file was chosen is stored, even the appulse one, so the next dialog
  // of any search opens on it.
  PutINIValue(kSearchSection, "Last index", std::to_string(choice->filterIndex));
  return true;
}

// ---- Searches ------------------------------------------------------------------------------

void frmSearch::BeginRun() {
  // Both flags are set: the search commands return at once while either one is set.
  running_ = true;
  SearchValues().SearchRunning = true;
  cmdExit->setVisible(false);
  cmdEditSpecial->setVisible(false);
  cmdAbort->setVisible(true);
  lblSearchResult->clear();
  // One search at a time: the searches share the ephemeris file, this window's progress
  // display and the search values.
  for (QPushButton* b : {cmdSearchAsteroids, cmdSearchPlanets, cmdAppulses}) b->setEnabled(false);
}

void frmSearch::EndRun() {
  lblCurrentFile->clear();
  lblCurrentStar->clear();
  lblDate->clear();
  cmdExit->setVisible(true);
  cmdEditSpecial->setVisible(true);
  cmdAbort->setVisible(false);
  for (QPushButton* b : {cmdSearchAsteroids, cmdSearchPlanets, cmdAppulses}) b->setEnabled(true);
  running_ = false;
  SearchValues().SearchRunning = false;
  // closeEvent set this while a search ran; the window goes only now that the run has ended.
  if (closeAfterRun_) deleteLater();
}

void frmSearch::StartRun(std::function<std::string(SearchProgress&)> search) {
  // A new SearchRun for each run, so no progress of an earlier run is shown.
  run_ = std::make_shared<SearchRun>();
  run_->SetBeforeAsking([this] { ShowRunProgress(); });
  // Zero makes the first snapshot of the new run differ, so it is drawn.
  shownVersion_ = shownFoundVersion_ = 0;
  // The worker holds its own shared_ptr, so the SearchRun lives on after run_ is reset or the
  // window abandons it.
  std::shared_ptr<SearchRun> run = run_;
  runThread_ = std::thread([this, run, search = std::move(search)] {
    // Runs the whole search on this thread; the string it returns is the text that goes under the
    // list.
    const std::string status = search(*run);
    // Back on the window's thread (dropped when the window has gone).
    QMetaObject::invokeMethod(this, [this, status] { RunFinished(status); }, Qt::QueuedConnection);
  });
  runTimer_->start();
}

void frmSearch::RunFinished(const std::string& status) {
  // The worker's last step was to post this call, so the join returns promptly.
  if (runThread_.joinable()) runThread_.join();
  runTimer_->stop();
  // One last snapshot before the run is released, so the final counts and lines are shown.
  ShowRunProgress();
  run_.reset();
  EndRun();
  lblSearchResult->setText(QStr(status));
  // Ends the event loop of WaitForSearch, if one is waiting.
  emit SearchEnded();
}

void frmSearch::ShowRunProgress() {
  if (!run_) return;
  const SearchRun::View v = run_->Snapshot();
  // An unchanged version means nothing new to draw.
  if (v.version == shownVersion_) return;
  shownVersion_ = v.version;
  // A label is set only when its text differs, so unchanged labels are not repainted every 50 ms.
  auto show = [](QLabel* label, const QString& q) {
    if (label->text() != q) label->setText(q);
  };
  // An empty events caption leaves the one already shown.
  if (!v.eventsCaption.empty()) show(lblEvents, QLatin1Text(v.eventsCaption));
  show(lblDate, QStr(v.dateCaption));
  show(lblCurrentStar, QStr(v.currentStar));
  show(lblCurrentFile, QStr(v.currentFile));
  // The list is rebuilt whole, and only when the run's found lines have changed.
  if (v.foundVersion != shownFoundVersion_) {
    shownFoundVersion_ = v.foundVersion;
    lstFound->clear();
    for (const std::string& line : v.found) lstFound->addItem(QLatin1Text(line));
    lstFound->scrollToBottom();
  }
  // A maximum below the minimum is raised to it: barMin 5 with barMax 3 gives the range 5..5.
  if (pBarSearch->minimum() != v.barMin || pBarSearch->maximum() != std::max(v.barMin, v.barMax))
    pBarSearch->setRange(v.barMin, std::max(v.barMin, v.barMax));
  if (pBarSearch->value() != v.barValue) pBarSearch->setValue(v.barValue);
  // isHidden equal to barShown means that the visibility differs from what the run asks for.
  if (pBarSearch->isHidden() == v.barShown) pBarSearch->setVisible(v.barShown);
}

void frmSearch::WaitForSearch() {
  // Without a running search no SearchEnded would come, and the loop would never end.
  if (!running_) return;
  QEventLoop loop;
  connect(this, &frmSearch::SearchEnded, &loop, &QEventLoop::quit);
  loop.exec();
}

NumberBox frmSearch::EarthRadiiBox() const {
  return {txtEarthDist, "Earth radii", kEarthRadiiRange[0], kEarthRadiiRange[1], false};
}

bool frmSearch::AsteroidRangeSound() const {
  const SearchState& s = SearchValues();
  // A sound range has the first record at or before the last one. A last record below 1 means the
  // element file holds none; otherwise the two chosen labels are named.
  if (s.FirstAsteroid <= s.LastAsteroid) return true;
  Prompts().Message(s.LastAsteroid < 1 ? "The element file holds no asteroids to search."
                                       : "The first asteroid chosen (" + Trim(firstLabel_) +
                                             ") comes after the last asteroid chosen (" + Trim(lastLabel_) +
                                             ") in the element file: choose them again, or Select All.",
                    "", Icon::Warning);
  return false;
}

void frmSearch::cmdSearchAsteroids_Click() {
  // A second click while the worker runs, or a search running from any other window, starts
  // nothing.
  if (running_ || SearchValues().SearchRunning) return;
  // Everything the search takes from the window is checked before anything is asked (the
  // event file, the one-off star): an element file that cannot be used is not searched as
  // if it held no records, a box at fault is named, and nothing is written.
  if (const std::string problem = ElementFileProblem(Project().AsteroidFile); !problem.empty()) {
    Prompts().Message(problem, "", Icon::Error);
    lblSearchResult->setText("No search: the element file cannot be used.");
    return;
  }
  // With none of the three chosen, the one-off star is searched; the Pluto subset is disabled in
  // asteroid mode.
  const bool oneOff = !optTycho->isChecked() && !optGoffin->isChecked() && !optPPM->isChecked();
  const std::optional<double> magLimit =
      BoxNumber({txtMagLimit, "magnitude limit", kMagnitudeLowest, kMagnitudeHighest, true});
  if (!magLimit) return;
  std::optional<double> earthRadii;
  // The Earth radii box is read only for the one-off star.
  if (oneOff && !(earthRadii = BoxNumber(EarthRadiiBox()))) return;
  // Dates are checked with the 10-day test before the asteroid range is checked.
  if (!GetDates(true) || !AsteroidRangeSound()) return;
  SearchState& s = SearchValues();
  s.SearchMagLimit = static_cast<float>(*magLimit);
  // A limit of 0 means 15: a box holding "0" searches to magnitude 15.
  if (s.SearchMagLimit == 0) s.SearchMagLimit = 15;
  // 0.3 Earth radii widens the miss distance from 1.3 to 1.6.
  s.ExtraMissDistance = chkExpandedMiss->isChecked() ? 0.3f : 0.0f;
  // For the one-off star the radii box replaces the check box: 1 radius gives 0 extra, 100 give
  // 99.
  if (oneOff) s.ExtraMissDistance = static_cast<float>(*earthRadii - 1);
  AsteroidSearchRequest rq;
  // New events are added to the chosen file, which GetOutputFile does not ask to overwrite.
  rq.append = true;
  rq.firstAsteroid = s.FirstAsteroid;
  rq.lastAsteroid = s.LastAsteroid;
  rq.minDiameter = s.MinDiameter;
  rq.searchMagLimit = s.SearchMagLimit;
  rq.extraMissDistance = s.ExtraMissDistance;
  rq.asteroidFile = Project().AsteroidFile;
  rq.mainAsteroidFile = s.MainAsteroidFile;
  rq.searchStartJD = s.SearchStartJD;
  rq.searchEndJD = s.SearchEndJD;
  // The search polls the shared flag, which Abort, closing and the destructor set.
  rq.abort = &Project().AbortRequested;
  rq.clearAbortAtStart = false;  // cleared here: an Abort pressed at once must stop it
  rq.threads = searchThreads;    // every core
  // The planet coordinate files must cover the dates.
  std::string message;
  // The dates are checked before anything is asked. Only dates outside the planet files get a
  // message; every other failing outcome shows only the summary line.
  if (const auto dates = CheckSearchDates(rq, message); dates != AsteroidSearchResult::Outcome::Completed) {
    if (dates == AsteroidSearchResult::Outcome::OutsidePlanetFiles) Prompts().Message(message, "", Icon::Warning);
    AsteroidSearchResult none;
    none.outcome = dates;
    lblSearchResult->setText(QStr(SearchSummary(none, "")));
    return;
  }
  // The search buttons are disabled while the file dialog is open; each way out before StartRun
  // calls EndRun to enable them again.
  BeginRun();
  if (!GetOutputFile(rq.outputFile, false)) {
    EndRun();
    return;
  }
  // The catalogue, in the order Tycho-2, Goffin, PPM, else the one-off star.
  std::function<AsteroidSearchResult(SearchProgress&)> search;
  if (optTycho->isChecked() || optGoffin->isChecked()) {
    rq.tycho2 = optTycho->isChecked();
    // The request is copied into the lambda, so the worker reads its own copy and not the window.
    search = [rq](SearchProgress& progress) { return SearchAsteroidsTycho2(rq, &progress); };
  } else if (optPPM->isChecked()) {
    search = [rq](SearchProgress& progress) { return SearchAsteroidsPPM(rq, &progress); };
  } else {
    OneOffStar star;
    // The one-off star is picked only after the file is chosen; aborting the pick ends the run
    // before it starts.
    if (!PickOneOffStar(star)) {
      EndRun();
      return;
    }
    search = [rq, star](SearchProgress& progress) { return SearchAsteroidsOneOff(rq, star, &progress); };
  }
  // Cleared after PickOneOffStar, which uses the same flag to report that its picker was aborted.
  Project().AbortRequested = false;
  StartRun([search, output = rq.outputFile](SearchProgress& progress) {
    // The summary names the output file together with the search's outcome.
    return SearchSummary(search(progress), output);
  });
}

bool frmSearch::PickOneOffStar(OneOffStar& star) {
  // Cleared so that only an abort in the picker itself counts as giving up.
  Project().AbortRequested = false;
  // -1 here, where cmdEditSpecial_Click sets 0 before opening the same picker.
  Project().OneOffPickMode = -1;
  {
    // The scope destroys the picker before the star is read back from the project.
    frmOneOff picker(this);
    picker.exec();
  }
  if (Project().AbortRequested) return false;
  const ProjectState& p = Project();
  star.ID = p.OneOffID;
  star.RA = p.OneOffRA;
  star.Dec = p.OneOffDec;
  // The project's values are narrowed to the floats of OneOffStar.
  star.PMRA = static_cast<float>(p.OneOffPMRA);
  star.PMDec = static_cast<float>(p.OneOffPMDec);
  star.Parallax = static_cast<float>(p.OneOffParallax);
  star.Mv = static_cast<float>(p.OneOffMv);
  star.Mp = static_cast<float>(p.OneOffMp);
  return true;
}

void frmSearch::PlanetRange(int16_t& first, int16_t& last) const {
  if (chkSearchAll->isChecked()) {
    // Planet numbers 1 to 9, as SelectedPlanet numbers them; 3 is among them here.
    first = 1;
    last = 9;
  } else {
    first = last = static_cast<int16_t>(SelectedPlanet());
  }
}

void frmSearch::cmdSearchPlanets_Click() {
  if (running_ || SearchValues().SearchRunning) return;
  // A search with neither would find nothing, so it is refused before the boxes are read.
  if (!chkPlanet->isChecked() && !chkMoons->isChecked()) {
    Prompts().Message("Neither the planet nor its moons are included in the search.", "", Icon::Warning);
    return;
  }
  // The boxes the search takes, before anything is asked.
  const bool oneOff = !optTycho->isChecked() && !optPluto->isChecked() && !optGoffin->isChecked() &&
                      !optPPM->isChecked();
  std::optional<double> earthRadii;
  if (oneOff && !(earthRadii = BoxNumber(EarthRadiiBox()))) return;
  if (!GetDates(false)) return;
  SearchState& s = SearchValues();
  s.ExtraMissDistance = chkExpandedMiss->isChecked() ? 0.3f : 0.0f;
  if (oneOff) s.ExtraMissDistance = static_cast<float>(*earthRadii - 1);
  BeginRun();
  std::string file;
  if (!GetOutputFile(file, false)) {
    EndRun();
    return;
  }
  PlanetSearchRequest rq;
  PlanetRange(rq.firstPlanet, rq.lastPlanet);
  rq.outputFile = file;
  rq.includePlanet = chkPlanet->isChecked();
  rq.includeMoons = chkMoons->isChecked();
  rq.extraMissDistance = s.ExtraMissDistance;
  rq.searchStartJD = s.SearchStartJD;
  rq.searchEndJD = s.SearchEndJD;
  rq.abort = &Project().AbortRequested;
  // The flag is cleared just before StartRun, after the one-off pick that also uses it.
  rq.clearAbortAtStart = false;  // cleared here: an Abort pressed at once must stop it
  // The catalogue, in the order Tycho-2, the Pluto subset, Goffin, PPM, else the one-off
  // star.
  std::function<PlanetSearchResult(SearchProgress&)> search;
  if (optTycho->isChecked() || optPluto->isChecked() || optGoffin->isChecked()) {
    // The Pluto subset is used only when Tycho-2 is not chosen; with both false, Goffin's
    // catalogue is read.
    const bool tycho2 = optTycho->isChecked(), ucac2 = !tycho2 && optPluto->isChecked();
    search = [rq, tycho2, ucac2](SearchProgress& progress) {
      return SearchPlanetsTycho2(rq, tycho2, ucac2, &progress);
    };
  } else if (optPPM->isChecked()) {
    search = [rq](SearchProgress& progress) { return SearchPlanetsPPM(rq, &progress); };
  } else {
    OneOffStar star;
    if (!PickOneOffStar(star)) {
      // A choice aborted: no search, and the event file is left as it was (none is made).
      EndRun();
      return;
    }
    search = [rq, star](SearchProgress& progress) { return SearchPlanetsOneOff(rq, star, &progress); };
  }
  Project().AbortRequested = false;
  StartRun([search, output = rq.outputFile](SearchProgress& progress) {
    const PlanetSearchResult r = search(progress);
    // The summary names the output file only when the search kept it.
    return SearchSummary(r.outcome, r.eventsWritten, r.fileKept ? output : "", "event", &r.span, r.catalogueChanged);
  });
}

void frmSearch::cmdAppulses_Click() {
  if (running_ || SearchValues().SearchRunning) return;
  // Refused before any box is read or anything is asked.
  if (!optTycho->isChecked() && !optGoffin->isChecked()) {
    Prompts().Message("The Tycho2 or Goffin catalogues must be used.", "", Icon::Error);
    return;
  }
  // The boxes the search takes, before anything is asked.
  const std::optional<double> magLimit =
      BoxNumber({txtAppulseMag, "appulse magnitude limit", kMagnitudeLowest, kMagnitudeHighest, false});
  if (!magLimit) return;
  // A separation of 0 to 10800 arc-minutes.
  const std::optional<double> separation = BoxNumber({txtAppulseSep, "appulse separation", 0, kSeparationHighest, false});
  if (!separation || !GetDates(false)) return;
  AppulseRequest rq;
  PlanetRange(rq.firstPlanet, rq.lastPlanet);
  rq.tycho2 = optTycho->isChecked();
  rq.magLimit = static_cast<float>(*magLimit);
  rq.separationLimit = static_cast<float>(*separation);
  // BeginRun comes only after every box has passed, so a refusal needs no EndRun.
  BeginRun();
  std::string file;
  if (!GetOutputFile(file, true)) {
    EndRun();
    return;
  }
  rq.outputFile = file;
  rq.searchStartJD = SearchValues().SearchStartJD;
  rq.searchEndJD = SearchValues().SearchEndJD;
  rq.abort = &Project().AbortRequested;
  // As with the other searches, the flag is cleared here, just before the run starts.
  rq.clearAbortAtStart = false;
  Project().AbortRequested = false;
  // The request is copied into the lambda; its outputFile is named in the summary only when the
  // file was kept.
  StartRun([rq](SearchProgress& progress) {
    const AppulseResult r = FindAppulses(rq, &progress);
    return SearchSummary(r.outcome, r.appulsesListed, r.fileKept ? rq.outputFile : "", "appulse", &r.span,
                         r.catalogueChanged);
  });
}

void frmSearch::PrepareAppulsesOnly() {
  // Planet appulses only: the asteroid and occultation options are hidden, the one-off frame is
  // hidden, and PPM is disabled.
  optAsteroids->setVisible(false);
  optPlanets->setChecked(true);
  optPlanets_Click();
  optAppulses[0]->setVisible(false);
  optAppulses[1]->setChecked(true);
  optAppulses_Click(1);
  fraAppulses->setVisible(true);
  fraEarthDist->setVisible(false);
  optPPM->setEnabled(false);
  setWindowTitle(kAppulsesOnlyCaption);
}

void frmSearch::RunAppulsesOnly(QWidget* parent) {
  // A QPointer, because the window's own closeEvent may delete it while the loop below runs.
  QPointer<frmSearch> w = new frmSearch(parent);
  // closeEvent still deletes the window itself with deleteLater; the QPointer sees that.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->PrepareAppulsesOnly();
  // Application-modal, so no other window takes input until this one is hidden or closed.
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  // Modal: until the window is hidden (Exit) or closed (the menu's Exit).
  QEventLoop loop;
  // Hiding (Exit) and destruction (closing when no search runs) both end the loop.
  connect(w, &frmSearch::Hidden, &loop, &QEventLoop::quit);
  connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  if (w) {
    // Closing during a search hides the window without deleting it; the search is aborted and
    // awaited before the window is deleted.
    if (w->SearchRunning()) {
      Project().AbortRequested = true;
      w->WaitForSearch();
    }
    delete w;
  }
}

void frmSearch::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // RunAppulsesOnly waits for this signal.
  emit Hidden();
}

// Only raises the flag; the buttons come back in RunFinished, once the worker has stopped.
void frmSearch::cmdAbort_Click() { Project().AbortRequested = true; }

// ---- Asteroid range ------------------------------------------------------------------------

void frmSearch::cmdFirst_Click() {
  if (frmSelectAsteroid::Instance(this)->Pick(
          "Set First Asteroid for search",
          "Search for events Starting with the following asteroid (by Number OR Name)")) {
    // The picker leaves its record in AsteroidRecNum and its label in ObjectLabel; the last
    // asteroid stays as it was.
    SetRange(SearchValues().AsteroidRecNum, SearchValues().LastAsteroid, SearchValues().ObjectLabel, lastLabel_);
  }
}

void frmSearch::cmdLast_Click() {
  if (frmSelectAsteroid::Instance(this)->Pick(
          "Set Last Asteroid for search",
          "Search for events Ending with the following asteroid (by Number OR Name)")) {
    SetRange(SearchValues().FirstAsteroid, SearchValues().AsteroidRecNum, firstLabel_, SearchValues().ObjectLabel);
  }
}

void frmSearch::cmdSingle_Click() {
  frmSelectAsteroid* picker = frmSelectAsteroid::Instance(this);
  // The picker starts with the first six characters of the current label, without blanks: a label
  // "  123 Name" gives "  123 " and then "123".
  std::string first6 = SearchValues().ObjectLabel.substr(0, 6);
  std::string entry;
  for (char c : first6)
    if (c != ' ') entry += c;
  picker->txtName->setText(QLatin1Text(entry));
  if (picker->Pick("Set Single Asteroid for search",
                   "Search for events involving the following asteroid (by Number OR Name)")) {
    SetRange(SearchValues().AsteroidRecNum, SearchValues().AsteroidRecNum, SearchValues().ObjectLabel,
             SearchValues().ObjectLabel);
  }
}

void frmSearch::cmdAll_Click() { SelectAll(true); }

void frmSearch::SelectAll(bool tell) {
  const AsteroidRange range = SelectAllAsteroids(Project().AsteroidFile);
  SetRange(range.first, range.last, range.firstLabel, range.lastLabel);
  // Set after SetRange, which clears the flag.
  wholeFileChosen_ = true;
  if (tell && !range.problem.empty()) Prompts().Message(range.problem, "", Icon::Warning);
}

void frmSearch::SetRange(int32_t first, int32_t last, const std::string& firstLabel, const std::string& lastLabel) {
  firstLabel_ = firstLabel;
  lastLabel_ = lastLabel;
  lblFirst->setText(QLatin1Text(firstLabel));
  lblLast->setText(QLatin1Text(lastLabel));
  SearchValues().FirstAsteroid = first;
  SearchValues().LastAsteroid = last;
  wholeFileChosen_ = false;
}

void frmSearch::ElementFileChanged() {
  elementFileSeen_ = ElementFileState();
  Recount();
  // Nothing of the file was chosen (all of it, or none of a file that could not be used).
  if (wholeFileChosen_ || SearchValues().LastAsteroid < SearchValues().FirstAsteroid) {
    SelectAll(true);
    return;
  }
  // The two asteroids chosen are looked up again by their labels.
  const KeptAsteroidRange k = FindAsteroidRangeAgain(Project().AsteroidFile, firstLabel_, lastLabel_);
  if (!k.range.problem.empty()) {
    SelectAll(true);  // the file cannot be used: its message
    return;
  }
  SetRange(k.range.first, k.range.last, k.range.firstLabel, k.range.lastLabel);
  // When they are not both found, the whole file is chosen and the message says why.
  if (!k.kept) {
    wholeFileChosen_ = true;
    Prompts().Message(k.message, "", Icon::Information);
  }
}

void frmSearch::cmdDiameter_Click() {
  frmDia* picker = frmDia::Instance(this);
  // Modal: returns when OK or Abort closes the picker.
  picker->exec();
  // The box is reset to the value in force, so after an Abort the picker shows the kept value next
  // time.
  picker->txtDia->setText(QString::number(SearchValues().MinDiameter));
  // Recounts with the new minimum, and tells of an element file that cannot be read.
  Recount(true);
}

// ---- Other commands ------------------------------------------------------------------------

void frmSearch::cmdEditSpecial_Click() {
  Project().OneOffPickMode = 0;
  frmOneOff editor(this);
  editor.exec();
}

void frmSearch::cmdSetMoons_Click() {
  // The combo's index plus 4: Mercury gives 4 and Pluto 11.
  Project().DefaultsTab = cboPlanets->currentIndex() + 4;
  frmDefaults editor(this);
  editor.exec();
}

// Only hides: the window keeps its choices, and ShowModeless shows it again. In appulses-only use,
// hiding ends RunAppulsesOnly's loop.
void frmSearch::cmdExit_Click() { hide(); }

// Goes through closeEvent, which deletes the window or, during a search, defers the deletion.
void frmSearch::mnuExit_Click() { close(); }

void frmSearch::mnuHelp_Click() {
  // The appulse topic only while the appulse frame shows in planet mode.
  const int topic = optPlanets->isChecked() && fraAppulses->isVisible() ? kAppulseHelpTopic : kHelpTopic;
  SetHelpTopic(this, topic);
  ShowHelp(topic);
}

void frmSearch::closeEvent(QCloseEvent* event) {
  // Always accepted: the window hides at once, even while a search runs.
  event->accept();
  if (running_) {
    // A running search stops at its next poll; the window goes once it has.
    Project().AbortRequested = true;
    closeAfterRun_ = true;
    return;
  }
  // Deleted later rather than at once, because the close may come from one of the window's own
  // slots.
  deleteLater();
}

bool frmSearch::event(QEvent* event) {
  // Back in the window: the labels follow an element file changed meanwhile (repaired,
  // edited, damaged or replaced), keeping the asteroids chosen where the file still has them.
  if (event->type() == QEvent::WindowActivate && !running_ && ElementFileState() != elementFileSeen_)
    ElementFileChanged();
  return QWidget::event(event);
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event) {
  // Enter in any line edit moves on as Tab does and is not passed on.
  if (IsEnterKey(event) && qobject_cast<QLineEdit*>(watched)) {
    focusNextChild();
    return true;
  }
  // Selects the text of a date box when it gets the focus, then lets the event go on.
  SelectTextOnFocus(watched, event, {txtY1, txtM1, txtD1, txtY2, txtM2, txtD2});
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarven
