// The close button of a close_exits window ends the program through exit(0) on the program's
// own thread: exit handlers, static destructors and stream buffers run. A program that makes no
// library call is still ended within the grace period.
#include <graphics.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string handler_path() {
  return ::testing::TempDir() + "rastelle_close_atexit.txt";
}
std::string score_path() {
  return ::testing::TempDir() + "rastelle_close_score.txt";
}

// Written from an exit handler, which also draws: the library still works there, and the
// handler's own calls do not end the program a second time.
void exit_handler() {
  putpixel(1, 1, RED);
  std::ofstream out(handler_path());
  out << "exit handler ran, pixel " << (getpixel(1, 1) == RED ? "drawn" : "not drawn") << "\n";
}

// A game's high score, saved by the destructor of a static object into a buffered stream.
struct HighScore {
  std::ofstream out{score_path()};
  int score = 0;
  ~HighScore() { out << "high score " << score << "\n"; }
};

enum class Waits { kInGetch, kInDelay, kDrawing };

// The program: opens a close_exits window, arranges the files, then waits as asked until the
// close button (played in) ends it. Status 5 when it is not ended within 10 s.
int run_until_closed(Waits how) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_INPUT", "wait:300 close", 1);
  static HighScore high_score;
  high_score.score = 4200;
  if (initwindow(40, 30, "close me", 0, 0, false, true) < 0) return 6;
  std::atexit(exit_handler);  // after the window: it runs before the library's own handlers
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  switch (how) {
    case Waits::kInGetch:
      getch();
      break;
    case Waits::kInDelay:
      delay(10000);
      break;
    case Waits::kDrawing:
      for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
        putpixel(i % 40, (i / 40) % 30, i & 15);
      break;
  }
  return 5;
}

TEST(CloseButton, RunsExitHandlersAndStaticDestructorsOnTheProgramsThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    Waits how;
  } cases[] = {
      {"in getch", Waits::kInGetch}, {"in delay", Waits::kInDelay}, {"drawing", Waits::kDrawing}};
  for (const auto& c : cases) {
    std::remove(handler_path().c_str());
    std::remove(score_path().c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(std::exit(run_until_closed(c.how)), ::testing::ExitedWithCode(0), "") << c.name;
    // getch and delay woke for the close: well before their 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << c.name;
    EXPECT_EQ(file_text(handler_path()), "exit handler ran, pixel drawn\n") << c.name;
    EXPECT_EQ(file_text(score_path()), "high score 4200\n") << c.name;
  }
}

// A program busy computing makes no library call: the window thread ends it after the grace
// period, with status 0.
int compute_forever() {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_INPUT", "wait:100 close", 1);
  if (initwindow(40, 30, "busy", 0, 0, false, true) < 0) return 6;
  volatile std::uint64_t sum = 0;
  for (std::uint64_t i = 0;; ++i)
    sum = sum + i * i;
}

TEST(CloseButton, EndsAProgramBusyComputingWithinTheGracePeriod) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(compute_forever(), ::testing::ExitedWithCode(0), "");
  // 0.1 s to the close, 1 s of grace, and the start of the child; far below a hang.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

// A window without close_exits ignores its close button: the program goes on.
int close_a_window_that_stays() {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_INPUT", "close wait:1500 key:q", 1);
  if (initwindow(40, 30, "stays", 0, 0, false, false) < 0) return 6;
  delay(1200);  // past the grace period of a wrongly requested end
  putpixel(0, 0, RED);
  return getch() == 'q' ? 3 : 4;
}

TEST(CloseButton, WindowsWithoutCloseExitsKeepTheProgramRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(close_a_window_that_stays()), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace rastelle::testing
