// What the public calls that open windows (initwindow, initgraph) do first.
#pragma once

namespace rastelle::library {

// Hands the runtime its table of the layers above (runtime/upper_layers.h) and gets the fonts
// ready, before a window opens.
void prepare_upper_layers();

}  // namespace rastelle::library
