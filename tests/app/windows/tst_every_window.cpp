// Every top-level window of the program as a user first meets it: where it opens on the
// screen, the access letters ("&x") of its menus and controls, each of which must lead to
// one command only and, with Alt, run it or (where no control that can be seen and used
// shows the letter) nothing, never typing into a box, its shortcut keys, which run their
// command whichever box has the focus, the platform's editing keys (Ctrl+C, Ctrl+V ...),
// which work in the focused box, and its Tab cycle, every stop of which is a control that
// shows the focus. The key tests run twice: on the test platform, and under an X server,
// whose text boxes take editing keys of their own (Ctrl+U, Ctrl+K ...).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/windows/frmAbout.h"
#include "app/windows/frmDefaults.h"
#include "app/windows/frmDeltaT.h"
#include "app/windows/frmIAU.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmPlanetCoords.h"
#include "app/windows/frmSplash.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/widest_value.h"
#include "components/element_record.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSatelliteOrbits.h"
#include "display/windows/frmSelectEvent.h"
#include "display/windows/frmStarChart.h"
#include "elements/windows/frmAsteroids.h"
#include "elements/windows/frmAstorb.h"
#include "elements/windows/frmIAAelements.h"
#include "elements/windows/frmOneOff.h"
#include "elements/windows/frmTycho2.h"
#include "local/windows/frmAstrometry.h"
#include "local/windows/frmEditMultiLocation.h"
#include "local/windows/frmLocalDRPlanets.h"
#include "local/windows/frmMultiLocation.h"
#include "local/windows/frmPlanetEvents.h"
#include "local/windows/frmSummary.h"
#include "observations/windows/frmRecordObservation.h"
#include "observations/windows/frmRecordSummary.h"
#include "observations/windows/frmWGS84.h"
#include "reduction/windows/frmListPredictOffsets.h"
#include "reduction/windows/frmMissTimes.h"
#include "reduction/windows/frmPlotObservations.h"
#include "reduction/windows/frmRecordTimeOffsets.h"
#include "search/windows/frmDia.h"
#include "search/windows/frmSearch.h"
#include "search/windows/frmSelectAsteroid.h"
#include "support/quiet_environment.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"
#include "support/window_waits.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

// Where a window opens. Most open centred on the screen; a few have a place of their own.
enum class Place {
  Centred,    // centred on the screen's available area, inside it
  Maximised,  // fills the available area
  TopLeft,    // the record window on a screen no wider than 900 pixels: its top left corner
};

// What a window needs from around it: the record window for the windows that work on
// its report, and an owner for the windows the program opens over another window.
struct Surroundings {
  QWidget* owner = nullptr;  // a small window in the screen's top left corner
  std::function<frmRecordObservation&()> record;
  const testing::TempProgramFolder* folder = nullptr;  // the program folder, empty but for "asteroid"
};

struct WindowCase {
  const char* name;
  Place place;
  std::function<QWidget*(Surroundings&)> make;
  // Brings the window into a state in which other controls show (for the access letters).
  std::function<void(QWidget*)> prepare = {};
};

frmPlotObservations* PlotWindowOf(frmRecordObservation& record) {
  return dynamic_cast<frmPlotObservations*>(&record.PlotWindow());
}

// The search window over the sample settings and element file.
std::function<QWidget*(Surroundings&)> SearchWindow() {
  return [](Surroundings& s) -> QWidget* {
    s.folder->CopyFromSample("tarven.ini");
    s.folder->CopyFromSample("asteroid/Asteroid.dat");
    return new frmSearch(s.owner);
  };
}

// The search window as the command line "Appulses" makes it.
std::function<QWidget*(Surroundings&)> AppulsesOnlySearchWindow() {
  return [](Surroundings& s) -> QWidget* {
    auto* w = static_cast<frmSearch*>(SearchWindow()(s));
    w->PrepareAppulsesOnly();
    return w;
  };
}

// The element editor on the user file, with the sample element files.
std::function<QWidget*(Surroundings&)> UserElementEditor() {
  return [](Surroundings& s) -> QWidget* {
    s.folder->CopyFromSample("asteroid/Asteroid.dat");
    s.folder->CopyFromSample("asteroid/UserAsteroid.dat");
    const std::string file = Project().AsteroidFile;
    Project().AsteroidFile = kUserElementFile;
    auto* w = new frmAsteroids(s.owner);
    Project().AsteroidFile = file;
    return w;
  };
}

// Every top-level window class of the program, made as the program makes it.
std::vector<WindowCase> TopLevelWindows() {
  return {
      {"frmMain", Place::Centred, [](Surroundings&) { return new frmMain(testing::QuietEnvironment()); }},
      {"frmAbout", Place::Centred, [](Surroundings& s) { return new frmAbout(s.owner); }},
      {"frmDefaults", Place::Centred, [](Surroundings& s) { return new frmDefaults(s.owner); }},
      {"frmDeltaT", Place::Centred, [](Surroundings& s) { return new frmDeltaT(s.owner); }},
      {"frmIAU", Place::Centred, [](Surroundings& s) { return new frmIAU(s.owner); }},
      {"frmPlanetCoords", Place::Centred, [](Surroundings& s) { return new frmPlanetCoords(s.owner); }},
      {"frmSplash", Place::Centred, [](Surroundings&) { return new frmSplash; }},
      {"HelpWindow", Place::Centred, [](Surroundings&) { return new HelpWindow; }},
      {"frmSearch", Place::Centred, SearchWindow()},
      {"frmDia", Place::Centred, [](Surroundings& s) { return new frmDia(s.owner); }},
      {"frmSelectAsteroid", Place::Centred, [](Surroundings& s) { return new frmSelectAsteroid(s.owner); }},
      {"frmAsteroids", Place::Centred, [](Surroundings& s) { return new frmAsteroids(s.owner); }},
      {"frmAstorb", Place::Centred, [](Surroundings& s) { return new frmAstorb(s.owner); }},
      {"frmIAAelements", Place::Centred, [](Surroundings& s) { return new frmIAAelements(s.owner); }},
      {"frmOneOff", Place::Centred, [](Surroundings& s) { return new frmOneOff(s.owner); }},
      {"frmTycho2", Place::Centred, [](Surroundings&) { return new frmTycho2(nullptr); }},
      {"frmSelectEvent", Place::Centred, [](Surroundings&) { return new frmSelectEvent(nullptr); }},
      {"frmPlot", Place::Maximised, [](Surroundings&) { return new frmPlot; }},
      {"frmPath", Place::Centred, [](Surroundings&) { return new frmPath; }},
      {"frmStarChart", Place::Centred, [](Surroundings&) { return new frmStarChart; }},
      {"frmSatelliteOrbits", Place::Centred, [](Surroundings&) { return new frmSatelliteOrbits; }},
      {"frmSummary", Place::Centred, [](Surroundings&) { return new frmSummary; }},
      {"frmPlanetEvents", Place::Centred, [](Surroundings&) { return new frmPlanetEvents; }},
      {"frmLocalDRPlanets", Place::Centred, [](Surroundings&) { return new frmLocalDRPlanets; }},
      {"frmMultiLocation", Place::Centred, [](Surroundings&) { return new frmMultiLocation; }},
      {"frmEditMultiLocation", Place::Centred, [](Surroundings&) { return new frmEditMultiLocation; }},
      {"frmAstrometry", Place::Centred, [](Surroundings&) { return frmAstrometry::Get(); }},
      {"frmRecordObservation", Place::TopLeft, [](Surroundings& s) { return &s.record(); }},
      {"frmPlotObservations", Place::Maximised, [](Surroundings& s) { return PlotWindowOf(s.record()); }},
      {"frmRecordSummary", Place::Centred, [](Surroundings& s) { return new frmRecordSummary(&s.record()); }},
      {"frmWGS84", Place::Centred, [](Surroundings& s) { return new frmWGS84(s.record()); }},
      {"frmRecordTimeOffsets", Place::Centred,
       [](Surroundings& s) { return new frmRecordTimeOffsets(PlotWindowOf(s.record())); }},
      {"frmMissTimes", Place::Centred,
       [](Surroundings& s) { return new frmMissTimes(s.record(), PlotWindowOf(s.record())); }},
      {"frmListPredictOffsets", Place::Centred,
       [](Surroundings& s) { return new frmListPredictOffsets(PlotWindowOf(s.record())); }},
  };
}

// The texts a long search run shows in the search window, then a long status line.
void ShowLongTextsOfARun(frmSearch& search) {
  search.lblEvents->setText("Events found for : 123456  Some Asteroid With A Long Name");
  search.lblDate->setText("2025 Apr 05");
  search.lblCurrentStar->setText("TYC 1234-01234-1");
  search.lblCurrentFile->setText("ppm100  ppm200  ppm300  ppm400  ppm500  ppm600  ppm700  ppm800");
  search.lblSearchResult->setText(
      "Search completed: 1234 events written to A RATHER LONG EVENT FILE NAME.PLA. "
      "Searched 2024 Dec 06 0h to 2025 Apr 05 0h TT.");
}

// Windows again, in the states in which they show controls or menu items hidden as they
// open: each state's letters are checked as the window's own.
std::vector<WindowCase> OtherStates() {
  auto all = TopLevelWindows();
  auto window = [&](const char* name) {
    for (const WindowCase& c : all)
      if (QString(c.name) == name) return c.make;
    return std::function<QWidget*(Surroundings&)>{};
  };
  return {
      {"frmSelectEvent reading, with astrometric updates", Place::Centred, window("frmSelectEvent"),
       [](QWidget* w) {
         auto* select = static_cast<frmSelectEvent*>(w);
         select->chkAstrometry->setChecked(true);
         select->cmdAbortRead->show();
       }},
      {"frmPlot showing a Pluto event", Place::Maximised, window("frmPlot"),
       [](QWidget* w) {
         auto* plot = static_cast<frmPlot*>(w);
         for (QAction* a : {plot->mnuPath, plot->mnuMultiLoc, plot->mnuLocalTimes}) a->setVisible(true);
       }},
      {"frmEditMultiLocation adding a site", Place::Centred, window("frmEditMultiLocation"),
       [](QWidget* w) { static_cast<frmEditMultiLocation*>(w)->cmdAdd->click(); }},
      {"frmAstrometry entering by hand", Place::Centred, window("frmAstrometry"),
       [](QWidget* w) { static_cast<frmAstrometry*>(w)->optManual->click(); }},
      {"frmSearch for asteroids and the one-off star", Place::Centred, window("frmSearch"),
       [](QWidget* w) { static_cast<frmSearch*>(w)->optSpecial->click(); }},
      {"frmSearch for planets and their moons", Place::Centred, window("frmSearch"),
       [](QWidget* w) { static_cast<frmSearch*>(w)->optPlanets->click(); }},
      {"frmSearch for planets and their appulses", Place::Centred, window("frmSearch"),
       [](QWidget* w) {
         auto* search = static_cast<frmSearch*>(w);
         search->optPlanets->click();
         search->optAppulses[1]->click();
       }},
      {"frmSearch for appulses only", Place::Centred, AppulsesOnlySearchWindow()},
      {"frmSearch for planets and their appulses, with the long texts of a run", Place::Centred,
       window("frmSearch"),
       [](QWidget* w) {
         auto* search = static_cast<frmSearch*>(w);
         search->optPlanets->click();
         search->optAppulses[1]->click();
         ShowLongTextsOfARun(*search);
       }},
      {"frmSearch for appulses only, with the long texts of a run", Place::Centred, AppulsesOnlySearchWindow(),
       [](QWidget* w) { ShowLongTextsOfARun(*static_cast<frmSearch*>(w)); }},
      {"frmRecordObservation holding a historical event", Place::TopLeft, window("frmRecordObservation"),
       [](QWidget* w) {
         auto* record = static_cast<frmRecordObservation*>(w);
         record->mnuOpen->setEnabled(false);
         record->mnuSave->setEnabled(false);
         record->mnuUpdate->setVisible(true);
         record->mnuAdd->setVisible(false);
         record->cmdAdd->setVisible(false);
         record->cmdDelete->setVisible(false);
       }},
      {"frmRecordObservation of Saturn, the site in decimal degrees, the height in feet", Place::TopLeft,
       window("frmRecordObservation"),
       [](QWidget* w) {
         auto* record = static_cast<frmRecordObservation*>(w);
         record->optObject[1]->click();
         record->cmbPlanet->setCurrentIndex(5);  // Saturn, the moon list's longest names
         record->cmbPlanet_Click();
         record->optHeight[1]->click();
         record->optFormat[2]->click();
       }},
      {"frmRecordObservation, the site in degrees and decimal minutes", Place::TopLeft,
       window("frmRecordObservation"),
       [](QWidget* w) { static_cast<frmRecordObservation*>(w)->optFormat[1]->click(); }},
      {"frmDeltaT adding a year", Place::Centred, window("frmDeltaT"),
       [](QWidget* w) { static_cast<frmDeltaT*>(w)->cmdAddDT->click(); }},
      {"frmDeltaT adding a leap second", Place::Centred, window("frmDeltaT"),
       [](QWidget* w) { static_cast<frmDeltaT*>(w)->cmdAddDTA->click(); }},
      {"frmIAU editing a code", Place::Centred, window("frmIAU"),
       [](QWidget* w) { static_cast<frmIAU*>(w)->lstIAU_DblClick(); }},
      {"frmAsteroids on the user file", Place::Centred, UserElementEditor()},
      {"frmAsteroids editing the user file", Place::Centred, UserElementEditor(),
       [](QWidget* w) { static_cast<frmAsteroids*>(w)->cmdEdit->click(); }},
      {"frmAsteroids marking asteroids to copy", Place::Centred, UserElementEditor(),
       [](QWidget* w) { static_cast<frmAsteroids*>(w)->cmdImport->click(); }},
      {"frmAsteroids marking asteroids to delete", Place::Centred, UserElementEditor(),
       [](QWidget* w) { static_cast<frmAsteroids*>(w)->cmdDelete->click(); }},
      {"frmAsteroids after marking", Place::Centred, UserElementEditor(),
       [](QWidget* w) {
         auto* editor = static_cast<frmAsteroids*>(w);
         editor->cmdImport->click();
         editor->cmdCopyAsteroids->click();  // nothing marked: back to browsing
       }},
      {"frmOneOff picking a star", Place::Centred,
       [](Surroundings& s) {
         Project().OneOffPickMode = 1;
         auto* w = new frmOneOff(s.owner);
         Project().OneOffPickMode = 0;
         return w;
       }},
  };
}

// The letter that "&" marks in a caption ("&&" shows an ampersand), lower case; none when
// the caption has no access letter.
QChar AccessLetter(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

// Captions sharing one scope, by the letter they are reached with.
using Scope = QMap<QChar, QStringList>;

void Add(Scope& scope, const QString& what, const QString& caption) {
  const QChar letter = AccessLetter(caption);
  if (!letter.isNull()) scope[letter] << what + " \"" + caption + "\"";
}

// "letter: item, item" for every letter of `scope` that leads to more than one item.
void Clashes(const QString& where, const Scope& scope, QStringList& out) {
  for (auto it = scope.begin(); it != scope.end(); ++it)
    if (it->size() > 1) out << where + ": " + QString(it.key()) + " for " + it->join(", ");
}

// The items of a menu share its letters; each submenu is a scope of its own.
void MenuClashes(const QString& where, QMenu* menu, QStringList& out) {
  Scope scope;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    Add(scope, a->objectName().isEmpty() ? QString("item") : a->objectName(), a->text());
    if (a->menu()) MenuClashes(where + " > " + a->text().trimmed(), a->menu(), out);
  }
  Clashes(where, scope, out);
}

bool InWindow(const QWidget* w, const QWidget* window) { return w->window() == window && w->isVisibleTo(window); }

QString Name(const QObject* o) {
  return o->objectName().isEmpty() ? QString(o->metaObject()->className()) : o->objectName();
}

// The letters of a window as it stands: the titles of its menu bar, its buttons, check
// boxes and option buttons, the labels that lead to a control, group titles and tabs.
Scope WindowScope(QWidget* window) {
  Scope scope;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (!InWindow(bar, window)) continue;
    for (QAction* a : bar->actions())
      if (a->isVisible() && !a->isSeparator()) Add(scope, Name(a), a->text());
  }
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (InWindow(b, window)) Add(scope, Name(b), b->text());
  for (QLabel* l : window->findChildren<QLabel*>())
    if (InWindow(l, window) && l->buddy()) Add(scope, Name(l), l->text());
  for (QGroupBox* g : window->findChildren<QGroupBox*>())
    if (InWindow(g, window)) Add(scope, Name(g), g->title());
  for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
    if (!InWindow(t, window)) continue;
    for (int i = 0; i < t->count(); ++i) Add(scope, Name(t) + " tab", t->tabText(i));
  }
  return scope;
}

// Every clash of access letters in `window`: in each of its menus, and among its
// controls with each page of each of its tabbed controls in front in turn.
QStringList AccessLetterClashes(QWidget* window) {
  QStringList out;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() != window) continue;
    for (QAction* a : bar->actions())
      if (a->menu() && a->isVisible()) MenuClashes(a->text().trimmed(), a->menu(), out);
  }
  Clashes("window", WindowScope(window), out);
  for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
    if (!InWindow(t, window)) continue;
    const int shown = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
      t->setCurrentIndex(i);
      Clashes("window with tab \"" + t->tabText(i) + "\"", WindowScope(window), out);
    }
    t->setCurrentIndex(shown);
  }
  out.removeDuplicates();
  return out;
}

// Buttons that have no access letter: the search window's "1 month", every letter and digit
// of which leads to another control of the window ("1 year", the catalogues, Help ...).
const QStringList kButtonsWithoutALetter = {"cmdMonth"};

// The buttons of `window` as it stands that show a caption without an access letter.
QStringList ButtonsWithoutALetter(QWidget* window) {
  QStringList out;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (InWindow(b, window) && !b->text().trimmed().isEmpty() && AccessLetter(b->text()).isNull() &&
        !kButtonsWithoutALetter.contains(b->objectName()))
      out << Name(b) + " \"" + b->text() + "\"";
  return out;
}

QString Where(const QWidget* w) {
  const QRect f = w->frameGeometry(), a = w->screen()->availableGeometry();
  return QString("frame %1,%2 %3x%4 in %5,%6 %7x%8")
      .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
      .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height());
}

// "" when `window` stands where it should.
QString PlacementProblem(QWidget* window, Place place) {
  const QRect area = window->screen()->availableGeometry(), frame = window->frameGeometry();
  switch (place) {
    case Place::Centred:
      return testing::CentringProblem(window);
    case Place::Maximised:
      if (window->isMaximized() && area.contains(frame)) return {};
      return "not maximised inside the screen: " + Where(window);
    case Place::TopLeft:
      // From the corner, inside the area as far as the window can be made to fit.
      if (frame.topLeft() == area.topLeft() &&
          (area.contains(frame) || window->minimumSizeHint().width() > area.width() ||
           window->minimumSizeHint().height() > area.height()))
        return {};
      return "not in the top left corner, inside the screen: " + Where(window);
  }
  return {};
}

// Windows that Escape leaves open: the work windows, which hold a session's work and close
// by their own commands, and the editors whose Exit drops every change without a question
// (one key must not throw away a session of edits).
const QStringList kEscapeLeavesOpen = {
    "frmMain", "frmSearch", "frmSelectEvent", "frmPlot", "frmRecordObservation", "frmPlotObservations",
    "frmDefaults", "frmIAU",
};

// ---- Laptop screens ---------------------------------------------------------------------

// The screens every window must fit, in each of its states: a 1366x768 laptop and a
// 1024x768 screen, each less a 40-pixel task bar at the bottom, and the laptop with its text
// at 125 % (a window sees 1093x582 pixels of it). ctest runs the test on each of them as the
// only screen (tests/data/screens/laptop_*.json, by the platform's options), so that a window
// is made on the screen it opens on, as on a laptop.
const QStringList kLaptopScreens = {"1366x768", "1024x768", "1366x768 at 125 %"};

// The height a window manager's title bar and lower border add to a window (the offscreen
// platform draws a 2-pixel border).
constexpr int kTitleBar = testing::kTitleBarAllowance + testing::kBorderAllowance;

// ---- Shortcut keys ----------------------------------------------------------------------

// A shortcut key of a window, and what it belongs to: a menu item (QAction) or a key of
// the window itself (QShortcut).
struct WindowShortcut {
  QObject* owner;
  QKeyCombination key;
};

bool Enabled(const QObject* owner) {
  if (auto* a = qobject_cast<const QAction*>(owner)) return a->isEnabled();
  return static_cast<const QShortcut*>(owner)->isEnabled();
}

QString Describe(const WindowShortcut& s) {
  QString what = s.owner->objectName();
  if (auto* a = qobject_cast<QAction*>(s.owner)) what += " \"" + a->text().trimmed() + "\"";
  return what + " (" + QKeySequence(s.key).toString() + (Enabled(s.owner) ? "" : ", disabled") + ")";
}

// Every shortcut key of `window`, gathered from the window: the actions of its widgets and
// menus and the actions and key objects it owns; a shortcut meant for one control alone
// (widget context) is the control's own.
std::vector<WindowShortcut> Shortcuts(QWidget* window) {
  QList<QAction*> actions = window->findChildren<QAction*>();
  actions += window->actions();
  for (QWidget* w : window->findChildren<QWidget*>()) actions += w->actions();
  std::vector<WindowShortcut> out;
  QSet<QObject*> seen;
  for (QAction* a : actions) {
    if (seen.contains(a) || a->shortcutContext() == Qt::WidgetShortcut ||
        a->shortcutContext() == Qt::WidgetWithChildrenShortcut)
      continue;
    seen.insert(a);
    for (const QKeySequence& k : a->shortcuts())
      if (!k.isEmpty()) out.push_back({a, k[0]});
  }
  for (QShortcut* s : window->findChildren<QShortcut*>()) {
    if (s->context() == Qt::WidgetShortcut || s->context() == Qt::WidgetWithChildrenShortcut) continue;
    for (const QKeySequence& k : s->keys())
      if (!k.isEmpty()) out.push_back({s, k[0]});
  }
  return out;
}

// What the user can see and use of `window` as it stands.
bool Usable(const QWidget* w, const QWidget* window) {
  return w->window() == window && w->isVisible() && w->isEnabled();
}

// The text boxes of `window` a user can type into, the first of each kind: line edit,
// text box, spin box and editable combo box (the line edits inside the last two count as
// theirs).
QList<QWidget*> TextBoxes(QWidget* window) {
  QList<QWidget*> boxes;
  const auto first = [&](auto pick) {
    for (QWidget* w : window->findChildren<QWidget*>())
      if (Usable(w, window) && pick(w)) {
        boxes << w;
        return;
      }
  };
  first([](QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e && !e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
           !qobject_cast<QComboBox*>(w->parentWidget());
  });
  first([](QWidget* w) {
    auto* e = qobject_cast<QTextEdit*>(w);
    return e && !e->isReadOnly();
  });
  first([](QWidget* w) {
    auto* e = qobject_cast<QPlainTextEdit*>(w);
    return e && !e->isReadOnly();
  });
  first([](QWidget* w) {
    auto* e = qobject_cast<QAbstractSpinBox*>(w);
    return e && !e->isReadOnly();
  });
  first([](QWidget* w) {
    auto* e = qobject_cast<QComboBox*>(w);
    return e && e->isEditable();
  });
  return boxes;
}

// Puts "2025 3" into `box` with the cursor between "2025" and "3" and nothing selected, so
// that any editing key changes what the box shows (the clipboard holds other text).
void FillBox(QWidget* box) {
  QApplication::clipboard()->setText("pasted");
  if (auto* e = qobject_cast<QLineEdit*>(box)) {
    e->setText("2025 3");
    e->setCursorPosition(4);
  } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
    t->setPlainText("2025 3");
    QTextCursor c = t->textCursor();
    c.setPosition(4);
    t->setTextCursor(c);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
    p->setPlainText("2025 3");
    QTextCursor c = p->textCursor();
    c.setPosition(4);
    p->setTextCursor(c);
  } else if (auto* c = qobject_cast<QComboBox*>(box)) {
    c->setEditText("2025 3");
    c->lineEdit()->setCursorPosition(4);
  } else if (auto* e = box->findChild<QLineEdit*>()) {  // a spin box's own line edit
    e->setCursorPosition(e->text().size() / 2);
    e->deselect();
  }
}

// The text boxes of `window` that show text to read and copy, read-only, the first of each
// kind: line edit and text box.
QList<QWidget*> ReadOnlyTextBoxes(QWidget* window) {
  QList<QWidget*> boxes;
  const auto first = [&](auto pick) {
    for (QWidget* w : window->findChildren<QWidget*>())
      if (w->window() == window && w->isVisible() && w->isEnabled() && pick(w)) {
        boxes << w;
        return;
      }
  };
  first([](QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e && e->isReadOnly();
  });
  first([](QWidget* w) {
    auto* e = qobject_cast<QTextEdit*>(w);
    return e && e->isReadOnly();
  });
  first([](QWidget* w) {
    auto* e = qobject_cast<QPlainTextEdit*>(w);
    return e && e->isReadOnly();
  });
  return boxes;
}

// The line edit of a box: the box, or the one inside a spin box or an editable combo box.
QLineEdit* LineEditOf(QWidget* box) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) return e;
  if (auto* c = qobject_cast<QComboBox*>(box)) return c->lineEdit();
  return box->findChild<QLineEdit*>();
}

// Puts `text` into `box` with its characters `from` to `to` selected and the cursor at `to`
// (nothing selected when they are equal), its undo history empty.
void SetBox(QWidget* box, const QString& text, int from, int to) {
  const auto set = [&](auto* edit) {
    edit->setPlainText(text);
    QTextCursor c = edit->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
  };
  if (auto* t = qobject_cast<QTextEdit*>(box)) return set(t);
  if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return set(p);
  QLineEdit* e = LineEditOf(box);
  e->setText(text);
  e->setSelection(from, to - from);
  if (from == to) e->setCursorPosition(to);
}

// What a box shows and what of it is selected.
QString BoxText(QWidget* box) {
  if (auto* t = qobject_cast<QTextEdit*>(box)) return t->toPlainText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->toPlainText();
  return LineEditOf(box)->text();
}
QString BoxSelection(QWidget* box) {
  if (auto* t = qobject_cast<QTextEdit*>(box)) return t->textCursor().selectedText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->textCursor().selectedText();
  return LineEditOf(box)->selectedText();
}

// The platform's standard editing keys that a text box keeps for itself where it has
// something to do with them (copy and cut with a selection, paste and undo where it can be
// edited, select all), and the first key of each on the platform.
const QKeySequence::StandardKey kEditingKeys[] = {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                                  QKeySequence::Undo, QKeySequence::SelectAll};
QKeyCombination FirstKey(QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key).first()[0]; }
bool IsKey(QKeyCombination key, QKeySequence::StandardKey standard) {
  return QKeySequence::keyBindings(standard).contains(QKeySequence(key));
}
bool IsEditingKey(QKeyCombination key) {
  for (QKeySequence::StandardKey k : kEditingKeys)
    if (IsKey(key, k)) return true;
  return false;
}

// What a box shows, with where its cursor stands.
QString BoxState(QWidget* box) {
  if (auto* t = qobject_cast<QTextEdit*>(box))
    return t->toPlainText() + " @" + QString::number(t->textCursor().position());
  if (auto* p = qobject_cast<QPlainTextEdit*>(box))
    return p->toPlainText() + " @" + QString::number(p->textCursor().position());
  auto* e = qobject_cast<QLineEdit*>(box);
  if (!e) e = box->findChild<QLineEdit*>();
  return e->text() + " @" + QString::number(e->cursorPosition()) + " [" + e->selectedText() + "]";
}

// Takes every shortcut event of the window's shortcuts instead of them while it lives, so
// that a test sees which one a key reached without running its command.
class ShortcutCatcher : public QObject {
 public:
  explicit ShortcutCatcher(const std::vector<WindowShortcut>& shortcuts) {
    for (const WindowShortcut& s : shortcuts) {
      s.owner->installEventFilter(this);
      owners_ << s.owner;
    }
  }
  ~ShortcutCatcher() override {
    for (QObject* o : owners_)
      if (o) o->removeEventFilter(this);
  }
  QList<QObject*> reached;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    reached << watched;
    return true;
  }

 private:
  QList<QPointer<QObject>> owners_;
};

// ---- Access letters and Tab stops --------------------------------------------------------

// The controls of `window` that show the access letter `letter` and can be used: those that
// Alt and the letter run (a menu title is its menu bar's, a tab its tab bar's), and the
// menu items and key objects whose key is Alt and the letter.
QSet<QObject*> ControlsShowing(QWidget* window, QChar letter) {
  QSet<QObject*> out;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>())
    if (Usable(bar, window))
      for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && AccessLetter(a->text()) == letter) out << bar;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (Usable(b, window) && AccessLetter(b->text()) == letter) out << b;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (Usable(l, window) && l->buddy() && AccessLetter(l->text()) == letter) out << l;
  for (QGroupBox* g : window->findChildren<QGroupBox*>())
    if (Usable(g, window) && AccessLetter(g->title()) == letter) out << g;
  for (QTabBar* t : window->findChildren<QTabBar*>())
    if (Usable(t, window))
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i) && t->isTabEnabled(i) && AccessLetter(t->tabText(i)) == letter) out << t;
  const QKeyCombination alt(Qt::AltModifier, Qt::Key(letter.toUpper().unicode()));  // Qt::Key_A ..., Qt::Key_0 ...
  for (const WindowShortcut& s : Shortcuts(window))
    if (s.key == alt && Enabled(s.owner)) out << s.owner;
  return out;
}

// The boxes of `window` whose text or choice a typed letter could change, that can be seen
// and used: every text box, spin box and list box (a list box that cannot be typed into
// chooses an entry by its first letter).
QList<QWidget*> LetterBoxes(QWidget* window) {
  QList<QWidget*> boxes;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!Usable(w, window)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (!e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
          !qobject_cast<QComboBox*>(w->parentWidget()))
        boxes << w;
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      if (!t->isReadOnly()) boxes << w;
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      if (!p->isReadOnly()) boxes << w;
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
      if (!s->isReadOnly()) boxes << w;
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->isEditable() || c->count() > 1) boxes << w;
    }
  }
  return boxes;
}

// What a box shows (for a list box that cannot be typed into, its choice), with where its
// cursor stands.
QString LetterBoxState(QWidget* box) {
  if (auto* c = qobject_cast<QComboBox*>(box); c && !c->isEditable())
    return c->currentText() + " #" + QString::number(c->currentIndex());
  return BoxState(box);
}

// Gives `box` the focus and puts "2025 3" into it (a list box that cannot be typed into is
// left with its choice).
void FocusAndFill(QWidget* box) {
  box->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();  // a box selects its text once it has the focus
  if (auto* c = qobject_cast<QComboBox*>(box); c && !c->isEditable()) return;
  FillBox(box);
}

// Takes every shortcut event while it lives, so that a test sees which controls a key
// reached without running their commands. A menu bar takes Alt and the letter of each of its
// titles, also of those hidden or disabled, and opens (or runs) only a title that shows and
// is enabled: it counts as reached when it holds such a title for the letter, and the menu of
// that title is let open (`menu`), to be closed by `CloseMenus`.
class AccessLetterCatcher : public QObject {
 public:
  AccessLetterCatcher() { qApp->installEventFilter(this); }
  ~AccessLetterCatcher() override { qApp->removeEventFilter(this); }
  // Before each key: the letter it is, and nothing reached yet.
  void Expect(QChar letter) {
    letter_ = letter;
    reached.clear();
    menu = nullptr;
  }
  // Closes the menus a key opened; "" when the menu of the title reached opened, or none was.
  QString CloseMenus() {
    QCoreApplication::processEvents();
    QWidget* open = QApplication::activePopupWidget();
    const QString fault = menu && open != menu ? "its menu did not open" : !menu && open ? "a menu opened" : "";
    while (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      QCoreApplication::processEvents();
    }
    return fault;
  }
  QList<QObject*> reached;
  QPointer<QMenu> menu;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto* bar = qobject_cast<QMenuBar*>(watched);
    if (!bar) {
      reached << watched;
      return true;
    }
    for (QAction* a : bar->actions())
      if (a->isVisible() && a->isEnabled() && AccessLetter(a->text()) == letter_) {
        reached << bar;
        if (a->menu()) {
          menu = a->menu();
          return false;
        }
      }
    return true;
  }

 private:
  QChar letter_;
};

// The widgets that show that they have the focus and do something with the keys: the
// controls a Tab stop may be.
bool ShowsFocus(const QWidget* w) {
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->isCheckable();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QAbstractSlider*>(w);
}

// Whether another control stands over the middle of `w` (as a frame of lists raised over
// the boxes it hides), so that the user sees that control and not `w`.
bool Covered(QWidget* window, QWidget* w) {
  if (!window->isAncestorOf(w)) return false;
  const QPoint middle = w->mapTo(window, w->rect().center());
  QWidget* seen = window->childAt(middle);
  return seen && seen != w && !w->isAncestorOf(seen) && !seen->isAncestorOf(w);
}

// The faults of `window`'s Tab cycle, gone round once by pressing Tab from the control that
// has the focus as the window opens (or that Tab gives it from the window): a window whose
// controls Tab cannot reach, a stop that is no control showing the focus (named with the stop
// before it), a stop Tab cannot leave.
QStringList TabCycleFaults(QWidget* window) {
  QStringList faults;
  // The first control that can take the focus from Tab.
  QWidget* first = nullptr;
  for (QWidget* x = window->nextInFocusChain(); x != window && !first; x = x->nextInFocusChain())
    if ((x->focusPolicy() & Qt::TabFocus) && x->isVisibleTo(window) && x->isEnabled() && !x->focusProxy()) first = x;
  if (!QApplication::focusWidget()) QTest::keyClick(window, Qt::Key_Tab);
  if (!QApplication::focusWidget() && first) {
    faults << "Tab gives no control the focus, though " + Name(first) + " can take it";
    first->setFocus(Qt::TabFocusReason);
  }
  QList<QWidget*> stops;
  QList<int> blind;  // the stops that show nothing
  for (int i = 0; i < 500; ++i) {
    QWidget* focus = QApplication::focusWidget();
    // A loaded X server may give the activation to another window meanwhile, as the one
    // that owns this one (the focus is then none, or that window's): the window is made
    // active again until its focus is back, never taking another window's control as a stop.
    const auto outside = [&] {
      return focus ? focus != window && !window->isAncestorOf(focus) : first != nullptr;
    };
    if (outside()) {
      (void)QTest::qWaitFor(
          [&] {
            if (QApplication::activeWindow() != window) window->activateWindow();
            focus = QApplication::focusWidget();
            return !outside();
          },
          testing::kWindowSystemWait);
    }
    if (focus && outside()) {
      faults << "the focus went to " + Name(focus) + ", outside the window";
      break;
    }
    if (!focus) {
      if (first) faults << "Tab left no control with the focus after " + (stops.isEmpty() ? "" : Name(stops.last()));
      break;
    }
    if (stops.contains(focus)) break;
    stops << focus;
    QCoreApplication::processEvents();  // a scroll area scrolls to the control
    if (!ShowsFocus(focus) || !focus->isVisible() || !focus->isEnabled() || focus->visibleRegion().isEmpty() ||
        Covered(window, focus))
      blind << stops.size() - 1;
    QTest::keyClick(focus, Qt::Key_Tab);
    if (QApplication::focusWidget() == focus) {
      // The only stop keeps the focus; after others, Tab went to a stop that cannot take it.
      if (stops.size() > 1) faults << "Tab leaves the focus on " + Name(focus);
      break;
    }
  }
  for (int i : blind) {
    const QWidget* stop = stops[i];
    faults << QString("a stop that shows nothing after %1: %2 (%3, %4x%5)")
                  .arg(Name(stops[(i + stops.size() - 1) % stops.size()]), Name(stop), stop->metaObject()->className())
                  .arg(stop->width())
                  .arg(stop->height());
  }
  return faults;
}

// The numbers of `window` that can be seen and are cut: each spin box's widest value (its
// least and greatest, with their prefix and suffix) and the widest value of each box or
// label that holds one (a box beside a spinner, a column of numbers: FitWidestValue), as
// "box: \"text\"" where the box's width does not show it whole.
QStringList CutWidestValues(QWidget* window) {
  QStringList cut;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisible()) continue;
    QStringList widest;
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      for (int v : {spin->minimum(), spin->maximum()})
        widest << spin->prefix() + spin->locale().toString(v) + spin->suffix();
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
      for (double v : {spin->minimum(), spin->maximum()})
        widest << spin->prefix() + spin->locale().toString(v, 'f', spin->decimals()) + spin->suffix();
    }
    if (const QVariant held = w->property(kWidestValueProperty); held.isValid()) widest << held.toString();
    for (const QString& text : widest)
      if (!ShowsWhole(w, text))
        cut << QString("%1 (%2 pixels wide): \"%3\"").arg(Name(w)).arg(w->width()).arg(text);
  }
  return cut;
}

}  // namespace

class EveryWindow : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<QWidget> owner_;
  QPointer<frmRecordObservation> record_;
  QPointer<QWidget> made_;
  Surroundings surroundings_;

  // The window of the row, made afresh.
  QWidget* Make(const WindowCase& c) {
    made_ = c.make(surroundings_);
    return made_;
  }
  // The window of the row, made afresh and brought into the row's state.
  QWidget* MakeInItsState(const WindowCase& c) {
    QWidget* w = Make(c);
    if (w && c.prepare) c.prepare(w);
    return w;
  }

  // The window of the row in its state, shown and active, with the keyboard; null when it
  // is not made or does not become active.
  QWidget* MakeActiveInItsState(const WindowCase& c) {
    QWidget* w = MakeInItsState(c);
    if (!w) return nullptr;
    w->show();
    w->activateWindow();
    return testing::WaitUntilActive(w) ? w : nullptr;
  }

  // Rows of the windows as they open, and with `states` of the windows in other states.
  static std::vector<WindowCase> Cases(bool states) {
    auto cases = TopLevelWindows();
    if (states)
      for (WindowCase& c : OtherStates()) cases.push_back(std::move(c));
    return cases;
  }
  void table(bool states) {
    QTest::addColumn<int>("index");
    const auto windows = Cases(states);
    for (size_t i = 0; i < windows.size(); ++i) QTest::newRow(windows[i].name) << static_cast<int>(i);
  }

 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    fs::create_directories(folder_->path() / "asteroid");
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().LargeScreen = false;
    Project().PrinterPresent = true;  // the Print items show
    Project().Tycho2Available = Project().PPMAvailable = Project().GoffinAvailable = true;  // the catalogues
    Project().UCAC2PlutoAvailable = false;
    // The window a dialog is opened over, small and in the corner, where a dialog placed
    // over it would open.
    owner_ = new QWidget;
    owner_->setGeometry(QRect(owner_->screen()->availableGeometry().topLeft(), QSize(160, 90)));
    owner_->show();
    surroundings_.owner = owner_;
    surroundings_.folder = folder_.get();
    surroundings_.record = [this]() -> frmRecordObservation& {
      if (!record_) record_ = new frmRecordObservation;
      return *record_;
    };
  }

  void cleanup() {
    // The record window owns its plot window; the owner the dialogs made over it.
    if (made_ && made_ != record_ && !(record_ && made_ == PlotWindowOf(*record_))) delete made_.data();
    delete record_.data();
    delete owner_.data();
    prompts_.reset();
    folder_.reset();
  }

  void opensInItsPlaceOnTheScreen_data() { table(false); }
  void opensInItsPlaceOnTheScreen() {
    QFETCH(int, index);
    const WindowCase c = Cases(false)[static_cast<size_t>(index)];
    QWidget* w = Make(c);
    QVERIFY(w);
    QVERIFY(w->isWindow());
    w->show();
    QVERIFY(testing::WaitUntilExposed(w));
    const QString problem = PlacementProblem(w, c.place);
    QVERIFY2(problem.isEmpty(), qPrintable(QString(c.name) + ": " + problem));
    // Nothing but a maximised window stands in the screen's top left corner, unless its
    // own place is there.
    if (c.place == Place::Centred)
      QVERIFY(w->frameGeometry().topLeft() != w->screen()->availableGeometry().topLeft());
  }

  void accessLettersLeadToOneCommand_data() { table(true); }
  void accessLettersLeadToOneCommand() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeInItsState(c);
    QVERIFY(w);
    const QStringList clashes = AccessLetterClashes(w);
    QVERIFY2(clashes.isEmpty(), qPrintable(QString(c.name) + ":\n  " + clashes.join("\n  ")));
  }

  // Every button a window shows, in each of its states, can be pressed by its access letter.
  void everyButtonHasAnAccessLetter_data() { table(true); }
  void everyButtonHasAnAccessLetter() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeInItsState(c);
    QVERIFY(w);
    const QStringList without = ButtonsWithoutALetter(w);
    QVERIFY2(without.isEmpty(), qPrintable(QString(c.name) + ":\n  " + without.join("\n  ")));
  }

  // Every window, in each of its states, on a laptop screen: it opens inside the available
  // area (centred, unless its place is its own), on an unscaled screen without a scroll bar,
  // and in each state it fits the area with room for a title bar and every control can be
  // reached (scrolled to, in a scroll area).
  void fitsALaptopScreen_data() {
    if (!kLaptopScreens.contains(QGuiApplication::primaryScreen()->name()))
      QSKIP("runs with each laptop screen as the only screen (tests/CMakeLists.txt)");
    table(true);
  }
  void fitsALaptopScreen() {
    QFETCH(int, index);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool scaled = screen->devicePixelRatio() > 1;
    const QRect area = screen->availableGeometry();
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = Make(c);
    QVERIFY(w);
    if (c.place == Place::Maximised) {
      // It fills whichever screen it opens on: what its controls need must fit.
      if (c.prepare) c.prepare(w);
      const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize()) + QSize(0, kTitleBar);
      QVERIFY2(need.width() <= area.width() && need.height() <= area.height(),
               qPrintable(QString("%1 needs %2x%3").arg(c.name).arg(need.width()).arg(need.height())));
      return;
    }
    w->show();
    QVERIFY(testing::WaitUntilExposed(w));
    if (c.place == Place::Centred)
      QVERIFY2(testing::CentringProblem(w).isEmpty(), qPrintable(QString(c.name) + ": " + testing::CentringProblem(w)));
    if (!scaled)
      for (QScrollArea* scroll : w->findChildren<QScrollArea*>())
        QVERIFY2(!scroll->verticalScrollBar()->isVisible() && !scroll->horizontalScrollBar()->isVisible(),
                 qPrintable(QString(c.name) + ": " + Name(scroll) + " shows a scroll bar as it opens"));
    if (c.prepare) c.prepare(w);
    QCoreApplication::processEvents();
    const QString problem = testing::UnreachableControl(*w, area);
    QVERIFY2(problem.isEmpty(), qPrintable(QString(c.name) + ": " + problem));
    const QString cut = testing::ListsCuttingAnItem(*w);
    QVERIFY2(cut.isEmpty(), qPrintable(QString(c.name) + ": " + cut));
    QVERIFY2(w->height() + kTitleBar <= area.height(),
             qPrintable(QString("%1: %2 pixels high, no room for a title bar in %3")
                            .arg(c.name).arg(w->height()).arg(area.height())));
  }

  // Every window, in each of its states, shows the widest value of each of its spin boxes,
  // of each box beside a spinner and of each column of numbers whole: none is cut at its
  // edge or under the spinner's arrows. Run on the test's screen and on each laptop screen
  // (tests/CMakeLists.txt), whose larger text may need wider boxes.
  void numbersShowTheirWidestValueWhole_data() { table(true); }
  void numbersShowTheirWidestValueWhole() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeInItsState(c);
    QVERIFY(w);
    w->show();
    QVERIFY(testing::WaitUntilExposed(w));
    QCoreApplication::processEvents();
    const QStringList cut = CutWidestValues(w);
    QVERIFY2(cut.isEmpty(), qPrintable(QString(c.name) + ":\n  " + cut.join("\n  ")));
  }

  // Escape closes every small window and dialog as its close box does (a window that asks
  // before it closes asks, and is answered Yes here), with the focus on the window's first
  // text box or else on the window.
  void escapeClosesTheSmallWindows_data() { table(false); }
  void escapeClosesTheSmallWindows() {
    QFETCH(int, index);
    const WindowCase c = Cases(false)[static_cast<size_t>(index)];
    QPointer<QWidget> w = Make(c);
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(testing::WaitUntilActive(w));
    const QList<QWidget*> boxes = TextBoxes(w);
    QWidget* focus = boxes.isEmpty() ? w.data() : boxes.first();
    focus->setFocus(Qt::OtherFocusReason);
    prompts_->AnswerNext(Answer::Yes);  // to "Do you want to exit ...?", where a window asks it
    QTest::keyClick(focus, Qt::Key_Escape);
    QCoreApplication::processEvents();
    const bool open = w && w->isVisible();
    if (kEscapeLeavesOpen.contains(c.name))
      QVERIFY2(open, qPrintable(QString(c.name) + " closed with Escape"));
    else
      QVERIFY2(!open, qPrintable(QString(c.name) + " stayed open after Escape"));
  }

  // Each shortcut key of a window, pressed with the focus in each kind of text box the
  // window holds, runs its command (here: reaches its menu item) and leaves the box as it
  // was; the key of a menu item that is disabled or hidden does nothing.
  void shortcutsRunWhicheverBoxHasTheFocus_data() { table(true); }
  void shortcutsRunWhicheverBoxHasTheFocus() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeActiveInItsState(c);
    QVERIFY(w);
    const std::vector<WindowShortcut> shortcuts = Shortcuts(w);
    const QList<QWidget*> boxes = TextBoxes(w);
    ShortcutCatcher catcher(shortcuts);
    QStringList faults;
    for (QWidget* box : boxes) {
      for (const WindowShortcut& s : shortcuts) {
        // The box's own editing keys, where it has something to do with them: nothing is
        // selected here, so copy and cut are the window's (editingKeysWorkInTheFocusedBox).
        if (IsKey(s.key, QKeySequence::Paste) || IsKey(s.key, QKeySequence::Undo) ||
            IsKey(s.key, QKeySequence::SelectAll))
          continue;
        FocusAndFill(box);
        const QString before = BoxState(box);
        catcher.reached.clear();
        QTest::keyClick(box, s.key.key(), s.key.keyboardModifiers());
        const QString after = BoxState(box);
        const QString where = Describe(s) + " in " + Name(box) + ": ";
        if (after != before) faults << where + "the box went from \"" + before + "\" to \"" + after + "\"";
        const QList<QObject*> expected = Enabled(s.owner) ? QList<QObject*>{s.owner} : QList<QObject*>{};
        if (catcher.reached != expected) {
          QStringList names;
          for (QObject* o : catcher.reached) names << o->objectName();
          faults << where + "reached [" + names.join(", ") + "]";
        }
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QString(c.name) + ":\n  " + faults.join("\n  ")));
  }

  // The platform's standard editing keys work in the focused text box of every window, also
  // where one of them is the shortcut of a menu item of the window (the site-list editor's
  // Save As is Ctrl+V, the copy of a picture or a table Ctrl+C): copy and cut with a
  // selection, paste, undo and select all, in the boxes that can be edited; copy and select
  // all in the read-only ones. Such an item runs by its key where no text box has the
  // focus (and, with the focus in a box that has nothing selected, by Ctrl+C:
  // shortcutsRunWhicheverBoxHasTheFocus).
  void editingKeysWorkInTheFocusedBox_data() { table(true); }
  void editingKeysWorkInTheFocusedBox() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeActiveInItsState(c);
    QVERIFY(w);
    const std::vector<WindowShortcut> shortcuts = Shortcuts(w);
    ShortcutCatcher catcher(shortcuts);
    QClipboard* clipboard = QApplication::clipboard();
    QStringList faults;
    // Presses `key` in `box` standing as SetBox(text, from, to) leaves it, the clipboard
    // holding "7"; a fault unless the box then shows `expected` with `selected` selected
    // and the clipboard holds `copied`, and no item of the window ran.
    const auto press = [&](QWidget* box, QKeySequence::StandardKey which, const QString& text, int from, int to,
                           const QString& expected, const QString& selected, const QString& copied) {
      box->setFocus(Qt::OtherFocusReason);
      QCoreApplication::processEvents();  // a box selects its text once it has the focus
      SetBox(box, text, from, to);
      clipboard->setText("7");
      if (which == QKeySequence::Undo) QTest::keyClick(box, Qt::Key_Backspace);
      catcher.reached.clear();
      const QKeyCombination key = FirstKey(which);
      QTest::keyClick(box, key.key(), key.keyboardModifiers());
      const QString where = QKeySequence(key).toString() + " in " + Name(box) + ": ";
      if (BoxText(box) != expected || BoxSelection(box) != selected)
        faults << where + "the box shows \"" + BoxText(box) + "\" with \"" + BoxSelection(box) +
                      "\" selected, not \"" + expected + "\" with \"" + selected + "\"";
      if (clipboard->text() != copied) faults << where + "the clipboard holds \"" + clipboard->text() + "\"";
      QStringList names;
      for (QObject* o : catcher.reached) names << o->objectName();
      if (!names.isEmpty()) faults << where + "reached [" + names.join(", ") + "]";
    };
    for (QWidget* box : TextBoxes(w)) {
      press(box, QKeySequence::SelectAll, "25", 1, 1, "25", "25", "7");
      press(box, QKeySequence::Copy, "25", 0, 1, "25", "2", "2");
      press(box, QKeySequence::Cut, "25", 0, 1, "5", "", "2");
      press(box, QKeySequence::Paste, "2", 1, 1, "27", "", "7");
      press(box, QKeySequence::Undo, "25", 2, 2, "25", "", "7");  // after a Backspace
    }
    for (QWidget* box : ReadOnlyTextBoxes(w)) {
      press(box, QKeySequence::SelectAll, "25", 1, 1, "25", "25", "7");
      press(box, QKeySequence::Copy, "25", 0, 1, "25", "2", "2");
    }
    // With no text box focused, an item on an editing key runs by its key.
    for (const WindowShortcut& s : shortcuts) {
      if (!IsEditingKey(s.key) || !Enabled(s.owner)) continue;
      if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
      catcher.reached.clear();
      QTest::keyClick(w, s.key.key(), s.key.keyboardModifiers());
      if (catcher.reached != QList<QObject*>{s.owner})
        faults << Describe(s) + " with no text box focused did not run";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QString(c.name) + ":\n  " + faults.join("\n  ")));
  }

  // Alt and a letter or digit, pressed with the focus in each box of a window,
  // runs the control that shows that access letter where one can be seen and used, and
  // otherwise does nothing: the letter of a hidden or disabled control, or of none, never
  // types into the box nor changes a list's choice. With Shift as well, or with a letter of
  // another keyboard layout, it types nothing either.
  void altLettersRunTheirControlOrNothing_data() { table(true); }
  void altLettersRunTheirControlOrNothing() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeActiveInItsState(c);
    QVERIFY(w);
    AccessLetterCatcher catcher;
    QStringList faults;
    const QString keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (QPointer<QWidget> box : LetterBoxes(w)) {
      for (const QChar k : keys) {
        const QChar letter = k.toLower();
        const Qt::Key key = Qt::Key(k.unicode());  // Qt::Key_A ... and Qt::Key_0 ... are their characters
        const QSet<QObject*> showing = ControlsShowing(w, letter);
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::AltModifier),
                                                      Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)}) {
          FocusAndFill(box);
          const QString before = LetterBoxState(box);
          catcher.Expect(letter);
          QTest::keyClick(box, key, modifiers);
          const QString menuFault = catcher.CloseMenus();
          // A menu closed gives the window back its activation through the window system,
          // which a loaded machine may deliver late: waited for, not assumed.
          QVERIFY2(box && (QApplication::activeWindow() == w || testing::WaitUntilActive(w)),
                   qPrintable(QString(c.name) + ": Alt+" + k + " closed the box or left the window"));
          const QString after = LetterBoxState(box);
          const QString where = QKeySequence(QKeyCombination(modifiers, key)).toString() + " in " + Name(box) + ": ";
          // A menu that opens takes the focus from the box, which may then check what it holds
          // and put back its last sound text (the plot window's boxes): the letter must still
          // not be typed into it.
          const bool typed = catcher.menu ? after.contains(letter, Qt::CaseInsensitive) &&
                                                !before.contains(letter, Qt::CaseInsensitive)
                                          : after != before;
          if (typed) faults << where + "the box went from \"" + before + "\" to \"" + after + "\"";
          if (!menuFault.isEmpty()) faults << where + menuFault;
          // Alt and the letter runs a control that shows it; with Shift as well, none or such a one.
          QStringList names;
          bool others = false;
          for (QObject* o : catcher.reached) {
            names << Name(o);
            others = others || !showing.contains(o);
          }
          if (others || (modifiers == Qt::AltModifier && catcher.reached.isEmpty() != showing.isEmpty())) {
            QStringList expected;
            for (QObject* o : showing) expected << Name(o);
            faults << where + "reached [" + names.join(", ") + "], not one of [" + expected.join(", ") + "]";
          }
        }
      }
      // A letter of another keyboard layout, which no control of the program shows.
      FocusAndFill(box);
      const QString before = LetterBoxState(box);
      catcher.Expect(QChar(0x0436));
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key(0x0416), QString(QChar(0x0436)), Qt::AltModifier);
      QVERIFY(box);
      if (LetterBoxState(box) != before || !catcher.reached.isEmpty())
        faults << "Alt+\u0436 in " + Name(box) + ": the box went from \"" + before + "\" to \"" + LetterBoxState(box) +
                      "\", reached " + QString::number(catcher.reached.size()) + " controls";
      // AltGr and a key types that key's character, as the character typed alone does: it is
      // no access letter. Under X11 the key comes with the group switch, on Windows as
      // Ctrl+Alt.
      FocusAndFill(box);
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_At, QString("@"), Qt::NoModifier);
      const QString typed = LetterBoxState(box);
      for (const auto& [altGr, name] :
           {std::pair{Qt::KeyboardModifiers(Qt::GroupSwitchModifier), "AltGr (group switch)+@"},
            std::pair{Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier), "AltGr (Ctrl+Alt)+@"}}) {
        FocusAndFill(box);
        catcher.Expect(QChar('@'));
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_At, QString("@"), altGr);
        QVERIFY(box);
        if (LetterBoxState(box) != typed || !catcher.reached.isEmpty())
          faults << QString(name) + " in " + Name(box) + ": the box went to \"" + LetterBoxState(box) + "\", not \"" +
                        typed + "\" as \"@\" typed; reached " + QString::number(catcher.reached.size()) + " controls";
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QString(c.name) + ":\n  " + faults.join("\n  ")));
  }

  // Every stop of a window's Tab cycle, in each of its states, is a control a user can see
  // and use, that shows it has the focus: no hidden, empty or clipped widget, no container
  // (a scroll area, a frame) takes the focus where typed keys change nothing.
  void everyTabStopIsAControlThatShowsTheFocus_data() { table(true); }
  void everyTabStopIsAControlThatShowsTheFocus() {
    QFETCH(int, index);
    const WindowCase c = Cases(true)[static_cast<size_t>(index)];
    QWidget* w = MakeActiveInItsState(c);
    QVERIFY(w);
    const QStringList faults = TabCycleFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(QString(c.name) + ":\n  " + faults.join("\n  ")));
  }

  // A file dialog opens over the window it was asked from, centred and on the screen:
  // the Save of the path-distance table, through the program's own prompts.
  void aSaveDialogOpensCentredOverItsWindow() {
    QtPrompts real;
    UserPrompts* scripted = &Prompts();
    SetPrompts(&real);
    auto* w = new frmMultiLocation;
    made_ = w;
    w->show();
    QVERIFY(testing::WaitUntilActive(w));
    QString problem = "no dialog opened";
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      const QRect area = dialog->screen()->availableGeometry(), frame = dialog->frameGeometry();
      const QPoint off = frame.center() - w->frameGeometry().center();
      problem = off.manhattanLength() <= 4 && area.contains(frame) && frame.topLeft() != area.topLeft()
                    ? QString()
                    : "dialog " + Where(dialog) + ", window " + Where(w);
      dialog->reject();
    });
    w->mnuSave->trigger();
    SetPrompts(scripted);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
};

QTEST_MAIN(EveryWindow)
#include "tst_every_window.moc"
