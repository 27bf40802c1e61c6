#pragma once
#include <string>

#include "common/prompts.h"

namespace tarven {

// Tells the user that a command's window is not part of this version yet.
inline void NotYetAvailable(const std::string& what) {
  Prompts().Message(what + " is not yet available in this version of TARVEN.", "", Icon::Information);
}

}  // namespace tarven
