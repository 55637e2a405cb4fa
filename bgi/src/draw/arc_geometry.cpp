/*
 * Turns centres, radii and angles into the points and boxes that the drawing calls use. Coordinate
 * sums are formed in 64 bits and end in add_clamped, so a result too large stops at the edge of
 * the 32-bit range instead of wrapping. No function keeps state. The two functions outside the
 * namespace offer the same arithmetic through result pointers and skip those that are null.
 */
#include "draw/arc_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rastelle {
namespace {

constexpr double kPi = 3.141592653589793;

// trunc(v), clamped into the range that the sum with a 32-bit centre can use.
std::int64_t truncated(double v) {
  // The negated comparison also catches NaN, for which the cast below would be undefined.
  if (!(v > -1e12)) return static_cast<std::int64_t>(-1e12);
  if (!(v < 1e12)) return static_cast<std::int64_t>(1e12);
  return static_cast<std::int64_t>(std::trunc(v));
}

}  // namespace

raster::Point point_at_angle(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry,
                             std::int32_t angle) {
  const double theta = angle * kPi / 180.0;
  // Truncation pulls both offsets towards the centre: radius 100 at 45 degrees gives 70.7, so the
  // point is (x + 70, y - 70).
  return raster::Point{add_clamped(x, truncated(std::cos(theta) * rx)),
                       add_clamped(y, -truncated(std::sin(theta) * ry))};
}

std::int32_t radius_magnitude(std::int32_t r) {
  // Widening comes first because the magnitude of -2147483648 does not fit in 32 bits; it
  // saturates to 2147483647.
  return raster::saturate32(std::llabs(std::int64_t{r}));
}

raster::Rect bounding_rect(const raster::Point* points, std::size_t count) {
  // Returns before points[0] is read.
  if (count == 0) return raster::Rect{};
  std::int32_t left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  for (std::size_t i = 1; i < count; ++i) {
    left = std::min(left, points[i].x);
    right = std::max(right, points[i].x);
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  return raster::Rect{left, top, add_clamped(right, 1), add_clamped(bottom, 1)};
}

raster::Rect bounding_rect(std::initializer_list<raster::Point> points) {
  return bounding_rect(points.begin(), points.size());
}

raster::Rect ellipse_refresh_rect(std::int32_t x, std::int32_t y, std::int32_t rx,
                                  std::int32_t ry) {
  const std::int64_t ax = std::llabs(std::int64_t{rx});
  const std::int64_t ay = std::llabs(std::int64_t{ry});
  // For x = 10 and rx = -3 the rectangle runs from 7 to 14, with 14 excluded.
  return raster::Rect{add_clamped(x, -ax), add_clamped(y, -ay), add_clamped(x, ax + 1),
                      add_clamped(y, ay + 1)};
}

}  // namespace rastelle

void ArcEndPoints(int x, int y, int xr, int yr, int start_angle, int end_angle, int* start_x,
                  int* start_y, int* end_x, int* end_y) {
  const rastelle::raster::Point start = rastelle::point_at_angle(x, y, xr, yr, start_angle);
  const rastelle::raster::Point end = rastelle::point_at_angle(x, y, xr, yr, end_angle);
  if (start_x != nullptr) *start_x = start.x;
  if (start_y != nullptr) *start_y = start.y;
  if (end_x != nullptr) *end_x = end.x;
  if (end_y != nullptr) *end_y = end.y;
}

void CenterToBox(int x, int y, int xr, int yr, int* left, int* top, int* right, int* bottom) {
  using rastelle::add_clamped;
  // The sign of the radius is kept here: a negative xr puts left to the right of right.
  if (left != nullptr) *left = add_clamped(x, -std::int64_t{xr});
  if (top != nullptr) *top = add_clamped(y, -std::int64_t{yr});
  if (right != nullptr) *right = add_clamped(x, xr);
  if (bottom != nullptr) *bottom = add_clamped(y, yr);
}
