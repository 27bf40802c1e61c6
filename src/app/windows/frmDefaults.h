#pragma once
// The settings editor: sixteen tabs, one group of settings of tarven.ini each. Modal; it
// opens on the tab the opener set in the project's DefaultsTab (3, the asteroid tab, from
// the main menu; the chosen planet's tab from the search window), reads every field from
// the settings file (as Latin-1; a value longer than its box is named), and on Save
// writes every field that was changed or that the file lacks, so that a key left alone
// keeps its text. Exit closes it without saving.
// The settings operations themselves (GetINIValue, PutINIValue) are in app/settings.h.
#include <QDialog>
#include <array>
#include <vector>

#include "app/settings.h"
#include "components/site_coordinates.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QRadioButton;
class QTabWidget;

namespace tarven {

class frmDefaults : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Edit default values used by TARVEN";
  // A value longer than this does not read back whole from the settings file.
  static constexpr int kLongestValue = 126;

  explicit frmDefaults(QWidget* parent = nullptr);

  QMenuBar* menuBar;
  QAction* mnuSave;
  QAction* mnuHelp;
  QAction* mnuExit;
  QTabWidget* SSTab1;

  // Tab 0: graze travel distances.
  QLineEdit* txtTravelFaint;
  QLineEdit* txtTravelMedium;
  QLineEdit* txtTravelBright;
  // Tab 1: CD-ROM drive.
  QComboBox* cmbDrive;
  // Tab 2: addresses on the report.
  QLineEdit* txtPlace;
  QLineEdit* txtAddress;
  QLineEdit* txtEMailAddress;
  QLineEdit* txtRepresentative;
  QLineEdit* txtReportedTo;
  QLineEdit* txtTelescope;
  QLineEdit* txtObserver;
  QLineEdit* txtCentury;
  QLineEdit* txtDatum;
  // Tab 3: asteroidal occultations.
  QLineEdit* txtAsteroidLongitude;
  QLineEdit* txtAsteroidLatitude;
  QLineEdit* txtDistance;
  QLineEdit* txtAsteroidDuration;
  QLineEdit* txtDiameter;
  QLineEdit* txtAsteroidMagDrop;
  QLineEdit* txtUncertainty;
  QCheckBox* chkErrorEllipse;
  QCheckBox* chkSites;
  QCheckBox* chkDistance;
  QCheckBox* chkMagnitude;
  QCheckBox* chkDuration;
  QCheckBox* chkDiameter;
  QCheckBox* chkTransNeptune;
  // Tabs 4-11: planets.
  QLineEdit* txtMercuryLimit;
  QLineEdit* txtVenusLimit;
  QLineEdit* txtMarsLimit;
  QLineEdit* txtJupiterLimit;
  QLineEdit* txtSaturnLimit;
  QLineEdit* txtUranusLimit;
  QLineEdit* txtNeptuneLimit;
  QLineEdit* txtPlutoLimit;
  std::vector<QCheckBox*> chkMars;
  std::vector<QCheckBox*> chkJupiter;
  std::vector<QCheckBox*> chkSaturn;
  std::vector<QCheckBox*> chkUranus;
  std::vector<QCheckBox*> chkNeptune;
  QCheckBox* chkPluto;
  // Tab 12: observer's coordinates.
  QLineEdit* txtLongitude;
  QLineEdit* txtLatitude;
  QLineEdit* txtTimeZone;
  // Tab 13: e-mail recipients.
  std::array<QLineEdit*, 7> txtName;
  std::array<QLineEdit*, 7> txtEMail;
  // Tab 14: colours.
  std::array<QRadioButton*, 2> optColourPlot;
  std::array<QRadioButton*, 2> optColourPrint;
  // Tab 15: folder of astrometry files.
  QGroupBox* fraAstrometry;
  QComboBox* DriveBox;
  QListWidget* DirectoryBox;
  QLineEdit* txtDrive;

  // The folder the folder list shows.
  QString DirectoryPath() const { return directory_; }
  // Shows `path` in the folder list (false, with the list unchanged, when it is not a
  // folder).
  bool SetDirectoryPath(const QString& path);

  // The help topic of a tab.
  static int HelpTopicOfTab(int tab);

 public slots:
  void mnuSave_Click();
  void mnuExit_Click();
  void DriveBox_Change();
  void DirectoryBox_Change();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The window system's close: as Exit.
  void reject() override;

 private:
  void Form_Load();
  void WatchKeys();
  // The four boxes of a site (asteroid predictions, ephemerides) with their keys.
  struct SiteBox {
    QLineEdit* box;
    const char* name;  // as the message names the box
    const char* section;
    const char* key;
    SiteCoordinate which;
  };
  std::vector<SiteBox> SiteBoxes() const;
  // The boxes of the other values that are numbers, with what each can mean: blank (each
  // reader has its rule for an empty value) or one number from `lo` to `hi`.
  struct NumberBox {
    QLineEdit* box;
    double lo, hi;
  };
  std::vector<NumberBox> NumberBoxes() const;
  // The magnitude limit boxes of the planets, Mercury to Pluto.
  std::array<QLineEdit*, 8> LimitBoxes() const;
  // Every value Save writes, in its order, as the boxes hold them now.
  std::vector<IniEntry> Entries() const;

  QString directory_;
  // The values as the window showed them on opening (or last saved them): a key left as
  // it was keeps the file's text (EntriesToSave).
  std::vector<IniEntry> shown_;
};

}  // namespace tarven
