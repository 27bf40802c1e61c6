#pragma once
// Shifts of geodetic datums to WGS84 (three-parameter Molodensky transformation).
#include <string>
#include <vector>

namespace tarven {

// A reference ellipsoid: equatorial radius (m) and flattening.
struct Ellipsoid {
  double a;
  double f;
};

// A geodetic datum: its ellipsoid and the shift of the ellipsoid's centre to the WGS84
// centre (dX, dY, dZ in metres: WGS84 = datum + shift), as published by the US National
// Imagery and Mapping Agency (TR 8350.2, third edition, appendix B).
struct GeodeticDatum {
  const char* name;        // as listed in the settings section "Datums"
  Ellipsoid ellipsoid;
  double dX, dY, dZ;
};

// The built-in datums, numbered from 0. The settings section "Datums" lists "WGS84" as
// key "0" and these as keys "1", "2", ...: the window passes the list position - 1, so
// the datum number -1 is WGS84 itself.
const std::vector<GeodeticDatum>& BuiltInDatums();

// Shift from a site's coordinates on datum `datum` (number as above) to WGS84: longitude
// and latitude in radians (east and north positive), height 0 on the datum's ellipsoid.
// Returns the shifts to add, in arcseconds (32-bit floats): dLongitude (east positive)
// and dLatitude (north positive). The datum -1 (WGS84) and a datum number not in the
// table give zero shifts; the result tells whether the number was known (-1 included).
bool DatumToWGS84(int datum, double longitude, double latitude, float& dLongitude, float& dLatitude);

// The standard Molodensky formulas: shifts (radians, and metres for the height) of a
// point at geodetic longitude, latitude (radians) and height (m) on the ellipsoid `from`
// when its centre moves by (dX, dY, dZ) metres and the ellipsoid becomes `to`.
void MolodenskyShift(double longitude, double latitude, double height, const Ellipsoid& from,
                     const Ellipsoid& to, double dX, double dY, double dZ, double& dLongitude,
                     double& dLatitude, double& dHeight);

}  // namespace tarven
