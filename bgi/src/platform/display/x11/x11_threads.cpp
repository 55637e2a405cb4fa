#include "platform/display/x11/x11_threads.h"

#include <X11/Xlib.h>

#include <mutex>

#include "platform/display/x11/x11_errors.h"

namespace rastelle::display {
namespace {

thread_local int trapped_error = 0;

// Protocol errors (a request about a window that is already gone, a refused shared-memory
// attach) are recorded for the thread whose connection got them, never fatal.
int record_protocol_error(Display*, XErrorEvent* error) {
  trapped_error = error->error_code;
  return 0;
}

// A lost connection: each display's exit handler (installed where it is opened) takes it
// from here, so that Xlib does not end the program.
int note_lost_connection(Display*) {
  return 0;
}

}  // namespace

bool x11_init_threads() {
  static bool ok = [] {
    if (XInitThreads() == 0) return false;
    XSetErrorHandler(record_protocol_error);
    XSetIOErrorHandler(note_lost_connection);
    return true;
  }();
  return ok;
}

void reset_trapped_error() {
  trapped_error = 0;
}
int trapped_x11_error() {
  return trapped_error;
}

}  // namespace rastelle::display
