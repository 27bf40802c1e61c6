#pragma once
// The observatory-code file "\asteroid\observty.iau": the longitude and the geocentric
// site constants of every numeric observatory code 0 to 999, which turn an astrometric
// position measured at an observatory into a topocentric comparison.
//
// The file holds exactly 1000 records of 6 bytes, no header; the record of code k is
// record k + 1, at byte offset 6k. Each record is three little-endian 16-bit signed
// integers:
//   Longitude  east longitude in hundredths of a degree (-327.68 .. 327.67 degrees; east
//              longitudes above 320 are stored as longitude - 360 by the conversion)
//   Dxy        rho cos phi' (distance from the Earth's axis) in units of 1/426.35 Earth
//              radius, which is 1e-7 AU
//   Dz         rho sin phi' (distance from the equator plane, positive north), same unit
// Values are whole numbers rounded to the nearest, halves to the even number.
//
// The editor works on 27-character list lines and turns them into records only when it
// saves:
//   columns  1-3   code, right-aligned
//   columns  4-13  longitude in degrees, 3 decimals, right-aligned in 10
//   columns 14-20  Dxy in Earth radii, 4 decimals without the 0 before the point, in 7
//   columns 21-27  Dz likewise
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_problem.h"
#include "common/files.h"
#include "components/site_coordinates.h"

namespace tarven {

inline constexpr const char* kObservatoryFile = "\\asteroid\\observty.iau";
constexpr int kObservatoryCodes = 1000;
constexpr size_t kObservatoryRecordLength = 6;
constexpr double kObservatoryUnitsPerEarthRadius = 426.35;  // 1 unit = 1e-7 AU
constexpr double kObservatoryUnitInAU = 1e-7;
// Longitudes the conversion from geodetic values folds to longitude - 360.
constexpr double kObservatoryFoldLongitude = 320.0;

struct ObservatoryRecord {
  int16_t Longitude = 0;  // hundredths of a degree, east
  int16_t Dxy = 0;        // rho cos phi', 1e-7 AU
  int16_t Dz = 0;         // rho sin phi', 1e-7 AU

  static ObservatoryRecord FromBytes(const unsigned char* bytes);
  void ToBytes(unsigned char* bytes) const;
  bool operator==(const ObservatoryRecord&) const = default;
};

// The site of an observatory as the astrometric update passes it to PositionFromElements:
// east longitude in degrees, rho cos phi' and rho sin phi' in AU.
struct ObservatorySite {
  double longitudeDegrees = 0;
  double rhoCosPhiAU = 0;
  double rhoSinPhiAU = 0;
};
ObservatorySite SiteOfRecord(const ObservatoryRecord& record);

// The whole table, code k at index k.
using ObservatoryTable = std::array<ObservatoryRecord, kObservatoryCodes>;

// What a site's values can mean, in the editor's boxes and in the file's records: an east
// longitude from -180 to 360 degrees (as typed; the file holds those above 327.67 as
// longitude - 360), rho cos phi' from 0 and rho sin phi' from -kObservatoryMaxRho to
// kObservatoryMaxRho Earth radii (a site on the ground: the highest mountains stand at
// 1.0014), a geodetic latitude from -90 to 90 degrees, minutes and seconds from 0 to 60,
// an elevation from -1000 to 10000 metres.
constexpr double kObservatoryLowestLongitude = kEastLongitudeLowest, kObservatoryHighestLongitude = kEastLongitudeHighest;
constexpr double kObservatoryMaxRho = 1.01;
constexpr double kObservatoryLowestElevation = -1000, kObservatoryHighestElevation = 10000;

// Why a record of the file cannot be a site, for DamagedFieldMessage ("" when it can):
// `field` gets the field's name, `text` its value as the editor shows it.
std::string ObservatoryRecordFault(const ObservatoryRecord& record, std::string* field, std::string* text);

// Reads the file at `path`. A missing file reads as 1000 records of zeros, as does every
// record beyond the end of a short file. `warning` (when given) gets a message naming the
// file when it exists but is not exactly 6000 bytes long, or cannot be read (the records
// that could not be read are then zeros). A record that cannot be a site
// (ObservatoryRecordFault) is left out: it reads as zeros (no site for the code) and the
// warning names it, its field and its value.
ObservatoryTable ReadObservatoryTable(const fs::path& path, std::string* warning = nullptr);
// The file of the program folder.
ObservatoryTable ReadObservatoryFile(std::string* warning = nullptr);
// The records as they stand, those that cannot be a site included: what the editor shows,
// for the user to correct, and keeps until then. `warning` as ReadObservatoryTable's, the
// damaged records named as kept.
ObservatoryTable ReadObservatoryRecords(const fs::path& path, std::string* warning = nullptr);
// The site of one code (0..999) from the program folder's file; nullopt for a code out
// of range, a file that exists but cannot be read, or a record that cannot be a site.
std::optional<ObservatorySite> ReadObservatorySite(int code);

// The 6000 bytes of a table.
std::string ObservatoryTableBytes(const ObservatoryTable& table);
// Writes the whole file (6000 bytes) through a temporary file and a rename.
bool WriteObservatoryTable(const fs::path& path, const ObservatoryTable& table, std::string* error = nullptr);

// ---- Editor list lines ---------------------------------------------------------------

// The fields of a list line: code, longitude, Dxy, Dz.
constexpr size_t kObservatoryCodeWidth = 3, kObservatoryLongitudeWidth = 10, kObservatoryConstantWidth = 7;
constexpr size_t kObservatoryLineLength =
    kObservatoryCodeWidth + kObservatoryLongitudeWidth + 2 * kObservatoryConstantWidth;

std::string ObservatoryLongitudeText(double degrees);   // 3 decimals, right-aligned in 10
std::string ObservatoryConstantText(double earthRadii);  // 4 decimals, no leading 0, in 7

// The list line of a code and its record.
std::string ObservatoryListLine(int code, const ObservatoryRecord& record);
// The heading over the list lines, built from the same field widths: each heading
// right-aligned in its field, as the numbers under it are ("No." over the code, which
// leaves no room for a longer word): "No. Longitude    Dxy     Dz".
std::string ObservatoryListHeading();

// The three numbers of a list line (columns 4-13, 14-20, 21-27, leading-number parser):
// longitude in degrees, Dxy and Dz in Earth radii.
struct ObservatoryLineValues {
  double longitude = 0;
  double dxy = 0;
  double dz = 0;
};
ObservatoryLineValues ObservatoryLineNumbers(std::string_view line);

// The line with its value columns replaced: longitude in columns 4-13, Dxy and Dz in
// 14-20 and 21-27; the code column (1-3) is kept as it stands.
std::string ReplaceObservatoryValues(std::string_view line, double longitude, double dxy, double dz);

// What a value of the editor becomes in a record, or why it cannot be stored.
// The longitude is taken as typed when it fits the field (-327.68 .. 327.67 degrees after
// rounding to hundredths); a longitude beyond the field that is one turn away from a
// value that fits is folded by 360 degrees (350 stays 350 only up to 327.67: 350 is stored
// as -10); anything else is refused. Dxy and Dz beyond the field (about +-76.85 Earth
// radii) are refused. The message names the value and the field.
struct ObservatoryValueCheck {
  bool ok = false;
  double longitude = 0;   // the longitude that will be stored, degrees (folded when needed)
  std::string message;    // why the values were refused
};
ObservatoryValueCheck CheckObservatoryValues(double longitude, double dxy, double dz);

// The record of a longitude in degrees and Dxy, Dz in Earth radii: longitude x 100,
// Dxy x 426.35, Dz x 426.35, each rounded half to even, after CheckObservatoryValues;
// nullopt with the message when refused.
std::optional<ObservatoryRecord> ObservatoryRecordOfValues(double longitude, double dxy, double dz,
                                                           std::string* message = nullptr);
// The same for the numbers of a list line.
std::optional<ObservatoryRecord> ObservatoryRecordOfLine(std::string_view line, std::string* message = nullptr);
// The record the editor's Save writes for the list line of `code`: `loaded` (the record
// read on opening) while the line is still the one made from it, so that a record that
// cannot be a site, or whose values the line cannot show whole, is written back as it
// stood until the user changes it; else the record of the line's numbers.
std::optional<ObservatoryRecord> ObservatoryRecordToSave(int code, std::string_view line,
                                                         const ObservatoryRecord& loaded,
                                                         std::string* message = nullptr);

// The editor's three value boxes checked before Update changes a line: each must hold
// one number within what it can mean (above), Dxy and Dz also as the record stores them
// (whole units of 1e-7 AU); `problem` names the box that does not, by its object name
// (txtLong, txtDxy, txtDz), and says why; nothing when all are sound.
struct ObservatoryBoxCheck {
  BoxProblem problem;
  double longitude = 0, dxy = 0, dz = 0;  // the values, when sound
};
ObservatoryBoxCheck CheckObservatoryBoxes(std::string_view longitude, std::string_view dxy, std::string_view dz);

// ---- Conversion from geodetic values ------------------------------------------------

// The seven boxes of the conversion (longitude degrees, minutes, seconds, latitude
// degrees, minutes, seconds, elevation) checked before they are converted: blank reads as
// 0, anything else must be one number within what the box can mean, and the longitude and
// the latitude they give within their ranges (90 degrees 30 minutes is no latitude).
// `problem` names the box to correct (txtLongD, txtLongM, txtLongS, txtLatD, txtLatM,
// txtLatS, txtH), nothing when all are sound.
ObservatoryBoxCheck CheckGeodeticBoxes(std::string_view longD, std::string_view longM, std::string_view longS,
                                       std::string_view latD, std::string_view latM, std::string_view latS,
                                       std::string_view elevation);

// Degrees of a degrees, minutes and seconds given in three boxes: |degrees| + minutes / 60
// + seconds / 3600, each read with the leading-number parser, negative when the degrees
// text holds a "-" anywhere.
double DegreesOfBoxes(std::string_view degrees, std::string_view minutes, std::string_view seconds);

// The conversion button of the editor: the east longitude in degrees (above 320 folded to
// longitude - 360), rho cos phi' (never negative) and rho sin phi' (positive north) in
// Earth radii of a site at the geodetic latitude and elevation (metres) on the WGS84
// ellipsoid. The signs are those of the records in the file, which the astrometric update
// passes on as the site's rho cos phi' and rho sin phi'.
struct GeocentricSite {
  double longitude = 0;
  double rhoCosPhi = 0;
  double rhoSinPhi = 0;
};
GeocentricSite ConvertToGeocentric(std::string_view longD, std::string_view longM, std::string_view longS,
                                   std::string_view latD, std::string_view latM, std::string_view latS,
                                   std::string_view elevation);

}  // namespace tarven
