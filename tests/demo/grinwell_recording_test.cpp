// Grinwell recorded headless with RASTELLE_RECORD: the GIF holds the animation, with the timing
// it ran at, and ends with what the window showed last.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bmp_picture.h"
#include "child_process.h"
#include "runtime/gif_frames.h"

namespace rastelle::testing {
namespace {

std::string temp(const std::string& name) {
  return ::testing::TempDir() + "grinwell_rec_" + std::to_string(getpid()) + "_" + name;
}

TEST(GrinwellRecordingTest, TwoSecondsRecordTheAnimationAndEndWithTheLastPicture) {
  const std::string gif = temp("0.gif"), snapshot = temp("0.bmp");
  ChildProcess child;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      child.start({GRINWELL_PATH},
                  {"RASTELLE_BACKEND=headless", "RASTELLE_INPUT=wait:2000 key:Escape",
                   "RASTELLE_RECORD=" + temp("%d.gif"), "RASTELLE_SNAPSHOT=" + temp("%d.bmp")}));
  ASSERT_EQ(child.wait(std::chrono::seconds(30)), 0);
  const double run_cs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() * 100;

  const GifMovie movie = read_gif(gif);
  const Picture last = read_bmp(snapshot);
  std::remove(gif.c_str());
  std::remove(snapshot.c_str());
  ASSERT_TRUE(movie.ok);
  EXPECT_EQ(movie.width, 640);
  EXPECT_EQ(movie.height, 480);
  // An animation: pictures between the first and the last (about twenty on an idle machine; a
  // loaded one draws and repaints fewer in the same 2 s).
  EXPECT_GE(movie.frames.size(), 3u);
  ASSERT_EQ(last.width, 640);
  EXPECT_TRUE(movie.frames.back().picture == last.pixels);
  // The window lived the script's 2 s (playback starts when it exists) and a frame or two more
  // until Esc was seen; the process, started earlier, ended later. The delays add up to the
  // window's life: within 10 % of the 2 s, and never more than the whole run.
  EXPECT_GE(movie.total_delay(), 200 * 0.9);
  EXPECT_LE(movie.total_delay(), run_cs);
  std::printf("recorded %zu frames, %d cs, in a run of %.0f cs\n", movie.frames.size(),
              movie.total_delay(), run_cs);
}

TEST(GrinwellRecordingTest, SigtermWritesTheRecordingAndEndsTheProgramByTheSignal) {
  const std::string gif = temp("term_0.gif");
  const std::string alive = temp("term_alive.bmp");
  std::remove(alive.c_str());
  ChildProcess child;
  ASSERT_TRUE(child.start(
      {GRINWELL_PATH},
      {"RASTELLE_BACKEND=headless", "RASTELLE_INPUT=snap:" + alive + " wait:20000 key:Escape",
       "RASTELLE_RECORD=" + temp("term_%d.gif")}));
  // The snapshot shows that the window exists and is being recorded, however slowly the
  // program started (a loaded machine, a sanitizer build); then it animates for a while.
  const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (access(alive.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < started)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::remove(alive.c_str());
  kill(child.pid, SIGTERM);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t done = 0;
  while (done != child.pid && std::chrono::steady_clock::now() < end) {
    done = waitpid(child.pid, &status, WNOHANG);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done != child.pid) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
    FAIL() << "the program did not end on SIGTERM";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  const GifMovie movie = read_gif(gif);
  std::remove(gif.c_str());
  ASSERT_TRUE(movie.ok);
  EXPECT_GE(movie.frames.size(), 5u);
}

}  // namespace
}  // namespace rastelle::testing
