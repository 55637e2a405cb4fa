// The x11 backend: one X connection per window, opened on the window thread (see x11_window.h
// for how its files divide the work).
#include "platform/display/x11_window.h"

namespace rastelle::display {

const Backend kX11Backend = {
    .name = "x11",
    .has_screen = true,
    .create = x11::create,
    .show = x11::show,
    .make_page = x11::make_page,
    .present = x11::present,
    .finish = x11::finish,
    .taking = x11::taking,
    .busy = x11::busy,
    .connection_fd = x11::connection_fd,
    .next_event = x11::next_event,
    .destroy = x11::destroy,
    .screen_size = x11::screen_size,
    .set_busy_cursor = x11::set_busy_cursor,
    .show_menu = x11::show_menu,
    .display_name = x11::display_name,
    .desktop_scale = x11::desktop_scale,
};

}  // namespace rastelle::display
