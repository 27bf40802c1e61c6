#pragma once
// "Plot Observations": the reduced observations of the report the record window holds,
// drawn on the screen or on paper, with the fit controls of "Find best-fit", the zoom
// slider, the scroll bars, the label of the point under the pointer and the observer
// list. It opens and closes with the record window; every activation reduces the
// record window's lines again and redraws, and every drawing on the screen ends with one
// fit step whose corrections stand beside the parameters.
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "observations/windows/plot_link.h"
#include "reduction/chord_reduction.h"
#include "reduction/fit_controls.h"
#include "reduction/observation_plot.h"
#include "reduction/timing_tools.h"
#include "reduction/windows/frmListPredictOffsets.h"
#include "reduction/windows/frmMissTimes.h"
#include "reduction/windows/frmRecordTimeOffsets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;
class QToolButton;

namespace tarven {

class Canvas;
class frmRecordObservation;

// The picture box: keeps its drawing in an image and reports the pointer's moves.
class PlotPicture : public QWidget {
  Q_OBJECT
 public:
  explicit PlotPicture(QWidget* parent);
  const QImage& Image() const { return image_; }
  void SetImage(QImage image);

 signals:
  void MouseMoved(double x, double y);  // pixels

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  QImage image_;
};

// A spinner bound to a value box: steps the box's number by 1 within a range.
class UpDownButtons : public QWidget {
  Q_OBJECT
 public:
  UpDownButtons(QWidget* parent, const char* name, QLineEdit* buddy, double minimum, double maximum);
  void Step(int direction);  // +1 up, -1 down

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QToolButton *up_, *down_;
  QLineEdit* buddy_;
  double min_, max_;
};

class frmPlotObservations : public QMainWindow, public PlotWindowLink {
  Q_OBJECT
 public:
  // Builds the window and runs its loading; `record` is the record window it serves.
  explicit frmPlotObservations(frmRecordObservation& record);
  ~frmPlotObservations() override;

  // ---- What the record window asks of it ---------------------------------------------
  FitControls Fit() const override;
  void SetFit(const FitControls& fit) override;
  double PlotGeocentricT() const override { return plotGeocentricT_; }
  void NewReport() override;
  void OpeningReport() override;
  void ShowMultipleStar() override;
  void PlotBothStars() override;
  void ReportDecoded(const std::string& header1, const std::string& header2, const std::string& header3) override;
  void HistoricalEventChosen() override;
  void MakeLabel() override;
  bool DrawHistoricalPicture(bool secondStar, bool starPaths) override;
  bool SavePicture(const std::string& path, std::string* error) override;
  void HistoricalPicturesDone() override;
  void Show() override;
  void ShowBeside(int x, int y, int width, int height) override;
  void ShowFillingScreen() override;
  void ReportRetitled() override;
  void ReduceForSort(std::vector<float>& chordDistance, bool& northSouth) override;
  void Unload() override;

  // ---- Public operations ------------------------------------------------------------
  // Reduces the record window's lines; with `forSort` false also draws.
  void InitialPlot(bool forSort = false);
  // Draws on the picture, or on the printer while printing.
  void Plot();
  // One fit step: the corrections, the residual label and the uncertainties.
  void GetVariations();
  void SortPlot();
  // The timing tools: the time-base offsets into frmRecordTimeOffsets, the closest times of
  // misses into frmMissTimes, the O-C of predicted points into frmListPredictOffsets.
  void GetOffsets();
  void GetClosestTimes();
  void ListPredictionOffsets();
  // Their windows while open (null before first use or after they were closed).
  frmRecordTimeOffsets* TimeOffsetsWindow() const { return timeOffsets_; }
  frmMissTimes* MissTimesWindow() const { return missTimes_; }
  frmListPredictOffsets* PredictOffsetsWindow() const { return predictOffsets_; }

  // ---- Public variables -------------------------------------------------------------
  bool Align = false;
  bool StarPaths = false;
  bool Cloudy = false;
  bool NorthSouth = true;
  bool Predicted = true;
  float PlotGeocentricX = 0, PlotGeocentricY = 0;

  // ---- State (read by tests) --------------------------------------------------------
  bool NotReduced() const { return notReduced_; }
  float Zoom() const { return zoom_; }
  bool Circular() const { return circular_; }
  const PlotFlags& Flags() const { return flags_; }
  const ChordReduction& Reduction() const { return reduction_; }
  const PlotState& State() const { return state_; }
  double HoverTolerance() const { return hoverTolerance_; }
  bool MultipleStarShown() const { return multipleStarShown_; }
  // Plot coordinates (km) of a pixel of the picture, as the pointer reports them.
  QPointF PictureToPlot(QPointF pixel) const;
  QPointF PlotToPicture(QPointF plot) const;
  // The least width of the fit frame, twips: 3255, or more where its columns need it to
  // show their captions and widest values whole.
  double FitFrameLeastWidth() const;

  // ---- Controls ---------------------------------------------------------------------
  PlotPicture* picPlot;
  QScrollBar *HScroll, *VScroll;
  QLabel* lblEvent;
  QGroupBox* Frame1;
  QLineEdit *txtX, *txtY, *txtMajor, *txtMinor, *txtPA, *txtStarSep, *txtStarPA;
  UpDownButtons *UpDown1, *UpDown2, *UpDown3, *UpDown4, *UpDown5, *UpDunStarSep, *UpDnStarPA;
  std::array<QLabel*, 7> txtAdjust;
  std::array<QCheckBox*, 7> chkAdjust;
  QPushButton* cmdAddCorrection;
  QCheckBox *chkMiss, *chkCircle;
  QComboBox* cmbFitQ;
  QLabel* lblRMS;
  QFrame* fraMultipleStar;
  std::array<QRadioButton*, 3> optStar;
  QLabel* lblPlotScale;
  QSlider* SliderMag;
  QFrame* Line1;
  QListWidget* lstObservers;

  QAction *mnuPlotColour, *mnuPlotBW, *mnuPrintColour, *mnuPrintBW;
  QAction *mnuPlotMarkers, *mnuShowObserver, *mnuShowVideoOnly, *mnuErrorBars, *mnuStarPath, *mnuDrawInverse,
      *mnuShowZero, *mnuShowPredicted, *mnuShowCloud, *mnuEllipse, *mnuShowAxis, *mnuAlign, *mnuShowSolution,
      *mnuListOffsets, *mnuShowScroll, *mnuCopy, *mnuPrint, *mnuSave, *mnuCopyList;
  QAction *mnuTimeBase, *mnuClosestForMiss;
  QAction *mnuHelp, *mnuExit;

 public slots:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void picPlot_MouseMove(double x, double y);
  void SliderMag_Change();
  void cmdAddCorrection_Click();
  void chkAdjust_Click(int index);
  void chkCircle_Click();
  void mnuCopy_Click();
  void mnuCopyList_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuExit_Click();
  void mnuTimeBase_Click();
  void mnuClosestForMiss_Click();
  void mnuListOffsets_Click();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  // Places the fit frame's rows and the controls below them, each column as wide as its
  // widest text needs, and sets the frame's least width.
  void LayOutFitRows();
  void BuildMenus();
  QAction* Switch(QMenu* menu, const char* name, const char* caption, bool ticked);
  void SwitchClicked(QAction* item, bool& flag);
  void ColourClicked(QAction* colourItem, QAction* bwItem, bool redraw);
  void SetMultipleStarShown(bool shown);
  void SetStarOption(int option);
  void ShowHover(const std::string& label);
  // Draws on `canvas`; false when nothing was drawn.
  bool DrawOn(Canvas& canvas);
  // A value box the drawing and the fit step read that holds no number (FitValueWithoutNumber):
  // they leave the picture, the corrections and the solution text as they were.
  FitValueFault ValueWithoutNumber() const;
  std::vector<std::string> Lines() const;
  // The fitted centre as the last drawing read the fit boxes.
  FittedCentre Centre() const;

  std::array<QLabel*, 7> lblParameter_{};
  QLabel* lblRmsCaption_ = nullptr;
  int frameLeast_ = 0;  // pixels
  frmRecordObservation& record_;
  ChordReduction reduction_;
  ReductionReference reference_;
  PlotState state_;
  PlotFlags flags_;
  HoverState hoverState_;
  double hoverTolerance_ = 0;
  PlotScale lastScale_;
  bool notReduced_ = true;
  float zoom_ = 1;
  bool printing_ = false;
  bool circular_ = false;
  bool addingCorrection_ = false;
  // Why the last fit step could not be taken ("" after a step): the apply button says it.
  static constexpr const char* kNothingReduced = "No observations have been plotted yet.";
  std::string fitNotPossible_ = kNothingReduced;
  bool loading_ = false;  // SetFit writes the controls: their handlers wait
  bool multipleStarShown_ = false;
  bool shownOnce_ = false;
  float plotGeocentricT_ = 0;
  bool plotColourTick_ = true, printColourTick_ = true;
  bool pictureDrawn_ = false;  // the picture shows the last reduction
  std::string saveFolder_;
  QTimer* resizeTimer_ = nullptr;
  QPointer<frmRecordTimeOffsets> timeOffsets_;
  QPointer<frmMissTimes> missTimes_;
  QPointer<frmListPredictOffsets> predictOffsets_;
};

}  // namespace tarven
