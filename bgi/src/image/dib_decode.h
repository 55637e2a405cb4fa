// A packed DIB's picture as a surface (what DIBToBitmap makes).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/raster/surface.h"

namespace rastelle::image {

// Decodes the DIB held in block (the whole memory block, so nothing past it is read). Null for
// a DIB whose header, colour table or bits do not fit the block, a width or height of 0 or less
// (a negative height marks a top-down BI_RGB DIB), a picture over the surface limit, or a
// format other than those listed for DIBToBitmap in dibutil.h.
std::optional<raster::Surface> decode_dib(std::span<const std::uint8_t> block);

}  // namespace rastelle::image
