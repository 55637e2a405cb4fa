// A window record outlives every call that looked it up: windows closed while other threads
// draw into them, getch waiting while its window closes, windows opened by several threads at
// once. The sanitizer builds run these; their loops are long enough to meet the races.
#include <graphics.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using namespace std::chrono_literals;

// A block of 4 x 4 pixels for putimage, filled by getimage.
struct Block {
  alignas(4) unsigned char bytes[128] = {};
};

// One of the drawing calls, chosen by i, into the current window.
void draw_something(int i, Block& block) {
  switch (i % 8) {
    case 0:
      putpixel(i % 20, 3, YELLOW);
      break;
    case 1:
      line(0, 0, 19, i % 20);
      break;
    case 2:
      circle(10, 10, i % 9);
      break;
    case 3:
      bar(2, 2, 2 + i % 10, 8);
      break;
    case 4:
      outtextxy(1, 1, "Ab");
      break;
    case 5:
      floodfill(15, 15, WHITE);
      break;
    case 6:
      getimage(0, 0, 3, 3, block.bytes);
      break;
    default:
      putimage(4, 4, block.bytes, XOR_PUT);
      break;
  }
}

// A call that finds no current window ends the program with status 0, which would end a test
// early yet look like a pass: here that is a failure.
std::atomic<bool> in_test{false};

class WindowLifetimeTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    static const bool registered = [] {
      return std::atexit([] {
               if (in_test.load()) {
                 std::fputs("the program ended inside a window lifetime test\n", stderr);
                 std::_Exit(1);
               }
             }) == 0;
    }();
    ASSERT_TRUE(registered);
    in_test = true;
  }
  void TearDown() override {
    in_test = false;
    HeadlessTest::TearDown();
  }
};

TEST_F(WindowLifetimeTest, ClosingAWindowWhileOtherThreadsDrawIntoIt) {
  const int keeper = initwindow(20, 20, "keeper");
  ASSERT_GE(keeper, 0);
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::vector<std::thread> drawers;
  for (int t = 0; t < 4; ++t) {
    drawers.emplace_back([&, t] {
      Block block;
      for (int i = t; !stop.load(std::memory_order_relaxed); ++i) {
        draw_something(i, block);
        calls.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  // Each round opens a window (current at once, so the drawers move to it), makes the keeper
  // current again and closes the new one while calls that looked it up may still be in it.
  for (int round = 0; round < 150; ++round) {
    const int w = initwindow(20, 20, "closed under the drawers");
    ASSERT_GE(w, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(200 + 37 * (round % 11)));
    setcurrentwindow(keeper);
    closegraph(w);
  }
  stop = true;
  for (std::thread& t : drawers)
    t.join();
  EXPECT_GT(calls.load(), 0);
  EXPECT_EQ(getcurrentwindow(), keeper);
}

TEST_F(WindowLifetimeTest, GetchWaitingWhileItsWindowClosesWaitsOnTheNextCurrentWindow) {
  const int keeper = initwindow(20, 20, "keeper");
  ASSERT_GE(keeper, 0);
  for (int round = 0; round < 100; ++round) {
    const int w = initwindow(20, 20, "closed under getch");
    ASSERT_GE(w, 0);
    std::thread closer([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 7)));
      setcurrentwindow(keeper);
      closegraph(w);
      // getch has moved to the keeper window or is about to: give it a key there.
      inject_event(*host_registry().find(keeper), [] {
        display::Event e;
        e.type = display::EventType::kKey;
        e.keysym = 'q';
        return e;
      }());
    });
    EXPECT_EQ(getch(), 'q');
    closer.join();
    while (kbhit())
      getch();
  }
}

// What initwindow's default set-up gives a window, read from the window's own record: the
// viewport covers the window (a record not yet set up has an empty one), the colours are the
// defaults and the active page is black.
void expect_set_up(int number, int width, int height) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  ASSERT_NE(host, nullptr);
  WindowData& window = host->record;
  std::lock_guard pages(window.page_lock);
  EXPECT_EQ(window.viewport.right, width);
  EXPECT_EQ(window.viewport.bottom, height);
  EXPECT_EQ(window.fg_color, WHITE);
  EXPECT_EQ(window.fill_color, WHITE);
  const raster::Surface& page = window.page_surface[window.active_page.load()];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(page.row(y)[x] & raster::kColourMask, 0u) << x << "," << y;
}

TEST_F(WindowLifetimeTest, ThreadsOpeningWindowsAtOnceEachSetUpTheirOwn) {
  std::vector<std::thread> openers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    openers.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const int width = 10 + t, height = 10 + i % 5;
        const int w = initwindow(width, height, "");
        if (w < 0) {
          ++failures;
          continue;
        }
        expect_set_up(w, width, height);
        closegraph(w);
      }
    });
  }
  for (std::thread& t : openers)
    t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace rastelle::testing
