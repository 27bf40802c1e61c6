/*
 * Runs the event plot window, one instance held in g_plot, created by Get and removed by Unload.
 * Next and previous step through the event file: ReadRecord reads a record into Display().Event
 * under the selection window's criteria, and PlotOnScreen draws it with PlotEvent into an image
 * held by EventPlotPicture. PlotOnPrinter draws it on a page through DrawOnPrinter instead. Before
 * each drawing, CheckBoxes restores any refused number box, Request gathers the boxes and menu
 * ticks into a PlotRequest, and Apply carries the result back to the menus and the site frame. The
 * screen mapping of the map plotter is kept for the pointer read-out. The event's other windows
 * open from the Current event menu.
 */
#include "display/windows/frmPlot.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/settings.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/scaled_canvas.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/qpainter_canvas.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/screen_fit.h"
#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "display/component_ephemerides.h"
#include "display/display_state.h"
#include "display/event_reader.h"
#include "display/path_table.h"
#include "display/windows/frmPath.h"
#include "display/windows/frmSatelliteOrbits.h"
#include "display/windows/frmSelectEvent.h"
#include "local/windows/frmLocalDRPlanets.h"
#include "display/windows/frmStarChart.h"
#include "local/windows/frmMultiLocation.h"

namespace tarven {

namespace {

// A QPointer, so Instance returns null once the window has been deleted.
QPointer<frmPlot> g_plot;

// Each number box is at most 70 pixels wide.
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = {}) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setMaximumWidth(70);
  return e;
}
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// The ten magnification entries share one index across names, captions and keys, in the order of
// kPlotMagnifications. Only the first five have keys; an empty key string sets no shortcut.
const char* const kMagNames[10] = {"mnumag1", "mnuMag2",  "mnuMag4",  "mnuMag8",   "mnuMag16",
                                   "mnuMag32", "mnuMag05", "mnuMag01", "mnuMag003", "mnuMag001"};
const char* const kMagCaptions[10] = {"Magnification    1  :  1",     "Magnification    2  :  0.707      ",
                                      "Magnification    4  :  0.5",   "Magnification    8  :  0.35",
                                      "Magnification  16  :  0.25",   "Magnification  32  :  0.125",
                                      "Magnification  0.3",           "Magnification  0.1",
                                      "Magnification  0.03",          "Magnification  0.01"};
const char* const kMagKeys[10] = {"F2", "F3", "F4", "F5", "F6", "", "", "", "", ""};

}  // namespace

// ---- The picture -----------------------------------------------------------------------

EventPlotPicture::EventPlotPicture(QWidget* parent) : QWidget(parent) {
  setObjectName("picPlot");
  setMouseTracking(true);
  setAutoFillBackground(false);
  setMinimumSize(200, 150);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// 1440 twips per inch; at 96 dots per inch a pixel is 15 twips. max guards against a zero
// resolution.
double EventPlotPicture::TwipsPerPixel() const { return 1440.0 / std::max(1, logicalDpiX()); }

void EventPlotPicture::Draw(const std::function<void(Canvas&)>& draw) {
  // A fresh image the widget's size in pixels. The plot draws in twips, which the ScaledCanvas
  // turns into pixels by multiplying by 1 / TwipsPerPixel.
  QImage drawn(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  // The image records the screen's resolution in dots per metre, so a saved bitmap carries it: 96
  // dpi gives 3780.
  drawn.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
  drawn.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
  {
    QPainter painter(&drawn);
    QPainterCanvas inner(painter, drawn.width(), drawn.height());
    ScaledCanvas canvas(inner, 1 / TwipsPerPixel(), 1);
    draw(canvas);
  }
  // The painter's scope has ended before the image is taken, so the drawing is finished.
  image = drawn;
  // paintEvent copies the kept image; the plot itself is not redrawn on each paint.
  update();
}

void EventPlotPicture::CopyToClipboard() const {
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setImage(image);
}

void EventPlotPicture::SaveAsBitmap(const std::string& folder) const {
  FileRequest fr;
  fr.kind = FileRequest::Kind::Save;
  fr.title = "Specify file to save graphic";
  fr.filter = "BitMap file (*.bmp)|*.bmp|";
  fr.filterIndex = 1;
  fr.initialPath = folder;
  fr.confirmOverwrite = true;
  fr.pathMustExist = true;
  const auto choice = Prompts().ChooseFile(fr);
  if (!choice) return;
  if (!image.save(QStr(choice->path), "BMP"))
    Prompts().Message("The picture could not be saved as " + choice->path, "", Icon::Warning);
}

// Makes each colour/B&W pair act as one switch. The handlers run after the toolkit has toggled the
// entry clicked, and they set both ticks from the colour tick as it stood before. So every click
// on either entry swaps the pair: clicking a ticked "Plot in Colour" leaves "Plot in B&W" ticked.
// Only the plot pair redraws.
void ConnectColourPairs(QObject* context, QAction* plotColour, QAction* plotBW, QAction* printColour,
                        QAction* printBW, std::function<void()> redraw) {
  // The toolkit has already turned over the entry clicked.
  const auto pair = [context](QAction* colour, QAction* bw, bool fromBW, std::function<void()> after) {
    QObject::connect(fromBW ? bw : colour, &QAction::triggered, context, [colour, bw, fromBW, after] {
      const bool colourBefore = fromBW ? colour->isChecked() : !colour->isChecked();
      bw->setChecked(colourBefore);
      colour->setChecked(!colourBefore);
      if (after) after();
    });
  };
  pair(plotColour, plotBW, false, redraw);
  pair(plotColour, plotBW, true, redraw);
  pair(printColour, printBW, false, nullptr);
  pair(printColour, printBW, true, nullptr);
}

// Draws through the shared printer on one page. Twips are scaled to printer dots by dpi / 1440: at
// 600 dpi, 0.4167 dots per twip. If the printer cannot start, a message is given and false is
// returned with nothing drawn.
bool DrawOnPrinter(const std::function<void(Canvas&)>& draw) {
  QPrinter& printer = SharedPrinter();
  QPainter painter;
  if (!painter.begin(&printer)) {
    Prompts().Message("The printer could not be started.", "", Icon::Warning);
    return false;
  }
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double dpi = printer.resolution();
  {
    QPainterCanvas inner(painter, page.width(), page.height());
    ScaledCanvas canvas(inner, dpi / 1440, dpi / 200);
    draw(canvas);
  }
  painter.end();  // the page is printed
  return true;
}

void EventPlotPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black fills any part of the widget the image does not cover, for example after the widget has
  // grown and before the next Draw.
  p.fillRect(rect(), Qt::black);
  if (!image.isNull()) p.drawImage(0, 0, image);
}

void EventPlotPicture::mousePressEvent(QMouseEvent* event) {
  // Positions are sent in twips, the units the plot is drawn in and that the map plotter reads.
  emit mousePressed(event->position() * TwipsPerPixel());
}

void EventPlotPicture::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->position() * TwipsPerPixel()); }

// ---- The window ------------------------------------------------------------------------

frmPlot* frmPlot::Instance() { return g_plot; }

// The constructor stores itself in g_plot, so the new window is the one returned.
frmPlot* frmPlot::Get() {
  if (!g_plot) new frmPlot;
  return g_plot;
}

// unloading_ is set before close, so closeEvent does not schedule another exit and the boxes are
// not checked. The pending redraw is stopped. deleteLater is used because Unload is reached from
// this window's own slots, such as mnuExit_Click, and must not delete the object while one of them
// is still running.
void frmPlot::Unload() {
  if (!g_plot) return;
  frmPlot* w = g_plot;
  g_plot = nullptr;
  w->unloading_ = true;
  w->tmrRePlot->stop();
  w->close();
  w->deleteLater();
}

frmPlot::frmPlot(QWidget* parent) : QWidget(parent, Qt::Window) {
  g_plot = this;
  setObjectName("frmPlot");
  setWindowTitle("Plot");
  // A close does not delete the window; closeEvent turns it into the end of the run.
  setAttribute(Qt::WA_DeleteOnClose, false);
  AttachHelp(this, kAsteroidPlotHelpTopic);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 0, 6, 6);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  outer->setMenuBar(menuBar);
  // Creates a menu entry; an empty key string gives no shortcut.
  auto act = [](QMenu* menu, const char* name, const QString& caption, const char* key, bool checkable) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (key && *key) a->setShortcut(QKeySequence(key));
    a->setCheckable(checkable);
    return a;
  };
  mnuOptions = menuBar->addMenu("&Options...      ");
  mnuOptions->setObjectName("mnuOptions");
  mnuHidePath = act(mnuOptions, "mnuHidePath", "Hide Geocentric path", "Ctrl+F2", true);
  // The geocentric path starts hidden.
  mnuHidePath->setChecked(true);
  mnuHideStarChart = act(mnuOptions, "mnuHideStarChart", "Hide finder chart", "", true);
  mnuOptions->addSeparator();
  mnuErrorEllipse = act(mnuOptions, "mnuErrorEllipse", "Specify errors as major/minor/PA", "Ctrl+F4", true);
  mnuSetUncertainty = act(mnuOptions, "mnuSetUncertainty", "Set &location of Uncertainty indicator", "Ctrl+U", false);
  mnuHideEllipse = act(mnuOptions, "mnuHideEllipse", "Hide Uncertainty ellipse", "Ctrl+F3", true);
  mnuSolidErrorPath = act(mnuOptions, "mnuSolidErrorPath", "Show error path limits as solid", "", true);
  mnuOptions->addSeparator();
  mnuPlotColour = act(mnuOptions, "mnuPlotColour", "&1  Plot in Colour", "Ctrl+F6", true);
  mnuPlotBW = act(mnuOptions, "mnuPlotBW", "&2  Plot in B&&W", "", true);
  mnuOptions->addSeparator();
  mnuPrintColour = act(mnuOptions, "mnuPrintColour", "&3  Print in Colour", "Ctrl+F7", true);
  mnuPrintBW = act(mnuOptions, "mnuPrintBW", "&4  Print in B&&W", "", true);

  mnuCurrent = menuBar->addMenu("&Current event...        ");
  mnuCurrent->setObjectName("mnuCurrent");
  mnuRedraw = mnuCurrent->addMenu("&Redraw current event       ");
  mnuRedraw->setObjectName("mnuRedraw");
  for (int i = 0; i < 10; ++i) {
    // A separator divides the entries from 1 up, items 0 to 5, from those below 1, items 6 to 9.
    if (i == 6) mnuRedraw->addSeparator();
    mnuMag[i] = act(mnuRedraw, kMagNames[i], kMagCaptions[i], kMagKeys[i], true);
    const float m = kPlotMagnifications[i];
    // An entry keeps its magnification for the redraw. Its tick is then set by Apply from the
    // result, not by the toolkit's toggle.
    connect(mnuMag[i], &QAction::triggered, this, [this, m] {
      Display().PlotMagnification = m;
      Display().UsePlotMagnification = true;
      PlotOnScreen();
    });
  }
  mnuStarChart = act(mnuCurrent, "mnuStarChart", "Show detailed s&tar chart", "F7", false);
  mnuPlotSatellites = act(mnuCurrent, "mnuPlotSatellites", "&Draw satellite configuration", "F9", false);
  mnuCurrent->addSeparator();
  mnuPath = act(mnuCurrent, "mnuPath", "P&ath coordinates       ", "F11", false);
  mnuLocalTimes = act(mnuCurrent, "mnuLocalTimes", "&Local event times", "Ctrl+L", false);
  mnuMultiLoc = act(mnuCurrent, "mnuMultiLoc", "Path distances for &Multi-Locations", "", false);
  mnuCurrent->addSeparator();
  mnuCopy = act(mnuCurrent, "mnuCopy", "&Copy", "Ctrl+C", false);
  mnuPrint = act(mnuCurrent, "mnuPrint", "&Print", "Ctrl+P", false);
  mnuPrint->setVisible(Project().PrinterPresent);
  mnuSave = act(mnuCurrent, "mnuSave", "&Save", "Ctrl+S", false);

  mnuNext1 = menuBar->addMenu("&Next event...          ");
  mnuNext1->setObjectName("mnuNext1");
  mnuNext = act(mnuNext1, "mnuNext", "&Display next event      ", "F8", false);
  mnuPrevious = act(mnuNext1, "mnuPrevious", "Display &previous event      ", "Shift+F8", false);
  mnuHelp0 = menuBar->addMenu("&Help...          ");
  mnuHelp0->setObjectName("mnuHelp0");
  mnuHelp = act(mnuHelp0, "mnuHelp", "&Help", "Ctrl+H", false);
  mnuHelpTimeSignals = act(mnuHelp0, "mnuHelpTimeSignals", "&Time signals - frequencies", "Ctrl+T", false);
  mnuAbort1 = menuBar->addMenu("E&xit...");
  mnuAbort1->setObjectName("mnuAbort1");
  mnuExit = act(mnuAbort1, "mnuExit", "&No more plots      ", "F12", false);

  // The boxes above the picture.
  fraSite = new QWidget(this);
  fraSite->setObjectName("fraSite");
  auto* row = new QHBoxLayout(fraSite);
  row->setContentsMargins(0, 2, 0, 2);
  label1 = Label(fraSite, "label1", "Plot for Longitude ");
  txtPlotLongitude = Edit(fraSite, "txtPlotLongitude");
  Label2 = Label(fraSite, "Label2", "Latitude ");
  txtPlotLatitude = Edit(fraSite, "txtPlotLatitude");
  pBarRead = new QProgressBar(fraSite);
  pBarRead->setObjectName("pBarRead");
  // The record of the event file read last, said in words: a bare bar beside the boxes
  // looked like one more entry box.
  pBarRead->setMaximumWidth(160);
  // %v is the record number read and %m the number of events.
  pBarRead->setFormat("Record %v of %m");
  pBarRead->setTextVisible(true);
  pBarRead->setFocusPolicy(Qt::NoFocus);
  pBarRead->setToolTip("Records of the event file read so far");
  lblError1 = Label(fraSite, "lblError1", "Error in : RA");
  txtErrorRA = Edit(fraSite, "txtErrorRA");
  txtErrorRA->setToolTip("Uncertainty in RA, in arc-secs");
  lblError2 = Label(fraSite, "lblError2", " Dec");
  txtErrorDec = Edit(fraSite, "txtErrorDec");
  txtErrorDec->setToolTip("Uncertainty in Dec, in arc-secs");
  lblPA = Label(fraSite, "lblPA", "P.A.");
  txtPA = Edit(fraSite, "txtPA", "90");
  Label3 = Label(fraSite, "Label3", "Augment");
  txtAugment = Edit(fraSite, "txtAugment", "1.00");
  for (QWidget* w : std::initializer_list<QWidget*>{label1, txtPlotLongitude, Label2, txtPlotLatitude, pBarRead,
                                                    lblError1, txtErrorRA, lblError2, txtErrorDec, lblPA, txtPA,
                                                    Label3, txtAugment})
    row->addWidget(w);
  // The box row is centred across the window; the picture, with stretch 1, takes the remaining
  // height.
  outer->addWidget(fraSite, 0, Qt::AlignHCenter);
  picPlot = new EventPlotPicture(this);
  picPlot->setCursor(Qt::ArrowCursor);
  outer->addWidget(picPlot, 1);
  tmrRePlot = new QTimer(this);
  tmrRePlot->setObjectName("tmrRePlot");
  // A single-shot timer, so a run of resizes gives only one redraw, 300 ms after the last.
  tmrRePlot->setSingleShot(true);

  // Each option tick redraws at the magnification already chosen.
  connect(mnuHidePath, &QAction::triggered, this, &frmPlot::RedrawToggle);
  connect(mnuHideStarChart, &QAction::triggered, this, &frmPlot::RedrawToggle);
  connect(mnuHideEllipse, &QAction::triggered, this, &frmPlot::RedrawToggle);
  connect(mnuSolidErrorPath, &QAction::triggered, this, &frmPlot::RedrawToggle);
  connect(mnuErrorEllipse, &QAction::triggered, this, &frmPlot::ErrorModeChanged);
  ConnectColourPairs(this, mnuPlotColour, mnuPlotBW, mnuPrintColour, mnuPrintBW, [this] {
    Display().UsePlotMagnification = true;
    PlotOnScreen();
  });
  connect(mnuSetUncertainty, &QAction::triggered, this, &frmPlot::mnuSetUncertainty_Click);
  connect(mnuStarChart, &QAction::triggered, this, &frmPlot::mnuStarChart_Click);
  connect(mnuPlotSatellites, &QAction::triggered, this, &frmPlot::mnuPlotSatellites_Click);
  connect(mnuPath, &QAction::triggered, this, &frmPlot::mnuPath_Click);
  connect(mnuLocalTimes, &QAction::triggered, this, &frmPlot::mnuLocalTimes_Click);
  connect(mnuMultiLoc, &QAction::triggered, this, &frmPlot::mnuMultiLoc_Click);
  connect(mnuCopy, &QAction::triggered, this, &frmPlot::mnuCopy_Click);
  connect(mnuPrint, &QAction::triggered, this, &frmPlot::mnuPrint_Click);
  connect(mnuSave, &QAction::triggered, this, &frmPlot::mnuSave_Click);
  connect(mnuNext, &QAction::triggered, this, &frmPlot::mnuNext_Click);
  connect(mnuPrevious, &QAction::triggered, this, &frmPlot::mnuPrevious_Click);
  connect(mnuHelp, &QAction::triggered, this, &frmPlot::mnuHelp_Click);
  connect(mnuHelpTimeSignals, &QAction::triggered, this, &frmPlot::mnuHelpTimeSignals_Click);
  connect(mnuExit, &QAction::triggered, this, &frmPlot::mnuExit_Click);
  connect(tmrRePlot, &QTimer::timeout, this, &frmPlot::TimerFired);
  connect(picPlot, &EventPlotPicture::mousePressed, this, &frmPlot::PictureClicked);
  connect(picPlot, &EventPlotPicture::mouseMoved, this, &frmPlot::PointerMoved);
  // Every line edit, including the number boxes in fraSite, goes through eventFilter for Enter and
  // for selection on focus.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);

  Form_Load();
  // The order must follow PlotBox, because CheckBox casts the index to it. The last good values
  // start as the texts above: empty boxes, "90" for P.A. and "1.00" for Augment.
  QLineEdit* const boxes[] = {txtPlotLongitude, txtPlotLatitude, txtErrorRA, txtErrorDec, txtPA, txtAugment};
  for (int i = 0; i < kPlotBoxes; ++i) {
    numberBoxes_[i] = boxes[i];
    goodValues_[i] = boxes[i]->text();
    // Left by the user: checked at once (not when the focus goes because the window closes).
    connect(numberBoxes_[i], &QLineEdit::editingFinished, this, [this, i] {
      if (isVisible() && !unloading_) CheckBox(i);
    });
  }
}

frmPlot::~frmPlot() {
  if (g_plot == this) g_plot = nullptr;
  // The boxes lose the focus while the window is taken down: nothing is checked then.
  for (QLineEdit* e : numberBoxes_)
    if (e) disconnect(e, &QLineEdit::editingFinished, this, nullptr);
}

void frmPlot::Form_Load() {
  mnuPlotColour->setChecked(Project().PlotInColour);
  mnuPrintColour->setChecked(Project().PrintInColour);
  // No pointer read-out until something is plotted.
  IsPlotted = false;
  Display().PlotMagnification = 1;
  Display().UncertaintyPlaced = false;
  {
    // 0.9 of the screen's width, unless the picture's height (0.73 of the width) would not
    // fit the screen's height: then as high as fits.
    const QRect g = AvailableArea(this);
    const QSize size = LargestOfAspect(g, 0.73, 0.9);
    setGeometry(g.left() + static_cast<int>(0.04 * g.width()), g.top() + static_cast<int>(0.05 * g.height()),
                size.width(), size.height());
  }
  // The geometry set above becomes the size the window takes when it is no longer maximized.
  setWindowState(windowState() | Qt::WindowMaximized);
  // A setting of 0 starts in the RA and Dec mode, anything else in the major/minor/PA mode:
  // the tick is set for the opposite and the menu's own handler turns it over.
  mnuErrorEllipse->setChecked(Val(GetINIValue("Asteroids", "Error PA")) == 0);
  mnuErrorEllipse->setChecked(!mnuErrorEllipse->isChecked());
  // With "Error PA" at 0, the tick is set, then cleared, and the boxes show RA and Dec.
  ErrorModeChanged();
}

// The tick has been turned over: the boxes take their meaning from it.
void frmPlot::ErrorModeChanged() {
  // Ticked means the ellipse mode; the menu text then offers the other mode.
  if (mnuErrorEllipse->isChecked()) {
    lblError1->setText("Error :Major");
    lblError2->setText("Minor");
    lblPA->setVisible(true);
    txtPA->setVisible(true);
    mnuErrorEllipse->setText("Specify errors as RA and Dec");
  } else {
    lblError1->setText("Error : RA");
    lblError2->setText("Dec");
    lblPA->setVisible(false);
    txtPA->setVisible(false);
    mnuErrorEllipse->setText("Specify errors as major/minor/PA");
  }
}

// The box names follow the error mode, so a refusal names the box as it is shown. An accepted text
// becomes the box's good value, and a refused one is replaced by the last good value. Returns
// whether the text was accepted.
bool frmPlot::CheckBox(int i) {
  QLineEdit* e = numberBoxes_[i];
  const bool ellipse = mnuErrorEllipse->isChecked();
  const char* const names[] = {"Plot for Longitude", "Latitude", ellipse ? "Major error" : "RA error",
                               ellipse ? "Minor error" : "Dec error", "P.A.", "Augment"};
  const std::string refusal =
      PlotBoxRefusal(static_cast<PlotBox>(i), names[i], StdStr(e->text()), StdStr(goodValues_[i]));
  if (refusal.empty()) {
    goodValues_[i] = e->text();
    return true;
  }
  e->setText(goodValues_[i]);  // before the message, which takes the focus from the box
  RefuseBox(e, refusal);
  return false;
}

void frmPlot::CheckBoxes() {
  // Every box is checked, and any refused box holds its last good text before Request reads the
  // boxes.
  for (int i = 0; i < kPlotBoxes; ++i) CheckBox(i);
}

void frmPlot::RedrawToggle() {
  Display().UsePlotMagnification = true;
  PlotOnScreen();
}

bool frmPlot::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnterKey(event)) {
    // Enter moves the focus on and is consumed. The box being left emits editingFinished, which
    // checks it.
    focusNextChild();
    return true;
  }
  // Only the site and error boxes select their text on focus; P.A. and Augment do not.
  SelectTextOnFocus(watched, event, {txtPlotLongitude, txtPlotLatitude, txtErrorRA, txtErrorDec});
  return QWidget::eventFilter(watched, event);
}

void frmPlot::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Activation turns the pointer read-out off until the next drawing sets IsPlotted.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) IsPlotted = false;
}

void frmPlot::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!unloading_) {
    // Closing the window ends the run like "No more plots".
    QTimer::singleShot(0, [] {
      if (frmPlot* w = frmPlot::Instance()) w->mnuExit_Click();
    });
  }
}

void frmPlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // resizing_ ignores the resize event that this handler's own resize() call produces.
  if (isMinimized() || resizing_) return;
  if (!isMaximized() && !isFullScreen()) {
    // 0.73 of the width, within the screen's height (narrower when it would not fit).
    const QRect area = AvailableArea(this);
    const int frameH = frameGeometry().height() - height();
    int w = width();
    // With a 1000-high area and a 30 frame, the picture may be 970 high. A width of 1400 would
    // need 1022, so the width becomes 1328 and the height lround(969.44) = 969.
    if (0.73 * w > area.height() - frameH) w = static_cast<int>((area.height() - frameH) / 0.73);
    const int h = static_cast<int>(std::lround(0.73 * w));
    if (height() != h || width() != w) {
      resizing_ = true;
      resize(w, h);
      resizing_ = false;
    }
  }
  // Each resize restarts the timer, and only an event already drawn is redrawn.
  if (isVisible() && Display().Event.PlotDrawn) tmrRePlot->start(300);
}

void frmPlot::TimerFired() {
  tmrRePlot->stop();
  // A resize keeps the magnification already chosen.
  Display().UsePlotMagnification = true;
  PlotOnScreen();
}

// ---- Stepping through the file ---------------------------------------------------------

void frmPlot::StartOfStep() {
  // A new event starts from the plot's own magnification and an unplaced uncertainty indicator.
  // The view site is copied from the selection window's boxes.
  Display().UsePlotMagnification = false;
  Display().UncertaintyPlaced = false;
  if (frmSelectEvent* s = frmSelectEvent::Instance()) {
    txtPlotLongitude->setText(s->txtLong->text());
    txtPlotLatitude->setText(s->txtLat->text());
  }
}

// Reads record n into Display().Event under the current criteria. Both progress bars show n of the
// number of events, whatever the outcome. Returns true only for an accepted record.
bool frmPlot::ReadRecord(int64_t n) {
  DisplayState& d = Display();
  ReadEventOptions options;
  options.defaultUncertainty = d.DefaultUncertainty;
  options.ephemerides = &DisplayEphemerides();
  frmSelectEvent* s = frmSelectEvent::Instance();
  const SelectionCriteria criteria = s ? s->Criteria() : SelectionCriteria{};
  const ReadEventResult r = ReadEvent(d.Events, n, criteria, options, d.Event);
  pBarRead->setMaximum(static_cast<int>(d.Events.NumberOfEvents));
  pBarRead->setValue(static_cast<int>(n));
  if (s) {
    s->pBarElements->setMaximum(static_cast<int>(d.Events.NumberOfEvents));
    s->pBarElements->setValue(static_cast<int>(n));
  }
  // A damaged record is passed over; the step tells those it met (TellDamagedRecords).
  if (r.satelliteStarSet) {  // the star the moons window draws
    // The moons window's star is updated even when the record is then rejected.
    frmSatelliteOrbits::RAStar = r.satelliteRAStar;
    frmSatelliteOrbits::DecStar = r.satelliteDecStar;
  }
  if (r.outcome != ReadOutcome::Accepted) return false;
  // A redraw still pending from a resize is dropped; the step draws the new record itself.
  tmrRePlot->stop();
  frmStarChart::EventRead(r);
  if (r.errorFieldsSet) {
    txtErrorRA->setText(QStr(r.errorRAText));
    txtErrorDec->setText(QStr(r.errorDecText));
  }
  // The moons entry follows the new event.
  mnuPlotSatellites->setEnabled(d.Event.PlotSatellitesEnabled);
  return true;
}

void frmPlot::mnuNext_Click() {
  // The criteria as they are typed now select the event: a box that would be read as
  // another value is refused first, and the plot stays.
  if (frmSelectEvent* s = frmSelectEvent::Instance(); s && !s->BoxesSound(CriteriaUse::Plot)) return;
  StartOfStep();
  EventFile& f = Display().Events;
  const int64_t shown = f.EventRecNum;
  // Record numbers start at 1. The loop advances until a record is accepted, the records run out,
  // or the file proves to have been written anew. From record 5 of 5 the loop does not run, and
  // the run ends.
  while (f.IsOpen() && f.EventRecNum < f.NumberOfEvents) {
    ++f.EventRecNum;
    if (ReadRecord(f.EventRecNum)) {
      TellDamagedRecords();
      PlotOnScreen();
      return;
    }
    // This is only checked after a record was not accepted.
    if (f.WrittenAnewSinceOpened()) {
      OfferToOpenAgain(shown);
      return;
    }
  }
  TellDamagedRecords();
  // Running past the last record ends the run, as "No more plots" does.
  mnuExit_Click();
}

// The damaged records a step met and passed over, each told once while the file is open.
void frmPlot::TellDamagedRecords() {
  EventFile& f = Display().Events;
  if (!f.IsOpen()) return;
  const auto damaged = f.TakeDamagedRecordsToTell();
  if (!damaged.empty()) Prompts().Message(DamagedRecordsMessage(f, damaged), "", Icon::Warning);
}

// A step found the file written since it was opened (by a search, a copy or an editor, or
// only given a new time): its records not read before cannot be read as they were. The plot
// stays on the record shown, and the file is opened again there when the user wishes: the
// step goes on from that record in the file as it is now.
void frmPlot::OfferToOpenAgain(int64_t shown) {
  EventFile& f = Display().Events;
  // The record shown is put back before the question, so a "No" leaves the step where it was.
  f.EventRecNum = shown;
  // Records that are damaged in their own right, met on the way, are told; those that only
  // could not be read from the file written anew are what the question is about.
  std::vector<std::pair<int64_t, std::string>> damaged;
  for (auto& d : f.TakeDamagedRecordsToTell())
    if (d.second != kRecordOfFileWrittenAnew) damaged.push_back(std::move(d));
  if (!damaged.empty()) Prompts().Message(DamagedRecordsMessage(f, damaged), "", Icon::Warning);
  const std::filesystem::path path = f.Path();
  const std::string name = DisplayName(path);
  const std::string where = shown >= 1 ? "record " + std::to_string(shown) + ", the record shown" : "its first record";
  const std::string text = "The event file " + name +
                           " has been written since it was opened (by a search, a copy or an editor, or given a "
                           "new time or permissions): the records not read before cannot be read as they were.\n\n"
                           "Open it again and go on from " + where + "?\n(No: the plot stays; Plot Events in the "
                           "selection window opens the file again.)";
  // Yes is the default answer.
  if (Prompts().Question(text, "", Icon::Warning, Buttons::YesNo, Answer::Yes) != Answer::Yes) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Prompts().Message("The event file " + name + " is no longer there: it cannot be opened again.", "",
                      Icon::Warning);
    return;
  }
  OpenElementFileRequest again;
  again.fileName = path.string();
  if (!OpenElementFile(f, again).opened) {
    mnuExit_Click();  // the file as it is now cannot be read (its message is told)
    return;
  }
  if (frmSelectEvent* s = frmSelectEvent::Instance()) {
    s->pBarElements->setRange(0, static_cast<int>(f.NumberOfEvents));
    s->pBarElements->setValue(0);
  }
  // The record shown is read again, from the file as it is now, and the steps go on from it.
  f.EventRecNum = std::max<int64_t>(0, std::min(shown, f.NumberOfEvents + 1) - 1);
  // If the file is written anew again during this step, the question comes again.
  mnuNext_Click();
}

void frmPlot::mnuPrevious_Click() {
  // The criteria as they are typed now select the event: a box that would be read as
  // another value is refused first, and the plot stays.
  if (frmSelectEvent* s = frmSelectEvent::Instance(); s && !s->BoxesSound(CriteriaUse::Plot)) return;
  StartOfStep();
  EventFile& f = Display().Events;
  const int64_t shown = f.EventRecNum;
  // The loop stops at record 1; stepping back from the first record changes nothing and does not
  // end the run.
  while (f.IsOpen() && f.EventRecNum >= 2) {
    --f.EventRecNum;
    if (ReadRecord(f.EventRecNum)) {
      TellDamagedRecords();
      PlotOnScreen();
      return;
    }
    if (f.WrittenAnewSinceOpened()) {
      OfferToOpenAgain(shown);
      return;
    }
  }
  TellDamagedRecords();
}

void frmPlot::mnuExit_Click() {
  if (frmSelectEvent* s = frmSelectEvent::Instance()) {
    s->CloseElementFile();  // closes the file and unloads this window with the others
  } else {
    CloseElementFile(Display().Events);
    // Without the selection window, this window closes the file and unloads the path and star
    // chart windows itself.
    frmPath::Unload();
    frmStarChart::Unload();
  }
  Unload();
}

// ---- Drawing ---------------------------------------------------------------------------

PlotRequest frmPlot::Request(bool toPrinter) {
  const DisplayState& d = Display();
  PlotRequest r;
  // The boxes' texts are taken as they stand, so CheckBoxes must run first, as both plot methods
  // do.
  r.toPrinter = toPrinter;
  r.plotLongitude = StdStr(txtPlotLongitude->text());
  r.plotLatitude = StdStr(txtPlotLatitude->text());
  r.errorRA = StdStr(txtErrorRA->text());
  r.errorDec = StdStr(txtErrorDec->text());
  r.pa = StdStr(txtPA->text());
  r.augment = StdStr(txtAugment->text());
  r.plotInColour = mnuPlotColour->isChecked();
  r.printInColour = mnuPrintColour->isChecked();
  r.hidePath = mnuHidePath->isChecked();
  r.hideEllipse = mnuHideEllipse->isChecked();
  r.errorEllipse = mnuErrorEllipse->isChecked();
  r.solidErrorPath = mnuSolidErrorPath->isChecked();
  r.hideStarChart = mnuHideStarChart->isChecked();
  r.usePlotMagnification = d.UsePlotMagnification;
  r.plotMagnification = d.PlotMagnification;
  r.requestedMagnification = d.RequestedMagnification;
  r.uncertaintyPlaced = d.UncertaintyPlaced;
  r.uncertaintyX = d.UncertaintyX;
  r.uncertaintyY = d.UncertaintyY;
  r.goffinAvailable = Project().GoffinAvailable;
  r.tycho2Available = Project().Tycho2Available;
  r.versionTag = Project().VersionTag;
  r.eventFile = &Display().Events;
  // The path table of the plot and of the path window widen the error limits alike.
  Display().PlotAugment = r.augment;
  // Augment "1.50" gives 2 x 1.5 - 1 = 2; "0.8" gives 0.6, raised to 1.
  Display().ErrorLimitFactor = ErrorLimitFactorFromAugment(r.augment);
  return r;
}

void frmPlot::Apply(const EventPlotResult& r) {
  lastPlot_ = r;
  // Exactly one tick, or none when the result's index is outside 0 to 9.
  for (int i = 0; i < 10; ++i) mnuMag[i]->setChecked(i == r.checkedMagnification);
  fraSite->setVisible(r.siteFrameVisible);
  mnuPath->setVisible(r.pathMenusVisible);
  mnuMultiLoc->setVisible(r.pathMenusVisible);
  mnuLocalTimes->setVisible(r.localTimesVisible);
  SetHelpTopic(this, r.helpTopic);
}

void frmPlot::PlotOnScreen() {
  DisplayState& d = Display();
  CheckBoxes();
  // The note is taken from the boxes after they are checked and before the drawing.
  const std::string note = BlankViewSiteNote(StdStr(txtPlotLongitude->text()), StdStr(txtPlotLatitude->text()));
  show();
  // The window is shown and pending events are handled, so that picPlot has its laid-out size when
  // Draw reads width() and height().
  QApplication::processEvents();
  EventPlotResult r;
  // Request runs inside the drawing, so the augment and error-limit factor it stores are those of
  // this drawing.
  picPlot->Draw([&](Canvas& canvas) { r = PlotEvent(canvas, Request(false), d.Event, d.Plot); });
  IsPlotted = r.isPlotted;
  if (r.uncertaintyWritten) {
    d.UncertaintyX = r.uncertaintyX;
    d.UncertaintyY = r.uncertaintyY;
  }
  // The screen mapping is kept for PlotOnPrinter to restore after a page.
  screenMapping_ = TheMapPlotter().Mapping();
  Apply(r);
  // Each told once, until it changes: noted before its message, so that a drawing while
  // the message is open (the window resized) does not tell it again.
  const bool tellProblem = !r.problem.empty() && r.problem != lastProblem_;
  lastProblem_ = r.problem;
  // Blank view boxes centre the map on 0: said once, until the boxes change (a planet's
  // view has no site).
  const std::string shown = r.siteFrameVisible ? note : "";
  const bool tellNote = !shown.empty() && shown != lastNote_;
  lastNote_ = shown;
  if (tellProblem) Prompts().Message(r.problem, "", Icon::Warning);
  if (tellNote) Prompts().Message(shown, "", Icon::Information);
}

void frmPlot::PlotOnPrinter() {
  DisplayState& d = Display();
  CheckBoxes();
  if (!DrawOnPrinter([&](Canvas& canvas) { PlotEvent(canvas, Request(true), d.Event, d.Plot); })) return;
  // The pointer read-out goes on with the picture on the screen.
  TheMapPlotter().SetMapping(screenMapping_);
}

// ---- Picture commands ------------------------------------------------------------------

void frmPlot::mnuSetUncertainty_Click() {
  // The pointer is put on the indicator's present place, converted from twips to pixels. IsPlotted
  // is cleared so that PointerMoved does not replace the instruction tool tip.
  const double k = picPlot->TwipsPerPixel();
  const QPoint local(static_cast<int>(std::lround(Display().UncertaintyX / k)),
                     static_cast<int>(std::lround(Display().UncertaintyY / k)));
  QCursor::setPos(picPlot->mapToGlobal(local));
  IsPlotted = false;
  picPlot->setToolTip("Move Cursor to new position for Uncertainty circle, then Click");
  picPlot->setCursor(Qt::CrossCursor);
}

// Any press in the picture places the uncertainty indicator and redraws the plot.
void frmPlot::PictureClicked(QPointF twips) {
  DisplayState& d = Display();
  d.UncertaintyX = static_cast<float>(twips.x());
  d.UncertaintyY = static_cast<float>(twips.y());
  picPlot->setToolTip("");
  picPlot->setCursor(Qt::ArrowCursor);
  d.UncertaintyPlaced = true;
  PlotOnScreen();
}

void frmPlot::PointerMoved(QPointF twips) {
  if (!IsPlotted) return;
  float lon = 0, lat = 0;
  int16_t onEarth = 0;
  // onEarth is nonzero only for a point on the Earth; elsewhere the tool tip is cleared.
  TheMapPlotter().PlotPointToLongLat(lon, lat, static_cast<float>(twips.x()), static_cast<float>(twips.y()), onEarth);
  if (onEarth != 0)
    picPlot->setToolTip(QStr(FormatSexagesimal(lon, 4, -1) + ",  " + FormatSexagesimal(lat, 4, -1)));
  else
    picPlot->setToolTip("");
}

void frmPlot::mnuCopy_Click() { picPlot->CopyToClipboard(); }

void frmPlot::mnuPrint_Click() {
  // If no printer is chosen, nothing is printed.
  if (!Prompts().ChoosePrinter("Print plot")) return;
  PlotOnPrinter();
}

void frmPlot::mnuSave_Click() { picPlot->SaveAsBitmap(DisplayDialogFolder()); }

// ---- The other windows of the event ------------------------------------------------------

void frmPlot::mnuPlotSatellites_Click() {
  const CurrentEvent& ev = Display().Event;
  frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
  w->show();
  w->raise();
  w->txtYear->setText(QString::number(ev.SatelliteYear));
  w->txtMonth->setText(QString::number(ev.SatelliteMonth));
  w->txtDay->setText(QString::number(ev.SatelliteDay));
  w->txtHour->setText(QStr(ShortestDecimal(ev.SatelliteHour)));
  w->txtDuration->setText("0");
  // The day's fraction is hour / 24, passed as a float day of the month.
  const double jd = JulianDayFromDate(ev.SatelliteYear, ev.SatelliteMonth,
                                      static_cast<float>(ev.SatelliteDay + ev.SatelliteHour / 24));
  PlanetID = 0;
  if (ev.PlanetNumber >= 1) {
    PlanetID = ev.PlanetNumber;
  } else {
    // A moon: the planet whose moon has the label's first word as the first word of its name.
    auto firstWord = [](const std::string& text) {
      const std::string t = ToLower(Trim(text));
      const size_t blank = t.find(' ');
      return blank != std::string::npos && blank > 0 ? t.substr(0, blank) : t;
    };
    const std::string word = firstWord(ev.ObjectLabel);
    for (int16_t planet = 4; planet <= 9 && PlanetID == 0; ++planet)
      for (int16_t moon = 1; moon <= SatelliteCount(planet) && PlanetID == 0; ++moon)
        if (firstWord(SatelliteName(planet, moon)) == word) PlanetID = planet;
  }
  if (PlanetID <= 0) return;  // the window stays open with the date filled in
  w->chkLabelMoons->setChecked(true);
  w->mnuPlanet_Click(PlanetID);
  // The date is set before the plot object is initialised and the orbits are drawn.
  frmSatelliteOrbits::PlotDate = jd;
  w->InitialisePlotObject(PlanetID);
  w->PlotOrbits(false);
}

void frmPlot::mnuStarChart_Click() { frmStarChart::Get()->ShowEventChart(); }
void frmPlot::mnuLocalTimes_Click() { frmLocalDRPlanets::ShowFor(Display().Event); }
void frmPlot::mnuMultiLoc_Click() { frmMultiLocation::ShowFor(Display().Event); }

std::string frmPlot::Augment() {
  // The box is checked first, so a refused text yields the last good value.
  CheckBox(static_cast<int>(PlotBox::Augment));
  return StdStr(txtAugment->text());
}

void frmPlot::mnuPath_Click() {
  Display().PlotAugment = Augment();
  frmPath* w = frmPath::Instance();
  if (!w) w = new frmPath;
  w->show();
  w->raise();
  w->activateWindow();
  // Computed here, and again when the activation reaches frmPath::changeEvent. frmPath shows its
  // size warning only once for the same table.
  w->mnuCompute_Click();
}

void frmPlot::mnuHelp_Click() {
  // The plot window's help topic, which Apply may have changed, is set back before showing help.
  SetHelpTopic(this, kAsteroidPlotHelpTopic);
  ShowHelp(kAsteroidPlotHelpTopic);
}

void frmPlot::mnuHelpTimeSignals_Click() {
  SetHelpTopic(this, kHelpTopicTimeSignals);
  ShowHelp(kHelpTopicTimeSignals);
}

}  // namespace tarven
