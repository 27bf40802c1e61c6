#pragma once
// The sites of the public list of observatory codes (ObsCodes.txt of the shared data):
// every numeric code with a place on the Earth, its geocentric constants (Earth radii of
// 6378137 m) turned into east longitude, geodetic latitude and height on WGS84 by ERFA.
// Lines are cut by column (numbers may run into each other): code 1-3, east longitude
// 5-13, rho cos phi' 14-21, rho sin phi' 22-30, name from 31. Used by the tools that build
// the sample program folder.
#include <erfa.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text.h"

namespace tarven::tools {

struct ObsCodeSite {
  std::string code, name;
  double longitude = 0;  // degrees, east positive, -180 .. 180
  double latitude = 0;   // degrees, geodetic
  double height = 0;     // metres
  // The published values as they stand: east longitude 0 .. 360 degrees, rho cos phi' and
  // rho sin phi' in Earth radii.
  double east = 0, rhoCosPhi = 0, rhoSinPhi = 0;
};

// Throws std::runtime_error when the file cannot be read or a place cannot be converted.
inline std::vector<ObsCodeSite> ReadObsCodeSites(const std::string& path) {
  constexpr double kPi = 3.14159265358979323846;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<ObsCodeSite> sites;
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 31) continue;
    const std::string code = line.substr(0, 3);
    if (code.find_first_not_of("0123456789") != std::string::npos || Trim(line.substr(4, 9)).empty()) continue;
    const double east = Val(line.substr(4, 9)), rc = Val(line.substr(13, 8)), rs = Val(line.substr(21, 9));
    if (rc * rc + rs * rs < 0.9) continue;  // geocentric codes
    const double a = 6378137.0;
    double xyz[3] = {rc * a * std::cos(east / 180 * kPi), rc * a * std::sin(east / 180 * kPi), rs * a};
    double lon = 0, lat = 0, height = 0;
    if (eraGc2gd(1, xyz, &lon, &lat, &height) != 0) throw std::runtime_error("no geodetic place for code " + code);
    ObsCodeSite s;
    s.code = code;
    s.name = Trim(line.substr(30));
    s.longitude = std::remainder(lon * 180 / kPi, 360.0);
    s.latitude = lat * 180 / kPi;
    s.height = height;
    s.east = east;
    s.rhoCosPhi = rc;
    s.rhoSinPhi = rs;
    sites.push_back(std::move(s));
  }
  return sites;
}

}  // namespace tarven::tools
