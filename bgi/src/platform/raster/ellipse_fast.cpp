#include "platform/raster/ellipse_fast.h"

#include <cstddef>

namespace rastelle::raster {

void write_circle_outline_copy(Surface& surface, Point64 centre, int r, Pixel color) {
  const std::ptrdiff_t stride = surface.width();
  Pixel* const c = surface.row(static_cast<int>(centre.y)) + centre.x;
  // w(dy): the largest x with x^2 + dy^2 <= r^2 + r (ellipse_rows.h); the outline of row dy
  // runs from w(dy + 1) to w(dy), by the neighbours rule, on the octant's rows.
  const std::int64_t limit = std::int64_t{r} * r + r;
  auto step_down = [&](int w, int dy) {
    while (w >= 0 && std::int64_t{w} * w + std::int64_t{dy} * dy > limit)
      --w;
    return w;
  };
  int w = r;
  for (int dy = 0; w >= dy; ++dy) {
    const int w_next = step_down(w, dy + 1);
    const std::ptrdiff_t row = dy * stride;
    for (int x = w_next > dy ? w_next : dy; x <= w; ++x) {
      const std::ptrdiff_t column = x * stride;
      c[row + x] = color;
      c[row - x] = color;
      c[-row + x] = color;
      c[-row - x] = color;
      c[column + dy] = color;
      c[column - dy] = color;
      c[-column + dy] = color;
      c[-column - dy] = color;
    }
    w = w_next;
  }
}

}  // namespace rastelle::raster
