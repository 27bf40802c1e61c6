#pragma once
// Project-wide values shared by the windows of several subsystems. Core operations do
// not read these: they take explicit arguments; windows read them and pass them on.
// Subsystems keep their own shared state in their own folders.
#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace tarven {

struct ProjectState {
  // Set at start-up.
  bool LargeScreen = false;       // screen wider than 900 pixels
  bool PlotInColour = true;       // settings "Colour" / "Plot"
  bool PrintInColour = true;      // settings "Colour" / "Print"
  bool PrinterPresent = false;    // a printer was found at start-up
  bool PPMAvailable = false;      // \starcats\ppm00.dat exists
  bool GoffinAvailable = false;   // \starcats\goffin.dat exists
  bool Tycho2Available = false;   // \starcats\Tycho2.dat exists
  bool UCAC2PlutoAvailable = false;  // \starcats\UCAC2 for Pluto.dat exists
  bool DE405Available = false;    // set by OpenEphemeris
  std::string VersionTag;         // "TARVEN major.minor.revision" (MakeVersionTag)

  // The element file in use, relative to the program folder.
  std::string AsteroidFile = "\\asteroid\\Asteroid.dat";
  // 0 when the one-off list opens as an editor, non-zero as a picker.
  int OneOffPickMode = 0;
  // Tab the settings editor opens on.
  int DefaultsTab = 3;

  // The one-off star chosen in the picker: J2000 place (radians), proper motions (radians
  // per year), parallax (radians), magnitudes v and p, identifier (columns 1-20 as they stand).
  double OneOffRA = 0, OneOffDec = 0, OneOffPMRA = 0, OneOffPMDec = 0, OneOffParallax = 0;
  double OneOffMv = 0, OneOffMp = 0;
  std::string OneOffID;

  // Shared by the observation reports and their reduction: the fit's uncertainty texts
  // (centre X, centre Y, major axis, minor axis, position angle, second-star separation,
  // second-star position angle; each "±" and the value with one decimal, or empty) and
  // the cross-track distance in km of each observer line's chord.
  std::array<std::string, 7> FitSigma;
  std::vector<float> ChordDistance;

  // Abort flag of the long runs: set by the Abort and Cancel buttons, polled by the runs
  // after they let the window system process pending events.
  std::atomic<bool> AbortRequested{false};
};

ProjectState& Project();

}  // namespace tarven
