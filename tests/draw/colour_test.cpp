// Colour values, the palette's default colours, the drawing and background colours, and pixels.
#include <random>

#include "draw/colour_model.h"
#include "draw_fixture.h"

namespace rastelle::test {
namespace {

using ColourTest = DrawTest;

TEST_F(ColourTest, ColourValuesConvertToRgb) {
  const struct {
    int colour;
    int rgb;
  } cases[] = {
      {BLACK, 0x000000},      {BLUE, 0x800000},       {BROWN, 0x008080},     {LIGHTGRAY, 0xC0C0C0},
      {YELLOW, 0x00FFFF},     {WHITE, 0xFFFFFF},      {16, 0x000010},        {-1, 0xFFFFFF},
      {0x03123456, 0x123456}, {0x7F00FF00, 0x00FF00}, {INT32_MIN, 0x000000}, {0x0000FF00, 0x00FF00},
  };
  for (const auto& c : cases)
    EXPECT_EQ(converttorgb(c.colour), c.rgb) << c.colour;
  EXPECT_EQ(getmaxcolor(), 15);
}

TEST_F(ColourTest, RgbBecomesTheLowestMatchingColourNumberOrAMarkedValue) {
  const struct {
    int r, g, b;
    int value;
  } cases[] = {
      {0, 0, 128, BLUE},      {255, 255, 255, WHITE},  {192, 192, 192, LIGHTGRAY},
      {0, 0, 0, BLACK},       {1, 2, 3, 0x03030201},   {255, 0, 0, 0x030000FF},
      {10, 0, 0, 0x0300000A}, {300, 0, 0, 0x0300002C}, {-1, 256, 0, 0x030000FF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(COLOR(c.r, c.g, c.b), c.value) << c.r << "," << c.g;
  // Round trips: every colour number through its RGB, and RGB values through COLOR.
  for (int n = 0; n <= 15; ++n) {
    const int rgb = converttorgb(n);
    EXPECT_EQ(COLOR(RED_VALUE(rgb), GREEN_VALUE(rgb), BLUE_VALUE(rgb)), n);
    EXPECT_TRUE(IS_BGI_COLOR(n));
  }
  for (int rgb : {0x000001, 0x123456, 0xFEDCBA, 0x000F00}) {
    const int value = COLOR(RED_VALUE(rgb), GREEN_VALUE(rgb), BLUE_VALUE(rgb));
    EXPECT_TRUE(IS_RGB_COLOR(value));
    EXPECT_EQ(converttorgb(value), rgb);
  }
}

// Colour values are found by colour through a table rebuilt with each palette: palettes with
// shared colours, colliding slots and every entry alike must give what a scan of the entries
// gives.
TEST(ColourLookup, AnswersTheLowestEntryOfAColourForAnyPalette) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    PaletteColours colours;
    const int distinct = 1 + trial % 16;  // from every entry alike to all different
    for (auto& c : colours)
      c = static_cast<raster::Rgb>(rng() % distinct) * 0x00010101u + (trial % 3) * 0x00400000u;
    set_palette_colours(colours);
    auto scan = [&](raster::Rgb rgb) {
      for (int n = 0; n < kPaletteSize; ++n)
        if (colours[n] == rgb) return n;
      return static_cast<int>(rgb | 0x03000000u);
    };
    for (int n = 0; n < kPaletteSize; ++n)
      ASSERT_EQ(colour_from_rgb(colours[n]), scan(colours[n]))
          << "trial " << trial << " entry " << n;
    for (int k = 0; k < 20; ++k) {
      const raster::Rgb rgb = rng() & 0x00FFFFFFu;
      ASSERT_EQ(colour_from_rgb(rgb), scan(rgb)) << "trial " << trial;
      ASSERT_EQ(colour_from_pixel(raster::pixel_from_rgb(rgb) | 0x05000000u), scan(rgb));
    }
  }
  reset_palette_to_defaults();
  EXPECT_EQ(colour_from_rgb(0xFFFFFF), WHITE);
}

TEST_F(ColourTest, DrawingColourIsStoredAsGivenAndDrawsItsRgb) {
  const struct {
    int colour;
    raster::Rgb drawn;
    raster::Pixel text;  // the pages' text colour: the pixel, tagged with its entry + 1 if any
  } cases[] = {{16, 0x000010, 0x00100000},
               {-1, 0xFFFFFF, 0x00FFFFFF},
               {COLOR(255, 0, 0), 0x0000FF, 0x00FF0000},
               {CYAN, 0x808000, 0x04008080}};
  int y = 10;
  for (const auto& c : cases) {
    setcolor(c.colour);
    EXPECT_EQ(getcolor(), c.colour);
    line(10, y, 20, y);
    EXPECT_EQ(page_rgb(0, 15, y), c.drawn) << c.colour;
    for (int page = 0; page < kPageCount; ++page) {
      EXPECT_EQ(page_dc(page).text_color, c.text) << page;
    }
    y += 5;
  }
}

TEST_F(ColourTest, BackgroundColourShowsOnlyInWhatIsClearedAfterwards) {
  putpixel(3, 3, RED);
  setbkcolor(BLUE);
  EXPECT_EQ(getbkcolor(), BLUE);
  EXPECT_EQ(page_rgb(0, 3, 3), 0x000080u);
  EXPECT_EQ(page_rgb(0, 50, 50), 0x000000u);
  cleardevice();
  EXPECT_EQ(page_rgb(0, 3, 3), 0x800000u);
  EXPECT_EQ(page_rgb(0, kWidth - 1, kHeight - 1), 0x800000u);
  EXPECT_EQ(page_rgb(1, 3, 3), 0x000000u);  // only the active page is cleared
}

TEST_F(ColourTest, PixelsReadBackAsColourValues) {
  putpixel(5, 5, COLOR(0, 0, 128));
  EXPECT_EQ(getpixel(5, 5), BLUE);
  putpixel(6, 5, COLOR(1, 2, 3));
  EXPECT_EQ(getpixel(6, 5), 0x03030201);
  putpixel(7, 5, 0x00123456);  // unmarked RGB
  EXPECT_EQ(getpixel(7, 5), 0x03123456);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kWidth, 0}, {0, kHeight}, {INT32_MIN, 0}}) {
    EXPECT_EQ(getpixel(x, y), -1) << x << "," << y;
  }
  putpixel(-1, 0, RED);  // off the page: nothing, no fault
  putpixel(INT32_MAX, INT32_MAX, RED);
}

TEST_F(ColourTest, DisplayColourIsWhatThePageStoresAndPixelZeroGetsItsColourBack) {
  putpixel(0, 0, GREEN);
  EXPECT_EQ(getdisplaycolor(RED), RED);
  EXPECT_EQ(getdisplaycolor(0x00123456), 0x03123456);
  EXPECT_EQ(getdisplaycolor(COLOR(0, 0, 128)), BLUE);
  EXPECT_EQ(getpixel(0, 0), GREEN);

  // With viewport (0, 0) off the page there is nothing to ask and nothing changes.
  setviewport(-10, -10, kWidth, kHeight, 0);
  EXPECT_EQ(getdisplaycolor(RED), -1);
  setviewport(0, 0, kWidth, kHeight, 0);
  EXPECT_EQ(page_rgb(0, 0, 0), converttorgb(GREEN));
}

TEST_F(ColourTest, PutpixelIgnoresTheWriteMode) {
  setwritemode(XOR_PUT);
  putpixel(5, 5, RED);
  putpixel(5, 5, RED);
  EXPECT_EQ(getpixel(5, 5), RED);
}

}  // namespace
}  // namespace rastelle::test
