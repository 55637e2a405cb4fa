// Conversions between packed DIBs, bitmaps and palettes.
#include <dibutil.h>

#include <cassert>
#include <new>
#include <optional>
#include <utility>

#include "image/dib_decode.h"
#include "image/dib_encode.h"
#include "image/dib_header.h"
#include "image/handles.h"

namespace rastelle::image {
namespace {

// Bits per pixel and planes of every device: the screen and all bitmaps are 32-bit true colour.
constexpr unsigned kDeviceBitsPerPixel = 32;
constexpr unsigned kDevicePlanes = 1;

struct Format {
  std::uint16_t bit_count;
  std::uint32_t compression;
};

// The format that a (bit count, compression) request names. current_bits is the DIB's bit
// count, or 0 for a bitmap, for which bit count 0 with BI_RGB is refused.
std::optional<Format> requested_format(std::uint16_t bits, std::uint32_t compression,
                                       std::uint16_t current_bits) {
  switch (bits) {
    case 1:
      if (compression == BI_RGB) return Format{1, BI_RGB};
      break;
    case 4:
      if (compression == BI_RGB || compression == BI_RLE4) return Format{4, compression};
      break;
    case 8:
      if (compression == BI_RGB || compression == BI_RLE8) return Format{8, compression};
      break;
    case 24:
      if (compression == BI_RGB) return Format{24, BI_RGB};
      break;
    case 0:
      if (compression == BI_RLE4 && (current_bits == 0 || current_bits == 4))
        return Format{4, BI_RLE4};
      if (compression == BI_RLE8 && (current_bits == 0 || current_bits == 8))
        return Format{8, BI_RLE8};
      if (compression == BI_RGB && current_bits != 0) return Format{current_bits, BI_RGB};
      break;
  }
  return std::nullopt;
}

BITMAPINFOHEADER header_for(const raster::Surface& surface, Format format) {
  BITMAPINFOHEADER h{};
  h.biSize = kInfoHeaderSize;
  h.biWidth = surface.width();
  h.biHeight = surface.height();
  h.biPlanes = 1;
  h.biBitCount = format.bit_count;
  h.biCompression = format.compression;
  return h;
}

void store_header(HDIB dib, const BITMAPINFOHEADER& header) {
  BlockLock lock(dib);
  ByteWriter out(lock.bytes());
  write_info_header(out, header);
}

// A block sized for the surface in the header's format, the completed header written in.
HDIB alloc_room(BITMAPINFOHEADER header, const raster::Surface& surface,
                const RastellePalette* palette) {
  const auto image_size = encoded_image_size(surface, header, palette);
  if (!image_size) return nullptr;
  header.biSizeImage = *image_size;
  HDIB dib = allocate_block(std::uint64_t{kInfoHeaderSize} + palette_size(header) + *image_size);
  if (dib) store_header(dib, header);
  return dib;
}

// A new DIB of the surface in the format, its colour table from the palette (or the default).
HDIB encode_surface(const raster::Surface& surface, Format format, const RastellePalette* palette) {
  BITMAPINFOHEADER header = header_for(surface, format);
  BlockOwner dib(alloc_room(header, surface, palette));
  if (!dib.block) return nullptr;
  {
    BlockLock lock(dib.block);
    if (!encode_dib(surface, header, palette, lock.bytes().subspan(kInfoHeaderSize)))
      return nullptr;
  }
  store_header(dib.block, header);
  return dib.release();
}

// The same, answering null where memory for the colour table or the encoding runs short.
HDIB dib_of_surface(const raster::Surface& surface, Format format, const RastellePalette* palette) {
  try {
    return encode_surface(surface, format, palette);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace
}  // namespace rastelle::image

using namespace rastelle;
using namespace rastelle::image;

HPALETTE CreateDIBPalette(HDIB dib) {
  if (!dib) return nullptr;
  BlockLock lock(dib);
  const std::span<const std::uint8_t> bytes = lock.bytes();
  const auto header = read_dib_header(bytes);
  if (!header) return nullptr;
  const auto count = static_cast<std::uint16_t>(colour_count(*header));
  if (count == 0) return nullptr;
  const std::uint64_t table_end =
      header->header_size() + std::uint64_t{count} * header->entry_size();
  if (table_end > bytes.size()) return nullptr;
  std::vector<PALETTEENTRY> entries;
  try {
    entries.resize(count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = bytes.data() + header->header_size() + i * header->entry_size();
    entries[i] = PALETTEENTRY{e[2], e[1], e[0], 0};  // stored blue, green, red
  }
  return make_palette(std::move(entries));
}

HBITMAP DIBToBitmap(HDIB dib, HPALETTE /*palette: a true-colour screen shows every colour*/) {
  if (!dib) return nullptr;
  BlockLock lock(dib);
  auto surface = decode_dib(lock.bytes());
  if (!surface) return nullptr;
  return make_bitmap(std::move(*surface));
}

HDIB BitmapToDIB(HBITMAP bitmap, HPALETTE palette) {
  const raster::Surface* surface = bitmap_surface(bitmap);
  if (!surface || surface->width() == 0 || surface->height() == 0) return nullptr;
  // Planes x bits per pixel above 8 give a 24-bit DIB.
  static_assert(kDevicePlanes * kDeviceBitsPerPixel > 8);
  return dib_of_surface(*surface, Format{24, BI_RGB}, palette);
}

int PalEntriesOnDevice(HDC /*device: every device has the same depth*/) {
  const int colours = static_cast<int>(1u << ((kDeviceBitsPerPixel * kDevicePlanes) % 32));
  assert(colours != 0 && "nColors");
  return colours;
}

HPALETTE GetSystemPalette(void) {
  // A true-colour screen has no hardware palette: its entries read as black.
  const auto count = static_cast<std::size_t>(PalEntriesOnDevice(nullptr));
  try {
    return make_palette(std::vector<PALETTEENTRY>(count, PALETTEENTRY{0, 0, 0, 0}));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HDIB AllocRoomForDIB(BITMAPINFOHEADER header, HBITMAP bitmap) {
  const raster::Surface* surface = bitmap_surface(bitmap);
  if (!surface) return nullptr;
  try {
    return alloc_room(header, *surface, nullptr);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HDIB ChangeDIBFormat(HDIB dib, uint16_t bit_count, uint32_t compression) {
  if (!dib) return nullptr;
  std::optional<DibHeader> header;
  {
    BlockLock lock(dib);
    header = read_dib_header(lock.bytes());
  }
  if (!header) return nullptr;
  const auto format = requested_format(bit_count, compression, header->fields.biBitCount);
  if (!format) return nullptr;
  // The new colour table comes from the old one: a DIB without one cannot be converted.
  HPALETTE palette = CreateDIBPalette(dib);
  if (!palette) return nullptr;
  HBITMAP bitmap = DIBToBitmap(dib, palette);
  HDIB result = bitmap ? dib_of_surface(bitmap->surface, *format, palette) : nullptr;
  DeleteDDB(bitmap);
  DeletePalette(palette);
  return result;
}

HDIB ChangeBitmapFormat(HBITMAP bitmap, uint16_t bit_count, uint32_t compression,
                        HPALETTE palette) {
  const raster::Surface* surface = bitmap_surface(bitmap);
  if (!surface) return nullptr;
  const auto format = requested_format(bit_count, compression, 0);
  if (!format) return nullptr;
  return dib_of_surface(*surface, *format, palette);
}
