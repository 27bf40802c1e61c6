// The path window: the step box, the table, saving and copying, the size warning and the
// unloading with the event file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include "common/files.h"
#include "common/prompts.h"
#include "common/windows/printing.h"
#include "display/display_state.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmSelectEvent.h"
#include "support/printed_pdf.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"
#include "support/window_waits.h"
#include "../event_builders.h"

using namespace tarven;

class TestPath : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    const std::string path = testing::WriteEvents(*folder_, "e.dat", {testing::PlainAsteroidEvent()});
    QVERIFY(testing::ReadOne(path, 1, tarven::Display().Event).outcome == ReadOutcome::Accepted);
  }
  void cleanup() {
    frmPath::Unload();
    prompts_.reset();
    folder_.reset();
  }

  void stepBoxIsRoundedDownToATenth() {
    auto* w = new frmPath;
    QCOMPARE(w->windowTitle(), QString("Occultation path"));
    QCOMPARE(w->txtStep->text(), QString("2"));
    struct {
      const char* typed;
      const char* step;
    } cases[] = {{"2.37", "2.3"}, {"0.04", "0.1"}, {"-2", "2"}, {"abc", "0.1"}, {"5", "5"}};
    for (auto c : cases) {
      w->txtStep->setText(c.typed);
      w->mnuCompute->trigger();
      QCOMPARE(w->txtStep->text(), QString(c.step));
      QCOMPARE(w->txtStep->selectedText(), QString(c.step));
    }
    QVERIFY(w->txtPath->toPlainText().startsWith("Occultation of TYC 1234-00567-1 by 123 Brunhild on 2024 Mar 05 "));
    QVERIFY(w->txtPath->toPlainText().contains("Latitude   Latitude"));
    // Only the small steps made a table too large for the box.
    for (const auto& m : prompts_->messages()) QVERIFY(m.find("too large") != std::string::npos);
  }

  // (2) Pallas on 2025 Feb 2 of the sample search passes the Earth by: the window says so
  // under the heading instead of showing an empty table.
  void aPathThatMissesTheEarthSaysSo() {
    const std::string sample = folder_->Write("PRDEVENT.SAMPLE",
                                              ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value())
                                   .string();
    QVERIFY(testing::ReadOne(sample, 1, tarven::Display().Event).outcome == ReadOutcome::Accepted);
    auto* w = new frmPath;
    w->mnuCompute->trigger();
    const QStringList lines =
        w->txtPath->toPlainText().split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("Occultation of TYC 0000-"));
    QVERIFY(lines[0].contains(" by 2 Pallas on 2025 Feb 02"));
    QVERIFY2(lines[4].startsWith("The path does not touch the Earth: the edge of the shadow passes "),
             qPrintable(lines[4]));
    QVERIFY(prompts_->records().empty());
  }

  void enterInTheStepBoxRecomputes() {
    auto* w = new frmPath;
    w->show();
    w->txtStep->setText("7.77");
    QTest::keyClick(w->txtStep, Qt::Key_Return);
    QCOMPARE(w->txtStep->text(), QString("7.7"));
  }

  void saveAppendsTheWholeTableOrTheSelection() {
    auto* w = new frmPath;
    w->mnuCompute->trigger();
    const auto file = folder_->path() / "asteroid" / "event.Pth";
    std::filesystem::create_directories(file.parent_path());
    prompts_->ChooseNext(file.string());
    w->mnuSave->trigger();
    const auto& req = prompts_->records().back().file;
    QCOMPARE(req.title, std::string("Specify file to write Path coordinates"));
    QCOMPARE(req.filter, std::string("Path file (*.Pth)|*.Pth|All files (*.*)|*.*"));
    QVERIFY(!req.confirmOverwrite);  // appended: no question about replacing the file
    const std::string whole = w->Table() + "\r\n\r\n\r\n\r\n";
    QCOMPARE(folder_->Read("asteroid/event.Pth"), whole);
    // A selection is appended with two line ends.
    QTextCursor c = w->txtPath->textCursor();
    c.setPosition(0);
    c.setPosition(10, QTextCursor::KeepAnchor);
    w->txtPath->setTextCursor(c);
    prompts_->ChooseNext(file.string());
    w->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/event.Pth"), whole + "Occultatio\r\n\r\n");
    QVERIFY(!w->txtPath->textCursor().hasSelection());
    // Cancel writes nothing.
    prompts_->ChooseNext(std::nullopt);
    w->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/event.Pth"), whole + "Occultatio\r\n\r\n");
    // A name typed without an extension gets the filter's, so that the next Open finds it.
    prompts_->ChooseNext((folder_->path() / "asteroid" / "second").string());
    w->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/second.Pth"), whole);
    QVERIFY(!std::filesystem::exists(folder_->path() / "asteroid" / "second"));
  }

  void copyPutsTheTableOnTheClipboard() {
    auto* w = new frmPath;
    w->mnuCompute->trigger();
    w->mnuCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text().toStdString(), w->Table());
  }

  void aLargeTableIsCutWithAWarning() {
    auto* w = new frmPath;
    w->txtStep->setText("0.1");
    w->mnuCompute->trigger();
    QVERIFY(w->Table().size() > 45000);
    QString shown = QString::fromStdString(w->Table().substr(0, 45000));
    shown.remove('\r');  // the box shows a line end as one character
    QCOMPARE(w->txtPath->toPlainText(), shown);
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QVERIFY(prompts_->messages()[0].find("Output to screen is too large, and has been truncated") == 0);
  }

  void theSizeWarningComesOnceForAGivenTableAndExitStillCloses() {
    auto* w = new frmPath;
    QWidget other;  // where the user's clicks go in between
    other.show();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto warnings = [&] {
      size_t n = 0;
      for (const auto& m : prompts_->messages()) n += m.find("too large") != std::string::npos;
      return n;
    };
    auto activate = [](QWidget* target) {
      target->activateWindow();
      return QTest::qWaitForWindowActive(target);
    };
    QVERIFY(activate(w));
    // Closing the box gives the window its activation back, which recomputes the table
    // while the box is still being answered: it must not bring the box again.
    int nested = 0;
    prompts_->onPrompt = [&](const ScriptedPrompts::Record&) {
      if (++nested > 3) return;  // a loop stops here, with the warnings counted
      QEvent activation(QEvent::ActivationChange);
      QApplication::sendEvent(w, &activation);
    };
    w->txtStep->setText("0.1");
    QTest::keyClick(w->txtStep, Qt::Key_Return);
    QCOMPARE(warnings(), size_t{1});
    prompts_->onPrompt = nullptr;
    // Each click into the window activates it and recomputes: no new warning.
    for (int i = 0; i < 3; ++i) {
      QVERIFY(activate(&other));
      QVERIFY(activate(w));
    }
    w->mnuCompute->trigger();
    QCOMPARE(warnings(), size_t{1});
    QVERIFY(w->txtPath->toPlainText().size() > 0);
    // Another input makes another table, which warns once again.
    w->chkSunUp->click();
    QCOMPARE(warnings(), size_t{2});
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QCOMPARE(warnings(), size_t{2});
    // Exit closes the window while the inputs stand.
    QPointer<frmPath> open(w);
    w->mnuExit->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), testing::kWindowSystemWait);
  }

  void opensCentredOnTheScreen() {
    auto* w = new frmPath;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Centred (within the frame's border), not at the top left.
    QVERIFY2(testing::CentringProblem(w).isEmpty(), qPrintable(testing::CentringProblem(w)));
  }

  // Printed, each row of the table (98 characters) is one whole row inside the page, on A4
  // and on US Letter in portrait, in the fixed-pitch font of start-up.
  void printedTableRowsAreWholeInsideThePage() {
    auto* w = new frmPath;
    w->mnuCompute->trigger();
    const QString table = w->txtPath->toPlainText();
    QVERIFY(table.contains("Latitude   Latitude   Latitude   Latitude"));
    const QString pdf = QString::fromStdString((folder_->path() / "path.pdf").string());
    PrinterFont() = FixedPitchFont(9);
    testing::PrintOnA4AndLetter(
        pdf,
        [&] {
          prompts_->PrinterNext(true);
          w->mnuPrint->trigger();
        },
        "", [&](const std::vector<testing::PrintedPage>& pages) {
          const QString problem = testing::ReportPrintProblem(pages, table);
          QVERIFY2(problem.isEmpty(), qPrintable(problem));
        });
  }

  void closingTheEventFileUnloadsTheWindow() {
    new frmPath;
    QVERIFY(frmPath::Instance());
    frmSelectEvent select;
    select.CloseElementFile();
    QVERIFY(!frmPath::Instance());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestPath)
#include "tst_frmpath.moc"
