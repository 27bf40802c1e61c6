// The selection window's export to the XEL format and its converter of old event files,
// driven without a person: what is written, and what a cancelled or refused command leaves.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <utility>

#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "display/display_state.h"
#include "display/windows/frmSelectEvent.h"
#include "search/event_record.h"
#include "support/temp_folder.h"
#include "../event_builders.h"

using namespace tarven;

namespace {
size_t CountLines(const std::string& s) {
  size_t n = 0;
  for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
  return n;
}
}  // namespace

class TestExportConvert : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->Write("asteroid/PRDEVENT.SAMPLE", ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value());
    folder_->Write("asteroid/PRDEVENT.OLD", ReadFile(testing::TestData("display/PRDEVENT.OLD")).value());
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  void cleanup() {
    delete frmSelectEvent::Instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts_.reset();
    folder_.reset();
  }

  void exportWritesEveryAcceptedEvent() {
    frmSelectEvent w;
    const std::string xel = (folder_->path() / "asteroid/XELFILE.001").string();
    folder_->Write("asteroid/XELFILE.001", "old contents");
    // Cancel in the event-file dialog, or a refused event file: the old file stays.
    prompts_->ChooseNext(xel);
    prompts_->ChooseNext(std::nullopt);
    w.cmdCnvrtXEL->click();
    QCOMPARE(folder_->Read("asteroid/XELFILE.001"), std::string("old contents"));
    const auto bad = folder_->Write("asteroid/PRDEVENT.bad", std::string(441, ' '));
    prompts_->ChooseNext(xel);
    prompts_->ChooseNext(bad.string());
    w.cmdCnvrtXEL->click();
    QCOMPARE(folder_->Read("asteroid/XELFILE.001"), std::string("old contents"));
    QVERIFY(prompts_->messages().back().find("not in the current format") != std::string::npos);
    // The whole sample file: a block of nine lines for each of its 36 events.
    prompts_->Clear();
    prompts_->ChooseNext(xel);
    prompts_->ChooseNext((folder_->path() / "asteroid/PRDEVENT.SAMPLE").string());
    w.cmdCnvrtXEL->click();
    QCOMPARE(prompts_->records().at(0).file.title, std::string("Specify file to Write XEL elements"));
    QVERIFY(prompts_->records().at(0).file.confirmOverwrite);
    QVERIFY(prompts_->messages().empty());
    const std::string text = folder_->Read("asteroid/XELFILE.001");
    QCOMPARE(CountLines(text), size_t{36 * 9});
    QVERIFY(text.rfind("     2 Pallas        ", 0) == 0);
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(w.cmdCnvrtXEL->isEnabled());
    // Criteria apply: only (14) Irene's two events.
    w.chkNum->setChecked(true);
    w.txtNumber->setText("14");
    prompts_->ChooseNext(xel);
    prompts_->ChooseNext((folder_->path() / "asteroid/PRDEVENT.SAMPLE").string());
    w.cmdCnvrtXEL->click();
    QCOMPARE(CountLines(folder_->Read("asteroid/XELFILE.001")), size_t{2 * 9});
  }

  void exportReportsWhatItCannotWrite() {
    frmSelectEvent w;
    // An event file whose second event is of a moon without places: the asteroid's block
    // is written, the moon's event is named in the message.
    EventRecord moon = testing::PlainAsteroidEvent();
    moon.form = EventForm::Moon;
    moon.planetDigit = 7;
    moon.moonNumber = 8;  // Uranus VIII, Bianca: no source of places
    moon.name = "Bianca";
    moon.number = "";
    const std::string events =
        testing::WriteEvents(*folder_, "asteroid/PRDEVENT.MIX", {testing::PlainAsteroidEvent(), moon});
    const std::string xel = (folder_->path() / "asteroid/XELFILE.002").string();
    prompts_->ChooseNext(xel);
    prompts_->ChooseNext(events);
    w.cmdCnvrtXEL->click();
    QCOMPARE(CountLines(folder_->Read("asteroid/XELFILE.002")), size_t{9});
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QVERIFY2(prompts_->messages()[0].find("Bianca") != std::string::npos, prompts_->messages()[0].c_str());
    QVERIFY(prompts_->messages()[0].find("XELFILE.002: 1\n") != std::string::npos);
    // A file that cannot be written (a folder of that name) is reported.
    std::filesystem::create_directories(folder_->path() / "asteroid/XELDIR");
    prompts_->Clear();
    prompts_->ChooseNext((folder_->path() / "asteroid/XELDIR").string());
    prompts_->ChooseNext((folder_->path() / "asteroid/PRDEVENT.SAMPLE").string());
    w.cmdCnvrtXEL->click();
    QVERIFY(!prompts_->messages().empty());
    QVERIFY(prompts_->messages().back().find("could not be written") != std::string::npos);
  }

  void converterAsksConvertsAndKeepsTheOldFile() {
    frmSelectEvent w;
    const std::string old = (folder_->path() / "asteroid/PRDEVENT.OLD").string();
    const std::string before = folder_->Read("asteroid/PRDEVENT.OLD");
    // Cancel at the first question: no dialog.
    prompts_->AnswerNext(Answer::Cancel);
    w.mnuConvert->trigger();
    QCOMPARE(prompts_->records().size(), size_t{1});
    QCOMPARE(prompts_->records()[0].defaultAnswer, Answer::Cancel);
    QVERIFY(prompts_->records()[0].text.rfind("This ensures that an PRDEVENT file", 0) == 0);
    // OK, then the old file: converted, counted, the old one kept.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    prompts_->ChooseNext(old);
    w.mnuConvert->trigger();
    QCOMPARE(prompts_->records().at(1).file.title, std::string("Specify file to READ asteroidal occultation elements from."));
    QCOMPARE(folder_->Read("asteroid/PRDEVENT.OLD"), folder_->Read("asteroid/PRDEVENT.SAMPLE"));
    QCOMPARE(folder_->Read("asteroid/PRDEVENT.OLDA"), before);
    QVERIFY2(prompts_->messages().back().find("36 events") != std::string::npos, prompts_->messages().back().c_str());
    // Converting it again is refused: it is in the current format now.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    prompts_->ChooseNext(old);
    w.mnuConvert->trigger();
    QVERIFY(prompts_->messages().back().find("already in the current format") != std::string::npos);
    QCOMPARE(folder_->Read("asteroid/PRDEVENT.OLDA"), before);
    // A file of whole 440-byte records not in the current layout: asked first, No leaves it.
    const std::string odd(880, 'x');
    const auto whole = folder_->Write("asteroid/PRDEVENT.880", odd);
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    prompts_->ChooseNext(whole.string());
    prompts_->AnswerNext(Answer::No);
    w.mnuConvert->trigger();
    QCOMPARE(prompts_->records().back().defaultAnswer, Answer::No);
    QVERIFY(prompts_->records().back().text.rfind("The file length of the selected file is consistent", 0) == 0);
    QCOMPARE(folder_->Read("asteroid/PRDEVENT.880"), odd);
    QVERIFY(!std::filesystem::exists(whole.string() + "A"));
    // The dialog opens at the type last chosen; a setting that is no type of it, of any
    // size, gives its first type.
    const std::pair<const char*, int> settings[] = {{"2", 2}, {"3", 3}, {"1e20", 1}, {"-1e20", 1},
                                                    {"4294967298", 1}, {"4", 1}, {"x", 1}};
    for (const auto& [setting, index] : settings) {
      PutINIValue("Default Asteroid Search", "Last index", setting);
      prompts_->Clear();
      prompts_->AnswerNext(Answer::OK);
      prompts_->ChooseNext(std::nullopt);
      w.mnuConvert->trigger();
      QVERIFY2(prompts_->records().at(1).file.filterIndex == index, setting);
    }
  }

  // The sample with its CR LF turned into LF, the last line without its end (a text
  // editor, a version-control checkout): exported as the sample is, without a message; the
  // converter gives it its CR LF back, and says so.
  void anEventFileWithLFIsReadAndConvertedAsItIs() {
    const std::string sample = folder_->Read("asteroid/PRDEVENT.SAMPLE");
    std::string lf;
    for (char c : sample)
      if (c != '\r') lf += c;
    lf.pop_back();
    const auto path = folder_->Write("asteroid/PRDEVENT.LF", lf);
    frmSelectEvent w;
    for (const char* name : {"asteroid/XELFILE.LF", "asteroid/XELFILE.CR"}) {
      prompts_->ChooseNext((folder_->path() / name).string());
      prompts_->ChooseNext(std::string(name) == "asteroid/XELFILE.LF" ? path.string()
                                                                      : (folder_->path() / "asteroid/PRDEVENT.SAMPLE").string());
      w.cmdCnvrtXEL->click();
    }
    QVERIFY(prompts_->messages().empty());
    QVERIFY(!folder_->Read("asteroid/XELFILE.LF").empty());
    QCOMPARE(folder_->Read("asteroid/XELFILE.LF"), folder_->Read("asteroid/XELFILE.CR"));

    prompts_->AnswerNext(Answer::OK);
    prompts_->ChooseNext(path.string());
    w.mnuConvert->trigger();
    QCOMPARE(folder_->Read("asteroid/PRDEVENT.LF"), sample);
    QCOMPARE(folder_->Read("asteroid/PRDEVENT.LFA"), lf);
    QVERIFY2(prompts_->messages().back().rfind("36 events of ", 0) == 0, prompts_->messages().back().c_str());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestExportConvert)
#include "tst_export_convert.moc"
