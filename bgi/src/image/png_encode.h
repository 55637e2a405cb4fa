// A picture as the bytes of a PNG file (8-bit RGB), encoded in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/raster/surface.h"

namespace rastelle::image {

// Null for an empty picture, or when the encoder fails or memory is short.
std::optional<std::vector<std::uint8_t>> encode_png(const raster::Surface& picture);

}  // namespace rastelle::image
