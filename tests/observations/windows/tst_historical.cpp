// The historical observations file through the record window, on a temporary program
// folder: reports added, the list in its four orders, an event chosen, changed and
// updated in place (and refused when the file no longer holds it), the re-sort and the
// re-index, the length check when the window opens, the summary window, and the pictures
// of the fitted events.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "../../reduction/synthetic_event.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "common/windows/screen_fit.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"
#include "observations/windows/frmRecordObservation.h"
#include "observations/windows/frmRecordSummary.h"
#include "reduction/windows/frmPlotObservations.h"
#include "support/kept_picture.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

struct Report {
  std::string number, name;
  int year, month, day;
  int quality;
  std::vector<std::string> lines;
};

// A report of the synthetic event (its first `count` lines) under another object and date.
Report Synthetic(const std::string& number, const std::string& name, int y, int m, int d, int quality, size_t count) {
  const synthetic::Report s = synthetic::MakeReport(35);
  Report r{number, name, y, m, d, quality, {}};
  for (size_t i = 0; i < count && i < s.lines.size(); ++i) r.lines.push_back(s.lines[i]);
  return r;
}

// Enters a report into the record window, as typed and listed.
void Enter(frmRecordObservation* w, frmPlotObservations* p, const Report& r) {
  w->mnuNew_Click();
  const synthetic::Event ev = synthetic::MakeReport(35).ev;
  w->txtAsteroidNo->setText(QString::fromStdString(r.number));
  w->txtAsteroid->setText(QString::fromStdString(r.name));
  w->txtYear->setText(QString::number(r.year));
  w->txtMonth->setText(QString::number(r.month));
  w->txtDay->setText(QString::number(r.day));
  w->txtHr->setText("12");
  w->txtRAH->setText("18");
  w->txtRAM->setText("30");
  w->txtRAS->setText("0");
  w->txtDD->setText("-20");
  w->txtDM->setText("30");
  w->txtDS->setText("0");
  w->txtDRA->setText(QString::number(ev.dRA));
  w->txtDDec->setText(QString::number(ev.dDec));
  w->txtDRA2->setText(QString::number(ev.dRA2));
  w->txtDDec2->setText(QString::number(ev.dDec2));
  w->txtParallax->setText(QString::number(ev.parallax));
  w->txtDia->setText(QString::number(2 * ev.a));  // the shadow's major axis
  for (const auto& l : r.lines) w->lstObs->addItem(QString::fromLatin1(l.c_str()));
  p->txtStarSep->clear();  // no second star unless the report says so
  p->txtStarPA->clear();
  p->Show();  // reduced and drawn, as the plot command does
  p->cmbFitQ->setCurrentIndex(r.quality);
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The block of a report as the historical file holds it: the window's header lines, the
// observer lines but those of observers who did not see the star, a blank line.
std::string Block(const frmRecordObservation* w, const std::vector<std::string>& lines) {
  std::vector<std::string> all{w->Header1(), w->Header2(), w->Header3()};
  for (const auto& l : lines)
    if (l[83] != 'C') all.push_back(l);
  all.push_back(std::string(149, ' '));
  return Crlf(all);
}

// The names of the files in `folder`, sorted.
std::vector<std::string> SortedFileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each picture is drawn on the black background: over 200 of every fourth pixel lit.
// TARVEN_RENDER_DIR, when set, keeps a copy of each as PNG.
void VerifyDrawn(const fs::path& folder, const std::vector<std::string>& names) {
  for (const auto& n : names) {
    const QImage img(QString::fromStdString((folder / n).string()));
    QVERIFY(!img.isNull());
    int lit = 0;
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2) lit += (img.pixel(x, y) & 0xFFFFFF) != 0;
    QVERIFY2(lit > 200, n.c_str());
    if (const char* dir = std::getenv("TARVEN_RENDER_DIR")) img.save(QString(dir) + "/" + QString::fromStdString(n) + ".png");
  }
}

QStringList Items(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i).mid(11, 20).trimmed();
  return out;
}

int Find(const QComboBox* c, const QString& object) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).mid(11, 20).trimmed() == object) return i;
  return -1;
}

void Choose(frmRecordObservation* w, const QString& object) {
  w->cmbHistorical->setCurrentIndex(Find(w->cmbHistorical, object));
  w->cmbHistorical_Click();
}

}  // namespace

class TestHistorical : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("help");
    fs::create_directories(folder_->path() / "asteroid");
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().FitSigma = {};
    Project().PlotInColour = true;
  }
  void cleanup() {
    delete w_.data();
    if (auto* h = CurrentHelpWindow()) delete h;
    prompts_.reset();
    folder_.reset();
  }

  void aMissingFileOnFirstUseIsNormal() {
    Open();
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    QCOMPARE(w_->cmbHistorical->count(), 0);
    QCOMPARE(w_->lblHistorical->text(), QString("Historical Observations : 0 events  (no file yet)"));
    QVERIFY(w_->mnuAdd->isVisible());
    // The commands that need the file say that there is none yet.
    w_->mnuReIndex->trigger();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuSortHistorical->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(2));
    for (const auto& m : prompts_->messages()) QVERIFY(m.find("no file of historical observations yet") != std::string::npos);
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "Observations.dat"));
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "observations.inx"));
  }

  void addChooseUpdateAndReSort() {
    Open();
    const Report eros = Synthetic("433", "Eros", 2023, 7, 5, 3, 6);
    Report daphne = Synthetic("41", "Daphne", 2022, 9, 2, 2, 4);
    daphne.lines[1][83] = 'C';  // clouded out: not added
    const Report iris = Synthetic("7", "Iris", 2023, 7, 5, 4, 8);

    // Add: each block appended as it stands, the index rebuilt, the window cleared.
    std::string expected;
    for (const Report* r : std::initializer_list<const Report*>{&eros, &daphne, &iris}) {
      Enter(w_, p_, *r);
      prompts_->AnswerNext(Answer::OK);
      w_->mnuAdd->trigger();
      QVERIFY(prompts_->AllScripted());
      expected += Block(w_, r->lines);
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), expected);
      QCOMPARE(w_->lstObs->count(), 0);  // New ran
    }
    QCOMPARE(folder_->Read("asteroid/observations.inx"),
             "2023  7  5    433 Eros            6     1\r\n"
             "2022  9  2     41 Daphne          3    11\r\n"
             "2023  7  5      7 Iris            8    18\r\n");
    QCOMPARE(w_->lblHistorical->text(), QString("Historical Observations : 3 events"));
    QVERIFY(prompts_->messages().empty());

    // The list in its four orders.
    struct {
      int option;
      QStringList order;
    } orders[] = {{0, {"433 Eros", "7 Iris", "41 Daphne"}},
                  {1, {"7 Iris", "41 Daphne", "433 Eros"}},
                  {2, {"41 Daphne", "433 Eros", "7 Iris"}},
                  {3, {"7 Iris", "433 Eros", "41 Daphne"}}};
    for (auto& o : orders) {
      w_->optSort[o.option]->click();
      QCOMPARE(Items(w_->cmbHistorical), o.order);
      QVERIFY(w_->optSort[o.option]->isChecked());
    }
    QCOMPARE(w_->cmbHistorical->itemText(0), QString("2023  7  5      7 Iris            8"));

    // Choosing an event: historical mode, its lines, its caption; the plot window shows it.
    Choose(w_, "41 Daphne");
    QCOMPARE(w_->LoadedHistoricalRecord(), 11);
    QCOMPARE(w_->windowTitle(), QString("Record of observations of 41 Daphne"));
    QCOMPARE(w_->lstObs->count(), 3);
    QCOMPARE(w_->lstObs->currentRow(), 0);
    QCOMPARE(w_->txtAsteroid->text().trimmed(), QString("Daphne"));
    QVERIFY(!w_->mnuOpen->isEnabled() && !w_->mnuSave->isEnabled());
    QVERIFY(w_->mnuUpdate->isVisible() && !w_->mnuAdd->isVisible());
    QVERIFY(w_->cmdAdd->isHidden() && w_->cmdDelete->isHidden());
    QVERIFY(!w_->UnsavedChanges() && !w_->DataEdited);
    QVERIFY(p_->isVisible());
    QVERIFY(!p_->mnuShowCloud->isEnabled());
    QCOMPARE(p_->cmbFitQ->currentIndex(), 2);

    // A line replaced (without a question) and the event updated in place.
    prompts_->Clear();
    w_->lstObs->setCurrentRow(1);
    w_->txtName->setText("Changed observer");
    w_->cmdEdit->click();
    QVERIFY(prompts_->records().empty());
    w_->Today = [] { return CivilDate{2024, 5, 6}; };
    w_->mnuUpdate->trigger();
    QVERIFY(prompts_->messages().empty());
    const std::string file = folder_->Read("asteroid/Observations.dat");
    const std::string updated = Crlf({w_->Header1(), w_->Header2(), w_->Header3()}) + Crlf(w_->Lines());
    QCOMPARE(file.substr(10 * 151, updated.size()), updated);
    QCOMPARE(file.substr(0, 10 * 151), expected.substr(0, 10 * 151));
    QCOMPARE(file.substr(16 * 151), expected.substr(16 * 151));
    QCOMPARE(w_->Header1().substr(139), std::string("2024  5  6"));  // the observations changed today
    // A second Update compares against the line as written.
    w_->mnuUpdate->trigger();
    QVERIFY(prompts_->messages().empty());

    // The file changed under the window: another event of the same date now stands at the
    // held record. Update refuses and writes nothing; the list no longer names the events
    // the file holds, and the re-index is offered.
    std::string other = folder_->Read("asteroid/Observations.dat");
    other.replace(10 * 151 + 1, 20, "    99 Antiope      ");
    folder_->Write("asteroid/Observations.dat", other);
    prompts_->AnswerNext(Answer::No);
    w_->mnuUpdate->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::Question);
    QVERIFY(prompts_->last()->text.rfind("Observation does not match the historical file observation", 0) == 0);
    QVERIFY2(prompts_->last()->text.find("but \"2022  9  2     99 Antiope ") != std::string::npos,
             prompts_->last()->text.c_str());
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), other);
    QCOMPARE(w_->LoadedHistoricalRecord(), 11);  // No: the event stays shown
    other.replace(10 * 151 + 1, 20, w_->Header1().substr(1, 20));
    folder_->Write("asteroid/Observations.dat", other);

    // The re-sort: blocks by date, a backup kept, the index rebuilt, the window cleared.
    prompts_->Clear();
    const std::string before = folder_->Read("asteroid/Observations.dat");
    prompts_->AnswerNext(Answer::OK);
    w_->mnuSortHistorical->trigger();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"Historical file has been sorted by date, and re-indexed"});
    const std::string sorted = folder_->Read("asteroid/Observations.dat");
    QCOMPARE(sorted, before.substr(10 * 151, 7 * 151) + before.substr(0, 10 * 151) + before.substr(17 * 151));
    QCOMPARE(folder_->Read("asteroid/Observations.dat.bak"), before);
    QCOMPARE(folder_->Read("asteroid/observations.inx").substr(0, 41), std::string("2022  9  2     41 Daphne          3     1"));
    QCOMPARE(w_->LoadedHistoricalRecord(), 0);
    QVERIFY(!w_->mnuUpdate->isVisible() && w_->mnuAdd->isVisible() && w_->mnuOpen->isEnabled());
    QCOMPARE(Items(w_->cmbHistorical), (QStringList{"433 Eros", "7 Iris", "41 Daphne"}));
    // Cancel: nothing changes.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Cancel);
    w_->mnuSortHistorical->trigger();
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), sorted);
  }

  void changesAreNotDroppedByTheHistoricalCommands() {
    Open();
    for (const Report& r : {Synthetic("433", "Eros", 2023, 7, 5, 3, 4), Synthetic("41", "Daphne", 2022, 9, 2, 3, 3)}) {
      Enter(w_, p_, r);
      prompts_->AnswerNext(Answer::OK);
      w_->mnuAdd->trigger();
    }
    // Choosing an event, re-indexing, re-sorting and drawing the pictures all replace the
    // report shown: a changed one is not dropped unasked, and Cancel keeps it.
    Choose(w_, "41 Daphne");
    struct {
      const char* what;
      std::function<void()> run;
    } commands[] = {
        {"choosing another event",
         [&] {
           prompts_->AnswerNext(Answer::Cancel);
           Choose(w_, "433 Eros");
         }},
        {"re-indexing",
         [&] {
           prompts_->AnswerNext(Answer::Cancel);
           w_->mnuReIndex->trigger();
         }},
        {"re-sorting",
         [&] {
           prompts_->AnswerNext(Answer::OK);
           prompts_->AnswerNext(Answer::Cancel);
           w_->mnuSortHistorical->trigger();
         }},
        {"the pictures",
         [&] {
           prompts_->AnswerNext(Answer::Yes);
           prompts_->AnswerNext(Answer::Yes);
           prompts_->AnswerNext(Answer::Cancel);
           w_->mnuBMPfiles->trigger();
         }},
    };
    const std::string file = folder_->Read("asteroid/Observations.dat");
    for (const auto& c : commands) {
      w_->txtAsteroid->setText("Changed");
      prompts_->Clear();
      c.run();
      QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
      QVERIFY2(prompts_->last()->text == "Do you want to save the data?", c.what);
      QCOMPARE(w_->txtAsteroid->text(), QString("Changed"));
      QCOMPARE(w_->LoadedHistoricalRecord(), 9);
      QCOMPARE(w_->cmbHistorical->currentText().mid(11, 20).trimmed(), QString("41 Daphne"));
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), file);
      QVERIFY(!fs::exists(folder_->path() / "asteroid" / "BMP Files"));
    }
    // Update keeps the changes in the file: nothing is left to ask about.
    w_->mnuUpdate->trigger();
    prompts_->Clear();
    Choose(w_, "433 Eros");
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->LoadedHistoricalRecord(), 1);
  }

  void captionsFollowTheReportShown() {
    Open();
    Enter(w_, p_, Synthetic("433", "Eros", 2023, 7, 5, 3, 4));
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    // A report file opened: both windows name it.
    const fs::path report = folder_->Write("asteroid/current.OBS",
                                           ReadFile(testing::TestData("observations/current.OBS")).value_or(""));
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QCOMPARE(w_->windowTitle(), QString("Record of observations of current.OBS"));
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - current.OBS"));
    // An event of the historical file chosen: both name the event, not the file.
    Choose(w_, "433 Eros");
    QVERIFY(prompts_->AllScripted());
    QCOMPARE(w_->windowTitle(), QString("Record of observations of 433 Eros"));
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - 433 Eros"));
    // Re-indexing clears the window: neither names the event any more, at once.
    w_->mnuReIndex->trigger();
    QCOMPARE(w_->lstObs->count(), 0);
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - "));
    // So do File > New and Add (which runs New).
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - current.OBS"));
    w_->mnuNew->trigger();
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - "));
    Choose(w_, "433 Eros");
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - 433 Eros"));
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    QVERIFY(prompts_->AllScripted());
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - "));
  }

  void eventBoxesAreCheckedBeforeTheHistoricalFileIsWritten() {
    Open();
    Enter(w_, p_, Synthetic("433", "Eros", 2023, 7, 5, 3, 4));
    // Add: an empty year is refused before the question, naming the box.
    w_->txtYear->clear();
    w_->mnuAdd->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The year box is empty", 0) == 0, prompts_->messages()[0].c_str());
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "Observations.dat"));
    w_->txtYear->setText("2023");
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    const std::string file = folder_->Read("asteroid/Observations.dat");
    // Update: an empty year or mid-time, or a day beyond the month's range, is refused; the
    // file is unchanged.
    Choose(w_, "433 Eros");
    struct {
      QLineEdit* box;
      const char* text;
      const char* message;
    } cases[] = {{w_->txtYear, "", "The year box is empty"},
                 {w_->txtHr, "", "The approximate mid-time box is empty"},
                 {w_->txtDay, "32", "The day box holds \"32\", which lies outside 1 to 31."}};
    for (const auto& c : cases) {
      const QString was = c.box->text();
      c.box->setText(c.text);
      prompts_->Clear();
      w_->mnuUpdate->trigger();
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QVERIFY2(prompts_->messages()[0].rfind(c.message, 0) == 0, prompts_->messages()[0].c_str());
      QVERIFY(prompts_->messages()[0].find("Nothing has been written to the historical file.") != std::string::npos);
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), file);
      c.box->setText(was);
    }
    prompts_->Clear();
    w_->mnuUpdate->trigger();
    QVERIFY(prompts_->messages().empty());
  }

  // Every event box the reduction or the report reader takes is refused on Update, Add,
  // Save and Save As wherever the reader or the reduction would read it as another value
  // (emptied, 0 where no such value can be, a letter): named, given the focus, and no file
  // changes. An emptied parallax of the sample's "2025 3 23 14 Irene" was once written by
  // Update: the third header line came from a parallax of 0.01", and the event read back
  // with the default 8.794".
  void everyEventBoxIsRefusedBeforeAnyFileIsWritten() {
    folder_->CopyFromSample("asteroid");
    Open();
    w_->show();
    const struct {
      QLineEdit* box;
      const char* caption;
      bool emptyRefused, zeroRefused;
    } boxes[] = {
        {w_->txtYear, "year", true, true},
        {w_->txtMonth, "month", true, true},
        {w_->txtDay, "day", true, true},
        {w_->txtHr, "approximate mid-time", true, false},
        {w_->txtRAH, "star RA hours", true, false},
        {w_->txtRAM, "star RA minutes", true, false},
        {w_->txtRAS, "star RA seconds", true, false},
        {w_->txtDD, "star Dec degrees", true, false},
        {w_->txtDM, "star Dec minutes", true, false},
        {w_->txtDS, "star Dec seconds", true, false},
        {w_->txtDRA, "RA motion", true, false},
        {w_->txtDRA2, "RA motion's squared-time term", false, false},
        {w_->txtDDec, "Dec motion", true, false},
        {w_->txtDDec2, "Dec motion's squared-time term", false, false},
        {w_->txtParallax, "parallax", true, true},
        {w_->txtStarMag, "star magnitude", false, false},
        {w_->txtAsterMag, "object magnitude", false, false},
        {w_->txtDia, "object diameter", true, true},
    };
    const fs::path asteroid = folder_->path() / "asteroid";
    const fs::path report = asteroid / "Irene.OBS";
    auto files = [&] {
      std::map<std::string, std::string> contents;
      for (const auto& e : fs::directory_iterator(asteroid))
        contents[e.path().filename().string()] = ReadFile(e.path()).value_or("");
      return contents;
    };
    // Runs `command` on each box refused, `script` preparing what it would ask were the box
    // taken: the answers that would write.
    const auto refusedEverywhere = [&](QAction* command, const std::function<void()>& script) {
      for (const auto& b : boxes) {
        for (const char* text : {"", "0", "abc"}) {
          if (!(*text == '\0' ? b.emptyRefused : *text == '0' ? b.zeroRefused : true)) continue;
          const std::string trace = command->text().toStdString() + ": " + b.caption + " \"" + text + "\"";
          const auto before = files();
          const QString was = b.box->text();
          b.box->setText(text);
          prompts_.reset();
          prompts_ = std::make_unique<ScriptedPrompts>();
          script();
          command->trigger();
          QVERIFY2(prompts_->records().size() == 1, trace.c_str());
          const std::string m = prompts_->messages().at(0);
          QVERIFY2(m.rfind("The " + std::string(b.caption) + " box ", 0) == 0, (trace + ": " + m).c_str());
          QVERIFY2(w_->focusWidget() == b.box, trace.c_str());
          QVERIFY2(files() == before, trace.c_str());
          b.box->setText(was);
        }
      }
    };
    // The historical event: Update, and Save As.
    Choose(w_, "14 Irene");
    QCOMPARE(w_->txtParallax->text().trimmed(), QString("4.4102"));
    refusedEverywhere(w_->mnuUpdate, [] {});
    if (QTest::currentTestFailed()) return;
    refusedEverywhere(w_->mnuSaveAs, [&] { prompts_->ChooseNext(report.string()); });
    if (QTest::currentTestFailed()) return;
    // As a report file: Save, and Add to the historical file.
    prompts_->ChooseNext(report.string());
    w_->mnuSaveAs->trigger();
    QVERIFY(fs::exists(report));
    QVERIFY(w_->mnuAdd->isVisible() && w_->mnuSave->isEnabled());
    refusedEverywhere(w_->mnuSave, [] {});
    if (QTest::currentTestFailed()) return;
    refusedEverywhere(w_->mnuAdd, [&] { prompts_->AnswerNext(Answer::OK); });
  }

  // The sample's Irene, its parallax emptied from the keyboard and Ctrl+U pressed: refused,
  // the box named and given the focus, the file unchanged; typed again, the event is
  // written back with it. (Run under an X server as well, where a text box takes Ctrl+U for
  // its own.)
  void anEmptiedParallaxIsRefusedOnCtrlU() {
    QVERIFY(ShowSampleIrene());
    const std::string before = folder_->Read("asteroid/Observations.dat");
    w_->txtParallax->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w_->txtParallax, testing::kWindowSystemWait);
    w_->txtParallax->selectAll();
    QTest::keyClick(w_->txtParallax, Qt::Key_Delete);
    QCOMPARE(w_->txtParallax->text(), QString());
    QTest::keyClick(w_->txtParallax, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The parallax box is empty", 0) == 0, prompts_->messages()[0].c_str());
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), before);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w_->txtParallax, testing::kWindowSystemWait);
    QTest::keyClicks(w_->txtParallax, "4.4102");
    QTest::keyClick(w_->txtParallax, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    const std::vector<std::string> lines = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(lines.at(39).substr(101, 7), std::string(" 4.4102"));
    QCOMPARE(lines.at(41), SplitLines(before).at(41));  // the third line as before
  }

  // The event is shown for as long as the user works on it, and the file may be changed from
  // outside meanwhile (a person's text editor, a checkout, another copy of the program).
  // Update checked only the event's first header line, and wrote over a change of its other
  // header lines or its observer lines without a word: the change was lost. On the sample's
  // Irene (under an X server as well, Ctrl+U typed in the list of observers), Update writes
  // only over the event as it was shown: a changed observer line or second header line is
  // named, and nothing is written; chosen again, the event shows the change, and Update
  // writes it. The file saved again by a text editor (LF line ends, trailing blanks removed)
  // is the same event. An event inserted before it (the list no longer names the events the
  // file holds) offers the re-index, as choosing an item does.
  void anEventChangedInTheFileSinceItWasShownIsNotWrittenOver() {
    QVERIFY(ShowSampleIrene());
    const std::vector<std::string> sample = SplitLines(folder_->Read("asteroid/Observations.dat"));
    const auto updateByKeys = [&] {
      QVERIFY(testing::MakeActive(w_));
      w_->lstObs->setFocus();
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w_->lstObs, testing::kWindowSystemWait);
      prompts_->Clear();
      QTest::keyClick(w_->lstObs, Qt::Key_U, Qt::ControlModifier);
    };
    const struct {
      const char* what;
      size_t line;  // from 0
      size_t column;
      const char* text;
      const char* named;
    } changes[] = {
        {"an observer's name", 43, 3, "Griffin Hunter Obs.", "line 44, observer line 2 (\"  2Griffin Hunter Observatory, Bethune\" when it was shown)"},
        {"the object's diameter", 40, 15, " 160", "line 41, its second header line"},
        {"the third header line", 41, 4, "3.2", "line 42, its third header line"},
    };
    for (const auto& c : changes) {
      std::vector<std::string> outside = sample;
      outside[c.line].replace(c.column, std::strlen(c.text), c.text);
      const std::string changed = JoinLines(outside, "\r\n") + "\r\n";
      folder_->Write("asteroid/Observations.dat", changed);
      updateByKeys();
      if (QTest::currentTestFailed()) return;
      QCOMPARE(prompts_->records().size(), size_t(1));
      const ScriptedPrompts::Record& told = prompts_->records()[0];
      QCOMPARE(told.kind, ScriptedPrompts::Record::Kind::Message);
      QCOMPARE(told.icon, Icon::Error);
      QVERIFY2(told.text.rfind("Observation does not match the historical file observation\n\nThe event in ", 0) == 0,
               told.text.c_str());
      QVERIFY2(told.text.find("Observations.dat has changed since it was shown: these of its lines are no longer as "
                              "they were read:\n" + std::string(c.named)) != std::string::npos,
               told.text.c_str());
      QVERIFY(told.text.find("Nothing was written") != std::string::npos);
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), changed);
      QCOMPARE(w_->LoadedHistoricalRecord(), 40);
      folder_->Write("asteroid/Observations.dat", JoinLines(sample, "\r\n") + "\r\n");
    }

    // Chosen again, the event is shown as the file now holds it, and written back.
    std::vector<std::string> outside = sample;
    outside[43].replace(3, 19, "Griffin Hunter Obs.");
    folder_->Write("asteroid/Observations.dat", JoinLines(outside, "\r\n") + "\r\n");
    Choose(w_, "14 Irene");
    QCOMPARE(w_->lstObs->item(1)->text().mid(3, 19), QString("Griffin Hunter Obs."));
    w_->txtParallax->setText("4.4103");
    updateByKeys();
    if (QTest::currentTestFailed()) return;
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    std::vector<std::string> now = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(now.at(43), outside[43]);
    QCOMPARE(now.at(39).substr(101, 7), std::string(" 4.4103"));
    // Updated twice: the second Update writes over the event as the first wrote it.
    w_->txtParallax->setText("4.4102");
    updateByKeys();
    if (QTest::currentTestFailed()) return;
    QVERIFY(prompts_->records().empty());

    // A text editor saves the file with LF line ends and the trailing blanks removed: the
    // same event, written back.
    now = SplitLines(folder_->Read("asteroid/Observations.dat"));
    for (std::string& l : now) l = TrimRight(l);
    folder_->Write("asteroid/Observations.dat", JoinLines(now, "\n") + "\n");
    w_->txtParallax->setText("4.4104");
    updateByKeys();
    if (QTest::currentTestFailed()) return;
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    now = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(now.at(39).substr(101, 7), std::string(" 4.4104"));
    QCOMPARE(now.at(0), TrimRight(sample.at(0)));  // another event as it stood

    // An event inserted before Irene: Update refuses, and offers the re-index.
    std::vector<std::string> moved = SplitLines(folder_->Read("asteroid/Observations.dat"));
    std::vector<std::string> iris(moved.begin() + 31, moved.begin() + 39);
    iris[0].replace(0, 29, "*     7 Iris         2025 3 1");
    moved.insert(moved.begin() + 31, iris.begin(), iris.end());
    const std::string inserted = JoinLines(moved, "\n") + "\n";
    folder_->Write("asteroid/Observations.dat", inserted);
    prompts_->AnswerNext(Answer::No);
    updateByKeys();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Question);
    QVERIFY2(prompts_->records()[0].text.find("Line 40 of Observations.dat no longer starts the event that the list "
                                              "names, \"2025  3 23     14 Irene          13\"") != std::string::npos,
             prompts_->records()[0].text.c_str());
    QVERIFY(prompts_->records()[0].text.find("Re-index the historical file now") != std::string::npos);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), inserted);
  }

  // The plot window's fit boxes are written into the second header line as numbers with one
  // decimal: an emptied box, or a "." alone typed there, was saved as 0.0 without a word, a
  // value nobody typed (a major axis of 0.0 reads back as the axes made from the diameter).
  // On the sample's Irene (under an X server as well), typed in the plot window: Ctrl+U in
  // the record window, and Save As, are refused naming the box and giving it the focus, the
  // file unchanged. Typed back, the event is written with the second line as it stood.
  void aFitBoxHoldingNoValueIsRefused() {
    QVERIFY(ShowSampleIrene());
    const std::string before = folder_->Read("asteroid/Observations.dat");
    const struct {
      QLineEdit* box;
      const char* caption;
    } boxes[] = {{p_->txtX, "centre X"},        {p_->txtY, "centre Y"},
                 {p_->txtMajor, "major axis"},  {p_->txtMinor, "minor axis"},
                 {p_->txtPA, "position angle"}, {p_->txtStarPA, "second star's position angle"}};
    const auto focusIn = [](QWidget* window, QWidget* box) {
      QVERIFY(testing::MakeActive(window));
      box->setFocus();
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, testing::kWindowSystemWait);
    };
    for (const auto& b : boxes) {
      const QString kept = b.box->text();
      for (const bool point : {true, false}) {
        const std::string trace = std::string(b.caption) + (point ? " \".\"" : " empty");
        focusIn(p_, b.box);
        if (QTest::currentTestFailed()) return;
        b.box->selectAll();
        if (point)
          QTest::keyClicks(b.box, ".");
        else
          QTest::keyClick(b.box, Qt::Key_Delete);
        QCOMPARE(b.box->text(), QString(point ? "." : ""));
        const std::string message = std::string("The plot window's ") + b.caption + " box " +
                                    (point ? "holds only \".\", which is no value: " : "is empty: ");
        // Ctrl+U in the record window, then Save As.
        focusIn(w_, w_->lstObs);
        if (QTest::currentTestFailed()) return;
        prompts_->Clear();
        QTest::keyClick(w_->lstObs, Qt::Key_U, Qt::ControlModifier);
        QVERIFY2(prompts_->records().size() == 1, trace.c_str());
        QVERIFY2(prompts_->messages()[0].rfind(message, 0) == 0, prompts_->messages()[0].c_str());
        QVERIFY(prompts_->messages()[0].find("Nothing has been written to the historical file.") != std::string::npos);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), b.box, testing::kWindowSystemWait);
        QCOMPARE(b.box->text(), QString(point ? "." : ""));
        QCOMPARE(folder_->Read("asteroid/Observations.dat"), before);
        prompts_->Clear();
        w_->mnuSaveAs->trigger();
        QVERIFY2(prompts_->records().size() == 1, trace.c_str());  // no file dialog
        QVERIFY2(prompts_->messages()[0].rfind(message, 0) == 0, prompts_->messages()[0].c_str());
        QCOMPARE(p_->focusWidget(), b.box);
        QCOMPARE(w_->LoadedHistoricalRecord(), 40);
      }
      b.box->selectAll();
      QTest::keyClicks(b.box, kept);
      QCOMPARE(b.box->text(), kept);
    }
    focusIn(w_, w_->lstObs);
    if (QTest::currentTestFailed()) return;
    prompts_->Clear();
    QTest::keyClick(w_->lstObs, Qt::Key_U, Qt::ControlModifier);
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    const std::vector<std::string> was = SplitLines(before), now = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(now.size(), was.size());
    for (size_t i = 0; i < was.size(); ++i)
      if (i != 39) QCOMPARE(now[i], was[i]);  // the first line takes today's date as the date written
  }

  // Every box the record window writes into a report, the historical file or an observer
  // line, with each of these texts: empty, 0, letters, wider than its field, exactly its
  // width, and texts of other boxes' forms. Each is either refused before anything is
  // written (named, given the focus, every file and the list as they were), or written so
  // that reading it back gives the box's value again. The text boxes of a name or an
  // identifier hold no more than their field. On the sample's "2025 3 23 14 Irene" the
  // asteroid number 1234567 was once saved as asteroid 234567, "abc", an empty number and
  // an empty name were written, "UCAC4 456-123456" saved as "UCAC4 456-123", and "HIPPO" of
  // "Other" read back as the Hipparcos star "PO". A tab or another control character (as a
  // paste leaves it in a name) is refused: a tab was once written into the report or the
  // historical file, which then refused the line as one whose columns a tab had moved. An
  // emptied hour, minute or seconds box of a time given was once written as a blank field
  // (the chord's D point lost) or as "  .  " (the D point put at the whole minute), and an
  // accuracy "." as "0.0".
  void everyBoxIsReadBackTheSameOrRefused() {
    folder_->CopyFromSample("asteroid");
    const fs::path asteroid = folder_->path() / "asteroid";
    const fs::path report = asteroid / "Irene.OBS";
    const std::string sample = folder_->Read("asteroid/Observations.dat");
    const std::string sampleIndex = folder_->Read("asteroid/observations.inx");
    auto files = [&] {
      std::map<std::string, std::string> contents;
      for (const auto& e : fs::directory_iterator(asteroid))
        contents[e.path().filename().string()] = ReadFile(e.path()).value_or("");
      return contents;
    };
    auto text = [](QWidget* box) {
      if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
      return qobject_cast<QComboBox*>(box)->currentText();
    };
    auto setText = [](QWidget* box, const QString& t) {
      if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(t);
      else
        qobject_cast<QComboBox*>(box)->setEditText(t);
    };
    // The same value: the same text but for blanks around it, or the same number, blanks
    // within it aside ("+  0", the degrees of a site written from an empty box). A "." alone
    // read back is the empty seconds of a time or a site, "  .  ", where the line writes an
    // empty box so (`pointIsBlank`); a "." typed alone into any number box is an empty box,
    // written as its field's empty form (and read back empty) or refused, as it is in a time
    // whose other boxes are given: a time is whole or empty.
    auto same = [](const QString& a, const QString& b, bool pointIsBlank) {
      auto value = [&](const QString& t) {
        std::string v = Trim(t.toLatin1().toStdString());
        return pointIsBlank && v == "." ? std::string() : v;
      };
      auto number = [](std::string v) {
        std::erase(v, ' ');
        return IsNumberField(v) ? std::optional<double>(Val(v)) : std::nullopt;
      };
      const std::string x = value(a), y = value(b);
      return x == y || (number(x) && number(y) && *number(x) == *number(y));
    };
    auto chooseCatalogue = [&](int c) {
      w_->cmbCatalogue->setCurrentIndex(c);
      w_->cmbCatalogue_Click();
    };
    auto planetForm = [&](int planet) {
      w_->optObject_Click(1);
      if (planet < 0) return;
      w_->cmbPlanet->setCurrentIndex(planet);
      w_->cmbPlanet_Click();  // empties the name
      w_->txtAsteroid->setText(w_->cmbPlanet->currentText());
    };
    enum class Command { Update, SaveAs, Save, Add, Replace };
    struct Other {
      QString text;
      char outcome;  // 'R' refused, 'W' written
      std::optional<QString> readBack = std::nullopt;  // when not the text itself
    };
    struct Row {
      QWidget* box;
      const char* named;  // what the refusal names
      int width;          // the columns of its field (0: a list)
      const char* outcomes;  // for "", "0", "abc", `wider`, `exact`
      QString wider, exact;
      std::vector<Other> others;
      std::function<void()> prepare = {};
    };
    // The rows refer to the window's boxes: each case starts on a window of its own.
    auto eventRows = [&] {
      const auto cat = [&](int c) { return [&, c] { chooseCatalogue(c); }; };
      return std::vector<Row>{
          {w_->txtYear, "year box", 4, "RRRRW", "20251", "2025", {{"23.3.2025", 'R'}, {".", 'R'}}},
          {w_->txtMonth, "month box", 2, "RRRRW", "123", "12", {{"Mar", 'R'}, {".", 'R'}, {" . ", 'R'}}},
          {w_->txtDay, "day box", 2, "RRRRW", "231", "23", {{"23rd", 'R'}, {".", 'R'}}},
          {w_->txtHr, "approximate mid-time box", 6, "RWRRW", "14.1231", "14.123", {{"14:30", 'R'}, {".", 'R'}}},
          {w_->cmbCatalogue, "catalogue list", 0, "", {}, {},
           {{"abc", 'R'}, {"", 'R'}, {"Hipparcos", 'W'}, {"UCAC2", 'W'}, {"Other", 'W'}, {" Tycho-2 ", 'W', "Tycho-2"}}},
          {w_->txtHipparcos, "Hipparcos number box", 10, "WWRRW", "12345678901", "1234567890",
           {{"1234-56789-1", 'R'}, {"HIP 123", 'R'}, {"12.5", 'R'}}, cat(0)},
          {w_->txtTycho1, "Tycho-2 region box", 4, "RWRRW", "12341", "1234", {{"HIP", 'R'}}, cat(1)},
          {w_->txtTycho2, "Tycho-2 number box", 5, "RWRRW", "123451", "12345", {{"12345-1", 'R'}}, cat(1)},
          {w_->txtTycho3, "Tycho-2 component box", 1, "RWRRW", "12", "1", {{"A", 'R'}}, cat(1)},
          {w_->txtStar, "UCAC2 number box", 11, "WWRRW", "123456789012", "12345678901", {{"UCAC2 123", 'R'}}, cat(2)},
          {w_->txtStar, "star identifier box", 13, "WWWWW", "UCAC4 456-123456", "UCAC4 456-123",
           {{"HIPPO", 'R'}, {"HIP 12345", 'R'}, {"2U 12345", 'R'}, {"1234-56789-1", 'R'}, {"SAO 12-345-6", 'W'},
            {"SAO\t123456", 'R'}},
           cat(3)},
          {w_->txtRAH, "star RA hours box", 2, "RWRRW", "121", "12", {{"12h", 'R'}, {".", 'R'}}},
          {w_->txtRAM, "star RA minutes box", 2, "RWRRW", "591", "59", {{"5'", 'R'}, {".", 'R'}}},
          {w_->txtRAS, "star RA seconds box", 7, "RWRRW", "159.9999", "59.9999", {{"7s", 'R'}, {".", 'R'}}},
          {w_->txtDD, "star Dec degrees box", 3, "RWRRW", "-451", "-45", {{"-5d", 'R'}, {".", 'R'}}},
          {w_->txtDM, "star Dec minutes box", 2, "RWRRW", "301", "30", {{"20'", 'R'}, {".", 'R'}}},
          {w_->txtDS, "star Dec seconds box", 6, "RWRRW", "112.345", "12.345", {{"12.5\"", 'R'}, {".", 'R'}}},
          {w_->txtStarMag, "star magnitude box", 5, "WWRRW", "-11.25", "-1.25", {{"V9.5", 'R'}, {".", 'W', ""}}},
          {w_->txtAsteroidNo, "asteroid number box", 6, "RRRRW", "1234567", "123456",
           {{"Irene", 'R'}, {"P5M03", 'R'}, {"14.0", 'R'}, {"1\t4", 'R'}}},
          {w_->txtAsteroid, "object name box", 13, "RWWWW", "Schwarzschild-X", "ABCDEFGHIJKLM",
           {{"433", 'W'}, {"Ir\tene", 'R'}, {QString("Irene") + QChar(0x1B), 'R'}}},
          {w_->cmbPlanet, "planet list", 0, "", {}, {},
           {{"abc", 'R'}, {"", 'R'}, {" ", 'R'}, {"Jupiter", 'W'}, {"Pluto", 'W'}}, [&] { planetForm(-1); }},
          {w_->cmbMoon, "moon list", 0, "", {}, {},
           {{"Titan", 'R'}, {"", 'W', " "}, {"Ganymede", 'W'}, {"Callisto ", 'W'}}, [&] { planetForm(4); }},
          {w_->txtDRA, "RA motion box", 8, "RWRRW", "+12.34561", "+12.3456", {{"-0.123s", 'R'}, {".", 'R'}}},
          {w_->txtDRA2, "RA motion's squared-time term box", 8, "WWRRW", "-10.00123", "-0.00123", {{"1x", 'R'}, {".", 'W', ""}}},
          {w_->txtDDec, "Dec motion box", 7, "RWRRW", "-1123.45", "-123.45", {{"-2\"", 'R'}, {".", 'R'}}},
          {w_->txtDDec2, "Dec motion's squared-time term box", 7, "WWRRW", "-10.0012", "-0.0012", {{"0,1", 'R'}, {".", 'W', ""}}},
          {w_->txtParallax, "parallax box", 7, "RRRRW", "112.3456", "12.3456", {{"4.4\"", 'R'}, {".", 'R'}}},
          {w_->txtDia, "object diameter box", 4, "RRRRW", "12345", "1234", {{"152km", 'R'}, {".", 'R'}}},
          {w_->txtAsterMag, "object magnitude box", 5, "WWRRW", "112.34", "12.34", {{"11.2V", 'R'}, {".", 'W', ""}}},
      };
    };
    auto observerRows = [&] {
      return std::vector<Row>{
          {w_->txtName, "observer's name box", 37, "RWWWW", QString(38, 'N'), QString(37, 'N'),
           {{"-37 33 45", 'W'}, {"J.\tSmith", 'R'}, {"J. Smith\nBallarat", 'R'}}},
          {w_->txtLongD, "longitude degrees box", 4, "WWRRW", "-1231", "-123", {{"143.5", 'R'}, {".", 'W', ""}}},
          {w_->txtLongM, "longitude minutes box", 2, "WWRRW", "591", "59", {{"12.5", 'R'}, {".", 'W', ""}}},
          {w_->txtLongS, "longitude seconds box", 4, "WWRRW", "159.9", "59.9", {{"12'", 'R'}, {".", 'W', ""}}},
          {w_->txtLatD, "latitude degrees box", 3, "WWRRW", "-451", "-45", {{"-37.5", 'R'}, {".", 'W', ""}}},
          {w_->txtLatM, "latitude minutes box", 2, "WWRRW", "591", "59", {{"33'", 'R'}, {".", 'W', ""}}},
          {w_->txtLatS, "latitude seconds box", 4, "WWRRW", "159.9", "59.9", {{"45\"", 'R'}, {".", 'W', ""}}},
          // The site in degrees and decimal minutes, and in decimal degrees: a value beyond
          // its range is refused by name before it is converted (the conversion once cast
          // 9e99 minutes, in tenths of a second, to a whole number it cannot hold).
          {w_->txtLongDDecM, "longitude degrees box", 4, "", {}, {},
           {{".", 'W', ""}, {"9e99", 'R'}, {"1d22", 'R'}}, [&] { w_->optFormat[1]->click(); }},
          {w_->txtLongMDecM, "longitude minutes box", 6, "", {}, {},
           {{".", 'R'}, {"9e99", 'R'}, {"1e15", 'R'}, {"1d22", 'R'}, {"60", 'R'}}, [&] { w_->optFormat[1]->click(); }},
          {w_->txtLatMDecM, "latitude minutes box", 6, "", {}, {},
           {{".", 'R'}, {"-1e15", 'R'}}, [&] { w_->optFormat[1]->click(); }},
          {w_->txtLongDecDeg, "E. Longitude box", 10, "", {}, {},
           {{".", 'R'}, {"1e15", 'R'}, {"1d22", 'R'}, {"-9e99", 'R'}}, [&] { w_->optFormat[2]->click(); }},
          {w_->txtLatDecDeg, "Latitude box", 9, "", {}, {},
           {{".", 'R'}, {"9e99", 'R'}, {"1e15", 'R'}}, [&] { w_->optFormat[2]->click(); }},
          {w_->txtAlt, "altitude box", 4, "WWRRW", "12345", "1234", {{"435m", 'R'}, {".", 'W', ""}}},
          {w_->txtAltFeet, "altitude (ft) box", 5, "", {}, {}, {{".", 'W', ""}, {"1e15", 'R'}},
           [&] { w_->optHeight[1]->click(); }},
          {w_->cmbDatum, "datum list", 0, "", {}, {},
           {{"abc", 'R'}, {"", 'W', "?"}, {"Tokyo", 'W'}, {" Tokyo ", 'W', "Tokyo"}}},
          {w_->txtAperture, "aperture box", 3, "WWRRW", "1234", "123", {{"20cm", 'R'}, {".", 'W', ""}}},
          {w_->cmbTelescope, "telescope list", 0, "", {}, {}, {{"Maksutov", 'R'}, {"", 'W'}, {"Dobsonian", 'W'}}},
          {w_->txtTdH, "D hour box", 2, "RWRRW", "123", "23", {{"12:34", 'R'}, {".", 'R'}, {" . ", 'R'}}},
          {w_->txtTdM, "D minute box", 2, "RWRRW", "159", "59", {{"34.5", 'R'}, {".", 'R'}}},
          {w_->txtTdS, "D seconds box", 5, "RWRRW", "159.99", "59.99", {{"56.78s", 'R'}, {".", 'R'}, {"  .  ", 'R'}}},
          {w_->txtErrorD, "D accuracy box", 4, "WWRRW", "12345", "0.25", {{"\u00b10.5", 'R'}, {"0.125", 'R'}, {"12.345", 'R'}, {".125", 'W'}, {".", 'W', ""}}},
          {w_->txtPEd, "D personal equation box", 4, "WWRRW", "12345", "-0.2", {{"0.3s", 'R'}, {"-0.125", 'R'}, {"0.125", 'R'}, {"-.12", 'W'}, {".", 'W', ""}}},
          {w_->cmbWeightD, "D weight box", 1, "WWRRW", "51", "5", {{"2.5", 'R'}, {".", 'W', ""}}},
          {w_->txtTrH, "R hour box", 2, "RWRRW", "123", "23", {{"12:35", 'R'}, {".", 'R'}}},
          {w_->txtTrM, "R minute box", 2, "RWRRW", "159", "59", {{"35.5", 'R'}, {".", 'R'}}},
          {w_->txtTrS, "R seconds box", 5, "RWRRW", "159.99", "59.99", {{"2s", 'R'}, {".", 'R'}}},
          {w_->txtErrorR, "R accuracy box", 4, "WWRRW", "12345", "0.25", {{"+-0.5", 'R'}, {"0.125", 'R'}, {".", 'W', ""}}},
          {w_->txtPEr, "R personal equation box", 4, "WWRRW", "12345", "-0.2", {{"1/3", 'R'}, {"-0.125", 'R'}, {"12.345", 'R'}, {".", 'W', ""}}},
          {w_->cmbWeightR, "R weight box", 1, "WWRRW", "51", "5", {{"x", 'R'}, {".", 'W', ""}}},
          {w_->cmbEvent, "method list", 0, "", {}, {},
           {{"abc", 'R'}, {"", 'W', "Visual, PE applied by observer"}, {"Only duration timed", 'W'}}},
          {w_->cmbStability, "stability list", 0, "", {}, {}, {{"abc", 'R'}, {"Strong flickering", 'W'}}},
          {w_->cmbPlotCode, "plot code list", 0, "", {}, {}, {{"abc", 'R'}, {"", 'W', "Plot both"}, {"Plot none", 'W'}}},
          {w_->cmbTime, "time source list", 0, "", {}, {}, {{"GPS", 'R'}, {"Stopwatch", 'W'}}},
          {w_->cmbTransparency, "transparency list", 0, "", {}, {}, {{"abc", 'R'}, {"Fog", 'W'}}},
          {w_->txtSlide, "time shift box", 5, "WWRRW", "123456", "-1.25", {{"2s", 'R'}, {".", 'W', ""}}},
          {w_->txtText, "free text box", 30, "WWWWW", QString(31, 'T'), QString(30, 'T'),
           {{"HIP 12345", 'W'}, {"video,\tgood", 'R'}, {QString("video") + QChar(0x7F), 'R'}}},
      };
    };
    // A window on the sample's Irene: held from the historical file (Update, Save As,
    // Replace), or saved as a report file first (Save, Add).
    auto begin = [&](Command c) {
      delete w_.data();
      folder_->Write("asteroid/Observations.dat", sample);
      folder_->Write("asteroid/observations.inx", sampleIndex);
      fs::remove(report);
      prompts_.reset();  // (one script at a time)
      prompts_ = std::make_unique<ScriptedPrompts>();
      Open();
      w_->show();
      Choose(w_, "14 Irene");
      if (c == Command::Save || c == Command::Add) {
        prompts_->ChooseNext(report.string());
        w_->mnuSaveAs->trigger();
        QVERIFY(fs::exists(report));
      }
      prompts_.reset();  // (one script at a time)
      prompts_ = std::make_unique<ScriptedPrompts>();
    };
    auto run = [&](Command c) {
      switch (c) {
        case Command::Update: w_->mnuUpdate->trigger(); break;
        case Command::SaveAs:
          prompts_->ChooseNext(report.string());
          w_->mnuSaveAs->trigger();
          break;
        case Command::Save: w_->mnuSave->trigger(); break;
        case Command::Add:
          prompts_->AnswerNext(Answer::OK);
          w_->mnuAdd->trigger();
          break;
        case Command::Replace: w_->cmdEdit->click(); break;
      }
    };
    // What the window shows once the report written is read again.
    auto readBack = [&](Command c) {
      switch (c) {
        case Command::Update: Choose(w_, "14 Irene"); break;
        case Command::SaveAs:
        case Command::Save:
          prompts_->ChooseNext(report.string());
          w_->mnuOpen->trigger();
          break;
        case Command::Add: {  // the event added is the last of the file
          int last = 0;
          for (int i = 1; i < w_->cmbHistorical->count(); ++i)
            if (w_->cmbHistorical->itemData(i).toInt() > w_->cmbHistorical->itemData(last).toInt()) last = i;
          w_->cmbHistorical->setCurrentIndex(last);
          w_->cmbHistorical_Click();
          break;
        }
        case Command::Replace: w_->lstObs_Click(); break;
      }
    };
    const char* names[] = {"Update", "Save As", "Save", "Add to Historical file", "Replace Record"};
    for (const Command c : {Command::Update, Command::SaveAs, Command::Save, Command::Add, Command::Replace}) {
      begin(c);
      const std::vector<Row> probes = c == Command::Replace ? observerRows() : eventRows();
      for (size_t r = 0; r < probes.size(); ++r) {
        const Row& probe = probes[r];
        std::vector<Other> texts;
        const QString standard[] = {"", "0", "abc", probe.wider, probe.exact};
        for (size_t k = 0; k < std::strlen(probe.outcomes); ++k) texts.push_back({standard[k], probe.outcomes[k]});
        texts.insert(texts.end(), probe.others.begin(), probe.others.end());
        // A window of its own for each row, and again after each text written; a text
        // refused leaves nothing to undo but the box.
        std::vector<Row> rows;
        bool fresh = false;
        for (const Other& t : texts) {
          if (!fresh) {
            begin(c);
            if (QTest::currentTestFailed()) return;
            rows = c == Command::Replace ? observerRows() : eventRows();
            if (rows[r].prepare) rows[r].prepare();
            fresh = true;
          }
          prompts_.reset();
          prompts_ = std::make_unique<ScriptedPrompts>();
          const Row& row = rows[r];
          const QString was = text(row.box);
          setText(row.box, t.text);
          const QString held = text(row.box);
          const std::string trace = std::string(names[static_cast<int>(c)]) + ": " + row.named + " \"" +
                                    t.text.toStdString() + "\"";
          // A text box of a name or an identifier holds no more than its field: a text
          // wider than its field that is taken was not cut later.
          if (t.text == row.wider && t.outcome == 'W') QVERIFY2(held.size() <= row.width, trace.c_str());
          const auto before = files();
          QStringList lines;
          for (int i = 0; i < w_->lstObs->count(); ++i) lines << w_->lstObs->item(i)->text();
          run(c);
          const std::vector<std::string> messages = prompts_->messages();
          if (t.outcome == 'R') {
            QVERIFY2(prompts_->records().size() == 1 && messages.size() == 1, trace.c_str());
            QVERIFY2(messages[0].find(row.named) != std::string::npos, (trace + ": " + messages[0]).c_str());
            QVERIFY2(w_->focusWidget() == row.box, (trace + ": " + messages[0]).c_str());
            QVERIFY2(files() == before, trace.c_str());
            for (int i = 0; i < lines.size(); ++i) QVERIFY2(w_->lstObs->item(i)->text() == lines[i], trace.c_str());
            setText(row.box, was);
            continue;
          }
          fresh = false;
          QVERIFY2(messages.empty(), (trace + ": " + (messages.empty() ? "" : messages[0])).c_str());
          readBack(c);
          QVERIFY2(prompts_->messages().empty(), trace.c_str());
          const QString read = text(row.box);
          const bool pointIsBlank = row.box == w_->txtLongS || row.box == w_->txtLatS || row.box == w_->txtTdS ||
                                    row.box == w_->txtTrS;
          QVERIFY2(same(read, t.readBack.value_or(held), pointIsBlank),
                   (trace + ": read back \"" + read.toStdString() + "\"").c_str());
        }
      }
    }
  }

  // Typed from the keyboard on the sample's Irene (under an X server as well): the name
  // boxes stop at their columns (an element file's name of 15 letters, an observer's of 200),
  // so that the list and the file hold what the box shows; an asteroid number of seven
  // digits is typed whole and refused on Ctrl+U, named and given the focus, the file
  // unchanged; typed again, it is written as it stands.
  void typedBoxesHoldTheirFieldOrAreRefused() {
    QVERIFY(ShowSampleIrene());
    const std::string before = folder_->Read("asteroid/Observations.dat");
    auto typeInto = [&](QLineEdit* box, const QString& text) {
      box->setFocus();
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, testing::kWindowSystemWait);
      box->selectAll();
      QTest::keyClicks(box, text);
    };
    // Typed after what was read, without selecting it first: the name read from its columns
    // holds no blanks that fill the box (typing after "Irene" once did nothing).
    w_->txtAsteroid->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w_->txtAsteroid, testing::kWindowSystemWait);
    QTest::keyClick(w_->txtAsteroid, Qt::Key_End);
    QTest::keyClicks(w_->txtAsteroid, "-Vesta");
    QCOMPARE(w_->txtAsteroid->text(), QString("Irene-Vesta"));
    typeInto(w_->txtName, QString(200, 'N'));
    QCOMPARE(w_->txtName->text(), QString(37, 'N'));
    w_->cmdEdit->click();  // Replace Record: no question in historical mode
    QCOMPARE(w_->lstObs->item(0)->text().mid(3, 38), QString(37, 'N') + " ");
    typeInto(w_->txtAsteroid, "Rozhdestvenskij");
    QCOMPARE(w_->txtAsteroid->text(), QString("Rozhdestvensk"));
    typeInto(w_->txtAsteroidNo, "1234567");
    QCOMPARE(w_->txtAsteroidNo->text(), QString("1234567"));
    QTest::keyClick(w_->txtAsteroidNo, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The asteroid number box holds \"1234567\", which does not fit the 6 columns of its "
                                      "field.\n\nNothing has been written to the historical file."});
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), before);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w_->txtAsteroidNo, testing::kWindowSystemWait);
    QCOMPARE(w_->txtAsteroidNo->selectedText(), QString("1234567"));
    QTest::keyClicks(w_->txtAsteroidNo, "123456");
    QTest::keyClick(w_->txtAsteroidNo, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    const std::vector<std::string> lines = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(lines.at(39).substr(0, 21), std::string("*123456 Rozhdestvensk"));
    QCOMPARE(lines.at(42).substr(3, 38), std::string(37, 'N') + " ");
  }

  // A D or R time is whole (hour, minute and seconds) or not given at all. Typed on the
  // sample's Irene (under an X server as well): observer 1's D seconds (39.99) emptied, or
  // "." typed there, or the D hour emptied with the minute and seconds given, or the R
  // minute: Replace Record (Alt+R) is refused naming the first empty box and giving it the
  // focus, and Ctrl+U writes the event as the list still holds it. Such a line was once
  // written "3 0  .  D0.03", which the reduction took as 3h 0m 0s (the fit's uncertainties
  // grew from 3 km to 1,700 km), or with a blank hour, which lost the chord's D point. An
  // accuracy "." is written as no accuracy, not as "0.0". Add (Alt+A) of a new observer
  // with a time without its seconds is refused the same way.
  void aTimeNeitherWholeNorEmptyIsRefused() {
    QVERIFY(ShowSampleIrene());
    const QString line = w_->lstObs->item(0)->text();
    QCOMPARE(line.mid(74, 9), QString(" 3 039.99"));
    // The event written back unchanged: what every refused change leaves.
    QTest::keyClick(w_->txtTdS, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(0));
    const std::string unchanged = folder_->Read("asteroid/Observations.dat");
    QCOMPARE(SplitLines(unchanged).at(42).substr(74, 9), std::string(" 3 039.99"));
    auto typeInto = [&](QLineEdit* box, const QString& text) {
      box->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), box);
      box->selectAll();
      if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
      else
        QTest::keyClicks(box, text);
      QCOMPARE(box->text(), text);
    };
    const struct {
      QLineEdit* box;
      QString text;
      QLineEdit* named;
      std::string message;
    } cases[] = {
        {w_->txtTdS, "", w_->txtTdS, "The D seconds box is empty: the D time lacks its seconds, and a time is given "
                                     "whole, with its hour, minute and seconds, or not at all, as for a miss or a star "
                                     "not seen. Give what it lacks, or empty the D time's other boxes too."},
        {w_->txtTdS, ".", w_->txtTdS, "The D seconds box holds only \".\", which is no value: the D time lacks its seconds"},
        {w_->txtTdH, "", w_->txtTdH, "The D hour box is empty: the D time lacks its hour"},
        {w_->txtTrM, " ", w_->txtTrM, "The R minute box is empty: the R time lacks its minute"},
    };
    for (const auto& c : cases) {
      const QString was = c.box->text();
      prompts_->Clear();
      typeInto(c.box, c.text);
      AltClick(c.box, Qt::Key_R, w_->cmdEdit);  // Replace Record #1
      QCOMPARE(prompts_->messages().size(), size_t(1));
      const std::string m = prompts_->messages()[0];
      QVERIFY2(m.rfind(c.message, 0) == 0 && m.find("The record was not replaced.") != std::string::npos, m.c_str());
      QTRY_COMPARE(QApplication::focusWidget(), c.named);
      QCOMPARE(w_->lstObs->item(0)->text(), line);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), unchanged);
      typeInto(c.box, was.trimmed());
    }
    // Whole again, the line and the event as they were (but for the date of the last change,
    // columns 140-149 of the first line).
    AltClick(w_->txtTdS, Qt::Key_R, w_->cmdEdit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(w_->lstObs->item(0)->text(), line);
    std::vector<std::string> replaced = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(replaced.at(39).substr(139), std::string("2024  2 29"));
    replaced[39].replace(139, 10, SplitLines(unchanged).at(39).substr(139));
    QVERIFY(replaced == SplitLines(unchanged));
    // An accuracy "." is no accuracy.
    typeInto(w_->txtErrorD, ".");
    AltClick(w_->txtErrorD, Qt::Key_R, w_->cmdEdit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(w_->lstObs->item(0)->text().mid(84, 4), QString("    "));
    QCOMPARE(SplitLines(folder_->Read("asteroid/Observations.dat")).at(42).substr(83, 5), std::string("D    "));
    Choose(w_, "14 Irene");
    QCOMPARE(w_->txtErrorD->text().trimmed(), QString());
    // A new observer added without the seconds of his D time.
    w_->mnuNew->trigger();
    QCOMPARE(w_->lstObs->count(), 0);
    prompts_->Clear();
    typeInto(w_->txtName, "A. Observer");
    typeInto(w_->txtLongD, "10");
    typeInto(w_->txtLatD, "20");
    typeInto(w_->txtTdH, "3");
    typeInto(w_->txtTdM, "0");
    AltClick(w_->txtTdM, Qt::Key_A, w_->cmdAdd);  // Add as Record #1
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The D seconds box is empty: the D time lacks its seconds", 0) == 0,
             prompts_->messages()[0].c_str());
    QTRY_COMPARE(QApplication::focusWidget(), w_->txtTdS);
    QCOMPARE(w_->lstObs->count(), 0);
    QTest::keyClicks(w_->txtTdS, "1.5");
    AltClick(w_->txtTdS, Qt::Key_A, w_->cmdAdd);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(w_->lstObs->count(), 1);
    QCOMPARE(w_->lstObs->item(0)->text().mid(74, 10), QString(" 3 0 1.5 D"));
  }

  // A report file or a historical event that holds a time neither whole nor empty (a file
  // written by hand, or before such times were refused) is named when it is shown, with what
  // the reduction reads it as; Save (Ctrl+S), Save As, Add to Historical file and Update
  // (Ctrl+U) refuse it, showing the line and giving its first empty box the focus (or the
  // list, where an observer typed in the boxes would be lost), and write nothing. Given whole
  // and replaced, it is written. Under an X server as well.
  void aTimeReadNeitherWholeNorEmptyIsNamedAndNotSaved() {
    QVERIFY(ShowSampleIrene());
    const std::string sample = folder_->Read("asteroid/Observations.dat");
    const fs::path report = folder_->path() / "asteroid" / "Irene.OBS";
    prompts_->ChooseNext(report.string());
    w_->mnuSaveAs->trigger();
    std::vector<std::string> lines = SplitLines(folder_->Read("asteroid/Irene.OBS"));
    const std::vector<std::string> whole = lines;
    lines[3].replace(78, 5, "  .  ");  // record 1: the D seconds emptied
    lines[7].replace(93, 2, "  ");     // record 5: the R hour
    const std::string partial = JoinLines(lines);
    folder_->Write("asteroid/Irene.OBS", partial);
    prompts_->Clear();
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{
                 "Observers' times are neither whole nor empty (a time is given whole, with its hour, minute and "
                 "seconds, or not at all, as for a miss or a star not seen):\n"
                 "Record 1 (Griffin Hunter Observatory, Bethune): the D time \" 3 0  .  \" lacks its seconds; the "
                 "reduction reads it as 3h 0m 0s.\n"
                 "Record 5 (Sunflower Observatory, Olathe): the R time \"  5917.85\" lacks its hour; the reduction "
                 "reads it as no time.\n\n"
                 "Give what each lacks, or empty the time, and replace the record: the report is not saved before."});
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    const auto refused = [&](const std::function<void()>& command, QWidget* focus, int row, const std::string& first,
                             const char* outcome) {
      prompts_->Clear();
      command();
      QCOMPARE(prompts_->records().size(), size_t(1));
      const std::string m = prompts_->messages().at(0);
      QVERIFY2(m.rfind(first, 0) == 0 && m.find(outcome) != std::string::npos, m.c_str());
      QTRY_COMPARE(QApplication::focusWidget(), focus);
      QCOMPARE(w_->lstObs->currentRow(), row);
      QCOMPARE(folder_->Read("asteroid/Irene.OBS"), partial);
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), sample);
    };
    const std::string first = "The D time of record 1 (Griffin Hunter Observatory, Bethune), \" 3 0  .  \", lacks its "
                              "seconds, and a time is given whole, with its hour, minute and seconds, or not at all, as "
                              "for a miss or a star not seen. Give what it lacks in the D seconds box, or empty the "
                              "time, and replace the record.";
    w_->lstObs->setCurrentRow(2);
    w_->lstObs->setFocus();
    refused([&] { QTest::keyClick(w_->lstObs, Qt::Key_S, Qt::ControlModifier); }, w_->txtTdS, 0, first,
            "Nothing has been written.");
    refused([&] { w_->mnuSaveAs->trigger(); }, w_->txtTdS, 0, first, "Nothing has been written.");
    refused([&] { w_->mnuAdd->trigger(); }, w_->txtTdS, 0, first, "Nothing has been written to the historical file.");
    // The seconds given, record 5 is refused; with an observer typed in the boxes and not
    // replaced, the list is given the focus, the boxes keep what was typed.
    QTest::keyClicks(w_->txtTdS, "39.99");
    prompts_->AnswerNext(Answer::Yes);  // "Do you want to replace observation #  1?"
    AltClick(w_->txtTdS, Qt::Key_R, w_->cmdEdit);
    QCOMPARE(w_->lstObs->item(0)->text().toStdString(), whole[3]);
    w_->txtText->setFocus();
    QTest::keyClicks(w_->txtText, " (typed)");
    const QString typed = w_->txtText->text();
    refused([&] { QTest::keyClick(w_->txtText, Qt::Key_S, Qt::ControlModifier); }, w_->lstObs, 0,
            "The R time of record 5 (Sunflower Observatory, Olathe), \"  5917.85\", lacks its hour",
            "(Select the record in the list to show it");
    QCOMPARE(w_->txtText->text(), typed);
    w_->txtText->setText(typed.chopped(8));
    refused([&] { QTest::keyClick(w_->lstObs, Qt::Key_S, Qt::ControlModifier); }, w_->txtTrH, 4,
            "The R time of record 5 (Sunflower Observatory, Olathe), \"  5917.85\", lacks its hour", "Nothing has been written.");
    QTest::keyClicks(w_->txtTrH, "2");
    prompts_->AnswerNext(Answer::Yes);
    AltClick(w_->txtTrH, Qt::Key_R, w_->cmdEdit);
    prompts_->Clear();
    QTest::keyClick(w_->txtTrH, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(0));
    const std::vector<std::string> saved = SplitLines(folder_->Read("asteroid/Irene.OBS"));
    QCOMPARE(std::vector<std::string>(saved.begin() + 3, saved.end()), std::vector<std::string>(whole.begin() + 3, whole.end()));

    // The historical event likewise: named when chosen, Ctrl+U refused.
    std::vector<std::string> file = SplitLines(sample);
    QCOMPARE(file.at(42).substr(74, 9), std::string(" 3 039.99"));
    file[42].replace(78, 5, "  .  ");
    const std::string historical = JoinLines(file);
    folder_->Write("asteroid/Observations.dat", historical);
    prompts_->Clear();
    Choose(w_, "14 Irene");
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("An observer's time is neither whole nor empty", 0) == 0,
             prompts_->messages()[0].c_str());
    prompts_->Clear();
    w_->lstObs->setFocus();
    QTest::keyClick(w_->lstObs, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind(first, 0) == 0, prompts_->messages()[0].c_str());
    QTRY_COMPARE(QApplication::focusWidget(), w_->txtTdS);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), historical);
    QTest::keyClicks(w_->txtTdS, "39.99");
    AltClick(w_->txtTdS, Qt::Key_R, w_->cmdEdit);  // no question for a historical event
    QTest::keyClick(w_->txtTdS, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(SplitLines(folder_->Read("asteroid/Observations.dat")).at(42), SplitLines(sample).at(42));

    // Chosen again with its time partial, the event is named once; the picture run, which
    // shows it again when it ends, does not name it again.
    folder_->Write("asteroid/Observations.dat", historical);
    prompts_->Clear();
    Choose(w_, "14 Irene");
    QCOMPARE(prompts_->messages().size(), size_t(1));
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuBMPfiles->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].find("pictures have been written to the folder") != std::string::npos,
             prompts_->messages()[0].c_str());
  }

  // An "Other" star whose identifier begins with blanks ("  HIP 5", " 1234-56789-1", read from
  // the historical file) is written back as it was read by Ctrl+U with nothing changed, and
  // with another box changed, and chosen again it is the same "Other" star: it was once
  // written trimmed, and read back as the Hipparcos star 5 or the Tycho-2 star 1234-56789-1.
  // Under an X server as well.
  void anOtherStarIsWrittenBackAsItWasRead() {
    folder_->CopyFromSample("asteroid");
    const std::vector<std::string> sample = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(sample.at(39).substr(0, 21), std::string("*    14 Irene        "));
    Open();
    w_->show();
    w_->raise();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    for (const std::string identifier : {"  HIP 5      ", " 1234-56789-1"}) {
      std::vector<std::string> file = sample;
      file[39].replace(30, 13, identifier);
      folder_->Write("asteroid/Observations.dat", JoinLines(file));
      for (const bool changed : {false, true}) {
        prompts_->Clear();
        Choose(w_, "14 Irene");
        QCOMPARE(w_->cmbCatalogue->currentText(), QString("Other"));
        QCOMPARE(w_->txtStar->text(), QString::fromStdString(TrimRight(identifier)));
        if (changed) {
          w_->txtAsterMag->setFocus();
          QTRY_COMPARE(QApplication::focusWidget(), w_->txtAsterMag);
          QTest::keyClick(w_->txtAsterMag, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(w_->txtAsterMag, "11.2");
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY2(prompts_->messages().empty(), prompts_->messages().empty() ? "" : prompts_->messages()[0].c_str());
        const std::vector<std::string> written = SplitLines(folder_->Read("asteroid/Observations.dat"));
        QCOMPARE(written.at(39).substr(30, 13), identifier);
        Choose(w_, "14 Irene");
        QCOMPARE(w_->cmbCatalogue->currentText(), QString("Other"));
        QCOMPARE(w_->txtStar->text(), QString::fromStdString(TrimRight(identifier)));
      }
    }
  }

  // A time whose fields hold a "." alone each (" . .  .  ", from a file written by hand or
  // by another program) was taken by the window for an empty time, shown without a word and
  // saved, while the reduction reads its three fields, none of them blank, as 0h 0m 0s and
  // puts the D point there. It is named when the report or event is shown, with that
  // reading, and Save and Update refuse it until it is given or emptied (Replace Record with
  // its boxes as shown empties it). Under an X server as well.
  void aTimeOfPointsAloneIsNamedAsTheReductionReadsIt() {
    QVERIFY(ShowSampleIrene());
    const std::string sample = folder_->Read("asteroid/Observations.dat");
    const fs::path report = folder_->path() / "asteroid" / "Irene.OBS";
    prompts_->ChooseNext(report.string());
    w_->mnuSaveAs->trigger();
    std::vector<std::string> lines = SplitLines(folder_->Read("asteroid/Irene.OBS"));
    QCOMPARE(lines.at(3).substr(74, 9), std::string(" 3 039.99"));
    lines[3].replace(74, 9, " . .  .  ");
    const std::string points = JoinLines(lines);
    folder_->Write("asteroid/Irene.OBS", points);
    prompts_->Clear();
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{
                 "An observer's time is neither whole nor empty (a time is given whole, with its hour, minute and "
                 "seconds, or not at all, as for a miss or a star not seen):\n"
                 "Record 1 (Griffin Hunter Observatory, Bethune): the D time \" . .  .  \" lacks its hour, minute and "
                 "seconds; the reduction reads it as 0h 0m 0s.\n\n"
                 "Give what each lacks, or empty the time, and replace the record: the report is not saved before."});
    // Ctrl+S refused, the D hour given the focus, nothing written.
    prompts_->Clear();
    w_->lstObs->setCurrentRow(2);
    w_->lstObs->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w_->lstObs);
    QTest::keyClick(w_->lstObs, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The D time of record 1 (Griffin Hunter Observatory, Bethune), \" . .  .  "
                                           "\", lacks its hour, minute and seconds",
                                           0) == 0,
             prompts_->messages()[0].c_str());
    QTRY_COMPARE(QApplication::focusWidget(), w_->txtTdH);
    QCOMPARE(w_->lstObs->currentRow(), 0);
    QCOMPARE(folder_->Read("asteroid/Irene.OBS"), points);
    // Replaced with its boxes as shown, the time is empty; then the report is saved.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);  // "Do you want to replace observation #  1?"
    AltClick(w_->txtTdH, Qt::Key_R, w_->cmdEdit);
    QCOMPARE(w_->lstObs->item(0)->text().mid(74, 9), QString("      .  "));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(0));
    QCOMPARE(SplitLines(folder_->Read("asteroid/Irene.OBS")).at(3).substr(74, 9), std::string("      .  "));

    // The historical event likewise: named when chosen, Ctrl+U refused.
    std::vector<std::string> file = SplitLines(sample);
    file[42].replace(74, 9, " . .  .  ");
    const std::string historical = JoinLines(file);
    folder_->Write("asteroid/Observations.dat", historical);
    prompts_->Clear();
    Choose(w_, "14 Irene");
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].find("the D time \" . .  .  \" lacks its hour, minute and seconds; the "
                                          "reduction reads it as 0h 0m 0s.") != std::string::npos,
             prompts_->messages()[0].c_str());
    prompts_->Clear();
    w_->lstObs->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w_->lstObs);
    QTest::keyClick(w_->lstObs, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QTRY_COMPARE(QApplication::focusWidget(), w_->txtTdH);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), historical);
  }

  void addRefusals() {
    Open();
    w_->mnuAdd->trigger();  // an empty list: nothing happens
    QVERIFY(prompts_->records().empty());
    Report clouded = Synthetic("433", "Eros", 2023, 7, 5, 0, 2);
    for (auto& l : clouded.lines) l[83] = 'C';
    Enter(w_, p_, clouded);
    prompts_->AnswerNext(Answer::Cancel);
    w_->mnuAdd->trigger();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"There are no valid observations to be added to the file"});
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "Observations.dat"));
    QCOMPARE(w_->lstObs->count(), 2);
  }

  void lengthCheckWhenTheWindowOpens() {
    Open();
    Enter(w_, p_, Synthetic("433", "Eros", 2023, 7, 5, 3, 3));
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    Enter(w_, p_, Synthetic("41", "Daphne", 2022, 9, 2, 3, 2));
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    const std::string file = folder_->Read("asteroid/Observations.dat");
    const std::string index = folder_->Read("asteroid/observations.inx");
    QCOMPARE(w_->ImpliedHistoricalLength(), int64_t(file.size()));
    delete w_.data();

    // Whole records, but an index that does not describe the file: No keeps the list.
    folder_->Write("asteroid/observations.inx", index.substr(0, 43));
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    Open();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].text,
             std::string("The length of the Observations file does not match the index file.\n\nDo you want to re-index now?"));
    QCOMPARE(prompts_->records()[0].defaultAnswer, Answer::Yes);
    QCOMPARE(w_->cmbHistorical->count(), 1);
    delete w_.data();
    // Yes rebuilds the index.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    Open();
    QCOMPARE(w_->cmbHistorical->count(), 2);
    QCOMPARE(folder_->Read("asteroid/observations.inx"), index);
    delete w_.data();

    // A length that is no whole number of records: Add and Update stay hidden.
    folder_->Write("asteroid/Observations.dat", file + "x");
    prompts_->Clear();
    Open();
    ExpectDamageReported("The length of the Observations.dat file is in error.\n", "has no line end");
    QVERIFY(w_->HistoricalLengthError());
    QVERIFY(!w_->mnuAdd->isVisible() && !w_->mnuUpdate->isVisible());
    Choose(w_, "433 Eros");  // events can still be viewed
    QCOMPARE(w_->lstObs->count(), 3);
    QVERIFY(!w_->mnuUpdate->isVisible());
    w_->mnuNew->trigger();
    QVERIFY(!w_->mnuAdd->isVisible());
  }

  void aFileCutShortIsNeverRewritten() {
    // Two events, the second (of an earlier date) cut inside an observer line: 3,221
    // bytes, 21 whole lines and 50 bytes of the next; a sound copy kept as the backup.
    Open();
    for (const Report& r : {Synthetic("433", "Eros", 2023, 7, 5, 3, 8), Synthetic("41", "Daphne", 2021, 9, 2, 3, 8)}) {
      Enter(w_, p_, r);
      prompts_->AnswerNext(Answer::OK);
      w_->mnuAdd->trigger();
    }
    delete w_.data();
    const std::string whole = folder_->Read("asteroid/Observations.dat");
    const std::string cut = whole.substr(0, 3221);
    const std::string index = folder_->Read("asteroid/observations.inx");
    folder_->Write("asteroid/Observations.dat", cut);
    folder_->Write("asteroid/Observations.dat.bak", whole);
    folder_->Write("asteroid/observations.inx.bak", index);
    prompts_->Clear();
    Open();
    ExpectDamageReported("The length of the Observations.dat file is in error.\n",
                         "has no line end, and does not read as a whole line: the file was cut short");
    QVERIFY(w_->mnuSortHistorical->isVisible() && w_->mnuReIndex->isVisible());

    // Every command that would write the file or its index says why it does not, and what
    // to do; none asks its question first or reports success.
    struct {
      const char* command;
      std::function<void()> run;
    } commands[] = {
        {"Sorting the historical file", [&] { w_->mnuSortHistorical->trigger(); }},
        {"Re-indexing the historical file", [&] { w_->mnuReIndex->trigger(); }},
        {"Adding the report to the historical file",
         [&] {
           Enter(w_, p_, Synthetic("7", "Iris", 2024, 1, 3, 3, 4));
           w_->mnuAdd->trigger();
         }},
        {"Updating the historical record",
         [&] {
           prompts_->AnswerNext(Answer::No);  // the report entered for Add need not be saved
           Choose(w_, "433 Eros");
           prompts_->Clear();
           w_->mnuUpdate->trigger();
         }},
    };
    for (const auto& c : commands) {
      prompts_->Clear();
      c.run();
      QCOMPARE(prompts_->records().size(), size_t(1));
      const std::string m = prompts_->messages().at(0);
      QVERIFY2(m.rfind(std::string(c.command) + " is not possible", 0) == 0, m.c_str());
      QVERIFY2(m.find("has no line end") != std::string::npos, m.c_str());
      QVERIFY2(m.find("Mend the file first") != std::string::npos, m.c_str());
      QCOMPARE(prompts_->last()->icon, Icon::Error);
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), cut);
      QCOMPARE(folder_->Read("asteroid/Observations.dat.bak"), whole);
      QCOMPARE(folder_->Read("asteroid/observations.inx"), index);
      QCOMPARE(folder_->Read("asteroid/observations.inx.bak"), index);
    }
    // Events can still be viewed.
    QCOMPARE(w_->cmbHistorical->count(), 2);
    QCOMPARE(w_->LoadedHistoricalRecord(), 1);
  }

  void anUnclosedLastEventIsClosedWhenTheWindowOpens() {
    // The sample file with its earliest event moved to the end without its blank line
    // (8,305 bytes, whole lines), and the index that file gives.
    folder_->CopyFromSample("asteroid");
    const std::string unclosed = ReadFile(testing::TestData("observations/unclosed_Observations.dat")).value_or("");
    QCOMPARE(unclosed.size(), size_t(8305));
    folder_->Write("asteroid/Observations.dat", unclosed);
    std::string index;
    for (const std::string& l : BuildHistoricalIndex(unclosed)) index += l + "\r\n";
    folder_->Write("asteroid/observations.inx", index);
    Open();
    // Closed, and said so; nothing disabled, no question of re-indexing.
    QCOMPARE(prompts_->records().size(), size_t(1));
    const std::string m = prompts_->messages().at(0);
    QVERIFY2(m.find("was not closed by its blank line") != std::string::npos, m.c_str());
    QVERIFY2(m.find("Observations.dat.unclosed.bak") != std::string::npos, m.c_str());
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), unclosed + std::string(149, ' ') + "\r\n");
    QCOMPARE(folder_->Read("asteroid/Observations.dat.unclosed.bak"), unclosed);
    QVERIFY(!w_->HistoricalLengthError() && w_->mnuAdd->isVisible());

    // Re-sorted, then a report added: every event its own block, the new one listed.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuSortHistorical->trigger();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"Historical file has been sorted by date, and re-indexed"});
    Enter(w_, p_, Synthetic("7", "Iris", 2025, 4, 1, 3, 5));
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    QCOMPARE(folder_->Read("asteroid/observations.inx"),
             "2024 12 22     11 Parthenope      2     1\r\n"
             "2025  2 21     19 Fortuna        15     7\r\n"
             "2025  2 24     19 Fortuna         2    26\r\n"
             "2025  3 19     15 Eunomia         4    32\r\n"
             "2025  3 23     14 Irene          13    40\r\n"
             "2025  4  1      7 Iris            5    57\r\n");
    QCOMPARE(Items(w_->cmbHistorical),
             (QStringList{"7 Iris", "14 Irene", "15 Eunomia", "19 Fortuna", "19 Fortuna", "11 Parthenope"}));
    Choose(w_, "11 Parthenope");
    QCOMPARE(w_->lstObs->count(), 2);
  }

  void aFileWithTheLineEndsOfACheckoutIsTheSameFile() {
    // The sample file and its index with LF line ends and a byte-order mark, as a
    // version-control checkout or a text editor leaves them: no message, no question of
    // re-indexing, and the commands write into it with its own line ends.
    folder_->CopyFromSample("asteroid");
    auto lf = [](const std::string& text) {
      std::string out;
      for (const std::string& l : SplitLines(text)) out += l + "\n";
      return out;
    };
    const std::string sample = folder_->Read("asteroid/Observations.dat");
    const std::string file = "\xEF\xBB\xBF" + lf(sample);
    folder_->Write("asteroid/Observations.dat", file);
    folder_->Write("asteroid/observations.inx", "\xEF\xBB\xBF" + lf(folder_->Read("asteroid/observations.inx")));
    Open();
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    QVERIFY(!w_->HistoricalLengthError() && w_->mnuAdd->isVisible());
    QCOMPARE(w_->cmbHistorical->count(), 5);
    Choose(w_, "14 Irene");
    QCOMPARE(w_->lstObs->count(), 13);
    QCOMPARE(w_->LoadedHistoricalRecord(), 40);

    // Add: the block in LF lines after the file as it was; the index rebuilt (CR LF, as
    // this program writes it) finds the new event.
    Enter(w_, p_, Synthetic("7", "Iris", 2025, 4, 1, 3, 5));
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    const std::string added = folder_->Read("asteroid/Observations.dat");
    QCOMPARE(added.substr(0, file.size()), file);
    QVERIFY(added.find('\r') == std::string::npos);
    QCOMPARE(w_->cmbHistorical->count(), 6);
    Choose(w_, "7 Iris");
    QCOMPARE(w_->lstObs->count(), 5);
    QCOMPARE(w_->LoadedHistoricalRecord(), 57);
    delete w_.data();
    prompts_->Clear();
    Open();
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
  }

  void aBlankLineAtTheEndOrCrLineEndsAskNothing() {
    // The sample file with one more CR LF at its end, as a text editor leaves it, and with
    // CR line ends (with and without a blank line after them): the window opens without a
    // question of re-indexing, every time, and reads the events.
    folder_->CopyFromSample("asteroid");
    const std::string sample = folder_->Read("asteroid/Observations.dat");
    std::string cr;
    for (const std::string& l : SplitLines(sample)) cr += l + "\r";
    for (const std::string& file : {sample + "\r\n", cr, cr + "\r"}) {
      folder_->Write("asteroid/Observations.dat", file);
      for (int opening = 0; opening < 2; ++opening) {
        prompts_->Clear();
        Open();
        QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
        QVERIFY(!w_->HistoricalLengthError() && w_->mnuAdd->isVisible());
        QCOMPARE(w_->ImpliedHistoricalLength(), int64_t(sample.size()));
        Choose(w_, "14 Irene");
        QCOMPARE(w_->lstObs->count(), 13);
        QCOMPARE(w_->LoadedHistoricalRecord(), 40);
        delete w_.data();
      }
      QCOMPARE(folder_->Read("asteroid/Observations.dat"), file);
    }
  }

  void anEventWithALineCutShortIsNamedWhenChosen() {
    // The third header line of 14 Irene cut to two characters: the window opens without a
    // word; choosing the event names the line and leaves the event shown as it was, and the
    // list shows that event again (or nothing, for a new report).
    folder_->CopyFromSample("asteroid");
    std::vector<std::string> lines = SplitLines(folder_->Read("asteroid/Observations.dat"));
    lines[41] = "^1";
    folder_->Write("asteroid/Observations.dat", JoinLines(lines));
    Open();
    QVERIFY(prompts_->records().empty());
    Choose(w_, "14 Irene");
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(w_->cmbHistorical->currentIndex(), -1);
    QCOMPARE(w_->cmbHistorical->currentText(), QString());
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    prompts_->Clear();
    Choose(w_, "15 Eunomia");
    QCOMPARE(w_->lstObs->count(), 4);
    prompts_->Clear();
    Choose(w_, "14 Irene");
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    QVERIFY2(prompts_->last()->text.find("Observations.dat, line 42: the fit values (columns 4-146) field holds \"1\", "
                                         "which was cut short") != std::string::npos,
             prompts_->last()->text.c_str());
    QCOMPARE(w_->lstObs->count(), 4);
    QCOMPARE(w_->LoadedHistoricalRecord(), 32);
    QCOMPARE(w_->windowTitle(), QString("Record of observations of 15 Eunomia"));
    QCOMPARE(w_->cmbHistorical->currentIndex(), Find(w_->cmbHistorical, "15 Eunomia"));
    QCOMPARE(w_->cmbHistorical->currentText(), w_->cmbHistorical->itemText(Find(w_->cmbHistorical, "15 Eunomia")));
  }

  void anEventLeftUnclosedWhileTheWindowIsOpenIsOfferedTheRepair() {
    folder_->CopyFromSample("asteroid");
    Open();
    QVERIFY(prompts_->records().empty());
    // Another program removes the last blank line while the window is open.
    const std::string sample = folder_->Read("asteroid/Observations.dat");
    const std::string unclosed = sample.substr(0, sample.size() - 151);
    folder_->Write("asteroid/Observations.dat", unclosed);

    // The re-sort asks to close the event first; No writes nothing.
    prompts_->AnswerNext(Answer::No);
    w_->mnuSortHistorical->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    const std::string q = prompts_->records()[0].text;
    QVERIFY2(q.rfind("Sorting the historical file needs the last event", 0) == 0, q.c_str());
    QVERIFY2(q.find("Observations.dat.unclosed.bak") != std::string::npos, q.c_str());
    QCOMPARE(prompts_->records()[0].defaultAnswer, Answer::Yes);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), unclosed);
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "Observations.dat.unclosed.bak"));

    // Add: Yes closes it, the file as it was kept under its own name, and the report is
    // added as a block of its own.
    Enter(w_, p_, Synthetic("7", "Iris", 2025, 4, 1, 3, 5));
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(prompts_->records()[0].text.rfind("Adding the report to the historical file needs the last event", 0) == 0);
    QCOMPARE(folder_->Read("asteroid/Observations.dat.unclosed.bak"), unclosed);
    QCOMPARE(folder_->Read("asteroid/Observations.dat").substr(0, sample.size()), sample);
    QCOMPARE(w_->cmbHistorical->count(), 6);
    Choose(w_, "14 Irene");
    QCOMPARE(w_->lstObs->count(), 13);
    // The re-sort's backup is another file: the repair's copy stays.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuSortHistorical->trigger();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"Historical file has been sorted by date, and re-indexed"});
    QCOMPARE(folder_->Read("asteroid/Observations.dat.unclosed.bak"), unclosed);
    QVERIFY(fs::exists(folder_->path() / "asteroid" / "Observations.dat.bak"));
  }

  void linesOutOfStepAreFoundWhenTheWindowOpens() {
    // 56 whole lines by length, but line 10 one character short (read as its trailing
    // blank removed) and line 12 one long.
    folder_->CopyFromSample("asteroid");
    const std::string damaged = ReadFile(testing::TestData("observations/out_of_step_Observations.dat")).value_or("");
    folder_->Write("asteroid/Observations.dat", damaged);
    Open();
    ExpectDamageReported("The length of the Observations.dat file is in error.\n",
                         "are longer than 149 characters, which no line of the file is (two lines joined, or text "
                         "that is no part of the file):\nline 12: 150 characters");
    QVERIFY(w_->HistoricalLengthError());
    QVERIFY(!w_->mnuAdd->isVisible());
    prompts_->Clear();
    prompts_->AnswerNext(Answer::OK);
    w_->mnuSortHistorical->trigger();
    QVERIFY(prompts_->messages().at(0).rfind("Sorting the historical file is not possible", 0) == 0);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), damaged);
  }

  void anIndexLineThatCannotBeReadIsNamed() {
    Open();
    for (const Report& r : {Synthetic("433", "Eros", 2023, 7, 5, 3, 3), Synthetic("41", "Daphne", 2022, 9, 2, 3, 2)}) {
      Enter(w_, p_, r);
      prompts_->AnswerNext(Answer::OK);
      w_->mnuAdd->trigger();
    }
    delete w_.data();
    const std::string index = folder_->Read("asteroid/observations.inx");
    std::string bad = index;
    bad.replace(43 + 35, 6, "  9e99");  // the line number of the second line
    folder_->Write("asteroid/observations.inx", bad);
    // Named, left out of the list; the length the index implies is then unknown, so the
    // opening check offers to re-index, which mends it.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    Open();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(prompts_->records()[0].text.find("observations.inx, line 2: the line number \"9e99\" (columns 36-41)") !=
            std::string::npos);
    QCOMPARE(prompts_->records()[0].icon, Icon::Warning);
    QVERIFY(prompts_->records()[1].text.rfind("The length of the Observations file does not match the index file.", 0) == 0);
    QCOMPARE(w_->cmbHistorical->count(), 2);
    QCOMPARE(folder_->Read("asteroid/observations.inx"), index);
  }

  void anIndexThatNoLongerMatchesIsReported() {
    Open();
    Enter(w_, p_, Synthetic("433", "Eros", 2023, 7, 5, 3, 3));
    prompts_->AnswerNext(Answer::OK);
    w_->mnuAdd->trigger();
    // The index points into the middle of a block.
    folder_->Write("asteroid/observations.inx", "2023  7  5    433 Eros            3     2\r\n");
    w_->optSort[0]->click();
    w_->mnuNew->trigger();
    w_->txtAsteroid->setText("Kept");
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    Choose(w_, "433 Eros");
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Question);
    QVERIFY2(prompts_->records()[0].text.find("Line 2 of Observations.dat no longer starts the event that the list "
                                              "names, \"2023  7  5    433 Eros            3\" (date, object, observer "
                                              "lines), but no event") != std::string::npos,
             prompts_->records()[0].text.c_str());
    QVERIFY(prompts_->records()[0].text.find("Re-index") != std::string::npos);
    // The file has not changed since the list was read: the index did not match it then.
    QVERIFY2(prompts_->records()[0].text.rfind("The index of the historical file no longer matched the file when its "
                                               "list was read (the file was changed after it was last indexed): it "
                                               "no longer holds the event chosen where the list says.\n",
                                               0) == 0,
             prompts_->records()[0].text.c_str());
    QCOMPARE(w_->txtAsteroid->text(), QString("Kept"));
    QCOMPARE(w_->LoadedHistoricalRecord(), 0);
    QVERIFY(w_->mnuAdd->isVisible());
  }

  // A text editor's tabs for blanks ("unexpand -a" of the sample file, the sample's index
  // kept) moved Irene's date out of its columns. Choosing her once asked whether to re-index
  // a file "changed since its list was read", and Yes wrote her line, tab and all, into the
  // index. The tab is named as damage: nothing changed after the list was read, and no
  // re-index is offered. The summary and the picture run name every tabbed event as
  // damaged, none as moved; Update over an event tabbed since it was shown names the tab.
  // A re-index over a file with one damaged first header line writes the other events'
  // lines and names it; opened again, the window names it instead of asking to re-index.
  void aTabPutForBlanksIsNamedAsDamage() {
    folder_->CopyFromSample("asteroid");
    const std::string index = folder_->Read("asteroid/observations.inx");
    const std::string sound = folder_->Read("asteroid/Observations.dat");
    const std::string tabbed = ReadFile(testing::TestData("observations/tabbed_Observations.dat")).value_or("");
    folder_->Write("asteroid/Observations.dat", tabbed);
    const std::string irene40 = "Observations.dat, line 40 holds a tab at column 14: the fields after it are out of "
                                "their columns, as a text editor leaves them when it puts tabs for blanks.";
    Open();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->cmbHistorical->count(), 5);
    Choose(w_, "14 Irene");
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Message);
    QCOMPARE(prompts_->records()[0].icon, Icon::Error);
    QCOMPARE(prompts_->records()[0].text, "The event cannot be read from the historical file.\n" + irene40 +
                                              "\n\nA damaged line must be mended in a text editor first; then "
                                              "choose the event again.");
    QCOMPARE(w_->LoadedHistoricalRecord(), 0);
    QCOMPARE(w_->lstObs->count(), 0);
    // Parthenope's tab stands after her date: her item is held, and the reader names it.
    prompts_->Clear();
    Choose(w_, "11 Parthenope");
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].find("\nObservations.dat, line 1 holds a tab at column 39: ") != std::string::npos,
             prompts_->messages()[0].c_str());
    QCOMPARE(w_->LoadedHistoricalRecord(), 0);

    // The summary: no line, each event named as damaged, none as moved.
    prompts_->Clear();
    w_->mnuPositionSummary->trigger();
    QCOMPARE(w_->SummaryWindow()->lstSummary->count(), 1);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    std::string m = prompts_->messages()[0];
    QVERIFY2(m.rfind("These events of the list are damaged in the historical file, and are left out of the "
                     "summary:\nObservations.dat, line 1 holds a tab at column 39: ",
                     0) == 0,
             m.c_str());
    QVERIFY2(m.find("\n" + irene40 + "\n\nA damaged line must be mended in a text editor first") != std::string::npos,
             m.c_str());
    QVERIFY2(m.find("changed") == std::string::npos, m.c_str());
    // The pictures: none, each event named, nothing said of a changed file or index.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuBMPfiles->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    m = prompts_->messages()[0];
    QVERIFY2(m.rfind("0 pictures have been written", 0) == 0, m.c_str());
    QVERIFY2(m.find("No picture was saved for these events:\n" + irene40) != std::string::npos, m.c_str());
    QVERIFY2(m.find("re-index") == std::string::npos, m.c_str());
    QCOMPARE(folder_->Read("asteroid/observations.inx"), index);
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), tabbed);
    QVERIFY(!fs::exists(folder_->path() / "asteroid" / "observations.inx.bak"));

    // Irene shown, then her first line tabbed in the file: Update names the tab, writes
    // nothing, offers no re-index.
    delete w_.data();
    folder_->Write("asteroid/Observations.dat", sound);
    Open();
    Choose(w_, "14 Irene");
    QCOMPARE(w_->LoadedHistoricalRecord(), 40);
    std::vector<std::string> lines = SplitLines(sound);
    lines[39] = SplitLines(tabbed)[39];
    const std::string one = Crlf(lines);
    folder_->Write("asteroid/Observations.dat", one);
    prompts_->Clear();
    w_->mnuUpdate->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Message);
    m = prompts_->records()[0].text;
    QVERIFY2(m.find("has changed since it was shown, and is now damaged:\n" + irene40 + "\n\n") != std::string::npos,
             m.c_str());
    QVERIFY2(m.find("A damaged line must be mended in a text editor first.") != std::string::npos, m.c_str());
    QVERIFY2(m.find("Re-index") == std::string::npos, m.c_str());
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), one);

    // The re-index over it: the other four events' index lines written, Irene's named.
    prompts_->Clear();
    w_->mnuReIndex->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].icon, Icon::Warning);
    QCOMPARE(prompts_->records()[0].text,
             "The index of the historical file has been rebuilt without these events, whose first header lines are "
             "damaged; they are not listed:\n" +
                 irene40 +
                 "\n\nA damaged line must be mended in a text editor first; then re-index the historical file (File "
                 "menu) to list them.");
    std::vector<std::string> four = SplitLines(index);
    QCOMPARE(four.back().substr(35), std::string("    40"));
    four.pop_back();
    QCOMPARE(folder_->Read("asteroid/observations.inx"), Crlf(four));
    QCOMPARE(w_->cmbHistorical->count(), 4);
    QCOMPARE(Find(w_->cmbHistorical, "14 Irene"), -1);
    // Opened again: the index lacks the last event, which a re-index would leave out again.
    // The damage is named; nothing is asked.
    delete w_.data();
    prompts_->Clear();
    Open();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->records()[0].kind, ScriptedPrompts::Record::Kind::Message);
    QCOMPARE(prompts_->records()[0].text,
             "The index of the historical file does not list these events, whose first header lines are damaged:\n" +
                 irene40 +
                 "\n\nA damaged line must be mended in a text editor first; then re-index the historical file (File "
                 "menu) to list them.");
    QCOMPARE(folder_->Read("asteroid/observations.inx"), Crlf(four));
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), one);
  }

  // The list is read from the index once and its events are taken later by their record
  // numbers. Changed from outside while the window is open (a checkout, a text editor,
  // another copy of the program: here an event inserted before two listed ones, moving
  // them on), the file once showed another event under the item chosen without a word
  // (Eunomia's four lines under "14 Irene"), and the summaries and the pictures took the
  // events at the old records as the ones the list names. The item chosen is shown only
  // where the file still holds it, or the user is told and offered the re-index; the
  // summaries and pictures leave such items out and name them. An event that this
  // window's Update rewrote with another date or object is still found under its item.
  // Under an X server as well (the list chosen by its keys).
  void aFileChangedUnderTheOpenListIsTold() {
    folder_->CopyFromSample("asteroid");
    std::vector<std::string> file = SplitLines(folder_->Read("asteroid/Observations.dat"));
    QCOMPARE(file.at(31).substr(0, 30), std::string("*    15 Eunomia      2025 319 "));
    QCOMPARE(file.at(39).substr(0, 30), std::string("*    14 Irene        2025 323 "));
    Open();
    w_->show();
    w_->raise();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    QVERIFY(prompts_->records().empty());
    // The list item is chosen as the user does: the list given the focus, its text typed
    // (the item completed), Enter.
    const auto chooseByKeys = [&](const QString& object) {
      const int item = Find(w_->cmbHistorical, object);
      QVERIFY(item >= 0);
      w_->cmbHistorical->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), w_->cmbHistorical);
      w_->cmbHistorical->lineEdit()->selectAll();
      QTest::keyClicks(w_->cmbHistorical, w_->cmbHistorical->itemText(item));
      QTest::keyClick(w_->cmbHistorical, Qt::Key_Return);
    };
    chooseByKeys("14 Irene");
    QCOMPARE(w_->lstObs->count(), 13);
    QCOMPARE(w_->LoadedHistoricalRecord(), 40);
    w_->mnuNew->trigger();

    // An event of 2025 3 1 (three header lines, four observer lines and a blank, as
    // Eunomia's) inserted before Eunomia, as a re-sort elsewhere leaves it.
    std::vector<std::string> iris(file.begin() + 31, file.begin() + 39);
    iris[0].replace(0, 29, "*     7 Iris         2025 3 1");
    file.insert(file.begin() + 31, iris.begin(), iris.end());
    const std::string changed = JoinLines(file);
    folder_->Write("asteroid/Observations.dat", changed);
    QCOMPARE(file.at(39).substr(0, 30), std::string("*    15 Eunomia      2025 319 "));

    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    chooseByKeys("14 Irene");
    QCOMPARE(prompts_->records().size(), size_t(1));
    const ScriptedPrompts::Record& asked = prompts_->records()[0];
    QCOMPARE(asked.kind, ScriptedPrompts::Record::Kind::Question);
    QCOMPARE(asked.text,
             std::string("The historical file has changed since its list was read: it no longer holds the event "
                         "chosen where the list says.\n"
                         "Line 40 of Observations.dat no longer starts the event that the list names, \"2025  3 23     "
                         "14 Irene          13\" (date, object, observer lines), but \"2025  3 19     15 Eunomia    "
                         "     4\".\n\n"
                         "Re-index the historical file now, so that the list names the events the file holds? Then "
                         "choose the event again."));
    QCOMPARE(asked.defaultAnswer, Answer::Yes);
    QCOMPARE(w_->lstObs->count(), 0);
    QCOMPARE(w_->LoadedHistoricalRecord(), 0);
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QCOMPARE(w_->cmbHistorical->currentIndex(), -1);
    // An event the file still holds where the list says is shown as ever.
    prompts_->Clear();
    chooseByKeys("11 Parthenope");
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->LoadedHistoricalRecord(), 1);
    QCOMPARE(w_->lstObs->count(), 2);

    // The summaries and the pictures leave the two moved events out, and name them.
    prompts_->Clear();
    w_->mnuHistoricalSummary->trigger();
    frmRecordSummary* s = w_->SummaryWindow();
    QVERIFY(s);
    QCOMPARE(s->lstSummary->count(), 2);  // the heading and 19 Fortuna of 2025 2 21
    QVERIFY(s->lstSummary->item(1)->text().startsWith("    19 Fortuna"));
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The historical file has changed since its list was read: these events of "
                                           "the list are no longer where the list says, and are left out of the "
                                           "summary:\nLine 40 of Observations.dat no longer starts the event that "
                                           "the list names, \"2025  3 23     14 Irene          13\"",
                                           0) == 0,
             prompts_->messages()[0].c_str());
    QVERIFY(prompts_->messages()[0].find("\nLine 32 of Observations.dat no longer starts the event that the list "
                                         "names, \"2025  3 19     15 Eunomia         4\" (date, object, observer "
                                         "lines), but \"2025  3  1      7 Iris            4\".") != std::string::npos);
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuBMPfiles->trigger();
    const fs::path pictures = folder_->path() / "asteroid" / "BMP Files";
    QCOMPARE(SortedFileNames(pictures),
             (std::vector<std::string>{"19 Fortuna - 2025 Feb 21.bmp", "19 Fortuna - 2025 Feb 24.bmp"}));
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].find("No picture was saved for these events:\nLine 40 of Observations.dat no "
                                          "longer starts the event that the list names") != std::string::npos,
             prompts_->messages()[0].c_str());
    QVERIFY2(prompts_->messages()[0].find("The historical file has changed since its list was read: re-index it") !=
                 std::string::npos,
             prompts_->messages()[0].c_str());
    QCOMPARE(w_->LoadedHistoricalRecord(), 1);  // the event shown before, shown again
    QCOMPARE(folder_->Read("asteroid/Observations.dat"), changed);

    // Yes re-indexes: the list names the events the file holds, and each is shown.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    chooseByKeys("14 Irene");
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(w_->cmbHistorical->count(), 6);
    QCOMPARE(w_->lstObs->count(), 0);
    prompts_->Clear();
    chooseByKeys("14 Irene");
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->LoadedHistoricalRecord(), 48);
    QCOMPARE(w_->lstObs->count(), 13);
    chooseByKeys("7 Iris");
    QCOMPARE(w_->LoadedHistoricalRecord(), 32);
    QCOMPARE(w_->lstObs->count(), 4);

    // The window's own Update of another object name and date: the list shows them after
    // the next re-index, and the item still finds the event as written.
    chooseByKeys("14 Irene");
    w_->txtAsteroid->setText("Irena");
    w_->txtDay->setText("24");
    prompts_->Clear();
    w_->mnuUpdate->trigger();
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    QCOMPARE(SplitLines(folder_->Read("asteroid/Observations.dat")).at(47).substr(0, 30),
             std::string("*    14 Irena        2025 324 "));
    chooseByKeys("7 Iris");
    w_->optSort[2]->click();  // the list read again from the index, which has not changed
    chooseByKeys("14 Irene");
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->records()[0].text.c_str());
    QCOMPARE(w_->LoadedHistoricalRecord(), 48);
    QCOMPARE(w_->txtAsteroid->text(), QString("Irena"));
    prompts_->Clear();
    w_->mnuHistoricalSummary->trigger();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->SummaryWindow()->lstSummary->count(), 5);
  }

  void summaryWindow() {
    Open();
    Report a = Synthetic("433", "Eros", 2023, 7, 5, 2, 3), b = Synthetic("41", "Daphne", 2022, 9, 2, 4, 3),
           c = Synthetic("7", "Iris", 2021, 1, 3, 1, 1);
    for (const Report* r : {&a, &b, &c}) {
      Enter(w_, p_, *r);
      if (r == &b) {
        p_->ShowMultipleStar();
        p_->txtStarSep->setText("12.5");
        p_->txtStarPA->setText("200");
      }
      prompts_->AnswerNext(Answer::OK);
      w_->mnuAdd->trigger();
    }
    w_->mnuHistoricalSummary->trigger();
    frmRecordSummary* s = w_->SummaryWindow();
    QVERIFY(s && s->isVisible());
    QCOMPARE(s->windowTitle(), QString("Summary of observations"));
    QCOMPARE(s->lstSummary->count(), 3);  // "Time only" left out
    QVERIFY(s->lstSummary->item(1)->text().startsWith("    41 Daphne"));
    QVERIFY(s->lstSummary->item(2)->text().contains(QString::fromLatin1(" \xB1")));
    QVERIFY(s->mnuSort[2]->isVisible() && s->mnuSelect[3]->isVisible());
    s->mnuSort[0]->trigger();
    QVERIFY(s->lstSummary->item(1)->text().startsWith("    41"));
    s->mnuSelect[4]->trigger();
    s->mnuCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             s->lstSummary->item(0)->text() + "\r\n" + s->lstSummary->item(1)->text() + "\r\n");
    w_->mnuDoubleSummary->trigger();
    QCOMPARE(w_->SummaryWindow(), s);  // one window for all three
    QCOMPARE(s->lstSummary->count(), 2);
    QVERIFY(s->lstSummary->item(1)->text().contains("Daphne"));
    for (auto* a2 : s->mnuSort) QVERIFY(!a2->isVisible());
    QVERIFY(!s->mnuSelect[2]->isVisible() && s->mnuSelect[0]->isVisible() && s->mnuCopy->isVisible());
    w_->mnuPositionSummary->trigger();
    QCOMPARE(s->lstSummary->count(), 4);  // every event with chords, "Time only" too
    QVERIFY(s->mnuSort[0]->isVisible() && !s->mnuSort[1]->isVisible());
    QVERIFY(s->width() > 11000 / 15 - 20);
  }

  void theSummaryWindowOpensShowingItsList() {
    // On the sample folder: as wide as its list, the heading and 20 lines high, inside the
    // screen and centred on it.
    folder_->CopyFromSample("asteroid");
    Open();
    w_->mnuHistoricalSummary->trigger();
    frmRecordSummary* s = w_->SummaryWindow();
    QVERIFY(testing::WaitUntilExposed(s));
    QCOMPARE(s->width(), 9570 / 15);
    const int row = s->lstSummary->sizeHintForRow(0);
    QVERIFY(row > 0);
    QVERIFY2(s->lstSummary->viewport()->height() >= 21 * row,
             qPrintable(QString("%1 pixels for rows of %2").arg(s->lstSummary->viewport()->height()).arg(row)));
    const QRect area = AvailableArea(s);
    QVERIFY(area.contains(s->frameGeometry()));
    // Centred to within the width of the window's frame.
    const QPoint off = s->frameGeometry().center() - area.center();
    QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4, qPrintable(QString("%1, %2").arg(off.x()).arg(off.y())));
    // Every line shows whole, without scrolling sideways.
    QCOMPARE(s->lstSummary->horizontalScrollBar()->maximum(), 0);
    testing::KeepPicture(s->grab().toImage(), "historical-summary.png");
    // Later lists keep the height the user gave the window; the positions are wider.
    s->resize(s->width(), s->height() - 40);
    const int h = s->height();
    w_->mnuPositionSummary->trigger();
    QCOMPARE(s->height(), h);
    QCOMPARE(s->width(), 11500 / 15);
    // Narrower again, it keeps its centre where it stood.
    const QPoint centre = s->frameGeometry().center();
    w_->mnuHistoricalSummary->trigger();
    QCOMPARE(s->width(), 9570 / 15);
    QVERIFY2(std::abs(s->frameGeometry().center().x() - centre.x()) <= 1 &&
                 std::abs(s->frameGeometry().center().y() - centre.y()) <= 1,
             qPrintable(QString("%1 from %2").arg(s->frameGeometry().center().x()).arg(centre.x())));
  }

  void theHistoricalListShowsItsLinesWhole() {
    // The list's popup, on the sample file: as wide as its widest line, every line whole
    // and no sideways scrolling, each row high enough for its text.
    folder_->CopyFromSample("asteroid");
    Open();
    w_->show();
    QVERIFY(testing::WaitUntilExposed(w_));
    QComboBox* c = w_->cmbHistorical;
    c->showPopup();
    QAbstractItemView* view = c->view();
    QVERIFY(testing::WaitUntilExposed(view->window()));
    const QFontMetrics fm(view->font());
    QCOMPARE(view->font().family(), c->font().family());
    int widest = 0;
    for (int i = 0; i < c->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(c->itemText(i)));
    QVERIFY2(view->viewport()->width() >= widest,
             qPrintable(QString("%1 pixels for lines of %2").arg(view->viewport()->width()).arg(widest)));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < c->count(); ++i) QVERIFY(view->sizeHintForRow(i) >= fm.height());
    testing::KeepPicture(view->window()->grab().toImage(), "historical-list.png");
    // All five events show without scrolling.
    QVERIFY2(view->viewport()->height() >= c->count() * view->sizeHintForRow(0),
             qPrintable(QString("%1 pixels for %2 rows of %3")
                            .arg(view->viewport()->height())
                            .arg(c->count())
                            .arg(view->sizeHintForRow(0))));
    c->hidePopup();
  }

  void theSampleFile() {
    // The sample program folder's historical file: its index agrees with it, and its
    // observers' names are spelt right (the public list of sites misspells one).
    const std::string sample = ReadFile(testing::SampleData("asteroid/Observations.dat")).value_or("");
    QVERIFY(sample.find("Morrison Observatory, Glasgow") != std::string::npos);
    QVERIFY(sample.find("Obervatory") == std::string::npos);
    folder_->CopyFromSample("asteroid");
    Open();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->lblHistorical->text(), QString("Historical Observations : 5 events"));
    QCOMPARE(Items(w_->cmbHistorical),
             (QStringList{"14 Irene", "15 Eunomia", "19 Fortuna", "19 Fortuna", "11 Parthenope"}));
    auto rows = [](const frmRecordSummary* s) {
      QStringList out;
      for (int i = 0; i < s->lstSummary->count(); ++i) out << s->lstSummary->item(i)->text();
      return out;
    };
    const QString pm = QString::fromLatin1(" \xB1");
    // Diameters of the events fitted better than "Time only", best first.
    w_->mnuHistoricalSummary->trigger();
    frmRecordSummary* s = w_->SummaryWindow();
    QCOMPARE(rows(s), (QStringList{QString::fromStdString(SummaryHeading(SummaryKind::Diameters)),
                                   "    14 Irene            159.5" + pm + " 3.1    147.7" + pm + " 0.4   25.0" + pm +
                                       " 5.3   4  2025 Mar 23",
                                   "    19 Fortuna          213.8" + pm + " 2.4    188.1" + pm + " 3.1   38.9" + pm +
                                       " 5.8   3  2025 Feb 21",
                                   "    15 Eunomia          239.5" + pm + " 1.0    239.5            0" +
                                       "         2  2025 Mar 19"}));
    s->mnuSelect[3]->trigger();
    QCOMPARE(s->lstSummary->selectedItems().size(), 1);
    QVERIFY(s->lstSummary->selectedItems()[0]->text().contains("Fortuna"));
    s->mnuSort[2]->trigger();  // by date, latest first
    QVERIFY(s->lstSummary->item(3)->text().endsWith("2025 Feb 21"));
    // The double star.
    w_->mnuDoubleSummary->trigger();
    QCOMPARE(rows(s), (QStringList{QString::fromStdString(SummaryHeading(SummaryKind::DoubleStars)),
                                   " 0000-45559-5   21.9" + pm + " 0.3     64.3" + pm +
                                       " 1.2  2025 Mar 23     14 Irene        "}));
    // Positions of the events with chords, from the last of the list to the first.
    w_->mnuPositionSummary->trigger();
    QCOMPARE(rows(s), (QStringList{QString::fromStdString(SummaryHeading(SummaryKind::Positions)),
                                   "    19  2025  2 21.7543007" + pm + "0.0000003     1.3413" + pm +
                                       "  0.9   342.963   2 44   5.447   14 55   0.32  13",
                                   "    19  2025  2 24.8218287" + pm + "0.0000149     2.5195" + pm +
                                       " 81.1   343.322   2 49  33.842   15 19   9.53   1",
                                   "    15  2025  3 19.5712542" + pm + "0.0000002     2.6009" + pm +
                                       "  0.5     9.875   5 37  55.507   24 13  15.78   3",
                                   "    14  2025  3 23.1223083" + pm + "0.0000001     1.0269" + pm +
                                       "  0.3     3.743   6 40  56.331   29 45  21.68  12"}));

    // The pictures: one for each fitted event, none for the event that was not fitted. The
    // question says where they go, and the end how many were written there.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuBMPfiles->trigger();
    const fs::path folder = folder_->path() / "asteroid" / "BMP Files";
    QVERIFY2(prompts_->records().at(0).text.find("\n" + folder.string() + "\n") != std::string::npos,
             prompts_->records().at(0).text.c_str());
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"4 pictures have been written to the folder\n" +
                                                            folder.string()});
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    const std::vector<std::string> names = SortedFileNames(folder);
    QCOMPARE(names, (std::vector<std::string>{"14 Irene - 2025 Mar 23.bmp", "15 Eunomia - 2025 Mar 19.bmp",
                                              "19 Fortuna - 2025 Feb 21.bmp", "19 Fortuna - 2025 Feb 24.bmp"}));
    VerifyDrawn(folder, names);
  }

  void picturesOfTheFittedEvents() {
    Open();
    // Ten lines (no star paths), nine lines with a second-star event (star paths and the
    // alignment), and an event that was not fitted.
    Report ten = Synthetic("433", "Eros", 2023, 7, 5, 3, 10), nine = Synthetic("41", "Daphne", 2023, 7, 5, 2, 9),
           none = Synthetic("7", "Iris", 2021, 1, 3, 0, 4);
    nine.lines[3][83] = 'd';
    nine.lines[3][102] = 'r';
    for (const Report* r : {&ten, &nine, &none}) {
      Enter(w_, p_, *r);
      prompts_->AnswerNext(Answer::OK);
      w_->mnuAdd->trigger();
    }
    // By #records: the unfitted event comes last, the nine-line event is the last drawn.
    // The window shows an event with a changed line: asked once whether to save it.
    w_->optSort[3]->click();
    Choose(w_, "433 Eros");
    const int eros = w_->LoadedHistoricalRecord();
    w_->lstObs->setCurrentRow(1);
    w_->txtName->setText("Changed observer");
    w_->cmdEdit->click();
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::No);  // not saved
    w_->mnuBMPfiles->trigger();
    QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
    QCOMPARE(prompts_->records()[2].text, std::string("Do you want to save the data?"));
    const fs::path folder = folder_->path() / "asteroid" / "BMP Files";
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"2 pictures have been written to the folder\n" +
                                                            folder.string()});
    const std::vector<std::string> names = SortedFileNames(folder);
    QCOMPARE(names, (std::vector<std::string>{"41 Daphne - 2023 Jul  5.bmp", "433 Eros - 2023 Jul  5.bmp"}));
    VerifyDrawn(folder, names);
    QVERIFY(p_->StarPaths);  // as the nine-line double star left them
    QVERIFY(p_->mnuStarPath->isChecked());
    // The window shows again the event it showed, as the file holds it, in both captions;
    // nothing is asked at the next choice, and Update writes it.
    QCOMPARE(w_->LoadedHistoricalRecord(), eros);
    QCOMPARE(w_->lstObs->count(), 10);
    QVERIFY(w_->Header1().find("Eros") != std::string::npos);
    QCOMPARE(w_->txtAsteroid->text().trimmed(), QString("Eros"));
    QVERIFY(w_->Lines()[1].find("Changed observer") == std::string::npos);
    QCOMPARE(w_->windowTitle(), QString("Record of observations of 433 Eros"));
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - 433 Eros"));
    QCOMPARE(w_->cmbHistorical->currentText().mid(11, 20).trimmed(), QString("433 Eros"));
    QVERIFY(!w_->UnsavedChanges());
    const size_t asked = prompts_->records().size();
    Choose(w_, "41 Daphne");
    Choose(w_, "433 Eros");
    QCOMPARE(prompts_->records().size(), asked);
    w_->lstObs->setCurrentRow(2);
    w_->txtName->setText("Updated after the pictures");
    w_->cmdEdit->click();
    w_->mnuUpdate->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));  // the run's own report alone
    QVERIFY(folder_->Read("asteroid/Observations.dat").find("Updated after the pictures") != std::string::npos);

    // By number: the ten-line event comes last; a second run replaces its pictures. A
    // window that showed no event shows a new report again.
    w_->optSort[1]->click();
    w_->mnuNew->trigger();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::Yes);
    w_->mnuBMPfiles->trigger();
    QVERIFY(!p_->StarPaths && !p_->Align);
    QVERIFY(!p_->mnuStarPath->isChecked() && !p_->mnuAlign->isChecked());
    QCOMPARE(w_->lstObs->count(), 0);
    QCOMPARE(w_->LoadedHistoricalRecord(), 0);
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QVERIFY(w_->mnuAdd->isVisible() && w_->mnuOpen->isEnabled());
    size_t files = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++files;
    QCOMPARE(files, size_t(2));
    // No in either question: nothing happens.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    w_->mnuBMPfiles->trigger();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::No);
    w_->mnuBMPfiles->trigger();
    QCOMPARE(prompts_->records().size(), size_t(3));
  }

 private:
  // Alt and the letter of `button`, pressed in `from`: the button shows itself pressed and
  // runs a moment later.
  void AltClick(QWidget* from, Qt::Key key, QAbstractButton* button) {
    QTest::keyClick(from, key, Qt::AltModifier);
    QVERIFY2(button->isDown(), qPrintable(button->text()));
    QTRY_VERIFY(!button->isDown());
  }

  // The one message of the check at opening: what is wrong, that updates are disabled, and
  // what to do.
  void ExpectDamageReported(const std::string& first, const std::string& reason) {
    QCOMPARE(prompts_->messages().size(), size_t(1));
    const std::string m = prompts_->messages()[0];
    QVERIFY2(m.rfind(first, 0) == 0, m.c_str());
    QVERIFY2(m.find(reason) != std::string::npos, m.c_str());
    QVERIFY2(m.find("Updates to the file have been disabled.") != std::string::npos, m.c_str());
    QVERIFY2(m.find("Mend the file first") != std::string::npos, m.c_str());
    QCOMPARE(prompts_->last()->icon, Icon::Error);
  }

  void Open() {
    w_ = new frmRecordObservation;
    w_->Today = [] { return CivilDate{2024, 2, 29}; };
    p_ = dynamic_cast<frmPlotObservations*>(&w_->PlotWindow());
    QVERIFY(p_);
  }

  // The window opened on the sample's historical file, showing its Irene, active with the
  // keyboard (for the keys typed); false when it does not become active.
  bool ShowSampleIrene() {
    folder_->CopyFromSample("asteroid");
    Open();
    w_->show();
    Choose(w_, "14 Irene");
    w_->raise();
    return testing::MakeActive(w_);
  }

  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<frmRecordObservation> w_;
  frmPlotObservations* p_ = nullptr;
};

QTEST_MAIN(TestHistorical)
#include "tst_historical.moc"
