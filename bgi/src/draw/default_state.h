// The drawing state that a new window starts with (defaults, colours, a black active page).
#pragma once

#include "runtime/window_data.h"

namespace rastelle {

// Called through the runtime's table of the layers above (runtime/upper_layers.h) on the
// caller's thread once the window is made, with the window pinned (window_table.h) so that the
// calls it makes act on it.
void put_default_drawing_state(WindowData& window);

}  // namespace rastelle
