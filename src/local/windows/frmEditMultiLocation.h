#pragma once
// "Edit sites for  Multi-Location predictions ": opens a MultiLoc site list of the
// asteroid folder, adds, edits, deletes, sorts and reformats its sites, and saves it (also
// under a new extension). Modeless; one at a time.
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "local/site_list.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tarven {

class frmEditMultiLocation : public QWidget {
  Q_OBJECT
 public:
  explicit frmEditMultiLocation(QWidget* parent = nullptr);
  ~frmEditMultiLocation() override;

  static frmEditMultiLocation* Instance();
  // Shows the editor (loading it when needed), modeless.
  static frmEditMultiLocation* ShowModeless();

  QListWidget* lstCities;
  QGroupBox* fraEdit;
  QLineEdit* txtCityName;
  QLineEdit* txtLongitude;
  QLineEdit* txtLongMin;
  QLineEdit* txtLatitude;
  QLineEdit* txtLatMin;
  QLineEdit* txtAlt;
  QLineEdit* txtTimeZone;
  QCheckBox* chkSummerTime;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QGroupBox* fraControl;
  QPushButton* cmdAdd;
  QPushButton* cmdEdit;
  QPushButton* cmdSortByName;
  QPushButton* cmdSortByLongitude;
  QPushButton* cmdReformatAll;
  QPushButton* cmdDelete;
  QMenuBar* menuBar;
  QMenu* mnuMultiLoc;
  std::vector<QAction*> mnuFile;
  QMenu* mnuMainSave;
  QAction* mnuSave;
  QAction* mnuSaveAs;
  QAction* mnuHelp;
  QAction* mnuExit;

  static constexpr int kHelpTopic = 40226;

  std::string SiteFileName;  // the list being edited (name in the asteroid folder)
  bool SitesChanged = false;
  bool EditExisting = false;

  // The lines of the list as stored.
  std::vector<std::string> Lines() const;

  void SetFileNameMenu();
  void DecodeRecord();
  void Decode(const std::string& record);
  std::string MakeRecord() const;
  void Sort(bool byLongitude);

 public slots:
  void mnuFile_Click(const std::string& name);
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void mnuHelp_Click();
  void mnuExit_Click();
  void cmdAdd_Click();
  void cmdEdit_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdDelete_Click();
  void cmdReformatAll_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  SiteFields Fields() const;  // the detail boxes
  void StartEditing(bool existing);
  void SetLines(const std::vector<std::string>& lines, int selected);
  bool Save(const std::string& name);
  // True while a site is added or edited and OK would now store another line than it
  // would have stored as the editing began (a value typed back is no work to lose), or
  // the boxes hold something typed that OK would refuse.
  bool TypedWork() const;
  bool ConfirmLosingChanges(const char* question);
  void UpdateCommands();

  bool exitConfirmed_ = false;
  // The line the boxes were last filled from: a field left as it showed keeps its columns.
  std::optional<std::string> shown_;
  // The boxes when the adding or editing began, and the line they made then.
  QStringList typedFrom_;
  std::string recordFrom_;
  // The lines as the list was opened or last saved: Save with these lines would change
  // nothing, so dropping them asks nothing.
  std::vector<std::string> savedLines_;
};

}  // namespace tarven
