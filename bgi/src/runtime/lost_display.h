// What happens when the connection to the display is lost (the X server ended or was killed, or
// stopped answering for longer than the backend waits): the windows are gone, input will never
// come, so the program ends as X programs do, with a message that names the display and status
// 1, after writing the snapshots asked for.
#pragma once

namespace rastelle {

struct WindowHost;

// Called by the window thread that found its display gone. The first such call ends the
// program; one from another window's thread meanwhile returns, and that thread goes on serving
// flush requests, so that its window's snapshot can still be read.
void end_program_for_lost_display(WindowHost& host);

}  // namespace rastelle
