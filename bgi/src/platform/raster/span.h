// The writers through which every pixel of a shape reaches a surface. They take device
// coordinates that the caller has clipped to the context's drawable rectangle, and honour the
// raster operation they are given. A shape writes each of its pixels exactly once, so that XOR
// drawing shows the whole shape.
#pragma once

#include <cstdint>

#include "platform/raster/brush.h"
#include "platform/raster/device_context.h"

namespace rastelle::raster {

// Paints device row y, columns x0 <= x < x1, in one colour. Caller has clipped.
void write_span_clipped(Surface& surface, int y, int x0, int x1, Pixel color, LineRop rop);

// Paints device row y, columns x0 <= x < x1, with a brush: hatches and patterns tiled from the
// surface's top-left pixel, their other colours taken from the context. Caller has clipped.
void write_brush_span_clipped(const DeviceContext& dc, int y, int x0, int x1, const Brush& brush,
                              LineRop rop);

// The colours of one brush row, pixel i of the row standing for device columns x with
// x mod 8 = i.
struct BrushRow {
  Pixel colors[8];
};
BrushRow brush_row(const DeviceContext& dc, const Brush& brush, std::int64_t device_y);

}  // namespace rastelle::raster
