// Making a blank DIB and measuring a locked one.
#include <dibutil.h>

#include "image/dib_header.h"
#include "image/handles.h"

namespace rastelle::image {
namespace {

// The header of a locked DIB whose size is not known: only the bytes of its form are read.
std::optional<DibHeader> header_at(const void* dib) {
  if (!dib) return std::nullopt;
  return read_dib_header({static_cast<const std::uint8_t*>(dib), kInfoHeaderSize});
}

std::uint16_t supported_bit_count(std::uint16_t asked) {
  if (asked <= 1) return 1;
  if (asked <= 4) return 4;
  if (asked <= 8) return 8;
  if (asked <= 24) return 24;
  return 4;  // deeper requests fall back to 4 bits, as the interface always did
}

}  // namespace
}  // namespace rastelle::image

using namespace rastelle::image;

HDIB CreateDIB(uint32_t width, uint32_t height, uint16_t bit_count) {
  // Sizes are computed in 64 bits: a request whose bits would not fit is refused rather than
  // given a block smaller than its header describes.
  if (width > INT32_MAX || height > INT32_MAX) return nullptr;
  const std::uint16_t bits = supported_bit_count(bit_count);
  const std::uint64_t table = std::uint64_t{default_colour_count(bits)} * 4;
  const std::uint64_t bits_size = image_bytes(width, bits, height);
  if (bits_size > kMaxBlockSize) return nullptr;
  const std::uint64_t size = kInfoHeaderSize + table + bits_size;
  HDIB dib = allocate_block(size);
  if (!dib) return nullptr;
  BITMAPINFOHEADER header{};
  header.biSize = kInfoHeaderSize;
  header.biWidth = static_cast<std::int32_t>(width);
  header.biHeight = static_cast<std::int32_t>(height);
  header.biPlanes = 1;
  header.biBitCount = bits;
  BlockLock lock(dib);
  ByteWriter out(lock.bytes());
  write_info_header(out, header);
  return dib;
}

void* FindDIBBits(const void* dib) {
  const auto header = header_at(dib);
  if (!header) return nullptr;
  return const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(dib)) + bits_offset(*header);
}

int32_t DIBWidth(const void* dib) {
  const auto header = header_at(dib);
  return header ? header->fields.biWidth : 0;
}

int32_t DIBHeight(const void* dib) {
  const auto header = header_at(dib);
  return header ? header->fields.biHeight : 0;
}

uint16_t PaletteSize(const void* dib) {
  const auto header = header_at(dib);
  return header ? palette_size(*header) : 0;
}

uint16_t DIBNumColors(const void* dib) {
  const auto header = header_at(dib);
  return header ? static_cast<std::uint16_t>(colour_count(*header)) : 0;
}
