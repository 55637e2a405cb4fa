// The busy cursor that LoadDIB shows while it reads. The image code knows no windows: the
// window runtime installs a handler that shows the busy or the normal cursor in the current
// window. Without a handler (no display, or no window runtime) nothing happens.
#pragma once

namespace rastelle::image {

using BusyCursorHandler = void (*)(bool busy);

// Installs the handler (null removes it). Safe from any thread.
void set_busy_cursor_handler(BusyCursorHandler handler);

// Shows the busy cursor (true) or the normal arrow (false) through the handler, if any.
void set_busy_cursor(bool busy);

}  // namespace rastelle::image
