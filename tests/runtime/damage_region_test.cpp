// The damage region: what a repaint takes out of it covers every marked pixel, stays inside the
// marked tiles and the marks' bounds, and is one rectangle where one copy is cheaper.
#include "runtime/damage_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace rastelle::testing {
namespace {

using raster::Rect;

constexpr int kWidth = 200;  // not a multiple of the tile size, to reach the partial tiles
constexpr int kHeight = 130;

// Pixel grids of the drawing area, to compare what was marked with what is taken.
using Grid = std::vector<std::uint8_t>;

void paint_into(Grid& grid, const Rect& r, int width, int height) {
  const Rect part = raster::intersect(r, Rect{0, 0, width, height});
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      ++grid[static_cast<std::size_t>(y) * width + x];
}

// Checks one take against the marks that preceded it.
void check_take(DamageRegion& region, const std::vector<Rect>& marks, int width, int height,
                const std::string& label) {
  const std::vector<Rect> taken = region.take();
  Grid marked(static_cast<std::size_t>(width) * height), covered(marked.size()),
      allowed(marked.size());
  Rect bounds{};
  for (const Rect& m : marks) {
    paint_into(marked, m, width, height);
    const Rect part = raster::intersect(m, Rect{0, 0, width, height});
    if (part.empty()) continue;
    bounds = bounds.empty()
                 ? part
                 : Rect{std::min(bounds.left, part.left), std::min(bounds.top, part.top),
                        std::max(bounds.right, part.right), std::max(bounds.bottom, part.bottom)};
    // The tiles that the mark touches.
    const int t = DamageRegion::kTileSize;
    paint_into(allowed,
               Rect{part.left / t * t, part.top / t * t, (part.right + t - 1) / t * t,
                    (part.bottom + t - 1) / t * t},
               width, height);
  }
  for (const Rect& r : taken) {
    EXPECT_FALSE(r.empty()) << label;
    paint_into(covered, r, width, height);
  }
  const bool one_copy = taken.size() == 1 && taken[0] == bounds;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      ASSERT_TRUE(marked[i] == 0 || covered[i] == 1)
          << label << ": marked pixel (" << x << ", " << y << ") covered " << int{covered[i]}
          << " times";
      ASSERT_LE(covered[i], 1) << label << ": rectangles overlap at (" << x << ", " << y << ")";
      if (covered[i] != 0) {
        ASSERT_TRUE(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom)
            << label << ": (" << x << ", " << y << ") is outside the marks' bounds";
        if (!one_copy) {
          ASSERT_NE(allowed[i], 0) << label << ": (" << x << ", " << y << ") is in no marked tile";
        }
      }
    }
  EXPECT_TRUE(region.empty()) << label;
  EXPECT_TRUE(region.take().empty()) << label << ": a second take finds nothing";
}

struct Case {
  const char* name;
  std::vector<Rect> marks;
  int expected_rectangles;  // -1: not fixed
};

TEST(DamageRegionTest, TakeCoversTheMarksAndLittleElse) {
  const Case cases[] = {
      {"one pixel comes back exactly", {{7, 9, 8, 10}}, 1},
      {"one rectangle across tiles comes back exactly", {{20, 25, 90, 70}}, 1},
      {"two far-apart shapes stay two", {{2, 3, 42, 28}, {150, 100, 190, 125}}, 2},
      {"pixels in one tile", {{1, 1, 2, 2}, {30, 30, 31, 31}}, 1},
      {"the whole area is one copy", {{5, 5, 6, 6}, {0, 0, kWidth, kHeight}}, 1},
      {"marks reaching outside are cut", {{-50, -50, 10, 10}, {190, 120, 5000, 5000}}, 2},
      {"the partial tiles at the edges", {{196, 0, 200, 3}, {0, 128, 3, 130}}, 2},
      {"an L of tiles", {{0, 0, 64, 32}, {0, 32, 32, 96}}, 2},
      {"a column of equal runs joins", {{40, 0, 70, 130}}, 1},
      {"most of the bounds marked is one copy",
       {{0, 0, 100, 64}, {100, 0, 200, 64}, {0, 64, 150, 130}},
       1},
      {"empty and inverted marks mark nothing", {{10, 10, 10, 20}, {30, 30, 20, 20}}, 0},
      {"a mark wholly outside marks nothing", {{-10, -10, -1, -1}, {300, 10, 400, 20}}, 0},
  };
  DamageRegion region;
  region.reset(kWidth, kHeight);
  for (const Case& c : cases) {
    bool woke = false;
    for (const Rect& m : c.marks)
      woke = region.add(m) || woke;
    EXPECT_EQ(woke, c.expected_rectangles != 0) << c.name;
    // The count from a copy; the checks from the region itself.
    DamageRegion copy = region;
    const std::size_t count = copy.take().size();
    if (c.expected_rectangles >= 0) {
      EXPECT_EQ(count, static_cast<std::size_t>(c.expected_rectangles)) << c.name;
    }
    check_take(region, c.marks, kWidth, kHeight, c.name);
  }
}

TEST(DamageRegionTest, OnlyTheFirstMarkAfterATakeWakesTheRepaint) {
  DamageRegion region;
  region.reset(kWidth, kHeight);
  EXPECT_TRUE(region.add(Rect{10, 10, 11, 11}));
  EXPECT_FALSE(region.add(Rect{10, 10, 11, 11}));
  EXPECT_FALSE(region.add(Rect{100, 100, 120, 110}));  // pending already
  region.take();
  EXPECT_TRUE(region.add(Rect{10, 10, 11, 11}));
}

TEST(DamageRegionTest, RandomMarksAreCoveredExactlyOnceWithinTheirTiles) {
  std::uint32_t seed = 7;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  DamageRegion region;
  const int width = 517, height = 301;  // more than 64 tiles across a row: two words
  region.reset(width, height);
  for (int round = 0; round < 60; ++round) {
    std::vector<Rect> marks;
    const int count = 1 + next(round < 30 ? 6 : 60);
    for (int i = 0; i < count; ++i) {
      const int x = next(width + 40) - 20, y = next(height + 40) - 20;
      marks.push_back(Rect{x, y, x + 1 + next(round % 3 == 0 ? 200 : 12),
                           y + 1 + next(round % 3 == 0 ? 100 : 12)});
      region.add(marks.back());
    }
    check_take(region, marks, width, height, "round " + std::to_string(round));
  }
}

TEST(DamageRegionTest, PixelMarksAreCoveredTakeAfterTake) {
  // A per-pixel loop marks pixel after pixel, most of them where earlier marks already reach;
  // the same pixels marked again after a take must come back again, and a pixel outside the
  // area marks nothing.
  DamageRegion region;
  region.reset(kWidth, kHeight);
  for (int round = 0; round < 3; ++round) {
    std::vector<Rect> marks;
    bool woke = false;
    for (int y = 20; y < 90; y += 3)
      for (int x = 5 + round; x < 160; x += 2 + round) {
        woke = region.add_pixel(x, y) || woke;
        marks.push_back(Rect{x, y, x + 1, y + 1});
      }
    EXPECT_FALSE(region.add_pixel(-1, 5));
    EXPECT_FALSE(region.add_pixel(kWidth, 5));
    EXPECT_TRUE(woke);
    check_take(region, marks, kWidth, kHeight, "round " + std::to_string(round));
  }
}

TEST(DamageRegionTest, AnUnsizedRegionMarksNothing) {
  DamageRegion region;
  EXPECT_FALSE(region.add(Rect{0, 0, 10, 10}));
  EXPECT_TRUE(region.take().empty());
  region.reset(0, 0);
  EXPECT_FALSE(region.add(Rect{0, 0, 10, 10}));
  EXPECT_TRUE(region.take().empty());
}

}  // namespace
}  // namespace rastelle::testing
