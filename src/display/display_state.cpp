/*
 * Gives every caller one shared display state, built at first use.
 */
#include "display/display_state.h"

namespace tarven {

DisplayState& Display() {
  static DisplayState state;
  return state;
}

}  // namespace tarven
