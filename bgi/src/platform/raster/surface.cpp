#include "platform/raster/surface.h"

#include <new>

namespace rastelle::raster {

bool Surface::allocate(int width, int height) {
  release();
  if (width < 0 || height < 0) return false;
  const std::int64_t area = std::int64_t{width} * height;
  if (area > kMaxPixels) return false;
  if (area > 0) {
    pixels_.reset(new (std::nothrow) Pixel[static_cast<std::size_t>(area)]());
    if (!pixels_) return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void Surface::release() {
  pixels_.reset();
  width_ = 0;
  height_ = 0;
}

PixelView Surface::view(const Rect& r) const {
  const Rect part = intersect(r, bounds());
  if (part.empty()) return PixelView{};
  return PixelView{row(part.top) + part.left, static_cast<int>(part.width()),
                   static_cast<int>(part.height()), width_};
}

}  // namespace rastelle::raster
