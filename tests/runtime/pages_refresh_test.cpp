// Pages and the refresh rule, checked on the headless screen picture.
#include <graphics.h>

#include <chrono>
#include <string>

#include "runtime/screen_picture.h"
#include "runtime/window_host.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

constexpr raster::Pixel kRed = 0x00FF0000;
constexpr raster::Pixel kGreen = 0x0000FF00;

using PagesTest = HeadlessTest;

TEST_F(PagesTest, PageNumbersOutsideZeroToThreeAreIgnored) {
  initwindow(20, 20, "pages");
  for (int page : {0, 1, 2, 3}) {
    setactivepage(page);
    setvisualpage(3 - page);
    EXPECT_EQ(getactivepage(), page);
    EXPECT_EQ(getvisualpage(), 3 - page);
  }
  for (int bad : {4, -1, 100, -2147483647 - 1}) {
    setactivepage(bad);
    setvisualpage(bad);
    EXPECT_EQ(getactivepage(), 3);
    EXPECT_EQ(getvisualpage(), 0);
  }
}

TEST_F(PagesTest, SwapBuffersAlternatesPagesZeroAndOne) {
  initwindow(20, 20, "swap");
  struct Case {
    int active_before, active_after, visual_after;
  };
  for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 1}, Case{3, 0, 1}}) {
    setactivepage(c.active_before);
    swapbuffers();
    EXPECT_EQ(getactivepage(), c.active_after) << "from active " << c.active_before;
    EXPECT_EQ(getvisualpage(), c.visual_after) << "from active " << c.active_before;
  }
}

TEST_F(PagesTest, HiddenPageAppearsOnlyWhenMadeVisual) {
  initwindow(20, 20, "hidden");
  setactivepage(1);
  draw_pixel(3, 4, kRed);
  EXPECT_EQ(seen(3, 4), 0u);
  setvisualpage(1);
  EXPECT_EQ(seen(3, 4), kRed);
  setvisualpage(0);
  EXPECT_EQ(seen(3, 4), 0u);  // switching pages keeps their contents
  swapbuffers();              // active 1 -> visual 1
  EXPECT_EQ(getvisualpage(), 1);
  EXPECT_EQ(seen(3, 4), kRed);
}

TEST_F(PagesTest, EveryFlipIsShown) {
  const int w = initwindow(64, 48, "flips", 0, 0, true);
  settle();
  const std::uint64_t before = repaint_count(w);
  constexpr int kFlips = 200;
  for (int i = 0; i < kFlips; ++i)
    swapbuffers();  // nothing drawn in between: only the flips themselves
  settle();
  // Each flip was repainted before the next replaced it, none merged into a later one.
  EXPECT_GE(repaint_count(w) - before, static_cast<std::uint64_t>(kFlips));
}

TEST_F(PagesTest, AFlipShowsTheFrameDrawnBeforeIt) {
  initwindow(64, 48, "frames", 0, 0, true);
  for (int frame = 0; frame < 50; ++frame) {
    const raster::Pixel colour = frame % 2 == 0 ? kRed : kGreen;
    draw_pixel(frame, 10, colour);  // on the back page
    swapbuffers();
    ASSERT_EQ(seen(frame, 10), colour) << "frame " << frame;
  }
}

using RefreshTest = HeadlessTest;

// Damage is kept as a region: two shapes far apart repaint both, and a pixel between them that
// was changed without being marked stays unseen (one rectangle around both would show it).
TEST_F(RefreshTest, FarApartShapesRepaintThemselvesAndNothingBetween) {
  initwindow(400, 300, "apart");
  settle();
  {
    DrawingFrame frame;  // a change that no refresh reports
    ASSERT_TRUE(frame.locked());
    frame.page().surface->row(150)[200] = kRed;
  }
  setfillstyle(SOLID_FILL, GREEN);
  setcolor(GREEN);
  fillellipse(25, 20, 20, 12);
  fillellipse(370, 275, 20, 12);
  settle();
  EXPECT_NE(seen(25, 20), 0u);
  EXPECT_NE(seen(370, 275), 0u);
  EXPECT_EQ(seen(200, 150), 0u) << "a pixel nobody marked was repainted";
  refreshallbgi();
  EXPECT_EQ(seen(200, 150), kRed);  // it was on the page all along
}

TEST_F(RefreshTest, DrawingOnTheVisualPageIsShown) {
  initwindow(30, 20, "shown");
  settle();  // the start-up picture reaches the screen first: only the pixels' own refresh shows
             // them
  draw_pixel(0, 0, kRed);
  draw_pixel(29, 19, kGreen);
  EXPECT_EQ(seen(0, 0), kRed);
  EXPECT_EQ(seen(29, 19), kGreen);
  EXPECT_EQ(seen(1, 0), 0u);
}

TEST_F(RefreshTest, AutomaticRefreshOffWaitsForAnExplicitRefresh) {
  initwindow(30, 20, "manual");
  settle();  // the start-up picture reaches the screen first
  setrefreshingbgi(false);
  EXPECT_FALSE(getrefreshingbgi());
  draw_pixel(5, 5, kRed);
  EXPECT_EQ(seen(5, 5), 0u);
  refreshallbgi();
  EXPECT_EQ(seen(5, 5), kRed);

  draw_pixel(6, 6, kGreen);
  refreshbgi(7, 7, 6, 6);  // either order of the corners
  EXPECT_EQ(seen(6, 6), kGreen);

  // A whole-page refresh (no rectangle) ignores the setting.
  draw_pixel(8, 8, kGreen);
  RefreshWindow(nullptr);
  EXPECT_EQ(seen(8, 8), kGreen);
  setrefreshingbgi(true);
  EXPECT_TRUE(getrefreshingbgi());
}

TEST_F(RefreshTest, RefreshRectangleExcludesRightAndBottom) {
  initwindow(30, 20, "edges");
  settle();  // the start-up picture reaches the screen first
  setrefreshingbgi(false);
  draw_pixel(9, 9, kRed);
  draw_pixel(10, 9, kRed);
  draw_pixel(9, 10, kRed);
  refreshbgi(10, 10, 0, 0);
  EXPECT_EQ(seen(9, 9), kRed);
  EXPECT_EQ(seen(10, 9), 0u);
  EXPECT_EQ(seen(9, 10), 0u);
}

TEST_F(RefreshTest, ViewportOriginMovesTheMarkedArea) {
  initwindow(200, 100, "viewport");
  settle();  // the start-up picture reaches the screen first: only the pixel's refresh shows it
  set_origin(100, 50);
  draw_pixel(0, 0, kRed);  // page pixel (100, 50)
  EXPECT_EQ(seen(100, 50), kRed);
  raster::Rect rect{0, 0, 1, 1};
  RefreshWindow(&rect);
  EXPECT_EQ(rect, (raster::Rect{100, 50, 101, 51}));  // written back converted
}

TEST_F(RefreshTest, RefreshOfAHiddenActivePageMarksNothing) {
  initwindow(30, 20, "nothing");
  settle();  // the start-up picture reaches the screen first
  setrefreshingbgi(false);
  draw_pixel(1, 1, kRed);  // on page 0, visual, not refreshed
  setactivepage(1);
  refreshallbgi();
  refreshbgi(0, 0, 30, 20);
  EXPECT_EQ(seen(1, 1), 0u);
  setactivepage(0);
  refreshbgi(0, 0, 30, 20);
  EXPECT_EQ(seen(1, 1), kRed);
}

TEST_F(RefreshTest, HugeRectanglesAreClippedToTheWindow) {
  initwindow(30, 20, "huge");
  settle();  // the start-up picture reaches the screen first
  setrefreshingbgi(false);
  draw_pixel(29, 0, kRed);
  draw_pixel(0, 19, kGreen);
  EXPECT_EQ(seen(29, 0), 0u);  // not refreshed by itself
  refreshbgi(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);
  EXPECT_EQ(seen(29, 0), kRed);  // the huge rectangle marked the whole window, corners included
  EXPECT_EQ(seen(0, 19), kGreen);

  setrefreshingbgi(true);
  set_origin(2000000000, 2000000000);
  raster::Rect far{2000000000, 2000000000, 2147483647, 2147483647};
  RefreshWindow(&far);  // saturates instead of overflowing
  EXPECT_EQ(far, (raster::Rect{2147483647, 2147483647, 2147483647, 2147483647}));
}

TEST_F(RefreshTest, ABurstOfDamageCostsFewRepaints) {
  const int w = initwindow(64, 64, "burst");
  flush_repaints(*current_window().window_handle, std::chrono::seconds(5));
  const std::uint64_t before = repaint_count(w);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000000; ++i) {
    raster::Rect r{i % 64, (i / 64) % 64, i % 64 + 1, (i / 64) % 64 + 1};
    RefreshWindow(&r);
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  const std::uint64_t repaints = repaint_count(w) - before;
  // At most one repaint per 4 ms repaint interval (plus the one in flight), never per call.
  EXPECT_LE(repaints, static_cast<std::uint64_t>(elapsed / 4 + 2)) << elapsed << " ms";
  // All the damage still arrives.
  draw_pixel(63, 63, kGreen);
  EXPECT_EQ(seen(63, 63), kGreen);
}

// The refresh rule through the public calls, automatic refresh off: a call that reports the
// region it touched shows nothing until an explicit refresh; a call that may have changed the
// whole page marks the whole window, so that even an earlier unshown pixel appears with it.
struct RuleCase {
  const char* name;
  void (*draw)();
  bool marks_whole_window;
};

class RefreshRuleTest : public HeadlessTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RefreshRuleTest, AutomaticRefreshOffHoldsBackOnlyRegionCalls) {
  initwindow(40, 30, "rule");
  settle();  // the start-up picture reaches the screen first
  setrefreshingbgi(false);
  putpixel(35, 25, RED);  // a region call: held back
  setcolor(GREEN);
  setfillstyle(SOLID_FILL, GREEN);
  GetParam().draw();
  const std::uint32_t before = seen(35, 25);
  refreshallbgi();
  const std::uint32_t red = seen(35, 25);
  ASSERT_NE(red, 0u);
  EXPECT_EQ(before, GetParam().marks_whole_window ? red : 0u);
}

const RuleCase kRuleCases[] = {
    {"putpixel", [] { putpixel(2, 2, GREEN); }, false},
    {"line", [] { line(1, 1, 8, 1); }, false},
    {"rectangle", [] { rectangle(1, 1, 8, 8); }, false},
    {"circle", [] { circle(8, 8, 5); }, false},
    {"bar", [] { bar(1, 1, 8, 8); }, false},
    {"fillellipse", [] { fillellipse(8, 8, 4, 3); }, false},
    {"outtextxy", [] { outtextxy(1, 1, "W"); }, true},
    {"drawpoly",
     [] {
       const int points[] = {1, 1, 8, 1, 8, 8};
       drawpoly(3, points);
     },
     true},
    {"fillpoly",
     [] {
       const int points[] = {1, 1, 8, 1, 8, 8};
       fillpoly(3, points);
     },
     true},
    {"floodfill",
     [] {
       rectangle(1, 1, 8, 8);
       floodfill(4, 4, GREEN);
     },
     true},
    {"putimage",
     [] {
       alignas(4) unsigned char block[128] = {};
       getimage(0, 0, 2, 2, block);
       putimage(5, 5, block, XOR_PUT);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Calls, RefreshRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rastelle::testing
