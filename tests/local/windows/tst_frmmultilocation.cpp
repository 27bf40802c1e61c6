// The path distances window: opened from the plot window, its menu of site lists, a table
// for the sample site list, the sorts, save and copy, an unreadable list, the event it
// keeps after the event file closed, and Exit.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QtTest>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/report_text.h"
#include "display/display_state.h"
#include "display/event_reader.h"
#include "display/windows/frmPlot.h"
#include "local/site_distances.h"
#include "local/site_list.h"
#include "local/windows/frmEditMultiLocation.h"
#include "local/windows/frmMultiLocation.h"
#include "support/temp_folder.h"

using namespace tarven;

// Each test starts from a fresh temporary program folder and a fresh set of scripted prompts made
// in init, and cleanup removes every window the tests can open so that no test sees another's
// instance.
class TestMultiLocation : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test. It copies two sample site lists, writes MultiLoc.A holding one Lisbon
  // record, and reads event 5 of the sample event file into the shared display Event.
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    folder_->CopyFromSample("MultiSit.IAU");
    folder_->CopyFromSample("asteroid/MultiLoc.Obs");
    // Holding a single site, this list gives a table of three lines: Lisbon and the two limits.
    // Later tests count on that.
    folder_->Write("asteroid/MultiLoc.A", EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0}) + "\r\n");
    // (11) Parthenope and HIP 13748, 2024 Dec 22: night over Europe.
    EventFile file;
    OpenElementFileRequest req;
    req.fileName = testing::TestData("display/PRDEVENT.SAMPLE").string();
    // The EventFile is local, so it is gone once init returns. Windows built later can rely only
    // on the event already copied into Display().Event.
    QVERIFY(OpenElementFile(file, req).opened);
    QVERIFY(ReadEvent(file, 5, {}, {}, tarven::Display().Event).outcome == ReadOutcome::Accepted);
  }
  // The order matters. The windows go first, then deferred deletes are flushed, and only then are
  // the prompts and the folder released, so no window outlives the objects it uses.
  void cleanup() {
    delete frmMultiLocation::Instance();
    delete frmEditMultiLocation::Instance();
    frmPlot::Unload();
    // Delivers pending deleteLater calls, so that each window's Instance() is null again before
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts_.reset();
    folder_.reset();
  }

  void thePlotWindowOpensItWithTheSiteLists() {
    frmPlot* plot = frmPlot::Get();
    plot->mnuMultiLoc->trigger();
    frmMultiLocation* w = frmMultiLocation::Instance();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Path distances for Multi-locations"));
    QStringList captions;
    // Separators are recorded as "-" so that the comparison also checks where the separator sits
    // among the list names.
    for (QAction* a : w->mnuCompute->actions()) captions << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(captions, (QStringList{"MultiLoc.A", "MultiLoc.Obs", "-", "MultiSit.IAU"}));
    QCOMPARE(w->mnusort[4]->text(), QString("by UT"));
    plot->mnuMultiLoc->trigger();  // one window
    QCOMPARE(frmMultiLocation::Instance(), w);
  }

  void tableOfTheSampleListSortedAndSaved() {
    frmMultiLocation* w = frmMultiLocation::ShowFor(tarven::Display().Event);
    w->mnuFile[2]->trigger();  // MultiSit.IAU
    const std::vector<std::string>& lines = w->SiteLines();
    QVERIFY(lines.size() > 50);
    // By distance, largest first, the limits between the sites inside and outside.
    for (size_t i = 1; i < lines.size(); ++i) QVERIFY(Val(lines[i - 1].substr(0, 5)) >= Val(lines[i].substr(0, 5)));
    // LimitLine is built once with true and once with false, and the table must hold both lines.
    QVERIFY(std::find(lines.begin(), lines.end(), LimitLine(tarven::Display().Event, true)) != lines.end());
    QVERIFY(std::find(lines.begin(), lines.end(), LimitLine(tarven::Display().Event, false)) != lines.end());
    const std::string heading = SiteDistanceHeading("Occultation of HIP  13748 by 11 Parthenope on 2024 Dec 22 \r\n");
    // The whole report must be exactly this heading followed by the site lines, as SiteReport
    // joins them.
    QCOMPARE(w->ReportText(), SiteReport(heading, lines));
    QVERIFY(w->txtMultiOut->toPlainText().startsWith("Occultation of HIP  13748 by 11 Parthenope"));
    // The sites of the older layout widened: the name in columns 9-40.
    const auto sanFernando = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.find("San Fernando") == 8; });
    QVERIFY(sanFernando != lines.end());

    for (int k = 1; k < 5; ++k) {
      w->mnusort[k]->trigger();
      std::vector<std::string> expected = w->SiteLines();
      SortSiteLines(expected, static_cast<SiteSort>(k));
      QCOMPARE(w->SiteLines(), expected);
    }
    QVERIFY(w->SiteLines()[0].find("limit") != std::string::npos);  // by UT: the limits read as 0h

    // Save appends the whole report with four line ends, a selection with two, to what
    // the file held; the dialog does not ask whether to replace the file.
    const std::string out = folder_->Write("asteroid/event.Loc", "Earlier distances\r\n").string();
    // Scripts the answer the next file dialog returns, so the save writes to the existing
    // event.Loc.
    prompts_->ChooseNext(out);
    w->mnuSave->trigger();
    // No prompt of kind Question may appear, so saving over an existing file asks nothing.
    for (const auto& r : prompts_->records()) QVERIFY(r.kind != ScriptedPrompts::Record::Kind::Question);
    const auto& req = prompts_->records().back().file;
    QCOMPARE(req.title, std::string("Specify file to write multi-Location distances"));
    QCOMPARE(req.filter, std::string("Location file (*.Loc)|*.Loc|All files (*.*)|*.*"));
    QVERIFY(!req.confirmOverwrite);
    // For example, the file holds "Earlier distances\r\n", then the report, then four CRLF pairs.
    const std::string whole = "Earlier distances\r\n" + w->ReportText() + "\r\n\r\n\r\n\r\n";
    QCOMPARE(folder_->Read("asteroid/event.Loc"), whole);
    QTextCursor c = w->txtMultiOut->textCursor();
    c.setPosition(0);
    // Selects the first 11 characters, which spell "Occultation".
    c.setPosition(11, QTextCursor::KeepAnchor);
    w->txtMultiOut->setTextCursor(c);
    prompts_->ChooseNext(out);
    w->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/event.Loc"), whole + "Occultation\r\n\r\n");
    QVERIFY(!w->txtMultiOut->textCursor().hasSelection());
    w->mnuCopy->trigger();
    // The save cleared the selection, so Copy takes the whole report again.
    QCOMPARE(Latin1Text(QApplication::clipboard()->text()), w->ReportText());
    // Checks that every scripted answer was used.
    QVERIFY(prompts_->AllScripted());
  }

  void theEventItWasOpenedForAfterTheFileClosed() {
    // Takes a copy of the event before the window opens, so that later changes to the shared Event
    // cannot alter it.
    const CurrentEvent shown = tarven::Display().Event;
    frmMultiLocation* w = frmMultiLocation::ShowFor(shown);
    QVERIFY(!frmPlot::Instance());
    tarven::Display().Event.StarID = "another";  // what a later read left behind
    w->mnuFile[0]->trigger();            // MultiLoc.A: Lisbon
    QVERIFY(w->ReportText().rfind("Occultation of HIP  13748 by 11 Parthenope", 0) == 0);
    // Three lines: Lisbon and the two limits.
    QCOMPARE(w->SiteLines().size(), size_t{3});
    QCOMPARE(std::count_if(w->SiteLines().begin(), w->SiteLines().end(),
                           [](const std::string& l) { return l.substr(8, 6) == "Lisbon"; }),
             1);
  }

  void anUnreadableListIsReported() {
    frmMultiLocation* w = frmMultiLocation::ShowFor(tarven::Display().Event);
    // The list is deleted after the window has built its menu, so the menu entry still exists
    // while the file is gone.
    std::filesystem::remove(folder_->path() / "asteroid" / "MultiLoc.A");
    w->mnuFile[0]->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QVERIFY(prompts_->messages()[0].find("could not be read") != std::string::npos);
    QVERIFY(w->SiteLines().empty());
  }

  void damagedLinesAreNamedOnceBeforeTheTable() {
    // A longitude of 9e99 and letters in a height: both lines left out and named, with
    // the list, the line, the field and its text, before the table is shown.
    const std::string lisbon = EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0});
    // Three lines: Nowhere with "9e99" in the longitude field, a whole Lisbon line, and Porto with
    // "  12x " in the height field. Only Lisbon should survive.
    folder_->Write("asteroid/MultiLoc.A", LeftField("Nowhere", 32) + "9e99" + lisbon.substr(36) + "\r\n" + lisbon +
                                              "\r\n" + lisbon.substr(0, 50).replace(0, 6, "Porto ") + "  12x " +
                                              lisbon.substr(56) + "\r\n");
    frmMultiLocation* w = frmMultiLocation::ShowFor(tarven::Display().Event);
    bool tableShownBefore = true;
    // Called at each prompt. It records whether the output box already held text, which shows
    // whether the message came before the table.
    prompts_->onPrompt = [&](const ScriptedPrompts::Record&) {
      tableShownBefore = !w->txtMultiOut->toPlainText().isEmpty();
    };
    w->mnuFile[0]->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QVERIFY(!tableShownBefore);
    QCOMPARE(prompts_->messages()[0],
             std::string("2 site lines hold damaged fields and are left out:\n"
                         "MultiLoc.A, line 1 (Nowhere): the longitude degrees field holds \"9e99\", which lies "
                         "outside -180 to 360.\n"
                         "MultiLoc.A, line 3 (Porto): the height field holds \"  12x\", which is not a number."));
    QCOMPARE(prompts_->records()[0].icon, Icon::Warning);
    // Lisbon and the two limits.
    QCOMPARE(w->SiteLines().size(), size_t{3});
    QCOMPARE(std::count_if(w->SiteLines().begin(), w->SiteLines().end(),
                           [](const std::string& l) { return l.substr(8, 6) == "Lisbon"; }),
             1);
  }

  void editCommandAndExit() {
    frmMultiLocation* w = frmMultiLocation::ShowFor(tarven::Display().Event);
    // The edit window must open visible and not modal, so the distances window stays usable.
    w->mnuEditMultiLoc->trigger();
    QVERIFY(frmEditMultiLocation::Instance());
    QVERIFY(frmEditMultiLocation::Instance()->isVisible());
    QVERIFY(!frmEditMultiLocation::Instance()->isModal());
    w->mnuExit->trigger();
    // Exit only schedules the deletion, so pending deletes are flushed before checking that the
    // instance is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmMultiLocation::Instance());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

// Creates the application object and runs each private slot in turn, with init before it and
// cleanup after it.
QTEST_MAIN(TestMultiLocation)
#include "tst_frmmultilocation.moc"
