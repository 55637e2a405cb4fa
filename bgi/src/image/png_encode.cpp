/*
 * Feeds a surface to libpng one row at a time, repacking 32-bit pixels into three bytes, and
 * gathers the compressed output in a vector. encode_png owns the buffers and the libpng structs,
 * while encode holds the jump target, so a libpng error comes back as plain false and cleanup runs
 * normally.
 */
#include "image/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace rastelle::image {
namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool short_of_memory = false;
  try {
    out->insert(out->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    short_of_memory = true;
  }
  // png_error jumps away and does not return, so it waits until the handler has finished with the
  // exception. The exception itself must not travel through libpng's C frames.
  if (short_of_memory) png_error(png, "out of memory");
}

// A vector needs no flushing, but passing null would select libpng's default flush, which takes
// the io pointer for a FILE.
void flush(png_structp) {}

// libpng reports errors by jumping back here: nothing with a destructor lives in this frame.
bool encode(png_structp png, png_infop info, const raster::Surface& picture, png_bytep row,
            std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, append, flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height(); ++y) {
    const raster::Pixel* src = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      // Pixel 0x00FF8040 becomes the bytes FF, 80, 40; the top byte is dropped.
      row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png(const raster::Surface& picture) {
  if (picture.width() <= 0 || picture.height() <= 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::vector<png_byte> row;
  try {
    row.resize(static_cast<std::size_t>(picture.width()) * 3);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && encode(png, info, picture, row.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace rastelle::image
