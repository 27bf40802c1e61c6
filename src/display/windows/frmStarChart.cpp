/*
 * Draws a square star chart around a centre position, either an event's star (centre, date and
 * track from the current event) or any place, in a single window that g_chart tracks. Menu choices
 * set the limiting magnitude, size, colour, grid and cursor mode, and each change rebuilds a
 * StarChartRequest through Request and redraws through PlotChart. PlotChart also refreshes the
 * caption and title and keeps the drawn geometry, which PointerText later reads for the tooltip.
 * Get, Unload and EventRead let other windows create, discard or re-aim the chart, and the Exit
 * items hand control back to the plot or selection window.
 */
#include "display/windows/frmStarChart.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/screen_fit.h"
#include "common/windows/shortcut_keys.h"
#include "components/astro_utilities.h"
#include "display/display_state.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"

namespace tarven {

namespace {
// Becomes null by itself once the window is destroyed, so Instance never returns a deleted window.
QPointer<frmStarChart> g_chart;

// Captions of the four standard presets; each pairs with the shortcut of the same index in
// kStandardKeys and the items in kStandardItems.
const char* const kStandardCaptions[4] = {
    "3 x 3 degrees,      to Mag 12.0     ", "5 x 5 degrees,      to Mag 10.5    ",
    "10 x 10 degrees,  to Mag 8.5     ", "16 x 16 degrees,  to Mag 7.0     "};
const char* const kStandardKeys[4] = {"F2", "F3", "F4", "F5"};
// The preset's magnitude item and size item.
const int kStandardItems[4][2] = {{2, 1}, {5, 3}, {9, 8}, {12, 14}};
// The window's margin beside and below the picture (none above it, below the menu bar).
constexpr int kPictureMargin = 4;
}  // namespace

// May return null; callers that need a window use Get.
frmStarChart* frmStarChart::Instance() { return g_chart; }

// The constructor stores itself in g_chart, so the new window is what is returned.
frmStarChart* frmStarChart::Get() {
  if (!g_chart) new frmStarChart;
  return g_chart;
}

// g_chart is cleared before the close, so Instance is already null while the window closes and Get
// may build a fresh one. The deferred delete then runs the destructor, which leaves that new
// pointer alone.
void frmStarChart::Unload() {
  if (!g_chart) return;
  frmStarChart* w = g_chart;
  g_chart = nullptr;
  w->close();
  w->deleteLater();
}

// Only re-aims an existing chart; it hides it and clears ChartPlotted, so the next activation
// draws the new event's chart.
void frmStarChart::EventRead(const ReadEventResult& r) {
  frmStarChart* w = Instance();
  if (!w || !r.starChartSet) return;
  w->ChartCentreRA = r.chartCentreRA;
  w->ChartCentreDec = r.chartCentreDec;
  w->EventDate = r.chartDate;
  w->forEvent_ = true;
  w->ChartPlotted = false;
  w->hide();
}

// The window is hidden and shown again many times and is only destroyed through Unload's
// deleteLater, so it is not deleted on close.
frmStarChart::frmStarChart(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
  g_chart = this;
  setObjectName("frmStarChart");
  setWindowTitle("Star Chart");
  setAttribute(Qt::WA_DeleteOnClose, false);
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kPictureMargin, 0, kPictureMargin, kPictureMargin);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  outer->setMenuBar(menuBar);
  // Builds one menu item; an empty key string means no shortcut.
  auto act = [](QMenu* menu, const char* name, const QString& caption, const char* key, bool checkable) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (key && *key) a->setShortcut(QKeySequence(key));
    a->setCheckable(checkable);
    return a;
  };

  mnuPlot = menuBar->addMenu("&Colour...     ");
  mnuPlot->setObjectName("mnuPlot");
  mnuPlotColour = act(mnuPlot, "mnuPlotColour", "Plot in Colour", "", true);
  // "&&" shows a literal ampersand instead of marking an access key.
  mnuPlotBW = act(mnuPlot, "mnuPlotBW", "Plot in B&&W", "", true);
  mnuPlot->addSeparator();
  mnuPrintColour = act(mnuPlot, "mnuPrintColour", "Print in Colour", "", true);
  mnuPrintBW = act(mnuPlot, "mnuPrintBW", "Print in B&&W", "", true);

  mnuPlotSize = menuBar->addMenu("&Size of plot...     ");
  mnuPlotSize->setObjectName("mnuPlotSize");
  mnuStandardPlots = mnuPlotSize->addMenu("&Standard plots");
  mnuStandardPlots->setObjectName("mnuStandardPlots");
  // Standard presets are plain commands, not checkable: they tick a size and a magnitude item
  // instead.
  for (int i = 0; i < 4; ++i) {
    mnuStandard[i] = act(mnuStandardPlots, "mnuStandard", kStandardCaptions[i], kStandardKeys[i], false);
    connect(mnuStandard[i], &QAction::triggered, this, [this, i] { mnuStandard_Click(i); });
  }
  mnuPlotSize->addSeparator();
  // Item i is (i+2) x (i+2) degrees, so index 0 is 2 x 2 and 18 is 20 x 20.
  for (int i = 0; i < 19; ++i) {
    const QString n = QString::number(i + 2);
    mnuSize[i] = act(mnuPlotSize, "mnuSize", n + " x " + n + " degrees", "", true);
    // Hides the odd sizes 11 to 19 (indexes 9, 11, 13, 15, 17); the even sizes 12 to 20 stay
    // visible.
    mnuSize[i]->setVisible(!(i >= 9 && i <= 17 && i % 2 == 1));
    connect(mnuSize[i], &QAction::triggered, this, [this, i] { mnuSize_Click(i); });
  }

  mnumag = menuBar->addMenu("&Limiting magnitude...      ");
  mnumag->setObjectName("mnumag");
  mnuVisualMag = act(mnumag, "mnuVisualMag", "Visual magnitude", "", true);
  mnuPhotographic = act(mnumag, "mnuPhotographic", "Photographic mag.", "", true);
  mnumag->addSeparator();
  for (int i = 0; i < 15; ++i) {
    // Item 0 means all stars and item 1 stays hidden with no caption; the rest are labelled from
    // their limit.
    QString caption = i == 0 ? QString("All stars") : i == 1 ? QString() : QStr(ChartMagText(ChartMagLimitOfItem(i)) + " mag");
    mnumaglimit[i] = act(mnumag, "mnumaglimit", caption, "", true);
    mnumaglimit[i]->setVisible(i != 1);
    connect(mnumaglimit[i], &QAction::triggered, this, [this, i] { mnumaglimit_Click(i); });
  }

  mnuWith = menuBar->addMenu("&With plot...     ");
  mnuWith->setObjectName("mnuWith");
  mnuPlotGrid = act(mnuWith, "mnuPlotGrid", "Show gridlines", "", true);
  mnuPPMOnly = act(mnuWith, "mnuPPMOnly", "PPM stars only", "", true);
  mnuWith->addSeparator();
  const char* const cursorCaptions[3] = {"Cursor only", "Cursor shows Constellation", "Cursor shows RA and Dec"};
  for (int i = 0; i < 3; ++i) {
    mnuCursor[i] = act(mnuWith, "mnuCursor", cursorCaptions[i], "", true);
    connect(mnuCursor[i], &QAction::triggered, this, [this, i] { mnuCursor_Click(i); });
  }
  mnuWith->addSeparator();
  mnuCopy = act(mnuWith, "mnuCopy", "&Copy", "Ctrl+C", false);
  mnuPrint = act(mnuWith, "mnuPrint", "&Print", "Ctrl+P", false);
  mnuSave = act(mnuWith, "mnuSave", "&Save", "Ctrl+S", false);

  mnuHelp = menuBar->addAction("&Help      ");
  mnuHelp->setObjectName("mnuHelp");
  mnuExitmenu = menuBar->addMenu("E&xit...     ");
  mnuExitmenu->setObjectName("mnuExitmenu");
  mnuClose = act(mnuExitmenu, "mnuClose", "&Close star chart [only]", "", false);
  mnuNext = act(mnuExitmenu, "mnuNext", "&Plot next event      ", "F8", false);
  mnuExit = act(mnuExitmenu, "mnuExit", "&No more plots      ", "F12", false);

  picStars = new EventPlotPicture(this);
  picStars->setObjectName("picStars");
  picStars->setCursor(Qt::ArrowCursor);
  outer->addWidget(picStars, 1);

  // Every colour choice redraws the chart.
  ConnectColourPairs(this, mnuPlotColour, mnuPlotBW, mnuPrintColour, mnuPrintBW, [this] { PlotChart(); });
  connect(mnuVisualMag, &QAction::triggered, this, &frmStarChart::mnuVisualMag_Click);
  connect(mnuPhotographic, &QAction::triggered, this, &frmStarChart::mnuPhotographic_Click);
  connect(mnuPlotGrid, &QAction::triggered, this, &frmStarChart::PlotChart);
  connect(mnuPPMOnly, &QAction::triggered, this, &frmStarChart::PlotChart);
  connect(mnuCopy, &QAction::triggered, this, &frmStarChart::mnuCopy_Click);
  connect(mnuPrint, &QAction::triggered, this, &frmStarChart::mnuPrint_Click);
  connect(mnuSave, &QAction::triggered, this, &frmStarChart::mnuSave_Click);
  connect(mnuHelp, &QAction::triggered, this, &frmStarChart::mnuHelp_Click);
  connect(mnuClose, &QAction::triggered, this, &frmStarChart::mnuClose_Click);
  connect(mnuNext, &QAction::triggered, this, &frmStarChart::mnuNext_Click);
  connect(mnuExit, &QAction::triggered, this, &frmStarChart::mnuExit_Click);
  // The tooltip follows the pointer; it is empty until a chart is drawn on screen.
  connect(picStars, &EventPlotPicture::mouseMoved, this, [this](QPointF twips) {
    picStars->setToolTip(QStr(PointerText(twips.x(), twips.y())));
  });

  // Runs last, once every menu item and the picture exist.
  Form_Load();
}

// Clears the pointer only if it still names this window, since Get may already have made a newer
// one after Unload.
frmStarChart::~frmStarChart() {
  if (g_chart == this) g_chart = nullptr;
}

void frmStarChart::Form_Load() {
  mnuPlotColour->setChecked(Project().PlotInColour);
  mnuPrintColour->setChecked(Project().PrintInColour);
  mnuPPMOnly->setChecked(false);
  // Tycho-2 or Goffin missing on both counts ticks PPM-only; without the PPM file that option is
  // unticked and disabled, whatever the others.
  const bool tycho2 = ProgramFileExists("\\starcats\\Tycho2.dat");
  const bool goffin = ProgramFileExists("\\starcats\\goffin.dat");
  const bool ppm = ProgramFileExists("\\starcats\\PPM00.dat");
  if (!tycho2 && !goffin) mnuPPMOnly->setChecked(true);
  if (!ppm) {
    mnuPPMOnly->setChecked(false);
    mnuPPMOnly->setEnabled(false);
  }
  if (!tycho2 && !goffin && !ppm) Prompts().Message("No star catalogues available to draw the chart", "", Icon::Error);
  ChartPlotted = false;
  printingChart_ = false;
  mnuPrint->setVisible(Project().PrinterPresent);
  mnuVisualMag->setChecked(true);
  mnuPlotGrid->setChecked(true);
  mnuCursor[1]->setChecked(true);
  // Defaults: magnitude item 9 and size item 8 (10 x 10 degrees), visual magnitudes, gridlines,
  // cursor showing the constellation.
  CheckMagItem(9);
  MagLimit = ChartMagLimitOfItem(9);
  for (int i = 0; i < 19; ++i) mnuSize[i]->setChecked(i == 8);
  PlotWidth = ChartHalfWidthOfSizeItem(8);
  SetStandard = false;
  // 640 pixels wide; lower where the screen's available area cannot hold that with a title
  // bar (a laptop with large text), and then as wide as its menus.
  const int side = std::min(640 - 2 * kPictureMargin, LargestPictureSide());
  resize(std::max(side + 2 * kPictureMargin, menuBar->sizeHint().width()),
         side + kPictureMargin + menuBar->sizeHint().height());
  CentreWhenFirstShown(this);
}

// ---- Entry points ----------------------------------------------------------------------

void frmStarChart::ShowEventChart() {
  // Centres on the current event's J2000 star position and shows Next and Exit, which hand on to
  // the plot window.
  const CurrentEvent& ev = Display().Event;
  ChartCentreRA = static_cast<float>(ev.StarRA2000);
  ChartCentreDec = static_cast<float>(ev.StarDec2000);
  EventDate = ev.EventDateText;
  forEvent_ = true;
  mnuNext->setVisible(true);
  mnuExit->setVisible(true);
  show();
  raise();
  PlotChart();
}

// A place chart has no event, so Next and Exit are hidden and the title carries no date or label.
void frmStarChart::ShowPlaceChart(float ra, float dec) {
  mnuNext->setVisible(false);
  mnuExit->setVisible(false);
  ChartCentreRA = ra;
  ChartCentreDec = dec;
  EventDate.clear();
  forEvent_ = false;
  show();
  raise();
  // SetStandard stops mnuSize_Click from drawing, so the 3 x 3 degree size is set silently and
  // mnumaglimit_Click(0) (all stars) draws once.
  SetStandard = true;
  mnuSize_Click(1);
  SetStandard = false;
  mnumaglimit_Click(0);
}

// ---- Drawing ---------------------------------------------------------------------------

std::string frmStarChart::Label() const { return forEvent_ ? Display().Event.ObjectLabel : std::string(); }

// Available screen height less the title-bar allowance, the menu bar and the bottom margin.
int frmStarChart::LargestPictureSide() const {
  return AvailableArea(this).height() - kFrameHeightAllowance - menuBar->sizeHint().height() - kPictureMargin;
}

// Turns the half width back into a size index: a half width of 5 gives lround(5*2-2) = 8, the 10 x
// 10 degrees item.
int frmStarChart::SizeItem() const {
  return static_cast<int>(std::lround(PlotWidth * 2 - 2));
}

// Sets both the window caption and title_, which Request copies into the drawing; PlotChart calls
// this first so the title matches the menus.
void frmStarChart::SetMenuName() {
  const std::string constellation = ConstellationName(ChartCentreRA, ChartCentreDec, 0);
  const std::string mag = ChartMagText(MagLimit);
  const bool visual = mnuVisualMag->isChecked();
  setWindowTitle(QLatin1Text(StarChartCaption(Label(), constellation, SizeItem(), mag, visual)));
  title_ = StarChartTitle(forEvent_ ? EventDate : std::string(), Label(), constellation, mag, visual);
}

StarChartRequest frmStarChart::Request(bool toPrinter) const {
  StarChartRequest rq;
  rq.toPrinter = toPrinter;
  rq.centreRA = ChartCentreRA;
  rq.centreDec = ChartCentreDec;
  rq.halfWidth = PlotWidth;
  rq.magLimit = MagLimit;
  rq.visual = mnuVisualMag->isChecked();
  rq.grid = mnuPlotGrid->isChecked();
  rq.ppmOnly = mnuPPMOnly->isChecked();
  rq.plotInColour = mnuPlotColour->isChecked();
  rq.printInColour = mnuPrintColour->isChecked();
  rq.title = title_;
  const CurrentEvent& ev = Display().Event;
  // The 13-point track is sent only for an event chart whose event has one.
  rq.withTrack = forEvent_ && ev.HasTrack;
  if (rq.withTrack)
    for (int i = 0; i < 13; ++i) rq.trackRA[i] = ev.TrackRA[i], rq.trackDec[i] = ev.TrackDec[i];
  return rq;
}

// On paper or on screen by printingChart_; a printer draw that DrawOnPrinter refuses returns
// before anything is marked plotted.
void frmStarChart::PlotChart() {
  SetMenuName();
  // geometry_ is replaced by each draw, printer or screen; PointerText reads it.
  const auto plot = [this](Canvas& canvas) { geometry_ = PlotStarChart(canvas, Request(printingChart_)); };
  if (printingChart_) {
    if (!DrawOnPrinter(plot)) return;
  } else {
    // Shows the window and processes pending events before the picture is drawn.
    show();
    QApplication::processEvents();
    picStars->Draw(plot);
  }
  ChartPlotted = true;
  // After a print the geometry is the paper's, so PointerText gives nothing until the next screen
  // draw.
  lastDrawnOnPrinter_ = printingChart_;
  // Told once: noted before the message, so that a drawing while it is open (a window
  // manager sizing the new window) does not tell it again.
  const std::string problem = geometry_.problem;
  const bool tell = !problem.empty() && problem != lastProblem_;
  // An empty problem resets the note, so the same problem after a clean draw is told again.
  lastProblem_ = problem;
  if (tell) Prompts().Message(problem, "", Icon::Warning);
  // Shows the window after a print too.
  show();
}

std::string frmStarChart::PointerText(double x, double y) const {
  // No text after a print or before any chart is drawn.
  if (lastDrawnOnPrinter_ || !ChartPlotted) return "";
  ChartCursor mode = ChartCursor::Only;
  if (mnuCursor[1]->isChecked()) mode = ChartCursor::Constellation;
  if (mnuCursor[2]->isChecked()) mode = ChartCursor::RADec;
  return ChartPointerText(geometry_, ChartCentreRA, ChartCentreDec, PlotWidth, x, y, mode);
}

// ---- Menus -----------------------------------------------------------------------------

void frmStarChart::mnuSize_Click(int index) {
  // Out-of-range indexes are ignored.
  if (index < 0 || index > 18) return;
  for (int i = 0; i < 19; ++i) mnuSize[i]->setChecked(i == index);
  PlotWidth = ChartHalfWidthOfSizeItem(index);
  // Under SetStandard the caller draws once after setting everything.
  if (!SetStandard) PlotChart();
}

// Ticks one magnitude item only and sets MagLimit to match; it does not draw.
void frmStarChart::CheckMagItem(int index) {
  for (int i = 0; i < 15; ++i) mnumaglimit[i]->setChecked(i == index);
  MagLimit = ChartMagLimitOfItem(index);
}

void frmStarChart::mnumaglimit_Click(int index) {
  if (index < 0 || index > 14) return;
  CheckMagItem(index);
  PlotChart();
}

void frmStarChart::mnuStandard_Click(int index) {
  if (index < 0 || index > 3) return;
  SetStandard = true;
  // For example F3 (index 1) ticks magnitude item 5 and size item 3, the 5 x 5 degrees item;
  // SetStandard suppresses the size draw so PlotChart runs once.
  CheckMagItem(kStandardItems[index][0]);
  mnuSize_Click(kStandardItems[index][1]);
  SetStandard = false;
  PlotChart();
}

void frmStarChart::mnuVisualMag_Click() {
  // The toolkit has turned the mark over already; the other item takes the opposite.
  mnuPhotographic->setChecked(!mnuVisualMag->isChecked());
  SetMenuName();
  PlotChart();
}

// Keeps the two magnitude kinds opposite, as mnuVisualMag_Click does.
void frmStarChart::mnuPhotographic_Click() {
  mnuVisualMag->setChecked(!mnuPhotographic->isChecked());
  if (!SetStandard) PlotChart();
}

// Only the marks change; PointerText reads them at the next pointer move, so no redraw is needed.
void frmStarChart::mnuCursor_Click(int index) {
  for (int i = 0; i < 3; ++i) mnuCursor[i]->setChecked(i == index);
}

void frmStarChart::mnuCopy_Click() { picStars->CopyToClipboard(); }

void frmStarChart::mnuPrint_Click() {
  if (!Prompts().ChoosePrinter("Print star chart")) return;
  printingChart_ = true;
  PlotChart();
  printingChart_ = false;
}

void frmStarChart::mnuSave_Click() { picStars->SaveAsBitmap(DisplayDialogFolder()); }

void frmStarChart::mnuHelp_Click() { ShowHelp(kHelpTopic); }

void frmStarChart::mnuClose_Click() { Unload(); }

// Hands on to the plot window; without one it does nothing.
void frmStarChart::mnuNext_Click() {
  if (frmPlot* p = frmPlot::Instance()) p->mnuNext_Click();
}

// The plot window's exit closes the event file; without a plot window the selection window closes
// it. Unload then runs in every case and returns at once if the window is already gone.
void frmStarChart::mnuExit_Click() {
  if (frmPlot* p = frmPlot::Instance()) {
    p->mnuExit_Click();  // closes the event file, which unloads this window
  } else if (frmSelectEvent* s = frmSelectEvent::Instance()) {
    s->CloseElementFile();
  }
  Unload();
}

// ---- Window events ---------------------------------------------------------------------

void frmStarChart::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // Runs only when the window becomes active. A centre of RA 0, Dec 0 always forces a redraw, as
  // does a chart not yet drawn, for example after EventRead.
  if (ChartCentreRA == 0 && ChartCentreDec == 0) ChartPlotted = false;
  if (!ChartPlotted) PlotChart();
}

void frmStarChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // resizing_ stops the resize below from re-entering this handler.
  if (isMinimized() || resizing_) return;
  // The picture stays square: as wide as the window, unless the screen is too low for that
  // (then centred across the window); the window is as high as the picture and its menu bar.
  const int side = std::max(1, std::min(width() - 2 * kPictureMargin, LargestPictureSide()));
  // Side is the smaller of the window width less margins and LargestPictureSide, at least 1; the
  // left margin centres it. For example, width 808 with a largest side of 600 gives side 600 and
  // margins of 104 on each side.
  const int left = (width() - side) / 2;
  layout()->setContentsMargins(left, 0, width() - side - left, kPictureMargin);
  const int h = side + kPictureMargin + menuBar->sizeHint().height();
  if (height() != h) {
    // The height is forced to the picture plus margin and menu bar, keeping the picture square.
    resizing_ = true;
    resize(width(), h);
    resizing_ = false;
  }
  // Many resize events during one drag queue only one redraw, and only for a chart that has been
  // drawn.
  if (isVisible() && ChartPlotted && !redrawPending_) {
    redrawPending_ = true;
    // Deferred to the event loop so the layout has the new size before the picture redraws; a
    // window hidden meanwhile is not drawn.
    QTimer::singleShot(0, this, [this] {
      redrawPending_ = false;
      if (isVisible()) PlotChart();
    });
  }
}

}  // namespace tarven
