// Conversions between DIBs, bitmaps and palettes.
#include <gtest/gtest.h>

#include <optional>

#include "image/colour_table.h"
#include "image/dib_test_support.h"

namespace rastelle::image::test {
namespace {

// Copies the bytes into a block, converts it without a palette and reads the pixels back as
// 0xRRGGBB, top row first. A null bitmap becomes nullopt, so the tests below can tell a refusal
// from a picture.
std::optional<std::vector<std::uint32_t>> decode(const Bytes& dib) {
  DibGuard block{block_of(dib)};
  BitmapGuard bitmap{DIBToBitmap(block.dib, nullptr)};
  if (!bitmap.bitmap) return std::nullopt;
  return pixels_of(bitmap.bitmap);
}

// Stored rows are padded to 4 bytes and run bottom-up unless the height is negative. In the 1-bit
// case the first stored byte, 101, is the bottom row blue, red, blue; the second, 010, is the top
// row red, blue, red. In 5-5-5, 0x7C00 is full red and must widen to 255, not 248.
TEST(DIBToBitmap, DecodesEveryUncompressedFormat) {
  struct Case {
    const char* name;
    Bytes dib;
    std::vector<std::uint32_t> pixels;  // top row first
  } cases[] = {
      {"1 bit, rows bottom-up",
       dib_bytes(info(3, 2, 1), {kRed, kBlue}, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}),
       {kRed, kBlue, kRed, kBlue, kRed, kBlue}},
      {"4 bits, high nibble first",
       dib_bytes(info(3, 1, 4, BI_RGB, 3), {kRed, kGreen, kBlue}, {0x21, 0x00, 0, 0}),
       {kBlue, kGreen, kRed}},
      {"8 bits", dib_bytes(info(2, 1, 8, BI_RGB, 2), {kRed, kWhite}, {1, 0, 0, 0}), {kWhite, kRed}},
      {"16 bits, 5-5-5",
       dib_bytes(info(2, 1, 16), {}, {0x00, 0x7C, 0x1F, 0x00}),  // red, blue
       {kRed, kBlue}},
      {"24 bits, blue green red",
       dib_bytes(info(2, 2, 24), {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
       {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
      {"32 bits, the fourth byte ignored",
       dib_bytes(info(1, 1, 32), {}, {1, 2, 3, 0xEE}),
       {0x030201}},
      {"24 bits, top-down",
       dib_bytes(info(1, -2, 24), {}, {1, 2, 3, 0, 4, 5, 6, 0}),
       {0x030201, 0x060504}},
      {"index beyond the colour count is black",
       dib_bytes(info(2, 1, 8, BI_RGB, 2), {kRed, kWhite}, {5, 1, 0, 0}),
       {0, kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pixels = decode(c.dib);
    // ASSERT ends the test here on a refusal, because the next line dereferences the optional.
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(*pixels, c.pixels);
  }
}

// The core form differs from the 40-byte form in three ways the decoder must follow: a 12-byte
// header, 16-bit sizes and 3-byte table entries.
TEST(DIBToBitmap, DecodesCoreFormDIBs) {
  // bcSize 12, 2 x 1, 1 plane, 8 bits; 256 RGB triples; one row of two indexes.
  Bytes dib = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0};
  // A core header has no field for a colour count, so 8 bits means a full table of 256 entries,
  // 768 bytes before the first row.
  Bytes table(256 * 3, 0);
  table[3 * 1 + 2] = 0xFF;  // entry 1: red (stored blue, green, red)
  dib.insert(dib.end(), table.begin(), table.end());
  dib.insert(dib.end(), {1, 0, 0, 0});
  const auto pixels = decode(dib);
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(*pixels, (std::vector<std::uint32_t>{kRed, 0}));

  // The same bytes go through CreateDIBPalette, which has to step through the table by 3 bytes
  // too: a step of 4 would not find red at entry 1.
  DibGuard block{block_of(dib)};
  PaletteGuard palette{CreateDIBPalette(block.dib)};
  ASSERT_EQ(PaletteEntryCount(palette.palette), 256u);
  PALETTEENTRY e{};
  GetPaletteColors(palette.palette, 1, 1, &e);
  EXPECT_EQ(e.peRed, 0xFF);
  EXPECT_EQ(e.peBlue, 0);
}

// Each case breaks one rule. The wrapped case has 16384 colours of 4 bytes, 65536 bytes, which is
// 0 in 16 bits; the bits then start at 40 and need 64 * 64 = 4096 bytes where 100 exist. The
// oversized RLE8 case asks for 2^29 pixels with a two-byte stream, so the pixel limit has to be
// checked apart from the stream's length.
TEST(DIBToBitmap, RefusesDIBsThatDoNotFitTheirBlockOrFormat) {
  // Exactly one padded row of a 1-pixel, 24-bit picture: 3 bytes and 1 of padding. One row is
  // enough for height 1 and too little for height 2 or -2.
  const Bytes good_bits = {1, 2, 3, 0};
  struct Case {
    const char* name;
    Bytes dib;
  } cases[] = {
      {"bits one byte short", dib_bytes(info(1, 1, 24), {}, {1, 2, 3})},
      {"taller than its bits", dib_bytes(info(1, 2, 24), {}, good_bits)},
      {"top-down and taller than its bits", dib_bytes(info(1, -2, 24), {}, good_bits)},
      {"colour table cut short", dib_bytes(info(1, 1, 8), {}, Bytes(100, 0))},
      {"zero width", dib_bytes(info(0, 1, 24), {}, good_bits)},
      {"zero height", dib_bytes(info(1, 0, 24), {}, good_bits)},
      {"negative width", dib_bytes(info(-1, 1, 24), {}, good_bits)},
      {"2 bits", dib_bytes(info(1, 1, 2, BI_RGB, 1), {0}, good_bits)},
      {"bit fields", dib_bytes(info(1, 1, 32, 3), {}, good_bits)},
      {"RLE8 top-down", dib_bytes(info(1, -1, 8, BI_RLE8, 1), {0}, {0, 1})},
      {"RLE8 at 4 bits", dib_bytes(info(1, 1, 4, BI_RLE8, 1), {0}, {0, 1})},
      {"RLE4 at 8 bits", dib_bytes(info(1, 1, 8, BI_RLE4, 1), {0}, {0, 1})},
      {"more pixels than a surface holds",
       dib_bytes(info(1 << 15, 1 << 14, 8, BI_RLE8, 1), {0}, {0, 1})},
      {"widest width", dib_bytes(info(INT32_MAX, INT32_MIN, 32), {}, good_bits)},
      {"wrapped table puts bits at 40, too few of them",
       dib_bytes(info(64, 64, 8, BI_RGB, 16384), {}, Bytes(100, 0))},
      {"header only", Bytes(header_bytes(info(1, 1, 24)))},
      {"shorter than a header", Bytes{40, 0, 0, 0, 1}},
      {"core form, shorter than a header", Bytes{12, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(decode(c.dib).has_value()) << c.name;
  EXPECT_EQ(DIBToBitmap(nullptr, nullptr), nullptr);
}

// Width 641 makes a row of 1923 bytes, one short of a multiple of 4, so the stride is 1924 and
// each row ends in one byte of padding.
TEST(BitmapToDIB, MakesPaddedBottomUp24BitDIBs) {
  std::vector<std::uint32_t> pixels(641 * 2);
  // The multiplier is odd, so its products stay distinct in 24 bits: no two pixels share a colour,
  // and a swapped row or column shows up in the round trip.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(i * 0x010203) & 0x00FFFFFFu;
  pixels[0] |= 0xAB000000u;  // the byte without colour is not written
  BitmapGuard bitmap{bitmap_of(641, 2, pixels)};
  DibGuard dib{BitmapToDIB(bitmap.bitmap, nullptr)};
  ASSERT_NE(dib.dib, nullptr);
  const BITMAPINFOHEADER h = header_of(dib.dib);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, BI_RGB);
  EXPECT_EQ(h.biWidth, 641);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biSizeImage, 2u * 1924);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_EQ(DIBBlockSize(dib.dib), 40u + 2 * 1924);
  const Bytes bytes = bytes_of(dib.dib);
  // The first stored row is the bottom one; the top row starts 1924 bytes later.
  const std::uint32_t bottom_left = pixels[641];
  // The pixel list starts at the top row, so index 641 is the bottom row's first pixel. Its blue
  // byte comes first, at 40, and its red byte at 42.
  EXPECT_EQ(bytes[40], bottom_left & 0xFF);
  EXPECT_EQ(bytes[42], (bottom_left >> 16) & 0xFF);
  EXPECT_EQ(bytes[40 + 1924 + 0], 0);  // top-left: pixel 0 without its top byte
  EXPECT_EQ(bytes[40 + 1923], 0);      // padding
  BitmapGuard back{DIBToBitmap(dib.dib, nullptr)};
  // The round trip loses the 0xAB byte, so the expected list has to lose it as well before the
  // comparison.
  pixels[0] &= 0x00FFFFFFu;
  EXPECT_EQ(pixels_of(back.bitmap), pixels);

  // CreateDDB accepts a zero width, but there is no picture to write, so the conversion returns
  // null as it does for a null bitmap.
  BitmapGuard empty{CreateDDB(0, 5)};
  EXPECT_EQ(BitmapToDIB(empty.bitmap, nullptr), nullptr);
  EXPECT_EQ(BitmapToDIB(nullptr, nullptr), nullptr);
}

// The middle colour has three different channels, 0x12, 0x34 and 0x56, so a red and blue swap
// between the stored order and PALETTEENTRY cannot pass unseen.
TEST(CreateDIBPalette, CopiesTheColourTable) {
  DibGuard dib{
      block_of(dib_bytes(info(1, 1, 8, BI_RGB, 3), {kRed, 0x123456, kBlue}, {0, 0, 0, 0}))};
  PaletteGuard palette{CreateDIBPalette(dib.dib)};
  ASSERT_EQ(PaletteEntryCount(palette.palette), 3u);
  PALETTEENTRY e[3] = {};
  GetPaletteColors(palette.palette, 0, 3, e);
  EXPECT_EQ(e[0].peRed, 0xFF);
  EXPECT_EQ(e[1].peRed, 0x12);
  EXPECT_EQ(e[1].peGreen, 0x34);
  EXPECT_EQ(e[1].peBlue, 0x56);
  EXPECT_EQ(e[1].peFlags, 0);
  EXPECT_EQ(e[2].peBlue, 0xFF);

  // A 24-bit DIB has no colour table, hence no palette to make.
  DibGuard true_colour{CreateDIB(2, 2, 24)};
  EXPECT_EQ(CreateDIBPalette(true_colour.dib), nullptr);
  DibGuard cut{block_of(Bytes(header_bytes(info(1, 1, 8))))};  // 256 entries promised, none there
  EXPECT_EQ(CreateDIBPalette(cut.dib), nullptr);
  EXPECT_EQ(CreateDIBPalette(nullptr), nullptr);
}

// A bit count of 0 keeps the depth of the source, provided the compression suits it: 8 bits with
// BI_RLE8 stays 8, while 8 bits with BI_RLE4 is refused. RLE8 goes only with 8 bits and RLE4 only
// with 4.
TEST(ChangeDIBFormat, AcceptsOnlyTheListedPairs) {
  // Both sources show white then red, through indexes 1 and 0: two bytes at 8 bits, the nibbles of
  // 0x10 at 4 bits. One expected picture therefore serves the whole table.
  DibGuard eight{block_of(dib_bytes(info(2, 1, 8, BI_RGB, 2), {kRed, kWhite}, {1, 0, 0, 0}))};
  DibGuard four{block_of(dib_bytes(info(2, 1, 4, BI_RGB, 2), {kRed, kWhite}, {0x10, 0, 0, 0}))};
  struct Case {
    HDIB dib;
    std::uint16_t bits;
    std::uint32_t compression;
    int new_bits;  // 0: refused
    std::uint32_t new_compression;
  } cases[] = {
      {eight.dib, 1, BI_RGB, 1, BI_RGB},
      {eight.dib, 4, BI_RGB, 4, BI_RGB},
      {eight.dib, 4, BI_RLE4, 4, BI_RLE4},
      {eight.dib, 8, BI_RGB, 8, BI_RGB},
      {eight.dib, 8, BI_RLE8, 8, BI_RLE8},
      {eight.dib, 24, BI_RGB, 24, BI_RGB},
      {eight.dib, 0, BI_RLE8, 8, BI_RLE8},
      {eight.dib, 0, BI_RGB, 8, BI_RGB},
      {eight.dib, 0, BI_RLE4, 0, 0},
      {four.dib, 0, BI_RLE4, 4, BI_RLE4},
      {four.dib, 0, BI_RLE8, 0, 0},
      {four.dib, 0, BI_RGB, 4, BI_RGB},
      {eight.dib, 1, BI_RLE8, 0, 0},
      {eight.dib, 24, BI_RLE8, 0, 0},
      {eight.dib, 4, BI_RLE8, 0, 0},
      {eight.dib, 8, BI_RLE4, 0, 0},
      {eight.dib, 16, BI_RGB, 0, 0},
      {eight.dib, 32, BI_RGB, 0, 0},
      {eight.dib, 8, 3, 0, 0},
  };
  // Taken before the loop and compared after it, so a conversion that writes into its source is
  // caught whichever case does it.
  const Bytes eight_before = bytes_of(eight.dib);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.bits << ", " << c.compression << ")");
    DibGuard changed{ChangeDIBFormat(c.dib, c.bits, c.compression)};
    if (c.new_bits == 0) {
      EXPECT_EQ(changed.dib, nullptr);
      continue;
    }
    ASSERT_NE(changed.dib, nullptr);
    const BITMAPINFOHEADER h = header_of(changed.dib);
    EXPECT_EQ(h.biBitCount, c.new_bits);
    EXPECT_EQ(h.biCompression, c.new_compression);
    // The picture survives: white then red, its colours being in the table it came from.
    BitmapGuard picture{DIBToBitmap(changed.dib, nullptr)};
    EXPECT_EQ(pixels_of(picture.bitmap), (std::vector<std::uint32_t>{kWhite, kRed}));
  }
  EXPECT_EQ(bytes_of(eight.dib), eight_before);  // the old DIB is left as it was

  // The source needs a colour table: a 24-bit DIB is refused even for a target that an 8-bit
  // source may have.
  DibGuard true_colour{CreateDIB(2, 2, 24)};
  EXPECT_EQ(ChangeDIBFormat(true_colour.dib, 8, BI_RGB), nullptr);
  EXPECT_EQ(ChangeDIBFormat(nullptr, 8, BI_RGB), nullptr);
}

TEST(ChangeDIBFormat, EightToFourBitsKeepsTheFirstSixteenColours) {
  // Entries 0-15 grey levels, entry 200 pure red: red maps to the nearest of the first 16.
  Bytes dib = header_bytes(info(2, 1, 8));
  // Table entries are stored blue, green, red, zero. Entries 0-15 are the greys 0, 17, ... 255,
  // entry 200 is red and the others are black, so red is out of reach once the table is cut to 16.
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t level = i < 16 ? static_cast<std::uint8_t>(i * 17) : 0;
    const std::uint8_t red = i == 200 ? 0xFF : level;
    dib.insert(dib.end(), {level, level, red, 0});
  }
  dib.insert(dib.end(), {200, 15, 0, 0});
  DibGuard eight{block_of(dib)};
  DibGuard four{ChangeDIBFormat(eight.dib, 4, BI_RGB)};
  ASSERT_NE(four.dib, nullptr);
  const Bytes bytes = bytes_of(four.dib);
  // Header 40, 16 entries of 4 bytes, and one row of two nibbles padded to 4 bytes.
  EXPECT_EQ(DIBBlockSize(four.dib), 40u + 64 + 4);
  // Red (255, 0, 0) is nearest to grey level 5 (85, 85, 85) among 0, 17, ... 255.
  EXPECT_EQ(bytes[40 + 64], 0x5F);
}

TEST(ChangeBitmapFormat, DefaultPaletteTables) {
  // The picture hardly matters here, since only the table is read; one black pixel is enough.
  BitmapGuard bitmap{bitmap_of(1, 1, {0})};
  // Returns the 2^bits table entries that follow the 40-byte header, each as 0xRRGGBB because blue
  // is stored in the lowest byte.
  auto table_of = [&](std::uint16_t bits) {
    DibGuard dib{ChangeBitmapFormat(bitmap.bitmap, bits, BI_RGB, nullptr)};
    const Bytes bytes = bytes_of(dib.dib);
    std::vector<std::uint32_t> table;
    for (std::size_t i = 0; i < (1u << bits); ++i)
      table.push_back(u32_at(bytes, 40 + 4 * i));
    return table;
  };
  EXPECT_EQ(table_of(1), (std::vector<std::uint32_t>{0, kWhite}));
  EXPECT_EQ(table_of(4),
            (std::vector<std::uint32_t>{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}));
  // At 8 bits the 20 default colours are split: the first ten at 0-9, the last ten at 246-255,
  // black between. Index 246 maps back to default entry 246 - 236 = 10.
  const std::vector<std::uint32_t> eight = table_of(8);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(eight[i], pixel_from_entry(kDefaultPalette[i])) << i;
  for (int i = 10; i < 246; ++i)
    EXPECT_EQ(eight[i], 0u) << i;
  for (int i = 246; i < 256; ++i)
    EXPECT_EQ(eight[i], pixel_from_entry(kDefaultPalette[i - 236])) << i;
  // Literal values pin two entries on either side of the gap, since the loops above only compare
  // with the shared kDefaultPalette.
  EXPECT_EQ(eight[8], 0xC0DCC0u);    // money green
  EXPECT_EQ(eight[246], 0xFFFBF0u);  // cream
}

// Ties go to the lower index. Cream wins at 8 bits because its squared distance to (240, 240, 240)
// is 225 + 121 + 0 = 346, against 3 * 225 = 675 for white; the 4-bit table has no cream, so white
// wins there.
TEST(ChangeBitmapFormat, PicksTheNearestColour) {
  // Near-white, dark red exactly, a colour halfway between black and dark grey, and white.
  BitmapGuard bitmap{bitmap_of(4, 1, {0xF0F0F0, 0x800000, 0x404040, kWhite})};
  struct Case {
    std::uint16_t bits;
    std::vector<int> indexes;
  } cases[] = {
      {1, {1, 0, 0, 1}},
      {4, {15, 1, 0, 15}},    // (64, 64, 64) is as near black as dark grey: the lower index
      {8, {246, 1, 0, 255}},  // cream (255, 251, 240) is nearer to (240, 240, 240) than white
  };
  for (const Case& c : cases) {
    DibGuard dib{ChangeBitmapFormat(bitmap.bitmap, c.bits, BI_RGB, nullptr)};
    ASSERT_NE(dib.dib, nullptr);
    const Bytes bytes = bytes_of(dib.dib);
    // The bits follow a full table, even when few colours are used: offset 48 at 1 bit, 104 at 4
    // bits and 1064 at 8 bits.
    const std::size_t bits_at = 40 + 4 * (std::size_t{1} << c.bits);
    for (int x = 0; x < 4; ++x) {
      int index = 0;
      if (c.bits == 8) index = bytes[bits_at + x];
      // The left pixel of each pair is in the high nibble, so even x shifts by 4.
      if (c.bits == 4) index = (bytes[bits_at + x / 2] >> ((x & 1) ? 0 : 4)) & 15;
      // The leftmost pixel is the top bit, and all four pixels fit in the first byte.
      if (c.bits == 1) index = (bytes[bits_at] >> (7 - x)) & 1;
      EXPECT_EQ(index, c.indexes[x]) << c.bits << " bits, pixel " << x;
    }
  }
}

TEST(ChangeBitmapFormat, UsesAGivenPaletteAndRefusesBadPairs) {
  // The order blue, red, green matches neither the default table nor the pixels, so the indexes
  // below can only come from this palette.
  const PALETTEENTRY entries[] = {{0, 0, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}};
  PaletteGuard palette{CreatePaletteFromEntries(entries, 3)};
  BitmapGuard bitmap{bitmap_of(3, 1, {kRed, kGreen, 0x0000F0})};
  DibGuard dib{ChangeBitmapFormat(bitmap.bitmap, 4, BI_RGB, palette.palette)};
  ASSERT_NE(dib.dib, nullptr);
  const Bytes bytes = bytes_of(dib.dib);
  EXPECT_EQ(u32_at(bytes, 40), kBlue);
  EXPECT_EQ(u32_at(bytes, 44), kRed);
  EXPECT_EQ(u32_at(bytes, 48), kGreen);
  // A 4-bit DIB has 16 entries whatever the palette's size, so the 13 it lacks are filled in.
  for (int i = 3; i < 16; ++i)
    EXPECT_EQ(u32_at(bytes, 40 + 4 * i), 0u);  // missing: black
  EXPECT_EQ(bytes[40 + 64], 0x12);             // red is entry 1, green entry 2
  EXPECT_EQ(bytes[40 + 65], 0x00);             // nearly blue is entry 0, never a black filler

  // A bitmap gives no indexed depth to keep, so 0 bits with BI_RGB is refused, unlike in
  // ChangeDIBFormat. With BI_RLE8, below, the compression itself settles the depth at 8.
  EXPECT_EQ(ChangeBitmapFormat(bitmap.bitmap, 0, BI_RGB, nullptr), nullptr);
  EXPECT_EQ(ChangeBitmapFormat(bitmap.bitmap, 1, BI_RLE8, nullptr), nullptr);
  EXPECT_EQ(ChangeBitmapFormat(bitmap.bitmap, 16, BI_RGB, nullptr), nullptr);
  EXPECT_EQ(ChangeBitmapFormat(nullptr, 8, BI_RGB, nullptr), nullptr);
  DibGuard rle{ChangeBitmapFormat(bitmap.bitmap, 0, BI_RLE8, nullptr)};
  ASSERT_NE(rle.dib, nullptr);
  EXPECT_EQ(header_of(rle.dib).biBitCount, 8);
  EXPECT_EQ(header_of(rle.dib).biCompression, BI_RLE8);
}

// Ten pixels at 4 bits take 5 bytes, padded to 8, so three rows need 24. That size is written to
// biSizeImage, and the block adds the header and 16 entries of 4 bytes.
TEST(AllocRoomForDIB, SizesTheBlockAndCompletesTheHeader) {
  BitmapGuard bitmap{CreateDDB(10, 3)};
  DibGuard dib{AllocRoomForDIB(info(10, 3, 4), bitmap.bitmap)};
  ASSERT_NE(dib.dib, nullptr);
  EXPECT_EQ(header_of(dib.dib).biSizeImage, 3u * 8);
  EXPECT_EQ(DIBBlockSize(dib.dib), 40u + 64 + 24);

  // An all-black 10 x 3 picture in RLE8: a run of 10 and an end of row per row, then the end.
  DibGuard rle{AllocRoomForDIB(info(10, 3, 8, BI_RLE8), bitmap.bitmap)};
  ASSERT_NE(rle.dib, nullptr);
  // An RLE size depends on the pixels, not just the header, which is why the call takes the
  // bitmap. Six two-byte codes make 12: three runs, two row ends and the end of the picture.
  EXPECT_EQ(header_of(rle.dib).biSizeImage, 2u + 2 + 2 + 2 + 2 + 2);
  EXPECT_EQ(DIBBlockSize(rle.dib), 40u + 1024 + 12);

  EXPECT_EQ(AllocRoomForDIB(info(10, 3, 16), bitmap.bitmap), nullptr);
  EXPECT_EQ(AllocRoomForDIB(info(10, 3, 8, BI_RLE4), bitmap.bitmap), nullptr);
  EXPECT_EQ(AllocRoomForDIB(info(0, 3, 8), bitmap.bitmap), nullptr);
  // Only the 40-byte header form is accepted here, although DIBToBitmap also reads the 12-byte
  // one.
  BITMAPINFOHEADER core_sized = info(10, 3, 8);
  core_sized.biSize = 12;
  EXPECT_EQ(AllocRoomForDIB(core_sized, bitmap.bitmap), nullptr);
  EXPECT_EQ(AllocRoomForDIB(info(10, 3, 8), nullptr), nullptr);
}

}  // namespace
}  // namespace rastelle::image::test
