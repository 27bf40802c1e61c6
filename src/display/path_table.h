#pragma once
// The path coordinate table of the current event: path solutions stepped across the
// Earth, in longitude or in latitude, with a heading of four lines. The body alone is
// the file \asteroid\path.tmp that the event plot draws the limits from; the window
// "Occultation path" shows heading and body, and saves them to *.Pth files.
#include <string>

#include "display/current_event.h"

namespace tarven {

struct PathTableRequest {
  bool toPathForm = false;   // for the path window: stepOrScale is the step in degrees
  float stepOrScale = 1;     // neither flag: the plot's magnification, which picks the step
  bool asText = false;       // the whole table as text with textStep
  int textStep = 0;          // whole degrees
  bool skipSunUp = false;    // drop solutions with the Sun up
  std::string augment = "1.00";  // the plot window's uncertainty augmentation factor
};

struct PathTableResult {
  std::string heading;       // four lines, each with CR LF
  std::string body;          // sub-headers and data lines, each with CR LF
  float step = 0;            // the step used, degrees
  float errorLimitFactor = 1;
  int dataLines = 0;
  // For the window only (toPathForm), when the table has no line: why, in one line (the
  // path does not touch the Earth, the Sun is up all along it, or the increment stepped
  // over it). Never part of path.tmp.
  std::string note;
};

// The step of a request: textStep with asText, stepOrScale with toPathForm, else from
// the magnification m: 4 degrees when m < 2, 3 when m < 4, 2 when m < 8, 1 otherwise.
// A step of 0 or less (only a text step can be) is taken as 1 degree.
float PathTableStep(const PathTableRequest& request);

// 2 x (number in `augment`) - 1, at least 1.
float ErrorLimitFactorFromAugment(std::string_view augment);

PathTableResult PathTable(const CurrentEvent& ev, const PathTableRequest& request);

// Writes `body` as \asteroid\path.tmp of the program folder (replacing it). False with a
// reason when it cannot be written.
bool WritePathFile(const std::string& body, std::string* error = nullptr);

// The text for the path window: heading + body (+ the note and CR LF) cut to 45000
// characters; `truncated` is set when it was cut.
std::string PathWindowText(const PathTableResult& table, bool& truncated);

inline constexpr size_t kPathWindowLimit = 45000;

}  // namespace tarven
