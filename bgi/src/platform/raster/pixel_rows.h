// Row primitives shared by the fills and block transfers: runs of pixels filled with one colour
// or combined with a source run. Each picks its fast form (the C library's fill, memcpy,
// vectorisable loops) unless the fast paths are switched off, then it runs a plain per-pixel loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/blit.h"
#include "platform/raster/pixel.h"

namespace rastelle::raster {

// Sets n pixels from dst on to color.
void fill_pixels(Pixel* dst, std::size_t n, Pixel color);

// dst[i] = dst[i] op src[i] for i < n. The runs must not overlap unless dst == src.
void combine_pixels(Pixel* dst, const Pixel* src, std::size_t n, BlitOp op);

// The same over height rows of width pixels; strides in pixels. The op and the path are chosen
// once for the whole block.
void combine_rows(Pixel* dst, std::ptrdiff_t dst_stride, const Pixel* src,
                  std::ptrdiff_t src_stride, std::size_t width, std::size_t height, BlitOp op);

// src (its fourth byte its opacity) over dst, as BlitOp::kAlphaOver says.
constexpr Pixel alpha_over(Pixel dst, Pixel src) {
  const std::uint32_t a = src >> 24;
  if (a == 255) return src & kColourMask;
  if (a == 0) return dst;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t v = ((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * (255 - a);
    out |= ((v + 127) / 255) << shift;
  }
  return out;
}

// One pixel combined by op, bit by bit over the colour bytes (alpha-over aside). A copy keeps
// the source's tag; the other ops leave tag 0 (pixel.h).
constexpr Pixel combine_pixel(Pixel dst, Pixel src, BlitOp op) {
  switch (op) {
    case BlitOp::kCopy:
      return src;
    case BlitOp::kXor:
      return (dst ^ src) & kColourMask;
    case BlitOp::kOr:
      return (dst | src) & kColourMask;
    case BlitOp::kAnd:
      return (dst & src) & kColourMask;
    case BlitOp::kNotSource:
      return ~src & kColourMask;
    case BlitOp::kAlphaOver:
      return alpha_over(dst, src);
  }
  return dst;
}

}  // namespace rastelle::raster
