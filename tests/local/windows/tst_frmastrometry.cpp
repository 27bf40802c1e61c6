// The astrometry entry window driven without a person: reading an input file of
// observation lines and decoding them (shift, refused letter codes, the observer's code
// kept), adding positions with the checks, manual entry, saving (placeholder, backup,
// the question before positions are lost), reading existing files, deleting, leaving,
// and the selection window's command that opens it.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/settings.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "common/windows/up_down.h"
#include "display/display_state.h"
#include "display/windows/frmSelectEvent.h"
#include "local/windows/frmAstrometry.h"
#include "support/pasted_text.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

const std::string kLine568 = "00069         C2022 08 04.12345621 09 31.234-20 01 02.34         11.9 V      568";
const std::string kLineG96 = "00069         C2022 08 04.22345 21 09 31.23 +20 01 02.3          12.1 R      G96";
const std::string kLineNoCode = "00069         C2022 08 04.32345 21 09 32.001-20 01 03.00         11.9 V";

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
std::string Item(const QListWidget* l, int row) { return l->item(row)->text().toStdString(); }

}  // namespace

class TestAstrometry : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->Write("asteroid/.keep", "");
    prompts_ = std::make_unique<ScriptedPrompts>();
    w_ = frmAstrometry::Get();
    w_->show();
  }
  void cleanup() {
    frmAstrometry::Unload();
    prompts_.reset();
    folder_.reset();
  }

  void opensInReadModeWithToday() {
    QCOMPARE(w_->windowTitle(), QString("Read Astrometry (or manually enter) and save in TARVEN format"));
    QVERIFY(!(w_->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(w_->isModal());
    QCOMPARE(HelpTopic(w_), frmAstrometry::kHelpTopic);
    const QDate today = QDate::currentDate();
    QCOMPARE(w_->txtYr->text(), QString::number(today.year()));
    QCOMPARE(w_->txtMth->text(), QString::number(today.month()));
    QCOMPARE(w_->txtDay->text(), QString::number(today.day()));
    QVERIFY(w_->optRead->isChecked());
    QVERIFY(w_->txtRecord[1]->isReadOnly());
    QVERIFY(!w_->txtRecord[10]->isReadOnly());
    QCOMPARE(w_->txtRecord[11]->text(), QString("1"));
    QCOMPARE(w_->txtMoveLeft->text(), QString("0"));
    QVERIFY(!w_->cmdSkip->isHidden());
    QVERIFY(tarven::Display().AstrometryUnchanged);
    QCOMPARE(w_->txtAsteroid->maxLength(), 4);
    QCOMPARE(w_->txtPPM->maxLength(), 6);

    w_->optManual->setChecked(true);
    QVERIFY(!w_->txtRecord[1]->isReadOnly());
    QVERIFY(!w_->lstAstrometry->isEnabled());
    QVERIFY(w_->cmdSkip->isHidden());
    QVERIFY(w_->txtMoveLeft->isHidden());
  }

  void readingAFileDecodesItsLinesAndAddsPositions() {
    // No date: refused before anything is read.
    w_->txtDay->clear();
    w_->mnuReadAstrometry->trigger();
    QCOMPARE(prompts_->last()->text, std::string("Please specify the date of the event at the top of the form"));
    QCOMPARE(prompts_->last()->title, std::string("No event date"));
    QVERIFY(tarven::Display().AstrometryUnchanged);

    // An existing asteroid file of the date is listed first; the input file has LF ends.
    const std::string earlier = "69  20220803.50000210000.000-200000.005681            ";
    folder_->Write("asteroid/20220805.ast", earlier + "\r");
    const auto input = folder_->Write("obs/hesperia.txt", kLine568 + "\n" + kLineG96 + "\n" + kLineNoCode + "\n");
    PutINIValue("Asteroids", "Astrometry path", (folder_->path() / "obs").string());
    w_->txtYr->setText("2022");
    w_->txtMth->setText("8");
    w_->txtDay->setText("5");
    prompts_->Clear();
    prompts_->ChooseNext(input.string());
    w_->mnuReadAstrometry->trigger();
    QCOMPARE(prompts_->records()[0].file.title, std::string("Specify file containing astrometry"));
    QCOMPARE(prompts_->records()[0].file.initialPath, (folder_->path() / "obs").string());
    QCOMPARE(w_->lstAsteroid->count(), 1);
    QCOMPARE(Item(w_->lstAsteroid, 0), earlier);
    QCOMPARE(w_->lstAstrometry->count(), 4);  // three lines and the empty rest
    QCOMPARE(w_->InputLines()[0], kLine568 + "\n");
    QCOMPARE(w_->lstAstrometry->item(0)->text().toStdString(), kLine568);
    QCOMPARE(w_->lstAstrometry->currentRow(), 0);
    QCOMPARE(Text(w_->txtRecord[3]), std::string("04.12345"));
    QCOMPARE(Text(w_->txtRecord[7]), std::string("-20"));
    QCOMPARE(Text(w_->txtRecord[10]), std::string("568"));
    QVERIFY(!tarven::Display().AstrometryUnchanged);

    // Added as asteroid: the padded line; the next line is decoded, its letter code refused.
    w_->txtAsteroid->setText("69");
    prompts_->Clear();
    w_->cmdAcceptAsteroid->click();
    QCOMPARE(w_->lstAsteroid->count(), 2);
    QCOMPARE(w_->lstAsteroid->currentRow(), 1);
    QCOMPARE(Item(w_->lstAsteroid, 1), std::string("69  20220804.12345210931.234-200102.345681            "));
    QCOMPARE(w_->lstAstrometry->currentRow(), 1);
    QCOMPARE(prompts_->messages().size(), 1u);
    QVERIFY(prompts_->last()->text.find("\"G96\"") != std::string::npos);
    QCOMPARE(Text(w_->txtRecord[10]), std::string());
    w_->cmdAcceptAsteroid->click();
    QCOMPARE(prompts_->last()->text, std::string("Please specify IAU observatory number"));
    QCOMPARE(w_->lstAsteroid->count(), 2);

    // The observer types the code; a line without a code keeps it.
    w_->txtRecord[10]->setText("413");
    w_->txtRecord[11]->setText("2.5");
    w_->cmdAcceptAsteroid->click();
    QVERIFY(prompts_->last()->text.find("Weight must be") != std::string::npos);
    QCOMPARE(w_->lstAsteroid->count(), 2);
    w_->txtRecord[11]->setText("3");
    w_->cmdAcceptAsteroid->click();
    QCOMPARE(w_->lstAsteroid->count(), 3);
    QCOMPARE(w_->lstAstrometry->currentRow(), 2);
    QCOMPARE(Text(w_->txtRecord[3]), std::string("04.32345"));
    QCOMPARE(Text(w_->txtRecord[10]), std::string("413"));

    // The shift moves every column; Skip steps on, and stops at the last line.
    w_->txtMoveLeft->setText("1");
    QCOMPARE(Text(w_->txtRecord[1]), std::string("C202"));
    w_->txtMoveLeft->setText("0");
    QCOMPARE(Text(w_->txtRecord[1]), std::string("2022"));
    // The shift is held to -9..9 (its box holds two characters), typed or stepped by the arrows.
    w_->txtMoveLeft->setText("9");
    const std::string by9 = Text(w_->txtRecord[1]);
    QVERIFY(by9 != "2022");
    w_->txtMoveLeft->setText("99");
    QCOMPARE(Text(w_->txtRecord[1]), by9);
    w_->UpDownMove->up->click();
    QCOMPARE(w_->txtMoveLeft->text(), QString("9"));
    w_->txtMoveLeft->setText("-9");
    w_->UpDownMove->down->click();
    QCOMPARE(w_->txtMoveLeft->text(), QString("-9"));
    w_->UpDownMove->up->click();
    QCOMPARE(w_->txtMoveLeft->text(), QString("-8"));
    w_->txtMoveLeft->setText("0");
    QCOMPARE(Text(w_->txtRecord[1]), std::string("2022"));
    w_->cmdSkip->click();
    w_->cmdSkip->click();
    QCOMPARE(w_->lstAstrometry->currentRow(), 3);

    // Star positions need a star number; "?" stands for a star outside the PPM.
    w_->lstAstrometry->setCurrentRow(0);
    w_->cmdAcceptStar->click();
    QCOMPARE(prompts_->last()->title, std::string("No star number"));
    w_->txtPPM->setText("?");
    w_->cmdAcceptStar->click();
    QCOMPARE(w_->lstStar->count(), 1);
    QCOMPARE(Item(w_->lstStar, 0), std::string("?     20220804.12345210931.234-200102.345683            "));
  }

  void manualEntryPadsTheBoxes() {
    w_->optManual->setChecked(true);
    w_->txtAsteroid->setText("69");
    const char* values[] = {"2022", "8", "4.5", "21", "9", "31", "-0", "30", "1", "568", "1"};
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(values[i - 1]);
    w_->cmdAcceptAsteroid->click();
    QCOMPARE(Text(w_->txtRecord[2]), std::string("8 "));
    QCOMPARE(Item(w_->lstAsteroid, 0), std::string("69  20228 4.5     219 31    -0 301    5681            "));
    QVERIFY(prompts_->records().empty());
  }

  void manualEntryRefusesBoxesOutOfRange() {
    StartManualEntry();
    const char* good[] = {"2022", "8", "04.50000", "21", "09", "31.000", "-20", "01", "02.00", "568", "1"};
    const struct {
      int box;
      const char* value;
      const char* name;
    } cases[] = {
        {1, "abcd", "The year"},        {1, "9e99", "The year"},         {2, "13", "The month"},
        {3, "99.99999", "The day"},     {4, "25", "The RA hours"},       {5, "61", "The RA minutes"},
        {6, "-1", "The RA seconds"},    {7, "+95", "The Dec degrees"},   {9, "1e99", "The Dec seconds"},
    };
    for (const auto& c : cases) {
      for (QPushButton* add : {w_->cmdAcceptAsteroid, w_->cmdAcceptStar}) {
        for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(good[i - 1]);
        w_->txtRecord[c.box]->setText(c.value);
        prompts_->Clear();
        add->click();
        QCOMPARE(prompts_->messages().size(), 1u);
        const std::string& text = prompts_->last()->text;
        QVERIFY2(text.rfind(std::string(c.name) + " \"" + c.value + "\"", 0) == 0, text.c_str());
        QCOMPARE(prompts_->last()->title, std::string("Observation details"));
        QCOMPARE(prompts_->last()->icon, Icon::Warning);
        QCOMPARE(w_->focusWidget(), w_->txtRecord[c.box]);
        QCOMPARE(Text(w_->txtRecord[c.box]), std::string(c.value));  // left for the user to correct
      }
    }
    // A number with a letter beyond Latin-1 would be stored with "?" in its place, which in
    // the star number box means a star that is not a PPM star: refused, naming the box.
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(good[i - 1]);
    w_->txtPPM->setText(QString::fromUtf8("€"));
    prompts_->Clear();
    w_->cmdAcceptStar->click();
    QCOMPARE(prompts_->messages().size(), 1u);
    QVERIFY2(prompts_->messages()[0].rfind("The PPM star number box holds \"€\"", 0) == 0, prompts_->messages()[0].c_str());
    QCOMPARE(w_->focusWidget(), w_->txtPPM);
    w_->txtPPM->setText("123456");
    QCOMPARE(w_->lstAsteroid->count(), 0);
    QCOMPARE(w_->lstStar->count(), 0);
    // Saving writes no position: the asteroid file is not made, the star file holds only
    // its placeholder.
    w_->mnuSave->trigger();
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "20220805.ast"));
    QCOMPARE(folder_->Read("asteroid/20220805.str"), "123456" + std::string(50, ' ') + "\r");

    // The same refusal on reading a file: the line, the file and the field are named.
    const std::string sound = "69  20220803.50000210000.000-200000.005681            ";
    std::string damaged = sound;
    damaged.replace(8, 2, "13");
    folder_->Write("asteroid/20220805.ast", sound + "\r" + damaged + "\r");
    prompts_->Clear();
    prompts_->ChooseNext((folder_->path() / "asteroid" / "20220805.ast").string());
    w_->mnuReadExisting->trigger();
    QCOMPARE(prompts_->messages().size(), 1u);
    const std::string text = prompts_->messages()[0];
    QVERIFY2(text.find("Line 2 of the astrometry file") != std::string::npos, text.c_str());
    QVERIFY2(text.find("20220805.ast: The month \"13\"") != std::string::npos, text.c_str());
    QVERIFY2(text.find("Delete a line with a field out of range") != std::string::npos, text.c_str());

    // A line with a tab a text editor put for blanks is named by its tab, with its own
    // advice; one with blanks after its columns by those blanks.
    std::string tabbed = sound;
    tabbed.replace(4, 4, "\t");  // the year, as if typed after a tab
    folder_->Write("asteroid/20220805.ast", sound + "\r" + tabbed + "\r" + sound + "   \r");
    prompts_->Clear();
    prompts_->ChooseNext((folder_->path() / "asteroid" / "20220805.ast").string());
    w_->mnuReadExisting->trigger();
    QCOMPARE(prompts_->messages().size(), 1u);
    QCOMPARE(QString::fromStdString(prompts_->messages()[0]),
             QString::fromStdString("Line 2 of the astrometry file " +
                                    DisplayName(folder_->path() / "asteroid" / "20220805.ast") +
                                    " holds a tab at column 5: the fields after it are out of their columns, as a "
                                    "text editor leaves them when it puts tabs for blanks.\n\nDelete a line that "
                                    "holds a tab and enter its position again."));
    QCOMPARE(w_->lstAsteroid->count(), 3);
  }

  // The number boxes of the event are read as one whole number or refused, named and given
  // the focus, before anything is added or saved: "12abc" was written into the star line
  // and read back as star 12.
  void numberBoxesThatAreNoWholeNumberAreRefused() {
    StartManualEntry();
    const char* good[] = {"2022", "8", "04.50000", "21", "09", "31.000", "-20", "01", "02.00", "568", "1"};
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(good[i - 1]);
    const struct {
      QLineEdit* box;
      const char* value;
      QPushButton* add;
      const char* message;
    } cases[] = {
        {w_->txtAsteroid, "12ab", w_->cmdAcceptAsteroid,
         "The asteroid number box holds \"12ab\", which is not an asteroid number: a whole number from 1 to 9999."},
        {w_->txtAsteroid, "6.9", w_->cmdAcceptAsteroid,
         "The asteroid number box holds \"6.9\", which is not an asteroid number: a whole number from 1 to 9999."},
        {w_->txtPPM, "12abc", w_->cmdAcceptStar,
         "The PPM star number box holds \"12abc\", which is not a PPM star number: a whole number from 1 to 999999, "
         "or \"?\" for a star not in the PPM."},
    };
    for (const auto& c : cases) {
      StartManualEntry();
      c.box->setText(c.value);
      prompts_->Clear();
      c.add->click();
      QCOMPARE(prompts_->messages(), std::vector<std::string>{c.message});
      QCOMPARE(w_->focusWidget(), c.box);
      QCOMPARE(c.box->text(), QString(c.value));
    }
    QCOMPARE(w_->lstAsteroid->count(), 0);
    QCOMPARE(w_->lstStar->count(), 0);
    // Save with no star position writes the star number box into the placeholder line:
    // refused the same way, nothing written; blank and "?" are written.
    w_->txtPPM->setText("12abc");
    prompts_->Clear();
    w_->mnuSave->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The PPM star number box holds \"12abc\"", 0) == 0,
             prompts_->messages()[0].c_str());
    QVERIFY(prompts_->messages()[0].find("Nothing was saved.") != std::string::npos);
    QCOMPARE(w_->focusWidget(), static_cast<QWidget*>(w_->txtPPM));
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "20220805.str"));
    w_->txtPPM->setText("?");
    w_->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/20220805.str"), "?" + std::string(55, ' ') + "\r");
  }

  // A tab or another control character pasted into a number box is named as such, the box
  // given the focus, nothing added or saved (a position box holds one number, blanks around
  // it aside, or is refused as one that holds none).
  void aPastedTabOrControlCharacterIsRefusedNamingItsBox() {
    StartManualEntry();
    const char* good[] = {"2022", "8", "04.50000", "21", "09", "31.000", "-20", "01", "02.00", "568", "1"};
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(good[i - 1]);
    const std::string end = ": no tab, line end or other control character can be stored in the file.\n\n";
    const struct {
      QLineEdit* box;
      QString text;
      QPushButton* add;
      std::string message;
    } cases[] = {
        {w_->txtAsteroid, "6\t9", w_->cmdAcceptAsteroid,
         "The asteroid number box holds a tab after \"6\"" + end + "The observation was not accepted."},
        {w_->txtPPM, QString("12") + QChar(0x1F), w_->cmdAcceptStar,
         "The PPM star number box holds a control character (code 31) after \"12\"" + end +
             "The observation was not accepted."},
        {w_->txtPPM, "\t12345", nullptr, "The PPM star number box holds a tab at its start" + end + "Nothing was saved."},
    };
    for (const auto& c : cases) {
      QVERIFY(testing::PasteInto(c.box, c.text));
      prompts_->Clear();
      if (c.add)
        c.add->click();
      else
        w_->mnuSave->trigger();
      QCOMPARE(prompts_->messages(), std::vector<std::string>{c.message});
      QCOMPARE(w_->focusWidget(), c.box);
      QCOMPARE(c.box->text(), c.text);
    }
    QCOMPARE(w_->lstAsteroid->count(), 0);
    QCOMPARE(w_->lstStar->count(), 0);
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "20220805.str"));
  }

  void savingKeepsWhatItReplaces() {
    StartManualEntry();
    const char* values[] = {"2022", "8", "04.50000", "21", "09", "31.000", "-20", "01", "02.00", "568", "1"};
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(values[i - 1]);
    w_->cmdAcceptAsteroid->click();
    w_->mnuSave->trigger();
    ExpectSaved({"asteroid/20220805.ast: written, 1 asteroid position.",
                 "asteroid/20220805.str: written, no star position."});
    const std::string line = Item(w_->lstAsteroid, 0);
    QCOMPARE(folder_->Read("asteroid/20220805.ast"), line + "\r");
    QCOMPARE(folder_->Read("asteroid/20220805.str"), "123456" + std::string(50, ' ') + "\r");

    // Another window session types positions for the same date without reading the
    // file: saving asks before the file's position is lost, and No leaves it.
    frmAstrometry::Unload();
    w_ = frmAstrometry::Get();
    StartManualEntry();
    values[2] = "04.60000";
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(values[i - 1]);
    w_->cmdAcceptAsteroid->click();
    prompts_->AnswerNext(Answer::No);
    w_->mnuSave->trigger();
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::Question);
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
    QVERIFY(prompts_->last()->text.find(line) != std::string::npos);
    QCOMPARE(folder_->Read("asteroid/20220805.ast"), line + "\r");
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/20220805.ast"), Item(w_->lstAsteroid, 0) + "\r");
    QCOMPARE(folder_->Read("asteroid/20220805.ast.bak"), line + "\r");
    QVERIFY(prompts_->QueuesEmpty());

    // Reading the files back: the date from the name, the placeholder not listed.
    frmAstrometry::Unload();
    w_ = frmAstrometry::Get();
    prompts_->ChooseNext((folder_->path() / "asteroid" / "20220805.str").string());
    w_->mnuReadExisting->trigger();
    QCOMPARE(prompts_->last()->file.filter,
             std::string("Astrometric files (*.ast;*.str)|*.ast;*.str|Asteroid files (*.ast)|*.ast|Star files "
                         "(*.str)|*.str|All files (*.*)|*.*"));
    QCOMPARE(w_->txtYr->text(), QString("2022"));
    QCOMPARE(w_->txtMth->text(), QString("08"));
    QCOMPARE(w_->txtDay->text(), QString("05"));
    QCOMPARE(w_->lstAsteroid->count(), 1);
    QCOMPARE(w_->lstStar->count(), 0);
    QCOMPARE(w_->AstrometryFileBase, (folder_->path() / "asteroid" / "20220805").string());
    QVERIFY(tarven::Display().AstrometryUnchanged);  // reading existing files changes nothing

    // Deleting on purpose is not a loss: no question when saving.
    prompts_->AnswerNext(Answer::Cancel);
    w_->cmdDeleteAsteroid->click();
    QCOMPARE(w_->lstAsteroid->count(), 1);
    QCOMPARE(prompts_->last()->title, std::string("Delete asteroid position"));
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::Cancel);
    prompts_->AnswerNext(Answer::OK);
    w_->cmdDeleteAsteroid->click();
    QCOMPARE(w_->lstAsteroid->count(), 0);
    QCOMPARE(w_->lstAsteroid->currentRow(), -1);
    w_->txtAsteroid->setText("69");
    values[2] = "04.70000";
    w_->optManual->setChecked(true);
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(values[i - 1]);
    w_->cmdAcceptAsteroid->click();
    prompts_->Clear();
    w_->mnuSave->trigger();
    ExpectSaved({"asteroid/20220805.ast: written, 1 asteroid position."});
    QCOMPARE(folder_->Read("asteroid/20220805.ast"), Item(w_->lstAsteroid, 0) + "\r");
  }

  // Files the reader accepts, as this program and as a text editor leave them, open in
  // the window and Save with no change writes the same positions back (in the program's
  // form: every line whole, a carriage return after it), into the files of the event's
  // date; the star number of a file without star positions is kept.
  void savingWhatWasReadWritesItBack() {
    const std::string a1 = "69  20220803.50000210000.000-200000.005681            ";
    const std::string a2 = "69  20220804.50000210001.000-200000.005682 0.123-0.456";
    const std::string s1 = "123456" + a1.substr(4);
    struct {
      const char* what;
      std::string ast, str;
      std::vector<std::string> asteroid, star;
      const char* ppm;  // the star number box after reading
    } cases[] = {
        {"the program's files", a1 + "\r" + a2 + "\r", s1 + "\r", {a1, a2}, {s1}, ""},
        {"LF, trimmed lines, a byte-order mark, no last line end",
         std::string(kByteOrderMark) + TrimRight(a1) + "\n" + a2, TrimRight(s1) + "\n\n", {a1, a2}, {s1}, ""},
        {"a star file without positions", a2 + "\r\n", "654321\r\n", {a2}, {}, "654321"},
        {"its placeholder of a star outside the PPM, trimmed", a2, "?", {a2}, {}, "?"},
    };
    for (const auto& c : cases) {
      frmAstrometry::Unload();
      folder_.reset();
      folder_ = std::make_unique<testing::TempProgramFolder>();
      w_ = frmAstrometry::Get();
      w_->show();
      folder_->Write("asteroid/20220805.ast", c.ast);
      folder_->Write("asteroid/20220805.str", c.str);
      prompts_->Clear();
      prompts_->ChooseNext((folder_->path() / "asteroid" / "20220805.ast").string());
      w_->mnuReadExisting->trigger();
      QVERIFY2(prompts_->messages().empty(), c.what);
      QCOMPARE(static_cast<size_t>(w_->lstAsteroid->count()), c.asteroid.size());
      QCOMPARE(static_cast<size_t>(w_->lstStar->count()), c.star.size());
      if (*c.ppm) QCOMPARE(Text(w_->txtPPM), std::string(c.ppm));
      w_->mnuSave->trigger();
      const std::string expectedStar = c.star.empty() ? LeftField(c.ppm, 56) + "\r" : JoinLines(c.star, "\r");
      QCOMPARE(folder_->Read("asteroid/20220805.ast"), JoinLines(c.asteroid, "\r"));
      QCOMPARE(folder_->Read("asteroid/20220805.str"), expectedStar);
      ExpectSaved({(c.ast == JoinLines(c.asteroid, "\r") ? "asteroid/20220805.ast: unchanged, "
                                                          : "asteroid/20220805.ast: written, ") +
                   std::to_string(c.asteroid.size()) + " asteroid position"});
    }
  }

  // Save names the files by the event date of the boxes, which start at today's date, and
  // says which they are.
  void savingSaysWhichFilesItWrote() {
    StartManualEntry();
    w_->txtYr->setText("2026");
    w_->txtMth->setText("12");
    w_->txtDay->setText("15");
    prompts_->Clear();
    w_->mnuSave->trigger();
    QCOMPARE(prompts_->messages().size(), 1u);
    const std::string text = prompts_->last()->text;
    QVERIFY2(text.find("Astrometry of the event of 2026 Dec 15:") == 0, text.c_str());
    QVERIFY2(text.find("asteroid/20261215.ast: not written, as there is no asteroid position to save.") !=
                 std::string::npos, text.c_str());
    QVERIFY2(text.find("asteroid/20261215.str: written, no star position.") != std::string::npos, text.c_str());
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "20261215.ast"));
    QCOMPARE(folder_->Read("asteroid/20261215.str"), "123456" + std::string(50, ' ') + "\r");
  }

  void leavingAsksWhatToDo() {
    prompts_->AnswerNext(Answer::No);
    w_->mnuExit->trigger();
    QCOMPARE(prompts_->last()->text, std::string("Do you want to exit?"));
    QVERIFY(w_->isVisible());
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuExit->trigger();
    QVERIFY(!w_->isVisible());

    // After a run over the event file the window asks to save even without additions;
    // Yes saves (here refused: no date), so the window stays.
    w_->show();
    tarven::Display().AstrometryUnchanged = false;
    w_->txtDay->clear();
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuExit->trigger();
    QCOMPARE(prompts_->records()[2].title, std::string("Save on exit"));
    QCOMPARE(prompts_->last()->title, std::string("No event date"));
    QVERIFY(w_->isVisible());
    prompts_->AnswerNext(Answer::Cancel);
    w_->mnuExit->trigger();
    QVERIFY(w_->isVisible());
    prompts_->AnswerNext(Answer::No);
    w_->reject();  // Escape
    QVERIFY(!w_->isVisible());
    QVERIFY(prompts_->QueuesEmpty());
    // At the end of the program the hidden window closes without a question.
    const size_t asked = prompts_->records().size();
    QVERIFY(w_->close());
    QCOMPARE(prompts_->records().size(), asked);
  }

  void leavingRightAfterASaveDoesNotAskToSave() {
    StartManualEntry();
    const char* values[] = {"2022", "8", "04.50000", "21", "09", "31.000", "-20", "01", "02.00", "568", "1"};
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(values[i - 1]);
    w_->cmdAcceptAsteroid->click();
    w_->mnuSave->trigger();
    ExpectSaved({"asteroid/20220805.ast: written"});
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    w_->mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), 1u);
    QCOMPARE(prompts_->last()->title, std::string("Exit"));
    QVERIFY(w_->isVisible());
    // Every change after the save asks again: a position deleted, a position added.
    prompts_->AnswerNext(Answer::OK);
    w_->cmdDeleteAsteroid->click();
    prompts_->AnswerNext(Answer::Cancel);
    w_->mnuExit->trigger();
    QCOMPARE(prompts_->last()->title, std::string("Save on exit"));
    w_->mnuSave->trigger();
    for (int i = 1; i <= 11; ++i) w_->txtRecord[i]->setText(values[i - 1]);
    w_->cmdAcceptStar->click();
    prompts_->AnswerNext(Answer::Cancel);
    w_->mnuExit->trigger();
    QCOMPARE(prompts_->last()->title, std::string("Save on exit"));
    // A save that is refused (no date) leaves the question for the next exit.
    w_->txtDay->clear();
    w_->mnuSave->trigger();
    QCOMPARE(prompts_->last()->title, std::string("No event date"));
    prompts_->AnswerNext(Answer::Cancel);
    w_->mnuExit->trigger();
    QCOMPARE(prompts_->last()->title, std::string("Save on exit"));
    QVERIFY(prompts_->QueuesEmpty());
  }

  void selectionWindowOpensItModally() {
    frmAstrometry::Unload();
    frmSelectEvent select;
    select.show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
      frmAstrometry* w = frmAstrometry::Instance();
      seen = w && w->isVisible() && QApplication::activeModalWidget() == w;
      prompts_->AnswerNext(Answer::Yes);
      if (w) w->mnuExit->trigger();
    });
    select.cmdEnterAstrometry->click();
    QVERIFY(seen);
    QVERIFY(!frmAstrometry::Instance()->isVisible());
    w_ = frmAstrometry::Get();
  }

 private:
  // Manual entry of positions of 2022 August 5: asteroid 69, star 123456.
  // The one message after a save: the event's date and each file named with what was done.
  void ExpectSaved(std::initializer_list<std::string> parts) {
    QCOMPARE(prompts_->messages().size(), 1u);
    QCOMPARE(prompts_->last()->title, std::string("Save astrometry"));
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    const std::string& text = prompts_->last()->text;
    QVERIFY2(text.find("Astrometry of the event of 2022 Aug 5:") == 0, text.c_str());
    for (const std::string& part : parts) QVERIFY2(text.find(part) != std::string::npos, (part + "\n" + text).c_str());
  }

  void StartManualEntry() {
    w_->optManual->setChecked(true);
    w_->txtYr->setText("2022");
    w_->txtMth->setText("8");
    w_->txtDay->setText("5");
    w_->txtAsteroid->setText("69");
    w_->txtPPM->setText("123456");
  }

  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  frmAstrometry* w_ = nullptr;
};

QTEST_MAIN(TestAstrometry)
#include "tst_frmastrometry.moc"
