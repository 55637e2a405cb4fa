// The image block that getimage fills and putimage draws: a 32-byte header, then the pixel rows.
//
//   offset size field
//    0     4   bmType        0
//    4     4   bmWidth       width in pixels
//    8     4   bmHeight      height in pixels
//   12     4   bmWidthBytes  bytes per row: 4 x width (pages hold 32-bit pixels)
//   16     2   bmPlanes      1
//   18     2   bmBitsPixel   32
//   20     4   (padding)     0
//   24     8   bmBits        address of byte 32 of the same block, when getimage filled it
//   32     ... pixel rows, top row first, each pixel blue, green, red, tag (the page's
//              pixels as they are: the tag names the palette entry that drew the pixel, plus
//              one, or is 0; putimage with COPY_PUT puts it back)
//
// All integers little-endian. putimage takes the rows from the block's own byte 32, so a block
// that was copied or moved elsewhere still draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace rastelle::image {

inline constexpr std::size_t kBlockHeaderSize = 32;
inline constexpr std::uint16_t kBlockBitsPerPixel = 32;

// Width and height of the block for a rectangle given by two corners in any order:
// |right - left| + 1 by |bottom - top| + 1.
struct BlockSize {
  std::int64_t width;
  std::int64_t height;
};
BlockSize block_size(int left, int top, int right, int bottom);

// Bytes of a block of that size (header and rows), or nothing when it cannot be described by the
// header's 32-bit fields or the 32-bit result of imagesize.
std::optional<std::uint32_t> block_bytes(BlockSize size);

// What putimage needs of a header, or nothing for a header whose width, height or row size is
// impossible (not positive, or rows too short for the width or not made of whole pixels).
struct BlockLayout {
  int width;
  int height;
  std::ptrdiff_t stride_pixels;
};
std::optional<BlockLayout> read_block_header(const void* block);
void write_block_header(void* block, int width, int height);

}  // namespace rastelle::image
