// RASTELLE_SCALE under a private Xvfb: each page pixel an N x N block on the screen, clicks
// divided back to page pixels, the undecorated frame scaled, and "auto" following Xft.dpi. The
// program's sizes stay in page pixels.
// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include "support/headless_window.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

#include <chrono>
#include <functional>
#include <thread>

#include "platform/display/x11/x11_threads.h"
#include "runtime/system_metrics.h"
#include "support/x11_session.h"

namespace rastelle::testing {
namespace {

// Sets the server's resources (what xrdb does), or removes them with an empty text.
void set_resources(Display* d, const std::string& text) {
  // With False the atom is created when the server does not have it yet, so a fresh Xvfb needs no
  // special case.
  const Atom resources = XInternAtom(d, "RESOURCE_MANAGER", False);
  if (text.empty()) {
    XDeleteProperty(d, DefaultRootWindow(d), resources);
  } else {
    // Format 8 makes the length a count of bytes, so text.size() fits as it is. Replace mode
    // leaves nothing of the resources an earlier case set.
    XChangeProperty(d, DefaultRootWindow(d), resources, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  }
  // The requests may sit in Xlib's buffer until here. The sync has the server carry them out, so a
  // window opened next finds the new text.
  XSync(d, False);
}

// Runs on the session's display and clears what outlives a test body: open windows, the scale
// variable and the server's resources.
class X11ScaleTest : public X11SessionTest {
 protected:
  void TearDown() override {
    closegraph(ALL_WINDOWS);
    unsetenv("RASTELLE_SCALE");
    // Has to come before the base TearDown, while display_ is still usable. The pointer is null
    // when the session never got a connection.
    if (display_ != nullptr) set_resources(display_, "");
    X11SessionTest::TearDown();
  }
  // The window's size on the screen.
  std::pair<int, int> screen_size_of(::Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    return {a.width, a.height};
  }
};

TEST_F(X11ScaleTest, EachPagePixelIsABlockAndTheProgramSeesPagePixels) {
  for (const int n : {2, 3}) {
    setenv("RASTELLE_SCALE", std::to_string(n).c_str(), 1);
    const std::string title = "scaled " + std::to_string(n);
    const int win = initwindow(20, 10, title.c_str(), 3, 4);
    ASSERT_GE(win, 0);
    const ::Window w = window_titled(display_, title);
    ASSERT_NE(w, 0u);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(display_, w, &a));
    EXPECT_EQ(a.width, 20 * n);
    EXPECT_EQ(a.height, 10 * n);
    EXPECT_EQ(a.x, 3 * n);
    EXPECT_EQ(a.y, 4 * n);
    EXPECT_EQ(getmaxx(), 19);
    EXPECT_EQ(getmaxy(), 9);
    // The largest drawing area: the test server's screen, in page pixels, less the frame.
    EXPECT_EQ(getmaxwidth(), 1024 / n - 2 * kDefaultFrameX);
    EXPECT_EQ(getmaxheight(), 768 / n - kDefaultCaptionHeight - 2 * kDefaultFrameY);

    auto colour = [](int x, int y) {
      return static_cast<raster::Pixel>((x * 12) << 16 | (y * 25) << 8 | (x + y));
    };
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        draw_pixel(x, y, colour(x, y));
    settle();
    EXPECT_EQ(screen_pixels_wrong(display_, w, 20 * n, 10 * n,
                                  [&](int x, int y) { return colour(x / n, y / n); }),
              0)
        << "at scale " << n;
    closegraph(win);
  }
}

// A server without RENDER: the window thread enlarges each repaint itself.
TEST(X11ScaleWithoutRender, EachPagePixelIsStillABlock) {
  PrivateXvfb server({"-extension", "RENDER"});
  if (!server.available()) GTEST_SKIP() << "Xvfb is not installed";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("RASTELLE_BACKEND", "x11", 1);
  setenv("RASTELLE_SCALE", "3", 1);
  ASSERT_TRUE(display::x11_init_threads());
  Display* d = XOpenDisplay(server.display().c_str());
  ASSERT_NE(d, nullptr);
  int event_base = 0, error_base = 0, opcode = 0;
  EXPECT_FALSE(XQueryExtension(d, "RENDER", &opcode, &event_base, &error_base));
  const int win = initwindow(16, 8, "no render", 0, 0);
  ASSERT_GE(win, 0);
  const ::Window w = window_titled(d, "no render");
  ASSERT_NE(w, 0u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      draw_pixel(x, y, static_cast<raster::Pixel>(x * 0x100F00 + y * 0x1F));
  settle();
  EXPECT_EQ(screen_pixels_wrong(
                d, w, 48, 24, [](int x, int y) { return (x / 3) * 0x100F00ul + (y / 3) * 0x1Ful; }),
            0);
  closegraph(win);
  unsetenv("RASTELLE_SCALE");
  XCloseDisplay(d);
}

TEST_F(X11ScaleTest, ClicksArriveInPagePixels) {
  if (!program_exists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  setenv("RASTELLE_SCALE", "2", 1);
  ASSERT_GE(initwindow(50, 40, "clicks", 0, 0), 0);
  const ::Window w = window_titled(display_, "clicks");
  ASSERT_NE(w, 0u);
  struct Case {
    int x, y;
  };
  // The first and third cases are opposite corners of the page. Each click goes to the second
  // screen pixel of its block: (7, 3) is clicked at (15, 7), which gives 7 and 3 only when halves
  // are rounded down.
  for (const Case c : {Case{0, 0}, Case{7, 3}, Case{49, 39}, Case{25, 1}}) {
    // Drops any earlier click, so that the wait below ends on this case's click.
    clearmouseclick(WM_LBUTTONDOWN);
    ASSERT_EQ(run_program({"xdotool", "mousemove", "--window", std::to_string(w), "--sync",
                           std::to_string(2 * c.x + 1), std::to_string(2 * c.y + 1), "click", "1"}),
              0);
    ASSERT_TRUE(
        wait_until([] { return ismouseclick(WM_LBUTTONDOWN); }, std::chrono::milliseconds(5000)));
    // Neither value is a page position, so a call that fills in nothing fails the checks.
    int x = -1, y = -1;
    getmouseclick(WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(X11ScaleTest, TheUndecoratedFrameScalesToo) {
  setenv("RASTELLE_SCALE", "2", 1);
  ASSERT_GE(initwindow(30, 20, "", 0, 0), 0);
  const ::Window w = window_titled(display_, "");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(screen_size_of(w), std::make_pair((30 + 2 * 3) * 2, (20 + 2 * 3) * 2));
  draw_pixel(0, 0, 0x00ff0000);
  settle();
  EXPECT_TRUE(screen_shows(display_, w, 6, 6, 0xff0000u));  // the drawing area starts at 3 x 2
  EXPECT_TRUE(screen_shows(display_, w, 7, 7, 0xff0000u));
  EXPECT_TRUE(screen_shows(display_, w, 0, 0, 0x404040u));  // the edge: two screen pixels wide
  EXPECT_TRUE(screen_shows(display_, w, 1, 1, 0x404040u));
  EXPECT_TRUE(screen_shows(display_, w, 2, 2, 0xd4d0c8u));
}

TEST_F(X11ScaleTest, AutoFollowsTheDesktopsDpiWhereTheWindowFits) {
  struct Case {
    const char* resources;
    int width, height;
    int expected;
  };
  // The expected scale is the dpi over 96, rounded down (250 gives 2), then lowered until the
  // window fits the 1024 x 768 screen: 400 wide at 288 dpi drops from 3 to 2, as 800 fits and 1200
  // does not.
  const Case cases[] = {
      {"", 20, 10, 1},                // no resources: 1
      {"Xft.dpi:\t96\n", 20, 10, 1},  // the classic desktop
      {"Xft.antialias:\t1\nXft.dpi:\t192\n", 20, 10, 2},
      {"Xft.dpi:\t250\n", 20, 10, 2},  // rounded down
      {"Xft.dpi:\t288\n", 20, 10, 3},
      {"Xft.dpi:\t288\n", 400, 200, 2},  // 3 x 400 is wider than 1024
      {"Xft.dpi:\t192\n", 600, 300, 1},  // 2 x 600 is too
      {"Xft.dpi:\tmany\n", 20, 10, 1},   // not a number
  };
  int k = 0;
  for (const Case& c : cases) {
    set_resources(display_, c.resources);
    // Alternate rows leave the variable unset or say "auto", so both ways of asking are covered.
    if (k % 2 == 0)
      unsetenv("RASTELLE_SCALE");  // the default is auto
    else
      setenv("RASTELLE_SCALE", "auto", 1);
    // The counter keeps the titles distinct, so window_titled cannot pick another case's window.
    const std::string title = "auto " + std::to_string(k++);
    const int win = initwindow(c.width, c.height, title.c_str(), 0, 0);
    ASSERT_GE(win, 0);
    const ::Window w = window_titled(display_, title);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(screen_size_of(w), std::make_pair(c.width * c.expected, c.height * c.expected))
        << c.resources << c.width;
    closegraph(win);
  }
}

TEST_F(X11ScaleTest, AnUnknownScaleIsReportedAndAutoUsed) {
  setenv("RASTELLE_SCALE", "5", 1);
  // At this dpi auto gives 2, which tells the outcomes apart: 40 x 20 for auto, 20 x 10 for no
  // scaling, 100 x 50 if the 5 were taken.
  set_resources(display_, "Xft.dpi:\t192\n");
  ::testing::internal::CaptureStderr();
  const int win = initwindow(20, 10, "five", 0, 0);
  // Fetched before the first assertion, since an early return would leave stderr captured.
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_GE(win, 0);
  const ::Window w = window_titled(display_, "five");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(screen_size_of(w), std::make_pair(40, 20));
  EXPECT_NE(err.find("RASTELLE_SCALE=5"), std::string::npos) << err;
}

}  // namespace
}  // namespace rastelle::testing
