#pragma once
// AstroUtilities: the positional astronomy component (calendar and time scales, sexagesimal
// texts, Delta T, places on the sky and on the Earth, precession, sidereal time, datum
// shifts, constellation and atlas chart names). Include this header to use any of them.
//
// Conventions of every operation: angles in radians unless a name says degrees; Julian
// days as 64-bit numbers whose time scale is the caller's (each declaration says which
// it expects); 32-bit floats where the component's callers pass or receive single
// precision (a day with fraction, Delta T, datum shifts), because results depend on it.
#include "components/astro_coordinates.h"  // ArcSin, ReduceDegrees, AngularSeparation,
                                           // GeodeticToGeocentric, PrecessToDate
#include "components/astro_time.h"         // JulianDayFromDate, DateFromJulianDay,
                                           // DateTextFromJulianDay, SiderealTime0h,
                                           // DateAuxiliaries
#include "components/constellations.h"     // ConstellationName, AtlasChartName
#include "components/datums.h"             // DatumToWGS84
#include "components/deltat.h"             // DeltaTSeconds
#include "components/ephemerides.h"        // SunPosition, LunarPosition, PlanetEphemeris,
                                           // EarthHeliocentricXYZ, PositionFromElements
#include "components/orbit_integration.h"  // IntegrateOrbit, GeneratePlanetCoordinateFile
#include "components/sexagesimal.h"        // FormatSexagesimal, ParseSexagesimal
