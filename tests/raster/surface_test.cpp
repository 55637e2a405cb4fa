/*
 * Exercises pixel memory, the conversion between RGB and stored pixels, and drawing through a
 * device context. A surface gets its pixels by allocating them or by adopting a caller's array
 * together with a release callback, and it passes them on when moved. The context borrows a
 * surface by pointer, shifts each point by its origin and then applies the clip.
 */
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

  // A zero side is a valid empty surface, a negative one is refused. 2^15 x 2^14 is 2^29 pixels,
  // which still fits an int, so the size limit has to lie below plain overflow of the product.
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

// Memory handed to a surface goes back through its release exactly once, whichever way the
// surface lets it go; memory the surface allocates itself never goes that way.
TEST(Surface, AdoptedMemoryIsGivenBackOnceWhicheverWayTheSurfaceLetsItGo) {
  struct Given {
    Pixel pixels[6] = {1, 2, 3, 4, 5, 6};
    int returned = 0;
  };
  // The lambda captures nothing; the counter to raise arrives through the context pointer, which
  // release_of sets for each Given.
  const PixelRelease count_return{[](Pixel* pixels, void* context) {
                                    auto* given = static_cast<Given*>(context);
                                    EXPECT_EQ(pixels, given->pixels);
                                    ++given->returned;
                                  },
                                  nullptr};
  auto release_of = [&](Given& g) {
    PixelRelease r = count_return;
    r.context = &g;
    return r;
  };

  enum class Exit { kRelease, kDestroy, kAllocate, kAdoptOther, kMoveOver };
  for (Exit exit :
       {Exit::kRelease, Exit::kDestroy, Exit::kAllocate, Exit::kAdoptOther, Exit::kMoveOver}) {
    // Both outlive the inner block, so their counters can still be read after the surface's
    // destructor has run.
    Given g, other;
    {
      Surface s;
      ASSERT_TRUE(s.adopt(g.pixels, 3, 2, release_of(g)));
      EXPECT_EQ(s.width(), 3);
      EXPECT_EQ(s.height(), 2);
      EXPECT_EQ(s.row(1)[0], 4u);  // rows without padding, on the memory given
      s.row(0)[2] = 9;
      EXPECT_EQ(g.pixels[2], 9u);
      Surface moved(std::move(s));  // moving hands the memory on, nothing goes back
      EXPECT_EQ(g.returned, 0);
      switch (exit) {
        case Exit::kRelease:
          moved.release();
          break;
        case Exit::kDestroy:
          break;
        case Exit::kAllocate:
          ASSERT_TRUE(moved.allocate(2, 2));
          // Checked before the block ends, so the old memory must go back at the replacement
          // itself and not later in the destructor.
          EXPECT_EQ(g.returned, 1);
          break;
        case Exit::kAdoptOther:
          ASSERT_TRUE(moved.adopt(other.pixels, 6, 1, release_of(other)));
          EXPECT_EQ(g.returned, 1);
          break;
        case Exit::kMoveOver: {
          Surface fresh;
          ASSERT_TRUE(fresh.allocate(1, 1));
          moved = std::move(fresh);
          EXPECT_EQ(g.returned, 1);
          break;
        }
      }
    }
    // The destructor has run by now, so a count of 2 would show a second return after an earlier
    // exit.
    EXPECT_EQ(g.returned, 1) << static_cast<int>(exit);
    EXPECT_EQ(other.returned, exit == Exit::kAdoptOther ? 1 : 0);
  }

  // Refused: bad sizes, or no memory under a non-empty size; the memory stays the caller's.
  Given g;
  Surface s;
  EXPECT_FALSE(s.adopt(g.pixels, -1, 2, release_of(g)));
  EXPECT_FALSE(s.adopt(g.pixels, 1 << 15, 1 << 14, release_of(g)));
  EXPECT_FALSE(s.adopt(nullptr, 3, 2, release_of(g)));
  EXPECT_EQ(s.width() * s.height(), 0);
  EXPECT_TRUE(s.adopt(nullptr, 0, 5, release_of(g)));
  s.release();
  EXPECT_EQ(g.returned, 0);
}

TEST(PixelFormat, RgbAndPixelSwapRedAndBlue) {
  // Red 0x12 moves to the lowest byte and blue 0x56 to the third; the way back also clears the top
  // byte.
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
  // Left, top, right, bottom in device coordinates: columns 2 to 5 and rows 3 to 6 can be drawn.
  dc.clip = {2, 3, 6, 7};
  set_pixel(dc, {0, 0}, 0x00ABCDEF);
  EXPECT_EQ(s.row(3)[2], 0x00ABCDEFu);
  set_pixel(dc, {4, 0}, 0x1);  // device (6, 3): right edge of the clip is excluded
  EXPECT_EQ(s.row(3)[6], 0u);
  EXPECT_EQ(get_pixel(dc, {0, 0}), 0x00ABCDEFu);
  EXPECT_EQ(get_pixel(dc, {-1, 0}), kInvalidColor);
  // Adding the origin's 2 to INT32_MAX leaves the int range, and the answer must still be
  // kInvalidColor.
  EXPECT_EQ(get_pixel(dc, {INT32_MAX, INT32_MIN}), kInvalidColor);
}

}  // namespace
}  // namespace rastelle::raster
