// Pictures that cost what the part of them drawn costs: files that declare 16384 x 16384 pixels
// (8192 x 8192 for JPEG and GIF, whose encoders would take long over more) are drawn into a
// 640 x 480 window by a child process whose address space is capped 64 MiB above what it uses
// before the call. Holding such a picture whole took 1 GiB (256 MiB at 8192 x 8192); decoded
// row by row into the stretch it takes a few rows and the window's part.
#include <graphics.h>
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "dib_test_support.h"
#include "picture_fixtures.h"
#include "support/address_space.h"
#include "support/headless_window.h"

namespace rastelle::image::test {
namespace {

using rastelle::testing::limit_address_space;
using rastelle::testing::page_pixel;

constexpr int kSide = 16384;

// A 1-bit palette PNG, every pixel red.
Bytes red_png() {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes out;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, png_write_bytes_to, nullptr);
  png_set_IHDR(png, info, kSide, kSide, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[2] = {{0, 0, 0}, {255, 0, 0}};
  png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  Bytes row(kSide / 8, 0xFF);
  for (int y = 0; y < kSide; ++y)
    png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit run-length encoded BMP, every row runs of red.
Bytes red_rle_bmp() {
  Bytes stream;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; x += 255)
      stream.insert(stream.end(), {255, 1});
    stream.insert(stream.end(), {0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  Bytes header = dib_header(40, kSide, kSide, 8, BI_RLE8, {}, 2);
  header.insert(header.end(), {0, 0, 0, 0, 0, 0, 0xFF, 0});
  return bmp_of(header, stream);
}

Bytes red_gif() {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gif_append, &error);
  if (gif == nullptr) return {};
  GifColorType colours[2] = {{0, 0, 0}, {255, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  const int side = kSide / 2;
  EGifPutScreenDesc(gif, side, side, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr);
  std::vector<GifPixelType> line(side, 1);
  for (int y = 0; y < side; ++y)
    EGifPutLine(gif, line.data(), side);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Bytes red_jpeg() {
  const int side = kSide / 2;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = side;
  c.image_height = side;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(std::size_t{side} * 3);
  for (int x = 0; x < side; ++x)
    row[std::size_t(x) * 3] = 255;
  JSAMPROW rows[] = {row.data()};
  for (int y = 0; y < side; ++y)
    jpeg_write_scanlines(&c, rows, 1);
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return out;
}

// Exit status 0 when the whole window shows the picture's red (within JPEG's rounding).
void read_under_a_limit(const std::string& file) {
  if (initwindow(640, 480, "limited") < 0) std::_Exit(3);
  limit_address_space(rlim_t{64} << 20);
  readimagefile(file.c_str(), 0, 0, 639, 479);
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) {
      const raster::Pixel p = page_pixel(0, x, y);
      if ((p >> 16) < 0xF0 || (p & 0xFFFF) > 0x1010) std::_Exit(1);
    }
  std::_Exit(0);
}

struct LargePicture {
  const char* name;
  Bytes (*make)();
  friend void PrintTo(const LargePicture& p, std::ostream* out) { *out << p.name; }
};

class PictureMemoryTest : public rastelle::testing::HeadlessTest,
                          public ::testing::WithParamInterface<LargePicture> {
 protected:
  void SetUp() override {
#ifdef RASTELLE_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    HeadlessTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  TempFolder folder_;
};

TEST_P(PictureMemoryTest, ALargePictureIsDrawnWithTheMemoryOfItsTarget) {
  const std::string file = (folder_ / GetParam().name).string();
  write_file(file, GetParam().make());
  EXPECT_EXIT(read_under_a_limit(file), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureMemoryTest,
    ::testing::Values(LargePicture{"png", red_png}, LargePicture{"rle_bmp", red_rle_bmp},
                      LargePicture{"gif", red_gif}, LargePicture{"jpeg", red_jpeg}),
    [](const ::testing::TestParamInfo<LargePicture>& info) { return info.param.name; });

}  // namespace
}  // namespace rastelle::image::test
