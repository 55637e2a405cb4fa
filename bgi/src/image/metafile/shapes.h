// The figures of the records, drawn into a device context whose pen, brush and raster
// operation are already set. A record's pen or brush may be the null one: then the figure is
// drawn without its outline or without its inside, each pixel still written once. Coordinates
// are the context's logical coordinates, after the picture's mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/raster/device_context.h"

namespace rastelle::image::metafile {

struct Strokes {
  bool outline = true;  // the pen draws
  bool inside = true;   // the brush fills
  // A hatched brush leaves its gaps as they are (transparent background mode) instead of
  // painting them in the background colour.
  bool transparent_gaps = false;
};

enum class FillRule : std::uint8_t { kAlternate, kWinding };

// Corners inclusive.
void draw_rectangle(raster::DeviceContext& dc, raster::Point a, raster::Point b, Strokes s);
// The ellipse about centre with radii rx, ry (the raster layer's ellipse).
void draw_ellipse(raster::DeviceContext& dc, raster::Point centre, std::int32_t rx, std::int32_t ry,
                  Strokes s);
// The pie from the ray through start counter-clockwise to the ray through end.
void draw_pie(raster::DeviceContext& dc, raster::Point centre, std::int32_t rx, std::int32_t ry,
              raster::Point start, raster::Point end, Strokes s);
// Polygons: each ring closed, the inside by the rule over all rings together.
void draw_polygons(raster::DeviceContext& dc, std::span<const raster::Point> points,
                   std::span<const std::int32_t> ring_sizes, FillRule rule, Strokes s);

}  // namespace rastelle::image::metafile
