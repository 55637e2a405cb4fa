// Picture decoders: each format's variants as real writers make them, transparency, the choice
// of decoder by bytes, and damaged or oversized files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bmp_fixtures.h"
#include "image/dib_header.h"
#include "image/picture.h"
#include "image/picture_file.h"
#include "picture_fixtures.h"

namespace rastelle::image::test {
namespace {

// ASSERT macros return without a value, so they cannot stand in a function that returns a Picture.
// A failed decode is recorded with EXPECT instead and a default Picture goes back, leaving the
// caller to run on. Going through decode_picture also tests the choice of decoder by bytes.
Picture decoded(const Bytes& bytes) {
  LoadedPicture loaded = decode_picture(bytes);
  EXPECT_TRUE(loaded.pixels.has_value());
  if (!loaded.pixels) return {};
  return std::move(*loaded.pixels);
}

// The size is asserted before any row is read, so a wrong size never leads to indexing past the
// pixels. A fatal failure here leaves only this helper; the calling test goes on with its next
// statement.
void expect_colours(const Picture& p, const std::function<std::uint32_t(int, int)>& expected,
                    const std::string& label) {
  ASSERT_EQ(p.pixels.width(), 4) << label;
  ASSERT_EQ(p.pixels.height(), 2) << label;
  // Only the low 24 bits are compared, so this says nothing about alpha. Tests that care about it
  // check has_alpha or the top byte themselves.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(p.pixels.row(y)[x] & 0xFFFFFF, expected(x, y)) << label << " at " << x << "," << y;
}

// Each case stores the same 4 x 2 picture another way, so one expected function serves them all. A
// new variant needs only a new row in the table, as long as its bits describe the same colours.
TEST(BmpPicture, EveryVariantThatWritersUseGivesTheSameColours) {
  const std::function<std::uint32_t(int, int)> eight = colour_at;
  struct Case {
    const char* name;
    // The complete file as bmp_of joins it. Masks or a colour table that follow the header must be
    // part of the first argument, because bmp_of works out the bits offset from its length.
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
         // The 12-byte header has no field for the number of colours, so an 8-bit picture has the
         // full 256 entries. Padding the table to 256 * 3 = 768 bytes puts the bits at 14 + 12 +
         // 768 = 794, the offset bmp_of writes.
         table.resize(256 * 3, 0);
         return bmp_of(concat({Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 8, 0}, table}),
                       index_rows(8));
       }()},
  };
  for (const Case& c : cases) {
    // Names the case in failures raised inside decoded(), which takes no label.
    SCOPED_TRACE(c.name);
    const Picture p = decoded(c.file);
    expect_colours(p, eight, c.name);
    // This also covers the reordered 32-bit case, which has an alpha mask with 0xFF in every
    // pixel: has_alpha tells whether some pixel is not opaque, not whether the file has an alpha
    // channel.
    EXPECT_FALSE(p.has_alpha);
  }
}

TEST(BmpPicture, OneBitPicturesUseTheirTwoColours) {
  // The high bit is the leftmost pixel. Row 0 starts with 1010 and picks entries 1, 0, 1, 0; row 1
  // starts with 0101 and picks the reverse. Entry 1, 0xABCDEF, therefore shows wherever x + y is
  // even.
  const Bytes rows = rows_of(
      4, false, [](Bytes& row, int y, int) { row.push_back(y == 0 ? 0b10100000 : 0b01010000); });
  // The header's count of colours stays 0, which at one bit per pixel means the full two entries.
  const Picture p = decoded(
      bmp_of(concat({dib_header(40, 4, 2, 1, BI_RGB), palette_of({0x123456, 0xABCDEF})}), rows));
  expect_colours(
      p, [](int x, int y) { return ((x + y) % 2 == 0) ? 0xABCDEFu : 0x123456u; }, "1-bit");
}

TEST(BmpPicture, AlphaChannelIsKeptWhenUsedAndIgnoredWhenAllZero) {
  // The colours are the same for every alpha given, so the two files below differ only in their
  // alpha bytes.
  const auto with_alpha = [](std::uint8_t alpha) {
    return bmp_of(
        dib_header(124, 4, 2, 32, kBiBitfields, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
        rgb32_rows(16, 8, 0, 24, alpha));
  };
  const Picture half = decoded(with_alpha(0x80));
  EXPECT_TRUE(half.has_alpha);
  // Red stays at 0xFF beside an alpha of 0x80: the pixels are not premultiplied. Premultiplied red
  // would be about 0x80.
  EXPECT_EQ(half.pixels.row(0)[0], 0x80FF0000u);
  // Many writers name an alpha channel and leave it 0: such a picture is opaque, not invisible.
  const Picture zero = decoded(with_alpha(0));
  EXPECT_FALSE(zero.has_alpha);
  expect_colours(zero, colour_at, "alpha all zero");
}

TEST(BmpPicture, DamagedFilesGiveNothing) {
  const Bytes good = bmp_of(dib_header(40, 4, 2, 24, BI_RGB), rgb24_rows(false));
  // A row is 4 * 3 = 12 bytes, already a multiple of 4, so there is no padding at the end and the
  // byte dropped is pixel data.
  Bytes truncated(good.begin(), good.end() - 1);
  Bytes offset_past_end = good;
  // Bytes 10 to 13 of the file header hold the bits offset, low byte first. The good file has 14 +
  // 40 = 54 there; setting the two low bytes makes it 65535, far beyond the end.
  offset_past_end[10] = 0xFF;
  offset_past_end[11] = 0xFF;
  // The first cases lack bytes that the header promises. The later ones have their bits but a
  // header that cannot be honoured: masks that share bits or lie above bit 15 of a 16-bit pixel,
  // RLE with a negative height (RLE bitmaps are bottom-up only), an unknown depth, no width.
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
  // The BMP decoder is called directly, so a refusal is its own and not the result of no format
  // recognising the bytes.
  for (const Case& c : cases)
    EXPECT_FALSE(decode_bmp_picture(c.file).has_value()) << c.name;
}

// 65536 * 65536 is 2^32, which wraps to 0 in 32-bit arithmetic. The comparison with the cap has to
// be made in a wider type, or this picture would count as empty.
TEST(PictureLimits, StatedSizesBeyondTheCapAreRefusedBeforeAllocating) {
  // 2^16 x 2^16 pixels claimed by a file of a few bytes: refused, nothing of that size made.
  EXPECT_FALSE(
      decode_bmp_picture(bmp_of(dib_header(40, 65536, 65536, 1, BI_RGB), Bytes(64))).has_value());
  // Under a smaller cap, pictures just over it are refused and those at it are read.
  const Bytes png = png_of(quadrants(16, 16));
  // The second argument caps width times height and is inclusive: 16 * 16 = 256 pixels pass at 256
  // and are refused at 255. The same pair of calls follows for JPEG and GIF.
  EXPECT_TRUE(decode_png_picture(png, 256).has_value());
  EXPECT_FALSE(decode_png_picture(png, 255).has_value());
  const Bytes jpeg = jpeg_of(quadrants(16, 16), JpegKind::kBaseline);
  EXPECT_TRUE(decode_jpeg_picture(jpeg, 256).has_value());
  EXPECT_FALSE(decode_jpeg_picture(jpeg, 255).has_value());
  // Screen and frame are both 16 x 16, so the limit is the same 256 whichever of them is measured.
  GifSpec spec{16, 16, 0, 0, 16, 16, {0, 0xFFFFFF}, std::vector<std::uint8_t>(256, 1)};
  EXPECT_TRUE(decode_gif_picture(gif_of(spec), 256).has_value());
  EXPECT_FALSE(decode_gif_picture(gif_of(spec), 255).has_value());
}

TEST(PngPicture, AlphaIsKeptAndOpaquePicturesAreMarkedOpaque) {
  // Alpha is 0, 120 and 240 across the columns. Because whole words are compared below, the column
  // with alpha 0 must keep its colour too; a decoder that cleared invisible pixels would fail
  // here.
  const Rgba rgba = make_rgba(3, 2, [](int x, int y) -> std::uint32_t {
    return (std::uint32_t(x * 120) << 24) | (y ? 0x00FF00u : 0x0000FFu);
  });
  const Picture p = decoded(png_of(rgba));
  ASSERT_EQ(p.pixels.width(), 3);
  EXPECT_TRUE(p.has_alpha);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(p.pixels.row(y)[x], rgba.at(x, y)) << x << "," << y;
  // This file has no alpha channel at all, while the next one has a channel that is opaque
  // throughout. Both must report the same.
  EXPECT_FALSE(decoded(png_of(quadrants(4, 4), false)).has_alpha);
  EXPECT_FALSE(decoded(png_of(quadrants(4, 4), true)).has_alpha);  // alpha all 255
}

TEST(PngPicture, EveryColourTypeDepthAndInterlacingGivesTheSamePixels) {
  // Black and white survive every grey depth exactly, the eight colours every colour depth;
  // 9 x 9 pixels put some in each of the seven interlace passes.
  const Rgba bw = make_rgba(
      9, 9, [](int x, int y) { return (x * 3 + y) % 2 != 0 ? 0xFFFFFFFFu : 0xFF000000u; });
  const Rgba eight =
      make_rgba(9, 9, [](int x, int y) { return 0xFF000000u | kColours[(x + 3 * y) % 8]; });
  // Depths 1 and 2 hold at most 2 and 4 palette entries, so those palettes use the two-colour
  // picture. Eight colours need 3 bits, hence depth 4 or more.
  const struct {
    const char* name;
    // A reference to one of the pictures above, which must outlive the table.
    const Rgba& picture;
    PngLayout layout;
  } cases[] = {
      {"grey 1", bw, {PNG_COLOR_TYPE_GRAY, 1}},
      {"grey 2", bw, {PNG_COLOR_TYPE_GRAY, 2}},
      {"grey 4", bw, {PNG_COLOR_TYPE_GRAY, 4}},
      {"grey 8", bw, {PNG_COLOR_TYPE_GRAY, 8}},
      {"grey 16", bw, {PNG_COLOR_TYPE_GRAY, 16}},
      {"grey and alpha 8", bw, {PNG_COLOR_TYPE_GRAY_ALPHA, 8}},
      {"grey and alpha 16", bw, {PNG_COLOR_TYPE_GRAY_ALPHA, 16}},
      {"RGB 8", eight, {PNG_COLOR_TYPE_RGB, 8}},
      {"RGB 16", eight, {PNG_COLOR_TYPE_RGB, 16}},
      {"RGBA 16", eight, {PNG_COLOR_TYPE_RGB_ALPHA, 16}},
      {"palette 1", bw, {PNG_COLOR_TYPE_PALETTE, 1}},
      {"palette 2", bw, {PNG_COLOR_TYPE_PALETTE, 2}},
      {"palette 4", eight, {PNG_COLOR_TYPE_PALETTE, 4}},
      {"palette 8", eight, {PNG_COLOR_TYPE_PALETTE, 8}},
      {"grey 2 interlaced", bw, {PNG_COLOR_TYPE_GRAY, 2, true}},
      {"palette 4 interlaced", eight, {PNG_COLOR_TYPE_PALETTE, 4, true}},
      {"RGBA 8 interlaced with gamma", eight, {PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 1 / 2.2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = decoded(png_of(c.picture, c.layout));
    ASSERT_EQ(p.pixels.width(), 9);
    ASSERT_EQ(p.pixels.height(), 9);
    // The sources are opaque, so even the layouts with an alpha channel must come out as having no
    // alpha.
    EXPECT_FALSE(p.has_alpha);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_EQ(p.pixels.row(y)[x], c.picture.at(x, y)) << x << "," << y;
  }
}

// Interlaced pictures of 16 bits per sample keep their pixels in place (libpng's simplified
// reader, which the decoder once used, misplaces them).
TEST(PngPicture, SixteenBitInterlacedPicturesKeepTheirPixels) {
  // With 9 pixels a side the split falls at 9 / 2 = 4, leaving 4 columns on the left and 5 on the
  // right. A pixel moved across that edge changes its colour and is caught.
  const Rgba q = quadrants(9, 9);
  for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
    SCOPED_TRACE(type);
    const Picture p = decoded(png_of(q, PngLayout{type, 16, true}));
    ASSERT_EQ(p.pixels.width(), 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        EXPECT_EQ(p.pixels.row(y)[x], q.at(x, y)) << x << "," << y;
  }
}

TEST(PngPicture, TransparencyChunksHideTheirColours) {
  // Palette alphas, and the colour keys of grey and RGB pictures at 8 and 16 bits.
  const Rgba translucent = make_rgba(4, 2, [](int x, int) {
    // Indexed by column. Column 1 is fully hidden, and column 2, at 0x80, is the one that reaches
    // the last branch of the comparison below.
    const std::uint32_t alpha[] = {0xFF, 0x00, 0x80, 0xFF};
    return (alpha[x] << 24) | kColours[x];
  });
  const Rgba bw =
      make_rgba(4, 2, [](int x, int) { return x % 2 != 0 ? 0xFFFFFFFFu : 0xFF000000u; });
  const Rgba eight = make_rgba(4, 2, [](int x, int y) { return 0xFF000000u | colour_at(x, y); });
  const struct {
    const char* name;
    const Rgba& picture;
    // In the keyed layouts the key is given as an 8-bit colour and png_key_parts reduces it like
    // the samples: white becomes 255 >> 7 = 1 at grey depth 1, and 0xFF becomes 255 * 257 = 65535
    // at 16 bits.
    PngLayout layout;
    std::uint32_t hidden;  // the colour that must come out transparent
  } cases[] = {
      {"palette", translucent, {PNG_COLOR_TYPE_PALETTE, 2}, kColours[1]},
      {"grey key 8", bw, {PNG_COLOR_TYPE_GRAY, 8, false, 0, 0xFFFFFF}, 0xFFFFFF},
      {"grey key 1", bw, {PNG_COLOR_TYPE_GRAY, 1, false, 0, 0xFFFFFF}, 0xFFFFFF},
      {"RGB key 8", eight, {PNG_COLOR_TYPE_RGB, 8, false, 0, 0x00FF00}, 0x00FF00},
      {"RGB key 16", eight, {PNG_COLOR_TYPE_RGB, 16, false, 0, 0xFF00FF}, 0xFF00FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = decoded(png_of(c.picture, c.layout));
    EXPECT_TRUE(p.has_alpha);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const std::uint32_t want = c.picture.at(x, y);
        const std::uint32_t got = p.pixels.row(y)[x];
        // This test must come first. In the keyed cases the source pixel is itself opaque, so a
        // hidden pixel would otherwise fall into the next branch and be expected to show.
        if ((want & 0xFFFFFF) == c.hidden)
          EXPECT_EQ(got >> 24, 0u) << x << "," << y;
        else if (want >> 24 == 0xFF)
          EXPECT_EQ(got, want) << x << "," << y;
        else
          EXPECT_EQ(got >> 24, want >> 24) << x << "," << y;  // partly transparent
      }
  }
}

// The colour at the centre of each quadrant of a decoded quadrants() picture, within the
// tolerance that lossy formats need.
void expect_quadrants(const Picture& p, int size, bool grey, const std::string& label) {
  ASSERT_EQ(p.pixels.width(), size) << label;
  ASSERT_EQ(p.pixels.height(), size) << label;
  const Rgba want = quadrants(size, size);
  // For a size of 32 the samples lie at 8 and 24, well away from the edges at 16 where lossy
  // coding blurs the colours.
  for (int qy : {size / 4, 3 * size / 4})
    for (int qx : {size / 4, 3 * size / 4}) {
      std::uint32_t w = want.at(qx, qy);
      if (grey) {
        const unsigned r = w >> 16 & 0xFF, g = w >> 8 & 0xFF, b = w & 0xFF;
        // The same weights as jpeg_of uses for grey files. Red gives 255 * 299 / 1000 = 76, green
        // 149, blue 29 and white 255, so the four quadrants stay distinguishable.
        const unsigned l = (r * 299 + g * 587 + b * 114) / 1000;
        w = l << 16 | l << 8 | l;
      }
      const std::uint32_t got = p.pixels.row(qy)[qx];
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(got >> shift & 0xFF), int(w >> shift & 0xFF), 12)
            << label << " at " << qx << "," << qy << " channel " << shift;
    }
}

// What libpng's simplified reader makes of a file: 8-bit blue, green, red, alpha words.
std::vector<std::uint32_t> simplified_reader_pixels(const Bytes& file, int& width, int& height) {
  png_image image;
  // libpng requires the structure to be zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // On failure the result is empty and width and height are left as they were; the caller notices
  // by the number of pixels.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  // The format is set after the header has been read, because beginning the read fills this field
  // with the file's own format. BGRA bytes form 0xAARRGGBB words on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
  // A stride of 0 means rows packed without gaps, which is what the size of the vector allows for.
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
    // The braces of `kinds` initialise these members directly, so the arrays behind the lists live
    // as long as `kinds`. A Kind filled through a constructor or by assignment would be left with
    // a dangling list.
    std::initializer_list<int> depths;
  } kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
               {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
               {PNG_COLOR_TYPE_RGB, {8, 16}},
               {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
               {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}}};
  for (const Kind& kind : kinds) {
    for (const int depth : kind.depths) {
      for (const bool interlace : {false, true}) {
        // 0 adds no chunk, 1 transparency, 2 a gamma of 0.7, and 3 a gamma of 1 / 2.2 together
        // with an sRGB chunk.
        for (int chunks = 0; chunks < 4; ++chunks) {
          const bool alpha_channel = (kind.colour_type & PNG_COLOR_MASK_ALPHA) != 0;
          if (chunks == 1 && alpha_channel) continue;  // tRNS is for pictures without alpha
          // A tRNS chunk: the pattern's keyed sample, or a palette's translucent entries.
          const bool trns = chunks == 1;
          PngLayout layout{kind.colour_type, depth, interlace};
          // The key 0x555555 meets the pattern's max / 3 at each depth: 85 >> 7 = 0, 85 >> 6 = 1,
          // 85 >> 4 = 5, 85 itself, and 85 * 257 = 21845 at 16 bits. Palette layouts ignore the
          // key and take translucent entries instead.
          layout.colour_key = trns ? kPatternKey : -1;
          layout.gamma = chunks == 2 ? 0.7 : chunks == 3 ? 1.0 / 2.2 : 0;
          layout.srgb = chunks == 3;
          const std::string label = "type " + std::to_string(kind.colour_type) + " depth " +
                                    std::to_string(depth) + (interlace ? " interlaced" : "") +
                                    " chunks " + std::to_string(chunks);
          // Sizes that leave some interlace passes without columns or rows.
          for (const auto& [w, h] : {std::pair{13, 11}, std::pair{3, 2}, std::pair{1, 9}}) {
            const Bytes file = png_pattern_of(w, h, layout, trns);
            PngLayout plain = layout;
            plain.interlaced = false;
            int rw = 0, rh = 0;
            const std::vector<std::uint32_t> want =
                simplified_reader_pixels(png_pattern_of(w, h, plain, trns), rw, rh);
            // Also catches a failure of the reference reader, which returns no pixels, before
            // `want` is indexed.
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

TEST(JpegPicture, BaselineProgressiveGreyAndCmykFilesAreRead) {
  const Rgba q = quadrants(32, 32);
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kBaseline)), 32, false, "baseline");
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kProgressive)), 32, false, "progressive");
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kGrey)), 32, true, "greyscale");
  // Inks are stored inverted here: red is held as 255, 0, 0, 255. Taken as plain ink amounts that
  // would be full black, so the marker has to be heeded.
  expect_quadrants(decoded(jpeg_of(q, JpegKind::kCmyk)), 32, false, "CMYK (Adobe)");
}

TEST(JpegPicture, DamagedFilesGiveNothingOrAPicture) {
  // Progressive coding sends the picture in several scans over its whole area, with the size in
  // the header ahead of them.
  const Bytes good = jpeg_of(quadrants(32, 32), JpegKind::kProgressive);
  // A file cut inside its data still gives a picture of its full size (the missing part grey);
  // one cut inside its header gives nothing.
  const Bytes cut_data(good.begin(), good.begin() + good.size() * 2 / 3);
  const auto partial = decode_jpeg_picture(cut_data);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->pixels.width(), 32);
  EXPECT_EQ(partial->pixels.height(), 32);
  // Twenty bytes cover the start marker and the 18-byte JFIF segment. The frame header, which
  // states the size, comes after them.
  EXPECT_FALSE(decode_jpeg_picture(Bytes(good.begin(), good.begin() + 20)).has_value());
  Bytes garbage = good;
  // Starting at 2 spares the start marker; without it the decoder would stop at once and the
  // damage further on would go untested.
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
  // The pixel at screen (x, y) has the index at (y - 1) * 3 + (x - 1). For (3, 2) that is position
  // 5, index 0, hence red.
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
  // Row y has index y, and palette entry y has y in its low byte, so a decoded pixel names the row
  // it came from. The palette has 16 entries because GIF colour tables come in powers of two.
  for (int y = 0; y < 11; ++y)
    spec.indexes.push_back(static_cast<std::uint8_t>(y));
  // gif_of now writes the rows as 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9. A decoder that
  // kept the file's order would show 8 in row 1.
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
  // 13 bytes are the signature (6) and the screen descriptor (7), and 6 more are the two 3-byte
  // colours. The second file's own trailer comes along and ends the joined file.
  two_frames.insert(two_frames.end(), second.begin() + 13 + 6, second.end());
  const Picture p = decoded(two_frames);
  EXPECT_EQ(p.pixels.row(1)[1], 0xFFFF0000u);
  // The cuts fall after the signature, after the screen descriptor, and one byte into the image
  // descriptor that starts at 19. None of them leaves any pixels to draw.
  for (std::size_t cut : {std::size_t{6}, std::size_t{13}, std::size_t{20}})
    EXPECT_FALSE(decode_gif_picture(Bytes(two_frames.begin(), two_frames.begin() + cut))) << cut;
}

TEST(IconPicture, TheLargestDeepestEntryIsDrawnWithItsMask) {
  // icon_of writes 0 as each entry's size and 32 as its depth, so the right choice can only come
  // from the entries' own headers. The wanted entry is neither first nor last, so position does
  // not help either.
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
  // The PNG entry wins by 48 against 32, a size found only inside the PNG data.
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
  // 60 bytes are the 40-byte header and 20 bytes of bits. The header still claims the larger size,
  // so the decoder must get past this entry to reach the 16-pixel one.
  broken.resize(60);  // header and a little of the bits
  const Picture p = decoded(icon_of({broken, dib_entry(16, 0x00FF00)}));
  EXPECT_EQ(p.pixels.width(), 16);
  // A colour part without room for its mask is drawn opaque.
  Bytes no_mask = dib_entry(8, 0x0000FF);
  // The header's 40 bytes and 8 rows of 8 * 3 = 24 bytes keep the colours whole and drop the
  // entire mask.
  no_mask.resize(40 + 8 * 24);
  const Picture opaque = decoded(icon_of({no_mask}));
  EXPECT_FALSE(opaque.has_alpha);
  // Here the cut comes after the directory was written, so the entry's stated length runs beyond
  // the end of the file. For no_mask the directory was made after the cut and agrees with the
  // data.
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
    // All formats are tried even after a match, so that an overlap between two sniffers is found.
    // With exactly one match per file, the order of the table cannot matter.
    for (const PictureFormat& f : picture_formats())
      if (f.sniff(bytes)) {
        if (matches++ == 0) chosen = f.name;
      }
    EXPECT_STREQ(chosen, name);
    EXPECT_EQ(matches, 1) << name << " is claimed by more than one format";
    EXPECT_TRUE(decode_picture(bytes)) << name;
  }
  // Inputs shorter than some signatures, down to none at all: each sniffer has to check the length
  // before it reads.
  EXPECT_FALSE(decode_picture(Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_FALSE(decode_picture(Bytes{}));
}

}  // namespace
}  // namespace rastelle::image::test
