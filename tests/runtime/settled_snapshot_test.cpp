// A snap: token waits until the program has taken the input played before it and settled, so
// that the same program with the same input gives the same pictures, run after run.
#include <graphics.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

// Works for about `ms` milliseconds without calling the library, as a program that computes
// its answer before drawing it.
void compute_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  volatile unsigned sum = 0;
  while (std::chrono::steady_clock::now() < end)
    sum = sum + 1;
}

// A program that answers each key with a bar in a colour of the key, and each click with a
// disc where it was clicked, each after 100 ms of work; it waits for input in delay, polling.
int react_to_keys_and_clicks(const std::string& shots) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  const std::string script = "key:a click:60,40 snap:" + shots + "1.bmp key:b key:c snap:" + shots +
                             "2.bmp click:20,60 snap:" + shots + "3.bmp key:Escape";
  setenv("RASTELLE_INPUT", script.c_str(), 1);
  if (initwindow(100, 80, "reacts") < 0) return 6;
  int bars = 0;
  for (;;) {
    while (kbhit()) {
      const int key = getch();
      if (key == 27) return 0;
      compute_for(100);
      setfillstyle(SOLID_FILL, 1 + key % 15);
      bar(bars * 10, 0, bars * 10 + 8, 10);
      ++bars;
    }
    if (ismouseclick(WM_LBUTTONDOWN)) {
      int x = 0, y = 0;
      getmouseclick(WM_LBUTTONDOWN, x, y);
      compute_for(100);
      setfillstyle(SOLID_FILL, LIGHTGREEN);
      fillellipse(x, y, 6, 6);
    }
    delay(20);
  }
}

std::vector<char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The colour at (x, y) of a 24-bit bottom-up BMP as 0xRRGGBB.
std::uint32_t bmp_pixel(const std::vector<char>& bmp, int width, int height, int x, int y) {
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t at = 54 + row * static_cast<std::size_t>(height - 1 - y) + 3 * x;
  if (bmp.size() < at + 3) return 0xFFFFFFFFu;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(bmp[i] & 0xFF); };
  return byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
}

TEST(SettledSnapshots, TheSameInputGivesTheSamePicturesEveryRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string shots = ::testing::TempDir() + "rastelle_settled_";
  std::vector<std::vector<char>> first;
  for (int run = 0; run < 5; ++run) {
    for (int n = 1; n <= 3; ++n)
      std::remove((shots + std::to_string(n) + ".bmp").c_str());
    EXPECT_EXIT(std::exit(react_to_keys_and_clicks(shots)), ::testing::ExitedWithCode(0), "")
        << "run " << run;
    std::vector<std::vector<char>> pictures;
    for (int n = 1; n <= 3; ++n)
      pictures.push_back(file_bytes(shots + std::to_string(n) + ".bmp"));
    if (run == 0) {
      first = pictures;
      // Each picture shows the answers to all the input before it, and nothing later.
      const std::uint32_t green = 0x80FF80;
      const auto bar_shown = [&](int picture, int bar) {
        return bmp_pixel(pictures[picture], 100, 80, bar * 10 + 4, 5) != 0;
      };
      EXPECT_TRUE(bar_shown(0, 0));
      EXPECT_FALSE(bar_shown(0, 1));
      EXPECT_EQ(bmp_pixel(pictures[0], 100, 80, 60, 40), green);
      EXPECT_TRUE(bar_shown(1, 2));
      EXPECT_FALSE(bar_shown(1, 3));
      EXPECT_EQ(bmp_pixel(pictures[1], 100, 80, 20, 60), 0u);
      EXPECT_EQ(bmp_pixel(pictures[2], 100, 80, 20, 60), green);
    } else {
      for (int n = 0; n < 3; ++n)
        EXPECT_EQ(pictures[n], first[n]) << "picture " << n + 1 << ", run " << run;
    }
  }
}

// A grader's timeout ends the program with SIGTERM (or a user with Ctrl+C, SIGINT): the
// snapshots of the open windows are written first, and the program ends by that signal.
int draw_then_get_signalled(int number, const std::string& snapshot) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_SNAPSHOT", snapshot.c_str(), 1);
  if (initwindow(30, 20, "signalled") < 0) return 6;
  setfillstyle(SOLID_FILL, YELLOW);
  bar(0, 0, 10, 10);
  raise(number);
  for (int i = 0; i < 500; ++i)
    delay(10);
  return 5;
}

TEST(SignalledSnapshots, SigtermAndSigintWriteTheSnapshotsThenEndByTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int number : {SIGTERM, SIGINT}) {
    const std::string snapshot = ::testing::TempDir() + "rastelle_signalled.bmp";
    std::remove(snapshot.c_str());
    EXPECT_EXIT(std::exit(draw_then_get_signalled(number, snapshot)),
                ::testing::KilledBySignal(number), "")
        << number;
    const std::vector<char> picture = file_bytes(snapshot);
    EXPECT_EQ(bmp_pixel(picture, 30, 20, 5, 5), 0xFFFF00u) << number;  // the yellow bar
    EXPECT_EQ(bmp_pixel(picture, 30, 20, 20, 15), 0u) << number;
  }
}

}  // namespace
}  // namespace rastelle::testing
