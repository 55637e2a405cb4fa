// A window under the modal dialog of one of its menu commands, which runs on the window thread.
#pragma once

#include "runtime/window_thread.h"

namespace rastelle {

struct WindowData;
struct WindowHost;

// Runs the menu command chosen (host.menu_command, then cleared) on the window thread. While
// its dialog is open the window goes on repainting (and serving flush requests); what the user
// does to the window itself waits, as under any modal dialog: key and pointer events are
// dropped, a close is ignored, events played in stay queued. The dialog gives up once the
// window is being taken down.
void run_menu_command_on_thread(WindowHost& host, WindowData& window, WindowThreadState& ts);

}  // namespace rastelle
