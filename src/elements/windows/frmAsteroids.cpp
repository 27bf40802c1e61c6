/*
 * Implements the editor of one element file (Project().AsteroidFile): a list with one entry a
 * record, and a box for each field. SetMode decides which frames are shown and enabled for
 * browsing, editing, adding and the two marking modes. A row's record is decoded into the boxes
 * and kept in shown_. OK checks the boxes, makes a record from them and shown_, writes it, and
 * reloads the list at the record's new place. Marking fills a checkable list from the main or user
 * file, then copies or deletes the checked records in the user file. Importing an update file adds
 * or replaces one record and re-sorts. The delete, import, update and sort commands are hidden
 * while the main file is edited.
 */
#include "elements/windows/frmAsteroids.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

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
#include "common/windows/unsaved_work.h"

namespace tarven {

namespace {

// Without auto-default, Enter in a box reaches eventFilter, which moves focus, instead of pressing
// a focused or default button.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QFont FixedPitch() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  return f;
}

// Top-to-bottom flow with wrapping sets entries in columns that reflow as the window is resized.
// Uniform sizes fit fixed-pitch entries of one height.
QListWidget* List(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setFont(FixedPitch());
  l->setFlow(QListView::TopToBottom);
  l->setWrapping(true);
  l->setResizeMode(QListView::Adjust);
  l->setUniformItemSizes(true);
  return l;
}

constexpr int kTypedNameLength = 20;
constexpr const char* kCaption = "Edit file of asteroids (and other objects), for asteroidal occultation predictions";

}  // namespace

frmAsteroids::frmAsteroids(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmAsteroids");
  CentreWhenFirstShown(this);
  setWindowTitle(kCaption);
  setModal(true);
  AttachHelp(this, kHelpTopic);
  // The path is kept as the project names it. IsMainFile compares this unresolved form, and
  // FilePath resolves it for each read and write.
  file_ = Project().AsteroidFile;

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuHelp = menuBar->addAction("&Help", this, [this] { ShowHelp(HelpTopic(this)); });
  mnuHelp->setObjectName("mnuHelp");
  outer->setMenuBar(menuBar);

  lstAsteroids = List(this, "lstAsteroids");
  lstAsteroids->setMinimumHeight(220);
  outer->addWidget(lstAsteroids);

  auto* lower = new QHBoxLayout;
  outer->addLayout(lower);

  fraEdit = new QGroupBox("Elements", this);
  fraEdit->setObjectName("fraEdit");
  {
    auto* g = new QGridLayout(fraEdit);
    const QFontMetrics fm(FixedPitch());
    // The width is that of characters + 1 zeros in the fixed-pitch font plus 12 pixels; for
    // txtName, that is 22 zeros. A maxLength of 32767 is QLineEdit's own limit, so those boxes are
    // unlimited.
    auto box = [&](const char* name, const QString& label, int row, int column, int maxLength = 32767,
                   int characters = 10, int span = 1) {
      auto* e = new QLineEdit(fraEdit);
      e->setObjectName(name);
      e->setMaxLength(maxLength);
      e->setFont(FixedPitch());
      e->setMinimumWidth(fm.horizontalAdvance(QString(characters + 1, '0')) + 12);
      auto* l = new QLabel(label, fraEdit);
      l->setBuddy(e);
      g->addWidget(l, row, column);
      g->addWidget(e, row, column + 1, 1, span);
      return e;
    };
    txtName = box("txtName", "Name", 0, 0, 32767, 21, 3);
    txtName->setToolTip("Format is NNNNNaaaaaa.. Where NNNNN is the number");
    txtEquinox = box("txtEquinox", "Equinox", 0, 4);
    // Year takes at most 4 characters, Month 2 and Day 8.
    txtYear = box("txtYear", "Epoch :  Year", 1, 0, 4);
    txtMonth = box("txtMonth", "Month", 1, 2, 2);
    txtDay = box("txtDay", "Day", 1, 4, 8);
    txtMA = box("txtMA", "M.A.", 2, 0);
    txtMA->setToolTip("Set to ZERO if date is perihelion date");
    txtPeri = box("txtPeri", QString::fromUtf8("\u03c9"), 3, 0);
    txtNode = box("txtNode", QString::fromUtf8("\u03a9"), 3, 2);
    txtI = box("txtI", "i", 3, 4);
    txtE = box("txtE", "e", 4, 0);
    txtA = box("txtA", "a", 4, 2);
    txtQ = box("txtQ", "and/or q", 4, 4);
    txtQ->setStyleSheet("background-color: rgb(224, 224, 224);");
    txtDia = box("txtDia", "Dia (km)", 5, 0, 3);
    txtH = box("txtH", "Magnitude :  Ho", 6, 0);
    txtG = box("txtG", "G", 6, 2);
    txtG->setToolTip("If unknown, 0 for comets, 0.15 for asteroids");
    txtLogR = box("txtLogR", "Coeff. of Log R", 6, 4);
    txtLogR->setToolTip("5 for asteroids, usually 10 for comets");
    cmdOK = Button(fraEdit, "cmdOK", "&OK to Save");
    cmdCancel = Button(fraEdit, "cmdCancel", "&Cancel");
    g->addWidget(cmdOK, 7, 1);
    g->addWidget(cmdCancel, 7, 3);
  }
  lower->addWidget(fraEdit, 2);

  auto* right = new QVBoxLayout;
  lower->addLayout(right, 1);
  fraControl = new QGroupBox("Edit Control", this);
  fraControl->setObjectName("fraControl");
  {
    auto* v = new QVBoxLayout(fraControl);
    cmdEdit = Button(fraControl, "cmdEdit", "&Edit Selected object");
    cmdAdd = Button(fraControl, "cmdAdd", "&Add a new object");
    cmdImport = Button(fraControl, "cmdImport", "&Import elements from main file");
    cmdImportUpdate = Button(fraControl, "cmdImportUpdate", "Import &updated elements");
    cmdSort = Button(fraControl, "cmdSort", "&Sort elements by number");
    cmdDelete = Button(fraControl, "cmdDelete", "&Delete elements ");
    cmdExit = Button(fraControl, "cmdExit", "E&xit");
    for (QPushButton* b : {cmdEdit, cmdAdd, cmdImport, cmdImportUpdate, cmdSort, cmdDelete, cmdExit}) v->addWidget(b);
  }
  right->addWidget(fraControl);
  fraAddAsteroid = new QGroupBox(this);
  fraAddAsteroid->setObjectName("fraAddAsteroid");
  {
    auto* v = new QVBoxLayout(fraAddAsteroid);
    lstAsteroidList = List(fraAddAsteroid, "lstAsteroidList");
    lstAsteroidList->setMinimumHeight(200);
    v->addWidget(lstAsteroidList);
    cmdCopyAsteroids = Button(fraAddAsteroid, "cmdCopyAsteroids", "");
    v->addWidget(cmdCopyAsteroids);
  }
  right->addWidget(fraAddAsteroid);

  // currentRowChanged, rather than a click, so moving through the list with the keys also fills
  // the boxes.
  connect(lstAsteroids, &QListWidget::currentRowChanged, this, &frmAsteroids::lstAsteroids_Click);
  connect(cmdEdit, &QPushButton::clicked, this, &frmAsteroids::cmdEdit_Click);
  connect(cmdAdd, &QPushButton::clicked, this, &frmAsteroids::cmdAdd_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmAsteroids::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmAsteroids::cmdCancel_Click);
  connect(cmdImport, &QPushButton::clicked, this, &frmAsteroids::cmdImport_Click);
  connect(cmdDelete, &QPushButton::clicked, this, &frmAsteroids::cmdDelete_Click);
  connect(cmdCopyAsteroids, &QPushButton::clicked, this, &frmAsteroids::cmdCopyAsteroids_Click);
  connect(cmdSort, &QPushButton::clicked, this, &frmAsteroids::cmdSort_Click);
  connect(cmdImportUpdate, &QPushButton::clicked, this, &frmAsteroids::cmdImportUpdate_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmAsteroids::cmdExit_Click);

  // Enter handling, select-on-focus and the name-length limit of eventFilter apply to every
  // element box and to both lists.
  for (QLineEdit* e : fraEdit->findChildren<QLineEdit*>()) e->installEventFilter(this);
  lstAsteroids->installEventFilter(this);
  lstAsteroidList->installEventFilter(this);

  LoadList();
  resize(900, 620);
}

bool frmAsteroids::IsMainFile() const { return file_ == kMainElementFile; }
fs::path frmAsteroids::FilePath() const { return ResolvePath(file_); }

// `select` is a 1-based record number; 0 or out of range selects the first row. For example,
// select 5 with 3 records selects row 0. On a read failure, the records that came back are still
// listed. Signals are blocked while the list is emptied and filled, so no record is decoded from a
// half-built list.
void frmAsteroids::LoadList(int64_t select) {
  lstAsteroids->blockSignals(true);
  lstAsteroids->clear();
  // These commands change the user file, so they are shown only when another file is open.
  for (QPushButton* b : {cmdDelete, cmdImport, cmdImportUpdate, cmdSort}) b->setVisible(!IsMainFile());
  std::vector<ElementRecord> records;
  std::string error;
  if (!ReadElementFile(FilePath(), records, &error)) Prompts().Message(error, "", Icon::Error);
  for (const ElementRecord& r : records) lstAsteroids->addItem(QLatin1Text(ElementListEntry(r)));
  // count_ is what OK uses to append at count_ + 1.
  count_ = static_cast<int64_t>(records.size());
  lstAsteroids->blockSignals(false);
  SetMode(Mode::Browsing);
  if (count_ > 0) {
    const int row = select >= 1 && select <= count_ ? static_cast<int>(select - 1) : 0;
    lstAsteroids->setCurrentRow(row);
    lstAsteroids->scrollToItem(lstAsteroids->item(row));
    DecodeRecord(row + 1);
  }
}

void frmAsteroids::SetMode(Mode mode) {
  // wasMarking is taken before mode_ changes. The size is saved only when marking starts, so a
  // switch between the two marking modes keeps the first size.
  const bool wasMarking = mode_ == Mode::MarkingCopy || mode_ == Mode::MarkingDelete;
  mode_ = mode;
  const bool editing = mode == Mode::Editing || mode == Mode::Adding;
  const bool marking = mode == Mode::MarkingCopy || mode == Mode::MarkingDelete;
  if (marking && !wasMarking) sizeBeforeMarking_ = size();
  // The list is disabled while editing, so the current row, which OK uses as its target, cannot
  // change under the boxes.
  lstAsteroids->setEnabled(!editing && !marking);
  fraEdit->setEnabled(editing);
  fraEdit->setVisible(!marking);
  fraControl->setVisible(!editing && !marking);
  cmdOK->setVisible(editing);
  cmdCancel->setVisible(editing);
  fraAddAsteroid->setVisible(marking);
  if (wasMarking && !marking && sizeBeforeMarking_.isValid()) {
    // The layout first drops the marking frame's needs, then the window takes its size again.
    layout()->activate();
    resize(sizeBeforeMarking_);
  }
}

// Reads every box through Latin1Text, one byte a letter as the file holds them. EncodeRecord first
// refuses a name or equinox with letters beyond that.
ElementBoxes frmAsteroids::Boxes() const {
  ElementBoxes b;
  b.Name = Latin1Text(txtName->text());
  b.Equinox = Latin1Text(txtEquinox->text());
  b.Year = Latin1Text(txtYear->text());
  b.Month = Latin1Text(txtMonth->text());
  b.Day = Latin1Text(txtDay->text());
  b.MA = Latin1Text(txtMA->text());
  b.Peri = Latin1Text(txtPeri->text());
  b.Node = Latin1Text(txtNode->text());
  b.I = Latin1Text(txtI->text());
  b.E = Latin1Text(txtE->text());
  b.A = Latin1Text(txtA->text());
  b.Q = Latin1Text(txtQ->text());
  b.Dia = Latin1Text(txtDia->text());
  b.H = Latin1Text(txtH->text());
  b.G = Latin1Text(txtG->text());
  b.LogR = Latin1Text(txtLogR->text());
  return b;
}

void frmAsteroids::ShowBoxes(const ElementBoxes& b) {
  txtName->setText(QLatin1Text(b.Name));
  txtEquinox->setText(QLatin1Text(b.Equinox));
  txtYear->setText(QLatin1Text(b.Year));
  txtMonth->setText(QLatin1Text(b.Month));
  txtDay->setText(QLatin1Text(b.Day));
  txtMA->setText(QLatin1Text(b.MA));
  txtPeri->setText(QLatin1Text(b.Peri));
  txtNode->setText(QLatin1Text(b.Node));
  txtI->setText(QLatin1Text(b.I));
  txtE->setText(QLatin1Text(b.E));
  txtA->setText(QLatin1Text(b.A));
  txtQ->setText(QLatin1Text(b.Q));
  txtDia->setText(QLatin1Text(b.Dia));
  txtH->setText(QLatin1Text(b.H));
  txtG->setText(QLatin1Text(b.G));
  txtLogR->setText(QLatin1Text(b.LogR));
}

// RecNum counts from 1. If the file cannot be opened or the record cannot be read, the boxes and
// shown_ are left as they were.
void frmAsteroids::DecodeRecord(int64_t RecNum) {
  ElementFile f;
  if (!f.Open(FilePath())) {
    Prompts().Message(f.error(), "", Icon::Error);
    return;
  }
  std::optional<ElementRecord> r = f.Read(RecNum);
  if (!r) return;
  // The boxes hold at most their lengths: a longer field is shown whole in the list only.
  ShowBoxes(BoxesOfRecord(*r));
  // shown_ lets RecordOfBoxes keep what the boxes cannot show of the record they were filled from.
  shown_ = std::move(r);
}

bool frmAsteroids::EncodeRecord(int64_t RecNum) {
  // An element file holds one byte a letter (Latin-1): a name with letters beyond it is not
  // written.
  if (RefuseLettersBeyondLatin1({{txtName, "Name"}, {txtEquinox, "Equinox"}}, "Nothing was written.")) return false;
  ElementBoxes boxes = Boxes();
  // Every numeric box checked by the readers' rules before anything is written.
  // What the boxes still show of the record they were filled from is written as it stands.
  const ElementRecord* shown = shown_ ? &*shown_ : nullptr;
  // The whole set of boxes is checked before anything is written; a problem is refused and the
  // write abandoned.
  if (RefuseBox(ElementBoxesProblem(boxes, shown), {this})) return false;
  const ElementRecord record = RecordOfBoxes(boxes, shown);
  ShowBoxes(boxes);
  const ElementFileChange change = WriteElementRecord(FilePath(), RecNum, record, IsMainFile());
  if (!change.ok) {
    Report(change);
    return false;
  }
  // The list is reloaded at the position the write reports, since the record may not stay at
  // RecNum.
  LoadList(change.position);
  return true;
}

void frmAsteroids::Report(const ElementFileChange& change) {
  if (!change.ok) Prompts().Message(change.message, "", Icon::Error);
}

// ---- Browsing, editing and adding ------------------------------------------------------------

void frmAsteroids::lstAsteroids_Click() {
  const int row = lstAsteroids->currentRow();
  if (row >= 0) DecodeRecord(row + 1);
}

void frmAsteroids::cmdEdit_Click() {
  // A row below 0 means the list is empty.
  if (lstAsteroids->currentRow() < 0) {
    Prompts().Message("The file holds no object to edit: add a new object.", "", Icon::Information);
    return;
  }
  SetMode(Mode::Editing);
  // Decoding again drops anything left in the boxes. typedFrom_ and boxesFrom_ are taken
  // afterwards, so TypedWork measures only what is typed from here.
  DecodeRecord(lstAsteroids->currentRow() + 1);
  typedFrom_ = BoxesState(fraEdit);
  boxesFrom_ = Boxes();
  txtName->setFocus();
}

void frmAsteroids::cmdAdd_Click() {
  // Adding starts from the boxes of the shown record with only q cleared; shown_ is still passed
  // to the checks and to RecordOfBoxes.
  SetMode(Mode::Adding);
  txtQ->clear();
  typedFrom_ = BoxesState(fraEdit);
  boxesFrom_ = Boxes();
  txtName->setFocus();
}

// Only typing that changes the record counts. If the boxes match the snapshot, there is none.
// Unstorable text or a box OK would refuse counts. Otherwise the two records' bytes are compared,
// so edits that make the same bytes count as nothing.
bool frmAsteroids::TypedWork() const {
  if (mode_ != Mode::Editing && mode_ != Mode::Adding) return false;
  if (BoxesState(fraEdit) == typedFrom_) return false;
  // A letter or a control character the file cannot hold, or a box OK would refuse, is typed
  // work all the same.
  for (const QLineEdit* e : fraEdit->findChildren<QLineEdit*>())
    if (!StorableText(e->text())) return true;
  const ElementRecord* shown = shown_ ? &*shown_ : nullptr;
  ElementBoxes now = Boxes(), from = boxesFrom_;
  if (ElementBoxesProblem(now, shown)) return true;
  return RecordOfBoxes(now, shown).ToBytes() != RecordOfBoxes(from, shown).ToBytes();
}

void frmAsteroids::cmdCancel_Click() { SetMode(Mode::Browsing); }

void frmAsteroids::cmdOK_Click() {
  // An added record goes after the last one. In editing, the current row + 1 is used, and a row of
  // -1 gives 0, which is refused.
  const int64_t target = mode_ == Mode::Adding ? count_ + 1 : lstAsteroids->currentRow() + 1;
  if (mode_ == Mode::Editing && target < 1) return;
  // A failed write keeps the boxes open, so nothing typed is lost.
  if (EncodeRecord(target)) SetMode(Mode::Browsing);
}

// ---- Marking: copy from the main file, delete from the user file -------------------------------

void frmAsteroids::StartMarking(Mode mode) {
  // Copy lists the main file and delete lists the user file. On a read failure the mode stays as
  // it was. Items stay in file order, so check i belongs to record i + 1.
  const bool copy = mode == Mode::MarkingCopy;
  std::vector<ElementRecord> records;
  std::string error;
  if (!ReadElementFile(ResolvePath(copy ? kMainElementFile : kUserElementFile), records, &error)) {
    Prompts().Message(error, "", Icon::Error);
    return;
  }
  fraAddAsteroid->setTitle(copy ? "Mark all the asteroids to be copied to the User file"
                                : "Mark all the asteroids to be deleted from the User file.");
  cmdCopyAsteroids->setText(copy ? "Copy selected Asteroids to USER file - and e&xit"
                                 : "Delete selected Asteroids from USER file - and e&xit");
  lstAsteroidList->clear();
  for (const ElementRecord& r : records) {
    auto* item = new QListWidgetItem(QLatin1Text(ElementListEntry(r)), lstAsteroidList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  if (lstAsteroidList->count() > 0) lstAsteroidList->setCurrentRow(0);
  SetMode(mode);
}

void frmAsteroids::cmdImport_Click() { StartMarking(Mode::MarkingCopy); }
void frmAsteroids::cmdDelete_Click() { StartMarking(Mode::MarkingDelete); }

// Check i is paired with record i by position in the file as read again now. The copy loop stops
// at the shorter of the two, so a main file that has changed length since marking cannot index
// past either.
void frmAsteroids::cmdCopyAsteroids_Click() {
  std::vector<bool> marked;
  for (int i = 0; i < lstAsteroidList->count(); ++i)
    marked.push_back(lstAsteroidList->item(i)->checkState() == Qt::Checked);
  ElementFileChange change;
  if (mode_ == Mode::MarkingCopy) {
    std::vector<ElementRecord> main, chosen;
    std::string error;
    if (!ReadElementFile(ResolvePath(kMainElementFile), main, &error)) {
      change.message = error;
    } else {
      for (size_t i = 0; i < main.size() && i < marked.size(); ++i)
        if (marked[i]) chosen.push_back(main[i]);
      change = AppendElementRecords(ResolvePath(kUserElementFile), chosen);
    }
  } else {
    change = DeleteElementRecords(ResolvePath(kUserElementFile), marked);
  }
  Report(change);
  // LoadList returns to browsing even when the change failed; Report has already shown why.
  lstAsteroidList->clear();
  LoadList();
}

// ---- Sorting and importing ------------------------------------------------------------------

void frmAsteroids::cmdSort_Click() {
  // Always sorts the user file; the command is hidden while the main file is shown.
  Report(SortElementFile(ResolvePath(kUserElementFile)));
  LoadList();
}

void frmAsteroids::cmdImportUpdate_Click() {
  FileRequest request;
  request.kind = FileRequest::Kind::Open;
  request.title = "Specify file to read updated occultation elements";
  request.filter = "Orbital Elements file(*.oel)|*.oel|All files (*.*)|*.*";
  request.filterIndex = 1;
  request.mustExist = true;
  // The folder last chosen is offered, and the new choice is stored before the file is read.
  request.initialPath = GetINIValueWhole("Asteroids", "Astrometry path");
  const std::optional<FileChoice> choice = Prompts().ChooseFile(request);
  if (!choice) return;
  PutINIValue("Asteroids", "Astrometry path", choice->path);

  const fs::path updatePath(choice->path);
  const std::optional<std::string> text = ReadTextFile(updatePath);
  if (!text) {
    Prompts().Message("The file " + DisplayName(updatePath) + " cannot be read.\n\nNo elements will be entered.", "",
                      Icon::Error);
    return;
  }
  const ElementUpdate update = ReadElementUpdate(*text);
  if (update.outcome != ElementUpdate::Outcome::Read) {
    // A file in the wrong time scale is reported without an icon; every other failure is reported
    // as an error.
    Prompts().Message(ElementUpdateMessage(update, DisplayName(updatePath)), "",
                      update.outcome == ElementUpdate::Outcome::WrongTimeScale ? Icon::None : Icon::Error);
    return;
  }
  std::vector<ElementRecord> main, current;
  std::string error;
  // Both files must read; either failure stops the import with that file's message.
  if (!ReadElementFile(ResolvePath(kMainElementFile), main, &error) ||
      !ReadElementFile(FilePath(), current, &error)) {
    Prompts().Message(error + "\n\nNo elements will be entered.", "", Icon::Error);
    return;
  }
  bool foundInMain = false;
  const ElementRecord record = ImportedElementRecord(update, main, &foundInMain);
  if (const std::string problem = ImportedRecordProblem(update, record, DisplayName(updatePath), foundInMain);
      !problem.empty()) {
    Prompts().Message(problem, "", Icon::Error);
    return;
  }

  ElementFileChange change;
  bool replaced = false;
  // Each record of the same object is offered in turn, using its 1-based number. The first Yes
  // overwrites it and stops the loop; if every answer is No, the record is appended.
  for (int64_t n : SameObjectRecords(current, record)) {
    const Answer a = Prompts().Question(OverwriteQuestion(current[static_cast<size_t>(n - 1)]), "", Icon::Warning,
                                        Buttons::YesNo, Answer::Yes);
    if (a != Answer::Yes) continue;
    change = WriteElementRecord(FilePath(), n, record, false);
    replaced = true;
    break;
  }
  if (!replaced) change = AppendElementRecords(FilePath(), {record});
  if (!change.ok) {
    Report(change);
    return;
  }
  // The import is followed by a sort of the user file, so the record takes its place by number.
  Report(SortElementFile(ResolvePath(kUserElementFile)));
  LoadList();
}

// Exit accepts. Escape and the close box go through reject, which asks first.
void frmAsteroids::cmdExit_Click() { done(QDialog::Accepted); }

void frmAsteroids::reject() {
  // MayDropChanges asks only when TypedWork finds typing that would be lost.
  if (MayDropChanges(TypedWork())) QDialog::reject();
}

// ---- Keys --------------------------------------------------------------------------------

bool frmAsteroids::eventFilter(QObject* watched, QEvent* event) {
  // Enter moves to the next box and is consumed, so it never presses OK or closes the dialog.
  if (IsEnterKey(event)) {
    focusNextChild();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    // The name box shows number and name (21 characters) but takes at most 20 typed ones.
    auto* k = static_cast<QKeyEvent*>(event);
    // Typed text replaces the selection, so the selection's length is not counted. With 20
    // characters and 3 selected, 17 remain, and the key is taken.
    if (watched == txtName && !k->text().isEmpty() && k->text()[0].isPrint() &&
        txtName->text().size() - txtName->selectedText().size() >= kTypedNameLength)
      return true;
  }
  // Any watched box selects its text when it takes focus.
  SelectTextOnFocus(watched, event);
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarven
