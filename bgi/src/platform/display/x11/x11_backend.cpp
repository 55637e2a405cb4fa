// The x11 backend: one X connection per window, opened on the window thread (see x11_window.h
// for how its files divide the work).
#include "platform/display/x11/x11_server_watch.h"
#include "platform/display/x11/x11_window.h"

namespace rastelle::display {
namespace {

// A call of the window thread that may wait for the server, made under the server watch.
template <auto call>
struct Watched;
template <class R, class... A, R (*call)(BackendWindow*, A...)>
struct Watched<call> {
  static R run(BackendWindow* window, A... args) {
    const x11::ServerWait wait(x11::own(window));
    return call(window, args...);
  }
};

}  // namespace

const Backend kX11Backend = {
    .name = "x11",
    .has_screen = true,
    .make_wake = make_descriptor_wake,  // polled with the connection
    .create = x11::create,              // watches itself once connected
    .show = Watched<x11::show>::run,
    .make_page = Watched<x11::make_page>::run,
    .present = Watched<x11::present>::run,
    .finish = Watched<x11::finish>::run,
    .taking = Watched<x11::taking>::run,
    .busy = x11::busy,
    .connection_fd = x11::connection_fd,
    .next_event = Watched<x11::next_event>::run,
    .destroy = x11::destroy,  // watches itself until the window is freed
    .screen_size = x11::screen_size,
    .set_busy_cursor = Watched<x11::set_busy_cursor>::run,
    .show_menu = Watched<x11::show_menu>::run,
    .display_name = x11::display_name,
    .display_silent = x11::display_silent,
    .desktop_scale = x11::desktop_scale,
    .keysym_from_name = x11::keysym_from_name,
};

}  // namespace rastelle::display
