#include "platform/raster/pixel_rows.h"

#include <cstring>
#include <cwchar>

#include "platform/raster/fast_paths.h"

namespace rastelle::raster {
namespace {

// The loops below are written so that the compiler vectorises them; each is its own function so
// that one switch picks a loop, not one switch per pixel.
void xor_pixels(Pixel* dst, const Pixel* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    dst[i] ^= src[i];
}
void or_pixels(Pixel* dst, const Pixel* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    dst[i] |= src[i];
}
void and_pixels(Pixel* dst, const Pixel* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    dst[i] &= src[i];
}
void not_source_pixels(Pixel* dst, const Pixel* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    dst[i] = ~src[i];
}

}  // namespace

void fill_pixels(Pixel* dst, std::size_t n, Pixel color) {
  if (n == 0) return;
  if (fast_paths_enabled()) {
    // wchar_t is a 32-bit unit on this platform, so the C library's tuned wide fill writes
    // pixels directly.
    if constexpr (sizeof(wchar_t) == sizeof(Pixel)) {
      wchar_t unit;
      std::memcpy(&unit, &color, sizeof unit);
      std::wmemset(reinterpret_cast<wchar_t*>(dst), unit, n);
      return;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    dst[i] = color;
}

void combine_pixels(Pixel* dst, const Pixel* src, std::size_t n, BlitOp op) {
  if (n == 0) return;
  if (!fast_paths_enabled()) {
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = combine_pixel(dst[i], src[i], op);
    return;
  }
  switch (op) {
    case BlitOp::kCopy:
      if (dst != src) std::memcpy(dst, src, n * sizeof(Pixel));
      return;
    case BlitOp::kXor:
      xor_pixels(dst, src, n);
      return;
    case BlitOp::kOr:
      or_pixels(dst, src, n);
      return;
    case BlitOp::kAnd:
      and_pixels(dst, src, n);
      return;
    case BlitOp::kNotSource:
      not_source_pixels(dst, src, n);
      return;
  }
}

}  // namespace rastelle::raster
