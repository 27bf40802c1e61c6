#include "app/observatory_codes.h"

#include <cmath>
#include <limits>

#include "common/record_file.h"
#include "common/text.h"
#include "components/astro_coordinates.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

// The stored whole number of a value in field units, when it fits 16 bits.
std::optional<int16_t> Stored(double value, double unitsPerValue) {
  const double n = RoundHalfEven(value * unitsPerValue);
  if (!std::isfinite(n) || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
    return std::nullopt;
  return static_cast<int16_t>(n);
}

}  // namespace

ObservatoryRecord ObservatoryRecord::FromBytes(const unsigned char* bytes) {
  return {GetInt16LE(bytes), GetInt16LE(bytes + 2), GetInt16LE(bytes + 4)};
}

void ObservatoryRecord::ToBytes(unsigned char* bytes) const {
  PutInt16LE(bytes, Longitude);
  PutInt16LE(bytes + 2, Dxy);
  PutInt16LE(bytes + 4, Dz);
}

ObservatorySite SiteOfRecord(const ObservatoryRecord& record) {
  return {record.Longitude / 100.0, record.Dxy * kObservatoryUnitInAU, record.Dz * kObservatoryUnitInAU};
}

ObservatoryTable ReadObservatoryTable(const fs::path& path, std::string* warning) {
  ObservatoryTable table{};
  std::error_code ec;
  if (!fs::exists(path, ec)) return table;
  std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) {
    if (warning) *warning = "The file of observatory codes " + DisplayName(path) + " cannot be read.";
    return table;
  }
  const size_t whole = kObservatoryCodes * kObservatoryRecordLength;
  if (warning && bytes->size() != whole)
    *warning = "The file of observatory codes " + DisplayName(path) + " is " + std::to_string(bytes->size()) +
               " bytes long instead of " + std::to_string(whole) +
               ": the codes it does not hold read as zeros, and saving writes the whole file again.";
  const size_t n = std::min(bytes->size(), whole) / kObservatoryRecordLength;
  for (size_t k = 0; k < n; ++k)
    table[k] = ObservatoryRecord::FromBytes(reinterpret_cast<const unsigned char*>(bytes->data()) +
                                            k * kObservatoryRecordLength);
  return table;
}

ObservatoryTable ReadObservatoryFile(std::string* warning) {
  return ReadObservatoryTable(ResolvePath(kObservatoryFile), warning);
}

std::optional<ObservatorySite> ReadObservatorySite(int code) {
  if (code < 0 || code >= kObservatoryCodes) return std::nullopt;
  const fs::path path = ResolvePath(kObservatoryFile);
  std::error_code ec;
  if (!fs::exists(path, ec)) return SiteOfRecord({});
  RecordFile file;
  if (!file.Open(path, kObservatoryRecordLength)) return std::nullopt;
  unsigned char bytes[kObservatoryRecordLength];
  if (!file.Read(code + 1, bytes)) return std::nullopt;
  return SiteOfRecord(ObservatoryRecord::FromBytes(bytes));
}

std::string ObservatoryTableBytes(const ObservatoryTable& table) {
  std::string bytes(kObservatoryCodes * kObservatoryRecordLength, '\0');
  for (size_t k = 0; k < table.size(); ++k)
    table[k].ToBytes(reinterpret_cast<unsigned char*>(bytes.data()) + k * kObservatoryRecordLength);
  return bytes;
}

bool WriteObservatoryTable(const fs::path& path, const ObservatoryTable& table, std::string* error) {
  std::error_code ec;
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
    return first - 1 < line.size() ? Val(line.substr(first - 1, width)) : 0.0;
  };
  return {column(4, 10), column(14, 7), column(21, 7)};
}

std::string ReplaceObservatoryValues(std::string_view line, double longitude, double dxy, double dz) {
  return LeftField(line.substr(0, std::min<size_t>(3, line.size())), 3) + ObservatoryLongitudeText(longitude) +
         ObservatoryConstantText(dxy) + ObservatoryConstantText(dz);
}

ObservatoryValueCheck CheckObservatoryValues(double longitude, double dxy, double dz) {
  ObservatoryValueCheck check;
  check.longitude = longitude;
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
  const ObservatoryValueCheck check = CheckObservatoryValues(longitude, dxy, dz);
  if (!check.ok) {
    if (message) *message = check.message;
    return std::nullopt;
  }
  return ObservatoryRecord{*Stored(check.longitude, 100), *Stored(dxy, kObservatoryUnitsPerEarthRadius),
                           *Stored(dz, kObservatoryUnitsPerEarthRadius)};
}

std::optional<ObservatoryRecord> ObservatoryRecordOfLine(std::string_view line, std::string* message) {
  const ObservatoryLineValues v = ObservatoryLineNumbers(line);
  return ObservatoryRecordOfValues(v.longitude, v.dxy, v.dz, message);
}

// ---- Conversion ------------------------------------------------------------------------

double DegreesOfBoxes(std::string_view degrees, std::string_view minutes, std::string_view seconds) {
  const double value = std::fabs(Val(degrees)) + Val(minutes) / 60.0 + Val(seconds) / 3600.0;
  return degrees.find('-') != std::string_view::npos ? -value : value;
}

GeocentricSite ConvertToGeocentric(std::string_view longD, std::string_view longM, std::string_view longS,
                                   std::string_view latD, std::string_view latM, std::string_view latS,
                                   std::string_view elevation) {
  GeocentricSite site;
  site.longitude = DegreesOfBoxes(longD, longM, longS);
  if (site.longitude > kObservatoryFoldLongitude) site.longitude -= 360;
  const double latitude = DegreesOfBoxes(latD, latM, latS);
  const float height = static_cast<float>(Val(elevation));
  GeodeticToGeocentric(latitude / kDegreesPerRadian, height, site.rhoCosPhi, site.rhoSinPhi);
  return site;
}

}  // namespace tarven
