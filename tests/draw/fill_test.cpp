// Fill styles, user patterns, their tiling, and which pages a fill setting reaches.
#include <cstring>

#include "draw/fill_brushes.h"
#include "draw_fixture.h"

namespace rastelle::test {
namespace {

using FillTest = DrawTest;
using Rows = std::array<std::uint8_t, 8>;

// The pixels of each style painted in the fill colour (1 bits), rows top to bottom, most
// significant bit leftmost, tied to page pixel (x mod 8, y mod 8).
const struct {
  int style;
  Rows fill_pixels;
} kStyleCases[] = {
    {EMPTY_FILL, {0, 0, 0, 0, 0, 0, 0, 0}},
    {SOLID_FILL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {LINE_FILL, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
    {LTSLASH_FILL, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {SLASH_FILL, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
    {BKSLASH_FILL, {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E}},
    {LTBKSLASH_FILL, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
    {HATCH_FILL, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {XHATCH_FILL, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
    {INTERLEAVE_FILL, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
    {WIDE_DOT_FILL, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
    {CLOSE_DOT_FILL, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
};

bool in_fill_colour(const Rows& rows, int page_x, int page_y) {
  return ((rows[page_y & 7] >> (7 - (page_x & 7))) & 1) != 0;
}

TEST_F(FillTest, EveryStylePaintsItsPatternTiledFromThePageCorner) {
  setbkcolor(BLUE);
  setcolor(GREEN);  // the outline colour never shows in a bar
  // A viewport at an odd offset: the pattern stays tied to page pixels, not to the shape.
  setviewport(13, 6, kWidth, kHeight, 1);
  for (const auto& c : kStyleCases) {
    setfillstyle(c.style, RED);
    bar(0, 0, 20, 11);
    bar(20, 0, 37, 11);  // a neighbour continues the same pattern
    for (int y = 6; y < 17; ++y) {
      for (int x = 13; x < 50; ++x) {
        const raster::Rgb expected =
            in_fill_colour(c.fill_pixels, x, y) ? rgb_of(RED) : rgb_of(BLUE);
        ASSERT_EQ(page_rgb(0, x, y), expected) << "style " << c.style << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(page_dc(0).text_color, colour_to_pixel(GREEN)) << "text colour back after fill";
  }
}

TEST_F(FillTest, SettingsReadBackAsGivenAndInvalidStylesChangeNothing) {
  setfillstyle(SLASH_FILL, COLOR(10, 0, 0));
  fillsettingstype s{};
  getfillsettings(&s);
  EXPECT_EQ(s.pattern, SLASH_FILL);
  EXPECT_EQ(s.color, 0x0300000A);
  const raster::Brush before = page_dc(0).brush;
  EXPECT_EQ(graphresult(), grOk);

  setfillstyle(USER_FILL, CYAN);  // only setfillpattern makes a user fill
  EXPECT_EQ(graphresult(), grOk);
  for (int style : {13, -1, 1000, INT32_MIN}) {
    setfillstyle(style, CYAN);
    EXPECT_EQ(graphresult(), grError) << style;
    EXPECT_EQ(graphresult(), grOk);
  }
  getfillsettings(&s);
  EXPECT_EQ(s.pattern, SLASH_FILL);
  EXPECT_EQ(s.color, 0x0300000A);
  EXPECT_EQ(page_dc(0).brush, before);
}

TEST_F(FillTest, EmptyFillTakesTheBackgroundColourOfTheMomentOfTheCall) {
  setbkcolor(GREEN);
  setfillstyle(EMPTY_FILL, RED);
  setbkcolor(BLUE);  // a brush already made keeps its colour
  bar(0, 0, 4, 4);
  EXPECT_EQ(page_rgb(0, 1, 1), rgb_of(GREEN));
  fillsettingstype s{};
  getfillsettings(&s);
  EXPECT_EQ(s.pattern, EMPTY_FILL);
  EXPECT_EQ(s.color, RED);
}

TEST_F(FillTest, FillStyleReachesTheActivePageOnly) {
  setactivepage(1);
  setfillstyle(SLASH_FILL, GREEN);
  setactivepage(0);
  fillsettingstype s{};
  getfillsettings(&s);
  EXPECT_EQ(s.pattern, SLASH_FILL);
  setfillstyle(SOLID_FILL, RED);  // page 0 only; the stored settings follow the last call
  setactivepage(1);
  bar(0, 0, 8, 8);
  // Page 1 keeps its slash brush; a pattern takes the stored fill colour when it paints.
  EXPECT_EQ(page_rgb(1, 0, 0), rgb_of(RED));
  EXPECT_EQ(page_rgb(1, 7, 0), rgb_of(BLACK));
  setactivepage(2);
  bar(0, 0, 8, 8);  // the white brush that opening the window left
  EXPECT_EQ(page_rgb(2, 7, 0), rgb_of(WHITE));
}

TEST_F(FillTest, UserPatternReachesAllPagesAndReadsBack) {
  const char checker[8] = {'\xAA', 0x55, '\xAA', 0x55, '\xAA', 0x55, '\xAA', 0x55};
  setfillpattern(checker, YELLOW);
  fillsettingstype s{};
  getfillsettings(&s);
  EXPECT_EQ(s.pattern, USER_FILL);
  EXPECT_EQ(s.color, YELLOW);
  char back[8] = {};
  getfillpattern(back);
  EXPECT_EQ(std::memcmp(back, checker, 8), 0);

  Rows rows{};
  std::memcpy(rows.data(), checker, 8);
  for (int page = 0; page < kPageCount; ++page) {
    setactivepage(page);
    bar(0, 0, 16, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(page_rgb(page, x, y), in_fill_colour(rows, x, y) ? rgb_of(YELLOW) : rgb_of(BLACK))
            << page << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(FillTest, UserPatternOfAllOnesOrAllZeros) {
  setbkcolor(BLUE);
  const char ones[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
  const char zeros[8] = {};
  setfillpattern(ones, RED);
  bar(0, 0, 8, 8);
  EXPECT_EQ(
      count_page_pixels(0, {0, 0, 8, 8}, [](int, int, raster::Rgb c) { return c == rgb_of(RED); }),
      64);
  setfillpattern(zeros, RED);
  bar(0, 0, 8, 8);
  EXPECT_EQ(
      count_page_pixels(0, {0, 0, 8, 8}, [](int, int, raster::Rgb c) { return c == rgb_of(BLUE); }),
      64);
  setfillpattern(nullptr, GREEN);  // ignored
  getfillpattern(nullptr);
  fillsettingstype s{};
  getfillsettings(&s);
  EXPECT_EQ(s.color, RED);
}

TEST(FillBrushes, StylesOutsideTheTableHaveNoBrush) {
  for (int style : {-1, 12, 13, INT32_MAX}) {
    EXPECT_FALSE(brush_for_fill_style(style, 1, 2).has_value()) << style;
  }
}

}  // namespace
}  // namespace rastelle::test
