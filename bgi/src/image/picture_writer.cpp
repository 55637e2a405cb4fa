#include "image/picture_writer.h"

#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "image/bmp_file_header.h"
#include "image/dib_encode.h"
#include "image/dib_header.h"
#include "image/file_replace.h"

namespace rastelle::image {
namespace {

constexpr std::int32_t kPixelsPerMeter = 2835;  // 72 dpi

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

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
  file.assign(std::size_t{bits_offset} + *image_size, 0);
  if (!encode_dib(picture, header, nullptr, std::span(file).subspan(bits_offset))) return false;
  ByteWriter out(file);
  write_file_header(out,
                    BmpFileHeader{.size = bits_offset + *image_size, .bits_offset = bits_offset});
  write_info_header(out, header);
  return out.ok();
}

// libpng hands the encoded bytes over piece by piece; a failure to keep them ends the encoding
// through libpng's own error path (no exception may cross its C frames).
void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    file->insert(file->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}
void flush_nothing(png_structp) {}

bool encode_png(const raster::Surface& picture, std::vector<std::uint8_t>& file,
                std::vector<std::uint8_t>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports its errors by jumping back here; nothing with a destructor is made between.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, append_png_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height(); ++y) {
    const raster::Pixel* src = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      row[x * 3 + 0] = (src[x] >> 16) & 0xff;
      row[x * 3 + 1] = (src[x] >> 8) & 0xff;
      row[x * 3 + 2] = src[x] & 0xff;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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
    if (ends_with_png(path)) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()) * 3);
      encoded = encode_png(picture, file, row);
    } else {
      encoded = encode_bmp(picture, file);
    }
    if (!encoded) {
      error = "the picture could not be encoded";
      return false;
    }
    if (!replace_file(path.c_str(), {file})) {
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
