/*
 * Saves a surface as a 24-bit picture, as PNG when the path ends in .png in any letter case and as
 * BMP otherwise. write_picture_file rejects empty pictures, opens the file and hands it to one of
 * the two encoders, which write row by row and leave closing to it. It then flushes and closes the
 * file itself, since buffered data may fail to reach the disk only at that point. The first
 * failure decides the message.
 */
#include "platform/display/picture_file.h"

#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace rastelle::display {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
// Low half first, and put16 writes the low byte first, giving the little-endian order BMP needs on
// any machine.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

bool write_bmp(std::FILE* file, const raster::Surface& picture) {
  const std::uint32_t width = static_cast<std::uint32_t>(picture.width());
  const std::uint32_t height = static_cast<std::uint32_t>(picture.height());
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const std::uint32_t row_bytes = (width * 3 + 3) & ~3u;
  const std::uint32_t image_bytes = row_bytes * height;
  std::vector<std::uint8_t> header;
  header.reserve(54);
  put16(header, 0x4d42);            // bfType "BM"
  put32(header, 54 + image_bytes);  // bfSize
  put32(header, 0);                 // bfReserved1, bfReserved2
  put32(header, 54);                // bfOffBits
  put32(header, 40);                // biSize
  put32(header, width);             // biWidth
  put32(header, height);            // biHeight: positive, rows bottom-up
  put16(header, 1);                 // biPlanes
  put16(header, 24);                // biBitCount
  put32(header, 0);                 // biCompression: BI_RGB
  put32(header, image_bytes);       // biSizeImage
  put32(header, 2835);              // biXPelsPerMeter (72 dpi)
  put32(header, 2835);              // biYPelsPerMeter
  put32(header, 0);                 // biClrUsed
  put32(header, 0);                 // biClrImportant
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return false;
  // Zero-filled once; the loop writes only the pixel bytes, so the padding stays zero in each row.
  std::vector<std::uint8_t> row(row_bytes, 0);
  // The positive height in the header promises the bottom row first.
  for (int y = picture.height() - 1; y >= 0; --y) {
    const raster::Pixel* src = picture.row(y);
    for (std::uint32_t x = 0; x < width; ++x) {
      row[x * 3 + 0] = src[x] & 0xff;          // blue
      row[x * 3 + 1] = (src[x] >> 8) & 0xff;   // green
      row[x * 3 + 2] = (src[x] >> 16) & 0xff;  // red
    }
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return false;
  }
  return true;
}

bool write_png(std::FILE* file, const raster::Surface& picture, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Allocated before setjmp, so that a jump back from libpng doesn't skip the vector's destructor.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()) * 3);
  // libpng reports its errors by jumping back here; nothing with a destructor is made between.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    // Also serves the case where info is null: libpng accepts that and frees the write struct
    // alone.
    png_destroy_write_struct(&png, &info);
    error = "the PNG encoder failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height(); ++y) {
    const raster::Pixel* src = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      // PNG wants red first, the reverse of the BMP order.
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
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool ok =
      ends_with_png(path) ? write_png(file.get(), picture, error) : write_bmp(file.get(), picture);
  // write_bmp fails without a message, so errno supplies one here, before the flush below can
  // change it.
  if (!ok && error.empty()) error = std::strerror(errno);
  if (std::fflush(file.get()) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  // release() gives up ownership first, so FileCloser doesn't close the file a second time.
  // Closing by hand makes its result visible.
  if (std::fclose(file.release()) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  return ok;
}

}  // namespace rastelle::display
