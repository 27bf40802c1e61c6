// The site-list editor: opened from the main window, the Open menu, editing, adding with
// a check of the fields, deleting, sorting, reformatting, saving (also under a new name)
// and the questions before unsaved changes are dropped.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "app/windows/frmMain.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/report_text.h"
#include "local/site_list.h"
#include "local/windows/frmEditMultiLocation.h"
#include "support/pasted_text.h"
#include "support/quiet_environment.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

namespace {
const std::string kOlder = "Perth Observator 115 49.0 -32  0.5   391 0  8.0";
const std::string kNumbered = "Radio telescope 2024 west       - 70 48.4 -30 10.1  2380 0 -4.0";
}  // namespace

class TestEditMultiLocation : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    folder_->Write("asteroid/MultiLoc.Test", kOlder + "\r\n" + kNumbered + "\r\n");
    folder_->Write("asteroid/MultiLoc.B", EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0}) + "\r\n");
    folder_->Write("MultiSit.IAU", kOlder + "\r\n");
  }
  void cleanup() {
    if (frmEditMultiLocation* w = frmEditMultiLocation::Instance()) {
      w->SitesChanged = false;
      delete w;
    }
    prompts_.reset();
    folder_.reset();
  }

  void theMainWindowOpensTheEditorModeless() {
    folder_->Write("starcats/Tycho2.dat", "");
    folder_->CopyFromSample("planets/Satellites.dat");  // without them start-up tells the user
    folder_->CopyFromSample("planets/Satellites.crc");
    frmMain main(testing::QuietEnvironment());
    main.Form_Load("");
    main.mnuEditMultiLoc->trigger();
    frmEditMultiLocation* w = frmEditMultiLocation::Instance();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QString("Edit sites for  Multi-Location predictions "));
    main.mnuEditMultiLoc->trigger();
    QCOMPARE(frmEditMultiLocation::Instance(), w);
    // The Open menu lists the MultiLoc files only.
    QStringList names;
    for (QAction* a : w->mnuMultiLoc->actions()) names << a->text();
    QCOMPARE(names, (QStringList{"MultiLoc.B", "MultiLoc.Test"}));
    QVERIFY(w->lstCities->count() == 0);
    QVERIFY(!w->fraEdit->isEnabled());
    QVERIFY(prompts_->records().empty());
  }

  void openEditAndSave() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[1]->trigger();
    QCOMPARE(w->SiteFileName, std::string("MultiLoc.Test"));
    QCOMPARE(w->mnuSave->text(), QString("&Save  MultiLoc.Test"));
    // The older line widened; the 63-column line with digits in columns 17-20 unchanged.
    QCOMPARE(w->Lines(), (std::vector<std::string>{WidenSiteRecord(kOlder), kNumbered}));
    QCOMPARE(w->lstCities->currentRow(), 0);
    QCOMPARE(w->txtCityName->text(), QString("Perth Observator"));
    QCOMPARE(w->txtLatitude->text(), QString("-32"));
    QCOMPARE(w->txtTimeZone->text(), QString("  8.0"));
    QVERIFY(!w->SitesChanged);

    // Edit the second site.
    w->lstCities->setCurrentRow(1);
    QCOMPARE(w->txtLongitude->text(), QString("- 70"));
    w->cmdEdit->click();
    QVERIFY(w->fraEdit->isEnabled());
    QVERIFY(w->fraControl->isHidden());
    QVERIFY(!w->lstCities->isEnabled());
    QVERIFY(w->EditExisting);
    w->txtAlt->setText("2400");
    w->chkSummerTime->setChecked(true);
    w->cmdOK->click();
    QVERIFY(w->SitesChanged);
    QVERIFY(!w->fraEdit->isEnabled());
    QVERIFY(w->lstCities->isEnabled());
    const std::string edited = "Radio telescope 2024 west       - 70 48.4 -30 10.1  2400 1 -4.0";
    QCOMPARE(w->Lines()[1], edited);

    w->mnuSave->trigger();
    QVERIFY(!w->SitesChanged);
    QCOMPARE(folder_->Read("asteroid/MultiLoc.Test"), WidenSiteRecord(kOlder) + "\r\n" + edited + "\r\n");
    QVERIFY(prompts_->records().empty());
  }

  // A list as a person's editor leaves it (a byte-order mark, LF line ends, no last line
  // end, blank lines after the last site), with a site east of 180 and a Latin-1 name: opened whole, saved with no change
  // as the same lines; a site at 210 (150 W) edited and confirmed stays at 210.
  void everyWritersListOpensAndSavesAsItWas() {
    const std::string east = "Mauna Kea                        210 31.6  19 49.6  4205 0-10.0";
    const std::string zurich = "Z\xFCrich" + std::string(26, ' ') + "   8 32.5  47 22.7   408 1  1.0";
    folder_->Write("asteroid/MultiLoc.Ed", "\xEF\xBB\xBF" + east + "\n" + zurich);
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->SetFileNameMenu();
    QAction* open = nullptr;
    for (QAction* a : w->mnuFile)
      if (a->text() == "MultiLoc.Ed") open = a;
    QVERIFY(open);
    open->trigger();
    QCOMPARE(w->Lines(), (std::vector<std::string>{east, zurich}));
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w->txtLongitude->text(), QString(" 210"));
    w->cmdEdit->click();
    w->cmdOK->click();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w->Lines()[0], east);
    w->lstCities->setCurrentRow(1);
    QCOMPARE(w->txtCityName->text(), QString::fromUtf8("Z\u00fcrich"));
    w->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/MultiLoc.Ed"), east + "\r\n" + zurich + "\r\n");
    // Blank lines after the last site, as a text editor leaves them, are no entries: the
    // list shows the sites alone, and Exit has nothing to ask.
    folder_->Write("asteroid/MultiLoc.Ed", east + "\r\n" + zurich + "\r\n\r\n  \n\n");
    open->trigger();
    QCOMPARE(w->Lines(), (std::vector<std::string>{east, zurich}));
    QCOMPARE(w->lstCities->count(), 2);
    QVERIFY(prompts_->records().empty());
    w->mnuExit->trigger();
    QVERIFY(prompts_->records().empty());
  }

  // Edit, OK with no change writes a line back as it stands, whatever form its values take
  // (degrees with a fraction or blanks inside, UT+5:45, a height of 123.7 m, minutes of
  // 60.0, which the readers take); a changed name leaves the other columns as they stand;
  // "Reformat all sites" writes every value back with the same value.
  void whatTheReaderTakesIsWrittenBackWithTheSameValue() {
    const std::string rest = "  50 30.0   100 0  1.0";
    const std::vector<std::string> lines = {
        LeftField("Fraction", 32) + " 8.5 30.0" + rest,         // 9.0 degrees, not 9.5
        LeftField("Blanks", 32) + ".9 4 30.0" + rest,           // 0.94 degrees and 30 minutes
        LeftField("Kathmandu", 32) + "  85 19.2  27 42.6  1337 0 5.75",
        LeftField("Height", 32) + "  10  5.0  50 30.0 123.7 0  1.0",
        LeftField("Sixty", 32) + "  10  5.0  50 60.0   100 0  1.0",
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    folder_->Write("asteroid/MultiLoc.Vals", text);
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->SetFileNameMenu();
    for (QAction* a : w->mnuFile)
      if (a->text() == "MultiLoc.Vals") a->trigger();
    QCOMPARE(w->Lines(), lines);
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
      w->lstCities->setCurrentRow(row);
      w->cmdEdit->click();
      w->cmdOK->click();
      QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->last()->text.c_str());
      QCOMPARE(w->Lines()[static_cast<size_t>(row)], lines[static_cast<size_t>(row)]);
    }
    w->lstCities->setCurrentRow(0);
    w->cmdEdit->click();
    w->txtCityName->setText("Renamed");
    w->cmdOK->click();
    QCOMPARE(w->Lines()[0], LeftField("Renamed", 32) + lines[0].substr(32));
    w->cmdReformatAll->click();
    QVERIFY(prompts_->records().empty());
    for (size_t i = 0; i < lines.size(); ++i) {
      const SiteValues before = DecodeSiteRecord(lines[i]), after = DecodeSiteRecord(w->Lines()[i]);
      QVERIFY2(std::fabs(after.longitude - before.longitude) < 1e-9, w->Lines()[i].c_str());
      QVERIFY2(std::fabs(after.latitude - before.latitude) < 1e-9, w->Lines()[i].c_str());
      QCOMPARE(after.height, before.height);
      QCOMPARE(after.localMinusUT, before.localMinusUT);
    }
    QCOMPARE(w->Lines()[0].substr(32, 9), std::string("   9  0.0"));
  }

  void addingChecksTheFields() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[0]->trigger();
    w->cmdAdd->click();
    QVERIFY(!w->EditExisting);
    QCOMPARE(w->txtCityName->text(), QString("Lisbon"));  // a new site starts from the selected one
    w->txtCityName->setText("Nowhere");
    w->txtLatitude->setText("95");
    w->cmdOK->click();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"The degrees of latitude must lie from -90 to 90."});
    QCOMPARE(w->focusWidget(), w->txtLatitude);  // the box refused, for the user to correct
    QVERIFY(w->fraEdit->isEnabled());  // still adding
    QCOMPARE(w->lstCities->count(), 1);
    w->txtLatitude->setText("-5");
    w->txtLatMin->setText("0");
    // Each refusal names its box and gives it the focus: the name, the minutes, the time.
    struct {
      QLineEdit* box;
      const char* text;
      const char* message;
    } cases[] = {{w->txtCityName, " ", "Give the site a name."},
                 {w->txtLongMin, "61", "The minutes of longitude must lie from 0 to 60."},
                 {w->txtTimeZone, "UT+2", "Local time - UT must be a number."}};
    for (const auto& c : cases) {
      const QString was = c.box->text();
      c.box->setText(c.text);
      prompts_->Clear();
      w->cmdOK->click();
      QCOMPARE(prompts_->messages(), std::vector<std::string>{c.message});
      QCOMPARE(w->focusWidget(), c.box);
      c.box->setText(was);
    }
    // The name box holds its 32 columns; a number is taken whole (-123.5 degrees is written
    // as 123 degrees 30.0 minutes west, not cut to -123).
    w->txtCityName->setText(QString(40, 'N'));
    QCOMPARE(w->txtCityName->text(), QString(32, 'N'));
    w->txtCityName->setText("Nowhere");
    w->txtLongitude->setText("-123.5");
    w->txtLongMin->setText("0");
    QCOMPARE(w->txtLongitude->text(), QString("-123.5"));
    w->cmdOK->click();
    QCOMPARE(w->lstCities->count(), 2);
    QCOMPARE(w->lstCities->currentRow(), 1);
    QCOMPARE(w->Lines()[1].substr(0, 7), std::string("Nowhere"));
    QCOMPARE(w->Lines()[1].substr(32, 9), std::string("-123 30.0"));
    QCOMPARE(w->Lines()[1].substr(41, 4), std::string(" - 5"));
    QVERIFY(w->SitesChanged);
  }

  // A line whose field runs into the column left of it is kept as it stands; once another
  // box is changed, OK refuses it, naming that field's box, until its value is typed again.
  void aDamagedFieldKeptAsItStoodIsRefusedNamingItsBox() {
    const std::string damaged = LeftField("Damaged", 32) + "  10130.0  50 30.0   100 0  1.0";
    folder_->Write("asteroid/MultiLoc.Dmg", damaged + "\r\n");
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->SetFileNameMenu();
    for (QAction* a : w->mnuFile)
      if (a->text() == "MultiLoc.Dmg") a->trigger();
    QCOMPARE(w->Lines(), std::vector<std::string>{damaged});
    w->lstCities->setCurrentRow(0);
    w->cmdEdit->click();
    w->txtCityName->setText("Renamed");
    prompts_->Clear();
    w->cmdOK->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    const std::string m = prompts_->messages()[0];
    QVERIFY2(m.rfind("The site: the longitude minutes field holds", 0) == 0, m.c_str());
    QVERIFY2(m.find("\nType that value again.") != std::string::npos, m.c_str());
    QCOMPARE(w->focusWidget(), w->txtLongMin);
    QCOMPARE(w->Lines(), std::vector<std::string>{damaged});
    w->txtLongMin->setText("30");
    w->cmdOK->click();
    QCOMPARE(w->Lines()[0].substr(0, 41), LeftField("Renamed", 32) + "  10 30.0");
  }

  void addingASiteKeepsTheWindowSize() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    QVERIFY(testing::WaitUntilExposed(w));
    w->mnuFile[0]->trigger();
    QApplication::processEvents();
    const QSize before = w->size();
    // Adding shows the OK and Cancel buttons in place of the commands; Cancel and OK
    // bring the commands back. The window stays as it was each time.
    w->cmdAdd->click();
    QApplication::processEvents();
    QCOMPARE(w->size(), before);
    w->cmdCancel->click();
    QApplication::processEvents();
    QCOMPARE(w->size(), before);
    for (int i = 0; i < 3; ++i) {
      w->cmdAdd->click();
      QApplication::processEvents();
      w->txtCityName->setText(QString("Site %1").arg(i));
      w->cmdOK->click();
      QApplication::processEvents();
      QCOMPARE(w->size(), before);
    }
    w->lstCities->setCurrentRow(0);
    w->cmdEdit->click();
    QApplication::processEvents();
    w->cmdCancel->click();
    QApplication::processEvents();
    QCOMPARE(w->size(), before);
    QCOMPARE(w->lstCities->count(), 4);
  }

  void deleteSortAndReformat() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[1]->trigger();
    // Reformat rewrites every line without counting as a change.
    w->cmdReformatAll->click();
    QCOMPARE(w->Lines()[0], WidenSiteRecord(kOlder));
    QVERIFY(!w->SitesChanged);
    // Sorting by longitude: the west one first.
    w->cmdSortByLongitude->click();
    QCOMPARE(w->Lines()[0], kNumbered);
    QVERIFY(w->SitesChanged);
    w->cmdSortByName->click();
    QCOMPARE(w->Lines()[0], WidenSiteRecord(kOlder));
    // Delete asks; Cancel keeps the line, OK removes it and selects the line above.
    w->lstCities->setCurrentRow(1);
    prompts_->AnswerNext(Answer::Cancel);
    w->cmdDelete->click();
    QCOMPARE(w->lstCities->count(), 2);
    QCOMPARE(prompts_->last()->text, "Do you want to delete this site?\n" + kNumbered);
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::Cancel);
    prompts_->AnswerNext(Answer::OK);
    w->cmdDelete->click();
    QCOMPARE(w->lstCities->count(), 1);
    QCOMPARE(w->lstCities->currentRow(), 0);
  }

  void reformatLeavesLinesItWouldChangeAndSaysSo() {
    const std::string rest = "  50 30.0   100 0  1.0";
    const std::string loose = LeftField("Loose", 32) + "  10    5" + rest;
    const std::string signedMinutes = LeftField("Signed", 32) + "  10 -5.0" + rest;  // 9 deg 55' as read
    const std::string signBefore = LeftField("Sign before", 32) + "  10-15.0" + rest;
    const std::string fraction = LeftField("Fraction", 32) + "10.6  5.0" + rest;
    folder_->Write("asteroid/MultiLoc.Signs",
                   loose + "\r\n" + signedMinutes + "\r\n\r\n" + signBefore + "\r\n" + fraction + "\r\n");
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[1]->trigger();
    QCOMPARE(w->SiteFileName, std::string("MultiLoc.Signs"));
    // Opening names the lines with a damaged field once and keeps them for correcting.
    QCOMPARE(w->lstCities->count(), 5);
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{
                 "2 site lines hold damaged fields; they are kept as they stand: edit or delete them:\n"
                 "MultiLoc.Signs, line 2 (Signed): the longitude minutes field holds \" -5.0\", which lies outside 0 "
                 "to 60.\n"
                 "MultiLoc.Signs, line 4 (Sign before): the longitude minutes field holds \"-15.0\", which lies "
                 "outside 0 to 60."});
    prompts_->Clear();
    w->cmdReformatAll->click();
    // Every value as it was: 10.6 degrees and 5.0 minutes are 10 degrees 41.0 minutes.
    const std::string reformatted = LeftField("Loose", 32) + "  10  5.0" + rest;
    const std::string fractionReformatted = LeftField("Fraction", 32) + "  10 41.0" + rest;
    QCOMPARE(w->Lines(), (std::vector<std::string>{reformatted, signedMinutes, "", signBefore, fractionReformatted}));
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{
                 "These sites were left as they stand; edit them to correct them:\n"
                 "MultiLoc.Signs, line 2 (Signed): the longitude minutes field holds \" -5.0\", which lies outside 0 "
                 "to 60.\n"
                 "MultiLoc.Signs, line 4 (Sign before): the longitude minutes field holds \"-15.0\", which lies "
                 "outside 0 to 60."});
    QCOMPARE(prompts_->last()->title, std::string("Reformat all sites"));
    QVERIFY(!w->SitesChanged);
  }

  // A site list holds one byte a letter (Latin-1): a name with a letter beyond it is
  // refused, naming the box, which keeps the focus; nothing is stored (it was once stored
  // with "?" in those letters' places).
  void aNameBeyondLatin1IsRefusedNamingItsBox() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[0]->trigger();
    const struct {
      QString name;
      std::string stored;  // columns 1-32, trimmed (Latin-1 bytes); "" when refused
      const char* letters;
    } cases[] = {
        {QString::fromUtf8("東京 Mitaka"), "", "the letters \"東\", \"京\""},
        {QString::fromUtf8("Sétif"), "S\xE9tif", ""},  // Latin-1 holds it
        {QString::fromUtf8("Observatoire \xF0\x9F\x94\xAD"), "", "the letter \"\xF0\x9F\x94\xAD\""},  // outside the BMP
    };
    for (const auto& c : cases) {
      prompts_->Clear();
      const std::vector<std::string> before = w->Lines();
      w->cmdAdd->click();
      w->txtCityName->setText(c.name);
      w->cmdOK->click();
      if (c.stored.empty()) {
        QCOMPARE(w->Lines(), before);
        QCOMPARE(prompts_->messages().size(), size_t(1));
        const std::string text = prompts_->messages()[0];
        QVERIFY2(text.rfind("The Location box holds \"" + c.name.toStdString() + "\": " + c.letters, 0) == 0,
                 text.c_str());
        QVERIFY2(text.find("The site was not stored.") != std::string::npos, text.c_str());
        QCOMPARE(w->focusWidget(), w->txtCityName);
        QVERIFY(!w->cmdOK->isHidden());  // still editing
        w->cmdCancel->click();
        continue;
      }
      QVERIFY(prompts_->messages().empty());
      const std::string line = w->Lines().back();
      QCOMPARE(line.size(), kSiteRecordLength);
      QCOMPARE(Trim(line.substr(0, 32)), c.stored);
    }
  }

  // A tab or another control character pasted into the Location box is refused naming the
  // box, which keeps the focus, nothing stored: a tab in a name of up to 16 letters was
  // once named as a tab at a column of "the site", as a text editor leaves it, with no box
  // given the focus.
  void aPastedTabOrControlCharacterIsRefusedNamingItsBox() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[0]->trigger();
    const struct {
      QString name;
      const char* named;
    } cases[] = {
        {"Mount\tJohn", "The Location box holds a tab after \"Mount\": "},
        {"Siding Spring\tObservatory", "The Location box holds a tab after \"Siding Spring\": "},
        {QString("Mount") + QChar(0x0B) + "John", "The Location box holds a control character (code 11) after \"Mount\": "},
    };
    for (const auto& c : cases) {
      const std::vector<std::string> before = w->Lines();
      w->cmdAdd->click();
      QVERIFY(testing::PasteInto(w->txtCityName, c.name));
      w->txtLongitude->setText("170");
      w->txtLatitude->setText("-43");
      w->txtLatitude->setFocus();
      prompts_->Clear();
      w->cmdOK->click();
      QCOMPARE(prompts_->messages(),
               std::vector<std::string>{c.named + std::string("no tab, line end or other control character can be "
                                                              "stored in the file.\n\nThe site was not stored.")});
      QCOMPARE(w->Lines(), before);
      QCOMPARE(w->focusWidget(), w->txtCityName);
      QVERIFY(!w->cmdOK->isHidden());  // still editing
      w->cmdCancel->click();
    }
    QVERIFY(!w->SitesChanged);
    // A tab after a name OK would refuse is work typed: leaving asks first, though the name
    // without it is the name shown.
    w->lstCities->setCurrentRow(0);
    w->cmdEdit->click();
    QVERIFY(testing::PasteInto(w->txtCityName, w->txtCityName->text() + "\t"));
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    w->mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QVERIFY(frmEditMultiLocation::Instance());
  }

  void unsavedChangesAreNotDroppedWithoutAQuestion() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[1]->trigger();
    w->cmdSortByLongitude->click();
    // Opening another list: No keeps the list.
    prompts_->AnswerNext(Answer::No);
    w->mnuFile[0]->trigger();
    QCOMPARE(w->SiteFileName, std::string("MultiLoc.Test"));
    QCOMPARE(prompts_->last()->text, std::string("You have changed data, and it has not been saved.\n"
                                                 "Do you wish to load the new file without saving?"));
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
    // Exit: No stays, and so does closing the window by its frame.
    prompts_->AnswerNext(Answer::No);
    w->mnuExit->trigger();
    QVERIFY(frmEditMultiLocation::Instance());
    QCOMPARE(prompts_->last()->text, std::string("You have changed data, and it has not been saved.\n"
                                                 "Do you wish to exit without saving?"));
    prompts_->AnswerNext(Answer::No);
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    QVERIFY(!close.isAccepted());
    // Yes loads the other list; after that Exit asks nothing.
    prompts_->AnswerNext(Answer::Yes);
    w->mnuFile[0]->trigger();
    QCOMPARE(w->SiteFileName, std::string("MultiLoc.B"));
    const size_t asked = prompts_->records().size();
    w->mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), asked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmEditMultiLocation::Instance());
  }

  void saveAsANewExtension() {
    frmEditMultiLocation* w = frmEditMultiLocation::ShowModeless();
    w->mnuFile[0]->trigger();
    prompts_->InputNext(std::string("test"));  // MultiLoc.test exists (names match without regard to case)
    w->mnuSaveAs->trigger();
    QCOMPARE(prompts_->messages().back(), std::string("The file MultiLoc.test exists. Specify a new extension."));
    QCOMPARE(w->SiteFileName, std::string("MultiLoc.B"));
    prompts_->InputNext(std::string("../x"));
    w->mnuSaveAs->trigger();
    QVERIFY(prompts_->messages().back().find("may not contain") != std::string::npos);
    prompts_->InputNext(std::nullopt);  // cancelled
    w->mnuSaveAs->trigger();
    prompts_->InputNext(std::string("  "));
    w->mnuSaveAs->trigger();
    QCOMPARE(w->SiteFileName, std::string("MultiLoc."));
    QCOMPARE(folder_->Read("asteroid/MultiLoc."), folder_->Read("asteroid/MultiLoc.B"));
    QCOMPARE(prompts_->records()[prompts_->records().size() - 1].text,
             std::string("File extension for the new MultiLoc file"));
    QStringList names;
    for (QAction* a : w->mnuMultiLoc->actions()) names << a->text();
    QCOMPARE(names, (QStringList{"MultiLoc.", "MultiLoc.B", "MultiLoc.Test"}));
    // Save before anything was named asks for the extension.
    frmEditMultiLocation::Instance()->SiteFileName.clear();
    prompts_->InputNext(std::string("New"));
    w->mnuSave->trigger();
    QCOMPARE(w->SiteFileName, std::string("MultiLoc.New"));
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestEditMultiLocation)
#include "tst_frmeditmultilocation.moc"
