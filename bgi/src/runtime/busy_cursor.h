// Connects LoadDIB's busy cursor to the open windows.
#pragma once

namespace rastelle {

// Makes LoadDIB's busy cursor show over every open window; called when a window opens.
void install_busy_cursor_handler();

}  // namespace rastelle
