// What a window does with each event from its display (or played in): repaint requests add
// damage, keys go to the key queue, mouse events to the mouse queues, the close button asks for
// the program's end (program_end.h) or does nothing. Runs on the window thread.
#pragma once

#include "platform/display/backend.h"
#include "runtime/mouse.h"
#include "runtime/window_host.h"

namespace rastelle {

void handle_event(WindowHost& host, WindowData& window, ClickTracker& clicks,
                  const display::Event& event);

// The end of the program when its threads made no library call within the grace period after
// the close button: writes what must be written (snapshots, recordings, buffered output) and
// ends the process with status 0 at once, without running exit handlers or destructors that
// the program's threads, in the middle of their work, may still rely on.
[[noreturn]] void exit_from_close_button(WindowHost& host);

}  // namespace rastelle
