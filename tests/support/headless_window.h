// The one window fixture of the tests: every test runs on the headless backend and closes its
// windows afterwards; HeadlessWindowTest also opens a window of its size first. The readers
// below look at the current window's pages (under its drawing lock) and at what its screen
// shows.
#pragma once

#include <graphics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raster/geometry.h"
#include "platform/raster/pixel.h"
#include "runtime/drawing_frame.h"

namespace rastelle::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

class HeadlessWindowTest : public HeadlessTest {
 protected:
  HeadlessWindowTest(int width, int height, const char* title)
      : width_(width), height_(height), title_(title) {}
  void SetUp() override;

  static WindowData& window() { return current_window(); }
  static raster::DeviceContext& page_dc(int page) { return window().page_dc[page]; }

 private:
  int width_, height_;
  const char* title_;
};

// A page pixel (device coordinates): its colour bits as stored (0x00RRGGBB), or as RGB
// (0x00BBGGRR).
raster::Pixel page_pixel(int page, int x, int y);
raster::Rgb page_rgb(int page, int x, int y);
// Every pixel of a page as RGB, row by row.
std::vector<raster::Rgb> page_snapshot(int page);
// The smallest rectangle that holds every page pixel whose colour differs from `background`;
// empty when none.
raster::Rect painted_bounds(int page, raster::Rgb background);
// Number of page pixels inside `area` (device coordinates) that satisfy the test.
int count_page_pixels(int page, const raster::Rect& area,
                      const std::function<bool(int x, int y, raster::Rgb rgb)>& test);
// Sets every pixel of a page to one colour, as stored.
void fill_page(int page, raster::Pixel colour);
// A pattern that differs at every pixel: what paint_active_page_gradient stores at (x, y), as
// colour bits.
raster::Pixel gradient_pixel(int x, int y);
// Paints the active page (device coordinates) with that pattern.
void paint_active_page_gradient();

// The current position of the active page, and moving it.
raster::Point active_position();
void move_active_position(raster::Point to);
// Sets the device origin of all four pages (what a viewport does).
void set_origin(int x, int y);
// Writes one pixel into the active page at viewport position (x, y) and reports it as a
// drawing call does.
void draw_pixel(int x, int y, raster::Pixel colour);

// Waits until the current window has handled the events given to it so far.
void settle();
// What the user sees at (x, y) of the current window, now.
std::uint32_t seen(int x, int y);
// The colour the user sees at (x, y) of window `number`, as 0x00RRGGBB; raster::kInvalidColor
// outside the window or when there is no such window.
std::uint32_t screen_pixel(int number, int x, int y);
// How many repaints window `number` has made (0 when there is no such window).
std::uint64_t repaint_count(int number);
// Makes every pending repaint of the current window reach its screen picture and keeps a copy
// of it for screen_rgb.
void flush_screen();
// A pixel of the screen picture as of the last flush_screen, as RGB.
raster::Rgb screen_rgb(int x, int y);

}  // namespace rastelle::testing
