// A decoded picture file: the decoders deliver it row by row to a sink (which may stretch each
// row straight into a page, so that a picture costs what the part of it drawn costs), or whole,
// at its natural size with its transparency.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/raster/surface.h"

namespace rastelle::image {

// Pixels are 0xAARRGGBB words. The top byte is the pixel's opacity (0 transparent, 255 opaque)
// when has_alpha is set; when it is not, every pixel is opaque.
struct Picture {
  raster::Surface pixels;
  bool has_alpha = false;
};

// The largest picture a decoder makes, in pixels: 2^28 (1 GiB of pixels). Larger pictures are
// refused before anything of their size is allocated.
inline constexpr std::int64_t kMaxPicturePixels = raster::Surface::kMaxPixels;

// Where a decoder puts a picture's rows. begin comes first, with the picture's size; a decoder
// that gives up on one part of a file and tries another (an icon's next entry) calls it again,
// and the rows before are forgotten. Rows then come in any order, each at most once; a row that
// never comes is transparent. Pixels are 0xAARRGGBB, the top byte the opacity.
class RowSink {
 public:
  // False when nothing of such a picture is wanted (or there is no memory for it): the decoder
  // then stops.
  virtual bool begin(int width, int height) = 0;
  // Whether row y (0 the top) is used; a decoder may skip the work of rows that are not.
  virtual bool wants(int y) const = 0;
  // Row y, width pixels. With step > 1 only the pixels at first, first + step, ... are given
  // (a pass of an interlaced picture); the others of that row come with other passes.
  virtual void row(int y, const raster::Pixel* pixels, int first = 0, int step = 1) = 0;

 protected:
  ~RowSink() = default;
};

// Every decoder takes the whole file and delivers its picture to the sink; false for bytes it
// cannot decode (damaged, truncated, of a variant it does not read, or over max_pixels), or when
// the sink wants none of it. None reads outside the bytes, and none allocates more than a few
// rows of the picture's stated width, whatever its stated height.
bool decode_bmp_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink);
bool decode_gif_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink);
bool decode_jpeg_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink);
bool decode_png_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink);
// Icons (.ico) and cursors (.cur): the largest, deepest entry, a DIB with its mask or a PNG.
bool decode_icon_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink);

// The same decoders giving the whole picture at its natural size, or nothing.
std::optional<Picture> decode_bmp_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_gif_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_jpeg_picture(std::span<const std::uint8_t> bytes,
                                           std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_png_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_icon_picture(std::span<const std::uint8_t> bytes,
                                           std::int64_t max_pixels = kMaxPicturePixels);

// Signature tests: true when the bytes start as a file of that format does.
bool looks_like_bmp(std::span<const std::uint8_t> bytes);
bool looks_like_gif(std::span<const std::uint8_t> bytes);
bool looks_like_jpeg(std::span<const std::uint8_t> bytes);
bool looks_like_png(std::span<const std::uint8_t> bytes);
bool looks_like_icon(std::span<const std::uint8_t> bytes);

// Sets has_alpha when some pixel is not fully opaque, clears it when all are.
void settle_alpha(Picture& picture);

}  // namespace rastelle::image
