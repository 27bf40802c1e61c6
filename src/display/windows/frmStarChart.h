#pragma once
// "Star Chart": a detailed chart of the sky about the star of the current event (with the
// object's track over the days around the event), or about a place the catalogue lookup
// hands over (without any track). Size, magnitude limit, colours, grid and catalogues
// from the menus; copy, print and save of the picture; the sky place or constellation
// under the pointer. One at a time; the event reader moves it to every new event and
// closing the event file unloads it.
#include <QWidget>
#include <string>

#include "display/event_reader.h"
#include "display/star_chart.h"

class QAction;
class QMenu;
class QMenuBar;

namespace tarven {

class EventPlotPicture;

class frmStarChart : public QWidget {
  Q_OBJECT
 public:
  explicit frmStarChart(QWidget* parent = nullptr);
  ~frmStarChart() override;

  // The window while it is loaded, or nullptr.
  static frmStarChart* Instance();
  // The window, loaded (hidden) when it is not.
  static frmStarChart* Get();
  // Unloads the window (the event file it belonged to was closed, or the user closed it).
  static void Unload();

  // The event reader accepted an event for display: a loaded window takes its star as the
  // centre and its date, forgets its drawing and is hidden.
  static void EventRead(const ReadEventResult& r);

  // The plot window's "Show detailed star chart": the chart of the current event, with
  // the commands that step through the event file.
  void ShowEventChart();
  // The catalogue lookup's chart: 3 x 3 degrees to magnitude 14 about (ra, dec) J2000,
  // radians; no event's object or track belongs to it.
  void ShowPlaceChart(float ra, float dec);

  QMenuBar* menuBar;
  EventPlotPicture* picStars;
  QMenu* mnuPlot;
  QAction* mnuPlotColour;
  QAction* mnuPlotBW;
  QAction* mnuPrintColour;
  QAction* mnuPrintBW;
  QMenu* mnuPlotSize;
  QMenu* mnuStandardPlots;
  QAction* mnuStandard[4];
  QAction* mnuSize[19];
  QMenu* mnumag;
  QAction* mnuVisualMag;
  QAction* mnuPhotographic;
  QAction* mnumaglimit[15];
  QMenu* mnuWith;
  QAction* mnuPlotGrid;
  QAction* mnuPPMOnly;
  QAction* mnuCursor[3];
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QAction* mnuHelp;
  QMenu* mnuExitmenu;
  QAction* mnuClose;
  QAction* mnuNext;
  QAction* mnuExit;

  // Public state of the chart.
  float ChartCentreRA = 0, ChartCentreDec = 0;  // J2000, radians
  float PlotWidth = 5;                          // half the side, degrees
  float MagLimit = 8.5f;
  std::string EventDate;
  bool SetStandard = false;  // size and photographic commands change settings without drawing
  bool ChartPlotted = false; // the window holds the chart of its centre

  static constexpr int kHelpTopic = 40042;

  // The last drawing's place on its surface, and the window caption and title.
  const StarChartGeometry& Geometry() const { return geometry_; }
  const std::string& ChartTitle() const { return title_; }
  // The picture's tool tip for the pointer at (x, y) twips (what moving the mouse shows).
  std::string PointerText(double x, double y) const;

 public slots:
  void PlotChart();
  void SetMenuName();
  void mnuSize_Click(int index);
  void mnumaglimit_Click(int index);
  void mnuStandard_Click(int index);
  void mnuVisualMag_Click();
  void mnuPhotographic_Click();
  void mnuCursor_Click(int index);
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuClose_Click();
  void mnuNext_Click();
  void mnuExit_Click();

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Form_Load();
  void CheckMagItem(int index);
  int SizeItem() const;
  // The largest side of the square picture that the screen's available area holds below the
  // menu bar, with room for a title bar.
  int LargestPictureSide() const;
  StarChartRequest Request(bool toPrinter) const;
  std::string Label() const;

  bool forEvent_ = false;  // the chart belongs to the current event (label, date, track)
  bool printingChart_ = false;
  bool lastDrawnOnPrinter_ = false;
  bool resizing_ = false;
  bool redrawPending_ = false;
  StarChartGeometry geometry_;
  std::string title_;
  std::string lastProblem_;
};

}  // namespace tarven
