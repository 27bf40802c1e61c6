#pragma once
// The rebuild of the main element file from an ASTORB file: keeps the numbered objects of
// at least the minimum diameter and those on the list of asteroids always read. Modal,
// opened from the main window.
#include <string>

#include "elements/windows/conversion_window.h"

namespace tarven {

class frmAstorb : public ConversionWindow {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 40010;

  explicit frmAstorb(QWidget* parent = nullptr);

  QPushButton* cmdConvert;
  QAction* mnuHelp;

  // Converts the named ASTORB file into the main element file.
  RebuildResult convert(const std::string& FileName);

 public slots:
  void cmdConvert_Click();
};

// The progress bar's value for line `done` of `total`: four times the line while that is
// below the total (the numbered objects are about a quarter of the file), else 95 %.
int AstorbBarValue(int64_t done, int64_t total);

}  // namespace tarven
