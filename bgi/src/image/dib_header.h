// The two header forms of a packed DIB, how a DIB is measured, and where its parts lie.
#pragma once

#include <dibutil.h>

#include <cstdint>
#include <optional>
#include <span>

#include "image/byte_io.h"

namespace rastelle::image {

inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kCoreHeaderSize = 12;
// Compressions of 16- and 32-bit pictures whose channels are given by masks (BMP files only).
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiAlphaBitfields = 6;

// A header of either form, widened to the info form's fields. Core-form headers carry their
// 16-bit width and height zero-extended, and no compression or colour count.
struct DibHeader {
  bool info_form = true;  // false: the 12-byte core form
  BITMAPINFOHEADER fields{};

  std::uint32_t header_size() const { return info_form ? kInfoHeaderSize : kCoreHeaderSize; }
  std::uint32_t entry_size() const { return info_form ? 4 : 3; }
};

// Reads the header at the start of bytes: the info form when the first word is 40, otherwise the
// core form. Null when bytes are too short for that form.
std::optional<DibHeader> read_dib_header(std::span<const std::uint8_t> bytes);

BITMAPINFOHEADER read_info_header(ByteReader& in);
void write_info_header(ByteWriter& out, const BITMAPINFOHEADER& header);

// Colour-table entries by default for a bit count: 2, 16, 256, or 0 for any other.
std::uint32_t default_colour_count(std::uint32_t bit_count);
// The DIB's colour count (DIBNumColors, before it is cut to 16 bits).
std::uint32_t colour_count(const DibHeader& header);
// Bytes of the colour table, wrapped to 16 bits (PaletteSize).
std::uint16_t palette_size(const DibHeader& header);
inline std::uint16_t palette_size(const BITMAPINFOHEADER& header) {
  return palette_size(DibHeader{true, header});
}
// Where the bits start: header size + palette size.
inline std::uint32_t bits_offset(const DibHeader& header) {
  return header.header_size() + palette_size(header);
}

// Bytes of one row of width pixels of bit_count bits, padded to 4 bytes. Exact for every
// 32-bit width and 16-bit bit count.
constexpr std::uint64_t row_bytes(std::uint64_t width, std::uint32_t bit_count) {
  return (width * bit_count + 31) / 32 * 4;
}
// Bytes of rows rows of such rows, saturating at UINT64_MAX instead of wrapping.
constexpr std::uint64_t image_bytes(std::uint64_t width, std::uint32_t bit_count,
                                    std::uint64_t rows) {
  const std::uint64_t row = row_bytes(width, bit_count);
  if (row != 0 && rows > UINT64_MAX / row) return UINT64_MAX;
  return row * rows;
}
constexpr std::uint64_t magnitude(std::int32_t v) {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
               : static_cast<std::uint64_t>(v);
}

}  // namespace rastelle::image
