// Builds the element files and star catalogues of the sample program folder (data/) from
// the published source tables, with the record writers of the core, so that the files
// can be rebuilt at any time:
//
//   convert_sample_data asteroids <asteroids.csv> <program folder>
//   convert_sample_data stars <stars.csv> <star_names.csv> <program folder>
//   convert_sample_data planets <JPL ephemeris file> <program folder> <block>...
//   convert_sample_data events <program folder> <first> <last> <y1> <m1> <d1> <y2> <m2> <d2> <event file>
//   convert_sample_data sites <ObsCodes.txt> <program folder>
//   convert_sample_data observatories <ObsCodes.txt> <program folder>
//   convert_sample_data oldevents <event file> <old-layout event file>
//   convert_sample_data sources <asteroids.csv> <program folder>
//
// What is kept and how every value is converted is described in data/README.md.
#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/jpl.h"
#include "app/observatory_codes.h"
#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/jpl_ephemeris.h"
#include "components/orbit_integration.h"
#include "components/planet_coordinates.h"
#include "display/old_event_file.h"
#include "components/element_record.h"
#include "elements/one_off.h"
#include "components/star_catalogue.h"
#include "local/site_list.h"
#include "obs_codes.h"
#include "search/asteroid_search.h"
#include "search/event_record.h"
#include "components/ppm_catalogue.h"
#include "search/search_helpers.h"

using namespace tarven;

namespace {

constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void Die(const std::string& message) {
  std::cerr << "convert_sample_data: " << message << "\n";
  std::exit(1);
}

// A CSV file without quoted commas in the columns used here (quoted fields are kept whole).
struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  size_t Column(const std::string& name) const {
    auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end()) Die("column " + name + " missing");
    return static_cast<size_t>(it - header.begin());
  }
};

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur.push_back(c);
    }
  }
  out.push_back(cur);
  return out;
}

Csv ReadCsv(const std::string& path) {
  std::ifstream in(path);
  if (!in) Die("cannot read " + path);
  Csv csv;
  std::string line;
  std::getline(in, line);
  csv.header = SplitCsvLine(line);
  while (std::getline(in, line))
    if (!line.empty()) csv.rows.push_back(SplitCsvLine(line));
  return csv;
}

// A decimal text in hundredths, exactly (the magnitudes have two decimals).
int Hundredths(const std::string& text) { return static_cast<int>(std::llround(std::stod(text) * 100.0)); }

void Write(bool ok, const std::string& what, const std::string& error) {
  if (!ok) Die("cannot write " + what + ": " + error);
}

// ---- Asteroids -----------------------------------------------------------------------

// H or G in the 4 characters of its field: two decimals when they fit (dropping the 0
// before the point of a value below 1 in size), else one.
std::string FourCharacters(double v) {
  std::string s = FormatFixed(v, 2);
  if (s.size() > 4) s = FormatFixed(v, 2, false);
  if (s.size() > 4) s = FormatFixed(v, 1);
  return s;
}

// The automatic prediction of the sample control file (asteroid/ControlFile.dat): the
// occultation of HD 44901 (HIP 30640) by (426) Hippo on 2026 December 23. A user keeps
// elements of an epoch near the event in the user file, whose orbits are not integrated:
// the asteroid's elements are integrated through the planet coordinate files of the
// folder to 0h TT of the event date, so that its two-body orbit there is as good as the
// integration and the search asks no question about the epoch.
constexpr long kPredictionAsteroid = 426;
constexpr int kPredictionYear = 2026, kPredictionMonth = 12, kPredictionDay = 23;
constexpr long kPredictionStarHip = 30640;
constexpr const char* kPredictionStarName = "HD 44901";

ElementRecord ElementsOnPredictionDate(const ElementRecord& main, const fs::path& folder) {
  SetProgramFolder(folder);
  const ElementValues v = main.Values();
  constexpr double kDeg = 180 / kPi;
  const double from = JulianDayFromDate(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth),
                                        static_cast<float>(v.EpochDay));
  const double to = JulianDayFromDate(kPredictionYear, kPredictionMonth, kPredictionDay);
  double M = v.MeanAnomaly / kDeg, a = v.SemiMajorAxis, e = v.Eccentricity, i = v.Inclination / kDeg,
         node = v.AscendingNode / kDeg, peri = v.ArgOfPerihelion / kDeg;
  const Outcome moved = IntegrateOrbit(to, from, M, a, e, i, node, peri, 0, main.Number + main.Name, main.Equinox,
                                       main.MagnitudeH + main.LogRCoefficient + main.SlopeG, main.Diameter);
  if (!moved) Die("cannot integrate the elements of the sample prediction: " + moved.reason);
  auto degrees = [&](double radians) {
    double d = std::fmod(radians * kDeg, 360.0);
    return FixedField(d < 0 ? d + 360 : d, 6, 10);
  };
  ElementRecord r = main;
  r.MeanAnomaly = degrees(M);
  r.EpochYear = std::to_string(kPredictionYear);
  char month[8];
  std::snprintf(month, sizeof month, "%02d", kPredictionMonth);
  r.EpochMonth = month;
  r.EpochDay = FormatFixed(kPredictionDay, 5);
  r.ArgOfPerihelion = degrees(peri);
  r.AscendingNode = degrees(node);
  r.Inclination = FixedField(i * kDeg, 6, 10);
  r.Eccentricity = EightDecimalForm(e);
  r.SemiMajorAxis = EightDecimalForm(a);
  r.PerihelionDistance = EightDecimalForm(a * (1 - e));
  return r;
}

int Asteroids(const std::string& source, const fs::path& folder) {
  const Csv csv = ReadCsv(source);
  const size_t cNumber = csv.Column("number"), cName = csv.Column("name"),
               cDesig = csv.Column("provisional_designation"), cH = csv.Column("H"), cG = csv.Column("G"),
               cDia = csv.Column("diameter_km"), cEpoch = csv.Column("epoch_mjd"), cE = csv.Column("e"),
               cA = csv.Column("a_au"), cQ = csv.Column("q_au"), cI = csv.Column("i_deg"),
               cNode = csv.Column("node_deg"), cPeri = csv.Column("peri_deg"), cM = csv.Column("M_deg");
  std::vector<std::pair<long, ElementRecord>> kept;
  int numbered = 0;
  for (const auto& r : csv.rows) {
    if (r[cNumber].empty()) continue;  // the main file holds numbered objects only
    ++numbered;
    const double h = std::stod(r[cH]);
    // The diameter given, else the estimate from H that the element-file converters use.
    long d = r[cDia].empty() ? std::lround(RoundHalfEven(std::pow(10.0, 3.52 - 0.2 * h)))
                             : std::lround(RoundHalfEven(std::stod(r[cDia])));
    if (d < 20) continue;
    d = std::min(d, 999L);  // three digits hold the diameter
    int iy, im, id;
    double fd;
    if (eraJd2cal(2400000.5, std::stod(r[cEpoch]), &iy, &im, &id, &fd) != 0) Die("bad epoch " + r[cEpoch]);
    char month[8], day[16];
    std::snprintf(month, sizeof month, "%02d", im);
    std::snprintf(day, sizeof day, "%08.5f", id + fd);

    ElementRecord e;
    e.Number = RightField(r[cNumber], ElementRecord::kNumber);
    e.Name = r[cName].empty() ? r[cDesig] : r[cName];
    e.Equinox = "2000";
    e.MeanAnomaly = FixedField(std::stod(r[cM]), 6, 10);
    e.EpochYear = std::to_string(iy);
    e.EpochMonth = month;
    e.EpochDay = day;
    e.ArgOfPerihelion = FixedField(std::stod(r[cPeri]), 6, 10);
    e.AscendingNode = FixedField(std::stod(r[cNode]), 6, 10);
    e.Inclination = FixedField(std::stod(r[cI]), 6, 10);
    e.Eccentricity = EightDecimalForm(std::stod(r[cE]));
    e.SemiMajorAxis = EightDecimalForm(std::stod(r[cA]));
    e.PerihelionDistance = EightDecimalForm(std::stod(r[cQ]));
    e.MagnitudeH = FourCharacters(h);
    e.LogRCoefficient = "5";
    e.SlopeG = FourCharacters(r[cG].empty() ? 0.15 : std::stod(r[cG]));
    e.Diameter = RightField(std::to_string(d), ElementRecord::kDiameter);
    e.LineEnd = '\n';
    kept.emplace_back(std::stol(r[cNumber]), e);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ElementRecord> main;
  for (auto& k : kept) main.push_back(k.second);
  std::string error;
  Write(WriteElementFile(ResolveUnder(folder, kMainElementFile), main, &error), "Asteroid.dat", error);

  // The user file: a handful of the same objects, as the editor writes them (CR line end),
  // and after them, as the editor adds a record, the asteroid of the sample control file
  // with its elements moved to the date of the event it predicts.
  std::vector<ElementRecord> user;
  for (long n : {1L, 4L, 10L, 704L, 134340L, kPredictionAsteroid})
    for (auto& k : kept)
      if (k.first == n) {
        user.push_back(n == kPredictionAsteroid ? ElementsOnPredictionDate(k.second, folder) : k.second);
        user.back().LineEnd = '\r';
      }
  Write(WriteElementFile(ResolveUnder(folder, kUserElementFile), user, &error), "UserAsteroid.dat", error);
  std::cout << "asteroids: " << csv.rows.size() << " source rows, " << numbered << " numbered, " << main.size()
            << " of 20 km or more in Asteroid.dat, " << user.size() << " in UserAsteroid.dat\n";
  return 0;
}

// ---- Stars ---------------------------------------------------------------------------

struct SourceStar {
  long row = 0;  // data row of stars.csv, from 1
  double ra = 0, dec = 0, pmra = 0, pmdec = 0, plx = 0;
  int v100 = 0, b100 = 0;  // magnitudes in hundredths as the source gives them
  long hip = 0;
  std::string comp;
};

// The magnitudes of the source are cut down to steps of 0.05: the true value lies from the
// given one up to 0.05 fainter. The records take the middle of the step, to 0.01.
constexpr int kMagnitudeStepMiddle = 2;

StarRecord RecordOf(const SourceStar& s) {
  StarRecord r;
  r.RA = StarRecord::EncodeRA(s.ra);
  r.Dec = StarRecord::EncodeDec(s.dec);
  // The source's proper motion in RA includes cos(dec); the record holds the rate of the RA
  // coordinate itself.
  r.PMRA = static_cast<float>(s.pmra / 1000.0 / std::cos(s.dec * kPi / 180.0));
  r.PMDec = static_cast<float>(s.pmdec / 1000.0);
  r.Parallax = static_cast<int16_t>(std::clamp<long>(std::lround(s.plx * 10.0), 0, 32767));
  r.MagV = static_cast<int16_t>(s.v100 + kMagnitudeStepMiddle);
  r.MagB = static_cast<int16_t>(s.b100 + kMagnitudeStepMiddle);
  if (s.hip > 0) {
    r.Flags = 2;
    r.StarNumber = static_cast<int32_t>(s.hip);
  } else {
    // No catalogue number: region 0 (no Tycho-2 region has that number), the source row
    // spread over the number within the region and the component digit:
    // row = (component - 1) * 100000 + number.
    r.Flags = static_cast<uint8_t>(8 + s.row / 100000);
    r.StarNumber = static_cast<int32_t>(s.row % 100000);
  }
  return r;
}

// Order of preference among rows of one HIP number: no component letter, then A, B, ...
bool PreferredComponent(const SourceStar& a, const SourceStar& b) { return a.comp < b.comp; }

int Stars(const std::string& source, const std::string& namesFile, const fs::path& folder) {
  const Csv csv = ReadCsv(source);
  const size_t cRA = csv.Column("ra_deg"), cDec = csv.Column("dec_deg"), cPmra = csv.Column("pmra_masyr"),
               cPmdec = csv.Column("pmdec_masyr"), cPlx = csv.Column("plx_mas"), cV = csv.Column("vmag"),
               cB = csv.Column("bmag"), cHip = csv.Column("hip"), cComp = csv.Column("comp");
  std::vector<SourceStar> src;
  src.reserve(csv.rows.size());
  for (size_t i = 0; i < csv.rows.size(); ++i) {
    const auto& r = csv.rows[i];
    SourceStar s;
    s.row = static_cast<long>(i + 1);
    s.ra = std::stod(r[cRA]);
    s.dec = std::stod(r[cDec]);
    s.pmra = r[cPmra].empty() ? 0 : std::stod(r[cPmra]);
    s.pmdec = r[cPmdec].empty() ? 0 : std::stod(r[cPmdec]);
    s.plx = r[cPlx].empty() ? 0 : std::stod(r[cPlx]);
    s.v100 = Hundredths(r[cV]);
    s.b100 = r[cB].empty() ? s.v100 : Hundredths(r[cB]);
    s.hip = r[cHip].empty() ? 0 : std::stol(r[cHip]);
    s.comp = r[cComp];
    if (s.row >= 800000) Die("too many rows for the identifier scheme");
    src.push_back(s);
  }

  // Tycho2.dat in catalogue order, and where each source row went.
  std::vector<StarRecord> records;
  records.reserve(src.size());
  for (const auto& s : src) records.push_back(RecordOf(s));
  std::vector<size_t> order(src.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int ra = StarRowOf(records[a]), rb = StarRowOf(records[b]);
    return ra != rb ? ra < rb : records[a].RA < records[b].RA;
  });
  std::vector<StarRecord> sorted;
  std::vector<int32_t> recordOfRow(src.size());
  sorted.reserve(src.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(records[order[i]]);
    recordOfRow[order[i]] = static_cast<int32_t>(i + 1);
  }
  std::string error;
  Write(WriteStarCatalogue(ResolveUnder(folder, kTycho2Catalogue.Stars), ResolveUnder(folder, kTycho2Catalogue.Index),
                           sorted, &error),
        "Tycho2.dat", error);

  // Hipparcos Index.dat: one entry per HIP number up to the highest, the preferred row.
  long maxHip = 0;
  std::map<long, size_t> chosen;
  for (size_t i = 0; i < src.size(); ++i) {
    if (!src[i].hip) continue;
    maxHip = std::max(maxHip, src[i].hip);
    auto it = chosen.find(src[i].hip);
    if (it == chosen.end() || PreferredComponent(src[i], src[it->second])) chosen[src[i].hip] = i;
  }
  std::vector<int32_t> hipIndex(static_cast<size_t>(maxHip), 0);
  for (auto& [hip, i] : chosen) hipIndex[static_cast<size_t>(hip - 1)] = recordOfRow[i];
  Write(WriteInt32File(ResolveUnder(folder, kHipparcosIndexFile), hipIndex, &error), "Hipparcos Index.dat", error);

  // UCAC2 for Pluto: the same stars in a box along Pluto's path of 2020-2040.
  std::vector<StarRecord> pluto;
  for (const auto& s : sorted) {
    const double ra = s.RADegrees(), dec = s.DecDegrees();
    if (ra >= 292 && ra <= 334 && dec >= -24.5 && dec <= -21.5) pluto.push_back(s);
  }
  Write(WriteStarCatalogue(ResolveUnder(folder, kUCAC2PlutoCatalogue.Stars),
                           ResolveUnder(folder, kUCAC2PlutoCatalogue.Index), pluto, &error),
        "UCAC2 for Pluto.dat", error);

  // PPM-format zones: the stars to V 7.5 in the main zones, V 7.5 to 8.0 in the
  // supplement zones, the stars brighter than V 2.0 in ppm400 only.
  std::map<std::string, std::vector<PPMStarRecord>> zones;
  long ppmLeftOut = 0;
  for (const auto& s : src) {
    const int v = s.v100 + kMagnitudeStepMiddle;
    if (v > 800) continue;
    const double cosDec = std::cos(s.dec * kPi / 180.0);
    auto rec = PPMStarRecord::Encode(s.ra / 15.0, s.dec, s.pmra / 1000.0 / cosDec / 15.0, s.pmdec / 1000.0,
                                     v / 100.0);
    if (!rec) {  // proper motion beyond what the packed record holds
      ++ppmLeftOut;
      continue;
    }
    const float dec = static_cast<float>(rec->DecDegrees());
    std::string zone;
    if (v < 200)
      zone = kPPM400Zone;
    else if (v <= 750)
      zone = PPMZoneFile(dec);
    else
      zone = PPM7ZoneFile(dec);
    if (zone.empty()) continue;
    zones[zone].push_back(*rec);
  }
  std::vector<std::string> zoneOrder;
  for (const char* z : {"\\starcats\\ppm00", "\\starcats\\ppm10", "\\starcats\\ppm20", "\\starcats\\ppm30",
                        "\\starcats\\ppm40", "\\starcats\\ppm50", "\\starcats\\ppm60", "\\starcats\\ppm70",
                        "\\starcats\\ppm80", "\\starcats\\ppm-00N", "\\starcats\\ppm-00S", "\\starcats\\ppm-10",
                        "\\starcats\\ppm-20", "\\starcats\\ppm-30", "\\starcats\\ppm-40", "\\starcats\\ppm-50",
                        "\\starcats\\ppm-60", "\\starcats\\ppm-70", "\\starcats\\ppm-80", "\\starcats\\ppm700",
                        "\\starcats\\ppm7-00", "\\starcats\\ppm7-10", "\\starcats\\ppm7-20", "\\starcats\\ppm7-30",
                        "\\starcats\\ppm7-40", "\\starcats\\ppm7-50", "\\starcats\\ppm7-60", "\\starcats\\ppm7-70",
                        "\\starcats\\ppm7-80", kPPM400Zone})
    zoneOrder.push_back(z);
  // Numbers from 900001 on: the published PPM numbers end below 800000.
  int32_t base = 900001;
  long ppmStars = 0;
  for (const auto& z : zoneOrder) {
    auto& stars = zones[z];
    std::stable_sort(stars.begin(), stars.end(),
                     [](const PPMStarRecord& a, const PPMStarRecord& b) { return a.RAHours() < b.RAHours(); });
    Write(WritePPMZone(ResolveUnder(folder, z + ".dat"), ResolveUnder(folder, z + ".inx"), base, stars, &error), z,
          error);
    base += static_cast<int32_t>(stars.size());
    ppmStars += static_cast<long>(stars.size());
  }

  // SpecialForAsteroids.dat: four bright stars near the ecliptic.
  std::map<long, std::string> names;
  {
    const Csv n = ReadCsv(namesFile);
    const size_t cH = n.Column("hip"), cK = n.Column("kind"), cN = n.Column("name");
    for (const auto& r : n.rows)
      if (r[cK] == "common" && !names.count(std::stol(r[cH]))) names[std::stol(r[cH])] = r[cN];
  }
  // The star of the sample control file is the first line: the automatic prediction
  // takes the first star of the file (the editor shows the list in order of the names).
  std::vector<std::string> oneOff;
  std::string predictionStar;
  for (long hip : {21421L, 49669L, 65474L, 80763L, kPredictionStarHip}) {
    const SourceStar& s = src[chosen.at(hip)];
    OneOffBoxes b;
    b.Identifier = (hip == kPredictionStarHip ? std::string(kPredictionStarName) : names.at(hip)) + " HIP " + std::to_string(hip);
    const long long raUnits = std::llround(s.ra / 15.0 * 3600.0 * 10000.0);  // 0.0001 s
    b.RH = std::to_string(raUnits / 36000000);
    b.RM = std::to_string(raUnits % 36000000 / 600000);
    b.RS = FormatFixed((raUnits % 600000) / 10000.0, 4);
    const long long decUnits = std::llround(std::fabs(s.dec) * 3600.0 * 1000.0);  // 0.001"
    b.DD = (s.dec < 0 ? "-" : "") + std::to_string(decUnits / 3600000);
    b.DM = std::to_string(decUnits % 3600000 / 60000);
    b.DS = FormatFixed((decUnits % 60000) / 1000.0, 3);
    b.MuRA = FormatFixed(s.pmra / 1000.0 / std::cos(s.dec * kPi / 180.0) / 15.0, 6);
    b.MuDec = FormatFixed(s.pmdec / 1000.0, 5);
    b.Parallax = FormatFixed(s.plx / 1000.0, 4);
    b.Mv = FormatFixed((s.v100 + kMagnitudeStepMiddle) / 100.0, 2);
    b.Mp = FormatFixed((s.b100 + kMagnitudeStepMiddle) / 100.0, 2);
    const std::string line = EncodeOneOffLine(b);
    if (hip == kPredictionStarHip)
      predictionStar = line;
    else
      oneOff.insert(oneOff.begin() + static_cast<std::ptrdiff_t>(OneOffInsertPosition(oneOff, line)), line);
  }
  oneOff.insert(oneOff.begin(), predictionStar);
  Write(SaveOneOffList(ResolveUnder(folder, kOneOffFile), oneOff, &error), "SpecialForAsteroids.dat", error);

  std::cout << "stars: " << sorted.size() << " in Tycho2.dat (" << chosen.size() << " HIP numbers, "
            << std::count_if(src.begin(), src.end(), [](const SourceStar& s) { return s.hip == 0; })
            << " without a catalogue number), " << pluto.size() << " in UCAC2 for Pluto.dat, " << ppmStars
            << " in the PPM-format zones (" << ppmLeftOut << " left out for their proper motion), "
            << oneOff.size() << " one-off stars\n";
  return 0;
}

// Planet coordinate blocks, made as the program makes them (from the JPL file where it
// covers a block whole, else from the built-in theory).
int Planets(const std::string& dePath, const std::string& folder, const std::vector<std::string>& blocks) {
  JplEphemeris de;
  if (!de.Open(dePath)) {
    std::cerr << "cannot open " << dePath << "\n";
    return 1;
  }
  for (const std::string& text : blocks) {
    const int block = std::atoi(text.c_str());
    std::string bytes, why;
    if (!BuildPlanetCoordinateBlock(block, &de, bytes, &why)) {
      std::cerr << why << "\n";
      return 1;
    }
    std::string error;
    const fs::path path = ResolveUnder(folder, PlanetCoordinateFileName(block));
    Write(WriteFileAtomically(path, bytes, &error), path.filename().string(), error);
    auto parsed = PlanetCoordinateBlock::Parse(bytes, block, &why);
    std::cout << "planets: block " << block << " from " << (parsed->Source() == 2 ? "DE405" : "the theory")
              << ", largest deviation " << parsed->MaxDeviation() << " AU\n";
  }
  return 0;
}

// An event file from a search of the sample program folder: element records first..last
// of the main file (orbits integrated), the sample Tycho-2 catalogue to magnitude 14,
// the dates as the search window takes them. The search runs in a scratch copy of the
// files it needs, so the sample folder is left as it is.
int Events(const std::string& folder, const std::vector<std::string>& a) {
  const fs::path scratch = fs::temp_directory_path() / ("tarven-events-" + std::to_string(::getpid()));
  for (const char* f : {"asteroid/Asteroid.dat", "starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat",
                        "DeltaTA.dat", "planets/JPL DE405.dat"}) {
    fs::create_directories((scratch / f).parent_path());
    fs::copy_file(fs::path(folder) / f, scratch / f, fs::copy_options::overwrite_existing);
  }
  fs::create_directories(scratch / "planets");
  for (const auto& entry : fs::directory_iterator(fs::path(folder) / "planets"))
    if (entry.path().extension() == ".xyz") fs::copy_file(entry.path(), scratch / "planets" / entry.path().filename());
  SetProgramFolder(scratch);
  OpenEphemeris();  // as the program does at start-up
  AsteroidSearchRequest rq;
  rq.append = false;
  rq.outputFile = fs::absolute(a[8]).string();
  rq.firstAsteroid = std::atoi(a[0].c_str());
  rq.lastAsteroid = std::atoi(a[1].c_str());
  rq.minDiameter = 0;
  rq.searchMagLimit = 14;
  rq.asteroidFile = kMainElementFile;
  rq.mainAsteroidFile = true;
  rq.showMessages = false;
  const SearchDates dates = GetDates({a[2], a[3], a[4], a[5], a[6], a[7]}, true);
  rq.searchStartJD = dates.startJD;
  rq.searchEndJD = dates.endJD;
  const AsteroidSearchResult r = SearchAsteroidsTycho2(rq);
  CloseEphemeris();
  fs::remove_all(scratch);
  if (r.outcome != AsteroidSearchResult::Outcome::Completed) {
    std::cerr << r.message << "\n";
    return 1;
  }
  std::cout << "events: " << r.eventsWritten << " events of " << r.asteroidsSearched << " asteroids written to "
            << rq.outputFile << "\n";
  return 0;
}

// An event file of the older layout, reconstructed from a current one by the converter's
// rules taken backwards: line 1 and lines 3 and 5 as they are; line 2 the number without
// its leading blanks, a blank and the name (or the name alone); line 4 the first ten
// characters of the star identifier in front of the current line (and, for every second
// record, one blank after it: the 70-character form); lines 6 to 9 without trailing
// blanks, and no line 9 when line 8 is shorter than 2 characters. Every record is checked
// to convert back to the very bytes it came from.
int OldEvents(const std::string& in, const std::string& out) {
  const auto bytes = ReadFile(in);
  if (!bytes || bytes->empty() || bytes->size() % kEventRecordLength != 0) {
    std::cerr << in << " is not an event file of whole records\n";
    return 1;
  }
  std::string old;
  for (size_t at = 0; at < bytes->size(); at += kEventRecordLength) {
    const std::string_view rec = std::string_view(*bytes).substr(at, kEventRecordLength);
    std::string line[9];
    for (int k = 0; k < kEventLineCount; ++k) line[k] = std::string(EventField(rec, k + 1, 1, static_cast<int>(kEventLineLength[k])));
    std::string lines[9];
    lines[0] = line[0];
    const std::string number = Trim(line[1].substr(0, 6)), name = TrimRight(line[1].substr(7));
    lines[1] = number.empty() ? name : number + " " + name;
    lines[2] = line[2];
    lines[3] = LeftField(Trim(line[3].substr(33, 20)), 10) + line[3] + ((at / kEventRecordLength) % 2 == 1 ? " " : "");
    lines[4] = line[4];
    for (int k = 5; k < 9; ++k) lines[k] = TrimRight(line[k]);
    std::string record;
    for (int k = 0; k < 9; ++k) {
      if (k == 8 && lines[7].size() < 2) break;
      record += lines[k] + "\r\n";
    }
    std::string back, problem;
    int64_t n = 0;
    if (!ConvertOldEventText(record, back, n, problem) || back != rec) {
      std::cerr << "record " << at / kEventRecordLength + 1 << " does not convert back: " << problem << "\n";
      return 1;
    }
    old += record;
  }
  std::string error;
  if (!WriteFileAtomically(out, old, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << "oldevents: " << bytes->size() / kEventRecordLength << " records, " << old.size() << " bytes written to "
            << out << "\n";
  return 0;
}

// ---- Site lists ---------------------------------------------------------------------

// The site lists of the sample program folder from the public list of observatory codes:
// every numeric code with a place on the Earth, its geocentric constants (Earth radii of
// 6378137 m) turned into longitude, geodetic latitude and height on WGS84 by ERFA. The
// read-only list MultiSit.IAU holds them all in the older 47-column layout (names cut to
// 16 characters); the editable list asteroid/MultiLoc.Obs holds a selection of
// observatories around the world in the 63-column layout. The source has no local times,
// so those fields are 0.
int Sites(const std::string& source, const std::string& folder) {
  static const char* const kSelection[] = {"000", "005", "024", "045", "095", "104", "106", "168", "186", "286",
                                           "300", "309", "327", "337", "381", "388", "413", "414", "428", "474",
                                           "511", "568", "585", "658", "662", "688", "691", "711", "760", "781",
                                           "802", "807", "809", "822", "874", "880", "950", "954"};
  std::vector<std::string> all, selected;
  std::vector<tools::ObsCodeSite> sites;
  try {
    sites = tools::ReadObsCodeSites(source);
  } catch (const std::exception& e) {
    Die(e.what());
  }
  for (const tools::ObsCodeSite& s : sites) {
    SiteValues site;
    site.name = s.name;
    site.longitude = s.longitude;
    site.latitude = s.latitude;
    site.height = s.height;
    const std::string record = EncodeSiteRecord(site);
    if (record.empty()) Die("the site of code " + s.code + " cannot be written in a site list");
    if (std::find(std::begin(kSelection), std::end(kSelection), s.code) != std::end(kSelection)) selected.push_back(record);
    // The older layout: the name in 16 columns, the fields right behind it.
    all.push_back(record.substr(0, 16) + record.substr(32));
  }
  if (selected.size() != std::size(kSelection)) Die("not every selected code was found");
  std::string error;
  Write(SaveSiteList(fs::path(folder) / "MultiSit.IAU", all, &error), "MultiSit.IAU", error);
  Write(SaveSiteList(fs::path(folder) / "asteroid" / "MultiLoc.Obs", selected, &error), "asteroid/MultiLoc.Obs", error);
  std::cout << "sites: " << all.size() << " sites in MultiSit.IAU, " << selected.size() << " in asteroid/MultiLoc.Obs\n";
  return 0;
}

// ---- Observatory codes ---------------------------------------------------------------

// The numeric codes of the published list with a place on the Earth; the codes without
// coordinates, the geocentric ones and the codes the list does not assign are zeros. A
// longitude beyond the field (above 327.67 degrees) is stored as longitude - 360.
int Observatories(const std::string& source, const fs::path& folder) {
  std::vector<tools::ObsCodeSite> sites;
  try {
    sites = tools::ReadObsCodeSites(source);
  } catch (const std::exception& e) {
    Die(e.what());
  }
  ObservatoryTable table{};
  int folded = 0;
  for (const tools::ObsCodeSite& s : sites) {
    std::string why;
    auto record = ObservatoryRecordOfValues(s.east, s.rhoCosPhi, s.rhoSinPhi, &why);
    if (!record) Die("code " + s.code + ": " + why);
    table[std::stoi(s.code)] = *record;
    if (record->Longitude / 100.0 < s.east - 180) ++folded;
  }
  std::string error;
  Write(WriteObservatoryTable(ResolveUnder(folder, kObservatoryFile), table, &error), "observty.iau", error);
  std::cout << "observatories: " << sites.size() << " numeric codes with a place on the Earth (" << folded
            << " longitudes stored as longitude - 360)\n";
  return 0;
}

// ---- Sources of the element-file rebuilds and of the update import ---------------------

// A text put into a line at columns first.. (from 1), the line widened with blanks.
void Put(std::string& line, size_t first, const std::string& text) {
  if (line.size() < first - 1 + text.size()) line.resize(first - 1 + text.size(), ' ');
  line.replace(first - 1, text.size(), text);
}

struct SourceRow {
  std::string number, name, designation, h, g, diameter, epoch, e, a, i, node, peri, m;
};

std::vector<SourceRow> SourceRows(const Csv& csv) {
  const size_t cNumber = csv.Column("number"), cName = csv.Column("name"),
               cDesig = csv.Column("provisional_designation"), cH = csv.Column("H"), cG = csv.Column("G"),
               cDia = csv.Column("diameter_km"), cEpoch = csv.Column("epoch_mjd"), cE = csv.Column("e"),
               cA = csv.Column("a_au"), cI = csv.Column("i_deg"), cNode = csv.Column("node_deg"),
               cPeri = csv.Column("peri_deg"), cM = csv.Column("M_deg");
  std::vector<SourceRow> rows;
  for (const auto& r : csv.rows) {
    if (r[cM].empty()) continue;  // no mean anomaly: no usable orbit
    rows.push_back({r[cNumber], r[cName], r[cDesig], r[cH], r[cG], r[cDia], r[cEpoch], r[cE], r[cA], r[cI],
                    r[cNode], r[cPeri], r[cM]});
  }
  return rows;
}

void EpochDate(const std::string& mjd, int& y, int& m, int& d) {
  double fd;
  if (eraJd2cal(2400000.5, std::stod(mjd), &y, &m, &d, &fd) != 0 || fd != 0) Die("epoch not at 0h: " + mjd);
}

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// A line of the ASTORB layout (six-character number form): 267 characters.
std::string AstorbLine(const SourceRow& r) {
  std::string line(267, ' ');
  Put(line, 1, RightField(r.number, 6));
  Put(line, 8, LeftField(r.name.empty() ? r.designation : r.name, 18));
  Put(line, 43, RightField(FormatFixed(std::stod(r.h), 2), 5));
  Put(line, 49, RightField(FormatFixed(r.g.empty() ? 0.15 : std::stod(r.g), 2), 5));
  if (!r.diameter.empty())
    Put(line, 60, RightField(std::to_string(std::min(999L, std::lround(RoundHalfEven(std::stod(r.diameter))))), 3));
  int y, m, d;
  EpochDate(r.epoch, y, m, d);
  Put(line, 107, std::to_string(y) + Two(m) + Two(d));
  Put(line, 116, FixedField(std::stod(r.m), 6, 11));
  Put(line, 127, FixedField(std::stod(r.peri), 6, 11));
  Put(line, 138, FixedField(std::stod(r.node), 6, 10));
  Put(line, 148, FixedField(std::stod(r.i), 6, 11));
  Put(line, 159, FixedField(std::stod(r.e), 8, 11));
  Put(line, 170, FixedField(std::stod(r.a), 8, 13));
  return line;
}

constexpr size_t kIAANameColumn = 9;

// The three lines of an object in the IAA layout, with "Name" in column 9.
std::string IAALines(const SourceRow& r) {
  const size_t c = kIAANameColumn;
  std::string a, b;
  Put(a, 1, RightField(r.number, c - 2));
  Put(a, c, LeftField(r.name.empty() ? r.designation : r.name, 18));
  Put(a, c + 19, RightField(FormatFixed(std::stod(r.h), 2), 5));
  const double g = r.g.empty() ? 0.15 : std::stod(r.g);
  Put(a, c + 25, std::string(g < 0 ? "-" : " ") + FormatFixed(std::fabs(g), 2) + " ");
  int y, m, d;
  EpochDate(r.epoch, y, m, d);
  Put(a, c + 34, std::to_string(y) + " " + Two(m) + " " + Two(d));
  Put(b, 7, FixedField(std::stod(r.m), 5, 10));
  Put(b, 17, FixedField(std::stod(r.peri), 5, 10));
  Put(b, 27, FixedField(std::stod(r.node), 5, 10));
  Put(b, 37, FixedField(std::stod(r.i), 5, 10));
  Put(b, 47, FixedField(std::stod(r.e), 7, 10));
  Put(b, 68, FixedField(std::stod(r.a), 7, 11));
  return a + "\r\n" + b + "\r\n" + "      " + r.designation + "\r\n";
}

std::string IAAHeader(int file) {
  const size_t c = kIAANameColumn;
  std::string columns;
  Put(columns, 1, "Number");
  Put(columns, c, "Name");
  Put(columns, c + 20, "H");
  Put(columns, c + 26, "G");
  Put(columns, c + 34, "Epoch (TT)");
  std::string elements;
  for (auto [col, text] : std::vector<std::pair<size_t, std::string>>{
           {7, "M"}, {17, "Peri."}, {27, "Node"}, {37, "Incl."}, {47, "e"}, {68, "a"}})
    Put(elements, col, text);
  return "Osculating elements of numbered minor planets " + std::to_string((file - 1) * 5000 + 1) + " to " +
         std::to_string(file * 5000) + "\r\n" +
         "Sample in the layout TARVEN reads; values from the JPL Small-Body Database\r\n" +
         "Angles in degrees, ecliptic and equinox J2000.0\r\n\r\n\r\n" + columns + "\r\n" + elements +
         "\r\n\r\n\r\n\r\n";
}

// An element update file ("*.oel") of one object.
std::string UpdateFile(const SourceRow& r) {
  std::string kep = " KEP";
  Put(kep, 7, FixedField(std::stod(r.a), 10, 14));
  Put(kep, 28, FixedField(std::stod(r.e), 12, 14));
  Put(kep, 46, FixedField(std::stod(r.i), 9, 14));
  Put(kep, 64, FixedField(std::stod(r.node), 9, 14));
  Put(kep, 82, FixedField(std::stod(r.peri), 9, 14));
  Put(kep, 100, FixedField(std::stod(r.m), 9, 14));
  std::string mag = " MAG";
  Put(mag, 9, FixedField(std::stod(r.h), 3, 8));
  Put(mag, 18, FixedField(r.g.empty() ? 0.15 : std::stod(r.g), 3, 8));
  return "format  = 'OEF2.0'       ! file format\n"
         "rectype = 'ML'           ! record type (1L/ML)\n"
         "refsys  = ECLM J2000     ! default reference system\n"
         "END_OF_HEADER\n"
         "! Orbital elements of\n" +
         (r.number.empty() ? r.designation : r.number) +
         "\n! Keplerian elements: a, e, i, long. node, arg. peric., mean anomaly\n" + kep + "\n" + mag + "\n" +
         " MJD     " + FormatFixed(std::stod(r.epoch), 9) + " TDT\n";
}

int Sources(const std::string& source, const fs::path& folder) {
  const std::vector<SourceRow> rows = SourceRows(ReadCsv(source));
  const fs::path out = folder / "sources";
  fs::create_directories(out);
  std::string error;
  // ASTORB: every numbered object, then the first 20 unnumbered ones.
  std::string astorb;
  int numbered = 0, unnumbered = 0;
  for (const auto& r : rows)
    if (!r.number.empty()) {
      astorb += AstorbLine(r) + "\n";
      ++numbered;
    }
  for (const auto& r : rows)
    if (r.number.empty() && unnumbered < 20) {
      astorb += AstorbLine(r) + "\n";
      ++unnumbered;
    }
  Write(WriteFileAtomically(out / "astorb.dat", astorb, &error), "astorb.dat", error);
  // IAA: the numbered objects up to 40000, 5000 numbers to a file.
  int iaa = 0;
  for (int file = 1; file <= 8; ++file) {
    std::string text = IAAHeader(file);
    for (const auto& r : rows) {
      if (r.number.empty()) continue;
      const long n = std::stol(r.number);
      if (n > (file - 1) * 5000L && n <= file * 5000L) {
        text += IAALines(r);
        ++iaa;
      }
    }
    char name[16];
    std::snprintf(name, sizeof name, "ELEM%02d.TXT", file);
    Write(WriteFileAtomically(out / name, text, &error), name, error);
  }
  // Update files: (704) Interamnia, which the sample element files hold, and 1993 RP, which
  // they do not.
  int updates = 0;
  for (const auto& r : rows) {
    const std::string key = r.number.empty() ? r.designation : r.number;
    if (key != "704" && key != "1993 RP") continue;
    std::string name = key + ".oel";
    std::replace(name.begin(), name.end(), ' ', '_');
    Write(WriteFileAtomically(out / name, UpdateFile(r), &error), name, error);
    ++updates;
  }
  std::cout << "sources: astorb.dat with " << numbered << " numbered and " << unnumbered << " unnumbered objects, "
            << iaa << " objects in ELEM01.TXT to ELEM08.TXT, " << updates << " update files\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "asteroids") return Asteroids(a[1], a[2]);
  if (a.size() == 4 && a[0] == "stars") return Stars(a[1], a[2], a[3]);
  if (a.size() >= 4 && a[0] == "planets") return Planets(a[1], a[2], std::vector<std::string>(a.begin() + 3, a.end()));
  if (a.size() == 11 && a[0] == "events") return Events(a[1], std::vector<std::string>(a.begin() + 2, a.end()));
  if (a.size() == 3 && a[0] == "oldevents") return OldEvents(a[1], a[2]);
  if (a.size() == 3 && a[0] == "sites") return Sites(a[1], a[2]);
  if (a.size() == 3 && a[0] == "observatories") return Observatories(a[1], a[2]);
  if (a.size() == 3 && a[0] == "sources") return Sources(a[1], a[2]);
  std::cerr << "usage: convert_sample_data asteroids <asteroids.csv> <program folder>\n"
               "       convert_sample_data stars <stars.csv> <star_names.csv> <program folder>\n"
               "       convert_sample_data planets <JPL ephemeris file> <program folder> <block>...\n"
               "       convert_sample_data events <program folder> <first> <last> <y1> <m1> <d1> <y2> <m2> <d2> "
               "<event file>\n"
               "       convert_sample_data oldevents <event file> <old-layout event file>\n"
               "       convert_sample_data sites <ObsCodes.txt> <program folder>\n"
               "       convert_sample_data observatories <ObsCodes.txt> <program folder>\n"
               "       convert_sample_data sources <asteroids.csv> <program folder>\n";
  return 2;
}
