// The window that initgraph opens for a driver and mode.
#pragma once

namespace rastelle {

struct GraphWindow {
  int width = 0;  // the drawing area: the mode's screen, 0 x 0 for a mode the driver lacks
  int height = 0;
  bool invalid_driver = false;  // graphresult then reports grInvalidDriver
};

// The window for the driver and mode asked for: DETECT (or a null driver) is answered with VGA
// and VGAHI, written back where the pointers allow; an unknown driver gives the CGA size of the
// mode, and says so.
GraphWindow graph_window_for(int* driver, int* mode);

}  // namespace rastelle
