// BMP files as pictures: every header form that real files carry (core, info, and the longer
// forms with masks, colour space and profile), bit fields at 16 and 32 bits, top-down rows and
// the run-length encodings. The pixels are decoded, row by row, by the DIB code that DIBToBitmap
// uses.
#include <algorithm>

#include "image/bmp_file_header.h"
#include "image/dib_decode.h"
#include "image/dib_header.h"
#include "image/picture.h"
#include "image/row_filters.h"

namespace rastelle::image {
namespace {

// The 52-byte form adds the red, green and blue masks to the info form, the 56-byte form the
// alpha mask too; the 108-byte (V4) and 124-byte (V5) forms start with the 56-byte one.
constexpr std::uint32_t kRgbMasksHeaderSize = 52;
constexpr std::uint32_t kAlphaMaskHeaderSize = 56;
constexpr std::uint32_t kLargestHeaderSize = 124;

bool readable_format(const DibHeader& h) {
  const BITMAPINFOHEADER& f = h.fields;
  const unsigned bits = f.biBitCount;
  if (!h.info_form) return bits == 1 || bits == 4 || bits == 8 || bits == 24;
  switch (f.biCompression) {
    case BI_RGB:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8:  // run-length pictures are stored bottom-up only
      return bits == 8 && f.biHeight > 0;
    case BI_RLE4:
      return bits == 4 && f.biHeight > 0;
    case kBiBitfields:
    case kBiAlphaBitfields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

}  // namespace

bool looks_like_bmp(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool decode_bmp_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink) {
  if (!looks_like_bmp(bytes) || bytes.size() < kFileHeaderSize + 4) return false;
  ByteReader file_in(bytes);
  const BmpFileHeader file_header = read_file_header(file_in);
  const std::span<const std::uint8_t> dib = bytes.subspan(kFileHeaderSize);

  ByteReader size_in(dib);
  const std::uint32_t header_size = size_in.u32();
  DibParts parts;
  if (header_size == kCoreHeaderSize) {
    const auto header = read_dib_header(dib);
    if (!header) return false;
    parts.header = *header;
  } else {
    if (header_size < kInfoHeaderSize || header_size > kLargestHeaderSize ||
        header_size > dib.size())
      return false;
    ByteReader in(dib);
    parts.header.fields = read_info_header(in);
    parts.header.fields.biSize = kInfoHeaderSize;
  }
  if (!readable_format(parts.header)) return false;
  BITMAPINFOHEADER& f = parts.header.fields;

  // Masks: inside the longer headers, or right after the info form.
  std::uint64_t table_offset = header_size;
  const bool bitfields = parts.header.info_form &&
                         (f.biCompression == kBiBitfields || f.biCompression == kBiAlphaBitfields);
  if (bitfields) {
    std::uint64_t mask_offset = kInfoHeaderSize;
    std::uint32_t mask_count = f.biCompression == kBiAlphaBitfields ? 4 : 3;
    if (header_size >= kRgbMasksHeaderSize) {
      mask_count = header_size >= kAlphaMaskHeaderSize ? 4 : 3;
    } else {
      table_offset += std::uint64_t{mask_count} * 4;
    }
    ByteReader in(dib.size() >= mask_offset ? dib.subspan(mask_offset) : dib.subspan(0, 0));
    for (std::uint32_t i = 0; i < mask_count; ++i)
      parts.masks[i] = in.u32();
    if (!in.ok()) return false;
    // Channels that share bits, or no colour at all, mean the file is damaged.
    const auto& m = parts.masks;
    if ((m[0] | m[1] | m[2]) == 0 || (m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2]) ||
        (m[3] & (m[0] | m[1] | m[2])))
      return false;
    if (f.biBitCount == 16 && ((m[0] | m[1] | m[2] | m[3]) >> 16) != 0) return false;
  } else if (parts.header.info_form && f.biBitCount == 32 && header_size >= kAlphaMaskHeaderSize) {
    // A long header may name an alpha channel for plain 32-bit pixels too.
    ByteReader in(dib.subspan(kInfoHeaderSize + 12));
    const std::uint32_t alpha = in.u32();
    if (in.ok() && alpha == 0xFF000000u) parts.masks = {0x00FF0000u, 0x0000FF00u, 0xFFu, alpha};
  }
  if (table_offset > dib.size()) return false;
  parts.colour_table = dib.subspan(static_cast<std::size_t>(table_offset));

  // The bits lie at bfOffBits when it is given, else right after the colour table.
  std::uint64_t bits_at;
  if (file_header.bits_offset != 0) {
    bits_at = file_header.bits_offset;
  } else {
    const std::uint64_t entries =
        f.biBitCount <= 8
            ? std::min<std::uint64_t>(colour_count(parts.header), std::uint64_t{1} << f.biBitCount)
            : 0;
    bits_at = kFileHeaderSize + table_offset + entries * parts.header.entry_size();
  }
  if (bits_at > bytes.size()) return false;
  parts.bits = bytes.subspan(static_cast<std::size_t>(bits_at));

  // Many writers name an alpha channel and leave it all zero: such pictures are opaque.
  bool alpha_used = false;
  if (parts.masks[3] != 0) {
    AlphaSearch search;
    if (!decode_dib_rows(parts, max_pixels, search)) return false;
    alpha_used = search.found();
  }
  if (alpha_used) return decode_dib_rows(parts, max_pixels, sink);
  OpaqueRows opaque(sink);
  return decode_dib_rows(parts, max_pixels, opaque);
}

}  // namespace rastelle::image
