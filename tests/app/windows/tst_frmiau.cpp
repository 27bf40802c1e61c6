// The observatory-code editor driven without a person: the sample file opens and saves
// with the same bytes, a click shows a line's values, the geodetic conversion, Update
// (with values that do not fit), Cancel, Exit without saving and a missing file.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "app/observatory_codes.h"
#include "app/windows/frmIAU.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "support/temp_folder.h"

using namespace tarven;

class TestIAUEditor : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void theSampleFileOpensAndSavesWithTheSameBytes() {
    folder_->CopyFromSample("asteroid/observty.iau");
    const std::string before = folder_->Read("asteroid/observty.iau");
    frmIAU w;
    QCOMPARE(w.windowTitle(), QString("Edit IAU observatory sites"));
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(HelpTopic(&w), 40025);
    QCOMPARE(w.lblHeading->text(), QString("No. Longitude    Dxy     Dz"));
    QCOMPARE(w.lstIAU->count(), 1000);
    QCOMPARE(w.lstIAU->currentRow(), 0);
    QCOMPARE(w.lstIAU->item(0)->text(), QString("  0     0.000  .6239  .7787"));
    QCOMPARE(w.lstIAU->item(691)->text(), QString("691   248.400  .8491  .5254"));
    QCOMPARE(w.lstIAU->item(999)->text().left(3), QString("999"));
    // The first line is shown as a click shows it.
    QCOMPARE(w.txtLong->text(), QString("0"));
    QCOMPARE(w.txtDxy->text(), QString("0.6239"));
    QCOMPARE(w.txtDz->text(), QString("0.7787"));
    QVERIFY(!w.fraEdit->isEnabled());
    QVERIFY(w.cmdUpdate->isHidden());
    QVERIFY(w.cmdCancel->isHidden());
    QCOMPARE(w.cmdSave->text(), QString("&Save && Exit"));
    QCOMPARE(w.cmdExit->text(), QString("E&xit without saving"));

    std::filesystem::remove(folder_->path() / "asteroid/observty.iau");
    w.cmdSave->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(folder_->Read("asteroid/observty.iau") == before);
    QVERIFY(prompts_->records().empty());
  }

  // The headings stand over their columns: built from the lines' field widths, each ends
  // where its field ends (the numbers under it are right-aligned), and on the screen each
  // heading starts at the pixel where its column starts in the list.
  void eachHeadingStandsOverItsColumn() {
    folder_->CopyFromSample("asteroid/observty.iau");
    frmIAU w;
    w.show();
    const QString heading = w.lblHeading->text();
    QCOMPARE(heading.size(), int(kObservatoryLineLength));
    QCOMPARE(w.lblHeading->font().family(), w.lstIAU->font().family());
    const struct {
      int first, last;  // columns, from 1
      const char* word;
    } kFields[] = {{1, 3, "No."}, {4, 13, "Longitude"}, {14, 20, "Dxy"}, {21, 27, "Dz"}};
    for (const auto& f : kFields) {
      const QString cells = heading.mid(f.first - 1, f.last - f.first + 1);
      QCOMPARE(cells.trimmed(), QString(f.word));
      QVERIFY2(cells.endsWith(f.word), f.word);
      if (f.first > 1) QVERIFY2(cells.startsWith(' ') || heading[f.first - 2] == ' ', f.word);
    }

    // On the screen: the ink of each heading word against the list's columns, which start
    // where the ink of code 999's first digit starts.
    auto inkRuns = [](const QImage& image, int top, int bottom) {
      std::vector<std::pair<int, int>> runs;  // [start, end) of columns holding dark pixels
      for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()) && !ink; ++y)
          ink = qGray(image.pixel(x, y)) < 128;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x)
          runs.back().second = x + 1;
        else
          runs.push_back({x, x + 1});
      }
      return runs;
    };
    QListWidgetItem* last = w.lstIAU->item(999);
    w.lstIAU->scrollToItem(last);
    const QRect row = w.lstIAU->visualItemRect(last);
    const QImage list = w.lstIAU->viewport()->grab().toImage();
    const auto listRuns = inkRuns(list, row.top(), row.bottom() + 1);
    QVERIFY(!listRuns.empty());
    const QFontMetricsF metrics(w.lstIAU->font());
    // Where the lines' text starts: the ink of code 999's first digit, less its bearing.
    const double origin =
        w.lstIAU->viewport()->mapTo(&w, QPoint(listRuns.front().first, 0)).x() - metrics.leftBearing('9');
    const QImage label = w.lblHeading->grab().toImage();
    const auto labelRuns = inkRuns(label, 0, label.height());
    for (const auto& f : kFields) {
      const QString word(f.word);
      const int column = int(heading.indexOf(word));  // from 0
      const double expected = origin + metrics.horizontalAdvance(heading.left(column)) + metrics.leftBearing(word[0]);
      double nearest = 1e9;
      for (const auto& r : labelRuns) {
        const double x = w.lblHeading->mapTo(&w, QPoint(r.first, 0)).x();
        if (std::fabs(x - expected) < std::fabs(nearest - expected)) nearest = x;
      }
      QVERIFY2(std::fabs(nearest - expected) <= 1.5,
               qPrintable(QString("%1 at %2, its column at %3").arg(word).arg(nearest).arg(expected)));
    }
  }

  void clickShowsTheValuesAndEditUpdatesTheLine() {
    folder_->CopyFromSample("asteroid/observty.iau");
    frmIAU w;
    w.show();
    w.lstIAU->setCurrentRow(212);
    QCOMPARE(w.txtLong->text(), QString("-4.64"));
    QCOMPARE(w.txtDz->text(), QString("0.5934"));

    w.lstIAU_DblClick();
    QVERIFY(w.Editing());
    QVERIFY(w.fraEdit->isEnabled());
    QCOMPARE(w.fraEdit->title(), QString("Edit site details"));  // the code holds a site
    QVERIFY(!w.lstIAU->isEnabled());
    QVERIFY(w.cmdSave->isHidden());
    QVERIFY(w.cmdExit->isHidden());
    QVERIFY(!w.cmdUpdate->isHidden());

    // Palomar Mountain, from its geodetic place (J. Meeus, Astronomical Algorithms,
    // example 11.a: rho sin phi' 0.546861, rho cos phi' 0.836339).
    w.txtLongD->setText("243");
    w.txtLongM->setText("08");
    w.txtLongS->setText("20");
    w.txtLatD->setText("33");
    w.txtLatM->setText("21");
    w.txtLatS->setText("22");
    w.txtH->setText("1706");
    w.cmdConvert->click();
    QCOMPARE(w.txtLong->text(), QString("   243.139"));
    QCOMPARE(w.txtDxy->text(), QString("  .8363"));
    QCOMPARE(w.txtDz->text(), QString("  .5469"));
    w.cmdUpdate->click();
    QVERIFY(!w.Editing());
    QCOMPARE(w.lstIAU->item(212)->text(), QString("212   243.139  .8363  .5469"));
    QCOMPARE(w.txtLong->text(), QString("243.139"));

    // Cancel leaves the line as it was.
    w.lstIAU->setCurrentRow(0);
    w.lstIAU_DblClick();
    w.txtLong->setText("99");
    w.cmdCancel->click();
    QVERIFY(!w.Editing());
    QCOMPARE(w.lstIAU->item(0)->text(), QString("  0     0.000  .6239  .7787"));
    QCOMPARE(w.txtLong->text(), QString("0"));

    w.cmdSave->click();
    const ObservatoryTable t = ReadObservatoryFile();
    QCOMPARE(t[212].Longitude, int16_t(24314));
    QCOMPARE(t[212].Dxy, int16_t(std::lround(0.8363 * 426.35)));
    QCOMPARE(t[212].Dz, int16_t(std::lround(0.5469 * 426.35)));
    QCOMPARE(t[0].Longitude, int16_t(0));
    QVERIFY(prompts_->records().empty());
  }

  void valuesBeyondTheFieldsAreFoldedOrRefused() {
    folder_->CopyFromSample("asteroid/observty.iau");
    frmIAU w;
    w.lstIAU->setCurrentRow(5);
    w.lstIAU_DblClick();
    w.txtLong->setText("350");  // typed: beyond the field, one turn back
    w.txtDxy->setText(".6");
    w.txtDz->setText(".8");
    w.cmdUpdate->click();
    QCOMPARE(w.lstIAU->item(5)->text(), QString("  5   -10.000  .6000  .8000"));
    QVERIFY(prompts_->records().empty());

    w.lstIAU_DblClick();
    w.txtLong->setText("1000");
    w.cmdUpdate->click();
    QVERIFY(w.Editing());  // refused: still editing, the line unchanged
    QCOMPARE(w.lstIAU->item(5)->text(), QString("  5   -10.000  .6000  .8000"));
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->messages()[0], std::string("The Longitude box holds \"1000\", which lies outside -180 to 360."));
    w.txtLong->setText("10");
    w.txtDz->setText("-12.5");
    w.cmdUpdate->click();
    QVERIFY(w.Editing());
    QCOMPARE(prompts_->messages()[1], std::string("The Dz box holds \"-12.5\", which lies outside -1.01 to 1.01."));
    w.cmdCancel->click();
  }

  // Latitude 95 was converted as if it were 85 and longitude 400 as 40: now the box is
  // named, gets the focus, and nothing changes.
  void theConversionRefusesWhatIsNoSite_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("latitude 95") << "txtLatD" << "95"
                                 << "The Latitude degrees box holds \"95\", which lies outside -90 to 90.";
    QTest::newRow("longitude 400") << "txtLongD" << "400"
                                   << "The E. Longitude degrees box holds \"400\", which lies outside -180 to 360.";
    QTest::newRow("elevation in letters") << "txtH" << "high"
                                          << "The Elevation  (m) box holds \"high\", which is not a number.";
  }
  void theConversionRefusesWhatIsNoSite() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    folder_->CopyFromSample("asteroid/observty.iau");
    frmIAU w;
    w.show();
    w.lstIAU->setCurrentRow(675);
    w.lstIAU_DblClick();
    w.txtLongD->setText("243");
    w.txtLatD->setText("33");
    w.txtH->setText("1706");
    w.findChild<QLineEdit*>(box)->setText(text);
    const QString dxy = w.txtDxy->text(), dz = w.txtDz->text(), longitude = w.txtLong->text();
    w.cmdConvert->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompts_->messages()[0]), message);
    QCOMPARE(w.txtDxy->text(), dxy);
    QCOMPARE(w.txtDz->text(), dz);
    QCOMPARE(w.txtLong->text(), longitude);
    QCOMPARE(w.focusWidget(), w.findChild<QLineEdit*>(box));
    QVERIFY(w.Editing());
  }

  void exitDropsTheChangesAndAMissingFileReadsAsZeros() {
    frmIAU w;  // no file
    QCOMPARE(w.lstIAU->count(), 1000);
    QCOMPARE(w.lstIAU->item(999)->text(), QString("999     0.000  .0000  .0000"));
    w.lstIAU->setCurrentRow(1);
    w.lstIAU_DblClick();
    QCOMPARE(w.fraEdit->title(), QString("Add site details"));  // a code without a site
    w.txtLong->setText("1.5");
    w.cmdUpdate->click();
    QCOMPARE(w.fraEdit->title(), QString("Edit site details"));
    prompts_->AnswerNext(Answer::Yes);  // to "... Do you wish to exit without saving?"
    w.cmdExit->click();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!std::filesystem::exists(folder_->path() / "asteroid/observty.iau"));

    frmIAU again;
    QCOMPARE(again.lstIAU->item(1)->text(), QString("  1     0.000  .0000  .0000"));
    again.cmdSave->click();
    QCOMPARE(folder_->Read("asteroid/observty.iau"), std::string(6000, '\0'));
  }

  // Records the program leaves out (no site) were shown as 0 and Save wrote (0, 0, 0) over
  // them: they are listed as they stand and saved unchanged until the user edits them.
  void recordsThatCannotBeASiteAreKeptUntilEdited() {
    ObservatoryTable table{};
    table[0] = {1000, 266, 332};
    table[12] = {1000, -342, 253};   // Dxy -0.8022
    table[13] = {1000, 342, 32000};  // Dz 75.0557 Earth radii
    table[14] = {-20000, 342, 253};  // longitude -200
    QVERIFY(WriteObservatoryTable(ResolvePath(kObservatoryFile), table));
    const std::string before = folder_->Read("asteroid/observty.iau");
    frmIAU w;
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].find("3 records of the observatory codes cannot be a site and are left out by "
                                          "the program until corrected; the list shows them as they stand, and Save "
                                          "keeps them unchanged until edited:") == 0,
             prompts_->messages()[0].c_str());
    QCOMPARE(w.lstIAU->item(12)->text(), QString(" 12    10.000 -.8022  .5934"));
    QCOMPARE(w.lstIAU->item(14)->text(), QString(" 14  -200.000  .8022  .5934"));
    w.cmdSave->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(folder_->Read("asteroid/observty.iau") == before);
    // Edited, the line's values are saved.
    frmIAU again;
    again.lstIAU->setCurrentRow(14);
    again.lstIAU_DblClick();
    again.txtLong->setText("160");
    again.cmdUpdate->click();
    again.cmdSave->click();
    const ObservatoryTable saved = ReadObservatoryTable(ResolvePath(kObservatoryFile));
    QCOMPARE(saved[14], (ObservatoryRecord{16000, 342, 253}));
    QCOMPARE(ReadObservatoryRecords(ResolvePath(kObservatoryFile))[12], table[12]);
    QCOMPARE(ReadObservatoryRecords(ResolvePath(kObservatoryFile))[13], table[13]);
  }

  void aShortFileIsReportedAndRepairedBySaving() {
    folder_->Write("asteroid/observty.iau", std::string("\x10\x27\x00\x01\x00\x01", 6) + "\x05");
    frmIAU w;
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].find("7 bytes long instead of 6000") != std::string::npos);
    QCOMPARE(w.lstIAU->item(0)->text(), QString("  0   100.000  .6004  .6004"));
    w.cmdSave->click();
    QCOMPARE(folder_->Read("asteroid/observty.iau").size(), size_t(6000));
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestIAUEditor)
#include "tst_frmiau.moc"
