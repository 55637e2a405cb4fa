// initwindow: the runtime opens the window once the layers above it have handed over what the
// runtime calls back (library/upper_layers.cpp).
#include <graphics.h>

#include "library/upper_layers.h"
#include "runtime/window_open.h"

int initwindow(int width, int height, const char* title, int left, int top, bool double_buffer,
               bool close_exits) {
  rastelle::library::prepare_upper_layers();
  return rastelle::open_window_or_report(width, height, title, left, top, double_buffer,
                                         close_exits);
}
