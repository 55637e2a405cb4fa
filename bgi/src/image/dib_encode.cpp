/*
 * Writes a surface as the colour table and bits that follow a DIB's info header.
 * encoded_image_size tells how many bytes the bits need, and encode_dib then fills a buffer of
 * that room and sets biSizeImage in the caller's header, which the caller must store itself. Both
 * derive the picture and table in the same way, so they agree when given the same surface, header
 * and palette. An RLE picture is encoded in both calls, as its size is known only once the stream
 * exists.
 */
#include "image/dib_encode.h"

#include <cstring>
#include <new>
#include <vector>

#include "image/colour_table.h"
#include "image/dib_header.h"
#include "image/handles.h"
#include "image/rle.h"

namespace rastelle::image {
namespace {

// A view of the surface at the header's size, which may differ from the surface's own. It holds a
// reference, so the surface must outlive it.
struct Picture {
  const raster::Surface& surface;
  std::uint32_t width;
  std::uint32_t rows;
  bool top_down;

  // The pixel of the DIB's stored row r (row 0 first in the bits), or black beyond the surface.
  raster::Pixel at(std::uint32_t x, std::uint32_t r) const {
    // With 4 bottom-up rows, stored row 0 is y = 3. If the surface has just 2 rows, stored rows 0
    // and 1 are then black and the picture stays at the top; a taller surface loses its lower
    // rows.
    const std::uint32_t y = top_down ? r : rows - 1 - r;
    if (x >= static_cast<std::uint32_t>(surface.width()) ||
        y >= static_cast<std::uint32_t>(surface.height()))
      return 0;
    return surface.row(static_cast<int>(y))[x];
  }
};

Picture picture_of(const raster::Surface& surface, const BITMAPINFOHEADER& h) {
  return Picture{surface, static_cast<std::uint32_t>(h.biWidth),
                 static_cast<std::uint32_t>(magnitude(h.biHeight)), h.biHeight < 0};
}

ColourTable table_for(const BITMAPINFOHEADER& h, const RastellePalette* palette) {
  // Above 8 bits pixels carry their own colours, so the table is empty and nothing may search it.
  if (h.biBitCount > 8) return ColourTable{};
  return make_colour_table(palette, h.biBitCount, palette_size(h) / 4u);
}

// The colour indexes of the picture, stored rows first to last, width apart.
bool index_picture(const Picture& p, const ColourTable& table, std::vector<std::uint8_t>& out) {
  // The buffer takes one byte per pixel whatever the bit count, so running short of memory here is
  // reported as a failure, not thrown.
  try {
    out.resize(std::size_t{p.width} * p.rows);
  } catch (const std::bad_alloc&) {
    return false;
  }
  NearestColour nearest(table);
  std::uint8_t* next = out.data();
  for (std::uint32_t r = 0; r < p.rows; ++r)
    for (std::uint32_t x = 0; x < p.width; ++x)
      *next++ = nearest.index_of(p.at(x, r));
  return true;
}

bool rle_stream(const Picture& p, const BITMAPINFOHEADER& h, const ColourTable& table,
                std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> indexes;
  if (!index_picture(p, table, indexes)) return false;
  try {
    stream = encode_rle(indexes, p.width, p.rows, h.biBitCount);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The limit is tested here so that both callers can narrow the size to 32 bits afterwards.
  return stream.size() <= kMaxBlockSize;
}

// The 4-bit and 1-bit cases OR into the output, so the row must be zeroed beforehand. The 24-bit
// case does not use nearest.
void pack_row(const Picture& p, std::uint32_t r, unsigned bit_count, NearestColour* nearest,
              std::uint8_t* out) {
  switch (bit_count) {
    case 24:
      for (std::uint32_t x = 0; x < p.width; ++x, out += 3) {
        const raster::Pixel c = p.at(x, r);
        out[0] = static_cast<std::uint8_t>(c);        // blue
        out[1] = static_cast<std::uint8_t>(c >> 8);   // green
        out[2] = static_cast<std::uint8_t>(c >> 16);  // red
      }
      break;
    case 8:
      for (std::uint32_t x = 0; x < p.width; ++x)
        out[x] = nearest->index_of(p.at(x, r));
      break;
    case 4:
      for (std::uint32_t x = 0; x < p.width; ++x) {
        const std::uint8_t index = nearest->index_of(p.at(x, r));
        // Index 5 at x = 0 followed by 3 at x = 1 gives 0x50, then 0x53. The index fits in 4 bits
        // because candidates stop below 2^bit_count.
        out[x / 2] |= (x & 1) ? index : static_cast<std::uint8_t>(index << 4);
      }
      break;
    case 1:
      // Pixel 0 is the highest bit: x = 10 sets 0x20 in byte 1. Index 0 leaves its bit clear.
      for (std::uint32_t x = 0; x < p.width; ++x)
        if (nearest->index_of(p.at(x, r)) & 1)
          out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
      break;
  }
}

}  // namespace

bool writable_format(const BITMAPINFOHEADER& h) {
  // The signs are checked first because picture_of casts the width to unsigned and the table and
  // bits are laid out for this header size.
  if (h.biSize != kInfoHeaderSize || h.biWidth <= 0 || h.biHeight == 0) return false;
  const std::uint64_t rows = magnitude(h.biHeight);
  if (std::uint64_t(h.biWidth) * rows > raster::Surface::kMaxPixels) return false;
  switch (h.biCompression) {
    case BI_RGB:
      return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24;
    case BI_RLE8:
      return h.biBitCount == 8 && h.biHeight > 0;
    case BI_RLE4:
      return h.biBitCount == 4 && h.biHeight > 0;
    default:
      return false;
  }
}

std::optional<std::uint32_t> encoded_image_size(const raster::Surface& surface,
                                                const BITMAPINFOHEADER& h,
                                                const RastellePalette* palette) {
  if (!writable_format(h)) return std::nullopt;
  const Picture p = picture_of(surface, h);
  // Uncompressed size depends on the dimensions alone, so no pixel is read.
  if (h.biCompression == BI_RGB) {
    const std::uint64_t size = row_bytes(p.width, h.biBitCount) * p.rows;
    if (size > kMaxBlockSize) return std::nullopt;
    return static_cast<std::uint32_t>(size);
  }
  std::vector<std::uint8_t> stream;
  // The colour table is built outside the handlers in rle_stream, so std::bad_alloc from it
  // reaches the caller.
  if (!rle_stream(p, h, table_for(h, palette), stream)) return std::nullopt;
  return static_cast<std::uint32_t>(stream.size());
}

bool encode_dib(const raster::Surface& surface, BITMAPINFOHEADER& h, const RastellePalette* palette,
                std::span<std::uint8_t> out) {
  if (!writable_format(h)) return false;
  const Picture p = picture_of(surface, h);
  const ColourTable table = table_for(h, palette);
  const std::size_t table_bytes = palette_size(h);
  if (out.size() < table_bytes) return false;
  // Clears the fourth byte of each entry, which the loop below does not write.
  std::memset(out.data(), 0, table_bytes);
  for (std::size_t i = 0; i < table.colours.size() && 4 * i + 4 <= table_bytes; ++i) {
    std::uint8_t* e = out.data() + 4 * i;
    e[0] = static_cast<std::uint8_t>(table.colours[i]);        // blue
    e[1] = static_cast<std::uint8_t>(table.colours[i] >> 8);   // green
    e[2] = static_cast<std::uint8_t>(table.colours[i] >> 16);  // red
  }
  const std::span<std::uint8_t> bits = out.subspan(table_bytes);

  if (h.biCompression != BI_RGB) {
    std::vector<std::uint8_t> stream;
    // The stream is compared with the room left after the table, so a buffer sized for other
    // content is refused before the copy.
    if (!rle_stream(p, h, table, stream) || stream.size() > bits.size()) return false;
    std::memcpy(bits.data(), stream.data(), stream.size());
    h.biSizeImage = static_cast<std::uint32_t>(stream.size());
    return true;
  }
  const std::uint64_t stride = row_bytes(p.width, h.biBitCount);
  if (stride * p.rows > bits.size()) return false;
  // One instance serves all rows, so colours remembered from one row speed up the next.
  NearestColour nearest(table);
  for (std::uint32_t r = 0; r < p.rows; ++r) {
    std::uint8_t* row = bits.data() + r * stride;
    // Besides preparing the OR writes, this leaves the padding after the last pixel as zeros
    // whatever the buffer held.
    std::memset(row, 0, stride);
    pack_row(p, r, h.biBitCount, &nearest, row);
  }
  h.biSizeImage = static_cast<std::uint32_t>(stride * p.rows);
  return true;
}

}  // namespace rastelle::image
