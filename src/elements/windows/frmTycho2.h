#pragma once
// "Coordinates from Tycho-2 Catalogue": stars looked up by Hipparcos number, Tycho-2
// identifier (one star or a whole region), position or UCAC2 number, listed in fixed
// columns (sexagesimal or decimal), sorted, copied, printed or appended to a file, and
// charted. Modeless, opened from the main window; one at a time.
#include <QWidget>
#include <string>
#include <vector>

#include "elements/catalogue_lookup.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tarven {

class frmTycho2 : public QWidget {
  Q_OBJECT
 public:
  explicit frmTycho2(QWidget* parent = nullptr);
  ~frmTycho2() override;

  // The window while it exists; ShowModeless opens it or brings it forward.
  static frmTycho2* Instance();
  static frmTycho2* ShowModeless();

  static constexpr int kHelpTopic = 40400;
  static constexpr int kPlutoHelpTopic = 40405;

  QRadioButton* optCat[4];
  QGroupBox* fraCat[4];
  QLineEdit* txtHipparcos;
  QLineEdit* txtZone;
  QLineEdit* txtNum;
  QLineEdit* txtRAh;
  QLineEdit* txtRAm;
  QLineEdit* txtRAs;
  QLineEdit* txtDecD;
  QLineEdit* txtDecM;
  QCheckBox* chkPluto;
  QLineEdit* txtUCAC;
  QPushButton* cmdGetCoords;
  QPlainTextEdit* txtTycho2;
  QMenuBar* menuBar;
  QAction* mnuPlot;
  QMenu* mnuFormatMenu;
  QAction* mnuFormat[2];
  QMenu* mnuWith;
  QAction* mnuSort[2];
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QMenu* mnuHelpMenu;
  QAction* mnuHelp;
  QAction* mnuHelpPluto;
  QAction* mnuExit;

  // The whole listing (header and lines) behind the text box.
  const std::string& ListingText() const { return listingText_; }
  // The centre of the chart: the last star found, radians.
  double CentreRA() const { return centreRA_; }
  double CentreDec() const { return centreDec_; }

 public slots:
  void cmdGetCoords_Click();
  void optCat_Click();
  void chkPluto_Click();
  void mnuFormat_Click();
  void mnusort_Click(int index);
  void mnuPlot_Click();
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Kind { None, Hipparcos, Tycho2, Region, UCAC2 };
  ListingFormat Format() const;
  RegionQuery Region() const;
  // The box a lookup refused, named in its message: a warning, then the box gets the focus.
  void Refuse(const CatalogueLookup& refused);
  // Shows the stars of a lookup (sorted by right ascension when `sorted`).
  void List(const std::vector<StarRecord>& stars, bool sorted);
  void ShowListing();
  void ShowNotFound(const std::string& why);

  std::string listingText_;
  std::vector<std::string> listingLines_;
  std::vector<StarRecord> lastStars_;
  Kind lastKind_ = Kind::None;
  double centreRA_ = 0, centreDec_ = 0;
  bool centreSet_ = false;
  bool sexagesimal_ = true;
};

}  // namespace tarven
