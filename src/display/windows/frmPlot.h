#pragma once
// "Plot": the selected events of the open event file shown one at a time - the world map
// with the path, or the planet view - with next and previous, the redraw options and
// magnifications, print, copy and save of the picture, the movable uncertainty indicator,
// the coordinates under the pointer, and the commands that open the other windows of the
// current event. Started by the selection window's Plot command; one at a time.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "components/map_plotter.h"
#include "display/event_plot.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTimer;

namespace tarven {

// The picture box: keeps its drawing, reports the pointer.
class EventPlotPicture : public QWidget {
  Q_OBJECT
 public:
  explicit EventPlotPicture(QWidget* parent);
  QImage image;
  // Twips per pixel of the picture.
  double TwipsPerPixel() const;
  // Draws a picture laid out in twips into `image`, at the box's size and resolution, and shows it.
  void Draw(const std::function<void(Canvas&)>& draw);
  // Puts the picture on the clipboard, in place of what was there.
  void CopyToClipboard() const;
  // Asks for a bitmap file (starting in `folder`) and saves the picture in it.
  void SaveAsBitmap(const std::string& folder) const;

 signals:
  void mousePressed(QPointF twips);
  void mouseMoved(QPointF twips);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

// Draws a picture laid out in twips on one page of the shared printer; false, after a
// message, when the printer cannot be started.
bool DrawOnPrinter(const std::function<void(Canvas&)>& draw);

// The Colour menu's two pairs (plot in colour or B&W, print in colour or B&W): choosing
// either entry of a pair turns the pair's colour tick over and gives the B&W entry the
// other tick; a change of the plot pair calls `redraw`.
void ConnectColourPairs(QObject* context, QAction* plotColour, QAction* plotBW, QAction* printColour,
                        QAction* printBW, std::function<void()> redraw);

class frmPlot : public QWidget {
  Q_OBJECT
 public:
  explicit frmPlot(QWidget* parent = nullptr);
  ~frmPlot() override;

  // The window while it is loaded, or nullptr.
  static frmPlot* Instance();
  // The window, loaded (hidden) when it is not: the first reference to it.
  static frmPlot* Get();
  // Unloads the window (the event file it shows was closed).
  static void Unload();

  QMenuBar* menuBar;
  QWidget* fraSite;
  QLabel* label1;
  QLineEdit* txtPlotLongitude;
  QLabel* Label2;
  QLineEdit* txtPlotLatitude;
  QProgressBar* pBarRead;
  QLabel* lblError1;
  QLineEdit* txtErrorRA;
  QLabel* lblError2;
  QLineEdit* txtErrorDec;
  QLabel* lblPA;
  QLineEdit* txtPA;
  QLabel* Label3;
  QLineEdit* txtAugment;
  EventPlotPicture* picPlot;
  QTimer* tmrRePlot;

  QMenu* mnuOptions;
  QAction* mnuHidePath;
  QAction* mnuHideStarChart;
  QAction* mnuErrorEllipse;
  QAction* mnuSetUncertainty;
  QAction* mnuHideEllipse;
  QAction* mnuSolidErrorPath;
  QAction* mnuPlotColour;
  QAction* mnuPlotBW;
  QAction* mnuPrintColour;
  QAction* mnuPrintBW;
  QMenu* mnuCurrent;
  QMenu* mnuRedraw;
  QAction* mnuMag[10];  // mnumag1, mnuMag2 ... mnuMag001, in the order of kPlotMagnifications
  QAction* mnuStarChart;
  QAction* mnuPlotSatellites;
  QAction* mnuPath;
  QAction* mnuLocalTimes;
  QAction* mnuMultiLoc;
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QMenu* mnuNext1;
  QAction* mnuNext;
  QAction* mnuPrevious;
  QMenu* mnuHelp0;
  QAction* mnuHelp;
  QAction* mnuHelpTimeSignals;
  QMenu* mnuAbort1;
  QAction* mnuExit;

  // Set once the world map is drawn; cleared on loading, on every activation and when
  // the user starts placing the indicator. The pointer read-out works only while set.
  bool IsPlotted = false;
  // The planet whose moons the moons window draws, 0 when none.
  int16_t PlanetID = 0;

  static constexpr int kHelpTopicTimeSignals = 70150;

  // The last plot's result.
  const EventPlotResult& LastPlot() const { return lastPlot_; }
  // The Augment box's text, once checked (CheckBox: a text that is no factor of 1 or more
  // is refused and its last good value comes back), for the path table.
  std::string Augment();

 public slots:
  void mnuNext_Click();
  void mnuPrevious_Click();
  void mnuExit_Click();
  // PlotEvent on the screen or on the printer.
  void PlotOnScreen();
  void PlotOnPrinter();
  void mnuSetUncertainty_Click();
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuPlotSatellites_Click();
  void mnuStarChart_Click();
  void mnuPath_Click();
  void mnuLocalTimes_Click();
  void mnuMultiLoc_Click();
  void mnuHelp_Click();
  void mnuHelpTimeSignals_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Form_Load();
  void ErrorModeChanged();
  void RedrawToggle();
  void StartOfStep();
  // Reads record `n` through the criteria; true when it was accepted.
  bool ReadRecord(int64_t n);
  void TellDamagedRecords();
  void OfferToOpenAgain(int64_t shown);
  PlotRequest Request(bool toPrinter);
  void Apply(const EventPlotResult& r);
  void PictureClicked(QPointF twips);
  void PointerMoved(QPointF twips);
  void TimerFired();
  // A box of numbers whose value lies outside what it can mean gets its last good value
  // back and is refused, named (RefuseBox); false then. CheckBoxes checks all six before a
  // drawing.
  bool CheckBox(int box);
  void CheckBoxes();

  EventPlotResult lastPlot_;
  // The boxes of numbers (in the order of PlotBox) and the last value each held that was
  // in its range.
  QLineEdit* numberBoxes_[kPlotBoxes] = {};
  QString goodValues_[kPlotBoxes];
  MapPlotter::EarthMapping screenMapping_;
  std::string lastProblem_;
  std::string lastNote_;  // what was said of blank view boxes
  bool unloading_ = false;
  bool resizing_ = false;
};

}  // namespace tarven
