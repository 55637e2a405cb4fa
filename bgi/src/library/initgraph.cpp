// initgraph: a window of the size of the driver and mode asked for, opened as initwindow opens
// one.
#include <graphics.h>

#include "runtime/drawing_frame.h"
#include "runtime/driver_modes.h"

void initgraph(int* driver, int* mode, const char* /*path: there are no driver files*/) {
  const rastelle::GraphWindow window = rastelle::graph_window_for(driver, mode);
  initwindow(window.width, window.height, "Rastelle", 0, 0, false, true);
  if (window.invalid_driver) rastelle::current_window().last_error = grInvalidDriver;
}
