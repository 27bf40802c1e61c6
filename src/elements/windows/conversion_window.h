#pragma once
// What the two rebuild windows of the main element file share: the minimum diameter, the
// list of asteroids always read (read from its file when the window opens and saved when
// it closes), the progress bar, and running a rebuild with progress while the window stays
// responsive. Closing the window, or Exit, during a run stops the run (the element file is
// then left as it was) before the window closes; a number typed into the Add box and not
// added is asked about before the window closes without it. A minimum diameter or a number
// to add that cannot be taken is refused naming it (RefuseBox), its text kept.
#include <QDialog>
#include <functional>

#include "elements/element_rebuild.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace tarven {

class ConversionWindow : public QDialog {
  Q_OBJECT
 public:
  QLineEdit* txtDia;
  QLabel* lblDia;
  QGroupBox* fraSpecial;
  QLineEdit* txtAddAsteroid;
  QPushButton* cmdAdd;
  QListWidget* lstAsteroids;
  QPushButton* cmdDelete;
  QProgressBar* pbarAstorb;
  QPushButton* cmdExit;
  QMenuBar* menuBar;

  bool Running() const { return running_; }
  // The entries of the always-read list, in list order.
  std::vector<std::string> ListEntries() const;

 public slots:
  void cmdAdd_Click();
  void cmdDelete_Click();
  void cmdExit_Click();

 protected:
  explicit ConversionWindow(QWidget* parent);
  // Builds the minimum-diameter row and the frame of the always-read list into `parent`.
  QWidget* BuildListControls(QWidget* parent);
  // Reads the list file into the list (after the controls are built).
  void LoadList();

  // Runs `work` with the progress bar shown and the commands disabled, then shows its
  // message. `steps` turns the run's progress into the bar's value and range.
  RebuildResult Run(const std::function<RebuildResult(const RebuildProgress&)>& work,
                    const std::function<int(int64_t done, int64_t total)>& barValue = {});
  // The minimum diameter of txtDia, or nullopt after the message (checked before a
  // conversion asks for its files, and again when it runs).
  std::optional<int> Minimum();

  // Commands disabled while a run goes on.
  std::vector<QWidget*> commands_;

  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SaveList();

  bool running_ = false;
  bool stopRequested_ = false;
  bool closeAfterRun_ = false;
};

}  // namespace tarven
