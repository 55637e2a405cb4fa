// Shared helpers of the runtime tests: every test runs on the headless backend and closes its
// windows afterwards.
#pragma once

#include <graphics.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/raster/pixel.h"
#include "runtime/drawing_frame.h"
#include "runtime/screen_picture.h"
#include "runtime/window_host.h"

namespace rastelle::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("RASTELLE_BACKEND", "headless", 1);
    unsetenv("RASTELLE_SNAPSHOT");
  }
  void TearDown() override { closegraph(ALL_WINDOWS); }
};

// Writes one pixel into the current window's active page at viewport position (x, y) and
// reports it as a drawing call does.
inline void draw_pixel(int x, int y, raster::Pixel color) {
  {
    DrawingFrame frame;
    ASSERT_TRUE(frame.locked());
    raster::DeviceContext& dc = frame.page();
    const raster::Point64 at = dc.to_device(raster::Point{x, y});
    ASSERT_TRUE(dc.surface->bounds().contains(at.x, at.y));
    dc.surface->row(static_cast<int>(at.y))[at.x] = color;
  }
  raster::Rect touched{x, y, x + 1, y + 1};
  RefreshWindow(&touched);
}

// Sets the device origin of all four pages of the current window (what a viewport does).
inline void set_origin(int x, int y) {
  WindowData& window = current_window();
  PagesLock lock(window);
  ASSERT_TRUE(lock.locked());
  for (auto& dc : window.page_dc)
    dc.origin = raster::Point{x, y};
}

// Waits until the current window has handled the events given to it so far.
inline void settle() {
  flush_repaints(*current_window().window_handle, std::chrono::seconds(5));
}

// What the user sees at (x, y) of the current window.
inline std::uint32_t seen(int x, int y) {
  return screen_pixel(getcurrentwindow(), x, y);
}

}  // namespace rastelle::testing
