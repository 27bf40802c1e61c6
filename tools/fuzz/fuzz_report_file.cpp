// An observation report file (*.OBS, of any of its three layouts) opened as the record
// window opens it, its lines reduced as the observation plot reduces them, and one step
// of the fit.
#include <cstdint>

#include "support.h"
#include "observations/observation_line.h"
#include "observations/report_file.h"
#include "observations/report_header.h"
#include "reduction/chord_reduction.h"
#include "reduction/ellipse_fit.h"
#include "reduction/timing_tools.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\asteroid\\report.OBS", fuzz::Text(data, size));
  std::string error;
  // A report that cannot be read ends the run before any decoding.
  const auto report = ReadReportFile(path, &error);
  if (!report) return 0;
  EventFields event;
  FitControls fit;
  std::vector<std::string> lines;
  // Layouts other than Oldest have three header lines decoded as they stand, and their lines are
  // taken unchanged. For Oldest, DecodeOld builds the event, the fit and the lines from the first
  // header and the report's lines.
  if (report->Layout != ReportLayout::Oldest) {
    (void)DecodeHeader(report->Header1, report->Header2, report->Header3, event, fit);
    (void)StoredFitResults(report->Header2, report->Header3);
    lines = report->Lines;
  } else {
    (void)DecodeOldMessage(report->Header1);
    DecodeOld(report->Header1, report->Lines, event, fit, lines);
  }
  // Each line is decoded into observer fields and encoded again, and checked for a second-star
  // event. The results are discarded.
  for (const std::string& line : lines) {
    ObserverFields fields;
    DecodeObservation(line, fields);
    (void)EncodeObservation(fields);
    (void)HasSecondStarEvent(line);
  }
  ReductionReference reference;
  // The reduction starts from the decoded event with empty planet and moon names and a fixed date,
  // so a run depends only on the input.
  ChordReduction reduction = InitialPlot(event, "", "", lines, CivilDate{2025, 2, 3}, reference);
  Center(reduction);
  bool northSouth = false;
  std::vector<float> distances;
  // ChordDistances fills northSouth and distances from the centred reduction.
  ChordDistances(reduction, northSouth, distances);
  FitStepInput input;
  input.fit = fit;
  // One fit step takes the decoded fit controls and the event's parallax.
  input.parallax = event.Parallax;
  (void)GetVariations(input, reduction, lines);
  // A default-built FittedCentre serves the offset, closest-time and prediction listings.
  const FittedCentre centre;
  (void)TimeOffsetText(GetOffsets(reduction, lines, centre));
  (void)GetClosestTimes(reduction, lines, centre);
  (void)PredictionOffsetText(ListPredictionOffsets(reduction, lines, centre), lines);
  return 0;
}
