// A surface: a rectangle of 32-bit pixels, rows top to bottom, no padding between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/raster/geometry.h"
#include "platform/raster/pixel.h"

namespace rastelle::raster {

// A read-only window onto pixel rows; stride is in pixels.
struct PixelView {
  const Pixel* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  const Pixel* row(int y) const { return pixels + y * stride; }
};

// How a surface gives back its pixels: `release(pixels, context)` for memory that it was handed
// (adopt), delete[] when `release` is null (memory that it allocated itself).
struct PixelRelease {
  void (*release)(Pixel* pixels, void* context) = nullptr;
  void* context = nullptr;
  void operator()(Pixel* pixels) const {
    if (release != nullptr)
      release(pixels, context);
    else
      delete[] pixels;
  }
};

class Surface {
 public:
  // The largest surface: 2^28 pixels (1 GiB), far beyond any screen.
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

  Surface() = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;

  // Makes this a zero-filled width x height surface. Returns false, leaving the surface empty
  // (0 x 0), when a size is negative, the area exceeds kMaxPixels, or memory is short.
  bool allocate(int width, int height);
  // Makes this a width x height surface on memory that someone else provides (width * height
  // pixels, rows without padding), given back through `give_back` when the surface lets it go.
  // Returns false, leaving the surface empty and the memory with the caller, for the sizes that
  // allocate refuses or null memory under a non-empty size.
  bool adopt(Pixel* pixels, int width, int height, PixelRelease give_back);
  void release();

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }
  Pixel* row(int y) { return pixels_.get() + static_cast<std::ptrdiff_t>(y) * width_; }
  const Pixel* row(int y) const { return pixels_.get() + static_cast<std::ptrdiff_t>(y) * width_; }
  Pixel* data() { return pixels_.get(); }
  const Pixel* data() const { return pixels_.get(); }
  PixelView view() const { return PixelView{pixels_.get(), width_, height_, width_}; }
  // The part of the surface under r (device coordinates), clipped to the surface.
  PixelView view(const Rect& r) const;

 private:
  static bool valid_size(int width, int height);

  std::unique_ptr<Pixel[], PixelRelease> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace rastelle::raster
