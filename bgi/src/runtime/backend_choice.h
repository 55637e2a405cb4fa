// RASTELLE_BACKEND picks the display backend: "x11" (the default) or "headless".
#pragma once

#include <string>

#include "platform/display/backend.h"

namespace rastelle {

// The selected backend, or null with a message in `error` for an unknown name.
const display::Backend* chosen_backend(std::string& error);

}  // namespace rastelle
