/*
 * Builds and runs the observatory-code editor: a fixed-pitch list with one line per code, and an
 * entry frame beside it. Form_Load reads the file into loaded_ and fills the list. A double click
 * enters edit mode and records the boxes as they began, which Unsaved later compares against.
 * Convert fills the longitude, Dxy and Dz boxes from the geodetic boxes; Update checks those three
 * and rewrites only the current list line; Save turns every line back into a record and writes the
 * whole file. Exit and the window system's close both go through MayDropChanges(Unsaved()).
 */
#include "app/windows/frmIAU.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/observatory_codes.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/unsaved_work.h"

namespace tarven {

namespace {

// A line edit that carries its object name and is at most `width` pixels wide (48 unless given).
QLineEdit* Edit(QWidget* parent, const char* name, int width = 48) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaximumWidth(width);
  return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Without this, a button that takes focus in this QDialog would become the default button that
  // Enter presses.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frmIAU::frmIAU(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmIAU");
  CentreWhenFirstShown(this);
  setWindowTitle("Edit IAU observatory sites");
  setModal(true);
  AttachHelp(this, kHelpTopic);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuHelp = menuBar->addAction("&Help", this, [this] { ShowHelp(HelpTopic(this)); });
  mnuHelp->setObjectName("mnuHelp");
  outer->setMenuBar(menuBar);

  // The list lines are laid out in columns, so the font must be fixed-pitch; the Monospace hint
  // keeps a substitute fixed-pitch where Courier New is absent.
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setPointSizeF(8.25);

  auto* halves = new QHBoxLayout;
  outer->addLayout(halves);
  auto* left = new QVBoxLayout;
  halves->addLayout(left);
  // The heading in the list's fixed-pitch font, built from the lines' field widths; its
  // text starts where the lines' text does (AlignHeading).
  lblHeading = new QLabel(QLatin1Text(ObservatoryListHeading()), this);
  lblHeading->setObjectName("lblHeading");
  lblHeading->setFont(courier);
  left->addWidget(lblHeading);
  lstIAU = new QListWidget(this);
  lstIAU->setObjectName("lstIAU");
  lstIAU->setFont(courier);
  // Wide enough for 32 of the widest letters, so a whole line shows without scrolling.
  lstIAU->setMinimumWidth(QFontMetrics(courier).horizontalAdvance(QString(32, 'M')));
  lstIAU->setMinimumHeight(320);
  left->addWidget(lstIAU);

  auto* right = new QVBoxLayout;
  halves->addLayout(right);
  fraEdit = new QGroupBox("Add site details", this);
  fraEdit->setObjectName("fraEdit");
  {
    auto* g = new QGridLayout(fraEdit);
    g->addWidget(new QLabel("deg", fraEdit), 0, 1);
    g->addWidget(new QLabel("min", fraEdit), 0, 2);
    g->addWidget(new QLabel("sec", fraEdit), 0, 3);
    g->addWidget(new QLabel("E. Longitude", fraEdit), 1, 0);
    txtLongD = Edit(fraEdit, "txtLongD");
    txtLongM = Edit(fraEdit, "txtLongM");
    txtLongS = Edit(fraEdit, "txtLongS", 64);
    g->addWidget(txtLongD, 1, 1);
    g->addWidget(txtLongM, 1, 2);
    g->addWidget(txtLongS, 1, 3);
    g->addWidget(new QLabel("Latitude", fraEdit), 2, 0);
    txtLatD = Edit(fraEdit, "txtLatD");
    txtLatM = Edit(fraEdit, "txtLatM");
    txtLatS = Edit(fraEdit, "txtLatS", 64);
    g->addWidget(txtLatD, 2, 1);
    g->addWidget(txtLatM, 2, 2);
    g->addWidget(txtLatS, 2, 3);
    g->addWidget(new QLabel("Elevation  (m)", fraEdit), 3, 0);
    txtH = Edit(fraEdit, "txtH", 64);
    g->addWidget(txtH, 3, 1, 1, 2);
    cmdConvert = Button(fraEdit, "cmdConvert", "Convert to &geocentric");
    g->addWidget(cmdConvert, 4, 0, 1, 4);
    g->addWidget(new QLabel("Longitude", fraEdit), 5, 0);
    g->addWidget(new QLabel("Dxy", fraEdit), 5, 1, 1, 2);
    g->addWidget(new QLabel("Dz", fraEdit), 5, 3);
    txtLong = Edit(fraEdit, "txtLong", 96);
    txtDxy = Edit(fraEdit, "txtDxy", 80);
    txtDz = Edit(fraEdit, "txtDz", 80);
    g->addWidget(txtLong, 6, 0);
    g->addWidget(txtDxy, 6, 1, 1, 2);
    g->addWidget(txtDz, 6, 3);
  }
  right->addWidget(fraEdit);
  {
    auto* row = new QHBoxLayout;
    cmdUpdate = Button(this, "cmdUpdate", "&Update entry");
    cmdCancel = Button(this, "cmdCancel", "&Cancel");
    row->addWidget(cmdUpdate);
    row->addWidget(cmdCancel);
    right->addLayout(row);
  }
  right->addStretch(1);
  cmdSave = Button(this, "cmdSave", "&Save && Exit");
  cmdExit = Button(this, "cmdExit", "E&xit without saving");
  right->addWidget(cmdSave);
  right->addWidget(cmdExit);

  connect(lstIAU, &QListWidget::itemClicked, this, &frmIAU::lstIAU_Click);
  // Keyboard moves change the row without a click, so they refresh the boxes through this signal.
  // A click that changes the row calls lstIAU_Click twice, and it only refills the boxes from the
  // line.
  connect(lstIAU, &QListWidget::currentRowChanged, this, &frmIAU::lstIAU_Click);
  connect(lstIAU, &QListWidget::itemDoubleClicked, this, &frmIAU::lstIAU_DblClick);
  connect(cmdConvert, &QPushButton::clicked, this, &frmIAU::cmdConvert_Click);
  connect(cmdUpdate, &QPushButton::clicked, this, &frmIAU::cmdUpdate_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmIAU::cmdCancel_Click);
  connect(cmdSave, &QPushButton::clicked, this, &frmIAU::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmIAU::cmdExit_Click);

  // Runs last, because it fills widgets that all have to exist by then.
  Form_Load();
}

void frmIAU::AlignHeading() {
  // The list draws an item's text inside its frame, after the margin its style keeps
  // around an item's text.
  const int textMargin = lstIAU->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lstIAU) + 1;
  lblHeading->setContentsMargins(lstIAU->frameWidth() + textMargin, 0, 0, 0);
}

void frmIAU::showEvent(QShowEvent* event) {
  // Done on each show rather than in the constructor, so the alignment uses the frame width and
  // style metrics in effect when the window appears.
  AlignHeading();
  QDialog::showEvent(event);
}

void frmIAU::Form_Load() {
  std::string warning;
  // Records that cannot be a site are shown as they stand, for the user to correct.
  loaded_ = ReadObservatoryRecords(ResolvePath(kObservatoryFile), &warning);
  lstIAU->clear();
  for (int k = 0; k < kObservatoryCodes; ++k) lstIAU->addItem(QLatin1Text(ObservatoryListLine(k, loaded_[k])));
  SetEditing(false);
  // The explicit call below fills the boxes even where setting the row emits no change.
  lstIAU->setCurrentRow(0);
  lstIAU_Click();
  if (!warning.empty()) Prompts().Message(warning, "", Icon::Warning);
}

void frmIAU::SetEditing(bool editing) {
  editing_ = editing;
  fraEdit->setEnabled(editing);
  // The list is locked while editing, so the current item, which Update rewrites, cannot change
  // under the boxes.
  lstIAU->setEnabled(!editing);
  cmdUpdate->setVisible(editing);
  cmdCancel->setVisible(editing);
  cmdSave->setVisible(!editing);
  cmdExit->setVisible(!editing);
}

void frmIAU::lstIAU_Click() {
  QListWidgetItem* item = lstIAU->currentItem();
  if (!item) return;
  const ObservatoryLineValues v = ObservatoryLineNumbers(Latin1Text(item->text()));
  txtLong->setText(QStr(ShortestDecimal(static_cast<float>(v.longitude))));
  txtDxy->setText(QStr(ShortestDecimal(static_cast<float>(v.dxy))));
  txtDz->setText(QStr(ShortestDecimal(static_cast<float>(v.dz))));
  // A code that holds no site (all zeros) is given one; any other is edited.
  fraEdit->setTitle(v.longitude == 0 && v.dxy == 0 && v.dz == 0 ? "Add site details" : "Edit site details");
}

void frmIAU::lstIAU_DblClick() {
  if (!lstIAU->currentItem()) return;
  SetEditing(true);
  // These three snapshots are taken after entering edit mode and before anything is typed. Unsaved
  // compares against them, so only what is typed from here on counts. The geodetic boxes are not
  // cleared, and text left there from an earlier edit is therefore not a change.
  typedFrom_ = BoxesState(fraEdit);
  lineFrom_ = UpdatedLine();
  geodeticFrom_ = GeodeticTexts();
}

QStringList frmIAU::GeodeticTexts() const {
  QStringList texts;
  for (const QLineEdit* box : {txtLongD, txtLongM, txtLongS, txtLatD, txtLatM, txtLatS, txtH})
    texts << box->text().trimmed();
  return texts;
}

void frmIAU::cmdConvert_Click() {
  // Each box a number within what it can mean: latitude 95 is no latitude, and longitude
  // 400 is not 40.
  const ObservatoryBoxCheck check =
      CheckGeodeticBoxes(Latin1Text(txtLongD->text()), Latin1Text(txtLongM->text()), Latin1Text(txtLongS->text()),
                         Latin1Text(txtLatD->text()), Latin1Text(txtLatM->text()), Latin1Text(txtLatS->text()),
                         Latin1Text(txtH->text()));
  // A refused box is named in a message and nothing is converted, so the geodetic boxes stay as
  // typed for correction.
  if (RefuseBox(check.problem, {this}, {}, "Edit IAU observatory sites")) return;
  const GeocentricSite site =
      ConvertToGeocentric(Latin1Text(txtLongD->text()), Latin1Text(txtLongM->text()), Latin1Text(txtLongS->text()),
                          Latin1Text(txtLatD->text()), Latin1Text(txtLatM->text()), Latin1Text(txtLatS->text()),
                          Latin1Text(txtH->text()));
  txtLong->setText(QStr(ObservatoryLongitudeText(site.longitude)));
  txtDxy->setText(QStr(ObservatoryConstantText(site.rhoCosPhi)));
  txtDz->setText(QStr(ObservatoryConstantText(site.rhoSinPhi)));
  // Resetting the snapshot means the geodetic site no longer counts as lost. Its values are now
  // judged by the line-box check in Unsaved.
  geodeticFrom_ = GeodeticTexts();  // the site typed is in the line's boxes now
}

void frmIAU::cmdUpdate_Click() {
  QListWidgetItem* item = lstIAU->currentItem();
  if (!item) return;
  // Each box a number within what it can mean; a longitude beyond the field is folded by
  // a turn. Refused values leave the line as it was, in edit mode.
  const ObservatoryBoxCheck typed =
      CheckObservatoryBoxes(Latin1Text(txtLong->text()), Latin1Text(txtDxy->text()), Latin1Text(txtDz->text()));
  if (RefuseBox(typed.problem, {this}, {}, "Edit IAU observatory sites")) return;
  const double dxy = typed.dxy, dz = typed.dz;
  // The value check can give back a different longitude (check.longitude), which is written below,
  // while Dxy and Dz are written as typed.
  const ObservatoryValueCheck check = CheckObservatoryValues(typed.longitude, dxy, dz);
  if (!check.ok) {
    Prompts().Message(check.message, "Edit IAU observatory sites", Icon::Warning);
    return;
  }
  // Only the list line changes here; the file is written by Save alone.
  item->setText(QLatin1Text(ReplaceObservatoryValues(Latin1Text(item->text()), check.longitude, dxy, dz)));
  SetEditing(false);
  // Refilling the boxes from the new line shows the values in their stored form and updates the
  // Add/Edit title.
  lstIAU_Click();
}

void frmIAU::cmdCancel_Click() {
  // Typed line values are dropped by refilling the boxes from the unchanged line; the geodetic
  // boxes keep their text.
  SetEditing(false);
  lstIAU_Click();
}

void frmIAU::cmdSave_Click() {
  ObservatoryTable table{};
  // A single line that cannot become a record stops the whole save, naming its code, and nothing
  // is written. The table starts zeroed, so any code beyond the list's count is saved as zeros.
  for (int i = 0; i < kObservatoryCodes && i < lstIAU->count(); ++i) {
    std::string why;
    auto record = ObservatoryRecordToSave(i, Latin1Text(lstIAU->item(i)->text()), loaded_[i], &why);
    if (!record) {
      Prompts().Message("Code " + std::to_string(i) + ": " + why + "\nThe file was not saved.", "", Icon::Warning);
      return;
    }
    table[i] = *record;
  }
  std::string error;
  if (!WriteObservatoryTable(ResolvePath(kObservatoryFile), table, &error)) {
    Prompts().Message("The observatory codes could not be saved.\n" + error, "", Icon::Error);
    return;
  }
  // The dialog is accepted only after the write succeeded; a failed write leaves it open with the
  // lines intact.
  done(QDialog::Accepted);
}

// Repeats the checks of cmdUpdate_Click without any messages, so Unsaved can ask what Update would
// do.
std::optional<std::string> frmIAU::UpdatedLine() const {
  const QListWidgetItem* item = lstIAU->currentItem();
  if (!item) return std::nullopt;
  const ObservatoryBoxCheck typed =
      CheckObservatoryBoxes(Latin1Text(txtLong->text()), Latin1Text(txtDxy->text()), Latin1Text(txtDz->text()));
  if (typed.problem) return std::nullopt;
  const ObservatoryValueCheck check = CheckObservatoryValues(typed.longitude, typed.dxy, typed.dz);
  if (!check.ok) return std::nullopt;
  return ReplaceObservatoryValues(Latin1Text(item->text()), check.longitude, typed.dxy, typed.dz);
}

bool frmIAU::Unsaved() const {
  // A site typed into the geodetic boxes and not yet converted would be lost.
  if (editing_ && GeodeticTexts() != geodeticFrom_) return true;
  // Boxes that differ in text only matter when they make another line. For example, "10" typed
  // over "10.0" gives the same line and asks nothing, while values Update would refuse always
  // count as unsaved.
  if (editing_ && BoxesState(fraEdit) != typedFrom_) {
    const std::optional<std::string> now = UpdatedLine();
    if (!now || now != lineFrom_) return true;
  }
  // Compares each line with the line its loaded record makes, so an edit typed back to its
  // original values counts as unchanged.
  for (int k = 0; k < kObservatoryCodes && k < lstIAU->count(); ++k)
    if (Latin1Text(lstIAU->item(k)->text()) != ObservatoryListLine(k, loaded_[k])) return true;
  return false;
}

void frmIAU::cmdExit_Click() {
  // The dialog closes as Rejected only when MayDropChanges, given whether anything is unsaved,
  // returns true.
  if (MayDropChanges(Unsaved())) done(QDialog::Rejected);
}

// The window system's close arrives here and is handled as Exit, also in edit mode.
void frmIAU::reject() { cmdExit_Click(); }

// Escape does not close the window: only its two buttons do (a close asked for by the
// window system, or the program at shutdown, is an exit, which asks about changes).
void frmIAU::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Accepting the key and returning keeps QDialog's handler from seeing Escape, so it cannot
    // call reject.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tarven
