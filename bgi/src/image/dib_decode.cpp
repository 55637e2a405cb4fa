#include "image/dib_decode.h"

#include <algorithm>
#include <array>

#include "image/dib_header.h"
#include "image/rle.h"

namespace rastelle::image {
namespace {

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
std::optional<std::array<raster::Pixel, 256>> lookup_table(std::span<const std::uint8_t> block,
                                                           const DibHeader& h) {
  std::array<raster::Pixel, 256> lut{};
  if (h.fields.biBitCount > 8) return lut;
  const std::uint64_t entries =
      std::min<std::uint64_t>(colour_count(h), std::uint64_t{1} << h.fields.biBitCount);
  const std::uint64_t table_end = h.header_size() + entries * h.entry_size();
  if (table_end > block.size()) return std::nullopt;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = block.data() + h.header_size() + i * h.entry_size();
    lut[i] = (raster::Pixel{e[2]} << 16) | (raster::Pixel{e[1]} << 8) | e[0];
  }
  return lut;
}

// Converts one packed row of width pixels.
void decode_row(const std::uint8_t* in, unsigned bit_count, int width,
                const std::array<raster::Pixel, 256>& lut, raster::Pixel* out) {
  switch (bit_count) {
    case 1:
      for (int x = 0; x < width; ++x)
        out[x] = lut[(in[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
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

std::optional<raster::Surface> decode_dib(std::span<const std::uint8_t> block) {
  const auto header = read_dib_header(block);
  if (!header || !readable_format(*header)) return std::nullopt;
  const BITMAPINFOHEADER& f = header->fields;
  const std::uint64_t rows = magnitude(f.biHeight);
  if (f.biWidth <= 0 || rows == 0 || rows > INT32_MAX) return std::nullopt;
  if (std::uint64_t(f.biWidth) * rows > raster::Surface::kMaxPixels) return std::nullopt;

  const auto lut = lookup_table(block, *header);
  if (!lut) return std::nullopt;
  const std::uint64_t offset = bits_offset(*header);
  if (offset > block.size()) return std::nullopt;
  const std::span<const std::uint8_t> bits = block.subspan(static_cast<std::size_t>(offset));

  const std::uint64_t stride = row_bytes(static_cast<std::uint64_t>(f.biWidth), f.biBitCount);
  const bool compressed = header->info_form && f.biCompression != BI_RGB;
  if (!compressed && stride * rows > bits.size()) return std::nullopt;

  raster::Surface surface;
  if (!surface.allocate(f.biWidth, static_cast<int>(rows))) return std::nullopt;
  if (compressed) {
    // The stream is biSizeImage bytes, or what the block holds if it says more or nothing.
    std::span<const std::uint8_t> stream = bits;
    if (f.biSizeImage != 0 && f.biSizeImage < stream.size()) stream = bits.first(f.biSizeImage);
    decode_rle(stream, f.biBitCount, *lut, surface);
    return surface;
  }
  const bool top_down = f.biHeight < 0;
  for (std::uint64_t r = 0; r < rows; ++r) {
    const int y = static_cast<int>(top_down ? r : rows - 1 - r);
    decode_row(bits.data() + r * stride, f.biBitCount, f.biWidth, *lut, surface.row(y));
  }
  return surface;
}

}  // namespace rastelle::image
