/*
 * Works out brush colours and writes them as horizontal runs. For a hatch or pattern, the eight
 * colours of the row are computed once per span and then picked by the low three bits of the
 * column, which keeps neighbouring spans in step. Solid brushes skip that and take the one-colour
 * writer. Neither writer checks its row or columns against the surface, only that the run is not
 * empty.
 */
#include "platform/raster/span.h"

#include <cstring>

#include "platform/raster/fast_paths.h"
#include "platform/raster/pixel_rows.h"

namespace rastelle::raster {

bool brush_foreground_at(const Brush& brush, std::int64_t x, std::int64_t y) {
  // Masking also folds negative coordinates into 0 to 7: -1 gives 7.
  const int col = static_cast<int>(x & 7);
  const int row = static_cast<int>(y & 7);
  switch (brush.kind) {
    case Brush::Kind::kSolid:
      return true;
    case Brush::Kind::kPattern:
      // A clear bit is foreground, and the highest bit is column 0: a row of 0x7F has foreground
      // in column 0 only.
      return ((brush.pattern[row] >> (7 - col)) & 1) == 0;
    case Brush::Kind::kHatch:
      break;
  }
  const bool horizontal = row == 0;
  const bool vertical = col == 0;
  const bool falling = ((col - row) & 7) == 0;  // "\"
  // The sum is at most 14, so only 7 passes: column 7 on row 0 down to column 0 on row 7.
  const bool rising = ((col + row) & 7) == 7;   // "/"
  switch (brush.hatch) {
    case Hatch::kHorizontal:
      return horizontal;
    case Hatch::kVertical:
      return vertical;
    case Hatch::kForwardDiagonal:
      return falling;
    case Hatch::kBackwardDiagonal:
      return rising;
    case Hatch::kCross:
      return horizontal || vertical;
    case Hatch::kDiagonalCross:
      return falling || rising;
  }
  return false;
}

BrushRow brush_row(const DeviceContext& dc, const Brush& brush, std::int64_t device_y) {
  BrushRow row{};
  // Patterns take their foreground from the context, hatches from the brush.
  const Pixel foreground = brush.kind == Brush::Kind::kPattern ? dc.text_color : brush.color;
  for (int i = 0; i < 8; ++i) {
    row.colors[i] = brush_foreground_at(brush, i, device_y) ? foreground : dc.background_color;
  }
  return row;
}

void write_span_clipped(Surface& surface, int y, int x0, int x1, Pixel color, LineRop rop) {
  if (x1 <= x0) return;
  Pixel* p = surface.row(y) + x0;
  const int n = x1 - x0;
  if (rop == LineRop::kCopy) {
    fill_pixels(p, static_cast<std::size_t>(n), color);
  } else {
    // Applying the same XOR twice restores the colour bytes, but the mask leaves the tag at 0.
    for (int i = 0; i < n; ++i)
      p[i] = (p[i] ^ color) & kColourMask;
  }
}

void write_brush_span_clipped(const DeviceContext& dc, int y, int x0, int x1, const Brush& brush,
                              LineRop rop) {
  if (x1 <= x0) return;
  if (brush.kind == Brush::Kind::kSolid) {
    write_span_clipped(*dc.surface, y, x0, x1, brush.color, rop);
    return;
  }
  const BrushRow row = brush_row(dc, brush, y);
  Pixel* p = dc.surface->row(y);
  if (rop == LineRop::kCopy && fast_paths_enabled()) {
    // The row repeats every eight pixels: turn it so that it starts at x0, then store it eight
    // pixels at a time.
    Pixel turned[8];
    // With x0 = 13, turned[0] is colour 5.
    for (int i = 0; i < 8; ++i)
      turned[i] = row.colors[(x0 + i) & 7];
    Pixel* out = p + x0;
    const int n = x1 - x0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
      std::memcpy(out + i, turned, sizeof turned);
    // Here i is a multiple of 8, so the tail starts again at turned[0]: 19 pixels are two blocks
    // and then turned[0] to turned[2].
    for (; i < n; ++i)
      out[i] = turned[i & 7];
    return;
  }
  if (rop == LineRop::kCopy) {
    for (int x = x0; x < x1; ++x)
      p[x] = row.colors[x & 7];
  } else {
    for (int x = x0; x < x1; ++x)
      p[x] = (p[x] ^ row.colors[x & 7]) & kColourMask;
  }
}

}  // namespace rastelle::raster
