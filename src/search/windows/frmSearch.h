#pragma once
// The search window: what to search (asteroids of an element file, a range of records
// above a minimum diameter and a faint-star limit, or planets with their moons), the
// dates and the star catalogue. Its search buttons ask for the event file and start the
// search on a worker thread (on all cores), which reports its progress in the window's
// labels, progress bar and list of events found (the window shows them every 50 ms);
// Abort stops it; at the end a status line tells how many events were written. Only one
// search runs at a time: the search commands are disabled while one runs. Shown modeless
// by the main window; Exit hides it with every choice kept, the menu's Exit closes it (it
// opens again with the defaults). Its controls sit in a scroll area, so that on a small
// screen every one can be reached.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "elements/one_off.h"
#include "search/asteroid_event.h"
#include "search/windows/search_boxes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;

namespace tarven {

class SearchRun;
class UpDown;

class frmSearch : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStartHelpTopic = 40140;
  static constexpr int kHelpTopic = 40160;
  static constexpr int kAppulseHelpTopic = 40163;
  static constexpr const char* kCaption = "Find occultations    [and planetary appulses]";
  static constexpr const char* kAppulsesOnlyCaption = "Find appulses of planets with stars";

  explicit frmSearch(QWidget* parent = nullptr);
  ~frmSearch() override;

  // Shows the window (creating it when none is open) and brings it to the front.
  static frmSearch* ShowModeless(QWidget* parent = nullptr);
  // The open window, or nullptr.
  static frmSearch* Current();

  // GetDates: the search dates from the six date boxes into SearchStartJD and
  // SearchEndJD; with check10Days the dates go to the 10-day grid of the ephemeris file
  // and are widened by 20 days (a span that holds the dates typed); the boxes keep the
  // dates as typed. False, after a message naming the date and with the box at fault
  // shown, when the boxes make no date or the end date lies before the start date.
  bool GetDates(bool check10Days);

  // GetOutputFile: the event file of a search, chosen in the output-file dialog and
  // remembered in the settings. False when the dialog was cancelled.
  bool GetOutputFile(std::string& fileName, bool appulses);

  // The appulse-only form of the window (the command line "Appulses"): planets and
  // appulses only, no one-off star, no PPM catalogue.
  void PrepareAppulsesOnly();
  // Shows the appulse-only window modal; returns when it is hidden or closed (a search
  // still running is aborted first).
  static void RunAppulsesOnly(QWidget* parent = nullptr);

  bool SearchRunning() const { return running_; }
  // Worker threads of the asteroid search: 0 (one per core) unless a benchmark asks for
  // fewer.
  int searchThreads = 0;
  // Lets the window process its events until the running search has ended (tests and
  // unattended runs); returns at once when none runs.
  void WaitForSearch();

  // Mode and frames.
  QRadioButton* optAsteroids;
  QRadioButton* optPlanets;
  QLabel* lblJPL;
  QGroupBox* fraCriteria;
  std::array<QRadioButton*, 2> optElements;
  QPushButton* cmdFirst;
  QLabel* lblFirst;
  QPushButton* cmdLast;
  QLabel* lblLast;
  QPushButton* cmdSingle;
  QPushButton* cmdAll;
  QPushButton* cmdDiameter;
  QLabel* lblDia;
  QLineEdit* txtMagLimit;
  QPushButton* cmdSearchAsteroids;
  QGroupBox* fraPlanets;
  QComboBox* cboPlanets;
  QCheckBox* chkSearchAll;
  std::array<QRadioButton*, 2> optAppulses;
  QGroupBox* fraOccultations;
  QCheckBox* chkPlanet;
  QCheckBox* chkMoons;
  QPushButton* cmdSetMoons;
  QPushButton* cmdSearchPlanets;
  QGroupBox* fraAppulses;
  QLineEdit* txtAppulseMag;
  QLineEdit* txtAppulseSep;
  QPushButton* cmdAppulses;
  // Dates.
  QLineEdit *txtY1, *txtM1, *txtD1, *txtY2, *txtM2, *txtD2;
  QPushButton *cmdThisYear, *cmdNextYear, *cmdYear, *cmdMonth;
  // Catalogues.
  QRadioButton *optTycho, *optGoffin, *optPPM, *optPluto;
  QGroupBox* fraEarthDist;
  QRadioButton* optSpecial;
  QLineEdit* txtEarthDist;
  UpDown* UpDown1;
  QPushButton* cmdEditSpecial;
  QCheckBox* chkExpandedMiss;
  // Run.
  QPushButton* cmdAbort;
  QPushButton* cmdExit;
  QProgressBar* pBarSearch;
  QLabel* lblEvents;
  QListWidget* lstFound;
  QLabel *lblDate, *lblCurrentStar, *lblCurrentFile;
  QLabel* lblSearchResult;  // the status line: how the last search ended, events written
  QMenuBar* menuBar;
  QScrollArea* scrollArea;  // holds every control below the menu bar
  QAction* mnuHelp;
  QAction* mnuExit;

 signals:
  // A search started from the window has ended (its display is reset).
  void SearchEnded();

 public slots:
  void optElements_Click(int index);
  void optAsteroids_Click();
  void optPlanets_Click();
  void optAppulses_Click(int index);
  void cboPlanets_Click();
  void chkSearchAll_Click();
  void optCatalogue_Click();
  void optSpecial_Click();
  void cmdThisYear_Click();
  void cmdNextYear_Click();
  void cmdYear_Click();
  void cmdMonth_Click();
  void cmdFirst_Click();
  void cmdLast_Click();
  void cmdSingle_Click();
  void cmdAll_Click();
  void cmdDiameter_Click();
  void cmdSearchAsteroids_Click();
  void cmdSearchPlanets_Click();
  void cmdAppulses_Click();
  void cmdAbort_Click();
  void cmdEditSpecial_Click();
  void cmdSetMoons_Click();
  void cmdExit_Click();
  void mnuExit_Click();
  void mnuHelp_Click();

 signals:
  void Hidden();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Build();
  void Load();
  // Count of qualifying records and the diameter label; with `tell`, the message of an
  // element file that cannot be used.
  void Recount(bool tell = false);
  // The element file in use, counted and all its records selected afresh (as when it is
  // chosen); with `tell`, the message of a file that cannot be used is shown. The labels
  // follow the file: the window looks again when it is activated and the file has changed.
  void FollowElementFile(bool tell);
  // The element file changed on disk while the window was away (the editor saved it): the
  // asteroids chosen keep their place where both are still in the file; otherwise all
  // records are selected and a message says so. A whole-file choice stays the whole file.
  void ElementFileChanged();
  // Select All; with `tell`, the message of a file that cannot be used.
  void SelectAll(bool tell);
  // The range chosen, with its labels (as the element file holds them).
  void SetRange(int32_t first, int32_t last, const std::string& firstLabel, const std::string& lastLabel);
  // What the window last saw of the element file in use (its name, length and time).
  std::string ElementFileState() const;
  // Before and after a run: the run display and the search commands.
  void BeginRun();
  void EndRun();
  // Runs `search` on the worker thread; it returns the status line. EndRun follows.
  void StartRun(std::function<std::string(SearchProgress&)> search);
  void RunFinished(const std::string& status);
  // Shows what the running search reported since last time.
  void ShowRunProgress();
  void SelectFirstAvailableCatalogue();
  void SetEndAfterStart(int months);
  void ApplyPlanetRule();
  int SelectedPlanet() const;
  // The planets of a planet search or appulse search: the chosen one, or 1 to 9 with
  // "Search ALL".
  void PlanetRange(int16_t& first, int16_t& last) const;
  // The one-off star picker (frmOneOff in its picking mode); false when the choice was
  // aborted.
  bool PickOneOffStar(OneOffStar& star);
  void SetAsteroidMode(bool asteroids);
  // The Earth radii box of the one-off star's searches, as it is checked.
  NumberBox EarthRadiiBox() const;
  // The asteroids chosen: false, after a message, when the first comes after the last (or
  // the element file holds none).
  bool AsteroidRangeSound() const;

  bool running_ = false;
  std::string elementFileSeen_;
  std::string firstLabel_, lastLabel_;  // of the asteroids chosen
  bool wholeFileChosen_ = true;         // Select All (or the file just chosen)
  bool closeAfterRun_ = false;
  std::thread runThread_;
  std::shared_ptr<SearchRun> run_;
  QTimer* runTimer_ = nullptr;
  uint64_t shownVersion_ = 0, shownFoundVersion_ = 0;
};

}  // namespace tarven
