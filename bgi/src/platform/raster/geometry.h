// Points and rectangles. The raster layer names two coordinate spaces: logical coordinates, in
// which the operations of a device context are called (the viewport's), and device coordinates,
// the surface's own pixels. Device = logical + the context's origin.
#pragma once

#include <algorithm>
#include <cstdint>

namespace rastelle::raster {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(Point, Point) = default;
};

// A point that may lie far outside the 32-bit range after the origin is added.
struct Point64 {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(Point64, Point64) = default;
};

// A rectangle covering left <= x < right, top <= y < bottom.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool empty() const { return right <= left || bottom <= top; }
  std::int64_t width() const { return std::int64_t{right} - left; }
  std::int64_t height() const { return std::int64_t{bottom} - top; }
  bool contains(std::int64_t x, std::int64_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.empty()) return Rect{};
  return r;
}

// Clamps a 64-bit coordinate into the 32-bit range.
constexpr std::int32_t saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace rastelle::raster
