// Printed text reports, read back from the PDF file by pdftotext: every line of a report on
// one printed row, whole and inside the page, on A4 and US Letter in portrait (landscape
// where portrait would need less than 5 points), in a fixed-pitch font whatever the
// printer's font, page after page.
#include <QFontInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QtTest>

#include <map>

#include "common/prompts.h"
#include "common/windows/printing.h"
#include "support/printed_pdf.h"
#include "support/temp_folder.h"

using namespace tarven;
using testing::PrintedPage;

namespace {

// Rows of the widths and kinds of the program's printed reports.
QString PathTable() {
  // The path table: heading lines of 94 and 98 characters, data lines of 98.
  QStringList t{"Occultation of TYC 5794-01226-1 by 2 Pallas on 2025 Feb 02",
                "                  Centre              Star  Star   Sun      Path Limits           Error Limits",
                "  E. Longitude   Latitude      U.T.    Alt    Az   Alt    Limit 1    Limit 2    Limit 3    Limit 4",
                "      o  '  \"     o  '  \"    h  m  s     o     o     o    o  '  \"    o  '  \"    o  '  \"    o  '  \"",
                QString(57, ' ') + "Latitude   Latitude   Latitude   Latitude"};
  for (int i = 0; i < 7; ++i) {
    const QString line = QString("    -%1 00 00   -17 56 04   21 %2 17    45   128   -14  -17 23 58  -18 28 10  -17 13 36  -18 38 32")
                             .arg(70 - 2 * i)
                             .arg(10 + i);
    if (line.size() != 98) qFatal("a path line of %d characters", static_cast<int>(line.size()));
    t << line;
  }
  return t.join("\r\n") + "\r\n";
}

QString LocalSummary() {
  // The summaries: 110 characters with the distance column.
  QStringList t{"Event Summary for Longitude 10   Latitude 50", "",
                "     Date       U.T.    Diameter   Durn  Star  Mag Elon  %      Star               Planet            Alt Dist",
                "   y   m  d    h   m     km   \"    secs   mag drop    o Ill     No.               No Name              o   km",
                ""};
  for (int i = 0; i < 12; ++i)
    t << QString("2025 Jan %1   21 25.3   268  0.12  14.2  11.2 0.45  123     TYC 5794-01226-1       15 Eunomia              34  1234")
             .arg(i + 1, 2, 10, QChar('0'));
  return t.join("\r\n") + "\r\n";
}

QString PlanetList() {
  // The planet list: 79 characters.
  QStringList t{"Occultations by Planets, from Longitude -104 Latitude 30.7", "",
                "    Date        U.T.     Planet              Star No           Mag   Star   Sun",
                "  Yr Mth Dy   h  m  s                                                   o     o"};
  for (int i = 0; i < 4; ++i)
    t << "2025 Mar 14  " + QString("%1 05 13 ").arg(10 + i, 2) + " D  Saturn              TYC 5794-01226-1   10.3    34   -18";
  return t.join("\r\n") + "\r\n";
}

QString LocalTimesOfUranus() {
  // The local times of a planet with ten rings: a heading and rows of 251 characters.
  QString rings;
  for (int k = 10; k >= 1; --k) rings += QString("Ring%1   ").arg(k, 2);
  QString rings2;
  for (int k = 1; k <= 10; ++k) rings2 += QString("Ring%1   ").arg(k, 2);
  QStringList t{"Occultation of TYC 5794-01226-1 by Uranus on 2025 Mar 14",
                "Location           " + QString(16, ' ') + " Long.   Latit.   " + rings + "   D        R     " + rings2,
                QString(35, ' ') + "o   '    o   '     h   m    h   m   " + QString(" h   m   ").repeated(20)};
  for (int i = 0; i < 3; ++i)
    t << QString("Site %1").arg(i).leftJustified(32) + "-104 02.0  30 40.2   " + QString("21 25.3  ").repeated(22);
  return t.join("\r\n") + "\r\n";
}

QString Tycho2Listing() {
  return "Star number    Right Asc.     P.M.    Declination    P.M.    Mag    Mag  Parallax\r\n"
         "               h  m   s       s/yr     o  '   \"      \"/yr     V      B     \"\r\n"
         "0012-00345-1   0 59 12.3456  0.00012  + 1 23 45.678  0.0123  10.12  10.83\r\n"
         "    H  12345   6 45  8.9170 -0.03847  -16 42 58.017 -1.2230  -1.44  -1.46  0.3792\r\n"
         " 2U 12345678  18 10  1.2000  0.00100  -23 00 00.000  0.0100  14.00  14.50\r\n";
}

}  // namespace

class TestPrinting : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    pdf_ = QString::fromStdString((folder_->path() / "printed.pdf").string());
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(pdf_);
    SharedPrinter().setPageOrientation(QPageLayout::Portrait);
  }
  void cleanup() {
    SharedPrinter().setOutputFileName(QString());
    SharedPrinter().setPageSize(QPageSize(QPageSize::A4));
    prompts_.reset();
    folder_.reset();
  }

  // Before start-up has set a font (no printer installed), printed text is in a
  // fixed-pitch face too.
  void thePrinterFontIsFixedPitchBeforeStartUpSetsOne() {
    QVERIFY(QFontInfo(PrinterFont()).fixedPitch());
    QVERIFY(QFontInfo(FixedPitchFont(9)).fixedPitch());
    QCOMPARE(FixedPitchFont(9).pointSizeF(), 9.0);
  }

  void everyLineIsOneWholeRowInsideThePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");  // the printer's font: start-up's or a proportional one
    const std::map<QString, QString> texts = {{"path table", PathTable()},
                                              {"summary", LocalSummary()},
                                              {"planet list", PlanetList()},
                                              {"local times of Uranus", LocalTimesOfUranus()},
                                              {"Tycho-2 listing", Tycho2Listing()}};
    for (const auto& [page, pageName] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::Letter, "Letter"}})
      for (const auto& [name, text] : texts)
        for (const char* font : {"start-up", "proportional"})
          QTest::newRow(qPrintable(QString("%1, %2, %3").arg(pageName, name, font)))
              << static_cast<int>(page) << text << QString(font);
  }
  void everyLineIsOneWholeRowInsideThePage() {
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QString, font);
    SharedPrinter().setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(page)));
    QFont proportional("DejaVu Sans");
    proportional.setPointSize(9);
    QVERIFY(!QFontInfo(proportional).fixedPitch());
    PrinterFont() = font == "start-up" ? FixedPitchFont(9) : proportional;
    QVERIFY(PrintText(SharedPrinter(), text));

    testing::KeepPrinted(pdf_, ("printed-" + QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-') + ".pdf")
                                   .toStdString());
    const std::vector<PrintedPage> pages = testing::ReadPrintedPdf(pdf_);
    QCOMPARE(pages.size(), size_t(1));
    // One row per line, whole, inside the page, each word where its column puts it.
    double advance = 0;
    const QString problem = testing::ReportPrintProblem(pages, text, &advance);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The printer's 9 points where the widest line fits (a character of Courier New and its
    // stand-ins is 0.6 of the size wide), smaller only where it does not, and never below
    // the legible 5 points on a portrait page: a text that needs less is printed on a
    // landscape page, at the largest size its width allows.
    int longest = 0;
    for (const QString& l : testing::PrintingLines(text)) longest = std::max(longest, static_cast<int>(l.size()));
    QCOMPARE(SharedPrinter().pageLayout().orientation(), QPageLayout::Portrait);  // as it was
    const double portrait = SharedPrinter().pageLayout().paintRect(QPageLayout::Point).width();
    QPageLayout turned = SharedPrinter().pageLayout();
    turned.setOrientation(QPageLayout::Landscape);
    const double landscape = turned.paintRect(QPageLayout::Point).width();
    const QString shown = QString("advance %1 pt, page %2 x %3 pt").arg(advance).arg(pages[0].width).arg(pages[0].height);
    if (longest * 9 * 0.6 <= portrait) {
      QVERIFY2(std::fabs(advance - 5.4) < 0.05, qPrintable(shown));
      QVERIFY2(pages[0].width < pages[0].height, qPrintable(shown));
    } else if (longest * kLegiblePrintedPoints * 0.6 <= portrait) {
      QVERIFY2(advance < 5.4 && advance >= 0.6 * kLegiblePrintedPoints - 0.01 && longest * advance <= portrait,
               qPrintable(shown));
      QVERIFY2(pages[0].width < pages[0].height, qPrintable(shown));
    } else {
      QVERIFY2(pages[0].width > pages[0].height, qPrintable(shown));
      QVERIFY2(longest * advance <= landscape && longest * (advance + 0.07) > landscape, qPrintable(shown));
    }
  }

  // A report longer than a page runs on over the next pages, each row once and in order.
  void aLongReportRunsOverPages() {
    SharedPrinter().setPageSize(QPageSize(QPageSize::Letter));
    PrinterFont() = FixedPitchFont(9);
    QString text;
    for (int i = 0; i < 9; ++i) text += LocalSummary();
    QVERIFY(PrintText(SharedPrinter(), text));
    const std::vector<PrintedPage> pages = testing::ReadPrintedPdf(pdf_);
    QVERIFY(pages.size() >= 2);
    const QString problem = testing::ReportPrintProblem(pages, text);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QString pdf_;
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
