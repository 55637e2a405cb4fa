// Current position, single pixels and rectangle fills.
#include <algorithm>
#include <cstddef>

#include "platform/raster/draw.h"
#include "platform/raster/pixel_rows.h"
#include "platform/raster/span.h"

namespace rastelle::raster {

void move_to(DeviceContext& dc, Point to, Point* previous) {
  // The old position is handed out before it is overwritten; a null previous skips this.
  if (previous != nullptr) *previous = dc.position;
  dc.position = to;
}

void set_pixel(DeviceContext& dc, Point logical, Pixel color) {
  if (Pixel* p = dc.pixel_at(logical)) *p = color;
}

std::uint32_t get_pixel(const DeviceContext& dc, Point logical) {
  const Pixel* p = dc.pixel_at(logical);
  // The mask drops the tag, so a caller sees colour bytes only.
  return p != nullptr ? *p & kColourMask : kInvalidColor;
}

void fill_rect(DeviceContext& dc, const Rect& logical, const Brush& brush) {
  const Rect area = dc.drawable();
  // Each edge is widened to 64 bits before the origin is added, so the sum cannot overflow int.
  // With left -5, right 10, origin.x 3 and an area of columns 0 to 99, the fill covers columns 0
  // to 12.
  const std::int64_t left =
      std::max<std::int64_t>(std::int64_t{logical.left} + dc.origin.x, area.left);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{logical.right} + dc.origin.x, area.right);
  const std::int64_t top =
      std::max<std::int64_t>(std::int64_t{logical.top} + dc.origin.y, area.top);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{logical.bottom} + dc.origin.y, area.bottom);
  if (left >= right || top >= bottom) return;
  Surface& surface = *dc.surface;
  // The test is against the surface's width: a narrower drawable area leaves gaps between its rows
  // and must go row by row.
  if (brush.kind == Brush::Kind::kSolid && left == 0 && right == surface.width()) {
    // Whole rows lie end to end in memory: one run.
    fill_pixels(surface.row(static_cast<int>(top)),
                static_cast<std::size_t>((bottom - top) * surface.width()), brush.color);
    return;
  }
  for (auto y = static_cast<int>(top); y < bottom; ++y) {
    // The fill overwrites whatever dc.rop holds.
    write_brush_span_clipped(dc, y, static_cast<int>(left), static_cast<int>(right), brush,
                             LineRop::kCopy);
  }
}

}  // namespace rastelle::raster
