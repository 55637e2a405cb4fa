// The messages between the caller's thread and a window thread.
#include "runtime/window_host.h"

#include "runtime/drawing_frame.h"
#include "runtime/recording/gif_recorder.h"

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

bool add_damage_locked(WindowHost& host, const raster::Rect& rect) {
  if (!host.damage.empty() && rect.left >= host.damage.left && rect.top >= host.damage.top &&
      rect.right <= host.damage.right && rect.bottom <= host.damage.bottom)
    return false;  // already marked: the common case in a drawing loop
  const raster::Rect part = raster::intersect(rect, raster::Rect{0, 0, host.width, host.height});
  if (part.empty()) return false;
  if (host.damage.empty()) {
    host.damage = part;
    host.damage_pending.store(true, std::memory_order_release);
    return true;
  }
  host.damage = raster::Rect{
      std::min(host.damage.left, part.left), std::min(host.damage.top, part.top),
      std::max(host.damage.right, part.right), std::max(host.damage.bottom, part.bottom)};
  return false;
}

void report_damage(WindowData& window, const raster::Rect& rect) {
  WindowHost& host = *window.window_handle;
  bool wake;
  {
    PagesLock lock(window);
    if (!lock.locked()) return;
    wake = add_damage_locked(host, rect);
  }
  if (wake) wake_window_thread(host);
}

void report_whole_damage(WindowData& window) {
  report_damage(window, raster::Rect{0, 0, window.client_width, window.client_height});
}

void inject_event(WindowHost& host, const display::Event& event) {
  {
    std::lock_guard lock(host.mutex);
    host.injected.push_back(event);
  }
  wake_window_thread(host);
}

}  // namespace rastelle
