// A surface in a DIB format of the caller's choosing (what GetDIBits does).
#pragma once

#include <dibutil.h>

#include <cstdint>
#include <optional>
#include <span>

#include "platform/raster/surface.h"

namespace rastelle::image {

// The formats written: 1, 4, 8 or 24 bits BI_RGB (negative heights give top-down rows),
// 8 bits BI_RLE8, 4 bits BI_RLE4; a 40-byte header with a width and height above 0 and at most
// the surface limit of pixels.
bool writable_format(const BITMAPINFOHEADER& header);

// Bytes of the bits of the surface in the header's format (for the RLE formats the encoded
// size with the colour table that the palette gives), or null for a format not written. The
// picture is the header's width x height taken from the surface's top-left corner; pixels
// beyond the surface are black.
std::optional<std::uint32_t> encoded_image_size(const raster::Surface& surface,
                                                const BITMAPINFOHEADER& header,
                                                const RastellePalette* palette);

// Writes the colour table (PaletteSize of the header: entries from make_colour_table) and right
// behind it the bits of the surface in the header's format, and sets header.biSizeImage to the
// bytes of bits. False, with out's contents unspecified, for a format not written or an out too
// small.
bool encode_dib(const raster::Surface& surface, BITMAPINFOHEADER& header,
                const RastellePalette* palette, std::span<std::uint8_t> out);

}  // namespace rastelle::image
