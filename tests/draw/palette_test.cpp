// The palette calls: EGA colour numbers, recolouring of what is already drawn on every page of
// every window, and the screen following at once.
#include <vector>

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
  EXPECT_EQ(page_rgb(0, 5, 5), kDefaultPaletteRgb[YELLOW]);
  EXPECT_EQ(page_rgb(0, 1, 11), kDefaultPaletteRgb[YELLOW]);
  for (int page = 0; page < kPageCount; ++page) {
    EXPECT_EQ(raster::rgb_from_pixel(page_dc(page).pen.color), kDefaultPaletteRgb[YELLOW]);
    EXPECT_EQ(raster::rgb_from_pixel(page_dc(page).text_color), kDefaultPaletteRgb[YELLOW]);
    EXPECT_EQ(raster::rgb_from_pixel(page_dc(page).background_color), 0xFFFFFFu);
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

// The tag byte of a page pixel (device coordinates): the entry that drew it plus one, or 0.
std::uint32_t page_tag(int page, int x, int y) {
  return raster::pixel_tag(current_window().page_surface[page].row(y)[x]);
}

// Rings of colours 1-15 around the middle of the window, ring n at radius 4n.
void draw_rings() {
  for (int n = 1; n <= 15; ++n) {
    setcolor(n);
    circle(kWidth / 2, kHeight / 2, 4 * n);
  }
}
raster::Rgb ring_rgb(int n) {
  return page_rgb(0, kWidth / 2 + 4 * n, kHeight / 2);
}

TEST_F(PaletteTest, RotatingThePaletteEntryByEntryKeepsEveryRingItsOwnColour) {
  // The classic cycling loop: each entry in turn takes the colour of the next one, so for a
  // moment two entries always share a colour.
  draw_rings();
  palettetype p{};
  getpalette(&p);
  const palettetype original = p;
  for (int step = 1; step <= 30; ++step) {
    const signed char first = p.colors[1];
    for (int n = 1; n < 15; ++n)
      p.colors[n] = p.colors[n + 1];
    p.colors[15] = first;
    for (int n = 1; n <= 15; ++n)
      setpalette(n, p.colors[n]);
    for (int n = 1; n <= 15; ++n)
      ASSERT_EQ(ring_rgb(n), ega_colour_rgb(p.colors[n])) << "ring " << n << ", step " << step;
  }
  // Two full turns: every ring has its first colour again, and is still its entry's.
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(p.colors[n], original.colors[n]);
    EXPECT_EQ(ring_rgb(n), kDefaultPaletteRgb[n]) << n;
    EXPECT_EQ(page_tag(0, kWidth / 2 + 4 * n, kHeight / 2), static_cast<std::uint32_t>(n + 1));
  }
}

TEST_F(PaletteTest, SetallpaletteRestoresTheOriginalAfterEntriesWereMadeEqual) {
  draw_rings();
  for (int n = 1; n <= 15; ++n)
    setpalette(n, EGA_WHITE);  // every ring white
  for (int n = 1; n <= 15; ++n)
    ASSERT_EQ(ring_rgb(n), 0xFFFFFFu);
  setallpalette(getdefaultpalette());
  for (int n = 1; n <= 15; ++n)
    EXPECT_EQ(ring_rgb(n), kDefaultPaletteRgb[n]) << n;
  flush_screen();
  EXPECT_EQ(screen_rgb(kWidth / 2 + 4 * BLUE, kHeight / 2), kDefaultPaletteRgb[BLUE]);
}

TEST_F(PaletteTest, EntriesThatShareAColourPartAgain) {
  putpixel(1, 1, BLUE);
  putpixel(2, 1, LIGHTBLUE);
  setpalette(LIGHTBLUE, EGA_BLUE);
  EXPECT_EQ(page_rgb(0, 2, 1), kDefaultPaletteRgb[BLUE]);
  EXPECT_EQ(getpixel(2, 1), BLUE);  // getpixel goes by colour: the lowest entry of it
  setpalette(LIGHTBLUE, EGA_LIGHTGREEN);
  EXPECT_EQ(page_rgb(0, 1, 1), kDefaultPaletteRgb[BLUE]);
  EXPECT_EQ(page_rgb(0, 2, 1), kDefaultPaletteRgb[LIGHTGREEN]);
  setrgbpalette(BLUE, 255, 0, 0);
  EXPECT_EQ(page_rgb(0, 1, 1), 0x0000FFu);
  EXPECT_EQ(page_rgb(0, 2, 1), kDefaultPaletteRgb[LIGHTGREEN]);
}

TEST_F(PaletteTest, RgbPixelsKeepTheirColourWhenItEqualsAnEntrys) {
  const raster::Rgb blue = kDefaultPaletteRgb[BLUE];
  // Plain, marked (as COLOR makes it) and with other top bits: RGB colours all three.
  const int cases[] = {static_cast<int>(blue), static_cast<int>(0x03000000u | blue),
                       static_cast<int>(0x7F000000u | blue)};
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    putpixel(i, 2, cases[i]);
  setfillstyle(SOLID_FILL, static_cast<int>(blue));
  bar(10, 2, 12, 4);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(getpixel(i, 2), BLUE) << i;
  setpalette(BLUE, EGA_WHITE);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(page_rgb(0, i, 2), blue) << i;
  EXPECT_EQ(page_rgb(0, 11, 3), blue);
}

TEST_F(PaletteTest, XorDrawingLeavesPixelsThatFollowNoEntry) {
  setfillstyle(SOLID_FILL, BLUE);
  bar(0, 0, 9, 9);
  setcolor(GREEN);
  setwritemode(XOR_PUT);
  line(0, 5, 9, 5);
  line(0, 6, 9, 6);
  line(0, 6, 9, 6);  // twice: the colour is back, the entry is not
  setwritemode(COPY_PUT);
  const raster::Rgb mixed = kDefaultPaletteRgb[BLUE] ^ kDefaultPaletteRgb[GREEN];
  EXPECT_EQ(page_rgb(0, 3, 5), mixed);
  EXPECT_EQ(page_rgb(0, 3, 6), kDefaultPaletteRgb[BLUE]);
  EXPECT_EQ(page_tag(0, 3, 5), 0u);
  EXPECT_EQ(page_tag(0, 3, 6), 0u);
  setpalette(BLUE, EGA_YELLOW);
  setpalette(GREEN, EGA_WHITE);
  EXPECT_EQ(page_rgb(0, 3, 4), kDefaultPaletteRgb[YELLOW]);  // beside the lines: the entry's
  EXPECT_EQ(page_rgb(0, 3, 5), mixed);
  EXPECT_EQ(page_rgb(0, 3, 6), kDefaultPaletteRgb[BLUE]);
}

TEST_F(PaletteTest, PutimageCarriesEntriesWithCopyAndDropsThemWithTheOtherOps) {
  putpixel(0, 0, BLUE);
  putpixel(1, 0, 0x00ABCDEF);
  std::vector<unsigned char> block(imagesize(0, 0, 1, 0));
  getimage(0, 0, 1, 0, block.data());
  // The block holds each pixel as the page does: blue, green, red, then entry + 1.
  EXPECT_EQ(block[32 + 3], BLUE + 1);
  EXPECT_EQ(block[36 + 3], 0);

  const int ops[] = {COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT};
  for (int i = 0; i < static_cast<int>(std::size(ops)); ++i) {
    setfillstyle(SOLID_FILL, GREEN);
    bar(0, 10 + i, 1, 10 + i);
    putimage(0, 10 + i, block.data(), ops[i]);
  }
  std::vector<raster::Rgb> before;
  for (int i = 0; i < static_cast<int>(std::size(ops)); ++i)
    before.push_back(page_rgb(0, 0, 10 + i));
  setpalette(BLUE, EGA_WHITE);
  setpalette(GREEN, EGA_RED);
  EXPECT_EQ(page_rgb(0, 0, 10), 0xFFFFFFu);  // copied: still BLUE's pixel
  EXPECT_EQ(page_tag(0, 1, 10), 0u);         // copied RGB pixel: no entry
  for (int i = 1; i < static_cast<int>(std::size(ops)); ++i) {
    EXPECT_EQ(page_rgb(0, 0, 10 + i), before[static_cast<std::size_t>(i)]) << "op " << ops[i];
    EXPECT_EQ(page_tag(0, 0, 10 + i), 0u) << "op " << ops[i];
  }
}

TEST_F(PaletteTest, TextAndClearedBackgroundFollowTheirEntries) {
  setbkcolor(CYAN);
  cleardevice();
  setcolor(YELLOW);
  outtextxy(0, 0, "W");
  const raster::Rect cell{0, 0, textwidth("W"), textheight("W")};
  const auto count_of = [&](raster::Rgb rgb) {
    return count_page_pixels(0, cell, [rgb](int, int, raster::Rgb p) { return p == rgb; });
  };
  const int ink = count_of(kDefaultPaletteRgb[YELLOW]);
  ASSERT_GT(ink, 0);
  setpalette(YELLOW, EGA_WHITE);
  setpalette(CYAN, EGA_BLUE);
  EXPECT_EQ(count_of(0xFFFFFFu), ink);
  EXPECT_EQ(count_of(kDefaultPaletteRgb[BLUE]), cell.width() * cell.height() - ink);
  EXPECT_EQ(page_rgb(0, kWidth - 1, kHeight - 1), kDefaultPaletteRgb[BLUE]);
  flush_screen();
  EXPECT_EQ(screen_rgb(kWidth - 1, kHeight - 1), kDefaultPaletteRgb[BLUE]);
}

TEST_F(PaletteTest, FloodFillAndGetpixelGoByColourWhicheverEntryDrewIt) {
  setrgbpalette(LIGHTBLUE, 0, 0, 128);  // the colour of BLUE
  setcolor(LIGHTBLUE);
  rectangle(10, 10, 20, 20);
  EXPECT_EQ(getpixel(10, 10), BLUE);
  setfillstyle(SOLID_FILL, RED);
  floodfill(15, 15, BLUE);  // the border is BLUE's colour, drawn by LIGHTBLUE
  EXPECT_EQ(page_rgb(0, 15, 15), kDefaultPaletteRgb[RED]);
  EXPECT_EQ(page_rgb(0, 25, 25), 0u);  // outside the border: not filled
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
