/*
 * Keeps the one ProjectState, created on the first call to Project().
 */
#include "common/project.h"

namespace tarven {

ProjectState& Project() {
  static ProjectState state;
  return state;
}

}  // namespace tarven
