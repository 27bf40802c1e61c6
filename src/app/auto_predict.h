#pragma once
// The unattended prediction run (a command line other than "Appulses"): one occultation
// of the first star of the one-off list by one asteroid of the user element file, as the
// control file "\asteroid\ControlFile.dat" describes it, with three kinds of output
// beside the base path the control file names: the event file (base.dat), the path table
// as text (base.txt) and one picture of the event plot for each site listed (base.bmp,
// baseA.bmp, baseB.bmp ...).
//
// It drives the operations the windows use: the one-off asteroid search, the event
// reader, the path table and the event plot on a canvas. Nothing waits for a person: the
// messages go through Prompts() (standard error in an unattended run) and one line per
// stage goes to the log. The whole control file is read before anything is done, and the
// outputs are made first and then put in place together, each replacing an older file of
// its name whole, so that a run that fails leaves the outputs of an earlier run as they
// were and is never reported as a success.
//
// The control file is a text of items separated by commas, blanks or line ends:
//   1 the event date (Julian date), the search running from 10 days before to 10 after
//   2 the asteroid's number in the user element file
//   3 the base path of the outputs: the rest of the line after item 2, or the next line
//     (an absolute path, or one under the program folder)
//   4 the step of the path table, whole degrees of longitude (1 to 180)
//   5, 6, 7 the uncertainty ellipse: major and minor axes (arcseconds), position angle
//   8 the augment factor of the error limits
//   9 the colour flag: 0 colour, any other value black and white
// then site groups of four items, until the end of the file or a group whose
// magnification is below 0.1: longitude and latitude (degrees), mode (1: moved onto the
// centre line, 0: the shadow's central point, other values: as read) and magnification
// (0.1 to 32, the range of the plot). At least one whole group must follow item 9; a
// group cut short by the end of the file is left out.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/canvas.h"
#include "common/files.h"

namespace tarven {

inline constexpr const char* kControlFile = "\\asteroid\\ControlFile.dat";
// The magnifications a site may ask for: below the smallest the list of sites ends, the
// largest is the plot window's largest.
inline constexpr float kControlMagnificationEnd = 0.1f;
inline constexpr float kControlMagnificationMax = 32;

struct ControlSite {
  float longitude = 0, latitude = 0;  // degrees east and north
  int16_t mode = 0;                   // 1 centre line, 0 central point, else as read
  float magnification = 1;
};

struct ControlFile {
  double eventJD = 0;
  int32_t asteroidNumber = 0;
  std::string basePath;
  int16_t pathStep = 1;
  float errorMajor = 0, errorMinor = 0, errorPA = 0, augment = 1;
  int16_t colourFlag = 0;
  std::vector<ControlSite> sites;
  bool lastGroupCut = false;  // the file ended inside a site group, which was left out
};

// Reads the items of a control file. False, with a message naming the item and the line,
// when an item is missing (the file ends before item 9 or before a whole site group),
// is not a number, is not a whole number where one is meant, or lies outside its range.
bool ParseControlFile(std::string_view text, ControlFile& out, std::string& error);

// The output files of a base path: base.dat, base.txt, and base.bmp for the first site,
// then base + "A".."Z" + ".bmp". The base path is absolute, or under the program folder.
fs::path ControlOutputBase(const std::string& basePath);
fs::path ControlOutputFile(const fs::path& base, const std::string& suffix);
std::string ControlPictureSuffix(size_t site);  // ".bmp", "A.bmp", "B.bmp" ...

// What draws the pictures: `draw` is called with a canvas in twips, and the picture is
// returned as the bytes of a bitmap file. False with a reason when it cannot be made.
class PictureMaker {
 public:
  virtual ~PictureMaker() = default;
  virtual bool Draw(const std::function<void(Canvas&)>& draw, std::string& bitmap, std::string& error) = 0;
};

struct AutoPredictResult {
  bool ok = false;                   // every output was written
  std::string message;               // why not (also shown through Prompts())
  std::vector<fs::path> written;     // the outputs, in the order above
  // The view site of each picture as the plot was given it (the site of the control file
  // moved as its mode says): longitude and latitude texts.
  std::vector<std::pair<std::string, std::string>> views;
};

// AutoPredict: the run. `log` gets one line per stage.
AutoPredictResult AutoPredict(PictureMaker& pictures, const std::function<void(const std::string&)>& log);

}  // namespace tarven
