// Breaks the layer rule on purpose.
#include "components/deltat.h"
#include "search/ppm_catalogue.h"
