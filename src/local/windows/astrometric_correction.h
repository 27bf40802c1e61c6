#pragma once
// The selection window's astrometric update commands: the correction run over the event
// file, which writes the offsets of the event's astrometry into its files, and the
// display of the path shift they give, which fills the window's offset boxes.
#include <string>

namespace tarven {

class frmSelectEvent;

// Asks for the astrometry pair and the event file, finds the first event of the pair's
// object and date (the other criteria switched off for the run and restored after it)
// and rewrites the offsets of both files from it. On success `astFile` is the path of
// the asteroid file; otherwise it is left as it was.
void ComputeCorrection(frmSelectEvent& window, std::string& astFile);

// Reads the pair of `fileName` (either file; empty: asks for it), selects the event by
// its number and date, writes the path shift and its uncertainty into the offset boxes
// and reports the uncertainties in kilometres.
void DisplayOffsets(frmSelectEvent& window, const std::string& fileName);

}  // namespace tarven
