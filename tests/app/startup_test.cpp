/*
 * Tests the program's start-up and shutdown sequences without a real platform: each test builds a
 * temporary program folder, a ScriptedPrompts that records every message shown and hands out
 * queued answers, and a FakeHost that logs what start-up asks of the platform. RunStartup or
 * RunShutdown is then called with a command line and a ProjectState. The test checks the returned
 * outcome, the exact order of the host's logged calls, the recorded prompts and the flags left in
 * the state. The pure checks (separator warning, screen size, command-line form) are tested
 * directly, with no folder or host.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "common/files.h"
#include "common/prompts.h"
#include "support/temp_folder.h"
#include "tarven/version.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

// The moon tables a program folder holds, with their checksums; without them start-up tells
// the user.
void WithMoonTables(const TempProgramFolder& folder) {
  // The table and its checksum file are copied together. The damaged-tables test shows that,
  // without them, an interactive start-up adds a "Reference tables" warning, which would upset the
  // tests that count prompts.
  folder.CopyFromSample("planets/Satellites.dat");
  folder.CopyFromSample("planets/Satellites.crc");
}

// A host that records what start-up asked of the platform.
struct FakeHost : StartupHost {
  // The answer HandOverToRunningCopy gives. When it is true, RunStartup ends with EndSecondCopy
  // straight after the handover.
  bool runningCopy = false;
  // The defaults are a pair the separator table below accepts without a warning.
  std::string decimal = ".", thousands = ",";
  // A 1024 by 768 screen is above the 780 by 550 warning limit and wider than 900, so start-up
  // sets LargeScreen.
  int width = 1024, height = 768;
  // When this is false, start-up never calls SetPrinterFont and leaves PrinterPresent false, so
  // shutdown skips RestorePrinterFont as well.
  bool printer = true;
  // When this is false, an unattended run ends with EndAutoPredictFailed.
  bool autoPredictWrites = true;
  // Holds the names of the calls that act, in the order they came. Several tests compare the whole
  // vector, so each string must match the expected lists exactly.
  std::vector<std::string> calls;

  // Only calls that change something are logged. RegionalSeparators, ScreenSize and
  // PrinterInstalled are queries, so they never appear in the expected sequences.
  bool HandOverToRunningCopy() override {
    calls.push_back("handover");
    return runningCopy;
  }
  void ShowSplash() override { calls.push_back("splash"); }
  void CloseSplash() override { calls.push_back("closesplash"); }
  void RegionalSeparators(std::string* d, std::string* t) override {
    *d = decimal;
    *t = thousands;
  }
  void ScreenSize(int* w, int* h) override {
    *w = width;
    *h = height;
  }
  bool PrinterInstalled() override { return printer; }
  void SetPrinterFont() override { calls.push_back("printerfont"); }
  void RestorePrinterFont() override { calls.push_back("restorefont"); }
  // The enabled state is part of the logged name. With Tycho2 present, the expected interactive
  // sequence has no menu call at all, so the tests only ever look for "tycho2menu off".
  void SetTycho2MenuEnabled(bool e) override { calls.push_back(e ? "tycho2menu on" : "tycho2menu off"); }
  void RunAppulseSearch() override { calls.push_back("appulses"); }
  // The command line is logged verbatim, so a test can see which text reached the prediction.
  bool RunAutoPredict(std::string_view c) override {
    calls.push_back("autopredict " + std::string(c));
    return autoPredictWrites;
  }
  void OpenEphemeris() override { calls.push_back("openephemeris"); }
  void CloseEphemeris() override { calls.push_back("closeephemeris"); }
  // When this is true, CloseOtherWindows returns false, and RunShutdown is expected to stop right
  // there.
  bool windowRefuses = false;  // a window's user cancels its question
  bool CloseOtherWindows() override {
    calls.push_back("closeothers");
    return !windowRefuses;
  }
  void ReleaseComponents() override { calls.push_back("release"); }

  // Reports whether the call occurs anywhere in the log, ignoring order and repeats.
  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// The cases show a warning for a comma decimal and for a decimal that equals the thousands
// separator. A blank or empty thousands separator with a "." decimal does not warn, and neither
// does "..".
TEST(StartupChecks, DecimalSeparatorWarning) {
  struct Case {
    const char* decimal;
    const char* thousands;
    bool warns;
  } cases[] = {
      {".", ",", false}, {".", "", false}, {".", " ", false}, {",", ".", true},
      {",", " ", true},  {".", ".", true}, {"..", ",", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalSeparatorWarning(c.decimal, c.thousands).has_value(), c.warns)
        << "'" << c.decimal << "' '" << c.thousands << "'";
  }
  // Dereferencing is sound here because the table above expects the ",", "." pair to warn.
  std::string text = *DecimalSeparatorWarning(",", ".");
  EXPECT_NE(text.find("    Decimal separator - ','   Thousands separator - '.'\n"), std::string::npos);
  EXPECT_NE(text.find("   a default entry displays the ',' character.\n"), std::string::npos);
  EXPECT_NE(text.find("You may proceed, making sure"), std::string::npos);
  // 88 is the exact length of the expected sentence, so the message must begin with it word for
  // word, including the blank before the colon.
  EXPECT_EQ(text.substr(0, 88),
            "TARVEN has detected that Regional settings of your system use the following characters :");
  // A separator of several bytes (the narrow no-break space of French settings, the
  // Arabic decimal separator) is shown whole, not cut into a byte that is no character.
  text = *DecimalSeparatorWarning("\xD9\xAB", "\xE2\x80\xAF");
  // The multi-byte separators must appear as whole sequences in both places the message quotes
  // them.
  EXPECT_NE(text.find("Decimal separator - '\xD9\xAB'   Thousands separator - '\xE2\x80\xAF'\n"), std::string::npos);
  EXPECT_NE(text.find("displays the '\xD9\xAB' character."), std::string::npos);
}

// 780 by 550 is the lowest size without a warning; one pixel fewer in either direction warns.
// IsLargeScreen depends on width alone and is true only above 900, so 900 is not large and 901 is.
TEST(StartupChecks, ScreenResolution) {
  struct Case {
    int w, h;
    bool warns, large;
  } cases[] = {
      {780, 550, false, false}, {779, 550, true, false}, {780, 549, true, false},
      {900, 700, false, false}, {901, 700, false, true}, {1920, 1080, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenResolutionWarning(c.w, c.h).has_value(), c.warns) << c.w << "x" << c.h;
    EXPECT_EQ(IsLargeScreen(c.w), c.large) << c.w;
  }
  // The two blanks after "at" belong to the expected text; the start-up warning test also looks
  // for "set at  779 x 600".
  EXPECT_EQ(ScreenResolutionWarning(640, 480)->substr(0, 65),
            "TARVEN has detected your screen resolution is set at  640 x 480\n\n");
  EXPECT_NE(ScreenResolutionWarning(640, 480)->find("it is recommended that you use\n"), std::string::npos);
}

// Only the exact text "Appulses" selects the appulse search. A different case or a trailing blank
// falls to the unattended prediction, like any other non-empty line, while an empty line is
// interactive.
TEST(StartupChecks, CommandLineForms) {
  EXPECT_EQ(ClassifyCommandLine(""), CommandMode::Interactive);
  EXPECT_EQ(ClassifyCommandLine("Appulses"), CommandMode::Appulses);
  EXPECT_EQ(ClassifyCommandLine("appulses"), CommandMode::AutoPredict);
  EXPECT_EQ(ClassifyCommandLine("APPULSES"), CommandMode::AutoPredict);
  EXPECT_EQ(ClassifyCommandLine("Appulses "), CommandMode::AutoPredict);
  EXPECT_EQ(ClassifyCommandLine("x"), CommandMode::AutoPredict);
}

// One catalogue layout. The files are written empty, so only their presence counts. asks says
// whether the "No catalogues available" question is expected, and tycho2Menu whether the Tycho2
// menu stays enabled.
struct CatalogueCase {
  const char* name;
  std::vector<const char*> files;
  bool asks;
  bool tycho2Menu;
};

// Lets googletest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

class StartupCatalogues : public ::testing::TestWithParam<CatalogueCase> {};

// Yes is queued so that a start-up which asks still reaches ShowMainWindow. The file names differ
// in case between cases ("PPM00.DAT" against "ppm00.dat", "tycho2.dat" against "Tycho2.dat"), and
// each spelling must be found.
TEST_P(StartupCatalogues, PresenceDecidesTheQuestionAndTheMenu) {
  const CatalogueCase& c = GetParam();
  TempProgramFolder folder;
  WithMoonTables(folder);
  for (const char* f : c.files) folder.Write(f, "");
  ScriptedPrompts prompts;
  prompts.AnswerNext(Answer::Yes);
  FakeHost host;
  ProjectState state;
  EXPECT_EQ(RunStartup(host, "", state), StartupOutcome::ShowMainWindow);
  // Nothing else should prompt in these runs, so any record at all means the catalogue question
  // was asked.
  const bool asked = !prompts.records().empty();
  EXPECT_EQ(asked, c.asks);
  if (asked) {
    EXPECT_EQ(prompts.records()[0].title, "No catalogues available");
    // The question's default is No, so accepting the default ends the program.
    EXPECT_EQ(prompts.records()[0].defaultAnswer, Answer::No);
  }
  // The menu is turned off exactly when the layout lacks Tycho2. A folder holding only the UCAC2
  // Pluto file still asks the question and loses the menu.
  EXPECT_EQ(host.Called("tycho2menu off"), !c.tycho2Menu);
}

// The lambda turns each case's name into its test name, so the cases show as
// Table/StartupCatalogues.none and so on.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupCatalogues,
    ::testing::Values(CatalogueCase{"none", {}, true, false},
                      CatalogueCase{"ucac2_pluto_only", {"starcats/UCAC2 for Pluto.dat"}, true, false},
                      CatalogueCase{"ppm_only", {"starcats/PPM00.DAT"}, false, false},
                      CatalogueCase{"goffin_only", {"starcats/Goffin.dat"}, false, false},
                      CatalogueCase{"tycho2_only", {"starcats/tycho2.dat"}, false, true},
                      CatalogueCase{"all", {"starcats/ppm00.dat", "starcats/goffin.dat", "starcats/Tycho2.dat",
                                            "starcats/UCAC2 for Pluto.dat"},
                                    false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's default separators and screen, the moon tables and Tycho2 leave nothing to warn
// about, so the calls are exactly the five steps and no prompt appears. With no settings file,
// both colour flags read as colour.
TEST(Startup, InteractiveRunsEveryStepInOrder) {
  TempProgramFolder folder;
  WithMoonTables(folder);
  folder.Write("starcats/Tycho2.dat", "");
  ScriptedPrompts prompts;
  FakeHost host;
  ProjectState state;
  EXPECT_EQ(RunStartup(host, "", state), StartupOutcome::ShowMainWindow);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"handover", "splash", "printerfont", "openephemeris", "closesplash"}));
  EXPECT_TRUE(prompts.records().empty());
  EXPECT_TRUE(state.Tycho2Available);
  EXPECT_FALSE(state.PPMAvailable);
  EXPECT_TRUE(state.PlotInColour);
  EXPECT_TRUE(state.PrintInColour);
  EXPECT_TRUE(state.LargeScreen);
  EXPECT_TRUE(state.PrinterPresent);
  EXPECT_EQ(state.VersionTag, std::string("TARVEN ") + kVersionNumbers);
}

// A removable leftover here has a leading dot, the full file name, ".tarven-partial-" and six
// letters or digits, at the top or one folder down. A kept file lacks the leading dot, has too
// short a suffix, or sits three folders down.
TEST(Startup, TemporaryFilesOfInterruptedWritesAreRemoved) {
  // What a write killed between its temporary file and the rename leaves behind; the
  // user's own files, hidden or not, stay.
  const std::vector<std::string> left = {".tarven.ini.tarven-partial-a1B2c3", "asteroid/.Asteroid.dat.tarven-partial-Zz9900",
                                         "starcats/.SpecialForAsteroids.dat.tarven-partial-000000"};
  const std::vector<std::string> kept = {".hidden", "notes.tarven-partial-a1B2c3", ".x.tarven-partial-short",
                                         "asteroid/Asteroid.dat", "a/b/c/.deep.tarven-partial-a1B2c3"};
  // Each layout is run both as a second copy and as a first copy, in a fresh folder each time.
  for (bool secondCopy : {true, false}) {
    SCOPED_TRACE(secondCopy ? "second copy" : "first copy");
    TempProgramFolder folder;
    for (const auto& f : left) folder.Write(f, "part of a file");
    for (const auto& f : kept) folder.Write(f, "a file");
    ScriptedPrompts prompts;
    FakeHost host;
    host.runningCopy = secondCopy;  // the running copy may be writing them
    ProjectState state;
    RunStartup(host, "", state);
    // Leftovers vanish only in a first copy; a second copy removes nothing.
    for (const auto& f : left) EXPECT_EQ(fs::exists(folder.path() / f), secondCopy) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(folder.path() / f)) << f;
  }
}

TEST(Startup, SecondCopyEndsAtOnceShowingNothing) {
  TempProgramFolder folder;
  ScriptedPrompts prompts;
  FakeHost host;
  host.runningCopy = true;
  // The host's call log must hold nothing after the handover, and no prompt may appear.
  host.decimal = ",";  // would warn, but the second copy never gets that far
  ProjectState state;
  EXPECT_EQ(RunStartup(host, "", state), StartupOutcome::EndSecondCopy);
  EXPECT_EQ(host.calls, std::vector<std::string>{"handover"});
  EXPECT_TRUE(prompts.records().empty());
}

// The separator warning comes first and the resolution warning second. Both use the same title and
// the Warning icon, and start-up still ends with ShowMainWindow. A width of 779 also keeps
// LargeScreen false.
TEST(Startup, EnvironmentWarningsComeOnceAndDoNotStopTheProgram) {
  TempProgramFolder folder;
  WithMoonTables(folder);
  folder.Write("starcats/Tycho2.dat", "");
  ScriptedPrompts prompts;
  FakeHost host;
  host.decimal = ",";
  host.thousands = ".";
  host.width = 779;
  host.height = 600;
  ProjectState state;
  EXPECT_EQ(RunStartup(host, "", state), StartupOutcome::ShowMainWindow);
  ASSERT_EQ(prompts.records().size(), 2u);
  for (const auto& r : prompts.records()) {
    EXPECT_EQ(r.title, "Important message - system setting");
    EXPECT_EQ(r.icon, Icon::Warning);
  }
  EXPECT_NE(prompts.records()[0].text.find("Decimal separator - ','"), std::string::npos);
  EXPECT_NE(prompts.records()[1].text.find("set at  779 x 600"), std::string::npos);
  EXPECT_FALSE(state.LargeScreen);
}

// Print is absent from the settings file and still means colour. The second run reuses the host
// with a fresh state, and the BOM, LF and unterminated form must give the same reading.
TEST(Startup, ColourFlagsFromTheSettings) {
  TempProgramFolder folder;
  folder.Write("starcats/Tycho2.dat", "");
  folder.Write("tarven.ini", "[Colour]\r\nPlot=0\r\n");
  ScriptedPrompts prompts;
  FakeHost host;
  ProjectState state;
  RunStartup(host, "", state);
  EXPECT_FALSE(state.PlotInColour);
  EXPECT_TRUE(state.PrintInColour);  // absent: colour
  // The same file saved by an editor with a byte-order mark, LF line ends and no last line end.
  folder.Write("tarven.ini", "\xEF\xBB\xBF[Colour]\nPlot=0\nPrint=0");
  ProjectState again;
  RunStartup(host, "", again);
  EXPECT_FALSE(again.PlotInColour);
  EXPECT_FALSE(again.PrintInColour);
}

// "abc" is not a number: Plot becomes colour, and one message names the file, section, field and
// value. Print=0 is valid, so it stays black and white.
TEST(Startup, AColourSettingThatIsNoNumberIsToldAndMeansColour) {
  TempProgramFolder folder;
  folder.Write("starcats/Tycho2.dat", "");
  WithMoonTables(folder);
  folder.Write("tarven.ini", "[Colour]\r\nPlot=abc\r\nPrint=0\r\n");
  ScriptedPrompts prompts;
  FakeHost host;
  ProjectState state;
  RunStartup(host, "", state);
  EXPECT_TRUE(state.PlotInColour);  // was black and white: "abc" read as 0
  EXPECT_FALSE(state.PrintInColour);
  EXPECT_EQ(prompts.messages(), std::vector<std::string>{
                                    "tarven.ini, section [Colour]: the Plot field holds \"abc\", which is not a "
                                    "number.\nThe colour setting is used until it is corrected (menu \"Edit INI "
                                    "file\")."});
}

// After clearing the log, a confirmed shutdown still returns true, but skips restoring the font
// because PrinterPresent is false.
TEST(Startup, WithoutPrinterTheFontIsNotTouched) {
  TempProgramFolder folder;
  folder.Write("starcats/Tycho2.dat", "");
  ScriptedPrompts prompts;
  FakeHost host;
  host.printer = false;
  ProjectState state;
  RunStartup(host, "", state);
  EXPECT_FALSE(host.Called("printerfont"));
  EXPECT_FALSE(state.PrinterPresent);
  prompts.AnswerNext(Answer::Yes);
  host.calls.clear();
  EXPECT_TRUE(RunShutdown(host, state));
  EXPECT_FALSE(host.Called("restorefont"));
}

// With no catalogue files and the answer No, start-up ends before the ephemeris is opened.
TEST(Startup, AnsweringNoToTheCatalogueQuestionEnds) {
  TempProgramFolder folder;
  ScriptedPrompts prompts;
  prompts.AnswerNext(Answer::No);
  FakeHost host;
  ProjectState state;
  EXPECT_EQ(RunStartup(host, "", state), StartupOutcome::EndNoCatalogues);
  EXPECT_FALSE(host.Called("openephemeris"));
}

// Goffin alone is enough for the search. DE405Available stays false because the ephemeris is never
// opened in this mode.
TEST(Startup, AppulsesNeedTycho2OrGoffinAndNeverOpenTheEphemeris) {
  {
    TempProgramFolder folder;
    folder.Write("starcats/goffin.dat", "");
    ScriptedPrompts prompts;
    FakeHost host;
    ProjectState state;
    EXPECT_EQ(RunStartup(host, "Appulses", state), StartupOutcome::EndAfterAppulses);
    EXPECT_TRUE(host.Called("appulses"));
    EXPECT_TRUE(host.Called("closeothers"));
    EXPECT_FALSE(host.Called("openephemeris"));
    EXPECT_FALSE(state.DE405Available);
  }
  {
    TempProgramFolder folder;
    // With PPM alone, the search is not run and one Error message appears, yet the outcome is
    // still EndAfterAppulses.
    folder.Write("starcats/ppm00.dat", "");  // PPM cannot be used for appulses
    ScriptedPrompts prompts;
    FakeHost host;
    ProjectState state;
    EXPECT_EQ(RunStartup(host, "Appulses", state), StartupOutcome::EndAfterAppulses);
    EXPECT_FALSE(host.Called("appulses"));
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].icon, Icon::Error);
    EXPECT_EQ(prompts.records()[0].text,
              "You do not have star catalogues installed for searching for planetary appulses.\n\n"
              "The catalogues that can be used are Tycho2 or Goffin. The PPM catalogue cannot be used.");
  }
}

// The sequence matches the interactive one up to closesplash, then runs the prediction and closes
// the other windows. The second run reuses host and state, with a line of "x".
TEST(Startup, AnyOtherCommandLineRunsOneUnattendedPrediction) {
  TempProgramFolder folder;
  folder.Write("starcats/Tycho2.dat", "");
  ScriptedPrompts prompts;
  FakeHost host;
  ProjectState state;
  EXPECT_EQ(RunStartup(host, "appulses", state), StartupOutcome::EndAfterAutoPredict);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"handover", "splash", "printerfont", "openephemeris",
                                                  "closesplash", "autopredict appulses", "closeothers"}));
  EXPECT_TRUE(state.VersionTag.empty());  // the main window is never shown in this mode
  // A run that did not write every output ends as a failure.
  host.calls.clear();
  host.autoPredictWrites = false;
  EXPECT_EQ(RunStartup(host, "x", state), StartupOutcome::EndAutoPredictFailed);
  EXPECT_TRUE(host.Called("closeothers"));
}

// Reference tables the computations pass over without a word are told once, at start-up:
// a damaged Delta T table (its file and line) in every mode, missing or damaged moon
// tables when the main window is to show (the appulse search and the unattended
// prediction take no moon); sound ones give no message.
TEST(Startup, DamagedReferenceTablesAreToldOnce) {
  // The written Delta T table holds a non-year value on its third line, where the message expects
  // a year. No moon tables are copied, so only the interactive run adds the moon warning.
  for (const char* commandLine : {"", "Appulses", "x"}) {
    SCOPED_TRACE(commandLine);
    TempProgramFolder folder;
    folder.Write("starcats/Tycho2.dat", "");
    folder.Write("DeltaT.dat", "2024\r\n2023\r\n69.17\r\n2022\r\n69.29\r\n");
    ScriptedPrompts prompts;
    FakeHost host;
    ProjectState state;
    RunStartup(host, commandLine, state);
    // An empty command line is the interactive mode, as in ClassifyCommandLine.
    const bool interactive = *commandLine == '\0';
    ASSERT_EQ(prompts.records().size(), interactive ? 2u : 1u);
    for (const auto& r : prompts.records()) {
      EXPECT_EQ(r.title, "Reference tables");
      EXPECT_EQ(r.icon, Icon::Warning);
    }
    // rfind with position 0 returns 0 only when the text starts with the expected words.
    EXPECT_EQ(prompts.records()[0].text.rfind("DeltaT.dat, line 3: the year field holds \"69.17\"", 0), 0u)
        << prompts.records()[0].text;
    if (interactive) {
      EXPECT_EQ(prompts.records()[1].text.rfind(
                    "The moons' tables planets/Satellites.dat cannot be used: the file is missing.", 0),
                0u)
          << prompts.records()[1].text;
    }
  }
  // The sample tables are sound, so a full interactive start-up shows nothing.
  TempProgramFolder folder;
  folder.Write("starcats/Tycho2.dat", "");
  folder.CopyFromSample("DeltaT.dat");
  folder.CopyFromSample("DeltaTA.dat");
  WithMoonTables(folder);
  ScriptedPrompts prompts;
  FakeHost host;
  ProjectState state;
  RunStartup(host, "", state);
  EXPECT_TRUE(prompts.records().empty());
  // One changed byte of the tables (Io's epoch a day later, which no check of the values
  // sees): told, naming the table and its moon.
  TempProgramFolder changed;
  changed.Write("starcats/Tycho2.dat", "");
  changed.CopyFromSample("DeltaT.dat");
  changed.CopyFromSample("DeltaTA.dat");
  WithMoonTables(changed);
  // Offset 55 lies inside Io's entry, which the expected message places at 1008 bytes from byte
  // 12, that is bytes 12 to 1019.
  changed.Patch("planets/Satellites.dat", 55, "\x40");
  // This run's message is expected in told, the recorder created last, and the patched table is
  // expected to be read from changed, the folder created last.
  ScriptedPrompts told;
  RunStartup(host, "", state);
  ASSERT_EQ(told.records().size(), 1u);
  EXPECT_EQ(told.records()[0].title, "Reference tables");
  EXPECT_EQ(told.records()[0].text.rfind("The moons' tables planets/Satellites.dat cannot be used: table 1 (Io, "
                                         "planet 5, moon 1): the bytes of its entry (1008 bytes from byte 12) are "
                                         "not what the tables' writer wrote",
                                         0),
            0u)
      << told.records()[0].text;
}

// Answering No returns false before any host call. The question text, its Yes default and its
// Question icon are all fixed.
TEST(Shutdown, NoLeavesEverythingAsItWas) {
  ScriptedPrompts prompts;
  prompts.AnswerNext(Answer::No);
  FakeHost host;
  ProjectState state;
  state.PrinterPresent = true;
  EXPECT_FALSE(RunShutdown(host, state));
  EXPECT_TRUE(host.calls.empty());
  ASSERT_EQ(prompts.records().size(), 1u);
  EXPECT_EQ(prompts.records()[0].text, "Do you want to exit the program?");
  EXPECT_EQ(prompts.records()[0].defaultAnswer, Answer::Yes);
  EXPECT_EQ(prompts.records()[0].icon, Icon::Question);
}

// The order is fixed: the other windows close first, then the font is restored, the ephemeris
// closed and the components released.
TEST(Shutdown, YesRestoresTheFontClosesWindowsAndTheEphemeris) {
  ScriptedPrompts prompts;
  prompts.AnswerNext(Answer::Yes);
  FakeHost host;
  ProjectState state;
  state.PrinterPresent = true;
  EXPECT_TRUE(RunShutdown(host, state));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"closeothers", "restorefont", "closeephemeris", "release"}));
}

// A refused close stops the shutdown right after closeothers, so no font, ephemeris or component
// call follows.
TEST(Shutdown, CancelInAWindowsQuestionCancelsTheExit) {
  // The record window's "Do you want to save the data" answered Cancel: the program stays,
  // its printer font and ephemeris with it (it once asked again and again instead).
  ScriptedPrompts prompts;
  prompts.AnswerNext(Answer::Yes);
  FakeHost host;
  host.windowRefuses = true;
  ProjectState state;
  state.PrinterPresent = true;
  EXPECT_FALSE(RunShutdown(host, state));
  EXPECT_EQ(host.calls, std::vector<std::string>{"closeothers"});
}

}  // namespace
}  // namespace tarven
