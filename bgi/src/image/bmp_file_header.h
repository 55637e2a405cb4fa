// The 14-byte file header in front of a packed DIB in a BMP file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "image/byte_io.h"

namespace rastelle::image {

inline constexpr std::uint32_t kFileHeaderSize = 14;
inline constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"

struct BmpFileHeader {
  std::uint16_t type = kBmpSignature;
  std::uint32_t size = 0;  // bytes of the whole file
  std::uint16_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  std::uint32_t bits_offset = 0;  // file offset of the pixel bits
};

inline BmpFileHeader read_file_header(ByteReader& in) {
  BmpFileHeader h;
  h.type = in.u16();         // bfType
  h.size = in.u32();         // bfSize
  h.reserved1 = in.u16();    // bfReserved1
  h.reserved2 = in.u16();    // bfReserved2
  h.bits_offset = in.u32();  // bfOffBits
  return h;
}

inline void write_file_header(ByteWriter& out, const BmpFileHeader& h) {
  out.u16(h.type);         // bfType
  out.u32(h.size);         // bfSize
  out.u16(h.reserved1);    // bfReserved1
  out.u16(h.reserved2);    // bfReserved2
  out.u32(h.bits_offset);  // bfOffBits
}

// What SaveDIB writes for a DIB: the file header, then the first dib_size bytes of the DIB.
struct BmpLayout {
  std::array<std::uint8_t, kFileHeaderSize> file_header{};
  std::uint32_t dib_size = 0;
};

// Measures the DIB held in block for writing and, for BI_RGB DIBs, stores the image size into
// its biSizeImage. Null, with the block untouched, unless the header is the 40-byte info form
// with a width of 0 or more and the DIB's size fits in the block.
std::optional<BmpLayout> prepare_bmp(std::span<std::uint8_t> block);

}  // namespace rastelle::image
