#pragma once
// The planet coordinate window: shows which blocks of planet coordinates (the files the
// integration of asteroid orbits reads) exist, and generates a block on request. Opened
// modelessly from the main window's menu and by the observation record window when an
// event's date is not covered; one window at a time, which looks at the folder again each
// time it is shown or asked for.
#include <QColor>
#include <QWidget>
#include <array>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;

namespace tarven {

class frmPlanetCoords : public QWidget {
  Q_OBJECT
 public:
  explicit frmPlanetCoords(QWidget* parent = nullptr);

  // Shows the window (creating it when none is open) and brings it to the front.
  static frmPlanetCoords* ShowModeless(QWidget* parent = nullptr);
  // The open window, or nullptr.
  static frmPlanetCoords* Current();

  QLabel* Label1;    // the explanation
  QLabel* lblRange;  // the dates covered by the files present
  QLabel* Label2;    // "Click to generate ..."
  std::array<QPushButton*, 10> cmd241;  // blocks 239 to 248
  QMenuBar* menuBar;
  QAction* mnuHelp;

  // Back colours of the buttons.
  static constexpr QColor kMissing{240, 150, 150};  // red: no file
  static constexpr QColor kValid{150, 240, 150};    // green: a complete, valid file
  static constexpr QColor kInvalid{250, 250, 50};   // yellow: a file that is not valid
  QColor BackColour(int index) const;

  static constexpr int kHelpTopic = 40210;
  // The range label when no coordinate file is present.
  static constexpr const char* kNoFiles = "No planet coordinate files are present";

 public slots:
  // Rescans the folder: the range and the buttons' captions and colours.
  void Refresh();
  void cmd241_Click(int index);
  void mnuHelp_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::array<QColor, 10> colours_;
};

}  // namespace tarven
