#pragma once
// What the record window asks of the observation plot window, which opens and closes
// with it: the fit controls of "Find best-fit", the reference time of the last
// reduction, the reduction for the sort by distance, and the few controls the record
// window's commands set.
//
// MakePlotWindow gives the observation plot window (frmPlotObservations). It writes
// `frmRecordObservation::NumberOfChords`, `GeocentricX`, `GeocentricY` and
// `Project().FitSigma` when it reduces, draws and fits; a decoded report's stored
// uncertainties, reference time and chord count stand until then.
#include <memory>
#include <string>
#include <vector>

#include "observations/report_header.h"

namespace tarven {

class frmRecordObservation;

class PlotWindowLink {
 public:
  virtual ~PlotWindowLink() = default;

  // The fit controls (txtX ... cmbFitQ, optStar, fraMultipleStar).
  virtual FitControls Fit() const = 0;
  virtual void SetFit(const FitControls& fit) = 0;
  // Reference time of the geocentric values (PlotGeocentricT), UT hours.
  virtual double PlotGeocentricT() const = 0;

  // A new report: "Plot both stars" chosen, the second-star frame hidden and its two adjust
  // boxes cleared, "Align" unticked, "Show paths - star not seen" enabled, both scroll
  // bars at 10.
  virtual void NewReport() = 0;
  // A report file is being opened: "Plot both stars", the second-star frame hidden,
  // "Align" unticked, "Show paths - star not seen" enabled.
  virtual void OpeningReport() = 0;
  // The report holds an event of the second star: the second-star frame is shown.
  virtual void ShowMultipleStar() = 0;
  // After Save As: "Plot both stars" chosen and the second-star frame hidden.
  virtual void PlotBothStars() = 0;
  // The record window decoded a report's header lines (empty texts for a report of the
  // oldest layout, which carries no fit).
  virtual void ReportDecoded(const std::string& header1, const std::string& header2, const std::string& header3) = 0;

  // An event of the historical file is being loaded: "Plot both stars", the second-star
  // frame hidden, "Align" unticked, "Show paths - star not seen" disabled, both scroll bars
  // at 10.
  virtual void HistoricalEventChosen() = 0;
  // The record window's solution text from the fit controls (after the second-star frame
  // was shown).
  virtual void MakeLabel() = 0;

  // The picture of a historical event, drawn from the record window's lines as they stand:
  // "Plot both stars", both scroll bars at 10, the second-star frame shown and "Align" set
  // (and ticked) exactly when `secondStar`, the star paths drawn when `starPaths`. The
  // window is shown. False when the lines give nothing to draw (the picture then still
  // holds the previous drawing).
  virtual bool DrawHistoricalPicture(bool secondStar, bool starPaths) = 0;
  // Writes the picture as a bitmap file at `path` (replacing a file of that name); false
  // with a reason in *error when it cannot be written.
  virtual bool SavePicture(const std::string& path, std::string* error) = 0;
  // The run of pictures ended: the ticks of "Align" and of the star paths show the
  // values the last picture left.
  virtual void HistoricalPicturesDone() = 0;

  // Shows the plot window modelessly (its activation reduces and draws the lines).
  virtual void Show() = 0;
  // Shows it at (x, y), `width` by `height` pixels inside its frame, beside the record
  // window; or filling the available area of the record window's screen (maximised), as
  // its first Show does. Later showings keep the place.
  virtual void ShowBeside(int x, int y, int width, int height) = 0;
  virtual void ShowFillingScreen() = 0;
  // The record window's report got another title (ReportTitle; empty after New): the
  // caption names it at once, not only at the next activation.
  virtual void ReportRetitled() = 0;
  // Reduces the lines for the sort by distance: fills `chordDistance` (one entry per
  // line; a line without a point keeps its entry) and `northSouth`.
  virtual void ReduceForSort(std::vector<float>& chordDistance, bool& northSouth) = 0;
  // The record window closes: the plot window is unloaded (a failure is ignored).
  virtual void Unload() = 0;
};

std::unique_ptr<PlotWindowLink> MakePlotWindow(frmRecordObservation& recordWindow);

}  // namespace tarven
