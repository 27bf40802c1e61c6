#pragma once
// The editor of the observatory-code file: lists the 1000 codes, lets the user change one
// code's longitude and geocentric constants (typed, or converted from a geodetic
// longitude, latitude and elevation) and saves the whole file. Modal; it closes through its
// two buttons (or the window system's close, as Exit), and each opening reads the file anew.
#include <QDialog>
#include <optional>
#include <string>
#include <QStringList>

#include "app/observatory_codes.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QAction;
class QPushButton;

namespace tarven {

class frmIAU : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 40025;

  explicit frmIAU(QWidget* parent = nullptr);

  QLabel* lblHeading;
  QListWidget* lstIAU;
  QGroupBox* fraEdit;
  QLineEdit* txtLongD;
  QLineEdit* txtLongM;
  QLineEdit* txtLongS;
  QLineEdit* txtLatD;
  QLineEdit* txtLatM;
  QLineEdit* txtLatS;
  QLineEdit* txtH;
  QPushButton* cmdConvert;
  QLineEdit* txtLong;
  QLineEdit* txtDxy;
  QLineEdit* txtDz;
  QPushButton* cmdUpdate;
  QPushButton* cmdCancel;
  QPushButton* cmdSave;
  QPushButton* cmdExit;
  QMenuBar* menuBar;
  QAction* mnuHelp;

  bool Editing() const { return editing_; }

 public slots:
  void lstIAU_Click();
  void lstIAU_DblClick();
  void cmdConvert_Click();
  void cmdUpdate_Click();
  void cmdCancel_Click();
  void cmdSave_Click();
  void cmdExit_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The window system's close: as Exit, also while a line is edited.
  void reject() override;

 private:
  // Puts the heading's text where the list draws the text of its lines.
  void AlignHeading();
  void Form_Load();
  void SetEditing(bool editing);
  // True when a line differs from what the file held at opening, or the line being edited
  // holds what was typed since its editing began and Update would make another line of it
  // than of the boxes as they began (a value typed back in another form asks nothing), or
  // would refuse it, or its geodetic boxes hold a site typed and not yet converted.
  bool Unsaved() const;
  // The texts of the geodetic boxes (longitude, latitude, elevation), without blanks around.
  QStringList GeodeticTexts() const;
  // The line Update would make of the boxes (longitude, Dxy, Dz) as they stand; none where
  // it would refuse them.
  std::optional<std::string> UpdatedLine() const;

  bool editing_ = false;
  // The boxes when the editing of a line began, and the line Update would have made of them.
  QStringList typedFrom_;
  std::optional<std::string> lineFrom_;
  // The geodetic boxes when the editing began or their site was last converted.
  QStringList geodeticFrom_;
  // The records as read on opening: a line left as it was made from its record saves that
  // record as it stood (ObservatoryRecordToSave).
  ObservatoryTable loaded_{};
};

}  // namespace tarven
