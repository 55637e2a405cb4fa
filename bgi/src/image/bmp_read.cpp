// Reading a BMP file into a packed DIB. The file is untrusted: every size it states is checked
// against what the file holds before anything is allocated.
#include <dibutil.h>

#include <array>

#include "image/bmp_file_header.h"
#include "image/dib_file.h"
#include "image/dib_header.h"
#include "image/handles.h"

namespace rastelle::image {
namespace {

bool readable_format(const BITMAPINFOHEADER& h) {
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  if (h.biWidth < 0) return false;
  switch (h.biCompression) {
    case BI_RGB:
      return true;
    case BI_RLE8:  // compressed pictures are stored bottom-up only
      return h.biBitCount == 8 && h.biHeight >= 0;
    case BI_RLE4:
      return h.biBitCount == 4 && h.biHeight >= 0;
    default:
      return false;
  }
}

// Colour-table entries in the file: biClrUsed, or 2, 16 or 256 when it is 0 at 1, 4 or 8 bits
// (none at deeper bit counts). Null for more than the bit count can use: 2^bits, or 256 for
// the true-colour formats, whose table is optional.
std::optional<std::uint32_t> file_colour_count(const BITMAPINFOHEADER& h) {
  const std::uint32_t limit = h.biBitCount <= 8 ? 1u << h.biBitCount : 256u;
  const std::uint32_t count = h.biClrUsed != 0 ? h.biClrUsed : default_colour_count(h.biBitCount);
  if (count > limit) return std::nullopt;
  return count;
}

}  // namespace
}  // namespace rastelle::image

using namespace rastelle::image;

HDIB ReadDIBFile(HDIBFILE file) {
  if (!file) return nullptr;
  const auto size = file_size(file);
  if (!size) return nullptr;
  const std::uint64_t start = file->position;

  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> head{};
  if (!read_exact(file, head.data(), head.size())) return nullptr;
  ByteReader in(head);
  const BmpFileHeader file_header = read_file_header(in);
  BITMAPINFOHEADER info = read_info_header(in);
  if (file_header.type != kBmpSignature) return nullptr;
  // The core form (12 bytes) and other short headers are refused; longer info headers (52, 56,
  // 108, 124 bytes) start with the 40-byte form, which is all that is kept.
  if (info.biSize < kInfoHeaderSize || !readable_format(info)) return nullptr;
  const auto colours = file_colour_count(info);
  if (!colours) return nullptr;
  info.biClrUsed = *colours;

  // The colour table follows the whole header; the bits lie at bfOffBits when it is given.
  const std::uint64_t table_offset = start + kFileHeaderSize + std::uint64_t{info.biSize};
  const std::uint64_t table_bytes = std::uint64_t{*colours} * 4;
  const std::uint64_t bits_offset =
      file_header.bits_offset != 0 ? start + file_header.bits_offset : table_offset + table_bytes;
  const std::uint64_t needed_bits = image_bytes(static_cast<std::uint64_t>(info.biWidth),
                                                info.biBitCount, magnitude(info.biHeight));
  if (info.biSizeImage == 0) {
    if (needed_bits > *size || needed_bits > UINT32_MAX) return nullptr;
    info.biSizeImage = static_cast<std::uint32_t>(needed_bits);
  } else if (info.biCompression == BI_RGB && info.biSizeImage < needed_bits) {
    return nullptr;  // a stated size too small for the rows
  }
  if (table_offset + table_bytes > *size || bits_offset > *size ||
      *size - bits_offset < info.biSizeImage)
    return nullptr;  // a truncated file, or sizes and offsets that lie

  info.biSize = kInfoHeaderSize;
  BlockOwner dib(allocate_block(kInfoHeaderSize + table_bytes + info.biSizeImage));
  if (!dib.block) return nullptr;
  {
    BlockLock lock(dib.block);
    const std::span<std::uint8_t> bytes = lock.bytes();
    ByteWriter out(bytes);
    write_info_header(out, info);
    seek_to(file, table_offset);
    if (!read_exact(file, bytes.data() + kInfoHeaderSize, table_bytes)) return nullptr;
    seek_to(file, bits_offset);
    if (!read_exact(file, bytes.data() + kInfoHeaderSize + table_bytes, info.biSizeImage))
      return nullptr;
  }
  return dib.release();
}
