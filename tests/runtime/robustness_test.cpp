// Many windows opened and closed leave nothing behind; the caller draws while the window
// thread repaints and input arrives (the ThreadSanitizer build runs this).
#include <graphics.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

#include "runtime/screen_picture.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"
#include "support/process_counts.h"

namespace rastelle::testing {
namespace {

using WindowRobustnessTest = HeadlessTest;

TEST_F(WindowRobustnessTest, TwoHundredWindowsLeaveNoThreadOrDescriptorBehind) {
  // A first window lets the process start what it keeps for good (a sanitizer's own thread).
  closegraph(initwindow(8, 8, "warm-up"));
  const int threads_before = thread_count();
  const int fds_before = open_descriptors();
  for (int i = 0; i < 200; ++i) {
    const int w = initwindow(64 + i % 7, 48, i % 3 == 0 ? "" : "many");
    ASSERT_GE(w, 0);
    if (i % 4 == 0) {
      initwindow(16, 16, "second");
      closegraph(WIN_SELECT_ALL);
    } else {
      draw_pixel(1, 1, 0x00ffffff);
      closegraph(w);
    }
  }
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  EXPECT_EQ(thread_count(), threads_before);
  EXPECT_EQ(open_descriptors(), fds_before);
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(WindowRobustnessTest, IdleWindowsUseNoProcessorTime) {
  for (int i = 0; i < 4; ++i)
    initwindow(100, 100, "idle");
  draw_pixel(1, 1, 0x00ffffff);
  delay(50);  // the last repaint is done
  const double before = cpu_seconds();
  delay(400);
  EXPECT_LT(cpu_seconds() - before, 0.04);
}

using RuntimeConcurrencyTest = HeadlessTest;

TEST_F(RuntimeConcurrencyTest, DrawingWhileTheWindowRepaintsAndInputArrives) {
  const int w = initwindow(64, 64, "busy");
  WindowHost& host = *current_window().window_handle;
  std::atomic<bool> stop{false};
  std::thread user([&] {
    for (int i = 0; !stop; ++i) {
      display::Event e;
      e.type = i % 3 == 0 ? display::EventType::kKey : display::EventType::kMotion;
      e.keysym = 'a' + i % 26;
      e.x = i % 64;
      e.y = i % 64;
      inject_event(host, e);
      if (i % 50 == 0) {
        display::Event expose;
        expose.type = display::EventType::kExpose;
        expose.rect = raster::Rect{0, 0, 64, 64};
        inject_event(host, expose);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  });
  raster::Surface picture;
  int keys = 0;
  for (int i = 0; i < 20000; ++i) {
    draw_pixel(i % 64, (i / 64) % 64, static_cast<raster::Pixel>(i));
    if (i % 7 == 0) setvisualpage(i % 2);
    if (i % 11 == 0) setactivepage((i / 11) % 2);
    while (kbhit()) {
      getch();
      ++keys;
    }
    if (i % 1000 == 0) {
      ASSERT_TRUE(read_screen_picture(w, picture));
    }
    (void)mousex();
  }
  // The loop may end before the first key is through on a loaded machine: the keys must still
  // arrive while input goes on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (keys == 0 && std::chrono::steady_clock::now() < deadline) {
    if (kbhit()) {
      getch();
      ++keys;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  stop = true;
  user.join();
  EXPECT_GT(keys, 0);
}

}  // namespace
}  // namespace rastelle::testing
