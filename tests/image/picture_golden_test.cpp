// Golden pages of readimagefile: pictures of every format and of the variants their writers
// make (alpha and transparency, interlacing, run-length encodings, masks), drawn into targets
// that shrink, enlarge, mirror the corners and run off the page, with and without a viewport,
// over a page that differs at every pixel. Each case's checksum holds every pixel and tag byte
// of the page, so the way a picture is decoded and stretched can change only if every pixel it
// draws stays the same.
#include <graphics.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dib_test_support.h"
#include "picture_fixtures.h"
#include "runtime/drawing_frame.h"
#include "support/headless_window.h"

namespace rastelle::image::test {
namespace {

using rastelle::testing::gradient_pixel;
using rastelle::testing::HeadlessTest;
using rastelle::testing::paint_active_page_gradient;

// Sample values that differ from pixel to pixel, so that a wrong column or row shows.
std::uint32_t pattern(int x, int y) {
  return (static_cast<std::uint32_t>(x * 37 + y * 11) & 0xFF) << 16 |
         (static_cast<std::uint32_t>(x * y + 5 * x) & 0xFF) << 8 |
         (static_cast<std::uint32_t>(y * 53 ^ x) & 0xFF);
}

Bytes rgba_png(bool interlace) {
  return png_pattern_of(37, 23, PngLayout{PNG_COLOR_TYPE_RGB_ALPHA, 8, interlace});
}

Bytes jpeg(JpegKind kind) {
  return jpeg_of(make_rgba(41, 29, [](int x, int y) { return 0xFF000000u | pattern(x, y); }), kind,
                 90);
}

Bytes interlaced_gif() {
  GifSpec spec{30, 21, 3, 2, 25, 17, {}, {}, 5, true};
  for (int i = 0; i < 16; ++i)
    spec.palette.push_back(pattern(i, 3 * i));
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 25; ++x)
      spec.indexes.push_back(static_cast<std::uint8_t>((x * 3 + y * 5) % 16));
  return gif_of(spec);
}

Bytes colour_table(int entries) {
  Bytes table;
  for (int i = 0; i < entries; ++i) {
    const std::uint32_t c = pattern(i, 7 * i);
    table.insert(table.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0});
  }
  return table;
}

// 19 x 13 at 8 bits run-length encoded: runs, literals, a delta that skips pixels and rows,
// and an end of picture before the top row.
Bytes rle8_bmp() {
  Bytes stream;
  for (int row = 0; row < 9; ++row) {
    if (row == 4) {
      stream.insert(stream.end(), {0, 2, 5, 2});  // delta: 5 right, 2 up
      row += 2;
    }
    stream.insert(stream.end(), {7, std::uint8_t(row * 3), 0, 5, 1, 2, 3, 4, 5, 0});
    stream.insert(stream.end(), {5, std::uint8_t(200 + row), 0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  Bytes header = dib_header(40, 19, 13, 8, BI_RLE8, {}, 256);
  const Bytes table = colour_table(256);
  header.insert(header.end(), table.begin(), table.end());
  return bmp_of(header, stream);
}

Bytes rle4_bmp() {
  Bytes stream;
  for (int row = 0; row < 11; ++row) {
    stream.insert(stream.end(),
                  {9, std::uint8_t(row << 4 | (15 - row)), 0, 6, 0x12, 0x34, 0x56, 0, 0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  Bytes header = dib_header(40, 17, 11, 4, BI_RLE4, {}, 16);
  const Bytes table = colour_table(16);
  header.insert(header.end(), table.begin(), table.end());
  return bmp_of(header, stream);
}

// 32 bits with an alpha mask, alpha levels of every kind; or 24 bits top-down.
Bytes direct_bmp(bool alpha) {
  const int w = 23, h = 15;
  Bytes bits;
  for (int r = 0; r < h; ++r) {
    const int y = alpha ? h - 1 - r : r;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = pattern(x, y);
      bits.insert(bits.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
      if (alpha) bits.push_back(std::uint8_t(x % 5 == 0 ? 255 : x % 5 == 1 ? 0 : x * 29 + y));
    }
    while (bits.size() % 4 != 0)
      bits.push_back(0);
  }
  return alpha ? bmp_of(dib_header(124, w, h, 32, kBiBitfields,
                                   {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                        bits)
               : bmp_of(dib_header(40, w, -h, 24, BI_RGB), bits);
}

// An icon of two entries: a 16 x 16 24-bit one with its mask, and a 20 x 20 32-bit one with
// alpha, which is the one drawn; or the 24-bit one alone.
Bytes icon(bool with_alpha_entry) {
  auto entry = [](int size, int bits) {
    Bytes e = dib_header(40, size, size * 2, static_cast<std::uint16_t>(bits), BI_RGB);
    for (int y = size - 1; y >= 0; --y) {
      Bytes row;
      for (int x = 0; x < size; ++x) {
        const std::uint32_t c = pattern(x, y);
        row.insert(row.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
        if (bits == 32) row.push_back(std::uint8_t((x + y) % 3 == 0 ? 0 : 40 * x));
      }
      while (row.size() % 4 != 0)
        row.push_back(0);
      e.insert(e.end(), row.begin(), row.end());
    }
    for (int y = 0; y < size; ++y) {
      Bytes row((size + 31) / 32 * 4, 0);
      for (int x = 0; x < size; ++x)
        if ((x * y) % 7 == 1) row[x / 8] |= 0x80 >> (x % 8);
      e.insert(e.end(), row.begin(), row.end());
    }
    return e;
  };
  if (with_alpha_entry) return icon_of({entry(16, 24), entry(20, 32)});
  return icon_of({entry(16, 24)});
}

struct Target {
  int left, top, right, bottom;
};
// Shrunk, enlarged, corners given the other way round, running off the page on both sides, one
// pixel.
constexpr Target kTargets[] = {{5, 4, 16, 12},     {3, 2, 90, 75},     {70, 60, 20, 8},
                               {-25, -19, 30, 24}, {60, 50, 140, 130}, {9, 9, 9, 9}};

std::uint64_t fnv1a(std::uint64_t hash, std::uint32_t value) {
  for (int byte = 0; byte < 4; ++byte) {
    hash ^= (value >> (8 * byte)) & 0xFF;
    hash *= 1099511628211ull;
  }
  return hash;
}

struct GoldenPicture {
  const char* name;
  Bytes (*make)();
  std::uint64_t checksum;
  friend void PrintTo(const GoldenPicture& g, std::ostream* out) { *out << g.name; }
};

class PictureGoldenTest : public HeadlessTest, public ::testing::WithParamInterface<GoldenPicture> {
 protected:
  TempFolder folder_;
};

TEST_P(PictureGoldenTest, DrawsItsGoldenPages) {
  ASSERT_GE(initwindow(96, 80, "golden"), 0);
  const std::string path = (folder_ / "picture").string();
  write_file(path, GetParam().make());
  std::uint64_t hash = 14695981039346656037ull;
  int changed_pages = 0;
  for (bool viewport : {false, true}) {
    if (viewport) setviewport(7, 5, 80, 66, 1);
    for (const Target& t : kTargets) {
      paint_active_page_gradient();
      readimagefile(path.c_str(), t.left, t.top, t.right, t.bottom);
      DrawingFrame frame;
      ASSERT_TRUE(frame.locked());
      const raster::Surface& page = *frame.page().surface;
      bool changed = false;
      for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
          hash = fnv1a(hash, page.row(y)[x]);
          changed = changed || (page.row(y)[x] & 0xFFFFFF) != gradient_pixel(x, y);
        }
      }
      changed_pages += changed;
    }
  }
  EXPECT_GE(changed_pages, 10) << "the picture was not drawn";
  EXPECT_EQ(hash, GetParam().checksum) << GetParam().name;
}

Bytes png_rgba() {
  return rgba_png(false);
}
Bytes png_rgba_interlaced() {
  return rgba_png(true);
}
Bytes png_palette_trns() {
  return png_pattern_of(29, 31, PngLayout{PNG_COLOR_TYPE_PALETTE, 4, true}, true);
}
Bytes png_grey16_gamma() {
  return png_pattern_of(33, 17, PngLayout{PNG_COLOR_TYPE_GRAY, 16, false, 0.7});
}
Bytes jpeg_baseline() {
  return jpeg(JpegKind::kBaseline);
}
Bytes jpeg_progressive() {
  return jpeg(JpegKind::kProgressive);
}
Bytes jpeg_cmyk() {
  return jpeg(JpegKind::kCmyk);
}
Bytes bmp_32_alpha() {
  return direct_bmp(true);
}
Bytes bmp_24_top_down() {
  return direct_bmp(false);
}
Bytes ico_alpha() {
  return icon(true);
}
Bytes ico_mask() {
  return icon(false);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureGoldenTest,
    ::testing::Values(
        GoldenPicture{"png_rgba", png_rgba, 0x3521c54dfaa4b45dull},
        GoldenPicture{"png_rgba_interlaced", png_rgba_interlaced, 0x3521c54dfaa4b45dull},
        GoldenPicture{"png_palette_trns", png_palette_trns, 0x17be14de32e2b6cfull},
        GoldenPicture{"png_grey16_gamma", png_grey16_gamma, 0x32fc7f911deca50cull},
        GoldenPicture{"jpeg_baseline", jpeg_baseline, 0xc2d2f1f64e8fb87full},
        GoldenPicture{"jpeg_progressive", jpeg_progressive, 0xc2d2f1f64e8fb87full},
        GoldenPicture{"jpeg_cmyk", jpeg_cmyk, 0x501ba78c7f456a92ull},
        GoldenPicture{"gif_interlaced_transparent", interlaced_gif, 0xf20bbf2f03c9bddbull},
        GoldenPicture{"bmp_rle8", rle8_bmp, 0xf81940fd735dc98dull},
        GoldenPicture{"bmp_rle4", rle4_bmp, 0x1b2575f0c5622e45ull},
        GoldenPicture{"bmp_32_alpha", bmp_32_alpha, 0xc1d5f9d7ad09f846ull},
        GoldenPicture{"bmp_24_top_down", bmp_24_top_down, 0xc026d6271accc260ull},
        GoldenPicture{"ico_alpha", ico_alpha, 0x665d4064141eff5cull},
        GoldenPicture{"ico_mask", ico_mask, 0xf07f9b1f2f7225c6ull}),
    [](const ::testing::TestParamInfo<GoldenPicture>& info) { return info.param.name; });

}  // namespace
}  // namespace rastelle::image::test
