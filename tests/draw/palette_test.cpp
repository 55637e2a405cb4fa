// The palette calls: EGA colour numbers, recolouring of what is already drawn on every page of
// every window, and the screen following at once.
#include "draw/palette.h"
#include "draw_fixture.h"

namespace rastelle::test {
namespace {

using PaletteTest = DrawTest;

TEST(EgaColours, DefaultNumbersGiveTheDefaultColoursAndOthersTheEgaMix) {
  const palettetype* defaults = getdefaultpalette();
  ASSERT_EQ(defaults->size, 16);
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(ega_colour_rgb(defaults->colors[n]), kDefaultPaletteRgb[n]) << n;
  }
  EXPECT_EQ(defaults->colors[BROWN], EGA_BROWN);
  EXPECT_EQ(ega_colour_rgb(6), 0x00AAAAu);     // the EGA's dark yellow: red and green 0xAA, blue 0
  EXPECT_EQ(ega_colour_rgb(0x24), 0x0000FFu);  // high and low red
  EXPECT_EQ(ega_colour_rgb(0x08), 0x550000u);  // low blue
}

TEST(EgaColours, DefaultPaletteRecordCannotBeSpoiledByItsCaller) {
  getdefaultpalette()->colors[3] = 42;
  getdefaultpalette()->size = 2;
  EXPECT_EQ(getdefaultpalette()->colors[3], EGA_CYAN);
  EXPECT_EQ(getdefaultpalette()->size, 16);
}

TEST_F(PaletteTest, SetpaletteRecoloursEveryPageOfEveryWindowAndTheScreen) {
  const int first = getcurrentwindow();
  putpixel(1, 1, BLUE);
  putpixel(2, 1, GREEN);
  setactivepage(3);
  putpixel(1, 1, BLUE);
  ASSERT_GE(initwindow(32, 32, "second"), 0);
  putpixel(4, 4, BLUE);
  setcurrentwindow(first);
  flush_screen();

  setpalette(BLUE, EGA_LIGHTRED);
  const raster::Rgb light_red = kDefaultPaletteRgb[LIGHTRED];
  EXPECT_EQ(rgb_of(BLUE), light_red);
  EXPECT_EQ(page_rgb(0, 1, 1), light_red);
  EXPECT_EQ(page_rgb(3, 1, 1), light_red);
  EXPECT_EQ(page_rgb(0, 2, 1), kDefaultPaletteRgb[GREEN]);
  EXPECT_EQ(getpixel(1, 1), BLUE);  // still the lowest entry of its colour
  flush_screen();
  EXPECT_EQ(screen_rgb(1, 1), light_red);
  setcurrentwindow(first + 1);
  EXPECT_EQ(page_rgb(0, 4, 4), light_red);
  flush_screen();
  EXPECT_EQ(screen_rgb(4, 4), light_red);

  palettetype p{};
  getpalette(&p);
  EXPECT_EQ(p.size, 16);
  EXPECT_EQ(p.colors[BLUE], EGA_LIGHTRED);
  EXPECT_EQ(p.colors[GREEN], EGA_GREEN);
}

TEST_F(PaletteTest, PensTextAndBrushesDrawTheNewColours) {
  setcolor(RED);
  setbkcolor(CYAN);
  setfillstyle(SOLID_FILL, RED);
  setpalette(RED, EGA_YELLOW);
  setpalette(CYAN, EGA_WHITE);
  line(0, 5, 10, 5);
  bar(0, 10, 4, 14);
  const raster::Pixel yellow = raster::pixel_from_rgb(kDefaultPaletteRgb[YELLOW]);
  EXPECT_EQ(page_rgb(0, 5, 5), kDefaultPaletteRgb[YELLOW]);
  EXPECT_EQ(page_rgb(0, 1, 11), kDefaultPaletteRgb[YELLOW]);
  for (int page = 0; page < kPageCount; ++page) {
    EXPECT_EQ(page_dc(page).pen.color, yellow);
    EXPECT_EQ(page_dc(page).text_color, yellow);
    EXPECT_EQ(page_dc(page).background_color, 0x00FFFFFFu);
  }
}

TEST_F(PaletteTest, SetallpaletteChangesEveryEntryInOnePass) {
  putpixel(1, 1, BLUE);
  putpixel(2, 1, GREEN);
  putpixel(3, 1, RED);
  palettetype swap = *getdefaultpalette();
  swap.colors[BLUE] = EGA_GREEN;
  swap.colors[GREEN] = EGA_BLUE;
  swap.colors[RED] = -1;  // kept
  setallpalette(&swap);
  // Swapped, not both green: each pixel moved once.
  EXPECT_EQ(page_rgb(0, 1, 1), kDefaultPaletteRgb[GREEN]);
  EXPECT_EQ(page_rgb(0, 2, 1), kDefaultPaletteRgb[BLUE]);
  EXPECT_EQ(page_rgb(0, 3, 1), kDefaultPaletteRgb[RED]);
  palettetype p{};
  getpalette(&p);
  EXPECT_EQ(p.colors[BLUE], EGA_GREEN);
  EXPECT_EQ(p.colors[RED], EGA_RED);

  palettetype short_palette{};
  short_palette.size = 1;
  short_palette.colors[0] = EGA_WHITE;
  short_palette.colors[1] = EGA_WHITE;  // beyond size: not read
  setallpalette(&short_palette);
  EXPECT_EQ(rgb_of(BLACK), 0xFFFFFF);
  EXPECT_EQ(rgb_of(BLUE), kDefaultPaletteRgb[GREEN]);
  setallpalette(nullptr);
}

TEST_F(PaletteTest, InvalidArgumentsChangeNothingAndReportGrError) {
  putpixel(1, 1, BLUE);
  palettetype bad = *getdefaultpalette();
  bad.colors[0] = EGA_WHITE;
  bad.colors[5] = 64;
  const std::function<void()> calls[] = {
      [] { setpalette(16, EGA_RED); },    [] { setpalette(-1, EGA_RED); },
      [] { setpalette(BLUE, 64); },       [] { setpalette(BLUE, -1); },
      [&] { setallpalette(&bad); },       [] { setrgbpalette(64, 1, 2, 3); },
      [] { setrgbpalette(-1, 1, 2, 3); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    calls[i]();
    EXPECT_EQ(graphresult(), grError) << i;
    EXPECT_EQ(rgb_of(BLACK), 0) << i;
    EXPECT_EQ(rgb_of(BLUE), kDefaultPaletteRgb[BLUE]) << i;
    EXPECT_EQ(getpixel(1, 1), BLUE);
  }
}

TEST_F(PaletteTest, SetrgbpaletteTakesAnEntryOrAnEgaNumber) {
  putpixel(1, 1, BROWN);
  setrgbpalette(BROWN, 1, 2, 3);
  EXPECT_EQ(page_rgb(0, 1, 1), 0x030201u);
  setrgbpalette(EGA_BROWN, 300, 0, 0);  // the entry getpalette reports as 20; low 8 bits
  EXPECT_EQ(page_rgb(0, 1, 1), 0x00002Cu);
  EXPECT_EQ(rgb_of(BROWN), 0x00002C);
  palettetype p{};
  getpalette(&p);
  EXPECT_EQ(p.colors[BROWN], EGA_BROWN);  // the number stays; only the colour changed
  setrgbpalette(30, 9, 9, 9);             // no entry has EGA number 30: nothing
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(page_rgb(0, 1, 1), 0x00002Cu);
}

TEST_F(PaletteTest, PixelsOfASharedColourFollowTheLowerEntry) {
  setrgbpalette(LIGHTBLUE, 0, 0, 128);  // now the colour of BLUE as well
  putpixel(1, 1, LIGHTBLUE);
  EXPECT_EQ(getpixel(1, 1), BLUE);
  setrgbpalette(LIGHTBLUE, 0, 255, 0);  // the pixel belongs to BLUE: unchanged
  EXPECT_EQ(page_rgb(0, 1, 1), 0x800000u);
  setrgbpalette(BLUE, 255, 0, 0);
  EXPECT_EQ(page_rgb(0, 1, 1), 0x0000FFu);
  // A pixel drawn in RGB is known by its colour only.
  putpixel(2, 2, 0x0000FF);
  setrgbpalette(BLUE, 0, 0, 1);
  EXPECT_EQ(page_rgb(0, 2, 2), 0x010000u);
}

TEST_F(PaletteTest, GraphdefaultsRestoresThePaletteWithoutRecolouring) {
  putpixel(1, 1, BLUE);
  setpalette(BLUE, EGA_WHITE);
  graphdefaults();
  EXPECT_EQ(rgb_of(BLUE), kDefaultPaletteRgb[BLUE]);
  EXPECT_EQ(page_rgb(0, 1, 1), 0xFFFFFFu);
  palettetype p{};
  getpalette(&p);
  EXPECT_EQ(p.colors[BLUE], EGA_BLUE);
}

}  // namespace
}  // namespace rastelle::test
