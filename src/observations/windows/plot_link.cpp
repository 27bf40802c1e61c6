/*
 * Creates the observation plot window for a record window and hands it back behind its
 * PlotWindowLink interface.
 */
#include "observations/windows/plot_link.h"

#include "reduction/windows/frmPlotObservations.h"

namespace tarven {

std::unique_ptr<PlotWindowLink> MakePlotWindow(frmRecordObservation& recordWindow) {
  return std::make_unique<frmPlotObservations>(recordWindow);
}

}  // namespace tarven
