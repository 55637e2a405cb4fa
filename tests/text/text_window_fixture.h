// The text-call tests' window: the headless window fixture at 640 x 480, with white text on
// black pages.
#pragma once

#include "support/headless_window.h"

namespace rastelle::testing {

inline constexpr raster::Pixel kInk = 0x00FFFFFF;
inline constexpr raster::Pixel kPaper = 0x00000000;

class TextWindowTest : public HeadlessWindowTest {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  TextWindowTest() : HeadlessWindowTest(kWidth, kHeight, "text") {}
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    PagesLock lock(window());
    ASSERT_TRUE(lock.locked());
    for (raster::DeviceContext& page : window().page_dc) {
      page.text_color = kInk;
      page.background_color = kPaper;
    }
  }

  // The box of the page's pixels whose colour is not `paper` (as stored); empty when none.
  static raster::Rect painted(int page, raster::Pixel paper = kPaper) {
    return painted_bounds(page, raster::rgb_from_pixel(paper));
  }
};

}  // namespace rastelle::testing
