/*
 * Waits for a window's pending repaints, then copies its screen picture under picture_mutex with
 * the tag bits masked off; the overload taking a number looks up the host and holds it through the
 * call.
 */
#include "runtime/screen_picture.h"

#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {

bool read_screen_picture(WindowHost& host, raster::Surface& out,
                         std::chrono::milliseconds timeout) {
  flush_repaints(host, timeout);
  // Taken only after the flush, since the window thread needs this mutex to write the picture
  // being waited for.
  std::lock_guard lock(host.picture_mutex);
  if (host.backend_window == nullptr || !host.keeps_screen) return false;
  raster::Surface copy;
  if (!copy.allocate(host.screen.width(), host.screen.height())) return false;
  // The screen shows colours only: the pages' tags are left behind.
  const std::size_t n = static_cast<std::size_t>(copy.width()) * copy.height();
  const raster::Pixel* from = host.screen.data();
  raster::Pixel* to = copy.data();
  for (std::size_t i = 0; i < n; ++i)
    to[i] = from[i] & raster::kColourMask;
  out = std::move(copy);
  return true;
}

bool read_screen_picture(int number, raster::Surface& out, std::chrono::milliseconds timeout) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  return host != nullptr && read_screen_picture(*host, out, timeout);
}

}  // namespace rastelle
