/*
 * Turns a pen and a list of points into coverage, then paints outline and inside without overlap.
 * Thin pens add their runs straight to the coverage, while wider ones go through a path of
 * doubles.
 */
#include "platform/raster/stroke.h"

#include "platform/raster/thick_stroke.h"
#include "platform/raster/thin_stroke.h"

namespace rastelle::raster {

void add_polyline_stroke(Coverage& stroke, const Pen& pen, const DashSequence& dash,
                         const Point64* points, std::size_t count, bool closed) {
  if (count == 0) return;
  if (is_thin(pen)) {
    stroke_thin_polyline(
        points, count, closed, dash, stroke.area(),
        [&](std::int64_t y, std::int64_t x0, std::int64_t x1) { stroke.add(y, x0, x1); });
    return;
  }
  StrokePath path(points[0]);
  path.move_to(0, 0, 0);
  // Points are taken relative to the first, so the doubles stay small and exact even for a shape
  // far from the origin.
  for (std::size_t i = 1; i < count; ++i) {
    path.line_to(static_cast<double>(points[i].x - points[0].x),
                 static_cast<double>(points[i].y - points[0].y));
  }
  if (closed) path.close();
  stroke_thick_path(stroke, path, pen.width, dash);
}

void paint_stroke_and_inside(DeviceContext& dc, Coverage& stroke, Coverage& inside) {
  stroke.normalize();
  inside.normalize();
  // The outline must leave the inside before either is painted, or XOR would hit those pixels
  // twice.
  inside.subtract(stroke);
  paint_coverage(dc, inside, dc.brush, dc.rop);
  paint_coverage(dc, stroke, dc.pen.color, dc.rop);
}

void to_device_points(const DeviceContext& dc, const Point* points, std::size_t count,
                      Point64* out) {
  for (std::size_t i = 0; i < count; ++i)
    out[i] = dc.to_device(points[i]);
}

}  // namespace rastelle::raster
