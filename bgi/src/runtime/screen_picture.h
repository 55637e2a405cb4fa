// What the user sees: a window's screen picture after every pending repaint. With the headless
// backend this is how tests check drawing; the automation's snapshots use it too. A window
// keeps it with the headless backend, or when the run may ask for snapshots (RASTELLE_SNAPSHOT
// or a snap: token in RASTELLE_INPUT when the window was made); otherwise there is none to read.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/raster/surface.h"

namespace rastelle {

struct WindowHost;

// Copies window `number`'s screen picture (drawing area only, colours without the pages' tag
// byte, which the screen does not show) into `out` after waiting (at
// most `timeout`) for the repaints pending now. False, `out` untouched, when there is no such
// open window or it keeps no screen picture.
bool read_screen_picture(int number, raster::Surface& out,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
bool read_screen_picture(WindowHost& host, raster::Surface& out, std::chrono::milliseconds timeout);

}  // namespace rastelle
