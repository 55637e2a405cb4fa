/*
 * Converts DIB headers between packed bytes and BITMAPINFOHEADER, and works out how large the
 * colour table is. Both header forms end up in one DibHeader, whose info_form flag decides later
 * how many bytes the header and each table entry take. The colour count feeds the palette size,
 * which bits_offset in turn relies on.
 */
#include "image/dib_header.h"

namespace rastelle::image {

BITMAPINFOHEADER read_info_header(ByteReader& in) {
  BITMAPINFOHEADER h{};
  h.biSize = in.u32();
  h.biWidth = in.i32();
  h.biHeight = in.i32();
  h.biPlanes = in.u16();
  h.biBitCount = in.u16();
  h.biCompression = in.u32();
  h.biSizeImage = in.u32();
  h.biXPelsPerMeter = in.i32();
  h.biYPelsPerMeter = in.i32();
  h.biClrUsed = in.u32();
  h.biClrImportant = in.u32();
  return h;
}

// The order of fields is the byte layout and must match read_info_header; together they fill 40
// bytes.
void write_info_header(ByteWriter& out, const BITMAPINFOHEADER& h) {
  out.u32(h.biSize);
  out.i32(h.biWidth);
  out.i32(h.biHeight);
  out.u16(h.biPlanes);
  out.u16(h.biBitCount);
  out.u32(h.biCompression);
  out.u32(h.biSizeImage);
  out.i32(h.biXPelsPerMeter);
  out.i32(h.biYPelsPerMeter);
  out.u32(h.biClrUsed);
  out.u32(h.biClrImportant);
}

std::optional<DibHeader> read_dib_header(std::span<const std::uint8_t> bytes) {
  ByteReader probe(bytes);
  const std::uint32_t first_word = probe.u32();
  if (!probe.ok()) return std::nullopt;
  DibHeader header;
  // A second reader starts again at byte 0, because the size word is also the header's first
  // field.
  ByteReader in(bytes);
  if (first_word == kInfoHeaderSize) {
    header.fields = read_info_header(in);
  } else {
    header.info_form = false;
    header.fields.biSize = in.u32();      // bcSize
    header.fields.biWidth = in.u16();     // bcWidth
    header.fields.biHeight = in.u16();    // bcHeight
    header.fields.biPlanes = in.u16();    // bcPlanes
    header.fields.biBitCount = in.u16();  // bcBitCount
  }
  if (!in.ok()) return std::nullopt;
  return header;
}

std::uint32_t default_colour_count(std::uint32_t bit_count) {
  switch (bit_count) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

std::uint32_t colour_count(const DibHeader& header) {
  // A stated count wins over the default: 8 bits with biClrUsed 16 gives 16, not 256.
  if (header.info_form && header.fields.biClrUsed != 0) return header.fields.biClrUsed;
  return default_colour_count(header.fields.biBitCount);
}

std::uint16_t palette_size(const DibHeader& header) {
  // 256 colours take 1024 bytes in the info form and 768 in the core form; 16384 four-byte entries
  // wrap to 0.
  return static_cast<std::uint16_t>(colour_count(header) * header.entry_size());
}

}  // namespace rastelle::image
