#include "runtime/screen_picture.h"

#include <cstring>

#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {

bool read_screen_picture(WindowHost& host, raster::Surface& out,
                         std::chrono::milliseconds timeout) {
  flush_repaints(host, timeout);
  std::lock_guard lock(host.picture_mutex);
  if (host.backend_window == nullptr) return false;
  const display::Picture picture = host.backend->picture(host.backend_window);
  raster::Surface copy;
  if (!copy.allocate(picture.width, picture.height)) return false;
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(copy.row(y), picture.row(y), picture.width * sizeof(raster::Pixel));
  out = std::move(copy);
  return true;
}

bool read_screen_picture(int number, raster::Surface& out, std::chrono::milliseconds timeout) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  return host != nullptr && read_screen_picture(*host, out, timeout);
}

std::uint32_t screen_pixel(int number, int x, int y) {
  raster::Surface picture;
  if (!read_screen_picture(number, picture) || !picture.bounds().contains(x, y))
    return raster::kInvalidColor;
  return picture.row(y)[x] & ~raster::kUnusedByteMask;
}

std::uint64_t repaint_count(int number) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  return host == nullptr ? 0 : host->repaints.load();
}

}  // namespace rastelle
