// Pen strokes of elliptical arcs.
#include <new>

#include "platform/raster/draw.h"
#include "platform/raster/ellipse_fast.h"
#include "platform/raster/ellipse_shapes.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/fast_writers.h"
#include "platform/raster/stroke.h"

namespace rastelle::raster {

void arc(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry, Point start,
         Point end) {
  if (dc.surface == nullptr) return;
  const Rect area = dc.drawable();
  if (area.empty()) return;
  const Point64 c = dc.to_device(centre);
  const EllipseRows rows(rx, ry);
  // Equal rays make the whole ellipse (circle and ellipse draw that way): known without the
  // sector's wide arithmetic, which costs as much as the outline of a small circle.
  const bool whole =
      start == end || Sector(ray_offset(centre, start), ray_offset(centre, end)).is_whole();
  // Fast path: a whole ellipse with a solid one-pixel pen, inside the area. Its rows' outline
  // pieces are disjoint, so they are written directly whatever the raster operation.
  if (whole && fast_paths_enabled() && is_thin(dc.pen) && dc.pen.dash.is_solid() &&
      ellipse_fits_fast_path(c, rows, area)) {
    Surface& surface = *dc.surface;
    const Pixel color = dc.pen.color;
    const LineRop rop = dc.rop;
    if (rows.rx() == rows.ry() && rop == LineRop::kCopy) {
      write_circle_outline_copy(surface, c, static_cast<int>(rows.rx()), color);
      return;
    }
    for_each_stepped_row(c, rows, [&](int y, int x, int w, int m) {
      Pixel* row = surface.row(y);
      if (m <= 0) {
        store_span(row, x - w, x + w + 1, color, rop);
      } else {
        store_span(row, x - w, x - m + 1, color, rop);
        store_span(row, x + m, x + w + 1, color, rop);
      }
    });
    return;
  }
  const Sector sector(ray_offset(centre, start), ray_offset(centre, end));
  try {
    Coverage stroke(area);
    add_arc_stroke(stroke, dc.pen, DashSequence(dc.pen.dash), c, rows, sector);
    stroke.normalize();
    paint_coverage(dc, stroke, dc.pen.color, dc.rop);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short: the coverage is written only once complete.
  }
}

}  // namespace rastelle::raster
