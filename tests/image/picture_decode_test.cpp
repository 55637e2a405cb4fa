// Picture decoders: each format's variants as real writers make them, transparency, the choice
// of decoder by bytes, and damaged or oversized files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "image/dib_header.h"
#include "image/picture.h"
#include "image/picture_file.h"
#include "picture_fixtures.h"

namespace rastelle::image::test {
namespace {

// Eight colours whose channels are all 0 or 255, so that every pixel format keeps them exactly.
constexpr std::uint32_t kColours[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                       0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// A 4 x 2 picture of the eight colours, and the same as colour indexes 0-7.
std::uint32_t colour_at(int x, int y) {
  return kColours[y * 4 + x];
}

Picture decoded(const Bytes& bytes) {
  LoadedPicture loaded = decode_picture(bytes);
  EXPECT_TRUE(loaded.pixels.has_value());
  if (!loaded.pixels) return {};
  return std::move(*loaded.pixels);
}

void expect_colours(const Picture& p, const std::function<std::uint32_t(int, int)>& expected,
                    const std::string& label) {
  ASSERT_EQ(p.pixels.width(), 4) << label;
  ASSERT_EQ(p.pixels.height(), 2) << label;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(p.pixels.row(y)[x] & 0xFFFFFF, expected(x, y)) << label << " at " << x << "," << y;
}

Bytes palette_of(std::initializer_list<std::uint32_t> colours, int entry_size = 4) {
  Bytes out;
  for (std::uint32_t c : colours) {
    out.push_back(c & 0xFF);
    out.push_back((c >> 8) & 0xFF);
    out.push_back((c >> 16) & 0xFF);
    if (entry_size == 4) out.push_back(0);
  }
  return out;
}

Bytes eight_colour_table(int entry_size = 4) {
  return palette_of({kColours[0], kColours[1], kColours[2], kColours[3], kColours[4], kColours[5],
                     kColours[6], kColours[7]},
                    entry_size);
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Rows of the 4 x 2 picture, bottom-up unless top_down, each padded to 4 bytes, each pixel
// written by put.
Bytes rows_of(int bytes_per_row, bool top_down,
              const std::function<void(Bytes&, int, int)>& put_row) {
  Bytes out;
  for (int r = 0; r < 2; ++r) {
    const int y = top_down ? r : 1 - r;
    Bytes row;
    put_row(row, y, 4);
    row.resize(bytes_per_row, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes rgb24_rows(bool top_down) {
  return rows_of(12, top_down, [](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      row.insert(row.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
    }
  });
}

Bytes index_rows(int bits) {
  return rows_of(4, false, [bits](Bytes& row, int y, int w) {
    if (bits == 8) {
      for (int x = 0; x < w; ++x)
        row.push_back(static_cast<std::uint8_t>(y * 4 + x));
    } else {
      for (int x = 0; x < w; x += 2)
        row.push_back(static_cast<std::uint8_t>(((y * 4 + x) << 4) | (y * 4 + x + 1)));
    }
  });
}

Bytes rgb565_rows() {
  return rows_of(8, false, [](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      const unsigned v =
          ((c >> 16 & 0xFF) >> 3) << 11 | ((c >> 8 & 0xFF) >> 2) << 5 | (c & 0xFF) >> 3;
      put16(row, v);
    }
  });
}

Bytes rgb555_rows() {
  return rows_of(8, false, [](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      put16(row, ((c >> 16 & 0xFF) >> 3) << 10 | ((c >> 8 & 0xFF) >> 3) << 5 | (c & 0xFF) >> 3);
    }
  });
}

// 32-bit pixels with the channels at the given shifts; alpha 0xFF unless alpha_shift < 0.
Bytes rgb32_rows(int r_shift, int g_shift, int b_shift, int alpha_shift, std::uint8_t alpha) {
  return rows_of(16, false, [=](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      std::uint32_t v =
          (c >> 16 & 0xFF) << r_shift | (c >> 8 & 0xFF) << g_shift | (c & 0xFF) << b_shift;
      if (alpha_shift >= 0) v |= std::uint32_t{alpha} << alpha_shift;
      put32(row, v);
    }
  });
}

// The 8-bit picture run-length encoded: each row one repeat of two pixels and a literal run.
Bytes rle8_stream() {
  Bytes s;
  for (int y : {1, 0}) {
    const std::uint8_t first = static_cast<std::uint8_t>(y * 4);
    s.insert(s.end(), {1, first, 0, 3, std::uint8_t(first + 1), std::uint8_t(first + 2),
                       std::uint8_t(first + 3), 0, 0, 0});
  }
  s.insert(s.end(), {0, 1});
  return s;
}

Bytes rle4_stream() {
  Bytes s;
  for (int y : {1, 0}) {
    const unsigned a = y * 4;
    // 4 pixels as a literal of four nibbles (2 bytes, already even), then end of row.
    s.insert(s.end(),
             {0, 4, std::uint8_t(a << 4 | (a + 1)), std::uint8_t((a + 2) << 4 | (a + 3)), 0, 0});
  }
  s.insert(s.end(), {0, 1});
  return s;
}

TEST(BmpPicture, EveryVariantThatWritersUseGivesTheSameColours) {
  const std::function<std::uint32_t(int, int)> eight = colour_at;
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"24-bit", bmp_of(dib_header(40, 4, 2, 24, BI_RGB), rgb24_rows(false))},
      {"24-bit top-down", bmp_of(dib_header(40, 4, -2, 24, BI_RGB), rgb24_rows(true))},
      {"8-bit", bmp_of(concat({dib_header(40, 4, 2, 8, BI_RGB, {}, 8), eight_colour_table()}),
                       index_rows(8))},
      {"4-bit", bmp_of(concat({dib_header(40, 4, 2, 4, BI_RGB, {}, 8), eight_colour_table()}),
                       index_rows(4))},
      {"8-bit RLE", bmp_of(concat({dib_header(40, 4, 2, 8, BI_RLE8, {}, 8), eight_colour_table()}),
                           rle8_stream())},
      {"4-bit RLE", bmp_of(concat({dib_header(40, 4, 2, 4, BI_RLE4, {}, 8), eight_colour_table()}),
                           rle4_stream())},
      {"16-bit 5-5-5", bmp_of(dib_header(40, 4, 2, 16, BI_RGB), rgb555_rows())},
      {"16-bit 5-6-5 bit fields after the header",
       bmp_of(concat({dib_header(40, 4, 2, 16, kBiBitfields), Bytes{0, 0xF8, 0, 0, 0xE0, 7, 0, 0,
                                                                    0x1F, 0, 0, 0}}),
              rgb565_rows())},
      {"16-bit 5-6-5 in a V4 header",
       bmp_of(dib_header(108, 4, 2, 16, kBiBitfields, {0xF800, 0x07E0, 0x001F, 0}), rgb565_rows())},
      {"32-bit plain", bmp_of(dib_header(40, 4, 2, 32, BI_RGB), rgb32_rows(16, 8, 0, -1, 0))},
      {"32-bit bit fields, channels reordered",
       bmp_of(dib_header(124, 4, 2, 32, kBiBitfields,
                         {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
              rgb32_rows(0, 8, 16, 24, 0xFF))},
      {"core header, 24-bit",
       bmp_of(Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 24, 0}, rgb24_rows(false))},
      {"core header, 8-bit with 3-byte entries",
       [] {
         Bytes table = eight_colour_table(3);
         table.resize(256 * 3, 0);
         return bmp_of(concat({Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 8, 0}, table}),
                       index_rows(8));
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = decoded(c.file);
    expect_colours(p, eight, c.name);
    EXPECT_FALSE(p.has_alpha);
  }
}

TEST(BmpPicture, OneBitPicturesUseTheirTwoColours) {
  const Bytes rows = rows_of(
      4, false, [](Bytes& row, int y, int) { row.push_back(y == 0 ? 0b10100000 : 0b01010000); });
  const Picture p = decoded(
      bmp_of(concat({dib_header(40, 4, 2, 1, BI_RGB), palette_of({0x123456, 0xABCDEF})}), rows));
  expect_colours(
      p, [](int x, int y) { return ((x + y) % 2 == 0) ? 0xABCDEFu : 0x123456u; }, "1-bit");
}

TEST(BmpPicture, AlphaChannelIsKeptWhenUsedAndIgnoredWhenAllZero) {
  const auto with_alpha = [](std::uint8_t alpha) {
    return bmp_of(
        dib_header(124, 4, 2, 32, kBiBitfields, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
        rgb32_rows(16, 8, 0, 24, alpha));
  };
  const Picture half = decoded(with_alpha(0x80));
  EXPECT_TRUE(half.has_alpha);
  EXPECT_EQ(half.pixels.row(0)[0], 0x80FF0000u);
  // Many writers name an alpha channel and leave it 0: such a picture is opaque, not invisible.
  const Picture zero = decoded(with_alpha(0));
  EXPECT_FALSE(zero.has_alpha);
  expect_colours(zero, colour_at, "alpha all zero");
}

TEST(BmpPicture, DamagedFilesGiveNothing) {
  const Bytes good = bmp_of(dib_header(40, 4, 2, 24, BI_RGB), rgb24_rows(false));
  Bytes truncated(good.begin(), good.end() - 1);
  Bytes offset_past_end = good;
  offset_past_end[10] = 0xFF;
  offset_past_end[11] = 0xFF;
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"truncated bits", truncated},
      {"bits offset past the end", offset_past_end},
      {"header only", Bytes(good.begin(), good.begin() + 30)},
      {"no bits at all", bmp_of(dib_header(40, 4, 2, 24, BI_RGB), {})},
      {"masks that overlap",
       bmp_of(dib_header(56, 4, 2, 32, kBiBitfields, {0xFF00, 0xFF00, 0xFF, 0}),
              rgb32_rows(16, 8, 0, -1, 0))},
      {"16-bit masks beyond 16 bits",
       bmp_of(dib_header(56, 4, 2, 16, kBiBitfields, {0xFF0000, 0xFF00, 0xFF, 0}), rgb565_rows())},
      {"top-down RLE",
       bmp_of(concat({dib_header(40, 4, -2, 8, BI_RLE8, {}, 8), eight_colour_table()}),
              rle8_stream())},
      {"bit count 7", bmp_of(dib_header(40, 4, 2, 7, BI_RGB), rgb24_rows(false))},
      {"zero width", bmp_of(dib_header(40, 0, 2, 24, BI_RGB), rgb24_rows(false))},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(decode_bmp_picture(c.file).has_value()) << c.name;
}

TEST(PictureLimits, StatedSizesBeyondTheCapAreRefusedBeforeAllocating) {
  // 2^16 x 2^16 pixels claimed by a file of a few bytes: refused, nothing of that size made.
  EXPECT_FALSE(
      decode_bmp_picture(bmp_of(dib_header(40, 65536, 65536, 1, BI_RGB), Bytes(64))).has_value());
  // Under a smaller cap, pictures just over it are refused and those at it are read.
  const Bytes png = png_of(quadrants(16, 16));
  EXPECT_TRUE(decode_png_picture(png, 256).has_value());
  EXPECT_FALSE(decode_png_picture(png, 255).has_value());
  const Bytes jpeg = jpeg_of(quadrants(16, 16), JpegKind::kBaseline);
  EXPECT_TRUE(decode_jpeg_picture(jpeg, 256).has_value());
  EXPECT_FALSE(decode_jpeg_picture(jpeg, 255).has_value());
  GifSpec spec{16, 16, 0, 0, 16, 16, {0, 0xFFFFFF}, std::vector<std::uint8_t>(256, 1)};
  EXPECT_TRUE(decode_gif_picture(gif_of(spec), 256).has_value());
  EXPECT_FALSE(decode_gif_picture(gif_of(spec), 255).has_value());
}

TEST(PngPicture, AlphaIsKeptAndOpaquePicturesAreMarkedOpaque) {
  const Rgba rgba = make_rgba(3, 2, [](int x, int y) -> std::uint32_t {
    return (std::uint32_t(x * 120) << 24) | (y ? 0x00FF00u : 0x0000FFu);
  });
  const Picture p = decoded(png_of(rgba));
  ASSERT_EQ(p.pixels.width(), 3);
  EXPECT_TRUE(p.has_alpha);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(p.pixels.row(y)[x], rgba.at(x, y)) << x << "," << y;
  EXPECT_FALSE(decoded(png_of(quadrants(4, 4), false)).has_alpha);
  EXPECT_FALSE(decoded(png_of(quadrants(4, 4), true)).has_alpha);  // alpha all 255
}

// What libpng's simplified reader makes of a file: 8-bit blue, green, red, alpha words.
std::vector<std::uint32_t> simplified_reader_pixels(const Bytes& file, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_BGRA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return pixels;
}

// Every colour type and depth, interlaced or not, with and without transparency, gamma and
// sRGB chunks: each pixel comes out of the row decoder as libpng's simplified reader gives it
// for the picture stored without interlacing. (For interlaced 16-bit pictures that reader
// itself gives other pixels than for the same picture stored plain: its gathering of the passes
// goes wrong there, and those pictures were drawn damaged while it decoded them.)
TEST(PngPicture, EveryVariantGivesWhatTheSimplifiedReaderGives) {
  struct Kind {
    int colour_type;
    std::initializer_list<int> depths;
  } kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
               {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
               {PNG_COLOR_TYPE_RGB, {8, 16}},
               {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
               {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}}};
  for (const Kind& kind : kinds) {
    for (const int depth : kind.depths) {
      for (const bool interlace : {false, true}) {
        for (int chunks = 0; chunks < 4; ++chunks) {
          const bool alpha_channel = (kind.colour_type & PNG_COLOR_MASK_ALPHA) != 0;
          if (chunks == 1 && alpha_channel) continue;  // tRNS is for pictures without alpha
          PngVariant v{kind.colour_type, depth, interlace};
          v.trns = chunks == 1;
          v.gamma = chunks == 2 ? 0.7 : chunks == 3 ? 1.0 / 2.2 : 0;
          v.srgb = chunks == 3;
          const std::string label = "type " + std::to_string(kind.colour_type) + " depth " +
                                    std::to_string(depth) + (interlace ? " interlaced" : "") +
                                    " chunks " + std::to_string(chunks);
          // Sizes that leave some interlace passes without columns or rows.
          for (const auto& [w, h] : {std::pair{13, 11}, std::pair{3, 2}, std::pair{1, 9}}) {
            const Bytes file = png_variant_of(w, h, v);
            PngVariant plain = v;
            plain.interlace = false;
            int rw = 0, rh = 0;
            const std::vector<std::uint32_t> want =
                simplified_reader_pixels(png_variant_of(w, h, plain), rw, rh);
            ASSERT_EQ(want.size(), std::size_t(w) * h) << label;
            const auto got = decode_png_picture(file);
            ASSERT_TRUE(got.has_value()) << label;
            ASSERT_EQ(got->pixels.width(), w) << label;
            ASSERT_EQ(got->pixels.height(), h) << label;
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x)
                ASSERT_EQ(got->pixels.row(y)[x], want[std::size_t(y) * w + x])
                    << label << " " << w << "x" << h << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// The colour at the centre of each quadrant of a decoded quadrants() picture, within the
// tolerance that lossy formats need.
void expect_quadrants(const Picture& p, int size, bool grey, const std::string& label) {
  ASSERT_EQ(p.pixels.width(), size) << label;
  ASSERT_EQ(p.pixels.height(), size) << label;
  const Rgba want = quadrants(size, size);
  for (int qy : {size / 4, 3 * size / 4})
    for (int qx : {size / 4, 3 * size / 4}) {
      std::uint32_t w = want.at(qx, qy);
      if (grey) {
        const unsigned r = w >> 16 & 0xFF, g = w >> 8 & 0xFF, b = w & 0xFF;
        const unsigned l = (r * 299 + g * 587 + b * 114) / 1000;
        w = l << 16 | l << 8 | l;
      }
      const std::uint32_t got = p.pixels.row(qy)[qx];
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(got >> shift & 0xFF), int(w >> shift & 0xFF), 12)
            << label << " at " << qx << "," << qy << " channel " << shift;
    }
}

TEST(JpegPicture, BaselineProgressiveGreyAndCmykFilesAreRead) {
  const Rgba q = quadrants(32, 32);
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kBaseline)), 32, false, "baseline");
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kProgressive)), 32, false, "progressive");
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kGrey)), 32, true, "greyscale");
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kCmyk)), 32, false, "CMYK (Adobe)");
}

TEST(JpegPicture, DamagedFilesGiveNothingOrAPicture) {
  const Bytes good = jpeg_of(quadrants(32, 32), JpegKind::kProgressive);
  // A file cut inside its data still gives a picture of its full size (the missing part grey);
  // one cut inside its header gives nothing.
  const Bytes cut_data(good.begin(), good.begin() + good.size() * 2 / 3);
  const auto partial = decode_jpeg_picture(cut_data);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->pixels.width(), 32);
  EXPECT_EQ(partial->pixels.height(), 32);
  EXPECT_FALSE(decode_jpeg_picture(Bytes(good.begin(), good.begin() + 20)).has_value());
  Bytes garbage = good;
  for (std::size_t i = 2; i < garbage.size(); i += 7)
    garbage[i] ^= 0x5A;
  const auto mangled = decode_jpeg_picture(garbage);  // no crash, whatever it gives
  if (mangled) {
    EXPECT_EQ(mangled->pixels.width(), 32);
  }
}

TEST(GifPicture, TransparentIndexAndTheScreenAroundTheFrameAreTransparent) {
  // A 3 x 2 frame at (1, 1) of a 5 x 4 screen; index 2 transparent.
  GifSpec spec{5, 4, 1, 1, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0, 1, 2, 3, 2, 0}, 2};
  const Picture p = decoded(gif_of(spec));
  ASSERT_EQ(p.pixels.width(), 5);
  ASSERT_EQ(p.pixels.height(), 4);
  EXPECT_TRUE(p.has_alpha);
  EXPECT_EQ(p.pixels.row(1)[1], 0xFFFF0000u);
  EXPECT_EQ(p.pixels.row(1)[2], 0xFF00FF00u);
  EXPECT_EQ(p.pixels.row(1)[3] >> 24, 0u);  // the transparent index
  EXPECT_EQ(p.pixels.row(2)[1], 0xFFFFFFFFu);
  EXPECT_EQ(p.pixels.row(2)[3], 0xFFFF0000u);
  EXPECT_EQ(p.pixels.row(0)[0] >> 24, 0u);  // outside the frame
  EXPECT_EQ(p.pixels.row(3)[4] >> 24, 0u);
}

TEST(GifPicture, InterlacedRowsLandInTheirPlaces) {
  GifSpec spec{1,
               11,
               0,
               0,
               1,
               11,
               {0, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707, 0x080808,
                0x090909, 0x0A0A0A, 0x0B0B0B, 0x0C0C0C, 0x0D0D0D, 0x0E0E0E, 0x0F0F0F},
               {}};
  for (int y = 0; y < 11; ++y)
    spec.indexes.push_back(static_cast<std::uint8_t>(y));
  spec.interlace = true;
  const Picture p = decoded(gif_of(spec));
  ASSERT_EQ(p.pixels.height(), 11);
  EXPECT_FALSE(p.has_alpha);
  for (int y = 0; y < 11; ++y)
    EXPECT_EQ(p.pixels.row(y)[0] & 0xFF, std::uint32_t(y)) << "row " << y;
}

TEST(GifPicture, OnlyTheFirstFrameIsDrawnAndTruncatedFilesGiveWhatTheyHold) {
  GifSpec spec{2, 2, 0, 0, 2, 2, {0xFF0000, 0x0000FF}, {0, 0, 0, 0}};
  Bytes two_frames = gif_of(spec);
  spec.indexes = {1, 1, 1, 1};
  const Bytes second = gif_of(spec);
  // The second file's frame (after its header and colour table) appended before the trailer.
  two_frames.pop_back();
  two_frames.insert(two_frames.end(), second.begin() + 13 + 6, second.end());
  const Picture p = decoded(two_frames);
  EXPECT_EQ(p.pixels.row(1)[1], 0xFFFF0000u);
  for (std::size_t cut : {std::size_t{6}, std::size_t{13}, std::size_t{20}})
    EXPECT_FALSE(decode_gif_picture(Bytes(two_frames.begin(), two_frames.begin() + cut))) << cut;
}

// An icon entry: a DIB of size x size at 24 bits with the given colour, its mask hiding the
// left half.
Bytes dib_entry(int size, std::uint32_t colour, int bits = 24) {
  Bytes e = dib_header(40, size, size * 2, static_cast<std::uint16_t>(bits), BI_RGB);
  const int stride = ((size * bits + 31) / 32) * 4;
  for (int y = 0; y < size; ++y) {
    Bytes row;
    for (int x = 0; x < size; ++x) {
      if (bits == 32) {
        put32(row, colour);  // alpha 0: the mask decides
      } else {
        row.insert(row.end(),
                   {std::uint8_t(colour), std::uint8_t(colour >> 8), std::uint8_t(colour >> 16)});
      }
    }
    row.resize(stride, 0);
    e.insert(e.end(), row.begin(), row.end());
  }
  const int mask_stride = ((size + 31) / 32) * 4;
  for (int y = 0; y < size; ++y) {
    Bytes row(mask_stride, 0);
    for (int x = 0; x < size / 2; ++x)
      row[x / 8] |= 0x80 >> (x % 8);
    e.insert(e.end(), row.begin(), row.end());
  }
  return e;
}

TEST(IconPicture, TheLargestDeepestEntryIsDrawnWithItsMask) {
  const Bytes icon = icon_of({dib_entry(16, 0x00FF00), dib_entry(32, 0x0000FF, 24),
                              dib_entry(32, 0xFF0000, 32), dib_entry(8, 0xFFFFFF)});
  const Picture p = decoded(icon);
  ASSERT_EQ(p.pixels.width(), 32);
  EXPECT_TRUE(p.has_alpha);
  EXPECT_EQ(p.pixels.row(5)[31], 0xFFFF0000u);  // the 32-bit entry, right half shown
  EXPECT_EQ(p.pixels.row(5)[0] >> 24, 0u);      // left half masked
}

TEST(IconPicture, PngEntriesAndCursorsAreRead) {
  const Bytes png = png_of(quadrants(48, 48));
  const Picture p = decoded(icon_of({dib_entry(32, 0x0000FF), png}));
  EXPECT_EQ(p.pixels.width(), 48);
  EXPECT_EQ(p.pixels.row(0)[0], 0xFFFF0000u);
  // A cursor's directory holds hot spots where an icon's holds planes and depth.
  const Picture cursor = decoded(icon_of({dib_entry(16, 0x00FF00)}, 2));
  EXPECT_EQ(cursor.pixels.width(), 16);
  EXPECT_EQ(cursor.pixels.row(3)[15], 0xFF00FF00u);
}

TEST(IconPicture, DamagedEntriesFallBackOrGiveNothing) {
  Bytes broken = dib_entry(32, 0xFF0000);
  broken.resize(60);  // header and a little of the bits
  const Picture p = decoded(icon_of({broken, dib_entry(16, 0x00FF00)}));
  EXPECT_EQ(p.pixels.width(), 16);
  // A colour part without room for its mask is drawn opaque.
  Bytes no_mask = dib_entry(8, 0x0000FF);
  no_mask.resize(40 + 8 * 24);
  const Picture opaque = decoded(icon_of({no_mask}));
  EXPECT_FALSE(opaque.has_alpha);
  Bytes past_end = icon_of({dib_entry(8, 0)});
  past_end.resize(past_end.size() - 10);
  EXPECT_FALSE(decode_icon_picture(past_end).has_value());
  EXPECT_FALSE(decode_icon_picture(icon_of({})).has_value());
}

TEST(PictureFormats, TheBytesChooseTheDecoder) {
  const std::pair<const char*, Bytes> files[] = {
      {"BMP", bmp_of(dib_header(40, 4, 2, 24, BI_RGB), rgb24_rows(false))},
      {"PNG", png_of(quadrants(4, 4))},
      {"JPEG", jpeg_of(quadrants(8, 8), JpegKind::kBaseline)},
      {"GIF", gif_of(GifSpec{1, 1, 0, 0, 1, 1, {0, 0}, {0}})},
      {"ICO", icon_of({dib_entry(8, 0)})},
  };
  for (const auto& [name, bytes] : files) {
    int matches = 0;
    const char* chosen = "";
    for (const PictureFormat& f : picture_formats())
      if (f.sniff(bytes)) {
        if (matches++ == 0) chosen = f.name;
      }
    EXPECT_STREQ(chosen, name);
    EXPECT_EQ(matches, 1) << name << " is claimed by more than one format";
    EXPECT_TRUE(decode_picture(bytes)) << name;
  }
  EXPECT_FALSE(decode_picture(Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_FALSE(decode_picture(Bytes{}));
}

}  // namespace
}  // namespace rastelle::image::test

namespace rastelle::image::test {
namespace {

// Seeds for the decoder fuzzers: the fixtures above, one folder per fuzzer.
TEST(FuzzSeeds, WriteThePictureCorpora) {
  const std::filesystem::path root =
      std::filesystem::path(RASTELLE_TEST_BINARY_DIR) / "fuzz/corpus";
  auto seed = [&](const char* fuzzer, const std::string& name, const Bytes& bytes) {
    const auto folder = root / fuzzer;
    std::filesystem::create_directories(folder);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  const Rgba q = quadrants(16, 8);
  seed("bmp_picture_fuzzer", "24", bmp_of(dib_header(40, 4, 2, 24, BI_RGB), rgb24_rows(false)));
  seed("bmp_picture_fuzzer", "rle8",
       bmp_of(concat({dib_header(40, 4, 2, 8, BI_RLE8, {}, 8), eight_colour_table()}),
              rle8_stream()));
  seed("bmp_picture_fuzzer", "rle4",
       bmp_of(concat({dib_header(40, 4, 2, 4, BI_RLE4, {}, 8), eight_colour_table()}),
              rle4_stream()));
  seed("bmp_picture_fuzzer", "565",
       bmp_of(dib_header(108, 4, 2, 16, kBiBitfields, {0xF800, 0x07E0, 0x001F, 0}), rgb565_rows()));
  seed("bmp_picture_fuzzer", "v5_alpha",
       bmp_of(dib_header(124, 4, 2, 32, kBiBitfields,
                         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
              rgb32_rows(16, 8, 0, 24, 0x80)));
  seed("bmp_picture_fuzzer", "core",
       bmp_of(Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 24, 0}, rgb24_rows(false)));
  seed("png_picture_fuzzer", "rgba", png_of(q));
  seed("png_picture_fuzzer", "rgb", png_of(q, false));
  seed("jpeg_picture_fuzzer", "baseline", jpeg_of(q, JpegKind::kBaseline));
  seed("jpeg_picture_fuzzer", "progressive", jpeg_of(q, JpegKind::kProgressive));
  seed("jpeg_picture_fuzzer", "grey", jpeg_of(q, JpegKind::kGrey));
  seed("jpeg_picture_fuzzer", "cmyk", jpeg_of(q, JpegKind::kCmyk));
  seed("gif_picture_fuzzer", "transparent",
       gif_of(GifSpec{
           5, 4, 1, 1, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0, 1, 2, 3, 2, 0}, 2}));
  GifSpec interlaced{1, 9, 0, 0, 1, 9, {0, 0xFFFFFF}, {0, 1, 0, 1, 0, 1, 0, 1, 0}, -1, true};
  seed("gif_picture_fuzzer", "interlaced", gif_of(interlaced));
  seed("ico_picture_fuzzer", "dib_and_png",
       icon_of({dib_entry(8, 0xFF0000), dib_entry(4, 0x00FF00, 32), png_of(quadrants(4, 4))}));
  seed("ico_picture_fuzzer", "cursor", icon_of({dib_entry(8, 0x0000FF)}, 2));
}

}  // namespace
}  // namespace rastelle::image::test
