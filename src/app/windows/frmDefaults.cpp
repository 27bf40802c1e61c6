/*
 * Provides a modal dialog for the program's default settings, laid out as sixteen pages of a
 * QTabWidget chosen through a grid of checkable buttons in place of its hidden tab bar. The
 * constructor builds every page, watches the keys of the entry widgets, then calls Form_Load,
 * which fills the boxes from the settings file and keeps a snapshot of all values in shown_.
 * Entries builds the full list of section, key and value from the boxes, and every comparison uses
 * it. Save refuses bad text, sites or numbers, writes only what differs from shown_ or is missing
 * from the file, then renews shown_. Exit and every reject compare Entries with shown_ and ask
 * before unsaved changes are dropped.
 */
#include "app/windows/frmDefaults.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "components/site_coordinates.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/unsaved_work.h"
#include "search/planet_search.h"

namespace tarven {

namespace {

// The number of pages; Form_Load opens page 3 when the remembered page is outside 0 to kTabs-1.
constexpr int kTabs = 16;
// The sixteen tab buttons fill rows of 6, 6 and 4.
constexpr int kTabsPerRow = 6;

// Built-in recipients of the first five e-mail rows, used while the first row has no
// name. Placeholders: the user puts the real addresses of the coordinators in.
struct Recipient {
  const char* name;
  const char* address;
};
// Form_Load puts these into e-mail rows 0 to 4 by index, and only when the first name box is
// empty.
constexpr Recipient kDefaultRecipients[5] = {
    {"Occultation reports coordinator", "reports@occultations.example.org"},
    {"Graze reports coordinator", "grazes@occultations.example.org"},
    {"Double star coordinator", "doubles@occultations.example.org"},
    {"Eclipse occultations coordinator", "eclipses@occultations.example.org"},
    {"Asteroidal occultations coordinator", "asteroids@occultations.example.org"},
};

// This is the order of the planet pages 4 to 11, and each name is also the settings section of
// that planet's MagLimit and Moons keys.
const char* kPlanets[8] = {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

// Each box gets its object name and a length cap; Form_Load names every stored value longer than
// the cap.
QLineEdit* Box(QWidget* parent, const char* name, int maxLength = frmDefaults::kLongestValue) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  return e;
}

QLabel* Label(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

QCheckBox* Check(QWidget* parent, const QString& name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

// A labelled box on the next row of a grid.
QLineEdit* Row(QGridLayout* g, QWidget* parent, const char* name, const QString& label,
               int maxLength = frmDefaults::kLongestValue) {
  // Each call puts its label and box on a new row below what the grid already holds.
  const int row = g->rowCount();
  g->addWidget(Label(parent, label), row, 0);
  QLineEdit* e = Box(parent, name, maxLength);
  e->setAccessibleName(label);  // its name in messages
  g->addWidget(e, row, 1);
  return e;
}

// The number at the start of a value, as a check box state.
bool Flag(const std::string& value) { return Val(value) != 0; }

// A box's text as the settings file holds it: one byte a letter (Latin-1).
std::string Text(const QLineEdit* e) { return Latin1Text(e->text()); }

}  // namespace

// Without the close-button hint the title bar offers no close button, which leaves the Exit menu
// and reject as the ways out.
frmDefaults::frmDefaults(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmDefaults");
  CentreWhenFirstShown(this);
  setWindowTitle(kCaption);
  setModal(true);
  // This is the topic of page 0 until Form_Load selects the remembered page and sets that page's
  // topic.
  AttachHelp(this, HelpTopicOfTab(0));

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuSave = menuBar->addAction("&Save     ", this, &frmDefaults::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  // Help opens the topic attached at the moment, which the page-change handler below keeps up to
  // date.
  mnuHelp = menuBar->addAction("&Help     ", this, [this] { ShowHelp(HelpTopic(this)); });
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmDefaults::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  outer->addWidget(SSTab1);
  // Pages are added in the order of the numbered blocks below, so their indexes match
  // HelpTopicOfTab, the access letters and Form_Load's range check.
  auto page = [this](const QString& caption) {
    auto* w = new QWidget(SSTab1);
    SSTab1->addTab(w, caption);
    return w;
  };

  // 0: graze travel distances.
  {
    QWidget* p = page("Graze Travel Distance");
    auto* v = new QVBoxLayout(p);
    v->addWidget(Label(p, "Maximum distance from site (km)  for grazes to be listed"));
    auto* g = new QGridLayout;
    v->addLayout(g);
    // The travel distances hold four characters; Save accepts them only as numbers of zero or
    // more.
    txtTravelFaint = Row(g, p, "txtTravelFaint", "All stars", 4);
    txtTravelMedium = Row(g, p, "txtTravelMedium", "For stars brighter than mag 7.5", 4);
    txtTravelBright = Row(g, p, "txtTravelBright", "For stars brighter than mag 4.5", 4);
    for (QLineEdit* e : {txtTravelFaint, txtTravelMedium, txtTravelBright})
      e->setToolTip("Grazes farther from the site than this distance (km) are not reported.");
    v->addStretch(1);
  }
  // 1: CD-ROM drive.
  {
    QWidget* p = page("CD-Rom Drive");
    auto* v = new QVBoxLayout(p);
    v->addWidget(Label(p, "CD-ROM drive  (needed only to read the GSC catalogue {version 1.0} from the CD-ROM)"));
    cmbDrive = new QComboBox(p);
    cmbDrive->setObjectName("cmbDrive");
    // The first, empty entry stands for no drive, and Form_Load selects it when the stored drive
    // is not in the list.
    cmbDrive->addItems({"", "d:", "e:", "f:", "g:", "h:"});
    cmbDrive->setToolTip(
        "TARVEN accesses a CD_ROM for the Guide Star Catalogue. Specify the CD drive identifier here.");
    v->addWidget(cmbDrive);
    v->addStretch(1);
  }
  // 2: addresses on the report.
  {
    // Row stacks each box below the last, and the stretch row added at the end keeps them at the
    // top of the page.
    QWidget* p = page("Addresses on ILOC Report");
    auto* g = new QGridLayout(p);
    txtPlace = Row(g, p, "txtPlace", "Place");
    txtAddress = Row(g, p, "txtAddress", "Address");
    txtEMailAddress = Row(g, p, "txtEMailAddress", "EMail Address");
    txtRepresentative = Row(g, p, "txtRepresentative", "Representative");
    txtReportedTo = Row(g, p, "txtReportedTo", "Reported to");
    txtTelescope = Row(g, p, "txtTelescope", "Telescope");
    txtObserver = Row(g, p, "txtObserver", "Observer");
    // The century holds two characters and the datum seven.
    txtCentury = Row(g, p, "txtCentury", "Century year", 2);
    txtDatum = Row(g, p, "txtDatum", "Geodetic Datum", 7);
    txtTelescope->setToolTip(
        "The telescope as the report shows it. Telescope entries are best prepared in the observation "
        "report window, which writes them in the right format.");
    txtObserver->setToolTip(
        "The observer as the report shows it. Observer entries are best prepared in the observation "
        "report window, which writes them in the right format.");
    txtCentury->setToolTip("use 19, or 20, depending on whether observation before or after the year 2000");
    g->setRowStretch(g->rowCount(), 1);
  }
  // 3: asteroidal occultations.
  {
    QWidget* p = page("Occultations by Asteroids");
    auto* v = new QVBoxLayout(p);
    v->addWidget(Label(p, "Default values for displaying predictions of Asteroidal Occultations"));
    auto* g = new QGridLayout;
    v->addLayout(g);
    txtAsteroidLongitude = Row(g, p, "txtAsteroidLongitude", "Site Longitude");
    txtAsteroidLatitude = Row(g, p, "txtAsteroidLatitude", "Site Latitude");
    // The distance and the magnitude drop hold three characters, the duration one.
    txtDistance = Row(g, p, "txtDistance", "Maximum distance to path (\")", 3);
    txtAsteroidDuration = Row(g, p, "txtAsteroidDuration", "Minimum duration (sec) of occultation", 1);
    txtDiameter = Row(g, p, "txtDiameter", "Minimum diameter of asteroid (km)");
    txtAsteroidMagDrop = Row(g, p, "txtAsteroidMagDrop", "Minimum magnitude drop at occultation", 3);
    txtUncertainty = Row(g, p, "txtUncertainty", "Combined uncertainty in position of Asteroid and Star (\")");
    chkErrorEllipse = Check(p, "chkErrorEllipse", "    Use P.A. of error to plot Error Ellipse ");
    v->addWidget(chkErrorEllipse);
    auto* frame = new QGroupBox("Default check-box settings", p);
    auto* fg = new QGridLayout(frame);
    chkSites = Check(frame, "chkSites", "Site location");
    chkDistance = Check(frame, "chkDistance", "Distance");
    chkMagnitude = Check(frame, "chkMagnitude", "Magnitude drop");
    chkDuration = Check(frame, "chkDuration", "Duration");
    chkDiameter = Check(frame, "chkDiameter", "Asteroid diameter");
    chkTransNeptune = Check(frame, "chkTransNeptune", "Trans-neptunian");
    int i = 0;
    for (QCheckBox* c : {chkSites, chkDistance, chkMagnitude, chkDuration, chkDiameter, chkTransNeptune}) {
      // The six boxes sit in two rows of three.
      fg->addWidget(c, i / 3, i % 3);
      ++i;
    }
    v->addWidget(frame);
    v->addStretch(1);
  }
  // 4-11: planets and their moons.
  {
    // There is one list per planet, in kPlanets order; Mercury and Venus have none, so their pages
    // get no moon frame.
    const std::vector<std::vector<const char*>> moons = {
        {},
        {},
        {"Phobos", "Deimos"},
        {"Io ", "Europa", "Ganymede", "Callisto", "(V) Amalthea", "(VI) Himalia", "(VII) Elara", "(VIII) Pasiphae",
         "(IX) Sinope", "(X) Lysithea", "(XI) Carme", "(XII) Ananke", "(XIII) Leda", "(XIV) Thebe", "(XV) Adrastea",
         "(XVI] Metis"},
        {"Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus", "Phoebe"},
        {"Ariel", "Umbriel", "Titania", "Oberon", "Miranda", "Cordelia", "Ophelia", "Bianca", "Cressida", "Desdemona",
         "Juliet", "Portia", "Rosalinda", "Belinda", "Puck"},
        {"Triton", "Nereid"},
        {"Charon"},
    };
    // These point at the members, so the loop can create each planet's magnitude box in place.
    QLineEdit** limits[8] = {&txtMercuryLimit, &txtVenusLimit,  &txtMarsLimit,    &txtJupiterLimit,
                             &txtSaturnLimit,  &txtUranusLimit, &txtNeptuneLimit, &txtPlutoLimit};
    // Each planet's moon boxes are collected here in list order; Pluto's single box goes to
    // chkPluto instead, hence its null entry.
    std::vector<QCheckBox*>* boxes[8] = {nullptr, nullptr, &chkMars, &chkJupiter, &chkSaturn, &chkUranus, &chkNeptune,
                                         nullptr};
    for (int k = 0; k < 8; ++k) {
      const QString planet = kPlanets[k];
      QWidget* p = page(planet);
      auto* v = new QVBoxLayout(p);
      QString label = "Faint magnitude limit for stars occulted by " + planet;
      // From Mars on (k 2 and above), the label adds the note about the moons' limit.
      if (k >= 2) label += ". [Magnitude limit for the moons is 15 mags fainter.]";
      v->addWidget(Label(p, label));
      *limits[k] = Box(p, ("txt" + planet + "Limit").toLatin1().constData());
      (*limits[k])->setAccessibleName(planet + " magnitude limit");
      (*limits[k])->setMaximumWidth(80);
      v->addWidget(*limits[k]);
      if (!moons[k].empty()) {
        auto* frame = new QGroupBox("Include checked moons in search for planetary occultations", p);
        auto* fg = new QGridLayout(frame);
        for (size_t m = 0; m < moons[k].size(); ++m) {
          // Boxes are named chk<planet>_<index> counting from 0, except Pluto's one box, which is
          // chkPluto.
          const QString name = k == 7 ? QString("chkPluto") : QString("chk%1_%2").arg(planet).arg(m);
          QCheckBox* c = Check(frame, name, moons[k][m]);
          // Moons fill columns of eight: Jupiter's sixteen make two full columns, and Uranus's
          // fifteen make 8 and 7.
          fg->addWidget(c, static_cast<int>(m % 8), static_cast<int>(m / 8));
          if (k == 7)
            chkPluto = c;
          else
            boxes[k]->push_back(c);
        }
        v->addWidget(frame);
      }
      v->addStretch(1);
    }
    // Entries 5 to 12 of Jupiter's list, (VI) Himalia to (XIII) Leda, cannot be toggled. They keep
    // the state Form_Load reads from the mask, and Entries still writes them back.
    for (int m = 5; m <= 12; ++m) chkJupiter[m]->setEnabled(false);
  }
  // 12: observer's coordinates.
  {
    QWidget* p = page("Observer's coordinates");
    auto* v = new QVBoxLayout(p);
    v->addWidget(Label(p, "Observer's site coordinates     [used in Ephemerides, and Eclipses (transits)]"));
    auto* g = new QGridLayout;
    v->addLayout(g);
    // The longitude holds seven characters and the latitude six.
    txtLongitude = Row(g, p, "txtLongitude", "East longitude  (deg)", 7);
    txtLatitude = Row(g, p, "txtLatitude", "Latitude  (deg)", 6);
    txtTimeZone = Row(g, p, "txtTimeZone", "Time zone [hrs]     {Ephemerides only}");
    v->addStretch(1);
  }
  // 13: e-mail recipients.
  {
    QWidget* p = page("EMail Addresses");
    auto* g = new QGridLayout(p);
    g->addWidget(Label(p, "Name"), 0, 1);
    g->addWidget(Label(p, "EMail address"), 0, 2);
    // These are the labels of the seven recipient rows; only rows 0 to 4 can get built-in
    // recipients.
    const char* rows[7] = {"ALL occultation reports", "Graze reports", "Stellar duplicity reports",
                           "Eclipse occultations", "Asteroidal occultations", "Other #1", "Other #2"};
    for (int i = 0; i < 7; ++i) {
      g->addWidget(Label(p, rows[i]), i + 1, 0);
      // The boxes are txtName_0 to txtName_6 and txtEMail_0 to txtEMail_6, and keys 0 to 6 of the
      // two settings sections follow the same index.
      txtName[i] = Box(p, QString("txtName_%1").arg(i).toLatin1().constData());
      txtEMail[i] = Box(p, QString("txtEMail_%1").arg(i).toLatin1().constData());
      txtName[i]->setAccessibleName(QString("Name (%1)").arg(rows[i]));
      txtEMail[i]->setAccessibleName(QString("EMail address (%1)").arg(rows[i]));
      g->addWidget(txtName[i], i + 1, 1);
      g->addWidget(txtEMail[i], i + 1, 2);
    }
    // The header is row 0 and the recipients are rows 1 to 7, so row 8 takes the spare height.
    g->setRowStretch(8, 1);
  }
  // 14: colours.
  {
    // The doubled ampersand shows one ampersand instead of making an access key.
    QWidget* p = page("Graphs - B&&W or Colour");
    auto* v = new QVBoxLayout(p);
    // Each call builds one exclusive pair in which index 0 is the colour choice and index 1 black
    // and white; Form_Load and Entries rely on that order.
    auto options = [&](std::array<QRadioButton*, 2>& opt, const char* name, const char* colour, const char* mono) {
      auto* frame = new QGroupBox(p);
      auto* fv = new QVBoxLayout(frame);
      auto* group = new QButtonGroup(frame);
      opt[0] = new QRadioButton(colour, frame);
      opt[1] = new QRadioButton(mono, frame);
      for (int i = 0; i < 2; ++i) {
        opt[i]->setObjectName(QString("%1_%2").arg(name).arg(i));
        group->addButton(opt[i]);
        fv->addWidget(opt[i]);
      }
      v->addWidget(frame);
    };
    options(optColourPlot, "optColourPlot", "Graphs plotted/saved as Colour on Black",
            "Graphs plotted/saved as Black on White");
    options(optColourPrint, "optColourPrint", "Graphs printed as Colour on White", "Graphs printed as Black on White");
    v->addStretch(1);
  }
  // 15: folder of the astrometry files.
  {
    QWidget* p = page("Asteroids - astrometry");
    auto* v = new QVBoxLayout(p);
    fraAstrometry = new QGroupBox("Drive and path for astrometry", p);
    fraAstrometry->setObjectName("fraAstrometry");
    auto* fv = new QVBoxLayout(fraAstrometry);
    DriveBox = new QComboBox(fraAstrometry);
    DriveBox->setObjectName("DriveBox");
    // There is one entry for each root the system reports, in native form.
    for (const QFileInfo& d : QDir::drives()) DriveBox->addItem(QDir::toNativeSeparators(d.absolutePath()));
    fv->addWidget(DriveBox);
    DirectoryBox = new QListWidget(fraAstrometry);
    DirectoryBox->setObjectName("DirectoryBox");
    fv->addWidget(DirectoryBox);
    fv->addWidget(Label(fraAstrometry, "Selected drive and path"));
    // The path box is read-only, so only choosing a drive or a folder changes it; Save leaves it
    // out of the Latin-1 check.
    txtDrive = Box(fraAstrometry, "txtDrive");
    txtDrive->setReadOnly(true);
    fv->addWidget(txtDrive);
    v->addWidget(fraAstrometry);
    // activated fires only when the user chooses, so setCurrentIndex in SetDirectoryPath does not
    // reload the lists again.
    connect(DriveBox, &QComboBox::activated, this, &frmDefaults::DriveBox_Change);
    // Each item holds its full folder path in UserRole; the path box follows only when that folder
    // could be listed.
    connect(DirectoryBox, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      if (SetDirectoryPath(item->data(Qt::UserRole).toString())) DirectoryBox_Change();
    });
  }

  // The sixteen tabs in rows, as a tab control of several rows shows them: the tab bar of
  // SSTab1 gives way to a grid of tab buttons.
  SSTab1->tabBar()->hide();
  SSTab1->setFocusPolicy(Qt::NoFocus);  // its hidden tab bar would take Tab's focus out of sight
  auto* tabRows = new QGridLayout;
  tabRows->setSpacing(2);
  auto* tabGroup = new QButtonGroup(this);
  tabGroup->setExclusive(true);
  // Each tab button's access letter, by tab (the menus have s, h and x).
  const QString tabLetters = "gcaomvrjtunpbeld";
  for (int i = 0; i < SSTab1->count(); ++i) {
    QString caption = SSTab1->tabText(i);
    // The access letter goes before the first match of the page's letter, in any case: 'r' makes
    // Ma&rs and 't' makes Sa&turn.
    const int letter = i < tabLetters.size() ? caption.indexOf(tabLetters[i], 0, Qt::CaseInsensitive) : -1;
    if (letter >= 0) caption.insert(letter, '&');
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString("SSTab1_%1").arg(i));
    b->setCheckable(true);
    // It never becomes the dialog's default button when focused, so Enter cannot press a page
    // button that way.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    tabGroup->addButton(b, i);
    // Button i goes to row i/6 and column i%6, and its id in the group is its page index.
    tabRows->addWidget(b, i / kTabsPerRow, i % kTabsPerRow);
  }
  // The button grid is inserted at the top, above the pages.
  outer->insertLayout(0, tabRows);
  // A click selects its button's page, and the handler below checks the matching button and sets
  // the help topic whenever the page changes, including in code.
  connect(tabGroup, &QButtonGroup::idClicked, SSTab1, &QTabWidget::setCurrentIndex);
  connect(SSTab1, &QTabWidget::currentChanged, this, [this, tabGroup](int tab) {
    if (QAbstractButton* b = tabGroup->button(tab)) b->setChecked(true);
    SetHelpTopic(this, HelpTopicOfTab(tab));
  });
  // This must follow the building of all pages, because the filter goes only to the children that
  // exist at this point.
  WatchKeys();
  Form_Load();
  resize(760, 560);
}

// Pages share topics: 0 to 2 give 70011, page 3 gives 70012, 4 to 11 give 70013 and 15 gives
// 70015. Pages 12, 13 and 14 keep n at 5 and get 70014.
int frmDefaults::HelpTopicOfTab(int tab) {
  // Topics: 0 report settings (tabs 0-2), 1 asteroid display defaults (3), 2 planets and
  // moons (4-11), 4 folder of astrometry (15); other tabs the general page.
  int n = 5;
  if (tab >= 0 && tab <= 2) n = 0;
  if (tab == 3) n = 1;
  if (tab >= 4 && tab <= 11) n = 2;
  if (tab == 15) n = 4;
  return n <= 4 ? 70011 + n : 70014;
}

void frmDefaults::Form_Load() {
  // A remembered page outside 0 to 15, such as -1 or 16, opens the asteroid page 3.
  int tab = Project().DefaultsTab;
  if (tab < 0 || tab >= kTabs) tab = 3;
  SSTab1->setCurrentIndex(tab);
  // currentChanged does not fire when the page is already current (page 0 after construction), so
  // the button and the topic are set here directly.
  if (auto* b = findChild<QPushButton*>(QString("SSTab1_%1").arg(tab))) b->setChecked(true);
  SetHelpTopic(this, HelpTopicOfTab(tab));

  // A value longer than its box is shown cut, named, and kept whole unless the box is
  // changed (Save writes only what was changed).
  std::vector<std::string> tooLong;
  // The folder of astrometry files is a path, as the file system names it.
  auto text = [&tooLong, this](QLineEdit* e, const char* section, const std::string& key) {
    // setText below cuts the whole stored text to the box's maxLength, and shown_ keeps the cut
    // text. An untouched box therefore compares equal, and Save leaves the full value in the file.
    const std::string value = GetINIValueWhole(section, key);
    // Only the astrometry path is read as the system's text; every other value is read one byte a
    // letter.
    e->setText(e == txtDrive ? QStr(value) : QLatin1Text(value));
    // For example, a 40-byte century value in its 2-character box is listed as 40 characters
    // against 2.
    if (value.size() > static_cast<size_t>(e->maxLength()))
      tooLong.push_back(SettingsWhere(section) + ": the " + key + " value of " + std::to_string(value.size()) +
                        " characters is longer than its box holds (" + std::to_string(e->maxLength()) + ")");
  };
  auto check = [](QCheckBox* c, const char* section, const char* key) { c->setChecked(Flag(GetINIValue(section, key))); };

  // Tab 2.
  text(txtPlace, "Addresses", "Place");
  text(txtAddress, "Addresses", "Address");
  text(txtRepresentative, "Addresses", "Representative");
  text(txtReportedTo, "Addresses", "Reported to");
  text(txtEMailAddress, "Addresses", "EMail");
  text(txtTelescope, "Default Report Values", "Telescope");
  text(txtObserver, "Default Report Values", "Observer");
  text(txtDatum, "Default Report Values", "datum");
  text(txtCentury, "Default Report Values", "Century");
  // Tab 0.
  text(txtTravelFaint, "Graze Distances", "faint");
  text(txtTravelMedium, "Graze Distances", "Medium");
  text(txtTravelBright, "Graze Distances", "Bright");
  // Tab 1: a drive not in the list selects the empty entry.
  const int drive = cmbDrive->findText(QStr(ToLower(GetINIValue("CD-ROM", "Drive"))), Qt::MatchFixedString |
                                                                                         Qt::MatchCaseSensitive);
  cmbDrive->setCurrentIndex(drive < 0 ? 0 : drive);
  // Tab 3.
  text(txtAsteroidLongitude, "Asteroids", "Site Longitude");
  text(txtAsteroidLatitude, "Asteroids", "Site Latitude");
  text(txtAsteroidDuration, "Asteroids", "Duration");
  text(txtDistance, "Asteroids", "Distance");
  text(txtDiameter, "Asteroids", "Diameter");
  text(txtAsteroidMagDrop, "Asteroids", "Mag drop");
  text(txtUncertainty, "Asteroids", "Uncertainty");
  // The filled-in 0.7 becomes part of shown_, so Save does not count it as the user's change.
  if (txtUncertainty->text().isEmpty()) txtUncertainty->setText("0.7");
  // Tab 15: the folder list follows the path when it is a folder that exists.
  text(txtDrive, "Asteroids", "Astrometry path");
  // The program folder is listed first. If the stored path is not a folder, the list still shows a
  // real folder while the box keeps the stored text.
  if (directory_.isEmpty()) SetDirectoryPath(QString::fromStdString(ProgramFolder().string()));
  SetDirectoryPath(QDir::fromNativeSeparators(txtDrive->text()));
  check(chkErrorEllipse, "Asteroids", "Error PA");
  check(chkDiameter, "Asteroids", "Check Diameter");
  check(chkDistance, "Asteroids", "Check Distance");
  check(chkDuration, "Asteroids", "Check Duration");
  check(chkMagnitude, "Asteroids", "Check Magnitude");
  check(chkSites, "Asteroids", "Check Sites");
  check(chkTransNeptune, "Asteroids", "Check TransNeptune");
  // Tab 12: an empty time zone comes from the longitude, rounded to half hours.
  text(txtLongitude, "Ephemerides", "Longitude");
  text(txtLatitude, "Ephemerides", "Latitude");
  text(txtTimeZone, "Ephemerides", "TimeZone");
  // A site value that is no site is shown as it stands, for the user to correct (Save
  // refuses it), and named; the time zone is not made from it.
  std::string damaged;
  // Each site box is checked with the same rule Save applies; the faults are gathered and shown in
  // one message with the colour faults.
  for (const SiteBox& b : SiteBoxes()) {
    const std::string value = Text(b.box);
    const std::string fault = SiteCoordinateFault(value, b.which, true);
    if (!fault.empty()) damaged += DamagedFieldMessage(SettingsWhere(b.section), b.key, value, fault) + "\n";
  }
  // For example, a valid longitude that EastLongitude180 gives as 151.2 makes 151.2/7.5 = 20.16,
  // which rounds to 20 and halves to a zone of 10; -73.9 gives -9.85, then -10, then -5.
  if (txtTimeZone->text().isEmpty() && SiteCoordinateFault(Text(txtLongitude), SiteCoordinate::Longitude, true).empty())
    txtTimeZone->setText(
        QStr(ShortestDecimal(static_cast<float>(RoundHalfEven(EastLongitude180(Val(Text(txtLongitude))) / 7.5) / 2))));
  // Tabs 4-11.
  const std::array<QLineEdit*, 8> limits = LimitBoxes();
  // The moons: the boxes show the moons a search will take, an absent mask read by the
  // searches' own rule (the main moons).
  std::vector<QCheckBox*> pluto = {chkPluto};
  // Pluto's box is wrapped in a one-element list so that every planet with moons goes through the
  // same mask loop; Mercury and Venus load only their limit.
  std::vector<QCheckBox*>* moons[8] = {nullptr, nullptr, &chkMars, &chkJupiter, &chkSaturn, &chkUranus, &chkNeptune,
                                       &pluto};
  // These are the planet numbers ReadPlanetSettings takes; Earth's 3 is skipped to match the eight
  // pages.
  constexpr int kPlanetNumbers[8] = {1, 2, 4, 5, 6, 7, 8, 9};
  for (int k = 0; k < 8; ++k) {
    text(limits[k], kPlanets[k], "MagLimit");
    if (!moons[k]) continue;
    const std::string mask = ReadPlanetSettings(kPlanetNumbers[k]).moons;
    // Box m shows position m+1 of the mask as MoonInMask reads it.
    for (size_t m = 0; m < moons[k]->size(); ++m)
      (*moons[k])[m]->setChecked(MoonInMask(mask, static_cast<int>(m) + 1));
  }
  // Tab 13: with no name in the first row, the empty rows of the first five get the
  // built-in recipients; rows the user filled stay as they are.
  for (int i = 0; i < 7; ++i) {
    text(txtName[i], "EMail Names", std::to_string(i));
    text(txtEMail[i], "EMail Addresses", std::to_string(i));
  }
  // Defaults are offered only when the first name is empty, and within rows 0 to 4 any row with a
  // name or an address is left alone.
  if (txtName[0]->text().isEmpty()) {
    for (int i = 0; i < 5; ++i) {
      if (!txtName[i]->text().isEmpty() || !txtEMail[i]->text().isEmpty()) continue;
      txtName[i]->setText(kDefaultRecipients[i].name);
      txtEMail[i]->setText(kDefaultRecipients[i].address);
    }
  }
  // Tab 14: empty means colour, as does a value that is no number (named).
  auto colour = [&](std::array<QRadioButton*, 2>& opt, const char* key) {
    const std::string v = GetINIValue("Colour", key);
    const ColourSetting c = ReadColourSetting(v);
    // Index 0 is the colour button, so a colour value, an empty value or a damaged one all check
    // it.
    opt[c.colour ? 0 : 1]->setChecked(true);
    if (c.damaged) damaged += DamagedFieldMessage(SettingsWhere("Colour"), key, v, "is not a number") + "\n";
  };
  colour(optColourPlot, "Plot");
  colour(optColourPrint, "Print");
  // Site and colour faults come in one warning, shown before the warning about lengths.
  if (!damaged.empty())
    Prompts().Message(damaged + "Correct these boxes, then Save.", kCaption, Icon::Warning);
  if (!tooLong.empty())
    Prompts().Message("Some values are longer than their boxes hold; the boxes show their beginnings. Save keeps "
                      "such a value whole unless its box is changed:" + ListedLines(tooLong),
                      kCaption, Icon::Warning);
  // The snapshot is taken after every fill-in above, so defaults the form supplies do not count as
  // the user's changes.
  shown_ = Entries();
}

// Each entry gives the box, its name in messages, its section and key, and the coordinate rule
// that checks it.
std::vector<frmDefaults::SiteBox> frmDefaults::SiteBoxes() const {
  return {{txtAsteroidLongitude, "Site Longitude", "Asteroids", "Site Longitude", SiteCoordinate::Longitude},
          {txtAsteroidLatitude, "Site Latitude", "Asteroids", "Site Latitude", SiteCoordinate::Latitude},
          {txtLongitude, "East longitude", "Ephemerides", "Longitude", SiteCoordinate::Longitude},
          {txtLatitude, "Latitude", "Ephemerides", "Latitude", SiteCoordinate::Latitude}};
}

std::vector<frmDefaults::NumberBox> frmDefaults::NumberBoxes() const {
  // Infinity means no bound: travel and asteroid values need zero or more, the time zone -14 to
  // 14, and the magnitude limits any number.
  constexpr double kAny = std::numeric_limits<double>::infinity();
  std::vector<NumberBox> boxes = {
      {txtTravelFaint, 0, kAny},     {txtTravelMedium, 0, kAny}, {txtTravelBright, 0, kAny},
      {txtAsteroidDuration, 0, kAny}, {txtDistance, 0, kAny},     {txtDiameter, 0, kAny},
      {txtAsteroidMagDrop, 0, kAny}, {txtUncertainty, 0, kAny},  {txtTimeZone, -14, 14}};
  for (QLineEdit* limit : LimitBoxes()) boxes.push_back({limit, -kAny, kAny});
  return boxes;
}

std::array<QLineEdit*, 8> frmDefaults::LimitBoxes() const {
  return {txtMercuryLimit, txtVenusLimit,  txtMarsLimit,    txtJupiterLimit,
          txtSaturnLimit,  txtUranusLimit, txtNeptuneLimit, txtPlutoLimit};
}

void frmDefaults::mnuSave_Click() {
  // A letter the settings file cannot hold (one byte a letter, Latin-1) is not written: the
  // box is named and shown (on its tab), nothing is saved. The folder of the astrometry
  // files is a path, kept as the system names it.
  std::vector<NamedBox> texts;
  // Every line edit on every page is checked and named by its accessible name, or by its object
  // name when it has none.
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    if (box == txtDrive) continue;
    const QString name = box->accessibleName();
    texts.push_back({box, StdStr(name.isEmpty() ? box->objectName() : name)});
  }
  // The checks run letters, then sites, then numbers, and stop at the first refusal, which shows
  // that single box.
  if (RefuseLettersBeyondLatin1(texts, "Nothing was saved.", kCaption)) return;
  // A site that is no site is not written.
  for (const SiteBox& b : SiteBoxes()) {
    const std::string fault = SiteCoordinateFault(Text(b.box), b.which, true);
    if (fault.empty()) continue;
    RefuseBox(b.box, BoxFieldMessage(b.name, Text(b.box), fault) + "\nNothing was saved.", kCaption);
    return;
  }
  // Nor a number that its readers would take as another ("12abc" as 12, "abc" as 0).
  for (const NumberBox& b : NumberBoxes()) {
    const std::string text = Text(b.box);
    const std::string fault = NumberTextFault(text, b.lo, b.hi);
    if (fault.empty()) continue;
    RefuseBox(b.box, BoxFieldMessage(StdStr(b.box->accessibleName()), text, fault) + "\nNothing was saved.", kCaption);
    return;
  }
  // What was changed, and what the file does not hold yet, written to the file at once.
  const std::vector<IniEntry> entries = Entries();
  // EntriesToSave compares the new list with shown_ and the file. When writing fails, shown_ is
  // kept, so Exit still sees the changes and asks.
  if (!PutINIValues(EntriesToSave(SettingsFilePath(), shown_, entries))) {
    Prompts().Message("Some settings could not be written to the settings file " + DisplayName(SettingsFilePath()) +
                          ".\nCheck that the file can be written.",
                      kCaption, Icon::Error);
    return;
  }
  // shown_ is renewed only after a successful write, so a later Exit with no further edits asks
  // nothing.
  shown_ = entries;
}

// shown_ and every later comparison come from this one function, so an unchanged form always gives
// an equal list, entry by entry.
std::vector<IniEntry> frmDefaults::Entries() const {
  // Every value in the order below.
  std::vector<IniEntry> entries;
  auto put = [&entries](const char* section, const std::string& key, const std::string& value) {
    entries.push_back({section, key, value});
  };
  auto text = [&put](const char* section, const char* key, const QLineEdit* e) { put(section, key, Text(e)); };
  // Check boxes are written as 1 or 0, which Flag reads back as checked for any non-zero number.
  auto flag = [](const QCheckBox* c) { return std::string(c->isChecked() ? "1" : "0"); };

  text("Addresses", "Place", txtPlace);
  text("Addresses", "Address", txtAddress);
  text("Addresses", "Representative", txtRepresentative);
  text("Addresses", "Reported to", txtReportedTo);
  text("Addresses", "EMail", txtEMailAddress);
  text("Default Report Values", "Telescope", txtTelescope);
  text("Default Report Values", "Observer", txtObserver);
  text("Default Report Values", "datum", txtDatum);
  text("Default Report Values", "Century", txtCentury);
  text("Graze Distances", "faint", txtTravelFaint);
  text("Graze Distances", "Medium", txtTravelMedium);
  text("Graze Distances", "Bright", txtTravelBright);
  // The drive is stored lowercased, and the empty entry stores an empty value.
  put("CD-ROM", "Drive", ToLower(StdStr(cmbDrive->currentText())));
  text("Asteroids", "Site Longitude", txtAsteroidLongitude);
  text("Asteroids", "Site Latitude", txtAsteroidLatitude);
  text("Asteroids", "Duration", txtAsteroidDuration);
  text("Asteroids", "Distance", txtDistance);
  text("Asteroids", "Diameter", txtDiameter);
  text("Asteroids", "Mag drop", txtAsteroidMagDrop);
  text("Asteroids", "Uncertainty", txtUncertainty);
  // The path is written as shown, without the one-byte-a-letter conversion.
  put("Asteroids", "Astrometry path", StdStr(txtDrive->text()));
  put("Asteroids", "Error PA", flag(chkErrorEllipse));
  put("Asteroids", "Check Diameter", flag(chkDiameter));
  put("Asteroids", "Check Distance", flag(chkDistance));
  put("Asteroids", "Check Duration", flag(chkDuration));
  put("Asteroids", "Check Magnitude", flag(chkMagnitude));
  put("Asteroids", "Check Sites", flag(chkSites));
  put("Asteroids", "Check TransNeptune", flag(chkTransNeptune));
  text("Ephemerides", "Longitude", txtLongitude);
  text("Ephemerides", "Latitude", txtLatitude);
  text("Ephemerides", "TimeZone", txtTimeZone);
  const std::array<QLineEdit*, 8> limits = LimitBoxes();
  // Pluto has no list here because its single box is written below as a one-character mask;
  // Mercury and Venus write no Moons key.
  const std::vector<QCheckBox*>* moons[8] = {nullptr,    nullptr,    &chkMars,    &chkJupiter,
                                             &chkSaturn, &chkUranus, &chkNeptune, nullptr};
  for (int k = 0; k < 8; ++k) {
    text(kPlanets[k], "MagLimit", limits[k]);
    if (moons[k]) {
      std::string mask;
      // The mask has one character per box in list order; for example, Mars with Phobos checked
      // and Deimos not gives 10.
      for (const QCheckBox* c : *moons[k]) mask += flag(c);
      put(kPlanets[k], "Moons", mask);
    } else if (k == 7) {
      put(kPlanets[k], "Moons", flag(chkPluto));
    }
  }
  for (int i = 0; i < 7; ++i) {
    put("EMail Names", std::to_string(i), Text(txtName[i]));
    put("EMail Addresses", std::to_string(i), Text(txtEMail[i]));
  }
  // Colour is stored as -1 and black and white as 0.
  put("Colour", "Plot", optColourPlot[0]->isChecked() ? "-1" : "0");
  put("Colour", "Print", optColourPrint[0]->isChecked() ? "-1" : "0");
  return entries;
}

// The dialog stays open unless nothing differs from shown_ or MayDropChanges lets the changes go.
void frmDefaults::mnuExit_Click() {
  // What was typed and not saved is not dropped without a question.
  if (MayDropChanges(Entries() != shown_)) done(QDialog::Rejected);
}

// Any call to reject goes through Exit's question before the dialog closes.
void frmDefaults::reject() { mnuExit_Click(); }

// ---- Drive and folder lists ---------------------------------------------------------------

bool frmDefaults::SetDirectoryPath(const QString& path) {
  // An empty path, or one that is not an existing folder, returns false and leaves directory_,
  // both lists and the path box unchanged.
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir()) return false;
  // The path is kept absolute and cleaned; for example, C:/Data/../Astro becomes C:/Astro.
  directory_ = QDir::cleanPath(info.absoluteFilePath());
  DirectoryBox->clear();
  // The folder's ancestors from the drive down, then the folder's own subfolders.
  QStringList chain;
  // The loop climbs with cdUp to the root, prepending each level, so the chain runs from the root
  // down to the folder.
  for (QDir d(directory_);; ) {
    chain.prepend(d.absolutePath());
    if (!d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& p : chain) {
    const QString name = depth == 0 ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
    // Each level is indented two spaces more; on Windows, C:/Data/Astro lists C:\, Data and Astro
    // at 0, 2 and 4 spaces, and its subfolders at 6.
    auto* item = new QListWidgetItem(QString(2 * depth, ' ') + name, DirectoryBox);
    item->setData(Qt::UserRole, p);
    ++depth;
  }
  // The folder itself, the last of the chain, is selected before its subfolders are added below
  // it.
  DirectoryBox->setCurrentRow(DirectoryBox->count() - 1);
  // Subfolders are listed without . and .., sorted by name, each holding its full path for the
  // activation handler.
  for (const QFileInfo& sub : QDir(directory_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    auto* item = new QListWidgetItem(QString(2 * depth, ' ') + sub.fileName(), DirectoryBox);
    item->setData(Qt::UserRole, sub.absoluteFilePath());
  }
  // The drive list shows the drive of the folder.
  for (int i = 0; i < DriveBox->count(); ++i)
    if (directory_.startsWith(QDir::fromNativeSeparators(DriveBox->itemText(i)), Qt::CaseInsensitive))
      DriveBox->setCurrentIndex(i);
  return true;
}

void frmDefaults::DriveBox_Change() {
  // A drive that cannot be read leaves the lists as they were.
  if (SetDirectoryPath(QDir::fromNativeSeparators(DriveBox->currentText()))) DirectoryBox_Change();
}

// The chosen folder is copied into the read-only path box in native form, which Entries then
// writes.
void frmDefaults::DirectoryBox_Change() { txtDrive->setText(QDir::toNativeSeparators(directory_)); }

// ---- Keys ----------------------------------------------------------------------------------

void frmDefaults::WatchKeys() {
  // Only line edits, the folder list and combo boxes get the filter.
  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) || qobject_cast<QComboBox*>(w))
      w->installEventFilter(this);
}

bool frmDefaults::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes Enter, so QDialog never sees it.
  if (IsEnterKey(event)) {
    // Enter moves on as Tab does (in the folder list it first opens the folder).
    if (auto* list = qobject_cast<QListWidget*>(watched); list == DirectoryBox && list->currentItem())
      emit list->itemActivated(list->currentItem());
    // In the folder list, the emitted activation has already rebuilt the list around the chosen
    // folder before focus moves on.
    focusNextChild();
    return true;
  }
  // Only these boxes select their whole text on focus.
  SelectTextOnFocus(watched, event,
                    {txtAsteroidDuration, txtAsteroidLatitude, txtAsteroidLongitude, txtAsteroidMagDrop, txtDistance,
                     txtDrive, txtTravelBright, txtTravelFaint, txtTravelMedium});
  return QDialog::eventFilter(watched, event);
}

// Escape does not close the window: only its Exit menu does.
void frmDefaults::keyPressEvent(QKeyEvent* event) {
  // Accepting the key here keeps it from QDialog, whose Escape handling would call reject.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tarven
