// The no-current-window exit after a window could not be opened: the program failed, and says so
// with status 1; a program that closed its own windows still ends with status 0.
#include <graphics.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/display/backend.h"
#include "runtime/window_table.h"

namespace rastelle::testing {
namespace {

const char* const kMessage = "Drawing operation was attempted when there was no current window\\.";

TEST(FailedOpenExit, StatusFollowsTheLastAttemptToOpenAWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("RASTELLE_BACKEND", "headless", 1);
  // A refused size is a failure that needs no display to show.
  EXPECT_EXIT(
      {
        initwindow(-1, 10, "refused");
        line(0, 0, 1, 1);
      },
      ::testing::ExitedWithCode(1), kMessage);
  EXPECT_EXIT(
      {
        initwindow(-1, 10, "refused");
        getmaxx();
      },
      ::testing::ExitedWithCode(1), kMessage);
  // The program's own closegraph: it had its window, and ended it.
  EXPECT_EXIT(
      {
        initwindow(20, 20, "closed");
        closegraph();
        setcolor(RED);
      },
      ::testing::ExitedWithCode(0), kMessage);
  // A failure that a later window made good is no failure of the program.
  EXPECT_EXIT(
      {
        initwindow(-1, 10, "refused");
        initwindow(20, 20, "opened");
        closegraph();
        mousex();
      },
      ::testing::ExitedWithCode(0), kMessage);
}

TEST(FailedOpenExit, ADisplayThatCannotBeReachedEndsTheSameWay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (display::find_backend("x11") == nullptr) GTEST_SKIP() << "no x11 platform in this build";
  EXPECT_EXIT(
      {
        setenv("RASTELLE_BACKEND", "x11", 1);
        setenv("DISPLAY", ":63998", 1);
        initwindow(20, 20, "nowhere");
        cleardevice();
      },
      ::testing::ExitedWithCode(1), "no X server answers there");
}

}  // namespace
}  // namespace rastelle::testing
