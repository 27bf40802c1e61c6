/*
 * Edits the one-off star list and, in pick mode, lets the user choose one of its stars for a
 * prediction. Form_Load fills the list from the file and takes the mode from the project.
 * Selecting a row decodes it into the twelve boxes, Add and Replace encode the boxes back into a
 * line, and Save writes all rows. KeepTyped sets the baseline that TypedWork compares against, and
 * saved_ with the savedLines_ snapshot tells Exit whether the list differs from the file. Compute,
 * Abort and Exit leave through Finish, and closeEvent sends any other close to Abort or Exit.
 */
#include "elements/windows/frmOneOff.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/unsaved_work.h"

namespace tarven {

namespace {

QLineEdit* Box(QWidget* parent, const char* name, int characters, const QString& tip = {}) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setToolTip(tip);
  // The box fits its character count plus two zeros in its own font, plus 12 pixels. For txtRH (2)
  // that is the width of "0000" plus 12, fixed so the grid cannot stretch it.
  const int w = box->fontMetrics().horizontalAdvance(QString(characters + 2, '0'));
  box->setFixedWidth(w + 12);
  return box;
}

QLabel* Label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

frmOneOff::frmOneOff(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmOneOff");
  CentreWhenFirstShown(this);
  setWindowTitle("Edit 'One-off' catalogue");
  // Modal to its opener, so that the help window stays usable beside it.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  AttachHelp(this, kHelpTopic);

  auto* lay = new QVBoxLayout(this);
  mnuBar = new QMenuBar(this);
  mnuBar->setObjectName("mnuBar");
  mnuSave = mnuBar->addAction("&Save     ");
  mnuSave->setObjectName("mnuSave");
  mnuHelp = mnuBar->addAction("&Help      ");
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = mnuBar->addAction("E&xit");
  mnuExit->setObjectName("mnuExit");
  lay->setMenuBar(mnuBar);
  connect(mnuSave, &QAction::triggered, this, &frmOneOff::mnuSave_Click);
  connect(mnuHelp, &QAction::triggered, this, &frmOneOff::mnuHelp_Click);
  connect(mnuExit, &QAction::triggered, this, &frmOneOff::mnuExit_Click);

  lstSpecial = new QListWidget(this);
  lstSpecial->setObjectName("lstSpecial");
  lstSpecial->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lstSpecial->setMinimumWidth(lstSpecial->fontMetrics().horizontalAdvance(QString(84, 'M')));
  lstSpecial->setMinimumHeight(180);
  lay->addWidget(lstSpecial);
  connect(lstSpecial, &QListWidget::itemSelectionChanged, this, &frmOneOff::lstSpecial_Click);

  fraEdit = new QGroupBox("Edit", this);
  fraEdit->setObjectName("fraEdit");
  auto* grid = new QGridLayout(fraEdit);
  txtIdentifier = Box(fraEdit, "txtIdentifier", 20, "Format: alpha-numeric, up to 15 characters");
  txtIdentifier->setMaxLength(20);
  txtRH = Box(fraEdit, "txtRH", 2);
  txtRM = Box(fraEdit, "txtRM", 2);
  txtRS = Box(fraEdit, "txtRS", 7);
  txtMuRA = Box(fraEdit, "txtMuRA", 8, "In secs of time (s), format 0.000000");
  txtDD = Box(fraEdit, "txtDD", 3);
  txtDM = Box(fraEdit, "txtDM", 2);
  txtDS = Box(fraEdit, "txtDS", 6);
  txtMuDec = Box(fraEdit, "txtMuDec", 8, "In seconds of arc, format 0.00000");
  txtParallax = Box(fraEdit, "txtParallax", 6, "format:   x.xxxx");
  txtMv = Box(fraEdit, "txtMv", 5, "format  xx.xx, or -x.xx");
  txtMp = Box(fraEdit, "txtMp", 5, "format  xx.xx, or -x.xx");
  // This order must match the texts arrays in Decode and Boxes, which pair entries by index. A box
  // added or moved must change in all three places.
  boxes_ = {txtIdentifier, txtRH, txtRM, txtRS, txtMuRA, txtDD, txtDM, txtDS, txtMuDec, txtParallax, txtMv, txtMp};

  grid->addWidget(Label(fraEdit, "Identifier"), 0, 0);
  grid->addWidget(txtIdentifier, 0, 1, 1, 3);
  grid->addWidget(Label(fraEdit, "R.A.  (2000)"), 1, 0);
  grid->addWidget(txtRH, 1, 1);
  grid->addWidget(txtRM, 1, 2);
  grid->addWidget(txtRS, 1, 3);
  grid->addWidget(Label(fraEdit, "Annual PM"), 1, 4);
  grid->addWidget(txtMuRA, 1, 5);
  grid->addWidget(Label(fraEdit, "s/yr"), 1, 6);
  grid->addWidget(Label(fraEdit, "Dec.  (2000)"), 2, 0);
  grid->addWidget(txtDD, 2, 1);
  grid->addWidget(txtDM, 2, 2);
  grid->addWidget(txtDS, 2, 3);
  grid->addWidget(Label(fraEdit, "Annual PM"), 2, 4);
  grid->addWidget(txtMuDec, 2, 5);
  grid->addWidget(Label(fraEdit, "\"/yr"), 2, 6);
  grid->addWidget(Label(fraEdit, "Parallax"), 3, 0);
  grid->addWidget(txtParallax, 3, 1, 1, 2);
  grid->addWidget(Label(fraEdit, "\""), 3, 3);
  grid->addWidget(Label(fraEdit, "Magnitudes: v"), 4, 0);
  grid->addWidget(txtMv, 4, 1, 1, 2);
  grid->addWidget(Label(fraEdit, "p"), 4, 3, Qt::AlignRight);
  grid->addWidget(txtMp, 4, 4);
  grid->addWidget(Label(fraEdit, "NOTE: If PM specified, epoch of position must be 2000.0"), 5, 0, 1, 7);
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton("Add s&tar to list", fraEdit);
  cmdOK->setObjectName("cmdOK");
  cmdReplace = new QPushButton("&Replace", fraEdit);
  cmdReplace->setObjectName("cmdReplace");
  cmdDelete = new QPushButton("&Delete", fraEdit);
  cmdDelete->setObjectName("cmdDelete");
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdReplace);
  buttons->addWidget(cmdDelete);
  grid->addLayout(buttons, 6, 0, 1, 7);
  lay->addWidget(fraEdit);
  connect(cmdOK, &QPushButton::clicked, this, &frmOneOff::cmdOK_Click);
  connect(cmdReplace, &QPushButton::clicked, this, &frmOneOff::cmdReplace_Click);
  connect(cmdDelete, &QPushButton::clicked, this, &frmOneOff::cmdDelete_Click);

  fraCompute = new QGroupBox("Select star for prediction", this);
  fraCompute->setObjectName("fraCompute");
  auto* compute = new QHBoxLayout(fraCompute);
  cmdCompute = new QPushButton("&Compute using selected star", fraCompute);
  cmdCompute->setObjectName("cmdCompute");
  cmdAbort = new QPushButton("&Abort", fraCompute);
  cmdAbort->setObjectName("cmdAbort");
  compute->addWidget(cmdCompute);
  compute->addWidget(cmdAbort);
  lay->addWidget(fraCompute);
  connect(cmdCompute, &QPushButton::clicked, this, &frmOneOff::cmdCompute_Click);
  connect(cmdAbort, &QPushButton::clicked, this, &frmOneOff::cmdAbort_Click);

  // Enter moves to the next control; a box selects its whole text when it gets the focus.
  for (QLineEdit* b : boxes_) b->installEventFilter(this);
  lstSpecial->installEventFilter(this);
  // No button becomes the default on focus, so Enter in a box or the list reaches eventFilter as a
  // move to the next control rather than pressing a button.
  for (QPushButton* b : {cmdOK, cmdReplace, cmdDelete, cmdCompute, cmdAbort}) b->setAutoDefault(false);

  Form_Load();
}

void frmOneOff::Form_Load() {
  // Pick mode shows the list with Compute and Abort only, and hides the edit frame, Save and Exit.
  // It then ends through Compute, Abort, Escape or the close box.
  picker_ = Project().OneOffPickMode != 0;
  if (picker_) {
    fraCompute->show();
    fraEdit->hide();
    mnuExit->setVisible(false);
    mnuSave->setVisible(false);
    setWindowTitle("Select star for prediction");
  } else {
    fraCompute->hide();
    fraEdit->show();
  }
  // Cleared on every load, so an Abort from an earlier opening does not stop this one.
  Project().AbortRequested = false;
  lstSpecial->clear();
  // The baseline and the snapshot are reset before the file is read. When no file exists the
  // function returns with an empty list and savedLines_ empty, and mnuExit then judges the list by
  // saved_ alone.
  KeepTyped();
  savedLines_.reset();
  const fs::path file = ResolvePath(kOneOffFile);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return;  // an empty list, not yet saved
  for (const auto& line : LoadOneOffList(file)) lstSpecial->addItem(QLatin1Text(line));
  // The first row is selected so Decode fills the boxes from it; with an empty file, Decode gets a
  // line of spaces.
  if (lstSpecial->count() > 0) lstSpecial->setCurrentRow(0);
  Decode();
  saved_ = true;
  savedLines_ = Lines();
  // A damaged list is shown as it is, but the picker hands none of its stars to a search.
  if (picker_) {
    // damage_ is set only in pick mode, where cmdCompute checks it; the editor never sets it.
    damage_ = OneOffListProblem(file);
    if (!damage_.empty()) Prompts().Message(damage_, "", Icon::Error);
  }
}

std::vector<std::string> frmOneOff::Lines() const {
  std::vector<std::string> lines;
  // Each row goes back to the one-byte Latin-1 text the file holds, which is the form that Save,
  // the insert position and the change checks compare.
  for (int i = 0; i < lstSpecial->count(); ++i) lines.push_back(Latin1Text(lstSpecial->item(i)->text()));
  return lines;
}

void frmOneOff::Decode() {
  const QListWidgetItem* item = lstSpecial->currentItem();
  // A current item need not be selected. After Delete clears the selection, the boxes are filled
  // from kOneOffLineLength spaces instead.
  const bool selected = item && item->isSelected();
  const OneOffBoxes b = DecodeOneOffLine(selected ? Latin1Text(item->text()) : std::string(kOneOffLineLength, ' '));
  const std::string* texts[] = {&b.Identifier, &b.RH, &b.RM, &b.RS, &b.MuRA, &b.DD,
                                &b.DM,         &b.DS, &b.MuDec, &b.Parallax, &b.Mv, &b.Mp};
  for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(QLatin1Text(*texts[i]));
  // The values just shown become the baseline, so only later typing counts as work in TypedWork.
  KeepTyped();
}

OneOffBoxes frmOneOff::Boxes() const {
  OneOffBoxes b;
  std::string* texts[] = {&b.Identifier, &b.RH, &b.RM, &b.RS, &b.MuRA, &b.DD,
                          &b.DM,         &b.DS, &b.MuDec, &b.Parallax, &b.Mv, &b.Mp};
  for (size_t i = 0; i < boxes_.size(); ++i) *texts[i] = Latin1Text(boxes_[i]->text());
  return b;
}

std::string frmOneOff::Encode() const { return EncodeOneOffLine(Boxes()); }

bool frmOneOff::Validate() const { return ValidateOneOffBoxes(Boxes()); }

void frmOneOff::DecodeToCoords() {
  const QListWidgetItem* item = lstSpecial->currentItem();
  if (!item || !item->isSelected()) return;
  const OneOffStar s = DecodeOneOffStar(Latin1Text(item->text()));
  auto& p = Project();
  p.OneOffID = s.ID;
  p.OneOffRA = s.RA;
  p.OneOffDec = s.Dec;
  p.OneOffPMRA = s.PMRA;
  p.OneOffPMDec = s.PMDec;
  p.OneOffParallax = s.Parallax;
  p.OneOffMv = s.Mv;
  p.OneOffMp = s.Mp;
}

void frmOneOff::lstSpecial_Click() { Decode(); }

// True when RefuseLettersBeyondLatin1 refuses the identifier box; outcome goes along with that
// refusal.
bool frmOneOff::IdentifierRefused(const std::string& outcome) {
  // The list holds one byte a letter (Latin-1).
  return RefuseLettersBeyondLatin1({{txtIdentifier, "Identifier"}}, outcome);
}

bool frmOneOff::BoxesRefused() {
  // A coordinate that is no number is refused in the list's own words, its box given the
  // focus as for any other refusal.
  const BoxProblem problem = OneOffBoxesProblem(Boxes());
  // When Validate fails, the general message is used but still points at the box
  // OneOffBoxesProblem named. Otherwise RefuseBox decides from that problem alone.
  if (!Validate()) return RefuseBox({"Invalid star coordinates are specified.", problem.box}, {this});
  return RefuseBox(problem, {this});
}

void frmOneOff::cmdOK_Click() {
  if (IdentifierRefused("The list is unchanged.")) return;
  if (BoxesRefused()) return;
  const std::string line = Encode();
  // The new line goes where OneOffInsertPosition places it among the current rows, not at the end.
  const auto pos = OneOffInsertPosition(Lines(), line);
  lstSpecial->insertItem(static_cast<int>(pos), QLatin1Text(line));
  saved_ = false;
  // The added star becomes the baseline, so leaving now asks only about the unsaved list, not
  // about the boxes.
  KeepTyped();
}

void frmOneOff::cmdReplace_Click() {
  QListWidgetItem* item = lstSpecial->currentItem();
  if (!item || !item->isSelected()) return;
  if (IdentifierRefused("The list is unchanged.")) return;
  if (BoxesRefused()) return;
  // The row keeps its place even if the new line would sort elsewhere; only Add uses the insert
  // position.
  item->setText(QLatin1Text(Encode()));
  saved_ = false;
  KeepTyped();
}

void frmOneOff::cmdDelete_Click() {
  QListWidgetItem* item = lstSpecial->currentItem();
  if (!item || !item->isSelected()) return;
  // The message is UTF-8 text; the line shown in it reads as in the list.
  const std::string text = StdStr(item->text()) + "\n\nDelete this star?";
  // No is the default answer, so Enter on the question keeps the star.
  if (Prompts().Question(text, "", Icon::Question, Buttons::YesNo, Answer::No) != Answer::Yes) return;
  delete lstSpecial->takeItem(lstSpecial->row(item));
  // With no current row and no selection, Decode shows the line of spaces and resets the baseline
  // to it.
  lstSpecial->setCurrentRow(-1);
  lstSpecial->clearSelection();
  Decode();
  saved_ = false;
}

void frmOneOff::mnuSave_Click() {
  std::string error;
  const fs::path file = ResolvePath(kOneOffFile);
  if (!SaveOneOffList(file, Lines(), &error)) {
    Prompts().Message("The one-off star list could not be saved to " + DisplayName(file) + ".\n" + error, "",
                      Icon::Error);
    return;
  }
  // A failed save leaves saved_ as it was. A good one snapshots the rows, so edits that later
  // restore exactly these rows count as unchanged.
  saved_ = true;
  savedLines_ = Lines();
}

void frmOneOff::mnuHelp_Click() { ShowHelp(HelpTopic(this)); }

void frmOneOff::KeepTyped() {
  // Both the box state and its encoded line are kept. TypedWork uses the first as a quick equality
  // check and the second to see whether Add or Replace would now write another line.
  typedFrom_ = BoxesState(fraEdit);
  lineFrom_ = Encode();
}

bool frmOneOff::TypedWork() const {
  if (BoxesState(fraEdit) == typedFrom_) return false;
  // A letter or a control character the list cannot hold, or a box Add or Replace would
  // refuse, is typed work all the same.
  if (!StorableText(txtIdentifier->text()) || !Validate() || OneOffBoxesProblem(Boxes())) return true;
  // Past the checks, only a different encoded line counts as work; box texts that changed but
  // still encode to the baseline line do not.
  return Encode() != lineFrom_;
}

void frmOneOff::mnuExit_Click() {
  // A star typed into the boxes and not yet added or replaced counts as a change too.
  if (((!saved_ && (!savedLines_ || Lines() != *savedLines_)) || TypedWork()) &&
      Prompts().Question("Changes to star data have not been saved.\nDo you want to exit without saving?", "",
                         Icon::Warning, Buttons::YesNo, Answer::No) != Answer::Yes)
    return;
  Finish();
}

void frmOneOff::cmdCompute_Click() {
  const QListWidgetItem* item = lstSpecial->currentItem();
  if (!item || !item->isSelected()) return;
  // A damaged list hands no star to the search; the message names the way out and the window stays
  // open.
  if (!damage_.empty()) {
    Prompts().Message(damage_ + "\nRepair the list in the one-off catalogue editor, or Abort.", "", Icon::Error);
    return;
  }
  DecodeToCoords();
  Finish();
}

void frmOneOff::cmdAbort_Click() {
  // The flag stays set after the window closes, until Form_Load clears it on the next opening.
  Project().AbortRequested = true;
  Finish();
}

void frmOneOff::Finish() {
  // Set before done, so a close event arriving while finishing is accepted by closeEvent instead
  // of being sent back to Abort or Exit.
  finishing_ = true;
  done(QDialog::Accepted);
}

void frmOneOff::reject() {
  // Escape leaves as the close box does: the editor asks about unsaved changes as Exit
  // does, the picker aborts.
  close();
}

void frmOneOff::closeEvent(QCloseEvent* event) {
  if (finishing_) {
    event->accept();
    return;
  }
  // Closed by the window system: the picker counts it as Abort, so a search never runs on
  // a star the user did not choose; the editor asks about unsaved changes as Exit does.
  event->ignore();
  if (picker_)
    cmdAbort_Click();
  else
    mnuExit_Click();
}

bool frmOneOff::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnterKey(event)) {
    // Enter is consumed after moving the focus, so it never reaches the box or the list.
    focusNextChild();
    return true;
  }
  SelectTextOnFocus(watched, event);
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarven
