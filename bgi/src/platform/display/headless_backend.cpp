// The headless backend: nothing shows the windows. The runtime keeps the record of every
// repaint (the screen picture), so that tests and automated runs can see what a user would see.
#include <new>

#include "platform/display/backend.h"

namespace rastelle::display {

namespace {

struct HeadlessWindow : BackendWindow {};

BackendWindow* create(const WindowSpec&, std::string& error) {
  auto* window = new (std::nothrow) HeadlessWindow;
  if (window == nullptr) error = "not enough memory for a window";
  return window;
}

void show(BackendWindow*) {}
bool make_page(BackendWindow*, int, raster::Surface&) {
  return false;  // the runtime's own memory serves
}
void present(BackendWindow*, int, const raster::Surface&, const raster::Rect&) {}
void finish(BackendWindow*) {}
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
int desktop_scale() {
  return 1;
}

}  // namespace

const Backend kHeadlessBackend = {
    "headless",    false,      create,  show,        make_page,       present,   finish,       busy,
    connection_fd, next_event, destroy, screen_size, set_busy_cursor, show_menu, desktop_scale};

}  // namespace rastelle::display
