/*
 * Copies part of a window's page into a surface of its own. The asked rectangle is first cut to
 * the client size, then the surface is allocated, and only then is the drawing lock taken to read
 * the pixels. The colour-only clean-up runs on the private copy after the lock is released.
 */
#include "image/window_capture.h"

#include <cstdlib>

#include "platform/raster/blit.h"
#include "runtime/drawing_frame.h"

namespace rastelle::image {

// In a 640 x 480 window, (0, 0, 640, 480) gives 641 x 481, one column and one row beyond the page.
// A left of 700 becomes 639, while a right of 700 becomes 640.
CaptureRect limit_capture(int left, int top, int right, int bottom, int width, int height) {
  const std::int64_t l = left < 0 ? 0 : (left >= width ? width - 1 : left);
  const std::int64_t t = top < 0 ? 0 : std::min(top, height);
  const std::int64_t r = right < 0 ? 0 : std::min(right, width);
  const std::int64_t b = bottom < 0 ? 0 : std::min(bottom, height);
  return CaptureRect{static_cast<std::int32_t>(l), static_cast<std::int32_t>(t),
                     static_cast<std::int32_t>(std::llabs(r - l) + 1),
                     static_cast<std::int32_t>(std::llabs(b - t) + 1)};
}

std::optional<raster::Surface> capture_window(WindowData& window, int left, int top, int right,
                                              int bottom, bool active, CaptureOrigin origin) {
  const CaptureRect rect =
      limit_capture(left, top, right, bottom, window.client_width, window.client_height);
  raster::Surface capture;
  // Allocated before the lock is taken: a new surface is black.
  if (!capture.allocate(rect.width, rect.height)) return std::nullopt;
  {
    PagesLock lock(window);
    if (!lock.locked()) return std::nullopt;
    // Loaded once, so the whole copy comes from a single page.
    const int page = active ? window.active_page.load() : window.visual_page.load();
    const raster::DeviceContext& dc = window.page_dc[page];
    // read_pixels counts from the viewport's origin; the window's corner is that far before it.
    const raster::Point64 at = origin == CaptureOrigin::kViewport
                                   ? raster::Point64{rect.left, rect.top}
                                   : dc.to_logical({rect.left, rect.top});
    raster::read_pixels(dc, {static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y)},
                        rect.width, rect.height, capture.data(), rect.width);
  }
  // Clears the top byte of each pixel, so 0xFF102030 becomes 0x00102030.
  raster::Pixel* p = capture.data();
  const std::int64_t n = std::int64_t{rect.width} * rect.height;
  for (std::int64_t i = 0; i < n; ++i)
    p[i] &= 0x00FFFFFFu;
  return capture;
}

}  // namespace rastelle::image
