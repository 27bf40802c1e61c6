/*
 * Runs the window where one occultation report is recorded: the event details (date, star, object
 * and its motion), the list of observers' lines, and reading and writing the report file. Boxes
 * are read into EventFields and ObserverFields by the Gather methods, turned into header and
 * observation lines by the tarven encoders, and put back by the decoders and the Show methods.
 * Text snapshots (keptState_, observerKept_, observerLineKept_) and the unsavedChanges_ flag let
 * MayDiscardReport tell whether anything would be lost. The constructor builds the controls, then
 * the menus and the Tab order, then runs Form_Activate and Form_Load; plot_ must exist first,
 * because New and the header codecs call into it.
 */
#include "observations/windows/frmRecordObservation.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "app/windows/frmPlanetCoords.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/screen_fit.h"
#include "common/windows/unsaved_work.h"
#include "observations/object_lookup.h"
#include "observations/observer_list.h"
#include "observations/report_file.h"
#include "observations/report_text.h"
#include "observations/windows/frmWGS84.h"

namespace tarven {

namespace {

// Help topic identifiers: the window's own topic, which is also attached at construction, and the
// two topics of the Help menu's other items. ShowHelpTopic passes each one on unchanged.
constexpr int kHelpRecord = 40120;
constexpr int kHelpFileFormat = 580;
constexpr int kHelpFresnel = 40215;
// Sizes given in twips are divided by this to get pixels, e.g. the list height 1900 / 15 = 126
// pixels (integer division drops the 0.67).
constexpr int kTwipsPerPixel = 15;


// The chosen entry of a list that also takes typed text: the entry whose text is the
// list's text (blanks around either aside: "Ganymede" typed is the entry "Ganymede "), -1
// when none is.
int ComboIndex(const QComboBox* c) {
  const QString text = c->currentText();
  // An exact, case-sensitive match wins before the trimmed comparison, so a list holding both "Io"
  // and "Io " returns the entry typed exactly.
  const int exact = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (exact >= 0) return exact;
  // The first entry in list order whose trimmed text matches. An empty text therefore picks a
  // blank entry such as the " " that heads the moon list.
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).trimmed() == text.trimmed()) return i;
  return -1;
}

// A list that takes typed text and is written as the code of its entry: a text that is
// none of its entries would be saved as another entry. An empty text is the list's "no
// choice" where `emptyNeed` is null (written as its blank or first entry), else refused
// saying why the list needs an entry.
BoxProblem ListProblem(const QComboBox* list, const char* caption, const char* emptyNeed = nullptr) {
  // A text that names an entry is never a problem, whatever it is.
  if (ComboIndex(list) >= 0) return {};
  const std::string text = Latin1Text(list->currentText());
  // A text of blanks only counts as empty.
  if (Trim(text).empty()) {
    if (!emptyNeed) return {};
    // The problem carries the list's object name, so that RefuseBox can find the list and point
    // the user at it.
    return {"The " + std::string(caption) + " list is empty: " + emptyNeed, StdStr(list->objectName())};
  }
  return {"The " + std::string(caption) + " list holds \"" + QuotedFieldText(text) +
              "\", which is none of its entries: choose one of them.",
          StdStr(list->objectName())};
}

// A list that takes typed text drops down a list only as wide as itself, less the room of
// a scroll bar, which cuts an item its field shows whole ("Hip...cos" for "Hipparcos"):
// its drop-down is made wide enough for each of its items beside a scroll bar. Called
// again whenever the list's items change.
void FitDropDownToItems(QComboBox* list) {
  // Only a minimum width is set: a view that is already wider stays as it is.
  QAbstractItemView* view = list->view();
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(
        widest, view->sizeHintForIndex(list->model()->index(i, list->modelColumn(), list->rootModelIndex())).width());
  // The widest item, plus the view's frame on both sides, plus the width of a vertical scroll bar.
  // For example, a 120-pixel item with a 1-pixel frame and a 17-pixel bar gives 120 + 2 + 17 = 139
  // pixels.
  view->setMinimumWidth(widest + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width());
}

void SetComboIndex(QComboBox* c, int index) {
  // Any index past the last entry, and any negative one, leaves no entry chosen. So a default
  // index that a shorter list lacks leaves that list empty rather than failing.
  if (index >= c->count()) index = -1;
  c->setCurrentIndex(index);
  // The editable text is emptied as well, so that no earlier typed text stays in the field.
  if (index < 0) c->setEditText(QString());
}

// Turns a fixed array of UTF-8 entry texts into the list that addItems takes, in the same order,
// so the array's positions are the entries' indices.
template <size_t N>
QStringList Entries(const std::array<const char*, N>& entries) {
  QStringList out;
  for (const char* e : entries) out << QString::fromUtf8(e);
  return out;
}

// The text boxes that select their whole text when they get the focus.
const char* const kSelectOnFocus[] = {
    "txtAlt",        "txtAperture", "txtAsterMag",  "txtAsteroid",  "txtDay",       "txtDD",        "txtDDec",
    "txtDDec2",      "txtDM",       "txtDRA",       "txtDRA2",      "txtDS",        "txtErrorD",    "txtErrorR",
    "txtHipparcos",  "txtHr",       "txtLatD",      "txtLatDDecM",  "txtLatDecDeg", "txtLatM",      "txtLatMDecM",
    "txtLatS",       "txtLongD",    "txtLongDDecM", "txtLongDecDeg", "txtLongM",    "txtLongMDecM", "txtLongS",
    "txtMonth",      "txtName",     "txtParallax",  "txtPEd",       "txtPEr",       "txtRAH",       "txtRAM",
    "txtRAS",        "txtSlide",    "txtStar",      "txtStarMag",   "txtTdH",       "txtTdM",       "txtTdS",
    "txtText",       "txtTrH",      "txtTrM",       "txtTrS",       "txtTycho1",    "txtTycho2",    "txtTycho3",
    "txtYear"};

// Each set of option buttons is one exclusive group, whatever other options share a frame.
template <size_t N>
void Exclusive(const std::array<QRadioButton*, N>& options) {
  // The group is owned by the first button's parent, so it lives as long as the buttons do. Only
  // its members exclude one another, not every radio button that shares the parent.
  auto* group = new QButtonGroup(options[0]->parentWidget());
  for (QRadioButton* o : options) group->addButton(o);
}

// The local calendar date. The constructor stores this function in Today, which New and the first
// header line's encoder call.
CivilDate SystemToday() {
  const QDate d = QDate::currentDate();
  return CivilDate{d.year(), d.month(), d.day()};
}

// Only the last component of the path, e.g. "/data/Vesta.OBS" gives "Vesta.OBS".
// SetCaptionFromFile puts it into the window title.
QString FileTitle(const std::string& path) { return QString::fromStdString(std::filesystem::path(path).filename().string()); }

}  // namespace

// ---- Construction -------------------------------------------------------------------

frmRecordObservation::frmRecordObservation(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmRecordObservation");
  // The window is deleted once a close is accepted; closeEvent decides whether a close goes ahead.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Record Observations");
  // A fixed single border without minimise and maximise boxes.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // A font set on the window is inherited by every control made in it afterwards, which is why
  // this comes before BuildControls.
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  Today = SystemToday;
  // The plot window is made before anything else, because Form_Load's New, the header codecs and
  // RefuseBox all use plot_.
  plot_ = MakePlotWindow(*this);
  BuildControls();
  BuildMenus();
  // setTabOrder needs every control to exist, so the order is set after BuildControls.
  SetReadingOrder();
  AttachHelp(this, kHelpRecord);
  // Boxes are looked up by object name, and a name with no box is skipped. eventFilter reads the
  // property when a box gets the focus.
  for (const char* name : kSelectOnFocus)
    if (auto* e = findChild<QLineEdit*>(name)) e->setProperty("selectOnFocus", true);
  // Key preview: the window sees the Enter key of every control.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // A first fit, so the window has a size before Form_Load. PlaceWindows fits it again before
  // moving it.
  FitToScreen();
  // Form_Activate sets the file dialog's start folder. Form_Load then starts an empty report and
  // places the windows.
  Form_Activate();
  Form_Load();
}

frmRecordObservation::~frmRecordObservation() = default;

void frmRecordObservation::BuildControls() {
  // The form scrolls inside the window where the screen is too small for all of it.
  scrollRecord_ = new QScrollArea(this);
  scrollRecord_->setObjectName("scrollRecord");
  scrollRecord_->setFrameShape(QFrame::NoFrame);
  // The form is stretched to the area when the area is larger, and scrolls when it is smaller.
  scrollRecord_->setWidgetResizable(true);
  scrollRecord_->setFocusPolicy(Qt::NoFocus);  // Tab goes to its controls, not to the area, which shows no focus
  setCentralWidget(scrollRecord_);
  auto* central = new QWidget(scrollRecord_);
  central->setObjectName("formRecord");
  auto* top = new QGridLayout(central);

  // A box as wide as `chars` digits plus 12 pixels for its frame and margins, e.g. 4 digits at 7
  // pixels each gives 40 pixels. The width is fixed, so the layout never stretches it.
  auto edit = [&](QWidget* parent, const char* name, int chars, const QString& tip = {}) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(fontMetrics().horizontalAdvance('0') * chars + 12);
    if (!tip.isEmpty()) e->setToolTip(tip);
    return e;
  };
  auto label = [&](QWidget* parent, const QString& text) { return new QLabel(text, parent); };
  // Editable lists that never insert what is typed. A text that names none of the entries stays as
  // typed, and ListProblem refuses it when the report or a line is stored.
  auto combo = [&](QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
  };
  auto button = [&](QWidget* parent, const char* name, const QString& caption, const QString& tip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
  };

  // ---- Event details ----------------------------------------------------------------
  auto* fraEvent = new QGroupBox("Event details", central);
  auto* ev = new QGridLayout(fraEvent);
  const QString dateTip = "Date of the Event. Important for analysis of observations.";
  txtYear = edit(fraEvent, "txtYear", 4, dateTip);
  txtMonth = edit(fraEvent, "txtMonth", 2, dateTip);
  txtDay = edit(fraEvent, "txtDay", 2, dateTip);
  txtHr = edit(fraEvent, "txtHr", 5);
  ev->addWidget(label(fraEvent, "Date"), 0, 0);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(txtYear);
  dateRow->addWidget(txtMonth);
  dateRow->addWidget(txtDay);
  dateRow->addWidget(label(fraEvent, "Approx. midTime"));
  dateRow->addWidget(txtHr);
  dateRow->addWidget(label(fraEvent, "Hrs"));
  dateRow->addStretch();
  // The date row spans columns 1 to 5 of row 0, beside the "Date" caption in column 0.
  ev->addLayout(dateRow, 0, 1, 1, 5);

  ev->addWidget(label(fraEvent, "Star"), 1, 0);
  cmbCatalogue = combo(fraEvent, "cmbCatalogue", Entries(kCatalogueEntries));
  txtHipparcos = edit(fraEvent, "txtHipparcos", 8);
  txtTycho1 = edit(fraEvent, "txtTycho1", 4);
  txtTycho2 = edit(fraEvent, "txtTycho2", 5);
  txtTycho3 = edit(fraEvent, "txtTycho3", 1);
  txtStar = edit(fraEvent, "txtStar", 11, "Star identifier. Used only for information");
  // The widest identifier the first line holds ("Other"); a UCAC2 number is checked as a
  // number within its 11 columns.
  txtStar->setMaxLength(13);
  cmdStar = button(fraEvent, "cmdStar", "Get de&tails");
  auto* starRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{cmbCatalogue, txtHipparcos, txtTycho1, txtTycho2, txtTycho3,
                                                    txtStar, cmdStar})
    starRow->addWidget(w);
  starRow->addStretch();
  ev->addLayout(starRow, 1, 1, 1, 5);

  txtRAH = edit(fraEvent, "txtRAH", 2);
  txtRAM = edit(fraEvent, "txtRAM", 2);
  txtRAS = edit(fraEvent, "txtRAS", 7);
  txtDD = edit(fraEvent, "txtDD", 3);
  txtDM = edit(fraEvent, "txtDM", 2);
  txtDS = edit(fraEvent, "txtDS", 6);
  txtStarMag = edit(fraEvent, "txtStarMag", 5);
  auto* placeRow = new QHBoxLayout;
  placeRow->addWidget(label(fraEvent, "RA(2000)"));
  placeRow->addWidget(txtRAH);
  placeRow->addWidget(txtRAM);
  placeRow->addWidget(txtRAS);
  placeRow->addWidget(label(fraEvent, "Dec (2000)"));
  placeRow->addWidget(txtDD);
  placeRow->addWidget(txtDM);
  placeRow->addWidget(txtDS);
  placeRow->addWidget(label(fraEvent, "Mag"));
  placeRow->addWidget(txtStarMag);
  placeRow->addStretch();
  ev->addLayout(placeRow, 2, 1, 1, 5);

  ev->addWidget(label(fraEvent, "Object"), 3, 0);
  optObject[0] = new QRadioButton("Asteroid", fraEvent);
  optObject[1] = new QRadioButton("Planet", fraEvent);
  optObject[0]->setObjectName("optObject(0)");
  optObject[1]->setObjectName("optObject(1)");
  Exclusive(optObject);
  optObject[0]->setChecked(true);
  txtAsteroidNo = edit(fraEvent, "txtAsteroidNo", 6);
  txtAsteroid = edit(fraEvent, "txtAsteroid", 13, "Asteroid identifier. Used only for information");
  // The name's columns: a longer name (an element file's holds 15) is not cut later.
  txtAsteroid->setMaxLength(13);
  fraPlanets = new QFrame(fraEvent);
  fraPlanets->setObjectName("fraPlanets");
  // The frame paints its own background, so it covers the number and name boxes that share its
  // cells (see the objectRow grid).
  fraPlanets->setAutoFillBackground(true);
  auto* pl = new QHBoxLayout(fraPlanets);
  pl->setContentsMargins(0, 0, 0, 0);
  cmbPlanet = combo(fraPlanets, "cmbPlanet", Entries(kPlanetEntries));
  // The moon list starts with one blank entry; cmbPlanet_Click rebuilds it for each planet chosen.
  cmbMoon = combo(fraPlanets, "cmbMoon", {" "});
  pl->addWidget(cmbPlanet);
  pl->addWidget(cmbMoon);
  // The planet frame shows only after Planet is chosen. GatherEventFields and cmdGetAsteroid tell
  // the planet form by whether this frame is hidden.
  fraPlanets->hide();
  cmdGetAsteroid = button(fraEvent, "cmdGetAsteroid", "&Get details");
  auto* objectRow = new QGridLayout;
  objectRow->addWidget(optObject[0], 0, 0);
  objectRow->addWidget(optObject[1], 1, 0);
  objectRow->addWidget(label(fraEvent, "Number"), 0, 1);
  objectRow->addWidget(txtAsteroidNo, 1, 1);
  objectRow->addWidget(label(fraEvent, "Name"), 0, 2);
  objectRow->addWidget(txtAsteroid, 1, 2);
  // The planet frame takes the same cells as the number and name boxes (row 1, columns 1 and 2).
  // optObject_Click shows one or the other.
  objectRow->addWidget(fraPlanets, 1, 1, 1, 2);
  objectRow->addWidget(cmdGetAsteroid, 1, 3);
  objectRow->setColumnStretch(4, 1);

  txtParallax = edit(fraEvent, "txtParallax", 7,
                     "Parallax of the asteroid, in arcsecs. Value is critical for the analysis of the observations.");
  txtDia = edit(fraEvent, "txtDia", 4);
  txtAsterMag = edit(fraEvent, "txtAsterMag", 5);
  auto* paraRow = new QHBoxLayout;
  paraRow->addWidget(label(fraEvent, "Parallax"));
  paraRow->addWidget(txtParallax);
  paraRow->addWidget(label(fraEvent, "Dia (km)"));
  paraRow->addWidget(txtDia);
  paraRow->addWidget(label(fraEvent, "Mag"));
  paraRow->addWidget(txtAsterMag);
  paraRow->addStretch();

  txtDRA = edit(fraEvent, "txtDRA", 8,
                "Hourly motion in RA, units - secs of time.  Value is critical for the analysis of the observations");
  txtDDec = edit(fraEvent, "txtDDec", 7,
                 "Hourly motion in Dec, units - arcsecs. Value is critical for the analysis of the observations");
  txtDRA2 = edit(fraEvent, "txtDRA2", 8);
  txtDDec2 = edit(fraEvent, "txtDDec2", 7);
  auto* motion = new QGridLayout;
  motion->addWidget(label(fraEvent, "Hourly motions"), 0, 0);
  motion->addWidget(label(fraEvent, "T"), 0, 1);
  motion->addWidget(label(fraEvent, "T * T"), 0, 2);
  motion->addWidget(label(fraEvent, "RA (sec)"), 1, 0);
  motion->addWidget(txtDRA, 1, 1);
  motion->addWidget(txtDRA2, 1, 2);
  motion->addWidget(label(fraEvent, "Dec (\")"), 2, 0);
  motion->addWidget(txtDDec, 2, 1);
  motion->addWidget(txtDDec2, 2, 2);
  auto* objectAndMotion = new QHBoxLayout;
  auto* objectColumn = new QVBoxLayout;
  objectColumn->addLayout(objectRow);
  objectColumn->addLayout(paraRow);
  objectAndMotion->addLayout(objectColumn);
  objectAndMotion->addLayout(motion);
  objectAndMotion->addStretch();
  ev->addLayout(objectAndMotion, 3, 1, 1, 5);
  top->addWidget(fraEvent, 0, 0, 2, 1);

  // ---- Historical observations, solution text ----------------------------------------
  auto* fraHistory = new QGroupBox("Historical Observations", central);
  auto* hl = new QGridLayout(fraHistory);
  cmbHistorical = new QComboBox(fraHistory);
  cmbHistorical->setObjectName("cmbHistorical");
  cmbHistorical->setEditable(true);
  cmbHistorical->setInsertPolicy(QComboBox::NoInsert);
  // A fixed-pitch font, so the columns of the index lines and of the observation lines line up.
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(8.25);
  cmbHistorical->setFont(courier);
  // As wide as an index line's date and object (its popup shows the lines whole).
  cmbHistorical->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The field is held at 31 characters, however long the index lines are.
  cmbHistorical->setMinimumContentsLength(31);
  lblHistorical = new QLabel("Historical Observations : 0 events", fraHistory);
  lblHistorical->setObjectName("lblHistorical");
  lblHistorical->setWordWrap(true);
  hl->addWidget(lblHistorical, 0, 0, 1, 2);
  hl->addWidget(cmbHistorical, 1, 0, 1, 2);
  // activated fires only on the user's choice, not when the code sets the index, so SetComboIndex
  // does not run cmbHistorical_Click.
  connect(cmbHistorical, &QComboBox::activated, this, [this] { cmbHistorical_Click(); });
  const char* sorts[] = {"by Date", "by Number", "by Name", "by #records"};
  for (int i = 0; i < 4; ++i) {
    optSort[i] = new QRadioButton(sorts[i], fraHistory);
    optSort[i]->setObjectName(QString("optSort(%1)").arg(i));
    // Two options a row: i / 2 gives the row below the list and i % 2 the column, e.g. option 3
    // goes to row 3, column 1.
    hl->addWidget(optSort[i], 2 + i / 2, i % 2);
    // i is captured by value, so each option's handler passes its own index.
    connect(optSort[i], &QRadioButton::clicked, this, [this, i] { optSort_Click(i); });
  }
  Exclusive(optSort);
  optSort[0]->setChecked(true);
  top->addWidget(fraHistory, 0, 1);
  auto* side = new QVBoxLayout;
  // The label stays hidden until MagDrop finds both magnitudes given.
  lblMagDrop = new QLabel("Magnitude drop = 0.0", central);
  lblMagDrop->setObjectName("lblMagDrop");
  lblMagDrop->hide();
  // The label that holds the report's solution text; New clears it.
  txtAxes = new QLabel(central);
  txtAxes->setObjectName("txtAxes");
  txtAxes->setWordWrap(true);
  side->addWidget(lblMagDrop);
  side->addWidget(txtAxes);
  side->addStretch();
  top->addLayout(side, 1, 1);

  // ---- Observer list ------------------------------------------------------------------
  auto* listBox = new QVBoxLayout;
  auto* listHead = new QHBoxLayout;
  listHead->addWidget(label(central, "Recorded Observations"));
  cmdFontSize = button(central, "cmdFontSize", QString(), "Change font size of list of observations");
  cmdFontSize->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  // The property records which arrow is shown (1 down, 2 up), and cmdFontSize_Click sets it each
  // time it changes the icon.
  cmdFontSize->setProperty("ImageIndex", 1);
  listHead->addWidget(cmdFontSize);
  listHead->addStretch();
  listBox->addLayout(listHead);
  lstObs = new QListWidget(central);
  lstObs->setObjectName("lstObs");
  lstObs->setToolTip("List all the records");
  lstObs->setFont(courier);
  lstObs->setFixedHeight(1900 / kTwipsPerPixel);
  // Half the width that 149 'X' characters take in the Courier font.
  lstObs->setMinimumWidth(QFontMetrics(courier).horizontalAdvance(QString(149, 'X')) / 2);
  listBox->addWidget(lstObs);
  top->addLayout(listBox, 2, 0, 1, 2);

  // ---- Add / Edit observations ---------------------------------------------------------
  auto* fraEdit = new QGroupBox("Add / Edit   Observations", central);
  // Kept so that BoxesState can take a snapshot of every box in the Add / Edit frame, which is how
  // ObserverTyped notices typing.
  fraEdit_ = fraEdit;
  auto* ed = new QGridLayout(fraEdit);
  top->addWidget(fraEdit, 3, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  cmdAdd = button(fraEdit, "cmdAdd", "&Add as New Record",
                  "Takes the data from the fields to the left, and ADDS to the list");
  cmdEdit = button(fraEdit, "cmdEdit", "Update selected &Record",
                   "Takes the data from the fields to the left, and changes the currently selected record in the list");
  cmdDelete = button(fraEdit, "cmdDelete", "&Delete selected record", "Deletes the currently selected record in the list");
  cmdUp = button(fraEdit, "cmdUp", "&UP", "Move the selected observation UP in the list");
  cmdDown = button(fraEdit, "cmdDown", "D&OWN", "Move the selected observation DOWN in the list");
  cmdReNumber = button(fraEdit, "cmdReNumber", "Re-&number all Records", "Re-number all the observations in the list");
  buttons->addWidget(cmdAdd);
  buttons->addWidget(cmdEdit);
  buttons->addWidget(cmdDelete);
  auto* move = new QHBoxLayout;
  move->addWidget(label(fraEdit, "Move Record "));
  move->addWidget(cmdUp);
  move->addWidget(cmdDown);
  buttons->addLayout(move);
  buttons->addWidget(cmdReNumber);
  buttons->addStretch();
  ed->addLayout(buttons, 0, 2, 2, 1);

  // Observer details, in four rows: the name; the site format and the datum; the
  // longitude, the altitude and the conversion; the latitude and the telescope.
  auto* fraObserver = new QGroupBox("Observer details", fraEdit);
  auto* od = new QGridLayout(fraObserver);
  ed->addWidget(fraObserver, 0, 0, 1, 2);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(label(fraObserver, "Observer's name, town, and country"));
  txtName = edit(fraObserver, "txtName", 37,
                 "Separate observers with \"/\"  Name, Town, Country with commas");
  // The length limit matches the box's 37-character width.
  txtName->setMaxLength(37);
  nameRow->addWidget(txtName);
  nameRow->addStretch();
  od->addLayout(nameRow, 0, 0, 1, 6);

  auto* fmt = new QWidget(fraObserver);
  auto* fl = new QHBoxLayout(fmt);
  fl->setContentsMargins(0, 0, 0, 0);
  fl->addWidget(label(fmt, "Long./Lat. Format"));
  // The button index is passed to optFormat_Click and compared with kSiteDms,
  // kSiteDegreesDecimalMinutes and kSiteDecimalDegrees. The three buttons must therefore stand in
  // the order of those constants' values, as GatherObserverFields also assumes (1 for dm.m, 2 for
  // d.dd).
  const char* formats[] = {"dms", "dm.m", "d.dd"};
  for (int i = 0; i < 3; ++i) {
    optFormat[i] = new QRadioButton(formats[i], fmt);
    optFormat[i]->setObjectName(QString("optFormat(%1)").arg(i));
    fl->addWidget(optFormat[i]);
    connect(optFormat[i], &QRadioButton::clicked, this, [this, i] { optFormat_Click(i); });
  }
  Exclusive(optFormat);
  optFormat[0]->setChecked(true);
  fl->addStretch();
  od->addWidget(fmt, 1, 0, 1, 4);

  // The site: the dms boxes, with the dm.m and d.dd frames over them.
  od->addWidget(label(fraObserver, "E. Longitude"), 2, 0);
  od->addWidget(label(fraObserver, "Latitude"), 3, 0);
  fraDms = new QWidget(fraObserver);
  fraDms->setObjectName("fraDms");
  QWidget* dms = fraDms;
  auto* dl = new QGridLayout(dms);
  // No margins, so that the two overlay frames, which also have none, lie exactly over these
  // boxes.
  dl->setContentsMargins(0, 0, 0, 0);
  txtLongD = edit(dms, "txtLongD", 4);
  txtLongM = edit(dms, "txtLongM", 2);
  txtLongS = edit(dms, "txtLongS", 4);
  txtLatD = edit(dms, "txtLatD", 3);
  txtLatM = edit(dms, "txtLatM", 2);
  txtLatS = edit(dms, "txtLatS", 4);
  dl->addWidget(txtLongD, 0, 0);
  dl->addWidget(txtLongM, 0, 1);
  dl->addWidget(txtLongS, 0, 2);
  dl->addWidget(txtLatD, 1, 0);
  dl->addWidget(txtLatM, 1, 1);
  dl->addWidget(txtLatS, 1, 2);
  dl->setColumnStretch(3, 1);
  fraDMdec = new QFrame(fraObserver);
  fraDMdec->setObjectName("fraDMdec");
  // Painting its background lets this frame hide the dms boxes beneath it when it is raised.
  fraDMdec->setAutoFillBackground(true);
  auto* ml = new QGridLayout(fraDMdec);
  ml->setContentsMargins(0, 0, 0, 0);
  txtLongDDecM = edit(fraDMdec, "txtLongDDecM", 4);
  txtLongMDecM = edit(fraDMdec, "txtLongMDecM", 6);
  txtLatDDecM = edit(fraDMdec, "txtLatDDecM", 3);
  txtLatMDecM = edit(fraDMdec, "txtLatMDecM", 6);
  ml->addWidget(txtLongDDecM, 0, 0);
  ml->addWidget(txtLongMDecM, 0, 1);
  ml->addWidget(txtLatDDecM, 1, 0);
  ml->addWidget(txtLatMDecM, 1, 1);
  ml->setColumnStretch(2, 1);
  fraDecDeg = new QFrame(fraObserver);
  fraDecDeg->setObjectName("fraDecDeg");
  fraDecDeg->setAutoFillBackground(true);
  auto* ddl = new QGridLayout(fraDecDeg);
  ddl->setContentsMargins(0, 0, 0, 0);
  txtLongDecDeg = edit(fraDecDeg, "txtLongDecDeg", 10);
  txtLatDecDeg = edit(fraDecDeg, "txtLatDecDeg", 9);
  ddl->addWidget(txtLongDecDeg, 0, 0);
  ddl->addWidget(txtLatDecDeg, 1, 0);
  ddl->setColumnStretch(1, 1);
  // All three forms of the site share one cell spanning two rows. optFormat_Click shows only the
  // chosen form.
  od->addWidget(dms, 2, 1, 2, 1);
  od->addWidget(fraDMdec, 2, 1, 2, 1);
  od->addWidget(fraDecDeg, 2, 1, 2, 1);
  // The dms form is the one checked at start, so both overlays start hidden.
  fraDMdec->hide();
  fraDecDeg->hide();

  auto* alt = new QHBoxLayout;
  alt->addWidget(label(fraObserver, "Altitude"));
  txtAlt = edit(fraObserver, "txtAlt", 5);
  txtAltFeet = edit(fraObserver, "txtAltFeet", 5);
  txtAltFeet->hide();
  optHeight[0] = new QRadioButton("m", fraObserver);
  optHeight[1] = new QRadioButton("ft", fraObserver);
  // As with the format buttons, the index goes to optHeight_Click, which compares it with
  // kHeightFeet, so button 1 must be the feet button.
  for (int i = 0; i < 2; ++i) {
    optHeight[i]->setObjectName(QString("optHeight(%1)").arg(i));
    connect(optHeight[i], &QRadioButton::clicked, this, [this, i] { optHeight_Click(i); });
  }
  Exclusive(optHeight);
  optHeight[0]->setChecked(true);
  // The feet box stands where the metres box stands.
  auto* altBoxes = new QGridLayout;
  altBoxes->setContentsMargins(0, 0, 0, 0);
  altBoxes->addWidget(txtAlt, 0, 0);
  // Both boxes occupy one grid cell; optHeight_Click shows one or the other.
  altBoxes->addWidget(txtAltFeet, 0, 0);
  alt->addLayout(altBoxes);
  alt->addWidget(optHeight[0]);
  alt->addWidget(optHeight[1]);
  alt->addStretch();
  od->addLayout(alt, 2, 2, 1, 2);

  auto* scope = new QHBoxLayout;
  scope->addWidget(label(fraObserver, "Telescope"));
  txtAperture = edit(fraObserver, "txtAperture", 3);
  scope->addWidget(txtAperture);
  scope->addWidget(label(fraObserver, "cm"));
  cmbTelescope = combo(fraObserver, "cmbTelescope", Entries(kTelescopeEntries));
  scope->addWidget(cmbTelescope);
  scope->addStretch();
  od->addLayout(scope, 3, 2, 1, 4);

  od->addWidget(label(fraObserver, "Datum"), 1, 4);
  cmbDatum = combo(fraObserver, "cmbDatum", Entries(kDatumEntries));
  od->addWidget(cmbDatum, 1, 5);
  cmdWGS84 = button(fraObserver, "cmdWGS84", "Convert to &WGS84");
  od->addWidget(cmdWGS84, 2, 4, 1, 2);
  od->setColumnStretch(3, 1);

  // The observer's event: the D and R rows with the flags beside them, then method, time
  // source, conditions, the time shift, plot code and free text.
  auto* fraTimes = new QGroupBox("Event details", fraEdit);
  auto* tl = new QGridLayout(fraTimes);
  ed->addWidget(fraTimes, 1, 0, 1, 2);
  const QString timeTip = "Specify the time corrected for Personal Equation";
  tl->addWidget(label(fraTimes, "UT  h   m    s"), 0, 1, 1, 3);
  tl->addWidget(label(fraTimes, "+/-"), 0, 4);
  tl->addWidget(label(fraTimes, "PEq"), 0, 5);
  tl->addWidget(label(fraTimes, "Wt"), 0, 6);
  // Builds one time row (hours, minutes, seconds, error, personal equation, weight list) and
  // stores each new control through the reference passed in, so the D and R rows fill their own
  // members.
  auto timeRow = [&](int row, const char* caption, QLineEdit*& h, QLineEdit*& m, QLineEdit*& s, QLineEdit*& err,
                     QLineEdit*& pe, QComboBox*& wt, const char* hn, const char* mn, const char* sn, const char* en,
                     const char* pn, const char* wn) {
    auto* l = label(fraTimes, caption);
    l->setToolTip(timeTip);
    tl->addWidget(l, row, 0);
    h = edit(fraTimes, hn, 2);
    m = edit(fraTimes, mn, 2);
    s = edit(fraTimes, sn, 6);
    err = edit(fraTimes, en, 4, "in seconds");
    pe = edit(fraTimes, pn, 4, "in seconds");
    wt = combo(fraTimes, wn, Entries(kWeightEntries));
    // The weight list keeps a width of two characters however long its entries are.
    wt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    wt->setMinimumContentsLength(2);
    tl->addWidget(h, row, 1);
    tl->addWidget(m, row, 2);
    tl->addWidget(s, row, 3);
    tl->addWidget(err, row, 4);
    tl->addWidget(pe, row, 5);
    tl->addWidget(wt, row, 6);
  };
  timeRow(1, "D", txtTdH, txtTdM, txtTdS, txtErrorD, txtPEd, cmbWeightD, "txtTdH", "txtTdM", "txtTdS", "txtErrorD",
          "txtPEd", "cmbWeightD");
  timeRow(2, "R", txtTrH, txtTrM, txtTrS, txtErrorR, txtPEr, cmbWeightR, "txtTrH", "txtTrM", "txtTrS", "txtErrorR",
          "txtPEr", "cmbWeightR");
  auto check = [&](const char* name, const char* caption, const char* tip) {
    auto* c = new QCheckBox(caption, fraTimes);
    c->setObjectName(name);
    c->setToolTip(tip);
    return c;
  };
  chk2nd = check("chk2nd", "2nd star", "For events involving a secondary star.");
  chkMiss = check("chkMiss", "Miss", "Observers who could see the star, and did not see any event (that is, a miss.)");
  chkCloudy = check("chkCloudy", "Not seen", "For observers who couldn't see the star - for example, because of cloud");
  chkPredicted = check("chkPredicted", "Predicted", "Use for data that represents a predicted central-line mid-time");
  tl->addWidget(chk2nd, 1, 7);
  tl->addWidget(chkMiss, 2, 7);
  tl->addWidget(chkCloudy, 1, 8);
  tl->addWidget(chkPredicted, 2, 8);
  // The four flags are check boxes, so one can be unchecked, but FlagBoxClicked leaves at most one
  // of them checked.
  connect(chk2nd, &QCheckBox::clicked, this, &frmRecordObservation::chk2nd_Click);
  connect(chkMiss, &QCheckBox::clicked, this, &frmRecordObservation::chkMiss_Click);
  connect(chkCloudy, &QCheckBox::clicked, this, &frmRecordObservation::chkCloudy_Click);
  connect(chkPredicted, &QCheckBox::clicked, this, &frmRecordObservation::chkPredicted_Click);

  tl->addWidget(label(fraTimes, "Method   /   Time source"), 3, 0, 1, 4);
  cmbEvent = combo(fraTimes, "cmbEvent", Entries(kMethodEntries));
  cmbTime = combo(fraTimes, "cmbTime", Entries(kTimeSourceEntries));
  tl->addWidget(cmbEvent, 4, 0, 1, 4);
  tl->addWidget(cmbTime, 5, 0, 1, 4);
  tl->addWidget(label(fraTimes, "Conditions"), 3, 4, 1, 3);
  cmbStability = combo(fraTimes, "cmbStability", Entries(kStabilityEntries));
  cmbTransparency = combo(fraTimes, "cmbTransparency", Entries(kTransparencyEntries));
  tl->addWidget(cmbStability, 4, 4, 1, 3);
  tl->addWidget(cmbTransparency, 5, 4, 1, 3);
  auto* plotHead = new QHBoxLayout;
  plotHead->addWidget(label(fraTimes, "Plot / free text"));
  plotHead->addStretch();
  plotHead->addWidget(label(fraTimes, "Time shift"));
  txtSlide = edit(fraTimes, "txtSlide", 5);
  plotHead->addWidget(txtSlide);
  plotHead->addWidget(label(fraTimes, "s"));
  tl->addLayout(plotHead, 3, 7, 1, 2);
  cmbPlotCode = combo(fraTimes, "cmbPlotCode", Entries(kPlotCodeEntries));
  txtText = edit(fraTimes, "txtText", 30);
  txtText->setMaxLength(30);
  tl->addWidget(cmbPlotCode, 4, 7, 1, 2);
  tl->addWidget(txtText, 5, 7, 1, 2);
  // Method and plot code start on their first entries; New leaves them as they are.
  cmbEvent->setCurrentIndex(0);
  cmbPlotCode->setCurrentIndex(0);
  // Entry 0 of the weight lists is their empty entry, the same one ClearObserverFields returns
  // them to.
  cmbWeightD->setCurrentIndex(0);
  cmbWeightR->setCurrentIndex(0);

  // ---- Handlers -----------------------------------------------------------------------
  connect(cmdAdd, &QPushButton::clicked, this, &frmRecordObservation::cmdAdd_Click);
  connect(cmdEdit, &QPushButton::clicked, this, &frmRecordObservation::cmdEdit_Click);
  connect(cmdDelete, &QPushButton::clicked, this, &frmRecordObservation::cmdDelete_Click);
  connect(cmdUp, &QPushButton::clicked, this, &frmRecordObservation::cmdUp_Click);
  connect(cmdDown, &QPushButton::clicked, this, &frmRecordObservation::cmdDown_Click);
  connect(cmdReNumber, &QPushButton::clicked, this, &frmRecordObservation::cmdReNumber_Click);
  connect(cmdFontSize, &QPushButton::clicked, this, &frmRecordObservation::cmdFontSize_Click);
  // A click on the row that is already current fires only itemClicked, and arrow keys fire only
  // currentRowChanged, so both are needed. Row -1 (no line) is skipped.
  connect(lstObs, &QListWidget::itemClicked, this, [this] { lstObs_Click(); });
  connect(lstObs, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lstObs_Click();
  });
  // The boxes a frame or box stands over keep their place while they are hidden under it.
  for (QWidget* under : {static_cast<QWidget*>(txtAsteroidNo), static_cast<QWidget*>(txtAsteroid), fraDms,
                         static_cast<QWidget*>(txtAlt)}) {
    QSizePolicy policy = under->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    under->setSizePolicy(policy);
  }
  connect(optObject[0], &QRadioButton::clicked, this, [this] { optObject_Click(0); });
  connect(optObject[1], &QRadioButton::clicked, this, [this] { optObject_Click(1); });
  connect(cmbCatalogue, &QComboBox::activated, this, [this] { cmbCatalogue_Click(); });
  connect(cmbPlanet, &QComboBox::activated, this, [this] { cmbPlanet_Click(); });
  connect(cmdStar, &QPushButton::clicked, this, &frmRecordObservation::cmdStar_Click);
  connect(cmdGetAsteroid, &QPushButton::clicked, this, &frmRecordObservation::cmdGetAsteroid_Click);
  connect(cmdWGS84, &QPushButton::clicked, this, &frmRecordObservation::cmdWGS84_Click);
  // txtStarMag_Change, txtAsterMag_Change: every change of either magnitude.
  connect(txtStarMag, &QLineEdit::textChanged, this, &frmRecordObservation::MagDrop);
  connect(txtAsterMag, &QLineEdit::textChanged, this, &frmRecordObservation::MagDrop);

  // A compact window: it must fit small screens.
  for (QLayout* l : central->findChildren<QLayout*>()) {
    l->setSpacing(3);
    if (l->parentWidget() && l->parentWidget()->layout() == l && l != dl && l != ml && l != ddl && l != pl)
      l->setContentsMargins(4, 2, 4, 2);
  }
  // The scroll area takes the form only once its layouts are complete.
  scrollRecord_->setWidget(central);
  // The historical list fits its drop-down to the index lines it is given.
  for (QComboBox* list : central->findChildren<QComboBox*>())
    if (list != cmbHistorical) FitDropDownToItems(list);
}

// Qt's Tab chain skips hidden widgets, so listing the boxes of every site format, both height
// boxes and both object forms is enough: only the ones shown are reached.
void frmRecordObservation::SetReadingOrder() {
  // Row by row within each frame, left to right; the boxes of the three site formats
  // where they stand (only those of the chosen format are shown), the feet box in the
  // place of the metres box, the planet and moon lists in the place of the number.
  const std::vector<QWidget*> order = {
      // Event details.
      txtYear, txtMonth, txtDay, txtHr, cmbCatalogue, txtHipparcos, txtTycho1, txtTycho2, txtTycho3, txtStar, cmdStar,
      txtRAH, txtRAM, txtRAS, txtDD, txtDM, txtDS, txtStarMag, optObject[0], optObject[1], txtAsteroidNo, cmbPlanet,
      cmbMoon, txtAsteroid, cmdGetAsteroid, txtDRA, txtDRA2, txtParallax, txtDia, txtAsterMag, txtDDec, txtDDec2,
      // Historical observations, the observer list.
      cmbHistorical, optSort[0], optSort[1], optSort[2], optSort[3], cmdFontSize, lstObs,
      // Observer details.
      txtName, optFormat[0], optFormat[1], optFormat[2], cmbDatum, txtLongD, txtLongM, txtLongS, txtLongDDecM,
      txtLongMDecM, txtLongDecDeg, txtAlt, txtAltFeet, optHeight[0], optHeight[1], cmdWGS84, txtLatD, txtLatM, txtLatS,
      txtLatDDecM, txtLatMDecM, txtLatDecDeg, txtAperture, cmbTelescope,
      // The observer's event.
      txtTdH, txtTdM, txtTdS, txtErrorD, txtPEd, cmbWeightD, chk2nd, chkCloudy, txtTrH, txtTrM, txtTrS, txtErrorR,
      txtPEr, cmbWeightR, chkMiss, chkPredicted, txtSlide, cmbEvent, cmbStability, cmbPlotCode, cmbTime,
      cmbTransparency, txtText,
      // The list commands.
      cmdAdd, cmdEdit, cmdDelete, cmdUp, cmdDown, cmdReNumber};
  // Each pair links one control to the next, giving one chain from the year box to the Re-number
  // button.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmRecordObservation::BuildMenus() {
  // Makes a named menu item and connects it to its handler, unless the handler is null.
  auto item = [&](QMenu* menu, const char* name, const QString& caption, void (frmRecordObservation::*slot)()) {
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    if (slot) connect(a, &QAction::triggered, this, slot);
    return a;
  };
  mnuFile = menuBar()->addMenu("&File...      ");
  mnuFile->setObjectName("mnuFile");
  // The menu's New goes through NewAfterAsking. Form_Load calls mnuNew_Click directly, since there
  // is no report to lose at start.
  mnuNew = item(mnuFile, "mnuNew", "&New", &frmRecordObservation::NewAfterAsking);
  mnuOpen = item(mnuFile, "mnuOpen", "&Open", &frmRecordObservation::mnuOpen_Click);
  mnuOpen->setShortcut(QKeySequence("Ctrl+O"));
  mnuSave = item(mnuFile, "mnuSave", "&Save", &frmRecordObservation::mnuSave_Click);
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuSaveAs = item(mnuFile, "mnuSaveAs", "Save &As", &frmRecordObservation::mnuSaveAs_Click);
  mnuFile->addSeparator();
  mnuUpdate = item(mnuFile, "mnuUpdate", "&Update current Historical record", &frmRecordObservation::mnuUpdate_Click);
  mnuUpdate->setShortcut(QKeySequence("Ctrl+U"));
  mnuAdd = item(mnuFile, "mnuAdd", "A&dd to Historical file", &frmRecordObservation::mnuAdd_Click);
  mnuFile->addSeparator();
  mnuHistoricalSummary = item(mnuFile, "mnuHistoricalSummary", "List diameters from historical observations",
                              &frmRecordObservation::mnuHistoricalSummary_Click);
  mnuDoubleSummary = item(mnuFile, "mnuDoubleSummary", "List double stars from historical observations",
                          &frmRecordObservation::mnuDoubleSummary_Click);
  mnuPositionSummary = item(mnuFile, "mnuPositionSummary", "List asteroid positions from historical observations",
                            &frmRecordObservation::mnuPositionSummary_Click);
  mnuFile->addSeparator();
  mnuReIndex = item(mnuFile, "mnuReIndex", "&Re-index historical file", &frmRecordObservation::mnuReIndex_Click);
  mnuSortHistorical =
      item(mnuFile, "mnuSortHistorical", "re-Sort &historical file", &frmRecordObservation::mnuSortHistorical_Click);
  mnuFile->addSeparator();
  mnuBMPfiles = item(mnuFile, "mnuBMPfiles", "Generate .BMP files from historical observations",
                     &frmRecordObservation::mnuBMPfiles_Click);

  mnuSort = menuBar()->addMenu("&Sort observations...    ");
  mnuSort->setObjectName("mnuSort");
  mnuSortByNumber = item(mnuSort, "mnuSortByNumber", "by Number", &frmRecordObservation::mnuSortByNumber_Click);
  mnuSortByName = item(mnuSort, "mnuSortByName", "by Name", &frmRecordObservation::mnuSortByName_Click);
  mnuSortByDistance =
      item(mnuSort, "mnuSortByDistance", "by Distance - N/S [or E/W]", &frmRecordObservation::mnuSortByDistance_Click);

  // Plot is an action on the menu bar itself, with no drop-down.
  mnuPlot = menuBar()->addAction("&Plot        ");
  mnuPlot->setObjectName("mnuPlot");
  connect(mnuPlot, &QAction::triggered, this, &frmRecordObservation::mnuPlot_Click);

  mnuHelp0 = menuBar()->addMenu("&Help...     ");
  mnuHelp0->setObjectName("mnuHelp0");
  mnuHelp = item(mnuHelp0, "mnuHelp", "Help", &frmRecordObservation::mnuHelp_Click);
  mnuHelpFileFormat = item(mnuHelp0, "mnuHelpFileFormat", "File format", &frmRecordObservation::mnuHelpFileFormat_Click);
  mnuHelpFresnel = item(mnuHelp0, "mnuHelpFresnel", "Fresnel diffraction", &frmRecordObservation::mnuHelpFresnel_Click);

  mnuExit = menuBar()->addAction("E&xit");
  mnuExit->setObjectName("mnuExit");
  connect(mnuExit, &QAction::triggered, this, &frmRecordObservation::mnuExit_Click);
}

// ---- Life cycle ---------------------------------------------------------------------

void frmRecordObservation::Form_Load() {
  // New first fills the default boxes and the plot window's state. Pending events are then
  // handled, so that sizes and any window frame are settled before PlaceWindows measures them.
  mnuNew_Click();
  QCoreApplication::processEvents();
  PlaceWindows();
  CheckHistoricalFile();
}

namespace {

// The frame the window system puts around a top-level window: its own once shown, else
// that of another window of the program already shown, else a common title bar and border.
QMargins FrameMargins(const QWidget* window) {
  auto margins = [](const QWidget* w) {
    // The frame's width on each side: the difference between the outer frame rectangle and the
    // client geometry.
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  // A window not yet framed by the window system reports equal rectangles, so its own frame is
  // used only once the two differ.
  if (window->isVisible() && window->frameGeometry() != window->geometry()) return margins(window);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow() && w->frameGeometry() != w->geometry()) return margins(w);
  // A fallback of 4 pixels on three sides and 30 at the top, for a title bar, when no window has a
  // frame yet.
  return QMargins(4, 30, 4, 4);
}

// The narrowest plot window worth placing beside the record window: the fit frame and a
// picture of 360 pixels.
constexpr int kPlotBesideWidth = 360 + 9930 / kTwipsPerPixel - 6375 / kTwipsPerPixel;

}  // namespace

void frmRecordObservation::FitToScreen() {
  // The whole form when the screen's available area holds it, else as much as it holds
  // (the rest scrolls into view).
  const QRect area = AvailableArea(this);
  const QMargins frame = FrameMargins(this);
  QWidget* form = scrollRecord_->widget();
  // The form's preferred size plus the menu bar, which sits outside the scroll area.
  const QSize whole = form->sizeHint() + QSize(0, menuBar()->sizeHint().height());
  // In height, room for a title bar whatever frame the window has yet.
  const QSize room(area.width() - frame.left() - frame.right(),
                   area.height() - std::max(frame.top() + frame.bottom(), kFrameHeightAllowance));
  // Each dimension is cut to the room on its own.
  QSize size = whole.boundedTo(room);
  // A scroll bar needs its room beside what it scrolls.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // A height cut shows a vertical bar, so the bar's width is added, bounded by the room. For
  // example, with whole 1000×900, room 1200×700 and a 17-pixel bar, the size becomes 1017×700. The
  // width check then sees the grown width, which is never below the whole width unless the room
  // cut it.
  if (size.height() < whole.height()) size.setWidth(std::min(whole.width() + bar, room.width()));
  if (size.width() < whole.width()) size.setHeight(std::min(whole.height() + bar, room.height()));
  // A fixed size, so the user cannot resize the window; it is refitted each time PlaceWindows
  // runs.
  setFixedSize(size);
}

void frmRecordObservation::PlaceWindows() {
  FitToScreen();
  const QRect area = AvailableArea(this);
  const QMargins frame = FrameMargins(this);
  // The outer size, frame included, because the window is moved and compared by its frame.
  const QSize outer = size().grownBy(frame);
  // Side by side only when the width left over holds at least 597 pixels, e.g. 1920 - 1100 = 820
  // leaves room, while 1366 - 1100 = 266 does not.
  if (area.width() - outer.width() >= kPlotBesideWidth) {
    // Side by side: the record window at the left, the plot window in the rest of the area.
    // (A window moves by its frame's top left corner.)
    move(area.left(), area.top() + std::max(0, (area.height() - outer.height()) / 2));
    const QRect beside =
        QRect(area.left() + outer.width(), area.top(), area.width() - outer.width(), area.height()).marginsRemoved(frame);
    plot_->ShowBeside(beside.x(), beside.y(), beside.width(), beside.height());
    return;
  }
  // Centred on a large screen, else at the top left corner of the screen's available area
  // (clear of panels); the plot window fills the area behind it.
  if (Project().LargeScreen)
    move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
  else
    move(area.topLeft());
  plot_->ShowFillingScreen();
}

void frmRecordObservation::Form_Activate() {
  // Run each time the window is activated, so the start folder follows any change to the resolved
  // asteroid folder.
  dialogFolder_ = ResolvePath("\\asteroid").string();
}

bool frmRecordObservation::event(QEvent* e) {
  // Activation runs Form_Activate before the usual handling, which still runs.
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QMainWindow::event(e);
}

void frmRecordObservation::SetFileMode() {
  mnuOpen->setEnabled(true);
  mnuSave->setEnabled(true);
  mnuUpdate->setVisible(false);
  // Adding to the historical file is offered unless a length error is on record for that file.
  mnuAdd->setVisible(!historicalLengthError_);
  cmdAdd->setVisible(true);
  cmdDelete->setVisible(true);
}

void frmRecordObservation::mnuNew_Click() {
  // Forgets the file, its layout and the event as read, so that the next Save asks for a file and
  // the oldest layout's rules no longer apply.
  reportFileName_.clear();
  fromOldestLayout_ = false;
  eventAsRead_.reset();
  SetReportTitle(QString());  // no report is named any more
  loadedHistoricalRecord_ = 0;
  SetFileMode();
  cmdAdd->setText("&Add as new record");
  cmdEdit->setText("Update selected &record");
  cmdDelete->setText("&Delete selected record");
  plot_->NewReport();
  txtAxes->clear();  // the previous report's solution
  // Every text box is emptied (not the texts of the lists).
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (!qobject_cast<QComboBox*>(e->parentWidget())) e->clear();
  lstObs->clear();
  const CivilDate today = Today();
  txtParallax->setText("8.794");
  // The date boxes start on today's date as Today gives it.
  txtYear->setText(QString::number(today.Year));
  txtMonth->setText(QString::number(today.Month));
  txtDay->setText(QString::number(today.Day));
  SetComboIndex(cmbHistorical, -1);
  shownHistoricalItem_ = -1;
  SetComboIndex(cmbPlanet, -1);
  // Rebuilds the moon list for "no planet" and clears the object name.
  cmbPlanet_Click();
  SetComboIndex(cmbMoon, -1);
  SetComboIndex(cmbCatalogue, 0);
  // Shows the boxes of the first catalogue and hides the others.
  cmbCatalogue_Click();
  ResetObserverChoices();
  // The snapshot is taken only after every box is filled, so a fresh report counts as unchanged.
  DataEdited = false;
  MarkKept();
  KeepObserverFields();
}

void frmRecordObservation::NewAfterAsking() {
  if (!MayDiscardReport()) return;
  // Set only after the user has answered, so a cancelled New keeps the flag as it was.
  unsavedChanges_ = false;  // the user chose what becomes of the report
  mnuNew_Click();
}

// The event and fit as the first two header lines would carry them, with the variable parts held
// fixed (no edit flag, no last-change text, a zero date, default sigma texts). Only the boxes'
// changes alter it. The observer list is not in it; Add, Replace and Delete set unsavedChanges_
// through MarkChanged instead.
std::string frmRecordObservation::ReportState() const {
  const EventFields e = GatherEventFields();
  return tarven::EncodeHeader(e, false, "", CivilDate{}) + tarven::EncodeHeader2(e, plot_->Fit(), FitSigmaTexts{});
}

void frmRecordObservation::MarkKept() { keptState_ = ReportState(); }

bool frmRecordObservation::ReportChanged() const { return unsavedChanges_ || ReportState() != keptState_; }

void frmRecordObservation::KeepObserverFields() {
  // A snapshot of every box in the Add / Edit frame, together with the line they encode to (none
  // if they cannot be stored).
  observerKept_ = BoxesState(fraEdit_);
  observerLineKept_ = ObserverLine();
}

// None when any text is not storable or any observer list or field has a problem, i.e. exactly
// when Add would refuse. Otherwise the line Add would write, without its record number.
std::optional<std::string> frmRecordObservation::ObserverLine() const {
  ObserverFields f = GatherObserverFields();
  if (!StorableText(txtName->text()) || !StorableText(txtText->text()) || ObserverListsProblem() ||
      ObserverFieldsProblem(f))
    return std::nullopt;
  return tarven::EncodeObservation(f);
}

bool frmRecordObservation::ObserverTyped() const {
  // An untouched frame is never "typed", which skips the encoding.
  if (BoxesState(fraEdit_) == observerKept_) return false;
  const std::optional<std::string> line = ObserverLine();
  // A change that encodes to the same line as the kept one does not count. One that cannot be
  // encoded now always counts, even if the kept form could not be encoded either.
  return !line || line != observerLineKept_;
}

bool frmRecordObservation::MayDiscardReport() {
  // An observer typed and not yet added (or a change of the selected line not yet replaced)
  // is no part of the report, which Save As would write without it.
  if (!MayDropChanges(ObserverTyped(),
                      "Do you wish to drop the observer's details typed, which are not added to the list or "
                      "replaced in it?"))
    return false;
  if (!ReportChanged()) return true;
  // Yes is the default button, so Enter saves.
  const Answer a =
      Prompts().Question("Do you want to save the data?", "", Icon::Question, Buttons::YesNoCancel, Answer::Yes);
  if (a == Answer::Cancel) return false;
  if (a == Answer::Yes) {
    mnuSaveAs_Click();
    // mnuSaveAs_Click leaves saveCancelled_ set when the user cancels or nothing could be written.
    // The report is then kept, not discarded.
    if (saveCancelled_) return false;
  }
  return true;
}

void frmRecordObservation::mnuExit_Click() { close(); }

void frmRecordObservation::closeEvent(QCloseEvent* e) {
  // Changes of the observer list, the event details or the fit are not dropped unasked.
  if (!MayDiscardReport()) {
    e->ignore();
    return;
  }
  // The plot window is unloaded only once the close is accepted, so a cancelled close leaves both
  // windows as they were.
  plot_->Unload();
  unloaded_ = true;
  e->accept();
}

// ---- Small commands -------------------------------------------------------------------

void frmRecordObservation::mnuPlot_Click() {
  // A plot needs at least one observation line and a parallax greater than 0.
  if (lstObs->count() == 0) {
    Prompts().Message("A plot is not possible\nNo observations have been entered.", "", Icon::Error);
    return;
  }
  if (Val(Latin1Text(txtParallax->text())) > 0) {
    plot_->Show();
  } else {
    Prompts().Message("A plot is not possible\nThe asteroid must have a parallax >0.0\" ", "", Icon::Error);
  }
}

void frmRecordObservation::FlagBoxClicked(QCheckBox* box) {
  // Unchecking a flag leaves the others alone; checking one clears the other three. For example,
  // checking Miss while Not seen is checked leaves only Miss.
  if (!box->isChecked()) return;
  for (QCheckBox* c : {chk2nd, chkMiss, chkCloudy, chkPredicted})
    if (c != box) c->setChecked(false);
}
void frmRecordObservation::chk2nd_Click() { FlagBoxClicked(chk2nd); }
void frmRecordObservation::chkMiss_Click() { FlagBoxClicked(chkMiss); }
void frmRecordObservation::chkCloudy_Click() { FlagBoxClicked(chkCloudy); }
void frmRecordObservation::chkPredicted_Click() { FlagBoxClicked(chkPredicted); }

// The boxes a frame stands over are hidden while it shows (keeping their place), so that
// neither Tab nor an access letter reaches a box the user cannot see.
void frmRecordObservation::optFormat_Click(int index) {
  // The button is checked here as well, for calls that do not come from a click.
  optFormat[index]->setChecked(true);
  fraDMdec->setVisible(index == kSiteDegreesDecimalMinutes);
  fraDecDeg->setVisible(index == kSiteDecimalDegrees);
  fraDms->setVisible(index == kSiteDms);
  // The visible frame is raised above the boxes it covers in the shared cell.
  if (index == kSiteDegreesDecimalMinutes) fraDMdec->raise();
  if (index == kSiteDecimalDegrees) fraDecDeg->raise();
}

void frmRecordObservation::optHeight_Click(int index) {
  optHeight[index]->setChecked(true);
  txtAltFeet->setVisible(index == kHeightFeet);
  txtAlt->setVisible(index != kHeightFeet);
  if (index == kHeightFeet) txtAltFeet->raise();
}

// Index 1 is the planet form; its frame replaces the number and name boxes, which keep their
// place. ShowEventFields calls this to show a report's object form.
void frmRecordObservation::optObject_Click(int index) {
  optObject[index]->setChecked(true);
  fraPlanets->setVisible(index == 1);
  txtAsteroidNo->setVisible(index != 1);
  txtAsteroid->setVisible(index != 1);
  if (index == 1) fraPlanets->raise();
}

void frmRecordObservation::cmbCatalogue_Click() {
  // Entry 0 shows the Hipparcos box, entry 1 the three Tycho-2 boxes, entries 2 and 3 the star
  // box. A text naming no entry hides all of them.
  const int c = ComboIndex(cmbCatalogue);
  txtHipparcos->setVisible(c == 0);
  txtTycho1->setVisible(c == 1);
  txtTycho2->setVisible(c == 1);
  txtTycho3->setVisible(c == 1);
  txtStar->setVisible(c == 2 || c == 3);
}

void frmRecordObservation::cmbPlanet_Click() {
  // The name is emptied because it belonged to the previous object.
  txtAsteroid->clear();
  cmbMoon->clear();
  // The blank entry comes first, so that "no moon" stays choosable.
  cmbMoon->addItem(" ");
  // The moon names for the chosen planet's entry (-1 when no entry matches).
  for (const std::string& name : MoonListNames(ComboIndex(cmbPlanet))) cmbMoon->addItem(QLatin1Text(name));
  FitDropDownToItems(cmbMoon);
}

// ---- Star and object look-ups, site conversion ------------------------------------------

EventDateTexts frmRecordObservation::EventDate() const {
  return {Latin1Text(txtYear->text()), Latin1Text(txtMonth->text()), Latin1Text(txtDay->text())};
}

// Only a found star fills the boxes. Setting the magnitude fires textChanged, so MagDrop refreshes
// the magnitude drop label.
void frmRecordObservation::ShowStarLookup(const StarLookupResult& r) {
  using Outcome = StarLookupResult::Outcome;
  switch (r.outcome) {
    case Outcome::Nothing:
      // Nothing to look up: no message.
      return;
    case Outcome::NotFound:
      Prompts().Message(r.message, "", Icon::Warning);
      return;
    case Outcome::Failed:
      Prompts().Message(r.message, "", Icon::Error);
      return;
    case Outcome::Found:
      txtRAH->setText(QLatin1Text(r.place.RAH));
      txtRAM->setText(QLatin1Text(r.place.RAM));
      txtRAS->setText(QLatin1Text(r.place.RAS));
      txtDD->setText(QLatin1Text(r.place.DD));
      txtDM->setText(QLatin1Text(r.place.DM));
      txtDS->setText(QLatin1Text(r.place.DS));
      txtStarMag->setText(QLatin1Text(r.place.StarMag));
      return;
  }
}

void frmRecordObservation::getHipparcos() { ShowStarLookup(LookUpHipparcos(Latin1Text(txtHipparcos->text()), EventDate())); }

void frmRecordObservation::getTycho2() {
  ShowStarLookup(LookUpTycho2(Latin1Text(txtTycho1->text()), Latin1Text(txtTycho2->text()), Latin1Text(txtTycho3->text()),
                              EventDate()));
}

void frmRecordObservation::getUCAC2() { ShowStarLookup(LookUpUCAC2(Latin1Text(txtStar->text()), EventDate())); }

void frmRecordObservation::cmdStar_Click() {
  // Entry 2 is UCAC2. Entry 3, and a text naming no entry, look nothing up.
  switch (ComboIndex(cmbCatalogue)) {
    case 0:
      getHipparcos();
      break;
    case 1:
      getTycho2();
      break;
    case 2:
      getUCAC2();
      break;
    default:  // "Other": the place is typed
      break;
  }
}

void frmRecordObservation::MagDrop() {
  // Runs on every change of either magnitude box, reading both texts as they stand.
  const auto caption = MagnitudeDropCaption(Latin1Text(txtAsterMag->text()), Latin1Text(txtStarMag->text()));
  if (!caption) {
    lblMagDrop->hide();
    return;
  }
  lblMagDrop->setText(QString::fromStdString(*caption));
  lblMagDrop->show();
}

void frmRecordObservation::cmdGetAsteroid_Click() {
  // The request carries the form's texts as typed. Whether the planet form is in use is read from
  // the planet frame's hidden state, the same test GatherEventFields uses.
  ObjectLookupRequest q;
  q.date = EventDate();
  q.Hr = Latin1Text(txtHr->text());
  q.AsteroidNo = Latin1Text(txtAsteroidNo->text());
  q.planetForm = !fraPlanets->isHidden();
  q.planetEntry = ComboIndex(cmbPlanet);
  q.moonEntry = cmbMoon->currentIndex();
  q.planetName = Latin1Text(cmbPlanet->currentText());
  q.moonName = Latin1Text(cmbMoon->currentText());
  q.RAH = Latin1Text(txtRAH->text());
  q.RAM = Latin1Text(txtRAM->text());
  q.RAS = Latin1Text(txtRAS->text());
  q.DD = Latin1Text(txtDD->text());
  q.DM = Latin1Text(txtDM->text());
  q.DS = Latin1Text(txtDS->text());
  const ObjectLookupResult r = LookUpObject(q);
  using Outcome = ObjectLookupResult::Outcome;
  switch (r.outcome) {
    case Outcome::Nothing:
      return;
    case Outcome::NoPlanet:
      Prompts().Message(r.message, "", Icon::Information);
      return;
    case Outcome::Unavailable:
      Prompts().Message(r.message, "", Icon::Warning);
      return;
    // An out-of-range object also opens the planet coordinates window without waiting.
    case Outcome::OutOfRange:
      Prompts().Message(r.message, "", Icon::Error);
      frmPlanetCoords::ShowModeless();
      return;
    case Outcome::NotFound:
      Prompts().Message(r.message, "", Icon::Warning);
      return;
    case Outcome::Failed:
      Prompts().Message(r.message, "", Icon::Error);
      return;
    // Only Filled goes on to write the boxes.
    case Outcome::Filled:
      break;
  }
  std::string nameCut;
  // ObjectNameForReport cuts a name too long for the report and puts the notice into nameCut. That
  // notice is shown after all the boxes are filled.
  if (r.fields.Asteroid)
    txtAsteroid->setText(QLatin1Text(ObjectNameForReport(
        *r.fields.Asteroid, q.planetForm ? "in the planet's list of moons" : "in the element file", &nameCut)));
  // The diameter box changes only when the lookup gives one; every other box below is always
  // written.
  if (r.fields.Dia) txtDia->setText(QLatin1Text(*r.fields.Dia));
  txtDRA->setText(QLatin1Text(r.fields.DRA));
  txtDRA2->setText(QLatin1Text(r.fields.DRA2));
  txtDDec->setText(QLatin1Text(r.fields.DDec));
  txtDDec2->setText(QLatin1Text(r.fields.DDec2));
  txtParallax->setText(QLatin1Text(r.fields.Parallax));
  txtAsterMag->setText(QLatin1Text(r.fields.AsterMag));
  if (!nameCut.empty()) Prompts().Message(nameCut, "", Icon::Information);
  // A mismatch is told after the boxes are filled, which stay filled.
  if (r.mismatch) Prompts().Message(r.message, "", Icon::Error);
}

// Null until the conversion window has been made.
frmWGS84* frmRecordObservation::WGS84Window() const { return wgs84_.data(); }

int frmRecordObservation::DatumEntry() const { return ComboIndex(cmbDatum); }

bool frmRecordObservation::RefuseBox(const BoxProblem& problem, const std::string& outcome) {
  // The box is this window's, or a fit box of the plot window.
  return tarven::RefuseBox(problem, {this, dynamic_cast<QWidget*>(plot_.get())}, outcome);
}

void frmRecordObservation::cmdWGS84_Click() {
  // A site already on WGS84 needs no conversion; an empty one cannot be converted.
  if (DatumEntry() == 0) return;
  // A site with a problem is refused, with its message, before the conversion window opens.
  if (RefuseBox(ObserverSiteProblem(GatherObserverFields()), "The site was not converted.")) return;
  // The window is made once and reused; on reuse it preselects the datum from this window's list
  // again.
  if (!wgs84_)
    wgs84_ = new frmWGS84(*this);
  else
    wgs84_->PreselectDatum();
  wgs84_->show();
  wgs84_->raise();
  wgs84_->activateWindow();
  // Form_Activate is called directly, after the window is raised and activated.
  wgs84_->Form_Activate();
}

void frmRecordObservation::cmdFontSize_Click() {
  QFont f = lstObs->font();
  // The list's font starts at 8.25 points, so the first click goes to 7 points and the next to 8.
  // At 8 the fixed height of 126 pixels is set again.
  if (f.pointSizeF() >= 8) {
    f.setPointSizeF(7);
    cmdFontSize->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdFontSize->setProperty("ImageIndex", 2);
  } else {
    f.setPointSizeF(8);
    lstObs->setFixedHeight(1900 / kTwipsPerPixel);
    cmdFontSize->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdFontSize->setProperty("ImageIndex", 1);
  }
  lstObs->setFont(f);
}

void frmRecordObservation::ShowHelpTopic(int topic) {
  helpTopic_ = topic;
  SetHelpTopic(this, topic);
  ShowHelp(topic);
}
void frmRecordObservation::mnuHelp_Click() { ShowHelpTopic(kHelpRecord); }
void frmRecordObservation::mnuHelpFileFormat_Click() { ShowHelpTopic(kHelpFileFormat); }
void frmRecordObservation::mnuHelpFresnel_Click() { ShowHelpTopic(kHelpFresnel); }

bool frmRecordObservation::eventFilter(QObject* watched, QEvent* e) {
  if (IsEnterKey(e)) {
    // Enter moves to the next control; the key still reaches the control. Only the control
    // with the focus moves on: a key its control leaves unused goes on to the frames around
    // it, which must not move the focus again.
    if (static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier && watched != lstObs &&
        watched == QApplication::focusWidget()) {
      // focusNextChild follows the Tab chain, so hidden boxes are skipped.
      focusNextChild();
      // On a small screen the form scrolls to the control that now has the focus.
      if (QWidget* next = QApplication::focusWidget(); next && scrollRecord_->widget()->isAncestorOf(next))
        scrollRecord_->ensureWidgetVisible(next);
    }
  } else if (e->type() == QEvent::FocusIn) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only boxes marked at construction select their whole text.
    if (edit && edit->property("selectOnFocus").toBool()) {
      edit->selectAll();
      // A click that gave the focus would place the cursor afterwards.
      QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
  }
  // The event is not consumed, so the control still receives the key.
  return QMainWindow::eventFilter(watched, e);
}

// ---- Observer fields and the line codec ---------------------------------------------------

ObserverFields frmRecordObservation::GatherObserverFields() const {
  ObserverFields f;
  f.Name = Latin1Text(txtName->text());
  // The format comes from the checked button; with none checked it is dms.
  f.SiteFormat = optFormat[1]->isChecked() ? kSiteDegreesDecimalMinutes
                 : optFormat[2]->isChecked() ? kSiteDecimalDegrees
                                             : kSiteDms;
  f.LongD = Latin1Text(txtLongD->text());
  f.LongM = Latin1Text(txtLongM->text());
  f.LongS = Latin1Text(txtLongS->text());
  f.LatD = Latin1Text(txtLatD->text());
  f.LatM = Latin1Text(txtLatM->text());
  f.LatS = Latin1Text(txtLatS->text());
  f.LongDDecM = Latin1Text(txtLongDDecM->text());
  f.LongMDecM = Latin1Text(txtLongMDecM->text());
  f.LatDDecM = Latin1Text(txtLatDDecM->text());
  f.LatMDecM = Latin1Text(txtLatMDecM->text());
  f.LongDecDeg = Latin1Text(txtLongDecDeg->text());
  f.LatDecDeg = Latin1Text(txtLatDecDeg->text());
  // Feet only when the ft button is checked; otherwise metres.
  f.HeightUnit = optHeight[1]->isChecked() ? kHeightFeet : kHeightMetres;
  f.Alt = Latin1Text(txtAlt->text());
  f.AltFeet = Latin1Text(txtAltFeet->text());
  // Lists are stored as entry indices (-1 for a text naming no entry), except the weights below,
  // which are stored as text.
  f.Datum = ComboIndex(cmbDatum);
  f.Aperture = Latin1Text(txtAperture->text());
  f.Telescope = ComboIndex(cmbTelescope);
  f.Stability = ComboIndex(cmbStability);
  f.Transparency = ComboIndex(cmbTransparency);
  f.TimeSource = ComboIndex(cmbTime);
  f.TdH = Latin1Text(txtTdH->text());
  f.TdM = Latin1Text(txtTdM->text());
  f.TdS = Latin1Text(txtTdS->text());
  f.ErrorD = Latin1Text(txtErrorD->text());
  f.PEd = Latin1Text(txtPEd->text());
  f.WeightD = Latin1Text(cmbWeightD->currentText());
  f.TrH = Latin1Text(txtTrH->text());
  f.TrM = Latin1Text(txtTrM->text());
  f.TrS = Latin1Text(txtTrS->text());
  f.ErrorR = Latin1Text(txtErrorR->text());
  f.PEr = Latin1Text(txtPEr->text());
  f.WeightR = Latin1Text(cmbWeightR->currentText());
  f.Miss = chkMiss->isChecked();
  f.Cloudy = chkCloudy->isChecked();
  f.Predicted = chkPredicted->isChecked();
  f.SecondStar = chk2nd->isChecked();
  f.Method = ComboIndex(cmbEvent);
  f.PlotCode = ComboIndex(cmbPlotCode);
  f.Slide = Latin1Text(txtSlide->text());
  f.Text = Latin1Text(txtText->text());
  return f;
}

// The site in its three forms (degrees, minutes and seconds; decimal minutes; decimal degrees).
void frmRecordObservation::ShowSiteFields(const ObserverFields& f) {
  txtLongD->setText(QLatin1Text(f.LongD));
  txtLongM->setText(QLatin1Text(f.LongM));
  txtLongS->setText(QLatin1Text(f.LongS));
  txtLatD->setText(QLatin1Text(f.LatD));
  txtLatM->setText(QLatin1Text(f.LatM));
  txtLatS->setText(QLatin1Text(f.LatS));
  txtLongDDecM->setText(QLatin1Text(f.LongDDecM));
  txtLongMDecM->setText(QLatin1Text(f.LongMDecM));
  txtLatDDecM->setText(QLatin1Text(f.LatDDecM));
  txtLatMDecM->setText(QLatin1Text(f.LatMDecM));
  txtLongDecDeg->setText(QLatin1Text(f.LongDecDeg));
  txtLatDecDeg->setText(QLatin1Text(f.LatDecDeg));
}

void frmRecordObservation::ShowObserverFields(const ObserverFields& f) {
  txtName->setText(QLatin1Text(f.Name));
  ShowSiteFields(f);
  txtAlt->setText(QLatin1Text(f.Alt));
  txtAltFeet->setText(QLatin1Text(f.AltFeet));
  SetComboIndex(cmbDatum, f.Datum);
  txtAperture->setText(QLatin1Text(f.Aperture));
  SetComboIndex(cmbTelescope, f.Telescope);
  SetComboIndex(cmbStability, f.Stability);
  SetComboIndex(cmbTransparency, f.Transparency);
  SetComboIndex(cmbTime, f.TimeSource);
  txtTdH->setText(QLatin1Text(f.TdH));
  txtTdM->setText(QLatin1Text(f.TdM));
  txtTdS->setText(QLatin1Text(f.TdS));
  txtErrorD->setText(QLatin1Text(f.ErrorD));
  txtPEd->setText(QLatin1Text(f.PEd));
  // A weight is found by its exact text. A text the list lacks gives -1, and the weight field is
  // left empty.
  SetComboIndex(cmbWeightD, cmbWeightD->findText(QLatin1Text(f.WeightD)));
  txtTrH->setText(QLatin1Text(f.TrH));
  txtTrM->setText(QLatin1Text(f.TrM));
  txtTrS->setText(QLatin1Text(f.TrS));
  txtErrorR->setText(QLatin1Text(f.ErrorR));
  txtPEr->setText(QLatin1Text(f.PEr));
  SetComboIndex(cmbWeightR, cmbWeightR->findText(QLatin1Text(f.WeightR)));
  chkMiss->setChecked(f.Miss);
  chkCloudy->setChecked(f.Cloudy);
  chkPredicted->setChecked(f.Predicted);
  chk2nd->setChecked(f.SecondStar);
  SetComboIndex(cmbEvent, f.Method);
  SetComboIndex(cmbPlotCode, f.PlotCode);
  txtSlide->setText(QLatin1Text(f.Slide));
  txtText->setText(QLatin1Text(TrimRight(f.Text)));  // without the blanks that pad its columns
  // The shown line becomes the kept state, so displaying it does not count as typing.
  KeepObserverFields();
}

std::string frmRecordObservation::EncodeObservation() {
  ObserverFields f = GatherObserverFields();
  // Kept before encoding, because the encoder may put the first entry into a list that had none.
  const int method = f.Method, plotCode = f.PlotCode;
  const std::string out = tarven::EncodeObservation(f);
  // Show what the encoder wrote back: the converted site, the metres, the first entries
  // of lists that had none.
  if (f.SiteFormat != kSiteDms) {
    ShowSiteFields(f);
  }
  // Feet are converted by the encoder, and the metres it wrote are shown in the metres box.
  if (f.HeightUnit == kHeightFeet) txtAlt->setText(QLatin1Text(f.Alt));
  if (method < 0) SetComboIndex(cmbEvent, f.Method);
  if (plotCode < 0) SetComboIndex(cmbPlotCode, f.PlotCode);
  return out;
}

void frmRecordObservation::DecodeObservation() {
  const int row = lstObs->currentRow();
  if (row < 0) return;
  // The decoder writes into the fields gathered from the boxes, so any field it leaves alone keeps
  // the box's value.
  ObserverFields f = GatherObserverFields();
  tarven::DecodeObservation(Latin1Text(lstObs->item(row)->text()), f);
  ShowObserverFields(f);
}

// ---- Event fields and the header codec -----------------------------------------------------

EventFields frmRecordObservation::GatherEventFields() const {
  EventFields e;
  // isHidden reports an explicit hide even before the window is shown, which isVisible would not.
  e.IsPlanet = !fraPlanets->isHidden();
  e.AsteroidNo = Latin1Text(txtAsteroidNo->text());
  e.Asteroid = Latin1Text(txtAsteroid->text());
  e.Planet = ComboIndex(cmbPlanet);
  e.Moon = ComboIndex(cmbMoon);
  e.Year = Latin1Text(txtYear->text());
  e.Month = Latin1Text(txtMonth->text());
  e.Day = Latin1Text(txtDay->text());
  e.Hr = Latin1Text(txtHr->text());
  e.Catalogue = ComboIndex(cmbCatalogue);
  e.Hipparcos = Latin1Text(txtHipparcos->text());
  e.Tycho1 = Latin1Text(txtTycho1->text());
  e.Tycho2 = Latin1Text(txtTycho2->text());
  e.Tycho3 = Latin1Text(txtTycho3->text());
  e.Star = Latin1Text(txtStar->text());
  e.RAH = Latin1Text(txtRAH->text());
  e.RAM = Latin1Text(txtRAM->text());
  e.RAS = Latin1Text(txtRAS->text());
  e.DD = Latin1Text(txtDD->text());
  e.DM = Latin1Text(txtDM->text());
  e.DS = Latin1Text(txtDS->text());
  e.DRA = Latin1Text(txtDRA->text());
  e.DRA2 = Latin1Text(txtDRA2->text());
  e.DDec = Latin1Text(txtDDec->text());
  e.DDec2 = Latin1Text(txtDDec2->text());
  e.Parallax = Latin1Text(txtParallax->text());
  e.StarMag = Latin1Text(txtStarMag->text());
  e.AsterMag = Latin1Text(txtAsterMag->text());
  e.Dia = Latin1Text(txtDia->text());
  return e;
}

void frmRecordObservation::ShowEventFields(const EventFields& e) {
  // The object form is set first, so that the planet lists and the boxes shown match the report.
  optObject_Click(e.IsPlanet ? 1 : 0);
  if (e.IsPlanet) {
    // Choosing the planet rebuilds its moon list (and empties the name) before the
    // moon is chosen. A moon number beyond the list is kept under a plain name.
    SetComboIndex(cmbPlanet, e.Planet);
    cmbPlanet_Click();
    // For example, e.Moon = 5 with 3 entries (the blank and two names) adds "Moon 3", "Moon 4" and
    // "Moon 5", so index 5 exists.
    for (int k = cmbMoon->count(); k <= e.Moon; ++k) cmbMoon->addItem(QString("Moon %1").arg(k));
    FitDropDownToItems(cmbMoon);
    SetComboIndex(cmbMoon, e.Moon);
  }
  txtAsteroidNo->setText(QLatin1Text(e.AsteroidNo));
  // The name and the identifier without the blanks that pad their columns, which would fill
  // the box to its length (the writer writes them trimmed).
  txtAsteroid->setText(QLatin1Text(ObjectNameForReport(e.Asteroid, "")));
  txtYear->setText(QLatin1Text(e.Year));
  txtMonth->setText(QLatin1Text(e.Month));
  txtDay->setText(QLatin1Text(e.Day));
  txtHr->setText(QLatin1Text(e.Hr));
  txtHipparcos->setText(QLatin1Text(e.Hipparcos));
  txtTycho1->setText(QLatin1Text(e.Tycho1));
  txtTycho2->setText(QLatin1Text(e.Tycho2));
  txtTycho3->setText(QLatin1Text(e.Tycho3));
  txtStar->setText(QLatin1Text(TrimRight(e.Star)));
  // The catalogue is chosen only after every star box is filled, and its click handler then shows
  // the right boxes.
  SetComboIndex(cmbCatalogue, e.Catalogue);
  cmbCatalogue_Click();
  txtRAH->setText(QLatin1Text(e.RAH));
  txtRAM->setText(QLatin1Text(e.RAM));
  txtRAS->setText(QLatin1Text(e.RAS));
  txtDD->setText(QLatin1Text(e.DD));
  txtDM->setText(QLatin1Text(e.DM));
  txtDS->setText(QLatin1Text(e.DS));
  txtDRA->setText(QLatin1Text(e.DRA));
  txtDRA2->setText(QLatin1Text(e.DRA2));
  txtDDec->setText(QLatin1Text(e.DDec));
  txtDDec2->setText(QLatin1Text(e.DDec2));
  txtParallax->setText(QLatin1Text(e.Parallax));
  // Setting either magnitude refreshes the magnitude drop label through textChanged.
  txtStarMag->setText(QLatin1Text(e.StarMag));
  txtAsterMag->setText(QLatin1Text(e.AsterMag));
  txtDia->setText(QLatin1Text(e.Dia));
}

void frmRecordObservation::EncodeHeader() {
  // The first header line is the only one that takes the edit flag, the last-change text and
  // today's date.
  header1_ = tarven::EncodeHeader(GatherEventFields(), DataEdited, LastEdited, Today());
}

void frmRecordObservation::EncodeHeader2() {
  header2_ = tarven::EncodeHeader2(GatherEventFields(), plot_->Fit(), Project().FitSigma);
}

void frmRecordObservation::EncodeHeader3() {
  // The third header line holds the plot window's geocentric time, the stored geocentric X and Y,
  // the chord count and the project's fit sigma.
  FitResults r;
  r.PlotGeocentricT = plot_->PlotGeocentricT();
  r.GeocentricX = GeocentricX;
  r.GeocentricY = GeocentricY;
  r.NumberOfChords = NumberOfChords;
  r.FitSigma = Project().FitSigma;
  header3_ = tarven::EncodeHeader3(GatherEventFields(), plot_->Fit().Quality, r);
}

void frmRecordObservation::DecodeHeader() {
  // The decoder writes into the fields gathered from the boxes and into the plot's fit controls.
  EventFields e = GatherEventFields();
  FitControls fit = plot_->Fit();
  const DecodedHeader d = tarven::DecodeHeader(header1_, header2_, header3_, e, fit);
  ShowEventFields(e);
  // The event as the boxes show it after decoding (e.g. with the name trimmed). ReportBoxesRefused
  // passes it to EventFieldsProblem.
  eventAsRead_ = GatherEventFields();
  plot_->SetFit(fit);
  LastEdited = d.LastEdited;
  GeocentricX = static_cast<float>(d.GeocentricX);
  GeocentricY = static_cast<float>(d.GeocentricY);
  // The plot window receives the three header lines as read.
  plot_->ReportDecoded(header1_, header2_, header3_);
}

void frmRecordObservation::DecodeOld(const std::vector<std::string>& rest) {
  EventFields e = GatherEventFields();
  FitControls fit = plot_->Fit();
  std::vector<std::string> lines;
  // The oldest layout's observation lines are turned into the current layout and collected in
  // `lines`.
  tarven::DecodeOld(header1_, rest, e, fit, lines);
  // The layout's name may be longer than a report now holds.
  std::string nameCut;
  e.Asteroid = ObjectNameForReport(e.Asteroid, "in the file read", &nameCut);
  ShowEventFields(e);
  eventAsRead_ = GatherEventFields();
  plot_->SetFit(fit);
  // The file carries no fit and no last-change date: none of the previous report's stays.
  LastEdited.clear();
  GeocentricX = GeocentricY = 0;
  plot_->ReportDecoded("", "", "");
  // Lines are appended without signals, so the observer boxes are not overwritten while reading.
  for (const std::string& l : lines) AppendLine(l);
  if (!nameCut.empty()) Prompts().Message(nameCut, "", Icon::Information);
}

// ---- The observer list ------------------------------------------------------------------

std::vector<std::string> frmRecordObservation::Lines() const {
  std::vector<std::string> out;
  out.reserve(lstObs->count());
  for (int i = 0; i < lstObs->count(); ++i) out.push_back(Latin1Text(lstObs->item(i)->text()));
  return out;
}

void frmRecordObservation::SetLines(const std::vector<std::string>& lines) {
  // Texts are replaced in place, up to the shorter of the two counts. No items are added or
  // removed, and the current row stays at its index, which may now hold another record.
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < lstObs->count(); ++i)
    lstObs->item(static_cast<int>(i))->setText(QLatin1Text(lines[i]));
}

void frmRecordObservation::AppendLine(const std::string& line) {
  // Blocking signals means adding a line never runs lstObs_Click and overwrites the observer
  // boxes.
  QSignalBlocker block(lstObs);
  lstObs->addItem(QLatin1Text(line));
}

void frmRecordObservation::SelectLine(int index) {
  {
    // The row is set silently and lstObs_Click is then called once, so the boxes are decoded
    // exactly once, even when the row was already current.
    QSignalBlocker block(lstObs);
    lstObs->setCurrentRow(index);
  }
  lstObs_Click();
}

void frmRecordObservation::MarkChanged() {
  unsavedChanges_ = true;
  // DataEdited feeds the edit flag of the next first header line; unsavedChanges_ feeds
  // ReportChanged.
  DataEdited = true;
}

void frmRecordObservation::lstObs_Click() {
  const int row = lstObs->currentRow();
  if (row < 0) return;
  DecodeObservation();
  // The record number is Columns(…, 1, 3) of the line with its spaces removed, e.g. "  7" gives
  // "7".
  QString number = QLatin1Text(Columns(Latin1Text(lstObs->item(row)->text()), 1, 3));
  number.remove(' ');
  cmdEdit->setText("&Replace Record #" + number);
  cmdDelete->setText("&Delete Record #" + number);
  // The next new record would be one past the list's count.
  cmdAdd->setText("&Add as Record #" + QString::number(lstObs->count() + 1));
}

bool frmRecordObservation::ObserverLettersRefused(const std::string& outcome) {
  // A report holds one byte a letter (Latin-1); the number boxes must hold numbers anyway.
  return RefuseLettersBeyondLatin1({{txtName, "observer's name"}, {txtText, "free text"}}, outcome);
}

void frmRecordObservation::cmdAdd_Click() {
  // The checks run in this order, and the first refusal stops the Add.
  if (ObserverLettersRefused("Nothing was added to the list.")) return;
  if (RefuseBox({MissingObserverDetails(GatherObserverFields()), "txtName"}, "")) return;
  if (RefuseBox(ObserverFieldsProblem(GatherObserverFields()), "Nothing was added to the list.") ||
      RefuseBox(ObserverListsProblem(), "Nothing was added to the list."))
    return;
  // The record number is one past the list's count, e.g. 5 for a list of 4, followed by the
  // encoded observer.
  const std::string line = RecordNumber(lstObs->count() + 1) + EncodeObservation();
  AppendLine(line);
  // The form is cleared for the next observer, so that a second Add does not add this one
  // again; no line stays selected, so that Replace cannot write the empty form over it.
  {
    QSignalBlocker block(lstObs);
    lstObs->setCurrentRow(-1);
  }
  // Scrolled to show the new line at the bottom.
  lstObs->scrollToBottom();
  ClearObserverFields();
  cmdAdd->setText("&Add as Record #" + QString::number(lstObs->count() + 1));
  cmdEdit->setText("Update selected &record");
  cmdDelete->setText("&Delete selected record");
  txtName->setFocus();
  MarkChanged();
}

void frmRecordObservation::ClearObserverFields() {
  for (QLineEdit* e : {txtName, txtLongD, txtLongM, txtLongS, txtLatD, txtLatM, txtLatS, txtLongDDecM, txtLongMDecM,
                       txtLatDDecM, txtLatMDecM, txtLongDecDeg, txtLatDecDeg, txtAlt, txtAltFeet, txtAperture, txtTdH,
                       txtTdM, txtTdS, txtErrorD, txtPEd, txtTrH, txtTrM, txtTrS, txtErrorR, txtPEr, txtSlide, txtText})
    e->clear();
  // The lists go back to their defaults and the four flags are cleared.
  ResetObserverChoices();
  // The weights on their empty entry.
  SetComboIndex(cmbWeightD, 0);
  SetComboIndex(cmbWeightR, 0);
  // The cleared form is the kept state, so it does not count as typed.
  KeepObserverFields();
}

void frmRecordObservation::ResetObserverChoices() {
  // Defaults by entry index. An index the list lacks leaves that list empty (see SetComboIndex).
  SetComboIndex(cmbDatum, 5);
  SetComboIndex(cmbTelescope, 0);
  SetComboIndex(cmbTime, 3);
  SetComboIndex(cmbStability, 1);
  SetComboIndex(cmbTransparency, 1);
  for (QCheckBox* c : {chk2nd, chkMiss, chkCloudy, chkPredicted}) c->setChecked(false);
}

void frmRecordObservation::cmdEdit_Click() {
  const int row = lstObs->currentRow();
  if (row < 0) {
    Prompts().Message("Select the record to be replaced in the list first.", "", Icon::Information);
    return;
  }
  if (ObserverLettersRefused("The record was not replaced.") ||
      RefuseBox(ObserverNameProblem(GatherObserverFields()), "The record was not replaced.") ||
      RefuseBox(ObserverFieldsProblem(GatherObserverFields()), "The record was not replaced.") ||
      RefuseBox(ObserverListsProblem(), "The record was not replaced."))
    return;
  // The replaced line keeps its own record number, padded to three characters.
  const std::string number = Columns(Latin1Text(lstObs->item(row)->text()), 1, 3);
  // Confirmation is asked only while the Add button is shown.
  if (!cmdAdd->isHidden()) {
    const Answer a = Prompts().Question("Do you want to replace observation #" + number + "?", "", Icon::Question,
                                        Buttons::YesNo, Answer::No);
    if (a != Answer::Yes) return;
  }
  lstObs->item(row)->setText(QLatin1Text(PadRight(number, 3) + EncodeObservation()));
  // The boxes, which EncodeObservation may have updated, become the kept state.
  KeepObserverFields();
  lstObs->setFocus();
  MarkChanged();
}

void frmRecordObservation::cmdDelete_Click() {
  if (lstObs->count() > 0) {
    const int k = lstObs->currentRow();
    if (k < 0) {
      Prompts().Message("Select the record to be deleted in the list first.", "", Icon::Information);
      return;
    }
    const Answer a = Prompts().Question("Do you want to delete this record?\n\n" + Latin1Text(lstObs->item(k)->text()), "",
                                        Icon::Warning, Buttons::OKCancel, Answer::Cancel);
    if (a != Answer::OK) return;
    {
      QSignalBlocker block(lstObs);
      // The removal is silent; SelectLine below decodes the line chosen after it.
      delete lstObs->takeItem(k);
    }
    // The line above the deleted one is chosen, or the first line. For example, deleting row 0 of
    // 3 selects the new row 0, and deleting row 2 selects row 1.
    if (lstObs->count() > 0) SelectLine(k > 0 ? k - 1 : 0);
  }
  lstObs->setFocus();
  MarkChanged();
}

void frmRecordObservation::cmdUp_Click() {
  const int i = lstObs->currentRow();
  if (i <= 0) return;
  // Texts are swapped, not items, so each record number moves with its line.
  const QString above = lstObs->item(i - 1)->text();
  lstObs->item(i - 1)->setText(lstObs->item(i)->text());
  lstObs->item(i)->setText(above);
  SelectLine(i - 1);
}

void frmRecordObservation::cmdDown_Click() {
  const int i = lstObs->currentRow();
  // No row, or the last row, stays put. For example, with 5 lines, row 4 > 3 returns.
  if (i < 0 || i > lstObs->count() - 2) return;
  const QString below = lstObs->item(i + 1)->text();
  lstObs->item(i + 1)->setText(lstObs->item(i)->text());
  lstObs->item(i)->setText(below);
  SelectLine(i + 1);
}

void frmRecordObservation::cmdReNumber_Click() {
  const Answer a = Prompts().Question("Do you want to renumber all the observations?", "", Icon::Question,
                                      Buttons::YesNo, Answer::No);
  if (a != Answer::Yes) return;
  // The record numbers are rewritten in the texts; the lines' order stays.
  std::vector<std::string> lines = Lines();
  RenumberLines(lines);
  SetLines(lines);
}

void frmRecordObservation::mnuSortByNumber_Click() {
  std::vector<std::string> lines = Lines();
  // Repainting is held off while the texts are replaced one by one.
  lstObs->setUpdatesEnabled(false);
  SortByNumber(lines);
  SetLines(lines);
  lstObs->setUpdatesEnabled(true);
}

void frmRecordObservation::mnuSortByName_Click() {
  std::vector<std::string> lines = Lines();
  lstObs->setUpdatesEnabled(false);
  SortByName(lines);
  SetLines(lines);
  lstObs->setUpdatesEnabled(true);
}

void frmRecordObservation::mnuSortByDistance_Click() {
  bool northSouth = true;
  std::vector<float>& distance = Project().ChordDistance;
  // The plot window fills the project's chord distances and tells whether they run north–south or
  // east–west; SortByDistance orders the lines by them.
  plot_->ReduceForSort(distance, northSouth);
  std::vector<std::string> lines = Lines();
  lstObs->setUpdatesEnabled(false);
  SortByDistance(lines, distance, northSouth);
  SetLines(lines);
  lstObs->setUpdatesEnabled(true);
}

// ---- Report files -----------------------------------------------------------------------

std::string frmRecordObservation::ChooseReportFile(bool forSaving) {
  FileRequest r;
  r.kind = forSaving ? FileRequest::Kind::Save : FileRequest::Kind::Open;
  r.title = forSaving ? "Specify file to write asteroid observations" : "Specify file to read asteroid observations";
  // Filter pairs of caption and pattern, separated by "|"; filterIndex 1 chooses the first pair.
  r.filter = forSaving ? "OBS file (*.OBS)|*.OBS|All files (*.*)|*.*"
                       : "Observation file (*.OBS)|*.OBS|All files (*.*)|*.*";
  r.filterIndex = 1;
  // A file to open must exist; one to save may not exist yet.
  r.mustExist = !forSaving;
  r.pathMustExist = true;
  r.confirmOverwrite = false;
  // Where the last file chosen was, else the program's asteroid folder.
  r.initialPath = dialogFile_.empty() ? dialogFolder_ : dialogFile_;
  const auto choice = Prompts().ChooseFile(r);
  if (!choice || choice->path.empty()) return {};
  // Only a path actually chosen is remembered, as the next dialog's start.
  dialogFile_ = choice->path;
  return choice->path;
}

void frmRecordObservation::SetCaptionFromFile(const std::string& path) { SetReportTitle(FileTitle(path)); }

void frmRecordObservation::SetReportTitle(const QString& title) {
  reportTitle_ = title;
  // An empty title gives the window's plain caption. The plot window is told so it can follow.
  setWindowTitle(title.isEmpty() ? QString("Record Observations") : "Record of observations of " + title);
  plot_->ReportRetitled();
}

void frmRecordObservation::mnuOpen_Click() {
  if (!MayDiscardReport()) return;
  const std::string path = ChooseReportFile(false);
  if (path.empty()) return;
  // A time the report holds partly is told once, as the report is opened (not when the
  // window shows it again after a picture run).
  if (OpenReportFile(path)) TellPartialTimes();
}

bool frmRecordObservation::OpenReportFile(const std::string& path) {
  // The file is read and checked before anything of the current report changes.
  std::string error;
  const auto report = ReadReportFile(std::filesystem::path(path), &error);
  if (!report) {
    Prompts().Message("The file " + DisplayName(path) + " cannot be opened as a report of observations.\n" + error +
                          "\nThe report shown is unchanged.",
                      "", Icon::Error);
    return false;
  }
  reportFileName_ = path;
  // The oldest layout is remembered, because EventFieldsProblem checks its event differently.
  fromOldestLayout_ = report->Layout == ReportLayout::Oldest;
  cmdAdd->setEnabled(true);
  cmdDelete->setEnabled(true);
  // The plot window is told before the list is cleared and the new report decoded.
  plot_->OpeningReport();
  lstObs->clear();
  header1_ = report->Header1;
  // Later layouts carry three header lines and their observation lines as they stand. The oldest
  // layout has one header line, and DecodeOld converts its lines.
  if (report->Layout != ReportLayout::Oldest) {
    header2_ = report->Header2;
    header3_ = report->Header3;
    DecodeHeader();
    for (const std::string& l : report->Lines) AppendLine(l);
    if (report->SecondStar) plot_->ShowMultipleStar();
  } else {
    Prompts().Message(DecodeOldMessage(header1_), "", Icon::Information);
    DecodeOld(report->Lines);
  }
  // The first line is shown in the observer boxes, or the boxes are cleared when there is none.
  if (lstObs->count() > 0)
    SelectLine(0);
  else
    ClearObserverFields();  // nothing of another report's observer stays
  lstObs->setFocus();
  unsavedChanges_ = false;
  DataEdited = false;
  SetCaptionFromFile(path);
  plot_->Show();
  // The snapshot is taken after every box is filled, so the opened report counts as unchanged.
  MarkKept();
  raise();
  activateWindow();
  return true;
}

bool frmRecordObservation::ReportBoxesRefused(const std::string& outcome) {
  // The texts of the first header line, in a report of one byte a letter (Latin-1); the
  // number boxes must hold numbers anyway. The star box of another catalogue than the one
  // chosen is hidden and not written (StarIdentifier), and so is the asteroid number in the
  // planet form, whose lists cover it.
  std::vector<NamedBox> texts = {{txtAsteroid, "object name"}};
  // The number goes first, as in the form's reading order, so it is checked before the name.
  if (fraPlanets->isHidden()) texts.insert(texts.begin(), {txtAsteroidNo, "asteroid number"});
  const int catalogue = ComboIndex(cmbCatalogue);
  if (catalogue == 0) texts.push_back({txtHipparcos, "Hipparcos number"});
  if (catalogue == 2 || catalogue == 3) texts.push_back({txtStar, "star identifier"});
  // The checks stop at the first refusal: letters, event lists, event fields, fit fields, then the
  // listed times.
  return RefuseLettersBeyondLatin1(texts, outcome) ||
         RefuseBox(EventListsProblem(), outcome) ||
         RefuseBox(EventFieldsProblem(GatherEventFields(), fromOldestLayout_, eventAsRead_ ? &*eventAsRead_ : nullptr),
                   outcome) ||
         RefuseBox(FitFieldsProblem(plot_->Fit()), outcome) || ListedTimesRefused(outcome);
}

bool frmRecordObservation::ListedTimesRefused(const std::string& outcome) {
  size_t index = 0;
  BoxProblem problem = ListedTimesProblem(Lines(), index);
  if (!problem) return false;
  // Selecting the line would decode it over boxes the user has typed, so the list itself is named
  // instead.
  if (ObserverTyped()) {
    problem.message += " (Select the record in the list to show it: the observer's boxes hold details typed and not "
                       "yet added or replaced.)";
    problem.box = StdStr(lstObs->objectName());
  } else {
    // Otherwise the offending line is selected, so its times show in the boxes.
    SelectLine(static_cast<int>(index));
  }
  return RefuseBox(problem, outcome);
}

void frmRecordObservation::TellPartialTimes() {
  if (const std::string notice = PartialTimesNotice(Lines()); !notice.empty())
    Prompts().Message(notice, "", Icon::Warning);
}

BoxProblem frmRecordObservation::EventListsProblem() const {
  // The catalogue must name an entry; an empty text is refused with that reason.
  if (BoxProblem p = ListProblem(cmbCatalogue, "catalogue",
                                 "choose the star's catalogue (\"Other\" for an identifier of any other)."))
    return p;
  // The planet and moon lists count only in the planet form. An empty text there is accepted as
  // "no choice".
  if (fraPlanets->isHidden()) return {};
  if (BoxProblem p = ListProblem(cmbPlanet, "planet")) return p;
  return ListProblem(cmbMoon, "moon");
}

BoxProblem frmRecordObservation::ObserverListsProblem() const {
  // Lists are checked in this order, and the first problem found is returned.
  for (const auto& [list, caption] : {std::pair{cmbDatum, "datum"}, std::pair{cmbTelescope, "telescope"},
                                      std::pair{cmbEvent, "method"}, std::pair{cmbTime, "time source"},
                                      std::pair{cmbStability, "stability"}, std::pair{cmbTransparency, "transparency"},
                                      std::pair{cmbPlotCode, "plot code"}})
    if (BoxProblem p = ListProblem(list, caption)) return p;
  return {};
}

bool frmRecordObservation::Save() {
  if (ReportBoxesRefused("Nothing has been written.")) return false;
  // Without a file name, the user is asked for one, and cancelling writes nothing.
  if (reportFileName_.empty()) {
    const std::string path = ChooseReportFile(true);
    if (path.empty()) return false;
    reportFileName_ = path;
    SetCaptionFromFile(path);
  }
  // All three header lines are encoded from the boxes and the fit just before writing.
  EncodeHeader();
  EncodeHeader2();
  EncodeHeader3();
  const std::string text = ReportText(header1_, header2_, header3_, Lines());
  std::string error;
  // The text goes to the file in one step. On failure the message says any earlier file is
  // unchanged, and nothing in the window changes.
  if (!WriteFileAtomically(std::filesystem::path(reportFileName_), text, &error)) {
    Prompts().Message("The observations could not be saved to " + DisplayName(reportFileName_) + ".\n" + error +
                          "\nAny earlier file of that name is unchanged.",
                      "", Icon::Error);
    return false;
  }
  unsavedChanges_ = false;
  fromOldestLayout_ = false;  // the file is of the current layout now
  // The written report becomes the kept state.
  MarkKept();
  return true;
}

void frmRecordObservation::mnuSave_Click() { Save(); }

void frmRecordObservation::mnuSaveAs_Click() {
  // Set at once, so every early return (refused boxes, cancelled dialog, failed write) reads as
  // cancelled to MayDiscardReport.
  saveCancelled_ = true;
  if (ReportBoxesRefused("Nothing has been written.")) return;
  const std::string path = ChooseReportFile(true);
  if (path.empty()) return;
  reportFileName_ = path;
  SetCaptionFromFile(path);
  // A report that could not be written keeps SaveCancelled set, as a cancelled one.
  if (!Save()) return;
  // After a successful save, the window leaves any historical record it was showing and returns to
  // file mode.
  loadedHistoricalRecord_ = 0;
  SetFileMode();
  plot_->PlotBothStars();
  saveCancelled_ = false;
}

}  // namespace tarven
