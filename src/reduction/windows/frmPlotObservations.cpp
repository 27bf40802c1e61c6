/*
 * Reduces the record window's report lines into chords, draws them with the fitted ellipse into a
 * picture, and offers fit steps, printing, saving and timing tools. Activation and Show call
 * InitialPlot, which reduces the lines and writes defaults back into the record window; Plot then
 * renders through DrawOn into an image. Each successful screen drawing runs GetVariations, which
 * fills the proposed corrections and rms, and then SortPlot. The flags loading_ and
 * addingCorrection_ keep the control handlers from drawing while many controls change at once, and
 * notReduced_ keeps Plot idle until a reduction exists. state_ and lastScale_ hold what the last
 * drawing leaves for hovering, the timing windows and coordinate conversion.
 */
#include "reduction/windows/frmPlotObservations.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/help.h"
#include "common/windows/printing.h"
#include "common/windows/qpainter_canvas.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/screen_fit.h"
#include "common/windows/widest_value.h"
#include "observations/report_text.h"
#include "observations/windows/frmRecordObservation.h"
#include "reduction/ellipse_fit.h"
#include "reduction/fit_controls.h"
#include "reduction/windows/frmListPredictOffsets.h"
#include "reduction/windows/frmMissTimes.h"
#include "reduction/windows/frmRecordTimeOffsets.h"

namespace tarven {

namespace {

// Help topic opened both by AttachHelp's key and by the Help menu.
constexpr int kHelpPlot = 40130;
// The window's geometry is written in twips and converted at 15 twips to a pixel.
constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel: Px(6375) is 425 and Px(135) is 9.
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
// Pixels back to twips, for comparing the window's size with the twip thresholds in Form_Resize;
// 1200 pixels is 18000 twips.
double Twips(int pixels) { return pixels * static_cast<double>(kTwipsPerPixel); }

std::string Text(const QLineEdit* e) { return Latin1Text(e->text()); }

// Captions of the fit parameters, in the order of their boxes.
constexpr const char* kParameterCaptions[7] = {"Centre X",    "Centre Y",     "Major Axis (km)", "Minor Axis (km)",
                                               "Orientation", "Sepn (masec)", "PA of 2nd star"};

// The range of each value box's spinner, in the order of the boxes.
constexpr double kSpinnerRanges[7][2] = {{-900, 900}, {-900, 900}, {0, 99999}, {0, 99999},
                                         {-90, 90},   {0, 2000},   {0, 359}};

// The widest value of box k: the end of its spinner's range whose text is the longer,
// written with one decimal as the apply button writes the boxes.
std::string WidestBoxValue(int k) {
  // Box 0 compares "-900.0" with "900.0" and keeps the low end for its extra sign; box 2 compares
  // "0.0" with "99999.0" and keeps the high end.
  const std::string low = FormatFixed(kSpinnerRanges[k][0], 1), high = FormatFixed(kSpinnerRanges[k][1], 1);
  return high.size() >= low.size() ? high : low;
}

// The widest correction: the widest value of the boxes with its sign. The residuals' mean
// and scatter: two such values.
const QString kWidestCorrection = "-99999.0";
// LayOutFitRows sizes the correction labels and lblRMS by these texts.
const QString kWidestResiduals = "-99999.0 \u00B199999.0km";

}  // namespace

// ---- Picture box and spinners ------------------------------------------------------------

PlotPicture::PlotPicture(QWidget* parent) : QWidget(parent) {
  setObjectName("picPlot");
  // Tracking lets moves without a pressed button reach mouseMoveEvent, which drives the hover
  // label.
  setMouseTracking(true);
  // paintEvent covers every pixel itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPicture::SetImage(QImage image) {
  image_ = std::move(image);
  // update schedules one repaint rather than drawing now.
  update();
}

void PlotPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black shows around an image smaller than the widget, as between a resize and the delayed
  // redraw, and fills the widget when there is no image.
  p.fillRect(rect(), Qt::black);
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

void PlotPicture::mouseMoveEvent(QMouseEvent* e) {
  // The position is in widget pixels; the plot window converts it with the scale of the last
  // picture.
  emit MouseMoved(e->position().x(), e->position().y());
}

UpDownButtons::UpDownButtons(QWidget* parent, const char* name, QLineEdit* buddy, double minimum, double maximum)
    : QWidget(parent), buddy_(buddy), min_(minimum), max_(maximum) {
  setObjectName(name);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setObjectName("up");
  down_->setObjectName("down");
  // Holding an arrow repeats its step.
  up_->setAutoRepeat(true);
  down_->setAutoRepeat(true);
  // Each click steps the buddy box by one through Step.
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownButtons::resizeEvent(QResizeEvent*) {
  const int h = height() / 2;
  up_->setGeometry(0, 0, width(), h);
  // The lower button takes any odd pixel: a height of 19 gives 9 and 10.
  down_->setGeometry(0, h, width(), height() - h);
}

void UpDownButtons::Step(int direction) {
  // Steps from the number in the box; a fraction keeps its part (150.5 -> 151.5).
  double v = Val(Latin1Text(buddy_->text())) + direction;
  // Kept within the spinner's range: an orientation of 90 stepped up stays 90.
  v = std::clamp(v, min_, max_);
  // Setting the text fires the box's textChanged handler, which may redraw.
  buddy_->setText(QString::fromStdString(NumberText(v)));
}

// ---- Construction and loading ------------------------------------------------------------

frmPlotObservations::frmPlotObservations(frmRecordObservation& record) : QMainWindow(nullptr), record_(record) {
  setObjectName("frmPlotObservations");
  setWindowTitle("Plot occultation observations");
  // Each resize restarts this single-shot timer, so dragging an edge draws the picture once, 300
  // ms after the last change.
  resizeTimer_ = new QTimer(this);
  resizeTimer_->setSingleShot(true);
  resizeTimer_->setInterval(300);
  connect(resizeTimer_, &QTimer::timeout, this, [this] { Plot(); });
  // Controls before menus, and both before Form_Load, which ticks menu items and sets the slider.
  BuildControls();
  BuildMenus();
  AttachHelp(this, kHelpPlot);
  // 662 by 442 pixels.
  resize(Px(9930), Px(6630));
  // Form_Load's slider change calls Plot, which returns at once because Form_Load sets notReduced_
  // before it.
  Form_Load();
}

frmPlotObservations::~frmPlotObservations() = default;

void frmPlotObservations::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  picPlot = new PlotPicture(central);
  // A 425-pixel square, 8 pixels in and 16 down; Form_Resize resizes it.
  picPlot->setGeometry(Px(120), Px(240), Px(6375), Px(6375));
  connect(picPlot, &PlotPicture::MouseMoved, this, [this](double x, double y) {
    // Hover works in plot units, converted with the lastScale_ of the picture now shown.
    const QPointF p = PictureToPlot(QPointF(x, y));
    picPlot_MouseMove(p.x(), p.y());
  });

  HScroll = new QScrollBar(Qt::Horizontal, central);
  HScroll->setObjectName("HScroll");
  HScroll->setGeometry(Px(120), Px(6480), Px(6195), Px(135));
  VScroll = new QScrollBar(Qt::Vertical, central);
  VScroll->setObjectName("VScroll");
  VScroll->setGeometry(Px(6420), Px(240), Px(135), Px(6180));
  for (QScrollBar* s : {HScroll, VScroll}) {
    // Range 0 to 20 with 10 as the centre, to which NewReport and historical events return; DrawOn
    // passes both values to the drawing.
    s->setRange(0, 20);
    s->setValue(10);
    s->setPageStep(1);
    // Every value change redraws, including the recentring in NewReport.
    connect(s, &QScrollBar::valueChanged, this, [this] { Plot(); });
  }

  lblEvent = new QLabel(central);
  lblEvent->setObjectName("lblEvent");
  lblEvent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblEvent->move(Px(6360), 0);

  Frame1 = new QGroupBox("Find best-fit", central);
  Frame1->setObjectName("Frame1");
  Frame1->setStyleSheet("QGroupBox#Frame1 { font-weight: bold; }");
  Frame1->setGeometry(Px(6600), 0, Px(3315), Px(6615));

  // One row for each parameter: caption, value box with its spinner, correction, tick. The
  // columns are as wide as their widest text asks, in the window's font (LayOutFitRows).
  std::array<QLineEdit**, 7> boxes = {&txtX, &txtY, &txtMajor, &txtMinor, &txtPA, &txtStarSep, &txtStarPA};
  constexpr const char* kBoxNames[7] = {"txtX", "txtY", "txtMajor", "txtMinor", "txtPA", "txtStarSep", "txtStarPA"};
  constexpr const char* kStart[7] = {"0", "0", "150", "120", "0", "", ""};
  std::array<UpDownButtons**, 7> spinners = {&UpDown1, &UpDown2, &UpDown3, &UpDown4, &UpDown5, &UpDunStarSep, &UpDnStarPA};
  constexpr const char* kSpinnerNames[7] = {"UpDown1", "UpDown2", "UpDown3", "UpDown4", "UpDown5", "UpDunStarSep",
                                            "UpDnStarPA"};
  for (int k = 0; k < 7; ++k) {
    auto* caption = new QLabel(kParameterCaptions[k], Frame1);
    caption->setObjectName(QString("lblParameter%1").arg(k));
    lblParameter_[k] = caption;
    // The box and its spinner are paired here; the spinner steps within kSpinnerRanges for this
    // row.
    QLineEdit* box = new QLineEdit(kStart[k], Frame1);
    box->setObjectName(kBoxNames[k]);
    *boxes[k] = box;
    *spinners[k] = new UpDownButtons(Frame1, kSpinnerNames[k], box, kSpinnerRanges[k][0], kSpinnerRanges[k][1]);
    // "x" marks a correction not yet computed; NewReport puts it back.
    txtAdjust[k] = new QLabel("x", Frame1);
    txtAdjust[k]->setObjectName(QString("txtAdjust%1").arg(k));
    txtAdjust[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkAdjust[k] = new QCheckBox(Frame1);
    chkAdjust[k]->setObjectName(QString("chkAdjust%1").arg(k));
    // Every parameter starts ticked for adjustment.
    chkAdjust[k]->setChecked(true);
    connect(chkAdjust[k], &QCheckBox::toggled, this, [this, k] { chkAdjust_Click(k); });
  }
  // Value boxes: the centre redraws; the axes and orientation redraw and write the
  // solution text; the second star's boxes redraw even while corrections are applied.
  for (QLineEdit* e : {txtX, txtY})
    connect(e, &QLineEdit::textChanged, this, [this] {
      // SetFit raises loading_ and cmdAddCorrection_Click raises addingCorrection_ while they
      // write several boxes, so the picture is drawn once at their end, not once per box.
      if (!addingCorrection_ && !loading_) Plot();
    });
  for (QLineEdit* e : {txtMajor, txtMinor, txtPA})
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (addingCorrection_ || loading_) return;
      Plot();
      MakeLabel();
    });
  for (QLineEdit* e : {txtStarSep, txtStarPA})
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (!loading_) Plot();
    });

  cmdAddCorrection = new QPushButton(Frame1);
  cmdAddCorrection->setObjectName("cmdAddCorrection");
  // The button sits under the corrections column (LayOutFitRows places it).
  cmdAddCorrection->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  cmdAddCorrection->setToolTip("Add the proposed corrections to the values");
  connect(cmdAddCorrection, &QPushButton::clicked, this, &frmPlotObservations::cmdAddCorrection_Click);

  chkMiss = new QCheckBox("Include Miss events", Frame1);
  chkMiss->setObjectName("chkMiss");
  chkMiss->setChecked(true);
  chkMiss->setGeometry(Px(60), Px(2640), Px(2100), Px(285));
  connect(chkMiss, &QCheckBox::toggled, this, [this] {
    if (!loading_) Plot();
  });
  chkCircle = new QCheckBox("Circular", Frame1);
  chkCircle->setObjectName("chkCircle");
  chkCircle->setGeometry(Px(60), Px(2940), Px(2100), Px(285));
  connect(chkCircle, &QCheckBox::toggled, this, [this] {
    // While loading, SetFit sets circular_ and the enabled boxes itself.
    if (!loading_) chkCircle_Click();
  });

  auto* lblQuality = new QLabel("Quality", Frame1);
  lblQuality->setGeometry(Px(60), Px(3270), Px(700), Px(285));
  cmbFitQ = new QComboBox(Frame1);
  cmbFitQ->setObjectName("cmbFitQ");
  for (const char* q : kFitQualityEntries) cmbFitQ->addItem(q);
  cmbFitQ->setGeometry(Px(760), Px(3240), Px(1500), Px(330));
  // The quality changes only the solution text, not the picture.
  connect(cmbFitQ, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) MakeLabel();
  });

  lblPlotScale = new QLabel("Plot Scale", Frame1);
  lblPlotScale->setObjectName("lblPlotScale");
  lblPlotScale->setAlignment(Qt::AlignCenter);
  lblPlotScale->move(Px(150), Px(3660));
  lblPlotScale->adjustSize();
  SliderMag = new QSlider(Qt::Horizontal, Frame1);
  SliderMag->setObjectName("SliderMag");
  // Form_Load starts the slider at 100, the middle; ZoomFromSlider turns its value into zoom_.
  SliderMag->setRange(0, 200);
  SliderMag->setSingleStep(5);
  SliderMag->setPageStep(5);
  SliderMag->setTickPosition(QSlider::NoTicks);
  SliderMag->setGeometry(Px(60), Px(3840), Px(1335), Px(240));
  connect(SliderMag, &QSlider::valueChanged, this, &frmPlotObservations::SliderMag_Change);

  lblRmsCaption_ = new QLabel("rms Fit:", Frame1);
  lblRMS = new QLabel("rms", Frame1);
  lblRMS->setObjectName("lblRMS");

  Line1 = new QFrame(Frame1);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setStyleSheet("color: #808080;");
  // A 2-pixel grey rule; Form_Resize stretches it with the frame.
  Line1->setGeometry(0, Px(4080), Px(3240), 2);

  fraMultipleStar = new QFrame(Frame1);
  fraMultipleStar->setObjectName("fraMultipleStar");
  fraMultipleStar->setGeometry(Px(60), Px(4110), Px(3150), Px(735));
  constexpr const char* kStarOptions[3] = {"Plot both stars", "Primary star only", "Secondary star only"};
  for (int k = 0; k < 3; ++k) {
    optStar[k] = new QRadioButton(kStarOptions[k], fraMultipleStar);
    optStar[k]->setObjectName(QString("optStar%1").arg(k));
    optStar[k]->setGeometry(0, Px(k * 240), Px(3100), Px(240));
    // Only the button turning on redraws, so one change of option draws once although two buttons
    // toggle.
    connect(optStar[k], &QRadioButton::toggled, this, [this](bool on) {
      if (on && !loading_) Plot();
    });
  }
  // The frame stays hidden until SetMultipleStarShown is called with true, as InitialPlot does for
  // a multiple star.
  optStar[0]->setChecked(true);
  fraMultipleStar->hide();

  lstObservers = new QListWidget(Frame1);
  lstObservers->setObjectName("lstObservers");
  lstObservers->setFont(QFont("Courier New", 8));
  lstObservers->setGeometry(Px(60), Px(4860), Px(2775), Px(1530));
  // Last, because it measures the captions and places the button and rms label made above.
  LayOutFitRows();
}

void frmPlotObservations::LayOutFitRows() {
  // The captions as wide as the widest; each value box as wide as the widest value of the
  // boxes, an end of its spinner's range written with one decimal as the apply button
  // writes it; the corrections as wide as such a value with its sign, and the residuals'
  // mean and scatter as wide as two of them: none of them cut at the frame's edge or under
  // the spinners' arrows. The design's widths are the least.
  int captionW = Px(1500), boxW = Px(660);
  // The design's 100-pixel caption column grows to the widest caption's size hint plus 4 pixels.
  for (QLabel* caption : lblParameter_) captionW = std::max(captionW, caption->sizeHint().width() + Px(60));
  const std::array<QLineEdit*, 7> boxes = {txtX, txtY, txtMajor, txtMinor, txtPA, txtStarSep, txtStarPA};
  for (int k = 0; k < 7; ++k) {
    FitWidestValue(boxes[k], QString::fromStdString(WidestBoxValue(k)));
    // The box column takes the largest minimum width that FitWidestValue left on any of the seven
    // boxes.
    boxW = std::max(boxW, boxes[k]->minimumWidth());
  }
  for (QLabel* l : txtAdjust) FitWidestValue(l, kWidestCorrection);
  // The first correction label's minimum width, at least 36 pixels, sets the column.
  const int adjustW = std::max(Px(540), txtAdjust[0]->minimumWidth());
  FitWidestValue(lblRMS, kWidestResiduals);
  // With the least widths (captions 100, boxes 44, corrections 36 pixels) the columns start at 4,
  // 104, 148 and 163, and the ticks at 200.
  const int x0 = Px(60), boxX = x0 + captionW, spinX = boxX + boxW, adjustX = spinX + Px(225);
  const int tickX = adjustX + adjustW + Px(15);
  const std::array<UpDownButtons*, 7> spinners = {UpDown1, UpDown2, UpDown3, UpDown4, UpDown5, UpDunStarSep, UpDnStarPA};
  for (int k = 0; k < 7; ++k) {
    // Rows are 22 pixels apart, the first 20 pixels down, each 19 high.
    const int y = Px(300 + k * 330), h = Px(285);
    lblParameter_[k]->setGeometry(x0, y, captionW, h);
    boxes[k]->setGeometry(boxX, y, boxW, h);
    spinners[k]->setGeometry(spinX, y, Px(225), h);
    txtAdjust[k]->setGeometry(adjustX, y, adjustW, h);
    chkAdjust[k]->setGeometry(tickX, y, Px(240), h);
  }
  // The apply button spans the corrections column, below the last row.
  cmdAddCorrection->setGeometry(adjustX, Px(2640), adjustW, Px(360));
  lblRmsCaption_->setGeometry(boxX, Px(3660), Px(1600), Px(240));
  const int rmsW = std::max(Px(1700), lblRMS->minimumWidth());
  // The rms label starts under the value boxes and is at least 113 pixels wide.
  lblRMS->setGeometry(boxX, Px(3840), rmsW, Px(240));
  // With the least widths of the example above all three terms are 221 pixels: 3315 twips,
  // 200+16+5, and 104+113+4.
  frameLeast_ = std::max({Px(3315), tickX + Px(240) + Px(75), boxX + rmsW + Px(60)});
  // Form_Resize reads this through FitFrameLeastWidth and never makes the frame narrower.
  Frame1->resize(frameLeast_, Frame1->height());
}

// A checkable action; SwitchClicked or ColourClicked keeps its tick together with the flag it
// stands for.
QAction* frmPlotObservations::Switch(QMenu* menu, const char* name, const char* caption, bool ticked) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setCheckable(true);
  a->setChecked(ticked);
  return a;
}

void frmPlotObservations::BuildMenus() {
  QMenu* colour = menuBar()->addMenu("&Colour...     ");
  colour->setObjectName("mnuColour");
  mnuPlotColour = Switch(colour, "mnuPlotColour", "&1  Plot in Colour", false);
  mnuPlotBW = Switch(colour, "mnuPlotBW", "&2  Plot in B&&W", false);
  colour->addSeparator()->setObjectName("mnuSpace1");
  mnuPrintColour = Switch(colour, "mnuPrintColour", "&3  Print in colour", false);
  mnuPrintBW = Switch(colour, "mnuPrintBW", "&4  Print in B&&W", false);
  // Either item of a pair flips the shared tick; only the plot pair redraws, and the print pair's
  // tick is read when printing.
  connect(mnuPlotColour, &QAction::triggered, this, [this] { ColourClicked(mnuPlotColour, mnuPlotBW, true); });
  connect(mnuPlotBW, &QAction::triggered, this, [this] { ColourClicked(mnuPlotColour, mnuPlotBW, true); });
  connect(mnuPrintColour, &QAction::triggered, this, [this] { ColourClicked(mnuPrintColour, mnuPrintBW, false); });
  connect(mnuPrintBW, &QAction::triggered, this, [this] { ColourClicked(mnuPrintColour, mnuPrintBW, false); });

  QMenu* with = menuBar()->addMenu("&With plot...     ");
  with->setObjectName("mnuWithPlot");
  struct Item {
    QAction** action;
    const char* name;
    const char* caption;
    bool* flag;
  } items[] = {
      {&mnuPlotMarkers, "mnuPlotMarkers", "Show event markers", &flags_.PlotMarkers},
      {&mnuShowObserver, "mnuShowObserver", "Show observer no.", &flags_.ShowObserver},
      {&mnuShowVideoOnly, "mnuShowVideoOnly", "Show ONLY video/photoelectric", &flags_.VideoOnly},
      {&mnuErrorBars, "mnuErrorBars", "Show error bars", &flags_.ErrorBars},
      {&mnuStarPath, "mnuStarPath", "Show star paths - star Occulted", &StarPaths},
      {&mnuDrawInverse, "mnuDrawInverse", "Show star paths - star Visible", &flags_.DrawInverse},
      {&mnuShowZero, "mnuShowZero", "Show zero-weighted observations", &flags_.ShowZero},
      {&mnuShowPredicted, "mnuShowPredicted", "Show events - predicted", &Predicted},
      {&mnuShowCloud, "mnuShowCloud", "Show paths - star not seen (eg. cloud)", &Cloudy},
      {&mnuEllipse, "mnuEllipse", "Show best-fit ellipse", &flags_.ShowEllipse},
      {&mnuShowAxis, "mnuShowAxis", "Show axis of ellipse", &flags_.ShowAxis},
      {&mnuAlign, "mnuAlign", "Align primary and secondary star events", &Align},
  };
  // Every item starts unticked here and Form_Load ticks some; the flag pointers reach members of
  // this window and so live as long as the actions.
  for (Item& it : items) {
    *it.action = Switch(with, it.name, it.caption, false);
    QAction* a = *it.action;
    bool* flag = it.flag;
    if (it.name == std::string("mnuShowCloud")) {
      // The flag and the tick are each inverted from their own old value.
      connect(a, &QAction::triggered, this, [this] {
        Cloudy = !Cloudy;
        Plot();
      });
    } else if (it.name == std::string("mnuStarPath")) {
      // Occulted and visible star paths exclude each other: turning one on clears the other's flag
      // and tick.
      connect(a, &QAction::triggered, this, [this] {
        SwitchClicked(mnuStarPath, StarPaths);
        if (StarPaths) {
          flags_.DrawInverse = false;
          mnuDrawInverse->setChecked(false);
        }
        Plot();
      });
    } else if (it.name == std::string("mnuDrawInverse")) {
      connect(a, &QAction::triggered, this, [this] {
        SwitchClicked(mnuDrawInverse, flags_.DrawInverse);
        if (flags_.DrawInverse) {
          StarPaths = false;
          mnuStarPath->setChecked(false);
        }
        Plot();
      });
    } else {
      connect(a, &QAction::triggered, this, [this, a, flag] {
        // SwitchClicked sets the tick from the flag, overriding the toggle Qt made on the click.
        SwitchClicked(a, *flag);
        Plot();
      });
    }
  }
  with->addSeparator()->setObjectName("mnuSpace5");
  mnuShowSolution = Switch(with, "mnuShowSolution", "Show solution values on plot", false);
  connect(mnuShowSolution, &QAction::triggered, this, [this] {
    SwitchClicked(mnuShowSolution, flags_.ShowSolution);
    Plot();
  });
  mnuListOffsets = with->addAction("List offsets for 'predicted' events");
  mnuListOffsets->setObjectName("mnuListOffsets");
  connect(mnuListOffsets, &QAction::triggered, this, &frmPlotObservations::mnuListOffsets_Click);
  mnuShowScroll = Switch(with, "mnuShowScroll", "Show scroll bars", true);
  connect(mnuShowScroll, &QAction::triggered, this, [this] {
    // The tick read here is Qt's own toggle from the click.
    HScroll->setVisible(mnuShowScroll->isChecked());
    VScroll->setVisible(mnuShowScroll->isChecked());
  });
  with->addSeparator()->setObjectName("mnuSpace2");
  mnuCopy = with->addAction("&Copy");
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  connect(mnuCopy, &QAction::triggered, this, &frmPlotObservations::mnuCopy_Click);
  mnuPrint = with->addAction("&Print");
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  connect(mnuPrint, &QAction::triggered, this, &frmPlotObservations::mnuPrint_Click);
  mnuSave = with->addAction("&Save");
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  connect(mnuSave, &QAction::triggered, this, &frmPlotObservations::mnuSave_Click);
  with->addSeparator()->setObjectName("mnuSpace3");
  mnuCopyList = with->addAction("Copy Observer List");
  mnuCopyList->setObjectName("mnuCopyList");
  mnuCopyList->setShortcut(QKeySequence("Ctrl+O"));
  connect(mnuCopyList, &QAction::triggered, this, &frmPlotObservations::mnuCopyList_Click);

  QMenu* adjust = menuBar()->addMenu("Adjustments...     ");
  adjust->setObjectName("mnuAdjustments");
  mnuTimeBase = adjust->addAction("Offsets to time bases");
  mnuTimeBase->setObjectName("mnuTimeBase");
  connect(mnuTimeBase, &QAction::triggered, this, &frmPlotObservations::mnuTimeBase_Click);
  mnuClosestForMiss = adjust->addAction("Closest time for Miss events");
  mnuClosestForMiss->setObjectName("mnuClosestForMiss");
  connect(mnuClosestForMiss, &QAction::triggered, this, &frmPlotObservations::mnuClosestForMiss_Click);

  mnuHelp = menuBar()->addAction("&Help    ");
  mnuHelp->setObjectName("mnuHelp");
  connect(mnuHelp, &QAction::triggered, this, &frmPlotObservations::mnuHelp_Click);
  mnuExit = menuBar()->addAction("E&xit");
  mnuExit->setObjectName("mnuExit");
  connect(mnuExit, &QAction::triggered, this, &frmPlotObservations::mnuExit_Click);
}

void frmPlotObservations::Form_Load() {
  // Colour choices come from the project; notReduced_ keeps every Plot idle until InitialPlot
  // runs.
  plotColourTick_ = Project().PlotInColour;
  printColourTick_ = Project().PrintInColour;
  mnuPlotColour->setChecked(plotColourTick_);
  mnuPrintColour->setChecked(printColourTick_);
  notReduced_ = true;
  flags_ = PlotFlags{};
  Align = false;
  StarPaths = false;
  Cloudy = false;
  // Predicted events start shown, matching the tick set below.
  Predicted = true;
  mnuPlotMarkers->setChecked(true);
  mnuShowObserver->setChecked(true);
  mnuShowZero->setChecked(true);
  mnuShowPredicted->setChecked(true);
  mnuEllipse->setChecked(true);
  mnuShowSolution->setChecked(true);
  // The slider's middle: 200 / 2 rounds to 100; its change calls Plot, which returns while
  // notReduced_ is set.
  SliderMag->setValue(static_cast<int>(RoundHalfEven(SliderMag->maximum() / 2.0)));
  circular_ = false;
  cmbFitQ->setCurrentIndex(0);
  MakeLabel();
  addingCorrection_ = false;
  // Printing is offered only where the project found a printer.
  mnuPrint->setEnabled(Project().PrinterPresent);
}

// ---- The record window's requests ---------------------------------------------------------

FitControls frmPlotObservations::Fit() const {
  FitControls f;
  f.X = Text(txtX);
  f.Y = Text(txtY);
  f.Major = Text(txtMajor);
  f.Minor = Text(txtMinor);
  f.PA = Text(txtPA);
  f.StarSep = Text(txtStarSep);
  f.StarPA = Text(txtStarPA);
  f.IncludeMiss = chkMiss->isChecked();
  for (int k = 0; k < 7; ++k) f.Adjust[k] = chkAdjust[k]->isChecked();
  f.Circular = chkCircle->isChecked();
  f.Quality = cmbFitQ->currentIndex();
  // Option 0, both stars, also when neither other button is checked.
  f.StarOption = optStar[1]->isChecked() ? 1 : optStar[2]->isChecked() ? 2 : 0;
  f.MultipleStarShown = multipleStarShown_;
  return f;
}

void frmPlotObservations::SetFit(const FitControls& f) {
  // Each setText below would fire a box's handler; loading_ keeps them all from drawing.
  const bool was = loading_;
  loading_ = true;
  txtX->setText(QLatin1Text(f.X));
  txtY->setText(QLatin1Text(f.Y));
  txtMajor->setText(QLatin1Text(f.Major));
  txtMinor->setText(QLatin1Text(f.Minor));
  txtPA->setText(QLatin1Text(f.PA));
  txtStarSep->setText(QLatin1Text(f.StarSep));
  txtStarPA->setText(QLatin1Text(f.StarPA));
  chkMiss->setChecked(f.IncludeMiss);
  for (int k = 0; k < 7; ++k) chkAdjust[k]->setChecked(f.Adjust[k]);
  chkCircle->setChecked(f.Circular);
  // The circle checkbox's handler skips while loading, so circular_ and the enabled boxes are set
  // here.
  circular_ = f.Circular;
  txtMinor->setEnabled(!circular_);
  txtPA->setEnabled(!circular_);
  cmbFitQ->setCurrentIndex(f.Quality);
  SetStarOption(f.StarOption);
  SetMultipleStarShown(f.MultipleStarShown);
  // loading_ ends false even when it was set on entry; NewReport restores its own value
  // afterwards.
  loading_ = false;
  if (was) return;  // the caller draws and labels when it is done
  Plot();
  MakeLabel();
}

void frmPlotObservations::NewReport() {
  // Nothing of the previous report stays: not its fit values, its reduction and picture,
  // its observer list, nor the proposed corrections of its last fit step.
  FitControls fresh;
  // A fresh report does not adjust the second star's separation and angle.
  fresh.Adjust[5] = fresh.Adjust[6] = false;
  const bool was = loading_;
  // SetFit then leaves drawing and labelling to this call, and the flag is put back as it was.
  loading_ = true;
  SetFit(fresh);  // "Plot both stars", the second-star frame hidden
  loading_ = was;
  // The alignment tick is cleared; Form_Activate reads it into Align on the next activation.
  mnuAlign->setChecked(false);
  mnuShowCloud->setEnabled(true);
  HScroll->setValue(10);
  VScroll->setValue(10);
  reduction_ = ChordReduction{};
  // With notReduced_ set, every Plot returns until the next InitialPlot.
  notReduced_ = true;
  // The hover points and centre offsets of the old drawing go with state_.
  state_ = PlotState{};
  picPlot->SetImage(QImage());
  lstObservers->clear();
  for (QLabel* l : txtAdjust) SetTextWhole(l, "x");
  SetTextWhole(lblRMS, "rms");
  // cmdAddCorrection_Click shows this reason until a fit step clears it.
  fitNotPossible_ = kNothingReduced;
  plotGeocentricT_ = 0;
  record_.NumberOfChords = 0;
  // Chord count and fit uncertainties stay cleared until ReportDecoded or the next fit step sets
  // them.
  Project().FitSigma = {};
}

void frmPlotObservations::OpeningReport() {
  // An opened report starts on both stars, with the second-star controls hidden and alignment
  // unticked.
  PlotBothStars();
  mnuAlign->setChecked(false);
  mnuShowCloud->setEnabled(true);
}

void frmPlotObservations::ShowMultipleStar() { SetMultipleStarShown(true); }

void frmPlotObservations::PlotBothStars() {
  SetStarOption(0);
  SetMultipleStarShown(false);
}

// The first header line is not read; the second and third carry the stored fit results.
void frmPlotObservations::ReportDecoded(const std::string&, const std::string& header2, const std::string& header3) {
  // The stored uncertainties, reference time and chord count stand until the next
  // reduction and fit step replace them.
  const FitResults r = StoredFitResults(header2, header3);
  // InitialPlot's reduction replaces plotGeocentricT_ again.
  plotGeocentricT_ = static_cast<float>(r.PlotGeocentricT);
  record_.NumberOfChords = r.NumberOfChords;
  Project().FitSigma = r.FitSigma;
}

void frmPlotObservations::ShowFillingScreen() {
  // Set first, so the Show at the end goes to show() instead of back here.
  shownOnce_ = true;
  // On the record window's screen: nine tenths of the available area, centred, where the
  // window system does not maximise (the picture takes the window's height); else the
  // whole of it.
  setScreen(record_.screen());
  const QRect g = AvailableArea(&record_);
  showNormal();
  // On a 1920 by 1040 area: 1728 by 936, placed 96 and 52 pixels from the area's corner.
  resize(g.width() * 9 / 10, g.height() * 9 / 10);
  move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
  showMaximized();
  Show();
}

void frmPlotObservations::Show() {
  if (!shownOnce_) {
    // The first call goes through ShowFillingScreen, which calls back here once shownOnce_ is set.
    ShowFillingScreen();
    return;
  }
  show();
  raise();
  activateWindow();
  // The activation reduces and draws; it is run here too so that the picture belongs to
  // the lines as they are now, whenever the window system delivers the activation.
  Form_Activate();
}

void frmPlotObservations::ShowBeside(int x, int y, int width, int height) {
  shownOnce_ = true;
  setScreen(record_.screen());
  showNormal();
  setGeometry(x, y, width, height);
  // Same path as ShowFillingScreen, but at the rectangle the record window gives.
  Show();
}

void frmPlotObservations::ReportRetitled() {
  // Until its first showing the window keeps its own caption.
  if (shownOnce_) setWindowTitle("Plot Observations - " + record_.ReportTitle());
}

void frmPlotObservations::ReduceForSort(std::vector<float>& chordDistance, bool& northSouth) {
  // Reduces without drawing: the observer list and chord count are refreshed, the picture is not.
  InitialPlot(true);
  ChordDistances(reduction_, NorthSouth, chordDistance);
  northSouth = NorthSouth;
}

void frmPlotObservations::Unload() {
  // A pending delayed redraw would otherwise draw on the hidden window.
  resizeTimer_->stop();
  hide();
}

// ---- Activation, layout ---------------------------------------------------------------------

bool frmPlotObservations::event(QEvent* e) {
  // Every activation reduces the report again and draws before Qt handles the event.
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QMainWindow::event(e);
}

void frmPlotObservations::Form_Activate() {
  // The report the record window shows: its file, or its historical event.
  setWindowTitle("Plot Observations - " + record_.ReportTitle());
  // The alignment follows the menu tick, which DrawHistoricalPicture sets to keep it during a run.
  Align = mnuAlign->isChecked();
  InitialPlot(false);
}

void frmPlotObservations::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  Form_Resize();
}

void frmPlotObservations::Form_Resize() {
  // Frame sizes in twips; below 3000 by 1200 twips (200 by 80 pixels) nothing is moved.
  const double W = Twips(frameGeometry().width()), H = Twips(frameGeometry().height());
  if (W < 3000 || H < 1200) return;
  // The picture may take the height less 930 twips (62 pixels).
  const double picH = H - 930;
  // The picture is square, as high as the window allows, and never runs under the fit
  // frame: in a window narrower than it is high (beside the record window) the width
  // decides.
  const double least = FitFrameLeastWidth();
  // The 15-twip floor keeps a 1-pixel picture in a very narrow window.
  const double side = std::min(picH, std::max(W - least - 240, 15.0));
  picPlot->setGeometry(picPlot->x(), picPlot->y(), Px(side), Px(side));
  // For a window 1200 by 800 pixels, W is 18000 and picH 11070; with the least frame of 3315 twips
  // the side is 11070 (738 pixels), and because it passes 6494 the frame grows to 746 pixels high
  // and the observer list to 418.
  if (picH > 6494) {
    Frame1->resize(Frame1->width(), Px(picH + 120));
    lstObservers->resize(lstObservers->width(), Px(picH - 4800));
  }
  // In that example w is 6690 twips: the frame is 446 pixels wide, at 746 pixels from the left.
  const double w = std::max(least, std::round(W - side - 240));
  // The observer list and the rule are 120 and 20 twips narrower than the frame.
  lstObservers->resize(Px(w - 120), lstObservers->height());
  Line1->resize(Px(w - 20), Line1->height());
  Frame1->setGeometry(Px(W - w - 120), Frame1->y(), Px(w), Frame1->height());
  lblEvent->move(picPlot->x() + picPlot->width() - lblEvent->width() - Px(100), lblEvent->y());
  // The scroll bars follow the picture's side and the frame's left edge.
  VScroll->setGeometry(Frame1->x() - Px(150), VScroll->y(), VScroll->width(), Px(side - 30));
  HScroll->setGeometry(HScroll->x(), Px(side + 70), VScroll->x() - HScroll->x(), HScroll->height());
  // The picture is drawn again once the size has settled.
  resizeTimer_->start();
}

// ---- Reduction and drawing ------------------------------------------------------------------

std::vector<std::string> frmPlotObservations::Lines() const { return record_.Lines(); }

void frmPlotObservations::InitialPlot(bool forSort) {
  // Cleared here and set only by a successful screen drawing, so DrawHistoricalPicture reports
  // this reduction's picture alone.
  pictureDrawn_ = false;
  EventFields e = record_.GatherEventFields();
  // A copy to compare with, so only the fields the reduction changed are written back and fire the
  // record window's handlers.
  const EventFields before = e;
  CivilDate today;
  // today stays default-constructed when record_.Today is not set.
  if (record_.Today) today = record_.Today();
  const std::vector<std::string> lines = Lines();
  reduction_ = tarven::InitialPlot(e, Latin1Text(record_.cmbPlanet->currentText()), Latin1Text(record_.cmbMoon->currentText()),
                                   lines, today, reference_);
  // Defaults written back into the record window.
  if (e.Parallax != before.Parallax) record_.txtParallax->setText(QLatin1Text(e.Parallax));
  if (e.Year != before.Year) record_.txtYear->setText(QLatin1Text(e.Year));
  if (e.Month != before.Month) record_.txtMonth->setText(QLatin1Text(e.Month));
  if (e.Day != before.Day) record_.txtDay->setText(QLatin1Text(e.Day));
  // The title is drawn as UTF-8.
  reduction_.PlotTitle = QString::fromLatin1(reduction_.PlotTitle.c_str()).toStdString();

  lstObservers->clear();
  for (const std::string& item : reduction_.Observers) lstObservers->addItem(QLatin1Text(item));
  record_.NumberOfChords = reduction_.NumberOfChords;
  // The second-star controls and the alignment item follow whether this reduction found a multiple
  // star.
  SetMultipleStarShown(reduction_.MultipleStar);
  mnuAlign->setEnabled(reduction_.MultipleStar);

  if (forSort) return;
  PlotGeocentricX = reduction_.PlotGeocentricX;
  PlotGeocentricY = reduction_.PlotGeocentricY;
  plotGeocentricT_ = reduction_.PlotGeocentricT;
  // zoom_ is then taken from the slider; printing_ is cleared so the drawing goes to the screen.
  zoom_ = 1;
  printing_ = false;
  SliderMag_Change();
  // Only now may Plot draw; on the first reduction the Plot in SliderMag_Change above has returned
  // without drawing.
  notReduced_ = false;
  Plot();
}

bool frmPlotObservations::DrawOn(Canvas& canvas) {
  // Kept in a local for the drawing, which receives only its address.
  const std::vector<std::string> lines = Lines();
  PlotInput in;
  in.reduction = &reduction_;
  in.lines = &lines;
  in.fit = Fit();
  // circular_ overrides the checkbox, and the four switches held outside flags_ are copied in.
  in.fit.Circular = circular_;
  in.flags = flags_;
  in.flags.StarPaths = StarPaths;
  in.flags.Predicted = Predicted;
  in.flags.Cloudy = Cloudy;
  in.flags.Align = Align;
  in.zoom = zoom_;
  in.hScroll = HScroll->value();
  in.vScroll = VScroll->value();
  in.printing = printing_;
  in.paperFont = StdStr(PrinterFont().family());  // the printer font of start-up (a name, UTF-8 as the canvas reads it)
  in.colour = printing_ ? printColourTick_ : plotColourTick_;
  in.parallax = Latin1Text(record_.txtParallax->text());
  in.sigma = Project().FitSigma;
  // state_ goes with the input; its hover points, second-star shift and centre offsets are read
  // afterwards by GetVariations, SortPlot, the mouse handler and the timing tools.
  const PlotResult r = tarven::Plot(canvas, in, state_);
  // When nothing is drawn, the record window's geocentric values stay as they were.
  if (!r.drawn) return false;
  record_.GeocentricX = r.GeocentricX;
  record_.GeocentricY = r.GeocentricY;
  return true;
}

FitValueFault frmPlotObservations::ValueWithoutNumber() const {
  FitControls fit = Fit();
  fit.Circular = circular_;
  return FitValueWithoutNumber(fit);
}

void frmPlotObservations::Plot() {
  if (notReduced_ || loading_) return;
  // Written negated, so a NaN extent also stops the drawing.
  if (!(reduction_.HalfExtent > 0)) return;
  // A box left empty or holding a "." alone is no value of 0: the picture stays as it was.
  if (ValueWithoutNumber()) return;
  if (printing_) {
    QPrinter& printer = SharedPrinter();
    QPainter painter;
    // When no printer page can be opened, nothing is drawn.
    if (!painter.begin(&printer)) return;
    QPainterCanvas canvas(painter, painter.device()->width(), painter.device()->height());
    DrawOn(canvas);
    painter.end();  // the page is printed
    return;
  }
  // At least 1 by 1, so the image is never empty.
  const QSize size = picPlot->size().expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QPainterCanvas canvas(painter, size.width(), size.height());
  const bool drawn = DrawOn(canvas);
  painter.end();
  if (!drawn) return;
  // The scale is kept only for a drawn picture, so mouse positions convert with the scale of what
  // is shown.
  lastScale_ = MakePlotScale(reduction_.HalfExtent, zoom_, size.width(), size.height());
  picPlot->SetImage(std::move(image));
  pictureDrawn_ = true;
  // Each screen drawing is followed by a fit step; printing does not step.
  GetVariations();
}

void frmPlotObservations::GetVariations() {
  if (ValueWithoutNumber()) return;  // the corrections of the values last read stay
  FitStepInput in;
  in.fit = Fit();
  in.fit.Circular = circular_;
  in.videoOnly = flags_.VideoOnly;
  in.parallax = Latin1Text(record_.txtParallax->text());
  in.secondStarDX = state_.SecondStarDX;
  in.secondStarDY = state_.SecondStarDY;
  const FitStep st = tarven::GetVariations(in, reduction_, Lines());
  // ?: binds looser than ||, so the reason is kept only when the step neither ran nor was refused;
  // cmdAddCorrection_Click shows it.
  fitNotPossible_ = st.stepped || !st.refusal.empty() ? "" : st.notPossible;
  if (st.stepped) {
    for (int k = 0; k < 7; ++k) SetTextWhole(txtAdjust[k], QString::fromStdString(st.adjustTexts[k]));
    SetTextWhole(lblRMS, QString::fromStdString(st.rmsText));
    // The step's uncertainties go to the project, where DrawOn reads them next time and NewReport
    // clears them.
    Project().FitSigma = st.sigma;
  } else if (!st.refusal.empty()) {
    for (int k = 0; k < 7; ++k) SetTextWhole(txtAdjust[k], QString::fromStdString(st.adjustTexts[k]));
    // A refused step shows its reason in place of the rms.
    SetTextWhole(lblRMS, QString::fromStdString(st.refusal));
  }
  SortPlot();
}

void frmPlotObservations::SortPlot() { tarven::SortPlot(state_.Hover); }

void frmPlotObservations::MakeLabel() {
  if (record_.txtAxes == nullptr) return;  // the record window is still being built
  if (ValueWithoutNumber()) return;        // the solution of the values last read stays
  // The solution text goes into the record window's axes box.
  record_.txtAxes->setText(QLatin1Text(tarven::MakeLabel(Fit(), multipleStarShown_, cmbFitQ->currentIndex())));
}

// At least 3255 twips; with the least frame width of 221 pixels it is 3315.
double frmPlotObservations::FitFrameLeastWidth() const { return std::max(3255.0, Twips(frameLeast_)); }

QPointF frmPlotObservations::PictureToPlot(QPointF pixel) const {
  // Both conversions use lastScale_, set by the last drawing on screen.
  return QPointF(lastScale_.UserX(pixel.x()), lastScale_.UserY(pixel.y()));
}

QPointF frmPlotObservations::PlotToPicture(QPointF plot) const {
  return QPointF(lastScale_.PX(plot.x()), lastScale_.PY(plot.y()));
}

// ---- Fit controls ---------------------------------------------------------------------------

void frmPlotObservations::SetMultipleStarShown(bool shown) {
  // Shown with the frame of star options: the second star's two boxes, their ticks and their
  // spinners.
  multipleStarShown_ = shown;
  fraMultipleStar->setVisible(shown);
  for (QWidget* w : std::initializer_list<QWidget*>{txtStarSep, txtStarPA, chkAdjust[5], chkAdjust[6], UpDnStarPA,
                                                    UpDunStarSep})
    w->setVisible(shown);
}

void frmPlotObservations::SetStarOption(int option) {
  // An option out of range falls back to both stars; loading_ keeps the radio handler from
  // drawing.
  if (option < 0 || option > 2) option = 0;
  const bool was = loading_;
  loading_ = true;
  optStar[option]->setChecked(true);
  loading_ = was;
}

void frmPlotObservations::cmdAddCorrection_Click() {
  // With no step behind the proposed corrections, the button says why instead of
  // applying what an earlier step proposed.
  if (!fitNotPossible_.empty()) {
    // fitNotPossible_ is the reason from the last step that neither ran nor was refused, or
    // kNothingReduced after NewReport.
    Prompts().Message("No correction can be applied.\n" + fitNotPossible_, "", Icon::Information);
    return;
  }
  // The values the corrections are added to, as typed: a box that holds no number was taken
  // as its leading digits ("12abc" as 12, "abc" as 0) and the sum written back. The centre,
  // the axes and the orientation are always read; the second star's values when they are
  // shown and ticked, and an empty one is 0 there.
  constexpr double kAny = std::numeric_limits<double>::infinity();
  QLineEdit* const values[7] = {txtX, txtY, txtMajor, txtMinor, txtPA, txtStarSep, txtStarPA};
  for (int k = 0; k < 7; ++k) {
    const bool secondStar = k >= 5;
    // A second-star value is checked only when it would be used.
    if (secondStar && !(multipleStarShown_ && chkAdjust[k]->isChecked())) continue;
    const bool size = k == 2 || k == 3 || k == 5;  // axes and separation: 0 or more
    const std::string text = Text(values[k]);
    // Axes and separation may not go below 0; the others have no bound.
    const std::string fault = NumberTextFault(text, size ? 0 : -kAny, kAny, secondStar);
    if (fault.empty()) continue;
    // The first faulty box is named and nothing is changed.
    RefuseBox(values[k], BoxFieldMessage(kParameterCaptions[k], text, fault) + "\nNo correction was applied.");
    return;
  }
  // Keeps the handlers of the centre, axes and orientation boxes from drawing once per box.
  addingCorrection_ = true;
  std::array<std::string, 7> adjust;
  // The corrections are taken as their labels show them, as the last fit step left them.
  for (int k = 0; k < 7; ++k) adjust[k] = Latin1Text(txtAdjust[k]->text());
  FitControls f = Fit();
  const FitControls before = f;
  ApplyCorrections(f, adjust);
  auto write = [](QLineEdit* box, const std::string& was, const std::string& now) {
    // Because only changed boxes are written, no handler fires for the rest.
    if (now != was) box->setText(QLatin1Text(now));
  };
  // In order; the orientation box ends with its value brought into range.
  write(txtX, before.X, f.X);
  write(txtY, before.Y, f.Y);
  write(txtMajor, before.Major, f.Major);
  write(txtMinor, before.Minor, f.Minor);
  write(txtPA, before.PA, f.PA);
  write(txtStarSep, before.StarSep, f.StarSep);
  write(txtStarPA, before.StarPA, f.StarPA);
  addingCorrection_ = false;
  // One drawing and one solution text for all the corrections.
  Plot();
  MakeLabel();
}

void frmPlotObservations::chkAdjust_Click(int) {
  if (loading_) return;
  // The step is recomputed with the new ticks even when Plot then draws nothing.
  GetVariations();
  Plot();
}

void frmPlotObservations::chkCircle_Click() {
  circular_ = chkCircle->isChecked();
  txtMinor->setEnabled(!circular_);
  txtPA->setEnabled(!circular_);
  if (circular_) {
    // A circle has no minor axis or orientation to adjust; unticking a ticked box runs
    // chkAdjust_Click.
    chkAdjust[3]->setChecked(false);
    chkAdjust[4]->setChecked(false);
  }
  Plot();
}

void frmPlotObservations::SliderMag_Change() {
  zoom_ = ZoomFromSlider(SliderMag->value(), SliderMag->maximum());
  Plot();
}

// ---- Menus ----------------------------------------------------------------------------------

void frmPlotObservations::SwitchClicked(QAction* item, bool& flag) {
  // The tick follows the flag, not Qt's own toggle from the click.
  flag = !flag;
  item->setChecked(flag);
}

void frmPlotObservations::ColourClicked(QAction* colourItem, QAction* bwItem, bool redraw) {
  // When plotting in colour (tick true), a click on either item ticks B&W, unticks colour and
  // leaves the tick false.
  bool& tick = colourItem == mnuPlotColour ? plotColourTick_ : printColourTick_;
  bwItem->setChecked(tick);
  tick = !tick;
  colourItem->setChecked(tick);
  if (redraw) Plot();
}

void frmPlotObservations::picPlot_MouseMove(double x, double y) {
  // The hover tolerance is a 150th of the major axis: a major axis of 150 gives 1.
  hoverTolerance_ = Val(Text(txtMajor)) / 150;
  const HoverResult r = FindHover(state_.Hover, static_cast<float>(x), static_cast<float>(y), hoverTolerance_,
                                  hoverState_);
  // Any other action leaves the label as it is.
  if (r.action == HoverAction::Show) ShowHover(r.label);
  if (r.action == HoverAction::Clear) ShowHover("");
}

void frmPlotObservations::ShowHover(const std::string& label) {
  lblEvent->setText(QLatin1Text(label));
  lblEvent->adjustSize();
  // Right-aligned 7 pixels in from the picture's right edge, and raised above the picture.
  lblEvent->move(picPlot->x() + picPlot->width() - lblEvent->width() - Px(100), lblEvent->y());
  lblEvent->raise();
}

void frmPlotObservations::mnuCopy_Click() {
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  // The clipboard gets the last screen picture, not a new drawing.
  c->setImage(picPlot->Image());
}

void frmPlotObservations::mnuCopyList_Click() {
  QString text;
  // Each observer line ends in CR LF, the last one too.
  for (int i = 0; i < lstObservers->count(); ++i) text += lstObservers->item(i)->text() + "\r\n";
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  c->setText(text);
}

void frmPlotObservations::mnuPrint_Click() {
  // The page is drawn anew: a value box that holds no number is named, as Apply names it.
  if (const FitValueFault f = ValueWithoutNumber()) {
    QLineEdit* const values[7] = {txtX, txtY, txtMajor, txtMinor, txtPA, txtStarSep, txtStarPA};
    RefuseBox(values[f.box], BoxFieldMessage(kParameterCaptions[f.box], Text(values[f.box]), f.fault) +
                                 "\nNothing was printed.");
    return;
  }
  // While printing_ is set, Plot draws the page on the shared printer; it is cleared again for the
  // screen.
  printing_ = true;
  Plot();
  printing_ = false;
}

void frmPlotObservations::mnuSave_Click() {
  FileRequest r;
  r.kind = FileRequest::Kind::Save;
  r.title = "Specify file to save graphic";
  r.filter = "BitMap file (*.bmp)|*.bmp";
  r.filterIndex = 1;
  r.pathMustExist = true;
  r.defaultSuffix = "bmp";
  r.confirmOverwrite = false;  // asked below, once the extension is in place
  // saveFolder_ holds the whole path last chosen, or nothing before a first choice; in that case
  // the program folder is offered.
  r.initialPath = saveFolder_.empty() ? ProgramFolder().string() : saveFolder_;
  const auto choice = Prompts().ChooseFile(r);
  // A cancelled dialog or an empty path does nothing.
  if (!choice || choice->path.empty()) return;
  std::filesystem::path path(choice->path);
  // Only a name with no extension gets .bmp; "plot.v2" stays as it is.
  if (path.extension().empty()) path += ".bmp";
  saveFolder_ = path.string();
  if (std::filesystem::exists(path)) {
    const Answer a = Prompts().Question(DisplayName(path) + " already exists.\nDo you want to replace it?",
                                        "Save graphic", Icon::Warning, Buttons::YesNo, Answer::No);
    // No is the default; any answer but Yes leaves the file alone.
    if (a != Answer::Yes) return;
  }
  std::string error;
  if (!SavePicture(path.string(), &error))
    Prompts().Message("The picture could not be saved to " + DisplayName(path) + ".\n" + error, "", Icon::Error);
}

bool frmPlotObservations::SavePicture(const std::string& path, std::string* error) {
  // The BMP is encoded in memory first, so nothing is written unless the encoding succeeds.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A missing picture and a failed BMP encoding both give this message.
  if (picPlot->Image().isNull() || !picPlot->Image().save(&buffer, "BMP")) {
    if (error) *error = "There is no picture to save.";
    return false;
  }
  return WriteFileAtomically(std::filesystem::path(path), std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                             error);
}

void frmPlotObservations::mnuHelp_Click() { ShowHelp(kHelpPlot); }

// Hides only; the window and its state remain for the next Show.
void frmPlotObservations::mnuExit_Click() { hide(); }

// ---- Historical events and their pictures ---------------------------------------------------

void frmPlotObservations::HistoricalEventChosen() {
  PlotBothStars();
  mnuAlign->setChecked(false);
  // Cloud paths cannot be switched for a historical event until NewReport or OpeningReport enables
  // the item again.
  mnuShowCloud->setEnabled(false);
  HScroll->setValue(10);
  VScroll->setValue(10);
}

bool frmPlotObservations::DrawHistoricalPicture(bool secondStar, bool starPaths) {
  // Shown first, so that every picture of a run has the size the laid-out window gives.
  if (isHidden()) Show();
  // Lets pending layout and resize events run before the picture's size is used.
  QCoreApplication::processEvents();
  {
    // Blocked, so recentring the scroll bars draws nothing before the reduction.
    const QSignalBlocker h(HScroll), v(VScroll);
    HScroll->setValue(10);
    VScroll->setValue(10);
  }
  // Both stars, with the second-star controls shown only when this picture is of a second star.
  SetStarOption(0);
  SetMultipleStarShown(secondStar);
  // The tick follows, so that an activation while the run goes on keeps the alignment.
  Align = secondStar;
  mnuAlign->setChecked(secondStar);
  StarPaths = starPaths;
  if (secondStar) MakeLabel();
  // InitialPlot reduces and draws with the option, alignment and star paths just set.
  InitialPlot(false);
  Plot();
  QCoreApplication::processEvents();
  // True only if this run's screen drawing succeeded.
  return pictureDrawn_;
}

void frmPlotObservations::HistoricalPicturesDone() {
  // After a run, the ticks show the alignment and star-path flags the last picture left.
  mnuAlign->setChecked(Align);
  mnuStarPath->setChecked(StarPaths);
}

// ---- Timing tools ----------------------------------------------------------------------------

FittedCentre frmPlotObservations::Centre() const { return FittedCentre{state_.CentreOffsetX, state_.CentreOffsetY}; }

void frmPlotObservations::mnuTimeBase_Click() {
  // Made on first use and kept; each call refills it from the current reduction.
  if (!timeOffsets_) timeOffsets_ = new frmRecordTimeOffsets(this);
  timeOffsets_->show();
  timeOffsets_->raise();
  GetOffsets();
}

void frmPlotObservations::GetOffsets() {
  if (!timeOffsets_) return;
  const TimeBaseOffsets offsets = tarven::GetOffsets(reduction_, Lines(), Centre());
  // The text is rebuilt from the current reduction, lines and fitted centre on each call.
  timeOffsets_->txtTimeOffset->setPlainText(QLatin1Text(TimeOffsetText(offsets)));
}

void frmPlotObservations::mnuClosestForMiss_Click() {
  // Made when missing, and given the record window so its correction writes into the report's
  // lines.
  if (!missTimes_) missTimes_ = new frmMissTimes(record_, this);
  missTimes_->show();
  missTimes_->raise();
  GetClosestTimes();
}

void frmPlotObservations::GetClosestTimes() {
  if (!missTimes_) return;
  const std::vector<std::string> lines = Lines();
  std::vector<ClosestTime> times = tarven::GetClosestTimes(reduction_, lines, Centre());
  // A reason is looked up only when no time was found.
  const std::string whyNone = times.empty() ? NoClosestTimesReason(reduction_, lines) : std::string();
  missTimes_->SetTimes(std::move(times), whyNone);
}

void frmPlotObservations::mnuListOffsets_Click() {
  if (!predictOffsets_) predictOffsets_ = new frmListPredictOffsets(this);
  // Filled before it is shown, unlike the other two timing windows.
  ListPredictionOffsets();
  predictOffsets_->show();
  predictOffsets_->raise();
}

void frmPlotObservations::ListPredictionOffsets() {
  if (!predictOffsets_) return;
  const std::vector<std::string> lines = Lines();
  const std::vector<PredictionOffset> offsets = tarven::ListPredictionOffsets(reduction_, lines, Centre());
  // The reason is passed only when there are no offsets; the window shows it in place of the text.
  predictOffsets_->SetOffsets(PredictionOffsetText(offsets, lines),
                              offsets.empty() ? NoPredictionOffsetsReason(reduction_, lines) : std::string());
}

}  // namespace tarven
