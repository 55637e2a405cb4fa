/*
 * Builds the complete file in memory, as PNG or BMP depending on the path, and hands it to
 * replace_file in a single call. The target is therefore not touched until encoding has succeeded.
 * An empty surface, a failed encoding, a failed replacement and a bad_alloc all end the same way:
 * a reason in `error` and false.
 */
#include "image/picture_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "image/bmp_file_header.h"
#include "image/dib_encode.h"
#include "image/dib_header.h"
#include "image/png_encode.h"
#include "image/save_name.h"
#include "runtime/file_replace.h"

namespace rastelle::image {
namespace {

// 72 / 0.0254 = 2834.6 pixels per metre, rounded up.
constexpr std::int32_t kPixelsPerMeter = 2835;  // 72 dpi

// The whole BMP file: file header, info header, bottom-up 24-bit rows.
bool encode_bmp(const raster::Surface& picture, std::vector<std::uint8_t>& file) {
  BITMAPINFOHEADER header{};
  header.biSize = kInfoHeaderSize;
  header.biWidth = picture.width();
  header.biHeight = picture.height();
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biXPelsPerMeter = kPixelsPerMeter;
  header.biYPelsPerMeter = kPixelsPerMeter;
  const auto image_size = encoded_image_size(picture, header, nullptr);
  if (!image_size) return false;
  const std::uint32_t bits_offset = kFileHeaderSize + kInfoHeaderSize;
  // The pixel rows start right after the two headers, so that space is reserved first. A 10 x 10
  // picture has 30-byte rows padded to 32, which makes 320 bytes of pixels after the headers.
  file.assign(std::size_t{bits_offset} + *image_size, 0);
  if (!encode_dib(picture, header, nullptr, std::span(file).subspan(bits_offset))) return false;
  ByteWriter out(file);
  write_file_header(out,
                    BmpFileHeader{.size = bits_offset + *image_size, .bits_offset = bits_offset});
  write_info_header(out, header);
  return out.ok();
}

}  // namespace

bool write_picture_file(const std::string& path, const raster::Surface& picture,
                        std::string& error) {
  if (picture.width() <= 0 || picture.height() <= 0) {
    error = "the window has no pixels";
    return false;
  }
  try {
    std::vector<std::uint8_t> file;
    bool encoded;
    if (names_png_file(path)) {
      auto png = encode_png(picture);
      encoded = png.has_value();
      if (encoded) file = std::move(*png);
    } else {
      encoded = encode_bmp(picture, file);
    }
    if (!encoded) {
      error = "the picture could not be encoded";
      return false;
    }
    if (!replace_file(path.c_str(), {file})) {
      // errno is read at once, before another call can overwrite it.
      error = std::strerror(errno);
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    return false;
  }
}

}  // namespace rastelle::image
