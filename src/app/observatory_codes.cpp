/*
 * Reads, checks, edits and writes the file of observatory codes, an array of fixed-length records
 * holding three little-endian 16-bit whole numbers: longitude in hundredths of a degree, then Dxy
 * and Dz in units of kObservatoryUnitsPerEarthRadius per Earth radius. The readers judge each
 * record with ObservatoryRecordFault. A damaged record is either blanked, for the computing
 * readers, or kept as it stands, for the editor, and all damaged records are named in one warning.
 * The editor's list lines are built and read back in fixed columns, and a line that was changed is
 * turned into a record only after CheckObservatoryValues accepts it. The geodetic boxes are
 * checked and converted to geocentric constants separately.
 */
#include "app/observatory_codes.h"

#include <cmath>
#include <limits>

#include "common/record_file.h"
#include "common/text.h"
#include "components/astro_coordinates.h"

namespace tarven {

namespace {

// Degrees in one radian; the latitude is divided by it before GeodeticToGeocentric.
constexpr double kDegreesPerRadian = 57.2957795130825;

// The stored whole number of a value in field units, when it fits 16 bits.
std::optional<int16_t> Stored(double value, double unitsPerValue) {
  // The rounded number decides whether it fits, not the value itself: longitude 327.674 gives
  // 32767 and is stored, while 327.676 gives 32768 and is refused. A NaN or infinite product is
  // refused by the isfinite test.
  const double n = RoundHalfEven(value * unitsPerValue);
  if (!std::isfinite(n) || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
    return std::nullopt;
  return static_cast<int16_t>(n);
}

// One box that must hold a number within lo..hi: "" when it does, else the message.
std::string BoxFault(std::string_view name, std::string_view text, double lo, double hi, bool blankAllowed) {
  // blankAllowed decides whether an empty box passes. The editor's three boxes pass false and the
  // geodetic boxes pass true.
  if (NumberFieldIn(text, lo, hi, blankAllowed)) return "";
  return BoxFieldMessage(name, text, NumberFieldFault(text, lo, hi, blankAllowed));
}

}  // namespace

// The fields are tried in the order longitude, Dxy, Dz, and the first one outside its limits
// decides the message. Its name and its value (two or four decimals) go to the optional outputs.
// An empty string means all three fields lie within their limits.
std::string ObservatoryRecordFault(const ObservatoryRecord& record, std::string* field, std::string* text) {
  struct Field {
    const char* name;
    double value, lo, hi;
    int decimals;
  } fields[] = {
      {"longitude", record.Longitude / 100.0, kObservatoryLowestLongitude, kObservatoryHighestLongitude, 2},
      {"Dxy", record.Dxy / kObservatoryUnitsPerEarthRadius, 0, kObservatoryMaxRho, 4},
      {"Dz", record.Dz / kObservatoryUnitsPerEarthRadius, -kObservatoryMaxRho, kObservatoryMaxRho, 4},
  };
  for (const Field& f : fields) {
    if (f.value >= f.lo && f.value <= f.hi) continue;
    if (field) *field = f.name;
    if (text) *text = FormatFixed(f.value, f.decimals);
    return "lies outside " + ShortNumberText(f.lo) + " to " + ShortNumberText(f.hi);
  }
  return "";
}

// The record layout is Longitude at offset 0, Dxy at 2 and Dz at 4. ToBytes writes the same
// layout, so a record survives a read and a write unchanged.
ObservatoryRecord ObservatoryRecord::FromBytes(const unsigned char* bytes) {
  return {GetInt16LE(bytes), GetInt16LE(bytes + 2), GetInt16LE(bytes + 4)};
}

void ObservatoryRecord::ToBytes(unsigned char* bytes) const {
  PutInt16LE(bytes, Longitude);
  PutInt16LE(bytes + 2, Dxy);
  PutInt16LE(bytes + 4, Dz);
}

ObservatorySite SiteOfRecord(const ObservatoryRecord& record) {
  // Longitude comes back in degrees, Dxy and Dz in AU. An all-zero record, which is what the
  // readers use for no site, gives a site with every value zero.
  return {record.Longitude / 100.0, record.Dxy * kObservatoryUnitInAU, record.Dz * kObservatoryUnitInAU};
}

namespace {

// The one message of the records that cannot be a site: left out by the readers, kept as
// they stand by the editor.
void TellDamaged(const std::vector<std::string>& damaged, bool leftOut, std::string* warning) {
  // Nothing is added without a warning string or when no record is damaged. Otherwise the text is
  // appended after a line break, so a length warning written earlier is kept.
  if (!warning || damaged.empty()) return;
  const bool one = damaged.size() == 1;
  *warning += (warning->empty() ? "" : "\n") + std::to_string(damaged.size()) + (one ? " record" : " records") +
              " of the observatory codes cannot be a site and " + (one ? "is" : "are") +
              (leftOut ? " left out (read as no site for the code until corrected in the editor):"
                       : " left out by the program until corrected; the list shows " + std::string(one ? "it" : "them") +
                             " as " + (one ? "it stands" : "they stand") + ", and Save keeps " +
                             (one ? "it" : "them") + " unchanged until edited:") +
              ListedLines(damaged);
}

// The records of the file, those that cannot be a site named in one message and, when
// `leftOut`, read as no site (all zeros); else kept as they stand.
ObservatoryTable ReadRecords(const fs::path& path, std::string* warning, bool leftOut) {
  ObservatoryTable table{};
  std::error_code ec;
  // A missing file is not a fault: every code reads as zeros and no warning is given.
  if (!fs::exists(path, ec)) return table;
  std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) {
    if (warning) *warning = "The file of observatory codes " + DisplayName(path) + " cannot be read.";
    return table;
  }
  // A file of the wrong length is still read. Only the records it holds completely are used, and
  // the codes beyond them stay zero.
  const size_t whole = kObservatoryCodes * kObservatoryRecordLength;
  if (warning && bytes->size() != whole)
    *warning = "The file of observatory codes " + DisplayName(path) + " is " + std::to_string(bytes->size()) +
               " bytes long instead of " + std::to_string(whole) +
               ": the codes it does not hold read as zeros, and saving writes the whole file again.";
  // A trailing partial record is dropped, since the division truncates.
  const size_t n = std::min(bytes->size(), whole) / kObservatoryRecordLength;
  std::vector<std::string> damaged;
  for (size_t k = 0; k < n; ++k) {
    table[k] = ObservatoryRecord::FromBytes(reinterpret_cast<const unsigned char*>(bytes->data()) +
                                            k * kObservatoryRecordLength);
    std::string field, text;
    const std::string fault = ObservatoryRecordFault(table[k], &field, &text);
    if (fault.empty()) continue;
    // The message counts records from 1 and codes from 0, so record 1 is code 0.
    damaged.push_back(DamagedFieldMessage(DisplayName(path) + ", record " + std::to_string(k + 1) + " (code " +
                                              std::to_string(k) + ")",
                                          field, text, fault));
    // Blanking happens only after the fault was recorded, so the message shows the damaged values
    // and not zeros.
    if (leftOut) table[k] = ObservatoryRecord{};  // no site for the code
  }
  TellDamaged(damaged, leftOut, warning);
  return table;
}

}  // namespace

// This is the reader for computing, where damaged records become no site.
ObservatoryTable ReadObservatoryTable(const fs::path& path, std::string* warning) {
  return ReadRecords(path, warning, true);
}

// This is the reader for the editor, where damaged records are kept so that Save can write them
// back unchanged.
ObservatoryTable ReadObservatoryRecords(const fs::path& path, std::string* warning) {
  return ReadRecords(path, warning, false);
}

ObservatoryTable ReadObservatoryFile(std::string* warning) {
  return ReadObservatoryTable(ResolvePath(kObservatoryFile), warning);
}

// Only the one record is read, through RecordFile, whose records count from 1, hence code + 1. A
// missing file gives the all-zero site, as the table readers do. A damaged record gives nullopt
// here, not a zero site.
std::optional<ObservatorySite> ReadObservatorySite(int code) {
  if (code < 0 || code >= kObservatoryCodes) return std::nullopt;
  const fs::path path = ResolvePath(kObservatoryFile);
  std::error_code ec;
  if (!fs::exists(path, ec)) return SiteOfRecord({});
  RecordFile file;
  if (!file.Open(path, kObservatoryRecordLength)) return std::nullopt;
  unsigned char bytes[kObservatoryRecordLength];
  if (!file.Read(code + 1, bytes)) return std::nullopt;
  const ObservatoryRecord record = ObservatoryRecord::FromBytes(bytes);
  if (!ObservatoryRecordFault(record, nullptr, nullptr).empty()) return std::nullopt;
  return SiteOfRecord(record);
}

std::string ObservatoryTableBytes(const ObservatoryTable& table) {
  // The buffer always has the full file length, whatever is in the table.
  std::string bytes(kObservatoryCodes * kObservatoryRecordLength, '\0');
  for (size_t k = 0; k < table.size(); ++k)
    table[k].ToBytes(reinterpret_cast<unsigned char*>(bytes.data()) + k * kObservatoryRecordLength);
  return bytes;
}

bool WriteObservatoryTable(const fs::path& path, const ObservatoryTable& table, std::string* error) {
  std::error_code ec;
  // A failure to create the folder is ignored here, because it shows up as the write's failure.
  fs::create_directories(path.parent_path(), ec);
  return WriteFileAtomically(path, ObservatoryTableBytes(table), error);
}

// ---- List lines ----------------------------------------------------------------------

std::string ObservatoryLongitudeText(double degrees) { return FixedField(degrees, 3, kObservatoryLongitudeWidth); }
std::string ObservatoryConstantText(double earthRadii) {
  return FixedField(earthRadii, 4, kObservatoryConstantWidth, false);
}

std::string ObservatoryListLine(int code, const ObservatoryRecord& record) {
  return RightField(std::to_string(code), kObservatoryCodeWidth) + ObservatoryLongitudeText(record.Longitude / 100.0) +
         ObservatoryConstantText(record.Dxy / kObservatoryUnitsPerEarthRadius) +
         ObservatoryConstantText(record.Dz / kObservatoryUnitsPerEarthRadius);
}

std::string ObservatoryListHeading() {
  return RightField("No.", kObservatoryCodeWidth) + RightField("Longitude", kObservatoryLongitudeWidth) +
         RightField("Dxy", kObservatoryConstantWidth) + RightField("Dz", kObservatoryConstantWidth);
}

ObservatoryLineValues ObservatoryLineNumbers(std::string_view line) {
  auto column = [&](size_t first, size_t width) {
    // Column starts are counted from 1. A field that starts past the end of a short line reads as
    // 0, and substr shortens a field cut off by the line's end.
    return first - 1 < line.size() ? Val(line.substr(first - 1, width)) : 0.0;
  };
  // Longitude is read from columns 4 to 13, Dxy from 14 to 20 and Dz from 21 to 27.
  return {column(4, 10), column(14, 7), column(21, 7)};
}

std::string ReplaceObservatoryValues(std::string_view line, double longitude, double dxy, double dz) {
  // The first three characters, the code column, are kept as they stand and padded to width 3.
  // Only the three values are rewritten.
  return LeftField(line.substr(0, std::min<size_t>(3, line.size())), 3) + ObservatoryLongitudeText(longitude) +
         ObservatoryConstantText(dxy) + ObservatoryConstantText(dz);
}

ObservatoryValueCheck CheckObservatoryValues(double longitude, double dxy, double dz) {
  ObservatoryValueCheck check;
  check.longitude = longitude;
  // A longitude that does not fit is tried once more, shifted by a full turn. For example, 350 is
  // too large, 350 - 360 = -10 is stored as -1000, and -340 becomes 20. The shifted value is the
  // one the record gets.
  if (!Stored(longitude, 100)) {
    const double folded = longitude > 0 ? longitude - 360 : longitude + 360;
    if (!Stored(folded, 100)) {
      check.message = "The longitude " + FormatFixed(longitude, 3) +
                      " cannot be stored: the file holds east longitudes from -327.68 to 327.67 degrees.";
      return check;
    }
    check.longitude = folded;
  }
  struct Constant {
    const char* name;
    double value;
  };
  for (Constant c : {Constant{"Dxy", dxy}, Constant{"Dz", dz}}) {
    // Fitting 16 bits is not enough: the value with four decimals must also fit 7 characters, so
    // that the list line reads it back. For example, -10.0000 has 8 characters and is refused,
    // which is why -9.9999 is the lowest value.
    if (!Stored(c.value, kObservatoryUnitsPerEarthRadius) || FormatFixed(c.value, 4, false).size() > 7) {
      check.message = std::string("The value ") + FormatFixed(c.value, 4) + " of " + c.name +
                      " cannot be stored: the file holds values from -9.9999 to 76.85 Earth radii.";
      return check;
    }
  }
  check.ok = true;
  return check;
}

std::optional<ObservatoryRecord> ObservatoryRecordOfValues(double longitude, double dxy, double dz,
                                                           std::string* message) {
  // The check's longitude is used, which may be the shifted one, and not the argument.
  const ObservatoryValueCheck check = CheckObservatoryValues(longitude, dxy, dz);
  if (!check.ok) {
    if (message) *message = check.message;
    return std::nullopt;
  }
  // Each Stored result is certain here, because CheckObservatoryValues has tried the same values
  // with the same factors.
  return ObservatoryRecord{*Stored(check.longitude, 100), *Stored(dxy, kObservatoryUnitsPerEarthRadius),
                           *Stored(dz, kObservatoryUnitsPerEarthRadius)};
}

std::optional<ObservatoryRecord> ObservatoryRecordOfLine(std::string_view line, std::string* message) {
  const ObservatoryLineValues v = ObservatoryLineNumbers(line);
  return ObservatoryRecordOfValues(v.longitude, v.dxy, v.dz, message);
}

std::optional<ObservatoryRecord> ObservatoryRecordToSave(int code, std::string_view line,
                                                         const ObservatoryRecord& loaded, std::string* message) {
  // An unchanged line saves the loaded record as it is, even a damaged one, without rounding it
  // through the text. This is what lets Save keep damaged records until they are edited.
  if (line == ObservatoryListLine(code, loaded)) return loaded;
  return ObservatoryRecordOfLine(line, message);
}

ObservatoryBoxCheck CheckObservatoryBoxes(std::string_view longitude, std::string_view dxy, std::string_view dz) {
  ObservatoryBoxCheck check;
  const struct {
    const char* box;  // its object name
    const char* name;
    std::string_view text;
    double lo, hi;
    double* value;
  } boxes[] = {
      {"txtLong", "Longitude", longitude, kObservatoryLowestLongitude, kObservatoryHighestLongitude, &check.longitude},
      {"txtDxy", "Dxy", dxy, 0, kObservatoryMaxRho, &check.dxy},
      {"txtDz", "Dz", dz, -kObservatoryMaxRho, kObservatoryMaxRho, &check.dz},
  };
  for (const auto& b : boxes) {
    // The first box that fails stops the check, and its object name is reported so that the box
    // can be pointed at. Here an empty box is a fault.
    if (std::string fault = BoxFault(b.name, b.text, b.lo, b.hi, false); !fault.empty()) {
      check.problem = {std::move(fault), b.box};
      return check;
    }
    *b.value = *FiniteNumberField(b.text);
  }
  // Dxy and Dz as the record stores them, from the list line's four decimals: whole units
  // of 1e-7 AU, which the readers judge. A value within the limits as typed may round to
  // a unit beyond them (Dxy 1.01 is stored as 431 units, 1.0109 Earth radii). A longitude
  // keeps within its limits, whole hundredths of a degree.
  for (const auto& b : boxes) {
    // Longitude needs no second test, because its limits are kept in whole hundredths.
    if (b.value == &check.longitude) continue;
    // Each value goes through the list line's four-decimal text and then the whole units of the
    // file, the same path a save takes.
    const double stored =
        RoundHalfEven(Val(ObservatoryConstantText(*b.value)) * kObservatoryUnitsPerEarthRadius) /
        kObservatoryUnitsPerEarthRadius;
    if (stored >= b.lo && stored <= b.hi) continue;
    check.problem = {BoxFieldMessage(b.name, b.text,
                                     "would be stored as " + FormatFixed(stored, 4) + " (whole units of 1e-7 AU), outside " +
                                         ShortNumberText(b.lo) + " to " + ShortNumberText(b.hi)),
                     b.box};
    return check;
  }
  return check;
}

// ---- Conversion ------------------------------------------------------------------------

ObservatoryBoxCheck CheckGeodeticBoxes(std::string_view longD, std::string_view longM, std::string_view longS,
                                       std::string_view latD, std::string_view latM, std::string_view latS,
                                       std::string_view elevation) {
  ObservatoryBoxCheck check;
  const struct {
    const char* box;  // its object name
    const char* name;
    std::string_view text;
    double lo, hi;
  } boxes[] = {
      {"txtLongD", "E. Longitude degrees", longD, kObservatoryLowestLongitude, kObservatoryHighestLongitude},
      {"txtLongM", "E. Longitude minutes", longM, 0, 60},
      {"txtLongS", "E. Longitude seconds", longS, 0, 60},
      {"txtLatD", "Latitude degrees", latD, -90, 90},
      {"txtLatM", "Latitude minutes", latM, 0, 60},
      {"txtLatS", "Latitude seconds", latS, 0, 60},
      {"txtH", "Elevation  (m)", elevation, kObservatoryLowestElevation, kObservatoryHighestElevation},
  };
  for (const auto& b : boxes) {
    if (std::string fault = BoxFault(b.name, b.text, b.lo, b.hi, true); !fault.empty()) {
      check.problem = {std::move(fault), b.box};
      return check;
    }
  }
  // The three boxes together.
  const double longitude = DegreesOfBoxes(longD, longM, longS), latitude = DegreesOfBoxes(latD, latM, latS);
  // Negated tests make a NaN result a fault too.
  if (!(longitude >= kObservatoryLowestLongitude && longitude <= kObservatoryHighestLongitude))
    check.problem = {"The E. Longitude boxes give " + ShortNumberText(longitude) + " degrees, which lies outside " +
                         ShortNumberText(kObservatoryLowestLongitude) + " to " +
                         ShortNumberText(kObservatoryHighestLongitude) + ".",
                     "txtLongD"};
  else if (!(std::fabs(latitude) <= 90))
    check.problem = {"The Latitude boxes give " + ShortNumberText(latitude) + " degrees, which lies outside -90 to 90.",
                     "txtLatD"};
  return check;
}

double DegreesOfBoxes(std::string_view degrees, std::string_view minutes, std::string_view seconds) {
  // The sign comes from a '-' anywhere in the degrees box, and minutes and seconds add to the
  // size. So "-0" degrees and 30 minutes gives -0.5, which a signed degrees value alone would
  // lose.
  const double value = std::fabs(Val(degrees)) + Val(minutes) / 60.0 + Val(seconds) / 3600.0;
  return degrees.find('-') != std::string_view::npos ? -value : value;
}

GeocentricSite ConvertToGeocentric(std::string_view longD, std::string_view longM, std::string_view longS,
                                   std::string_view latD, std::string_view latM, std::string_view latS,
                                   std::string_view elevation) {
  GeocentricSite site;
  site.longitude = DegreesOfBoxes(longD, longM, longS);
  // A longitude beyond kObservatoryFoldLongitude is moved back one turn, so 350 becomes -10.
  if (site.longitude > kObservatoryFoldLongitude) site.longitude -= 360;
  const double latitude = DegreesOfBoxes(latD, latM, latS);
  // Elevation is taken from the box in metres, as the box's label says, and passed to
  // GeodeticToGeocentric as a float.
  const float height = static_cast<float>(Val(elevation));
  GeodeticToGeocentric(latitude / kDegreesPerRadian, height, site.rhoCosPhi, site.rhoSinPhi);
  return site;
}

}  // namespace tarven
