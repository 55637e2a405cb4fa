/*
 * Manages the pixel memory of a surface, whether allocated here or handed in. Both ways let go of
 * the old pixels first and set the size last, so a failure leaves an empty surface.
 */
#include "platform/raster/surface.h"

#include <new>

namespace rastelle::raster {

bool Surface::valid_size(int width, int height) {
  // The product is taken in 64 bits: 65536 x 65536 would overflow int and could slip past the
  // limit.
  return width >= 0 && height >= 0 && std::int64_t{width} * height <= kMaxPixels;
}

bool Surface::allocate(int width, int height) {
  release();
  if (!valid_size(width, height)) return false;
  const std::int64_t area = std::int64_t{width} * height;
  if (area > 0) {
    // A new pointer with the default release (delete[]), whatever this surface held before.
    pixels_ = std::unique_ptr<Pixel[], PixelRelease>(new (std::nothrow)
                                                         Pixel[static_cast<std::size_t>(area)]());
    if (!pixels_) return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

bool Surface::adopt(Pixel* pixels, int width, int height, PixelRelease give_back) {
  release();
  if (!valid_size(width, height)) return false;
  if (pixels == nullptr && std::int64_t{width} * height > 0) return false;
  // Pointer and give_back are replaced together; release() has already returned the old pixels
  // through their own function.
  pixels_ = std::unique_ptr<Pixel[], PixelRelease>(pixels, give_back);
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
  // The stride stays the full surface width, however narrow the part.
  return PixelView{row(part.top) + part.left, static_cast<int>(part.width()),
                   static_cast<int>(part.height()), width_};
}

}  // namespace rastelle::raster
