#pragma once
// The main window's surroundings for window tests: a decimal point and a comma between
// thousands, a 1280 x 1024 screen, a printer (unless told otherwise) and no check for a
// second copy of the program running.
#include <QSize>

#include "app/windows/frmMain.h"

namespace tarven::testing {

inline MainEnvironment QuietEnvironment(bool printerInstalled = true) {
  MainEnvironment env;
  env.decimalSeparator = ".";
  env.thousandsSeparator = ",";
  env.screenSize = QSize(1280, 1024);
  env.printerInstalled = printerInstalled;
  env.singleInstance = false;
  return env;
}

}  // namespace tarven::testing
