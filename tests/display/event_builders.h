#pragma once
// Event records for the display tests: a plain asteroid event, Saturn passing a star,
// writing records to a file of the temporary program folder, opening it, and reading one
// back through ReadEvent.
#include <string>
#include <vector>

#include "common/files.h"
#include "display/event_reader.h"
#include "search/event_record.h"
#include "support/temp_folder.h"

namespace tarven::testing {

// An asteroid event with elements: a shadow crossing the Earth from west to east
// south of its centre, a star of magnitude 11 at declination 20 degrees.
inline EventRecord PlainAsteroidEvent() {
  EventRecord r;
  r.form = EventForm::Asteroid;
  r.dateText = "2024 Mar 05";
  r.number = "   123";
  r.name = "Brunhild";
  r.utHour = 3;
  r.utMinutes = 25.4;
  r.starMv = 11.0;
  r.starRAHours = 6.5;
  r.starDecDegrees = 20.0;
  r.starID = "TYC 1234-00567-1";
  r.starMp = 11.8;
  r.objectMag = 13.2;
  r.diameterField = " 42";
  r.maxDuration = 3.1;
  r.distance = 1.5;
  r.hourlyDRA = 1.2;
  r.hourlyDDec = -3.4;
  r.subStarLongitude = 40.0;
  r.objectDec = 20.0;
  r.subSolarLongitude = -150.0;
  r.sunDec = -6.0;
  r.T0 = 3.4234;
  r.X0 = 0.1;
  r.Y0 = -0.2;
  r.X1 = 0.5;
  r.Y1 = 0.05;
  r.X2 = 0.0001;
  r.Y2 = -0.0002;
  r.equinox = "J2000.0 ";
  r.meanAnomaly = " 123.45678";
  r.epochYear = "2024";
  r.epochMonth = " 3";
  r.epochDay = " 1.00000";
  r.argPerihelion = "  73.53163";
  r.ascendingNode = "  80.26644";
  r.inclination = "  10.58680";
  r.eccentricity = " 0.0786358";
  r.semiMajorAxis = "  2.766619";
  r.perihelionDistance = "  2.549064";
  r.magnitudeH = "9.33";
  r.logRCoefficient = " 5.0";
  r.slopeG = "0.15";
  r.rateMA = 2.1408732;
  return r;
}

// Saturn passing 28 Sgr (HIP 92111) on 1989 July 3, as a planet search writes it.
inline EventRecord SaturnPassing28Sgr() {
  EventRecord r = PlainAsteroidEvent();
  r.form = EventForm::Planet;
  r.dateText = "1989 Jul 03";
  r.number = "";
  r.name = "Saturn";
  r.utHour = 7;
  r.utMinutes = 40.4;
  r.starMv = 5.4;
  r.starRAHours = 18 + 46 / 60.0 + 20.6 / 3600;
  r.starDecDegrees = -(22 + 23 / 60.0 + 31.8 / 3600);
  r.starID = "HIP 92111";
  r.starMp = 0;
  r.diameterKm = 120000;
  r.distance = 9.0;
  r.subStarLongitude = -116.0;
  r.objectDec = -22.4;
  r.subSolarLongitude = 63.5;
  r.sunDec = 22.9;
  r.T0 = 7.6733;
  r.X0 = -0.15;
  r.Y0 = 1.51;
  r.X1 = -11.33;
  r.Y1 = -1.13;
  r.X2 = 0;
  r.Y2 = 0;
  r.planetDigit = 6;
  r.brightLimbPA = 90;
  r.phaseValue = 179.7;
  r.earthLatitude = 25.4;
  r.polePA = 6.3;
  return r;
}

inline std::string EncodeAll(const std::vector<EventRecord>& records) {
  std::string out;
  for (const auto& r : records) out += EncodeEventRecord(r);
  return out;
}

// Writes the records as the event file `name` of the temporary folder; returns its path.
inline std::string WriteEvents(const TempProgramFolder& folder, const std::string& name,
                               const std::vector<EventRecord>& records) {
  return folder.Write(name, EncodeAll(records)).string();
}

// Opens `path` as `file` (no dialog); true when it opened.
inline bool OpenEvents(EventFile& file, const std::string& path) {
  OpenElementFileRequest req;
  req.fileName = path;
  return OpenElementFile(file, req).opened;
}

// Opens `path` (no dialog) and reads record `n` without criteria.
inline ReadEventResult ReadOne(const std::string& path, int64_t n, CurrentEvent& ev,
                               const SelectionCriteria& criteria = {}, ReadEventOptions options = {}) {
  EventFile file;
  if (!OpenEvents(file, path)) return {};
  return ReadEvent(file, n, criteria, options, ev);
}

}  // namespace tarven::testing
