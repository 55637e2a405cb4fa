// Window numbers, the current window, selectors and the no-current-window exit.
#include <graphics.h>

#include <cerrno>
#include <future>
#include <thread>

#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using WindowTableTest = HeadlessTest;

TEST_F(WindowTableTest, NumbersGrowAndAreNeverReused) {
  const int base = windows_made.load();
  const int a = initwindow(40, 30, "A");
  const int b = initwindow(40, 30, "B");
  EXPECT_EQ(a, base);
  EXPECT_EQ(b, base + 1);
  EXPECT_EQ(getcurrentwindow(), b);
  closegraph(a);
  const int c = initwindow(40, 30, "C");
  EXPECT_EQ(c, base + 2);
  EXPECT_EQ(getcurrentwindow(), c);
  setcurrentwindow(a);  // closed: ignored
  EXPECT_EQ(getcurrentwindow(), c);
  setcurrentwindow(b);
  EXPECT_EQ(getcurrentwindow(), b);
}

TEST_F(WindowTableTest, SetCurrentWindowIgnoresEverythingButOpenNumbers) {
  const int a = initwindow(20, 20, "A");
  const int b = initwindow(20, 20, "B");
  closegraph(a);
  for (int bad : {a, windows_made.load(), WIN_SELECT_CURRENT, WIN_SELECT_ALL, WIN_SELECT_NONE, -100,
                  1 << 30}) {
    setcurrentwindow(bad);
    EXPECT_EQ(getcurrentwindow(), b) << "setcurrentwindow(" << bad << ")";
  }
}

TEST_F(WindowTableTest, CloseAllSkipsClosedWindowsAndClearsTheCurrentOne) {
  const int w0 = initwindow(20, 20, "0");
  const int w1 = initwindow(20, 20, "1");
  const int w2 = initwindow(20, 20, "2");
  closegraph(w1);
  setcurrentwindow(w0);
  closegraph(WIN_SELECT_ALL);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  EXPECT_EQ(host_registry().find(w0), nullptr);
  EXPECT_EQ(host_registry().find(w2), nullptr);
}

TEST_F(WindowTableTest, ClosingAnotherWindowKeepsTheCurrentOne) {
  const int a = initwindow(20, 20, "A");
  const int b = initwindow(20, 20, "B");
  closegraph(a);
  EXPECT_EQ(getcurrentwindow(), b);
  closegraph(WIN_SELECT_CURRENT);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  // Nothing to close: numbers never given, closed twice, no current window.
  closegraph(windows_made.load());
  closegraph(b);
  closegraph(WIN_SELECT_CURRENT);
  closegraph(-7);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
}

TEST_F(WindowTableTest, FailedOpenUsesUpNoNumberAndKeepsTheCurrentWindow) {
  const int a = initwindow(20, 20, "A");
  const int count = windows_made.load();
  EXPECT_EQ(initwindow(-1, 20, "bad"), -1);
  EXPECT_EQ(initwindow(20, 40000, "bad"), -1);
  setenv("RASTELLE_BACKEND", "no-such-backend", 1);
  EXPECT_EQ(initwindow(20, 20, "bad"), -1);
  setenv("RASTELLE_BACKEND", "headless", 1);
  EXPECT_EQ(windows_made.load(), count);
  EXPECT_EQ(getcurrentwindow(), a);
  EXPECT_EQ(initwindow(20, 20, "next"), count);
}

TEST_F(WindowTableTest, ZeroSizedWindowOpens) {
  const int w = initwindow(0, 0, "");
  ASSERT_GE(w, 0);
  EXPECT_EQ(current_window().client_width, 0);
  refreshallbgi();
  EXPECT_EQ(seen(0, 0), raster::kInvalidColor);
}

TEST_F(WindowTableTest, LookupsFollowTheCurrentWindow) {
  const int a = initwindow(20, 20, "A");
  WindowData* first = window_record(nullptr);
  const int b = initwindow(30, 20, "B");
  WindowData* second = window_record(nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->client_width, 30);
  setcurrentwindow(a);
  EXPECT_EQ(window_record(nullptr), first);
  EXPECT_EQ(window_record(host_registry().find(b).get()), second);
  DrawingFrame frame;
  ASSERT_TRUE(frame.locked());
  EXPECT_EQ(&frame.page(), &first->page_dc[first->active_page]);
  EXPECT_EQ(frame.page().surface->width(), 20);
}

using RuntimeExitTest = HeadlessTest;

TEST_F(RuntimeExitTest, CallsWithoutAWindowEndTheProgramWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* message = "Drawing operation was attempted when there was no current window\\.";
  EXPECT_EXIT(getch(), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(kbhit(), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(setactivepage(1), ::testing::ExitedWithCode(0), message);
  EXPECT_EXIT(
      {
        initwindow(20, 20, "gone");
        closegraph(WIN_SELECT_CURRENT);
        refreshallbgi();
      },
      ::testing::ExitedWithCode(0), message);
}

TEST_F(RuntimeExitTest, DrawingLockWaitRunningOutDrawsNothing) {
  initwindow(20, 20, "locked");
  WindowData& window = current_window();
  // Another thread holds the lock for longer than the 5000 ms that drawing waits.
  std::promise<void> started;
  std::thread holder([&] {
    std::lock_guard hold(window.page_lock);
    started.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(5600));
  });
  started.get_future().wait();
  {
    DrawingFrame frame;
    EXPECT_FALSE(frame.locked());
  }
  holder.join();
  DrawingFrame frame;
  EXPECT_TRUE(frame.locked());
}

}  // namespace
}  // namespace rastelle::testing

namespace rastelle::testing {
namespace {

TEST(RuntimeErrorBox, WritesTheMessageOrTheLastSystemErrorToStderr) {
  setenv("RASTELLE_BACKEND", "headless", 1);  // no box, stderr only
  ::testing::internal::CaptureStderr();
  showerrorbox("something failed");
  errno = ENOENT;
  showerrorbox(nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Error: something failed\nError: No such file or directory\n");
}

}  // namespace
}  // namespace rastelle::testing
