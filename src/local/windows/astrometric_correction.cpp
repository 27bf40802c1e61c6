/*
 * Holds the selection window's two astrometric update commands. ComputeCorrection narrows the
 * window's criteria to object number and date and runs the window's event-file scan. Its accept
 * callback writes the asteroid offsets, and only after they succeed the star offsets, collecting a
 * problem and warnings that are shown once the scan is over. DisplayOffsets reads the asteroid and
 * star files of one pair and presets the window's event from the pair's first line and file name.
 * It then fills the offset boxes with the summarised path shift.
 */
#include "local/windows/astrometric_correction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/observatory_codes.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/qt_prompts.h"
#include "display/display_state.h"
#include "display/windows/frmSelectEvent.h"
#include "local/astrometry.h"
#include "local/path_correction.h"

namespace tarven {

namespace {

// Keeps what follows the last slash or backslash, or the whole path when there is neither
// ("a/b\c.ast" gives "c.ast").
std::string FileTitle(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ComputeCorrection(frmSelectEvent& w, std::string& astFile) {
  // Only the object and the date select the event; the boxes come back on every way out.
  QCheckBox* const boxes[] = {w.chkSite, w.chkDistanceKM, w.chkDistance, w.chkMag,  w.chkDuration,      w.chkDia,
                              w.chkNum,  w.chkName,       w.chkDate,     w.chkTransNeptunian, w.chkPlanet};
  // Each box's state before the run, in the order of boxes.
  bool kept[std::size(boxes)];
  for (size_t i = 0; i < std::size(boxes); ++i) {
    kept[i] = boxes[i]->isChecked();
    // Leaves only chkNum and chkDate checked for the scan.
    boxes[i]->setChecked(boxes[i] == w.chkNum || boxes[i] == w.chkDate);
  }
  // Its destructor restores every box on each way out, including the early return after a failed
  // run.
  struct Restore {
    QCheckBox* const* boxes;
    const bool* kept;
    size_t n;
    ~Restore() {
      for (size_t i = 0; i < n; ++i) boxes[i]->setChecked(kept[i]);
    }
  } restore{boxes, kept, std::size(boxes)};

  bool found = false;
  std::string problem;
  std::vector<std::string> warnings;
  bool written = false;
  frmSelectEvent::Run run;
  run.open.withAstrometry = true;
  run.onAccepted = [&](const CurrentEvent& ev, const ReadEventResult&) {
    found = true;
    // Planets, planet moons and events without elements are refused before any offset file is
    // touched.
    if (!ev.HasElements || ev.IsPlanet || ev.IsPlanetMoon) {
      problem = "The event of " + Trim(ev.ObjectLabel) + " on " + Trim(ev.EventDateText) +
                " carries no orbital elements in the event file, so the asteroid positions cannot be compared "
                "with its prediction.\nNo offsets were written.";
      return false;
    }
    std::string tableWarning;
    const ObservatoryTable sites = ReadObservatoryFile(&tableWarning);
    if (!tableWarning.empty()) warnings.push_back(tableWarning);
    const OffsetUpdate a = UpdateObservationOffsets(Display().AstFile, ev, sites);
    const OffsetUpdate s = a.written ? UpdateStarOffsets(Display().StrFile, ev) : OffsetUpdate{};
    // Reports the asteroid problem first, then the star one; if the asteroid offsets are written
    // but the star ones are not, the star problem is shown and astFile stays unchanged.
    problem = !a.written ? a.problem : s.written ? "" : s.problem;
    warnings.insert(warnings.end(), a.warnings.begin(), a.warnings.end());
    written = a.written && s.written;
    return false;
  };
  if (!w.RunOverEventFile(run)) return;
  if (written) astFile = Display().AstFile;
  // No "not found" message is given when an abort was requested.
  if (!found && !Project().AbortRequested) {
    problem = "No event of object " + Trim(Latin1Text(w.txtNumber->text())) + " on " +
              Latin1Text(w.txtYear->text()) + " " + Latin1Text(w.cmbMonth->currentText()) + " " +
              Latin1Text(w.cmbDay->currentText()) +
              " was found in the event file.\nThe object number and the date come from the astrometry file's "
              "first line and name.";
  }
  if (!problem.empty()) Prompts().Message(problem, "", Icon::Warning);
  if (!warnings.empty())
    Prompts().Message("Some asteroid positions were left without offsets:" + ListedLines(warnings), "", Icon::Warning);
}

void DisplayOffsets(frmSelectEvent& w, const std::string& fileName) {
  // With an empty fileName the user picks a file; cancelling returns with the window unchanged.
  std::string path = fileName;
  if (path.empty()) {
    FileRequest fr;
    fr.kind = FileRequest::Kind::Open;
    fr.title = "Specify Astrometry file containing astrometric updates";
    fr.filter = "Astrometric update file (*.ast; *.str)|*.ast; *.str|All files (*.*)|*.*";
    fr.filterIndex = 1;
    fr.initialPath = DisplayDialogFolder();
    fr.mustExist = true;
    const auto choice = Prompts().ChooseFile(fr);
    if (!choice) return;
    path = choice->path;
  }
  std::string eventName = FileTitle(path);
  // Takes the file title up to its first dot; "20240315.ast" passes "2024", 3 and "15" to
  // PresetAstrometryEvent.
  eventName = eventName.substr(0, eventName.find('.'));
  std::string astPath, strPath;
  AstrometryPairOf(path, astPath, strPath);
  const AstrometryFileContents ast = ReadAstrometryFile(astPath, AstrometryKind::Asteroid);
  const AstrometryFileContents str = ReadAstrometryFile(strPath, AstrometryKind::Star);
  // Either file alone is enough; only when both are missing does the command stop.
  if (!ast.exists && !str.exists) {
    Prompts().Message("Neither " + astPath + " nor " + strPath + " exists.", "", Icon::Warning);
    return;
  }
  // The first file with a problem stops the command before any box changes; a read problem is
  // reported before an offset problem.
  for (const auto* c : {&ast, &str}) {
    const std::string& problem = c->problem.empty() ? c->offsetProblem : c->problem;
    if (problem.empty()) continue;
    Prompts().Message(problem + "\nThe offsets are left as they were.", "", Icon::Warning);
    return;
  }

  // The event of the pair: its object number and date.
  const std::string number = ast.lines.empty() ? Latin1Text(w.txtNumber->text()) : ast.lines.front().substr(0, 4);
  w.PresetAstrometryEvent(number, eventName.substr(0, 4),
                          static_cast<int>(RoundHalfEven(Val(eventName.size() > 4 ? eventName.substr(4, 2) : ""))),
                          eventName.size() > 6 ? eventName.substr(6, 2) : "");
  w.chkNum->setChecked(true);
  w.chkDate->setChecked(true);

  const PathCorrection c = SummariseOffsets(ast.lines, str.lines);
  w.txtDX->setText(QStr(OffsetBoxText(c.dX)));
  w.txtDY->setText(QStr(OffsetBoxText(c.dY)));
  w.txtErrorX->setText(QStr(OffsetBoxText(c.errorX)));
  w.txtErrorY->setText(QStr(OffsetBoxText(c.errorY)));
  Prompts().Message(c.report, "", Icon::Information);
}

}  // namespace tarven
