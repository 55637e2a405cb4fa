/*
 * Works out how large an image block is, and writes and reads its header. The integer fields are
 * handled one byte at a time, so a block may start at any address. block_size feeds block_bytes,
 * which decides whether such a block can exist; write_block_header does no checking itself, so its
 * caller must ask block_bytes first. read_block_header does check what it finds, and turns row
 * bytes into a stride in pixels.
 */
#include "image/image_block.h"

#include <cstdlib>
#include <cstring>

namespace rastelle::image {
namespace {

std::int32_t load_i32(const unsigned char* p) {
  std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                    std::uint32_t{p[3]} << 24;
  return static_cast<std::int32_t>(v);
}

void store_u32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void store_u16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

BlockSize block_size(int left, int top, int right, int bottom) {
  // Both corners belong to the block, so 10 to 13 and 13 to 10 each give 4. Widening before the
  // subtraction keeps far-apart corners from overflowing an int.
  return BlockSize{std::llabs(std::int64_t{right} - left) + 1,
                   std::llabs(std::int64_t{bottom} - top) + 1};
}

std::optional<std::uint32_t> block_bytes(BlockSize size) {
  // The header keeps width, height and row bytes in signed 32-bit fields.
  if (size.width > INT32_MAX / 4 || size.height > INT32_MAX) return std::nullopt;
  // The limits above keep this product below 2^62, so it cannot wrap before the 32-bit check.
  const std::uint64_t bytes =
      kBlockHeaderSize + static_cast<std::uint64_t>(size.width) * 4 * size.height;
  if (bytes > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(bytes);
}

std::optional<BlockLayout> read_block_header(const void* block) {
  const auto* p = static_cast<const unsigned char*>(block);
  const std::int32_t width = load_i32(p + 4);         // bmWidth
  const std::int32_t height = load_i32(p + 8);        // bmHeight
  const std::int32_t width_bytes = load_i32(p + 12);  // bmWidthBytes
  if (width <= 0 || height <= 0 || width_bytes <= 0) return std::nullopt;
  // Rows may be longer than the width needs: width 3 with 16 row bytes gives a stride of 4, while
  // 14 or 8 is refused.
  if (width_bytes % 4 != 0 || width_bytes / 4 < width) return std::nullopt;
  return BlockLayout{width, height, width_bytes / 4};
}

void write_block_header(void* block, int width, int height) {
  auto* p = static_cast<unsigned char*>(block);
  std::memset(p, 0, kBlockHeaderSize);
  store_u32(p + 4, static_cast<std::uint32_t>(width));       // bmWidth
  store_u32(p + 8, static_cast<std::uint32_t>(height));      // bmHeight
  store_u32(p + 12, static_cast<std::uint32_t>(width) * 4);  // bmWidthBytes
  store_u16(p + 16, 1);                                      // bmPlanes
  store_u16(p + 18, kBlockBitsPerPixel);                     // bmBitsPixel
  const auto rows = reinterpret_cast<std::uintptr_t>(p + kBlockHeaderSize);
  // Copied bytewise because the block, and so this field, may be unaligned for a pointer.
  std::memcpy(p + 24, &rows, sizeof rows);  // bmBits: the block's own rows
}

}  // namespace rastelle::image
