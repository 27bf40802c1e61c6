#pragma once
// Which constellation, and which chart of the star atlas, a place on the sky lies in.
#include <string>

namespace tarven {

// Latin name of the constellation that holds the place (RA, Dec: radians, 32-bit floats,
// J2000 mean equator and equinox), e.g. "Canis Major", "Serpens". The place is precessed
// to B1875.0, the equinox of the IAU boundaries (Delporte 1930, as tabulated by Roman
// 1987), and looked up there. `equinoxCode` is 0: the place is J2000 (no other value is
// used; any value is treated alike).
std::string ConstellationName(float ra, float dec, int equinoxCode = 0);

// Chart of the program's own all-sky atlas ("AstroAtlas") that shows the J2000 place
// (RA, Dec in radians), as its number text ("1" .. "48"). The atlas has six declination
// zones, each cut into equal right-ascension sectors numbered eastwards from 0h:
//   charts  1- 4: Dec >= +60,        6 h of RA each (chart 1 = 0h-6h)
//   charts  5-12: +30 <= Dec < +60,  3 h each
//   charts 13-24:   0 <= Dec < +30,  2 h each
//   charts 25-36: -30 <= Dec <   0,  2 h each
//   charts 37-44: -60 <= Dec < -30,  3 h each
//   charts 45-48: Dec < -60,         6 h each
// A zone or sector holds its lower edge and excludes its upper one (a place within 1e-9
// degree or hour below an edge counts as on it); RA is taken modulo 24 h.
std::string AtlasChartName(double ra, double dec);

}  // namespace tarven
