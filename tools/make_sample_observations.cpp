// Builds the sample historical observations file of the sample program folder
// (data/asteroid/Observations.dat and its index) from events of the sample prediction
// (tests/data/display/PRDEVENT.SAMPLE) and real sites: observatories of the public list
// of observatory codes (ObsCodes.txt of the shared data, as the sample site lists).
//
//   make_sample_observations find <ObsCodes.txt> <event file>
//       lists, for every event, the sites the shadow passes within 150 km of while the
//       star stands above 15 degrees and the Sun below -6 degrees;
//   make_sample_observations write <ObsCodes.txt> <event file> <program folder>
//       writes the constructed reports of the events chosen below into the historical
//       file of the program folder, and its index.
//
// The observations are constructed, not observed: each event's shadow is a chosen
// ellipse moving with the prediction's shadow elements (offset from the predicted path
// by a chosen amount), and each site's disappearance and reappearance times are where
// its place on the fundamental plane crosses that outline, computed from first principles
// (tests/reduction/synthetic_event.h: Meeus precession and sidereal time, WGS84 sites),
// independently of the program's reduction. The reports are then entered as the record
// window enters them (line and header codecs of the core), reduced and fitted with the
// program's own fit, and added as Add adds them; the tool checks that the fit finds the
// chosen ellipse again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "observations/historical_file.h"
#include "observations/observation_line.h"
#include "observations/report_header.h"
#include "observations/report_text.h"
#include "reduction/chord_reduction.h"
#include "reduction/ellipse_fit.h"
#include "reduction/fit_controls.h"
#include "reduction/observation_plot.h"
#include "reduction/synthetic_event.h"
#include "search/event_record.h"
#include "support/counting_canvas.h"
#include "obs_codes.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

[[noreturn]] void Die(const std::string& message) {
  std::cerr << "make_sample_observations: " << message << "\n";
  std::exit(1);
}

std::vector<EventRecord> ReadEvents(const std::string& path) {
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) Die("cannot read " + path);
  std::vector<EventRecord> events;
  for (size_t at = 0; at + kEventRecordLength <= bytes->size(); at += kEventRecordLength) {
    EventRecord e;
    std::string problem;
    if (!DecodeEventRecord(std::string_view(*bytes).substr(at, kEventRecordLength), e, &problem))
      Die("event " + std::to_string(events.size() + 1) + ": " + problem);
    events.push_back(e);
  }
  return events;
}

using Site = tools::ObsCodeSite;

// An observer's name as the report gives it: the site's name in the public list, with the
// list's misspellings mended ("Morrison Obervatory").
std::string ObserverName(const Site& site) {
  static const std::pair<std::string_view, std::string_view> kMended[] = {{"Obervatory", "Observatory"}};
  std::string name = site.name;
  for (const auto& [wrong, right] : kMended)
    for (size_t at = name.find(wrong); at != std::string::npos; at = name.find(wrong, at + right.size()))
      name.replace(at, wrong.size(), right);
  return name;
}

std::vector<Site> ReadSites(const std::string& obsCodes) {
  try {
    return tools::ReadObsCodeSites(obsCodes);
  } catch (const std::exception& e) {
    Die(e.what());
  }
}

// A site in the model's form, to the tenth of an arcsecond as a report line holds it.
synthetic::SiteDms Dms(double longitude, double latitude, double height) {
  auto split = [](double v, int& d, int& m, double& s) {
    const double a = std::round(std::fabs(v) * 36000) / 36000;
    d = static_cast<int>(a);
    m = static_cast<int>((a - d) * 60);
    s = std::round(((a - d) * 60 - m) * 600) / 10;
    if (s >= 60) s -= 60, ++m;
    if (m >= 60) m -= 60, ++d;
  };
  synthetic::SiteDms s{};
  split(longitude, s.lonDeg, s.lonMin, s.lonSec);
  // The sign rides on the degrees: a longitude less than a degree west of Greenwich has
  // none to ride on, and such sites are refused where they are used.
  if (longitude < 0) s.lonDeg = -s.lonDeg;
  split(latitude, s.latDeg, s.latMin, s.latSec);
  s.south = latitude < 0;
  s.height = static_cast<int>(std::lround(height));
  return s;
}

// The model of an event: the star's place and the shadow's motion from the prediction,
// the shadow centre moved by (dEast, dNorth) km from the predicted one.
synthetic::Event Model(const EventRecord& e, double dEast = 0, double dNorth = 0) {
  synthetic::Event ev;
  int y, m;
  const std::string date = e.dateText;  // "yyyy Mmm dd"
  y = std::atoi(date.substr(0, 4).c_str());
  m = 0;
  for (int k = 1; k <= 12; ++k)
    if (date.substr(5, 3) == MonthAbbreviation(k)) m = k;
  ev.year = y;
  ev.month = m;
  ev.day = std::atoi(date.substr(9, 2).c_str());
  const double ra = e.starRAHours * 3600, dec = std::fabs(e.starDecDegrees) * 3600;
  ev.raH = static_cast<int>(ra / 3600);
  ev.raM = static_cast<int>((ra - ev.raH * 3600) / 60);
  ev.raS = std::round((ra - ev.raH * 3600 - ev.raM * 60) * 1000) / 1000;
  ev.decD = static_cast<int>(dec / 3600);
  ev.decM = static_cast<int>((dec - ev.decD * 3600) / 60);
  ev.decS = std::round((dec - ev.decD * 3600 - ev.decM * 60) * 100) / 100;
  if (ev.raS >= 60 || ev.decS >= 60) Die("a star place that rounds to 60 seconds: " + e.starID);
  ev.decSouth = e.starDecDegrees < 0;
  ev.parallax = std::round(8.794 / e.distance * 10000) / 10000;
  // The approximate mid-time as the report holds it (three decimals); the shadow elements
  // are moved to it.
  ev.tm = std::round(e.T0 * 1000) / 1000;
  const double dt = ev.tm - e.T0;
  ev.Prepare();
  const double k = ev.parallax / (15 * std::cos(ev.delta));
  ev.dRA = (e.X1 + 2 * e.X2 * dt) * k;
  ev.dRA2 = e.X2 * k;
  ev.dDec = (e.Y1 + 2 * e.Y2 * dt) * ev.parallax;
  ev.dDec2 = e.Y2 * ev.parallax;
  ev.x0 = e.X0 + e.X1 * dt + e.X2 * dt * dt + dEast / synthetic::kKm;
  ev.y0 = e.Y0 + e.Y1 * dt + e.Y2 * dt * dt + dNorth / synthetic::kKm;
  return ev;
}

// Altitudes (degrees) of the star and of the Sun at a site at UT hour t.
void Altitudes(const synthetic::Event& ev, const EventRecord& e, const Site& s, double t, double& star,
               double& sun) {
  const double lat = s.latitude * kDeg;
  const double lst = (ev.gmst0 + 1.00273790935 * 15 * t) * kDeg + s.longitude * kDeg;
  star = std::asin(std::sin(lat) * std::sin(ev.delta) + std::cos(lat) * std::cos(ev.delta) * std::cos(lst - ev.alpha)) / kDeg;
  const double hSun = (s.longitude - e.subSolarLongitude + 15 * (t - e.T0)) * kDeg;
  const double dSun = e.sunDec * kDeg;
  sun = std::asin(std::sin(lat) * std::sin(dSun) + std::cos(lat) * std::cos(dSun) * std::cos(hSun)) / kDeg;
}

int Find(const std::string& obsCodes, const std::string& eventFile) {
  const std::vector<EventRecord> events = ReadEvents(eventFile);
  const std::vector<Site> sites = ReadSites(obsCodes);
  for (size_t i = 0; i < events.size(); ++i) {
    const EventRecord& e = events[i];
    const synthetic::Event ev = Model(e);
    const double radius = e.diameterKm / 2;
    std::vector<std::string> near;
    for (const Site& s : sites) {
      const synthetic::SiteDms d = Dms(s.longitude, s.latitude, s.height);
      double distance;
      const double t = ev.ClosestApproach(d, e.T0 - 0.25, e.T0 + 0.25, distance);
      if (distance > radius + 150 || t <= e.T0 - 0.249 || t >= e.T0 + 0.249) continue;
      double star, sun;
      Altitudes(ev, e, s, t, star, sun);
      if (star < 15 || sun > -6) continue;
      char buf[160];
      std::snprintf(buf, sizeof buf, "    %s %-40.40s %8.3f %7.3f  %6.1f km  star %4.1f  sun %5.1f", s.code.c_str(),
                    s.name.c_str(), s.longitude, s.latitude, distance, star, sun);
      near.push_back(buf);
    }
    std::cout << i + 1 << ": " << Trim(e.number) << " " << Trim(e.name) << " " << e.dateText << " T0 " << e.T0 << " "
              << e.diameterKm << " km, star " << Trim(e.starID) << ": " << near.size() << " sites\n";
    for (const auto& n : near) std::cout << n << "\n";
  }
  return 0;
}

// ---- The constructed reports -----------------------------------------------------------

// One observer of a report.
struct Observer {
  const char* site;  // observatory code
  char kind;         // 'D' a chord, 'M' a miss (the time of its closest approach to the
                     // shadow's centre as both times), 'C' clouded out (no times), 'd' a
                     // chord of the second star too
  bool video;        // video with frame analysis, else visual with standard PE
  double late;       // seconds by which the reported times are late (timing error)
};

struct ChosenEvent {
  int record;                 // in the event file
  double dEast, dNorth;       // km, the shadow centre from the predicted one
  double major, minor, pa;    // km, degrees: the chosen outline
  double sep, sepPA;          // second star: mas, degrees (0: single)
  int quality;                // 0 Not fitted .. 4 Excellent
  bool circular;              // fitted as a circle
  bool keepNotSeen;           // the block keeps its clouded-out line (updated after it was added)
  CivilDate written;          // the date the report was written
  std::vector<Observer> observers;
};

// The five events, in the order they were added (the order of their dates).
std::vector<ChosenEvent> Events() {
  return {
      // (11) Parthenope and HIP 13748: two misses in the south of Portugal and Spain, not fitted.
      {5, 0, 0, 143, 143, 0, 0, 0, 0, true, false, {2024, 12, 30},
       {{"965", 'M', false, 0}, {"983", 'M', true, 0}}},
      // (19) Fortuna across Spain, Italy and Georgia: fifteen observers, a miss, one
      // clouded out, one time base half a second late.
      {16, 6, -9, 214, 188, 38, 0, 0, 3, false, true, {2025, 3, 4},
       {{"946", 'D', true, 0},
        {"006", 'D', false, 0.2},
        {"953", 'D', true, 0},
        {"619", 'D', false, -0.3},
        {"034", 'D', true, 0},
        {"157", 'D', true, 0},
        {"599", 'D', false, 0.5},
        {"037", 'D', true, 0},
        {"036", 'D', false, 0.1},
        {"470", 'D', true, 0},
        {"593", 'D', true, 0},
        {"125", 'D', true, 0},
        {"071", 'M', false, 0},
        {"030", 'C', false, 0},
        {"119", 'D', false, -0.2}}},
      // (19) Fortuna in Finland: one chord and a miss, "Time only".
      {17, 0, 0, 200, 200, 0, 0, 0, 1, true, false, {2025, 3, 1},
       {{"100", 'D', true, 0}, {"099", 'M', false, 0}}},
      // (15) Eunomia over Hokkaido: three chords on one side of the path, fitted as a
      // circle, "Poor".
      {12, -10, -55, 240, 240, 0, 0, 0, 2, true, false, {2025, 3, 25},
       {{"406", 'D', true, 0}, {"397", 'D', false, 0.1}, {"396", 'D', true, 0},
        {"399", 'M', false, 0}}},
      // (14) Irene and a double star over the Midwest: both stars' events, "Excellent".
      {10, -4, -6, 160, 148, 22, 22, 64, 4, false, false, {2025, 4, 2},
       {{"449", 'd', true, 0},
        {"721", 'd', true, 0},
        {"739", 'd', true, 0},
        {"849", 'D', true, 0},
        {"649", 'd', true, 0},
        {"936", 'd', true, 0},
        {"734", 'D', false, 0.2},
        {"745", 'M', false, 0}}},
  };
}

// A number text with `decimals` decimals that fits `width` columns; `v` becomes the value
// the text holds.
std::string Fixed(double& v, int decimals, size_t width) {
  std::string t = FormatFixed(v, decimals);
  while (t.size() > width && decimals > 0) t = FormatFixed(v, --decimals);
  if (t.size() > width) Die("the value " + t + " does not fit " + std::to_string(width) + " columns");
  v = Val(t);
  return t;
}

std::string Seconds(double s, int decimals) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*.*f", decimals + 3, decimals, s);
  return buf;
}

// UT hours to hour, minute and seconds texts, rounded to `decimals` decimals of a second.
void TimeFields(double t, int decimals, std::string& h, std::string& m, std::string& s) {
  const double scale = std::pow(10.0, decimals);
  const double units = std::round(t * 3600 * scale);
  const int64_t whole = static_cast<int64_t>(units / scale);
  h = std::to_string(whole / 3600);
  m = std::to_string(whole / 60 % 60);
  s = Seconds(units / scale - static_cast<double>(whole - whole % 60), decimals);
}

std::string Block(const ChosenEvent& chosen, const EventRecord& e, const std::vector<Site>& sites) {
  synthetic::Event ev = Model(e, chosen.dEast, chosen.dNorth);
  // The event as the record window holds it; the model takes the values the texts hold.
  EventFields f;
  f.AsteroidNo = Trim(e.number);
  f.Asteroid = Trim(e.name);
  f.Year = std::to_string(ev.year);
  f.Month = std::to_string(ev.month);
  f.Day = NumberText(ev.day);
  f.Hr = Fixed(ev.tm, 3, 6);
  const std::string id = Trim(e.starID);
  if (id.rfind("HIP", 0) == 0) {
    f.Catalogue = 0;
    f.Hipparcos = Trim(id.substr(3));
  } else if (id.rfind("TYC", 0) == 0) {
    f.Catalogue = 1;
    f.Tycho1 = id.substr(4, 4);
    f.Tycho2 = id.substr(9, 5);
    f.Tycho3 = id.substr(15, 1);
  } else {
    Die("star " + id + ": no Hipparcos or Tycho-2 identifier");
  }
  f.RAH = std::to_string(ev.raH);
  f.RAM = std::to_string(ev.raM);
  f.RAS = Fixed(ev.raS, 3, 7);
  f.DD = (ev.decSouth ? "-" : "") + std::to_string(ev.decD);
  f.DM = std::to_string(ev.decM);
  f.DS = Fixed(ev.decS, 2, 6);
  f.DRA = Fixed(ev.dRA, 5, 8);
  f.DRA2 = Fixed(ev.dRA2, 6, 8);
  f.DDec = Fixed(ev.dDec, 4, 7);
  f.DDec2 = Fixed(ev.dDec2, 5, 7);
  f.Parallax = Fixed(ev.parallax, 4, 7);
  double mag = e.starMv, objectMag = e.objectMag;
  f.StarMag = Fixed(mag, 1, 5);
  f.AsterMag = Fixed(objectMag, 1, 5);
  f.Dia = Trim(e.diameterField);
  ev.a = chosen.major / 2;
  ev.b = chosen.minor / 2;
  ev.pa = chosen.pa;
  ev.Prepare();
  // The second star's shadow lies opposite to the star's offset from the first.
  synthetic::Event second = ev;
  const double shift = chosen.sep / ev.parallax * 6.378 / synthetic::kKm;
  second.x0 -= shift * std::sin(chosen.sepPA * kDeg);
  second.y0 -= shift * std::cos(chosen.sepPA * kDeg);

  std::vector<std::string> lines;
  auto line = [&](const Observer& o, const synthetic::SiteDms& d, const Site& site, double tD, double tR,
                  bool secondStar) {
    ObserverFields of;
    of.Name = ObserverName(site);
    of.LongD = (site.longitude < 0 ? "-" : "") + std::to_string(std::abs(d.lonDeg));
    of.LongM = std::to_string(d.lonMin);
    of.LongS = FormatFixed(d.lonSec, 1);
    of.LatD = (d.south ? "-" : "") + std::to_string(d.latDeg);
    of.LatM = std::to_string(d.latMin);
    of.LatS = FormatFixed(d.latSec, 1);
    of.Alt = std::to_string(d.height);
    of.Datum = 0;
    of.Aperture = o.video ? "25" : "20";
    of.Telescope = o.video ? 3 : 2;
    of.Stability = 1;
    of.Transparency = o.kind == 'C' ? 4 : 1;
    of.TimeSource = o.video ? 1 : 7;
    const int decimals = o.video ? 2 : 1;
    if (tD >= 0) TimeFields(tD, decimals, of.TdH, of.TdM, of.TdS);
    if (tR >= 0) TimeFields(tR, decimals, of.TrH, of.TrM, of.TrS);
    if (o.kind == 'D' || o.kind == 'd') {
      of.ErrorD = of.ErrorR = o.video ? "0.03" : "0.3";
    }
    of.Miss = o.kind == 'M';
    of.Cloudy = o.kind == 'C';
    of.SecondStar = secondStar;
    of.Method = o.video ? 3 : 1;
    of.PlotCode = 0;
    if (o.kind == 'C') of.Text = "Clouded out";
    lines.push_back(RecordNumber(static_cast<int>(lines.size() + 1)) + EncodeObservation(of));
  };
  for (const Observer& o : chosen.observers) {
    auto it = std::find_if(sites.begin(), sites.end(), [&](const Site& s) { return s.code == o.site; });
    if (it == sites.end()) Die(std::string("no observatory code ") + o.site);
    if (it->longitude > -1 && it->longitude < 0) Die(std::string("a site within a degree west of Greenwich: ") + o.site);
    const synthetic::SiteDms d = Dms(it->longitude, it->latitude, it->height);
    const auto times = ev.Crossings(d, ev.tm - 0.3, ev.tm + 0.3);
    if (o.kind == 'C') {
      line(o, d, *it, -1, -1, false);
    } else if (o.kind == 'M') {
      double distance;
      const double t = ev.ClosestApproach(d, ev.tm - 0.3, ev.tm + 0.3, distance);
      if (times) {
        double east, north;
        ev.Relative(d, t, east, north);
        Die(std::string("the shadow passes over ") + o.site + ": at its closest the site is " + FormatFixed(east, 1) +
            " km east and " + FormatFixed(north, 1) + " km north of the centre");
      }
      line(o, d, *it, t, t, false);
    } else {
      if (!times) Die(std::string("the shadow misses ") + o.site);
      line(o, d, *it, (*times)[0] + o.late / 3600, (*times)[1] + o.late / 3600, false);
      if (o.kind == 'd') {
        const auto t2 = second.Crossings(d, ev.tm - 0.3, ev.tm + 0.3);
        if (!t2) Die(std::string("the second star's shadow misses ") + o.site);
        line(o, d, *it, (*t2)[0] + o.late / 3600, (*t2)[1] + o.late / 3600, true);
      }
    }
  }

  // Reduced and fitted as the plot window does: one step per drawing, applied until the
  // corrections read 0.0.
  EventFields reduced = f;
  ReductionReference ref;
  const ChordReduction red = InitialPlot(reduced, "", "", lines, chosen.written, ref);
  FitControls fit;
  // The fit starts as the decoding of a report without a fit starts it: axes from the
  // diameter, 5 per cent apart.
  fit.Major = NumberText(std::floor(Val(f.Dia) * 1.05));
  fit.Minor = NumberText(std::floor(Val(f.Dia) * 0.95));
  fit.PA = "0";
  fit.Circular = chosen.circular;
  fit.Quality = chosen.quality;
  fit.MultipleStarShown = red.MultipleStar;
  fit.IncludeMiss = true;
  if (chosen.circular) fit.Adjust[3] = fit.Adjust[4] = false;
  if (red.MultipleStar) {
    fit.StarSep = "15";
    fit.StarPA = "45";
  } else {
    fit.Adjust[5] = fit.Adjust[6] = false;
  }
  tarven::testing::CountingCanvas canvas(640, 640, 6, 10);  // the plot's values without a picture
  PlotState state;
  FitStep step;
  PlotResult drawn;
  FitResults results;
  results.PlotGeocentricT = red.PlotGeocentricT;
  results.NumberOfChords = red.NumberOfChords;
  if (chosen.quality > 0) {
    int n = 0;
    for (; n < 1000; ++n) {
      PlotInput in;
      in.reduction = &red;
      in.lines = &lines;
      in.fit = fit;
      in.parallax = f.Parallax;
      in.sigma = step.sigma;
      drawn = Plot(canvas, in, state);
      if (!drawn.drawn) Die("nothing to draw for event " + std::to_string(chosen.record));
      FitStepInput fi;
      fi.fit = fit;
      fi.parallax = f.Parallax;
      fi.secondStarDX = state.SecondStarDX;
      fi.secondStarDY = state.SecondStarDY;
      step = GetVariations(fi, red, lines);
      if (!step.stepped) break;  // too few points for a step: the values stand as they are
      bool moving = false;
      for (int k = 0; k < 7; ++k) moving = moving || (fit.Adjust[k] && step.adjustTexts[k] != "0.0" && step.adjustTexts[k] != "-0.0");
      if (!moving) break;
      ApplyCorrections(fit, step.adjustTexts);
    }
    results.GeocentricX = drawn.GeocentricX;
    results.GeocentricY = drawn.GeocentricY;
    results.FitSigma = step.sigma;
    std::cout << "event " << chosen.record << " " << Trim(e.name) << ": " << lines.size() << " lines, "
              << red.NumberOfChords << " chords, fitted in " << n << " steps: " << fit.Major << " x " << fit.Minor
              << " km, PA " << fit.PA;
    if (red.MultipleStar) std::cout << ", second star " << fit.StarSep << " mas PA " << fit.StarPA;
    std::cout << " (chosen " << chosen.major << " x " << chosen.minor << ", PA " << chosen.pa;
    if (red.MultipleStar) std::cout << ", " << chosen.sep << " mas PA " << chosen.sepPA;
    std::cout << "), rms " << step.rmsText << "\n";
    if (chosen.quality >= 2 && (std::fabs(Val(fit.Major) - chosen.major) > 3 ||
                              (!chosen.circular && std::fabs(Val(fit.Minor) - chosen.minor) > 3)))
      Die("the fit does not find the chosen outline again");
  } else {
    std::cout << "event " << chosen.record << " " << Trim(e.name) << ": " << lines.size() << " lines, not fitted\n";
  }
  // The report's header lines as the record window encodes them; the observations last
  // changed on the day the report was written.
  const std::string lastEdited = RightField(std::to_string(chosen.written.Year), 4) +
                                 RightField(std::to_string(chosen.written.Month), 3) +
                                 RightField(std::to_string(chosen.written.Day), 3);
  const std::string h1 = EncodeHeader(f, false, lastEdited, chosen.written);
  const std::string h2 = EncodeHeader2(f, fit, results.FitSigma);
  const std::string h3 = EncodeHeader3(f, chosen.quality, results);
  return HistoricalBlockText(h1, h2, h3, lines, chosen.keepNotSeen);
}

int Write(const std::string& obsCodes, const std::string& eventFile, const std::string& folder) {
  const std::vector<EventRecord> events = ReadEvents(eventFile);
  const std::vector<Site> sites = ReadSites(obsCodes);
  std::string text;
  for (const ChosenEvent& chosen : Events()) {
    if (chosen.record < 1 || static_cast<size_t>(chosen.record) > events.size()) Die("no event " + std::to_string(chosen.record));
    text += Block(chosen, events[static_cast<size_t>(chosen.record - 1)], sites);
  }
  std::string index;
  for (const std::string& l : BuildHistoricalIndex(text)) index += l + "\r\n";
  std::string error;
  const fs::path dat = ResolveUnder(folder, kHistoricalFile), inx = ResolveUnder(folder, kHistoricalIndexFile);
  if (!WriteFileAtomically(dat, text, &error) || !WriteFileAtomically(inx, index, &error)) Die(error);
  std::cout << DisplayName(dat) << ": " << text.size() / kHistoricalRecordLength << " lines\n" << index;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "find") return Find(a[1], a[2]);
  if (a.size() == 4 && a[0] == "write") return Write(a[1], a[2], a[3]);
  std::cerr << "usage: make_sample_observations find <ObsCodes.txt> <event file>\n"
               "       make_sample_observations write <ObsCodes.txt> <event file> <program folder>\n";
  return 2;
}
