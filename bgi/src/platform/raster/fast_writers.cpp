/*
 * Draws a one-pixel line by stepping a pointer through the surface, with an integer error deciding
 * when to move sideways. Clipping happens once, before the walk, so the loops test no bounds.
 */
#include "platform/raster/fast_writers.h"

#include "platform/raster/thin_line.h"

namespace rastelle::raster {

void write_thin_line(Surface& surface, Point64 a, Point64 b, const Rect& area, Pixel color,
                     LineRop rop) {
  const ThinLine line(a, b);
  std::int64_t first = 0, last = line.steps();
  // A rectangle is convex, so a line with both ends inside needs no clipping.
  const bool inside = area.contains(a.x, a.y) && area.contains(b.x, b.y);
  if (!inside && !line.clip(area, first, last)) return;
  const ThinLine::Walk w = line.walk_from(first);
  const std::ptrdiff_t stride = surface.width();
  const std::ptrdiff_t major_step = w.x_major ? 1 : stride;
  const std::ptrdiff_t minor_step = w.x_major ? stride * w.minor_sign : w.minor_sign;
  Pixel* p = surface.row(static_cast<int>(w.y)) + w.x;
  std::int64_t e = w.error;
  // The range includes last and its first pixel is written before the loop, so first equal to last
  // still draws one pixel.
  std::int64_t n = last - first;
  if (rop == LineRop::kCopy) {
    *p = color;
    while (n-- > 0) {
      e += w.error_step;
      if (e >= w.error_limit) {
        e -= w.error_limit;
        p += minor_step;
      }
      p += major_step;
      *p = color;
    }
  } else {
    *p = (*p ^ color) & kColourMask;
    while (n-- > 0) {
      e += w.error_step;
      if (e >= w.error_limit) {
        e -= w.error_limit;
        p += minor_step;
      }
      p += major_step;
      *p = (*p ^ color) & kColourMask;
    }
  }
}

}  // namespace rastelle::raster
