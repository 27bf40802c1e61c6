/*
 * Passes a sky position on to the star chart window's place chart.
 */
#include "elements/windows/star_chart_link.h"

#include "display/windows/frmStarChart.h"

namespace tarven {

void ShowStarChartOfPlace(float ra, float dec) { frmStarChart::Get()->ShowPlaceChart(ra, dec); }

}  // namespace tarven
