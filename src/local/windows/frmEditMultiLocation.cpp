/*
 * Edits a list of observing sites that is read from and saved to MultiLoc files in the program's
 * asteroid folder; each list line is one site record. Browsing keeps the list live and decodes the
 * current line into the Site Details boxes. Add or Edit locks the list, enables the boxes and
 * shows OK and Cancel; OK builds a record with MakeSiteRecord and puts it into the list.
 * SitesChanged and savedLines_ (the lines as last read or saved), together with a snapshot of the
 * boxes taken when editing began, decide whether loading, exiting or closing must ask first. The
 * window is modeless and is destroyed on close.
 */
#include "local/windows/frmEditMultiLocation.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/report_text.h"
#include "common/windows/shortcut_keys.h"
#include "common/windows/unsaved_work.h"

namespace tarven {

namespace {

// Set by the constructor and cleared by the destructor. Closing deletes the window, so
// ShowModeless then builds a new one.
QPointer<frmEditMultiLocation> g_editor;

// The default maxLength of 0 leaves Qt's own limit.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}
// Not auto-default, so Enter in a box is left to eventFilter.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frmEditMultiLocation* frmEditMultiLocation::Instance() { return g_editor; }

// Reuses the live window or creates one, then shows it, raises it and activates it.
frmEditMultiLocation* frmEditMultiLocation::ShowModeless() {
  frmEditMultiLocation* w = g_editor;
  if (!w) w = new frmEditMultiLocation;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

// Builds the menus, the list, the site boxes and the command group, connects them, and starts in
// browsing mode.
frmEditMultiLocation::frmEditMultiLocation(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  // Assigned here, so Instance finds the window however it was created.
  g_editor = this;
  setObjectName("frmEditMultiLocation");
  CentreWhenFirstShown(this);
  setWindowTitle("Edit sites for  Multi-Location predictions ");
  // Closing destroys the window; the next ShowModeless starts with an empty list.
  setAttribute(Qt::WA_DeleteOnClose);
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuMultiLoc = menuBar->addMenu("O&pen MultiLoc file....    ");
  mnuMultiLoc->setObjectName("mnuMultiLoc");
  mnuMainSave = menuBar->addMenu("&Save...    ");
  mnuMainSave->setObjectName("mnuMainSave");
  mnuSave = mnuMainSave->addAction("&Save", this, &frmEditMultiLocation::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuSaveAs = mnuMainSave->addAction("Save &As", this, &frmEditMultiLocation::mnuSaveAs_Click);
  mnuSaveAs->setObjectName("mnuSaveAs");
  mnuSaveAs->setShortcut(QKeySequence("Ctrl+V"));
  mnuHelp = menuBar->addAction("&Help    ", this, &frmEditMultiLocation::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmEditMultiLocation::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 3);
  auto* hint = new QLabel("Double-click to edit", this);
  hint->setObjectName("Label1");
  left->addWidget(hint);
  lstCities = new QListWidget(this);
  lstCities->setObjectName("lstCities");
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  lstCities->setFont(f);
  lstCities->setMinimumWidth(480);
  left->addWidget(lstCities);

  auto* right = new QVBoxLayout;
  columns->addLayout(right, 2);
  fraEdit = new QGroupBox("Site Details", this);
  fraEdit->setObjectName("fraEdit");
  auto* g = new QGridLayout(fraEdit);
  g->addWidget(new QLabel("Location", fraEdit), 0, 0);
  // The name's 32 columns, so that nothing typed is cut later; the number boxes take a number
  // whole (the record holds it as the layout writes it, or the value is refused).
  txtCityName = Edit(fraEdit, "txtCityName", 32);
  g->addWidget(txtCityName, 0, 1, 1, 3);
  g->addWidget(new QLabel("E. Longitude", fraEdit), 1, 0);
  txtLongitude = Edit(fraEdit, "txtLongitude");
  txtLongMin = Edit(fraEdit, "txtLongMin");
  g->addWidget(txtLongitude, 1, 1);
  g->addWidget(txtLongMin, 1, 2);
  g->addWidget(new QLabel("Latitude", fraEdit), 2, 0);
  txtLatitude = Edit(fraEdit, "txtLatitude");
  txtLatMin = Edit(fraEdit, "txtLatMin");
  g->addWidget(txtLatitude, 2, 1);
  g->addWidget(txtLatMin, 2, 2);
  g->addWidget(new QLabel("Altitude (m)", fraEdit), 3, 0);
  txtAlt = Edit(fraEdit, "txtAlt");
  g->addWidget(txtAlt, 3, 1);
  g->addWidget(new QLabel("Local Time - UT", fraEdit), 4, 0);
  txtTimeZone = Edit(fraEdit, "txtTimeZone");
  g->addWidget(txtTimeZone, 4, 1);
  chkSummerTime = new QCheckBox("Has summer-time", fraEdit);
  chkSummerTime->setObjectName("chkSummerTime");
  g->addWidget(chkSummerTime, 5, 1, 1, 2);
  cmdOK = Button(fraEdit, "cmdOK", "&OK");
  cmdCancel = Button(fraEdit, "cmdCancel", "&Cancel");
  g->addWidget(cmdOK, 6, 1);
  g->addWidget(cmdCancel, 6, 2);
  right->addWidget(fraEdit);

  fraControl = new QGroupBox("Edit Controls", this);
  fraControl->setObjectName("fraControl");
  auto* c = new QVBoxLayout(fraControl);
  cmdAdd = Button(fraControl, "cmdAdd", "&Add a new site");
  cmdEdit = Button(fraControl, "cmdEdit", "&Edit selected site");
  cmdSortByName = Button(fraControl, "cmdSortByName", "Sort sites by &name");
  cmdSortByLongitude = Button(fraControl, "cmdSortByLongitude", "Sort sites by &longitude");
  cmdReformatAll = Button(fraControl, "cmdReformatAll", "&Reformat all sites");
  cmdDelete = Button(fraControl, "cmdDelete", "&Delete selected site");
  for (QPushButton* b : {cmdAdd, cmdEdit, cmdSortByName, cmdSortByLongitude, cmdReformatAll, cmdDelete}) c->addWidget(b);
  right->addWidget(fraControl);
  right->addStretch();
  // Browsing and editing show and hide these; their room stays, so that the window keeps
  // its size from one to the other.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, cmdCancel, fraControl}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }

  // Each row change shows that site in the boxes and updates Edit and Delete.
  connect(lstCities, &QListWidget::currentRowChanged, this, [this] {
    DecodeRecord();
    UpdateCommands();
  });
  // Decodes before editing, so the boxes hold the clicked site.
  connect(lstCities, &QListWidget::itemDoubleClicked, this, [this] {
    DecodeRecord();
    cmdEdit_Click();
  });
  connect(cmdAdd, &QPushButton::clicked, this, &frmEditMultiLocation::cmdAdd_Click);
  connect(cmdEdit, &QPushButton::clicked, this, &frmEditMultiLocation::cmdEdit_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmEditMultiLocation::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmEditMultiLocation::cmdCancel_Click);
  connect(cmdDelete, &QPushButton::clicked, this, &frmEditMultiLocation::cmdDelete_Click);
  // false sorts by name, true by longitude.
  connect(cmdSortByName, &QPushButton::clicked, this, [this] { Sort(false); });
  connect(cmdSortByLongitude, &QPushButton::clicked, this, [this] { Sort(true); });
  connect(cmdReformatAll, &QPushButton::clicked, this, &frmEditMultiLocation::cmdReformatAll_Click);

  // Enter moves to the next control; the text boxes select their text on focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Enters browsing mode: list enabled, boxes disabled, OK and Cancel hidden.
  cmdCancel_Click();  // browsing
  SetFileNameMenu();
}

// Clears the pointer only when it still names this window.
frmEditMultiLocation::~frmEditMultiLocation() {
  if (g_editor == this) g_editor = nullptr;
}

// Enter in a box, the list or the check box moves the focus and is consumed. Every text box
// selects its text on focus.
bool frmEditMultiLocation::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnterKey(event) && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QListWidget*>(watched) ||
                            qobject_cast<QCheckBox*>(watched))) {
    focusNextChild();
    return true;
  }
  SelectTextOnFocus(watched, event);
  return QWidget::eventFilter(watched, event);
}

std::vector<std::string> frmEditMultiLocation::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < lstCities->count(); ++i) lines.push_back(Latin1Text(lstCities->item(i)->text()));
  return lines;
}

// Signals are blocked while refilling, so clear and add run no decode on a half-built list. The
// selection is clamped: 5 with 3 lines gives row 2, and -1 gives row 0. An empty list selects
// nothing, and the boxes keep their text.
void frmEditMultiLocation::SetLines(const std::vector<std::string>& lines, int selected) {
  lstCities->blockSignals(true);
  lstCities->clear();
  for (const std::string& l : lines) lstCities->addItem(QLatin1Text(l));
  lstCities->blockSignals(false);
  if (!lines.empty()) {
    lstCities->setCurrentRow(std::clamp(selected, 0, static_cast<int>(lines.size()) - 1));
    DecodeRecord();
  }
  UpdateCommands();
}

void frmEditMultiLocation::UpdateCommands() {
  // Edit and Delete are enabled only while a row is current.
  const bool selected = lstCities->currentRow() >= 0;
  cmdEdit->setEnabled(selected);
  cmdDelete->setEnabled(selected);
}

// Reuses the menu's actions by position and adds one only for each name beyond them. An action
// opens the file named by its own text when triggered.
void frmEditMultiLocation::SetFileNameMenu() {
  const std::vector<std::string> names = GetMultiLocFileNames(false);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i >= mnuFile.size()) {
      QAction* a = mnuMultiLoc->addAction("");
      a->setObjectName(QString("mnuFile%1").arg(i));
      connect(a, &QAction::triggered, this, [this, a] { mnuFile_Click(Latin1Text(a->text())); });
      mnuFile.push_back(a);
    }
    mnuFile[i]->setText(QLatin1Text(names[i]));
  }
}

void frmEditMultiLocation::DecodeRecord() {
  if (QListWidgetItem* item = lstCities->currentItem()) Decode(Latin1Text(item->text()));
}

// Keeps the record in shown_, so MakeRecord can build on it. Summer time is checked only when the
// field is 1.
void frmEditMultiLocation::Decode(const std::string& record) {
  shown_ = record;
  const SiteFields f = SiteFieldsOf(record);
  txtCityName->setText(QLatin1Text(f.name));
  txtLongitude->setText(QLatin1Text(f.longitude));
  txtLongMin->setText(QLatin1Text(f.longitudeMinutes));
  txtLatitude->setText(QLatin1Text(f.latitude));
  txtLatMin->setText(QLatin1Text(f.latitudeMinutes));
  txtAlt->setText(QLatin1Text(f.altitude));
  chkSummerTime->setChecked(f.summerTime == 1);
  txtTimeZone->setText(QLatin1Text(f.timeZone));
}

// The boxes as Latin-1 strings, with the check box as 1 or 0.
SiteFields frmEditMultiLocation::Fields() const {
  SiteFields f;
  f.name = Latin1Text(txtCityName->text());
  f.longitude = Latin1Text(txtLongitude->text());
  f.longitudeMinutes = Latin1Text(txtLongMin->text());
  f.latitude = Latin1Text(txtLatitude->text());
  f.latitudeMinutes = Latin1Text(txtLatMin->text());
  f.altitude = Latin1Text(txtAlt->text());
  f.timeZone = Latin1Text(txtTimeZone->text());
  f.summerTime = chkSummerTime->isChecked() ? 1 : 0;
  return f;
}

// With a decoded record, MakeSiteRecord receives it as the base; otherwise it gets null.
std::string frmEditMultiLocation::MakeRecord() const { return MakeSiteRecord(Fields(), shown_ ? &*shown_ : nullptr); }

// The current row keeps its index, not its site. SitesChanged is set even when the order is
// unchanged; ConfirmLosingChanges compares lines, so that case asks nothing.
void frmEditMultiLocation::Sort(bool byLongitude) {
  std::vector<std::string> lines = Lines();
  SortSites(lines, byLongitude);
  SetLines(lines, lstCities->currentRow());
  SitesChanged = true;
}

// Counts only while the boxes are enabled and differ from the snapshot taken when editing began.
// Text that cannot be stored or that fails the field checks counts as work. Otherwise the boxes
// count only if the record they make differs from the starting one.
bool frmEditMultiLocation::TypedWork() const {
  if (!fraEdit->isEnabled() || BoxesState(fraEdit) == typedFrom_) return false;
  if (!StorableText(txtCityName->text()) || SiteFieldsProblem(Fields())) return true;
  return MakeRecord() != recordFrom_;
}

bool frmEditMultiLocation::ConfirmLosingChanges(const char* question) {
  // A site being added or edited and not yet confirmed with OK counts as a change too; a
  // list whose lines are those of the file (a sort that left the order, a site confirmed
  // unchanged) has nothing to lose.
  return MayDropChanges((SitesChanged && Lines() != savedLines_) || TypedWork(), question);
}

// Loads a site list after confirming. On a read error the current list and name stay.
void frmEditMultiLocation::mnuFile_Click(const std::string& name) {
  if (!ConfirmLosingChanges("Do you wish to load the new file without saving?")) return;
  std::vector<std::string> lines;
  std::string error;
  if (!ReadSiteList(ResolvePath("\\asteroid\\" + name), lines, &error)) {
    Prompts().Message(error, "", Icon::Warning);
    return;
  }
  SiteFileName = name;
  mnuSave->setText(QLatin1Text("&Save  " + name));
  cmdCancel_Click();  // a site being edited in the list left behind is dropped with it
  SetLines(lines, 0);
  SitesChanged = false;
  savedLines_ = lines;
  // Lines with a damaged field stay in the list for the user to correct; they are named once.
  std::vector<std::string> damaged;
  // Blank lines are skipped. Lines are numbered from 1 for the messages.
  for (size_t i = 0; i < lines.size(); ++i)
    if (!Trim(lines[i]).empty())
      if (std::string problem = SiteRecordProblem(lines[i], SiteLineWhere(name, i + 1, lines[i])); !problem.empty())
        damaged.push_back(std::move(problem));
  if (!damaged.empty()) Prompts().Message(LeftOutSitesMessage(damaged, false), "", Icon::Warning);
}

// Writes the list's lines. On success they become the baseline that ConfirmLosingChanges compares
// against.
bool frmEditMultiLocation::Save(const std::string& name) {
  std::string error;
  const std::vector<std::string> lines = Lines();
  if (!SaveSiteList(ResolvePath("\\asteroid\\" + name), lines, &error)) {
    Prompts().Message("The site list " + name + " could not be saved.\n" + error, "", Icon::Warning);
    return false;
  }
  SitesChanged = false;
  savedLines_ = lines;
  return true;
}

void frmEditMultiLocation::mnuSave_Click() {
  // With no file name yet, Save falls through to Save As.
  if (SiteFileName.empty()) {  // nothing opened or named yet
    mnuSaveAs_Click();
    return;
  }
  Save(SiteFileName);
}

// The new name is "MultiLoc." plus the trimmed extension, so "abc" gives MultiLoc.abc. Slashes are
// refused so the file stays in the asteroid folder, and an existing name is refused. After saving,
// the menu is refreshed so the new file appears.
void frmEditMultiLocation::mnuSaveAs_Click() {
  const auto answer = Prompts().InputText("File extension for the new MultiLoc file", "", "");
  if (!answer) return;
  const std::string extension = Trim(*answer);
  if (extension.find_first_of("/\\") != std::string::npos) {
    Prompts().Message("The extension may not contain / or \\.", "", Icon::Warning);
    return;
  }
  const std::string name = "MultiLoc." + extension;
  if (ProgramFileExists("\\asteroid\\" + name)) {
    Prompts().Message("The file " + name + " exists. Specify a new extension.", "", Icon::Warning);
    return;
  }
  if (!Save(name)) return;
  SiteFileName = name;
  mnuSave->setText(QLatin1Text("&Save  " + name));
  SetFileNameMenu();
}

void frmEditMultiLocation::mnuHelp_Click() { ShowHelp(kHelpTopic); }

// The flag stops closeEvent from asking a second time.
void frmEditMultiLocation::mnuExit_Click() {
  if (!ConfirmLosingChanges("Do you wish to exit without saving?")) return;
  exitConfirmed_ = true;
  close();
}

void frmEditMultiLocation::closeEvent(QCloseEvent* event) {
  // Closing by the frame asks too, so that changes are never lost without a question.
  if (!exitConfirmed_ && !ConfirmLosingChanges("Do you wish to exit without saving?")) {
    event->ignore();
    return;
  }
  // Reset so that a close the base class does not carry out still asks next time.
  exitConfirmed_ = false;
  QWidget::closeEvent(event);
}

// Snapshots the boxes and the record they make for TypedWork. For Add, the boxes start from the
// site last shown.
void frmEditMultiLocation::StartEditing(bool existing) {
  lstCities->setEnabled(false);
  fraEdit->setEnabled(true);
  fraControl->hide();
  cmdOK->show();
  cmdCancel->show();
  EditExisting = existing;
  typedFrom_ = BoxesState(fraEdit);
  recordFrom_ = MakeRecord();
  txtCityName->setFocus();
}

void frmEditMultiLocation::cmdAdd_Click() { StartEditing(false); }

void frmEditMultiLocation::cmdEdit_Click() {
  // Nothing to edit without a current row.
  if (lstCities->currentRow() < 0) return;
  StartEditing(true);
}

// Checks the name and fields, builds the record, stores it, and returns to browsing.
void frmEditMultiLocation::cmdOK_Click() {
  // A site list holds one byte a letter (Latin-1): a name with letters beyond it is not
  // stored.
  if (RefuseLettersBeyondLatin1({{txtCityName, "Location"}}, "The site was not stored.")) return;
  if (RefuseBox(SiteFieldsProblem(Fields()), {this})) return;
  const std::string record = MakeRecord();
  // A field left as it stood keeps its columns: one the readers refuse is named, to be typed again.
  if (!shown_ || record != *shown_)
    if (BoxProblem damage = SiteRecordBoxProblem(record, "The site")) {
      // The hint is appended to the refusal's own message before it is shown.
      damage.message += "\nType that value again.";
      RefuseBox(damage, {this});
      return;
    }
  // Editing replaces the current row in place; adding appends the record and selects it.
  const int row = lstCities->currentRow();
  if (EditExisting && row >= 0) {
    lstCities->item(row)->setText(QLatin1Text(record));
    DecodeRecord();  // the boxes show the site as it is stored
  } else {
    lstCities->addItem(QLatin1Text(record));
    lstCities->setCurrentRow(lstCities->count() - 1);
  }
  // Back to browsing. The stored site stays shown in the boxes.
  cmdCancel_Click();
  SitesChanged = true;
}

void frmEditMultiLocation::cmdCancel_Click() {
  lstCities->setEnabled(true);
  fraEdit->setEnabled(false);
  fraControl->show();
  cmdOK->hide();
  cmdCancel->hide();
  EditExisting = false;
  UpdateCommands();
}

void frmEditMultiLocation::cmdDelete_Click() {
  const int row = lstCities->currentRow();
  if (row < 0) return;
  const std::string line = Latin1Text(lstCities->item(row)->text());
  // The Latin-1 line is converted to UTF-8 for the prompt.
  if (Prompts().Question("Do you want to delete this site?\n" + Latin1ToUtf8(line), "", Icon::Warning, Buttons::OKCancel,
                         Answer::Cancel) !=
      Answer::OK)
    return;
  std::vector<std::string> lines = Lines();
  lines.erase(lines.begin() + row);
  // Selects the row above the deleted one, or row 0.
  SetLines(lines, row > 0 ? row - 1 : 0);
  SitesChanged = true;
}

// Rebuilds each non-blank line from its own fields with no base record, so each value is rewritten
// in the record layout. Lines that SiteReformatProblem names are left as they are and listed.
void frmEditMultiLocation::cmdReformatAll_Click() {
  std::vector<std::string> lines = Lines();
  std::vector<std::string> kept;  // lines left as they stand, and why
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& l = lines[i];
    if (Trim(l).empty()) continue;  // a blank line is no site
    if (std::string problem = SiteReformatProblem(l, SiteLineWhere(SiteFileName, i + 1, l)); !problem.empty()) {
      kept.push_back(std::move(problem));
      continue;
    }
    l = MakeSiteRecord(SiteFieldsOf(l));  // every value as it was
  }
  // The current row keeps its index.
  SetLines(lines, lstCities->currentRow());
  if (kept.empty()) return;
  std::string text = "These sites were left as they stand; edit them to correct them:";
  text += ListedLines(kept);
  Prompts().Message(text, "Reformat all sites", Icon::Warning);
}

}  // namespace tarven
