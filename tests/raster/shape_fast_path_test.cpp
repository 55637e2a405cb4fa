// Every fast path against the general path, pixel for pixel, over randomised figures.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/shape_canvas.h"

namespace rastelle::raster {
namespace {

using shape_testing::FastPathSetting;
using shape_testing::ShapeCanvas;

// Everything one drawing depends on, gathered as plain values so that draw() can replay it on two
// canvases with nothing left to chance between them. op picks the primitive in draw()'s switch,
// and a primitive reads only the fields it needs: the radii matter to ops 2 and 3 alone.
struct Scene {
  int op;
  std::vector<Point> points;
  std::int32_t rx, ry;
  Pen pen;
  Brush brush;
  LineRop rop;
  Point origin;
  bool has_clip;
  Rect clip;
};

// Takes all its choices from rng in a fixed sequence, so a seed stands for one scene. Adding,
// removing or reordering a draw here changes the scene of every seed, and also the background the
// caller goes on to take from the same generator.
Scene random_scene(std::mt19937& rng) {
  auto coordinate = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Scene s;
  s.op = coordinate(0, 5);
  const int spread = coordinate(0, 3) == 0 ? 400 : 60;  // sometimes far outside the surface
  // At least one point, because draw() reads points[0] and points.back() unconditionally. With n =
  // 1 both are the same point, which gives a line or rectangle whose two corners coincide.
  const int n = coordinate(1, 7);
  for (int i = 0; i < n; ++i)
    s.points.push_back({coordinate(-spread, 40 + spread), coordinate(-spread, 30 + spread)});
  // About a quarter of the radii come from 0 to 3 alone, so that flat and tiny ellipses turn up
  // far more often than an even draw from 0 to 40 would give.
  s.rx = coordinate(0, 3) == 0 ? coordinate(0, 3) : coordinate(0, 40);
  s.ry = coordinate(0, 3) == 0 ? coordinate(0, 3) : coordinate(0, 40);
  // Two independent radii seldom agree, so circles are forced in about one scene in five.
  if (coordinate(0, 4) == 0) s.ry = s.rx;
  s.pen.width = coordinate(0, 1);  // the fast paths take one-pixel pens
  if (coordinate(0, 2) == 0) {     // and dashed lines
    // One to five entries, each 0 to 6, so odd counts and zero-length entries are covered too.
    s.pen.dash.count = static_cast<std::uint32_t>(coordinate(1, 5));
    for (std::uint32_t i = 0; i < s.pen.dash.count; ++i)
      s.pen.dash.entries[i] = static_cast<std::uint32_t>(coordinate(0, 6));
  }
  s.pen.color = 0x00C08040u + static_cast<Pixel>(coordinate(0, 3));
  // Half of the solid brushes repeat the pen's colour, so that figures whose outline and interior
  // match are drawn as well as two-coloured ones.
  s.brush = coordinate(0, 2) == 0
                ? Brush::hatched(static_cast<Hatch>(coordinate(0, 5)), 0x00102030u)
                : Brush::solid(coordinate(0, 1) ? s.pen.color : 0x00305070u);
  s.rop = coordinate(0, 1) ? LineRop::kXor : LineRop::kCopy;
  s.origin = {coordinate(-5, 5), coordinate(-5, 5)};
  s.has_clip = coordinate(0, 2) == 0;
  // The ranges meet at 20 and 15, so left never passes right and top never passes bottom. At worst
  // they are equal, as with left = right = 20, which leaves an empty clip.
  s.clip = {coordinate(0, 20), coordinate(0, 15), coordinate(20, 48), coordinate(15, 36)};
  return s;
}

void draw(ShapeCanvas& canvas, const Scene& s) {
  DeviceContext& dc = canvas.dc;
  dc.pen = s.pen;
  dc.brush = s.brush;
  dc.rop = s.rop;
  dc.origin = s.origin;
  dc.has_clip = s.has_clip;
  dc.clip = s.clip;
  const Point p = s.points[0];
  switch (s.op) {
    case 0:
      move_to(dc, p);
      line_to(dc, s.points.back());
      break;
    case 1:
      polyline(dc, s.points.data(), s.points.size());
      break;
    case 2:
      // Start and end are the same point, one pixel right of the centre, which asks for the whole
      // outline instead of a part of it.
      arc(dc, p, s.rx, s.ry, {p.x + 1, p.y}, {p.x + 1, p.y});
      break;
    case 3:
      ellipse(dc, p, s.rx, s.ry);
      break;
    case 4:
      polygon(dc, s.points.data(), s.points.size());
      break;
    case 5:
      rectangle(dc, p, s.points.back());
      break;
  }
}

TEST(ShapeFastPaths, MatchTheGeneralPathPixelForPixel) {
  for (unsigned seed = 0; seed < 3000; ++seed) {
    // A fresh generator for each seed lets a failing scene be rebuilt from the printed seed alone,
    // without running those before it.
    std::mt19937 rng(seed);
    const Scene scene = random_scene(rng);
    ShapeCanvas fast(48, 36), general(48, 36);
    // A noisy background, so that XOR results differ wherever a pixel is written twice.
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 48; ++x)
        fast.surface.row(y)[x] = general.surface.row(y)[x] =
            static_cast<Pixel>(rng()) & 0x00FFFFFFu;
    draw(fast, scene);
    {
      // The inner block confines the setting to this one drawing: it is gone before the next seed
      // draws its fast canvas. Without that limit both canvases could take the same path and the
      // comparison would prove nothing.
      const FastPathSetting general_only(false);
      draw(general, scene);
    }
    ASSERT_EQ(fast.pixels(), general.pixels()) << "seed " << seed << " op " << scene.op;
  }
}

}  // namespace
}  // namespace rastelle::raster

namespace rastelle::raster {
namespace {

// Radii reach 30 and centres lie between 31 and 38, so the extremes are 31 - 30 = 1 and 38 + 30 =
// 68, inside the 0 to 69 of a 70 pixel surface.
TEST(ShapeFastPaths, WholeEllipsesInsideTheSurface) {
  // The stepped ellipse rows and the mirrored circle writer, which only run on figures that
  // lie wholly inside the surface.
  std::mt19937 rng(17);
  for (int trial = 0; trial < 400; ++trial) {
    const int rx = std::uniform_int_distribution<int>(0, 30)(rng);
    // Even trials are circles; odd trials draw the second radius on its own.
    const int ry = trial % 2 == 0 ? rx : std::uniform_int_distribution<int>(0, 30)(rng);
    const Point c{std::uniform_int_distribution<int>(31, 38)(rng),
                  std::uniform_int_distribution<int>(31, 38)(rng)};
    // XOR on every third trial and a brush of the pen's colour on every fourth combine in a cycle
    // of twelve: trial 9, for one, has both.
    const bool xor_mode = trial % 3 == 0;
    for (int shape = 0; shape < 2; ++shape) {
      ShapeCanvas fast(70, 70), general(70, 70);
      for (ShapeCanvas* canvas : {&fast, &general}) {
        canvas->clear(0x00010203);
        canvas->dc.rop = xor_mode ? LineRop::kXor : LineRop::kCopy;
        canvas->dc.brush = Brush::solid(trial % 4 == 1 ? canvas->dc.pen.color : 0x00445566);
      }
      auto draw = [&](ShapeCanvas& canvas) {
        if (shape == 0) {
          arc(canvas.dc, c, rx, ry, {c.x + 1, c.y}, {c.x + 1, c.y});
        } else {
          ellipse(canvas.dc, c, rx, ry);
        }
      };
      draw(fast);
      {
        const FastPathSetting general_only(false);
        draw(general);
      }
      ASSERT_EQ(fast.pixels(), general.pixels())
          << (shape == 0 ? "outline " : "filled ") << rx << " x " << ry;
    }
  }
}

}  // namespace
}  // namespace rastelle::raster

namespace rastelle::raster {
namespace {

TEST(ShapeFastPaths, CircleOutlinesOfManyRadiiInCopyMode) {
  // The circle writer steps its rows by differences: every radius up to 150 and some larger
  // ones, centred so that the circle just fits (touching the page's edges).
  std::vector<int> radii;
  for (int r = 0; r <= 150; ++r)
    radii.push_back(r);
  for (int r : {255, 256, 511, 1000, 1023})
    radii.push_back(r);
  for (const int r : radii) {
    // With the centre at r, the circle spans columns and rows 0 to 2r, which takes 2r + 1 pixels:
    // radius 150 needs 301, and radius 0 a single pixel.
    const int size = 2 * r + 1;
    ShapeCanvas fast(size, size), general(size, size);
    const Point c{r, r};
    arc(fast.dc, c, r, r, {c.x + 1, c.y}, {c.x + 1, c.y});
    {
      const FastPathSetting general_only(false);
      arc(general.dc, c, r, r, {c.x + 1, c.y}, {c.x + 1, c.y});
    }
    ASSERT_EQ(fast.pixels(), general.pixels()) << "radius " << r;
    // Two blank canvases would also compare equal, so the outline must have left at least one
    // pixel of the pen's colour.
    EXPECT_GT(fast.count(fast.dc.pen.color), 0) << "radius " << r;
  }
}

}  // namespace
}  // namespace rastelle::raster
