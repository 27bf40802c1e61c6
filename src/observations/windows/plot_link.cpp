#include "observations/windows/plot_link.h"

#include "common/project.h"
#include "observations/windows/frmRecordObservation.h"

namespace tarven {

namespace {

// Stands in for the plot window until it exists: holds the fit controls with their
// values at load, and the fit values of the report last loaded.
class HeldPlotWindow : public PlotWindowLink {
 public:
  explicit HeldPlotWindow(frmRecordObservation& record) : record_(record) {}

  FitControls Fit() const override { return fit_; }
  void SetFit(const FitControls& fit) override { fit_ = fit; }
  double PlotGeocentricT() const override { return plotGeocentricT_; }

  void NewReport() override {
    PlotBothStars();
    fit_.Adjust[5] = fit_.Adjust[6] = false;
    // Nothing is reduced or fitted yet for the new report.
    Keep(FitResults{});
  }
  void OpeningReport() override { PlotBothStars(); }
  void ShowMultipleStar() override { fit_.MultipleStarShown = true; }
  void PlotBothStars() override {
    fit_.StarOption = 0;
    fit_.MultipleStarShown = false;
  }
  void ReportDecoded(const std::string&, const std::string& header2, const std::string& header3) override {
    Keep(StoredFitResults(header2, header3));
  }

  bool Show() override { return false; }
  bool ReduceForSort(std::vector<float>&, bool&) override { return false; }
  void Unload() override {}

 private:
  void Keep(const FitResults& r) {
    plotGeocentricT_ = r.PlotGeocentricT;
    record_.NumberOfChords = r.NumberOfChords;
    Project().FitSigma = r.FitSigma;
  }

  frmRecordObservation& record_;
  FitControls fit_;
  double plotGeocentricT_ = 0;
};

}  // namespace

std::unique_ptr<PlotWindowLink> MakePlotWindow(frmRecordObservation& recordWindow) {
  return std::make_unique<HeldPlotWindow>(recordWindow);
}

}  // namespace tarven
