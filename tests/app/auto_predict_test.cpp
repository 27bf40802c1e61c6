// The unattended prediction: the control file's items and sites, the run over a copy of
// the sample program folder (its control file predicts the occultation of HD 44901 by
// (426) Hippo on 2026 December 23), the sites moved as their modes say, the names of the
// pictures, colour and black and white, and the runs that must write nothing: each says
// why, and the outputs of an earlier run stay as they were.
#include "app/auto_predict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/jpl.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "display/component_ephemerides.h"
#include "display/event_reader.h"
#include "display/path_geometry.h"
#include "display/path_table.h"
#include "components/element_record.h"
#include "search/event_record.h"
#include "support/recording_canvas.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

const std::string kItems = "2461397.6, 426\r\n\\asteroid\\Hippo\r\n5, 0.02, 0.012, 75, 1.5, 0\r\n";

// ---------------------------------------------------------------------------------------
// The control file.

TEST(ControlFile, ReadsTheItemsOfTheSampleFile) {
  ControlFile c;
  std::string error;
  ASSERT_TRUE(ParseControlFile(ReadFile(testing::SampleData("asteroid/ControlFile.dat")).value_or(""), c, error))
      << error;
  EXPECT_DOUBLE_EQ(c.eventJD, 2461397.6);
  EXPECT_EQ(c.asteroidNumber, 426);
  EXPECT_EQ(c.basePath, "\\asteroid\\Hippo");
  EXPECT_EQ(c.pathStep, 5);
  EXPECT_FLOAT_EQ(c.errorMajor, 0.02f);
  EXPECT_FLOAT_EQ(c.errorMinor, 0.012f);
  EXPECT_FLOAT_EQ(c.errorPA, 75);
  EXPECT_FLOAT_EQ(c.augment, 1.5f);
  EXPECT_EQ(c.colourFlag, 0);
  ASSERT_EQ(c.sites.size(), 3u);
  EXPECT_FLOAT_EQ(c.sites[1].longitude, 38.74f);
  EXPECT_FLOAT_EQ(c.sites[1].latitude, 9.03f);
  EXPECT_EQ(c.sites[1].mode, 2);
  EXPECT_FLOAT_EQ(c.sites[2].magnification, 4);
  EXPECT_FALSE(c.lastGroupCut);
}

TEST(ControlFile, ItemsSitesAndFaults) {
  struct Case {
    const char* what;
    std::string text;
    size_t sites;        // when read
    bool cut;
    std::string base;
    const char* error;   // a part of the message when refused
  } cases[] = {
      {"one item a line, blanks between the numbers of a site",
       "2461397.6\n426\n/tmp/out/Hippo\n5\n0.02\n0.012\n75\n1.5\n0\n5.52 22.79 1 1\n", 1, false, "/tmp/out/Hippo",
       nullptr},
      {"the base path on the line of item 2", "2461397.6, 426, out\\Hippo\n5,0,0,0,1,0\n1,2,0,1\n", 1, false,
       "out\\Hippo", nullptr},
      {"three sites, then magnification 0 ends the list (what follows is not read)",
       kItems + "1,2,1,1\n3,4,0,2\n5,6,2,4\n0,0,0,0\nnot read\n", 3, false, "\\asteroid\\Hippo", nullptr},
      {"the file ends after a site's mode: that site is left out", kItems + "1,2,1,1\n3,4,0\n", 1, true,
       "\\asteroid\\Hippo", nullptr},
      {"a site whose magnification is the last item of the file is drawn", kItems + "1,2,1,1\n3,4,0,2", 2, false,
       "\\asteroid\\Hippo", nullptr},
      {"ends before item 6", "2461397.6, 426\nbase\n5, 0.02\n", 0, false, "",
       "ends at line 3 before item 6 (minor axis of the uncertainty"},
      {"ends directly after item 9", kItems, 0, false, "", "without a whole site"},
      {"ends inside the only site", kItems + "1, 2, 1\n", 0, false, "", "without a whole site"},
      {"a word for a number", "2461397.6, 426\nbase\nfive, 0.02, 0.012, 75, 1.5, 0\n1,2,1,1\n", 0, false, "",
       "line 3: item 4 (path step, degrees) is not a number: \"five\""},
      {"a number followed by letters", kItems + "1,2x,1,1\n", 0, false, "",
       "line 4: item 11 (latitude of site 1) is not a number: \"2x\""},
      {"an empty item", "2461397.6,,426\nbase\n5,0,0,0,1,0\n1,2,1,1\n", 0, false, "",
       "line 1: item 2 (asteroid number) is empty"},
      {"an asteroid number with a fraction", "2461397.6, 426.5\nbase\n5,0,0,0,1,0\n1,2,1,1\n", 0, false, "",
       "item 2 (asteroid number) is not a whole number"},
      {"a path step of 0", "2461397.6, 426\nbase\n0,0,0,0,1,0\n1,2,1,1\n", 0, false, "",
       "item 4 (path step, degrees) is 0, outside 1 to 180"},
      {"a latitude beyond the pole", kItems + "1,95,1,1\n", 0, false, "", "item 11 (latitude of site 1) is 95"},
      {"a magnification beyond the plot's", kItems + "1,2,1,1\n3,4,1,40\n", 0, false, "",
       "the magnification of site 2 is 40, beyond the largest the plot draws (32)"},
      {"magnification 0 at the first site", kItems + "1,2,1,0\n", 0, false, "",
       "ends the list of sites before any site"},
      {"no base path", "2461397.6, 426\n\n5,0,0,0,1,0\n1,2,1,1\n", 0, false, "",
       "item 3 (base path of the outputs) is empty"},
  };
  for (const Case& c : cases) {
    ControlFile out;
    std::string error;
    const bool ok = ParseControlFile(c.text, out, error);
    if (!c.error) {
      ASSERT_TRUE(ok) << c.what << ": " << error;
      EXPECT_EQ(out.sites.size(), c.sites) << c.what;
      EXPECT_EQ(out.lastGroupCut, c.cut) << c.what;
      EXPECT_EQ(out.basePath, c.base) << c.what;
    } else {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
      EXPECT_NE(error.find("ControlFile.dat"), std::string::npos) << c.what << ": " << error;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The run.

// Pictures recorded instead of painted; the "bitmap" names its number. Fails on picture
// `failAt` (from 1) when set.
class RecordedPictures : public PictureMaker {
 public:
  bool Draw(const std::function<void(Canvas&)>& draw, std::string& bitmap, std::string& error) override {
    drawings.push_back(std::make_unique<testing::RecordingCanvas>(18000, 13140));
    draw(*drawings.back());
    if (static_cast<int>(drawings.size()) == failAt) {
      error = "no memory left";
      return false;
    }
    bitmap = "BM picture " + std::to_string(drawings.size());
    return true;
  }
  // True when something was drawn in a colour that is not a grey.
  bool InColour(size_t i) const {
    const auto& d = *drawings[i];
    auto grey = [](Colour c) { return c.r == c.g && c.g == c.b; };
    for (const auto& s : d.segments)
      if (!grey(s.colour)) return true;
    for (const auto& p : d.polygons)
      if (!grey(p.fill)) return true;
    for (const auto& t : d.texts)
      if (!grey(t.colour)) return true;
    return false;
  }
  std::vector<std::unique_ptr<testing::RecordingCanvas>> drawings;
  int failAt = 0;
};

class AutoPredictRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempProgramFolder;
    for (const char* f : {"asteroid", "starcats/SpecialForAsteroids.dat", "starcats/Tycho2.dat", "starcats/Tycho2.inx",
                          "planets/2460000.xyz", "planets/JPL DE405.dat", "maps", "DeltaT.dat", "DeltaTA.dat"})
      folder_->CopyFromSample(f);
    OpenEphemeris();  // as the program does at start-up
  }
  static void TearDownTestSuite() {
    CloseEphemeris();
    delete folder_;
  }
  void SetUp() override {
    SetProgramFolder(folder_->path());
    for (const auto& entry : std::filesystem::directory_iterator(folder_->path() / "asteroid"))
      if (entry.path().filename().string().rfind("Hippo", 0) == 0) std::filesystem::remove(entry.path());
    folder_->CopyFromSample("asteroid/ControlFile.dat");
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
  }
  std::string Run(RecordedPictures& pictures, AutoPredictResult& result) {
    std::string log;
    result = AutoPredict(pictures, [&](const std::string& line) { log += line + "\n"; });
    return log;
  }
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_->path() / "asteroid"))
      if (entry.path().filename().string().rfind("Hippo", 0) == 0) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static TempProgramFolder* folder_;
};
TempProgramFolder* AutoPredictRun::folder_ = nullptr;

TEST_F(AutoPredictRun, TheSampleControlFileWritesTheEventThePathTableAndAPicturePerSite) {
  ScriptedPrompts prompts;
  RecordedPictures pictures;
  AutoPredictResult r;
  const std::string log = Run(pictures, r);
  ASSERT_TRUE(r.ok) << r.message << "\n" << log;
  EXPECT_TRUE(prompts.records().empty());  // nothing asked, nothing to report
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"Hippo.bmp", "Hippo.dat", "Hippo.txt", "HippoA.bmp", "HippoB.bmp"}));
  EXPECT_EQ(r.written.size(), 5u);
  // One line per stage.
  for (const char* stage : {"Control file read", "Searching", "Event found", "Path table made",
                            "Picture of site 3 drawn", "Written: "})
    EXPECT_NE(log.find(stage), std::string::npos) << stage << "\n" << log;

  // The event file: the occultation of the first star of the one-off list.
  const std::string bytes = folder_->Read("asteroid/Hippo.dat");
  ASSERT_EQ(bytes.size(), kEventRecordLength);
  EventRecord record;
  ASSERT_TRUE(DecodeEventRecord(bytes, record));
  EXPECT_EQ(Trim(record.name), "Hippo");
  EXPECT_EQ(Trim(record.starID), "HD 44901 HIP 30640");
  EXPECT_EQ(record.dateText, "2026 Dec 23");
  EXPECT_NEAR(record.T0, 2.36, 0.02);
  EXPECT_LT(std::hypot(record.X0, record.Y0), 0.5);

  // The path table: the table of record 1 at the control file's step, as text.
  EventFile events;
  OpenElementFileRequest open;
  open.fileName = (folder_->path() / "asteroid" / "Hippo.dat").string();
  ASSERT_TRUE(OpenElementFile(events, open).opened);
  CurrentEvent ev;
  ReadEventOptions options;
  options.ephemerides = &DisplayEphemerides();
  ASSERT_EQ(ReadEvent(events, 1, {}, options, ev).outcome, ReadOutcome::Accepted);
  PathTableRequest table;
  table.asText = true;
  table.textStep = 5;
  table.skipSunUp = true;
  table.augment = "1.5";
  const PathTableResult path = PathTable(ev, table);
  EXPECT_EQ(folder_->Read("asteroid/Hippo.txt"), path.heading + path.body + "\r\n");
  EXPECT_NE(path.body.find("     5 00 00    23 "), std::string::npos);  // across the Sahara

  // The pictures, in the order of the sites, each seen from its site: Tamanrasset moved
  // onto the centre line, Addis Ababa as read, the shadow's central point.
  EXPECT_EQ(folder_->Read("asteroid/Hippo.bmp"), "BM picture 1");
  EXPECT_EQ(folder_->Read("asteroid/HippoB.bmp"), "BM picture 3");
  ASSERT_EQ(r.views.size(), 3u);
  EXPECT_EQ(r.views[0].first, "5.52");
  EXPECT_EQ(r.views[0].second, "23.1");
  EXPECT_EQ(r.views[1], (std::pair<std::string, std::string>{"38.74", "9.03"}));
  float lon = 0, lat = 0;
  ASSERT_TRUE(CentralPoint(ev, lon, lat));
  EXPECT_NEAR(Val(r.views[2].first), lon, 1e-4);
  EXPECT_NEAR(Val(r.views[2].second), lat, 1e-4);
  // The data panel names the event; the uncertainty is the control file's.
  ASSERT_EQ(pictures.drawings.size(), 3u);
  EXPECT_NE(pictures.drawings[0]->FindText("426 Hippo"), nullptr);
  EXPECT_TRUE(pictures.InColour(0));
}

// The sites moved as their modes say; three sites and then magnification 0 give three
// pictures.
TEST_F(AutoPredictRun, SitesFollowTheirModes) {
  folder_->Write("asteroid/ControlFile.dat", kItems +
                                                 "5.52, 22.79, 1, 1\n"     // on the centre line at 5.52 E
                                                 "150, 20, 1, 1\n"         // the path never reaches 150 E: by latitude
                                                 "150, 60, 1, 1\n"         // nor 60 N: as read
                                                 "0, 0, 0, 1\n"            // the central point
                                                 "-3.5, 40.4, 7, 1\n"      // as read
                                                 "0, 0, 0, 0\n");
  ScriptedPrompts prompts;
  RecordedPictures pictures;
  AutoPredictResult r;
  Run(pictures, r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"Hippo.bmp", "Hippo.dat", "Hippo.txt", "HippoA.bmp", "HippoB.bmp",
                                                 "HippoC.bmp", "HippoD.bmp"}));
  ASSERT_EQ(r.views.size(), 5u);
  EXPECT_EQ(r.views[0], (std::pair<std::string, std::string>{"5.52", "23.1"}));
  // By latitude: a longitude with one decimal at which the centre line is at 20 N.
  EXPECT_EQ(r.views[1].second, "20");
  EXPECT_NE(r.views[1].first, "150");
  ASSERT_EQ(r.views[1].first.find('.'), r.views[1].first.size() - 2) << r.views[1].first;
  EventFile events;
  OpenElementFileRequest open;
  open.fileName = (folder_->path() / "asteroid" / "Hippo.dat").string();
  ASSERT_TRUE(OpenElementFile(events, open).opened);
  CurrentEvent ev;
  ASSERT_EQ(ReadEvent(events, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
  bool found = false;
  float centre = 0;
  std::string line;
  PathAtLongitude(ev, static_cast<float>(Val(r.views[1].first)), 20, 0, 1, found, centre, line, true, false);
  ASSERT_TRUE(found);
  EXPECT_NEAR(centre, 20, 0.1);
  EXPECT_EQ(r.views[2], (std::pair<std::string, std::string>{"150", "60"}));
  EXPECT_EQ(r.views[3], r.views[3]);
  EXPECT_NE(r.views[3].first, "0");
  EXPECT_EQ(r.views[4], (std::pair<std::string, std::string>{"-3.5", "40.4"}));
}

TEST_F(AutoPredictRun, AColourFlagOtherThanZeroDrawsInBlackAndWhite) {
  for (int flag : {0, 1, -1}) {
    folder_->Write("asteroid/ControlFile.dat", "2461397.6, 426\n\\asteroid\\Hippo\n5, 0.02, 0.012, 75, 1.5, " +
                                                   std::to_string(flag) + "\n5.52, 22.79, 1, 1\n");
    ScriptedPrompts prompts;
    RecordedPictures pictures;
    AutoPredictResult r;
    Run(pictures, r);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(pictures.InColour(0), flag == 0) << flag;
  }
}

// Runs that cannot write every output: each says why through the prompts, ends as a
// failure, and leaves the outputs of an earlier run as they were.
TEST_F(AutoPredictRun, ARunThatCannotFinishWritesNothing) {
  const std::string userWithEarlierEpoch = [] {
    // (426) Hippo on the same two-body orbit, its elements given for three days before
    // the event: the search asks whether to save an event so far from the epoch, and the
    // unattended answer is No.
    std::vector<ElementRecord> user;
    ReadElementFile(testing::SampleData("asteroid/UserAsteroid.dat"), user);
    ElementRecord& hippo = user.back();
    const ElementValues v = hippo.Values();
    const double degreesPerDay = 0.01720209895 / std::pow(v.SemiMajorAxis, 1.5) * 57.29577951308232;
    hippo.MeanAnomaly = FixedField(v.MeanAnomaly - 3 * degreesPerDay, 6, 10);
    hippo.EpochDay = "20.00000";
    std::string bytes;
    for (const ElementRecord& e : user) bytes += e.ToBytes();
    return bytes;
  }();
  struct Case {
    const char* what;
    std::optional<std::string> control;  // nullopt: no control file
    const char* message;
    int failAt;
    std::string user;
  } cases[] = {
      {"no control file", std::nullopt, "Control file for auto predictions does not exist", 0, ""},
      {"an asteroid the user file lacks", "2461397.6, 99999\n\\asteroid\\Hippo\n5,0,0,0,1,0\n1,2,1,1\n",
       "Asteroid No. 99999is not in the file of elements", 0, ""},
      {"a truncated control file", "2461397.6, 426\n\\asteroid\\Hippo\n5, 0.02\n",
       "ends at line 3 before item 6", 0, ""},
      {"a magnification beyond the plot's", kItems + "1,2,1,1\n3,4,1,64\n", "beyond the largest the plot draws", 0, ""},
      {"no occultation near the date", "2461200.5, 426\n\\asteroid\\Hippo\n5,0,0,0,1,0\n1,2,1,1\n",
       "No occultation of HD 44901 HIP 30640 by 426  Hippo was found", 0, ""},
      {"an output folder that does not exist", "2461397.6, 426\n\\nowhere\\Hippo\n5,0,0,0,1,0\n1,2,1,1\n",
       "does not exist", 0, ""},
      {"the event not saved at the question about the epoch", kItems + "1,2,1,1\n", "was not saved", 0,
       userWithEarlierEpoch},
      {"a picture that cannot be made", kItems + "1,2,1,1\n3,4,1,1\n", "The picture of site 2 cannot be made", 2, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    std::filesystem::remove(folder_->path() / "asteroid" / "ControlFile.dat");
    if (c.control) folder_->Write("asteroid/ControlFile.dat", *c.control);
    if (!c.user.empty()) folder_->Write("asteroid/UserAsteroid.dat", c.user);
    folder_->Write("asteroid/Hippo.dat", "an older event file");
    folder_->Write("asteroid/Hippo.txt", "an older path table");
    ScriptedPrompts prompts;
    RecordedPictures pictures;
    pictures.failAt = c.failAt;
    AutoPredictResult r;
    const std::string log = Run(pictures, r);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    EXPECT_NE(log.find("no output was written"), std::string::npos) << c.what << ": " << log;
    ASSERT_FALSE(prompts.messages().empty()) << c.what;
    EXPECT_EQ(prompts.messages().back(), r.message) << c.what;
    if (!c.user.empty()) {
      ASSERT_TRUE(prompts.records().front().kind == ScriptedPrompts::Record::Kind::Question) << c.what;
      EXPECT_EQ(prompts.records().front().text.rfind("The orbital elements have not been integrated.", 0), 0u);
    }
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"Hippo.dat", "Hippo.txt"})) << c.what;
    EXPECT_EQ(folder_->Read("asteroid/Hippo.dat"), "an older event file") << c.what;
    EXPECT_EQ(folder_->Read("asteroid/Hippo.txt"), "an older path table") << c.what;
  }
}

// A run that succeeds replaces the outputs of an earlier one whole, whatever their
// length, and leaves no working file behind.
TEST_F(AutoPredictRun, OutputsReplaceOlderOnesWhole) {
  folder_->Write("asteroid/Hippo.dat", std::string(3 * kEventRecordLength, 'x'));
  folder_->Write("asteroid/HippoA.bmp", "an older picture of many more bytes than the new one");
  folder_->Write("asteroid/HippoC.bmp", "a picture of a site this run does not have");
  ScriptedPrompts prompts;
  RecordedPictures pictures;
  AutoPredictResult r;
  Run(pictures, r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(folder_->Read("asteroid/Hippo.dat").size(), kEventRecordLength);
  EXPECT_EQ(folder_->Read("asteroid/HippoA.bmp"), "BM picture 2");
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"Hippo.bmp", "Hippo.dat", "Hippo.txt", "HippoA.bmp", "HippoB.bmp",
                                                 "HippoC.bmp"}));
}

// A damaged field of the asteroid's elements or of the star's line stops the run before
// it searches, naming the file, the record or line and the field: none is read as 0, so
// no "No occultation ... was found" for the wrong reason and no event at a wrong place.
TEST_F(AutoPredictRun, ADamagedFieldOfTheElementsOrTheStarIsNamed) {
  const fs::path userFile = folder_->path() / "asteroid" / "UserAsteroid.dat";
  const fs::path starFile = folder_->path() / "starcats" / "SpecialForAsteroids.dat";
  const std::string sampleStars = ReadFile(testing::SampleData("starcats/SpecialForAsteroids.dat")).value_or("");
  const std::string hd44901 = sampleStars.substr(0, sampleStars.find("\r\n"));
  ASSERT_EQ(hd44901.size(), 80u);
  // The first star with columns from..to (from 1) replaced by `text`.
  auto star = [&](size_t from, std::string text) {
    std::string line = hd44901;
    line.replace(from - 1, text.size(), text);
    return line;
  };
  struct Case {
    const char* what;
    std::string ElementRecord::*field;  // of Hippo's record, or nullptr
    const char* fieldText;
    std::string starLine;  // the first star, or empty
    std::string says;
  } cases[] = {
      {"an epoch year of letters", &ElementRecord::EpochYear, "abcd", "",
       ", record 6 (426 Hippo): the epoch year field holds \"abcd\", which is not a number."},
      {"an eccentricity that is no number", &ElementRecord::Eccentricity, "nan", "",
       ", record 6 (426 Hippo): the eccentricity field holds \"nan\", which is not a number."},
      {"a proper motion that is no number", nullptr, "", star(34, "nan     "),
       ", line 1: the proper motion in right ascension field holds \"nan\", which is not a number."},
      {"an infinite parallax", nullptr, "", star(63, "   inf"),
       ", line 1: the parallax field holds \"   inf\", which is not a number."},
      {"25 hours", nullptr, "", star(22, "25"),
       ", line 1: the right ascension hours field holds \"25\", which lies outside 0 to 23."},
      {"75 minutes of right ascension", nullptr, "", star(24, "75"),
       ", line 1: the right ascension minutes field holds \"75\", which lies outside 0 to 59."},
      {"77 arcminutes", nullptr, "", star(46, "77"),
       ", line 1: the declination arcminutes field holds \"77\", which lies outside 0 to 59."},
      {"a declination of +95", nullptr, "", star(43, "+95"),
       ", line 1: the declination degrees field holds \"95\", which lies outside 0 to 90."},
      {"a declination beyond the pole", nullptr, "", star(43, "+9030"),
       ", line 1: the declination field holds \"+903034.243\", which lies beyond the pole (90 degrees)."},
      {"a proper motion of 9e99", nullptr, "", star(55, "9e99   "),
       ", line 1: the proper motion in declination field holds \"9e99\", which lies outside -20 to 20."},
      {"a line of 200,000 characters", nullptr, "", std::string(200000, '7'),
       " is damaged: its line 1 has 200000 characters, not 80."},
  };
  for (const Case& c : cases) {
    SetUp();
    folder_->CopyFromSample("starcats/SpecialForAsteroids.dat");
    if (c.field) {
      std::vector<ElementRecord> user;
      ASSERT_TRUE(ReadElementFile(userFile, user));
      ASSERT_EQ(Trim(user.back().Name), "Hippo");
      user.back().*c.field = c.fieldText;
      ASSERT_TRUE(WriteElementFile(userFile, user));
    }
    if (!c.starLine.empty()) folder_->Write("starcats/SpecialForAsteroids.dat", c.starLine + "\r\n");
    ScriptedPrompts prompts;
    RecordedPictures pictures;
    AutoPredictResult r;
    const std::string log = Run(pictures, r);
    EXPECT_FALSE(r.ok) << c.what;
    const std::string file = DisplayName(c.field ? userFile : starFile);
    EXPECT_NE(r.message.find((c.field ? "The element file " : "The one-off star list ") + file + c.says),
              std::string::npos)
        << c.what << ": " << r.message;
    EXPECT_EQ(r.message.find("No occultation"), std::string::npos) << c.what;
    EXPECT_EQ(log.find("Searching"), std::string::npos) << c.what << ": " << log;
    EXPECT_TRUE(Outputs().empty()) << c.what;
  }
  folder_->CopyFromSample("starcats/SpecialForAsteroids.dat");
}

}  // namespace
}  // namespace tarven
