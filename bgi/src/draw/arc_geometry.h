// The geometry shared by arcs, ellipses and pie shapes: points at an angle, bounding boxes and
// the rectangles that drawing calls report for repainting. Everything is computed in 64 bits and
// clamped into the 32-bit range, so extreme arguments give defined results.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/raster/geometry.h"

namespace rastelle {

// The point at `angle` degrees (counter-clockwise from the positive x axis, y growing downwards)
// on the ellipse with radii rx, ry about (x, y): (x + trunc(cos a * rx), y - trunc(sin a * ry)).
raster::Point point_at_angle(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry,
                             std::int32_t angle);

// A radius as the raster layer takes it: its magnitude, clamped into the 32-bit range.
std::int32_t radius_magnitude(std::int32_t r);

// The smallest rectangle (right and bottom excluded) that holds all the points.
raster::Rect bounding_rect(std::initializer_list<raster::Point> points);
raster::Rect bounding_rect(const raster::Point* points, std::size_t count);

// The box (x - rx, y - ry) .. (x + rx, y + ry) of an ellipse, as a rectangle that includes its
// right and bottom edge; radii of either sign give the same box.
raster::Rect ellipse_refresh_rect(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry);

// Sum of two coordinates, clamped into the 32-bit range.
inline std::int32_t add_clamped(std::int32_t a, std::int64_t b) {
  return raster::saturate32(std::int64_t{a} + b);
}

}  // namespace rastelle

// The points at the start and end angle of an arc, as arc, ellipse, pieslice and sector use them.
void ArcEndPoints(int x, int y, int xr, int yr, int start_angle, int end_angle, int* start_x,
                  int* start_y, int* end_x, int* end_y);
// The bounding box of the ellipse about (x, y) with radii xr, yr: x - xr, y - yr, x + xr, y + yr.
void CenterToBox(int x, int y, int xr, int yr, int* left, int* top, int* right, int* bottom);
