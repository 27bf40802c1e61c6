// The catalogue lookup window driven without a person: opened from the main window, centred,
// on a lookup that works with the files present, the four lookups on the sample catalogue,
// "Not found" instead of an old listing, one heading over the listing, damaged records told
// once, a damaged zone index told once by the lookup and once by its chart, the format and
// sort commands, copy and save, and the chart of the star found.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include <functional>

#include "app/windows/frmMain.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/printing.h"
#include "common/windows/qt_prompts.h"
#include "display/windows/frmStarChart.h"
#include "elements/windows/frmTycho2.h"
#include "support/damaged_catalogue.h"
#include "support/kept_picture.h"
#include "support/printed_pdf.h"
#include "support/quiet_environment.h"
#include "support/temp_folder.h"
#include "support/tycho2_excerpt.h"
#include "support/window_waits.h"

using namespace tarven;

class TestTycho2 : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "starcats/Hipparcos Index.dat",
                          "starcats/UCAC2 for Pluto.dat", "starcats/UCAC2 for Pluto.inx"})
      folder_->CopyFromSample(f);
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().UCAC2PlutoAvailable = true;
  }
  void cleanup() {
    delete frmTycho2::Instance();
    frmStarChart::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts_.reset();
    folder_.reset();
  }

  void mainMenuOpensOneModelessWindow() {
    frmMain main(testing::QuietEnvironment());
    main.Form_Load("");
    QVERIFY(main.mnuTycho2->isEnabled());
    main.mnuTycho2->trigger();
    frmTycho2* w = frmTycho2::Instance();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QString("Coordinates from Tycho-2 Catalogue"));
    main.mnuTycho2->trigger();
    QCOMPARE(frmTycho2::Instance(), w);
    // Each option that can be chosen shows its own frame.
    for (int i = 0; i < 4; ++i) {
      if (!w->optCat[i]->isEnabled()) continue;
      w->optCat[i]->click();
      for (int j = 0; j < 4; ++j) QCOMPARE(w->fraCat[j]->isVisible(), i == j);
    }
  }

  void theWindowOpensCentredInsideTheScreen() {
    frmTycho2* w = frmTycho2::ShowModeless();
    QVERIFY(testing::WaitUntilExposed(w));
    const QRect area = w->screen()->availableGeometry();
    QVERIFY(area.contains(w->frameGeometry()));
    QCOMPARE(w->pos(), area.center() - w->rect().center());
  }

  // The window starts on a lookup that works with the files of the program folder; a
  // lookup whose files are missing cannot be chosen, and its tip names them.
  void theStartingOptionWorksWithTheFilesPresent() {
    struct Case {
      const char* what;
      std::function<void()> files;
      int start;                  // option chosen at the start
      std::vector<bool> enabled;  // Hipparcos, Tycho-2, region, UCAC2
      std::vector<const char*> tips;
    };
    const Case cases[] = {
        // The sample folder: no region bounds for Tycho-2 identifiers, no UCAC2 index.
        {"sample folder", [] {}, 0, {true, false, true, false},
         {"", "Gsc Fields.dat", "", "UCAC2 Index.dat"}},
        // A catalogue with the identifier files but without the Hipparcos index.
        {"identifier files",
         [this] {
           for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "starcats/Hipparcos Index.dat"})
             fs::remove(folder_->path() / f);
           testing::WriteTycho2Excerpt(*folder_);
           folder_->Write("starcats/UCAC2 Index.dat", std::string(12, '\0'));
         },
         1, {false, true, true, true}, {"Hipparcos Index.dat", "", "", ""}},
    };
    for (const Case& c : cases) {
      cleanup();
      init();
      c.files();
      frmTycho2* w = frmTycho2::ShowModeless();
      for (int i = 0; i < 4; ++i) {
        QVERIFY2(w->optCat[i]->isChecked() == (i == c.start), c.what);
        QVERIFY2(w->fraCat[i]->isVisible() == (i == c.start), c.what);
        QVERIFY2(w->optCat[i]->isEnabled() == c.enabled[i], c.what);
        const QString tip = w->optCat[i]->toolTip();
        QVERIFY2(*c.tips[i] ? tip.contains(c.tips[i]) : tip.isEmpty(), qPrintable(QString(c.what) + ": " + tip));
      }
      // The first lookup of the option chosen finds its star, with no message.
      if (c.start == 0) {
        w->txtHipparcos->setText("21421");
      } else {
        testing::Tycho2Star star;  // a star of region 360, whose bounds the excerpt holds
        for (const testing::Tycho2Star& s : testing::Tycho2Excerpt())
          if (s.tyc1 == 360 && star.tyc1 == 0) star = s;
        w->txtZone->setText(QString::number(star.tyc1));
        w->txtNum->setText(QString::number(star.tyc2));
      }
      w->cmdGetCoords->click();
      const QStringList lines = w->txtTycho2->toPlainText().split('\n', Qt::SkipEmptyParts);
      QVERIFY2(lines.size() >= 3 && lines[0].startsWith("Star number"), qPrintable(w->txtTycho2->toPlainText()));
      QVERIFY(w->CentreRA() != 0);
      QVERIFY2(prompts_->records().empty(), c.what);
    }
  }

  // The window as it opens on the sample folder, after a first lookup: its picture is kept
  // (renders/, and docs/images/catalogue-lookup.png with TARVEN_UPDATE_DOCS set).
  void pictureOfTheWindowAfterAFirstLookup() {
    frmTycho2* w = frmTycho2::ShowModeless();
    QVERIFY(testing::WaitUntilExposed(w));
    QVERIFY(w->optCat[0]->isChecked());
    w->txtHipparcos->setText("21421");  // Aldebaran
    w->cmdGetCoords->click();
    QVERIFY(w->txtTycho2->toPlainText().contains("H  21421"));
    QApplication::processEvents();
    for (QWidget* child : w->findChildren<QWidget*>()) {
      if (!child->isVisibleTo(w) || child->isWindow()) continue;
      const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
      QVERIFY2(w->rect().contains(r), qPrintable(child->objectName() + " outside the window"));
    }
    testing::KeepPicture(w->grab().toImage(), "catalogue-lookup.png");
    QVERIFY(prompts_->records().empty());
  }

  // One heading over the stars: the listing's own two lines (names and units), which
  // scroll, print and save with it; no second row of headings above the box.
  void oneHeadingOverTheListing() {
    frmTycho2* w = frmTycho2::ShowModeless();
    QVERIFY(testing::WaitUntilExposed(w));
    w->optCat[0]->click();
    w->txtHipparcos->setText("21421");
    w->cmdGetCoords->click();
    for (QLabel* label : w->findChildren<QLabel*>())
      QVERIFY2(!label->isVisible() || !label->text().contains("R.A."), qPrintable(label->objectName()));
    const QString shown = w->txtTycho2->toPlainText();
    QCOMPARE(shown.count("Star number"), 1);
    QVERIFY(shown.startsWith("Star number    Right Asc."));
    QVERIFY(shown.split('\n')[1].contains("s/yr"));
  }

  // Damaged records of the catalogue: told once, naming the file and records, before the
  // stars are listed; the damaged star itself is never listed or charted.
  void damagedRecordsAreToldOnceBeforeTheListing() {
    // Aldebaran's record (213104 of the sample) with a proper motion that is no number.
    const testing::FilePatch damage = testing::AldebaranMotionNoNumber();
    folder_->Patch(damage.file, damage.offset, damage.bytes);
    frmTycho2* w = frmTycho2::ShowModeless();
    LookUpAroundAldebaran(w);
    QCOMPARE(prompts_->messages().size(), size_t{1});
    const std::string told = prompts_->messages()[0];
    QVERIFY2(told.rfind("1 damaged star record was left out of the listing:\n", 0) == 0, told.c_str());
    QVERIFY2(told.find("Tycho2.dat, record 213104: the PMRA (arcseconds a year) field holds \"nan\"") !=
                 std::string::npos,
             told.c_str());
    QVERIFY(w->txtTycho2->toPlainText().split('\n', Qt::SkipEmptyParts).size() > 10);
    QVERIFY(!w->txtTycho2->toPlainText().contains("H  21421"));
    QVERIFY(!w->txtTycho2->toPlainText().contains("nan"));
    // By its number: the lookup fails with the message, nothing to chart.
    w->optCat[0]->click();
    w->txtHipparcos->setText("21421");
    w->cmdGetCoords->click();
    QCOMPARE(prompts_->messages().size(), size_t{2});
    QVERIFY(prompts_->messages()[1].find("record 213104") != std::string::npos);
    QCOMPARE(w->txtTycho2->toPlainText().split('\n').first(), QString("Not found"));
    w->mnuPlot->trigger();
    QVERIFY(!frmStarChart::Instance());
  }

  void hipparcosLookupAndNotFound() {
    frmTycho2* w = frmTycho2::ShowModeless();
    w->optCat[0]->click();
    w->txtHipparcos->setText("21421");  // Aldebaran
    w->cmdGetCoords->click();
    const QStringList lines = w->txtTycho2->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("Star number    Right Asc."));
    QVERIFY2(lines[2].startsWith("    H  21421   4 35 55.2"), qPrintable(lines[2]));
    QVERIFY(w->CentreRA() > 1.2 && w->CentreRA() < 1.21);
    // A number without a star says so; the old listing is gone.
    w->txtHipparcos->setText("120417");
    w->cmdGetCoords->click();
    QCOMPARE(w->txtTycho2->toPlainText().split('\n').first(), QString("Not found"));
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w->CentreRA(), 0.0);
    // No number at all: a message, and the box keeps what it showed.
    const QString shown = w->txtTycho2->toPlainText();
    w->txtHipparcos->setText("");
    w->cmdGetCoords->click();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QCOMPARE(w->txtTycho2->toPlainText(), shown);
    // Without a star found, the chart command says why instead of charting 0h, 0 degrees.
    w->mnuPlot->trigger();
    QCOMPARE(prompts_->messages().size(), size_t{2});
    QVERIFY(!frmStarChart::Instance());
    // A Tycho-2 identifier lookup without the region file (which the window does not offer,
    // so chosen here directly): not found, and why.
    w->optCat[1]->setChecked(true);
    w->txtZone->setText("12");
    w->cmdGetCoords->click();
    QVERIFY(w->txtTycho2->toPlainText().contains("Not found"));
    QVERIFY(w->txtTycho2->toPlainText().contains("Gsc Fields.dat"));
  }

  void formatSortCopySave() {
    frmTycho2* w = frmTycho2::ShowModeless();
    LookUpAroundAldebaran(w);
    QStringList lines = w->txtTycho2->toPlainText().split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 10);
    // Sorted by right ascension (columns from 15), then by star number.
    for (int i = 3; i < lines.size(); ++i) QVERIFY(lines[i - 1].mid(14) <= lines[i].mid(14));
    w->mnuSort[0]->trigger();
    lines = w->txtTycho2->toPlainText().split('\n', Qt::SkipEmptyParts);
    for (int i = 3; i < lines.size(); ++i) QVERIFY(lines[i - 1] <= lines[i]);
    const int count = lines.size();
    // The other format lists the same stars again, in decimal degrees.
    w->mnuFormat[1]->trigger();
    QVERIFY(!w->mnuFormat[0]->isChecked());
    QVERIFY(w->mnuFormat[1]->isChecked());
    lines = w->txtTycho2->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), count);
    QVERIFY(lines[1].contains("mas/yr"));
    QVERIFY(lines[2].mid(14, 12).trimmed().toDouble() > 67);
    w->mnuFormat[1]->trigger();  // either item turns both marks over
    QVERIFY(w->mnuFormat[0]->isChecked());
    // Copy takes the whole listing; save appends it to the file.
    w->mnuCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text().toStdString(), w->ListingText());
    const std::string file = (folder_->path() / "starcats" / "stars.dat").string();
    prompts_->ChooseNext(file);
    w->mnuSave->trigger();
    prompts_->ChooseNext(file);
    w->mnuSave->trigger();
    QCOMPARE(prompts_->records().at(0).file.title, std::string("Specify file to write star coordinates"));
    QCOMPARE(prompts_->records().at(0).file.filter, std::string("DAT file (*.dat)|*.dat|All files (*.*)|*.*"));
    QCOMPARE(folder_->Read("starcats/stars.dat"), w->ListingText() + "\r\n" + w->ListingText() + "\r\n");
    // The Pluto subset narrows the box.
    w->chkPluto->click();
    QCOMPARE(w->fraCat[2]->title(), QString("Within 0.2 degree of"));
    w->chkPluto->click();
    QCOMPARE(w->fraCat[2]->title(), QString("Within 1 degree of"));
  }

  // Printed in whatever font the printer has (here a proportional one), the listing keeps
  // its columns under their heads: one row per line, in a fixed-pitch font, on the page.
  void printedListingKeepsItsColumns() {
    frmTycho2* w = frmTycho2::ShowModeless();
    LookUpAroundAldebaran(w);
    const QString pdf = QString::fromStdString((folder_->path() / "stars.pdf").string());
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(pdf);
    const QFont kept = PrinterFont();
    PrinterFont() = QFont("DejaVu Sans", 9);
    prompts_->PrinterNext(true);
    w->mnuPrint->trigger();
    PrinterFont() = kept;
    SharedPrinter().setOutputFileName(QString());
    QCOMPARE(prompts_->records().back().title, std::string("Print star coordinates"));
    const QString problem =
        testing::ReportPrintProblem(testing::ReadPrintedPdf(pdf), QLatin1Text(w->ListingText()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // A box the lookups read leniently showed another star than the one asked for ("12abc"
  // was Hipparcos 12, "1.5" UCAC2 2, region "12.4" region 12): the box is refused, named in
  // the warning and given the focus with its text selected, before anything is looked up;
  // the listing and the chart's centre stay as they were. A position box is refused the
  // same way by the chart command.
  void aBoxALookupWouldReadAsAnotherNumberIsRefused_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    const struct {
      int option;
      const char* box;
      const char* name;
      std::vector<const char*> texts;
    } boxes[] = {
        {0, "txtHipparcos", "Hipparcos number", {"12abc", "21421.5", "0", ""}},
        {1, "txtZone", "Tycho-2 region", {"12ab", "12.4", "9538", ""}},
        {1, "txtNum", "Tycho-2 number", {"345x", "34.5", "-4"}},
        {2, "txtRAh", "RA hours", {"4h", "25"}},
        {2, "txtRAm", "RA minutes", {"3m", "75"}},
        {2, "txtRAs", "RA seconds", {"5s", "-1"}},
        {2, "txtDecD", "Dec degrees", {"1O", "-91"}},
        {2, "txtDecM", "Dec minutes", {"-3", "3'"}},
        {3, "txtUCAC", "UCAC2 number", {"40001001x", "4.5", "-3", ""}},
    };
    for (const auto& b : boxes)
      for (const char* text : b.texts)
        QTest::newRow(qPrintable(QString("%1 \"%2\"").arg(b.box, text))) << b.option << b.box << text << b.name;
  }
  void aBoxALookupWouldReadAsAnotherNumberIsRefused() {
    QFETCH(int, option);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, name);
    frmTycho2* w = frmTycho2::ShowModeless();
    w->optCat[0]->click();
    w->txtHipparcos->setText("21421");  // Aldebaran
    w->cmdGetCoords->click();
    const QString listing = w->txtTycho2->toPlainText();
    const double centreRA = w->CentreRA();
    QVERIFY(listing.contains("H  21421"));
    // The other boxes of the lookup hold what it can use.
    w->txtZone->setText("12");
    w->txtNum->clear();
    for (QLineEdit* e : {w->txtRAh, w->txtRAm, w->txtRAs, w->txtDecD, w->txtDecM}) e->setText("4");
    w->txtHipparcos->setText("21421");
    w->txtUCAC->setText("40001001");
    w->optCat[option]->setChecked(true);
    auto* edit = w->findChild<QLineEdit*>(box);
    edit->setText(text);
    QCOMPARE(edit->text(), text);  // the text fits the box
    w->cmdGetCoords->setFocus();
    prompts_->Clear();
    w->cmdGetCoords->click();
    QCOMPARE(prompts_->records().size(), size_t{1});
    const std::string& message = prompts_->records()[0].text;
    QVERIFY2(message.rfind("The " + name.toStdString() + " box ", 0) == 0, message.c_str());
    QCOMPARE(w->focusWidget(), edit);
    QCOMPARE(edit->selectedText(), edit->text());
    QCOMPARE(w->txtTycho2->toPlainText(), listing);
    QCOMPARE(w->CentreRA(), centreRA);
    if (option != 2) return;
    prompts_->Clear();
    w->cmdGetCoords->setFocus();
    w->mnuPlot->trigger();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{message});
    QCOMPARE(w->focusWidget(), edit);
    QVERIFY(!frmStarChart::Instance());
  }

  // A damaged zone index is told once by each thing the user does: once by the region
  // lookup (Alt+G) and once by the chart of its place (Alt+P), also when the chart is drawn
  // again while its message is open, as it is when a window manager sizes the new window.
  void aDamagedZoneIndexIsToldOnceByTheLookupAndOnceByItsChart_data() {
    QTest::addColumn<int>("damage");
    QTest::newRow("rows running backwards") << 0;
    QTest::newRow("an entry raised past stars of its degree") << 1;
  }
  void aDamagedZoneIndexIsToldOnceByTheLookupAndOnceByItsChart() {
    QFETCH(int, damage);
    const testing::FilePatch patch =
        damage == 0 ? testing::ZoneIndexRowsRunningBackwards() : testing::ZoneIndexEntryRaised();
    folder_->Patch(patch.file, patch.offset, patch.bytes);
    frmTycho2* w = frmTycho2::ShowModeless();
    w->activateWindow();
    QVERIFY(testing::WaitUntilActive(w));
    w->optCat[2]->click();
    w->txtRAh->setText("4");
    w->txtRAm->setText("35");
    w->txtRAs->setText("55");
    w->txtDecD->setText("16");
    w->txtDecM->setText("30");
    w->txtDecM->setFocus();
    QTest::keyClick(w->txtDecM, Qt::Key_G, Qt::AltModifier);  // the button clicks a moment later
    QTRY_VERIFY_WITH_TIMEOUT(!w->txtTycho2->toPlainText().isEmpty(), testing::kWindowSystemWait);
    QCOMPARE(prompts_->messages().size(), size_t{1});
    const std::string told = prompts_->messages()[0];
    QVERIFY2(told.find("Tycho2.inx is damaged") != std::string::npos, told.c_str());

    bool redrawn = false;
    prompts_->onPrompt = [&](const ScriptedPrompts::Record&) {
      if (frmStarChart* chart = frmStarChart::Instance(); chart && !redrawn) {
        redrawn = true;
        chart->PlotChart();
      }
    };
    QTest::keyClick(w->txtDecM, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(frmStarChart::Instance() && frmStarChart::Instance()->ChartPlotted,
                             testing::kWindowSystemWait);
    prompts_->onPrompt = nullptr;
    QVERIFY(frmStarChart::Instance()->isVisible());
    QVERIFY(redrawn);
    QCOMPARE(prompts_->messages().size(), size_t{2});
    QVERIFY2(prompts_->messages()[1].find("Tycho2.inx is damaged") != std::string::npos,
             prompts_->messages()[1].c_str());
  }

  void chartOfTheStarFound() {
    frmTycho2* w = frmTycho2::ShowModeless();
    w->optCat[0]->click();
    w->txtHipparcos->setText("27989");  // Betelgeuse
    w->cmdGetCoords->click();
    w->mnuPlot->trigger();
    frmStarChart* chart = frmStarChart::Instance();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QVERIFY(chart->ChartPlotted);
    QCOMPARE(chart->PlotWidth, 1.5f);  // 3 x 3 degrees
    QCOMPARE(chart->MagLimit, 14.0f);
    QVERIFY(!chart->mnuNext->isVisible());
    QVERIFY(!chart->mnuExit->isVisible());
    QCOMPARE(chart->ChartCentreRA, static_cast<float>(w->CentreRA()));
    // The chart belongs to the star, not to any event read before.
    QVERIFY2(chart->ChartTitle().rfind("Star chart, in Orion", 0) == 0, chart->ChartTitle().c_str());
    // A region's chart is centred on its boxes.
    w->optCat[2]->click();
    w->txtRAh->setText("6");
    w->txtDecD->setText("-0");
    w->txtDecM->setText("30");
    w->mnuPlot->trigger();
    QCOMPARE(chart->ChartCentreRA, static_cast<float>(90 / 57.2957795130825));
    QCOMPARE(chart->ChartCentreDec, static_cast<float>(-0.5 / 57.2957795130825));
    QVERIFY(prompts_->records().empty());
  }

 private:
  // The stars within a degree of Aldebaran, looked up by position.
  static void LookUpAroundAldebaran(frmTycho2* w) {
    w->optCat[2]->click();
    w->txtRAh->setText("4");
    w->txtRAm->setText("35");
    w->txtRAs->setText("55");
    w->txtDecD->setText("16");
    w->txtDecM->setText("30");
    w->cmdGetCoords->click();
  }

  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestTycho2)
#include "tst_frmtycho2.moc"
