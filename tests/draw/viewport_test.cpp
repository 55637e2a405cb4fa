// The viewport's origin and clipping, the current position, clearing, defaults, and what reaches
// the screen.
#include <cstring>

#include "draw/dash_patterns.h"
#include "draw_fixture.h"

namespace rastelle::test {
namespace {

using ViewportTest = DrawTest;

// Sets viewports, positions and defaults, then checks where drawing lands, what the getters return
// and what the screen shows. Drawing calls and getpixel use coordinates relative to the viewport,
// while page_rgb, painted_bounds and count_page_pixels use page coordinates, so expected numbers
// often differ by the origin. Tests of the screen flush first, so that earlier marks are used up,
// then draw and flush again. Two tests open a window of their own instead of using the fixture and
// close it at the end.
bool lit(raster::Rgb c) {
  return c != 0;
}

TEST_F(ViewportTest, ClippingViewportConfinesDrawingAndMovesTheOrigin) {
  setviewport(100, 100, 200, 200, 1);
  line(0, 0, 1000, 1000);
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{100, 100, 200, 200}));
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
  // Relative (100, 100) is page (200, 200), the first pixel past the exclusive right and bottom
  // edges; (99, 99) is page (199, 199), the last one inside.
  EXPECT_EQ(getpixel(100, 100), -1);  // outside the clip reads as no colour
  EXPECT_EQ(getpixel(99, 99), WHITE);
}

TEST_F(ViewportTest, ViewportWithoutClippingOnlyMovesTheOrigin) {
  setviewport(100, 100, 200, 200, 0);
  line(0, 0, 1000, 1000);
  // On the diagonal x equals y, so the line leaves the page after row kHeight - 1 and both
  // exclusive edges are kHeight.
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{100, 100, kHeight, kHeight}));
  EXPECT_TRUE(lit(page_rgb(0, kHeight - 1, kHeight - 1)));
}

TEST_F(ViewportTest, SettingsAreStoredAsPassedAndAnInvertedClipDrawsNothing) {
  setviewport(50, 50, 10, 10, 1);
  viewporttype v{};
  getviewsettings(&v);
  EXPECT_EQ(v.left, 50);
  EXPECT_EQ(v.top, 50);
  EXPECT_EQ(v.right, 10);
  EXPECT_EQ(v.bottom, 10);
  EXPECT_EQ(v.clip, 1);
  // With the origin at (50, 50) this covers page (-50, -50) to (150, 150), so only the empty clip,
  // left 50 and right 10, keeps it off the page.
  bar(-100, -100, 100, 100);
  circle(0, 0, 20);
  EXPECT_EQ(painted_bounds(0, 0), raster::Rect{});
  getviewsettings(nullptr);
}

TEST_F(ViewportTest, ClearviewportPaintsExactlyTheViewport) {
  setfillstyle(SOLID_FILL, RED);
  bar(0, 0, kWidth, kHeight);
  setbkcolor(GREEN);
  setviewport(100, 100, 200, 200, 1);
  // Moves away from the origin so that the reset to (0, 0) made by clearviewport can be seen.
  moveto(7, 7);
  clearviewport();
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
  const int green = count_page_pixels(0, {0, 0, kWidth, kHeight},
                                      [](int, int, raster::Rgb c) { return c == rgb_of(GREEN); });
  EXPECT_EQ(green, 100 * 100);
  EXPECT_EQ(page_rgb(0, 100, 100), rgb_of(GREEN));
  EXPECT_EQ(page_rgb(0, 199, 199), rgb_of(GREEN));
  // One column to the right of the last cleared pixel, so the old fill must still be there.
  EXPECT_EQ(page_rgb(0, 200, 199), rgb_of(RED));
}

TEST_F(ViewportTest, CleardevicePaintsTheWholePageAndKeepsTheClip) {
  setviewport(100, 100, 200, 150, 1);
  setbkcolor(BLUE);
  cleardevice();
  EXPECT_EQ(count_page_pixels(0, {0, 0, kWidth, kHeight},
                              [](int, int, raster::Rgb c) { return c == rgb_of(BLUE); }),
            kWidth * kHeight);
  // The position goes to the page's corner, not the viewport's, and is reported relative to the
  // origin: 0 - 100 = -100.
  EXPECT_EQ(getx(), -100);
  EXPECT_EQ(gety(), -100);
  putpixel(150, 0, RED);  // page (250, 100): outside the clip
  EXPECT_EQ(page_rgb(0, 250, 100), rgb_of(BLUE));
  putpixel(0, 0, RED);
  EXPECT_EQ(page_rgb(0, 100, 100), rgb_of(RED));
}

TEST_F(ViewportTest, CurrentPositionBelongsToEachPage) {
  moveto(3, 4);
  setactivepage(1);
  moveto(5, 5);
  moverel(-10, 2);
  EXPECT_EQ(getx(), -5);
  EXPECT_EQ(gety(), 7);
  setactivepage(0);
  EXPECT_EQ(getx(), 3);
  EXPECT_EQ(gety(), 4);
  // Page 0 is left at the int limits, so the viewport call below has a position on each page to
  // reset.
  moveto(INT32_MAX, INT32_MIN);
  moverel(10, -10);  // clamped, not wrapped
  EXPECT_EQ(getx(), INT32_MAX);
  EXPECT_EQ(gety(), INT32_MIN);
  // The reset is not limited to the active page, which is why page 1 is checked next, last seen at
  // (-5, 7).
  setviewport(10, 10, 20, 20, 1);  // puts every page's position at (0, 0)
  setactivepage(1);
  EXPECT_EQ(getx(), 0);
}

TEST_F(ViewportTest, MaxCoordinatesIgnoreTheViewport) {
  setviewport(10, 10, 50, 50, 1);
  EXPECT_EQ(getmaxx(), kWidth - 1);
  EXPECT_EQ(getmaxy(), kHeight - 1);
}

TEST_F(ViewportTest, GraphdefaultsResetsTheDrawingStateButNotPatternsOrPictures) {
  setviewport(10, 10, 50, 50, 1);
  setcolor(RED);
  setbkcolor(BLUE);
  setlinestyle(USERBIT_LINE, 0xABCD, THICK_WIDTH);
  setfillstyle(HATCH_FILL, GREEN);
  const char pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  setfillpattern(pattern, CYAN);
  setaspectratio(4, 3);
  setrefreshingbgi(false);
  // With the origin at (10, 10) this paints page (10, 10). After the reset the origin is (0, 0),
  // so the same pixel is read as getpixel(10, 10).
  putpixel(0, 0, YELLOW);
  setfillstyle(99, 0);  // leaves an error behind

  graphdefaults();
  viewporttype v{};
  getviewsettings(&v);
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.top, 0);
  // The default viewport ends at kWidth and not at getmaxx, because its right and bottom edges are
  // exclusive.
  EXPECT_EQ(v.right, kWidth);
  EXPECT_EQ(v.bottom, kHeight);
  EXPECT_EQ(v.clip, 0);
  EXPECT_EQ(getcolor(), WHITE);
  EXPECT_EQ(getbkcolor(), BLACK);
  linesettingstype l{};
  getlinesettings(&l);
  EXPECT_EQ(l.linestyle, SOLID_LINE);
  // The pattern outlives the reset although the style is solid again, so user dashes can return to
  // it.
  EXPECT_EQ(l.upattern, 0xABCDu);  // kept
  EXPECT_EQ(l.thickness, NORM_WIDTH);
  fillsettingstype f{};
  getfillsettings(&f);
  EXPECT_EQ(f.pattern, SOLID_FILL);
  EXPECT_EQ(f.color, WHITE);
  char back[8] = {};
  getfillpattern(back);
  EXPECT_EQ(std::memcmp(back, pattern, 8), 0);  // kept
  int ax = 0, ay = 0;
  getaspectratio(&ax, &ay);
  EXPECT_EQ(ax, 10000);
  EXPECT_EQ(ay, 10000);
  EXPECT_TRUE(getrefreshingbgi());
  // The unknown fill style set an error just before, so grOk shows that the reset cleared it.
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(getpixel(10, 10), YELLOW);  // pictures stay
  // White is entry 15 (tag 16), black entry 0 (tag 1).
  for (int page = 0; page < kPageCount; ++page) {
    EXPECT_EQ(page_dc(page).pen, (raster::Pen{1, 0x10FFFFFF, DashStyle{}}));
    EXPECT_EQ(page_dc(page).brush, raster::Brush::solid(0x10FFFFFF));
    EXPECT_EQ(page_dc(page).text_color, 0x10FFFFFFu);
    EXPECT_EQ(page_dc(page).background_color, 0x01000000u);
    EXPECT_FALSE(page_dc(page).has_clip);
  }
  EXPECT_EQ(getactivepage(), 0);
  EXPECT_EQ(getvisualpage(), 0);
}

TEST(GraphdefaultsPages, DoubleBufferedWindowDrawsIntoPageOne) {
  ASSERT_GE(initwindow(64, 48, "double", 0, 0, true, true), 0);
  setvisualpage(2);
  setactivepage(3);
  graphdefaults();
  // In a double-buffered window the defaults select the hidden page 1 for drawing while page 0 is
  // shown, unlike the fixture's window, where both are 0.
  EXPECT_EQ(getactivepage(), 1);
  EXPECT_EQ(getvisualpage(), 0);
  closegraph(ALL_WINDOWS);
}

TEST(NewWindow, StartsFromTheDefaultsWithBlackPagesAndWhiteColours) {
  ASSERT_GE(initwindow(64, 48, "fresh", 0, 0, true, true), 0);
  EXPECT_EQ(getcolor(), WHITE);
  EXPECT_EQ(getbkcolor(), BLACK);
  fillsettingstype f{};
  getfillsettings(&f);
  EXPECT_EQ(f.pattern, SOLID_FILL);
  EXPECT_EQ(f.color, WHITE);
  EXPECT_EQ(getactivepage(), 1);
  WindowData& window = current_window();
  for (int page = 0; page < kPageCount; ++page) {
    EXPECT_EQ(window.page_dc[page].pen, (raster::Pen{1, 0x10FFFFFF, DashStyle{}})) << page;
    EXPECT_EQ(window.page_dc[page].brush, raster::Brush::solid(0x10FFFFFF)) << page;
    EXPECT_EQ(painted_bounds(page, 0), raster::Rect{}) << page;
  }
  // The active page was painted black with colour 0, not merely left as it was made: the
  // start-up bar's pixels (up to, not including, the last column and row) belong to entry 0
  // and turn blue with it, while the untouched pages stay black.
  setpalette(BLACK, EGA_BLUE);
  const raster::Rgb blue = kDefaultPaletteRgb[BLUE];
  EXPECT_EQ(
      count_page_pixels(1, {0, 0, 63, 47}, [&](int, int, raster::Rgb c) { return c != blue; }), 0);
  // Column 63 is the last of 64. The start-up bar stops before it, so its pixels do not follow
  // entry 0 when the palette changes.
  EXPECT_EQ(page_rgb(1, 63, 0), 0u);
  for (int page : {0, 2, 3})
    EXPECT_EQ(painted_bounds(page, 0), raster::Rect{}) << page;
  closegraph(ALL_WINDOWS);
}

// What drawing calls mark for repainting, checked on the screen picture.
TEST_F(ViewportTest, RepaintedAreaFollowsTheViewportOrigin) {
  flush_screen();
  setviewport(100, 50, 200, 100, 1);
  putpixel(0, 0, RED);
  flush_screen();
  // Relative (0, 0) is page (100, 50). If the repaint mark ignored the origin, the screen would be
  // refreshed at its own corner and this pixel would stay black.
  EXPECT_EQ(screen_rgb(100, 50), rgb_of(RED));
}

TEST_F(ViewportTest, NothingReachesTheScreenWithoutRefreshOrFromAHiddenPage) {
  flush_screen();
  setrefreshingbgi(false);
  line(0, 5, 30, 5);
  flush_screen();
  EXPECT_EQ(screen_rgb(10, 5), 0u);
  // Drawing with refresh off still reaches the page, so a full refresh is enough to bring the line
  // to the screen.
  refreshallbgi();
  flush_screen();
  EXPECT_EQ(screen_rgb(10, 5), 0xFFFFFFu);

  // Automatic refresh is turned on again so that the second line is held back solely by its page
  // being hidden.
  setrefreshingbgi(true);
  setactivepage(1);
  line(0, 9, 30, 9);
  flush_screen();
  EXPECT_EQ(screen_rgb(10, 9), 0u);
  setvisualpage(1);
  flush_screen();
  EXPECT_EQ(screen_rgb(10, 9), 0xFFFFFFu);
}

TEST_F(ViewportTest, WholePageOperationsRepaintWithoutAutomaticRefresh) {
  flush_screen();
  setrefreshingbgi(false);
  setbkcolor(GREEN);
  cleardevice();
  flush_screen();
  // The far corner shows that the whole page was marked, even with automatic refresh off.
  EXPECT_EQ(screen_rgb(kWidth - 1, kHeight - 1), rgb_of(GREEN));
}

}  // namespace
}  // namespace rastelle::test
