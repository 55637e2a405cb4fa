#include "platform/raster/surface.h"

#include <gtest/gtest.h>

#include "platform/raster/draw.h"

namespace rastelle::raster {
namespace {

TEST(Surface, AllocatesZeroFilledAndRefusesAbsurdSizes) {
  Surface s;
  ASSERT_TRUE(s.allocate(7, 3));
  EXPECT_EQ(s.width(), 7);
  EXPECT_EQ(s.height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(s.row(y)[x], 0u);

  struct Case {
    int width, height;
    bool ok;
  } cases[] = {{0, 0, true},
               {0, 10, true},
               {-1, 5, false},
               {5, -1, false},
               {1 << 15, 1 << 14, false},
               {INT32_MAX, INT32_MAX, false}};
  for (const Case& c : cases) {
    Surface t;
    EXPECT_EQ(t.allocate(c.width, c.height), c.ok) << c.width << " x " << c.height;
    if (!c.ok) {
      EXPECT_EQ(t.width() * t.height(), 0);
    }
  }
}

TEST(PixelFormat, RgbAndPixelSwapRedAndBlue) {
  EXPECT_EQ(pixel_from_rgb(0x00123456u), 0x00563412u);
  EXPECT_EQ(rgb_from_pixel(0xFF563412u), 0x00123456u);
}

TEST(DeviceContext, SetAndGetPixelHonourOriginAndClip) {
  Surface s;
  ASSERT_TRUE(s.allocate(10, 10));
  DeviceContext dc;
  dc.surface = &s;
  dc.origin = {2, 3};
  dc.has_clip = true;
  dc.clip = {2, 3, 6, 7};
  set_pixel(dc, {0, 0}, 0x00ABCDEF);
  EXPECT_EQ(s.row(3)[2], 0x00ABCDEFu);
  set_pixel(dc, {4, 0}, 0x1);  // device (6, 3): right edge of the clip is excluded
  EXPECT_EQ(s.row(3)[6], 0u);
  EXPECT_EQ(get_pixel(dc, {0, 0}), 0x00ABCDEFu);
  EXPECT_EQ(get_pixel(dc, {-1, 0}), kInvalidColor);
  EXPECT_EQ(get_pixel(dc, {INT32_MAX, INT32_MIN}), kInvalidColor);
}

}  // namespace
}  // namespace rastelle::raster
