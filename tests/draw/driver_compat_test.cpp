// initgraph's driver and mode table, the mode and error queries, sizes, the calls kept for
// programs written for loadable drivers, and the exit without a current window.
#include <cstring>
#include <string>

#include "draw_fixture.h"

namespace rastelle::test {
namespace {

// Opens no window itself, because the tests differ in how they open theirs.
class DriverTest : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT leaves a test early, so no window reaches the next test.
  void TearDown() override { closegraph(ALL_WINDOWS); }
};

// Among these rows only DETECT rewrites the caller's driver and mode. An unknown mode of a known
// driver is no error: VGA with mode 3 opens a 0 x 0 window and reports grOk. An unknown driver
// reports grInvalidDriver, yet a window still opens, for example 320 x 200 for driver 11 with mode
// 2.
TEST_F(DriverTest, InitgraphOpensAWindowOfTheDriversAndModesSize) {
  const struct {
    int driver, mode;
    int width, height;
    int driver_after, mode_after;
    int error;
  } cases[] = {
      {DETECT, 7, 640, 480, VGA, VGAHI, grOk},
      {VGA, VGAMED, 640, 350, VGA, VGAMED, grOk},
      {VGA, 3, 0, 0, VGA, 3, grOk},
      {CGA, CGAHI, 640, 200, CGA, CGAHI, grOk},
      {MCGA, MCGAHI, 640, 480, MCGA, MCGAHI, grOk},
      {EGA64, EGA64HI, 640, 350, EGA64, EGA64HI, grOk},
      {EGAMONO, 0, 640, 350, EGAMONO, 0, grOk},
      {IBM8514, IBM8514HI, 1024, 768, IBM8514, IBM8514HI, grOk},
      {HERCMONO, 5, 720, 348, HERCMONO, 5, grOk},
      {ATT400, ATT400HI, 640, 400, ATT400, ATT400HI, grOk},
      {PC3270, -1, 720, 350, PC3270, -1, grOk},
      {11, 2, 320, 200, 11, 2, grInvalidDriver},
      {-5, 4, 640, 200, -5, 4, grInvalidDriver},
      {INT32_MIN, 9, 0, 0, INT32_MIN, 9, grInvalidDriver},
  };
  for (const auto& c : cases) {
    // initgraph takes pointers it may write through, so each row works on copies that are compared
    // afterwards.
    int driver = c.driver, mode = c.mode;
    initgraph(&driver, &mode, "C:\\TC\\BGI");
    ASSERT_GE(getcurrentwindow(), 0) << c.driver << "/" << c.mode;
    EXPECT_EQ(getmaxx() + 1, c.width) << c.driver << "/" << c.mode;
    EXPECT_EQ(getmaxy() + 1, c.height) << c.driver << "/" << c.mode;
    EXPECT_EQ(driver, c.driver_after);
    EXPECT_EQ(mode, c.mode_after);
    EXPECT_EQ(graphresult(), c.error) << c.driver;
    // Reading the result resets it, so a second call reports grOk even after an error.
    EXPECT_EQ(graphresult(), grOk);
    // Without this the next row's getcurrentwindow check could pass on the window left by this
    // row.
    closegraph(CURRENT_WINDOW);
  }
  initgraph(nullptr, nullptr, nullptr);  // null pointers read as DETECT
  EXPECT_EQ(getmaxx(), 639);
}

// The first half runs before the test opens a window, so these queries must answer without one.
// The mode name does need a window and takes its size from it.
TEST_F(DriverTest, DetectionAndModeQueriesAnswerAsVga) {
  int driver = -1, mode = -1;
  detectgraph(&driver, &mode);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  detectgraph(nullptr, nullptr);
  EXPECT_STREQ(getdrivername(), "EGAVGA");
  getdrivername()[0] = 'X';  // the classic signature allows it; the next call is whole again
  EXPECT_STREQ(getdrivername(), "EGAVGA");
  EXPECT_EQ(getgraphmode(), VGAHI);
  EXPECT_EQ(getmaxmode(), VGAHI);
  restorecrtmode();

  ASSERT_GE(initwindow(640, 480), 0);
  EXPECT_STREQ(getmodename(0), "640*480 VGAHI");
  ASSERT_GE(initwindow(1024, 768), 0);
  // The mode number plays no part in the name: 0 and -7 both give the current window's size.
  EXPECT_STREQ(getmodename(-7), "1024*768 VGAHI");
}

TEST_F(DriverTest, ModeRangesByDriver) {
  // graphresult ends the program when there is no current window, so one has to be open before the
  // loop.
  ASSERT_GE(initwindow(64, 48), 0);
  const struct {
    int driver, lowest, highest, error;
  } cases[] = {
      {CURRENT_DRIVER, 0, 2, grOk},
      {CGA, 0, 4, grOk},
      {MCGA, 0, 5, grOk},
      {EGA, 0, 1, grOk},
      {EGA64, 0, 1, grOk},
      {EGAMONO, 3, 3, grOk},
      {IBM8514, 0, 1, grOk},
      {HERCMONO, 0, 0, grOk},
      {ATT400, 0, 5, grOk},
      {VGA, 0, 2, grOk},
      {PC3270, 0, 0, grOk},
      {DETECT, -1, -1, grInvalidDriver},
      {11, -1, -1, grInvalidDriver},
      {-2, -1, -1, grInvalidDriver},
  };
  for (const auto& c : cases) {
    // 99 is in no row, so a call that left either variable unwritten would fail the comparison.
    int lowest = 99, highest = 99;
    getmoderange(c.driver, &lowest, &highest);
    EXPECT_EQ(lowest, c.lowest) << c.driver;
    EXPECT_EQ(highest, c.highest) << c.driver;
    EXPECT_EQ(graphresult(), c.error) << c.driver;
  }
  // Passes by returning: both outputs may be null.
  getmoderange(VGA, nullptr, nullptr);
}

TEST(ErrorMessages, EveryCodeHasItsTextAndOthersNone) {
  const char* const texts[] = {"No error",
                               "Graphics not installed",
                               "Graphics hardware not detected",
                               "Device driver not found",
                               "Invalid device driver file",
                               "Insufficient memory to load driver",
                               "Out of memory in scan fill",
                               "Out of memory in flood fill",
                               "Font file not found",
                               "Not enough meory to load font",
                               "Invalid mode for selected driver",
                               "Graphics error",
                               "Graphics I/O error",
                               "Invalid font file",
                               "Invalid font number",
                               "Invalid device number"};
  // Codes run downwards from 0, so the negated code is the index: -3 selects texts[3], "Device
  // driver not found".
  for (int code = 0; code >= -15; --code)
    EXPECT_STREQ(grapherrormsg(code), texts[-code]);
  // 1 and -16 lie just past the two ends. INT32_MIN has no positive counterpart in an int, so the
  // range must be checked before the code is negated.
  for (int code : {1, -16, INT32_MIN, INT32_MAX})
    EXPECT_EQ(grapherrormsg(code), nullptr);
}

TEST_F(DriverTest, AspectRatioAndSizes) {
  ASSERT_GE(initwindow(300, 200), 0);
  setaspectratio(4, 3);
  int x = 0, y = 0;
  getaspectratio(&x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 3);
  getaspectratio(nullptr, nullptr);

  // Headless: a 1920 x 1080 screen, a 23-pixel caption and 3-pixel frames.
  EXPECT_EQ(getmaxwidth(), 1920 - 2 * 3);
  // The largest drawing area whose caption and frames still fit on the screen: 1080 - 23 - 6 =
  // 1051 rows.
  EXPECT_EQ(getmaxheight(), 1080 - 23 - 2 * 3);
  EXPECT_EQ(getwindowwidth(), 300 + 2 * 3);
  // The outer size, which adds the same parts to the drawing area: 200 + 23 + 6 = 229.
  EXPECT_EQ(getwindowheight(), 200 + 23 + 2 * 3);
}

TEST_F(DriverTest, SetgraphmodeResetsAndClearsTheCurrentWindow) {
  ASSERT_GE(initwindow(64, 48), 0);
  setcolor(RED);
  setbkcolor(BLUE);
  setviewport(5, 5, 20, 20, 1);
  // Relative to the viewport, so this paints page pixel (5, 5).
  putpixel(0, 0, YELLOW);
  setgraphmode(VGAHI);
  EXPECT_EQ(getcolor(), WHITE);
  // With the viewport reset, (5, 5) names the pixel painted above. BLACK shows that the yellow is
  // gone and that the clearing did not use the blue background.
  EXPECT_EQ(getpixel(5, 5), BLACK);
  EXPECT_EQ(getx(), 0);
}

// A registration returns the number of the driver or font it recognises. Null and a driver passed
// as a font get negative error codes, while both install calls answer grError for these names.
TEST(CompatibilityCalls, AnswerWithCheckableValues) {
  EXPECT_EQ(registerbgidriver(EGAVGA_driver), VGA);
  EXPECT_EQ(registerbgidriver(CGA_driver), CGA);
  EXPECT_EQ(registerbgidriver(Herc_driver), HERCMONO);
  EXPECT_EQ(registerbgidriver(nullptr), grInvalidDriver);
  EXPECT_EQ(registerbgifont(triplex_font), TRIPLEX_FONT);
  EXPECT_EQ(registerbgifont(gothic_font), GOTHIC_FONT);
  EXPECT_EQ(registerbgifont(EGAVGA_driver), grInvalidFontNum);
  EXPECT_EQ(installuserdriver("SVGA256", nullptr), grError);
  EXPECT_EQ(installuserfont("LITT.CHR"), grError);
  EXPECT_EQ(installuserfont(nullptr), grError);
  const unsigned first = setgraphbufsize(8192);
  // Each call returns the size set before it, so this one returns 8192 and also puts the first
  // size back.
  EXPECT_EQ(setgraphbufsize(first), 8192u);
}

// Every kind of call that needs a window ends the program with status 0 and the message.
TEST(NoCurrentWindow, CallsEndTheProgramWithStatusZero) {
  // This style runs each death test in a freshly started copy of the test program instead of
  // continuing from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The premise of the test: a window left open by an earlier one would let the calls below
  // succeed instead of exiting.
  ASSERT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  // EXPECT_EXIT treats this as a regular expression matched against stderr, hence the escaped full
  // stop.
  const char* message = "Drawing operation was attempted when there was no current window\\.";
  // The statement runs in a child process, so its exit leaves this test free to go on to the next
  // call.
  EXPECT_EXIT(setcolor(RED), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(getcolor(), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(line(0, 0, 1, 1), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(setfillstyle(1, 1), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(graphresult(), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(getmodename(0), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(getmaxx(), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(setgraphmode(0), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(getwindowwidth(), ::testing::ExitedWithCode(0), message);
  // These need no window.
  EXPECT_EQ(getmaxcolor(), 15);
  // This limit comes from the screen, unlike getwindowwidth above, which measures the current
  // window.
  EXPECT_GT(getmaxwidth(), 0);
  EXPECT_EQ(getpalettesize(), 16);
}

}  // namespace
}  // namespace rastelle::test
