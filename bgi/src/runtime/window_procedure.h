// What a window does with each event from its display (or played in): repaint requests add
// damage, keys go to the key queue, mouse events to the mouse queues, the close button ends the
// program or does nothing. Runs on the window thread.
#pragma once

#include "platform/display/backend.h"
#include "runtime/mouse.h"
#include "runtime/window_host.h"

namespace rastelle {

void handle_event(WindowHost& host, WindowData& window, ClickTracker& clicks,
                  const display::Event& event);

// The close button of a window opened with close_exits: writes what must be written (the
// snapshots, buffered output) and ends the process with status 0 at once, without running
// exit handlers or destructors that the caller's thread, perhaps inside a drawing call, still
// relies on.
[[noreturn]] void exit_from_close_button(WindowHost& host);

}  // namespace rastelle
