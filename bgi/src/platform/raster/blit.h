// Block transfers between pixel rows and a device context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/device_context.h"

namespace rastelle::raster {

// Applied bit by bit to the whole 32-bit pixel, the byte without colour included.
enum class BlitOp : std::uint8_t {
  kCopy,       // source
  kXor,        // destination XOR source
  kOr,         // destination OR source
  kAnd,        // destination AND source
  kNotSource,  // NOT source
};

// Combines the source rows into the context with the source's top-left pixel at dst_logical.
// Pixels outside the surface or the clip rectangle are left unchanged.
void bit_blt(DeviceContext& dst, Point dst_logical, const PixelView& src, BlitOp op);

// Copies the width x height pixels at src_logical (origin applied, clip ignored) into out;
// pixels of the rectangle outside the surface leave their place in out unchanged.
void read_pixels(const DeviceContext& src, Point src_logical, int width, int height, Pixel* out,
                 std::ptrdiff_t out_stride);

// Scales the whole source to the destination rectangle (nearest pixel) and combines it.
void stretch_blt(DeviceContext& dst, const Rect& dst_logical, const PixelView& src, BlitOp op);

}  // namespace rastelle::raster
