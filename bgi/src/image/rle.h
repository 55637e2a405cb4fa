// The run-length encodings of 8-bit (BI_RLE8) and 4-bit (BI_RLE4) DIBs.
//
// A stream is a list of two-byte codes, rows from the bottom up. A first byte n > 0 repeats the
// second byte's colour n times (in 4 bits: its high and low nibble alternately). A first byte 0
// is an escape: 0 ends the row, 1 ends the picture, 2 moves right and up by the next two bytes,
// n >= 3 gives n literal pixels, padded to an even number of bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/raster/pixel.h"
#include "platform/raster/surface.h"

namespace rastelle::image {

class RowSink;  // image/picture.h

// Decodes the stream of a width x height picture row by row, each colour index through lut:
// every row the sink wants is delivered once, in the order the stream paints them (the DIB's row
// 0, its bottom row, is the sink's row height - 1). Pixels that fall outside the picture are
// dropped; pixels the stream does not reach are 0. The stream stops at the end of the picture,
// at the top row, or where it ends, even inside a code; the rows after are delivered as 0.
// Reads nothing outside the stream; holds one row. Does not call the sink's begin.
void decode_rle_rows(std::span<const std::uint8_t> stream, unsigned bit_count,
                     const std::array<raster::Pixel, 256>& lut, int width, int height,
                     RowSink& sink);

// The same into out, a surface of the picture's size.
void decode_rle(std::span<const std::uint8_t> stream, unsigned bit_count,
                const std::array<raster::Pixel, 256>& lut, raster::Surface& out);

// Encodes width x height colour indexes (each < 2^bit_count; rows bottom-up, width apart) as a
// stream that ends each row but the last with an end of row and the picture with an end of
// picture. Runs of three or more equal pixels become repeats, the rest literals.
std::vector<std::uint8_t> encode_rle(std::span<const std::uint8_t> indexes, std::uint32_t width,
                                     std::uint32_t height, unsigned bit_count);

}  // namespace rastelle::image
