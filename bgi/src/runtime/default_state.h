// The drawing state that a new window starts with (defaults, colours, a black active page).
#pragma once

#include "runtime/window_data.h"

namespace rastelle {

// Called by initwindow once the window is open and current, on the caller's thread.
void put_default_drawing_state(WindowData& window);

}  // namespace rastelle
