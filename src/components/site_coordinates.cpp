/*
 * Checks a site's longitude or latitude text against its range, returning empty or the fault.
 */
#include "components/site_coordinates.h"

#include "common/text.h"

namespace tarven {

std::string SiteCoordinateFault(std::string_view text, SiteCoordinate which, bool blankAllowed) {
  const auto [lo, hi] = SiteCoordinateRange(which);
  // Only a failed check asks NumberFieldFault to word the fault.
  if (NumberFieldIn(text, lo, hi, blankAllowed)) return "";
  return NumberFieldFault(text, lo, hi, blankAllowed);
}

}  // namespace tarven
