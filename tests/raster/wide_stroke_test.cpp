// Wide pens along long paths: polylines and polygons of thousands of points, each segment of
// them crossing much of the page, so that their strokes overlap many times over. Golden
// checksums hold their pixels in copy and XOR mode (XOR shows a pixel written twice, or
// missed); the coverage that gathers their spans is checked against a plain pixel set.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "platform/raster/coverage.h"
#include "platform/raster/draw.h"
#include "support/raster_canvas.h"

namespace rastelle::raster::testing {
namespace {

constexpr int kWidth = 160, kHeight = 120;

std::uint64_t fnv1a(const Canvas& canvas, std::uint64_t hash = 14695981039346656037ull) {
  for (Pixel p : canvas.pixels()) {
    for (int byte = 0; byte < 4; ++byte) {
      hash ^= (p >> (8 * byte)) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

std::vector<Point> random_points(std::mt19937& rng, std::size_t count) {
  std::vector<Point> points(count);
  for (Point& p : points)
    p = Point{static_cast<int>(rng() % (kWidth + 60)) - 30,
              static_cast<int>(rng() % (kHeight + 60)) - 30};
  return points;
}

// One scene per seed: a random background, then a wide polyline and a wide polygon of
// thousands of points, in copy or XOR mode, solid or dashed, the polygon filled with a hatch.
std::uint64_t scene_checksum(std::uint32_t seed) {
  std::mt19937 rng(seed);
  Canvas canvas(kWidth, kHeight);
  fill_random(canvas.surface, seed);
  DeviceContext& dc = canvas.dc;
  dc.origin = Point{static_cast<int>(rng() % 11) - 5, static_cast<int>(rng() % 11) - 5};
  dc.has_clip = seed % 3 == 0;
  dc.clip = Rect{7, 5, kWidth - 9, kHeight - 4};
  for (int figure = 0; figure < 2; ++figure) {
    dc.pen.width = 2 + static_cast<int>(rng() % 8);
    dc.pen.color = rng() & 0x00FFFFFF;
    dc.pen.dash = DashPattern{};
    if (rng() % 3 == 0) {
      dc.pen.dash.count = 2;
      dc.pen.dash.entries[0] = 3 + rng() % 9;
      dc.pen.dash.entries[1] = 1 + rng() % 14;
    }
    dc.rop = rng() % 2 == 0 ? LineRop::kXor : LineRop::kCopy;
    dc.brush = Brush::hatched(static_cast<Hatch>(rng() % 6), rng() & 0x00FFFFFF);
    const std::vector<Point> points = random_points(rng, 1500 + rng() % 1500);
    if (figure == 0)
      polyline(dc, points.data(), points.size());
    else
      polygon(dc, points.data(), points.size());
  }
  return fnv1a(canvas);
}

struct GoldenScene {
  std::uint32_t seed;
  std::uint64_t checksum;
  friend void PrintTo(const GoldenScene& s, std::ostream* out) { *out << "seed " << s.seed; }
};

class WideStrokeGolden : public ::testing::TestWithParam<GoldenScene> {};

TEST_P(WideStrokeGolden, SceneDrawsItsGoldenPixels) {
  for (bool fast : {true, false}) {
    const FastPathSetting setting(fast);
    EXPECT_EQ(scene_checksum(GetParam().seed), GetParam().checksum)
        << "seed " << GetParam().seed << (fast ? " with" : " without") << " the fast paths";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, WideStrokeGolden,
    ::testing::Values(GoldenScene{0, 0xe5e55902392724f9ull}, GoldenScene{1, 0xc13b2b959e059325ull},
                      GoldenScene{2, 0x4165945e9a4b2b25ull}, GoldenScene{3, 0x1acc6e8ec2c3437eull},
                      GoldenScene{4, 0x09091a03ead6bd39ull}, GoldenScene{5, 0xfff994b6233dfc79ull},
                      GoldenScene{6, 0x39f443ef6927cb14ull},
                      GoldenScene{7, 0x9a9c2f0404a6cd25ull}));

TEST(WideStroke, XorTwiceRestoresThePage) {
  std::mt19937 rng(99);
  Canvas canvas(kWidth, kHeight);
  fill_random(canvas.surface, 99);
  // XOR leaves tag 0 (pixel.h): start from untagged pixels.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      canvas.at(x, y) &= kColourMask;
  const std::vector<Pixel> before = canvas.pixels();
  DeviceContext& dc = canvas.dc;
  dc.pen.width = 5;
  dc.pen.color = 0x00A5C3E1;
  dc.rop = LineRop::kXor;
  const std::vector<Point> points = random_points(rng, 20000);
  polyline(dc, points.data(), points.size());
  EXPECT_NE(canvas.pixels(), before);
  polyline(dc, points.data(), points.size());
  EXPECT_EQ(canvas.pixels(), before);
}

// Spans added in any order, overlapping and touching, many more than the area has rows: the
// coverage ends as the disjoint, ordered, non-touching spans of exactly the pixels added.
TEST(CoverageTest, ManySpansInAnyOrderEndAsThePixelSetTheyCover) {
  const Rect area{-5, 3, 300, 83};
  for (std::uint32_t seed = 0; seed < 6; ++seed) {
    std::mt19937 rng(seed);
    Coverage coverage(area);
    std::vector<std::uint8_t> set(static_cast<std::size_t>(area.width() * area.height()), 0);
    const int spans = 20000 + static_cast<int>(rng() % 200000);
    for (int i = 0; i < spans; ++i) {
      const std::int64_t y = static_cast<std::int64_t>(rng() % 100) - 10;
      // Mostly short spans, now and then one across the whole area and beyond.
      const std::int64_t x0 = static_cast<std::int64_t>(rng() % 330) - 20;
      const std::int64_t x1 = x0 + (rng() % 50 == 0 ? 400 : static_cast<std::int64_t>(rng() % 9));
      coverage.add(y, x0, x1);
      if (y < area.top || y >= area.bottom) continue;
      for (std::int64_t x = std::max<std::int64_t>(x0, area.left);
           x < std::min<std::int64_t>(x1, area.right); ++x)
        set[static_cast<std::size_t>((y - area.top) * area.width() + (x - area.left))] = 1;
    }
    coverage.normalize();
    std::vector<Span> expected;
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
      for (std::int32_t x = area.left; x < area.right; ++x) {
        if (!set[static_cast<std::size_t>((y - area.top) * area.width() + (x - area.left))])
          continue;
        if (!expected.empty() && expected.back().y == y && expected.back().x1 == x)
          ++expected.back().x1;
        else
          expected.push_back(Span{y, x, x + 1});
      }
    }
    EXPECT_EQ(coverage.spans(), expected) << "seed " << seed;
  }
}

}  // namespace
}  // namespace rastelle::raster::testing
