#pragma once
// The Delta T editor: lists, edits and saves the tables DeltaT.dat (Delta T by year) and
// DeltaTA.dat (TAI - UTC and dUT1 from leap-second dates) of the program folder, from
// which the positional astronomy component takes Delta T. Modal, opened from the main
// window's menu.
#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace tarven {

class frmDeltaT : public QDialog {
  Q_OBJECT
 public:
  explicit frmDeltaT(QWidget* parent = nullptr);

  // Left half: Delta T by year.
  QListWidget* lstDT;
  QGroupBox* fraEditDT;
  QLineEdit* txtYearDT;
  QLineEdit* txtDT;
  QPushButton* cmdOKDT;
  QPushButton* cmdCancelDT;
  QPushButton* cmdAddDT;
  QPushButton* cmdEditDT;
  QPushButton* cmdDeleteDT;
  // Right half: TAI - UTC and dUT1.
  QListWidget* lstDTA;
  QGroupBox* fraEditDTA;
  QLineEdit* txtYearDTA;
  QLineEdit* txtDTA;
  QLineEdit* txtdUT1;
  QPushButton* cmdOKDTA;
  QPushButton* cmdCancelDTA;
  QPushButton* cmdAddDTA;
  QPushButton* cmdEditDTA;
  QPushButton* cmdDeleteDTA;

  QMenuBar* menuBar;
  QAction* mnuSave;
  QAction* mnuHelp;
  QAction* mnuExit;

  // True after opening and after Save; false after an OK or a Delete.
  bool Saved() const { return saved_; }

  static constexpr int kHelpTopic = 40150;

 public slots:
  void cmdAddDT_Click();
  void cmdEditDT_Click();
  void cmdDeleteDT_Click();
  void cmdOKDT_Click();
  void cmdCancelDT_Click();
  void cmdAddDTA_Click();
  void cmdEditDTA_Click();
  void cmdDeleteDTA_Click();
  void cmdOKDTA_Click();
  void cmdCancelDTA_Click();
  void lstDT_Click();
  void lstDTA_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  enum class Side { DT, DTA };
  enum class Mode { None, Add, Edit };

  void Form_Load();
  void StartEditing(Side side, Mode mode);
  void FinishEditing(Side side);
  void DeleteSelected(Side side);
  void ShowSelectedDT();
  void ShowSelectedDTA();
  void SelectLine(QListWidget* list, int row);
  void FilterKeys();
  // False, after the box was refused naming it (RefuseBox), when `fault` is not "".
  bool CheckBox(QLineEdit* box, const char* name, const std::string& fault);
  // False, with a message, when Add would give the list a second line of `year`.
  bool YearIsNew(QListWidget* list, const std::string& year, const char* side);

  // The line OK would put into the list from the boxes of the side's entry frame; none
  // where OK would refuse them (the year already in the table aside).
  std::optional<std::string> EditedLine(Side side) const;
  // True when Save would write tables other than those read or last saved (an entry
  // confirmed unchanged changes nothing), or an entry being added or edited holds what was
  // typed since its editing began (not yet confirmed with OK) and OK would refuse it or make
  // another line of it than of the boxes as they began (a year typed with ".0", a dUT1 with
  // another decimal 0, asks nothing).
  bool Unsaved() const;

  bool saved_ = true;
  // The lines of the two tables as read or last saved.
  std::vector<std::string> savedDT_, savedDTA_;
  Mode mode_ = Mode::None;
  bool exitConfirmed_ = false;
  // The entry frame being edited and its boxes when the editing began.
  QGroupBox* editedFrame_ = nullptr;
  QStringList typedFrom_;
  std::optional<std::string> lineFrom_;  // EditedLine() when the editing began
};

}  // namespace tarven
