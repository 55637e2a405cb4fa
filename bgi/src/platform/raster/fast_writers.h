// Writers for the fast paths of pen strokes and shapes: pixels stored straight into the surface
// where going through the span writers (span.h) costs more than the stores themselves, as for
// the short spans of outlines and the single pixels of steep lines. Each writes the same pixels
// with the same raster operation as the general path; the tests compare the two.
#pragma once

#include <cstddef>

#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"
#include "platform/raster/pixel_rows.h"

namespace rastelle::raster {

// Row `row` of the surface, columns x0 <= x < x1, in one colour. Caller has clipped. Long runs
// in copy mode go to the C library's tuned fill.
inline void store_span(Pixel* row, int x0, int x1, Pixel color, LineRop rop) {
  Pixel* p = row + x0;
  const int n = x1 - x0;
  if (rop == LineRop::kCopy) {
    if (n >= 48) {
      fill_pixels(p, static_cast<std::size_t>(n), color);
      return;
    }
    for (int i = 0; i < n; ++i)
      p[i] = color;
  } else {
    for (int i = 0; i < n; ++i)
      p[i] = (p[i] ^ color) & kColourMask;
  }
}

// The pixels of the one-pixel line a-b (thin_line.h) inside `area`, one write each.
void write_thin_line(Surface& surface, Point64 a, Point64 b, const Rect& area, Pixel color,
                     LineRop rop);

}  // namespace rastelle::raster
