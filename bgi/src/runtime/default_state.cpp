#include "runtime/default_state.h"

namespace rastelle {

// The drawing calls put the defaults in place (graphdefaults, colours, the black start-up fill);
// until they exist a new window keeps its zero-filled (black) pages and the record's defaults.
void put_default_drawing_state(WindowData&) {}

}  // namespace rastelle
