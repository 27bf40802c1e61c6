/*
 * Builds the main window: three large coloured buttons and three menus, each of which opens a work
 * window or an editor. Modal editors are made on the stack and run with exec, while the
 * single-copy work windows are brought forward if already open. The window is also the
 * StartupHost: Form_Load hands it to RunStartup, which calls back the overrides at the end of this
 * file. Those overrides read the system, or the MainEnvironment values when they are set. Closing
 * goes through closeEvent, which ends the program only when RunShutdown agrees.
 */
#include "app/windows/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/jpl.h"
#include "app/windows/auto_predict_run.h"
#include "app/windows/frmAbout.h"
#include "app/windows/frmDefaults.h"
#include "app/windows/frmDeltaT.h"
#include "app/windows/frmIAU.h"
#include "app/windows/frmPlanetCoords.h"
#include "app/windows/frmSplash.h"
#include "app/windows/single_instance.h"
#include "common/files.h"
#include "common/project.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/window_tracker.h"
#include "elements/windows/frmAsteroids.h"
#include "elements/windows/frmAstorb.h"
#include "elements/windows/frmIAAelements.h"
#include "elements/windows/frmOneOff.h"
#include "elements/windows/frmTycho2.h"
#include "local/windows/frmEditMultiLocation.h"
#include "observations/windows/frmRecordObservation.h"
#include "display/windows/frmSelectEvent.h"
#include "search/windows/frmSearch.h"

namespace tarven {

namespace {
// The style sheet is keyed on the object name, so the colours reach this button only. For example,
// name "cmdSearch" with 255, 192, 128 gives "QPushButton#cmdSearch { background-color: rgb(255,
// 192, 128); ...". The caption font is made bold and one point larger than the button's default.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                        int r, int g, int b) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setMinimumHeight(64);
  // QString::arg fills every %1 with the name, so both the normal and the pressed rule name the
  // same button.
  button->setStyleSheet(QString("QPushButton#%1 { background-color: rgb(%2, %3, %4); font-weight: bold; "
                                "color: black; border: 1px solid gray; padding: 6px; }"
                                "QPushButton#%1:pressed { border: 2px inset gray; }")
                            .arg(name)
                            .arg(r)
                            .arg(g)
                            .arg(b));
  QFont f = button->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() + 1);
  button->setFont(f);
  return button;
}
}  // namespace

// CustomizeWindowHint drops Qt's default decorations, so only the title, the system menu and the
// close button are shown, with no minimise or maximise button.
frmMain::frmMain(Environment env, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      env_(std::move(env)) {
  setObjectName("frmMain");
  setWindowTitle(kMainCaption);
  AttachHelp(this, 40090);

  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  // The "&" before a letter makes it an Alt shortcut, for example Alt+S here.
  cmdSearch = MakeButton(central, "cmdSearch", "   &SEARCH  for occultations  [+ planetary appulses]",
                         "Search for occultations of stars - no restriction on where it is visible", 255, 192, 128);
  cmdDisplay = MakeButton(central, "cmdDisplay", "&DISPLAY  predictions [+astrometric UPDATES] ",
                          "Search must be run first. This displays region of visibility", 255, 255, 128);
  // "&&" shows a single ampersand instead of marking a shortcut.
  cmdRecord = MakeButton(central, "cmdRecord", "&RECORD  &&  REDUCE Observations",
                         "Enter observations of an event, display, and fit an ellipse to the observations. "
                         "Display historical events.",
                         192, 255, 192);
  lay->addWidget(cmdSearch);
  lay->addWidget(cmdDisplay);
  lay->addWidget(cmdRecord);
  setCentralWidget(central);
  connect(cmdSearch, &QPushButton::clicked, this, &frmMain::cmdSearch_Click);
  connect(cmdDisplay, &QPushButton::clicked, this, &frmMain::cmdDisplay_Click);
  connect(cmdRecord, &QPushButton::clicked, this, &frmMain::cmdRecord_Click);

  // Each item is made by AddItem, which names it, connects it to its slot and keeps it in a
  // member, so start-up can reach it later (SetTycho2MenuEnabled uses mnuTycho2).
  mnuMaintenance = menuBar()->addMenu("Support &files...   ");
  mnuMaintenance->setObjectName("mnuMaintenance");
  mnuEditMultiLoc = AddItem(mnuMaintenance, "mnuEditMultiLoc", "&1  Edit Multi-Location files",
                            &frmMain::mnuEditMultiLoc_Click);
  mnuEditOneOff = AddItem(mnuMaintenance, "mnuEditOneOff", "&2  Edit 'One-off' catalogue", &frmMain::mnuEditOneOff_Click);
  mnuEditDeltaT = AddItem(mnuMaintenance, "mnuEditDeltaT", "&3  Edit DeltaT file", &frmMain::mnuEditDeltaT_Click);
  mnuMaintenance->addSeparator()->setObjectName("mnuSpace4");
  mnuEditINI = AddItem(mnuMaintenance, "mnuEditINI", "&4  Edit INI file", &frmMain::mnuEditINI_Click);
  mnuEditIAU = AddItem(mnuMaintenance, "mnuEditIAU", "&5  Edit IAU observatories", &frmMain::mnuEditIAU_Click);
  mnuPlanets = AddItem(mnuMaintenance, "mnuPlanets", "&6  Planet Coordinates", &frmMain::mnuPlanets_Click);
  mnuMaintenance->addSeparator()->setObjectName("mnuSpace3");
  mnuTycho2 = AddItem(mnuMaintenance, "mnuTycho2", "&7  Display Tycho-2 Catalogue positions", &frmMain::mnuTycho2_Click);

  mnuUpdate = menuBar()->addMenu("&Elements of asteroids...    ");
  mnuUpdate->setObjectName("mnuUpdate");
  mnuEditMainElements = AddItem(mnuUpdate, "mnuEditMainElements", "&1  Edit  Main  file of asteroid elements",
                                &frmMain::mnuEditMainElements_Click);
  mnuEditUserElements = AddItem(mnuUpdate, "mnuEditUserElements", "&2  Edit  User  file of asteroid elements",
                                &frmMain::mnuEditUserElements_Click);
  mnuUpdate->addSeparator()->setObjectName("mnuSpace0");
  mnuAstorbConvert = AddItem(mnuUpdate, "mnuAstorbConvert", "&3  ASTORB file - convert to TARVEN format",
                             &frmMain::mnuAstorbConvert_Click);
  mnuIAA = AddItem(mnuUpdate, "mnuIAA", "&4  IAA files - convert to TARVEN format", &frmMain::mnuIAA_Click);

  mnuHelp0 = menuBar()->addMenu("&Help   ");
  mnuHelp0->setObjectName("mnuHelp0");
  // The overview uses the topic HelpTopic finds for this window, which the constructor attached
  // with AttachHelp.
  mnuHelp = mnuHelp0->addAction("&Help - overview", this, [this] { ShowHelp(HelpTopic(this)); });
  mnuHelp->setObjectName("mnuHelp");
  mnuContents = mnuHelp0->addAction("Help &contents", this, [] { ShowHelp(0); });
  mnuContents->setObjectName("mnuContents");
  mnuHelp0->addSeparator()->setObjectName("mnuSpace1");
  mnuFirstTime = mnuHelp0->addAction("&First time user", this, [] { ShowHelp(40060); });
  mnuFirstTime->setObjectName("mnuFirstTime");
  mnuHelp0->addSeparator()->setObjectName("mnuSpace2");
  mnuAutoUpdate = mnuHelp0->addAction("Auto &updates", this, [] { ShowHelp(40320); });
  mnuAutoUpdate->setObjectName("mnuAutoUpdate");
  mnuHelpTechnical = mnuHelp0->addAction("&Technical Details", this, [] { ShowHelp(40200); });
  mnuHelpTechnical->setObjectName("mnuHelpTechnical");
  mnuHelpAbout = AddItem(mnuHelp0, "mnuHelpAbout", "&About", &frmMain::mnuHelpAbout_Click);
  // Exit is an action on the menu bar itself, not inside a menu. It closes the window, so it goes
  // through closeEvent and the same shutdown checks as the close button.
  mnuExit = menuBar()->addAction("E&xit");
  mnuExit->setObjectName("mnuExit");
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);

  resize(560, 300);
}

frmMain::~frmMain() = default;

// The member-function pointer is connected to triggered(bool), whose argument the slot does not
// take. The action is returned so the caller can keep it in its field.
QAction* frmMain::AddItem(QMenu* menu, const char* name, const QString& caption, void (frmMain::*slot)()) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, slot);
  return a;
}

// Passes this window as the StartupHost, so RunStartup calls back the overrides below. The QString
// is converted to std::string first.
StartupOutcome frmMain::Form_Load(const QString& commandLine) {
  return RunStartup(*this, StdStr(commandLine), Project());
}

void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Centres only on the first showing, so later showings keep wherever the user moved it.
  if (!centred_) {
    centred_ = true;
    // The shift moves the frame's centre onto the centre of the screen's available area. For
    // example, a screen centre at (960, 540), a frame centre at (290, 160) and a position of (10,
    // 10) give move(680, 390).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - frameGeometry().center() + pos());
  }
}

void frmMain::closeEvent(QCloseEvent* event) {
  // When RunShutdown declines, the event is ignored and the window stays open, and programEnded is
  // not emitted.
  if (!RunShutdown(*this, Project())) {
    event->ignore();
    return;
  }
  event->accept();
  emit programEnded();
}

// Called when another copy asks through SingleInstance. It only raises a window that is visible,
// but it emits the signal either way.
void frmMain::BringToFront() {
  if (isVisible()) {
    // Clears the minimised bit and keeps the other state bits, so a minimised window comes back in
    // its earlier normal or maximised state.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
  }
  emit activatedByAnotherCopy();
}

// ---- Work windows and editors --------------------------------------------------------

void frmMain::cmdSearch_Click() { frmSearch::ShowModeless(nullptr); }
void frmMain::cmdDisplay_Click() {
  // Modeless; a second click brings the open window forward.
  frmSelectEvent* w = frmSelectEvent::Instance();
  // Made without a parent, so it is a top-level window of its own and is not tied to the main
  // window.
  if (!w) w = new frmSelectEvent(nullptr);
  w->show();
  w->raise();
  w->activateWindow();
}
void frmMain::cmdRecord_Click() {
  // One record window at a time: a second click brings the open one forward.
  static QPointer<frmRecordObservation> record;
  // The static QPointer turns null once the window is destroyed. A new window is made then, or
  // when IsUnloaded reports true.
  if (!record || record->IsUnloaded()) record = new frmRecordObservation(nullptr);
  record->show();
  record->raise();
  record->activateWindow();
}
void frmMain::mnuEditMultiLoc_Click() { frmEditMultiLocation::ShowModeless(); }
void frmMain::mnuEditOneOff_Click() {
  // Project settings are written before the modal editor is built. exec blocks until the editor
  // closes, and the stack object is destroyed on return.
  Project().OneOffPickMode = 0;
  frmOneOff editor(this);
  editor.exec();
}
void frmMain::mnuEditDeltaT_Click() {
  frmDeltaT window(this);
  window.exec();
}
void frmMain::mnuEditINI_Click() {
  // The editor's tab is chosen through the shared Project, set before the editor is made.
  Project().DefaultsTab = 3;
  frmDefaults editor(this);
  editor.exec();
}
void frmMain::mnuEditIAU_Click() {
  frmIAU editor(this);
  editor.exec();
}
void frmMain::mnuPlanets_Click() { frmPlanetCoords::ShowModeless(this); }
void frmMain::mnuTycho2_Click() { frmTycho2::ShowModeless(); }

// The file name goes into Project().AsteroidFile before the editor is built. The two captions
// become the window title and the title of the editor's fraControl group box.
void frmMain::EditElements(const char* file, const QString& caption, const QString& controlCaption) {
  Project().AsteroidFile = file;
  frmAsteroids editor(this);
  editor.setWindowTitle(caption);
  editor.fraControl->setTitle(controlCaption);
  editor.exec();
}
void frmMain::mnuEditMainElements_Click() {
  // The main and user menu items differ only in the file and the captions passed here.
  EditElements("\\asteroid\\Asteroid.dat", "Edit MAIN file of asteroids (and other objects)",
               "Edit control - Main file of asteroids");
}
void frmMain::mnuEditUserElements_Click() {
  EditElements("\\asteroid\\UserAsteroid.dat", "Edit USER file of asteroids (and other objects)",
               "Edit control - User file of asteroids");
}
void frmMain::mnuAstorbConvert_Click() {
  frmAstorb window(this);
  window.exec();
}
void frmMain::mnuIAA_Click() { frmIAAelements::ShowModeless(nullptr); }
void frmMain::mnuHelpAbout_Click() {
  // Each click makes a new, parentless About window shown modelessly; an open one is not reused.
  auto* about = new frmAbout(nullptr);
  about->show();
}

// ---- Start-up host -------------------------------------------------------------------

bool frmMain::HandOverToRunningCopy() {
  // Returns false at once when the environment turns single-instance handling off. A true return
  // tells the start-up sequence that a running copy answered and was asked to come forward.
  if (!env_.singleInstance) return false;
  // The key comes from the program folder and the user, so copies run from different folders do
  // not meet.
  instance_ = new SingleInstance(InstanceKey(QStr(ProgramFolder().string())), this);
  // The running copy is asked before this copy listens, so this copy never reaches its own server.
  if (instance_->NotifyRunningCopy()) return true;
  // The result of Listen is not checked; the copy runs on even when it cannot take the name.
  instance_->Listen();
  connect(instance_, &SingleInstance::activationRequested, this, &frmMain::BringToFront);
  return false;
}

void frmMain::ShowSplash() {
  splash_ = new frmSplash(nullptr);
  splash_->show();
  // Processes pending events so the splash paints before the start-up work that follows blocks the
  // event loop.
  QApplication::processEvents();
}

void frmMain::CloseSplash() {
  // splash_ is a QPointer and the splash deletes itself on close (for example on a key press or a
  // click), so the pointer is null by then and the check avoids a dangling pointer.
  if (splash_) splash_->close();
}

// A separator set in the environment wins; otherwise the system locale's separator is used.
void frmMain::RegionalSeparators(std::string* decimalSeparator, std::string* thousandsSeparator) {
  QLocale locale = QLocale::system();
  *decimalSeparator = StdStr(env_.decimalSeparator.value_or(locale.decimalPoint()));
  *thousandsSeparator = StdStr(env_.thousandsSeparator.value_or(locale.groupSeparator()));
}

void frmMain::ScreenSize(int* width, int* height) {
  // An environment size wins; otherwise the primary screen's size is used, or 1024 by 768 when
  // there is no primary screen.
  QSize s = env_.screenSize.value_or(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                                        : QSize(1024, 768));
  *width = s.width();
  *height = s.height();
}

// The tarven:: qualifier calls the free function, not this override, which would call itself.
bool frmMain::PrinterInstalled() { return env_.printerInstalled.value_or(tarven::PrinterInstalled()); }

// Must come before RestorePrinterFont, which puts back the font saved here. The saved size is
// rounded to whole points, so 10.5 comes back as 11.
void frmMain::SetPrinterFont() {
  savedPrinterFont_ = PrinterFont();
  savedPrinterFont_.setPointSize(qRound(savedPrinterFont_.pointSizeF()));
  PrinterFont() = FixedPitchFont(9);
}

void frmMain::RestorePrinterFont() { PrinterFont() = savedPrinterFont_; }

void frmMain::SetTycho2MenuEnabled(bool enabled) { mnuTycho2->setEnabled(enabled); }

// Like the lines below, these forward to free functions. The tarven:: qualifiers keep the calls
// from reaching these same-named members.
void frmMain::RunAppulseSearch() { frmSearch::RunAppulsesOnly(); }

bool frmMain::RunAutoPredict(std::string_view) { return RunAutoPredictUnattended(); }

void frmMain::OpenEphemeris() { tarven::OpenEphemeris(); }
void frmMain::CloseEphemeris() { tarven::CloseEphemeris(); }

bool frmMain::CloseOtherWindows() {
  // With no tracker there are no other windows to close, which counts as success. Otherwise the
  // tracker's answer is returned.
  auto* t = WindowTracker::Instance();
  return !t || t->CloseOtherWindows(this);
}

void frmMain::ReleaseComponents() {}

}  // namespace tarven
