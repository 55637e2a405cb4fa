// The messages between the caller's thread and a window thread.
#include "runtime/window_host.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace rastelle {

WindowHost::WindowHost() : wake_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WindowHost::~WindowHost() {
  if (wake_fd >= 0) close(wake_fd);
}

void wake_window_thread(WindowHost& host) {
  const std::uint64_t one = 1;
  // A full counter (EAGAIN) already means "wake up"; EINTR is retried.
  while (write(host.wake_fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void report_damage(WindowHost& host, const raster::Rect& rect) {
  const raster::Rect part = raster::intersect(rect, raster::Rect{0, 0, host.width, host.height});
  if (part.empty()) return;
  bool first;
  {
    std::lock_guard lock(host.mutex);
    first = host.damage.empty();
    if (first) {
      host.damage = part;
    } else {
      host.damage = raster::Rect{
          std::min(host.damage.left, part.left), std::min(host.damage.top, part.top),
          std::max(host.damage.right, part.right), std::max(host.damage.bottom, part.bottom)};
    }
  }
  if (first) wake_window_thread(host);
}

void report_whole_damage(WindowHost& host) {
  report_damage(host, raster::Rect{0, 0, host.width, host.height});
}

void inject_event(WindowHost& host, const display::Event& event) {
  {
    std::lock_guard lock(host.mutex);
    host.injected.push_back(event);
  }
  wake_window_thread(host);
}

}  // namespace rastelle
