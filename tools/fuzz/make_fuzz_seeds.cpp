// Writes the seed corpus of every fuzz harness into OUT/<harness>/ from the sample program
// folder (data/) and the test fixtures (tests/data/): small but well-formed files of each
// reader, several files of one input joined by the harnesses' marker line.
//   make_fuzz_seeds OUT
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/element_record.h"
#include "components/ephemeris_file.h"
#include "components/ppm_catalogue.h"
#include "components/satellite_tables.h"
#include "components/star_catalogue.h"
#include "display/component_ephemerides.h"
#include "display/event_reader.h"
#include "display/path_table.h"
#include "elements/element_rebuild.h"
#include "local/astrometry.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = "\n@@next-file@@\n";  // as tools/fuzz/support.h
fs::path gOut;

std::string Source(std::string_view relative) {
  std::ifstream in(fs::path(TARVEN_SOURCE_DIR) / fs::path(std::string(relative)), std::ios::binary);
  if (!in) {
    std::cerr << "missing " << relative << "\n";
    std::exit(2);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Seed(const std::string& harness, const std::string& name, std::string_view bytes) {
  const fs::path folder = gOut / harness;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += kMarker;
    out += parts[i];
  }
  return out;
}

std::string Int32s(const std::vector<int32_t>& values) {
  std::string out(values.size() * 4, '\0');
  for (size_t i = 0; i < values.size(); ++i) {
    const uint32_t v = static_cast<uint32_t>(values[i]);
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  }
  return out;
}

std::string Int16s(const std::vector<int16_t>& values) {
  std::string out(values.size() * 2, '\0');
  for (size_t i = 0; i < values.size(); ++i) {
    const uint16_t v = static_cast<uint16_t>(values[i]);
    out[i * 2] = static_cast<char>(v & 0xFF);
    out[i * 2 + 1] = static_cast<char>(v >> 8);
  }
  return out;
}

// The first `count` outline blocks ("ring N" or "line N" and its N lines) of a map file.
std::string FirstOutlines(const std::string& text, int count) {
  std::istringstream in(text);
  std::string out, line;
  int blocks = 0, left = 0;
  while (std::getline(in, line)) {
    if (left == 0) {
      if (blocks == count) break;
      ++blocks;
      left = std::atoi(line.c_str() + line.find(' ') + 1) + 1;
    }
    out += line + "\n";
    --left;
  }
  return out;
}

void Components() {
  // Element files.
  const std::string user = Source("data/asteroid/UserAsteroid.dat");
  Seed("fuzz_element_file", "UserAsteroid.dat", user);
  Seed("fuzz_element_file", "Asteroid.dat", Source("data/asteroid/Asteroid.dat").substr(0, 10 * kElementRecordLength));
  Seed("fuzz_element_editor", "UserAsteroid.dat", user);
  Seed("fuzz_element_editor", "Asteroid.dat", Source("data/asteroid/Asteroid.dat").substr(0, 10 * kElementRecordLength));

  // The ephemeris file of the first user records, 10 days apart.
  std::vector<EphemerisRecord> ephemeris;
  for (size_t k = 0; k < 3 && (k + 1) * kElementRecordLength <= user.size(); ++k) {
    EphemerisRecord r =
        EphemerisRecord::FromElementRecord(ElementRecord::FromBytes(std::string_view(user).substr(k * kElementRecordLength, kElementRecordLength)));
    SetRecordDate(r, 2460700.5 + 10.0 * static_cast<double>(k));
    r.RightAscension = RightAscensionField(5.5 + 0.1 * static_cast<double>(k));
    r.Declination = DeclinationField(-12.25);
    r.Distance = DistanceField(2.125);
    ephemeris.push_back(r);
  }
  Seed("fuzz_ephemeris_file", "asteroid.abc", EphemerisBytes(ephemeris));

  // A catalogue of every 6000th star of the sample Tycho-2 file, with its zone index.
  const std::string tycho = Source("data/starcats/Tycho2.dat");
  std::string stars;
  std::vector<StarRecord> records;
  for (size_t at = 0; at + kStarRecordLength <= tycho.size(); at += 6000 * kStarRecordLength) {
    stars += tycho.substr(at, kStarRecordLength);
    records.push_back(StarRecord::FromBytes(reinterpret_cast<const unsigned char*>(tycho.data() + at)));
  }
  const std::string index = Int32s(BuildStarZoneIndex(records));
  Seed("fuzz_star_catalogue", "stars_and_index", Join({stars, index}));
  Seed("fuzz_star_catalogue", "stars_alone", stars);
  // The same with damage the readers name: a proper motion that is no number, a
  // declination of 0x7fffffff, index rows running backwards, and an entry raised to the
  // next one (the stars of its degree left out).
  {
    std::string damaged = stars;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PutFloatLE(reinterpret_cast<unsigned char*>(damaged.data()) + 4, nan);
    PutInt32LE(reinterpret_cast<unsigned char*>(damaged.data()) + kStarRecordLength + 8, 0x7fffffff);
    std::vector<int32_t> entries = BuildStarZoneIndex(records);
    for (size_t i = 72 * 361; i < 75 * 361; ++i) entries[i] = static_cast<int32_t>(records.size());
    Seed("fuzz_star_catalogue", "damaged_records", Join({damaged, index}));
    Seed("fuzz_star_catalogue", "index_running_backwards", Join({stars, Int32s(entries)}));
    entries = BuildStarZoneIndex(records);
    const auto raised = std::adjacent_find(entries.begin(), entries.end(), std::less<int32_t>());
    if (raised != entries.end()) *raised = *(raised + 1);
    Seed("fuzz_star_catalogue", "index_entry_raised", Join({stars, Int32s(entries)}));
  }

  // Catalogue indexes: Hipparcos, UCAC2 (keys with record ranges), GSC fields (regions
  // 1 to 12 of the northern cap).
  std::vector<GscFieldRecord> fields;
  std::string gsc(12 * kGscFieldRecordLength, '\0');
  for (int r = 0; r < 12; ++r) {
    GscFieldRecord f{static_cast<float>(30 * r), static_cast<float>(30 * r + 30), 90.0f, 82.5f};
    f.ToBytes(reinterpret_cast<unsigned char*>(gsc.data()) + r * kGscFieldRecordLength);
  }
  const std::string ucac = Int32s({40000000, 1, 50, 40001001, 51, 120, 48000000, 121, 200});
  const std::string hip = Source("data/starcats/Hipparcos Index.dat").substr(0, 4 * 25000);
  Seed("fuzz_catalogue_indexes", "indexes", Join({hip, ucac, gsc}));

  // PPM zones; and ppm00 with a star record of every byte 0xFF, an index record "    3x",
  // and an index record raised to the next (the stars of its degree left out).
  for (const char* zone : {"ppm00", "ppm400", "ppm7-80"})
    Seed("fuzz_ppm_zone", zone,
         Join({Source(std::string("data/starcats/") + zone + ".dat"), Source(std::string("data/starcats/") + zone + ".inx")}));
  {
    std::string dat = Source("data/starcats/ppm00.dat"), inx = Source("data/starcats/ppm00.inx");
    if (dat.size() >= 3 * kPPMStarRecordLength) dat.replace(2 * kPPMStarRecordLength, kPPMStarRecordLength, kPPMStarRecordLength, '\xFF');
    Seed("fuzz_ppm_zone", "ppm00_damaged_star", Join({dat, inx}));
    if (inx.size() >= 8 * 11) inx.replace(8 * 10, 6, "    3x");
    Seed("fuzz_ppm_zone", "ppm00_damaged_index", Join({Source("data/starcats/ppm00.dat"), inx}));
    std::string raised = Source("data/starcats/ppm00.inx");
    for (size_t j = 0; 8 * (j + 2) <= raised.size(); ++j)
      if (raised.compare(8 * j, 6, raised, 8 * (j + 1), 6) != 0) {
        raised.replace(8 * j, 6, raised.substr(8 * (j + 1), 6));
        break;
      }
    Seed("fuzz_ppm_zone", "ppm00_index_record_raised", Join({Source("data/starcats/ppm00.dat"), raised}));
  }

  // DE405: the two header records and three data records, the header's span rewritten.
  {
    constexpr size_t kRecord = 8144, kSpanAt = 2652;
    constexpr double kFirstJD = 2444208.5;
    const std::string de = Source("data/planets/JPL DE405.dat");
    const size_t first = 500, count = 3;
    std::string out = de.substr(0, 2 * kRecord) + de.substr((2 + first) * kRecord, count * kRecord);
    const double span[2] = {kFirstJD + 32.0 * first, kFirstJD + 32.0 * (first + count)};
    std::memcpy(out.data() + kSpanAt, span, sizeof span);
    Seed("fuzz_jpl_ephemeris", "de405_excerpt", out);
  }

  Seed("fuzz_planet_coordinates", "2450000.xyz", Source("data/planets/2450000.xyz"));
  Seed("fuzz_deltat_tables", "tables", Join({Source("data/DeltaT.dat"), Source("data/DeltaTA.dat")}));
  // The editor's round trip: the shipped tables, and tables in the order of the editor's
  // list (800 before 2023, 1574 after 1657) with a repeated year and texts of every length.
  Seed("fuzz_deltat_editor", "tables", Join({Source("data/DeltaT.dat"), Source("data/DeltaTA.dat")}));
  Seed("fuzz_deltat_editor", "list_order",
       Join({"800\r\n1570\r\n" + Source("data/DeltaT.dat") + "1574\r\n130\r\n1700\r\n9\r\n-2000\r\n46000\r\n+2000\r\n"
             "63.829\r\n5555\r\n1.9999944\r\n",
             "2016.0\n36\n-0.1234\n002017.25\n37.25\n0.4\n2016.0, 36, 0.1"}));

  // Satellite tables: three moons, two intervals each.
  {
    std::vector<SatelliteTable> tables, kept;
    if (!DecodeSatelliteTables(Source("data/planets/Satellites.dat"), tables)) {
      std::cerr << "Satellites.dat does not decode\n";
      std::exit(2);
    }
    for (SatelliteTable t : tables) {
      if (!((t.planet == 5 && t.moon == 1) || (t.planet == 6 && t.moon == 6) || (t.planet == 7 && t.moon == 5))) continue;
      const size_t perInterval = 3 * static_cast<size_t>(t.degree + 1);
      t.intervals = std::min<int32_t>(t.intervals, 2);
      t.coefficients.resize(perInterval * static_cast<size_t>(t.intervals));
      kept.push_back(t);
    }
    const std::string three = EncodeSatelliteTables(kept);
    Seed("fuzz_satellite_tables", "three_moons", three);
    // With the checksum file as the second part.
    SatelliteChecksums sums;
    if (!MakeSatelliteChecksums(three, sums)) {
      std::cerr << "the three moons' tables have no checksums\n";
      std::exit(2);
    }
    Seed("fuzz_satellite_tables", "three_moons_and_checksums", Join({three, EncodeSatelliteChecksums(sums)}));
  }

  Seed("fuzz_world_outlines", "maps",
       Join({FirstOutlines(Source("data/maps/land-50m.txt"), 3), FirstOutlines(Source("data/maps/borders-50m.txt"), 3)}));
}

void Frame() {
  Seed("fuzz_settings", "tarven.ini", Source("data/tarven.ini"));
  Seed("fuzz_observatory_codes", "observty.iau", Source("data/asteroid/observty.iau"));
  Seed("fuzz_settings_editor", "tarven.ini", Source("data/tarven.ini"));
  Seed("fuzz_settings_editor", "bom_lf.ini",
       "\xEF\xBB\xBF[Colour]\nPlot=0\n[Addresses]\nPlace=Z\xFCrich\nAddress=" + std::string(200, '7'));
  {
    // The observatory codes with records the readers leave out (a negative Dxy, a Dz far off
    // the Earth, a longitude west of -180), which the editor keeps.
    std::string codes = Source("data/asteroid/observty.iau");
    const unsigned char bad[3][6] = {{0xE8, 0x03, 0xAA, 0xFE, 0xFD, 0x00},
                                     {0xE8, 0x03, 0x56, 0x01, 0x00, 0x7D},
                                     {0xE0, 0xB1, 0x56, 0x01, 0xFD, 0x00}};
    for (int i = 0; i < 3; ++i) codes.replace(6 * (12 + i), 6, reinterpret_cast<const char*>(bad[i]), 6);
    Seed("fuzz_observatory_editor", "observty.iau", codes);
    Seed("fuzz_observatory_editor", "short.iau", codes.substr(0, 603));
  }
  Seed("fuzz_control_file", "ControlFile.dat", Source("data/asteroid/ControlFile.dat"));
}

void Elements() {
  Seed("fuzz_one_off", "SpecialForAsteroids.dat", Source("data/starcats/SpecialForAsteroids.dat"));
  Seed("fuzz_one_off_editor", "SpecialForAsteroids.dat", Source("data/starcats/SpecialForAsteroids.dat"));
  // Forms a person may type: a sign in the degree columns, more decimals than the editor's,
  // a line without its end blanks, LF line ends.
  Seed("fuzz_one_off_editor", "typed.dat",
       "Aldebaran HIP 21421   43555.2386 .0044123 ++63033.484 -.18894  .0489 0.871 2.425\n"
       "Antares HIP 80763    162924.4608 -.000902 -262555.207 -.02330  .0059  1.07\n");
  Seed("fuzz_element_update", "704.oel", Source("data/sources/704.oel"));
  Seed("fuzz_element_update", "1993_RP.oel", Source("data/sources/1993_RP.oel"));
  // Whole lines of the sample ASTORB file.
  const std::string astorb = Source("data/sources/astorb.dat");
  size_t end = 0;
  for (int lines = 0; lines < 8 && end != std::string::npos; ++lines) end = astorb.find('\n', end + 1);
  Seed("fuzz_astorb", "astorb.dat", astorb.substr(0, end + 1));
  // Byte-order marks (each skipped) to the 1024th byte, which ends an empty first line.
  {
    std::string marks;
    for (int k = 0; k < 341; ++k) marks += kByteOrderMark;
    Seed("fuzz_astorb", "marks_astorb.dat", marks + "\n" + astorb.substr(0, end + 1));
  }
  const std::string diameters = Int16s({1, 939, 2, 513, 433, 17, 704, 434, 32767, 5});
  Seed("fuzz_iaa_elements", "elem", Join({Source("data/sources/ELEM06.TXT"), Source("data/sources/ELEM08.TXT"), diameters}));
  Seed("fuzz_element_lists", "lists", Join({diameters, "00001\r\n00433\r\n32767\r\n"}));
}

void Events() {
  const std::string events = Source("tests/data/display/sample_events.dat");
  for (const char* harness : {"fuzz_event_record", "fuzz_event_file", "fuzz_event_views"})
    Seed(harness, "sample_events.dat", events);
  Seed("fuzz_event_file", "PRDEVENT.SAMPLE", Source("tests/data/display/PRDEVENT.SAMPLE"));
  Seed("fuzz_old_event_file", "PRDEVENT.OLD", Source("tests/data/display/PRDEVENT.OLD"));
  // The sample as a text editor leaves it: LF, the blanks at the line ends removed, no
  // last line end; the display reads it line by line and the converter gives it CR LF.
  {
    const std::string sample = Source("tests/data/display/PRDEVENT.SAMPLE");
    std::string edited;
    for (const std::string& l : SplitLines(sample.substr(0, 4 * 440))) edited += TrimRight(l) + "\n";
    edited.pop_back();
    for (const char* harness : {"fuzz_event_file", "fuzz_old_event_file"}) Seed(harness, "PRDEVENT.LF", edited);
  }

  // The path file of the first sample event, as the plot writes it.
  const fs::path folder = gOut / ".program";
  fs::create_directories(folder / "asteroid");
  SetProgramFolder(folder);
  LoggingPrompts quiet;
  SetPrompts(&quiet);
  {
    std::ofstream(folder / "asteroid" / "events.dat", std::ios::binary) << events;
    EventFile file;
    OpenElementFileRequest open;
    open.fileName = (folder / "asteroid" / "events.dat").string();
    CurrentEvent ev;
    ReadEventOptions options;
    options.ephemerides = &DisplayEphemerides();
    if (OpenElementFile(file, open).opened && ReadEvent(file, 1, {}, options, ev).outcome == ReadOutcome::Accepted) {
      PathTableRequest request;
      Seed("fuzz_path_file", "path.tmp", PathTable(ev, request).body);
    }
    CloseElementFile(file);
  }
  SetPrompts(nullptr);
  fs::remove_all(folder);

  // Astrometry of the first sample event (69 Hesperia, 2022 Aug 5, star 18 31 26 -12 01).
  auto line = [](AstrometryKind kind, const char* number, const char* day, const char* ras, const char* decs,
                 const char* code) {
    AstrometryEntry e;
    e.number = number;
    e.fields = {"2022", "8", day, "18", "31", ras, "-12", "1", decs, code};
    e.weight = "3";
    return MakeAstrometryLine(kind, e).line + "\r";
  };
  const std::string ast = line(AstrometryKind::Asteroid, "69", "5.71", "30.512", "22.40", "568") +
                          line(AstrometryKind::Asteroid, "69", "5.75", "28.104", "21.05", "500");
  const std::string str = line(AstrometryKind::Star, "65353", "5.71", "26.108", "18.81", "568");
  Seed("fuzz_astrometry", "20220805", Join({ast, str}));
  // The same files as a text editor leaves them (a byte-order mark, LF, the blanks at the
  // line ends removed), and a star file of its placeholder alone.
  {
    std::string edited(kByteOrderMark);
    for (const std::string& l : SplitLines(ast)) edited += TrimRight(l) + "\n";
    Seed("fuzz_astrometry_editor", "20220805", Join({ast, str}));
    Seed("fuzz_astrometry_editor", "edited", Join({edited, TrimRight(str)}));
    Seed("fuzz_astrometry_editor", "placeholder", Join({ast, StarPlaceholderLine("65353") + "\r"}));
  }

  // Observation lines of the 80-column format.
  auto mpc = [](const char* date, const char* ra, const char* dec, const char* code) {
    std::string l(80, ' ');
    l.replace(0, 5, "00069");
    l.replace(14, 1, "C");
    l.replace(15, 17, date);
    l.replace(32, 12, ra);
    l.replace(44, 12, dec);
    l.replace(65, 5, "12.5 ");
    l.replace(70, 1, "V");
    l.replace(77, 3, code);
    return l;
  };
  Seed("fuzz_observation_lines", "mpc.txt",
       mpc("2022 08 05.71000 ", "18 31 30.51 ", "-12 01 22.4  ", "568") + "\r\n" +
           mpc("2022 08 05.75000 ", "18 31 28.10 ", "-12 01 21.1  ", "G96") + "\r\n");
  Seed("fuzz_observation_lines", "mpc_lf.txt", mpc("2022 08 05.71000 ", "18 31 30.51 ", "-12 01 22.4  ", "568") + "\n");

  Seed("fuzz_site_list", "MultiLoc.Obs", Source("data/asteroid/MultiLoc.Obs"));
  Seed("fuzz_site_list", "MultiSit.IAU", Source("data/MultiSit.IAU"));
  Seed("fuzz_site_list_editor", "MultiLoc.Obs", Source("data/asteroid/MultiLoc.Obs"));
  Seed("fuzz_site_list_editor", "bom_lf_east",
       "\xEF\xBB\xBF" "Mauna Kea                        210 31.6  19 49.6  4205 0-10.0\n"
       "Perth Observator 115 49.0 -32  0.5   391 0  8.0\nHome                              10  5.0  50 30.0");
}

// A text file as a person's text editor or a version-control checkout may leave it: LF
// line ends, trailing blanks removed, no line end after the last line, and a UTF-8
// byte-order mark before it all.
std::string AsEdited(std::string_view text) {
  std::string out(kByteOrderMark);
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + TrimRight(lines[i]);
  return out;
}

void Observations() {
  for (const char* name : {"current.OBS", "older.OBS", "oldest.OBS"}) {
    const std::string report = Source(std::string("tests/data/observations/") + name);
    for (const char* harness : {"fuzz_report_file", "fuzz_report_lines", "fuzz_report_roundtrip"}) {
      Seed(harness, name, report);
      Seed(harness, std::string("edited_") + name, AsEdited(report));
    }
  }
  // A third header line cut to two characters, with the observers after it.
  {
    std::vector<std::string> lines = SplitLines(Source("tests/data/observations/current.OBS"));
    if (lines.size() > 2) {
      lines[2] = "^1";
      for (const char* harness : {"fuzz_report_file", "fuzz_report_lines", "fuzz_report_roundtrip"})
        Seed(harness, "third_header_cut.OBS", JoinLines(lines));
    }
  }
  const std::string historical = Source("data/asteroid/Observations.dat");
  const std::string index = Source("data/asteroid/observations.inx");
  // The same cut in the historical file; its lines ended by CR alone, with a blank line
  // after the last event.
  std::vector<std::string> lines = SplitLines(historical);
  if (lines.size() > 41) lines[41] = "^1";
  const std::string cut = JoinLines(lines);
  const std::string cr = JoinLines(SplitLines(historical), "\r") + "\r";
  for (const char* harness : {"fuzz_historical_file", "fuzz_historical_summary"}) {
    Seed(harness, "Observations.dat", historical);
    Seed(harness, "edited_Observations.dat", AsEdited(historical));
    Seed(harness, "cut_Observations.dat", cut);
    Seed(harness, "cr_blank_end_Observations.dat", cr);
  }
  Seed("fuzz_historical_index", "observations.inx", index);
  Seed("fuzz_historical_index", "edited_observations.inx", AsEdited(index));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds OUT\n";
    return 2;
  }
  gOut = argv[1];
  fs::create_directories(gOut);
  Components();
  Frame();
  Elements();
  Events();
  Observations();
  return 0;
}
