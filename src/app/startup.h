#pragma once
// Start-up and shutdown of the program, in the order the main window runs them, with the
// platform behind a small host interface so that every decision can be tested without
// windows. The Qt main window is the real host.
#include <optional>
#include <string>
#include <string_view>

#include "common/project.h"

namespace tarven {

inline constexpr const char* kMainCaption = "Occultations by asteroids and planets";
inline constexpr const char* kSystemSettingTitle = "Important message - system setting";
inline constexpr const char* kReferenceTablesTitle = "Reference tables";

// Text of the warning about regional number settings, or nullopt when the decimal
// separator is "." and the thousands separator is not "." (only the first character of
// each counts; an empty thousands separator is fine).
std::optional<std::string> DecimalSeparatorWarning(std::string_view decimalSeparator,
                                                   std::string_view thousandsSeparator);
// Text of the warning about a small screen (below 780 x 550), or nullopt.
std::optional<std::string> ScreenResolutionWarning(int width, int height);
// The screen is large when wider than 900 pixels.
inline bool IsLargeScreen(int width) { return width > 900; }

enum class CommandMode { Interactive, Appulses, AutoPredict };
// Empty: interactive; exactly "Appulses" (case as written): the appulse-only search;
// any other text: one unattended prediction.
CommandMode ClassifyCommandLine(std::string_view commandLine);

struct CatalogueFlags {
  bool ppm = false, goffin = false, tycho2 = false, ucac2Pluto = false;
};
// Presence of the catalogue files under the program folder.
CatalogueFlags FindCatalogues();

std::string MakeVersionTag();           // "TARVEN 0.1.0"
std::string VersionText();              // "Version 0.1.0"

// What start-up needs of the platform.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  // Single-instance test: true when another copy already runs. The host then asks it to
  // bring its main window to the front, restored.
  virtual bool HandOverToRunningCopy() = 0;
  virtual void ShowSplash() = 0;
  virtual void CloseSplash() = 0;
  virtual void RegionalSeparators(std::string* decimalSeparator, std::string* thousandsSeparator) = 0;
  virtual void ScreenSize(int* width, int* height) = 0;
  virtual bool PrinterInstalled() = 0;
  // Remembers the printer font and sets Courier New 9 pt until shutdown.
  virtual void SetPrinterFont() = 0;
  virtual void RestorePrinterFont() = 0;
  virtual void SetTycho2MenuEnabled(bool enabled) = 0;
  // The appulse-only search window, modal.
  virtual void RunAppulseSearch() = 0;
  // One unattended prediction from the control file: true when every output was written.
  virtual bool RunAutoPredict(std::string_view commandLine) = 0;
  virtual void OpenEphemeris() = 0;
  virtual void CloseEphemeris() = 0;
  // Closes the other windows, most recent first; false when one refused (its user
  // cancelled a question about unsaved data), which leaves it and the older ones open.
  virtual bool CloseOtherWindows() = 0;
  virtual void ReleaseComponents() = 0;
};

enum class StartupOutcome {
  ShowMainWindow,      // interactive: the main window is shown and waits
  EndSecondCopy,       // another copy runs; it was brought to the front
  EndAfterAppulses,    // the appulse-only search ended (or could not run)
  EndNoCatalogues,     // the user declined to go on without catalogues
  EndAfterAutoPredict,  // the unattended prediction wrote every output
  EndAutoPredictFailed  // the unattended prediction ended without writing every output
};

// Runs the start-up steps in order. The program folder must be set before. Reads the
// colour settings, sets the flags of `state`, and shows its messages through Prompts();
// after the environment checks, a warning for a damaged Delta T table (DeltaTTablesFault),
// and before the main window shows, one for missing or damaged moon tables
// (SatelliteTablesFault), which the computations would pass over without a word.
StartupOutcome RunStartup(StartupHost& host, std::string_view commandLine, ProjectState& state);

// The About box's text under the description: the licence, the help pages of the program
// folder and the source folder the program was built from.
std::string AboutText(const std::string& programFolder, const std::string& sourceFolder);

// Shutdown asked for by closing the main window. Returns false when the user answers No
// to "Do you want to exit the program?" (nothing changes) or cancels the closing of a
// window that holds unsaved data (the windows closed before it stay closed).
bool RunShutdown(StartupHost& host, const ProjectState& state);

}  // namespace tarven
