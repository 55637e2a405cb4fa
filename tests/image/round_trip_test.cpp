// Pictures through every format and a file and back: bitmap -> DIB -> BMP file -> DIB -> bitmap.
#include <gtest/gtest.h>

#include <random>

#include "image/colour_table.h"
#include "image/dib_test_support.h"

namespace rastelle::image::test {
namespace {

namespace fs = std::filesystem;

// Builds true-colour pixels from fixed seeds, turns them into a bitmap and then a DIB, and expects
// exactly the same pixels when that DIB becomes a bitmap again, with or without a file in between.
// A format row drives make_dib and, in the file test, the choice of colours, because a table
// format can be exact only if the picture uses colours its table holds. Bitmaps and DIBs sit in
// guards, so an assertion that leaves a test early still passes through their destructors.
struct Format {
  const char* name;
  std::uint16_t bits;
  std::uint32_t compression;
};

// The order matters: RLEFormatsCompressRuns takes entries 4 and 5 as the two run-length formats.
constexpr Format kFormats[] = {
    {"1bit", 1, BI_RGB},   {"4bit", 4, BI_RGB},  {"8bit", 8, BI_RGB},
    {"24bit", 24, BI_RGB}, {"rle4", 4, BI_RLE4}, {"rle8", 8, BI_RLE8},
};

// The colours that the default palette gives a table of that bit count.
std::vector<std::uint32_t> table_colours(std::uint16_t bits) {
  if (bits == 1) return {0x000000, 0xFFFFFF};
  std::vector<std::uint32_t> colours;
  // An 8-bit table takes the whole palette, while 4 bits leaves out entries 8 to 11.
  for (std::size_t i = 0; i < kDefaultPalette.size(); ++i)
    if (bits == 8 || (i < 8 || i >= 12)) colours.push_back(pixel_from_entry(kDefaultPalette[i]));
  return colours;
}

// A picture of runs, single pixels and stripes in the given colours, so that every RLE code
// and every padding case appears. Odd sizes make rows end inside bytes.
std::vector<std::uint32_t> picture(int width, int height, const std::vector<std::uint32_t>& colours,
                                   unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> pixels;
  while (pixels.size() < std::size_t(width) * height) {
    const std::uint32_t c = colours[random() % colours.size()];
    // About one draw in four gives a run of 1 to 60 pixels, the others 1 or 2.
    const unsigned length = random() % 4 == 0 ? 1 + random() % 60 : 1 + random() % 2;
    for (unsigned i = 0; i < length; ++i)
      pixels.push_back(c);
  }
  // The last run may overshoot the picture, so its excess is cut off.
  pixels.resize(std::size_t(width) * height);
  return pixels;
}

std::vector<std::uint32_t> random_true_colour(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  for (auto& p : pixels)
    p = random() & 0x00FFFFFFu;
  return pixels;
}

HDIB make_dib(HBITMAP bitmap, const Format& f) {
  if (f.bits == 24) return BitmapToDIB(bitmap, nullptr);
  return ChangeBitmapFormat(bitmap, f.bits, f.compression, nullptr);
}

TEST(RoundTrip, EveryFormatThroughAFileIsExact) {
  TempFolder folder;
  for (const Format& f : kFormats) {
    // At 1 bit, 37 pixels take 5 bytes padded to 8, while 64 fill exactly 8 and need no padding.
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{1, 1}, std::pair{64, 2}}) {
      SCOPED_TRACE(::testing::Message() << f.name << " " << width << "x" << height);
      const auto pixels = f.bits == 24 ? random_true_colour(width, height, 7)
                                       : picture(width, height, table_colours(f.bits), 11);
      BitmapGuard bitmap{bitmap_of(width, height, pixels)};
      DibGuard dib{make_dib(bitmap.bitmap, f)};
      ASSERT_NE(dib.dib, nullptr);
      EXPECT_EQ(header_of(dib.dib).biBitCount, f.bits);
      EXPECT_EQ(header_of(dib.dib).biCompression, f.compression);

      // The three sizes of a format share one file name, so the later saves also replace an
      // existing file.
      const fs::path path = folder / (std::string(f.name) + ".bmp");
      ASSERT_EQ(SaveDIB(dib.dib, path.c_str()), DIB_SAVE_OK);
      HDIBFILE file = OpenDIBFile(path.c_str());
      ASSERT_NE(file, nullptr);
      DibGuard back{ReadDIBFile(file)};
      // Closed before the result is checked, so a failed read does not leave the file open.
      CloseDIBFile(file);
      ASSERT_NE(back.dib, nullptr);

      // The same header, colour table and bits, but for the colour count now filled in.
      Bytes expected = bytes_of(dib.dib);
      // The colour count lies at offset 32, low byte first: 8 bits gives 256, stored as 0 then 1,
      // and 4 bits gives 16 then 0.
      if (f.bits <= 8)
        expected[32] = static_cast<std::uint8_t>((1u << f.bits) & 0xFF),
        expected[33] = static_cast<std::uint8_t>((1u << f.bits) >> 8);
      EXPECT_EQ(bytes_of(back.dib), expected);

      BitmapGuard result{DIBToBitmap(back.dib, nullptr)};
      ASSERT_NE(result.bitmap, nullptr);
      EXPECT_EQ(pixels_of(result.bitmap), pixels);
    }
  }
}

TEST(RoundTrip, RLEFormatsCompressRuns) {
  // A 200 x 50 picture of four wide stripes: far smaller compressed than raw.
  std::vector<std::uint32_t> pixels(200 * 50);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (i % 200) < 100 ? 0xFF0000 : 0x0000FF;
  BitmapGuard bitmap{bitmap_of(200, 50, pixels)};
  for (const Format& f : {kFormats[4], kFormats[5]}) {
    DibGuard dib{make_dib(bitmap.bitmap, f)};
    ASSERT_NE(dib.dib, nullptr);
    // Each row is 100 red then 100 blue pixels: two runs and an end code, 6 bytes, within the 8
    // allowed per row. Raw rows take 100 or 200 bytes.
    EXPECT_LT(header_of(dib.dib).biSizeImage, 50u * 8) << f.name;
    BitmapGuard back{DIBToBitmap(dib.dib, nullptr)};
    EXPECT_EQ(pixels_of(back.bitmap), pixels) << f.name;
  }
}

TEST(RoundTrip, ConvertingBetweenDIBFormatsKeepsTablePictures) {
  // The chain starts at 4 bits, so the colours must fit that table for the wider formats to match
  // too.
  const auto pixels = picture(19, 7, table_colours(4), 5);
  BitmapGuard bitmap{bitmap_of(19, 7, pixels)};
  DibGuard four{ChangeBitmapFormat(bitmap.bitmap, 4, BI_RGB, nullptr)};
  DibGuard rle4{ChangeDIBFormat(four.dib, 0, BI_RLE4)};
  DibGuard eight{ChangeDIBFormat(rle4.dib, 8, BI_RLE8)};
  DibGuard flat{ChangeDIBFormat(eight.dib, 0, BI_RGB)};
  DibGuard wide{ChangeDIBFormat(flat.dib, 24, BI_RGB)};
  // Each DIB is made from the one before, so the first mismatch points to the conversion that lost
  // something.
  for (HDIB dib : {four.dib, rle4.dib, eight.dib, flat.dib, wide.dib}) {
    ASSERT_NE(dib, nullptr);
    BitmapGuard back{DIBToBitmap(dib, nullptr)};
    EXPECT_EQ(pixels_of(back.bitmap), pixels);
  }
}

}  // namespace
}  // namespace rastelle::image::test
