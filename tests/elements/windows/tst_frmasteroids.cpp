// The element file editor driven without a person, on records of the sample element files:
// the buttons of the main and the user file, showing a record with a completed a, edit,
// add, copy, delete, sort and the import of the sample update files.
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "components/element_record.h"
#include "elements/windows/frmAsteroids.h"
#include "support/pasted_text.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

namespace {

std::vector<ElementRecord> Records(const char* file) {
  std::vector<ElementRecord> r;
  ReadElementFile(ResolvePath(file), r);
  return r;
}

QStringList Entries(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text().simplified();
  return out;
}

}  // namespace

class TestElementEditor : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    folder_->CopyFromSample("asteroid/Asteroid.dat");
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void theMainFileOffersEditAndAddOnly() {
    Project().AsteroidFile = kMainElementFile;
    frmAsteroids w;
    QCOMPARE(HelpTopic(&w), 40011);
    QCOMPARE(w.lstAsteroids->count(), static_cast<int>(Records(kMainElementFile).size()));
    QCOMPARE(w.lstAsteroids->item(0)->text(), QString("     1 Ceres          "));
    for (QPushButton* b : {w.cmdDelete, w.cmdImport, w.cmdImportUpdate, w.cmdSort}) QVERIFY(b->isHidden());
    for (QPushButton* b : {w.cmdEdit, w.cmdAdd, w.cmdExit}) QVERIFY(!b->isHidden());
    QCOMPARE(w.txtName->text(), QString("     1Ceres          "));
    QCOMPARE(w.txtDay->text(), QString("09.00000"));
    QVERIFY(!w.fraEdit->isEnabled());
    QVERIFY(w.cmdOK->isHidden());

    Project().AsteroidFile = kUserElementFile;
    frmAsteroids user;
    for (QPushButton* b : {w.cmdDelete, w.cmdImport, w.cmdImportUpdate, w.cmdSort, w.cmdEdit, w.cmdAdd, w.cmdExit})
      QVERIFY(!user.findChild<QPushButton*>(b->objectName())->isHidden());
    QCOMPARE(Entries(user.lstAsteroids),
             (QStringList{"1 Ceres", "4 Vesta", "10 Hygiea", "704 Interamnia", "134340 Pluto", "426 Hippo"}));
    QVERIFY(prompts_->records().empty());
  }

  void showingARecordCompletesABlankAWithoutChangingTheFile() {
    std::vector<ElementRecord> user = Records(kUserElementFile);
    user[1].Eccentricity = "0.25";
    user[1].SemiMajorAxis = "";
    user[1].PerihelionDistance = "1.5";
    QVERIFY(WriteElementFile(ResolvePath(kUserElementFile), user));
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    Project().AsteroidFile = kUserElementFile;
    frmAsteroids w;
    w.lstAsteroids->setCurrentRow(1);
    QCOMPARE(w.txtA->text(), QString("2.00000000"));
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
    // Saving writes the completed value.
    w.cmdEdit->click();
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Editing);
    QVERIFY(w.fraEdit->isEnabled());
    QVERIFY(!w.lstAsteroids->isEnabled());
    QVERIFY(w.fraControl->isHidden());
    w.cmdOK->click();
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Browsing);
    QCOMPARE(Trim(Records(kUserElementFile)[1].SemiMajorAxis), std::string("2.00000000"));
    QCOMPARE(Records(kUserElementFile)[1].LineEnd, '\r');
  }

  // Edit and OK with no change write the record's text back as it stood (the sample's
  // Ceres holds "20220809.00000 73.531625": the day, then a right-aligned argument of
  // perihelion), with the editor's CR as its line end.
  void editAndOKWithoutAChangeKeepTheText() {
    Project().AsteroidFile = kMainElementFile;
    const std::string before = folder_->Read("asteroid/Asteroid.dat");
    QCOMPARE(before.find("20220809.00000 73.531625"), size_t{39});  // columns 40-63
    frmAsteroids w;
    w.lstAsteroids->setCurrentRow(0);
    w.cmdEdit->click();
    w.cmdOK->click();
    QVERIFY(prompts_->records().empty());
    std::string expected = before;
    expected[kElementRecordLength - 1] = '\r';
    QCOMPARE(folder_->Read("asteroid/Asteroid.dat"), expected);
    QCOMPARE(w.txtE->text(), QString("0.07863576"));
  }

  void addingStartsFromTheRecordShownWithQToComplete() {
    Project().AsteroidFile = kUserElementFile;
    frmAsteroids w;
    w.lstAsteroids->setCurrentRow(2);  // (10) Hygiea
    w.cmdAdd->click();
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Adding);
    QVERIFY(w.txtQ->text().isEmpty());
    w.txtName->setText("  9999Test object");
    w.txtE->setText("0.1");
    w.txtA->setText("2.5");
    w.txtDia->setText("5");
    w.cmdOK->click();
    const std::vector<ElementRecord> user = Records(kUserElementFile);
    QCOMPARE(user.size(), size_t(7));
    QCOMPARE(user.back().Number, std::string("  9999"));
    QCOMPARE(user.back().PerihelionDistance, std::string("2.25000000"));
    QCOMPARE(user.back().Eccentricity, std::string("0.10000000"));
    QCOMPARE(user.back().Diameter, std::string("  5"));
    QCOMPARE(Trim(user.back().MeanAnomaly), Trim(user[2].MeanAnomaly));  // copied from the record shown
    QCOMPARE(w.lstAsteroids->count(), 7);
    QCOMPARE(w.lstAsteroids->currentRow(), 6);
    QCOMPARE(w.lstAsteroids->item(6)->text(), QString("  9999 Test object    "));

    // Cancel leaves the file alone.
    w.cmdAdd->click();
    w.txtName->setText("  8888Other");
    w.cmdCancel->click();
    QCOMPARE(Records(kUserElementFile).size(), size_t(7));
  }

  void anObjectAddedToTheMainFileTakesItsPlaceByNumber() {
    Project().AsteroidFile = kMainElementFile;
    frmAsteroids w;
    w.lstAsteroids->setCurrentRow(0);
    w.cmdAdd->click();
    w.txtName->setText("   433Eros");
    w.cmdOK->click();
    const std::vector<ElementRecord> main = Records(kMainElementFile);
    for (size_t i = 1; i < main.size(); ++i) QVERIFY(Val(main[i - 1].Number) <= Val(main[i].Number));
    const int row = w.lstAsteroids->currentRow();
    QCOMPARE(w.lstAsteroids->item(row)->text(), QString("   433 Eros           "));
    QVERIFY(Val(main[row - 1].Number) < 433 && Val(main[row + 1].Number) > 433);
  }

  void copyDeleteAndSort() {
    Project().AsteroidFile = kUserElementFile;
    frmAsteroids w;
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    // Delete with nothing marked: the same records in the same order.
    w.cmdDelete->click();
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::MarkingDelete);
    QCOMPARE(w.fraAddAsteroid->title(), QString("Mark all the asteroids to be deleted from the User file."));
    QCOMPARE(w.cmdCopyAsteroids->text(), QString("Delete selected Asteroids from USER file - and e&xit"));
    QVERIFY(!w.fraAddAsteroid->isHidden());
    QVERIFY(w.fraControl->isHidden());
    w.cmdCopyAsteroids->click();
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Browsing);
    // Delete Vesta and Pluto.
    w.cmdDelete->click();
    w.lstAsteroidList->item(1)->setCheckState(Qt::Checked);
    w.lstAsteroidList->item(4)->setCheckState(Qt::Checked);
    w.cmdCopyAsteroids->click();
    QCOMPARE(Entries(w.lstAsteroids), (QStringList{"1 Ceres", "10 Hygiea", "704 Interamnia", "426 Hippo"}));
    // Copy (2) Pallas and (1) Ceres, which the file holds already, from the main file.
    w.cmdImport->click();
    QCOMPARE(w.fraAddAsteroid->title(), QString("Mark all the asteroids to be copied to the User file"));
    QCOMPARE(w.lstAsteroidList->count(), static_cast<int>(Records(kMainElementFile).size()));
    w.lstAsteroidList->item(1)->setCheckState(Qt::Checked);
    w.lstAsteroidList->item(0)->setCheckState(Qt::Checked);
    w.cmdCopyAsteroids->click();
    QCOMPARE(Entries(w.lstAsteroids),
             (QStringList{"1 Ceres", "10 Hygiea", "704 Interamnia", "426 Hippo", "1 Ceres", "2 Pallas"}));
    // Sort.
    w.cmdSort->click();
    QCOMPARE(Entries(w.lstAsteroids),
             (QStringList{"1 Ceres", "1 Ceres", "2 Pallas", "10 Hygiea", "426 Hippo", "704 Interamnia"}));
    QVERIFY(prompts_->records().empty());
  }

  void theMarkingModesGiveTheWindowBackItsSize() {
    Project().AsteroidFile = kUserElementFile;
    frmAsteroids w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize browsing = w.size();
    for (QPushButton* start : {w.cmdDelete, w.cmdImport}) {
      start->click();
      QVERIFY(!w.fraAddAsteroid->isHidden());
      // The marking frame may need more room while it is shown ...
      QTRY_VERIFY_WITH_TIMEOUT(w.fraAddAsteroid->height() >= w.fraAddAsteroid->minimumSizeHint().height(),
                               testing::kWindowSystemWait);
      QVERIFY(w.width() >= browsing.width() && w.height() >= browsing.height());
      // ... and the window is as it was once the mode ends.
      w.cmdCopyAsteroids->click();
      QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Browsing);
      QCoreApplication::processEvents();
      QTRY_COMPARE_WITH_TIMEOUT(w.size(), browsing, testing::kWindowSystemWait);
    }
  }

  void importingTheSampleUpdateFiles() {
    Project().AsteroidFile = kUserElementFile;
    PutINIValue("Asteroids", "Astrometry path", "/start/here.oel");
    frmAsteroids w;
    // Cancelled: nothing changes, not even the setting.
    prompts_->ChooseNext(std::nullopt);
    w.cmdImportUpdate->click();
    const ScriptedPrompts::Record* dialog = prompts_->last();
    QCOMPARE(QString::fromStdString(dialog->file.title), QString("Specify file to read updated occultation elements"));
    QCOMPARE(QString::fromStdString(dialog->file.filter),
             QString("Orbital Elements file(*.oel)|*.oel|All files (*.*)|*.*"));
    QCOMPARE(QString::fromStdString(dialog->file.initialPath), QString("/start/here.oel"));
    QCOMPARE(GetINIValue("Asteroids", "Astrometry path"), std::string("/start/here.oel"));

    // (704) Interamnia is in the user file: No appends a second record, Yes replaces.
    const std::string interamnia = testing::SampleData("sources/704.oel").string();
    prompts_->ChooseNext(interamnia);
    prompts_->AnswerNext(Answer::No);
    w.cmdImportUpdate->click();
    QCOMPARE(GetINIValue("Asteroids", "Astrometry path"), interamnia);
    QCOMPARE(QString::fromStdString(prompts_->last()->text),
             QString("Elements for 704 Interamnia exist, for the epoch 2022 Aug 09.00000\n\nDo you want to overwrite "
                     "these elements?"));
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    QCOMPARE(Entries(w.lstAsteroids),
             (QStringList{"1 Ceres", "4 Vesta", "10 Hygiea", "426 Hippo", "704 Interamnia", "704 Interamnia",
                          "134340 Pluto"}));
    std::vector<ElementRecord> user = Records(kUserElementFile);
    QCOMPARE(user[5].SemiMajorAxis, std::string("3.05789389"));
    QCOMPARE(user[5].EpochDay, std::string("       9"));
    QCOMPARE(user[5].LineEnd, '\n');  // the byte of the main-file record it started from

    // Two records now: No to the first, Yes to the second.
    prompts_->ChooseNext(interamnia);
    prompts_->AnswerNext(Answer::No);
    prompts_->AnswerNext(Answer::Yes);
    w.cmdImportUpdate->click();
    QCOMPARE(w.lstAsteroids->count(), 7);

    // 1993 RP is in neither file: added as an unnumbered object, sorted first; it is not
    // taken for another unnumbered object of the file.
    std::vector<ElementRecord> withComet = Records(kUserElementFile);
    withComet.push_back(withComet[0]);
    withComet.back().Number = "     0";
    withComet.back().Name = "c/2020 f3      ";
    QVERIFY(WriteElementFile(ResolvePath(kUserElementFile), withComet));
    prompts_->Clear();
    prompts_->ChooseNext(testing::SampleData("sources/1993_RP.oel").string());
    w.cmdImportUpdate->click();
    QVERIFY(prompts_->messages().empty());
    QCOMPARE(w.lstAsteroids->count(), 9);
    QCOMPARE(w.lstAsteroids->item(0)->text(), QString("     0 1993 rp        "));
    QCOMPARE(w.lstAsteroids->item(1)->text(), QString("     0 c/2020 f3      "));
    QCOMPARE(Records(kUserElementFile)[0].MagnitudeH, std::string("9.42"));
    QCOMPARE(Records(kUserElementFile)[0].LineEnd, '\r');
  }

  // Edit Ceres, Month 13, Dia -5, OK: nothing written, the field named and its box given
  // the focus, the boxes kept for a correction.
  void aBoxOutsideItsRangeIsNamedAndNothingIsWritten() {
    for (const char* file : {kMainElementFile, kUserElementFile}) {
      Project().AsteroidFile = file;
      const std::string name = fs::path(ResolvePath(file)).filename().string();
      const std::string before = folder_->Read("asteroid/" + name);
      frmAsteroids w;
      w.lstAsteroids->setCurrentRow(0);  // (1) Ceres
      w.cmdEdit->click();
      w.txtMonth->setText("13");
      w.txtDia->setText("-5");
      prompts_->Clear();
      w.cmdOK->click();
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QCOMPARE(QString::fromStdString(prompts_->messages()[0]),
               QString("The elements typed: the epoch month field holds \"13\", which lies outside 1 to 12.\n\n"
                       "Nothing was written."));
      QCOMPARE(prompts_->last()->icon, Icon::Warning);
      QCOMPARE(w.focusWidget(), w.txtMonth);
      QCOMPARE(folder_->Read("asteroid/" + name), before);
      QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Editing);
      QCOMPARE(w.txtDia->text(), QString("-5"));
      // Month mended: the diameter is named next; both mended, the record is written.
      w.txtMonth->setText("8");
      w.cmdOK->click();
      QCOMPARE(QString::fromStdString(prompts_->messages().back()),
               QString("The elements typed: the diameter field holds \"-5\", which lies outside 0 to 999.\n\n"
                       "Nothing was written."));
      QCOMPARE(w.focusWidget(), w.txtDia);
      QCOMPARE(folder_->Read("asteroid/" + name), before);
      w.txtDia->setText("939");
      w.cmdOK->click();
      QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Browsing);
      QCOMPARE(Records(file)[0].EpochMonth, std::string("8 "));
    }
  }

  // An element file holds one byte a letter (Latin-1): a name with a letter beyond it is
  // refused naming the box, nothing written; "Muñoz" is kept, one byte for "ñ".
  void aNameBeyondLatin1IsRefusedNamingItsBox() {
    Project().AsteroidFile = kUserElementFile;
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    frmAsteroids w;
    w.lstAsteroids->setCurrentRow(0);
    w.cmdEdit->click();
    const QString name = w.txtName->text();
    w.txtName->setText(name.left(6) + QString::fromUtf8("Łódź"));
    prompts_->Clear();
    w.cmdOK->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The Name box holds", 0) == 0, prompts_->messages()[0].c_str());
    QVERIFY(prompts_->messages()[0].find("Nothing was written.") != std::string::npos);
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Editing);
    QCOMPARE(w.focusWidget(), w.txtName);
    w.txtName->setText(name.left(6) + QString::fromUtf8("Muñoz"));
    w.cmdOK->click();
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Browsing);
    QCOMPARE(Records(kUserElementFile)[0].Name.substr(0, 5), std::string("Mu\xF1oz"));
  }

  // A tab or another control character pasted into the Name or the Equinox box is refused
  // naming the box, nothing written: the tab was once written into the name, and the
  // searches copy the name into the events they write.
  void aPastedTabOrControlCharacterIsRefusedNamingItsBox() {
    Project().AsteroidFile = kUserElementFile;
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    frmAsteroids w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const struct {
      QLineEdit* box;
      QString text;
      const char* named;
    } cases[] = {
        {w.txtName, "Ceres\tX", "The Name box holds a tab after \"Ceres\": "},
        {w.txtName, QString("Ce") + QChar(0x07) + "res", "The Name box holds a control character (code 7) after \"Ce\": "},
        {w.txtEquinox, "2000\t", "The Equinox box holds a tab after \"2000\": "},
    };
    for (const auto& c : cases) {
      w.lstAsteroids->setCurrentRow(0);
      w.cmdEdit->click();
      QVERIFY(testing::PasteInto(c.box, c.text));
      prompts_->Clear();
      w.cmdOK->click();
      QCOMPARE(prompts_->messages(),
               std::vector<std::string>{c.named + std::string("no tab, line end or other control character can be "
                                                              "stored in the file.\n\nNothing was written.")});
      QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
      QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Editing);
      QCOMPARE(w.focusWidget(), c.box);
      w.cmdCancel->click();
    }
  }

  // A damaged element, or a " KEP" line cut after the eccentricity (the record of 704
  // Interamnia would get a blank mean anomaly, perihelion, node and inclination): refused
  // before any question, nothing written.
  void anUpdateWithADamagedElementIsRefused() {
    Project().AsteroidFile = kUserElementFile;
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    const std::string sample = *ReadFile(testing::SampleData("sources/704.oel"));
    const size_t kep = sample.find(" KEP");
    QVERIFY(kep != std::string::npos);
    const size_t kepEnd = sample.find('\n', kep);
    const struct {
      std::string text;
      const char* says;
    } cases[] = {
        {std::string(sample).replace(kep + 27, 14, "           nan"),  // the eccentricity, columns 28-41
         "the eccentricity field holds \"nan\", which is not a number."},
        {std::string(sample).erase(kep + 41, kepEnd - kep - 41),  // cut after "0.155792632656"
         "the inclination field holds \"\", which is missing: the \" KEP\" line ends at column 41, before columns "
         "46-59."},
    };
    for (const auto& c : cases) {
      prompts_->Clear();
      const fs::path update = folder_->Write("damaged.oel", c.text);
      frmAsteroids w;
      prompts_->ChooseNext(update.string());
      w.cmdImportUpdate->click();
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QCOMPARE(prompts_->records().size(), size_t(2));  // the file dialog and the message: no question
      QCOMPARE(QString::fromStdString(prompts_->messages()[0]),
               QString::fromStdString("The elements read from " + DisplayName(update) + ": " + c.says +
                                      "\n\nNo elements will be entered."));
      QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
    }
    // A tab a text editor put for blanks in the magnitude line of an object the main file
    // lacks (its H and G are read from that line; G would lose its minus sign): the line and
    // the tab are named.
    std::string tabbed = sample;
    tabbed.replace(tabbed.find(" MAG       6.280"), 10, " MAG\t   ").replace(tabbed.find("\n704\n") + 1, 3, "99942");
    prompts_->Clear();
    const fs::path update = folder_->Write("tabbed.oel", tabbed);
    frmAsteroids w;
    prompts_->ChooseNext(update.string());
    w.cmdImportUpdate->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompts_->messages()[0]),
             QString::fromStdString(DisplayName(update) + ", line 9 (the \" MAG\" line) holds a tab at column 5: the "
                                    "fields after it are out of their columns, as a text editor leaves them when it "
                                    "puts tabs for blanks.\n\nNo elements will be entered."));
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
  }

  // A user file as a text editor saves it, without the line end of its last record: every
  // object is listed and edited; a save writes the file whole.
  void aUserFileWithoutItsLastLineEndIsListedWhole() {
    const std::string whole = folder_->Read("asteroid/UserAsteroid.dat");
    folder_->Write("asteroid/UserAsteroid.dat", whole.substr(0, whole.size() - 1));
    Project().AsteroidFile = kUserElementFile;
    frmAsteroids w;
    QVERIFY(prompts_->records().empty());
    QCOMPARE(Entries(w.lstAsteroids),
             (QStringList{"1 Ceres", "4 Vesta", "10 Hygiea", "704 Interamnia", "134340 Pluto", "426 Hippo"}));
    w.lstAsteroids->setCurrentRow(5);
    QCOMPARE(w.txtName->text().simplified(), QString("426Hippo"));
    w.cmdEdit->click();
    w.cmdOK->click();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), whole);
  }

  void anUpdateOnAnotherEquinoxIsRefused() {
    Project().AsteroidFile = kUserElementFile;
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    std::string text = *ReadFile(testing::SampleData("sources/704.oel"));
    text.replace(text.find("J2000"), 5, "B1950");
    const fs::path update = folder_->Write("b1950.oel", text);
    frmAsteroids w;
    prompts_->ChooseNext(update.string());
    w.cmdImportUpdate->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompts_->messages()[0]),
             QString("Orbital elements are not on the J2000 equinox.\n\nNo elements will be entered."));
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestElementEditor)
#include "tst_frmasteroids.moc"
