#include "components/satellites.h"

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "components/ephemerides.h"
#include "components/satellite_tables.h"

namespace tarven {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kAU = 149597870.7;  // km
constexpr double kArcsecPerRadian = 206264.80624709636;
constexpr const char* kTableFile = "\\planets\\Satellites.dat";

// One moon: names, size, brightness and mass. Radii and V(1,0) from the physical data of
// stellarium-data 0.22 (IMCCE, JPL); GM in km^3/s^2 (JPL's satellite ephemerides'
// values); none known: 0.
struct Moon {
  const char* name;
  const char* numeral;
  double radius;     // km
  double absMag;     // V(1,0)
  double gm;         // km^3/s^2
};

const Moon kMars[] = {{"Phobos", "I", 11.08, 11.8, 0}, {"Deimos", "II", 6.2, 12.89, 0}};
const Moon kJupiter[] = {
    {"Io", "I", 1821.49, -1.68, 5959.916},       {"Europa", "II", 1560.8, -1.41, 3202.739},
    {"Ganymede", "III", 2631.2, -2.09, 9887.834}, {"Callisto", "IV", 2410.3, -1.05, 7179.289},
    {"Amalthea", "V", 83.5, 7.4, 0},             {"Himalia", "VI", 85, 8.14, 0},
    {"Elara", "VII", 40, 10.0, 0},               {"Pasiphae", "VIII", 18, 10.33, 0},
    {"Sinope", "IX", 14, 11.6, 0},               {"Lysithea", "X", 12, 11.7, 0},
    {"Carme", "XI", 15, 11.3, 0},                {"Ananke", "XII", 10, 12.2, 0},
    {"Leda", "XIII", 5, 13.5, 0},                {"Thebe", "XIV", 49.3, 9.0, 0},
    {"Adrastea", "XV", 8.2, 12.4, 0},            {"Metis", "XVI", 21.5, 10.8, 0}};
const Moon kSaturn[] = {
    {"Mimas", "I", 198.2, 3.3, 2.5026},      {"Enceladus", "II", 252.1, 2.1, 7.2027},
    {"Tethys", "III", 531.0, 0.6, 41.2067},  {"Dione", "IV", 561.4, 0.8, 73.1146},
    {"Rhea", "V", 763.5, 0.1, 153.9426},     {"Titan", "VI", 2575.0, -1.28, 8978.1382},
    {"Hyperion", "VII", 135, 4.63, 0.3727},  {"Iapetus", "VIII", 734.3, 1.5, 120.5038},
    {"Phoebe", "IX", 106.5, 6.89, 0.5532}};
const Moon kUranus[] = {
    {"Ariel", "I", 578.9, 1.45, 83.43},      {"Umbriel", "II", 584.7, 2.10, 85.40},
    {"Titania", "III", 788.9, 1.02, 226.94}, {"Oberon", "IV", 761.4, 1.23, 205.32},
    {"Miranda", "V", 235.8, 3.6, 4.32},      {"Cordelia", "VI", 13, 11.4, 0},
    {"Ophelia", "VII", 15, 11.1, 0},         {"Bianca", "VIII", 0, 0, 0},
    {"Cressida", "IX", 31, 9.5, 0},          {"Desdemona", "X", 27, 9.8, 0},
    {"Juliet", "XI", 42, 8.8, 0},            {"Portia", "XII", 0, 0, 0},
    {"Rosalind", "XIII", 0, 0, 0},           {"Belinda", "XIV", 0, 0, 0},
    {"Puck", "XV", 77, 7.5, 0}};
const Moon kNeptune[] = {{"Triton", "I", 1352.6, -1.24, 1428.495},
                         {"Nereid", "II", 170, 4.0, 0}};
const Moon kPluto[] = {{"Charon", "I", 606.0, 0.9, 105.88}};

struct PlanetSystem {
  const char* name;
  const Moon* moons;
  int count;
  double gm;  // the planet alone, km^3/s^2
};

const PlanetSystem* System(int planet) {
  static const PlanetSystem kSystems[10] = {
      {"", nullptr, 0, 0},
      {"Mercury", nullptr, 0, 0},
      {"Venus", nullptr, 0, 0},
      {"", nullptr, 0, 0},
      {"Mars", kMars, 2, 42828.37},
      {"Jupiter", kJupiter, 16, 126686531.9},
      {"Saturn", kSaturn, 9, 37931206.2},
      {"Uranus", kUranus, 15, 5793951.3},
      {"Neptune", kNeptune, 2, 6835099.5},
      {"Pluto", kPluto, 1, 869.6}};
  if (planet < 1 || planet > 9 || planet == 3) return nullptr;
  return &kSystems[planet];
}

const Moon* FindMoon(int planet, int moon) {
  const PlanetSystem* s = System(planet);
  if (!s || moon < 1 || moon > s->count) return nullptr;
  return &s->moons[moon - 1];
}

// The generated mean elements (tools/make_satellite_tables).
struct ElementsEntry {
  int planet, moon;
  SatelliteElements elements;
};
#include "components/satellite_elements.inc"

const SatelliteElements* FindElements(int planet, int moon) {
  for (const ElementsEntry& entry : kSatelliteElements)
    if (entry.planet == planet && entry.moon == moon) return &entry.elements;
  return nullptr;
}

bool Finite3(const double v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// ---- Tables ---------------------------------------------------------------------

struct LoadedTables {
  std::mutex mutex;
  bool pinned = false;       // opened explicitly
  bool loaded = false;
  fs::path folder;           // program folder the tables were loaded for
  std::vector<SatelliteTable> tables;
  std::string fault;         // why the file's tables are not in use ("" when they are)
  fs::path unsealed;         // the file, when its checksum file alone is missing
};

LoadedTables& Tables() {
  static LoadedTables tables;
  return tables;
}

// The moons the tables cover (tools/make_satellite_tables makes one table for each).
struct MoonNumber {
  int planet, moon;
};
constexpr MoonNumber kTabledMoons[] = {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5},
                                       {6, 6}, {6, 7}, {6, 8}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {8, 2}};

// What keeps decoded tables from being the program's: one table for each moon it has
// tables for (a table missing, or one too many, is damage), and mean elements whose mean
// motion and semi-major axis agree with the mass of the planet and the moon by Kepler's
// third law: n^2 a^3 = G (M + m), within kKeplerAgreement (the shipped tables within
// 0.0025, Mimas's, which the planet's oblateness speeds up), so that a changed axis (one
// flipped bit moves Io's from 421,744 to 1,686,977 km) is damage. The mean motion itself
// is held to the interval length by the decoder. And the mean elements' epoch where the
// tables' writer puts it: at 0h, at the middle of the span it fits them over, which the
// table covers to within an interval at its end (intervals without data there are cut
// off); the epoch lies within an interval and an eighth of the table's span of the middle
// of the table. An interval length doubled or halved by one flipped bit of its exponent
// (still a power of two of the moon's periods) puts that middle a quarter of the span or
// more off, as does a changed epoch; a fraction of a day on the epoch moves the moon along
// its orbit (a quarter of a day Io's 361,581 km). "" when nothing is wrong; else what is,
// naming the table (a table of a moon that has none in the program, or one of two tables of
// a moon, with the moon whose table is then missing: a planet or moon number changed).
std::string TablesProblem(const std::vector<SatelliteTable>& tables) {
  constexpr double kKeplerAgreement = 0.005;
  auto name = [&](size_t i) { return SatelliteTableName(i + 1, tables[i].planet, tables[i].moon); };
  auto moonName = [](const MoonNumber& m) {
    return SatelliteName(static_cast<int16_t>(m.planet), static_cast<int16_t>(m.moon));
  };
  auto count = [&](int planet, int moon) {
    return std::count_if(tables.begin(), tables.end(),
                         [&](const SatelliteTable& t) { return t.planet == planet && t.moon == moon; });
  };
  // A table of no moon the program has tables for, or a second table of one, is a table
  // whose planet or moon number was changed where a moon's table is missing.
  const MoonNumber* absent = std::find_if(std::begin(kTabledMoons), std::end(kTabledMoons),
                                          [&](const MoonNumber& m) { return count(m.planet, m.moon) == 0; });
  const bool anyAbsent = absent != std::end(kTabledMoons);
  const std::string missing = anyAbsent ? ", where the file holds none of " + moonName(*absent) : "";
  for (size_t i = 0; i < tables.size(); ++i) {
    const SatelliteTable& t = tables[i];
    const bool tabled = std::any_of(std::begin(kTabledMoons), std::end(kTabledMoons),
                                    [&](const MoonNumber& m) { return t.planet == m.planet && t.moon == m.moon; });
    if (!tabled)
      return name(i) + ": no table of that moon belongs in the file" + missing +
             (missing.empty() ? "" : ": its planet or moon number was changed");
    for (size_t j = 0; j < i; ++j)
      if (tables[j].planet == t.planet && tables[j].moon == t.moon)
        return "tables " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " are both of " +
               SatelliteName(t.planet, t.moon) + missing +
               (missing.empty() ? ": a table was written twice" : ": the planet or moon number of one was changed");
  }
  if (anyAbsent)
    return "the file holds no table of " + moonName(*absent) + ", where it holds one for each of " +
           std::to_string(std::size(kTabledMoons)) + " moons (it holds " + std::to_string(tables.size()) +
           " tables): a table is missing or the table count was changed";
  for (size_t i = 0; i < tables.size(); ++i) {
    const SatelliteTable& t = tables[i];
    const std::string where = name(i);
    const Moon* moon = FindMoon(t.planet, t.moon);
    const double gm = System(t.planet)->gm + moon->gm;  // km^3/s^2
    const double perSecond = t.base.n / 86400;
    const double kepler = perSecond * perSecond * t.base.a * t.base.a * t.base.a / gm;
    if (!(std::fabs(kepler - 1) <= kKeplerAgreement)) {
      const double a = std::cbrt(gm / (perSecond * perSecond));
      return where + ": its mean semi-major axis of " + ShortNumberText(std::round(t.base.a)) +
             " km does not agree with its mean motion and the planet's mass, which give " +
             ShortNumberText(std::round(a)) + " km: a mean element was changed";
    }
    const double epoch = t.base.epoch;
    if (epoch - 0.5 != std::floor(epoch - 0.5))
      return where + ": its mean elements' epoch (JD " + ShortNumberText(epoch) +
             ") is not 0h of a day, where the tables' writer puts it: the epoch was changed";
    const double span = t.length * t.intervals, middle = t.start + span / 2;
    if (!(std::fabs(epoch - middle) <= t.length + span / 8))
      return where + ": its mean elements' epoch (JD " + ShortNumberText(epoch) + ") lies " +
             ShortNumberText(std::round(std::fabs(epoch - middle))) +
             " days from the middle of the span its intervals cover (JD " + ShortNumberText(t.start) + " to " +
             ShortNumberText(std::round((t.start + span) * 10) / 10) +
             "), where the tables' writer fits the elements over the span it tabulates: the interval length, the "
             "interval count or the epoch was changed";
  }
  return "";
}

// What CheckSatelliteTables says of tables without fault but for their missing checksums.
std::string MissingChecksumsFault(const std::string& name) {
  return "its checksum file " + name +
         " is missing: the tables' writer writes one beside every file of tables, and without it a changed byte of "
         "the tables cannot be told";
}

bool LoadInto(const fs::path& file, std::vector<SatelliteTable>& out, std::string& fault, fs::path& unsealed) {
  out.clear();
  fault.clear();
  unsealed.clear();
  if (file.empty()) return false;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    fault = "the file is missing";
    return false;
  }
  const std::optional<std::string> bytes = ReadFile(file);
  if (!bytes) {
    fault = "the file cannot be read";
    return false;
  }
  // Its checksums beside it: Satellites.crc for Satellites.dat.
  const fs::path sumsFile =
      ResolveUnder(file.parent_path(), file.stem().string() + kSatelliteChecksumsExtension);
  std::optional<std::string> sums;
  if (fs::exists(sumsFile, ec)) {
    sums = ReadTextFile(sumsFile);
    if (!sums) {
      fault = "its checksum file " + sumsFile.filename().string() + " cannot be read";
      return false;
    }
  }
  const std::string sumsName = sumsFile.filename().string();
  if (CheckSatelliteTables(*bytes, sums, sumsName, out, fault)) return true;
  if (!sums && fault == MissingChecksumsFault(sumsName)) unsealed = file;
  return false;
}

}  // namespace

bool CheckSatelliteTables(std::string_view bytes, const std::optional<std::string>& checksums,
                          std::string_view checksumsName, std::vector<SatelliteTable>& tables, std::string& why) {
  tables.clear();
  why.clear();
  const std::string name(checksumsName);
  SatelliteChecksums sums;
  std::string sumsFault;
  const bool sound = checksums && DecodeSatelliteChecksums(*checksums, sums, &sumsFault);
  // (An empty file is told as such.)
  if (sound && !bytes.empty()) why = SatelliteChecksumsMismatch(bytes, sums, name);
  if (why.empty() && DecodeSatelliteTables(bytes, tables, &why)) why = TablesProblem(tables);
  if (why.empty() && !sound)
    why = checksums ? "its checksum file " + name + " is damaged: " + sumsFault : MissingChecksumsFault(name);
  if (why.empty()) return true;
  tables.clear();
  return false;
}

namespace {

// The tables to use now (loaded on first use and when the program folder changed).
const std::vector<SatelliteTable>& CurrentTables() {
  LoadedTables& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.pinned && (!t.loaded || t.folder != ProgramFolder())) {
    t.folder = ProgramFolder();
    t.loaded = true;
    if (!LoadInto(ResolvePath(kTableFile), t.tables, t.fault, t.unsealed)) t.tables.clear();
  }
  return t.tables;
}

const SatelliteTable* FindTable(int planet, int moon) {
  for (const SatelliteTable& table : CurrentTables())
    if (table.planet == planet && table.moon == moon) return &table;
  return nullptr;
}

// ---- Offsets ----------------------------------------------------------------------

// Geometric offset from the barycentre: tables where they hold jd, else mean elements.
bool MoonOffsetKm(int planet, int moon, double jd, double xyz[3], SatelliteSourceKind* kind) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  if (kind) *kind = SatelliteSourceKind::None;
  if (!std::isfinite(jd)) return false;
  if (const SatelliteTable* table = FindTable(planet, moon)) {
    if (EvaluateSatelliteTable(*table, jd, xyz) && Finite3(xyz)) {
      if (kind) *kind = SatelliteSourceKind::Tables;
      return true;
    }
  }
  if (const SatelliteElements* elements = FindElements(planet, moon)) {
    ElementsOffset(*elements, jd, xyz);
    if (Finite3(xyz)) {
      if (kind) *kind = SatelliteSourceKind::MeanElements;
      return true;
    }
  }
  xyz[0] = xyz[1] = xyz[2] = 0;
  return false;
}

// The planet's centre from the barycentre: minus the mass-weighted offsets of its moons.
bool PlanetCentreKm(int planet, double jd, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  const PlanetSystem* s = System(planet);
  if (!s || s->count == 0) return false;
  bool any = false;
  for (int m = 1; m <= s->count; ++m) {
    const double gm = s->moons[m - 1].gm;
    if (gm <= 0) continue;
    double o[3];
    if (!MoonOffsetKm(planet, m, jd, o, nullptr)) continue;
    for (int k = 0; k < 3; ++k) xyz[k] -= gm / s->gm * o[k];
    any = true;
  }
  return any;
}

bool BarycentricKm(int planet, int moon, double jd, double xyz[3], SatelliteSourceKind* kind) {
  if (moon == 0) {
    const bool ok = PlanetCentreKm(planet, jd, xyz);
    if (kind) *kind = ok ? SatelliteSourceKind::MeanElements : SatelliteSourceKind::None;
    return ok;
  }
  return MoonOffsetKm(planet, moon, jd, xyz, kind);
}

// The geometry of one call: planet and moon as seen from the Earth.
struct Geometry {
  double planet[3];      // geocentric astrometric vector of the planet, AU
  double moon[3];        // the moon's, AU
  double offsetKm[3];    // the moon from the barycentre at its light-time date, km
  double planetRA, planetDec, planetDistance;
  double sunDistance;    // the planet's heliocentric distance, AU
  double phase;          // phase angle of the planet, radians
};

void Unit(double ra, double dec, double v[3]) {
  v[0] = std::cos(dec) * std::cos(ra);
  v[1] = std::cos(dec) * std::sin(ra);
  v[2] = std::sin(dec);
}

double Norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The planet's place (cached per thread for the last date and planet: the searches ask
// for every moon of a planet at one date).
struct PlanetState {
  double jd = std::nan("");
  int planet = 0;
  const void* ephemeris = nullptr;
  bool ok = false;
  double ra = 0, dec = 0, distance = 0;
  double velocity[3] = {0, 0, 0};  // heliocentric, AU/day, at the light-time date
  double helio[3] = {0, 0, 0};     // heliocentric place at the light-time date, AU
};

const PlanetState& PlanetAt(double jd, int planet) {
  thread_local PlanetState state;
  if (state.jd == jd && state.planet == planet && state.ephemeris == PreferredEphemeris())
    return state;
  state = PlanetState();
  state.jd = jd;
  state.planet = planet;
  state.ephemeris = PreferredEphemeris();
  const float p = static_cast<float>(planet);
  state.ok = PlanetEphemeris(jd, p, 0.000001f, 2, 0, state.ra, state.dec, state.distance);
  if (state.ok) {
    const double t = jd - state.distance * kLightDaysPerAU;
    const double h = 0.02;
    double a[3], b[3];
    const auto helio = [&](double when, double out[3]) {
      return EarthHeliocentricXYZ(when, static_cast<int16_t>(planet), 0.000001f, out[0], out[1],
                                  out[2]);
    };
    if (helio(t - h, a) && helio(t + h, b) && helio(t, state.helio))
      for (int k = 0; k < 3; ++k) state.velocity[k] = (b[k] - a[k]) / (2 * h);
  }
  return state;
}

bool Compute(double jd, int planet, int moon, Geometry& g) {
  std::memset(&g, 0, sizeof g);
  if (!std::isfinite(jd) || !System(planet)) return false;
  const PlanetState& p = PlanetAt(jd, planet);
  if (!p.ok) return false;
  g.planetRA = p.ra;
  g.planetDec = p.dec;
  g.planetDistance = p.distance;
  Unit(p.ra, p.dec, g.planet);
  for (double& c : g.planet) c *= p.distance;
  const double tauPlanet = p.distance * kLightDaysPerAU;
  double sunToEarth[3];
  for (int k = 0; k < 3; ++k) sunToEarth[k] = p.helio[k] - g.planet[k];
  g.sunDistance = Norm(p.helio);
  const double cosPhase = (p.helio[0] * g.planet[0] + p.helio[1] * g.planet[1] +
                           p.helio[2] * g.planet[2]) /
                          std::max(1e-12, g.sunDistance * p.distance);
  g.phase = std::acos(std::clamp(cosPhase, -1.0, 1.0));
  (void)sunToEarth;
  if (moon < 0 || (moon > 0 && !FindMoon(planet, moon))) return false;
  // The moon at its own light-time date: M = P + o(t - tau_m) - v (tau_m - tau_p).
  double tauMoon = tauPlanet;
  bool ok = false;
  for (int iteration = 0; iteration < 3; ++iteration) {
    ok = BarycentricKm(planet, moon, jd - tauMoon, g.offsetKm, nullptr);
    if (!ok) break;
    for (int k = 0; k < 3; ++k)
      g.moon[k] = g.planet[k] + g.offsetKm[k] / kAU - p.velocity[k] * (tauMoon - tauPlanet);
    tauMoon = Norm(g.moon) * kLightDaysPerAU;
  }
  if (!ok || !Finite3(g.moon)) {
    std::memcpy(g.moon, g.planet, sizeof g.moon);
    std::memset(g.offsetKm, 0, sizeof g.offsetKm);
    return false;
  }
  return true;
}

double WrapPi(double a) {
  a = std::fmod(a, kTwoPi);
  if (a > kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
  return a;
}

struct Derived {
  float dRA = 0, dDec = 0, separation = 0, positionAngle = 0, front = 0, distanceKm = 0;
  float magnitude = 0, geocentric = 0;
};

Derived Derive(const Geometry& g, const Moon* moon) {
  Derived d;
  double ra, dec;
  eraC2s(const_cast<double*>(g.moon), &ra, &dec);
  d.dRA = static_cast<float>(WrapPi(ra - g.planetRA));
  d.dDec = static_cast<float>(dec - g.planetDec);
  d.separation = static_cast<float>(eraSepp(const_cast<double*>(g.planet), const_cast<double*>(g.moon)));
  d.positionAngle = static_cast<float>(PositionAngle(g.planetRA, g.planetDec, eraAnp(ra), dec));
  double rel[3];
  for (int k = 0; k < 3; ++k) rel[k] = (g.moon[k] - g.planet[k]) * kAU;
  d.distanceKm = static_cast<float>(Norm(rel));
  const double towardsEarth = -(rel[0] * g.planet[0] + rel[1] * g.planet[1] + rel[2] * g.planet[2]) /
                              std::max(1e-12, g.planetDistance);
  d.front = static_cast<float>(towardsEarth);
  d.geocentric = static_cast<float>(Norm(g.moon));
  if (moon && moon->radius > 0 && g.sunDistance > 0 && d.geocentric > 0)
    d.magnitude = static_cast<float>(moon->absMag + 5 * std::log10(g.sunDistance * d.geocentric) +
                                     0.02 * g.phase * 180 / kPi);
  return d;
}

thread_local SatelliteOrbitFigures tLastFigures;

// The ellipse of the mean elements at jd: the eccentricity and inclination vectors with
// their further components, the mean longitude with its periodic terms.
struct Orbit {
  double e, inclination, node, peri, lambda;
};

Orbit OrbitAt(const SatelliteElements& el, double jd) {
  const double t = jd - el.epoch;
  const double tanHalf = std::tan(el.inclination / 2);
  double q = tanHalf * std::cos(el.node + el.nodeRate * t);
  double p = tanHalf * std::sin(el.node + el.nodeRate * t);
  for (const auto& term : el.inclinationTerms) {
    if (term[0] == 0) continue;
    q += term[0] * std::cos(term[1] * t + term[2]);
    p += term[0] * std::sin(term[1] * t + term[2]);
  }
  double k = el.e * std::cos(el.peri + el.periRate * t);
  double h = el.e * std::sin(el.peri + el.periRate * t);
  for (const auto& term : el.eccentricityTerms) {
    if (term[0] == 0) continue;
    k += term[0] * std::cos(term[1] * t + term[2]);
    h += term[0] * std::sin(term[1] * t + term[2]);
  }
  Orbit o;
  o.e = std::min(std::hypot(k, h), 0.99);
  o.inclination = 2 * std::atan(std::hypot(q, p));
  o.node = std::atan2(p, q);
  o.peri = std::atan2(h, k);
  o.lambda = el.lambda + el.n * t + 0.5 * el.nDot * t * t;
  for (const auto& term : el.terms)
    if (term[0] != 0) o.lambda += term[0] * std::sin(term[1] * t + term[2]);
  return o;
}

// Figures of the mean ellipse of the moon at jd as seen from the Earth.
void Figures(const SatelliteElements& el, double jd, const Geometry& g,
             SatelliteOrbitFigures& f) {
  const Orbit o = OrbitAt(el, jd);
  const double node = o.node, peri = o.peri;
  // Orbit pole and pericentre direction in the Laplace frame, then in ICRF.
  double pole[3], perDir[3], lpole[3];
  Unit(el.poleRA, el.poleDec, lpole);
  const double nx[3] = {-std::sin(el.poleRA), std::cos(el.poleRA), 0};
  double ny[3];
  eraPxp(lpole, const_cast<double*>(nx), ny);
  const double si = std::sin(o.inclination), ci = std::cos(o.inclination);
  const double hL[3] = {si * std::sin(node), -si * std::cos(node), ci};
  const double argp = peri - node;
  const double cw = std::cos(argp), sw = std::sin(argp), cn = std::cos(node), sn = std::sin(node);
  const double pL[3] = {cn * cw - sn * sw * ci, sn * cw + cn * sw * ci, sw * si};
  for (int k = 0; k < 3; ++k) {
    pole[k] = hL[0] * nx[k] + hL[1] * ny[k] + hL[2] * lpole[k];
    perDir[k] = pL[0] * nx[k] + pL[1] * ny[k] + pL[2] * lpole[k];
  }
  // Towards the Earth, north and east at the planet.
  double toEarth[3], north[3], east[3];
  for (int k = 0; k < 3; ++k) toEarth[k] = -g.planet[k] / std::max(1e-12, g.planetDistance);
  const double ra = g.planetRA, dec = g.planetDec;
  north[0] = -std::sin(dec) * std::cos(ra);
  north[1] = -std::sin(dec) * std::sin(ra);
  north[2] = std::cos(dec);
  east[0] = -std::sin(ra);
  east[1] = std::cos(ra);
  east[2] = 0;
  // u: along the line where the orbit plane meets the sky plane.
  double u[3];
  eraPxp(toEarth, pole, u);
  double un = Norm(u);
  if (un < 1e-9) {  // orbit seen face-on: any direction in the sky plane
    std::memcpy(u, east, sizeof u);
    un = 1;
  }
  for (double& c : u) c /= un;
  double w[3];
  eraPxp(pole, u, w);
  if (w[0] * toEarth[0] + w[1] * toEarth[1] + w[2] * toEarth[2] > 0)
    for (double& c : w) c = -c;
  const double paU = std::atan2(u[0] * east[0] + u[1] * east[1] + u[2] * east[2],
                                u[0] * north[0] + u[1] * north[1] + u[2] * north[2]);
  const double P = eraAnp(paU - kPi / 2);
  const double sP[3] = {std::cos(P) * north[0] + std::sin(P) * east[0],
                        std::cos(P) * north[1] + std::sin(P) * east[1],
                        std::cos(P) * north[2] + std::sin(P) * east[2]};
  const double sinB = w[0] * sP[0] + w[1] * sP[1] + w[2] * sP[2];
  const double cosB = -(w[0] * toEarth[0] + w[1] * toEarth[1] + w[2] * toEarth[2]);
  const double B = std::atan2(sinB, cosB);
  const double phiPeri = std::atan2(perDir[0] * w[0] + perDir[1] * w[1] + perDir[2] * w[2],
                                    perDir[0] * u[0] + perDir[1] * u[1] + perDir[2] * u[2]);
  const double nodeAngle = eraAnp(paU);
  f.tilt = static_cast<float>(B);
  f.positionAngle = static_cast<float>(P);
  f.nodeAngle = static_cast<float>(nodeAngle);
  f.perihelionAngle = static_cast<float>(eraAnp(phiPeri + nodeAngle + kPi / 2));
  f.eccentricity = static_cast<float>(o.e);
  f.semiMajorAxis =
      static_cast<float>(el.a / (g.planetDistance * kAU) * kArcsecPerRadian);
}

}  // namespace

// ---- Public operations ------------------------------------------------------------

int16_t SatelliteCount(int16_t planet) {
  const PlanetSystem* s = System(planet);
  return s ? static_cast<int16_t>(s->count) : 0;
}

std::string SatelliteName(int16_t planet, int16_t moon) {
  const PlanetSystem* s = System(planet);
  if (!s) return "";
  if (moon == 0) return s->name;
  const Moon* m = FindMoon(planet, moon);
  if (!m) return "";
  return std::string(m->name) + " (" + s->name + " " + m->numeral + ")";
}

SatelliteSourceKind SatelliteSource(int16_t planet, int16_t moon, double jd) {
  double xyz[3];
  SatelliteSourceKind kind = SatelliteSourceKind::None;
  BarycentricKm(planet, moon, jd, xyz, &kind);
  return kind;
}

bool SatelliteBarycentricOffset(double jd, int16_t planet, int16_t moon, double xyz[3]) {
  return BarycentricKm(planet, moon, jd, xyz, nullptr);
}

bool SatelliteOffset(double jd, int16_t flag, int16_t planet, int16_t moon, std::string& name,
                     int16_t& diameter, float& dRA, float& dDec, float& further1,
                     float& further2, float& magnitude, float& further4) {
  SatellitePlace place;
  const bool ok = SatellitePosition(jd, flag, planet, moon, place);
  name = place.name;
  diameter = static_cast<int16_t>(std::lround(place.diameter));
  dRA = place.dRA;
  dDec = place.dDec;
  further1 = place.planetocentricDistance;
  further2 = place.front;
  magnitude = place.magnitude;
  further4 = place.geocentricDistance;
  return ok;
}

bool SatellitePosition(double jd, int16_t flag, int16_t planet, int16_t moon,
                       SatellitePlace& place) {
  SatelliteOrbitFigures figures;
  return SatellitePosition(jd, flag, planet, moon, place, figures);
}

bool SatellitePosition(double jd, int16_t, int16_t planet, int16_t moon, SatellitePlace& place,
                       SatelliteOrbitFigures& figures) {
  place = SatellitePlace();
  figures = SatelliteOrbitFigures();
  tLastFigures = figures;
  const PlanetSystem* system = System(planet);
  if (!system) return false;
  const Moon* m = moon == 0 ? nullptr : FindMoon(planet, moon);
  if (m) {
    place.name = m->name;
    place.diameter = static_cast<float>(std::round(2 * m->radius));
  } else if (moon == 0) {
    place.name = system->name;
  }
  Geometry g;
  const bool ok = Compute(jd, planet, moon, g);
  if (std::isfinite(g.planetDistance)) figures.planetDistance = static_cast<float>(g.planetDistance);
  if (ok) {
    const Derived d = Derive(g, m);
    place.geocentricDistance = d.geocentric;
    place.dRA = d.dRA;
    place.dDec = d.dDec;
    place.front = d.front;
    place.separation = d.separation;
    place.positionAngle = d.positionAngle;
    place.magnitude = d.magnitude;
    place.planetocentricDistance = d.distanceKm;
    if (m) {
      if (const SatelliteElements* el = FindElements(planet, moon)) {
        Figures(*el, jd - g.planetDistance * kLightDaysPerAU, g, figures);
        // No NaN may leave: a degenerate figure becomes 0.
        for (float* v : {&figures.tilt, &figures.positionAngle, &figures.perihelionAngle,
                         &figures.eccentricity, &figures.semiMajorAxis, &figures.nodeAngle})
          if (!std::isfinite(*v)) *v = 0;
      }
    }
  }
  tLastFigures = figures;
  return ok;
}

float SatellitePlanetDistance() { return tLastFigures.planetDistance; }
float SatelliteOrbitTilt() { return tLastFigures.tilt; }
float SatelliteOrbitPositionAngle() { return tLastFigures.positionAngle; }
float SatellitePerihelionAngle() { return tLastFigures.perihelionAngle; }
float SatelliteEccentricity() { return tLastFigures.eccentricity; }
float SatelliteSemiMajorAxis() { return tLastFigures.semiMajorAxis; }
float SatelliteNodeAngle() { return tLastFigures.nodeAngle; }

// ---- Mean elements ------------------------------------------------------------------

void ElementsOffset(const SatelliteElements& el, double jd, double xyz[3]) {
  const Orbit o = OrbitAt(el, jd);
  const double e = o.e, node = o.node, peri = o.peri, inclination = o.inclination;
  const double M = std::remainder(o.lambda - peri, kTwoPi);
  double E = M + e * std::sin(M);
  for (int i = 0; i < 30; ++i) {
    const double dE = (M - E + e * std::sin(E)) / (1 - e * std::cos(E));
    E += dE;
    if (std::abs(dE) < 1e-14) break;
  }
  const double xo = el.a * (std::cos(E) - e);
  const double yo = el.a * std::sqrt(1 - e * e) * std::sin(E);
  const double w = peri - node;
  const double cw = std::cos(w), sw = std::sin(w), cn = std::cos(node), sn = std::sin(node);
  const double ci = std::cos(inclination), si = std::sin(inclination);
  // In the Laplace frame (x: the plane's node on the ICRF equator).
  const double x = (cn * cw - sn * sw * ci) * xo + (-cn * sw - sn * cw * ci) * yo;
  const double y = (sn * cw + cn * sw * ci) * xo + (-sn * sw + cn * cw * ci) * yo;
  const double z = (sw * si) * xo + (cw * si) * yo;
  double pole[3];
  Unit(el.poleRA, el.poleDec, pole);
  const double nx[3] = {-std::sin(el.poleRA), std::cos(el.poleRA), 0};
  double ny[3];
  eraPxp(pole, const_cast<double*>(nx), ny);
  for (int k = 0; k < 3; ++k) xyz[k] = x * nx[k] + y * ny[k] + z * pole[k];
}

// ---- Tables -----------------------------------------------------------------------

bool OpenSatelliteTables(const fs::path& file) {
  LoadedTables& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.pinned = true;
  t.loaded = true;
  return LoadInto(file, t.tables, t.fault, t.unsealed);
}

void ResetSatelliteTables() {
  LoadedTables& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.pinned = false;
  t.loaded = false;
  t.tables.clear();
  t.fault.clear();
  t.unsealed.clear();
}

std::string SatelliteTablesFault() {
  CurrentTables();
  LoadedTables& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.fault.empty()) return "";
  std::string text = "The moons' tables " + ProgramPathName(kTableFile) + " cannot be used: " + t.fault +
                     (t.fault.back() == '.' ? "" : ".") +
                     "\nThe places of the moons come from their mean elements instead, which are off by some 100 to "
                     "1,000 km (up to 3,600 km for Hyperion), where the tables are within 10 km.";
  if (!t.unsealed.empty())
    text += "\nTo check the file as the program reads it and give it its checksums, run in the folder of TARVEN's "
            "sources (./run.sh builds the tool):\n  " +
            SatelliteChecksumsCommand(t.unsealed) +
            "\nA file that may have changed since it was made is copied again instead, with its checksums, from "
            "data/planets of the sources.";
  return text;
}

std::string SatelliteChecksumsCommand(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  return "build/tools/make_satellite_tables checksums \"" + (ec ? file : absolute).string() + "\"";
}

bool SatelliteTableSpan(int16_t planet, int16_t moon, double& start, double& end) {
  start = end = 0;
  const SatelliteTable* table = FindTable(planet, moon);
  if (!table) return false;
  start = table->start;
  end = table->start + table->length * table->intervals;
  return true;
}

}  // namespace tarven
