// Pen strokes of straight lines: line_to and polyline.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/fast_writers.h"
#include "platform/raster/stroke.h"
#include "platform/raster/thin_stroke.h"

namespace rastelle::raster {
namespace {

void stroke_device_polyline(DeviceContext& dc, const Point64* points, std::size_t count) {
  const Rect area = dc.drawable();
  if (area.empty() || count == 0) return;
  // Fast path: one-pixel pen. One segment writes each pixel once whatever the raster operation;
  // several do so in copy mode (a corner written twice keeps its colour).
  if (fast_paths_enabled() && is_thin(dc.pen) && (count <= 2 || dc.rop == LineRop::kCopy)) {
    Surface& surface = *dc.surface;
    const Pixel color = dc.pen.color;
    const LineRop rop = dc.rop;
    const std::size_t segments = count == 1 ? 1 : count - 1;
    if (dc.pen.dash.is_solid()) {
      for (std::size_t i = 0; i < segments; ++i)
        write_thin_line(surface, points[i], points[std::min(i + 1, count - 1)], area, color, rop);
      return;
    }
    const DashSequence dash(dc.pen.dash);
    std::int64_t phase = 0;
    for (std::size_t i = 0; i < segments; ++i) {
      phase =
          stroke_thin_segment(points[i], points[std::min(i + 1, count - 1)], dash, phase, area,
                              [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                                store_span(surface.row(static_cast<int>(y)), static_cast<int>(x0),
                                           static_cast<int>(x1), color, rop);
                              });
      phase %= dash.period();
    }
    return;
  }
  Coverage stroke(area);
  add_polyline_stroke(stroke, dc.pen, DashSequence(dc.pen.dash), points, count, false);
  stroke.normalize();
  paint_coverage(dc, stroke, dc.pen.color, dc.rop);
}

}  // namespace

void line_to(DeviceContext& dc, Point to) {
  const Point64 points[2] = {dc.to_device(dc.position), dc.to_device(to)};
  dc.position = to;
  if (dc.surface == nullptr) return;
  try {
    stroke_device_polyline(dc, points, 2);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short: the coverage is written only once complete.
  }
}

void polyline(DeviceContext& dc, const Point* points, std::size_t count) {
  if (dc.surface == nullptr || points == nullptr || count == 0) return;
  try {
    std::vector<Point64> device(count);
    to_device_points(dc, points, count, device.data());
    stroke_device_polyline(dc, device.data(), count);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short.
  }
}

}  // namespace rastelle::raster
