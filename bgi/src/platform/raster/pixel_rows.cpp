#include "platform/raster/pixel_rows.h"

#include <cstring>
#include <cwchar>

#include "platform/raster/fast_paths.h"

namespace rastelle::raster {
namespace {

// The loops below are written so that the compiler vectorises them; each op is its own function
// so that one switch picks a loop, not one switch per pixel.
struct XorRow {
  static void run(Pixel* dst, const Pixel* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = (dst[i] ^ src[i]) & kColourMask;
  }
};
struct OrRow {
  static void run(Pixel* dst, const Pixel* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = (dst[i] | src[i]) & kColourMask;
  }
};
struct AndRow {
  static void run(Pixel* dst, const Pixel* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = (dst[i] & src[i]) & kColourMask;
  }
};
struct NotSourceRow {
  static void run(Pixel* dst, const Pixel* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = ~src[i] & kColourMask;
  }
};
// Pictures are mostly opaque: eight opaque pixels in a row are their colours, in a loop the
// compiler vectorises; the others are blended one by one.
struct AlphaOverRow {
  static void run(Pixel* dst, const Pixel* src, std::size_t n) {
    constexpr std::size_t kBlock = 8;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
      Pixel all = kTagMask;
      for (std::size_t k = 0; k < kBlock; ++k)
        all &= src[i + k];
      if (all == kTagMask) {
        for (std::size_t k = 0; k < kBlock; ++k)
          dst[i + k] = src[i + k] & kColourMask;
        continue;
      }
      for (std::size_t k = 0; k < kBlock; ++k)
        dst[i + k] = alpha_over(dst[i + k], src[i + k]);
    }
    for (; i < n; ++i)
      dst[i] = alpha_over(dst[i], src[i]);
  }
};
struct CopyRow {
  static void run(Pixel* dst, const Pixel* src, std::size_t n) {
    if (dst != src) std::memcpy(dst, src, n * sizeof(Pixel));
  }
};
// The general path: one pixel at a time through combine_pixel.
struct GeneralRow {
  BlitOp op;
  void operator()(Pixel* dst, const Pixel* src, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = combine_pixel(dst[i], src[i], op);
  }
};

template <typename Row>
void each_row(Row row, Pixel* dst, std::ptrdiff_t dst_stride, const Pixel* src,
              std::ptrdiff_t src_stride, std::size_t width, std::size_t height) {
  for (std::size_t y = 0; y < height; ++y) {
    row(dst, src, width);
    dst += dst_stride;
    src += src_stride;
  }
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
  combine_rows(dst, 0, src, 0, n, 1, op);
}

void combine_rows(Pixel* dst, std::ptrdiff_t dst_stride, const Pixel* src,
                  std::ptrdiff_t src_stride, std::size_t width, std::size_t height, BlitOp op) {
  if (width == 0 || height == 0) return;
  if (!fast_paths_enabled()) {
    each_row(GeneralRow{op}, dst, dst_stride, src, src_stride, width, height);
    return;
  }
  switch (op) {
    case BlitOp::kCopy:
      each_row(CopyRow::run, dst, dst_stride, src, src_stride, width, height);
      return;
    case BlitOp::kXor:
      each_row(XorRow::run, dst, dst_stride, src, src_stride, width, height);
      return;
    case BlitOp::kOr:
      each_row(OrRow::run, dst, dst_stride, src, src_stride, width, height);
      return;
    case BlitOp::kAnd:
      each_row(AndRow::run, dst, dst_stride, src, src_stride, width, height);
      return;
    case BlitOp::kNotSource:
      each_row(NotSourceRow::run, dst, dst_stride, src, src_stride, width, height);
      return;
    case BlitOp::kAlphaOver:
      each_row(AlphaOverRow::run, dst, dst_stride, src, src_stride, width, height);
      return;
  }
}

}  // namespace rastelle::raster
