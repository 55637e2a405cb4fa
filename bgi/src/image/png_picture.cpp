// PNG files through libpng's simplified reader: every colour type and depth, palette
// transparency and alpha, delivered as 8-bit blue, green, red, alpha.
#include <png.h>

#include <cstring>

#include "image/picture.h"

namespace rastelle::image {

bool looks_like_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature &&
         std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<Picture> decode_png_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels) {
  if (!looks_like_png(bytes)) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    return std::nullopt;
  }
  const std::int64_t area = std::int64_t{image.width} * image.height;
  if (image.width == 0 || image.height == 0 || image.width > INT32_MAX ||
      image.height > INT32_MAX || area > max_pixels || area > kMaxPicturePixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  const bool alpha_in_file = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  Picture picture;
  if (!picture.pixels.allocate(static_cast<int>(image.width), static_cast<int>(image.height))) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Rows of width pixels, 4 bytes each, no padding: the surface's own layout.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  png_image_free(&image);
  if (alpha_in_file) settle_alpha(picture);
  return picture;
}

}  // namespace rastelle::image
