#pragma once
// The rebuild of the main element file from the element files of the Institute of Applied
// Astronomy (ELEM01.TXT ...), with the file of diameters it keeps from an ASTORB file and a
// view of that file. Shown without blocking the main window.
#include <string>
#include <vector>

#include "elements/windows/conversion_window.h"

namespace tarven {

class frmIAAelements : public ConversionWindow {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 40012;
  static constexpr int kDiametersHelpTopic = 40014;
  static constexpr int kDiameterListHelpTopic = 40016;

  explicit frmIAAelements(QWidget* parent = nullptr);
  // Shows the window (creating it when none is open) and brings it to the front.
  static frmIAAelements* ShowModeless(QWidget* parent = nullptr);

  QGroupBox* Frame1;
  QWidget* Frame2;
  QPushButton* cmdConvert;
  QPushButton* cmdExtractAstorbDiameters;
  QListWidget* lstDiameters;
  QPushButton* cmdQuitList;
  QAction* mnuViewDiams;
  QAction* mnuHelpDia;
  QAction* mnuHelp;

  // Set by cmdConvert_Click, read by convert.
  std::string IAAFolder;
  std::vector<fs::path> IAAFiles;

  RebuildResult convert();
  RebuildResult ExtractDiameters(const std::string& FileName);

 public slots:
  void cmdConvert_Click();
  void cmdExtractAstorbDiameters_Click();
  void mnuViewDiams_Click();
  void cmdQuitList_Click();
  void mnuHelpDia_Click();
};

}  // namespace tarven
