// The star chart window driven without a person: opened from the plot window for an event
// of the sample search, moved and hidden by the next event, unloaded with the event file;
// its size, limit, colour and cursor menus; saving. The chart of the sample event is kept
// as a picture (renders/ of the build folder; docs/images/ when TARVEN_UPDATE_DOCS is set).
#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QtTest>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/printing.h"
#include "display/display_state.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "display/windows/frmStarChart.h"
#include "support/kept_picture.h"
#include "support/printed_pdf.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"

using namespace tarven;

namespace {
constexpr double kDeg = 57.2957795130825;

}  // namespace

class TestStarChart : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "starcats/ppm00.dat", "starcats/ppm00.inx",
                          "starcats/ppm10.dat", "starcats/ppm10.inx", "starcats/ppm20.dat", "starcats/ppm20.inx",
                          "DeltaT.dat", "DeltaTA.dat"})
      folder_->CopyFromSample(f);
    folder_->Write("asteroid/PRDEVENT.SAMPLE", ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value());
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().PrinterPresent = true;
  }
  void cleanup() {
    delete frmSelectEvent::Instance();
    frmPlot::Unload();
    frmStarChart::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts_.reset();
    folder_.reset();
  }

  // Starts the plot run over the sample file and steps to record `n`.
  frmPlot* PlotRecord(frmSelectEvent& select, int n) {
    prompts_->ChooseNext((folder_->path() / "asteroid/PRDEVENT.SAMPLE").string());
    select.cmdPlot->click();
    frmPlot* plot = frmPlot::Instance();
    for (int i = 1; plot && i < n; ++i) plot->mnuNext->trigger();
    return plot;
  }

  void chartOfTheCurrentEventFollowsTheEventFile() {
    frmSelectEvent select;
    frmPlot* plot = PlotRecord(select, 9);  // (14) Irene and TYC 0000-28967-5, 2024 Dec 19
    QVERIFY(plot);
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 0000-28967-5"));
    QVERIFY(tarven::Display().Event.HasTrack);
    plot->mnuStarChart->trigger();
    frmStarChart* chart = frmStarChart::Instance();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    {
      // It opens centred on the screen (within the frame's border), inside it.
      QVERIFY(QTest::qWaitForWindowExposed(chart));
      QVERIFY2(testing::CentringProblem(chart).isEmpty(), qPrintable(testing::CentringProblem(chart)));
    }
    QVERIFY(chart->mnuNext->isVisible());
    QVERIFY(chart->mnuExit->isVisible());
    QVERIFY(chart->ChartPlotted);
    QCOMPARE(chart->ChartCentreRA, static_cast<float>(tarven::Display().Event.StarRA2000));
    QCOMPARE(chart->ChartCentreDec, static_cast<float>(tarven::Display().Event.StarDec2000));
    // A new window: 10 x 10 degrees to 8.5, visual magnitudes, grid, constellation read-out.
    QCOMPARE(chart->PlotWidth, 5.0f);
    QCOMPARE(chart->MagLimit, 8.5f);
    QVERIFY(chart->mnuSize[8]->isChecked());
    QVERIFY(chart->mnumaglimit[9]->isChecked());
    QVERIFY(chart->mnuCursor[1]->isChecked());
    QCOMPARE(chart->ChartTitle(), std::string("2024 Dec 19    14 Irene, in Gemini.   Plot to Mag. = 8.5v"));
    QCOMPARE(chart->windowTitle(), QString("14 Irene, in Gemini.   Plot  10x10  deg., to Mag. = 8.5v"));
    // The picture: the star at the centre of a square chart, the object's track drawn.
    const QImage& picture = chart->picStars->image;
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), picture.height());
    testing::KeepPicture(picture, "star-chart.png");
    int trackPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qGreen(picture.pixel(x, y)) > 120 && qRed(picture.pixel(x, y)) < 110 && qBlue(picture.pixel(x, y)) < 110)
          ++trackPixels;
    QVERIFY2(trackPixels > 20, qPrintable(QString::number(trackPixels)));
    // The pointer at the centre reads the star's constellation, or its place.
    const StarChartGeometry& g = chart->Geometry();
    QCOMPARE(chart->PointerText(g.centreX, g.centreY), std::string("Gemini"));
    chart->mnuCursor[2]->trigger();
    QCOMPARE(chart->PointerText(g.centreX, g.centreY), std::string(" 7 12.3   25 49"));
    chart->mnuCursor[0]->trigger();
    QCOMPARE(chart->PointerText(g.centreX, g.centreY), std::string());

    // The next event moves the centre and hides the chart until it is asked for again.
    chart->mnuNext->trigger();
    QVERIFY(!chart->isVisible());
    QVERIFY(!chart->ChartPlotted);
    QCOMPARE(tarven::Display().Event.StarID, std::string("TYC 0000-45559-5"));
    QCOMPARE(chart->ChartCentreRA, static_cast<float>(tarven::Display().Event.StarRA2000));
    plot->mnuStarChart->trigger();
    QVERIFY(chart->isVisible());
    // "No more plots" closes the event file, and the chart goes with it.
    chart->mnuExit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmStarChart::Instance());
    QVERIFY(!frmPlot::Instance());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(select.cmdPlot->isEnabled());
  }

  void menusOfSizeLimitColourAndSave() {
    frmStarChart* chart = frmStarChart::Get();
    QVERIFY(!chart->isVisible());  // loaded hidden
    chart->ShowPlaceChart(static_cast<float>(101.287 / kDeg), static_cast<float>(-16.716 / kDeg));  // Sirius
    QCOMPARE(chart->PlotWidth, 1.5f);
    QVERIFY(chart->mnuSize[1]->isChecked());
    QVERIFY(chart->mnumaglimit[0]->isChecked());
    // Sizes, including a hidden one called from outside, and limits.
    chart->mnuSize_Click(9);
    QCOMPARE(chart->PlotWidth, 5.5f);
    QVERIFY(!chart->mnuSize[9]->isVisible());
    chart->mnumaglimit_Click(1);
    QCOMPARE(chart->MagLimit, 12.5f);
    // A preset sets both.
    chart->mnuStandard[3]->trigger();
    QCOMPARE(chart->PlotWidth, 8.0f);
    QCOMPARE(chart->MagLimit, 7.0f);
    QVERIFY(chart->mnuSize[14]->isChecked());
    QVERIFY(!chart->mnuSize[9]->isChecked());
    // Each item of a colour pair turns the pair over.
    QVERIFY(chart->mnuPlotColour->isChecked());
    chart->mnuPlotColour->trigger();
    QVERIFY(!chart->mnuPlotColour->isChecked());
    QVERIFY(chart->mnuPlotBW->isChecked());
    QCOMPARE(chart->picStars->image.pixel(2, 2), qRgb(255, 255, 255));
    chart->mnuPlotBW->trigger();
    QVERIFY(chart->mnuPlotColour->isChecked());
    QCOMPARE(chart->picStars->image.pixel(2, 2), qRgb(0, 0, 0));
    // Photographic magnitudes: the caption says so.
    chart->mnuPhotographic->trigger();
    QVERIFY(!chart->mnuVisualMag->isChecked());
    QVERIFY(chart->windowTitle().endsWith("7.0p"));
    // Save as a bitmap; Cancel writes nothing.
    prompts_->ChooseNext(std::nullopt);
    chart->mnuSave->trigger();
    const std::string bmp = (folder_->path() / "asteroid" / "chart.bmp").string();
    prompts_->ChooseNext(bmp);
    chart->mnuSave->trigger();
    QCOMPARE(prompts_->records().at(0).file.title, std::string("Specify file to save graphic"));
    QVERIFY(std::filesystem::file_size(bmp) > 1000);
    // Print cancelled: the read-out stays on.
    prompts_->PrinterNext(false);
    chart->mnuPrint->trigger();
    chart->mnuCursor[1]->trigger();
    QCOMPARE(chart->PointerText(chart->Geometry().centreX, chart->Geometry().centreY), std::string("Canis Major"));
    chart->mnuClose->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmStarChart::Instance());
  }

  // Printed on A4 and on US Letter in portrait, every word of the chart (the title, the
  // scale, the magnitudes) lies inside the page.
  void printedChartKeepsEveryWordInsideThePage() {
    frmStarChart* chart = frmStarChart::Get();
    chart->ShowPlaceChart(static_cast<float>(101.287 / kDeg), static_cast<float>(-16.716 / kDeg));  // Sirius
    const QString pdf = QString::fromStdString((folder_->path() / "chart.pdf").string());
    testing::PrintOnA4AndLetter(
        pdf,
        [&] {
          prompts_->PrinterNext(true);
          chart->mnuPrint->trigger();
        },
        "printed-star-chart", [](const std::vector<testing::PrintedPage>& pages) {
          QCOMPARE(pages.size(), size_t(1));
          QVERIFY(!pages[0].words.empty());
          QVERIFY2(pages[0].WordsOutside().isEmpty(), qPrintable(pages[0].WordsOutside().join("; ")));
        });
  }

  void withoutCataloguesTheWindowSaysSo() {
    std::filesystem::remove_all(folder_->path() / "starcats");
    frmStarChart* chart = frmStarChart::Get();
    QCOMPARE(prompts_->messages().size(), size_t{1});
    QCOMPARE(prompts_->messages()[0], std::string("No star catalogues available to draw the chart"));
    QVERIFY(!chart->mnuPPMOnly->isEnabled());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestStarChart)
#include "tst_frmstarchart.moc"
