/*
 * Edits two tables: Delta T by year in the left list, and TAI-UTC with dUT1 by date in the right
 * list. The constructor builds the window and then calls Form_Load, which fills both lists from
 * their files and records them as the saved state. Selecting a line copies its fields into that
 * side's boxes. Add and Edit open that side's frame and lock the rest of the window until OK or
 * Cancel calls FinishEditing. OK checks the boxes, builds the line through EditedLine and puts it
 * in the list. Save checks both tables and writes them, while Exit, Escape and the window's close
 * all ask Unsaved before any changes are dropped.
 */
#include "app/windows/frmDeltaT.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "components/deltat_tables.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/shortcut_keys.h"
#include "common/windows/unsaved_work.h"

namespace tarven {

namespace {

// Buttons are not auto-default, so a button that has focus does not become the dialog's default
// and does not take Return.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// With sorting on, the list keeps its lines in ascending text order. A line added with addItem is
// placed in that order rather than at the end, which is why OK selects the new item itself and not
// the last row. The fixed-pitch font keeps the columns of the lines aligned.
QListWidget* List(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setSortingEnabled(true);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  l->setFont(f);
  return l;
}

// Returns the lines in list order, which is the sorted order, as Latin-1 strings. These are
// compared with the saved snapshots and passed to the table writers.
std::vector<std::string> Lines(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(Latin1Text(list->item(i)->text()));
  return out;
}

// These are the only characters the event filter lets a key type into the five edit boxes.
const QString kAllowedKeys = "+-.0123456789";

}  // namespace

// CustomizeWindowHint with only the title hint gives a title bar without the usual title-bar
// buttons. Form_Load runs last because it uses every widget built here, including the buttons that
// FinishEditing hides and shows.
frmDeltaT::frmDeltaT(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmDeltaT");
  CentreWhenFirstShown(this);
  setWindowTitle("delta_T");
  // Modal to the window that opened it, so that the help window stays usable.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  AttachHelp(this, kHelpTopic);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuSave = menuBar->addAction("&Save     ", this, &frmDeltaT::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuHelp = menuBar->addAction("&Help     ", this, &frmDeltaT::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmDeltaT::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  auto* halves = new QHBoxLayout;
  outer->addLayout(halves);

  // Left half: Delta T.
  auto* left = new QVBoxLayout;
  halves->addLayout(left);
  left->addWidget(Label(this, "Label1", "delta T  = Terrestrial dynamic time - UT"));
  lstDT = List(this, "lstDT");
  lstDT->setToolTip("Table of values of DeltaT for specified years.");
  left->addWidget(lstDT);
  fraEditDT = new QGroupBox("Edit  deltaT", this);
  fraEditDT->setObjectName("fraEditDT");
  {
    auto* g = new QGridLayout(fraEditDT);
    g->addWidget(Label(fraEditDT, "Label2", "Year"), 0, 0);
    txtYearDT = Edit(fraEditDT, "txtYearDT");
    g->addWidget(txtYearDT, 1, 0);
    g->addWidget(Label(fraEditDT, "Label3", "deltaT"), 0, 1);
    txtDT = Edit(fraEditDT, "txtDT");
    g->addWidget(txtDT, 1, 1);
    cmdOKDT = Button(fraEditDT, "cmdOKDT", "&OK");
    cmdCancelDT = Button(fraEditDT, "cmdCancelDT", "&Cancel");
    g->addWidget(cmdOKDT, 2, 0);
    g->addWidget(cmdCancelDT, 2, 1);
  }
  left->addWidget(fraEditDT);
  {
    auto* row = new QHBoxLayout;
    cmdAddDT = Button(this, "cmdAddDT", "&Add a new year");
    cmdEditDT = Button(this, "cmdEditDT", "&Edit selected");
    cmdDeleteDT = Button(this, "cmdDeleteDT", "&Delete selected");
    row->addWidget(cmdAddDT);
    row->addWidget(cmdEditDT);
    row->addWidget(cmdDeleteDT);
    left->addLayout(row);
  }

  // Right half: TAI - UTC and dUT1.
  auto* right = new QVBoxLayout;
  halves->addLayout(right);
  right->addWidget(Label(this, "Label4", "delta AT  =  International atomic time - UTC"));
  right->addWidget(Label(this, "Label5", "dUT1  =  UT - UTC"));
  lstDTA = List(this, "lstDTA");
  right->addWidget(lstDTA);
  // The doubled ampersand shows one literal "&". A single "&" would mark a mnemonic instead.
  fraEditDTA = new QGroupBox("Edit  delta AT && dUT1", this);
  fraEditDTA->setObjectName("fraEditDTA");
  {
    auto* g = new QGridLayout(fraEditDTA);
    g->addWidget(Label(fraEditDTA, "Label6", "Year"), 0, 0);
    txtYearDTA = Edit(fraEditDTA, "txtYearDTA");
    g->addWidget(txtYearDTA, 1, 0);
    g->addWidget(Label(fraEditDTA, "Label7", "TAI-UTC"), 0, 1);
    txtDTA = Edit(fraEditDTA, "txtDTA");
    g->addWidget(txtDTA, 1, 1);
    g->addWidget(Label(fraEditDTA, "Label8", "dUT1"), 0, 2);
    txtdUT1 = Edit(fraEditDTA, "txtdUT1");
    g->addWidget(txtdUT1, 1, 2);
    cmdOKDTA = Button(fraEditDTA, "cmdOKDTA", "&OK");
    cmdCancelDTA = Button(fraEditDTA, "cmdCancelDTA", "&Cancel");
    g->addWidget(cmdOKDTA, 2, 0);
    g->addWidget(cmdCancelDTA, 2, 1);
  }
  right->addWidget(fraEditDTA);
  {
    auto* row = new QHBoxLayout;
    cmdAddDTA = Button(this, "cmdAddDTA", "Add a &new year");
    cmdEditDTA = Button(this, "cmdEditDTA", "Edi&t selected");
    cmdDeleteDTA = Button(this, "cmdDeleteDTA", "De&lete selected");
    row->addWidget(cmdAddDTA);
    row->addWidget(cmdEditDTA);
    row->addWidget(cmdDeleteDTA);
    right->addLayout(row);
  }

  // How Delta T is formed.
  const char* explanation[] = {
      "DeltaT will be calculated for use within TARVEN as follows:",
      "* For years covered by the table of delta AT : ",
      "* delta AT+32.184  [being the difference from UTC] for all planetary ephemerides",
      "* plus: dUT1 [interpolated to the fraction of the year] for the rotational position of the Earth",
      "* For the years 1961 to 1971 : internal expressions giving the difference from UTC  [see the Help file]",
      "* For other years covered by the table: the value interpolated to the fraction of the year",
      "* For any other year - from internal expressions  [see the Help file]",
      "Current values and predictions of Delta T: https://maia.usno.navy.mil/products/deltaT",
      "The table of leap seconds (TAI-UTC): https://hpiers.obspm.fr/iers/bul/bulc/Leap_Second.dat",
  };
  // n gives each explanation label its own object name: lblExplain0, lblExplain1 and so on.
  int n = 0;
  for (const char* line : explanation) {
    auto* l = Label(this, ("lblExplain" + std::to_string(n++)).c_str(), line);
    // The explanation lines can be selected, so the user can copy their text.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(l);
  }

  connect(cmdAddDT, &QPushButton::clicked, this, &frmDeltaT::cmdAddDT_Click);
  connect(cmdEditDT, &QPushButton::clicked, this, &frmDeltaT::cmdEditDT_Click);
  connect(cmdDeleteDT, &QPushButton::clicked, this, &frmDeltaT::cmdDeleteDT_Click);
  connect(cmdOKDT, &QPushButton::clicked, this, &frmDeltaT::cmdOKDT_Click);
  connect(cmdCancelDT, &QPushButton::clicked, this, &frmDeltaT::cmdCancelDT_Click);
  connect(cmdAddDTA, &QPushButton::clicked, this, &frmDeltaT::cmdAddDTA_Click);
  connect(cmdEditDTA, &QPushButton::clicked, this, &frmDeltaT::cmdEditDTA_Click);
  connect(cmdDeleteDTA, &QPushButton::clicked, this, &frmDeltaT::cmdDeleteDTA_Click);
  connect(cmdOKDTA, &QPushButton::clicked, this, &frmDeltaT::cmdOKDTA_Click);
  connect(cmdCancelDTA, &QPushButton::clicked, this, &frmDeltaT::cmdCancelDTA_Click);
  connect(lstDT, &QListWidget::itemClicked, this, &frmDeltaT::lstDT_Click);
  connect(lstDTA, &QListWidget::itemClicked, this, &frmDeltaT::lstDTA_Click);
  // Beyond clicks, currentRowChanged also refills the boxes when the row changes by keyboard or by
  // code, for example after takeItem or setCurrentItem in OK.
  connect(lstDT, &QListWidget::currentRowChanged, this, [this] { ShowSelectedDT(); });
  connect(lstDTA, &QListWidget::currentRowChanged, this, [this] { ShowSelectedDTA(); });

  FilterKeys();
  Form_Load();
}

// Installs this window's eventFilter on the five edit boxes.
void frmDeltaT::FilterKeys() {
  // The window sees the fields' keys before they do.
  for (QLineEdit* e : {txtYearDT, txtDT, txtYearDTA, txtDTA, txtdUT1}) e->installEventFilter(this);
}

// Each file that cannot be read leaves its table empty and is reported as missing. Faults found by
// the table checks are gathered in `damaged`. Years given twice in either file are gathered in the
// shared `repeated` list. The messages come only after both lists, the selections and the saved
// snapshot are in place.
void frmDeltaT::Form_Load() {
  lstDT->clear();
  lstDTA->clear();

  // A value that is no number (or beyond its limit) is shown as it stands, for the user to
  // correct; of a year given twice the entry that counts is listed.
  std::vector<std::string> missing, repeated;
  std::string damaged;  // why a table is not used
  const fs::path dtPath = ResolvePath(kDeltaTFileRead), dtaPath = ResolvePath(kDeltaTAFileRead);
  if (const std::optional<std::string> text = ReadTextFile(dtPath)) {
    const std::string file = dtPath.filename().string();
    // Both editor-line calls append to the same `repeated` vector, so a single message lists the
    // repeated years of both tables.
    for (const std::string& line : DeltaTEditorLines(*text, file, &repeated)) lstDT->addItem(QLatin1Text(line));
    const std::string fault = DeltaTTextFault(*text, file);
    if (!fault.empty()) damaged += fault + "\n";
  } else {
    missing.push_back("DeltaT.dat");
  }
  if (const std::optional<std::string> text = ReadTextFile(dtaPath)) {
    const std::string file = dtaPath.filename().string();
    for (const std::string& line : DeltaTAEditorLines(*text, file, &repeated)) lstDTA->addItem(QLatin1Text(line));
    const std::string fault = DeltaTATextFault(*text, file);
    if (!fault.empty()) damaged += fault + "\n";
  } else {
    missing.push_back("DeltaTA.dat");
  }
  // Selects the last line in sorted order. On an empty list the row is -1, which clears the
  // selection and the boxes.
  SelectLine(lstDT, lstDT->count() - 1);
  SelectLine(lstDTA, lstDTA->count() - 1);

  // Puts both sides into the idle state: frames disabled, OK and Cancel hidden, the six row
  // buttons shown.
  FinishEditing(Side::DT);
  FinishEditing(Side::DTA);
  // Sets the baseline that Unsaved compares against, so a table that was only loaded does not
  // count as changed.
  saved_ = true;
  savedDT_ = Lines(lstDT);
  savedDTA_ = Lines(lstDTA);

  for (const auto& name : missing)
    Prompts().Message("The file " + name + " was not found in the program folder " +
                          DisplayName(ProgramFolder()) + ".\nIts table starts empty; Save creates the file.",
                      "", Icon::Warning);
  if (!damaged.empty())
    Prompts().Message(damaged +
                          "Until it is corrected the program takes Delta T from its built-in formula and leap-second "
                          "table instead of this table.\nCorrect or delete the entry, then Save.",
                      "", Icon::Warning);
  if (!repeated.empty())
    Prompts().Message("A year given more than once counts with its later entry; the list shows that entry, and Save "
                      "writes it alone:" + ListedLines(repeated),
                      "", Icon::Information);
}

// Any out-of-range row, including -1 for an empty list, clears the current row. The show call is
// made explicitly because setCurrentRow emits currentRowChanged only when the row actually
// changes.
void frmDeltaT::SelectLine(QListWidget* list, int row) {
  if (row < 0 || row >= list->count()) {
    list->setCurrentRow(-1);
    if (list == lstDT)
      ShowSelectedDT();
    else
      ShowSelectedDTA();
    return;
  }
  list->setCurrentRow(row);
  list->scrollToItem(list->item(row));
  if (list == lstDT)
    ShowSelectedDT();
  else
    ShowSelectedDTA();
}

// With no current item, the boxes are cleared only when the list is empty; otherwise they keep
// their text. A line that SplitDeltaTLine cannot split also leaves the boxes as they were.
void frmDeltaT::ShowSelectedDT() {
  QListWidgetItem* item = lstDT->currentItem();
  if (!item) {
    if (lstDT->count() == 0) {
      txtYearDT->clear();
      txtDT->clear();
    }
    return;
  }
  if (auto f = SplitDeltaTLine(Latin1Text(item->text()))) {
    txtYearDT->setText(QStr(f->year));
    txtDT->setText(QStr(f->deltaT));
  }
}

void frmDeltaT::ShowSelectedDTA() {
  QListWidgetItem* item = lstDTA->currentItem();
  if (!item) {
    if (lstDTA->count() == 0) {
      txtYearDTA->clear();
      txtDTA->clear();
      txtdUT1->clear();
    }
    return;
  }
  if (auto f = SplitDeltaTALine(Latin1Text(item->text()))) {
    txtYearDTA->setText(QStr(f->year));
    txtDTA->setText(QStr(f->taiMinusUtc));
    txtdUT1->setText(QStr(f->dUT1));
  }
}

void frmDeltaT::lstDT_Click() { ShowSelectedDT(); }
void frmDeltaT::lstDTA_Click() { ShowSelectedDTA(); }

// Records the mode, the frame, the box contents and the line they form (nullopt if they form
// none). Unsaved later uses these to tell whether typing changed anything. Disabling both lists
// and hiding the six row buttons leaves OK and Cancel as the only way out. Add does not clear the
// boxes, so it starts from the selected line's values.
void frmDeltaT::StartEditing(Side side, Mode mode) {
  mode_ = mode;
  editedFrame_ = side == Side::DT ? fraEditDT : fraEditDTA;
  typedFrom_ = BoxesState(editedFrame_);
  lineFrom_ = EditedLine(side);
  lstDT->setEnabled(false);
  lstDTA->setEnabled(false);
  for (QPushButton* b : {cmdAddDT, cmdEditDT, cmdDeleteDT, cmdAddDTA, cmdEditDTA, cmdDeleteDTA}) b->hide();
  QGroupBox* frame = side == Side::DT ? fraEditDT : fraEditDTA;
  frame->setEnabled(true);
  if (side == Side::DT) {
    cmdOKDT->show();
    cmdCancelDT->show();
    // In Edit mode the year is locked, because the line is replaced under its own year. Focus then
    // goes to the value box.
    txtYearDT->setEnabled(mode != Mode::Edit);
    (mode == Mode::Edit ? txtDT : txtYearDT)->setFocus();
  } else {
    cmdOKDTA->show();
    cmdCancelDTA->show();
    txtYearDTA->setEnabled(mode != Mode::Edit);
    (mode == Mode::Edit ? txtDTA : txtYearDTA)->setFocus();
  }
}

// Discards whatever was typed by refilling the boxes from the selected line. It also re-enables
// the year box that Edit mode disabled.
void frmDeltaT::FinishEditing(Side side) {
  mode_ = Mode::None;
  lstDT->setEnabled(true);
  lstDTA->setEnabled(true);
  if (side == Side::DT) {
    fraEditDT->setEnabled(false);
    cmdOKDT->hide();
    cmdCancelDT->hide();
    txtYearDT->setEnabled(true);
    ShowSelectedDT();
  } else {
    fraEditDTA->setEnabled(false);
    cmdOKDTA->hide();
    cmdCancelDTA->hide();
    txtYearDTA->setEnabled(true);
    ShowSelectedDTA();
  }
  for (QPushButton* b : {cmdAddDT, cmdEditDT, cmdDeleteDT, cmdAddDTA, cmdEditDTA, cmdDeleteDTA}) b->show();
}

void frmDeltaT::cmdAddDT_Click() { StartEditing(Side::DT, Mode::Add); }
void frmDeltaT::cmdAddDTA_Click() { StartEditing(Side::DTA, Mode::Add); }

// Edit needs a selected line.
void frmDeltaT::cmdEditDT_Click() {
  if (!lstDT->currentItem()) return;  // nothing to edit
  StartEditing(Side::DT, Mode::Edit);
}

void frmDeltaT::cmdEditDTA_Click() {
  if (!lstDTA->currentItem()) return;
  StartEditing(Side::DTA, Mode::Edit);
}

void frmDeltaT::cmdCancelDT_Click() { FinishEditing(Side::DT); }
void frmDeltaT::cmdCancelDTA_Click() { FinishEditing(Side::DTA); }

// An empty fault means the box is valid. Otherwise the box is refused with a message naming the
// field and its text, and the frame stays open.
bool frmDeltaT::CheckBox(QLineEdit* box, const char* name, const std::string& fault) {
  if (fault.empty()) return true;
  RefuseBox(box, BoxFieldMessage(name, StdStr(box->text()), fault));
  return false;  // still editing
}

// In Add mode, scans every line of the list for the same year. A line that cannot be split yields
// an empty year and is compared as such. A match refuses the year box and quotes the existing
// line.
bool frmDeltaT::YearIsNew(QListWidget* list, const std::string& year, const char* side) {
  if (mode_ != Mode::Add) return true;  // Edit keeps the year of its line
  for (int i = 0; i < list->count(); ++i) {
    const std::string line = Latin1Text(list->item(i)->text());
    std::string other;
    if (list == lstDT) {
      if (auto f = SplitDeltaTLine(line)) other = f->year;
    } else if (auto f = SplitDeltaTALine(line)) {
      other = f->year;
    }
    if (!SameTableYear(other, year)) continue;
    RefuseBox(list == lstDT ? txtYearDT : txtYearDTA,
              "The " + std::string(side) + " " + Trim(year) + " is already in the table:\n" + line +
                  "\nTo change its values, select it and choose \"Edit selected\".");
    return false;
  }
  return true;
}

void frmDeltaT::cmdOKDT_Click() {
  // An entry needs both of its values: a missing one would shift every later value of
  // the file by one place.
  if (Trim(StdStr(txtYearDT->text())).empty() || Trim(StdStr(txtDT->text())).empty()) {
    RefuseBox(Trim(StdStr(txtYearDT->text())).empty() ? txtYearDT : txtDT,
              "Give both the year and its value of Delta T.");
    return;  // still editing
  }
  // What the line keeps must read back as the table reader accepts it, once per year; a
  // year typed with a fraction is its whole year.
  const std::string year = DeltaTYearOfBox(StdStr(txtYearDT->text()));
  // The checks short-circuit, so only the first failing one is reported: year, then value, then
  // duplicate year.
  if (!CheckBox(txtYearDT, "Year", DeltaTYearFault(StdStr(txtYearDT->text()))) ||
      !CheckBox(txtDT, "deltaT", DeltaTValueFault(StdStr(txtDT->text()))) || !YearIsNew(lstDT, year, "year"))
    return;
  // The checks above are the same conditions EditedLine tests, so it yields a line here.
  QString line = QStr(*EditedLine(Side::DT));
  // In Edit mode the old line is removed before the new one is added, so the year appears once.
  // takeItem hands over the item, which is then deleted.
  if (mode_ == Mode::Edit && lstDT->currentItem()) {
    delete lstDT->takeItem(lstDT->currentRow());
  }
  auto* item = new QListWidgetItem(line);
  lstDT->addItem(item);
  lstDT->setCurrentItem(item);
  lstDT->scrollToItem(item);
  // Marks the tables changed; Unsaved still compares the lines with the saved snapshot.
  saved_ = false;
  FinishEditing(Side::DT);
}

// The date text is checked untrimmed, first by IsLeapSecondYear and then by DeltaTADateFault.
void frmDeltaT::cmdOKDTA_Click() {
  std::string year = StdStr(txtYearDTA->text());
  if (!IsLeapSecondYear(year)) {
    RefuseBox(txtYearDTA, LeapSecondYearMessage());
    return;  // still editing
  }
  if (Trim(StdStr(txtDTA->text())).empty()) {
    RefuseBox(txtDTA, "Give the value of TAI-UTC from that date.");
    return;
  }
  // Same order as the Delta T side: date, TAI-UTC, dUT1, then the duplicate date. The first
  // failure is reported and editing continues.
  if (!CheckBox(txtYearDTA, "Year", DeltaTADateFault(year)) ||
      !CheckBox(txtDTA, "TAI-UTC", TaiMinusUtcFault(StdStr(txtDTA->text()))) ||
      !CheckBox(txtdUT1, "dUT1", DUT1Fault(StdStr(txtdUT1->text()))) || !YearIsNew(lstDTA, year, "date"))
    return;
  QString line = QStr(*EditedLine(Side::DTA));
  if (mode_ == Mode::Edit && lstDTA->currentItem()) {
    delete lstDTA->takeItem(lstDTA->currentRow());
  }
  auto* item = new QListWidgetItem(line);
  lstDTA->addItem(item);
  lstDTA->setCurrentItem(item);
  lstDTA->scrollToItem(item);
  saved_ = false;
  FinishEditing(Side::DTA);
}

// Asks first, with Cancel as the default answer. After a delete the line above is selected. For
// example, deleting row 3 selects row 2, deleting row 0 of three lines selects the new row 0, and
// deleting the only line selects -1, which clears the boxes.
void frmDeltaT::DeleteSelected(Side side) {
  QListWidget* list = side == Side::DT ? lstDT : lstDTA;
  int row = list->currentRow();
  if (row < 0 || !list->item(row)) return;  // no line selected: nothing to delete
  std::string question = "Do you want to delete this line?\n" + Latin1Text(list->item(row)->text());
  if (Prompts().Question(question, "", Icon::Warning, Buttons::OKCancel, Answer::Cancel) != Answer::OK) return;
  delete list->takeItem(row);
  saved_ = false;
  SelectLine(list, list->count() == 0 ? -1 : std::max(0, row - 1));
}

void frmDeltaT::cmdDeleteDT_Click() { DeleteSelected(Side::DT); }
void frmDeltaT::cmdDeleteDTA_Click() { DeleteSelected(Side::DTA); }

void frmDeltaT::mnuSave_Click() {
  // A table the program would refuse to read is not written: it would silently give way
  // to the formula.
  std::string fault = DeltaTTextFault(DeltaTFileText(Lines(lstDT)), "DeltaT.dat");
  if (fault.empty()) fault = DeltaTATextFault(DeltaTAFileText(Lines(lstDTA)), "DeltaTA.dat");
  if (!fault.empty()) {
    Prompts().Message("The Delta T tables were not saved:\n" + fault + "\nCorrect or delete that entry first.", "",
                      Icon::Error);
    return;
  }
  std::string error;
  // On a write failure the saved snapshot is left as it was, so Exit still warns about the
  // changes.
  if (!SaveDeltaTTables(Lines(lstDT), Lines(lstDTA), &error)) {
    Prompts().Message("The Delta T tables could not be saved.\n" + error, "", Icon::Error);
    return;
  }
  // The new baseline is the lines just written.
  saved_ = true;
  savedDT_ = Lines(lstDT);
  savedDTA_ = Lines(lstDTA);
}

void frmDeltaT::mnuHelp_Click() { ShowHelp(kHelpTopic); }

// Returns nullopt when the boxes do not form a valid line, using the same tests as the OK
// handlers. The dUT1 text goes through Val as a float and DUT1Text, so its number is written in
// re-formatted form, not as typed.
std::optional<std::string> frmDeltaT::EditedLine(Side side) const {
  if (side == Side::DT) {
    const std::string year = StdStr(txtYearDT->text()), deltaT = StdStr(txtDT->text());
    if (Trim(year).empty() || Trim(deltaT).empty() || !DeltaTYearFault(year).empty() ||
        !DeltaTValueFault(deltaT).empty())
      return std::nullopt;
    return DeltaTLine(DeltaTYearOfBox(year), deltaT);
  }
  const std::string date = StdStr(txtYearDTA->text()), tai = StdStr(txtDTA->text()), dUT1 = StdStr(txtdUT1->text());
  if (!IsLeapSecondYear(date) || Trim(tai).empty() || !DeltaTADateFault(date).empty() ||
      !TaiMinusUtcFault(tai).empty() || !DUT1Fault(dUT1).empty())
    return std::nullopt;
  return DeltaTALine(date, tai, DUT1Text(static_cast<float>(Val(dUT1))));
}

// The lines are compared, not just the flag, so deleting a line and adding it back unchanged does
// not count as a change. During editing, boxes returned to their starting contents count as
// unchanged. Otherwise the edit counts as unsaved when the boxes form no valid line or a different
// line from the one they formed at the start.
bool frmDeltaT::Unsaved() const {
  const bool tablesChanged = !saved_ && (Lines(lstDT) != savedDT_ || Lines(lstDTA) != savedDTA_);
  if (tablesChanged) return true;
  if (mode_ == Mode::None || BoxesState(editedFrame_) == typedFrom_) return false;
  const std::optional<std::string> line = EditedLine(editedFrame_ == fraEditDT ? Side::DT : Side::DTA);
  return !line || line != lineFrom_;
}

// MayDropChanges is told whether anything is unsaved and returns false to keep the window open.
// exitConfirmed_ lets closeEvent accept afterwards without asking again.
void frmDeltaT::mnuExit_Click() {
  if (!MayDropChanges(Unsaved())) return;
  exitConfirmed_ = true;
  done(QDialog::Accepted);
}

void frmDeltaT::reject() {
  // Escape and the window system's close go through Exit, which guards unsaved data.
  mnuExit_Click();
}

// A close that arrives before Exit has been confirmed is ignored and sent through Exit, so unsaved
// work is guarded there.
void frmDeltaT::closeEvent(QCloseEvent* event) {
  if (exitConfirmed_ || !Unsaved()) {
    event->accept();
    return;
  }
  event->ignore();
  mnuExit_Click();
}

// Returning true discards the key. For example, "7" or "-" pass, while "e" is discarded, and so is
// a key whose text has two characters. On focus the year and value boxes, but not dUT1, select
// their whole text. The zero-delay timer runs the selection after focus handling, such as a mouse
// click placing the cursor, has finished.
bool frmDeltaT::eventFilter(QObject* watched, QEvent* event) {
  const bool field = watched == txtYearDT || watched == txtDT || watched == txtYearDTA || watched == txtDTA ||
                     watched == txtdUT1;
  if (field && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Keys that type a character: only "+-.0123456789" reach the fields; others
    // (letters, Backspace, Enter, Escape ...) are discarded. Tab, the arrows, Delete and
    // the function keys type nothing and pass, and so do the platform's standard editing
    // keys, which edit a field as in every other window: a text pasted is checked as a
    // typed one is, by OK.
    QString text = k->text();
    bool typesCharacter = !text.isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab &&
                          k->key() != Qt::Key_Delete && !IsStandardEditingKey(k);
    if (typesCharacter && (text.size() != 1 || !kAllowedKeys.contains(text[0]))) return true;
  } else if (field && event->type() == QEvent::FocusIn && watched != txtdUT1) {
    auto* edit = static_cast<QLineEdit*>(watched);
    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarven
