// The busy cursor that long operations (LoadDIB reading a file) show over the open windows.
#pragma once

namespace rastelle {

// Asks every open window to show the busy cursor (true) or the normal arrow (false); each
// window thread changes its pointer on its own. Headless windows have no pointer to change.
// Safe from any thread.
void show_busy_cursor(bool busy);

}  // namespace rastelle
