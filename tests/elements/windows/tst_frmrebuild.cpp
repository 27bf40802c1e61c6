// The two rebuild windows driven without a person: the list of asteroids always read
// (opened, added to, deleted from, saved on closing), the conversions of the sample ASTORB
// and IAA files with their messages, the minimum diameter, the file of diameters and its
// view, and a close during a run.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "components/element_record.h"
#include "elements/windows/frmAstorb.h"
#include "elements/windows/frmIAAelements.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

namespace {

QStringList Entries(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

int64_t MainRecords() {
  ElementFile f;
  f.Open(ResolvePath(kMainElementFile));
  return f.Count();
}

}  // namespace

class TestRebuildWindows : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    folder_->CopyFromSample("asteroid/Asteroid.dat");
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void theAlwaysReadListIsKeptBetweenOpenings() {
    folder_->Write("asteroid/AsteroidsAlwaysRead.dat", "00704\r\n00012\r\n");
    {
      frmAstorb w;
      QCOMPARE(w.windowTitle(), QString("Convert Astorb file into TARVEN format"));
      QCOMPARE(w.txtDia->text(), QString("25"));
      QCOMPARE(HelpTopic(&w), 40010);
      QCOMPARE(Entries(w.lstAsteroids), (QStringList{"00012", "00704"}));
      w.txtAddAsteroid->setText("433");
      w.cmdAdd->click();
      QVERIFY(w.txtAddAsteroid->text().isEmpty());
      w.txtAddAsteroid->setText("433");  // a number already listed is added again
      w.cmdAdd->click();
      w.txtAddAsteroid->setText("0");
      w.cmdAdd->click();
      QVERIFY(prompts_->records().empty());
      // Refused, the text kept in the box for the user to correct: a number that would
      // become another (23456), and letters after a number.
      w.show();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      for (const char* typed : {"123456", "12abc"}) {
        w.txtAddAsteroid->setText(typed);
        w.cmdAdd->click();
        QCOMPARE(w.txtAddAsteroid->text(), QString(typed));
        QVERIFY(w.txtAddAsteroid->hasFocus());
      }
      QCOMPARE(prompts_->messages().size(), size_t(2));
      QVERIFY(prompts_->messages()[0].find("cannot be added") != std::string::npos);
      QCOMPARE(prompts_->messages()[1], std::string("\"12abc\" is not an asteroid number: type its number, from 1 to " +
                                                    std::to_string(kLargestListedNumber) + "."));
      w.txtAddAsteroid->clear();
      QCOMPARE(Entries(w.lstAsteroids), (QStringList{"00012", "00433", "00433", "00704"}));
      w.lstAsteroids->setCurrentRow(0);
      w.cmdDelete->click();
      QCOMPARE(Entries(w.lstAsteroids), (QStringList{"00433", "00433", "00704"}));
      w.cmdExit->click();
    }
    QCOMPARE(folder_->Read("asteroid/AsteroidsAlwaysRead.dat"), std::string("00433\r\n00433\r\n00704\r\n"));
    {
      // An emptied list is not saved: the numbers come back at the next opening.
      frmIAAelements w;
      QCOMPARE(Entries(w.lstAsteroids), (QStringList{"00433", "00433", "00704"}));
      while (w.lstAsteroids->count() > 0) {
        w.lstAsteroids->setCurrentRow(0);
        emit w.lstAsteroids->itemDoubleClicked(w.lstAsteroids->item(0));
      }
      w.close();
    }
    QCOMPARE(folder_->Read("asteroid/AsteroidsAlwaysRead.dat"), std::string("00433\r\n00433\r\n00704\r\n"));
  }

  void convertingTheSampleAstorbFile() {
    const std::string before = folder_->Read("asteroid/Asteroid.dat");
    frmAstorb w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtAddAsteroid->setText("699");
    w.cmdAdd->click();
    // Cancelled dialog: nothing happens.
    prompts_->ChooseNext(std::nullopt);
    w.cmdConvert->click();
    const ScriptedPrompts::Record* dialog = prompts_->last();
    QCOMPARE(QString::fromStdString(dialog->file.title), QString("Find the ASTORB file to convert"));
    QCOMPARE(QString::fromStdString(dialog->file.filter),
             QString("Astorb file (Astorb.*)|astorb.*|All files (*.*)|*.*"));
    QVERIFY(prompts_->messages().empty());

    // A minimum of 0, or no number: the message before any file is asked for; nothing read
    // or written.
    for (const char* minimum : {"0", "nan"}) {
      w.txtDia->setText(minimum);
      prompts_->Clear();
      w.cmdConvert->click();
      QCOMPARE(prompts_->messages().size(), size_t{1});
      QCOMPARE(prompts_->records().size(), size_t{1});  // no file asked for
      QVERIFY(w.txtDia->hasFocus());
      QVERIFY(prompts_->messages().back().find("You must specify a diameter >0, and <900 km") != std::string::npos);
      QCOMPARE(folder_->Read("asteroid/Asteroid.dat"), before);
      QVERIFY(!std::filesystem::exists(folder_->path() / "asteroid/Asteroid.old"));
    }

    // A missing source.
    w.txtDia->setText("25");
    prompts_->ChooseNext((folder_->path() / "astorb.dat").string());
    w.cmdConvert->click();
    QVERIFY(prompts_->messages().back().find("ASTORB.DAT file not found") == 0);
    QCOMPARE(folder_->Read("asteroid/Asteroid.dat"), before);

    prompts_->ChooseNext(testing::SampleData("sources/astorb.dat").string());
    w.cmdConvert->click();
    QVERIFY(w.pbarAstorb->isHidden());
    QVERIFY(w.cmdConvert->isEnabled());
    const std::string done = prompts_->messages().back();
    QVERIFY2(done.find(std::to_string(MainRecords()) + " objects were written to Asteroid.dat") == 0, done.c_str());
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    QCOMPARE(folder_->Read("asteroid/Asteroid.old"), before);
    std::vector<ElementRecord> records;
    ReadElementFile(ResolvePath(kMainElementFile), records);
    bool hela = false;
    for (const auto& r : records) hela = hela || Val(r.Number) == 699;
    QVERIFY(hela);  // 17 km, kept because it is on the list
  }

  void aCloseDuringARunStopsIt() {
    // A large source: the window is closed while it converts.
    std::string lines;
    std::string line(267, ' ');
    line.replace(42, 6, " 10.00");
    line.replace(59, 3, " 50");
    // Sound elements: every field of a kept object is checked.
    line.replace(106, 8, "20220809");
    line.replace(115, 11, " 100.000000");
    line.replace(126, 11, "  10.000000");
    line.replace(137, 10, " 20.000000");
    line.replace(147, 11, "   5.000000");
    line.replace(158, 11, " 0.10000000");
    line.replace(169, 13, "   2.50000000");
    for (int n = 1; n <= 20000; ++n) {
      line.replace(0, 6, RightField(std::to_string(n), 6));
      lines += line + "\n";
    }
    const fs::path source = folder_->Write("astorb.dat", lines);
    const std::string before = folder_->Read("asteroid/Asteroid.dat");
    frmAstorb w;
    w.show();
    bool closed = false;
    QTimer::singleShot(0, [&] {
      QVERIFY(w.Running());
      QVERIFY(!w.cmdConvert->isEnabled());
      QVERIFY(!w.pbarAstorb->isHidden());
      w.close();
      closed = true;
    });
    // The progress of the run lets the close through.
    w.convert(source.string());
    QVERIFY(closed);
    QCOMPARE(folder_->Read("asteroid/Asteroid.dat"), before);
    QVERIFY(prompts_->messages().empty());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), testing::kWindowSystemWait);
  }

  // On the screen the rebuild's question has Yes, No and Help; Help opens the rebuild's
  // help topic and the question stays until it is answered.
  void theHelpButtonOfTheQuestionOpensTheRebuildsTopic() {
    frmIAAelements w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QtPrompts screen;
    SetPrompts(&screen);
    bool helpPressed = false, stayedOpen = false;
    QMessageBox::StandardButtons offered;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      if (!helpPressed) {
        offered = box->standardButtons();
        helpPressed = true;
        box->button(QMessageBox::Help)->click();
      } else if (CurrentHelpWindow() && CurrentHelpWindow()->isVisible()) {
        stayedOpen = box->isVisible();
        box->button(QMessageBox::No)->click();
      }
    });
    watch.start();
    const Answer answer =
        Prompts().QuestionWithHelp(IAAFilesQuestion(FindIAAFiles(testing::SampleData("sources"))), "", Icon::Question,
                                   Buttons::YesNo, Answer::Yes, frmIAAelements::kHelpTopic);
    watch.stop();
    SetPrompts(prompts_.get());
    QCOMPARE(offered, QMessageBox::Yes | QMessageBox::No | QMessageBox::Help);
    QVERIFY(stayedOpen);
    QCOMPARE(answer, Answer::No);
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->CurrentTopic(), frmIAAelements::kHelpTopic);
    CurrentHelpWindow()->close();
    w.close();
  }

  void convertingTheSampleIAAFiles() {
    frmIAAelements* w = frmIAAelements::ShowModeless();
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QString("Convert Elements from IAA site"));
    QCOMPARE(HelpTopic(w), 40012);
    QCOMPARE(frmIAAelements::ShowModeless(), w);  // one window

    // The file of diameters from the sample ASTORB file, then its view.
    prompts_->ChooseNext(testing::SampleData("sources/astorb.dat").string());
    w->cmdExtractAstorbDiameters->click();
    QCOMPARE(QString::fromStdString(prompts_->records()[0].file.title),
             QString("Find the ASTORB file to extract diameters from"));
    QVERIFY(prompts_->messages().back().find("diameters were written to diameters.dat") != std::string::npos);
    w->mnuViewDiams->trigger();
    QVERIFY(w->Frame1->isHidden());
    QVERIFY(w->Frame2->isHidden());
    QVERIFY(!w->mnuHelp->isVisible());
    QVERIFY(!w->lstDiameters->isHidden());
    QCOMPARE(w->lstDiameters->item(0)->text(), QString("    1 939"));
    w->cmdQuitList->click();
    QVERIFY(!w->Frame1->isHidden());
    QVERIFY(w->lstDiameters->isHidden());

    // A minimum diameter that is no number: named before the files are asked for.
    prompts_->Clear();
    w->txtDia->setText("nan");
    w->cmdConvert->click();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QCOMPARE(prompts_->records().size(), size_t{1});  // no file asked for
    QCOMPARE(QString::fromStdString(prompts_->messages().back()),
             QString("The minimum diameter box holds \"nan\", which is not a number.\nYou must specify a diameter >0, "
                     "and <900 km"));
    w->txtDia->setText("25");

    // No IAA files beside the chosen file.
    prompts_->Clear();
    prompts_->ChooseNext((folder_->path() / "asteroid/Asteroid.dat").string());
    w->cmdConvert->click();
    QCOMPARE(QString::fromStdString(prompts_->messages().back()), QString("No I.A.A. files were located"));

    // The sample files: the question names them; No ends the command.
    const std::string before = folder_->Read("asteroid/Asteroid.dat");
    prompts_->ChooseNext(testing::SampleData("sources/ELEM01.TXT").string());
    prompts_->AnswerNext(Answer::No);
    w->cmdConvert->click();
    QVERIFY(prompts_->last()->text.find("The following 8 IAA files are present:\n\n     ELEM01.TXT   ELEM02.TXT") == 0);
    // Yes and No, and Help at the rebuild's topic.
    QCOMPARE(prompts_->last()->buttons, Buttons::YesNo);
    QCOMPARE(prompts_->last()->helpTopic, frmIAAelements::kHelpTopic);
    QCOMPARE(w->IAAFiles.size(), size_t(8));
    QCOMPARE(folder_->Read("asteroid/Asteroid.dat"), before);
    prompts_->ChooseNext(testing::SampleData("sources/ELEM01.TXT").string());
    prompts_->AnswerNext(Answer::Yes);
    w->cmdConvert->click();
    QVERIFY2(prompts_->messages().back().find(std::to_string(MainRecords()) + " objects were written") == 0,
             prompts_->messages().back().c_str());
    QCOMPARE(folder_->Read("asteroid/Asteroid.old"), before);

    // What the window tells of the files holds: files whose lines end in LF alone, as an
    // unpacker or a text editor may leave them, give the same elements.
    const QString information = w->findChild<QLabel*>("lblInformation")->text();
    QVERIFY2(!information.contains("must have CR LF") && information.contains("CR LF or LF"),
             qPrintable(information));
    const std::string fromCrLf = folder_->Read("asteroid/Asteroid.dat");
    for (int n = 1; n <= 8; ++n) {
      const std::string name = "ELEM0" + std::to_string(n) + ".TXT";
      folder_->CopyFromSample("sources/" + name);
      std::string text = folder_->Read("sources/" + name);
      std::erase(text, '\r');
      folder_->Write("lf/" + name, text);
    }
    prompts_->ChooseNext((folder_->path() / "lf/ELEM01.TXT").string());
    prompts_->AnswerNext(Answer::Yes);
    w->cmdConvert->click();
    QVERIFY2(prompts_->messages().back().find(std::to_string(MainRecords()) + " objects were written") == 0,
             prompts_->messages().back().c_str());
    QVERIFY(folder_->Read("asteroid/Asteroid.dat") == fromCrLf);
    w->close();
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestRebuildWindows)
#include "tst_frmrebuild.moc"
