// A decoded picture file: its pixels at their natural size and, where the format has it,
// transparency; and the decoders that make one from a file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/raster/surface.h"

namespace rastelle::image {

// Pixels are 0xAARRGGBB words. The top byte is the pixel's opacity (0 transparent, 255 opaque)
// when has_alpha is set, and means nothing otherwise.
struct Picture {
  raster::Surface pixels;
  bool has_alpha = false;
};

// The largest picture a decoder makes, in pixels: 2^28 (1 GiB of pixels). Larger pictures are
// refused before anything of their size is allocated.
inline constexpr std::int64_t kMaxPicturePixels = raster::Surface::kMaxPixels;

// Every decoder takes the whole file and gives a picture, or nothing for bytes it cannot
// decode (damaged, truncated, of a variant it does not read, or over max_pixels). None reads
// outside the bytes, and none allocates more than the picture's stated size justifies.
std::optional<Picture> decode_bmp_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_gif_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_jpeg_picture(std::span<const std::uint8_t> bytes,
                                           std::int64_t max_pixels = kMaxPicturePixels);
std::optional<Picture> decode_png_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels = kMaxPicturePixels);
// Icons (.ico) and cursors (.cur): the largest, deepest entry, a DIB with its mask or a PNG.
std::optional<Picture> decode_icon_picture(std::span<const std::uint8_t> bytes,
                                           std::int64_t max_pixels = kMaxPicturePixels);

// Signature tests: true when the bytes start as a file of that format does.
bool looks_like_bmp(std::span<const std::uint8_t> bytes);
bool looks_like_gif(std::span<const std::uint8_t> bytes);
bool looks_like_jpeg(std::span<const std::uint8_t> bytes);
bool looks_like_png(std::span<const std::uint8_t> bytes);
bool looks_like_icon(std::span<const std::uint8_t> bytes);

// Sets has_alpha when some pixel is not fully opaque, clears it (and sets every top byte to
// 255) when all are. Decoders call it for formats whose alpha may be present but unused.
void settle_alpha(Picture& picture);

}  // namespace rastelle::image
