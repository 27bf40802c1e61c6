#pragma once
// "Display occultation events": the selection criteria that every run over an event file
// applies, the plot magnification and the path offsets, and the commands that start the
// runs. Modeless, opened by the main window's display command; one at a time.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "common/windows/up_down.h"
#include "display/event_reader.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace tarven {

class frmSelectEvent : public QWidget {
  Q_OBJECT
 public:
  explicit frmSelectEvent(QWidget* parent = nullptr);
  ~frmSelectEvent() override;

  // The window while it exists (the main window opens at most one).
  static frmSelectEvent* Instance();

  QGroupBox* Frame1;
  QCheckBox* chkSite;
  QLineEdit* txtLong;
  QLabel* Label2;
  QLineEdit* txtLat;
  QCheckBox* chkDistanceKM;
  QLineEdit* txtKM;
  QCheckBox* chkDistance;
  QLineEdit* txtDistance;
  QCheckBox* chkMag;
  QLineEdit* txtMagDrop;
  QCheckBox* chkDuration;
  QLineEdit* txtDuration;
  QCheckBox* chkDia;
  QLineEdit* txtDia;
  QCheckBox* chkNum;
  QLineEdit* txtNumber;
  QCheckBox* chkName;
  QLineEdit* txtName;
  QCheckBox* chkDate;
  QLineEdit* txtYear;
  UpDown* UpDnYear;
  QComboBox* cmbMonth;
  QComboBox* cmbDay;
  QCheckBox* chkPlanet;
  QComboBox* cmbPlanet;
  QCheckBox* chkTransNeptunian;
  QPushButton* cmdSaveAsDefaults;
  QLineEdit* txtMagAsteroids;
  UpDown* UpDown1;
  QLineEdit* txtMagPlanets;
  QPushButton* cmdPlot;
  QPushButton* cmdLocalSummary;
  QPushButton* cmdGlobalSummary;
  QPushButton* cmdDRPlanets;
  QPushButton* cmdCnvrtXEL;
  QPushButton* cmdExit;
  QPushButton* cmdAbortRead;
  QProgressBar* pBarElements;
  QCheckBox* chkAstrometry;
  QGroupBox* Frame2;
  QPushButton* cmdEnterAstrometry;
  QPushButton* cmdComputeResiduals;
  QPushButton* cmdDisplayResiduals;
  QPushButton* cmdClearOffsets;
  QPushButton* cmdHelp;
  QLineEdit* txtDX;
  QLineEdit* txtErrorX;
  QLineEdit* txtDY;
  QLineEdit* txtErrorY;
  QMenuBar* menuBar;
  QAction* mnuHelp;
  QAction* mnuExit;
  QAction* mnuConvert;

  static constexpr int kHelpTopic = 40030;
  static constexpr int kAstrometryHelpTopic = 40020;

  // The criteria as the controls hold them now.
  SelectionCriteria Criteria() const;

  // A run over the whole event file, as the export, the summaries and the planet list
  // make it: the other run buttons are disabled and "Cancel reading" is shown from start
  // to end; every record is read through the criteria; a damaged record is reported and
  // skipped; `onAccepted` sees each accepted event (false stops the run); pending window
  // events are processed between records and Cancel reading stops the run. Returns false
  // when no file was opened or a run is already going, or when a box the run reads cannot
  // be read as typed (BoxesSound; the object number of an astrometry pair once the pair is
  // chosen, as it comes from the pair's file).
  struct Run {
    OpenElementFileRequest open;
    bool summaryOnly = false;
    std::function<bool(const CurrentEvent&, const ReadEventResult&)> onAccepted;
    // What the run computes for the site of the boxes ("the local summary"), which then
    // may not be blank; "" when the site serves only the test "Visible from".
    std::string siteUse;
  };
  bool RunOverEventFile(const Run& run);
  bool RunInProgress() const;

  // The boxes `use` reads, checked before anything is asked or read (a run, the plot and
  // each of its steps, Save criteria): the site boxes, each one number within -180 to 360
  // (longitude) or -90 to 90 (latitude) degrees, or blank unless `siteUse`, what computes
  // for the site ("the local summary"), or the test "Visible from" ticked (for a run) needs
  // them; then the number boxes of the criteria (CriteriaBoxesProblem). False, with a
  // message naming the box, which gets the focus, when one is not sound.
  bool BoxesSound(CriteriaUse use, std::string_view siteUse = "");

  // Closes the event file and what belongs to it (the path window), hides the progress
  // bar and "Cancel reading".
  void CloseElementFile();

  // Puts the object number and date of an astrometry pair into the number and date boxes
  // (month 1-12, else the blank entry; the day's entry, else the blank one).
  void PresetAstrometryEvent(const std::string& number, const std::string& year, int monthIndex,
                             const std::string& day);
  // The path shift of an astrometry pair (either file; empty: ask) into the offset boxes.
  void DisplayOffsets(const std::string& fileName);

 public slots:
  void cmdPlot_Click();
  void cmdLocalSummary_Click();
  void cmdGlobalSummary_Click();
  void cmdDRPlanets_Click();
  void cmdCnvrtXEL_Click();
  void mnuConvert_Click();
  void cmdEnterAstrometry_Click();
  void cmdComputeResiduals_Click();
  void cmdDisplayResiduals_Click();
  void cmdClearOffsets_Click();
  void cmdAbortRead_Click();
  void cmdSaveAsDefaults_Click();
  void cmdExit_Click();
  void mnuExit_Click();
  void cmdHelp_Click();
  void mnuHelp_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  bool SiteBoxesSound(std::string_view siteUse);
  bool CriteriaBoxesSound(const SelectionCriteria& criteria, CriteriaUse use);
  // BoxesSound with the criteria as `criteria` holds them.
  bool BoxesSound(const SelectionCriteria& criteria, CriteriaUse use, std::string_view siteUse);
  void Form_Activate();
  void CheckClicked(QCheckBox* box, QWidget* focusTo, bool select);
  void MagnificationChanged();
  void BeginRun();
  void EndRun();
  std::vector<QWidget*> RunButtons() const;

  bool formLoading_ = false;
  bool magStepUp_ = true;
  bool snapping_ = false;
  bool plotRun_ = false;  // the plot window's run owns the event file
  bool refused_ = false;  // a box was refused (SiteBoxesSound, CriteriaBoxesSound)
};

}  // namespace tarven
