// The character set and the bitmap console font reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "text/codepage.h"
#include "text/font_engine.h"
#include "text/psf_font.h"

namespace rastelle::text {
namespace {

TEST(Codepage, MapsWindows1252BytesToUnicode) {
  const struct {
    unsigned char byte;
    char32_t expected;
  } cases[] = {{0x00, 0x0000}, {0x41, U'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
               {0x85, 0x2026}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
               {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
               {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const auto& c : cases)
    EXPECT_EQ(unicode_from_cp1252(c.byte), c.expected) << std::hex << int(c.byte);
}

// A version 1 font of 256 glyphs, 8 x `height`, glyph i filled with byte i, and a Unicode table
// that gives glyph 1 the characters U+263A and U+00E9 plus a sequence that must be skipped.
std::vector<std::uint8_t> make_psf1(int height) {
  std::vector<std::uint8_t> f = {0x36, 0x04, 0x02, static_cast<std::uint8_t>(height)};
  for (int g = 0; g < 256; ++g)
    for (int row = 0; row < height; ++row)
      f.push_back(static_cast<std::uint8_t>(g));
  auto put16 = [&](std::uint16_t v) {
    f.push_back(v & 0xFF);
    f.push_back(v >> 8);
  };
  for (int g = 0; g < 256; ++g) {
    if (g == 1) {
      put16(0x263A);
      put16(0x00E9);
      put16(0xFFFE);
      put16(0x0041);  // part of a sequence: not a character of its own
      put16(0x0301);
    } else if (g == 0x41) {
      put16(0x0041);
    }
    put16(0xFFFF);
  }
  return f;
}

TEST(PsfFont, ReadsVersion1WithUnicodeTable) {
  const auto bytes = make_psf1(8);
  const auto font = parse_psf(bytes);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->height, 8);
  EXPECT_EQ(font->glyph_count, 256);
  EXPECT_EQ(font->find(0x263A), 1);
  EXPECT_EQ(font->find(0x00E9), 1);
  EXPECT_EQ(font->find(U'A'), 0x41);
  EXPECT_EQ(font->find(0x0301), -1);
  // Glyph 0x41 is filled with 0x41 = 01000001: pixels 1 and 7 of each row.
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(font->pixel(0x41, x, 3), x == 1 || x == 7) << x;
}

TEST(PsfFont, ReadsVersion2WithUtf8Table) {
  // Two glyphs 10 x 3 (two bytes a row); glyph 1 is U+20AC (three UTF-8 bytes) and 'x'.
  std::vector<std::uint8_t> f = {0x72, 0xB5, 0x4A, 0x86};
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(0);   // version
  put32(32);  // header size
  put32(1);   // has a Unicode table
  put32(2);   // glyphs
  put32(6);   // bytes per glyph
  put32(3);   // height
  put32(10);  // width
  for (int i = 0; i < 6; ++i)
    f.push_back(0x00);
  f.insert(f.end(), {0x80, 0x40, 0x00, 0x00, 0xFF, 0xC0});
  f.insert(f.end(), {'a', 0xFF, 0xE2, 0x82, 0xAC, 'x', 0xFE, 'y', 0xFF});
  const auto font = parse_psf(f);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->width, 10);
  EXPECT_EQ(font->bytes_per_row, 2);
  EXPECT_EQ(font->find(U'a'), 0);
  EXPECT_EQ(font->find(0x20AC), 1);
  EXPECT_EQ(font->find(U'x'), 1);
  EXPECT_EQ(font->find(U'y'), -1);
  EXPECT_TRUE(font->pixel(1, 0, 0));
  EXPECT_TRUE(font->pixel(1, 9, 0));  // second byte, top bit
  EXPECT_FALSE(font->pixel(1, 1, 1));
  EXPECT_TRUE(font->pixel(1, 9, 2));
}

TEST(PsfFont, RejectsMalformedInputWithoutReadingPastIt) {
  const auto good = make_psf1(8);
  // Every truncation short of the glyph data fails; cutting into the table still parses.
  for (std::size_t size = 0; size < 4 + 256 * 8; size += 37) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + size);
    EXPECT_FALSE(parse_psf(cut).has_value()) << size;
  }
  const std::vector<std::uint8_t> into_table(good.begin(), good.begin() + 4 + 256 * 8 + 3);
  EXPECT_TRUE(parse_psf(into_table).has_value());

  std::vector<std::uint8_t> zero_height = good;
  zero_height[3] = 0;
  EXPECT_FALSE(parse_psf(zero_height).has_value());

  // Version 2 headers claiming absurd shapes.
  auto header = [](std::uint32_t size, std::uint32_t count, std::uint32_t bytes, std::uint32_t h,
                   std::uint32_t w) {
    std::vector<std::uint8_t> f = {0x72, 0xB5, 0x4A, 0x86};
    for (std::uint32_t v : {0u, size, 0u, count, bytes, h, w})
      for (int i = 0; i < 4; ++i)
        f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    f.resize(f.size() + 64, 0);
    return f;
  };
  EXPECT_FALSE(parse_psf(header(32, 0xFFFFFFFF, 8, 8, 8)).has_value());
  EXPECT_FALSE(parse_psf(header(32, 1, 0xFFFFFFFF, 0xFFFFFFFF, 8)).has_value());
  EXPECT_FALSE(parse_psf(header(0xFFFFFFF0, 1, 8, 8, 8)).has_value());
  EXPECT_FALSE(parse_psf(header(32, 1, 9, 8, 8)).has_value());    // bytes per glyph disagree
  EXPECT_FALSE(parse_psf(header(32, 100, 8, 8, 8)).has_value());  // glyphs beyond the end
  EXPECT_TRUE(parse_psf(header(32, 8, 8, 8, 8)).has_value());
}

TEST(PsfFont, ConsoleFontCoversWindows1252) {
  const BitmapFontData* font = console_font();
  ASSERT_NE(font, nullptr) << "the library's own 8 x 8 font does not parse";
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->height, 8);
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
        byte == 0x9D)
      continue;
    EXPECT_GE(font->find(unicode_from_cp1252(static_cast<unsigned char>(byte))), 0)
        << std::hex << byte;
  }
}

}  // namespace
}  // namespace rastelle::text
