#include "platform/raster/ellipse_fast.h"

#include <cstddef>

namespace rastelle::raster {

void write_circle_outline_copy(Surface& surface, Point64 centre, int r, Pixel color) {
  const std::ptrdiff_t stride = surface.width();
  Pixel* const c = surface.row(static_cast<int>(centre.y)) + centre.x;
  // w(dy): the largest x with x^2 + dy^2 <= r^2 + r (ellipse_rows.h); the outline of row dy
  // runs from w(dy + 1) to w(dy), by the neighbours rule, on the octant's rows. `room` is
  // r^2 + r - (w^2 + dy^2) for the current w and dy, kept by differences rather than
  // multiplied out on every step: pixel (w, dy) is in the circle while it is not negative.
  std::int64_t room = r;  // w = r, dy = 0
  int w = r;
  int dy = 0;
  Pixel* below = c;  // row +dy
  Pixel* above = c;  // row -dy
  for (;;) {
    // w(dy + 1): step w down until (w, dy + 1) is in.
    room -= 2 * dy + 1;
    int w_next = w;
    while (room < 0 && w_next >= 0) {
      room += 2 * w_next - 1;
      --w_next;
    }
    for (int x = w_next > dy ? w_next : dy; x <= w; ++x) {
      const std::ptrdiff_t column = x * stride;
      below[x] = color;
      below[-x] = color;
      above[x] = color;
      above[-x] = color;
      c[column + dy] = color;
      c[column - dy] = color;
      c[-column + dy] = color;
      c[-column - dy] = color;
    }
    w = w_next;
    if (w < ++dy) break;
    // Rows +dy and -dy lie within the circle, hence on the surface.
    below += stride;
    above -= stride;
  }
}

}  // namespace rastelle::raster
