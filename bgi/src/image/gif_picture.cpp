// GIF files through giflib: the first frame on its logical screen, with its transparent colour.
// Only what the first frame needs is read; later frames are never decoded.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "image/picture.h"

namespace rastelle::image {
namespace {

struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int read_source(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<Source*>(gif->UserData);
  if (wanted <= 0) return 0;
  const std::size_t left = source->bytes.size() - source->position;
  const std::size_t n = std::min(static_cast<std::size_t>(wanted), left);
  std::memcpy(out, source->bytes.data() + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Reads the first frame's rows into picture (its canvas already allocated, all transparent).
// False when not one row could be read.
bool read_frame(GifFileType* gif, int transparent, Picture& picture) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  std::array<raster::Pixel, 256> lut{};
  for (int i = 0; i < 256; ++i) {
    // A frame without colour map shows grey levels; colours past the map's end are black.
    if (map == nullptr) {
      const raster::Pixel v = static_cast<raster::Pixel>(i);
      lut[i] = 0xFF000000u | (v << 16) | (v << 8) | v;
    } else if (i < map->ColorCount && map->Colors != nullptr) {
      const GifColorType& c = map->Colors[i];
      lut[i] = 0xFF000000u | (raster::Pixel{c.Red} << 16) | (raster::Pixel{c.Green} << 8) | c.Blue;
    } else {
      lut[i] = 0xFF000000u;
    }
  }
  if (transparent >= 0) lut[transparent] = 0;

  const int width = desc.Width, height = desc.Height;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  // Interlaced frames come in four passes: every 8th row from 0, every 8th from 4, every 4th
  // from 2, every 2nd from 1.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  int rows_read = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kStart[pass] : 0;
    const int step = desc.Interlace ? kStep[pass] : 1;
    for (int row = start; row < height; row += step) {
      if (DGifGetLine(gif, line.data(), width) != GIF_OK) return rows_read > 0;
      ++rows_read;
      const std::int64_t y = std::int64_t{desc.Top} + row;
      if (y >= picture.pixels.height()) continue;
      raster::Pixel* out = picture.pixels.row(static_cast<int>(y));
      const int columns = std::min<std::int64_t>(width, picture.pixels.width() - desc.Left);
      for (int x = 0; x < columns; ++x)
        out[desc.Left + x] = lut[line[x]];
    }
  }
  return true;
}

}  // namespace

bool looks_like_gif(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

std::optional<Picture> decode_gif_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels) {
  if (!looks_like_gif(bytes)) return std::nullopt;
  Source source{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, read_source, &error));
  if (!gif) return std::nullopt;

  int transparent = -1;  // the transparent colour index of the first frame, if any
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return std::nullopt;
    if (type == TERMINATE_RECORD_TYPE) return std::nullopt;  // no frame at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return std::nullopt;
      // The graphic control block of the first frame: flags, delay, transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : -1;
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return std::nullopt;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return std::nullopt;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) return std::nullopt;
    break;
  }

  // The canvas is the logical screen, grown to hold the frame where the file says less.
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) return std::nullopt;
  const std::int64_t width =
      std::max<std::int64_t>(gif->SWidth, std::int64_t{desc.Left} + desc.Width);
  const std::int64_t height =
      std::max<std::int64_t>(gif->SHeight, std::int64_t{desc.Top} + desc.Height);
  if (width * height > max_pixels || width * height > kMaxPicturePixels) return std::nullopt;

  Picture picture;
  picture.has_alpha = true;
  if (!picture.pixels.allocate(static_cast<int>(width), static_cast<int>(height)))
    return std::nullopt;
  if (!read_frame(gif.get(), transparent, picture)) return std::nullopt;
  settle_alpha(picture);
  return picture;
}

}  // namespace rastelle::image
