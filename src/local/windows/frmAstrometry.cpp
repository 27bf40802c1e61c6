/*
 * Collects the asteroid and star positions of one event and saves them as that event's .ast and
 * .str files. In read mode the user opens a file of observation lines; the selected line is
 * decoded, with an optional column shift, into the record boxes. Add as Asteroid or Add as Star
 * turns the boxes into a checked, formatted line and inserts it in sorted order into the matching
 * list. Existing files can also be loaded for review, deletion and manual entry. One window lives
 * in g_instance and keeps its contents between showings. Display().AstrometryUnchanged records
 * unsaved work and decides whether leaving asks to save.
 */
#include "local/windows/frmAstrometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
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
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/settings.h"
#include "app/windows/frmIAU.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "display/display_state.h"
#include "display/windows/frmSelectEvent.h"

namespace tarven {

namespace {

// The single window. QPointer turns null when the dialog is deleted, so Get builds a fresh one
// after Unload.
QPointer<frmAstrometry> g_instance;

// Not auto-default, so a focused button does not become the dialog's default and Enter in a box is
// left to eventFilter.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// A maxLength of 0 or less leaves Qt's own limit; the width is fixed in pixels.
QLineEdit* Edit(QWidget* parent, const QString& name, int maxLength, int width, const QString& tip = {}) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setFixedWidth(width);
  if (!tip.isEmpty()) e->setToolTip(tip);
  return e;
}

// A monospaced font, so that fixed-column records line up from row to row.
QListWidget* List(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setPointSizeF(8.25);
  l->setFont(courier);
  return l;
}

// The box text as Latin-1 bytes, the encoding the astrometry files use.
std::string Text(const QLineEdit* e) { return Latin1Text(e->text()); }

// The text of an input line as the list shows it: without its line end.
QString Shown(const std::string& line) {
  // Only trailing CR and LF characters are removed, in any mix; "X\r\n" shows as "X". The copy in
  // inputLines_ keeps them, and decoding works on that copy.
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return QLatin1Text(s);
}

// A path and a name in its folder, matched without regard to case.
fs::path Sibling(const fs::path& base, const char* extension) {
  // For a base of ".../event" and ".ast", the name "event.ast" is looked up in the folder of the
  // base.
  return ResolveUnder(base.parent_path(), base.filename().string() + extension);
}

}  // namespace

// Created without a parent on the first call; the constructor does not show it.
frmAstrometry* frmAstrometry::Get() {
  if (!g_instance) g_instance = new frmAstrometry;
  return g_instance;
}

// Never creates the window; returns null when none exists.
frmAstrometry* frmAstrometry::Instance() { return g_instance; }

// Deleting the object also nulls g_instance through QPointer; with no window this deletes null and
// does nothing.
void frmAstrometry::Unload() { delete g_instance.data(); }

// Builds the menu, the event and source groups, the three lists and the record boxes, connects
// them, and ends with Form_Load.
frmAstrometry::frmAstrometry(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmAstrometry");
  setWindowTitle("Read Astrometry (or manually enter) and save in TARVEN format");
  setModal(true);
  AttachHelp(this, kHelpTopic);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuFile = menuBar->addMenu("&File...       ");
  mnuFile->setObjectName("mnuFile");
  mnuReadAstrometry = mnuFile->addAction("&Add astrometric observations from file", this,
                                         &frmAstrometry::mnuReadAstrometry_Click);
  mnuReadAstrometry->setObjectName("mnuReadAstrometry");
  mnuReadExisting = mnuFile->addAction("&Display existing astrometry; manually add observations", this,
                                       &frmAstrometry::mnuReadExisting_Click);
  mnuReadExisting->setObjectName("mnuReadExisting");
  mnuSave = mnuFile->addAction("&Save astrometry", this, &frmAstrometry::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuEditIAU = mnuFile->addAction("&Edit IAU Observatory file    ", this, &frmAstrometry::mnuEditIAU_Click);
  mnuEditIAU->setObjectName("mnuEditIAU");
  mnuHelp = menuBar->addAction("&Help      ", this, [this] { ShowHelp(HelpTopic(this)); });
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmAstrometry::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  // Event details and the source of the data.
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  fraEvent = new QGroupBox("Event details", this);
  fraEvent->setObjectName("fraEvent");
  {
    auto* g = new QGridLayout(fraEvent);
    // The asteroid number takes at most 4 characters.
    txtAsteroid = Edit(fraEvent, "txtAsteroid", 4, 60, "Number MUST match the asteroid number");
    txtPPM = Edit(fraEvent, "txtPPM", 6, 70,
                  "Must be blank if star not in PPM, or prediction done using 'one-off' catalogue");
    const QString dateTip = "Date MUST match the date of the event as displayed in prediction";
    txtYr = Edit(fraEvent, "txtYr", 4, 50, dateTip);
    txtMth = Edit(fraEvent, "txtMth", 2, 30, dateTip);
    txtDay = Edit(fraEvent, "txtDay", 2, 30, dateTip);
    g->addWidget(new QLabel("Asteroid number", fraEvent), 0, 0);
    g->addWidget(txtAsteroid, 0, 1);
    g->addWidget(new QLabel("PPM star number", fraEvent), 1, 0);
    g->addWidget(txtPPM, 1, 1);
    g->addWidget(new QLabel("Date of the Event (= output file name)", fraEvent), 2, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(txtYr);
    date->addWidget(txtMth);
    date->addWidget(txtDay);
    date->addStretch();
    g->addLayout(date, 2, 1);
  }
  top->addWidget(fraEvent);
  fraSource = new QGroupBox("Source of data", this);
  fraSource->setObjectName("fraSource");
  {
    auto* v = new QVBoxLayout(fraSource);
    optRead = new QRadioButton("&Read data from file", fraSource);
    optRead->setObjectName("optRead");
    optManual = new QRadioButton("&Enter data manually", fraSource);
    optManual->setObjectName("optManual");
    optRead->setChecked(true);
    v->addWidget(optRead);
    v->addWidget(optManual);
  }
  top->addWidget(fraSource);

  // The input file.
  outer->addWidget(new QLabel("Contents of observation file", this));
  lstAstrometry = List(this, "lstAstrometry");
  outer->addWidget(lstAstrometry, 2);

  // Observation details.
  fraObservation = new QGroupBox("Observation details", this);
  fraObservation->setObjectName("fraObservation");
  {
    auto* g = new QGridLayout(fraObservation);
    const char* const labels[] = {"Year   Mth    Day", "Hr     Min    Sec", "Deg   min    sec", "IAU     Wt"};
    const int widths[12] = {0, 50, 30, 80, 30, 30, 60, 36, 30, 54, 40, 24};
    // Boxes 1 to 11 take widths[i]. Slot 0 of both arrays is unused, so box numbers match
    // txtRecord indices. A maxLength of 0 leaves their length open.
    for (int i = 1; i <= 11; ++i) txtRecord[i] = Edit(fraObservation, QString("txtRecord(%1)").arg(i), 0, widths[i]);
    txtRecord[10]->setToolTip("Enter IAU observatory number - required to correct for parallax");
    txtRecord[11]->setToolTip("Weight of the observation: range is 1 to 5");
    // The weight starts at 1, the bottom of its stated range.
    txtRecord[11]->setText("1");
    // Each grid column holds up to three boxes, and 0 marks an empty place. The fourth column
    // therefore holds only the IAU code (10) and the weight (11).
    const int groups[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 0}};
    for (int c = 0; c < 4; ++c) {
      g->addWidget(new QLabel(labels[c], fraObservation), 0, c);
      auto* row = new QHBoxLayout;
      for (int k : groups[c])
        if (k) row->addWidget(txtRecord[k]);
      row->addStretch();
      g->addLayout(row, 1, c);
    }
    auto* shift = new QHBoxLayout;
    Label6 = new QLabel("Move input record right by", fraObservation);
    Label6->setObjectName("Label6");
    txtMoveLeft = Edit(fraObservation, "txtMoveLeft", 2, 30);
    // The shift starts at 0, so the line is decoded as read.
    txtMoveLeft->setText("0");
    UpDownMove = new UpDown("UpDownMove", fraObservation);
    Label7 = new QLabel("characters", fraObservation);
    Label7->setObjectName("Label7");
    shift->addWidget(Label6);
    shift->addWidget(txtMoveLeft);
    shift->addWidget(UpDownMove);
    shift->addWidget(Label7);
    shift->addStretch();
    g->addLayout(shift, 2, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    cmdAcceptAsteroid = Button(fraObservation, "cmdAcceptAsteroid", "Add as &Asteroid",
                               "Adds data as shown at the bottom of this form, to the ASTEROID data");
    cmdAcceptStar = Button(fraObservation, "cmdAcceptStar", " Add as &Star",
                           "Adds data as shown at the bottom of this form, to the STAR data");
    cmdSkip = Button(fraObservation, "cmdSkip", "S&kip");
    buttons->addWidget(cmdAcceptAsteroid);
    buttons->addWidget(cmdAcceptStar);
    buttons->addWidget(cmdSkip);
    g->addLayout(buttons, 3, 0, 1, 4);
  }
  outer->addWidget(fraObservation);

  // The positions of the event.
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Asteroid positions", this), 0, 0);
  lists->addWidget(new QLabel("Star positions", this), 0, 1);
  lstAsteroid = List(this, "lstAsteroid");
  lstStar = List(this, "lstStar");
  lists->addWidget(lstAsteroid, 1, 0);
  lists->addWidget(lstStar, 1, 1);
  cmdDeleteAsteroid = Button(this, "cmdDeleteAsteroid", "&Delete selected asteroid entry",
                             "Deletes the selected item in the list of asteroid observations");
  cmdDeleteStar = Button(this, "cmdDeleteStar", "De&lete selected star entry",
                         "Deletes the selected item in the list of star observations");
  lists->addWidget(cmdDeleteAsteroid, 2, 0);
  lists->addWidget(cmdDeleteStar, 2, 1);
  outer->addLayout(lists, 2);

  // The two radio buttons are exclusive, so choosing either one toggles optRead and refreshes the
  // locking.
  connect(optRead, &QRadioButton::toggled, this, [this] { SetLockedFields(); });
  connect(lstAstrometry, &QListWidget::currentRowChanged, this, [this] { DecodeRecord(); });
  // A click on the row that is already current emits no row change. Decoding again there restores
  // boxes the user may have typed over.
  connect(lstAstrometry, &QListWidget::itemClicked, this, [this] { DecodeRecord(); });
  // Any change of the shift decodes the current line again with the new value.
  connect(txtMoveLeft, &QLineEdit::textChanged, this, [this] { DecodeRecord(); });
  // Steps the shift by one, kept within the -9 to 9 range passed to SteppedWhole. Non-numeric text
  // is handled there too.
  auto step = [this](int by) { txtMoveLeft->setText(QString::number(SteppedWhole(Text(txtMoveLeft), by, -9, 9))); };
  connect(UpDownMove, &UpDown::upClicked, this, [step] { step(1); });
  connect(UpDownMove, &UpDown::downClicked, this, [step] { step(-1); });
  connect(cmdAcceptAsteroid, &QPushButton::clicked, this, &frmAstrometry::cmdAcceptAsteroid_Click);
  connect(cmdAcceptStar, &QPushButton::clicked, this, &frmAstrometry::cmdAcceptStar_Click);
  connect(cmdSkip, &QPushButton::clicked, this, &frmAstrometry::cmdSkip_Click);
  connect(cmdDeleteAsteroid, &QPushButton::clicked, this, &frmAstrometry::cmdDeleteAsteroid_Click);
  connect(cmdDeleteStar, &QPushButton::clicked, this, &frmAstrometry::cmdDeleteStar_Click);

  // Enter moves to the next control; the boxes select their text when they get the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Runs once, at construction. The date boxes show the day the window was first made, and later
  // showings keep whatever was left in them.
  Form_Load();
}

// Marks the astrometry as unchanged and fills in today's date. Month and day have no leading zero;
// March gives "3".
void frmAstrometry::Form_Load() {
  SetLockedFields();
  Display().AstrometryUnchanged = true;
  const QDate today = QDate::currentDate();
  txtYr->setText(QString::number(today.year()));
  txtMth->setText(QString::number(today.month()));
  txtDay->setText(QString::number(today.day()));
}

// Enter in any line edit moves the focus and is consumed. The shift box is the only box that does
// not select its text on focus.
bool frmAstrometry::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnterKey(event) && qobject_cast<QLineEdit*>(watched)) {
    focusNextChild();
    return true;
  }
  if (watched != txtMoveLeft) SelectTextOnFocus(watched, event);
  return QDialog::eventFilter(watched, event);
}

// While reading, boxes 1 to 9 are read-only and yellow, because DecodeRecord fills them. Boxes 10
// and 11 stay editable in both modes. The input list, the shift controls and Skip are usable only
// while reading.
void frmAstrometry::SetLockedFields() {
  const bool reading = optRead->isChecked();
  for (int i = 1; i <= 9; ++i) {
    txtRecord[i]->setReadOnly(reading);
    txtRecord[i]->setStyleSheet(reading ? "background-color: rgb(255, 255, 160);" : "background-color: white;");
  }
  lstAstrometry->setEnabled(reading);
  for (QWidget* w : std::initializer_list<QWidget*>{Label6, Label7, txtMoveLeft, UpDownMove, cmdSkip})
    w->setVisible(reading);
}

void frmAstrometry::DecodeRecord() {
  // In manual mode the boxes belong to the user and are never overwritten.
  if (!optRead->isChecked()) return;
  const int row = lstAstrometry->currentRow();
  // The list is filled one for one from inputLines_, so its row indexes that vector. The bound
  // check also covers no selection (-1).
  if (row < 0 || row >= static_cast<int>(inputLines_.size())) return;
  // A step of 0 just reads the shift, clamped to -9..9.
  const int shift = SteppedWhole(Text(txtMoveLeft), 0, -9, 9);
  const DecodedObservation d = DecodeObservationLine(inputLines_[static_cast<size_t>(row)], shift);
  // The nine decoded position fields go into boxes 1 to 9 in order.
  for (int i = 1; i <= 9; ++i) txtRecord[i]->setText(QLatin1Text(d.position[static_cast<size_t>(i - 1)]));
  // A numeric code replaces the IAU box, and a refused code clears it with a warning. Any other
  // kind leaves what the user typed.
  if (d.codeKind == DecodedObservation::Code::Numeric) {
    txtRecord[10]->setText(QLatin1Text(d.code));
  } else if (d.codeKind == DecodedObservation::Code::Refused) {
    txtRecord[10]->clear();
    Prompts().Message(d.codeMessage, "Observatory code", Icon::Warning);
  }
}

// The list's lines as Latin-1 strings, in list order, for the save plan.
std::vector<std::string> frmAstrometry::Lines(const QListWidget* list) const {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(Latin1Text(list->item(i)->text()));
  return out;
}

// A linear scan with byte-wise string comparison. The new line goes after every line less than or
// equal to it, so a duplicate follows its twin. With "A" and "C" listed, "B" goes in at index 1.
void frmAstrometry::AddSorted(QListWidget* list, const std::string& line) {
  int at = 0;
  while (at < list->count() && Latin1Text(list->item(at)->text()) <= line) ++at;
  list->insertItem(at, QLatin1Text(line));
}

// Checks the number box and the record, adds the formatted line to the chosen list, then moves the
// input list on to the next line.
void frmAstrometry::Accept(AstrometryKind kind) {
  // The files hold one byte a letter (Latin-1): a letter beyond it would be stored as "?",
  // which in the star number box means a star that is not a PPM star.
  QLineEdit* const numberBox = kind == AstrometryKind::Asteroid ? txtAsteroid : txtPPM;
  if (RefuseLettersBeyondLatin1({{numberBox, kind == AstrometryKind::Asteroid ? "asteroid number" : "PPM star number"}},
                                "The observation was not accepted."))
    return;
  AstrometryEntry entry;
  entry.number = Text(numberBox);
  // Field i of the entry takes box i+1, so box 1 fills field 0.
  for (size_t i = 0; i < entry.fields.size(); ++i) entry.fields[i] = Text(txtRecord[i + 1]);
  entry.weight = Text(txtRecord[11]);
  const AstrometryEntryCheck check = MakeAstrometryLine(kind, entry);
  // When the check refuses, nothing is added and the boxes keep what was typed.
  if (RefuseBox(check.Refusal(), {this}, {}, check.title)) return;
  // The boxes are rewritten with the padded values, so they show exactly what went into the line.
  for (size_t i = 0; i < check.padded.size(); ++i) txtRecord[i + 1]->setText(QLatin1Text(check.padded[i]));
  QListWidget* list = kind == AstrometryKind::Asteroid ? lstAsteroid : lstStar;
  AddSorted(list, check.line);
  list->setCurrentRow(list->count() - 1);
  const int row = lstAstrometry->currentRow();
  // Moving to the next input line decodes it through currentRowChanged. On the last line the
  // selection stays.
  if (row >= 0 && row + 1 < lstAstrometry->count()) lstAstrometry->setCurrentRow(row + 1);
  Display().AstrometryUnchanged = false;
}

void frmAstrometry::cmdAcceptAsteroid_Click() { Accept(AstrometryKind::Asteroid); }
void frmAstrometry::cmdAcceptStar_Click() { Accept(AstrometryKind::Star); }

// Moves on without adding anything. With no current row (-1) it selects the first line, and on the
// last line it does nothing.
void frmAstrometry::cmdSkip_Click() {
  const int row = lstAstrometry->currentRow();
  if (row + 1 < lstAstrometry->count()) lstAstrometry->setCurrentRow(row + 1);
}

// Needs a current row that is also selected. After OK, the line is removed and kept in deleted_
// for the save plan.
void frmAstrometry::Delete(QListWidget* list, const char* title) {
  const int row = list->currentRow();
  if (row < 0 || !list->item(row)->isSelected()) return;
  const std::string line = Latin1Text(list->item(row)->text());
  if (Prompts().Question("Do you want to delete the following record?\n" + line, title, Icon::Question,
                         Buttons::OKCancel, Answer::Cancel) != Answer::OK)
    return;
  delete list->takeItem(row);
  deleted_.push_back(line);
  Display().AstrometryUnchanged = false;
  if (list->count() == 0) return;
  // Keeps the same index, or the new last one. Deleting index 4 of 5 leaves 4 items and selects
  // index 3.
  list->setCurrentRow(std::min(row, list->count() - 1));
}

void frmAstrometry::cmdDeleteAsteroid_Click() { Delete(lstAsteroid, "Delete asteroid position"); }
void frmAstrometry::cmdDeleteStar_Click() { Delete(lstStar, "Delete star position"); }

// On refusal the focus goes to the year box and the caller stops.
bool frmAstrometry::EventDateGiven() {
  if (ValidAstrometryDate(Text(txtYr), Text(txtMth), Text(txtDay))) return true;
  RefuseBox(txtYr, "Please specify the date of the event at the top of the form", "No event date");
  return false;
}

// Refills both lists from base.ast and base.str. deleted_ is cleared because it only counts
// deletions since the lists were filled.
void frmAstrometry::LoadExistingFiles() {
  lstAsteroid->clear();
  lstStar->clear();
  deleted_.clear();
  const fs::path base = AstrometryFileBase;
  std::string problems;
  const AstrometryFileContents ast = ReadAstrometryFile(Sibling(base, ".ast"), AstrometryKind::Asteroid);
  const AstrometryFileContents str = ReadAstrometryFile(Sibling(base, ".str"), AstrometryKind::Star);
  const AstrometryLists lists = ListsOfFiles(ast, str);
  for (const auto& l : lists.asteroid) lstAsteroid->addItem(QLatin1Text(l));
  if (lstAsteroid->count() > 0) lstAsteroid->setCurrentRow(0);
  for (const auto& l : lists.star) lstStar->addItem(QLatin1Text(l));
  if (lstStar->count() > 0) lstStar->setCurrentRow(0);
  // The star of a file without star positions, which its placeholder line keeps.
  if (!lists.placeholderStar.empty()) txtPPM->setText(QLatin1Text(lists.placeholderStar));
  // Each file's problem is joined to the text with a blank line between. Each file sets one kind:
  // a field problem before a tab problem before a layout problem. Each kind's hint is appended
  // once.
  bool layout = false, fields = false, tabs = false;
  for (const auto* c : {&ast, &str}) {
    if (c->problem.empty()) continue;
    problems += (problems.empty() ? "" : "\n\n") + c->problem;
    (c->fieldProblem ? fields : c->tabProblem ? tabs : layout) = true;
  }
  if (layout) problems += "\n\nDelete a line that is too long and enter its position again.";
  if (tabs) problems += "\n\nDelete a line that holds a tab and enter its position again.";
  if (fields) problems += "\n\nDelete a line with a field out of range and enter its position again.";
  if (!problems.empty()) Prompts().Message(problems, "Astrometry files", Icon::Warning);
}

// Needs a date. The base name comes from the date boxes, and that date's existing files are loaded
// before the observation file is chosen.
void frmAstrometry::mnuReadAstrometry_Click() {
  if (!EventDateGiven()) return;
  AstrometryFileBase = ResolvePath(AstrometryBaseName(Text(txtYr), Text(txtMth), Text(txtDay))).string();
  Display().AstrometryUnchanged = false;
  LoadExistingFiles();

  FileRequest fr;
  fr.kind = FileRequest::Kind::Open;
  fr.title = "Specify file containing astrometry";
  fr.filter = "All files (*.*)|*.*";
  const std::string folder = GetINIValueWhole("Asteroids", "Astrometry path");
  // A blank INI setting falls back to the program's asteroid folder.
  fr.initialPath = Trim(folder).empty() ? ResolvePath("\\asteroid").string() : Trim(folder);
  fr.mustExist = true;
  fr.pathMustExist = true;
  const auto choice = Prompts().ChooseFile(fr);
  if (!choice) return;
  // If the file cannot be read, the lists loaded above stay and the previous input lines remain.
  const auto bytes = ReadTextFile(choice->path);
  if (!bytes) {
    Prompts().Message("The file " + choice->path + " cannot be read.", "", Icon::Warning);
    return;
  }
  // Clearing first sets the row to -1, which DecodeRecord ignores. inputLines_ is replaced before
  // the list is refilled.
  lstAstrometry->clear();
  inputLines_ = SplitObservationFile(*bytes);
  {
    // Blocking stops a decode for every row added; a single decode follows once the list and the
    // vector match.
    const QSignalBlocker block(lstAstrometry);
    for (const auto& line : inputLines_) lstAstrometry->addItem(Shown(line));
    if (!inputLines_.empty()) lstAstrometry->setCurrentRow(0);
  }
  DecodeRecord();
}

// Loads the .ast/.str pair of a chosen file. The date boxes take the first eight characters of its
// name: "12345678.ast" gives "1234", "56" and "78".
void frmAstrometry::mnuReadExisting_Click() {
  FileRequest fr;
  fr.kind = FileRequest::Kind::Open;
  fr.title = "Specify file containing astrometry";
  fr.filter = "Astrometric files (*.ast;*.str)|*.ast;*.str|Asteroid files (*.ast)|*.ast|Star files (*.str)|*.str|"
              "All files (*.*)|*.*";
  fr.filterIndex = 1;
  fr.initialPath = ResolvePath("\\asteroid").string();
  fr.mustExist = true;
  fr.pathMustExist = true;
  const auto choice = Prompts().ChooseFile(fr);
  if (!choice) return;
  const fs::path chosen = choice->path;
  std::string name = chosen.filename().string();
  txtYr->setText(QLatin1Text(name.substr(0, 4)));
  txtMth->setText(QLatin1Text(name.size() > 4 ? name.substr(4, 2) : ""));
  txtDay->setText(QLatin1Text(name.size() > 6 ? name.substr(6, 2) : ""));
  const size_t dot = name.find_last_of('.');
  // Drops the extension unless the dot is the first or last character, so ".ast" and "name." stay
  // whole.
  if (dot != std::string::npos && dot != 0 && dot + 1 != name.size()) name.resize(dot);
  AstrometryFileBase = (chosen.parent_path() / name).string();
  LoadExistingFiles();
}

bool frmAstrometry::Save() {
  if (!EventDateGiven()) return false;
  // A star file without positions takes the star number box into its placeholder line.
  if (lstStar->count() == 0) {
    if (RefuseLettersBeyondLatin1({{txtPPM, "PPM star number"}}, "Nothing was saved.", "Save astrometry")) return false;
    if (const std::string problem = StarNumberProblem(Text(txtPPM), true); !problem.empty()) {
      RefuseBox(txtPPM, problem + "\nNothing was saved.", "Save astrometry");
      return false;
    }
  }
  // The save names come from the date boxes, not from AstrometryFileBase. Changing the date after
  // loading therefore writes under the new date.
  const std::string base = AstrometryBaseName(Text(txtYr), Text(txtMth), Text(txtDay));
  const AstrometrySavePlan plan = PlanAstrometrySave(ResolvePath(base + ".ast"), ResolvePath(base + ".str"),
                                                     Lines(lstAsteroid), Lines(lstStar), Text(txtPPM), deleted_);
  // Lost positions are lines the files hold but the lists do not. Up to five are listed for each
  // file, then "...". Saving goes on only after Yes.
  if (plan.LosesPositions()) {
    std::string text;
    for (const AstrometrySaveFile* f : {&plan.asteroid, &plan.star}) {
      if (f->lost.empty()) continue;
      text += "The astrometry file " + DisplayName(f->path) + " holds " + std::to_string(f->lost.size()) +
              (f->lost.size() == 1 ? " position" : " positions") + " that the list does not:\n";
      for (size_t i = 0; i < f->lost.size() && i < 5; ++i) text += f->lost[i] + "\n";
      if (f->lost.size() > 5) text += "...\n";
      text += "\n";
    }
    text += "Do you want to replace the files? The previous ones are kept with \".bak\" added to their names.";
    if (Prompts().Question(text, "Save astrometry", Icon::Warning, Buttons::YesNo, Answer::No) != Answer::Yes)
      return false;
  }
  std::string error;
  if (!SaveAstrometry(plan, &error)) {
    Prompts().Message(error, "Save astrometry", Icon::Warning);
    return false;
  }
  // The saved base becomes the current one, and deleted_ starts again from the saved lists.
  AstrometryFileBase = ResolvePath(base).string();
  deleted_.clear();
  // Saved: leaving asks about saving again only after the next change.
  Display().AstrometryUnchanged = true;
  Prompts().Message(AstrometrySaveReport(plan, Text(txtYr), Text(txtMth), Text(txtDay)), "Save astrometry",
                    Icon::Information);
  return true;
}

void frmAstrometry::mnuSave_Click() { Save(); }

// The IAU editor runs modally on the stack and is destroyed when it returns.
void frmAstrometry::mnuEditIAU_Click() {
  frmIAU editor(this);
  editor.exec();
}

// With unsaved changes: No leaves, Yes leaves only if Save succeeds, and Cancel stays. Without
// changes it simply asks whether to exit.
bool frmAstrometry::Leave() {
  if (!Display().AstrometryUnchanged) {
    const Answer a = Prompts().Question("Do you want to save the data before exiting?", "Save on exit",
                                        Icon::Question, Buttons::YesNoCancel, Answer::Yes);
    return a == Answer::No || (a == Answer::Yes && Save());
  }
  return Prompts().Question("Do you want to exit?", "Exit", Icon::Question, Buttons::YesNo, Answer::Yes) ==
         Answer::Yes;
}

// The window is hidden, not destroyed, so lists and boxes survive until the next Get.
void frmAstrometry::mnuExit_Click() {
  if (Leave()) hide();
}

// Escape goes through the same questions instead of QDialog's own immediate reject.
void frmAstrometry::reject() { mnuExit_Click(); }

// The close is accepted or ignored by the answer to the leaving questions.
void frmAstrometry::closeEvent(QCloseEvent* event) {
  // A hidden window (the program ends) closes without a question.
  if (!isVisible() || Leave()) event->accept();
  else event->ignore();
}

}  // namespace tarven
