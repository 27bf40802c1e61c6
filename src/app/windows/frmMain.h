#pragma once
// The main window: runs the start-up sequence, launches the work windows and the
// editors, and asks before the program ends.
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <optional>

#include "app/startup.h"

class QAction;
class QMenu;
class QPushButton;

namespace tarven {

class SingleInstance;
class frmSplash;

// What the start-up checks read of the system; each may be given by a test instead.
struct MainEnvironment {
  std::optional<QString> decimalSeparator;
  std::optional<QString> thousandsSeparator;
  std::optional<QSize> screenSize;
  std::optional<bool> printerInstalled;
  bool singleInstance = true;
};

class frmMain : public QMainWindow, public StartupHost {
  Q_OBJECT
 public:
  using Environment = MainEnvironment;

  explicit frmMain(Environment env = {}, QWidget* parent = nullptr);
  ~frmMain() override;

  // Runs the start-up sequence with the command line (the text after the program name).
  StartupOutcome Form_Load(const QString& commandLine);

  QPushButton* cmdSearch;
  QPushButton* cmdDisplay;
  QPushButton* cmdRecord;

  QMenu* mnuMaintenance;
  QAction* mnuEditMultiLoc;
  QAction* mnuEditOneOff;
  QAction* mnuEditDeltaT;
  QAction* mnuEditINI;
  QAction* mnuEditIAU;
  QAction* mnuPlanets;
  QAction* mnuTycho2;
  QMenu* mnuUpdate;
  QAction* mnuEditMainElements;
  QAction* mnuEditUserElements;
  QAction* mnuAstorbConvert;
  QAction* mnuIAA;
  QMenu* mnuHelp0;
  QAction* mnuHelp;
  QAction* mnuContents;
  QAction* mnuFirstTime;
  QAction* mnuAutoUpdate;
  QAction* mnuHelpTechnical;
  QAction* mnuHelpAbout;
  QAction* mnuExit;

 signals:
  // The user confirmed the exit and every other window closed: the program ends.
  void programEnded();
  // A second copy of the program asked this one to come to the front.
  void activatedByAnotherCopy();

 public slots:
  void cmdSearch_Click();
  void cmdDisplay_Click();
  void cmdRecord_Click();
  void mnuEditMultiLoc_Click();
  void mnuEditOneOff_Click();
  void mnuEditDeltaT_Click();
  void mnuEditINI_Click();
  void mnuEditIAU_Click();
  void mnuPlanets_Click();
  void mnuTycho2_Click();
  void mnuEditMainElements_Click();
  void mnuEditUserElements_Click();
  void mnuAstorbConvert_Click();
  void mnuIAA_Click();
  void mnuHelpAbout_Click();
  void BringToFront();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // StartupHost
  bool HandOverToRunningCopy() override;
  void ShowSplash() override;
  void CloseSplash() override;
  void RegionalSeparators(std::string* decimalSeparator, std::string* thousandsSeparator) override;
  void ScreenSize(int* width, int* height) override;
  bool PrinterInstalled() override;
  void SetPrinterFont() override;
  void RestorePrinterFont() override;
  void SetTycho2MenuEnabled(bool enabled) override;
  void RunAppulseSearch() override;
  bool RunAutoPredict(std::string_view commandLine) override;
  void OpenEphemeris() override;
  void CloseEphemeris() override;
  bool CloseOtherWindows() override;
  void ReleaseComponents() override;

 private:
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, void (frmMain::*slot)());
  void EditElements(const char* file, const QString& caption, const QString& frameCaption);

  Environment env_;
  SingleInstance* instance_ = nullptr;
  QPointer<frmSplash> splash_;
  QFont savedPrinterFont_;
  bool centred_ = false;
};

}  // namespace tarven
