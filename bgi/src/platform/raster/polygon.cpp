// Filled polygons (alternate rule) and rectangles: outline with the pen, inside with the brush.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/fast_writers.h"
#include "platform/raster/polygon_fill.h"
#include "platform/raster/span.h"
#include "platform/raster/stroke.h"
#include "platform/raster/thin_stroke.h"

namespace rastelle::raster {
namespace {

void fill_polygon(DeviceContext& dc, const Point64* points, std::size_t count) {
  const Rect area = dc.drawable();
  if (area.empty()) return;
  PolygonScanner scanner(points, count, area);
  // Fast path, copy mode with a solid one-pixel pen: the inside first, then the outline over
  // it; a pixel written twice ends in the outline's colour, as when the inside leaves it out.
  if (fast_paths_enabled() && dc.rop == LineRop::kCopy && is_thin(dc.pen) &&
      dc.pen.dash.is_solid()) {
    const Brush& brush = dc.brush;
    Surface& surface = *dc.surface;
    scanner.run([&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
      const int row = static_cast<int>(y), a = static_cast<int>(x0), b = static_cast<int>(x1);
      if (brush.kind == Brush::Kind::kSolid) {
        store_span(surface.row(row), a, b, brush.color, LineRop::kCopy);
      } else {
        write_brush_span_clipped(dc, row, a, b, brush, LineRop::kCopy);
      }
    });
    for (std::size_t i = 0; i < count; ++i) {
      write_thin_line(*dc.surface, points[i], points[(i + 1) % count], area, dc.pen.color,
                      LineRop::kCopy);
    }
    return;
  }
  Coverage stroke(area), inside(area);
  add_polyline_stroke(stroke, dc.pen, DashSequence(dc.pen.dash), points, count, true);
  scanner.run([&](std::int64_t y, std::int64_t x0, std::int64_t x1) { inside.add(y, x0, x1); });
  paint_stroke_and_inside(dc, stroke, inside);
}

}  // namespace

void polygon(DeviceContext& dc, const Point* points, std::size_t count) {
  if (dc.surface == nullptr || points == nullptr || count == 0) return;
  try {
    std::vector<Point64> device(count);
    to_device_points(dc, points, count, device.data());
    fill_polygon(dc, device.data(), count);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short.
  }
}

void rectangle(DeviceContext& dc, Point corner_a, Point corner_b) {
  if (dc.surface == nullptr) return;
  const Rect area = dc.drawable();
  if (area.empty()) return;
  const Point64 a = dc.to_device(corner_a), b = dc.to_device(corner_b);
  const std::int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const std::int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  const Point64 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  // Fast path, solid one-pixel pen: the outline is the border of the box, the inside the rest;
  // each is written once, whatever the raster operation.
  if (fast_paths_enabled() && is_thin(dc.pen) && dc.pen.dash.is_solid()) {
    const std::int64_t row_first = std::max<std::int64_t>(top, area.top);
    const std::int64_t row_last = std::min<std::int64_t>(bottom, area.bottom - 1);
    for (std::int64_t y = row_first; y <= row_last; ++y) {
      const int row = static_cast<int>(y);
      const std::int64_t x0 = std::max<std::int64_t>(left, area.left);
      const std::int64_t x1 = std::min<std::int64_t>(right + 1, area.right);
      if (x0 >= x1) break;
      if (y == top || y == bottom) {
        write_span_clipped(*dc.surface, row, static_cast<int>(x0), static_cast<int>(x1),
                           dc.pen.color, dc.rop);
        continue;
      }
      if (left >= area.left)
        write_span_clipped(*dc.surface, row, static_cast<int>(left), static_cast<int>(left) + 1,
                           dc.pen.color, dc.rop);
      const std::int64_t i0 = std::max(left + 1, x0), i1 = std::min(right, x1);
      if (i0 < i1)
        write_brush_span_clipped(dc, row, static_cast<int>(i0), static_cast<int>(i1), dc.brush,
                                 dc.rop);
      if (right > left && right < area.right) {
        write_span_clipped(*dc.surface, row, static_cast<int>(right), static_cast<int>(right) + 1,
                           dc.pen.color, dc.rop);
      }
    }
    return;
  }
  try {
    Coverage stroke(area), inside(area);
    add_polyline_stroke(stroke, dc.pen, DashSequence(dc.pen.dash), corners, 4, true);
    const std::int64_t row_first = std::max<std::int64_t>(top, area.top);
    const std::int64_t row_last = std::min<std::int64_t>(bottom, area.bottom - 1);
    for (std::int64_t y = row_first; y <= row_last; ++y)
      inside.add(y, left, right + 1);
    paint_stroke_and_inside(dc, stroke, inside);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short.
  }
}

}  // namespace rastelle::raster
