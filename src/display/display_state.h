#pragma once
// The display's shared state: the open event file, the current event and the values the
// selection window and the plot hand to the runs over the file.
#include <string>

#include "display/current_event.h"
#include "display/event_plot.h"
#include "display/event_reader.h"

namespace tarven {

struct DisplayState {
  EventFile Events;                  // the event file of the run in progress
  CurrentEvent Event;                // the current event
  float DefaultUncertainty = 0.7f;   // arcsec, from the setting "Uncertainty"
  float RequestedMagnification = 1;  // the plot magnification asked for
  float ErrorLimitFactor = 1;        // set by every path table
  std::string PlotAugment = "1.00";  // the plot's uncertainty augmentation factor
  bool AstrometryUnchanged = false;
  std::string AstFile, StrFile, XELFile;
  bool RunInProgress = false;        // a run owns the event file

  // The plot window's magnification and uncertainty indicator, and what the last plot
  // leaves for the other windows (the Moon, a planet's ring outlines).
  float PlotMagnification = 1;       // the window's own magnification
  bool UsePlotMagnification = false; // false: the one asked for in the selection window
  float UncertaintyX = 0, UncertaintyY = 0;  // the indicator's place, twips of the picture
  bool UncertaintyPlaced = false;    // the user placed it
  PlotMemory Plot;
};

DisplayState& Display();

}  // namespace tarven
