// The Delta T editor driven without a person: opening, adding, editing and deleting
// entries on both sides, the leap-second date check, the key filter and the editing keys,
// Save and Exit.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "components/deltat.h"
#include "components/deltat_tables.h"
#include "app/windows/frmDeltaT.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

namespace {

// Gathers every row's text in list order, so a whole list can be checked in one QCOMPARE; an empty
// list gives an empty QStringList.
QStringList Items(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// Clearing first makes the typed keys replace the prefilled text instead of adding to it;
// keyClicks sends one key event per character, so the text passes through the field's key filter
// as a user's typing would, unlike setText.
void Type(QLineEdit* e, const QString& text) {
  e->clear();
  QTest::keyClicks(e, text);
}

}  // namespace

// Each test slot builds its own window over a fresh temporary program folder, and reads the
// message boxes the window raised from prompts_, which records them and gives the scripted
// answers.
class TestDeltaTEditor : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs init before every test slot, so no slot sees files or recorded prompts left by
  // another.
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  // Runs after every slot and releases what init made, in the reverse order.
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  // With the sample tables the window opens quietly: the list has as many rows as ReadDeltaTFile
  // gives, the last row is selected and its values fill the edit fields, and the edit frame stays
  // disabled until Add or Edit.
  void opensWithTheTablesAndTheLatestEntriesSelected() {
    folder_->CopyFromSample("DeltaT.dat");
    folder_->CopyFromSample("DeltaTA.dat");
    frmDeltaT w;
    QCOMPARE(w.windowTitle(), QString("delta_T"));
    // With no close button, leaving goes through the Exit menu or Escape, both guarded in
    // exitGuardsUnsavedChanges.
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(w.lstDT->count(), static_cast<int>(ReadDeltaTFile()->size()));
    QCOMPARE(w.lstDT->currentRow(), w.lstDT->count() - 1);
    // A DeltaT item reads year, two spaces, a colon, two spaces, value.
    QCOMPARE(w.lstDT->currentItem()->text(), QString("2023  :  69.17"));
    QCOMPARE(w.txtYearDT->text(), QString("2023"));
    QCOMPARE(w.txtDT->text(), QString("69.17"));
    QCOMPARE(w.lstDT->item(0)->text(), QString("1657  :  44"));
    QCOMPARE(w.lstDTA->item(0)->text(), QString("1972.0  :  10  -0.04"));
    QCOMPARE(w.lstDTA->currentRow(), w.lstDTA->count() - 1);
    QCOMPARE(w.txtYearDTA->text(), QString("2023.0"));
    QCOMPARE(w.txtDTA->text(), QString("37"));
    QCOMPARE(w.txtdUT1->text(), QString("0.01"));
    QCOMPARE(w.lstDT->toolTip(), QString("Table of values of DeltaT for specified years."));
    QVERIFY(!w.fraEditDT->isEnabled());
    QVERIFY(w.cmdOKDT->isHidden());
    // Nothing has changed yet, so the window counts as saved.
    QVERIFY(w.Saved());
    QVERIFY(prompts_->records().empty());
  }

  // The file holds years newest first; the list shows them oldest first, and Save writes newest
  // first again. While an entry is edited, both lists are disabled and all six add, edit and
  // delete buttons are hidden, so only OK or Cancel can end the edit.
  void aNewYearTakesItsSortedPlaceAndIsSavedFirst() {
    folder_->Write("DeltaT.dat", "2004\r\n64.57\r\n2003\r\n64.47\r\n2002\r\n64.3\r\n2001\r\n64.09\r\n2000\r\n63.83\r\n1999\r\n63.47\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.show();
    w.cmdAddDT->click();
    QVERIFY(!w.lstDT->isEnabled());
    QVERIFY(!w.lstDTA->isEnabled());
    QVERIFY(w.fraEditDT->isEnabled());
    QVERIFY(!w.cmdOKDT->isHidden());
    for (QPushButton* b : {w.cmdAddDT, w.cmdEditDT, w.cmdDeleteDT, w.cmdAddDTA, w.cmdEditDTA, w.cmdDeleteDTA})
      QVERIFY(b->isHidden());
    // The fields start from the selected entry.
    QCOMPARE(w.txtYearDT->text(), QString("2004"));
    Type(w.txtYearDT, "2005");
    Type(w.txtDT, "64.69");
    w.cmdOKDT->click();
    QCOMPARE(Items(w.lstDT).last(), QString("2005  :  64.69"));
    // Six years from 1999 to 2004 take rows 0 to 5, so the new 2005 lands on row 6, the last, and
    // stays selected.
    QCOMPARE(w.lstDT->currentRow(), 6);
    QVERIFY(!w.Saved());
    QVERIFY(w.lstDT->isEnabled());
    QVERIFY(w.cmdOKDT->isHidden());
    QVERIFY(!w.cmdAddDT->isHidden());
    w.mnuSave->trigger();
    QVERIFY(w.Saved());
    // rfind with position 0 tests whether the file starts with the text, so only its first two
    // entries are checked.
    QVERIFY(folder_->Read("DeltaT.dat").rfind("2005\r\n64.69\r\n2004\r\n64.57\r\n", 0) == 0);
    // The untouched TAI - UTC table is still written, with the same bytes it was read with.
    QCOMPARE(QString::fromStdString(folder_->Read("DeltaTA.dat")), QString("2017.0\r\n37\r\n0.59\r\n"));
    QVERIFY(prompts_->records().empty());  // Save says nothing
    // After Save, Exit asks nothing.
    w.mnuExit->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(prompts_->records().empty());
  }

  // Typing "2005.5" gives an entry listed under 2005, placed after 2000 by the ordering.
  void aYearWithAFractionIsStoredAsItsWholeYear() {
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    frmDeltaT w;
    prompts_->Clear();  // the missing DeltaTA.dat was reported
    w.cmdAddDT->click();
    Type(w.txtYearDT, "2005.5");
    Type(w.txtDT, "64.7");
    w.cmdOKDT->click();
    QCOMPARE(Items(w.lstDT), (QStringList{"2000  :  63.83", "2005  :  64.7"}));
  }

  // Edit locks the year so that only the value changes. Cancel puts back the selected entry's
  // values and leaves the window counting as saved.
  void editKeepsTheYearAndCancelRestoresTheFields() {
    folder_->Write("DeltaT.dat", "2001\r\n64.09\r\n2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    // Rows are ascending, so row 0 is the year 2000.
    w.lstDT->setCurrentRow(0);
    w.cmdEditDT->click();
    QVERIFY(!w.txtYearDT->isEnabled());
    Type(w.txtDT, "63.9");
    w.cmdCancelDT->click();
    QCOMPARE(w.txtDT->text(), QString("63.83"));
    // isEnabled would be false here because the whole frame is disabled; isEnabledTo checks that
    // the year field itself was enabled again, ready for the next Add.
    QVERIFY(w.txtYearDT->isEnabledTo(w.fraEditDT));
    QVERIFY(!w.fraEditDT->isEnabled());
    QVERIFY(w.Saved());
    w.cmdEditDT->click();
    Type(w.txtDT, "63.9");
    w.cmdOKDT->click();
    // The edited 2000 keeps its row, 0, and its selection.
    QCOMPARE(Items(w.lstDT), (QStringList{"2000  :  63.9", "2001  :  64.09"}));
    QCOMPARE(w.lstDT->currentRow(), 0);
    QVERIFY(!w.Saved());
    // The TAI - UTC side alike: dUT1 is written with two decimals.
    w.cmdEditDTA->click();
    QVERIFY(!w.txtYearDTA->isEnabled());
    Type(w.txtdUT1, "0.6");
    w.cmdOKDTA->click();
    // A dUT1 item is a space and then the value right-aligned to six characters, so "0.6" becomes
    // "0.60" shown as "   0.60" after the TAI - UTC.
    QCOMPARE(Items(w.lstDTA), (QStringList{"2017.0  :  37   0.60"}));
  }

  // The check goes by the text, not the number: "2026.50" equals 2026.5 yet is refused, and so are
  // a whole year and a two-digit year.
  void leapSecondDatesMustBeQuarterDays_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("yyyy.0") << "2026.0" << true;
    QTest::newRow("yyyy.25") << "2026.25" << true;
    QTest::newRow("yyyy.5") << "2026.5" << true;
    QTest::newRow("yyyy.75") << "2026.75" << true;
    QTest::newRow("half year with two decimals") << "2026.50" << false;
    QTest::newRow("whole year") << "2026" << false;
    QTest::newRow("two-digit year") << "26.5" << false;
  }
  // For each data row, one new TAI - UTC entry is offered with valid values, so only the date
  // decides the outcome.
  void leapSecondDatesMustBeQuarterDays() {
    QFETCH(QString, year);
    QFETCH(bool, accepted);
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.cmdAddDTA->click();
    Type(w.txtYearDTA, year);
    Type(w.txtDTA, "38");
    Type(w.txtdUT1, "-0.3");
    w.cmdOKDTA->click();
    if (accepted) {
      QVERIFY(prompts_->records().empty());
      QCOMPARE(w.lstDTA->count(), 2);
      // leftJustified pads the date to eight characters: "2026.25" becomes "2026.25 " and the item
      // reads "2026.25 :  38  -0.30", while "2026.0" gives "2026.0  :  38  -0.30".
      QCOMPARE(w.lstDTA->currentItem()->text(), QString("%1:  38  -0.30").arg(year.leftJustified(8, ' ')));
      QVERIFY(w.cmdOKDTA->isHidden());
    } else {
      // A refusal raises exactly one box and keeps the edit open, with the list unchanged and
      // still disabled.
      QCOMPARE(prompts_->records().size(), size_t(1));
      const auto& r = prompts_->records().front();
      QCOMPARE(r.icon, Icon::Warning);  // the box refused, as every box is
      QCOMPARE(QString::fromStdString(r.text),
               QString("The year is specified incorrectly.\n\n"
                       "The year format must specify the date of insertion of the leap second.\n\n"
                       "For January 1, specify   yyyy.0\nFor April 1, specify   yyyy.25\n"
                       "For July 1, specify   yyyy.5\nFor October 1, specify   yyyy.75"));
      // Still editing.
      QCOMPARE(w.lstDTA->count(), 1);
      QVERIFY(!w.cmdOKDTA->isHidden());
      QVERIFY(!w.lstDTA->isEnabled());
    }
  }

  // OK with an empty value is refused with a message for its side, and the edit stays open until
  // the value is given. Each side has its own wording.
  void okRefusesAnEntryWithAnEmptyValue() {
    folder_->Write("DeltaT.dat", "2023\r\n69.2\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.cmdAddDT->click();
    Type(w.txtYearDT, "2024");
    w.txtDT->clear();
    w.cmdOKDT->click();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"Give both the year and its value of Delta T."});
    QCOMPARE(w.lstDT->count(), 1);
    QVERIFY(!w.cmdOKDT->isHidden());  // still editing
    Type(w.txtDT, "69.1");
    w.cmdOKDT->click();
    QCOMPARE(w.lstDT->count(), 2);
    w.cmdAddDTA->click();
    Type(w.txtYearDTA, "2025.0");
    w.txtDTA->clear();
    w.cmdOKDTA->click();
    // back() is the newest message, because the earlier DeltaT refusal is still recorded.
    QCOMPARE(prompts_->messages().back(), std::string("Give the value of TAI-UTC from that date."));
    QCOMPARE(w.lstDTA->count(), 1);
    // What is saved reads back entry by entry.
    w.cmdCancelDTA->click();
    w.mnuSave->trigger();
    // Only the two DeltaT entries, newest first, reach the file; the refused TAI - UTC entry was
    // cancelled.
    QCOMPARE(QString::fromStdString(folder_->Read("DeltaT.dat")), QString("2024\r\n69.1\r\n2023\r\n69.2\r\n"));
  }

  // A year field out of range does not drop the entry: it stays in the list, and a single warning
  // names the file, the file line (3, where "9e99" stands) and the allowed range.
  void entriesWithoutAYearAreNamedOnOpening() {
    folder_->Write("DeltaT.dat", "2023\r\n69.2\r\n9e99\r\n30\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    QCOMPARE(w.lstDT->count(), 2);  // kept, for the user to correct
    const auto messages = prompts_->messages();
    QCOMPARE(messages.size(), size_t(1));
    // Only the start of the message is compared; QVERIFY2 prints the whole message if it differs.
    QVERIFY2(messages[0].rfind("DeltaT.dat, line 3: the year field holds \"9e99\", which lies outside -9999 to 9999.\n",
                               0) == 0,
             messages[0].c_str());
    QCOMPARE(prompts_->records()[0].icon, Icon::Warning);
  }

  // A table whose fields stand out of place (here one year line too many at the top, which
  // gave 2022.85 s for 1950.5) is shown as it reads, with the line named and what Delta T
  // comes from meanwhile; Save writes nothing until it is put right.
  void aDamagedTableIsToldOnOpeningAndNotSavedAsItIs() {
    const std::string table = "2024\r\n2023\r\n69.17\r\n2022\r\n69.29\r\n";
    folder_->Write("DeltaT.dat", table);
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\nnan\r\n");
    frmDeltaT w;
    // Lines are taken in pairs, year then value, so the extra 2024 shifts every later line. 2023
    // becomes 2024's value, and 69.17 becomes a year.
    QCOMPARE(Items(w.lstDT), (QStringList{"2024  :  2023", "69.17  :  2022"}));
    QCOMPARE(Items(w.lstDTA), (QStringList{"2017.0  :  37    nan"}));
    const auto messages = prompts_->messages();
    QCOMPARE(messages.size(), size_t(1));
    // The faults of both files come in one message, which ends by saying where Delta T comes from
    // until they are corrected.
    QCOMPARE(QString::fromStdString(messages[0]),
             QString("DeltaT.dat, line 3: the year field holds \"69.17\", which is not a whole year.\n"
                     "DeltaTA.dat, line 3: the dUT1 field holds \"nan\", which is not a number.\n"
                     "Until it is corrected the program takes Delta T from its built-in formula and leap-second table "
                     "instead of this table.\nCorrect or delete the entry, then Save."));
    // Clearing the record makes the Save refusal the only message counted.
    prompts_->Clear();
    w.mnuSave->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].rfind("The Delta T tables were not saved:\nDeltaT.dat, line ", 0) == 0);
    // The damaged file keeps exactly its old bytes.
    QCOMPARE(folder_->Read("DeltaT.dat"), table);
  }

  // Add starts from the selected entry's values: OK without a new year once added a second
  // 2023, which Save wrote.
  void aYearAlreadyInTheTableIsRefused() {
    // Add starts from the selected last row, 2023, so OK without a new year is refused with a
    // message quoting the existing line; the edit then stays open for a different year.
    folder_->Write("DeltaT.dat", "2023\r\n69.2\r\n2022\r\n69.3\r\n");
    folder_->Write("DeltaTA.dat", "2016.0\r\n36\r\n0.1\r\n2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.cmdAddDT->click();
    QCOMPARE(w.txtYearDT->text(), QString("2023"));  // the prefilled year, kept
    Type(w.txtDT, "69.1");
    w.cmdOKDT->click();
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The year 2023 is already in the table:\n2023  :  69.2\n"
                                      "To change its values, select it and choose \"Edit selected\"."});
    QCOMPARE(w.lstDT->count(), 2);
    QVERIFY(!w.cmdOKDT->isHidden());  // still editing
    Type(w.txtYearDT, "2024");
    w.cmdOKDT->click();
    // 2024 is added as a third row and stays selected.
    QCOMPARE(w.lstDT->count(), 3);
    w.cmdAddDTA->click();
    QCOMPARE(w.txtYearDTA->text(), QString("2017.0"));
    w.cmdOKDTA->click();
    // The first 40 characters are exactly "The date 2017.0 is already in the table:", so the rest
    // of the message is not compared.
    QCOMPARE(prompts_->messages().back().substr(0, 40), std::string("The date 2017.0 is already in the table:"));
    QCOMPARE(w.lstDTA->count(), 2);
    w.cmdCancelDTA->click();
    // Edit keeps its year and replaces its line.
    w.cmdEditDT->click();
    Type(w.txtDT, "69.3");
    w.cmdOKDT->click();
    QCOMPARE(w.lstDT->count(), 3);
    w.mnuSave->trigger();
    QVERIFY(w.Saved());
    QCOMPARE(QString::fromStdString(folder_->Read("DeltaT.dat")),
             QString("2024\r\n69.3\r\n2023\r\n69.2\r\n2022\r\n69.3\r\n"));
  }

  // The value boxes hold what the table reader accepts, or the entry is refused naming the
  // box (only "+-.0123456789" can be typed).
  void valueBoxesHoldWhatTheReaderAccepts_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("Delta T beyond any") << "txtDT" << "250000"
                                        << "The deltaT box holds \"250000\", which lies outside -100000 to 100000.";
    QTest::newRow("Delta T two points") << "txtDT" << "69.1.2"
                                        << "The deltaT box holds \"69.1.2\", which is not a number.";
    QTest::newRow("Delta T a sign") << "txtDT" << "-" << "The deltaT box holds \"-\", which is not a number.";
    QTest::newRow("year beyond any") << "txtYearDT" << "10000"
                                     << "The Year box holds \"10000\", which lies outside -9999 to 9999.";
    QTest::newRow("TAI-UTC beyond any") << "txtDTA" << "250000"
                                        << "The TAI-UTC box holds \"250000\", which lies outside -100000 to 100000.";
    QTest::newRow("dUT1 beyond 1 s") << "txtdUT1" << "1.5" << "The dUT1 box holds \"1.5\", which lies outside -1 to 1.";
    QTest::newRow("dUT1 empty") << "txtdUT1" << "" << "The dUT1 box holds \"\", which is not a number.";
  }
  // A valid year is typed first, so only the box under test can fail. When that box is txtYearDT,
  // the second Type overwrites the "2024".
  void valueBoxesHoldWhatTheReaderAccepts() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    folder_->Write("DeltaT.dat", "2023\r\n69.2\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    // The DeltaT side covers both its year and its value box; every other name belongs to the TAI
    // - UTC side.
    const bool dt = box == "txtDT" || box == "txtYearDT";
    (dt ? w.cmdAddDT : w.cmdAddDTA)->click();
    Type(dt ? w.txtYearDT : w.txtYearDTA, dt ? "2024" : "2018.0");
    // findChild looks the field up by object name, so it depends on each field's objectName
    // matching the name used in the data.
    Type(w.findChild<QLineEdit*>(box), text);
    (dt ? w.cmdOKDT : w.cmdOKDTA)->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompts_->messages()[0]), message);
    QCOMPARE((dt ? w.lstDT : w.lstDTA)->count(), 1);
    QVERIFY(!(dt ? w.cmdOKDT : w.cmdOKDTA)->isHidden());
  }

  // What the reader accepts opens, and Save with no change writes back the same values:
  // years of five characters (-2000 was saved as -200 with -2000's value), a TAI - UTC of
  // five (37.25 was saved as 7.25), a date of nine ("002017.25" became "002017.2" and
  // was then refused), a dUT1 of four decimals, a year given twice (the later counts).
  void saveWithNoChangeKeepsEveryValue() {
    // The list orders items by their text character by character ('+' before '-' before digits),
    // so "+2000" comes first and "5555" last. Save writes numerically, newest first. Of the two
    // 1700 entries only the later, 21, is kept, and one information box says so.
    folder_->Write("DeltaT.dat", "-2000\r\n46000\r\n+2000\r\n63.829\r\n02001\r\n64.091\r\n-9999\r\n99999\r\n"
                                 "5555\r\n1.9999944\r\n1700\r\n9\r\n1700\r\n21\r\n");
    folder_->Write("DeltaTA.dat", "2016.0\r\n36\r\n-0.1234\r\n002017.25\r\n37.25\r\n0.4\r\n");
    frmDeltaT w;
    QCOMPARE(Items(w.lstDT), (QStringList{"+2000  :  63.829", "-2000  :  46000", "-9999  :  99999", "02001  :  64.091",
                                          "1700  :  21", "5555  :  1.9999944"}));
    QCOMPARE(Items(w.lstDTA), (QStringList{"002017.25 : 37.25   0.40", "2016.0  :  36 -0.1234"}));
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"A year given more than once counts with its later entry; the list shows that "
                                      "entry, and Save writes it alone:\nDeltaT.dat, line 11: the year 1700 is given "
                                      "again on line 13, which counts."});
    QCOMPARE(prompts_->records()[0].icon, Icon::Information);
    w.mnuSave->trigger();
    // Every year keeps its written form (sign, leading zero) and its value's decimals; the DeltaT
    // file comes out newest first.
    QCOMPARE(QString::fromStdString(folder_->Read("DeltaT.dat")),
             QString("5555\r\n1.9999944\r\n02001\r\n64.091\r\n+2000\r\n63.829\r\n1700\r\n21\r\n-2000\r\n46000\r\n"
                     "-9999\r\n99999\r\n"));
    // The TAI - UTC file comes out oldest first; "0.4" is written as "0.40", and "-0.1234" keeps
    // its four decimals.
    QCOMPARE(QString::fromStdString(folder_->Read("DeltaTA.dat")),
             QString("2016.0\r\n36\r\n-0.1234\r\n002017.25\r\n37.25\r\n0.40\r\n"));
    // The tables just written read back with no fault reported.
    QCOMPARE(DeltaTTablesFault(), std::string());
    // A dUT1 typed with more decimals than 2 keeps them; the date keeps its text.
    prompts_->Clear();
    // "002017.25" sorts before "2016.0" by text, so row 0 is the 2017.25 entry.
    w.lstDTA->setCurrentRow(0);
    w.cmdEditDTA->click();
    Type(w.txtdUT1, "0.1234");
    w.cmdOKDTA->click();
    // A dUT1 of six characters fills the six-character column, leaving only the single separating
    // space.
    QCOMPARE(Items(w.lstDTA)[0], QString("002017.25 : 37.25 0.1234"));
    QVERIFY(prompts_->messages().empty());
  }

  // Delete asks first, with Cancel as the default. After a deletion the row before is selected and
  // fills the fields; if the first row was deleted, the new first row is selected; deleting the
  // last entry clears the fields.
  void deleteAsksAndSelectsTheLineBefore() {
    folder_->Write("DeltaT.dat", "2002\r\n64.3\r\n2001\r\n64.09\r\n2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    // Rows are ascending, so row 1 is 2001.
    w.lstDT->setCurrentRow(1);
    // AnswerNext sets the reply the next box will get, so the question can be answered without a
    // person.
    prompts_->AnswerNext(Answer::Cancel);
    w.cmdDeleteDT->click();
    QCOMPARE(w.lstDT->count(), 3);
    const auto& q = prompts_->records().back();
    QCOMPARE(QString::fromStdString(q.text), QString("Do you want to delete this line?\n2001  :  64.09"));
    QCOMPARE(q.icon, Icon::Warning);
    QCOMPARE(q.buttons, Buttons::OKCancel);
    QCOMPARE(q.defaultAnswer, Answer::Cancel);
    QVERIFY(w.Saved());

    prompts_->AnswerNext(Answer::OK);
    w.cmdDeleteDT->click();
    QCOMPARE(Items(w.lstDT), (QStringList{"2000  :  63.83", "2002  :  64.3"}));
    // 2001 was on row 1, so the line before it is 2000 on row 0.
    QCOMPARE(w.lstDT->currentRow(), 0);  // the line before
    QCOMPARE(w.txtYearDT->text(), QString("2000"));
    QVERIFY(!w.Saved());
    // Deleting the first line selects the new first line.
    prompts_->AnswerNext(Answer::OK);
    w.cmdDeleteDT->click();
    QCOMPARE(Items(w.lstDT), (QStringList{"2002  :  64.3"}));
    QCOMPARE(w.lstDT->currentRow(), 0);
    QCOMPARE(w.txtYearDT->text(), QString("2002"));
    // Deleting the only line leaves an empty list.
    prompts_->AnswerNext(Answer::OK);
    w.cmdDeleteDTA->click();
    QCOMPARE(w.lstDTA->count(), 0);
    QVERIFY(w.txtYearDTA->text().isEmpty());
    // With no line selected Delete does nothing.
    size_t asked = prompts_->records().size();
    w.cmdDeleteDTA->click();
    QCOMPARE(prompts_->records().size(), asked);
  }

  // A confirmed deletion leaves unsaved changes, so Exit asks before closing. Answering No keeps
  // the window open, and only Yes closes it without writing anything.
  void exitGuardsUnsavedChanges() {
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.show();
    prompts_->AnswerNext(Answer::OK);
    w.cmdDeleteDT->click();
    prompts_->AnswerNext(Answer::No);
    w.mnuExit->trigger();
    const auto& q = prompts_->records().back();
    QCOMPARE(QString::fromStdString(q.text),
             QString("You have changed data, and it has not been saved.\nDo you wish to exit without saving?"));
    QCOMPARE(q.icon, Icon::Question);
    QCOMPARE(q.buttons, Buttons::YesNo);
    QCOMPARE(q.defaultAnswer, Answer::No);
    QVERIFY(w.isVisible());
    // Escape is no way around the question.
    size_t asked = prompts_->records().size();
    prompts_->AnswerNext(Answer::No);
    QTest::keyClick(w.lstDT, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // Escape raises the same question once more instead of closing the window directly.
    QCOMPARE(prompts_->records().size(), asked + 1);
    prompts_->AnswerNext(Answer::Yes);
    w.mnuExit->trigger();
    QVERIFY(!w.isVisible());
    // Nothing was written.
    QCOMPARE(QString::fromStdString(folder_->Read("DeltaT.dat")), QString("2000\r\n63.83\r\n"));
  }

  // The field's key filter lets through only digits, '.', '-' and '+': from "a6x4.-+,7 e" the
  // letters, the comma and the space are dropped, leaving "64.-+7".
  void onlyNumberCharactersReachTheFields() {
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.show();
    // The window must be exposed before key events are sent to its fields.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cmdAddDT->click();
    Type(w.txtDT, "a6x4.-+,7 e");
    QCOMPARE(w.txtDT->text(), QString("64.-+7"));
    // Backspace and Enter are discarded too.
    QTest::keyClick(w.txtDT, Qt::Key_Backspace);
    // Enter is swallowed by the field rather than reaching the OK button, so the edit stays open.
    QTest::keyClick(w.txtDT, Qt::Key_Return);
    QCOMPARE(w.txtDT->text(), QString("64.-+7"));
    QVERIFY(!w.cmdOKDT->isHidden());  // Enter did not press OK
  }

  // The platform's standard editing keys edit the fields as in every other window: a year
  // copied from one field is pasted into another, a value cut; a text pasted that is no
  // number is refused by OK, naming the field, as a typed one would be.
  void editingKeysEditTheFieldsAndOKChecksWhatWasPasted() {
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.show();
    // The shortcut sequences are sent only after the window has become active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cmdAddDT->click();
    // Add prefilled the year with 2000; the typed 2031 replaces it before being copied.
    Type(w.txtYearDT, "2031");
    QTest::keySequence(w.txtYearDT, QKeySequence::SelectAll);
    QCOMPARE(w.txtYearDT->selectedText(), QString("2031"));
    QTest::keySequence(w.txtYearDT, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QString("2031"));
    w.txtDT->setFocus();
    w.txtDT->selectAll();
    QTest::keySequence(w.txtDT, QKeySequence::Cut);
    QCOMPARE(w.txtDT->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QString("63.83"));
    // Undo after Cut brings the value back, so the field keeps its undo history.
    QTest::keySequence(w.txtDT, QKeySequence::Undo);
    QCOMPARE(w.txtDT->text(), QString("63.83"));
    QApplication::clipboard()->setText("12abc");
    w.txtDT->selectAll();
    // Paste goes around the key filter, so "12abc" lands in the field whole, and it is OK that
    // refuses it.
    QTest::keySequence(w.txtDT, QKeySequence::Paste);
    QCOMPARE(w.txtDT->text(), QString("12abc"));
    w.cmdOKDT->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->messages()[0], std::string("The deltaT box holds \"12abc\", which is not a number."));
    QCOMPARE(w.lstDT->count(), 1);
    QVERIFY(!w.cmdOKDT->isHidden());  // still editing
  }

  void fieldsSelectTheirWholeTextOnFocus() {
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cmdAddDT->click();
    w.txtDT->setFocus();
    // The selection can arrive after focus is given, so the comparison is polled until the window
    // system wait runs out.
    QTRY_COMPARE_WITH_TIMEOUT(w.txtDT->selectedText(), QString("63.83"), testing::kWindowSystemWait);
  }

  // The help files are copied in, so the Help menu opens the window's own topic. The help window
  // is deleted at the end so it does not outlive the test.
  void helpOpensTheWindowsTopic() {
    folder_->CopyFromSample("help");
    folder_->Write("DeltaT.dat", "2000\r\n63.83\r\n");
    folder_->Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
    frmDeltaT w;
    w.mnuHelp->trigger();
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->CurrentTopic(), frmDeltaT::kHelpTopic);
    QVERIFY(CurrentHelpWindow()->toPlainText().contains("Delta T tables"));
    delete CurrentHelpWindow();
  }

  // With neither table present, the window opens with two empty lists and one warning for each
  // file. Save then creates both files: the TAI - UTC table with the one added entry, and the
  // Delta T table empty.
  void missingTablesStartEmptyAndSaveCreatesThem() {
    frmDeltaT w;
    QCOMPARE(w.lstDT->count(), 0);
    QCOMPARE(w.lstDTA->count(), 0);
    auto messages = prompts_->messages();
    QCOMPARE(messages.size(), size_t(2));
    QVERIFY(messages[0].find("DeltaT.dat") != std::string::npos);
    QVERIFY(messages[1].find("DeltaTA.dat") != std::string::npos);
    QCOMPARE(prompts_->records()[0].icon, Icon::Warning);
    w.cmdAddDTA->click();
    Type(w.txtYearDTA, "2017.0");
    Type(w.txtDTA, "37");
    // ".59" is accepted and written back as "0.59".
    Type(w.txtdUT1, ".59");
    w.cmdOKDTA->click();
    w.mnuSave->trigger();
    QCOMPARE(QString::fromStdString(folder_->Read("deltata.dat")), QString("2017.0\r\n37\r\n0.59\r\n"));
    QCOMPARE(QString::fromStdString(folder_->Read("deltat.dat")), QString(""));
  }

 private:
  // Owned by the fixture and remade for each slot in init.
  std::unique_ptr<testing::TempProgramFolder> folder_;
  // Records every box the window raises and supplies the answers scripted with AnswerNext.
  std::unique_ptr<ScriptedPrompts> prompts_;
};

// QTEST_MAIN supplies main, creates the application object and runs each private slot in turn; the
// moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDeltaTEditor)
#include "tst_frmdeltat.moc"
