// The headless backend: the "screen" of a window is an in-memory picture that receives every
// repaint, so that tests and automated runs can see what a user would see.
#include <new>

#include "platform/display/backend.h"
#include "platform/raster/surface.h"

namespace rastelle::display {

namespace {

struct HeadlessWindow : BackendWindow {
  raster::Surface screen;
};

HeadlessWindow& own(BackendWindow* window) {
  return *static_cast<HeadlessWindow*>(window);
}

BackendWindow* create(const WindowSpec& spec, std::string& error) {
  auto* window = new (std::nothrow) HeadlessWindow;
  if (window == nullptr || !window->screen.allocate(spec.client_width, spec.client_height)) {
    delete window;
    error = "not enough memory for the screen picture of a " + std::to_string(spec.client_width) +
            " x " + std::to_string(spec.client_height) + " window";
    return nullptr;
  }
  return window;
}

void show(BackendWindow*) {}

Picture picture(BackendWindow* window) {
  raster::Surface& s = own(window).screen;
  return Picture{s.data(), s.width(), s.height(), s.width()};
}

void present(BackendWindow*, const raster::Rect&) {}
void finish(BackendWindow*) {}
int connection_fd(BackendWindow*) {
  return -1;
}
bool next_event(BackendWindow*, Event&) {
  return false;
}
void destroy(BackendWindow* window) {
  delete &own(window);
}
bool screen_size(int&, int&) {
  return false;
}
void set_busy_cursor(BackendWindow*, bool) {}  // no pointer to show

}  // namespace

const Backend kHeadlessBackend = {"headless", create,      show,           picture,
                                  present,    finish,      connection_fd,  next_event,
                                  destroy,    screen_size, set_busy_cursor};

}  // namespace rastelle::display
