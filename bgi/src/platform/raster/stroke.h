// What every pen stroke and filled shape shares: turning a pen into a stroke, and writing a
// stroke and an inside so that each pixel is written once.
#pragma once

#include <cstddef>

#include "platform/raster/coverage.h"
#include "platform/raster/dash.h"
#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"

namespace rastelle::raster {

// Pens of width 1 or less stroke one pixel wide, along Bresenham's pixels.
inline bool is_thin(const Pen& pen) {
  return pen.width <= 1;
}

// Adds the pen's stroke of the polyline through the device points, closed back to the first
// point when asked.
void add_polyline_stroke(Coverage& stroke, const Pen& pen, const DashSequence& dash,
                         const Point64* points, std::size_t count, bool closed);

// Writes the stroke in the pen colour and the inside, less the stroke, with the brush; each
// pixel once, with the context's raster operation.
void paint_stroke_and_inside(DeviceContext& dc, Coverage& stroke, Coverage& inside);

// Converts logical points to device points.
void to_device_points(const DeviceContext& dc, const Point* points, std::size_t count,
                      Point64* out);

}  // namespace rastelle::raster
