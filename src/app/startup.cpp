#include "app/startup.h"

#include "app/settings.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/deltat.h"
#include "components/satellites.h"
#include "tarven/version.h"

namespace tarven {

namespace {
// The first character of a UTF-8 text, all its bytes (a separator such as the narrow
// no-break space takes three).
std::string FirstCharacter(std::string_view text) {
  if (text.empty()) return "";
  size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return std::string(text.substr(0, n));
}

// A positive number written with the blank a sign would take.
std::string SignPlace(int v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }
}  // namespace

std::optional<std::string> DecimalSeparatorWarning(std::string_view decimalSeparator,
                                                   std::string_view thousandsSeparator) {
  const std::string d = FirstCharacter(decimalSeparator);
  const std::string t = FirstCharacter(thousandsSeparator);
  if (d == "." && t != ".") return std::nullopt;
  std::string s;
  s += "TARVEN has detected that Regional settings of your system use the following characters :\n";
  s += "\n";
  s += "    Decimal separator - '" + d + "'   Thousands separator - '" + t + "'\n";
  s += "\n";
  s += "All input into TARVEN assumes that the decimal separator is '.'\n";
  s += "\n";
  s += "You may proceed, making sure that you use the '.' as the decimal separator in all input fields - even if\n";
  s += "   a default entry displays the '" + d + "' character.\n";
  s += "\n";
  s += "However, to ensure no problems are experienced it is preferable that you change your system settings.\n";
  s += "*  Click    START   Settings  Control Panel\n";
  s += "*  Select    Regional Settings   and then the   Number   tab.\n";
  s += "*  Adjust the 'Decimal symbol' to be  '.'\n";
  s += "*  Make sure the 'Digit grouping symbol' is NOT  '.'";
  return s;
}

std::optional<std::string> ScreenResolutionWarning(int width, int height) {
  if (width >= 780 && height >= 550) return std::nullopt;
  std::string s;
  s += "TARVEN has detected your screen resolution is set at " + SignPlace(width) + " x" + SignPlace(height) + "\n";
  s += "\n";
  s += "At this resolution, some screens may extend beyond the screen borders.\n";
  s += "\n";
  s += "When running TARVEN, it is recommended that you use\n";
  s += "a higher screen resolution.";
  return s;
}

CommandMode ClassifyCommandLine(std::string_view commandLine) {
  if (commandLine.empty()) return CommandMode::Interactive;
  if (commandLine == "Appulses") return CommandMode::Appulses;
  return CommandMode::AutoPredict;
}

CatalogueFlags FindCatalogues() {
  CatalogueFlags f;
  f.ppm = ProgramFileExists("\\starcats\\ppm00.dat");
  f.goffin = ProgramFileExists("\\starcats\\goffin.dat");
  f.tycho2 = ProgramFileExists("\\starcats\\Tycho2.dat");
  f.ucac2Pluto = ProgramFileExists("\\starcats\\UCAC2 for Pluto.dat");
  return f;
}

// The one source of the tag printed at the foot of every event plot.
std::string MakeVersionTag() { return std::string("TARVEN ") + kVersionNumbers; }
std::string VersionText() { return std::string("Version ") + kVersionNumbers; }

std::string AboutText(const std::string& programFolder, const std::string& sourceFolder) {
  return "Free software under the GNU General Public License, version 3 or later (the file LICENSE).\n"
         "Help pages: the folder \"help\" of the program folder " + programFolder + "\n"
         "Source code, README and documentation: " + sourceFolder;
}

StartupOutcome RunStartup(StartupHost& host, std::string_view commandLine, ProjectState& state) {
  // 1. Single instance.
  if (host.HandOverToRunningCopy()) return StartupOutcome::EndSecondCopy;
  // 2. The program folder is set by the caller before start-up. Temporary files that
  // writes interrupted by a crash or a kill left in it go.
  RemoveInterruptedWrites(ProgramFolder());
  // 3. Splash.
  host.ShowSplash();
  // 4. Environment checks.
  std::string dec, thou;
  host.RegionalSeparators(&dec, &thou);
  if (auto w = DecimalSeparatorWarning(dec, thou)) Prompts().Message(*w, kSystemSettingTitle, Icon::Warning);
  int width = 0, height = 0;
  host.ScreenSize(&width, &height);
  if (auto w = ScreenResolutionWarning(width, height)) Prompts().Message(*w, kSystemSettingTitle, Icon::Warning);
  state.LargeScreen = IsLargeScreen(width);
  // 4b. A damaged Delta T table, which the computations would pass over without a word:
  // told once, here, in every mode.
  if (const std::string fault = DeltaTTablesFault(); !fault.empty())
    Prompts().Message(fault, kReferenceTablesTitle, Icon::Warning);
  // 5. Colour flags: empty counts as colour, and so does a value that is no number, which
  // is told.
  auto colourFlag = [](const char* key) {
    const std::string v = GetINIValue("Colour", key);
    const ColourSetting c = ReadColourSetting(v);
    if (c.damaged)
      Prompts().Message(DamagedFieldMessage(SettingsWhere("Colour"), key, v, "is not a number") +
                            "\nThe colour setting is used until it is corrected (menu \"Edit INI file\").",
                        "", Icon::Warning);
    return c.colour;
  };
  state.PlotInColour = colourFlag("Plot");
  state.PrintInColour = colourFlag("Print");
  // 6. Printer.
  state.PrinterPresent = host.PrinterInstalled();
  if (state.PrinterPresent) host.SetPrinterFont();
  // 7. Catalogues.
  CatalogueFlags cats = FindCatalogues();
  state.PPMAvailable = cats.ppm;
  state.GoffinAvailable = cats.goffin;
  state.Tycho2Available = cats.tycho2;
  state.UCAC2PlutoAvailable = cats.ucac2Pluto;
  if (!state.Tycho2Available) host.SetTycho2MenuEnabled(false);
  const CommandMode mode = ClassifyCommandLine(commandLine);
  // 8. Appulses only.
  if (mode == CommandMode::Appulses) {
    host.CloseSplash();
    if (state.GoffinAvailable || state.Tycho2Available) {
      host.RunAppulseSearch();
    } else {
      Prompts().Message(
          "You do not have star catalogues installed for searching for planetary appulses.\n"
          "\n"
          "The catalogues that can be used are Tycho2 or Goffin. The PPM catalogue cannot be used.",
          "", Icon::Error);
    }
    host.CloseOtherWindows();
    return StartupOutcome::EndAfterAppulses;
  }
  // 9. No catalogue for occultation searches.
  if (!state.PPMAvailable && !state.GoffinAvailable && !state.Tycho2Available) {
    Answer a = Prompts().Question(
        "You do not have any star catalogues installed for searching for occultations.\n"
        "\n"
        "The catalogues that can be used are:    PPM    Goffin    Tycho2\n"
        "\n"
        "Do you want to continue, using the program's facilities to enter the coordinates of a \n"
        "particular star to generate predictions for a known event?",
        "No catalogues available", Icon::Warning, Buttons::YesNo, Answer::No);
    if (a != Answer::Yes) {
      host.CloseSplash();
      return StartupOutcome::EndNoCatalogues;
    }
  }
  // 10. The DE405 ephemeris.
  host.OpenEphemeris();
  // 11. Splash closed.
  host.CloseSplash();
  // 12. Unattended prediction.
  if (mode == CommandMode::AutoPredict) {
    const bool written = host.RunAutoPredict(commandLine);
    host.CloseOtherWindows();
    return written ? StartupOutcome::EndAfterAutoPredict : StartupOutcome::EndAutoPredictFailed;
  }
  // 13. Moon tables that are missing or damaged (the planet searches, the display and the
  // reports of moon events fall back on the mean elements without a word): told once,
  // here. The two modes above take no moon.
  if (const std::string fault = SatelliteTablesFault(); !fault.empty())
    Prompts().Message(fault, kReferenceTablesTitle, Icon::Warning);
  // 14. Version tag.
  state.VersionTag = MakeVersionTag();
  return StartupOutcome::ShowMainWindow;
}

bool RunShutdown(StartupHost& host, const ProjectState& state) {
  Answer a = Prompts().Question("Do you want to exit the program?", "", Icon::Question, Buttons::YesNo,
                                Answer::Yes);
  if (a != Answer::Yes) return false;
  // The other windows first: one whose user cancels its question about unsaved data
  // cancels the exit, with the printer font still in place.
  if (!host.CloseOtherWindows()) return false;
  if (state.PrinterPresent) host.RestorePrinterFont();
  host.CloseEphemeris();
  host.ReleaseComponents();
  return true;
}

}  // namespace tarven
