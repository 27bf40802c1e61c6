#pragma once
// What the catalogue lookup asks of the display's star chart window: a chart about a
// place of the sky, 3 x 3 degrees to magnitude 14, with no event's object or track.
namespace tarven {

// Right ascension and declination J2000, radians.
void ShowStarChartOfPlace(float ra, float dec);

}  // namespace tarven
