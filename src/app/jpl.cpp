#include "app/jpl.h"

#include "common/project.h"

namespace tarven {

// The reader of the ephemeris file is not built yet: no file is ever taken as available.
void OpenEphemeris() { Project().DE405Available = false; }

void CloseEphemeris() {}

}  // namespace tarven
