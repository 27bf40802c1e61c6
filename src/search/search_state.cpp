/*
 * Holds the one SearchState that every caller of SearchValues shares.
 */
#include "search/search_state.h"

namespace tarven {

SearchState& SearchValues() {
  // Built on first call and kept until the program ends.
  static SearchState state;
  return state;
}

}  // namespace tarven
