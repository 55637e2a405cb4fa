// A headless window for the text-call tests, with white text on black pages, and ways to look
// at its pages.
#pragma once

#include <graphics.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/raster/geometry.h"
#include "runtime/drawing_frame.h"
#include "runtime/screen_picture.h"
#include "runtime/window_host.h"

namespace rastelle::testing {

inline constexpr raster::Pixel kInk = 0x00FFFFFF;
inline constexpr raster::Pixel kPaper = 0x00000000;

class TextWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  void SetUp() override {
    setenv("RASTELLE_BACKEND", "headless", 1);
    unsetenv("RASTELLE_SNAPSHOT");
    ASSERT_GE(initwindow(kWidth, kHeight, "text"), 0);
    WindowData& window = current_window();
    PagesLock lock(window);
    ASSERT_TRUE(lock.locked());
    for (raster::DeviceContext& page : window.page_dc) {
      page.text_color = kInk;
      page.background_color = kPaper;
    }
  }
  void TearDown() override { closegraph(ALL_WINDOWS); }

  static WindowData& window() { return current_window(); }
  static raster::Pixel pixel(int page, int x, int y) {
    PagesLock lock(window());
    return window().page_surface[page].row(y)[x] & 0x00FFFFFF;
  }
  static void fill_page(int page, raster::Pixel colour) {
    PagesLock lock(window());
    raster::Surface& s = window().page_surface[page];
    for (int y = 0; y < s.height(); ++y)
      std::fill_n(s.row(y), s.width(), colour);
  }
  // The box of the page's pixels that differ from `paper`; empty when none.
  static raster::Rect painted(int page, raster::Pixel paper = kPaper) {
    PagesLock lock(window());
    const raster::Surface& s = window().page_surface[page];
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if ((s.row(y)[x] & 0x00FFFFFF) != paper) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    return left == INT32_MAX ? raster::Rect{} : raster::Rect{left, top, right, bottom};
  }
  static std::vector<raster::Pixel> snapshot(int page) {
    PagesLock lock(window());
    const raster::Surface& s = window().page_surface[page];
    std::vector<raster::Pixel> out;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        out.push_back(s.row(y)[x] & 0x00FFFFFF);
    return out;
  }
  static raster::Point position() {
    DrawingFrame frame;
    return frame.page().position;
  }
  static void move(int x, int y) {
    DrawingFrame frame;
    frame.page().position = raster::Point{x, y};
  }
  static std::uint32_t seen(int x, int y) { return screen_pixel(getcurrentwindow(), x, y); }
};

}  // namespace rastelle::testing
