// The summaries through the selection window: local and global runs over the sample event
// file, the summary window's sorts, text, copy and save, a cancelled file choice, Cancel
// reading and the 40000-line limit.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/report_text.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "local/event_summary.h"
#include "local/windows/frmSummary.h"
#include "search/event_record.h"
#include "support/kept_picture.h"
#include "support/temp_folder.h"

using namespace tarven;

class TestSummary : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    sample_ = (folder_->path() / "asteroid" / "PRDEVENT.SAMPLE").string();
    folder_->Write("asteroid/PRDEVENT.SAMPLE", ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value_or(""));
  }
  void cleanup() {
    delete frmSelectEvent::Instance();
    delete frmSummary::Instance();
    frmPlot::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts_.reset();
    folder_.reset();
  }

  // The picture of docs/images: the local summary of the sample event file for a site in
  // Germany (10 E, 50 N), as the window first shows it, in date order.
  void pictureOfALocalSummary() {
    frmSelectEvent w;
    w.txtLong->setText("10");
    w.txtLat->setText("50");
    prompts_->ChooseNext(sample_);
    w.cmdLocalSummary->click();
    frmSummary* s = frmSummary::Instance();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QApplication::processEvents();
    QVERIFY(s->txtSummary->toPlainText().startsWith("Event Summary for Longitude 10   Latitude 50"));
    testing::KeepPicture(s->grab().toImage(), "summary-of-events.png");
  }

  void localSummaryOfTheSampleFile() {
    frmSelectEvent w;
    w.txtLong->setText("10");
    w.txtLat->setText(" 50 ");
    prompts_->ChooseNext(sample_);
    w.cmdLocalSummary->click();
    frmSummary* s = frmSummary::Instance();
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QCOMPARE(s->windowTitle(), QString("Summary of events"));
    QCOMPARE(Summary().SummaryCount, 36);
    QVERIFY(!Summary().GlobalSummary);
    const std::string text = s->SummaryText();
    QVERIFY(text.rfind("Event Summary for Longitude 10   Latitude 50\r\n\r\n", 0) == 0);
    // In date order: the first event of the file's quarter is (15) Eunomia on 2024 Dec 11,
    // at 21h 25.3m at the site.
    const std::vector<std::string> lines = SplitLines(text);
    QCOMPARE(lines[5].substr(0, 21), std::string("2024 Dec 11   21 25.3"));
    QVERIFY(lines[5].find("Eunomia") != std::string::npos);
    QCOMPARE(lines[10], std::string());  // after the fifth line
    QCOMPARE(folder_->Read("asteroid/summary.tmp"), text);
    QCOMPARE(s->txtSummary->toPlainText().toStdString(), [&] {
      std::string t = text;
      std::erase(t, '\r');
      return t;
    }());
    QVERIFY(s->mnuSorting->text().isEmpty());
    QVERIFY(s->FileName.empty());
    QVERIFY(w.cmdAbortRead->isHidden());
    QVERIFY(w.cmdLocalSummary->isEnabled());

    // Sort by number: (2) Pallas first, then (7) Iris twice in date order.
    s->mnuSortNumber->trigger();
    const std::vector<std::string> byNumber = SplitLines(s->SummaryText());
    QVERIFY(byNumber[5].find("     2 Pallas") != std::string::npos);
    QVERIFY(byNumber[6].find("2025 Jan 01") == 0 && byNumber[6].find("7 Iris") != std::string::npos);
    QVERIFY(byNumber[7].find("2025 Feb 19") == 0 && byNumber[7].find("7 Iris") != std::string::npos);

    // The unit of the last column follows the selection window at formatting time.
    w.chkDistance->setChecked(true);
    s->mnuSortDia->trigger();
    QVERIFY(SplitLines(s->SummaryText())[3].back() == '"');

    // Copy takes the whole text; Save appends it with three line ends, proposing a name
    // from the event file, then the file chosen last.
    s->mnuCopy->trigger();
    QCOMPARE(Latin1Text(QApplication::clipboard()->text()), s->SummaryText());
    const std::string out = (folder_->path() / "asteroid" / "Summary_test").string();
    prompts_->ChooseNext(out);
    s->mnuSave->trigger();
    const auto& req = prompts_->records().back().file;
    QCOMPARE(req.filter, std::string("Summary file (Summary_*.*)|Summary_*.*|All files (*.*)|*.*"));
    QVERIFY(req.initialPath.size() > 23);
    QCOMPARE(req.initialPath.substr(req.initialPath.size() - 23), std::string("Summary_PRDEVENT.SAMPLE"));
    QVERIFY(!req.confirmOverwrite);  // appended: no question about replacing the file
    prompts_->ChooseNext(out);
    s->mnuSave->trigger();
    QCOMPARE(prompts_->records().back().file.initialPath, out);
    QCOMPARE(s->FileName, out);
    const std::string once = s->SummaryText() + "\r\n\r\n\r\n";
    QCOMPARE(folder_->Read("asteroid/Summary_test"), once + once);
    prompts_->ChooseNext(std::nullopt);  // cancel: nothing written, the name kept
    s->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/Summary_test"), once + once);
    QCOMPARE(s->FileName, out);

    // Exit only hides the window.
    s->mnuExit->trigger();
    QVERIFY(!s->isVisible());
    QCOMPARE(frmSummary::Instance(), s);
    QVERIFY(prompts_->AllScripted());
  }

  void globalSummaryPutsTheCriteriaBack() {
    frmSelectEvent w;
    w.txtLong->setText("10");
    w.txtLat->setText("50");
    w.chkSite->setChecked(true);  // would leave out the events not seen from the site
    w.chkDate->setChecked(true);
    w.txtYear->setText("2025");
    w.cmbMonth->setCurrentIndex(0);
    w.cmbDay->setCurrentIndex(0);
    prompts_->ChooseNext(sample_);
    w.cmdGlobalSummary->click();
    QCOMPARE(Summary().SummaryCount, 36);
    QVERIFY(w.chkSite->isChecked());
    QVERIFY(w.chkDate->isChecked());
    const std::string text = frmSummary::Instance()->SummaryText();
    QVERIFY(text.rfind("Global summary of events\r\n\r\n", 0) == 0);
    QCOMPARE(SplitLines(text)[5].substr(0, 21), std::string("2024 Dec 11   21 23.6"));  // the event's own time
  }

  void cancelledFileChoiceEmptiesTheSummary() {
    frmSelectEvent w;
    w.txtLong->setText("10");
    w.txtLat->setText("50");
    Summary().SummaryCount = 5;
    prompts_->ChooseNext(std::nullopt);
    w.cmdLocalSummary->click();
    QCOMPARE(Summary().SummaryCount, 0);
    QVERIFY(!frmSummary::Instance());  // nothing shown
    QVERIFY(w.cmdAbortRead->isHidden());
    // A summary window still open from before then sorts an empty summary: headings only.
    frmSummary* s = frmSummary::Get();
    s->mnuSortName->trigger();
    QCOMPARE(SplitLines(s->SummaryText()).size(), size_t{5});
    // The global command shows the window all the same.
    s->hide();
    prompts_->ChooseNext(std::nullopt);
    w.cmdGlobalSummary->click();
    QVERIFY(s->isVisible());
  }

  void cancelReadingKeepsWhatWasRead() {
    frmSelectEvent w;
    w.show();
    w.txtLong->setText("10");
    w.txtLat->setText("50");
    prompts_->ChooseNext(sample_);
    QTimer::singleShot(0, &w, [&w] { w.cmdAbortRead->click(); });  // during the first record's pause
    w.cmdLocalSummary->click();
    QCOMPARE(Summary().SummaryCount, 1);
    QVERIFY(frmSummary::Instance()->isVisible());
    QVERIFY(w.cmdAbortRead->isHidden());
  }

  void theFortyThousandthEventEndsTheReading() {
    // 40002 records, the sample's 36 in turn; record 2 damaged, and the last one, which the
    // summary never reads: it stops at its 40000th line, record 40001, and then tells the
    // damaged record it met.
    const std::string sample = ReadFile(sample_).value_or("");
    std::string bad = sample.substr(0, kEventRecordLength);
    bad.replace(214, 9, "abcdefghi");
    std::string big;
    big.reserve(40002 * kEventRecordLength);
    for (int i = 0; i < 40001; ++i) {
      if (i == 1) big += bad;
      else big.append(sample, static_cast<size_t>(i % 36) * kEventRecordLength, kEventRecordLength);
    }
    big += bad;
    folder_->Write("asteroid/PRDEVENT.BIG", big);
    frmSelectEvent w;
    prompts_->ChooseNext((folder_->path() / "asteroid" / "PRDEVENT.BIG").string());
    w.cmdGlobalSummary->click();
    QCOMPARE(prompts_->messages().size(), size_t{2});
    QCOMPARE(prompts_->messages()[0], std::string("Only 40000 events can be included"));
    const auto& records = prompts_->records();
    const auto limit = std::find_if(records.begin(), records.end(), [](const ScriptedPrompts::Record& r) {
      return r.kind == ScriptedPrompts::Record::Kind::Message;
    });
    QCOMPARE(limit->icon, Icon::Warning);
    QCOMPARE(limit->title, std::string());
    const std::string damaged = prompts_->messages()[1];
    QVERIFY2(damaged.find("1 of the 40002 records of the event file") != std::string::npos, damaged.c_str());
    QVERIFY2(damaged.find("\nRecord 2: the Y0 field") != std::string::npos, damaged.c_str());
    QVERIFY2(damaged.find("Record 40002") == std::string::npos, damaged.c_str());
    QCOMPARE(prompts_->records().back().icon, Icon::Warning);
    QCOMPARE(prompts_->records().back().title, std::string());
    QCOMPARE(Summary().SummaryCount, 40000);
    QVERIFY(frmSummary::Instance()->isVisible());
    QVERIFY(frmSummary::Instance()->txtSummary->toPlainText().size() <= 50000);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  std::string sample_;
};

QTEST_MAIN(TestSummary)
#include "tst_frmsummary.moc"
