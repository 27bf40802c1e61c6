#pragma once
// The one-off star list, as an editor (OneOffPickMode 0) and as the picker of the star for
// a one-off search (OneOffPickMode non-zero). Both are shown modally; the picker leaves the
// chosen star in the project's OneOff values, or sets AbortRequested when the user aborts.
#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "elements/one_off.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace tarven {

class frmOneOff : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 40175;

  // Builds the window and loads the list (the window's load step).
  explicit frmOneOff(QWidget* parent = nullptr);

  QListWidget* lstSpecial;
  QGroupBox* fraEdit;
  QLineEdit* txtIdentifier;
  QLineEdit* txtRH;
  QLineEdit* txtRM;
  QLineEdit* txtRS;
  QLineEdit* txtMuRA;
  QLineEdit* txtDD;
  QLineEdit* txtDM;
  QLineEdit* txtDS;
  QLineEdit* txtMuDec;
  QLineEdit* txtParallax;
  QLineEdit* txtMv;
  QLineEdit* txtMp;
  QPushButton* cmdOK;
  QPushButton* cmdReplace;
  QPushButton* cmdDelete;
  QGroupBox* fraCompute;
  QPushButton* cmdCompute;
  QPushButton* cmdAbort;
  QMenuBar* mnuBar;
  QAction* mnuSave;
  QAction* mnuHelp;
  QAction* mnuExit;

  // Shows the selected entry in the boxes (blanks when none is selected).
  void Decode();
  // The 80-column line of the boxes.
  std::string Encode() const;
  // True when the six coordinate boxes hold numbers.
  bool Validate() const;
  // True, after naming the identifier box (RefuseBox), when it holds a letter the list of one
  // byte a letter cannot store; `outcome` says what was not done.
  bool IdentifierRefused(const std::string& outcome);
  // True, after the box was refused naming it (RefuseBox), when a coordinate box holds no
  // number or a box what the list cannot hold (OneOffBoxesProblem): nothing is added or
  // replaced.
  bool BoxesRefused();
  // Sets the project's OneOff values from the selected entry.
  void DecodeToCoords();

  bool IsSaved() const { return saved_; }
  bool IsPicker() const { return picker_; }
  // The lines of the list, in list order.
  std::vector<std::string> Lines() const;

 public slots:
  void lstSpecial_Click();
  void cmdOK_Click();
  void cmdReplace_Click();
  void cmdDelete_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuExit_Click();
  void cmdCompute_Click();
  void cmdAbort_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  OneOffBoxes Boxes() const;
  // Takes the boxes as they stand as nothing typed (filled from the list, added, replaced).
  void KeepTyped();
  // The boxes hold what was typed since they were kept, and Add or Replace would refuse it or
  // make another line of it than of the boxes as they were kept (a value typed back in another
  // form of the same number, "03" for "3", asks nothing).
  bool TypedWork() const;
  void Finish();

  bool picker_ = false;
  // The picker's file is damaged: no star of it is handed to a search.
  std::string damage_;
  bool saved_ = false;
  // The lines as read or last saved (none while no file was): Exit asks only where Save
  // would write others.
  std::optional<std::vector<std::string>> savedLines_;
  bool finishing_ = false;
  std::vector<QLineEdit*> boxes_;
  // The boxes as they were last filled from the list or entered into it, and the line they
  // made then: anything typed since is not yet added or replaced.
  QStringList typedFrom_;
  std::string lineFrom_;
};

}  // namespace tarven
