// The settings editor driven without a person: the defaults of an empty settings file,
// every key kept through opening and Save, the moon masks, the time zone from the
// longitude, the e-mail rows, the box limits, the folder of astrometry files, Exit, and
// the tab each caller opens.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "app/settings.h"
#include "app/windows/frmDefaults.h"
#include "app/windows/frmMain.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "search/windows/frmSearch.h"
#include "search/planet_event.h"
#include "search/planet_search.h"
#include "support/pasted_text.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

// A settings file that holds every key the editor reads, each in the form the editor
// writes, and a section it does not touch.
const char* kFullSettings =
    "[Addresses]\r\nPlace=Canberra\r\nAddress=12 Example Street\r\nRepresentative=A. Observer\r\n"
    "Reported to=Regional coordinator\r\nEMail=observer@example.org\r\n"
    "\r\n[Default Report Values]\r\nTelescope=_20cm SCT\r\nObserver=B. Observer\r\ndatum=WGS84\r\nCentury=20\r\n"
    "\r\n[Graze Distances]\r\nfaint=100\r\nMedium=200\r\nBright=500\r\n"
    "\r\n[CD-ROM]\r\nDrive=e:\r\n"
    "\r\n[Asteroids]\r\nSite Longitude=149.1\r\nSite Latitude=-35.3\r\nDuration=2\r\nDistance=3\r\nDiameter=20\r\n"
    "Mag drop=0.5\r\nUncertainty=0.3\r\nAstrometry path=@PATH@\r\nError PA=1\r\nCheck Diameter=1\r\n"
    "Check Distance=0\r\nCheck Duration=1\r\nCheck Magnitude=0\r\nCheck Sites=1\r\nCheck TransNeptune=0\r\n"
    "TravelDistance=150\r\n"
    "\r\n[Ephemerides]\r\nLongitude=149.1\r\nLatitude=-35.3\r\nTimeZone=10\r\n"
    "\r\n[Mercury]\r\nMagLimit=9\r\n\r\n[Venus]\r\nMagLimit=9.5\r\n"
    "\r\n[Mars]\r\nMagLimit=10\r\nMoons=01\r\n"
    "\r\n[Jupiter]\r\nMagLimit=11\r\nMoons=1111000001000001\r\n"
    "\r\n[Saturn]\r\nMagLimit=11.5\r\nMoons=100001001\r\n"
    "\r\n[Uranus]\r\nMagLimit=12\r\nMoons=111110000000001\r\n"
    "\r\n[Neptune]\r\nMagLimit=12.5\r\nMoons=10\r\n"
    "\r\n[Pluto]\r\nMagLimit=13\r\nMoons=1\r\n"
    "\r\n[EMail Names]\r\n0=All reports\r\n1=Grazes\r\n2=Doubles\r\n3=Eclipses\r\n4=Asteroids\r\n5=Club\r\n6=\r\n"
    "\r\n[EMail Addresses]\r\n0=all@example.org\r\n1=grazes@example.org\r\n2=doubles@example.org\r\n"
    "3=eclipses@example.org\r\n4=asteroids@example.org\r\n5=club@example.org\r\n6=\r\n"
    "\r\n[Colour]\r\nPlot=0\r\nPrint=-1\r\n"
    "\r\n[Datums]\r\n0=WGS84\r\n1=NAD1927 (North America)\r\n";

// True when every line of `before` stands in `after`, in the same order, byte for byte
// (Save may add the keys the file lacked between them).
bool KeepsEveryLine(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
  size_t j = 0;
  for (const std::string& line : a) {
    while (j < b.size() && b[j] != line) ++j;
    if (j == b.size()) return false;
    ++j;
  }
  return true;
}

QString Checks(const std::vector<QCheckBox*>& boxes) {
  QString s;
  for (const QCheckBox* c : boxes) s += c->isChecked() ? '1' : '0';
  return s;
}

}  // namespace

class TestSettingsEditor : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().DefaultsTab = 3;
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void anEmptySettingsFileShowsTheDefaults() {
    frmDefaults w;
    QCOMPARE(w.windowTitle(), QString("Edit default values used by TARVEN"));
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QStringList menus;
    for (QAction* a : w.menuBar->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{"&Save     ", "&Help     ", "E&xit"}));
    QStringList tabs;
    for (int i = 0; i < w.SSTab1->count(); ++i) tabs << w.SSTab1->tabText(i);
    QCOMPARE(tabs, (QStringList{"Graze Travel Distance", "CD-Rom Drive", "Addresses on ILOC Report",
                                "Occultations by Asteroids", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus",
                                "Neptune", "Pluto", "Observer's coordinates", "EMail Addresses",
                                "Graphs - B&&W or Colour", "Asteroids - astrometry"}));
    QCOMPARE(w.SSTab1->currentIndex(), 3);
    QCOMPARE(HelpTopic(&w), 70012);

    for (QLineEdit* e : {w.txtPlace, w.txtObserver, w.txtTravelFaint, w.txtAsteroidLongitude, w.txtDistance,
                         w.txtMercuryLimit, w.txtPlutoLimit, w.txtLongitude, w.txtDrive, w.txtName[5], w.txtEMail[6]})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(w.txtUncertainty->text(), QString("0.7"));
    QCOMPARE(w.cmbDrive->currentIndex(), 0);
    QCOMPARE(w.txtTimeZone->text(), QString("0"));
    for (int i = 0; i < 5; ++i) {
      QVERIFY(!w.txtName[i]->text().isEmpty());
      QVERIFY(w.txtEMail[i]->text().contains('@'));
    }
    QVERIFY(w.optColourPlot[0]->isChecked());
    QVERIFY(w.optColourPrint[0]->isChecked());
    QVERIFY(!w.chkSites->isChecked());
    // No moon masks: the main moons, which a search takes then.
    QCOMPARE(Checks(w.chkJupiter), QString("1111000000000000"));
    QCOMPARE(w.chkJupiter.size(), size_t(16));
    QCOMPARE(w.chkSaturn.size(), size_t(9));
    QCOMPARE(w.chkUranus.size(), size_t(15));
    for (int m = 0; m < 16; ++m) QCOMPARE(w.chkJupiter[m]->isEnabled(), m < 5 || m > 12);
    QVERIFY(prompts_->records().empty());
    QVERIFY(!std::filesystem::exists(folder_->path() / "tarven.ini"));  // opening writes nothing
  }

  void everyKeySurvivesOpeningAndSave() {
    const std::string path = folder_->path().string();
    std::string settings = kFullSettings;
    settings.replace(settings.find("@PATH@"), 6, path);
    folder_->Write("tarven.ini", settings);
    frmDefaults w;
    QCOMPARE(w.txtTelescope->text(), QString(" 20cm SCT"));  // a leading blank is kept as "_"
    QCOMPARE(w.cmbDrive->currentText(), QString("e:"));
    QCOMPARE(w.txtDrive->text(), QString::fromStdString(path));
    QCOMPARE(w.DirectoryPath(), QString::fromStdString(path));
    QCOMPARE(Checks(w.chkJupiter), QString("1111000001000001"));
    QCOMPARE(Checks(w.chkMars), QString("01"));
    QVERIFY(w.chkPluto->isChecked());
    QVERIFY(w.chkErrorEllipse->isChecked());
    QVERIFY(w.optColourPlot[1]->isChecked());
    QCOMPARE(w.txtName[5]->text(), QString("Club"));
    w.mnuSave_Click();
    QCOMPARE(folder_->Read("tarven.ini"), settings);
    QVERIFY(w.isVisible() || w.result() == 0);  // Save leaves the window open
    QVERIFY(prompts_->records().empty());
  }

  void saveWritesWhatTheBoxesHold() {
    frmDefaults w;
    w.txtObserver->setText(" J. Smith");
    w.cmbDrive->setCurrentIndex(3);
    w.chkJupiter[1]->setChecked(true);
    w.chkJupiter[15]->setChecked(true);
    w.chkPluto->setChecked(true);
    w.chkDuration->setChecked(true);
    w.optColourPrint[1]->setChecked(true);
    w.txtMarsLimit->setText("10.5");
    w.mnuSave_Click();
    QCOMPARE(QString::fromStdString(folder_->Read("tarven.ini")).contains("Observer=_J. Smith\r\n"), true);
    QCOMPARE(GetINIValue("Default Report Values", "Observer"), std::string(" J. Smith"));
    QCOMPARE(GetINIValue("CD-ROM", "Drive"), std::string("f:"));
    QCOMPARE(GetINIValue("Jupiter", "Moons"), std::string("1111000000000001"));  // the main moons and two more
    QCOMPARE(GetINIValue("Mars", "Moons"), std::string("11"));
    QCOMPARE(GetINIValue("Pluto", "Moons"), std::string("1"));
    QCOMPARE(GetINIValue("Mercury", "Moons"), std::string(""));
    QCOMPARE(GetINIValue("Mars   ", "MagLimit"), std::string("10.5"));  // as the planet searches ask it
    QCOMPARE(GetINIValue("Asteroids", "Check Duration"), std::string("1"));
    QCOMPARE(GetINIValue("Asteroids", "Check Sites"), std::string("0"));
    QCOMPARE(GetINIValue("Asteroids", "Uncertainty"), std::string("0.7"));
    QCOMPARE(GetINIValue("Ephemerides", "TimeZone"), std::string("0"));
    QCOMPARE(GetINIValue("Colour", "Plot"), std::string("-1"));
    QCOMPARE(GetINIValue("Colour", "Print"), std::string("0"));
    QCOMPARE(GetINIValue("EMail Names", 6), std::string(""));
    QVERIFY(!GetINIValue("EMail Addresses", 4).empty());
  }

  void shortMoonMasksAndOddValues() {
    folder_->Write("tarven.ini",
                   "[Jupiter]\r\nMoons=1111\r\n[Saturn]\r\nMoons=0x1\r\n[CD-ROM]\r\nDrive=Z:\r\n[Colour]\r\nPlot=abc\r\n"
                   "[Asteroids]\r\nCheck Sites=-1\r\nError PA=\r\n");
    frmDefaults w;
    QCOMPARE(Checks(w.chkJupiter), QString("1111000000000000"));
    QCOMPARE(Checks(w.chkSaturn), QString("001000000"));
    QCOMPARE(w.cmbDrive->currentIndex(), 0);
    // No number: damaged, so colour (the value of an empty one), and named.
    QVERIFY(w.optColourPlot[0]->isChecked());
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"tarven.ini, section [Colour]: the Plot field holds \"abc\", "
                                                            "which is not a number.\nCorrect these boxes, then Save."});
    QVERIFY(w.chkSites->isChecked());
    QVERIFY(!w.chkErrorEllipse->isChecked());
    // Save with no change keeps every value as the file holds it (a drive the list does not
    // hold, a short mask, a flag of -1); the keys the file lacks are added.
    const std::string before = folder_->Read("tarven.ini");
    w.mnuSave_Click();
    QVERIFY(KeepsEveryLine(before, folder_->Read("tarven.ini")));
    QCOMPARE(GetINIValue("Jupiter", "Moons"), std::string("1111"));
    QCOMPARE(GetINIValue("CD-ROM", "Drive"), std::string("Z:"));
    QCOMPARE(GetINIValue("Asteroids", "Check Sites"), std::string("-1"));
    QCOMPARE(GetINIValue("Asteroids", "Check Duration"), std::string("0"));  // added
    // A box changed is written as the editor writes it.
    w.cmbDrive->setCurrentIndex(2);
    w.chkJupiter[4]->setChecked(true);
    w.mnuSave_Click();
    QCOMPARE(GetINIValue("CD-ROM", "Drive"), std::string("e:"));
    QCOMPARE(GetINIValue("Jupiter", "Moons"), std::string("1111100000000000"));
  }

  // The moon boxes show the moons a planet search takes: an absent or empty mask is the
  // main moons, a digit above 0 includes its moon, a short mask leaves out the moons after
  // it; Pluto's box follows the first digit as the search does.
  void theMoonBoxesShowWhatTheSearchTakes_data() {
    QTest::addColumn<int>("planet");
    QTest::addColumn<QString>("mask");  // "-": no Moons key
    QTest::addColumn<QString>("boxes");
    QTest::newRow("Mars, no key") << 4 << "-" << "11";
    QTest::newRow("Jupiter, no key") << 5 << "-" << "1111000000000000";
    QTest::newRow("Jupiter, empty") << 5 << "" << "1111000000000000";
    QTest::newRow("Jupiter, short") << 5 << "01" << "0100000000000000";
    QTest::newRow("Saturn, no key") << 6 << "-" << "111111110";
    QTest::newRow("Saturn, odd digits") << 6 << "0x2" << "001000000";
    QTest::newRow("Uranus, no key") << 7 << "-" << "111110000000000";
    QTest::newRow("Neptune, none") << 8 << "00" << "00";
    QTest::newRow("Pluto, no key") << 9 << "-" << "1";
    QTest::newRow("Pluto, first digit 0") << 9 << "01" << "0";
  }
  void theMoonBoxesShowWhatTheSearchTakes() {
    QFETCH(int, planet);
    QFETCH(QString, mask);
    QFETCH(QString, boxes);
    const std::string section = Trim(PlanetName7(planet));
    if (mask != "-") PutINIValue(section, "Moons", mask.toStdString());
    frmDefaults w;
    const std::vector<QCheckBox*> pluto = {w.chkPluto};
    const std::vector<QCheckBox*>& shown = planet == 4   ? w.chkMars
                                           : planet == 5 ? w.chkJupiter
                                           : planet == 6 ? w.chkSaturn
                                           : planet == 7 ? w.chkUranus
                                           : planet == 8 ? w.chkNeptune
                                                         : pluto;
    QCOMPARE(Checks(shown), boxes);
    // The search's own reading of the settings takes the same moons.
    const PlanetSettings searched = ReadPlanetSettings(planet);
    QString taken;
    for (size_t m = 0; m < shown.size(); ++m) taken += MoonInMask(searched.moons, static_cast<int>(m) + 1) ? '1' : '0';
    QCOMPARE(taken, boxes);
    // Saved, the boxes keep what the search takes.
    w.mnuSave_Click();
    const PlanetSettings saved = ReadPlanetSettings(planet);
    for (size_t m = 0; m < shown.size(); ++m)
      QCOMPARE(MoonInMask(saved.moons, static_cast<int>(m) + 1), boxes[static_cast<int>(m)] == '1');
  }

  void theTimeZoneComesFromTheLongitudeWhenEmpty_data() {
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("zone");
    QTest::newRow("150") << "150" << "10";
    QTest::newRow("11.25") << "11.25" << "1";  // 1.5 half-hours round to the even 2
    QTest::newRow("3.75") << "3.75" << "0";    // 0.5 rounds to 0
    QTest::newRow("-75") << "-75" << "-5";
    QTest::newRow("-52.5") << "-52.5" << "-3.5";
    QTest::newRow("210") << "210" << "-10";  // 150 W
  }
  void theTimeZoneComesFromTheLongitudeWhenEmpty() {
    QFETCH(QString, longitude);
    QFETCH(QString, zone);
    PutINIValue("Ephemerides", "Longitude", longitude.toStdString());
    frmDefaults w;
    QCOMPARE(w.txtTimeZone->text(), zone);
  }

  // Site Longitude "200" and Latitude "abc" were saved, and the display took them. A site
  // box that holds no site is named on Save, shown on its tab, and nothing is written;
  // blank stays allowed.
  void saveRefusesASiteThatIsNoSite_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("message");
    QTest::newRow("site longitude 361") << "txtAsteroidLongitude" << "361" << 3
                                        << "The Site Longitude box holds \"361\", which lies outside -180 to 360.";
    QTest::newRow("site latitude abc") << "txtAsteroidLatitude" << "abc" << 3
                                       << "The Site Latitude box holds \"abc\", which is not a number.";
    QTest::newRow("observer's longitude") << "txtLongitude" << "-181" << 12
                                          << "The East longitude box holds \"-181\", which lies outside -180 to 360.";
    QTest::newRow("observer's latitude") << "txtLatitude" << "91" << 12
                                         << "The Latitude box holds \"91\", which lies outside -90 to 90.";
  }
  void saveRefusesASiteThatIsNoSite() { refusedOnSaveThenSavedEmptied(0, "txtAsteroidDuration", "5", "Asteroids", "Duration"); }

  // A number box whose text its readers would take as another value (the planet searches
  // read a magnitude limit "12abc" as 12, the display an uncertainty "abc" as 0) is named
  // on Save, shown on its tab, and nothing is written; blank stays allowed.
  void saveRefusesANumberThatIsNoNumber_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("message");
    QTest::newRow("magnitude limit 12abc")
        << "txtJupiterLimit" << "12abc" << 7 << "The Jupiter magnitude limit box holds \"12abc\", which is not a number.";
    QTest::newRow("uncertainty abc") << "txtUncertainty" << "abc" << 3
                                     << "The Combined uncertainty in position of Asteroid and Star (\") box holds "
                                        "\"abc\", which is not a number.";
    QTest::newRow("negative distance") << "txtDistance" << "-5" << 3
                                       << "The Maximum distance to path (\") box holds \"-5\", which is below 0.";
    QTest::newRow("duration a") << "txtAsteroidDuration" << "a" << 3
                                << "The Minimum duration (sec) of occultation box holds \"a\", which is not a number.";
    QTest::newRow("graze distance 5km") << "txtTravelFaint" << "5km" << 0
                                        << "The All stars box holds \"5km\", which is not a number.";
    QTest::newRow("time zone 15") << "txtTimeZone" << "15" << 12
                                  << "The Time zone [hrs]     {Ephemerides only} box holds \"15\", which lies outside "
                                     "-14 to 14.";
  }
  void saveRefusesANumberThatIsNoNumber() {
    refusedOnSaveThenSavedEmptied(2, "txtAddress", "1 Example Road", "Addresses", "Address");
  }

  // A site the file holds that is no site is shown as it stands, named on opening, and the
  // time zone is not made from it.
  void aSavedSiteThatIsNoSiteIsNamedOnOpening() {
    folder_->Write("tarven.ini", "[Asteroids]\r\nSite Longitude=400\r\nSite Latitude=-35.3\r\n"
                                 "[Ephemerides]\r\nLongitude=abc\r\nLatitude=-35.3\r\n");
    frmDefaults w;
    QCOMPARE(w.txtAsteroidLongitude->text(), QString("400"));
    QCOMPARE(w.txtLongitude->text(), QString("abc"));
    QVERIFY(w.txtTimeZone->text().isEmpty());
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{
                 "tarven.ini, section [Asteroids]: the Site Longitude field holds \"400\", which lies outside -180 to "
                 "360.\ntarven.ini, section [Ephemerides]: the Longitude field holds \"abc\", which is not a number.\n"
                 "Correct these boxes, then Save."});
  }

  void onlyEmptyEmailRowsGetTheBuiltInRecipients() {
    PutINIValue("EMail Names", "2", "My double star contact");
    PutINIValue("EMail Addresses", "2", "doubles@example.net");
    PutINIValue("EMail Addresses", "0", "mine@example.net");
    PutINIValue("EMail Names", "6", "Other");
    frmDefaults w;
    QCOMPARE(w.txtName[2]->text(), QString("My double star contact"));
    QCOMPARE(w.txtEMail[2]->text(), QString("doubles@example.net"));
    QCOMPARE(w.txtEMail[0]->text(), QString("mine@example.net"));  // the user's row is kept
    QVERIFY(w.txtName[0]->text().isEmpty());
    for (int i : {1, 3, 4}) QVERIFY(!w.txtName[i]->text().isEmpty() && w.txtEMail[i]->text().contains('@'));
    QVERIFY(w.txtName[5]->text().isEmpty());
    QCOMPARE(w.txtName[6]->text(), QString("Other"));

    // A first row with a name: nothing is filled in.
    PutINIValue("EMail Names", "0", "Me");
    frmDefaults again;
    QVERIFY(again.txtName[1]->text().isEmpty());
  }

  void boxesHoldNoMoreThanReadsBack() {
    frmDefaults w;
    struct {
      QLineEdit* box;
      int limit;
    } limits[] = {{w.txtTravelFaint, 4}, {w.txtCentury, 2},   {w.txtDatum, 7},      {w.txtDistance, 3},
                  {w.txtAsteroidDuration, 1}, {w.txtAsteroidMagDrop, 3}, {w.txtLongitude, 7}, {w.txtLatitude, 6},
                  {w.txtPlace, 126}, {w.txtName[3], 126}, {w.txtEMail[0], 126}, {w.txtUncertainty, 126},
                  {w.txtJupiterLimit, 126}, {w.txtTimeZone, 126}};
    for (const auto& l : limits) QCOMPARE(l.box->maxLength(), l.limit);
    // A value typed to the limit reads back whole.
    w.txtAddress->setText(QString(200, 'x'));
    w.mnuSave_Click();
    QCOMPARE(GetINIValue("Addresses", "Address"), std::string(126, 'x'));
  }

  // A settings file holds one byte a letter: Latin-1 names show as their letters, and Save
  // keeps their bytes; a letter beyond Latin-1 is refused, naming what was typed.
  void latin1LettersAreKeptByteForByte() {
    const std::string settings = "[Addresses]\r\nPlace=Z\xFCrich\r\n\r\n[Default Report Values]\r\n"
                                 "Observer=J. M\xFCller\r\nTelescope=\xD8 20cm\r\n";
    folder_->Write("tarven.ini", settings);
    frmDefaults w;
    w.show();
    QCOMPARE(w.txtPlace->text(), QString::fromUtf8("Z\u00fcrich"));
    QCOMPARE(w.txtObserver->text(), QString::fromUtf8("J. M\u00fcller"));
    w.mnuSave_Click();
    const std::string saved = folder_->Read("tarven.ini");
    QVERIFY(KeepsEveryLine(settings, saved));  // and the keys the file lacked
    QVERIFY(saved.find("\xEF\xBF\xBD") == std::string::npos);
    w.txtPlace->setText(QString::fromUtf8("Gen\u00e8ve"));
    w.mnuSave_Click();
    QCOMPARE(GetINIValue("Addresses", "Place"), std::string("Gen\xE8ve"));
    QCOMPARE(GetINIValue("Default Report Values", "Observer"), std::string("J. M\xFCller"));
    QVERIFY(prompts_->records().empty());
    const std::string before = folder_->Read("tarven.ini");
    w.txtObserver->setText(QString::fromUtf8("\u0141\u00f3d\u017a"));
    w.mnuSave_Click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The Observer box holds \"\u0141\u00f3d\u017a\": the letters", 0) == 0,
             prompts_->messages()[0].c_str());
    QVERIFY(prompts_->messages()[0].find("Nothing was saved.") != std::string::npos);
    QCOMPARE(folder_->Read("tarven.ini"), before);
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.txtObserver));
  }

  // A tab, a line end or another control character pasted into a box is refused naming
  // the box, on its tab, nothing saved: a line end would split the value's line, and the
  // observer's name goes into the reports, whose columns hold no tab.
  void aPastedTabOrControlCharacterIsRefusedNamingItsBox() {
    folder_->Write("tarven.ini", "[Default Report Values]\r\nObserver=J. Smith\r\n");
    frmDefaults w;
    w.show();
    w.mnuSave_Click();
    const std::string before = folder_->Read("tarven.ini");
    const std::string end = ": no tab, line end or other control character can be stored in the file.\n\nNothing was saved.";
    const struct {
      QLineEdit* box;
      QString text;
      std::string message;
    } cases[] = {
        {w.txtObserver, "J.\tSmith", "The Observer box holds a tab after \"J.\"" + end},
        {w.txtAddress, "1 Main St\nBallarat", "The Address box holds a line end after \"1 Main St\"" + end},
        {w.txtPlace, QString("Ballarat") + QChar(0x1A), "The Place box holds a control character (code 26) after \"Ballarat\"" + end},
    };
    for (const auto& c : cases) {
      const QString was = c.box->text();
      w.SSTab1->setCurrentIndex(0);
      QVERIFY(testing::PasteInto(c.box, c.text));
      w.SSTab1->setCurrentIndex(w.SSTab1->currentIndex() == 0 ? 1 : 0);
      prompts_->Clear();
      w.mnuSave_Click();
      QCOMPARE(prompts_->messages(), std::vector<std::string>{c.message});
      QCOMPARE(folder_->Read("tarven.ini"), before);
      QCOMPARE(w.focusWidget(), static_cast<QWidget*>(c.box));
      c.box->setText(was);
    }
  }

  // A value longer than its box (126 characters, or fewer for some boxes) was cut on Save
  // by a tab never touched: it is named on opening and kept whole until its box is changed.
  void aValueTooLongForItsBoxIsNamedAndKept() {
    const std::string digits(200000, '7');
    folder_->Write("tarven.ini", "[Addresses]\r\nAddress=" + digits + "\r\n[Ephemerides]\r\nLongitude=-150.125\r\n");
    frmDefaults w;
    QCOMPARE(w.txtAddress->text().size(), 126);
    QCOMPARE(w.txtLongitude->text(), QString("-150.12"));
    QCOMPARE(prompts_->messages().size(), size_t(1));
    const std::string message = prompts_->messages()[0];
    QVERIFY2(message.find("tarven.ini, section [Addresses]: the Address value of 200000 characters is longer than "
                          "its box holds (126)") != std::string::npos,
             message.c_str());
    QVERIFY2(message.find("tarven.ini, section [Ephemerides]: the Longitude value of 8 characters is longer than "
                          "its box holds (7)") != std::string::npos,
             message.c_str());
    w.txtTravelFaint->setText("50");
    w.mnuSave_Click();
    QCOMPARE(ReadIniValueWhole(SettingsFilePath(), "Addresses", "Address"), std::optional<std::string>(digits));
    QCOMPARE(GetINIValue("Ephemerides", "Longitude"), std::string("-150.125"));
    QCOMPARE(GetINIValue("Graze Distances", "faint"), std::string("50"));
    // Changed, the box's text is what is saved.
    w.txtAddress->setText("1 Example Road");
    w.mnuSave_Click();
    QCOMPARE(GetINIValue("Addresses", "Address"), std::string("1 Example Road"));
  }

  // A byte-order mark (an editor saving "as UTF-8") hid the first section: Plot=0 read as
  // colour, and Save added a second [Colour] holding -1. Read past it, and kept.
  void aByteOrderMarkKeepsTheFirstSection() {
    const std::string settings = "\xEF\xBB\xBF[Colour]\r\nPlot=0\r\nPrint=0\r\n";
    folder_->Write("tarven.ini", settings);
    frmDefaults w;
    QVERIFY(w.optColourPlot[1]->isChecked());
    QVERIFY(w.optColourPrint[1]->isChecked());
    w.mnuSave_Click();
    const std::string saved = folder_->Read("tarven.ini");
    QCOMPARE(saved.substr(0, settings.size()), settings);
    QCOMPARE(saved.find("[Colour]", 4), std::string::npos);
    QCOMPARE(GetINIValue("Colour", "Plot"), std::string("0"));
    QVERIFY(prompts_->records().empty());
  }

  // 210 E is 150 W: a site, loaded and saved without a word.
  void aLongitudeEastOf180IsASite() {
    folder_->Write("tarven.ini", "[Asteroids]\r\nSite Longitude=210\r\n[Ephemerides]\r\nLongitude=210\r\n");
    frmDefaults w;
    QCOMPARE(w.txtAsteroidLongitude->text(), QString("210"));
    QCOMPARE(w.txtTimeZone->text(), QString("-10"));
    w.txtAsteroidDuration->setText("3");
    w.mnuSave_Click();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(GetINIValue("Asteroids", "Site Longitude"), std::string("210"));
    QCOMPARE(GetINIValue("Asteroids", "Duration"), std::string("3"));
  }

  void theFolderListSetsTheAstrometryPath() {
    std::filesystem::create_directories(folder_->path() / "astrometry" / "2025");
    PutINIValue("Asteroids", "Astrometry path", (folder_->path() / "gone").string());
    frmDefaults w;
    // A folder that no longer exists leaves the list where it was; the setting is kept.
    QCOMPARE(w.txtDrive->text(), QString::fromStdString((folder_->path() / "gone").string()));
    QCOMPARE(w.DirectoryPath(), QString::fromStdString(folder_->path().string()));
    QVERIFY(w.txtDrive->isReadOnly());
    QListWidgetItem* sub = nullptr;
    for (int i = 0; i < w.DirectoryBox->count(); ++i)
      if (w.DirectoryBox->item(i)->text().trimmed() == "astrometry") sub = w.DirectoryBox->item(i);
    QVERIFY(sub);
    emit w.DirectoryBox->itemActivated(sub);
    const QString chosen = QString::fromStdString((folder_->path() / "astrometry").string());
    QCOMPARE(w.DirectoryPath(), chosen);
    QCOMPARE(w.txtDrive->text(), chosen);
    QVERIFY(w.DirectoryBox->findItems("2025", Qt::MatchEndsWith).size() == 1);
    w.mnuSave_Click();
    QCOMPARE(QString::fromStdString(GetINIValue("Asteroids", "Astrometry path")), chosen);
  }

  // Exit asks before it drops what was typed and not saved: No keeps the window and the
  // edits, Yes drops them; with nothing changed (or all saved) it asks nothing.
  void exitDropsTheEditsOnlyWhenAsked() {
    PutINIValue("Asteroids", "Diameter", "20");
    const std::string before = folder_->Read("tarven.ini");
    frmDefaults w;
    w.show();
    w.txtDiameter->setText("50");
    w.chkJupiter[0]->setChecked(true);
    prompts_->AnswerNext(Answer::No);
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, std::string("You have changed data, and it has not been saved.\n"
                                                 "Do you wish to exit without saving?"));
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
    QVERIFY(w.isVisible());
    QCOMPARE(w.txtDiameter->text(), QString("50"));
    prompts_->AnswerNext(Answer::Yes);
    w.mnuExit->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(folder_->Read("tarven.ini"), before);

    frmDefaults again;
    again.show();
    again.txtDiameter->setText("50");
    again.mnuSave->trigger();
    prompts_->Clear();
    again.mnuExit->trigger();
    QVERIFY(prompts_->records().empty());
    QVERIFY(!again.isVisible());
  }

  void everyTabSetsItsHelpTopic() {
    frmDefaults w;
    const int expected[16] = {70011, 70011, 70011, 70012, 70013, 70013, 70013, 70013,
                              70013, 70013, 70013, 70013, 70014, 70014, 70014, 70015};
    for (int tab = 0; tab < 16; ++tab) {
      // The tabs are shown as rows of buttons.
      auto* button = w.findChild<QPushButton*>(QString("SSTab1_%1").arg(tab));
      QVERIFY(button);
      // The tab's caption with an access letter ("&&" stands for an ampersand).
      QString caption = button->text();
      QCOMPARE(caption.count('&') - 2 * caption.count("&&"), 1);
      QCOMPARE(caption.replace("&&", "\t").remove('&').replace("\t", "&&"), w.SSTab1->tabText(tab));
      button->click();
      QCOMPARE(w.SSTab1->currentIndex(), tab);
      QCOMPARE(HelpTopic(&w), expected[tab]);
    }
    w.SSTab1->setCurrentIndex(2);
    QVERIFY(w.findChild<QPushButton*>("SSTab1_2")->isChecked());
    QVERIFY(!w.findChild<QPushButton*>("SSTab1_15")->isChecked());
  }

  void eachCallerOpensItsTab() {
    int shownTab = -1;
    auto look = [&] {
      QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frmDefaults*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        shownTab = editor->SSTab1->currentIndex();
        editor->mnuExit->trigger();
      });
    };
    // The main menu: the asteroid tab.
    {
      frmMain::Environment env;
      env.singleInstance = false;
      frmMain main(env);
      Project().DefaultsTab = 0;
      look();
      main.mnuEditINI->trigger();
      QCOMPARE(shownTab, 3);
    }
    // The search window's moons button: the tab of the chosen planet.
    {
      frmSearch search;
      search.cboPlanets->setCurrentIndex(4);  // Saturn
      look();
      search.cmdSetMoons->click();
      QCOMPARE(shownTab, 8);
      QCOMPARE(Project().DefaultsTab, 8);
    }
  }

 private:
  // The row's box (columns box, text, tab, message) holding its text and another box of the
  // window typed: Save names the box in the message, shows its tab (from `startTab`) with the
  // focus in it and writes nothing; emptied, the box is saved with the other box's value.
  void refusedOnSaveThenSavedEmptied(int startTab, const char* otherBox, const QString& otherText,
                                     const char* section, const char* key) {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, tab);
    QFETCH(QString, message);
    folder_->Write("tarven.ini", "[Asteroids]\r\nDuration=2\r\n");
    frmDefaults w;
    w.show();
    w.SSTab1->setCurrentIndex(startTab);
    QLineEdit* e = w.findChild<QLineEdit*>(box);
    e->setText(text);
    w.findChild<QLineEdit*>(otherBox)->setText(otherText);
    w.mnuSave_Click();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{message.toStdString() + "\nNothing was saved."});
    QCOMPARE(w.SSTab1->currentIndex(), tab);
    QCOMPARE(w.focusWidget(), e);
    QCOMPARE(folder_->Read("tarven.ini"), std::string("[Asteroids]\r\nDuration=2\r\n"));
    e->setText("");
    w.mnuSave_Click();
    QCOMPARE(GetINIValue(section, key), otherText.toStdString());
  }

  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestSettingsEditor)
#include "tst_frmdefaults.moc"
