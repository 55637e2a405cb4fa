// A headless window for the drawing tests, and ways to look at its pages and its screen.
#pragma once

#include <graphics.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "draw/colour_model.h"
#include "platform/raster/geometry.h"
#include "runtime/drawing_frame.h"

namespace rastelle::test {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// The RGB value of a colour value, as the raster layer's type.
inline raster::Rgb rgb_of(int colour) {
  return static_cast<raster::Rgb>(converttorgb(colour));
}

// The colour of a page pixel (device coordinates) as 0x00BBGGRR.
raster::Rgb page_rgb(int page, int x, int y);
// The colour of a pixel of the current window's screen picture, after every pending repaint.
raster::Rgb screen_rgb(int x, int y);
// Makes every pending repaint of the current window reach its screen picture.
void flush_screen();
// Number of page pixels inside `area` (device coordinates) that satisfy the test.
int count_page_pixels(int page, const raster::Rect& area,
                      const std::function<bool(int x, int y, raster::Rgb rgb)>& test);
// The smallest rectangle that holds every page pixel different from `background`.
raster::Rect painted_bounds(int page, raster::Rgb background);
// Every pixel of a page, colour bits only, row by row.
std::vector<raster::Rgb> page_snapshot(int page);

// Opens a kWidth x kHeight window for each test and closes every window afterwards.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  WindowData& window() { return current_window(); }
  raster::DeviceContext& page_dc(int page) { return window().page_dc[page]; }
};

}  // namespace rastelle::test
