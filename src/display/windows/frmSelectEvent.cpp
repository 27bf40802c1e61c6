/*
 * Builds the occultation-event selection window and runs reads over the event file. Its parts are
 * criteria ticks with their boxes, magnification spinners, run buttons, a progress bar and an
 * astrometry frame that is hidden until ticked. Form_Load fills the boxes from the settings file's
 * "Asteroids" section and today's date. Criteria gathers every box into a SelectionCriteria, and
 * BoxesSound checks the site boxes and then the rest before a run or a save. RunOverEventFile
 * opens the file and reads each record against the current criteria, handing accepted events to a
 * run's callback. BeginRun and EndRun, through Display().RunInProgress, disable the run buttons
 * and show Cancel reading. The plot run only opens the file and hands the stepping to the plot
 * window; it ends in CloseElementFile.
 */
#include "display/windows/frmSelectEvent.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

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
#include "common/windows/widest_value.h"
#include "components/site_coordinates.h"
#include "display/component_ephemerides.h"
#include "display/display_state.h"
#include "display/old_event_file.h"
#include "display/xel_export.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmStarChart.h"
#include "local/event_summary.h"
#include "local/windows/frmPlanetEvents.h"
#include "local/windows/astrometric_correction.h"
#include "local/windows/frmAstrometry.h"
#include "local/windows/frmSummary.h"

namespace tarven {

namespace {

// The live window; Instance returns it, and it turns null when the widget is destroyed.
QPointer<frmSelectEvent> g_instance;
// The settings-file section that Form_Load reads and cmdSaveAsDefaults writes.
const char* const kSection = "Asteroids";

// Helpers that create a named child. The object names matter: CriteriaBoxesSound finds a refused
// box by its name, and eventFilter picks the boxes that select their text by name.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = {}) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}
QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// A box's text as the event file's fields and the settings file hold text: one byte a letter.
std::string Text(const QLineEdit* e) { return Latin1Text(e->text()); }

}  // namespace

frmSelectEvent* frmSelectEvent::Instance() { return g_instance; }

frmSelectEvent::frmSelectEvent(QWidget* parent) : QWidget(parent, Qt::Window) {
  g_instance = this;
  setObjectName("frmSelectEvent");
  setWindowTitle("Display occultation events");
  // A close that is accepted destroys the window, so the destructor closes the event file.
  // mnuExit_Click only hides it, and its boxes are kept.
  setAttribute(Qt::WA_DeleteOnClose);
  AttachHelp(this, kHelpTopic);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuHelp = menuBar->addAction("&Help      ", this, &frmSelectEvent::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit                   ", this, &frmSelectEvent::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  mnuConvert = menuBar->addAction("( Convert &old PRDEVENT file )", this, &frmSelectEvent::mnuConvert_Click);
  mnuConvert->setObjectName("mnuConvert");
  outer->setMenuBar(menuBar);

  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);

  // The criteria.
  Frame1 = new QGroupBox("Criteria for selecting events", this);
  Frame1->setObjectName("Frame1");
  auto* g = new QGridLayout(Frame1);
  int row = 0;
  chkSite = Check(Frame1, "chkSite", "Visible from E.Longitude");
  txtLong = Edit(Frame1, "txtLong");
  Label2 = Label(Frame1, "Label2", "and Latitude");
  txtLat = Edit(Frame1, "txtLat");
  g->addWidget(chkSite, row, 0);
  g->addWidget(txtLong, row, 1);
  g->addWidget(Label2, row, 2);
  g->addWidget(txtLat, row++, 3);
  // One criterion row: its tick in column 0, its box in column 1 and an optional unit label in
  // column 2, then the next row.
  auto addRow = [&](QCheckBox* c, QLineEdit* e, QLabel* unit) {
    g->addWidget(c, row, 0);
    g->addWidget(e, row, 1);
    if (unit) g->addWidget(unit, row, 2);
    ++row;
  };
  chkDistanceKM = Check(Frame1, "chkDistanceKM", "Distance of site from path less than");
  txtKM = Edit(Frame1, "txtKM");
  addRow(chkDistanceKM, txtKM, Label(Frame1, "Label13", "km"));
  chkDistance = Check(Frame1, "chkDistance", "Distance of asteroid from star less than");
  txtDistance = Edit(Frame1, "txtDistance");
  addRow(chkDistance, txtDistance, Label(Frame1, "Label12", "\""));
  chkMag = Check(Frame1, "chkMag", "Magnitude drop at occultation at least ");
  txtMagDrop = Edit(Frame1, "txtMagDrop");
  txtMagDrop->setToolTip("A mag drop of at least 0.7 is required for reliable visual observation");
  addRow(chkMag, txtMagDrop, nullptr);
  chkDuration = Check(Frame1, "chkDuration", "Maximum duration at least");
  txtDuration = Edit(Frame1, "txtDuration");
  txtDuration->setToolTip("Events having durations much less than 5 secs will be difficult to reliably observe");
  addRow(chkDuration, txtDuration, Label(Frame1, "Label4", "secs"));
  chkDia = Check(Frame1, "chkDia", "Diameter at least");
  txtDia = Edit(Frame1, "txtDia");
  addRow(chkDia, txtDia, Label(Frame1, "Label11", "km"));
  chkNum = Check(Frame1, "chkNum", "Asteroid number contains");
  txtNumber = Edit(Frame1, "txtNumber");
  addRow(chkNum, txtNumber, nullptr);
  chkName = Check(Frame1, "chkName", "Asteroid name contains");
  txtName = Edit(Frame1, "txtName");
  txtName->setToolTip("The selection is not sensitive to upper/lower case.");
  addRow(chkName, txtName, nullptr);
  chkDate = Check(Frame1, "chkDate", "Date of event contains");
  txtYear = Edit(Frame1, "txtYear");
  txtYear->setToolTip("Date format is '1999 Aug 20'. Any single subset may be specified to select events");
  FitWidestValue(txtYear, "2100");  // its spinner's greatest year
  UpDnYear = new UpDown("UpDnYear", Frame1);
  cmbMonth = new QComboBox(Frame1);
  cmbMonth->setObjectName("cmbMonth");
  // The blank first item makes the index equal the month number (Jan = 1), which Form_Load and
  // PresetAstrometryEvent depend on.
  cmbMonth->addItem(" ");
  for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
    cmbMonth->addItem(m);
  cmbDay = new QComboBox(Frame1);
  cmbDay->setObjectName("cmbDay");
  // Likewise the blank first item makes the index equal the day, and the days are listed with two
  // digits ("01".."31").
  cmbDay->addItem("  ");
  for (int d = 1; d <= 31; ++d) cmbDay->addItem(QString("%1").arg(d, 2, 10, QChar('0')));
  {
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(txtYear);
    dateRow->addWidget(UpDnYear);
    dateRow->addWidget(cmbMonth);
    dateRow->addWidget(cmbDay);
    g->addWidget(chkDate, row, 0);
    g->addLayout(dateRow, row++, 1, 1, 3);
  }
  chkPlanet = Check(Frame1, "chkPlanet", "Planet  (for planets or their moons)");
  cmbPlanet = new QComboBox(Frame1);
  cmbPlanet->setObjectName("cmbPlanet");
  const std::pair<const char*, int> planets[] = {{"Mercury", 1}, {"Venus", 2},   {"Mars", 4},    {"Jupiter", 5},
                                                 {"Saturn", 6},  {"Uranus", 7}, {"Neptune", 8}, {"Pluto", 9}};
  // Each item carries the planet's number as its data (no 3); Criteria passes it on as
  // planetItemData.
  for (auto [name, data] : planets) cmbPlanet->addItem(name, data);
  g->addWidget(chkPlanet, row, 0);
  g->addWidget(cmbPlanet, row++, 1);
  chkTransNeptunian = Check(Frame1, "chkTransNeptunian", "Trans-neptunian asteroids");
  g->addWidget(chkTransNeptunian, row++, 0);
  cmdSaveAsDefaults = Button(Frame1, "cmdSaveAsDefaults", "&Save criteria");
  g->addWidget(cmdSaveAsDefaults, row++, 3);
  left->addWidget(Frame1);

  // Magnification.
  {
    auto* mag = new QHBoxLayout;
    mag->addWidget(Label(this, "Label1", "Plot Magnification factor "));
    mag->addWidget(Label(this, "Label5", "Asteroids"));
    txtMagAsteroids = Edit(this, "txtMagAsteroids", "1");
    // Read-only, so only UpDown1 changes it, and MagnificationChanged snaps each change to 1, 2,
    // 4, 8 or 16.
    txtMagAsteroids->setReadOnly(true);
    FitWidestValue(txtMagAsteroids, "16");  // its spinner's greatest magnification
    mag->addWidget(txtMagAsteroids);
    UpDown1 = new UpDown("UpDown1", this);
    mag->addWidget(UpDown1);
    mag->addWidget(Label(this, "Label3", "planets"));
    txtMagPlanets = Edit(this, "txtMagPlanets", "1");
    txtMagPlanets->setReadOnly(true);
    mag->addWidget(txtMagPlanets);
    left->addLayout(mag);
  }

  // The runs.
  {
    auto* runs = new QGridLayout;
    cmdPlot = Button(this, "cmdPlot", "&Plot Events");
    cmdPlot->setToolTip("Gives a world map plot of occultation path, and star finder chart");
    cmdLocalSummary = Button(this, "cmdLocalSummary", "&Local Summary of events");
    cmdLocalSummary->setToolTip("Provides a summary of events visible from the site");
    cmdGlobalSummary = Button(this, "cmdGlobalSummary", "&Global summary of events");
    cmdDRPlanets = Button(this, "cmdDRPlanets", "for Major planets - &UT of  D && R");
    cmdDRPlanets->setToolTip("Computes local UT for Disappearance && Reappearance - for major planets only");
    cmdCnvrtXEL = Button(this, "cmdCnvrtXEL", "Convert to XEL &format");
    cmdCnvrtXEL->setToolTip("Converts a file of events found by TARVEN into the XEL element format of another "
                            "prediction package");
    cmdExit = Button(this, "cmdExit", "Ex&it");
    cmdAbortRead = Button(this, "cmdAbortRead", "Cancel &reading");
    cmdAbortRead->hide();
    // Exit keeps its cell's size while it is hidden under Cancel reading, so the grid does not
    // move.
    QSizePolicy exitPolicy = cmdExit->sizePolicy();
    exitPolicy.setRetainSizeWhenHidden(true);
    cmdExit->setSizePolicy(exitPolicy);
    runs->addWidget(cmdPlot, 0, 0);
    runs->addWidget(cmdLocalSummary, 0, 1);
    runs->addWidget(cmdGlobalSummary, 0, 2);
    runs->addWidget(cmdDRPlanets, 1, 1);
    runs->addWidget(cmdCnvrtXEL, 1, 2);
    // "Cancel reading" stands over Exit while it is shown.
    runs->addWidget(cmdExit, 1, 0);
    // Shares Exit's cell, and is raised over it by BeginRun.
    runs->addWidget(cmdAbortRead, 1, 0);
    left->addLayout(runs);
    pBarElements = new QProgressBar(this);
    pBarElements->setObjectName("pBarElements");
    pBarElements->hide();
    left->addWidget(pBarElements);
    chkAstrometry = Check(this, "chkAstrometry", "Astrometric updates");
    left->addWidget(chkAstrometry);
  }

  // Astrometric updates and path offsets.
  Frame2 = new QGroupBox("Astrometric Updates", this);
  Frame2->setObjectName("Frame2");
  {
    auto* f = new QGridLayout(Frame2);
    cmdEnterAstrometry = Button(Frame2, "cmdEnterAstrometry", "&Enter Astrometry");
    cmdComputeResiduals = Button(Frame2, "cmdComputeResiduals", "&Compute Correction");
    cmdDisplayResiduals = Button(Frame2, "cmdDisplayResiduals", "&Display Correction");
    cmdClearOffsets = Button(Frame2, "cmdClearOffsets", "Cle&ar offsets");
    cmdHelp = Button(Frame2, "cmdHelp", "&?");
    f->addWidget(cmdEnterAstrometry, 0, 0, 1, 2);
    f->addWidget(cmdComputeResiduals, 1, 0, 1, 2);
    f->addWidget(cmdDisplayResiduals, 2, 0, 1, 2);
    f->addWidget(cmdHelp, 0, 3);
    f->addWidget(Label(Frame2, "Label6", "Path offset [Earth Radii]"), 3, 0, 1, 4);
    f->addWidget(Label(Frame2, "Label7", "dX="), 4, 0);
    txtDX = Edit(Frame2, "txtDX", "0.000");
    f->addWidget(txtDX, 4, 1);
    f->addWidget(Label(Frame2, "Label9", "+/-"), 4, 2);
    txtErrorX = Edit(Frame2, "txtErrorX", "0.000");
    f->addWidget(txtErrorX, 4, 3);
    f->addWidget(Label(Frame2, "Label8", "dY="), 5, 0);
    txtDY = Edit(Frame2, "txtDY", "0.000");
    f->addWidget(txtDY, 5, 1);
    f->addWidget(Label(Frame2, "Label10", "+/-"), 5, 2);
    txtErrorY = Edit(Frame2, "txtErrorY", "0.000");
    f->addWidget(txtErrorY, 5, 3);
    f->addWidget(cmdClearOffsets, 6, 0, 1, 4);
  }
  columns->addWidget(Frame2);
  Frame2->hide();  // outside the window until "Astrometric updates" is ticked

  connect(cmdPlot, &QPushButton::clicked, this, &frmSelectEvent::cmdPlot_Click);
  connect(cmdLocalSummary, &QPushButton::clicked, this, &frmSelectEvent::cmdLocalSummary_Click);
  connect(cmdGlobalSummary, &QPushButton::clicked, this, &frmSelectEvent::cmdGlobalSummary_Click);
  connect(cmdDRPlanets, &QPushButton::clicked, this, &frmSelectEvent::cmdDRPlanets_Click);
  connect(cmdCnvrtXEL, &QPushButton::clicked, this, &frmSelectEvent::cmdCnvrtXEL_Click);
  connect(cmdEnterAstrometry, &QPushButton::clicked, this, &frmSelectEvent::cmdEnterAstrometry_Click);
  connect(cmdComputeResiduals, &QPushButton::clicked, this, &frmSelectEvent::cmdComputeResiduals_Click);
  connect(cmdDisplayResiduals, &QPushButton::clicked, this, &frmSelectEvent::cmdDisplayResiduals_Click);
  connect(cmdClearOffsets, &QPushButton::clicked, this, &frmSelectEvent::cmdClearOffsets_Click);
  connect(cmdAbortRead, &QPushButton::clicked, this, &frmSelectEvent::cmdAbortRead_Click);
  connect(cmdSaveAsDefaults, &QPushButton::clicked, this, &frmSelectEvent::cmdSaveAsDefaults_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSelectEvent::cmdExit_Click);
  connect(cmdHelp, &QPushButton::clicked, this, &frmSelectEvent::cmdHelp_Click);

  const std::pair<QCheckBox*, QLineEdit*> valueBoxes[] = {
      {chkDistanceKM, txtKM}, {chkDistance, txtDistance}, {chkMag, txtMagDrop}, {chkDuration, txtDuration},
      {chkDia, txtDia},       {chkNum, txtNumber},        {chkName, txtName},   {chkDate, txtYear}};
  // Ticking a criterion moves the focus to its box and selects the text; unticking does nothing.
  for (auto [box, edit] : valueBoxes)
    connect(box, &QCheckBox::clicked, this, [this, box = box, edit = edit] { CheckClicked(box, edit, true); });
  connect(chkSite, &QCheckBox::clicked, this, [this] {
    if (formLoading_) return;
    // The D & R button for the planets is shown only while the site test is ticked.
    cmdDRPlanets->setVisible(chkSite->isChecked());
    CheckClicked(chkSite, txtLong, true);
  });
  connect(chkPlanet, &QCheckBox::clicked, this, [this] { CheckClicked(chkPlanet, cmbPlanet, false); });
  // Choosing a planet from the list ticks the Planet test as well.
  connect(cmbPlanet, QOverload<int>::of(&QComboBox::activated), this, [this] {
    chkPlanet->setChecked(true);
    cmbPlanet->setFocus();
  });
  // toggled also fires on setChecked, so CriteriaBoxesSound can open the frame from code; the
  // window then resizes and is kept on the screen.
  connect(chkAstrometry, &QCheckBox::toggled, this, [this](bool on) {
    Frame2->setVisible(on);
    adjustSize();
    KeepInsideScreen(this);  // the wider window stays on the screen
  });
  connect(UpDown1, &UpDown::upClicked, this, [this] {
    // The direction is stored before the text changes, because the change runs
    // MagnificationChanged, which snaps upwards or downwards by it. For example, 2 stepped up
    // gives 3, which snaps to 4.
    magStepUp_ = true;
    const int v = CutToWhole<int>(Val(Text(txtMagAsteroids)));
    // Stepping up stops at 16, and stepping down stops at 1.
    if (v < 16) txtMagAsteroids->setText(QString::number(v + 1));
  });
  connect(UpDown1, &UpDown::downClicked, this, [this] {
    magStepUp_ = false;
    const int v = CutToWhole<int>(Val(Text(txtMagAsteroids)));
    if (v > 1) txtMagAsteroids->setText(QString::number(v - 1));
  });
  connect(txtMagAsteroids, &QLineEdit::textChanged, this, [this] { MagnificationChanged(); });
  connect(UpDnYear, &UpDown::upClicked, this, [this] {
    const int y = CutToWhole<int>(Val(Text(txtYear)));
    // Clamping before the step keeps the result in 2000..2100, e.g. 1850 steps up to 2000 and 2150
    // steps down to 2100.
    txtYear->setText(QString::number(std::clamp(y, 1999, 2099) + 1));
  });
  connect(UpDnYear, &UpDown::downClicked, this, [this] {
    const int y = CutToWhole<int>(Val(Text(txtYear)));
    txtYear->setText(QString::number(std::clamp(y, 2001, 2101) - 1));
  });

  // Enter moves to the next control; the listed boxes select their text on focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  CentreWhenFirstShown(this);
  Form_Load();
}

// A plot run is ended together with its file. Otherwise a file that is still open is closed,
// unless a run is in progress.
frmSelectEvent::~frmSelectEvent() {
  if (plotRun_) CloseElementFile();  // the plot run ends with the window
  if (Display().Events.IsOpen() && !Display().RunInProgress) tarven::CloseElementFile(Display().Events);
}

void frmSelectEvent::Form_Load() {
  // While this is set, CheckClicked and the site tick's handler do nothing.
  formLoading_ = true;
  const QDate today = QDate::currentDate();
  txtYear->setText(QString::number(today.year()));
  // The blank first items make today's month and day numbers the right indexes.
  cmbMonth->setCurrentIndex(today.month());
  cmbDay->setCurrentIndex(today.day());
  cmbPlanet->setCurrentIndex(0);
  auto text = [](QLineEdit* e, const char* key) { e->setText(QLatin1Text(GetINIValue(kSection, key))); };
  auto check = [](QCheckBox* c, const char* key) {
    // A value that rounds to 1 ticks the box; any other value leaves it unticked.
    c->setChecked(RoundHalfEven(Val(GetINIValue(kSection, key))) == 1);
  };
  // A site the settings file holds that is no site is not taken: its box stays empty, and
  // the user is told.
  std::string damagedSite;
  // A site value that SiteCoordinateFault finds faulty leaves its box empty and adds one line to
  // the warning shown at the end of the load.
  auto site = [&](QLineEdit* e, const char* key, SiteCoordinate which) {
    const std::string value = GetINIValue(kSection, key);
    const std::string fault = SiteCoordinateFault(value, which, true);
    if (fault.empty()) {
      e->setText(QLatin1Text(value));
      return;
    }
    e->clear();
    damagedSite += DamagedFieldMessage(SettingsWhere(kSection), key, value, fault) + "\n";
  };
  site(txtLong, "Site Longitude", SiteCoordinate::Longitude);
  site(txtLat, "Site Latitude", SiteCoordinate::Latitude);
  text(txtDuration, "Duration");
  text(txtKM, "TravelDistance");
  text(txtDistance, "Distance");
  text(txtDia, "Diameter");
  text(txtMagDrop, "Mag drop");
  check(chkDia, "Check Diameter");
  check(chkDistanceKM, "Check TravelDistance");
  check(chkDistance, "Check Distance");
  check(chkDuration, "Check Duration");
  check(chkMag, "Check Magnitude");
  check(chkSite, "Check Sites");
  check(chkPlanet, "Check Planet");
  check(chkTransNeptunian, "Check TransNeptune");
  // Made from the magnification box, which still holds its initial "1" here.
  Display().RequestedMagnification = static_cast<float>(Val(Text(txtMagAsteroids)));
  formLoading_ = false;
  // Called after formLoading_ is cleared, so the uncertainty is read once the boxes are filled.
  Form_Activate();
  // The damaged-site warning comes last, after the boxes and Display are set.
  if (!damagedSite.empty())
    Prompts().Message(damagedSite + "The site box is left empty: type the site, and \"Save criteria\" keeps it.", "",
                      Icon::Warning);
}

namespace {
constexpr const char* kVisibleFromUse = "the test \"Visible from E.Longitude\"";
}  // namespace

// The first faulty site box is refused with a message, refused_ is set and the check stops there.
// A blank box gets a message that names the test needing it; any other fault is described by
// BoxFieldMessage.
bool frmSelectEvent::SiteBoxesSound(std::string_view use) {
  const struct {
    QLineEdit* box;
    const char* name;
    SiteCoordinate which;
  } boxes[] = {{txtLong, "E.Longitude", SiteCoordinate::Longitude}, {txtLat, "Latitude", SiteCoordinate::Latitude}};
  for (const auto& b : boxes) {
    const std::string text = Text(b.box);
    const bool blank = Trim(text).empty();
    // The third argument is true only when no test needs the site, which is how Form_Load also
    // reads it.
    const std::string fault = SiteCoordinateFault(text, b.which, use.empty());
    if (fault.empty()) continue;
    refused_ = true;
    RefuseBox(b.box, blank ? "The " + std::string(b.name) + " box is empty, and " + std::string(use) +
                                 " needs the site's longitude and latitude."
                           : BoxFieldMessage(b.name, text, fault));
    return false;
  }
  return true;
}

bool frmSelectEvent::CriteriaBoxesSound(const SelectionCriteria& criteria, CriteriaUse use) {
  const BoxProblem problem = CriteriaBoxesProblem(criteria, use);
  if (!problem) return true;
  refused_ = true;
  // The offsets stand in the astrometry frame, shown only while it is ticked.
  const QWidget* box = findChild<QWidget*>(QString::fromStdString(problem.box));
  // A faulty offset box lies in the hidden astrometry frame, so the frame is shown first by
  // ticking Astrometric updates.
  if (box && !box->isVisibleTo(this) && Frame2->isAncestorOf(box)) chkAstrometry->setChecked(true);
  if (!isVisible()) show();  // a step of the plot with this window hidden
  RefuseBox(problem, {this});
  return false;
}

bool frmSelectEvent::BoxesSound(CriteriaUse use, std::string_view siteUse) {
  return BoxesSound(Criteria(), use, siteUse);
}

bool frmSelectEvent::BoxesSound(const SelectionCriteria& criteria, CriteriaUse use, std::string_view siteUse) {
  // An explicit siteUse wins. Otherwise a ticked Visible-from test needs the site, except when
  // saving: then use is empty and the site is checked as Form_Load reads it.
  const std::string_view site =
      !siteUse.empty() ? siteUse : use != CriteriaUse::Save && chkSite->isChecked() ? kVisibleFromUse : "";
  // The criteria are checked only when the site boxes pass, so one refusal is shown at most.
  return SiteBoxesSound(site) && CriteriaBoxesSound(criteria, use);
}

void frmSelectEvent::Form_Activate() {
  const std::string u = GetINIValue(kSection, "Uncertainty");
  // An uncertainty missing from the settings file counts as 0.7.
  Display().DefaultUncertainty = u.empty() ? 0.7f : static_cast<float>(Val(u));
}

void frmSelectEvent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing and activating the window read the uncertainty again, so a value saved elsewhere
  // reaches Display().DefaultUncertainty.
  Form_Activate();
}

void frmSelectEvent::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

bool frmSelectEvent::eventFilter(QObject* watched, QEvent* event) {
  // "Cancel reading" stands over Exit: while it is shown Exit is hidden under it (keeping
  // its place), so that neither Tab nor Exit's access letter reaches a button the user
  // cannot see.
  if (watched == cmdAbortRead && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    cmdExit->setVisible(cmdAbortRead->isHidden());
  // Enter on a push button is passed on and reaches the button; on any other control it moves the
  // focus.
  if (IsEnterKey(event) && !qobject_cast<QPushButton*>(watched)) {
    focusNextChild();
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    static const char* const selecting[] = {"txtLong",   "txtLat",  "txtDistance", "txtMagDrop", "txtDuration",
                                            "txtNumber", "txtName", "txtYear",     "txtDX",      "txtDY",
                                            "txtErrorX", "txtErrorY"};
    if (auto* e = qobject_cast<QLineEdit*>(watched)) {
      for (const char* n : selecting)
        if (e->objectName() == n) QTimer::singleShot(0, e, [e] { e->selectAll(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmSelectEvent::CheckClicked(QCheckBox* box, QWidget* focusTo, bool select) {
  // Only ticking acts; an unticked box keeps the focus where it was.
  if (formLoading_ || !box->isChecked()) return;
  focusTo->setFocus();
  if (select)
    if (auto* e = qobject_cast<QLineEdit*>(focusTo)) e->selectAll();
}

void frmSelectEvent::MagnificationChanged() {
  // setText below fires textChanged again, and this guard stops that second call.
  if (snapping_) return;
  double v = Val(Text(txtMagAsteroids));
  // Values between the powers of two snap in the direction of the last step: 3 goes to 4 after an
  // up step and to 2 after a down step.
  if (v > 2 && v < 4) v = magStepUp_ ? 4 : 2;
  if (v > 4 && v < 8) v = magStepUp_ ? 8 : 4;
  if (v > 8 && v < 16) v = magStepUp_ ? 16 : 8;
  snapping_ = true;
  txtMagAsteroids->setText(QString::number(v));
  snapping_ = false;
  // The planets' factor is 1 over the square root of the asteroids' factor: 4 gives 0.5 and 16
  // gives 0.25. A value of zero or less is treated as 1.
  txtMagPlanets->setText(QStr(ExactDecimal(static_cast<float>(1 / std::sqrt(v > 0 ? v : 1)))));
}

SelectionCriteria frmSelectEvent::Criteria() const {
  SelectionCriteria c;
  c.site = chkSite->isChecked();
  c.longitude = Text(txtLong);
  c.latitude = Text(txtLat);
  c.distanceKm = chkDistanceKM->isChecked();
  c.km = Text(txtKM);
  c.apparentDistance = chkDistance->isChecked();
  c.arcsec = Text(txtDistance);
  c.magDrop = chkMag->isChecked();
  c.magDropText = Text(txtMagDrop);
  c.duration = chkDuration->isChecked();
  c.durationText = Text(txtDuration);
  c.diameter = chkDia->isChecked();
  c.diameterText = Text(txtDia);
  c.number = chkNum->isChecked();
  c.numberText = Text(txtNumber);
  c.name = chkName->isChecked();
  c.nameText = Text(txtName);
  c.date = chkDate->isChecked();
  c.year = Text(txtYear);
  c.month = StdStr(cmbMonth->currentText());
  c.day = StdStr(cmbDay->currentText());
  c.planet = chkPlanet->isChecked();
  // Planet number 0 when no planet is selected.
  c.planetItemData = cmbPlanet->currentIndex() >= 0 ? cmbPlanet->currentData().toInt() : 0;
  c.transNeptunian = chkTransNeptunian->isChecked();
  c.dX = Text(txtDX);
  c.dY = Text(txtDY);
  c.errorX = Text(txtErrorX);
  c.errorY = Text(txtErrorY);
  return c;
}

// ---- Runs over the event file ---------------------------------------------------------

std::vector<QWidget*> frmSelectEvent::RunButtons() const {
  // The buttons disabled during a run; Exit, the astrometry entry, the other astrometry buttons
  // and the criteria stay usable.
  return {cmdPlot, cmdLocalSummary, cmdGlobalSummary, cmdDRPlanets, cmdCnvrtXEL, cmdComputeResiduals};
}

bool frmSelectEvent::RunInProgress() const { return Display().RunInProgress; }

// The flag is shared through Display(), so other code sees the run as well; the raise puts Cancel
// reading over Exit in their common cell.
void frmSelectEvent::BeginRun() {
  Display().RunInProgress = true;
  for (QWidget* b : RunButtons()) b->setEnabled(false);
  mnuConvert->setEnabled(false);
  cmdAbortRead->show();
  cmdAbortRead->raise();
}

// Does not hide Cancel reading; CloseElementFile or the caller hides it.
void frmSelectEvent::EndRun() {
  Display().RunInProgress = false;
  for (QWidget* b : RunButtons()) b->setEnabled(true);
  mnuConvert->setEnabled(true);
}

// Closing the file also unloads the path, plot and star-chart windows that show its events. For a
// plot run it is also the point where the run ends.
void frmSelectEvent::CloseElementFile() {
  tarven::CloseElementFile(Display().Events);
  Display().AstrometryUnchanged = false;
  frmPath::Unload();
  frmPlot::Unload();
  frmStarChart::Unload();
  pBarElements->hide();
  cmdAbortRead->hide();
  if (plotRun_) {
    plotRun_ = false;
    EndRun();
  }
}

// Returns false when a box is refused, a run is already going, or the file is not opened. It
// returns true once the file has been read, including after Cancel reading or a callback that
// stopped it.
bool frmSelectEvent::RunOverEventFile(const Run& run) {
  if (RunInProgress()) return false;
  // The object number of an astrometry pair comes from the pair's file: it is checked once
  // the pair is chosen.
  SelectionCriteria before = Criteria();
  // For a run with astrometry the number test is left out here; the number is checked once the
  // pair sets it.
  if (run.open.withAstrometry) before.number = false;
  if (!BoxesSound(before, CriteriaUse::Run, run.siteUse)) return false;
  BeginRun();
  // Cleared before reading, so a Cancel from an earlier run does not stop this one.
  Project().AbortRequested = false;
  DisplayState& d = Display();
  const OpenElementFileResult opened = OpenElementFile(d.Events, run.open);
  if (!opened.opened) {
    cmdAbortRead->hide();
    EndRun();
    return false;
  }
  if (!opened.xelFile.empty()) d.XELFile = opened.xelFile;
  if (opened.astrometryChosen) {
    d.AstFile = opened.astFile;
    d.StrFile = opened.strFile;
    // Fills the number and date boxes from the chosen pair, so the check below tests the pair's
    // number.
    PresetAstrometryEvent(opened.astNumber, opened.astYear, opened.astMonthIndex, opened.astDay);
  }
  // A refusal now closes the file that was just opened.
  if (run.open.withAstrometry && !CriteriaBoxesSound(Criteria(), CriteriaUse::Run)) {
    CloseElementFile();
    EndRun();
    return false;
  }
  // The count can change while reading, so the maximum is set again for each record.
  pBarElements->setRange(0, static_cast<int>(d.Events.NumberOfEvents));
  pBarElements->setValue(0);
  pBarElements->show();
  ReadEventOptions options;
  options.summaryOnly = run.summaryOnly;
  options.defaultUncertainty = d.DefaultUncertainty;
  options.ephemerides = &DisplayEphemerides();
  // The count the reading settles (EventFile::RecordCount) ends the run.
  for (d.Events.EventRecNum = 1; d.Events.EventRecNum <= d.Events.NumberOfEvents; ++d.Events.EventRecNum) {
    // Criteria are gathered again for each record, so a box edited while events were pumped takes
    // effect from the next record.
    const ReadEventResult r = ReadEvent(d.Events, d.Events.EventRecNum, Criteria(), options, d.Event);
    pBarElements->setMaximum(static_cast<int>(d.Events.NumberOfEvents));  // the count settled
    pBarElements->setValue(static_cast<int>(d.Events.EventRecNum));
    // A damaged record is passed over; those met are told when the run ends.
    if (r.outcome == ReadOutcome::Accepted) frmStarChart::EventRead(r);
    // A callback that returns false ends the reading at this event.
    if (r.outcome == ReadOutcome::Accepted && run.onAccepted && !run.onAccepted(d.Event, r)) break;
    QApplication::processEvents();
    // Cancel reading, handled inside processEvents above, sets this flag.
    if (Project().AbortRequested) break;
  }
  // The list is taken before CloseElementFile, which closes d.Events.
  const auto damaged = d.Events.TakeDamagedRecordsToTell();
  const std::string told = damaged.empty() ? std::string() : DamagedRecordsMessage(d.Events, damaged);
  CloseElementFile();
  EndRun();
  // Shown after EndRun, so the buttons are usable again behind the message.
  if (!told.empty()) Prompts().Message(told, "", Icon::Warning);
  return true;
}

// ---- Handlers ---------------------------------------------------------------------------

void frmSelectEvent::cmdPlot_Click() {
  // Uses the Plot set of checks; the site check follows the Visible-from tick.
  if (RunInProgress() || !BoxesSound(CriteriaUse::Plot)) return;
  BeginRun();
  Summary().SummaryCount = 0;
  Display().RequestedMagnification = static_cast<float>(Val(Text(txtMagAsteroids)));
  // A default request: a plain event file without the XEL or astrometry choices.
  OpenElementFileRequest req;
  const OpenElementFileResult opened = OpenElementFile(Display().Events, req);
  if (opened.opened) {
    pBarElements->setRange(0, static_cast<int>(Display().Events.NumberOfEvents));
    pBarElements->setValue(0);
    pBarElements->show();
    // The run goes on while the plot window steps through the file; it ends when the
    // file is closed ("No more plots", the end of the file, closing the plot window).
    plotRun_ = true;
    // Returns with the run still in progress; the plot window reads the first event.
    frmPlot::Get()->mnuNext_Click();
    return;
  }
  cmdAbortRead->hide();  // nothing to cancel: Exit is usable again
  EndRun();
}

void frmSelectEvent::cmdLocalSummary_Click() {
  // EventSummary gets this window and runs with the local setting.
  Summary().GlobalSummary = false;
  EventSummary(*this);
}

void frmSelectEvent::cmdGlobalSummary_Click() {
  // The eleven ticks, kept so they can be restored after the global summary.
  QCheckBox* boxes[] = {chkSite, chkDistanceKM, chkDistance, chkMag,          chkDuration, chkDia,
                        chkNum,  chkName,       chkDate,     chkTransNeptunian, chkPlanet};
  bool kept[11];
  for (int i = 0; i < 11; ++i) kept[i] = boxes[i]->isChecked();
  // A global summary ignores the site, the two distances and the date; the other ticks stay as
  // they are.
  for (QCheckBox* b : {chkSite, chkDistanceKM, chkDistance, chkDate}) b->setChecked(false);
  Summary().GlobalSummary = true;
  EventSummary(*this);
  // Every tick is put back exactly as it was, whatever the summary changed.
  for (int i = 0; i < 11; ++i) boxes[i]->setChecked(kept[i]);
  frmSummary* summary = frmSummary::Get();
  summary->show();
  summary->raise();
}

void frmSelectEvent::cmdDRPlanets_Click() { ListPlanetEvents(*this); }
// The export: every accepted event of the file becomes a block of the export file, which
// is written when the run is over (also after Cancel reading, with the blocks so far); a
// cancelled dialog or a refused event file leaves an existing export file as it was.
void frmSelectEvent::cmdCnvrtXEL_Click() {
  std::string text;
  int64_t blocks = 0;
  std::vector<std::string> skipped;
  Run run;
  run.open.withXELFile = true;
  // Accepted events become XEL blocks; an event that cannot be written is listed with its reason.
  // Returning true keeps the reading going.
  run.onAccepted = [&](const CurrentEvent& ev, const ReadEventResult&) {
    const XELBlock block = WriteXELEvent(ev);
    if (block.written) {
      text += block.text;
      ++blocks;
    } else {
      skipped.push_back(Trim(ev.ObjectLabel) + " and " + ev.StarID + " on " + Trim(ev.EventDateText) + ": " +
                        block.reason);
    }
    return true;
  };
  // A refused box or an unopened file leaves any earlier export untouched.
  if (!RunOverEventFile(run)) return;
  const std::string file = Display().XELFile;
  std::string error;
  // The file is written even when no block was made, and then it is empty.
  if (!WriteFileAtomically(file, text, &error)) {
    Prompts().Message("The XEL file " + file + " could not be written.\n" + error, "", Icon::Warning);
    return;
  }
  // A summary is shown only when some events were skipped.
  if (!skipped.empty()) {
    const std::string list = ListedLines(skipped);
    Prompts().Message("Events written to " + file + ": " + std::to_string(blocks) +
                          "\nEvents that could not be exported: " + std::to_string(skipped.size()) + list,
                      "", Icon::Warning);
  }
}

void frmSelectEvent::mnuConvert_Click() {
  // No conversion while a run holds the event file.
  if (RunInProgress()) return;
  if (Prompts().Question("This ensures that an PRDEVENT file generated by a previous version of TARVEN\n"
                         "is in the format used by the current version of TARVEN\n\n"
                         "Note that the old file will be retained, with an 'A' added to the file extension",
                         "", Icon::Warning, Buttons::OKCancel, Answer::Cancel) != Answer::OK)
    return;
  FileRequest fr;
  fr.kind = FileRequest::Kind::Open;
  fr.title = "Specify file to READ asteroidal occultation elements from.";
  fr.filter = "PRDEVENT file (PRDEVENT.*)|prdevent.*|Planet Files (*.PLA)|*.pla|All files (*.*)|*.*";
  // The last filter index from the settings is used when it lies in 1..3; otherwise the first
  // filter.
  fr.filterIndex = WholeNumberIn(GetINIValue("Default Asteroid Search", "Last index"), 1, 3).value_or(1);
  const std::string last = GetINIValueWhole("Default Asteroid Search", "Last file name");
  // Starts at the last file chosen, or at the display's dialog folder when none is stored.
  fr.initialPath = last.empty() ? DisplayDialogFolder() : last;
  fr.mustExist = true;
  const auto choice = Prompts().ChooseFile(fr);
  if (!choice) return;
  const std::filesystem::path path = choice->path;
  // Asks for confirmation only when the file already looks like whole records; any other layout is
  // converted without asking.
  if (InspectEventFileLayout(path) == EventFileLayout::WholeRecords &&
      Prompts().Question("The file length of the selected file is consistent with it being in the correct format\n\n"
                         "Do you wish to convert this file?",
                         "", Icon::Warning, Buttons::YesNo, Answer::No) != Answer::Yes)
    return;
  const OldEventConversion r = ConvertOldEventFile(path);
  if (!r.converted) {
    Prompts().Message(r.message, "", Icon::Warning);
    return;
  }
  Prompts().Message(std::to_string(r.records) + " events of " + choice->path +
                        " were converted to the current format.\nThe old file is kept as " +
                        ConversionBackupName(path).string(),
                    "", Icon::Information);
}
// Opens the astrometry entry window modally.
void frmSelectEvent::cmdEnterAstrometry_Click() { frmAstrometry::Get()->exec(); }

void frmSelectEvent::cmdComputeResiduals_Click() {
  if (RunInProgress()) return;
  std::string astFile;
  // Cleared first, because the checks that SiteBoxesSound and CriteriaBoxesSound run set it when
  // they refuse a box.
  refused_ = false;
  ComputeCorrection(*this, astFile);
  if (!refused_) DisplayOffsets(astFile);  // after a box was refused nothing more is asked
}

// An empty file name is passed to DisplayOffsets.
void frmSelectEvent::cmdDisplayResiduals_Click() { DisplayOffsets(""); }

void frmSelectEvent::DisplayOffsets(const std::string& fileName) { tarven::DisplayOffsets(*this, fileName); }

// A month outside 1..12 and a day that is not in the list both leave the blank item selected
// (findText gives -1, raised to 0).
void frmSelectEvent::PresetAstrometryEvent(const std::string& number, const std::string& year, int monthIndex,
                                           const std::string& day) {
  txtNumber->setText(QLatin1Text(number));
  txtYear->setText(QLatin1Text(year));
  cmbMonth->setCurrentIndex(monthIndex >= 1 && monthIndex <= 12 ? monthIndex : 0);
  cmbDay->setCurrentIndex(std::max(0, cmbDay->findText(QLatin1Text(day))));
}

void frmSelectEvent::cmdClearOffsets_Click() {
  for (QLineEdit* e : {txtDX, txtDY, txtErrorX, txtErrorY}) e->setText("0.000");
}

// The reading loop sees the flag after its next processEvents.
void frmSelectEvent::cmdAbortRead_Click() { Project().AbortRequested = true; }

void frmSelectEvent::cmdSaveAsDefaults_Click() {
  // Every box saved holds a number or nothing, which the settings file holds as it is typed.
  if (!BoxesSound(CriteriaUse::Save)) return;
  if (Prompts().Question("Do you want to save the current criteria as default values?", "", Icon::Question,
                         Buttons::YesNo, Answer::Yes) != Answer::Yes)
    return;
  // The keys match the ones Form_Load reads. Ticks are stored as "1" or "0", and Form_Load ticks a
  // box only for values rounding to 1. Number, name, date, planet choice and offsets are not
  // saved.
  auto text = [](const char* key, QLineEdit* e) { PutINIValue(kSection, key, Latin1Text(e->text())); };
  auto check = [](const char* key, QCheckBox* c) { PutINIValue(kSection, key, c->isChecked() ? "1" : "0"); };
  text("Site Longitude", txtLong);
  text("Site Latitude", txtLat);
  text("Duration", txtDuration);
  text("TravelDistance", txtKM);
  text("Distance", txtDistance);
  text("Diameter", txtDia);
  text("Mag drop", txtMagDrop);
  check("Check Diameter", chkDia);
  check("Check TravelDistance", chkDistanceKM);
  check("Check Distance", chkDistance);
  check("Check Duration", chkDuration);
  check("Check Magnitude", chkMag);
  check("Check Sites", chkSite);
  check("Check Planet", chkPlanet);
  check("Check TransNeptune", chkTransNeptunian);
}

void frmSelectEvent::closeEvent(QCloseEvent* event) {
  // A run owns the event file and this window's controls: it is stopped first, and the
  // window closes when the user asks again.
  if (plotRun_) CloseElementFile();  // the plot run ends with the window
  // After a plot run has been ended above, RunInProgress is false and the window closes at once.
  // Any other run is cancelled, and the first close is refused.
  if (RunInProgress()) {
    Project().AbortRequested = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Exit closes the window, which destroys it; the menu's Exit only hides it and keeps its boxes.
void frmSelectEvent::cmdExit_Click() { close(); }
void frmSelectEvent::mnuExit_Click() { hide(); }
void frmSelectEvent::cmdHelp_Click() { ShowHelp(kAstrometryHelpTopic); }
void frmSelectEvent::mnuHelp_Click() { ShowHelp(kHelpTopic); }

}  // namespace tarven
