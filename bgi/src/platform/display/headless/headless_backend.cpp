// The headless backend: nothing shows the windows. The runtime keeps the record of every
// repaint (the screen picture), so that tests and automated runs can see what a user would see.
#include <new>

#include "platform/display/backend.h"

namespace rastelle::display {

namespace {

struct HeadlessWindow : BackendWindow {};

BackendWindow* create(const WindowSpec&, ThreadWake&, std::string& error) {
  auto* window = new (std::nothrow) HeadlessWindow;
  if (window == nullptr) error = "not enough memory for a window";
  return window;
}

void show(BackendWindow*) {}
bool make_page(BackendWindow*, int, raster::Surface&) {
  return false;  // the runtime's own memory serves
}
void present(BackendWindow*, int, const raster::Surface&, const raster::Rect*, int) {}
void finish(BackendWindow*) {}
bool taking(BackendWindow*) {
  return false;
}
bool busy(BackendWindow*) {
  return false;
}
int connection_fd(BackendWindow*) {
  return -1;
}
bool next_event(BackendWindow*, Event&) {
  return false;
}
void destroy(BackendWindow* window) {
  delete static_cast<HeadlessWindow*>(window);
}
bool screen_size(int&, int&) {
  return false;
}
void set_busy_cursor(BackendWindow*, bool) {}                        // no pointer to show
void show_menu(BackendWindow*, const raster::Surface*, int, int) {}  // the menu works unseen
const char* display_name(BackendWindow*) {
  return "";
}
int desktop_scale() {
  return 1;
}

}  // namespace

const Backend kHeadlessBackend = {
    .name = "headless",
    .has_screen = false,
    .make_wake = make_descriptor_wake,
    .create = create,
    .show = show,
    .make_page = make_page,
    .present = present,
    .finish = finish,
    .taking = taking,
    .busy = busy,
    .connection_fd = connection_fd,
    .next_event = next_event,
    .destroy = destroy,
    .screen_size = screen_size,
    .set_busy_cursor = set_busy_cursor,
    .show_menu = show_menu,
    .display_name = display_name,
    .display_silent = nullptr,  // no display to fall silent
    .desktop_scale = desktop_scale,
    .keysym_from_name = nullptr,  // the names every platform knows
};

}  // namespace rastelle::display
