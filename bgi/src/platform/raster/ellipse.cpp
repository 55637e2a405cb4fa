// Filled ellipses: the outline with the pen, the pixels inside it with the brush.
#include <new>

#include "platform/raster/draw.h"
#include "platform/raster/ellipse_fast.h"
#include "platform/raster/ellipse_shapes.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/fast_writers.h"
#include "platform/raster/span.h"
#include "platform/raster/stroke.h"

namespace rastelle::raster {

void ellipse(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry) {
  if (dc.surface == nullptr) return;
  const Rect area = dc.drawable();
  if (area.empty()) return;
  const Point64 c = dc.to_device(centre);
  const EllipseRows rows(rx, ry);
  // Fast path: solid one-pixel pen, inside the area. The outline pieces and the inside of a row
  // are disjoint; in copy mode with a solid brush of the pen's colour a row is one span.
  if (fast_paths_enabled() && is_thin(dc.pen) && dc.pen.dash.is_solid() &&
      ellipse_fits_fast_path(c, rows, area)) {
    Surface& surface = *dc.surface;
    const Pixel color = dc.pen.color;
    const LineRop rop = dc.rop;
    const Brush& brush = dc.brush;
    const bool one_colour =
        rop == LineRop::kCopy && brush.kind == Brush::Kind::kSolid && brush.color == color;
    for_each_stepped_row(c, rows, [&](int y, int x, int w, int m) {
      Pixel* row = surface.row(y);
      if (one_colour || m <= 0) {
        store_span(row, x - w, x + w + 1, color, rop);
        return;
      }
      store_span(row, x - w, x - m + 1, color, rop);
      if (brush.kind == Brush::Kind::kSolid) {
        store_span(row, x - m + 1, x + m, brush.color, rop);
      } else {
        write_brush_span_clipped(dc, y, x - m + 1, x + m, brush, rop);
      }
      store_span(row, x + m, x + w + 1, color, rop);
    });
    return;
  }
  try {
    Coverage stroke(area), inside(area);
    add_arc_stroke(stroke, dc.pen, DashSequence(dc.pen.dash), c, rows, Sector::whole());
    add_ellipse_area(inside, c, rows, Sector::whole());
    paint_stroke_and_inside(dc, stroke, inside);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short.
  }
}

}  // namespace rastelle::raster
