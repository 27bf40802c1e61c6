// The record window's commands of the historical observations file: the list of its
// events in four orders, choosing an event, Add, Update, the re-sort and the re-index,
// the length check at loading, the summaries and the pictures of the fitted events.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "common/crc32c.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/qt_prompts.h"
#include "observations/historical_file.h"
#include "observations/observation_line.h"
#include "observations/report_text.h"
#include "observations/windows/frmRecordObservation.h"
#include "observations/windows/frmRecordSummary.h"

namespace tarven {

namespace {

const char* const kNoFileYet =
    "There is no file of historical observations yet (\\asteroid\\Observations.dat).\n"
    "It is created when the first report is added to it (File menu, Add to Historical file).";

// What to do about a damaged historical file.
const char* const kMendAdvice =
    "Mend the file first: in a text editor, make every line at most 149 characters long (split lines that were "
    "joined, complete or remove a line cut short) and end the last event with a line of 149 blanks, or put back a "
    "whole copy such as Observations.dat.bak; then close this window and open it again.";

// What the repair of an unclosed last event did.
std::string ClosedMessage(const std::filesystem::path& path, const std::filesystem::path& backup) {
  return "The last event of the historical file " + DisplayName(path) +
         " was not closed by its blank line.\n\nA line of 149 blanks has been added after it, so that an event "
         "added or sorted after it stays apart. The file as it was is kept as " +
         DisplayName(backup) + ".";
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// What to do about a damaged event.
const char* const kMendLine = "A damaged line must be mended in a text editor first";

// The size and CRC-32C of a file's bytes; none when it cannot be read.
std::optional<std::pair<size_t, uint32_t>> BytesState(const std::filesystem::path& path) {
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return std::nullopt;
  return std::make_pair(text->size(), Crc32c(*text));
}

}  // namespace

// ---- The list ------------------------------------------------------------------------------

void frmRecordObservation::optSort_Click(int index) {
  const HistoricalList list = OrderHistoricalIndex(ReadFile(HistoricalIndexPath()).value_or(""), index);
  if (!list.problems.empty()) {
    std::string text = "Some lines of the index of the historical file cannot be read; their events are not listed:" +
                       ListedLines(list.problems);
    text += "\n\nRe-index the historical file (File menu) to rebuild the index from the file.";
    Prompts().Message(text, "", Icon::Warning);
  }
  impliedHistoricalLength_ = list.impliedLength;
  NoteListedFile();
  {
    QSignalBlocker block(cmbHistorical);
    cmbHistorical->clear();
    for (const HistoricalListItem& item : list.items) cmbHistorical->addItem(QLatin1Text(item.text), item.record);
    cmbHistorical->setCurrentIndex(-1);
    cmbHistorical->setEditText(QString());
  }
  shownHistoricalItem_ = -1;
  FitHistoricalPopup();
  QString label = "Historical Observations : " + QString::number(list.items.size()) + " events";
  // On first use there is no file yet: that is normal, and the label says so.
  if (!Exists(HistoricalFilePath())) label += "  (no file yet)";
  lblHistorical->setText(label);
}

void frmRecordObservation::FitHistoricalPopup() {
  // The popup as wide as its widest line beside its scroll bar, rows with room around the
  // text, and its visible rows whole.
  auto* view = qobject_cast<QListView*>(cmbHistorical->view());
  if (!view) return;
  view->setSpacing(1);
  const QFontMetrics fm(view->font());
  int widest = 0;
  for (int i = 0; i < cmbHistorical->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(cmbHistorical->itemText(i)));
  const int frame = 2 * view->frameWidth();
  view->setMinimumWidth(widest + frame + view->verticalScrollBar()->sizeHint().width() + 2 * fm.averageCharWidth());
  const int rows = std::min(cmbHistorical->count(), cmbHistorical->maxVisibleItems());
  view->setMinimumHeight(rows > 0 ? rows * (view->sizeHintForRow(0) + 2 * view->spacing()) + frame : 0);
}

void frmRecordObservation::SetHistoricalMode() {
  mnuOpen->setEnabled(false);
  mnuSave->setEnabled(false);
  mnuUpdate->setVisible(!historicalLengthError_);
  mnuAdd->setVisible(false);
  cmdAdd->setVisible(false);
  cmdDelete->setVisible(false);
}

void frmRecordObservation::cmbHistorical_Click() {
  const int index = cmbHistorical->currentIndex();
  if (index < 0) return;
  const int record = cmbHistorical->itemData(index).toInt();
  // The event is read and checked before anything of the window changes. When it is not
  // shown, the report shown stays, and so does the list's choice of it.
  const auto keepShown = [this] {
    QSignalBlocker block(cmbHistorical);
    cmbHistorical->setCurrentIndex(shownHistoricalItem_);
    if (shownHistoricalItem_ < 0) cmbHistorical->setEditText(QString());
  };
  const std::filesystem::path path = HistoricalFilePath();
  const std::string name = path.filename().string();
  std::string error, elsewhere;
  std::optional<HistoricalEvent> ev;
  bool damaged = false;
  if (const std::optional<HistoricalLines> file = ReadHistoricalLines(path, &error)) {
    // The list was read from the index once; the file may have been changed since from
    // outside, and another event (or none) stand at the item's record. A damaged event
    // there is named as damage, whatever the list says.
    ListedEventCheck check = CheckListedEvent(*file, record, ListedItemText(index), name);
    if (check.Held()) ev = ReadHistoricalEvent(*file, record, name, &error);
    if (check.state == ListedEventState::Elsewhere) elsewhere = std::move(check.why);
    if (check.state == ListedEventState::Damaged) error = std::move(check.why);
    damaged = !ev && elsewhere.empty();
  }
  if (!elsewhere.empty()) {
    keepShown();
    OfferReIndex(NotWhereListed("it no longer holds the event chosen where the list says.") + "\n" + elsewhere + "\n\n",
                 Icon::Warning);
    return;
  }
  if (ev && !MayDiscardReport()) {
    keepShown();
    return;
  }
  if (!ev) {
    keepShown();
    Prompts().Message("The event cannot be read from the historical file.\n" + error +
                          (damaged ? "\n\n" + std::string(kMendLine) + "; then choose the event again." : ""),
                      "", Icon::Error);
    return;
  }
  ShowHistoricalEvent(index, *ev);
  TellPartialTimes();  // as the event is chosen, not when it is shown again
}

std::string frmRecordObservation::ListedItemText(int index) const {
  const int record = cmbHistorical->itemData(index).toInt();
  if (const auto updated = updatedItems_.find(record); updated != updatedItems_.end()) return updated->second;
  return Latin1Text(cmbHistorical->itemText(index));
}

void frmRecordObservation::ShowHistoricalEvent(int index, const HistoricalEvent& event) {
  SetHistoricalMode();
  fromOldestLayout_ = false;
  DataEdited = false;
  loadedHistoricalRecord_ = event.record;
  shownHistoricalItem_ = index;
  heldEvent_ = event;
  lstObs->clear();
  header1_ = event.header1;
  header2_ = event.header2;
  header3_ = event.header3;
  DecodeHeader();
  plot_->HistoricalEventChosen();
  for (const std::string& l : event.lines) AppendLine(l);
  if (event.secondStar) {
    plot_->ShowMultipleStar();
    plot_->MakeLabel();
  }
  if (lstObs->count() > 0)
    SelectLine(0);
  else
    ClearObserverFields();  // nothing of another report's observer stays
  lstObs->setFocus();
  unsavedChanges_ = false;
  {
    QSignalBlocker block(cmbHistorical);
    cmbHistorical->setCurrentIndex(index);
  }
  SetReportTitle(QLatin1Text(Trim(PaddedColumns(Latin1Text(cmbHistorical->itemText(index)), 11, 21))));
  plot_->Show();
  MarkKept();
  raise();
  activateWindow();
}

// ---- Add and Update --------------------------------------------------------------------------

bool frmRecordObservation::RefusedForDamagedFile(const std::string& command) {
  const std::filesystem::path path = HistoricalFilePath();
  if (historicalLengthError_) {
    Prompts().Message(command + " is not possible: the historical file " + DisplayName(path) +
                          " failed its check when this window opened.\n" + historicalDamage_ +
                          "\n\nThe file and its index are left as they are. " + kMendAdvice,
                      "", Icon::Error);
    return true;
  }
  // The file may have changed since the window opened: a last event left unclosed is
  // offered the repair of the check at loading (other damage the command itself names).
  if (!LastEventUnclosed(ReadFile(path).value_or(""))) return false;
  const Answer a = Prompts().Question(
      command + " needs the last event of the historical file " + DisplayName(path) +
          " closed by its blank line, which it lacks (the file was changed since this window opened): an event "
          "written after it would join it.\n\nClose it now with a line of 149 blanks? The file as it is is kept as " +
          DisplayName(RepairBackupPath(path)) + ".",
      "", Icon::Warning, Buttons::YesNo, Answer::Yes);
  if (a != Answer::Yes) return true;
  std::string error;
  std::filesystem::path backup;
  if (CloseLastHistoricalEvent(path, &error, &backup) != HistoricalFileOutcome::Done) {
    Prompts().Message("The last event of the historical file could not be closed.\n" + error +
                          "\n\nNothing has been written. " + kMendAdvice,
                      "", Icon::Error);
    return true;
  }
  return false;
}

void frmRecordObservation::mnuAdd_Click() {
  if (lstObs->count() == 0) return;
  if (RefusedForDamagedFile("Adding the report to the historical file")) return;
  if (ReportBoxesRefused("Nothing has been written to the historical file.")) return;
  const Answer a = Prompts().Question(
      "You have asked to add the displayed event to the file of Historical Observations.\n\n"
      "You should only do this if you are sure that all observations have been received.\n\n"
      "Note that reports for 'Clouded Out' observers are NOT added to the file.",
      "", Icon::Warning, Buttons::OKCancel, Answer::Cancel);
  if (a != Answer::OK) return;
  std::vector<std::string> lines = Lines();
  if (AllNotSeen(lines)) {
    Prompts().Message("There are no valid observations to be added to the file", "", Icon::Warning);
    return;
  }
  // Lines of another length are made 149 characters long in the list too.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() == kObservationLineLength) continue;
    lines[i] = NormalisedLine(lines[i]);
    lstObs->item(static_cast<int>(i))->setText(QLatin1Text(lines[i]));
  }
  EncodeHeader();
  EncodeHeader2();
  EncodeHeader3();
  const std::filesystem::path path = HistoricalFilePath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string error;
  if (!AppendHistoricalEvent(path, header1_, header2_, header3_, lines, &error)) {
    Prompts().Message("The report could not be added to the historical file " + DisplayName(path) + ".\n" + error,
                      "", Icon::Error);
    return;
  }
  ReIndex(false);
}

void frmRecordObservation::mnuUpdate_Click() {
  const int record = loadedHistoricalRecord_;
  if (record == 0) {
    Prompts().Message("No event of the historical file is shown: choose one in the Historical Observations list "
                      "first.\n\nNothing has been written to the historical file.",
                      "", Icon::Information);
    return;
  }
  if (RefusedForDamagedFile("Updating the historical record")) return;
  if (ReportBoxesRefused("Nothing has been written to the historical file.")) return;
  const std::string before1 = header1_, before2 = header2_, before3 = header3_;
  EncodeHeader();
  EncodeHeader2();
  EncodeHeader3();
  std::string error;
  const std::vector<std::string> lines = Lines();
  const UpdateOutcome outcome =
      UpdateHistoricalEvent(HistoricalFilePath(), heldEvent_, header1_, header2_, header3_, lines, &error);
  if (outcome == UpdateOutcome::Written) {
    heldEvent_ = HeldAsWritten(record, header1_, header2_, header3_, lines);
    // The list names the event by its index line until the next re-index: choosing it
    // again finds it as written (the item's text of the block just written).
    updatedItems_[record] =
        HistoricalIndexLine(header1_, static_cast<int>(lines.size()), record).substr(0, 35);  // columns 1-35
    // The changes are kept in the file the event came from.
    unsavedChanges_ = false;
    MarkKept();
    return;
  }
  header1_ = before1;
  header2_ = before2;
  header3_ = before3;
  if (outcome == UpdateOutcome::Failed) {
    Prompts().Message("The historical file could not be updated.\n" + error + "\nThe file is unchanged.", "",
                      Icon::Error);
    return;
  }
  // The event was changed in the file since it was shown (a text editor, a checkout, another
  // copy of the program): Update would write over that change.
  constexpr const char* kNotWritten = "Nothing was written: Update writes only over the event as it was shown.";
  const std::filesystem::path path = HistoricalFilePath();
  const std::string name = path.filename().string();
  const std::optional<HistoricalLines> file = ReadHistoricalLines(path, nullptr);
  const ListedEventCheck check =
      file && shownHistoricalItem_ >= 0 && shownHistoricalItem_ < cmbHistorical->count()
          ? CheckListedEvent(*file, record, ListedItemText(shownHistoricalItem_), name)
          : ListedEventCheck{};
  // A change that left a line of the event damaged is named as damage: a re-index would not
  // mend it.
  const std::string damage = check.state == ListedEventState::Damaged ? check.why
                             : file && check.Held()                   ? HistoricalEventDamage(*file, record, name)
                                                                      : std::string();
  if (!damage.empty()) {
    Prompts().Message("Observation does not match the historical file observation\n\nThe event in the historical "
                      "file has changed since it was shown, and is now damaged:\n" +
                          damage + "\n\n" + kNotWritten + " " + kMendLine + ".",
                      "", Icon::Error);
    return;
  }
  const std::string listed = check.state == ListedEventState::Elsewhere ? check.why : std::string();
  if (!listed.empty()) {
    // The list no longer names the events the file holds either.
    OfferReIndex("Observation does not match the historical file observation\n\nThe historical file has changed "
                 "since the event was shown, and its list no longer names the events it holds:\n" +
                     listed + "\n\n" + kNotWritten + " ",
                 Icon::Error);
    return;
  }
  Prompts().Message("Observation does not match the historical file observation\n\n" + error + "\n\n" + kNotWritten +
                        " To see it as the file now holds it, choose it again in the Historical Observations list "
                        "(what this window holds of it is then dropped: keep that first with Save As, in a report "
                        "file).",
                    "", Icon::Error);
}

// ---- Re-sort, re-index and the check at loading ------------------------------------------------

void frmRecordObservation::mnuSortHistorical_Click() {
  if (RefusedForDamagedFile("Sorting the historical file")) return;
  const Answer a = Prompts().Question(
      "This option should only be used if events have been added to the\n"
      "file of historical observations, or that file manually edited",
      "", Icon::Information, Buttons::OKCancel, Answer::Cancel);
  if (a != Answer::OK) return;
  // The re-index that follows clears the window.
  if (!MayDiscardReport()) return;
  QProgressDialog progress("Sorting the historical file by date...", QString(), 0, 4, this);
  progress.setWindowTitle("re-Sort historical file");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setValue(0);
  std::string error;
  const HistoricalFileOutcome outcome = SortHistoricalFile(HistoricalFilePath(), &error, [&](int step) {
    progress.setValue(step);
    QCoreApplication::processEvents();
  });
  if (outcome == HistoricalFileOutcome::FileMissing) {
    progress.reset();
    Prompts().Message(kNoFileYet, "", Icon::Information);
    return;
  }
  if (outcome == HistoricalFileOutcome::Failed) {
    progress.reset();
    Prompts().Message("The historical file could not be sorted.\n" + error + "\nThe file is unchanged.", "",
                      Icon::Error);
    return;
  }
  progress.setLabelText("Re-indexing the historical file...");
  ReIndex(false);
  optSort_Click(0);
  progress.setValue(4);
  Prompts().Message("Historical file has been sorted by date, and re-indexed", "", Icon::Information);
}

void frmRecordObservation::mnuReIndex_Click() {
  if (RefusedForDamagedFile("Re-indexing the historical file")) return;
  // Re-indexing clears the window.
  if (!MayDiscardReport()) return;
  ReIndex(true);
}

void frmRecordObservation::ReIndex(bool fromMenu) {
  std::string error;
  std::vector<std::string> leftOut;
  const HistoricalFileOutcome outcome =
      ReIndexHistoricalFile(HistoricalFilePath(), HistoricalIndexPath(), &error, &leftOut);
  if (outcome == HistoricalFileOutcome::Failed) {
    Prompts().Message("The index of the historical file could not be written.\n" + error +
                          "\nThe index is unchanged.",
                      "", Icon::Error);
    return;
  }
  if (outcome == HistoricalFileOutcome::FileMissing && fromMenu) Prompts().Message(kNoFileYet, "", Icon::Information);
  updatedItems_.clear();  // the index names the events as the file holds them
  mnuNew_Click();
  optSort_Click(0);
  if (!leftOut.empty())
    Prompts().Message("The index of the historical file has been rebuilt without these events, whose first header "
                      "lines are damaged; they are not listed:" +
                          ListedLines(leftOut) + "\n\n" + kMendLine +
                          "; then re-index the historical file (File menu) to list them.",
                      "", Icon::Warning);
}

void frmRecordObservation::CheckHistoricalFile() {
  optSort_Click(0);
  const std::filesystem::path path = HistoricalFilePath();
  // A last event without its blank line is closed first, so that nothing added or sorted
  // after it joins it.
  if (LastEventUnclosed(ReadFile(path).value_or(""))) {
    std::string error;
    std::filesystem::path backup;
    if (CloseLastHistoricalEvent(path, &error, &backup) == HistoricalFileOutcome::Done) {
      NoteListedFile();  // the list was read from the index just now, and names the same events
      Prompts().Message(ClosedMessage(path, backup), "", Icon::Information);
    }
  }
  // Lines of at most 149 characters (with CR LF or LF, as whoever wrote the file left
  // them), the last event closed; the length as lines of 151 bytes against the index.
  const std::string text = ReadFile(path).value_or("");  // none for a missing file
  historicalDamage_ = HistoricalFileDamage(text, path);
  if (!historicalDamage_.empty()) {
    Prompts().Message(std::string(LastEventUnclosed(text) ? "The Observations.dat file is in error."
                                                          : "The length of the Observations.dat file is in error.") +
                          "\n" + historicalDamage_ + "\n\nUpdates to the file have been disabled. " + kMendAdvice,
                      "", Icon::Error);
    historicalLengthError_ = true;
    mnuUpdate->setVisible(false);
    mnuAdd->setVisible(false);
  } else if (HistoricalLength(text) != impliedHistoricalLength_) {
    // Events the re-index leaves out, damaged, last in the file: a re-index would leave the
    // length as it is, and the damage is named instead.
    std::vector<std::string> leftOut;
    std::string rebuilt;
    for (const std::string& l : BuildHistoricalIndex(text, &leftOut, path.filename().string())) rebuilt += l + "\r\n";
    if (!leftOut.empty() && OrderHistoricalIndex(rebuilt, 0).impliedLength == impliedHistoricalLength_) {
      Prompts().Message("The index of the historical file does not list these events, whose first header lines are "
                        "damaged:" +
                            ListedLines(leftOut) + "\n\n" + kMendLine +
                            "; then re-index the historical file (File menu) to list them.",
                        "", Icon::Warning);
      return;
    }
    const Answer a = Prompts().Question(
        "The length of the Observations file does not match the index file.\n\nDo you want to re-index now?", "",
        Icon::Warning, Buttons::YesNo, Answer::Yes);
    if (a == Answer::Yes) ReIndex(false);
  }
}

// ---- Summaries -----------------------------------------------------------------------------------

void frmRecordObservation::ListSummary(SummaryKind kind) {
  std::vector<HistoricalListItem> items;
  for (int i = 0; i < cmbHistorical->count(); ++i)
    items.push_back(HistoricalListItem{ListedItemText(i), cmbHistorical->itemData(i).toInt()});
  std::vector<std::string> problems, changed, damaged;
  const std::vector<std::string> lines = BuildSummary(kind, HistoricalFilePath(), items, &problems, &changed, &damaged);
  if (!summary_) summary_ = new frmRecordSummary(this);
  summary_->ShowSummary(kind, lines);
  if (!damaged.empty()) {
    Prompts().Message("These events of the list are damaged in the historical file, and are left out of the summary:" +
                          ListedLines(damaged) + "\n\n" + kMendLine + "; then list the summary again.",
                      "", Icon::Warning);
  }
  if (!changed.empty()) {
    Prompts().Message(NotWhereListed("these events of the list are no longer where the list says, and are left out "
                                     "of the summary:") +
                          ListedLines(changed) +
                          "\n\nRe-index the historical file (File menu), then list the summary again.",
                      "", Icon::Warning);
  }
  if (!problems.empty()) {
    const std::string text =
        "The dates of these events cannot be read; they are listed as they stand, and Sort by Date takes what "
        "cannot be read as 0:" +
        ListedLines(problems);
    Prompts().Message(text, "", Icon::Warning);
  }
}

void frmRecordObservation::mnuHistoricalSummary_Click() { ListSummary(SummaryKind::Diameters); }
void frmRecordObservation::mnuDoubleSummary_Click() { ListSummary(SummaryKind::DoubleStars); }
void frmRecordObservation::mnuPositionSummary_Click() { ListSummary(SummaryKind::Positions); }

// ---- Pictures of the fitted events ---------------------------------------------------------------

void frmRecordObservation::mnuBMPfiles_Click() {
  const std::filesystem::path folder = ResolvePath(kHistoricalPictureFolder);
  Answer a = Prompts().Question(
      "This creates .BMP files from the file of historical observations\n\n"
      "The files are created for those events where a fit has been obtained, in the folder\n" +
          folder.string() + "\n\nDo you want to continue?",
      "", Icon::Information, Buttons::YesNo, Answer::No);
  if (a != Answer::Yes) return;
  a = Prompts().Question(
      "Before running this routine, you should set the plot\noption on the plot form, to the desired settings.\n\n"
      "Have you set the plot settings?",
      "", Icon::Warning, Buttons::YesNo, Answer::No);
  if (a != Answer::Yes) return;
  // The file read once for the whole run, not once for every event.
  const std::filesystem::path file = HistoricalFilePath();
  std::string readError;
  const std::optional<HistoricalLines> read = ReadHistoricalLines(file, &readError);
  if (!read && cmbHistorical->count() > 0) {
    Prompts().Message("No picture has been written: " + readError, "", Icon::Error);
    return;
  }
  // The run puts the events into the window in turn; afterwards the window shows again
  // what it showed before, as it stands in its file.
  if (!MayDiscardReport()) return;
  unsavedChanges_ = false;  // the user chose what becomes of the report
  const int shownRecord = loadedHistoricalRecord_, shownItem = shownHistoricalItem_;
  const std::string shownFile = reportFileName_;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // an existing folder is fine
  const int count = cmbHistorical->count();
  if (count == 0) {
    Prompts().Message("No picture has been written: the list of historical events is empty.", "", Icon::Information);
    return;
  }
  if (!read) return;
  const HistoricalLines& historical = *read;
  SetHistoricalMode();
  QProgressDialog progress("Drawing the pictures of the historical events...", "Abort", 0, count, this);
  progress.setWindowTitle("Generate .BMP files");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  std::vector<std::string> given, problems;
  int written = 0;
  bool changedItems = false;
  for (int i = 0; i < count && !progress.wasCanceled(); ++i) {
    progress.setValue(i);
    const int record = cmbHistorical->itemData(i).toInt();
    lstObs->clear();
    loadedHistoricalRecord_ = 0;
    // The file changed since the list was read: another event, or none, at the record; or
    // a damaged one, named as such. Header lines a tab moved would be read as another event.
    const std::string name = file.filename().string();
    if (ListedEventCheck check = CheckListedEvent(historical, record, ListedItemText(i), name); !check.Held()) {
      problems.push_back(std::move(check.why));
      changedItems = changedItems || check.state == ListedEventState::Elsewhere;
      continue;
    }
    if (std::string damage = HistoricalHeadersDamage(historical, record, name); !damage.empty()) {
      problems.push_back(std::move(damage));
      continue;
    }
    const HistoricalHeaders h = ReadHistoricalHeaders(historical, record);
    header1_ = h.header1;
    header2_ = h.header2;
    header3_ = h.header3;
    if (!(Val(PaddedColumns(header2_, 64, 1)) > 0)) continue;  // not fitted
    std::string error;
    const auto ev = ReadHistoricalEvent(historical, record, name, &error);
    const std::string picture = UniquePictureName(HistoricalPictureName(header1_), given);
    if (!ev) {
      problems.push_back(picture + ": " + error);
      continue;
    }
    loadedHistoricalRecord_ = record;
    heldEvent_ = *ev;
    DecodeHeader();
    for (const std::string& l : ev->lines) AppendLine(l);
    if (!plot_->DrawHistoricalPicture(ev->secondStar, lstObs->count() < 10)) {
      // The picture would still show the event before: nothing is saved under this name.
      problems.push_back(picture + ": the observations give nothing to draw");
      continue;
    }
    if (!plot_->SavePicture((folder / picture).string(), &error))
      problems.push_back(picture + ": " + error);
    else
      ++written;
  }
  progress.setValue(count);
  plot_->HistoricalPicturesDone();
  ShowAgain(shownRecord, shownItem, shownFile);
  show();
  raise();
  activateWindow();
  // How many, and where; and which events have none.
  std::string text = (written == 1 ? std::string("1 picture has") : std::to_string(written) + " pictures have") +
                     " been written to the folder\n" + folder.string();
  if (progress.wasCanceled()) text += "\n\nThe run was stopped before the end of the list.";
  if (!problems.empty()) {
    text += "\n\nNo picture was saved for these events:" + ListedLines(problems);
    if (changedItems)
      text += "\n\n" + NotWhereListed("re-index it (File menu) and generate the pictures again.");
  }
  Prompts().Message(text, "", problems.empty() ? Icon::Information : Icon::Warning);
}

void frmRecordObservation::OfferReIndex(const std::string& why, Icon icon) {
  const Answer a = Prompts().Question(why + "Re-index the historical file now, so that the list names the events the "
                                            "file holds? Then choose the event again.",
                                      "", icon, Buttons::YesNo, Answer::Yes);
  if (a == Answer::Yes) mnuReIndex_Click();
}

void frmRecordObservation::NoteListedFile() { listedFileState_ = BytesState(HistoricalFilePath()); }

std::string frmRecordObservation::NotWhereListed(const std::string& what) const {
  const std::optional<std::pair<size_t, uint32_t>> now = BytesState(HistoricalFilePath());
  if (now && now == listedFileState_)
    return "The index of the historical file no longer matched the file when its list was read (the file was "
           "changed after it was last indexed): " +
           what;
  return "The historical file has changed since its list was read: " + what;
}

void frmRecordObservation::ShowAgain(int record, int item, const std::string& file) {
  if (record > 0) {
    // The historical event shown before, found in the list by its record.
    if (item < 0 || item >= cmbHistorical->count() || cmbHistorical->itemData(item).toInt() != record)
      item = cmbHistorical->findData(record);
    // As it stands in the file, when the file still holds it where the list says.
    const std::filesystem::path path = HistoricalFilePath();
    const std::optional<HistoricalLines> lines = ReadHistoricalLines(path, nullptr);
    if (lines && item >= 0 && CheckListedEvent(*lines, record, ListedItemText(item), path.filename().string()).Held())
      if (const auto ev = ReadHistoricalEvent(*lines, record, path.filename().string(), nullptr)) {
        ShowHistoricalEvent(item, *ev);
        return;
      }
  } else if (!file.empty() && OpenReportFile(file)) {
    return;
  }
  // A report that had no file, or one that can no longer be read: a new report.
  mnuNew_Click();
  unsavedChanges_ = false;
  MarkKept();
}

// ---- Corrections from other windows ---------------------------------------------------------------

void frmRecordObservation::ReplaceLine(int index, const std::string& line) {
  if (index < 0 || index >= lstObs->count()) return;
  lstObs->item(index)->setText(QLatin1Text(line));
  MarkChanged();
  if (lstObs->currentRow() == index) DecodeObservation();
}

}  // namespace tarven
