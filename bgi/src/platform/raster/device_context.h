// A device context: one surface and the explicit drawing state that the operations use.
#pragma once

#include <cstdint>

#include "platform/raster/brush.h"
#include "platform/raster/geometry.h"
#include "platform/raster/pen.h"
#include "platform/raster/pixel.h"
#include "platform/raster/surface.h"

namespace rastelle::raster {

// How pen strokes and the insides of rectangle, ellipse, pie and polygon meet the surface.
// Fill-rectangle, set-pixel, text and block transfers always copy.
enum class LineRop : std::uint8_t { kCopy, kXor };

struct DeviceContext {
  Surface* surface = nullptr;
  Point origin{};  // device position of logical (0, 0)
  bool has_clip = false;
  Rect clip{};       // device coordinates, right and bottom excluded; used when has_clip
  Point position{};  // current position, logical
  Pen pen{};
  Brush brush{};
  Pixel text_color = 0;                 // text, and the 0 bits of pattern brushes
  Pixel background_color = 0x00FFFFFF;  // hatch gaps, the 1 bits of pattern brushes, text cells
  LineRop rop = LineRop::kCopy;

  // The device pixels that drawing may change: the surface bounds, within the clip if any.
  Rect drawable() const {
    if (surface == nullptr) return Rect{};
    const Rect bounds = surface->bounds();
    return has_clip ? intersect(bounds, clip) : bounds;
  }
  // The pixel at a logical point, or null when it lies outside drawable(). For single pixels:
  // tests the point against the surface and the clip rather than building drawable().
  Pixel* pixel_at(Point logical) const {
    if (surface == nullptr) return nullptr;
    const Point64 p = to_device(logical);
    // Negative coordinates wrap to huge unsigned values: one comparison per side.
    if (static_cast<std::uint64_t>(p.x) >= static_cast<std::uint64_t>(surface->width()) ||
        static_cast<std::uint64_t>(p.y) >= static_cast<std::uint64_t>(surface->height()))
      return nullptr;
    if (has_clip && !clip.contains(p.x, p.y)) return nullptr;
    return surface->row(static_cast<int>(p.y)) + p.x;
  }
  Point64 to_device(Point logical) const {
    return Point64{std::int64_t{logical.x} + origin.x, std::int64_t{logical.y} + origin.y};
  }
  Point64 to_logical(Point device) const {
    return Point64{std::int64_t{device.x} - origin.x, std::int64_t{device.y} - origin.y};
  }
};

}  // namespace rastelle::raster
