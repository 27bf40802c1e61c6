#pragma once
// The element file editor: browses and edits the element file the project's AsteroidFile
// names (the main file or the user file). On the user file it also copies objects from the
// main file, deletes objects, sorts the file by number and imports one object from an
// element update file ("*.oel"). Modal; the opener sets AsteroidFile before creating it,
// and the window caption and the caption of fraControl after.
#include <QDialog>
#include <QSize>
#include <QStringList>
#include <optional>
#include <string>

#include "elements/element_editor.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QAction;
class QPushButton;

namespace tarven {

class frmAsteroids : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 40011;
  enum class Mode { Browsing, Editing, Adding, MarkingCopy, MarkingDelete };

  explicit frmAsteroids(QWidget* parent = nullptr);

  QListWidget* lstAsteroids;
  QGroupBox* fraEdit;
  QLineEdit* txtName;
  QLineEdit* txtEquinox;
  QLineEdit* txtYear;
  QLineEdit* txtMonth;
  QLineEdit* txtDay;
  QLineEdit* txtMA;
  QLineEdit* txtPeri;
  QLineEdit* txtNode;
  QLineEdit* txtI;
  QLineEdit* txtE;
  QLineEdit* txtA;
  QLineEdit* txtQ;
  QLineEdit* txtDia;
  QLineEdit* txtH;
  QLineEdit* txtG;
  QLineEdit* txtLogR;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QGroupBox* fraControl;
  QPushButton* cmdEdit;
  QPushButton* cmdAdd;
  QPushButton* cmdImport;
  QPushButton* cmdImportUpdate;
  QPushButton* cmdSort;
  QPushButton* cmdDelete;
  QPushButton* cmdExit;
  QGroupBox* fraAddAsteroid;
  QListWidget* lstAsteroidList;
  QPushButton* cmdCopyAsteroids;
  QMenuBar* menuBar;
  QAction* mnuHelp;

  Mode CurrentMode() const { return mode_; }
  // The element file the window edits, relative to the program folder.
  const std::string& FileName() const { return file_; }

  // Shows record RecNum (from 1) of the file in the boxes.
  void DecodeRecord(int64_t RecNum);
  // Builds a record from the boxes and writes it as record RecNum (count + 1 appends);
  // false, after a message, when the file could not be changed.
  bool EncodeRecord(int64_t RecNum);

 public slots:
  void lstAsteroids_Click();
  void cmdEdit_Click();
  void cmdAdd_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdImport_Click();
  void cmdDelete_Click();
  void cmdCopyAsteroids_Click();
  void cmdSort_Click();
  void cmdImportUpdate_Click();
  void cmdExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape and the close box: an object being edited or added whose boxes were typed in is
  // not dropped without a question.
  void reject() override;

 private:
  // Loads the list from the file and selects `select` (from 1; the first entry when 0).
  void LoadList(int64_t select = 0);
  void SetMode(Mode mode);
  void StartMarking(Mode mode);
  bool IsMainFile() const;
  fs::path FilePath() const;
  ElementBoxes Boxes() const;
  void ShowBoxes(const ElementBoxes& boxes);
  void Report(const ElementFileChange& change);
  // True while an object is edited or added and OK would now write another record than it
  // would have written as the editing began (a value typed back to the one shown is no
  // work to lose), or the boxes hold something typed that OK would refuse.
  bool TypedWork() const;

  std::string file_;
  // The record the boxes were last filled from.
  std::optional<ElementRecord> shown_;
  int64_t count_ = 0;
  Mode mode_ = Mode::Browsing;
  // The boxes when the editing or adding began.
  QStringList typedFrom_;
  ElementBoxes boxesFrom_;
  // The window's size when a marking mode began: the window may grow for the marking list
  // and takes this size again when the mode ends.
  QSize sizeBeforeMarking_;
};

}  // namespace tarven
