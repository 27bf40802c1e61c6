#pragma once
// "Orbits of satellites": a planet with its moons and their orbits as seen from the Earth
// at a chosen universal time, with the track of an event's star; animated over a span of
// days, enlarged with a slider, printed, copied and saved. Opened from the plot window for
// an event of a planet or of a moon, or used on its own. One at a time.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "display/moon_orbits.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;

namespace tarven {

class EventPlotPicture;
class UpDown;

class frmSatelliteOrbits : public QWidget {
  Q_OBJECT
 public:
  explicit frmSatelliteOrbits(QWidget* parent = nullptr);
  ~frmSatelliteOrbits() override;

  // The window while it is loaded, or nullptr.
  static frmSatelliteOrbits* Instance();
  // The window, loaded (hidden) when it is not.
  static frmSatelliteOrbits* Get();

  // The inputs other windows write; they outlive the window. The event reader hands over
  // the star (J2000, radians) of every event it decodes; the plot window's moons command
  // sets the event's time (Julian day, UT) before InitialisePlotObject.
  static double RAStar, DecStar, PlotDate;

  QMenuBar* menuBar;
  QLineEdit* txtYear;
  QLineEdit* txtMonth;
  QLineEdit* txtDay;
  QLineEdit* txtHour;
  UpDown* updYear;
  UpDown* updMonth;
  UpDown* updDay;
  UpDown* updHour;
  QGroupBox* fraAnimation;
  QLineEdit* txtDuration;
  QLineEdit* txtInterval;
  QCheckBox* chkShowMoons;
  QCheckBox* chkShowOrbits;
  QCheckBox* chkLabelMoons;
  QCheckBox* chkMajorOnly;
  QPushButton* cmdPlot;
  QPushButton* cmdStop;
  QSlider* Slider;
  EventPlotPicture* picOrbits;

  QMenu* mnuSatellite;
  QAction* mnuPlanet[10] = {};  // by planet number; there is no item 3 (nor 0)
  QMenu* mnuColour;
  QAction* mnuPlotColour;
  QAction* mnuPlotBW;
  QAction* mnuPrintColour;
  QAction* mnuPrintBW;
  QMenu* mnuWith;
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnusave;
  QAction* mnuSelectPrinter;
  QAction* mnuHelp;
  QAction* mnuExit;

  static constexpr int kHelpTopic = 40055;

  // State, for the plot window and for tests.
  int16_t CurrentPlanet() const { return currentPlanet_; }
  float Magnification() const { return magnification_; }
  bool StarTrackSet() const { return starTrackSet_; }
  bool RedrawOnResize() const { return redrawOnResize_; }
  bool Drawing() const { return runDepth_ > 0; }
  const StarTrack& Track() const { return track_; }
  // The Julian days (UT) of the frames the last run drew, and what its last frame drew.
  const std::vector<double>& LastFrames() const { return lastFrames_; }
  const MoonsFrameResult& LastFrame() const { return lastFrame_; }

  // What a drawing run was asked for: Draw, Print and the plot window's moons command ask
  // it of the date boxes; a planet chosen, the magnification or the screen colours changed
  // draw what the boxes give; a resize repeats the last drawing.
  enum class Asked { Boxes, Command, Resize };

 public slots:
  // Chooses the planet (1, 2, 4 .. 9) and draws it once the window has loaded.
  void mnuPlanet_Click(int16_t index);
  // A drawing run: on the picture with its animation, or one frame on the printer.
  void PlotOrbits(bool printFlag, Asked asked = Asked::Boxes);
  // The star's track about the planet from RAStar, DecStar and PlotDate.
  void InitialisePlotObject(int16_t planet);
  void cmdPlot_Click();
  void cmdStop_Click();
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuSelectPrinter_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Form_Load();
  void EnablePrint();
  void SliderChanged(int value);
  void Spin(QLineEdit* box, int step, int low, int high);
  // Whether a run asked as `asked` draws, the date and animation boxes as a drawing reads
  // them (CheckMoonsBoxes): while no date has been typed (the year, month and day boxes
  // blank) a command draws as the load step does, empty boxes as 0, and only Draw and Print
  // refuse the empty boxes; a box that would be read as another date or animation is
  // refused (RefuseBox), but a resize, which asked nothing of the boxes, then leaves the
  // picture as it is without a word.
  bool MayDraw(Asked asked);
  MoonsFrameRequest Request(bool printFlag) const;
  void DrawOnPicture(const MoonsFrameRequest& request);
  void DrawOnPrinter(const MoonsFrameRequest& request);

  int16_t currentPlanet_ = 4;
  float semiDiameter_ = 0, flattening_ = 0, sizeFactor_ = 2;
  std::vector<float> rings_;
  float magnification_ = 2.55f;
  bool stopRequested_ = false;
  bool formLoaded_ = false;
  bool starTrackSet_ = false;
  bool redrawOnResize_ = false;
  StarTrack track_;
  int runDepth_ = 0;
  bool closePending_ = false;
  std::vector<double> lastFrames_;
  MoonsFrameResult lastFrame_;
};

}  // namespace tarven
