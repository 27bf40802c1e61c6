/*
 * Builds the satellite-orbits window and runs its drawing: menus for the planet, the colours and
 * the output sit above date boxes with spinners, animation boxes, display ticks, Draw and Stop,
 * and a magnification slider over a picture. A drawing run (PlotOrbits) first asks MayDraw whether
 * the boxes allow it. For each animation frame it then builds a MoonsFrameRequest from the
 * window's state plus that frame's Julian day, and draws it on the picture or the printer. It
 * pumps events between frames, so Stop, a planet change or a close can break in. The statics
 * RAStar, DecStar and PlotDate are written from outside and read by InitialisePlotObject and
 * Request. runDepth_ counts runs that are live at once, and a close during a run is put off until
 * the outermost run ends.
 */
#include "display/windows/frmSatelliteOrbits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/box_refusal.h"
#include "common/text.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/shortcut_keys.h"
#include "common/windows/up_down.h"
#include "common/windows/widest_value.h"
#include "display/windows/frmPlot.h"

namespace tarven {

namespace {
// The one live window. The QPointer turns null when the widget is destroyed, and the destructor
// and closeEvent also clear it.
QPointer<frmSatelliteOrbits> g_orbits;
}  // namespace

double frmSatelliteOrbits::RAStar = 0;
double frmSatelliteOrbits::DecStar = 0;
double frmSatelliteOrbits::PlotDate = 0;

frmSatelliteOrbits* frmSatelliteOrbits::Instance() { return g_orbits; }

// Creates the window without a parent when none is live; the constructor stores itself in
// g_orbits, so the result of new need not be kept.
frmSatelliteOrbits* frmSatelliteOrbits::Get() {
  if (!g_orbits) new frmSatelliteOrbits;
  return g_orbits;
}

frmSatelliteOrbits::frmSatelliteOrbits(QWidget* parent) : QWidget(parent, Qt::Window) {
  // Set before Form_Load, so that Instance and Get already return this window while the load step
  // draws.
  g_orbits = this;
  setObjectName("frmSatelliteOrbits");
  setWindowTitle("Orbits of satellites");
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 4, 8, 8);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  outer->setMenuBar(menuBar);

  mnuSatellite = menuBar->addMenu("&Planet...    ");
  mnuSatellite->setObjectName("mnuSatellite");
  // One action per entry of MoonsPlanets; mnuPlanet is indexed by the planet number, so each
  // number must be below 10.
  for (const MoonsPlanet& p : MoonsPlanets()) {
    QAction* a = mnuSatellite->addAction(p.menuCaption);
    a->setObjectName(QString("mnuPlanet%1").arg(p.number));
    // An empty shortcut string (first character zero) leaves the item without a shortcut.
    if (*p.shortcut) a->setShortcut(QKeySequence(p.shortcut));
    const int16_t n = p.number;
    // The planet number is captured by value, so each action keeps its own.
    connect(a, &QAction::triggered, this, [this, n] { mnuPlanet_Click(n); });
    mnuPlanet[n] = a;
  }
  mnuColour = menuBar->addMenu("&Colour...     ");
  mnuColour->setObjectName("mnuColour");
  auto tick = [this](const char* name, const char* caption) {
    QAction* a = mnuColour->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    return a;
  };
  mnuPlotColour = tick("mnuPlotColour", "Plot in &Colour");
  mnuPlotBW = tick("mnuPlotBW", "Plot in &B&&W");
  mnuColour->addSeparator();
  mnuPrintColour = tick("mnuPrintColour", "Print in C&olour");
  mnuPrintBW = tick("mnuPrintBW", "Print in B&&&W");
  // A colour change redraws the screen as Asked::Command: the date boxes are checked only once a
  // date has been typed in them.
  ConnectColourPairs(this, mnuPlotColour, mnuPlotBW, mnuPrintColour, mnuPrintBW, [this] { PlotOrbits(false, Asked::Command); });

  mnuWith = menuBar->addMenu("&With Output...      ");
  mnuWith->setObjectName("mnuWith");
  mnuCopy = mnuWith->addAction("&Copy", this, &frmSatelliteOrbits::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuWith->addAction("&Print", this, &frmSatelliteOrbits::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  mnusave = mnuWith->addAction("&Save", this, &frmSatelliteOrbits::mnuSave_Click);
  mnusave->setObjectName("mnusave");
  mnusave->setShortcut(QKeySequence("Ctrl+S"));
  mnuWith->addSeparator();
  mnuSelectPrinter = mnuWith->addAction("Select printer", this, &frmSatelliteOrbits::mnuSelectPrinter_Click);
  mnuSelectPrinter->setObjectName("mnuSelectPrinter");
  mnuHelp = menuBar->addAction("&Help       ", this, &frmSatelliteOrbits::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmSatelliteOrbits::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");

  // The date and time, the animation, the ticks, Draw / Stop and the magnification.
  auto* top = new QHBoxLayout;
  // Each box at least as wide as its widest value shows whole (FitWidestValue).
  auto box = [this, top](const char* name, const char* caption, const char* spinName, int width, const char* widest,
                         QLineEdit*& edit, UpDown*& spin) {
    auto* label = new QLabel(caption, this);
    edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    FitWidestValue(edit, widest);
    label->setBuddy(edit);
    spin = new UpDown(spinName, this);
    auto* cell = new QVBoxLayout;
    cell->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(spin);
    cell->addLayout(row);
    top->addLayout(cell);
  };
  // The date's spinners' greatest values; the hour as the plot window's moons command
  // writes it, up to seven digits (0.4166667).
  box("txtYear", "&Year", "updYear", 64, "3000", txtYear, updYear);
  box("txtMonth", "M&onth", "updMonth", 40, "12", txtMonth, updMonth);
  box("txtDay", "D&ay", "updDay", 40, "31", txtDay, updDay);
  box("txtHour", "Hou&r", "updHour", 80, "0.4166667", txtHour, updHour);
  // The spinners step whole numbers within each box's range: year 1000..3000, month 1..12, day
  // 1..31, hour 0..24.
  connect(updYear, &UpDown::upClicked, this, [this] { Spin(txtYear, 1, 1000, 3000); });
  connect(updYear, &UpDown::downClicked, this, [this] { Spin(txtYear, -1, 1000, 3000); });
  connect(updMonth, &UpDown::upClicked, this, [this] { Spin(txtMonth, 1, 1, 12); });
  connect(updMonth, &UpDown::downClicked, this, [this] { Spin(txtMonth, -1, 1, 12); });
  connect(updDay, &UpDown::upClicked, this, [this] { Spin(txtDay, 1, 1, 31); });
  connect(updDay, &UpDown::downClicked, this, [this] { Spin(txtDay, -1, 1, 31); });
  connect(updHour, &UpDown::upClicked, this, [this] { Spin(txtHour, 1, 0, 24); });
  connect(updHour, &UpDown::downClicked, this, [this] { Spin(txtHour, -1, 0, 24); });

  fraAnimation = new QGroupBox("Animation", this);
  fraAnimation->setObjectName("fraAnimation");
  auto* anim = new QGridLayout(fraAnimation);
  txtDuration = new QLineEdit("0", fraAnimation);
  txtDuration->setObjectName("txtDuration");
  txtDuration->setToolTip("If not zero, an animated display will be shown");
  txtInterval = new QLineEdit(".1", fraAnimation);
  txtInterval->setObjectName("txtInterval");
  for (QLineEdit* e : {txtDuration, txtInterval}) e->setMaximumWidth(50);
  auto* l1 = new QLabel("D&uration", fraAnimation);
  l1->setBuddy(txtDuration);
  auto* l2 = new QLabel("&Interval", fraAnimation);
  l2->setBuddy(txtInterval);
  anim->addWidget(l1, 0, 0);
  anim->addWidget(txtDuration, 0, 1);
  anim->addWidget(new QLabel("Days", fraAnimation), 0, 2);
  anim->addWidget(l2, 1, 0);
  anim->addWidget(txtInterval, 1, 1);
  anim->addWidget(new QLabel("Days", fraAnimation), 1, 2);
  top->addWidget(fraAnimation);

  auto* checks = new QGridLayout;
  auto check = [this](const char* name, const char* caption, bool ticked) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setChecked(ticked);
    return c;
  };
  chkShowMoons = check("chkShowMoons", "&Show moons", true);
  chkShowOrbits = check("chkShowOrbits", "Show orbits", true);
  chkLabelMoons = check("chkLabelMoons", "&Label moons", false);
  chkMajorOnly = check("chkMajorOnly", "Mai&n moons only", true);
  checks->addWidget(chkShowMoons, 0, 0);
  checks->addWidget(chkShowOrbits, 1, 0);
  checks->addWidget(chkLabelMoons, 0, 1);
  checks->addWidget(chkMajorOnly, 1, 1);
  top->addLayout(checks);

  auto* right = new QVBoxLayout;
  cmdPlot = new QPushButton("&Draw", this);
  cmdPlot->setObjectName("cmdPlot");
  cmdStop = new QPushButton("S&top", this);
  cmdStop->setObjectName("cmdStop");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdPlot);
  buttons->addWidget(cmdStop);
  right->addLayout(buttons);
  auto* sliderLabel = new QLabel("- < Plot &Magnification > +", this);
  Slider = new QSlider(Qt::Horizontal, this);
  Slider->setObjectName("Slider");
  // A start value of 51 gives 51 / 20 = 2.55 in SliderChanged, the same as magnification_'s
  // default.
  Slider->setRange(1, 100);
  Slider->setValue(51);
  sliderLabel->setBuddy(Slider);
  right->addWidget(sliderLabel);
  right->addWidget(Slider);
  top->addLayout(right);
  outer->addLayout(top);

  picOrbits = new EventPlotPicture(this);
  picOrbits->setObjectName("picOrbits");
  outer->addWidget(picOrbits, 1);

  connect(cmdPlot, &QPushButton::clicked, this, &frmSatelliteOrbits::cmdPlot_Click);
  connect(cmdStop, &QPushButton::clicked, this, &frmSatelliteOrbits::cmdStop_Click);
  connect(Slider, &QSlider::valueChanged, this, &frmSatelliteOrbits::SliderChanged);
  // The filter turns Enter into a move to the next control and selects a box's text when it gets
  // focus.
  for (QLineEdit* e : {txtYear, txtMonth, txtDay, txtHour, txtDuration, txtInterval}) e->installEventFilter(this);

  resize(726, 512);  // 10890 x 7680 twips
  CentreWhenFirstShown(this);
  // Runs last, because it draws, and drawing reads the menus, ticks and picture that are built
  // above.
  Form_Load();
}

frmSatelliteOrbits::~frmSatelliteOrbits() {
  // Cleared only when it still points here, so a newer window is not forgotten.
  if (g_orbits == this) g_orbits = nullptr;
}

void frmSatelliteOrbits::Form_Load() {
  // While this is false, mnuPlanet_Click only stores the planet without drawing, and MayDraw lets
  // the first drawing through with empty boxes.
  formLoaded_ = false;
  mnuPlotColour->setChecked(Project().PlotInColour);
  mnuPrintColour->setChecked(Project().PrintInColour);
  EnablePrint();
  mnuPlanet_Click(4);  // Mars, not drawn yet
  // Lays the window out now, so the picture has its real size before the first drawing.
  if (layout()) layout()->activate();
  // The single drawing of the load step: it sets magnification_ from the slider and draws Mars.
  SliderChanged(Slider->value());
  cmdStop->hide();
  cmdPlot->show();
  formLoaded_ = true;
  // Cleared after the load step's drawing, so a resize does not repeat that picture and no star
  // track is assumed.
  starTrackSet_ = false;
  redrawOnResize_ = false;
}

void frmSatelliteOrbits::mnuPlanet_Click(int16_t index) {
  // A new planet is drawn without the track worked out for the previous one, until
  // InitialisePlotObject runs again.
  starTrackSet_ = false;
  currentPlanet_ = index;
  // An index that FindMoonsPlanet does not know changes only currentPlanet_ and leaves the
  // previous planet's size, flattening and rings in place.
  if (const MoonsPlanet* p = FindMoonsPlanet(index)) {
    setWindowTitle(p->caption);
    semiDiameter_ = p->semiDiameter;
    flattening_ = p->flattening;
    sizeFactor_ = p->sizeFactor;
    rings_ = p->rings;
  }
  if (formLoaded_) PlotOrbits(false, Asked::Command);
  // PlotOrbits clears the flag when it starts, so it is set after the call. A run that this click
  // interrupted from inside processEvents sees it and ends. Outside a run it is harmless, because
  // the next run clears it.
  stopRequested_ = true;  // an animation that was running stops after its frame
}

void frmSatelliteOrbits::InitialisePlotObject(int16_t planet) {
  // Calls the namespace function of the same name, which fills track_ from the three statics.
  tarven::InitialisePlotObject(RAStar, DecStar, PlotDate, planet, track_);
  starTrackSet_ = true;
}

// Combines the window's stored planet values, its ticks and its magnification with the statics
// DecStar and PlotDate. The caller adds orbitStep and jd for each frame.
MoonsFrameRequest frmSatelliteOrbits::Request(bool printFlag) const {
  MoonsFrameRequest rq;
  rq.planet = currentPlanet_;
  rq.semiDiameter = semiDiameter_;
  rq.flattening = flattening_;
  rq.sizeFactor = sizeFactor_;
  rq.rings = rings_;
  rq.magnification = magnification_;
  rq.starTrackSet = starTrackSet_;
  rq.track = track_;
  rq.decStar = DecStar;
  rq.plotDate = PlotDate;
  rq.showMoons = chkShowMoons->isChecked();
  rq.showOrbits = chkShowOrbits->isChecked();
  rq.labelMoons = chkLabelMoons->isChecked();
  rq.majorOnly = chkMajorOnly->isChecked();
  rq.toPrinter = printFlag;
  rq.palette = MoonsPaletteFor(printFlag, mnuPlotColour->isChecked(), mnuPrintColour->isChecked());
  return rq;
}

void frmSatelliteOrbits::DrawOnPicture(const MoonsFrameRequest& rq) {
  // lastFrame_ keeps what the latest frame drew, whether on the picture or on the printer.
  picOrbits->Draw([&](Canvas& canvas) { lastFrame_ = DrawMoonsFrame(canvas, rq); });
}

void frmSatelliteOrbits::DrawOnPrinter(const MoonsFrameRequest& rq) {
  tarven::DrawOnPrinter([&](Canvas& canvas) { lastFrame_ = DrawMoonsFrame(canvas, rq); });
}

// Cases traced: Draw (Boxes) always checks every box. A Command with the year, month and day boxes
// all blank draws without a check; with any of them typed it refuses a faulty box with a message.
// A Resize with a faulty box returns false without a message.
bool frmSatelliteOrbits::MayDraw(Asked asked) {
  if (!formLoaded_) return true;  // the load step's drawing, the empty boxes as 0
  const MoonsBoxes boxes{StdStr(txtYear->text()), StdStr(txtMonth->text()),    StdStr(txtDay->text()),
                         StdStr(txtHour->text()), StdStr(txtDuration->text()), StdStr(txtInterval->text())};
  const bool dateTyped = !Trim(boxes.year).empty() || !Trim(boxes.month).empty() || !Trim(boxes.day).empty();
  if (asked != Asked::Boxes && !dateTyped) return true;
  const BoxProblem problem = CheckMoonsBoxes(boxes);
  if (asked == Asked::Resize) return !problem;
  return !RefuseBox(problem, {this});
}

void frmSatelliteOrbits::PlotOrbits(bool printFlag, Asked asked) {
  // A box that would be read as another date is refused, nothing drawn (MayDraw).
  if (!MayDraw(asked)) return;
  // Lets the loop notice if processEvents destroyed the window.
  QPointer<frmSatelliteOrbits> self(this);
  // closeEvent and resizeEvent read the depth; more than one run can be live when a handler starts
  // another from inside processEvents.
  ++runDepth_;
  cmdStop->show();
  cmdPlot->hide();
  redrawOnResize_ = false;
  // The animation comes from the duration and interval boxes; printFlag is passed in as well.
  const Animation animation = AnimationOf(StdStr(txtDuration->text()), StdStr(txtInterval->text()), printFlag);
  stopRequested_ = false;
  lastFrames_.clear();
  // Each frame's offset is k times the interval: with an interval of 0.1 days, frame 3 is drawn at
  // the boxes' time plus 0.3 days.
  const int64_t frames = animation.FrameCount();
  for (int64_t k = 0; k < frames; ++k) {
    // The first frame was checked above; later frames check again, because the boxes can be edited
    // while events are pumped.
    if (k > 0 && !MayDraw(asked)) break;  // a box changed while the animation runs
    const double T = static_cast<double>(k) * animation.interval;
    MoonsFrameRequest rq = Request(printFlag);
    rq.orbitStep = animation.orbitStep;
    rq.jd = MoonsFrameJulianDay(StdStr(txtYear->text()), StdStr(txtMonth->text()), StdStr(txtDay->text()),
                                StdStr(txtHour->text()), T);
    lastFrames_.push_back(rq.jd);
    if (printFlag) DrawOnPrinter(rq);
    else DrawOnPicture(rq);
    // Lets Stop, the menus and a close reach the window between frames.
    QApplication::processEvents();
    if (!self) return;  // cannot happen: the window waits for its runs before it goes
    // Stop, a planet change and a close all end the run after the frame that was drawn.
    if (stopRequested_ || closePending_) break;
  }
  cmdStop->hide();
  cmdPlot->show();
  // Only a still picture is repeated on resize; an animation is not.
  if (animation.duration == 0) redrawOnResize_ = true;
  // Only the outermost run deletes the window, once no run is left that uses it.
  if (--runDepth_ == 0 && closePending_) {
    // The window was closed while it drew: it goes now that nothing runs on it.
    g_orbits = nullptr;
    deleteLater();
  }
}

void frmSatelliteOrbits::SliderChanged(int value) {
  // Slider 1..100 maps to 0.05..5, e.g. 51 gives 2.55. Each change redraws.
  magnification_ = static_cast<float>(value) / 20;
  PlotOrbits(false, Asked::Command);
}

void frmSatelliteOrbits::Spin(QLineEdit* box, int step, int low, int high) {
  // SteppedWhole steps the box's value by one and keeps it in low..high.
  box->setText(QString::number(SteppedWhole(StdStr(box->text()), step, low, high)));
}

void frmSatelliteOrbits::cmdPlot_Click() { PlotOrbits(false); }
// Read only between frames, so the frame being drawn still finishes.
void frmSatelliteOrbits::cmdStop_Click() { stopRequested_ = true; }

void frmSatelliteOrbits::mnuCopy_Click() { picOrbits->CopyToClipboard(); }

void frmSatelliteOrbits::mnuPrint_Click() { PlotOrbits(true); }

// The picture is saved with the path that ResolvePath gives for the Ephemeris folder.
void frmSatelliteOrbits::mnuSave_Click() { picOrbits->SaveAsBitmap(ResolvePath("\\Ephemeris\\").string()); }

// Print works with a printer installed, or once "Select printer" has chosen to print into a
// file, which needs none.
void frmSatelliteOrbits::EnablePrint() { mnuPrint->setEnabled(Project().PrinterPresent || PrintsToFile()); }

void frmSatelliteOrbits::mnuSelectPrinter_Click() {
  // Print's state is worked out again only when a printer choice is made.
  if (Prompts().ChoosePrinter("Select printer")) EnablePrint();
}
void frmSatelliteOrbits::mnuHelp_Click() { ShowHelp(kHelpTopic); }
void frmSatelliteOrbits::mnuExit_Click() { close(); }

bool frmSatelliteOrbits::eventFilter(QObject* watched, QEvent* event) {
  // Enter is used up here and moves the focus instead of reaching the box.
  if (IsEnterKey(event)) {
    focusNextChild();
    return true;
  }
  SelectTextOnFocus(watched, event);
  return QWidget::eventFilter(watched, event);
}

void frmSatelliteOrbits::closeEvent(QCloseEvent* event) {
  // Closing during a run only hides the window and asks the run to stop; PlotOrbits deletes the
  // window once runDepth_ falls to zero.
  if (runDepth_ > 0) {
    // A drawing runs: it stops after its frame, and the window goes when it has ended.
    stopRequested_ = true;
    closePending_ = true;
    hide();
    // Ignoring the close keeps the widget alive for the run that is still in its loop.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  if (g_orbits == this) g_orbits = nullptr;
  deleteLater();  // the controls and the picture are discarded; the public values stay
}

void frmSatelliteOrbits::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Nothing is redrawn while the window is minimised, before the load step ends, or during a run,
  // because a drawing there would start a nested run.
  if (isMinimized() || !formLoaded_ || runDepth_ > 0) return;
  // Repeats the last still drawing; a box that has turned faulty meanwhile leaves the picture as
  // it is.
  if (redrawOnResize_) PlotOrbits(false, Asked::Resize);
}

}  // namespace tarven
