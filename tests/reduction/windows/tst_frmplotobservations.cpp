// The observation plot window driven without a person, beside its record window: loading
// and activation, the reduction of the record window's lines, the fit controls iterated
// to a synthetic shadow, the zoom slider, layout, hover labels, the menus, copy, print
// and save, and pictures of a fitted example in colour and in black and white.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QPlainTextEdit>
#include <QtTest>
#include <cmath>
#include <map>
#include <filesystem>

#include "../synthetic_event.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/screen_fit.h"
#include "common/windows/widest_value.h"
#include "support/printed_pdf.h"
#include "observations/windows/frmRecordObservation.h"
#include "reduction/windows/frmPlotObservations.h"
#include "support/temp_folder.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

// The synthetic event in the record window's boxes, its lines in the list.
void Enter(frmRecordObservation* w, const synthetic::Report& s) {
  w->txtAsteroidNo->setText("433");
  w->txtAsteroid->setText("Eros");
  w->txtYear->setText("2023");
  w->txtMonth->setText("7");
  w->txtDay->setText("5");
  w->txtHr->setText("12");
  w->txtRAH->setText("18");
  w->txtRAM->setText("30");
  w->txtRAS->setText("0");
  w->txtDD->setText("-20");
  w->txtDM->setText("30");
  w->txtDS->setText("0");
  w->txtDRA->setText(QString::number(s.ev.dRA));
  w->txtDDec->setText(QString::number(s.ev.dDec));
  w->txtDRA2->setText(QString::number(s.ev.dRA2));
  w->txtDDec2->setText(QString::number(s.ev.dDec2));
  w->txtParallax->setText(QString::number(s.ev.parallax));
  w->lstObs->clear();
  for (const auto& l : s.lines) w->lstObs->addItem(QString::fromLatin1(l.c_str()));
}

// Clicks the apply button until every proposed correction reads 0.0.
int Iterate(frmPlotObservations* p, int maxClicks = 300) {
  for (int i = 0; i < maxClicks; ++i) {
    bool moving = false;
    for (int k = 0; k < 7; ++k)
      moving = moving || (p->chkAdjust[k]->isChecked() && Val(p->txtAdjust[k]->text().toStdString()) != 0);
    if (!moving) return i;
    p->cmdAddCorrection->click();
  }
  return maxClicks;
}

// Pixels of a yellowish colour (the outline's, antialiased).
int CountYellow(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      n += qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) < 100;
    }
  return n;
}

}  // namespace

class TestPlotWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("help");
    fs::create_directories(folder_->path() / "asteroid");
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().FitSigma = {};
    Project().PlotInColour = true;
    Project().PrintInColour = true;
    Project().PrinterPresent = false;
    w_ = new frmRecordObservation;
    w_->Today = [] { return CivilDate{2024, 2, 29}; };
    p_ = dynamic_cast<frmPlotObservations*>(&w_->PlotWindow());
    QVERIFY(p_);
  }
  void cleanup() {
    delete w_.data();
    if (auto* h = CurrentHelpWindow()) delete h;
    prompts_.reset();
    folder_.reset();
  }

  void loadsWithItsStartValues() {
    // A fresh window, before it is first shown by its record window.
    Project().PlotInColour = false;
    frmRecordObservation* record = w_;
    frmPlotObservations fresh(*record);
    QCOMPARE(fresh.windowTitle(), QString("Plot occultation observations"));
    QVERIFY(fresh.NotReduced());
    QVERIFY(!fresh.mnuPlotColour->isChecked() && !fresh.mnuPlotBW->isChecked());
    QVERIFY(fresh.mnuPrintColour->isChecked() && !fresh.mnuPrintBW->isChecked());
    QCOMPARE(fresh.SliderMag->value(), 100);
    QCOMPARE(fresh.txtMajor->text(), QString("150"));
    QCOMPARE(fresh.txtMinor->text(), QString("120"));
    QCOMPARE(fresh.txtAdjust[3]->text(), QString("x"));
    QCOMPARE(fresh.lblRMS->text(), QString("rms"));
    QCOMPARE(fresh.cmbFitQ->currentText(), QString("Not fitted"));
    for (auto* c : fresh.chkAdjust) QVERIFY(c->isChecked());
    QVERIFY(fresh.chkMiss->isChecked() && !fresh.chkCircle->isChecked());
    QVERIFY(!fresh.mnuPrint->isEnabled());  // no printer
    const PlotFlags f = fresh.Flags();
    QVERIFY(f.PlotMarkers && f.ShowObserver && f.ShowZero && f.ShowEllipse && f.ShowSolution);
    QVERIFY(!f.VideoOnly && !f.ErrorBars && !f.DrawInverse && !f.ShowAxis);
    QVERIFY(!fresh.StarPaths && !fresh.Cloudy && fresh.Predicted && !fresh.Align);
    QVERIFY(!fresh.fraMultipleStar->isVisibleTo(&fresh));
    // With no colour at load, a click on "Plot in B&W" ticks the colour item.
    fresh.mnuPlotBW->trigger();
    QVERIFY(fresh.mnuPlotColour->isChecked() && !fresh.mnuPlotBW->isChecked());
    fresh.mnuPlotColour->trigger();  // a click on the ticked colour item: black and white
    QVERIFY(!fresh.mnuPlotColour->isChecked() && fresh.mnuPlotBW->isChecked());
  }

  void activationReducesTheRecordWindowsLines() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    w_->txtParallax->setText("0");  // replaced by the reduction's default
    p_->Show();
    QCOMPARE(p_->windowTitle(), QString("Plot Observations - "));
    QVERIFY(!p_->NotReduced());
    QCOMPARE(w_->txtParallax->text(), QString("8.794"));
    QCOMPARE(p_->lstObservers->count(), static_cast<int>(s.lines.size()));
    QCOMPARE(w_->NumberOfChords, s.chords);
    QVERIFY(p_->lstObservers->item(0)->text().startsWith("  1    Site 1"));
    QCOMPARE(p_->Zoom(), 1.125f);
    // The picture is drawn and the record window gets the fitted centre's offsets.
    QVERIFY(!p_->picPlot->Image().isNull());
    QCOMPARE(w_->GeocentricX, p_->PlotGeocentricX);
    p_->txtX->setText("5");
    QCOMPARE(w_->GeocentricX, p_->PlotGeocentricX - 5);
    p_->txtY->setText("5");
    QCOMPARE(w_->GeocentricY, p_->PlotGeocentricY + 5);
    // The first fit step has run.
    QVERIFY(p_->txtAdjust[0]->text() != "x");
    QVERIFY(p_->lblRMS->text().endsWith("km"));
    // It opens over the available screen area, the picture as tall as the window allows.
    const QRect area = AvailableArea(p_);
    QVERIFY(area.contains(p_->frameGeometry()));
    QVERIFY(p_->frameGeometry().height() >= 0.9 * area.height() - 1);  // nine tenths where nothing maximises
    // The picture as large as the window allows: as tall, or, in a window not much wider
    // than tall, as wide as the room the fit frame leaves.
    const int room = p_->Frame1->x() - p_->picPlot->x();
    QVERIFY(p_->picPlot->height() > 0.8 * area.height() || std::abs(p_->picPlot->width() - room) <= 2);
    QVERIFY(p_->picPlot->geometry().right() < p_->Frame1->x());
  }

  void applyingCorrectionsFitsTheShadow() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    p_->chkMiss->setChecked(false);
    const int clicks = Iterate(p_);
    QVERIFY(clicks < 300);
    QVERIFY(std::fabs(Val(p_->txtMajor->text().toStdString()) - 2 * s.ev.a) < 0.15);
    QVERIFY(std::fabs(Val(p_->txtMinor->text().toStdString()) - 2 * s.ev.b) < 0.15);
    QVERIFY(std::fabs(Val(p_->txtPA->text().toStdString()) - s.ev.pa) < 0.2);
    // The fitted centre's geocentric place is the shadow's at the reference time.
    double xs, ys;
    s.ev.Shadow(p_->PlotGeocentricT(), xs, ys);
    QVERIFY(std::fabs(w_->GeocentricX - xs * synthetic::kKm) < 0.1);
    QVERIFY(std::fabs(w_->GeocentricY - ys * synthetic::kKm) < 0.1);
    // The uncertainties and the solution text.
    for (int k = 0; k < 5; ++k) QVERIFY(Project().FitSigma[k].rfind("\xC2\xB1", 0) == 0);
    p_->cmbFitQ->setCurrentIndex(3);
    QCOMPARE(w_->txtAxes->text(), p_->txtMajor->text() + " x " + p_->txtMinor->text() + " km  PA " +
                                      QString::number(p_->txtPA->text().toDouble()) + "; Good");
  }

  // The fit frame shows its numbers whole, none cut at its edge or under the spinners'
  // arrows: the corrections of a fit that starts far off (of four digits and more, with
  // their sign), the residuals' mean and scatter, and each box's widest value (an end of its
  // spinner's range with the decimal the apply button writes); and its columns stand side
  // by side.
  void theFitFrameShowsItsNumbersWhole() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    p_->txtMajor->setText("20000");
    p_->txtMinor->setText("3000");
    p_->txtX->setText("-900");
    QStringList cut;
    bool fourDigits = false;
    for (QLabel* l : p_->txtAdjust) {
      fourDigits = fourDigits || l->text().section('.', 0, 0).remove('-').size() >= 4;
      if (!ShowsWhole(l, l->text())) cut << l->objectName() + " \"" + l->text() + "\"";
    }
    QVERIFY(fourDigits);
    if (!ShowsWhole(p_->lblRMS, p_->lblRMS->text())) cut << "lblRMS \"" + p_->lblRMS->text() + "\"";
    const std::array<QLineEdit*, 7> boxes = {p_->txtX,  p_->txtY,       p_->txtMajor, p_->txtMinor,
                                             p_->txtPA, p_->txtStarSep, p_->txtStarPA};
    const std::array<UpDownButtons*, 7> spinners = {p_->UpDown1, p_->UpDown2,      p_->UpDown3,   p_->UpDown4,
                                                    p_->UpDown5, p_->UpDunStarSep, p_->UpDnStarPA};
    const char* widest[7] = {"-900.0", "-900.0", "99999.0", "99999.0", "-90.0", "2000.0", "359.0"};
    for (int k = 0; k < 7; ++k) {
      if (!ShowsWhole(boxes[k], widest[k])) cut << boxes[k]->objectName() + " \"" + widest[k] + "\"";
      QVERIFY(boxes[k]->geometry().right() < spinners[k]->x());
      QVERIFY(spinners[k]->geometry().right() < p_->txtAdjust[k]->x());
      QVERIFY(p_->txtAdjust[k]->geometry().right() < p_->chkAdjust[k]->x());
      QVERIFY(p_->chkAdjust[k]->geometry().right() < p_->Frame1->width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable("cut: " + cut.join("; ")));
  }

  void applyLimitsAndTheOrientationRange() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    // Proposed corrections as the labels hold them; the apply button limits them.
    p_->txtPA->setText("89.5");  // redraws: a new fit step
    for (int k = 0; k < 7; ++k) p_->txtAdjust[k]->setText("0");
    p_->txtAdjust[0]->setText("7.3");
    p_->txtAdjust[4]->setText("1.0");
    p_->cmdAddCorrection->click();
    QCOMPARE(p_->txtX->text(), QString("5.0"));
    QCOMPARE(p_->txtPA->text(), QString("-89.5"));
    QCOMPARE(p_->txtMajor->text(), QString("150.0"));
    // The record window's solution text follows.
    QCOMPARE(w_->txtAxes->text(), QString("150.0 x 120.0 km  PA -89.5; Not fitted"));
  }

  // A value box that holds no number was taken as its leading digits and the correction
  // added to that ("12abc" became 12 plus the step, written back as a number): it is
  // refused, named, with the focus, and nothing is applied.
  void applyRefusesAValueBoxThatHoldsNoNumber() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    const struct {
      QLineEdit* box;
      const char* text;
      const char* message;
    } cases[] = {
        {p_->txtX, "12abc", "The Centre X box holds \"12abc\", which is not a number."},
        {p_->txtY, "", "The Centre Y box holds \"\", which is not a number."},
        {p_->txtMajor, "-150", "The Major Axis (km) box holds \"-150\", which is below 0."},
        {p_->txtMinor, "120 km", "The Minor Axis (km) box holds \"120 km\", which is not a number."},
        {p_->txtPA, "1O", "The Orientation box holds \"1O\", which is not a number."},
    };
    for (const auto& c : cases) {
      const QString kept = c.box->text();
      c.box->setText(c.text);
      for (int k = 0; k < 7; ++k) p_->txtAdjust[k]->setText("0.5");
      const QString x = p_->txtX->text(), major = p_->txtMajor->text();
      prompts_->Clear();
      p_->cmdAddCorrection->click();
      QCOMPARE(prompts_->messages(), std::vector<std::string>{std::string(c.message) + "\nNo correction was applied."});
      QCOMPARE(p_->focusWidget(), c.box);
      QCOMPARE(c.box->text(), QString(c.text));
      QCOMPARE(p_->txtX->text(), x);
      QCOMPARE(p_->txtMajor->text(), major);
      c.box->setText(kept);
    }
  }

  // A value box the drawing reads that holds no number (left empty, a "." alone, a sign or
  // letters typed so far) is not read as 0: the picture, the proposed corrections, the rms
  // and the record window's solution text stay as they were, also when the window is
  // activated again, until the box holds a number. Apply names the box (above).
  void aValueBoxHoldingNoNumberLeavesThePictureAsItWas_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("Major Axis .") << "txtMajor" << ".";
    QTest::newRow("Major Axis empty") << "txtMajor" << "";
    QTest::newRow("Minor Axis -") << "txtMinor" << "-";
    QTest::newRow("Centre X .") << "txtX" << ".";
    QTest::newRow("Centre Y empty") << "txtY" << "";
    QTest::newRow("Orientation abc") << "txtPA" << "abc";
  }
  void aValueBoxHoldingNoNumberLeavesThePictureAsItWas() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    auto* edit = p_->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    p_->cmbFitQ->setCurrentIndex(3);  // writes the solution text
    const QImage picture = p_->picPlot->Image();
    const QString solution = w_->txtAxes->text(), rms = p_->lblRMS->text(), kept = edit->text();
    QStringList adjust;
    for (QLabel* l : p_->txtAdjust) adjust << l->text();
    QVERIFY(!picture.isNull() && rms.endsWith("km") && solution.endsWith("; Good"));
    // What differs from the picture and texts above ("" for nothing).
    auto changed = [&]() -> QString {
      if (p_->picPlot->Image() != picture) return "the picture";
      if (w_->txtAxes->text() != solution) return "the solution text " + w_->txtAxes->text();
      if (p_->lblRMS->text() != rms) return "the rms " + p_->lblRMS->text();
      for (int k = 0; k < 7; ++k)
        if (p_->txtAdjust[k]->text() != adjust[k]) return "correction " + QString::number(k);
      return "";
    };
    edit->setFocus();
    edit->setText(text);
    QCOMPARE(changed(), QString());
    p_->chkMiss->setFocus();  // the box left
    p_->Show();               // and the window activated again
    QCOMPARE(changed(), QString());
    p_->chkAdjust[0]->setChecked(false);  // a tick asks a fit step
    QCOMPARE(changed(), QString());
    p_->chkAdjust[0]->setChecked(true);
    QVERIFY(prompts_->records().empty());
    // A number again: drawn as before.
    edit->setText(kept);
    QCOMPARE(changed(), QString());
  }

  void applySaysWhyItHasNothingToApply() {
    // Before any plot.
    p_->cmdAddCorrection->click();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"No correction can be applied.\nNo observations have been plotted yet."});
    // One chord: two chord ends, fewer than a step needs.
    synthetic::Report s = synthetic::MakeReport(35);
    s.lines.resize(1);
    Enter(w_, s);
    p_->chkMiss->setChecked(false);
    p_->Show();
    QCOMPARE(p_->txtAdjust[0]->text(), QString("x"));
    const QString major = p_->txtMajor->text();
    p_->cmdAddCorrection->click();
    QVERIFY(prompts_->messages().back().find("at least 4 usable chord ends") != std::string::npos);
    QVERIFY(prompts_->messages().back().find("there are 2.") != std::string::npos);
    QCOMPARE(p_->txtMajor->text(), major);  // nothing applied
    // A minor axis below 2 km.
    p_->txtMinor->setText("1.5");
    p_->cmdAddCorrection->click();
    QCOMPARE(prompts_->messages().back(), std::string("No correction can be applied.\nThe minor axis is below 2 km."));
  }

  void newForgetsThePreviousReportsPlotAndFit() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    Iterate(p_, 5);
    p_->cmbFitQ->setCurrentIndex(3);
    QVERIFY(p_->lstObservers->count() > 0 && !w_->txtAxes->text().isEmpty());
    // The fitted report was never saved: New asks first; No lets it go.
    prompts_->AnswerNext(Answer::No);
    w_->mnuNew->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QVERIFY(p_->NotReduced());
    QCOMPARE(p_->lstObservers->count(), 0);
    QVERIFY(p_->picPlot->Image().isNull());
    QCOMPARE(p_->Reduction().size(), size_t(0));
    for (int k = 0; k < 7; ++k) QCOMPARE(p_->txtAdjust[k]->text(), QString("x"));
    QCOMPARE(p_->lblRMS->text(), QString("rms"));
    const FitControls fresh;
    QCOMPARE(p_->txtMajor->text().toStdString(), fresh.Major);
    QCOMPARE(p_->txtMinor->text().toStdString(), fresh.Minor);
    QCOMPARE(p_->txtX->text().toStdString(), fresh.X);
    QCOMPARE(p_->cmbFitQ->currentIndex(), 0);
    QVERIFY(!p_->chkAdjust[5]->isChecked() && !p_->chkAdjust[6]->isChecked());
    QCOMPARE(w_->txtAxes->text(), QString());
    QCOMPARE(w_->NumberOfChords, 0);
  }

  void circularModeAndTicks() {
    p_->chkCircle->click();
    QVERIFY(p_->Circular());
    QVERIFY(!p_->txtMinor->isEnabled() && !p_->txtPA->isEnabled());
    QVERIFY(!p_->chkAdjust[3]->isChecked() && !p_->chkAdjust[4]->isChecked());
    p_->chkCircle->click();
    QVERIFY(!p_->Circular());
    QVERIFY(p_->txtMinor->isEnabled() && p_->txtPA->isEnabled());
    QVERIFY(!p_->chkAdjust[3]->isChecked() && !p_->chkAdjust[4]->isChecked());
    // Fit controls as the record window reads and sets them.
    FitControls f = p_->Fit();
    f.Major = "88.5";
    f.Quality = 4;
    f.StarOption = 2;
    f.MultipleStarShown = true;
    p_->SetFit(f);
    QCOMPARE(p_->txtMajor->text(), QString("88.5"));
    QVERIFY(p_->optStar[2]->isChecked());
    QVERIFY(p_->fraMultipleStar->isVisibleTo(p_));
    QCOMPARE(p_->Fit().Quality, 4);
    QVERIFY(w_->txtAxes->text().endsWith("; Excellent"));
  }

  void zoomSliderAndScrollBars() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    struct {
      int value;
      float zoom;
    } cases[] = {{0, 0.5f}, {100, 1.125f}, {200, 2.25f}};
    for (auto c : cases) {
      p_->SliderMag->setValue(c.value);
      QCOMPARE(p_->Zoom(), c.zoom);
    }
    // The scroll bars pan the hover points by a tenth of the extent per step.
    p_->SliderMag->setValue(100);
    const float before = p_->State().Hover.X.front();
    p_->HScroll->setValue(20);
    QCOMPARE(p_->State().Hover.X.front(), before + p_->Reduction().HalfExtent);
    // Hiding the scroll bars keeps their shift.
    p_->mnuShowScroll->trigger();
    QVERIFY(!p_->HScroll->isVisibleTo(p_) && !p_->VScroll->isVisibleTo(p_));
    QCOMPARE(p_->HScroll->value(), 20);
  }

  void layoutFollowsTheWindowSize() {
    p_->showNormal();
    // The fit frame is never narrower than 3255 twips, nor than its columns need.
    const int least = static_cast<int>(p_->FitFrameLeastWidth());
    QVERIFY(least >= 3255);
    struct Case {
      int width, height;  // twips
      bool laidOut;
    } cases[] = {{2900, 5000, false},
                 {9000, 1100, false},
                 {9930, 6630, true},
                 {least + 745, 8000, true},  // narrow: the width decides the picture
                 {16000, 9000, true}};
    for (const Case& c : cases) {
      p_->picPlot->resize(10, 10);
      p_->resize(c.width / 15, c.height / 15);
      QApplication::processEvents();
      const int W = p_->frameGeometry().width() * 15, H = p_->frameGeometry().height() * 15;
      if (!c.laidOut) {
        QCOMPARE(p_->picPlot->width(), 10);
        continue;
      }
      // The picture as high as the window allows, but clear of the fit frame.
      const int pic = H - 930, side = std::min(pic, std::max(W - least - 240, 15));
      QVERIFY(std::abs(p_->picPlot->height() * 15 - side) <= 15);
      QVERIFY(p_->picPlot->geometry().right() < p_->Frame1->x());
      QCOMPARE(p_->picPlot->width(), p_->picPlot->height());
      QVERIFY(p_->Frame1->width() * 15 >= least - 15);
      QVERIFY(std::abs(p_->Frame1->x() * 15 - (W - p_->Frame1->width() * 15 - 120)) <= 30);
      if (pic > 6494) {
        QVERIFY(std::abs(p_->Frame1->height() * 15 - (pic + 120)) <= 15);
        QVERIFY(std::abs(p_->lstObservers->height() * 15 - (pic - 4800)) <= 15);
      }
    }
  }

  void hoverLabelsNameThePointUnderThePointer() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    const PlotState& st = p_->State();
    QVERIFY(st.Hover.Ready && st.Hover.Count() > 4);
    // A major axis of 150 km: a tolerance of 1 km.
    p_->txtMajor->setText("150");
    const QPointF at(st.Hover.X[2] + 0.4, st.Hover.Y[2] - 0.4);
    p_->picPlot_MouseMove(at.x(), at.y());
    QCOMPARE(p_->HoverTolerance(), 1.0);
    QCOMPARE(p_->lblEvent->text(), QString::fromLatin1(st.Hover.Label[2].c_str()));
    QVERIFY(p_->lblEvent->text().contains("Site") && p_->lblEvent->text().endsWith("s"));
    // Far from every point the label is emptied.
    p_->picPlot_MouseMove(at.x() + 500, at.y() + 500);
    QCOMPARE(p_->lblEvent->text(), QString());
    // The pointer over the picture: pixels are turned into plot units. The window is
    // first exposed at its final size, and the picture drawn for that size (the window
    // draws it again a moment after the last resize; drawn here, the scale the pixel is
    // taken from is the one the pointer meets however late that redraw comes).
    QVERIFY(QTest::qWaitForWindowExposed(p_));
    QApplication::processEvents();
    p_->Plot();
    QCOMPARE(p_->picPlot->Image().size(), p_->picPlot->size());
    const QPointF pixel = p_->PlotToPicture(QPointF(st.Hover.X[3], st.Hover.Y[3]));
    QTest::mouseMove(p_->windowHandle(), p_->picPlot->mapTo(p_, pixel.toPoint()));
    QCOMPARE(p_->lblEvent->text(), QString::fromLatin1(st.Hover.Label[3].c_str()));
  }

  void starPathSwitchesExcludeEachOther() {
    p_->mnuStarPath->trigger();
    QVERIFY(p_->StarPaths && p_->mnuStarPath->isChecked());
    p_->mnuDrawInverse->trigger();
    QVERIFY(p_->Flags().DrawInverse && p_->mnuDrawInverse->isChecked());
    QVERIFY(!p_->StarPaths && !p_->mnuStarPath->isChecked());
    p_->mnuDrawInverse->trigger();
    QVERIFY(!p_->Flags().DrawInverse && !p_->mnuStarPath->isChecked());
    p_->mnuShowCloud->trigger();
    QVERIFY(p_->Cloudy && p_->mnuShowCloud->isChecked());
    p_->mnuErrorBars->trigger();
    QVERIFY(p_->Flags().ErrorBars && p_->mnuErrorBars->isChecked());
  }

  void copyAndCopyObserverList() {
    QGuiApplication::clipboard()->setText("old");
    p_->mnuCopyList->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());  // an empty list
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    p_->mnuCopyList->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text.count("\r\n"), p_->lstObservers->count());
    QVERIFY(text.startsWith(p_->lstObservers->item(0)->text() + "\r\n"));
    p_->mnuCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), p_->picPlot->Image().size());
  }

  void saveUsesItsOwnPictureDialog() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    const fs::path report = folder_->Write("asteroid/event.OBS", "report");
    // A name without its extension gets ".bmp"; the report file is never the target.
    prompts_->ChooseNext((folder_->path() / "asteroid" / "event").string());
    p_->mnuSave->trigger();
    const ScriptedPrompts::Record* r = prompts_->last();
    QCOMPARE(r->kind, ScriptedPrompts::Record::Kind::File);
    QCOMPARE(r->file.kind, FileRequest::Kind::Save);
    QCOMPARE(r->file.title, std::string("Specify file to save graphic"));
    QCOMPARE(r->file.filter, std::string("BitMap file (*.bmp)|*.bmp"));
    QCOMPARE(r->file.defaultSuffix, std::string("bmp"));
    QCOMPARE(folder_->Read("asteroid/event.OBS"), std::string("report"));
    const std::string bmp = folder_->Read("asteroid/event.bmp");
    QVERIFY(bmp.size() > 1000 && bmp.substr(0, 2) == "BM");
    QImage back;
    QVERIFY(back.load(QString::fromStdString((folder_->path() / "asteroid" / "event.bmp").string())));
    QCOMPARE(back.size(), p_->picPlot->Image().size());
    // An existing file: a question first; No keeps it, Yes replaces it.
    folder_->Write("asteroid/old.bmp", "keep");
    prompts_->ChooseNext((folder_->path() / "asteroid" / "old.bmp").string());
    prompts_->AnswerNext(Answer::No);
    p_->mnuSave->trigger();
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::Question);
    QVERIFY(prompts_->last()->text.find("already exists") != std::string::npos);
    QCOMPARE(folder_->Read("asteroid/old.bmp"), std::string("keep"));
    prompts_->ChooseNext((folder_->path() / "asteroid" / "old.bmp").string());
    prompts_->AnswerNext(Answer::Yes);
    p_->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/old.bmp").substr(0, 2), std::string("BM"));
    // Cancel writes nothing and asks nothing more.
    prompts_->Clear();
    prompts_->ChooseNext(std::nullopt);
    p_->mnuSave->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    // A folder that cannot be written: a message, no silent failure.
    prompts_->ChooseNext((folder_->path() / "missing" / "x.bmp").string());
    p_->mnuSave->trigger();
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::Message);
    QVERIFY(prompts_->last()->text.find("could not be saved") != std::string::npos);
    QVERIFY(prompts_->AllScripted());
  }

  void printsOnPaperWithoutAFitStep() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    const fs::path pdf = folder_->path() / "plot.pdf";
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    p_->Show();
    p_->mnuPrint->setEnabled(true);
    p_->txtAdjust[1]->setText("marked");
    p_->mnuPrint->trigger();
    QVERIFY(fs::exists(pdf) && fs::file_size(pdf) > 1000);
    QCOMPARE(p_->txtAdjust[1]->text(), QString("marked"));  // printing runs no fit step
    // A page drawn anew from a value box that holds no number: the box is named, nothing printed.
    fs::remove(pdf);
    p_->txtMajor->setText(".");
    p_->mnuPrint->trigger();
    QVERIFY(!fs::exists(pdf));
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The Major Axis (km) box holds \".\", which is not a number.\nNothing was printed."});
    QCOMPARE(p_->focusWidget(), p_->txtMajor);
    SharedPrinter().setOutputFileName(QString());
  }

  // On paper, A4 and US Letter in portrait, every word of the plot lies inside the page:
  // the solution's first line whole to its last uncertainty ("PA 25.0 ±5.3"), and "N"
  // clear of the solution text, which stands on an opaque background.
  void printedPlotKeepsEveryLabelInsideThePage() {
    const synthetic::Report s = synthetic::MakeReport(35);
    Enter(w_, s);
    p_->Show();
    p_->mnuPrint->setEnabled(true);
    Project().FitSigma = {"\xC2\xB1" "1.2", "\xC2\xB1" "0.8", "\xC2\xB1" "5.2", "\xC2\xB1" "3.1", "\xC2\xB1" "5.3", "", ""};
    const QString pdf = QString::fromStdString((folder_->path() / "plot.pdf").string());
    testing::PrintOnA4AndLetter(
        pdf, [&] { p_->mnuPrint->trigger(); }, "printed-observation-plot",
        [](const std::vector<testing::PrintedPage>& pages) {
          QCOMPARE(pages.size(), size_t(1));
          const testing::PrintedPage& p = pages[0];
          QVERIFY2(p.WordsOutside().isEmpty(), qPrintable(p.WordsOutside().join("; ")));
          const QStringList rows = p.RowTexts();
          const auto geocentric = std::find_if(rows.begin(), rows.end(), [](const QString& r) { return r.startsWith("Geocentric X"); });
          QVERIFY(geocentric != rows.end() && geocentric != rows.begin());
          const QString title = *(geocentric - 1);
          QVERIFY2(QRegularExpression(QString::fromUtf8("km PA -?\\d+\\.\\d \u00B15\\.3$")).match(title).hasMatch(),
                   qPrintable(title));
          QVERIFY2(geocentric->endsWith(QString::fromUtf8("\u00B10.8 km")), qPrintable(*geocentric));
          // "N" overlaps no word of the solution text.
          const auto solution = p.Rows();
          const testing::PrintedWord* n = nullptr;
          for (const auto& row : solution)
            for (const auto& w : row)
              if (w.text == "N" && (!n || w.yMin < n->yMin)) n = &w;
          QVERIFY(n);
          const auto index = static_cast<size_t>(geocentric - rows.begin());
          for (size_t r = index - 1; r <= index; ++r)
            for (const auto& w : solution[r])
              QVERIFY2(n->xMax <= w.xMin || n->xMin >= w.xMax || n->yMax <= w.yMin || n->yMin >= w.yMax,
                       qPrintable("N covered by " + w.text));
        });
  }

  void noStepFromAParallaxOfZero() {
    synthetic::Report s = synthetic::MakeReport(35);
    s.lines[1][83] = 'd';  // an event of a second star
    Enter(w_, s);
    p_->Show();
    QVERIFY(p_->MultipleStarShown());
    p_->txtStarSep->setText("20");
    p_->txtStarPA->setText("45");
    w_->txtParallax->setText("0");  // changed after the reduction
    p_->Plot();
    QCOMPARE(p_->lblRMS->text(), QString("no step: parallax 0"));
    for (auto* l : p_->txtAdjust) QCOMPARE(l->text(), QString("x"));
    for (const auto& t : Project().FitSigma) QVERIFY(t.find("nan") == std::string::npos);
    const QString solution = p_->lblRMS->text();
    QVERIFY(!solution.contains("nan"));
  }

  void timingToolsThroughTheirWindows() {
    // A circle of 50 km: one chord timed half a second early, a miss whose watch stopped
    // 20 s after its closest approach, and a predicted point.
    synthetic::Report s = synthetic::MakeReport(0, 0, 50, 50);
    std::vector<size_t> chords, misses;
    for (size_t i = 0; i < s.lines.size(); ++i) (s.written[i][0] >= 0 ? chords : misses).push_back(i);
    QVERIFY(chords.size() >= 5 && misses.size() >= 2);
    const size_t early = chords[2], miss = misses.back();
    s.lines[early] = synthetic::ReportLine(int(early + 1), "Early", s.sites[early], s.written[early][0] - 0.5 / 3600,
                                           s.written[early][1] - 0.5 / 3600);
    double distance;
    const double closest = s.ev.ClosestApproach(s.sites[miss], s.ev.tm - 0.2, s.ev.tm + 0.2, distance);
    int h, m;
    double sec, stopped;
    synthetic::SplitTime(closest + 20.0 / 3600, h, m, sec, stopped);
    s.lines[miss] = synthetic::ReportLine(int(miss + 1), "Miss", s.sites[miss], stopped, stopped, 'M');
    double distanceP;
    const double closestP = s.ev.ClosestApproach(s.sites[misses.front()], s.ev.tm - 0.2, s.ev.tm + 0.2, distanceP);
    s.lines.push_back(synthetic::ReportLine(int(s.lines.size() + 1), "Predicted", s.sites[misses.front()], closestP, -1, 'P'));
    Enter(w_, s);
    p_->Show();
    p_->chkMiss->setChecked(false);
    p_->chkCircle->setChecked(true);
    Iterate(p_);
    QVERIFY(std::fabs(Val(p_->txtMajor->text().toStdString()) - 100) < 0.3);
    prompts_->Clear();

    // Time-base offsets: the early chord needs half a second more than the others.
    p_->mnuTimeBase->trigger();
    frmRecordTimeOffsets* offsets = p_->TimeOffsetsWindow();
    QVERIFY(offsets && offsets->isVisible());
    QCOMPARE(offsets->windowTitle(), QString("Time base offsets for each site"));
    std::map<std::string, double> listed;
    for (const QString& l : offsets->txtTimeOffset->toPlainText().split('\n'))
      if (l.size() > 40 && l.at(0) != 'T') listed[l.left(40).toStdString()] = l.mid(40).toDouble();
    QCOMPARE(listed.size(), chords.size());
    const double other = listed[s.lines[chords[0]].substr(0, 40)];
    QVERIFY(std::fabs(listed[s.lines[early].substr(0, 40)] - other - 0.5) < 0.02);

    // Closest time of the miss, written back into its line (found where it now stands).
    p_->mnuClosestForMiss->trigger();
    QPointer<frmMissTimes> missWindow = p_->MissTimesWindow();
    QVERIFY(missWindow && missWindow->isVisible());
    QCOMPARE(missWindow->lstMiss->count(), 1);
    const double offset = Val(missWindow->lstMiss->item(0)->text().mid(3).toStdString());
    QVERIFY2(std::fabs(offset + 20) < 0.15, qPrintable(missWindow->lstMiss->item(0)->text()));
    QCOMPARE(missWindow->lstMiss->item(0)->data(Qt::UserRole).toInt(), int(miss));
    w_->lstObs->setCurrentRow(int(miss));
    w_->cmdUp->click();  // the line moves up one place
    QVERIFY(!w_->UnsavedChanges());
    missWindow->cmdCorrect->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!missWindow);  // it unloads itself
    QVERIFY(prompts_->messages().empty());
    const std::string corrected = w_->Lines()[miss - 1];
    QCOMPARE(corrected.substr(3, 4), std::string("Miss"));
    const double tD = Val(corrected.substr(74, 2)) + Val(corrected.substr(76, 2)) / 60 + Val(corrected.substr(78, 5)) / 3600;
    QVERIFY2(std::fabs(tD - closest) * 3600 < 0.15, corrected.c_str());
    QCOMPARE(corrected.substr(93, 9), corrected.substr(74, 9));
    QVERIFY(w_->UnsavedChanges() && w_->DataEdited);
    QCOMPARE(w_->txtTdS->text(), QString::fromStdString(corrected.substr(78, 5)));  // the fields follow the selected line

    // A line changed after listing is not corrected. (The corrected miss now stands at
    // another place in the box of the points, from which the fit boxes count: fitted again.)
    p_->Show();
    Iterate(p_);
    p_->mnuClosestForMiss->trigger();
    missWindow = p_->MissTimesWindow();
    QCOMPARE(missWindow->lstMiss->count(), 1);
    std::string changed = w_->Lines()[miss - 1];
    changed[40] = 'x';
    w_->lstObs->item(int(miss - 1))->setText(QString::fromLatin1(changed.c_str()));
    missWindow->cmdCorrect->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].find("not corrected") != std::string::npos);
    QCOMPARE(w_->Lines()[miss - 1], changed);

    // O-C of the predicted point: at its closest approach, so dT is 0 (to the shift of the
    // fitted centre that the early chord brings).
    p_->mnuListOffsets->trigger();
    frmListPredictOffsets* oc = p_->PredictOffsetsWindow();
    QVERIFY(oc && oc->isVisible());
    const QString text = oc->txtOffset->toPlainText();
    QVERIFY(text.startsWith("O-C's for predictions: \n\n"));
    const QString dT = text.mid(text.indexOf("dT = ") + 5).section("secs", 0, 0);
    QVERIFY2(std::fabs(dT.toDouble()) <= 0.15, qPrintable(text));
    const QString dist = text.mid(text.indexOf("dist = ") + 7).section("km", 0, 0);
    QVERIFY2(std::fabs(std::fabs(dist.toDouble()) - distanceP) < 0.6, qPrintable(text));
    oc->mnuCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    oc->mnuExit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p_->PredictOffsetsWindow());
  }

  void toolWindowsSayWhyTheyAreEmptyAndCloseWithEscape() {
    // A report without a miss or a star not seen: the closest-time window says why its
    // list is empty and offers no correction.
    Enter(w_, synthetic::MakeReport(0, 0, 50, 50));
    p_->Show();
    std::vector<std::string> lines = w_->Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i][83] == 'M' || lines[i][83] == 'C') {
        lines[i][83] = 'D';
        lines[i][102] = 'R';
        w_->lstObs->item(int(i))->setText(QString::fromLatin1(lines[i].c_str()));
      }
    p_->Show();
    p_->mnuClosestForMiss->trigger();
    QPointer<frmMissTimes> miss = p_->MissTimesWindow();
    QCOMPARE(miss->lstMiss->count(), 0);
    QVERIFY(miss->lblNone->isVisibleTo(miss));
    QVERIFY2(miss->lblNone->text().startsWith("No observer of the report is marked \"Miss\" or \"Not seen\""),
             qPrintable(miss->lblNone->text()));
    QVERIFY(!miss->cmdCorrect->isEnabled());
    // A miss without a plotted D point: listed nowhere, and said so.
    lines[0][83] = 'M';
    lines[0][102] = 'M';
    lines[0][113] = 'x';  // plot none
    w_->lstObs->item(0)->setText(QString::fromLatin1(lines[0].c_str()));
    p_->Show();
    p_->mnuClosestForMiss->trigger();
    QCOMPARE(miss->lstMiss->count(), 0);
    QVERIFY2(miss->lblNone->text().startsWith("None of the report's 1 observer marked"), qPrintable(miss->lblNone->text()));

    // No predicted point: the O-C window says so, its text empty.
    p_->mnuListOffsets->trigger();
    QPointer<frmListPredictOffsets> oc = p_->PredictOffsetsWindow();
    QVERIFY(oc && oc->isVisible());
    QCOMPARE(oc->txtOffset->toPlainText(), QString());
    QVERIFY(oc->lblNone->isVisibleTo(oc));
    QVERIFY2(oc->lblNone->text().startsWith("No observer of the report is marked \"Predicted\""),
             qPrintable(oc->lblNone->text()));
    // A predicted point that is not plotted as "Plot both": listed nowhere, and said so.
    lines[1][83] = 'P';
    lines[1][113] = 'y';  // plot D only
    w_->lstObs->item(1)->setText(QString::fromLatin1(lines[1].c_str()));
    p_->Show();
    p_->mnuListOffsets->trigger();
    QCOMPARE(oc->txtOffset->toPlainText(), QString());
    QVERIFY2(oc->lblNone->text().startsWith("None of the report's 1 observer marked \"Predicted\" is plotted"),
             qPrintable(oc->lblNone->text()));
    // Plotted as "Plot both": listed, and the label gone.
    lines[1][113] = ' ';
    w_->lstObs->item(1)->setText(QString::fromLatin1(lines[1].c_str()));
    p_->Show();
    p_->mnuListOffsets->trigger();
    QVERIFY(oc->txtOffset->toPlainText().startsWith("O-C's for predictions: "));
    QVERIFY(!oc->lblNone->isVisibleTo(oc));

    // Escape closes the small tool windows, whichever control has the focus.
    p_->mnuTimeBase->trigger();
    p_->mnuListOffsets->trigger();
    QWidget* tools[] = {p_->TimeOffsetsWindow(), miss.data(), p_->PredictOffsetsWindow()};
    for (QWidget* t : tools) {
      QVERIFY(t && t->isVisible());
      t->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(t));
      QWidget* focus = t->focusWidget() ? t->focusWidget() : t;
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(!t->isVisible(), qPrintable(t->windowTitle()));
    }
  }

  void helpAndExit() {
    p_->mnuHelp->trigger();
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->CurrentTopic(), 40130);
    QVERIFY(!CurrentHelpWindow()->toPlainText().contains("No help page exists"));
    p_->Show();
    p_->mnuExit->trigger();
    QVERIFY(!p_->isVisible());
  }

  void picturesOfAFittedExample() {
    // The synthetic event fitted, with markers, paths, error bars, axes and the solution,
    // in colour and in black and white. With TARVEN_RENDER_DIR set the pictures are kept.
    // Timing errors (time shifts of a few tenths of a second), two video observers (a
    // framed one: squares; another: circles) and a zero-weighted disappearance.
    synthetic::Report s = synthetic::MakeReport(35);
    const char* shifts[] = {" 0.3", "-0.5", " 0.2", " 0.6", "-0.3", " 0.1", "-0.6", " 0.4", "-0.2"};
    for (size_t i = 0; i < s.lines.size() && i < 9; ++i) s.lines[i].replace(114, 4, shifts[i]);
    s.lines[2][112] = '3';
    s.lines[4][112] = '4';
    s.lines[6][92] = '0';
    Enter(w_, s);
    p_->showNormal();
    p_->resize(1000, 700);
    QApplication::processEvents();
    p_->Form_Activate();
    p_->chkMiss->setChecked(false);
    Iterate(p_);
    p_->cmbFitQ->setCurrentIndex(3);
    p_->mnuStarPath->trigger();
    p_->mnuErrorBars->trigger();
    p_->mnuShowAxis->trigger();
    const QImage colour = p_->picPlot->Image();
    p_->mnuPlotColour->trigger();  // to black and white
    const QImage bw = p_->picPlot->Image();
    QVERIFY(!colour.isNull() && colour.size() == bw.size());
    // Colour: a black background with the yellow outline; black and white: a white one.
    QCOMPARE(colour.pixel(colour.width() - 2, colour.height() - 2) & 0xFFFFFF, 0u);
    QVERIFY(CountYellow(colour) > 300);
    QCOMPARE(bw.pixel(bw.width() - 2, bw.height() - 2) & 0xFFFFFF, 0xFFFFFFu);
    QCOMPARE(CountYellow(bw), 0);
    if (const char* dir = std::getenv("TARVEN_RENDER_DIR")) {
      colour.save(QString(dir) + "/observation_plot_colour.png");
      bw.save(QString(dir) + "/observation_plot_bw.png");
      p_->mnuPlotColour->trigger();
      p_->grab().save(QString(dir) + "/observation_plot_window.png");
    }
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<frmRecordObservation> w_;
  frmPlotObservations* p_ = nullptr;
};

QTEST_MAIN(TestPlotWindow)
#include "tst_frmplotobservations.moc"
