// Xlib must be told that several threads use it before any other Xlib call; every piece of
// code that calls Xlib goes through this first.
#pragma once

namespace rastelle::display {

// Calls XInitThreads once per process and installs the error handlers that keep a protocol
// error or a lost connection from ending the program. Returns false when Xlib cannot work
// with threads.
bool x11_init_threads();

}  // namespace rastelle::display
