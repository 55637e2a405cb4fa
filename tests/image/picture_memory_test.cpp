// Pictures that cost what the part of them drawn costs: files that declare 16384 x 16384 pixels
// (8192 x 8192 for JPEG and GIF, whose encoders would take long over more) are drawn into a
// 640 x 480 window by a child process whose address space is capped 64 MiB above what it uses
// before the call. Holding such a picture whole took 1 GiB (256 MiB at 8192 x 8192); decoded
// row by row into the stretch it takes a few rows and the window's part.
#include <graphics.h>
#include <gtest/gtest.h>

#include <gif_lib.h>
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
  const PngLayout layout{PNG_COLOR_TYPE_PALETTE, 1};
  PngParts parts;
  parts.width = parts.height = kSide;
  png_palette_parts({0xFF000000, 0xFFFF0000}, parts);
  std::vector<png_byte> row(kSide / 8, 0xFF);
  parts.rows.assign(kSide, row.data());  // every row the same
  Bytes out;
  if (!write_png(out, layout, parts)) return {};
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
  // Subsampled as libjpeg's defaults have it.
  return jpeg_of(
      kSide / 2, kSide / 2, [](int, int) { return 0xFFFF0000u; }, JpegKind::kBaseline, 95,
      JpegOptions{.subsampled = true});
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

class PictureMemoryTest
    : public rastelle::testing::AddressLimitTest<rastelle::testing::HeadlessTest>,
      public ::testing::WithParamInterface<LargePicture> {
 protected:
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
