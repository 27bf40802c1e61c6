#pragma once
// "Record Observations": the event's details, one observer's report fields and the list
// of the report's observation lines; report files are opened and saved here, and the
// plot window opens and closes with it.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/prompts.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"
#include "observations/observation_line.h"
#include "observations/record_boxes.h"
#include "observations/report_header.h"
#include "observations/star_lookup.h"
#include "observations/windows/frmRecordSummary.h"
#include "observations/windows/plot_link.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace tarven {

class frmWGS84;

class frmRecordObservation : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window and runs its loading (Form_Load).
  explicit frmRecordObservation(QWidget* parent = nullptr);
  ~frmRecordObservation() override;

  // ---- Public variables -------------------------------------------------------------
  float GeocentricX = 0, GeocentricY = 0;  // km, offset of the fitted centre
  int NumberOfChords = 0;                  // plain chords of the last reduction
  bool DataEdited = false;                 // observer lines changed since the report was started or loaded
  std::string LastEdited;                  // last-change date of the report last decoded

  // Today's date; tests give a fixed one.
  std::function<CivilDate()> Today;

  // ---- Public operations ------------------------------------------------------------
  // Columns 4-149 of a line from the observer fields (and the fields it converts, shown).
  std::string EncodeObservation();
  // The observer fields from the selected line.
  void DecodeObservation();
  void EncodeHeader();
  void EncodeHeader2();
  void EncodeHeader3();
  void DecodeHeader();
  // Converts a report of the oldest layout whose event line is in Header1; `rest` holds
  // the file's further lines.
  void DecodeOld(const std::vector<std::string>& rest);
  // The event fields as they stand in the boxes and lists.
  EventFields GatherEventFields() const;
  // Replaces observer line `index` (a correction from another window): the report counts
  // as changed, and the observer fields follow when the line is the one selected.
  void ReplaceLine(int index, const std::string& line);
  // The observer fields as they stand in the boxes and lists.
  ObserverFields GatherObserverFields() const;
  // The chosen entry of the datum list (0 WGS84 .. 5 "?"), -1 when none is.
  int DatumEntry() const;
  // True, after the box was refused naming it and saying `outcome` ("Nothing has been
  // written."), when `problem` is one: the box (of this window, or a fit box of the plot
  // window) then has the focus (tarven::RefuseBox).
  bool RefuseBox(const BoxProblem& problem, const std::string& outcome);
  // The event boxes (their letters, then their values) and the plot window's fit boxes, as
  // the report's header lines hold them, then the observer lines' times (ListedTimesRefused),
  // before a report is saved or written to the historical file (RefuseBox).
  bool ReportBoxesRefused(const std::string& outcome);
  // The first observer line whose D or R time is neither whole nor empty (a report or an
  // event read so), refused: the line shown in the observer's boxes and its first empty
  // time box given the focus, or, where the boxes hold an observer typed and not yet added
  // or replaced, the list given the focus.
  bool ListedTimesRefused(const std::string& outcome);
  // Tells the observer lines of the report or event just shown whose time is neither whole
  // nor empty, and what the reduction reads them as (PartialTimesNotice).
  void TellPartialTimes();
  // The observer's texts (name, free text) holding letters a report cannot store, refused
  // naming the box before a line is added or replaced.
  bool ObserverLettersRefused(const std::string& outcome);
  // The first list that takes typed text whose text is none of its entries (a line or a
  // header line holds the entry's code, so such a text would be saved as another entry):
  // of the event (the catalogue, which must name one; the planet and moon of a planet's
  // report) or of the observer (datum, telescope, method, time source, conditions, plot
  // code; an empty text is their "no choice").
  BoxProblem EventListsProblem() const;
  BoxProblem ObserverListsProblem() const;

  // Star lookups by Tycho-2 identifier and by UCAC2 number, into the star boxes.
  void getTycho2();
  void getUCAC2();
  // Shows the magnitude drop of the star and object magnitudes, or hides it.
  void MagDrop();
  // The site conversion window while it is loaded.
  frmWGS84* WGS84Window() const;

  PlotWindowLink& PlotWindow() { return *plot_; }
  // Sizes the window to its screen's available area and places it with the plot window:
  // side by side where both fit, else the record window as its screen size asks (centred
  // on a large screen, at the top left corner on a small one) over the plot window.
  void PlaceWindows();

  // ---- State (read by tests and the historical file) --------------------------------
  const std::string& Header1() const { return header1_; }
  const std::string& Header2() const { return header2_; }
  const std::string& Header3() const { return header3_; }
  const std::string& ReportFileName() const { return reportFileName_; }
  bool UnsavedChanges() const { return unsavedChanges_; }
  bool SaveCancelled() const { return saveCancelled_; }
  bool HistoricalLengthError() const { return historicalLengthError_; }
  int LoadedHistoricalRecord() const { return loadedHistoricalRecord_; }
  int64_t ImpliedHistoricalLength() const { return impliedHistoricalLength_; }
  // The summary window once a summary was listed.
  frmRecordSummary* SummaryWindow() const { return summary_; }
  bool IsUnloaded() const { return unloaded_; }
  // What the report shown is called, as the captions of both windows show it: the name
  // without its folder of its report file, or the historical event ("433 Eros"); empty
  // after New.
  const QString& ReportTitle() const { return reportTitle_; }
  // The observer lines in list order.
  std::vector<std::string> Lines() const;

  // ---- Controls ---------------------------------------------------------------------
  // Event details.
  QLineEdit *txtYear, *txtMonth, *txtDay, *txtHr;
  QComboBox* cmbCatalogue;
  QLineEdit *txtHipparcos, *txtTycho1, *txtTycho2, *txtTycho3, *txtStar;
  QPushButton* cmdStar;
  QLineEdit *txtRAH, *txtRAM, *txtRAS, *txtDD, *txtDM, *txtDS, *txtStarMag;
  std::array<QRadioButton*, 2> optObject;
  QLineEdit *txtAsteroidNo, *txtAsteroid;
  QFrame* fraPlanets;
  QComboBox *cmbPlanet, *cmbMoon;
  QPushButton* cmdGetAsteroid;
  QLineEdit *txtParallax, *txtDia, *txtAsterMag;
  QLineEdit *txtDRA, *txtDDec, *txtDRA2, *txtDDec2;
  QComboBox* cmbHistorical;
  QLabel* lblHistorical;
  std::array<QRadioButton*, 4> optSort;
  QLabel* lblMagDrop;
  QLabel* txtAxes = nullptr;  // the solution text (the plot window writes it)
  // Observer list.
  QListWidget* lstObs;
  QPushButton* cmdFontSize;
  QPushButton *cmdDelete, *cmdUp, *cmdDown, *cmdReNumber, *cmdAdd, *cmdEdit;
  // Observer details.
  QLineEdit* txtName;
  std::array<QRadioButton*, 3> optFormat;
  QLineEdit *txtLongD, *txtLongM, *txtLongS, *txtLatD, *txtLatM, *txtLatS;
  QWidget* fraDms = nullptr;  // the dms boxes, under the dm.m and d.dd frames
  QFrame* fraDMdec;
  QLineEdit *txtLongDDecM, *txtLongMDecM, *txtLatDDecM, *txtLatMDecM;
  QFrame* fraDecDeg;
  QLineEdit *txtLongDecDeg, *txtLatDecDeg;
  QLineEdit *txtAlt, *txtAltFeet;
  std::array<QRadioButton*, 2> optHeight;
  QComboBox* cmbDatum;
  QPushButton* cmdWGS84;
  QLineEdit* txtAperture;
  QComboBox* cmbTelescope;
  // The observer's event.
  QLineEdit *txtTdH, *txtTdM, *txtTdS, *txtErrorD, *txtPEd;
  QLineEdit *txtTrH, *txtTrM, *txtTrS, *txtErrorR, *txtPEr;
  QComboBox *cmbWeightD, *cmbWeightR;
  QCheckBox *chk2nd, *chkMiss, *chkCloudy, *chkPredicted;
  QComboBox *cmbEvent, *cmbTime, *cmbStability, *cmbTransparency, *cmbPlotCode;
  QLineEdit *txtText, *txtSlide;

  // Menus.
  QMenu* mnuFile;
  QAction *mnuNew, *mnuOpen, *mnuSave, *mnuSaveAs, *mnuUpdate, *mnuAdd;
  QAction *mnuHistoricalSummary, *mnuDoubleSummary, *mnuPositionSummary, *mnuReIndex, *mnuSortHistorical,
      *mnuBMPfiles;
  QMenu* mnuSort;
  QAction *mnuSortByNumber, *mnuSortByName, *mnuSortByDistance;
  QAction* mnuPlot;
  QMenu* mnuHelp0;
  QAction *mnuHelp, *mnuHelpFileFormat, *mnuHelpFresnel;
  QAction* mnuExit;

 public slots:
  void Form_Load();
  void Form_Activate();
  void mnuNew_Click();
  // The menu's New: first asks to save a changed report (as closing does), then New.
  void NewAfterAsking();
  void mnuOpen_Click();
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void mnuPlot_Click();
  void mnuExit_Click();
  void mnuHelp_Click();
  void mnuHelpFileFormat_Click();
  void mnuHelpFresnel_Click();
  void mnuSortByNumber_Click();
  void mnuSortByName_Click();
  void mnuSortByDistance_Click();
  void cmdAdd_Click();
  void cmdEdit_Click();
  void cmdDelete_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdReNumber_Click();
  void cmdFontSize_Click();
  void lstObs_Click();
  void optFormat_Click(int index);
  void optHeight_Click(int index);
  void optObject_Click(int index);
  void cmbCatalogue_Click();
  void cmbPlanet_Click();
  void cmdStar_Click();
  void cmdGetAsteroid_Click();
  void cmdWGS84_Click();
  void chk2nd_Click();
  void chkMiss_Click();
  void chkCloudy_Click();
  void chkPredicted_Click();
  // The historical file.
  void optSort_Click(int index);
  void cmbHistorical_Click();
  void mnuAdd_Click();
  void mnuUpdate_Click();
  void mnuSortHistorical_Click();
  void mnuReIndex_Click();
  void mnuHistoricalSummary_Click();
  void mnuDoubleSummary_Click();
  void mnuPositionSummary_Click();
  void mnuBMPfiles_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  // The window's size: the whole form, or as much of it as the available area holds.
  void FitToScreen();
  // Tab and Enter move through the controls in the form's reading order.
  void SetReadingOrder();
  void SetFileMode();
  void SetHistoricalMode();
  // Rebuilds the index, clears the window (New) and fills the list by date; `fromMenu`:
  // a missing historical file is reported.
  void ReIndex(bool fromMenu);
  // The last steps of loading: the list by date, an unclosed last event closed, the file
  // checked and its length against its index.
  void CheckHistoricalFile();
  // True, after saying why and what to do, when the historical file failed the check at
  // loading, or its last event is found unclosed now and the user does not let it be
  // closed as the check at loading closes it: then `command` (Add, Update, the re-sort,
  // the re-index) does not run.
  bool RefusedForDamagedFile(const std::string& command);
  void ListSummary(SummaryKind kind);
  // Sizes the historical list's popup to its lines.
  void FitHistoricalPopup();
  // The event details and the fit as the report's first two header lines store them (the
  // dates written and changed aside).
  std::string ReportState() const;
  // The report as it stands was started, opened, saved or chosen: nothing of it is unsaved.
  void MarkKept();
  // The observer list, the event details or the fit changed since the report was kept.
  bool ReportChanged() const;
  // The observer's boxes as they stand are the line selected, an emptied form or a line
  // just added or replaced: nothing typed into them is lost when they change.
  void KeepObserverFields();
  // The observer's boxes hold what was typed and not yet added to the list or replaced in
  // it: Add or Replace would refuse it, or make another line of it than of the boxes as they
  // were kept (a blank after the name, a decimal the seconds do not keep, asks nothing).
  bool ObserverTyped() const;
  // The line Add or Replace would make of the observer's boxes (without its record number);
  // none where they would refuse them.
  std::optional<std::string> ObserverLine() const;
  // Asks first whether the observer's details typed may be dropped (MayDropChanges); then
  // "Do you want to save the data" when the report changed, Yes running Save As. False when
  // the report must stay: No to the first question, Cancel, or Save As cancelled.
  bool MayDiscardReport();
  // Shows the observer fields.
  void ShowObserverFields(const ObserverFields& f);
  // Empties the observer fields for the next observer (after Add).
  void ClearObserverFields();
  // The observer's lists (datum, telescope, time, stability, transparency) and ticks as a
  // new report has them.
  void ResetObserverChoices();
  void ShowSiteFields(const ObserverFields& f);
  void ShowEventFields(const EventFields& e);
  // Selects list line `index` as a click would (decodes it and sets the captions).
  void SelectLine(int index);
  void SetLines(const std::vector<std::string>& lines);
  void AppendLine(const std::string& line);
  void MarkChanged();
  void FlagBoxClicked(QCheckBox* box);
  // Saves to `reportFileName_`, asking for a name when there is none; false when the
  // report was not written.
  bool Save();
  // Reads the report file at `path` into the window (file mode); false, after saying why,
  // when it cannot be read as a report, the report shown then unchanged.
  bool OpenReportFile(const std::string& path);
  // Shows the historical event of list item `index`, read as `event` (historical mode).
  void ShowHistoricalEvent(int index, const HistoricalEvent& event);
  // The text list item `index` names its event by (index columns 1-35), as the file holds
  // it: the item's own text, or what this window's Update wrote over it since the index
  // was last rebuilt.
  std::string ListedItemText(int index) const;
  // Shows again what the window showed: the historical event of `record` (list item
  // `item`), else the report file `file`, else a new report.
  void ShowAgain(int record, int item, const std::string& file);
  // Asks, after `why` (which ends where the question follows), whether to re-index the
  // historical file, and does so on Yes.
  void OfferReIndex(const std::string& why, Icon icon);
  // Notes the historical file's bytes as the list is read from the index.
  void NoteListedFile();
  // The start of a message on listed events the file no longer holds where the list says:
  // that the file changed since the list was read, or, when its bytes are those it held
  // then, that the index no longer matched the file when the list was read.
  std::string NotWhereListed(const std::string& what) const;
  std::string ChooseReportFile(bool forSaving);
  void SetCaptionFromFile(const std::string& path);
  // The captions name `title` (ReportTitle); an empty one gives the window's own caption.
  void SetReportTitle(const QString& title);
  void ShowHelpTopic(int topic);
  void getHipparcos();
  EventDateTexts EventDate() const;
  // Fills the star boxes from a lookup, or shows its message.
  void ShowStarLookup(const StarLookupResult& result);

  std::unique_ptr<PlotWindowLink> plot_;
  QScrollArea* scrollRecord_ = nullptr;
  std::string header1_, header2_, header3_;
  std::string reportFileName_;
  bool unsavedChanges_ = false;
  std::string keptState_;  // ReportState() when the report was last kept
  QGroupBox* fraEdit_ = nullptr;  // "Add / Edit   Observations": the observer's boxes
  QStringList observerKept_;      // BoxesState(fraEdit_) when they were last kept
  std::optional<std::string> observerLineKept_;  // ObserverLine() then
  QString reportTitle_;
  bool saveCancelled_ = false;
  bool historicalLengthError_ = false;
  std::string historicalDamage_;  // what the check at loading found wrong with the file
  int loadedHistoricalRecord_ = 0;
  // The report was read from a file of the oldest layout (which has no diameter) and not
  // saved since.
  bool fromOldestLayout_ = false;
  // The event boxes as the report or historical event shown was read into them; none for a
  // report begun in the window. A box that still holds what was read is saved as it was read
  // (EventFieldsProblem).
  std::optional<EventFields> eventAsRead_;
  int shownHistoricalItem_ = -1;  // the historical list's item last loaded
  int64_t impliedHistoricalLength_ = 0;
  // The historical file's size and CRC-32C when the list was last read from the index; none
  // when it could not be read.
  std::optional<std::pair<size_t, uint32_t>> listedFileState_;
  // The held historical event as it was read from the file or as this window's Update last
  // wrote it: Update writes only over the event as it stands there.
  HistoricalEvent heldEvent_;
  // The list texts (index columns 1-35) of the events that this window's Update rewrote
  // since the index was last rebuilt, by record: the list shows a changed date or object
  // only after the next re-index.
  std::map<int, std::string> updatedItems_;
  QPointer<frmRecordSummary> summary_;
  bool unloaded_ = false;
  // The report file dialog's start folder and last chosen file.
  std::string dialogFolder_;
  std::string dialogFile_;
  int helpTopic_ = 40120;
  QPointer<frmWGS84> wgs84_;
};

}  // namespace tarven
