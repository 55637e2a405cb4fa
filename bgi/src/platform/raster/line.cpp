// Pen strokes of straight lines: line_to and polyline.
#include <new>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/fast_writers.h"
#include "platform/raster/stroke.h"

namespace rastelle::raster {
namespace {

bool solid_thin_pen(const Pen& pen) {
  return is_thin(pen) && pen.dash.is_solid();
}

void stroke_device_polyline(DeviceContext& dc, const Point64* points, std::size_t count) {
  const Rect area = dc.drawable();
  if (area.empty() || count == 0) return;
  // Fast path: solid one-pixel pen; one segment writes each pixel once whatever the raster
  // operation, several do so in copy mode (a corner written twice keeps its colour).
  if (fast_paths_enabled() && solid_thin_pen(dc.pen) && (count <= 2 || dc.rop == LineRop::kCopy)) {
    if (count == 1) {
      write_thin_line(*dc.surface, points[0], points[0], area, dc.pen.color, dc.rop);
      return;
    }
    for (std::size_t i = 0; i + 1 < count; ++i)
      write_thin_line(*dc.surface, points[i], points[i + 1], area, dc.pen.color, dc.rop);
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
