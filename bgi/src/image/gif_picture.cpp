// GIF files through giflib: the first frame on its logical screen, with its transparent colour,
// delivered row by row. Only what the first frame needs is read; later frames are never decoded.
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

// Delivers the first frame's rows on the canvas of the sink (its size already given, every row
// transparent until delivered). False when not one row could be read.
bool read_frame(GifFileType* gif, int transparent, int canvas_width, int canvas_height,
                RowSink& sink) {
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
  // The canvas row: transparent around the frame.
  std::vector<raster::Pixel> out(static_cast<std::size_t>(canvas_width), 0);
  const int columns = static_cast<int>(std::min<std::int64_t>(width, canvas_width - desc.Left));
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
      if (y >= canvas_height || !sink.wants(static_cast<int>(y))) continue;
      for (int x = 0; x < columns; ++x)
        out[static_cast<std::size_t>(desc.Left + x)] = lut[line[x]];
      sink.row(static_cast<int>(y), out.data());
    }
  }
  return true;
}

}  // namespace

bool looks_like_gif(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

bool decode_gif_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink) {
  if (!looks_like_gif(bytes)) return false;
  Source source{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, read_source, &error));
  if (!gif) return false;

  int transparent = -1;  // the transparent colour index of the first frame, if any
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;  // no frame at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return false;
      // The graphic control block of the first frame: flags, delay, transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : -1;
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return false;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) return false;
    break;
  }

  // The canvas is the logical screen, grown to hold the frame where the file says less.
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) return false;
  const std::int64_t width =
      std::max<std::int64_t>(gif->SWidth, std::int64_t{desc.Left} + desc.Width);
  const std::int64_t height =
      std::max<std::int64_t>(gif->SHeight, std::int64_t{desc.Top} + desc.Height);
  if (width * height > max_pixels || width * height > kMaxPicturePixels) return false;

  if (!sink.begin(static_cast<int>(width), static_cast<int>(height))) return false;
  return read_frame(gif.get(), transparent, static_cast<int>(width), static_cast<int>(height),
                    sink);
}

}  // namespace rastelle::image
