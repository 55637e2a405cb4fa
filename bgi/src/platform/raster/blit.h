// Block transfers between pixel rows and a device context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/device_context.h"

namespace rastelle::raster {

// Applied bit by bit to the colour bytes of each pixel. A copy carries the source pixel's tag
// byte; the other ops leave tag 0 (pixel.h).
enum class BlitOp : std::uint8_t {
  kCopy,       // source
  kXor,        // destination XOR source
  kOr,         // destination OR source
  kAnd,        // destination AND source
  kNotSource,  // NOT source
  // The source's fourth byte is its opacity, not a tag: 255 puts the source's colour, 0 leaves
  // the destination as it was (its tag too), and a level between blends the two colours in
  // proportion, each byte rounded to nearest. What it puts has tag 0.
  kAlphaOver,
};

// Combines the source rows into the context with the source's top-left pixel at dst_logical
// (origin applied). Pixels outside the surface or the clip rectangle are left unchanged, and the
// source pixels that would land there are not read. A source that shares memory with the
// destination (a transfer within one surface) acts as if it had been copied aside first; the
// copy is bounded by the visible pixels, and when memory for it is short nothing is drawn.
void bit_blt(DeviceContext& dst, Point dst_logical, const PixelView& src, BlitOp op);

// Copies the width x height pixels at src_logical (origin applied, clip ignored) into out, row
// y of the rectangle at out + y * out_stride; pixels of the rectangle outside the surface leave
// their place in out unchanged. A width or height below 1 copies nothing.
void read_pixels(const DeviceContext& src, Point src_logical, int width, int height, Pixel* out,
                 std::ptrdiff_t out_stride);

// Scales the whole source to the destination rectangle and combines it as bit_blt does. Each
// destination pixel takes the source pixel under its centre (nearest pixel). A rectangle given
// with right < left or bottom < top covers the same pixels as its normalised form, mirrored
// along that axis; a rectangle of zero width or height draws nothing. The work is bounded by
// the visible destination pixels (plus a copy of the source when it shares memory with the
// destination), whatever the size of the rectangle.
void stretch_blt(DeviceContext& dst, const Rect& dst_logical, const PixelView& src, BlitOp op);

}  // namespace rastelle::raster
