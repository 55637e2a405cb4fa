// Memory running out under the text calls and while a window opens: with the address space
// limited (in a child process) a little above what the program already uses, every font at
// several sizes is set, drawn and measured, and windows are opened; each call either works or
// does nothing, and the program never ends with an exception or a crash.
#include <graphics.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/address_space.h"

namespace {

using rastelle::testing::limit_address_space;

void draw_every_font_under_a_limit(rlim_t headroom) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  unsetenv("RASTELLE_SNAPSHOT");
  if (initwindow(640, 480, "fonts") < 0) std::_Exit(3);
  limit_address_space(headroom);
  for (int size : {1, 4, 10}) {
    for (int font = 0; font <= 10; ++font) {
      settextstyle(font, font % 2 == 0 ? HORIZ_DIR : VERT_DIR, size);
      setusercharsize(3, 2, 5, 4);
      settextjustify(CENTER_TEXT, CENTER_TEXT);
      outtextxy(320, 240, "Rastelle 0123 \xe9\xfc");
      outtext("more");
      (void)textwidth("width");
      (void)textheight("height");
    }
  }
  std::_Exit(0);
}

void open_windows_under_a_limit(rlim_t headroom) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  unsetenv("RASTELLE_SNAPSHOT");
  limit_address_space(headroom);
  for (int i = 0; i < 4; ++i) {
    const int window = initwindow(640, 480, "limited");
    if (window < 0 && getcurrentwindow() != WIN_SELECT_NONE && i == 0) std::_Exit(4);
    if (window >= 0) outtextxy(10, 10, "opened");
  }
  std::_Exit(0);
}

class MemoryLimitTest
    : public rastelle::testing::AddressLimitTest<::testing::TestWithParam<rlim_t>> {};

TEST_P(MemoryLimitTest, TextCallsDoNothingRatherThanEndTheProgram) {
  EXPECT_EXIT(draw_every_font_under_a_limit(GetParam()), ::testing::ExitedWithCode(0), "");
}

TEST_P(MemoryLimitTest, OpeningWindowsFailsCleanly) {
  EXPECT_EXIT(open_windows_under_a_limit(GetParam()), ::testing::ExitedWithCode(0), "");
}

// Headroom from none at all to more than a window needs.
INSTANTIATE_TEST_SUITE_P(Headroom, MemoryLimitTest,
                         ::testing::Values(rlim_t{0}, rlim_t{256} << 10, rlim_t{1} << 20,
                                           rlim_t{4} << 20, rlim_t{16} << 20, rlim_t{64} << 20));

}  // namespace
