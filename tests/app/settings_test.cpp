#include "app/settings.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/text.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

TEST(Settings, AbsentFileSectionOrKeyReadsEmpty) {
  TempProgramFolder folder;
  EXPECT_EQ(GetINIValue("Colour", "Plot"), "");
  folder.Write("tarven.ini", "[Colour]\r\nPlot=0\r\n");
  EXPECT_EQ(GetINIValue("Colour", "Print"), "");
  EXPECT_EQ(GetINIValue("Asteroids", "Plot"), "");
  EXPECT_EQ(GetINIValue("Colour", "Plot"), "0");
}

TEST(Settings, WritingCreatesFileSectionAndKey) {
  TempProgramFolder folder;
  EXPECT_TRUE(PutINIValue("Colour", "Plot", "-1"));
  EXPECT_EQ(folder.Read("tarven.ini"), "[Colour]\r\nPlot=-1\r\n");
  PutINIValue("Colour", "Print", "0");
  PutINIValue("Asteroids", "Diameter", "20");
  EXPECT_EQ(folder.Read("tarven.ini"), "[Colour]\r\nPlot=-1\r\nPrint=0\r\n\r\n[Asteroids]\r\nDiameter=20\r\n");
  // Replacing a value keeps its place.
  PutINIValue("colour", "PLOT", "0");
  EXPECT_EQ(folder.Read("tarven.ini"), "[Colour]\r\nPlot=0\r\nPrint=0\r\n\r\n[Asteroids]\r\nDiameter=20\r\n");
}

TEST(Settings, SectionsAndKeysMatchWithoutCaseOrSurroundingBlanks) {
  TempProgramFolder folder;
  PutINIValue("Venus", "MagLimit", "9.5");
  EXPECT_EQ(GetINIValue("Venus  ", "MagLimit"), "9.5");
  EXPECT_EQ(GetINIValue("VENUS", " maglimit "), "9.5");
  folder.Write("tarven.ini", "[ Mars ]\r\n  Moons = 11 \r\n");
  EXPECT_EQ(GetINIValue("Mars   ", "Moons"), "11");
  PutINIValue("Mars   ", "Moons", "01");
  EXPECT_EQ(folder.Read("tarven.ini"), "[ Mars ]\r\nMoons=01\r\n");
}

TEST(Settings, LeadingBlankIsStoredAsUnderscore) {
  TempProgramFolder folder;
  PutINIValue("Addresses", "Place", " Canberra  ACT");
  EXPECT_EQ(folder.Read("tarven.ini"), "[Addresses]\r\nPlace=_Canberra  ACT\r\n");
  EXPECT_EQ(GetINIValue("Addresses", "Place"), " Canberra  ACT");
  // A value typed with a leading "_" reads back with a blank.
  PutINIValue("Addresses", "Address", "_x");
  EXPECT_EQ(GetINIValue("Addresses", "Address"), " x");
  // Only the first blank becomes "_".
  PutINIValue("Addresses", "EMail", "  two");
  EXPECT_EQ(GetINIValue("Addresses", "EMail"), "  two");
}

TEST(Settings, LongValuesAreCutTo126Characters) {
  TempProgramFolder folder;
  std::string v;
  for (int i = 0; i < 130; ++i) v += static_cast<char>('a' + i % 26);
  PutINIValue("Addresses", "Address", v);
  EXPECT_EQ(GetINIValue("Addresses", "Address"), v.substr(0, 126));
  // The file holds one byte a letter: the cut falls at the 126th byte whatever the bytes
  // around it are, Latin-1 letters (0x80-0xFF) included.
  for (const std::string tail : {"47\xB0", "4\xB0" "7", "\xE9\xE9\xE9", "\xC3\xA9\xA9"}) {
    const std::string latin1 = std::string(123, 'x') + tail + "\xB0 and more";
    PutINIValue("Addresses", "Place", latin1);
    EXPECT_EQ(GetINIValue("Addresses", "Place"), latin1.substr(0, 126)) << tail;
  }
}

TEST(Settings, NumericKeysReadAsTheirDecimalText) {
  TempProgramFolder folder;
  folder.Write("tarven.ini", "[Datums]\r\n0=WGS84\r\n1=NAD27\r\n2=AGD66\r\n3=ED50\r\n4=Tokyo\r\n5=OSGB36\r\n7=Other\r\n");
  std::vector<std::string> list;
  for (int k = 0; k <= 30; ++k) {
    std::string v = GetINIValue("Datums", k);
    if (v.empty()) break;
    list.push_back(v);
  }
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(list[4], "Tokyo");
}

TEST(Settings, ValuesThatWouldCorruptTheFileAreRefused) {
  TempProgramFolder folder;
  PutINIValue("Addresses", "Place", "Home");
  const std::string before = folder.Read("tarven.ini");
  EXPECT_FALSE(PutINIValue("Addresses", "Place", "line one\r\n[Colour]"));
  EXPECT_FALSE(PutINIValue("Addresses", "Place", "a\nb"));
  EXPECT_FALSE(PutINIValue("Addresses", "[Colour]", "x"));
  EXPECT_FALSE(PutINIValue("Addresses", "a=b", "x"));
  EXPECT_FALSE(PutINIValue("Add]resses", "Place", "x"));
  EXPECT_FALSE(PutINIValue("Addresses\n[x", "Place", "x"));
  EXPECT_EQ(folder.Read("tarven.ini"), before);
  EXPECT_EQ(GetINIValue("Addresses", "Place"), "Home");
  // A value that merely looks like a section is harmless after "Key=".
  EXPECT_TRUE(PutINIValue("Addresses", "Place", "[Colour]"));
  EXPECT_EQ(GetINIValue("Addresses", "Place"), "[Colour]");
  EXPECT_EQ(GetINIValue("Colour", "Place"), "");
}

TEST(Settings, NothingIsCachedBetweenCalls) {
  TempProgramFolder folder;
  PutINIValue("Colour", "Plot", "0");
  EXPECT_EQ(GetINIValue("Colour", "Plot"), "0");
  folder.Write("tarven.ini", "[Colour]\nPlot=-1\n");  // changed behind the program's back, LF ends
  EXPECT_EQ(GetINIValue("Colour", "Plot"), "-1");
}

TEST(Settings, MoonMasksReadCharacterByCharacter) {
  TempProgramFolder folder;
  PutINIValue("Jupiter", "Moons", "1011");
  std::string mask = GetINIValue("Jupiter  ", "Moons");
  auto included = [&](size_t k) { return k <= mask.size() && mask[k - 1] != '0'; };
  EXPECT_TRUE(included(1));
  EXPECT_FALSE(included(2));
  EXPECT_TRUE(included(4));
  for (size_t k = 5; k <= 16; ++k) EXPECT_FALSE(included(k)) << k;
}

TEST(Settings, ColourFlagsTreatEmptyAsColour) {
  TempProgramFolder folder;
  auto colour = [] {
    std::string v = GetINIValue("Colour", "Plot");
    return v.empty() ? true : Val(v) != 0;
  };
  EXPECT_TRUE(colour());
  PutINIValue("Colour", "Plot", "0");
  EXPECT_FALSE(colour());
  PutINIValue("Colour", "Plot", "-1");
  EXPECT_TRUE(colour());
}

// The reading start-up and the settings editor share: a value that is no number is
// damaged and means colour, as an empty one does ("abc" was black and white).
TEST(Settings, ColourSettingOfEveryValue) {
  struct {
    const char* value;
    bool colour, damaged;
  } cases[] = {
      {"", true, false},   {"-1", true, false},  {"1", true, false},  {"0", false, false}, {" 0 ", false, false},
      {"abc", true, true}, {"0x", true, true},   {"nan", true, true},
  };
  for (const auto& c : cases) {
    const ColourSetting s = ReadColourSetting(c.value);
    EXPECT_EQ(s.colour, c.colour) << c.value;
    EXPECT_EQ(s.damaged, c.damaged) << c.value;
  }
  TempProgramFolder folder;
  EXPECT_EQ(SettingsWhere("Colour"), "tarven.ini, section [Colour]");
}

TEST(Settings, OtherLinesOfTheFileSurviveAWrite) {
  TempProgramFolder folder;
  folder.Write("tarven.ini", "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nnot a key line\r\n");
  PutINIValue("A", "z", "3");
  EXPECT_EQ(folder.Read("tarven.ini"), "; comment\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\nnot a key line\r\n");
  EXPECT_EQ(GetINIValue("B", "y"), "2");
}

// What a person's editor leaves: a byte-order mark, LF line ends, no last line end, a
// value longer than 126 characters. Read as the program's own file; a write keeps the
// mark and the line ends, and one that changes nothing leaves every byte.
TEST(Settings, EveryEditorsFormIsReadAndKept) {
  TempProgramFolder folder;
  const std::string text = "\xEF\xBB\xBF[Colour]\nPlot=0\n[Addresses]\nPlace=Z\xFCrich\nAddress=" +
                           std::string(300, '7');
  folder.Write("tarven.ini", text);
  EXPECT_EQ(GetINIValue("Colour", "Plot"), "0");
  EXPECT_EQ(GetINIValue("Addresses", "Place"), "Z\xFCrich");
  EXPECT_EQ(GetINIValue("Addresses", "Address"), std::string(126, '7'));
  EXPECT_EQ(ReadIniValueWhole(SettingsFilePath(), "Addresses", "Address"), std::string(300, '7'));
  EXPECT_EQ(ReadIniValueWhole(SettingsFilePath(), "Addresses", "Nothing"), std::nullopt);
  EXPECT_EQ(ReadIniValueWhole(SettingsFilePath(), "Colour", "Plot"), "0");
  EXPECT_TRUE(PutINIValue("Colour", "Plot", "0"));
  EXPECT_EQ(folder.Read("tarven.ini"), text);
  EXPECT_TRUE(PutINIValue("Colour", "Print", "-1"));
  EXPECT_EQ(folder.Read("tarven.ini"), "\xEF\xBB\xBF[Colour]\nPlot=0\nPrint=-1\n[Addresses]\nPlace=Z\xFCrich\nAddress=" +
                                           std::string(300, '7') + "\n");
}

// An editor's Save writes what was changed and what the file lacks; a key left as it was
// shown keeps the file's text.
TEST(Settings, EntriesToSaveLeaveUnchangedKeysAsTheyStand) {
  TempProgramFolder folder;
  folder.Write("tarven.ini", "[A]\r\nx=-1\r\ny=" + std::string(200, '7') + "\r\n");
  const std::vector<IniEntry> shown = {{"A", "x", "1"}, {"A", "y", std::string(126, '7')}, {"A", "z", ""}};
  std::vector<IniEntry> now = shown;
  EXPECT_EQ(EntriesToSave(SettingsFilePath(), shown, now).size(), 1u);  // z, absent
  EXPECT_EQ(EntriesToSave(SettingsFilePath(), shown, now)[0].key, "z");
  now[1].value = "8";
  const auto changed = EntriesToSave(SettingsFilePath(), shown, now);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].key, "y");
  EXPECT_EQ(changed[0].value, "8");
}

TEST(Settings, SeveralValuesAtOnceAsOneAfterTheOther) {
  TempProgramFolder folder;
  folder.Write("tarven.ini", "[A]\r\nx=1\r\n");
  // In order: a later entry of the same key wins; a refused entry is skipped and reported.
  EXPECT_FALSE(PutINIValues({{"A", "x", "2"}, {"B", "y", " lead"}, {"A", "bad=key", "z"}, {"a ", "X", "3"}}));
  EXPECT_EQ(folder.Read("tarven.ini"), "[A]\r\nx=3\r\n\r\n[B]\r\ny=_lead\r\n");
  EXPECT_TRUE(PutINIValues({{"B", "y", "4"}}));
  EXPECT_EQ(GetINIValue("B", "y"), "4");
}

}  // namespace
}  // namespace tarven
