#pragma once
// "Read Astrometry (or manually enter) and save in TARVEN format": positions of the
// asteroid and of the star of one event, typed or decoded from a file of observation
// lines in the 80-column format, reviewed, deleted and saved as the event's astrometry
// files. Modal, opened from the selection window; leaving only hides it, so its lists
// and boxes keep their contents for the next opening while the program runs.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "local/astrometry.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace tarven {

class UpDown;

class frmAstrometry : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 40250;

  // The window, created (hidden) at the first call.
  static frmAstrometry* Get();
  // The window while it exists.
  static frmAstrometry* Instance();
  // Discards the window (the program ends; tests start afresh).
  static void Unload();

  QMenuBar* menuBar;
  QMenu* mnuFile;
  QAction* mnuReadAstrometry;
  QAction* mnuReadExisting;
  QAction* mnuSave;
  QAction* mnuEditIAU;
  QAction* mnuHelp;
  QAction* mnuExit;
  QGroupBox* fraEvent;
  QLineEdit* txtAsteroid;
  QLineEdit* txtPPM;
  QLineEdit* txtYr;
  QLineEdit* txtMth;
  QLineEdit* txtDay;
  QGroupBox* fraSource;
  QRadioButton* optRead;
  QRadioButton* optManual;
  QListWidget* lstAstrometry;
  QListWidget* lstAsteroid;
  QListWidget* lstStar;
  QGroupBox* fraObservation;
  std::array<QLineEdit*, 12> txtRecord{};  // 1 to 11 (0 unused)
  QLabel* Label6;
  QLabel* Label7;
  QLineEdit* txtMoveLeft;
  UpDown* UpDownMove;
  QPushButton* cmdAcceptAsteroid;
  QPushButton* cmdAcceptStar;
  QPushButton* cmdSkip;
  QPushButton* cmdDeleteAsteroid;
  QPushButton* cmdDeleteStar;

  // The folder and base name of the files last read or saved, without extension.
  std::string AstrometryFileBase;

  // The lines of the input file as read (line ends included where the file had them).
  const std::vector<std::string>& InputLines() const { return inputLines_; }

  void DecodeRecord();
  void SetLockedFields();

 public slots:
  void mnuReadAstrometry_Click();
  void mnuReadExisting_Click();
  void mnuSave_Click();
  void mnuEditIAU_Click();
  void mnuExit_Click();
  void cmdAcceptAsteroid_Click();
  void cmdAcceptStar_Click();
  void cmdSkip_Click();
  void cmdDeleteAsteroid_Click();
  void cmdDeleteStar_Click();
  // Escape: leaves as the Exit command does.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit frmAstrometry(QWidget* parent = nullptr);
  void Form_Load();
  bool EventDateGiven();
  void LoadExistingFiles();
  void Accept(AstrometryKind kind);
  void Delete(QListWidget* list, const char* title);
  bool Save();
  // The questions of leaving; true when the window may go.
  bool Leave();
  void AddSorted(QListWidget* list, const std::string& line);
  std::vector<std::string> Lines(const QListWidget* list) const;

  std::vector<std::string> inputLines_;
  std::vector<std::string> deleted_;  // lines the user deleted since the lists were filled
};

}  // namespace tarven
