// A packed DIB's picture as a surface (what DIBToBitmap makes), and the decoder of DIB parts
// that BMP files and icon entries share with it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "image/dib_header.h"
#include "image/picture.h"
#include "platform/raster/surface.h"

namespace rastelle::image {

// Decodes the DIB held in block (the whole memory block, so nothing past it is read). Null for
// a DIB whose header, colour table or bits do not fit the block, a width or height of 0 or less
// (a negative height marks a top-down BI_RGB DIB), a picture over the surface limit, or a
// format other than those listed for DIBToBitmap in dibutil.h.
std::optional<raster::Surface> decode_dib(std::span<const std::uint8_t> block);

// The parts of a DIB wherever they lie: the header widened to the info form, the bytes where
// its colour table starts (entries of header.entry_size() bytes; the table may not run past
// them), the channel masks of 16- and 32-bit pixels, and the bytes where its bits start.
struct DibParts {
  DibHeader header;
  std::span<const std::uint8_t> colour_table;
  // Red, green, blue and alpha masks. All zero: the BI_RGB layouts (5-5-5 at 16 bits, blue,
  // green, red, unused at 32). An alpha mask of zero gives pixels whose fourth byte is 0.
  std::array<std::uint32_t, 4> masks{};
  std::span<const std::uint8_t> bits;
};

// Decodes the parts. The caller has checked that the format is one it accepts (a bit count of
// 1, 4, 8, 16, 24 or 32 with BI_RGB, masks at 16 or 32 bits, BI_RLE8 at 8 and BI_RLE4 at 4
// bits, bottom-up). Null for a width or height of 0 or less, more than max_pixels pixels, too
// short a colour table or too few bits, or memory that is short. With masks, each pixel's
// fourth byte holds its alpha level (0 when there is no alpha mask).
std::optional<raster::Surface> decode_dib_parts(
    const DibParts& parts, std::int64_t max_pixels = raster::Surface::kMaxPixels);

// The same, row by row into the sink (see picture.h), each row as decode_dib_parts makes it;
// false where decode_dib_parts gives nothing, or when the sink wants none of it. Holds one row.
bool decode_dib_rows(const DibParts& parts, std::int64_t max_pixels, RowSink& sink);

}  // namespace rastelle::image
