// A display that goes away or stops answering, under a private Xvfb: a lost server ends the
// program with a message naming the display and status 1, after writing the snapshots; a server
// that never answers makes initwindow give up after its bound, leaving nothing behind, and one
// that stops answering later holds up closing its window only as long as the server watch lets
// it.
// Skips when Xvfb is not installed.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/display/x11/x11_server_watch.h"
#include "support/headless_window.h"
#include "support/process_counts.h"
#include "support/xvfb.h"

namespace rastelle::testing {
namespace {

using namespace std::chrono_literals;

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The 0x00RRGGBB colour of pixel (x, y) of a 24-bit bottom-up BMP.
std::uint32_t bmp_pixel(const std::vector<unsigned char>& b, int x, int y) {
  const auto le32 = [&](std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  };
  const std::uint32_t width = le32(18), height = le32(22), offset = le32(10);
  const std::size_t at = offset + (height - 1 - y) * ((width * 3 + 3) & ~3u) + x * 3;
  return b[at + 2] << 16 | b[at + 1] << 8 | b[at];
}

enum class Waiting { kInGetch, kDrawing };

// In the child: a window on a private server with a red square drawn, the server killed after a
// moment while the program waits in getch or keeps drawing. Returning would be the fault.
void lose_the_server_while(Waiting waiting, const std::string& snapshot) {
  PrivateXvfb xvfb;
  if (!xvfb.available()) std::_Exit(0);  // the parent skips
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("RASTELLE_BACKEND", "x11", 1);
  setenv("RASTELLE_SNAPSHOT", snapshot.c_str(), 1);
  if (initwindow(40, 30, "lost") < 0) std::_Exit(3);
  setfillstyle(SOLID_FILL, RED);
  bar(0, 0, 10, 10);
  std::thread killer([&] {
    std::this_thread::sleep_for(300ms);
    xvfb.signal(SIGKILL);
  });
  killer.detach();
  if (waiting == Waiting::kInGetch) {
    getch();
  } else {
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    for (int i = 0; std::chrono::steady_clock::now() < give_up; ++i)
      putpixel(20 + i % 20, 20, i % 2 == 0 ? GREEN : BLUE);
  }
  std::_Exit(4);
}

class LostDisplayTest : public ::testing::TestWithParam<Waiting> {};

TEST_P(LostDisplayTest, EndsWithStatusOneNamingTheDisplayAfterTheSnapshot) {
  if (!program_exists("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child, which runs this test body again up to the death test, shares the test's scratch
  // folder.
  const std::string snapshot = ::testing::TempDir() + "lost.bmp";
  std::remove(snapshot.c_str());
  EXPECT_EXIT(lose_the_server_while(GetParam(), snapshot), ::testing::ExitedWithCode(1),
              "rastelle: lost the connection to display :[0-9]+");
  const auto bmp = read_file(snapshot);
  ASSERT_GE(bmp.size(), 54u) << "no snapshot was written";
  EXPECT_EQ(bmp_pixel(bmp, 5, 5), 0x800000u);  // the red square
  std::remove(snapshot.c_str());
}

INSTANTIATE_TEST_SUITE_P(Waiting, LostDisplayTest,
                         ::testing::Values(Waiting::kInGetch, Waiting::kDrawing));

// The limits on a silent server, shortened for the time of a test (10 s and 15 s otherwise).
class StalledDisplayTest : public ::testing::Test {
 protected:
  static constexpr display::x11::ServerAnswerLimits kLimits{std::chrono::seconds(3),
                                                            std::chrono::seconds(4)};
  void SetUp() override { display::x11::set_server_answer_limits(kLimits); }
  void TearDown() override { display::x11::set_server_answer_limits({}); }
};

TEST_F(StalledDisplayTest, InitwindowGivesUpOnAServerThatNeverAnswers) {
  PrivateXvfb xvfb;
  if (!xvfb.available()) GTEST_SKIP() << "Xvfb is not installed";
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("RASTELLE_BACKEND", "x11", 1);
  unsetenv("RASTELLE_SNAPSHOT");
  std::thread([] {}).join();  // what the process starts with its first thread is there for good
  const int fds_before = open_descriptors();
  const int threads_before = thread_count();
  xvfb.signal(SIGSTOP);
  ::testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  const int result = initwindow(40, 30, "stalled");
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string err = ::testing::internal::GetCapturedStderr();
  xvfb.signal(SIGCONT);
  EXPECT_EQ(result, -1);
  EXPECT_NE(err.find("display " + xvfb.display() + " does not answer"), std::string::npos) << err;
  // One wait, however many times opening asks the server.
  EXPECT_LT(took, 2 * kLimits.opening);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  EXPECT_EQ(open_descriptors(), fds_before) << "a connection was left behind";
  EXPECT_EQ(thread_count(), threads_before) << "a thread was left behind";
  setenv("RASTELLE_BACKEND", "headless", 1);
}

// A server that stops answering once the window is open: closing the window waits for the
// server, which gives up after the watch's bound instead of never.
TEST_F(StalledDisplayTest, ClosegraphGivesUpOnAServerThatStoppedAnswering) {
  PrivateXvfb xvfb;
  if (!xvfb.available()) GTEST_SKIP() << "Xvfb is not installed";
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("RASTELLE_BACKEND", "x11", 1);
  unsetenv("RASTELLE_SNAPSHOT");
  const int window = initwindow(40, 30, "stalls later");
  ASSERT_GE(window, 0);
  bar(0, 0, 10, 10);
  xvfb.signal(SIGSTOP);
  const auto start = std::chrono::steady_clock::now();
  closegraph(window);
  const auto took = std::chrono::steady_clock::now() - start;
  xvfb.signal(SIGCONT);
  EXPECT_LT(took, 2 * kLimits.open);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  setenv("RASTELLE_BACKEND", "headless", 1);
}

}  // namespace
}  // namespace rastelle::testing
