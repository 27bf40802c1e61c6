/*
 * Runs an unattended prediction from a control file. ParseControlFile reads it through
 * ControlReader into nine prediction items and then groups of four items per site. AutoPredict
 * then finds the asteroid in the user element file and takes the first star of the one-off list.
 * It searches from 10 days before the date to 10 days after, reads record 1 back, and makes a path
 * table as text and one picture per site. The search writes to base.dat.part, which is renamed to
 * base.dat only after the text and every picture are written; each failure path removes that file
 * and reports through fail.
 */
#include "app/auto_predict.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "display/component_ephemerides.h"
#include "display/event_plot.h"
#include "display/event_reader.h"
#include "display/path_geometry.h"
#include "display/path_table.h"
#include "components/element_record.h"
#include "elements/one_off.h"
#include "search/asteroid_search.h"
#include "search/search_helpers.h"

namespace tarven {

// ---- The control file ----------------------------------------------------------------------

namespace {

// The items of a control file, read one after another as a list-input statement reads
// them.
class ControlReader {
 public:
  // The text is split into lines once; line_ and pos_ are the cursor that AtItem, Take and
  // TakeLine share.
  explicit ControlReader(std::string_view text) : lines_(SplitLines(text)) {}

  // Moves to the next item; false at the end of the file.
  bool AtItem() {
    // Skips blanks and tabs, and lines holding nothing else, leaving pos_ on the first character
    // of the next item.
    while (line_ < lines_.size()) {
      const std::string& l = lines_[line_];
      while (pos_ < l.size() && (l[pos_] == ' ' || l[pos_] == '\t')) ++pos_;
      if (pos_ < l.size()) return true;
      ++line_;
      pos_ = 0;
    }
    return false;
  }
  // The text of the item at hand (up to a comma, a blank or the line end; empty when a
  // comma comes first), and the separator after it.
  std::string Take() {
    // Needs a preceding AtItem that returned true: without it line_ can be past the last line and
    // this index is out of range.
    const std::string& l = lines_[line_];
    const size_t start = pos_;
    while (pos_ < l.size() && l[pos_] != ',' && l[pos_] != ' ' && l[pos_] != '\t') ++pos_;
    std::string item = l.substr(start, pos_ - start);
    while (pos_ < l.size() && (l[pos_] == ' ' || l[pos_] == '\t')) ++pos_;
    if (pos_ < l.size() && l[pos_] == ',') ++pos_;
    return item;
  }
  // A line of text: the rest of the current line when it holds more, else the next
  // line. False at the end of the file.
  bool TakeLine(std::string& text) {
    // The rest of the line is taken untrimmed; after a Take it already starts past blanks.
    if (line_ < lines_.size() && !Trim(std::string_view(lines_[line_]).substr(pos_)).empty()) {
      text = lines_[line_].substr(pos_);
    } else {
      // Otherwise the rest is blank, so the whole next line is taken; false when there is none.
      if (line_ < lines_.size()) ++line_;
      if (line_ >= lines_.size()) return false;
      text = lines_[line_];
    }
    // The next item is read from the line after the text taken.
    ++line_;
    pos_ = 0;
    return true;
  }
  // The line of the item at hand (from 1), and the number of lines.
  size_t Line() const { return line_ + 1; }
  size_t Lines() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;
  size_t line_ = 0, pos_ = 0;
};

// A decimal number, the whole text (an optional sign, digits, a point, an exponent).
bool ParseNumber(const std::string& text, double& value) {
  std::string_view t = text;
  // One leading '+' is dropped because from_chars does not accept it; "++5" is then rejected.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.front() == '+') return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  // The whole text must be used ("5x" fails). Out-of-range values such as "1e999" fail through ec,
  // and isfinite rejects the "inf" and "nan" that from_chars accepts.
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(value);
}

}  // namespace

bool ParseControlFile(std::string_view text, ControlFile& out, std::string& error) {
  // out starts empty on each call; after a failure it may hold what was read before the error.
  out = ControlFile{};
  ControlReader r(text);
  const std::string file = "The control file " + DisplayName(ResolvePath(kControlFile));
  enum class Read { Ok, End, Bad };
  // Item `number` (`name`): a number, a whole number when `whole`, from `low` to `high`.
  auto number = [&](int item, const std::string& name, double& v, bool whole, double low, double high) {
    if (!r.AtItem()) return Read::End;
    const size_t line = r.Line();
    const std::string t = r.Take();
    const std::string where = file + ", line " + std::to_string(line) + ": item " + std::to_string(item) + " (" +
                              name + ")";
    if (t.empty()) {
      error = where + " is empty.";
      return Read::Bad;
    }
    if (!ParseNumber(t, v)) {
      error = where + " is not a number: \"" + t + "\".";
      return Read::Bad;
    }
    // A value like "3.0" counts as whole; "3.5" fails here.
    if (whole && v != std::floor(v)) {
      error = where + " is not a whole number: " + t + ".";
      return Read::Bad;
    }
    // Both bounds are inclusive.
    if (v < low || v > high) {
      error = where + " is " + t + ", outside " + ShortestDecimal(static_cast<float>(low)) + " to " +
              ShortestDecimal(static_cast<float>(high)) + ".";
      return Read::Bad;
    }
    return Read::Ok;
  };
  auto endsBefore = [&](int item, const std::string& name) {
    error = file + " ends at line " + std::to_string(r.Lines()) + " before item " + std::to_string(item) + " (" +
            name + "): it must hold the nine items of the prediction and at least one site.";
    return false;
  };
  // Bounds items that have no limit of their own; infinities are already rejected by ParseNumber.
  constexpr double kBig = 1e300;

  struct Item {
    const char* name;
    bool whole;
    double low, high;
  };
  const Item head[9] = {
      {"event date, Julian date", false, -kBig, kBig},
      {"asteroid number", true, 1, 2147483647.0},
      {"base path of the outputs", false, 0, 0},
      {"path step, degrees", true, 1, 180},
      {"major axis of the uncertainty, arcseconds", false, 0, kBig},
      {"minor axis of the uncertainty, arcseconds", false, 0, kBig},
      {"position angle of the uncertainty, degrees", false, -kBig, kBig},
      {"augment factor", false, 0, kBig},
      {"colour flag", true, -32768, 32767},
  };
  double values[9] = {};
  for (int i = 0; i < 9; ++i) {
    // Item 3 is read as a whole line so that a path may hold blanks and commas; surrounding quotes
    // are removed, so "\" C:\out \"" becomes "C:\out".
    if (i == 2) {
      std::string base;
      const size_t line = r.Line();
      if (!r.TakeLine(base)) return endsBefore(3, head[i].name);
      base = Trim(base);
      if (base.size() >= 2 && base.front() == '"' && base.back() == '"') base = Trim(base.substr(1, base.size() - 2));
      if (base.empty()) {
        error = file + ", line " + std::to_string(line + 1) + ": item 3 (" + head[i].name + ") is empty.";
        return false;
      }
      out.basePath = base;
      continue;
    }
    const Read got = number(i + 1, head[i].name, values[i], head[i].whole, head[i].low, head[i].high);
    if (got == Read::End) return endsBefore(i + 1, head[i].name);
    if (got == Read::Bad) return false;
  }
  // The range checks above keep each cast within its type: the asteroid number within int32, the
  // step from 1 to 180, the colour flag within int16.
  out.eventJD = values[0];
  out.asteroidNumber = static_cast<int32_t>(values[1]);
  out.pathStep = static_cast<int16_t>(values[3]);
  out.errorMajor = static_cast<float>(values[4]);
  out.errorMinor = static_cast<float>(values[5]);
  out.errorPA = static_cast<float>(values[6]);
  out.augment = static_cast<float>(values[7]);
  out.colourFlag = static_cast<int16_t>(values[8]);

  // The sites, until the end of the file or a magnification below 0.1.
  for (int site = 1;; ++site) {
    const std::string of = " of site " + std::to_string(site);
    // Site items are numbered on from the nine: site 1 holds items 10 to 13; site 3 starts at 10 +
    // 4 * 2 = 18.
    const int first = 10 + 4 * (site - 1);
    double v[4] = {};
    const Item group[4] = {{"longitude", false, -360, 360},
                           {"latitude", false, -90, 90},
                           {"mode", true, -32768, 32767},
                           {"magnification", false, -kBig, kBig}};
    Read got = Read::Ok;
    int k = 0;
    // k counts the items tried, including the one that failed: an end at the longitude gives k =
    // 1, a clean end; an end at the latitude gives k = 2, a group cut short.
    for (; k < 4 && got == Read::Ok; ++k)
      got = number(first + k, group[k].name + of, v[k], group[k].whole, group[k].low, group[k].high);
    if (got == Read::Bad) return false;
    if (got == Read::End) {
      // A cut-short group is not added; it is flagged so that the run can say the last site was
      // left out.
      out.lastGroupCut = k > 1;
      if (out.sites.empty()) {
        error = file + " ends at line " + std::to_string(r.Lines()) +
                " without a whole site: at least one site (longitude, latitude, mode and magnification) must "
                "follow the nine items of the prediction.";
        return false;
      }
      return true;
    }
    // A magnification below the end value closes the list, and that group is not a site.
    if (v[3] < kControlMagnificationEnd) {
      if (out.sites.empty()) {
        error = file + ": the magnification of site 1 is " + ShortestDecimal(static_cast<float>(v[3])) +
                ", which ends the list of sites before any site: at least one site must be drawn.";
        return false;
      }
      return true;
    }
    // Only the upper bound is checked here; the lower one ends the list above.
    if (v[3] > kControlMagnificationMax) {
      error = file + ": the magnification of site " + std::to_string(site) + " is " +
              ShortestDecimal(static_cast<float>(v[3])) + ", beyond the largest the plot draws (" +
              ShortestDecimal(kControlMagnificationMax) + ").";
      return false;
    }
    out.sites.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<int16_t>(v[2]),
                         static_cast<float>(v[3])});
  }
}

fs::path ControlOutputBase(const std::string& basePath) {
  // A relative base path is taken against the program folder through ResolvePath.
  const fs::path p(basePath);
  return p.is_absolute() ? p : ResolvePath(basePath);
}

fs::path ControlOutputFile(const fs::path& base, const std::string& suffix) {
  fs::path p = base;
  // The suffix is appended to the name, not put in place of an extension: base "out\ev" gives
  // "out\ev.dat".
  p += suffix;
  // A file already there under another letter case is the one replaced.
  std::error_code ec;
  // Returning the existing entry makes the write replace that file instead of adding a second name
  // that differs only in case; if the folder cannot be listed, p is returned as built.
  if (fs::is_directory(p.parent_path(), ec))
    for (const auto& entry : fs::directory_iterator(p.parent_path(), ec))
      if (EqualsNoCase(entry.path().filename().string(), p.filename().string())) return entry.path();
  return p;
}

std::string ControlPictureSuffix(size_t site) {
  // Site 0 gives ".bmp", 1 gives "A.bmp" and 26 gives "Z.bmp", hence the limit of 27 sites in
  // AutoPredict.
  return site == 0 ? ".bmp" : std::string(1, static_cast<char>('A' + site - 1)) + ".bmp";
}

// ---- The run -------------------------------------------------------------------------------

namespace {

// The search's messages go to the prompts (standard error in an unattended run); its
// questions take their default answers there.
class RunProgress : public SearchProgress {
 public:
  // The answer comes from SearchProgress; any answer but Yes is remembered for the message given
  // when no event is saved.
  Answer Question(const std::string& text, Icon icon, Buttons buttons, Answer defaultAnswer) override {
    const Answer a = SearchProgress::Question(text, icon, buttons, defaultAnswer);
    if (a != Answer::Yes) declined = true;
    return a;
  }
  bool declined = false;  // an event was not saved at the save question
};

// A number with one decimal and no 0 before the point (".5", "-12.3").
std::string OneDecimal(float v) { return FormatFixed(v, 1, false); }

}  // namespace

AutoPredictResult AutoPredict(PictureMaker& pictures, const std::function<void(const std::string&)>& log) {
  AutoPredictResult result;
  // Records the failure in result, shows it as an error, logs whether any outputs were already
  // written, and returns result so that each step can `return fail(...)`.
  auto fail = [&](const std::string& message) {
    result.ok = false;
    result.message = message;
    Prompts().Message(message, "", Icon::Error);
    log(result.written.empty() ? "Automatic prediction failed: no output was written."
                               : "Automatic prediction failed after " + std::to_string(result.written.size()) +
                                     " of its outputs were written.");
    return result;
  };

  // 1-2. The control file, read whole before anything is done.
  const fs::path controlPath = ResolvePath(kControlFile);
  std::error_code ec;
  if (!fs::is_regular_file(controlPath, ec)) return fail("Control file for auto predictions does not exist");
  const std::optional<std::string> controlText = ReadTextFile(controlPath);
  if (!controlText) return fail("The control file " + DisplayName(controlPath) + " cannot be read.");
  ControlFile control;
  std::string error;
  if (!ParseControlFile(*controlText, control, error)) return fail(error);
  // The limit comes from the picture names of ControlPictureSuffix.
  if (control.sites.size() > 27)
    return fail("The control file " + DisplayName(controlPath) + " lists " + std::to_string(control.sites.size()) +
                " sites: the pictures can be named for 27 at most (base.bmp, baseA.bmp to baseZ.bmp).");
  const fs::path base = ControlOutputBase(control.basePath);
  // Only the folder is checked: the last part of the base path is the prefix of the output names.
  if (!fs::is_directory(base.parent_path(), ec))
    return fail("The folder of the output files, " + DisplayName(base.parent_path()) +
                ", does not exist (base path \"" + control.basePath + "\" of the control file).");
  log("Control file read: asteroid " + std::to_string(control.asteroidNumber) + " near " +
      DateTextFromJulianDay(control.eventJD, 0) + ", " + std::to_string(control.sites.size()) +
      (control.sites.size() == 1 ? " site" : " sites") + ", outputs " + DisplayName(base) + ".*" +
      (control.lastGroupCut ? " (the last site, cut short by the end of the file, is left out)" : ""));

  // 5. The asteroid in the user element file.
  std::vector<ElementRecord> elements;
  // A damaged record is named here, as the search window names it: never searched as if
  // its field read 0.
  if (!ReadSoundElementFile(ResolvePath(kUserElementFile), elements, &error))
    return fail("The user element file cannot be used.\n" + error);
  // record is the 1-based position of the first element whose number matches; 0 means none
  // matches.
  int32_t record = 0;
  for (size_t i = 0; i < elements.size() && record == 0; ++i)
    if (Val(elements[i].Number) == control.asteroidNumber) record = static_cast<int32_t>(i + 1);
  if (record == 0) return fail("Asteroid No. " + std::to_string(control.asteroidNumber) + "is not in the file of elements");
  const ElementRecord& asteroid = elements[static_cast<size_t>(record - 1)];
  const std::string objectLabel = asteroid.Number + "  " + Trim(asteroid.Name);

  // 6. The star: the first line of the one-off list.
  const fs::path oneOffPath = ResolvePath(kOneOffFile);
  std::string starLine;
  size_t starLineNumber = 0;
  // An unreadable list leaves starLine empty and is reported as holding no star.
  if (const auto text = ReadTextFile(oneOffPath)) {
    const std::vector<std::string> lines = SplitLines(*text);
    for (size_t i = 0; i < lines.size(); ++i)
      if (!Trim(lines[i]).empty()) {
        starLine = lines[i];
        starLineNumber = i + 1;
        break;
      }
  }
  if (starLine.empty()) return fail("The one-off star list " + DisplayName(oneOffPath) + " holds no star.");
  // Every field of the star checked as it is read, as the picker checks the list.
  if (std::string problem = OneOffListProblem(oneOffPath); !problem.empty()) return fail(problem);
  if (std::string problem = OneOffLineProblem(starLine, oneOffPath, starLineNumber); !problem.empty())
    return fail(problem);
  if (!ValidateOneOffBoxes(DecodeOneOffLine(starLine)))
    return fail("The first star of the one-off list " + DisplayName(oneOffPath) +
                " does not hold valid coordinates:\n" + starLine);
  const OneOffStar star = DecodeOneOffStar(starLine);
  log("Asteroid " + Trim(objectLabel) + " (record " + std::to_string(record) + " of the user element file), star " +
      Trim(star.ID));

  // 3, 4, 9. The search, from 10 days before the date to 10 days after it, into a file
  // that becomes base.dat when every output is made.
  auto boxDate = [](double jd, std::string& y, std::string& m, std::string& d) {
    int year = 0, month = 0;
    float day = 0;
    DateFromJulianDay(jd, year, month, day);
    y = std::to_string(year);
    m = std::to_string(month);
    d = std::to_string(static_cast<int>(std::floor(day)));
  };
  SearchDateBoxes boxes;
  boxDate(control.eventJD - 10, boxes.y1, boxes.m1, boxes.d1);
  boxDate(control.eventJD + 10, boxes.y2, boxes.m2, boxes.d2);
  // The dates go through the same GetDates the search window uses, so their checks apply here as
  // well.
  const SearchDates dates = GetDates(boxes, true);
  if (!dates.ok) return fail(dates.message);
  const fs::path eventFile = ControlOutputFile(base, ".dat");
  // The search writes to base.dat.part; base.dat itself is only touched by the rename at the end.
  fs::path working = eventFile;
  working += ".part";
  AsteroidSearchRequest rq;
  rq.append = false;
  rq.outputFile = working.string();
  // Only the found record is searched, to magnitude 15 with no extra miss distance, and the file
  // is created anew rather than appended to.
  rq.firstAsteroid = rq.lastAsteroid = record;
  rq.minDiameter = 0;
  rq.searchMagLimit = 15;
  rq.extraMissDistance = 0;
  rq.asteroidFile = kUserElementFile;
  rq.mainAsteroidFile = false;
  rq.searchStartJD = dates.startJD;
  rq.searchEndJD = dates.endJD;
  rq.showMessages = false;
  log("Searching " + DateTextFromJulianDay(dates.startJD, 0) + " to " + DateTextFromJulianDay(dates.endJD, 0));
  RunProgress progress;
  const AsteroidSearchResult found = SearchAsteroidsOneOff(rq, star, &progress);
  auto dropWorking = [&] { fs::remove(working, ec); };
  using Outcome = AsteroidSearchResult::Outcome;
  // Not completing, passing over the asteroid or writing no event all stop the run; the messages
  // are tried in that order, most specific first.
  if (found.outcome != Outcome::Completed || !found.passedOver.empty() || found.eventsWritten == 0) {
    dropWorking();
    if (found.outcome != Outcome::Completed && !found.message.empty()) return fail(found.message);
    if (!found.passedOver.empty()) return fail("No ephemeris could be made for the asteroid:\n" + found.passedOver[0]);
    return fail("No occultation of " + Trim(star.ID) + " by " + Trim(objectLabel) + " was found from " +
                DateTextFromJulianDay(dates.startJD, 0) + " to " + DateTextFromJulianDay(dates.endJD, 0) +
                (progress.declined ? ": the event found was not saved at the question about the elements' epoch"
                                   : "") +
                ".");
  }
  log("Event found: " + std::to_string(found.eventsWritten) + (found.eventsWritten == 1 ? " record" : " records") +
      " written");

  // 10-11. Record 1 of the event file.
  EventFile events;
  OpenElementFileRequest open;
  open.fileName = working.string();
  if (!OpenElementFile(events, open).opened) {
    dropWorking();
    return fail("The event file of the search cannot be read back: " + DisplayName(working));
  }
  CurrentEvent ev;
  ReadEventOptions options;
  // Errors in single fields do not stop the read; only an unreadable record or one beyond the end
  // does.
  options.skipErrorFields = true;
  options.ephemerides = &DisplayEphemerides();
  const ReadEventResult read = ReadEvent(events, 1, SelectionCriteria{}, options, ev);
  if (read.outcome == ReadOutcome::Unreadable || read.outcome == ReadOutcome::BeyondEnd) {
    CloseElementFile(events);
    dropWorking();
    return fail(read.message.empty() ? "Record 1 of the event file cannot be read." : read.message);
  }
  log("Event: " + Trim(ev.EventDateText) + " at " + FormatHoursMinutes(ev.T0) + " UT, " + Trim(ev.ObjectLabel) +
      " and " + ev.StarID);

  // 8. The plot window's settings.
  PlotRequest plot;
  // A colour flag of 0 plots in colour; any other value does not.
  plot.plotInColour = control.colourFlag == 0;
  plot.errorEllipse = true;
  plot.errorRA = ShortestDecimal(control.errorMajor);
  plot.errorDec = ShortestDecimal(control.errorMinor);
  plot.pa = ShortestDecimal(control.errorPA);
  plot.augment = ShortestDecimal(control.augment);
  plot.usePlotMagnification = true;
  plot.goffinAvailable = ProgramFileExists("\\starcats\\goffin.dat");
  plot.tycho2Available = ProgramFileExists("\\starcats\\Tycho2.dat");
  // The plot reads from the open event file, so events stays open until the pictures are drawn and
  // is closed on each failure path from here on.
  plot.eventFile = &events;

  // 12. The path table as text.
  PathTableRequest table;
  // The table is text, one line every pathStep degrees, with the lines where the Sun is up left
  // out.
  table.stepOrScale = 1;
  table.asText = true;
  table.textStep = control.pathStep;
  table.skipSunUp = true;
  table.augment = plot.augment;
  const PathTableResult path = PathTable(ev, table);
  const std::string pathText = path.heading + path.body + "\r\n";
  log("Path table made: " + std::to_string(path.dataLines) + " lines, every " + std::to_string(control.pathStep) +
      (control.pathStep == 1 ? " degree" : " degrees"));

  // 13. One picture per site.
  std::vector<std::string> bitmaps;
  for (size_t k = 0; k < control.sites.size(); ++k) {
    const ControlSite& site = control.sites[k];
    plot.plotLongitude = ShortestDecimal(site.longitude);
    plot.plotLatitude = ShortestDecimal(site.latitude);
    std::string line;
    // Mode 1 moves the view onto the path: first to the centre latitude at the site's longitude,
    // or, when that is not found, to the centre longitude at its latitude. Mode 0 uses the central
    // point. Any other mode keeps the site's own coordinates.
    if (site.mode == 1) {
      bool found1 = false, centreFound = false;
      float centre = 0;
      PathAtLongitude(ev, site.longitude, site.latitude, 0, 1, found1, centre, line, true, false);
      if (found1) {
        plot.plotLatitude = OneDecimal(centre);
      } else {
        PathAtLatitude(ev, site.latitude, site.longitude, 0, 1, found1, centre, centreFound, line, true, false);
        if (centreFound) plot.plotLongitude = OneDecimal(centre);
      }
    } else if (site.mode == 0) {
      float lon = 0, lat = 0;
      if (CentralPoint(ev, lon, lat)) {
        plot.plotLongitude = ShortestDecimal(lon);
        plot.plotLatitude = ShortestDecimal(lat);
      }
    }
    plot.plotMagnification = site.magnification;
    std::string bitmap, why, problem;
    PlotMemory memory;
    // Draw runs the lambda on a canvas and returns the picture's bytes; a problem that PlotEvent
    // reports is only logged, while a failure to draw stops the run.
    const bool drawn = pictures.Draw(
        [&](Canvas& canvas) {
          const EventPlotResult r = PlotEvent(canvas, plot, ev, memory);
          problem = r.problem;
        },
        bitmap, why);
    if (!drawn) {
      CloseElementFile(events);
      dropWorking();
      return fail("The picture of site " + std::to_string(k + 1) + " cannot be made: " + why);
    }
    if (!problem.empty()) log("Picture of site " + std::to_string(k + 1) + ": " + problem);
    log("Picture of site " + std::to_string(k + 1) + " drawn: view from " + plot.plotLongitude + ", " +
        plot.plotLatitude + ", magnification " + ShortestDecimal(site.magnification));
    bitmaps.push_back(std::move(bitmap));
    // views holds the view actually drawn for each site, after the mode has moved it.
    result.views.emplace_back(plot.plotLongitude, plot.plotLatitude);
  }
  CloseElementFile(events);

  // Every output made: they take their places, each replacing an older file whole.
  std::vector<std::pair<fs::path, const std::string*>> outputs;
  // The text is written first, then the pictures in site order, each file replaced whole; a
  // failure leaves the files written before it from this run and the others as they were.
  outputs.emplace_back(ControlOutputFile(base, ".txt"), &pathText);
  for (size_t k = 0; k < bitmaps.size(); ++k)
    outputs.emplace_back(ControlOutputFile(base, ControlPictureSuffix(k)), &bitmaps[k]);
  for (const auto& [file, bytes] : outputs) {
    if (!WriteFileAtomically(file, *bytes, &error)) {
      dropWorking();
      return fail("The output " + DisplayName(file) + " cannot be written: " + error +
                  (result.written.empty() ? "" : "\nThe outputs written before it are from this run, the others "
                                                 "are as they were."));
    }
    result.written.push_back(file);
  }
  // The event file goes in last, by rename, so base.dat appears only when every other output is in
  // place.
  fs::rename(working, eventFile, ec);
  if (ec) {
    dropWorking();
    return fail("The event file " + DisplayName(eventFile) + " cannot be written: " + ec.message());
  }
  // The event file is listed first among the outputs although it is written last.
  result.written.insert(result.written.begin(), eventFile);
  for (const fs::path& f : result.written) log("Written: " + DisplayName(f));
  result.ok = true;
  return result;
}

}  // namespace tarven
