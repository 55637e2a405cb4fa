/*
 * Turns DIB pixels, plain or run-length encoded, into raster pixels and hands them to a RowSink. A
 * packed block is checked and cut into DibParts, which are then decoded through a sink over a
 * fresh surface. Size, colour table and uncompressed bit length are all checked before the sink is
 * started, so the row loop reads without further bounds checks. The format itself is checked only
 * on the packed-block path; callers that bring their own parts must have done that already.
 */
#include "image/dib_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "image/rle.h"
#include "image/surface_sink.h"

namespace rastelle::image {
namespace {

// Core-form headers carry no compression, so the bit count alone decides. The RLE formats need a
// positive height because they are stored bottom-up. Mask compressions fall to the default and are
// refused.
bool readable_format(const DibHeader& h) {
  const BITMAPINFOHEADER& f = h.fields;
  if (!h.info_form) {
    return f.biBitCount == 1 || f.biBitCount == 4 || f.biBitCount == 8 || f.biBitCount == 24;
  }
  switch (f.biCompression) {
    case BI_RGB:
      return f.biBitCount == 1 || f.biBitCount == 4 || f.biBitCount == 8 || f.biBitCount == 16 ||
             f.biBitCount == 24 || f.biBitCount == 32;
    case BI_RLE8:
      return f.biBitCount == 8 && f.biHeight > 0;
    case BI_RLE4:
      return f.biBitCount == 4 && f.biHeight > 0;
    default:
      return false;
  }
}

// Pixels of the colour indexes 0-255: the table's colours, black past its end.
std::optional<std::array<raster::Pixel, 256>> lookup_table(const DibParts& parts) {
  std::array<raster::Pixel, 256> lut{};
  const DibHeader& h = parts.header;
  if (h.fields.biBitCount > 8) return lut;
  // The count is capped at what the bit count can index: a 4-bit header claiming 200 colours reads
  // 16 entries. This also keeps i inside the 256 slots of lut.
  const std::uint64_t entries =
      std::min<std::uint64_t>(colour_count(h), std::uint64_t{1} << h.fields.biBitCount);
  if (entries * h.entry_size() > parts.colour_table.size()) return std::nullopt;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = parts.colour_table.data() + i * h.entry_size();
    lut[i] = (raster::Pixel{e[2]} << 16) | (raster::Pixel{e[1]} << 8) | e[0];
  }
  return lut;
}

// One channel of a masked pixel: where its bits lie and how they widen to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // the largest value of the channel's bits; 0 for no channel

  explicit Channel(std::uint32_t m) : mask(m) {
    // An absent channel must stop here: countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (m == 0) return;
    shift = std::countr_zero(m);
    // For the mask 0x07E0, shift is 5 and max is 63.
    max = m >> shift;
  }
  std::uint32_t level(std::uint32_t v) const {
    if (max == 0) return 0;
    // Scales to 0-255, rounding to nearest: level 16 of a 5-bit channel gives (4080 + 15) / 31 =
    // 132. The product is 64-bit because a wide mask times 255 overflows 32 bits.
    return static_cast<std::uint32_t>((std::uint64_t{(v & mask) >> shift} * 255 + max / 2) / max);
  }
};

struct Masks {
  Channel red, green, blue, alpha;
};

// Converts one packed row of width pixels.
void decode_row(const std::uint8_t* in, unsigned bit_count, int width,
                const std::array<raster::Pixel, 256>& lut, const Masks* masks, raster::Pixel* out) {
  if (masks != nullptr) {
    const Masks& m = *masks;
    const int step = bit_count / 8;
    for (int x = 0; x < width; ++x, in += step) {
      std::uint32_t v = in[0] | (in[1] << 8);
      if (step == 4) v |= (std::uint32_t{in[2]} << 16) | (std::uint32_t{in[3]} << 24);
      out[x] = (m.alpha.level(v) << 24) | (m.red.level(v) << 16) | (m.green.level(v) << 8) |
               m.blue.level(v);
    }
    return;
  }
  switch (bit_count) {
    case 1:
      // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right by 5.
      for (int x = 0; x < width; ++x)
        out[x] = lut[(in[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      // Even columns take the high four bits, odd columns the low four.
      for (int x = 0; x < width; ++x)
        out[x] = lut[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
      break;
    case 8:
      for (int x = 0; x < width; ++x)
        out[x] = lut[in[x]];
      break;
    case 16:
      for (int x = 0; x < width; ++x, in += 2) {
        // 5-5-5: each 5-bit level widened to 8 bits by repeating its top bits.
        const unsigned v = in[0] | (in[1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        out[x] = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | (b << 3) | (b >> 2);
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x, in += 3)
        out[x] = (raster::Pixel{in[2]} << 16) | (raster::Pixel{in[1]} << 8) | in[0];
      break;
    case 32:
      for (int x = 0; x < width; ++x, in += 4)
        out[x] = (raster::Pixel{in[2]} << 16) | (raster::Pixel{in[1]} << 8) | in[0];
      break;
  }
}

}  // namespace

bool decode_dib_rows(const DibParts& parts, std::int64_t max_pixels, RowSink& sink) {
  const DibHeader& header = parts.header;
  const BITMAPINFOHEADER& f = header.fields;
  const std::uint64_t rows = magnitude(f.biHeight);
  // Rejecting rows above INT32_MAX catches a height of INT32_MIN, whose magnitude is 2^31, and
  // makes the later narrowing to int exact.
  if (f.biWidth <= 0 || rows == 0 || rows > INT32_MAX) return false;
  const std::uint64_t area = std::uint64_t(f.biWidth) * rows;
  if (area > raster::Surface::kMaxPixels || area > static_cast<std::uint64_t>(max_pixels))
    return false;

  const auto lut = lookup_table(parts);
  if (!lut) return false;
  const std::span<const std::uint8_t> bits = parts.bits;
  const std::uint64_t stride = row_bytes(static_cast<std::uint64_t>(f.biWidth), f.biBitCount);
  const bool rle = header.info_form && (f.biCompression == BI_RLE8 || f.biCompression == BI_RLE4);
  // Rows are padded to 4 bytes, so 5 pixels at 24 bits take 16 bytes, not 15. RLE data has no
  // fixed stride and is exempt.
  if (!rle && stride * rows > bits.size()) return false;

  const bool masked = parts.masks != std::array<std::uint32_t, 4>{};
  const Masks masks{Channel(parts.masks[0]), Channel(parts.masks[1]), Channel(parts.masks[2]),
                    Channel(parts.masks[3])};

  const int height = static_cast<int>(rows);
  if (!sink.begin(f.biWidth, height)) return false;
  if (rle) {
    // The stream is biSizeImage bytes, or what the block holds if it says more or nothing.
    std::span<const std::uint8_t> stream = bits;
    if (f.biSizeImage != 0 && f.biSizeImage < stream.size()) stream = bits.first(f.biSizeImage);
    decode_rle_rows(stream, f.biBitCount, *lut, f.biWidth, height, sink);
    return true;
  }
  // One buffer serves every row, so a sink must finish with or copy a row before returning.
  std::vector<raster::Pixel> row(static_cast<std::size_t>(f.biWidth));
  const bool top_down = f.biHeight < 0;
  for (std::uint64_t r = 0; r < rows; ++r) {
    // Bottom-up data stores the last row first: with 3 rows, stored row 0 is y = 2.
    const int y = static_cast<int>(top_down ? r : rows - 1 - r);
    if (!sink.wants(y)) continue;
    decode_row(bits.data() + r * stride, f.biBitCount, f.biWidth, *lut, masked ? &masks : nullptr,
               row.data());
    sink.row(y, row.data());
  }
  return true;
}

std::optional<raster::Surface> decode_dib_parts(const DibParts& parts, std::int64_t max_pixels) {
  raster::Surface surface;
  SurfaceSink sink(surface);
  if (!decode_dib_rows(parts, max_pixels, sink)) return std::nullopt;
  return surface;
}

std::optional<raster::Surface> decode_dib(std::span<const std::uint8_t> block) {
  const auto header = read_dib_header(block);
  if (!header || !readable_format(*header)) return std::nullopt;
  const std::uint64_t offset = bits_offset(*header);
  if (offset > block.size()) return std::nullopt;
  DibParts parts;
  parts.header = *header;
  // The table span runs to the block's end, overlapping the bits; lookup_table limits how much of
  // it is read. The offset check above guarantees that the header fits too.
  parts.colour_table = block.subspan(header->header_size());
  parts.bits = block.subspan(static_cast<std::size_t>(offset));
  return decode_dib_parts(parts);
}

}  // namespace rastelle::image
