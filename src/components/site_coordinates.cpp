#include "components/site_coordinates.h"

#include "common/text.h"

namespace tarven {

std::string SiteCoordinateFault(std::string_view text, SiteCoordinate which, bool blankAllowed) {
  const double limit = which == SiteCoordinate::Longitude ? kSiteLongitudeLimit : kSiteLatitudeLimit;
  if (NumberFieldIn(text, -limit, limit, blankAllowed)) return "";
  return NumberFieldFault(text, -limit, limit, blankAllowed);
}

}  // namespace tarven
