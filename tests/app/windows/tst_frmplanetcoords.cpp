// The planet coordinate window driven without a person: the range, the buttons' dates and
// colours, generating a block after the confirmation, help, and the main window's menu.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "app/windows/frmMain.h"
#include "app/windows/frmPlanetCoords.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "components/planet_coordinates.h"
#include "support/de405_reference.h"
#include "support/quiet_environment.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

// Builds block `block` from the sample DE405 data and ends the whole test run with the reason if
// that fails. Every caller can therefore rely on getting the bytes of a whole block, which
// coloursShowMissingValidAndInvalidFiles then cuts one byte short.
std::string ValidBlock(int block) {
  std::string bytes, why;
  if (!BuildPlanetCoordinateBlock(block, &testing::SampleDE405(), bytes, &why)) qFatal("%s", why.c_str());
  return bytes;
}

}  // namespace

class TestPlanetCoords : public QObject {
  Q_OBJECT
 private slots:
  // Each test gets an empty program folder of its own, so files written in one test never reach
  // the next. The prompts each test reads back from prompts_->records() also start empty.
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  void cleanup() {
    // Some tests leave the window open, such as everyShowingLooksAtTheFolderAgain. Deleting it
    // here keeps the next test from finding it through Current() or ShowModeless().
    if (frmPlanetCoords::Current()) delete frmPlanetCoords::Current();
    prompts_.reset();
    folder_.reset();
  }

  void withoutFilesEveryButtonIsRed() {
    frmPlanetCoords w;
    QCOMPARE(w.windowTitle(), QString("Planetary coordinates - for numerical integration of asteroid orbits"));
    QVERIFY(w.Label1->text().startsWith("The integration of orbits requires files containing the coordinates"));
    QVERIFY(w.Label1->text().endsWith("The current range of dates covered by these files is:"));
    QCOMPARE(w.Label2->text(), QString("Click to generate planet coordinates for the following dates:"));
    // No file: the range (JD 4000000 to 10000) holds no date; the label says so rather
    // than show those two numbers as dates.
    QCOMPARE(w.lblRange->text(), QString("No planet coordinate files are present"));
    // Each with an access letter of its own.
    const QStringList captions = {
        "&1831 Jul 02    to    1858 Nov 17", "1&858 Nov 17    to    1886 Apr 04", "188&6 Apr 04    to    1913 Aug 21",
        "1&913 Aug 21    to    1941 Jan 06", "19&41 Jan 06    to    1968 May 24", "1968 &May 24    to    1995 Oct 10",
        "199&5 Oct 10    to    2023 Feb 25", "&2023 Feb 25    to    2050 Jul 13", "2&050 Jul 13    to    2077 Nov 28",
        "20&77 Nov 28    to    2105 Apr 16"};
    // Button i stands for block 239+i; for example cmd241[5] is block 244, file
    // planets/2440000.xyz. Its colour is checked twice: once as stored in BackColour and once as
    // drawn in the palette, so the two must agree.
    for (int i = 0; i < 10; ++i) {
      QCOMPARE(w.cmd241[i]->objectName(), QString("cmd241(%1)").arg(i));
      QCOMPARE(w.cmd241[i]->text(), captions[i]);
      QCOMPARE(w.BackColour(i), QColor(240, 150, 150));
      QCOMPARE(w.cmd241[i]->palette().color(QPalette::Button), QColor(240, 150, 150));
    }
    // Opening the window and finding no files raises no question or message.
    QVERIFY(prompts_->records().empty());
  }

  void coloursShowMissingValidAndInvalidFiles() {
    // A whole block 244, which is button 5, and so green.
    folder_->Write("planets/2440000.xyz", ValidBlock(244));
    // Block 246 one byte short, which is button 7: yellow, and its tooltip gives the size found.
    folder_->Write("planets/2460000.xyz", ValidBlock(246).substr(0, 119999));
    // Block 247 has the full length but only zero bytes. It still shows yellow, so a file of the
    // right size can still count as invalid.
    folder_->Write("planets/2470000.xyz", std::string(120000, '\0'));
    frmPlanetCoords w;
    // Blocks 244 to 247 are present (a gap would not show here).
    QCOMPARE(w.lblRange->text(), QString("1968 May 24    to    2077 Nov 28"));
    const QColor red(240, 150, 150), green(150, 240, 150), yellow(250, 250, 50);
    const QColor expected[10] = {red, red, red, red, red, green, red, yellow, yellow, red};
    for (int i = 0; i < 10; ++i) QCOMPARE(w.BackColour(i), expected[i]);
    QVERIFY(w.cmd241[7]->toolTip().contains("119999 bytes"));
  }

  void aClickAsksAndGeneratesTheBlock() {
    frmPlanetCoords w;
    w.show();
    // The answer is queued before the click because the question is asked inside the click's
    // handling.
    prompts_->AnswerNext(Answer::Cancel);
    w.cmd241[9]->click();
    QCOMPARE(prompts_->records().size(), size_t(1));
    const auto& q = prompts_->records()[0];
    QCOMPARE(q.kind, ScriptedPrompts::Record::Kind::Question);
    QCOMPARE(QString::fromStdString(q.title), QString("Compute planetary coordinates for numerical integrations"));
    QCOMPARE(QString::fromStdString(q.text),
             QString("You are going to compute planetary coordinates for the dates:\n"
                     "      2077 Nov 28    to    2105 Apr 16\n\n"
                     "Execution time will take many 10's of minutes\n"
                     "Once started, execution cannot be stopped - to ensure integrity of the generated file\n\n"
                     "Continue?"));
    QCOMPARE(q.icon, Icon::Warning);
    QCOMPARE(q.buttons, Buttons::OKCancel);
    // After Cancel, nothing is written and button 9, which is block 248, stays red.
    QVERIFY(!std::filesystem::exists(folder_->path() / "planets/2480000.xyz"));
    QCOMPARE(w.BackColour(9), QColor(240, 150, 150));

    prompts_->AnswerNext(Answer::OK);
    w.cmd241[9]->click();
    // After OK, the block is generated within the click; the file has the full 120000 bytes, and
    // the button turns green.
    QCOMPARE(std::filesystem::file_size(folder_->path() / "planets/2480000.xyz"), uintmax_t(120000));
    QCOMPARE(w.BackColour(9), QColor(150, 240, 150));
    QCOMPARE(w.lblRange->text(), QString("2077 Nov 28    to    2105 Apr 16"));
    QCOMPARE(prompts_->records().size(), size_t(2));  // no message after a generation that worked
  }

  void aFailedGenerationIsReportedAndLeavesTheOldFile() {
    // The planets folder is a file: nothing can be written into it.
    folder_->Write("planets", "not a folder");
    frmPlanetCoords w;
    prompts_->AnswerNext(Answer::OK);
    // Button 0 is block 239; records()[0] is the confirmation and records()[1] the failure
    // message.
    w.cmd241[0]->click();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(prompts_->records()[1].text.find("could not be computed") != std::string::npos);
    QCOMPARE(w.BackColour(0), QColor(240, 150, 150));
  }

  // Help needs the sample help files in the folder.
  void helpOpensTheWindowsTopic() {
    folder_->CopyFromSample("help");
    frmPlanetCoords w;
    w.mnuHelp->trigger();
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->CurrentTopic(), frmPlanetCoords::kHelpTopic);
    QVERIFY(CurrentHelpWindow()->toPlainText().contains("Planet coordinates"));
    // Cleanup deletes only the planet window, so the help window is deleted here.
    delete CurrentHelpWindow();
  }

  // A file added or removed while the window is open shows when the window is asked for
  // again (the main menu, the record window) or shown again; it opens centred.
  void everyShowingLooksAtTheFolderAgain() {
    frmPlanetCoords* w = frmPlanetCoords::ShowModeless();
    const QRect area = w->screen()->availableGeometry(), frame = w->frameGeometry();
    // The frame must lie wholly on the screen and be centred within 4 pixels on each axis.
    QVERIFY(area.contains(frame));
    QVERIFY(std::abs(frame.center().x() - area.center().x()) <= 4);
    QVERIFY(std::abs(frame.center().y() - area.center().y()) <= 4);
    QCOMPARE(w->BackColour(5), QColor(240, 150, 150));
    folder_->Write("planets/2440000.xyz", ValidBlock(244));
    QCOMPARE(frmPlanetCoords::ShowModeless(), w);  // the open window, asked for again
    QCOMPARE(w->BackColour(5), QColor(150, 240, 150));
    QCOMPARE(w->lblRange->text(), QString("1968 May 24    to    1995 Oct 10"));
    w->hide();
    // The file is removed while the window is hidden; showing it again must read the folder again.
    std::filesystem::remove(folder_->path() / "planets/2440000.xyz");
    w->show();
    QCOMPARE(w->BackColour(5), QColor(240, 150, 150));
    QCOMPARE(w->lblRange->text(), QString("No planet coordinate files are present"));
  }

  void theMainMenuOpensOneModelessWindow() {
    // Opening from the main menu must give a window without modality, and no modal widget may
    // block the main window.
    frmMain main(testing::QuietEnvironment(false));
    main.mnuPlanets->trigger();
    frmPlanetCoords* w = frmPlanetCoords::Current();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    main.mnuPlanets->trigger();
    QCOMPARE(frmPlanetCoords::Current(), w);  // the same window again
    QVERIFY(prompts_->records().empty());
    // Deleted here, so cleanup finds no window left over.
    delete w;
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestPlanetCoords)
#include "tst_frmplanetcoords.moc"
