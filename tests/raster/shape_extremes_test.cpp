// Figures with absurd coordinates, radii and widths: the part that lands on the surface must be
// right (these check results; the work done is bounded by the surface, so they also finish fast).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/raster/ellipse_rows.h"
#include "platform/raster/wide_math.h"
#include "raster/shape_canvas.h"

namespace rastelle::raster {
namespace {

using shape_testing::FastPathSetting;
using shape_testing::kBrush;
using shape_testing::kPen;
using shape_testing::line;
using shape_testing::make_pen;
using shape_testing::ShapeCanvas;

constexpr int kMin = INT32_MIN;
constexpr int kMax = INT32_MAX;

TEST(Extremes, LinesAcrossTheWholeCoordinateRange) {
  for (bool fast : {true, false}) {
    const FastPathSetting setting(fast);
    ShapeCanvas c(40, 30);
    line(c.dc, {kMin, 5}, {kMax, 5});
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(c.at(x, 5), kPen);
    EXPECT_EQ(c.count(kPen), 40);

    // The origin pushes device coordinates past 32 bits: device = logical + 2^31 - 1.
    ShapeCanvas d(40, 30);
    d.dc.origin = {kMax, kMax};
    line(d.dc, {kMin, kMin}, {kMax, kMin});  // device y -1: off the surface
    line(d.dc, {kMin, kMin}, {kMin, kMax});  // device x -1: off
    line(d.dc, {kMax, kMax}, {0, kMax});     // device y 2^32 - 2: off
    EXPECT_EQ(d.count(kPen), 0);
    line(d.dc, {-kMax + 3, kMin}, {-kMax + 3, kMax});  // device x 3, y -1 .. 2^32 - 2
    EXPECT_EQ(d.count(kPen), 30);
    line(d.dc, {kMin, kMin}, {kMax, kMax});  // device (-1, -1) .. (2^32 - 2, 2^32 - 2)
    for (int i = 0; i < 30; ++i)
      EXPECT_EQ(d.at(i, i), kPen);
    EXPECT_EQ(d.count(kPen), 30 + 29);

    ShapeCanvas e(40, 30);
    line(e.dc, {kMin, kMin}, {kMax, kMax});  // 45 degrees through the corner
    for (int i = 0; i < 30; ++i)
      EXPECT_EQ(e.at(i, i), kPen);
    EXPECT_EQ(e.count(kPen), 30);
  }
}

// Where a one-pixel line from a to b crosses column (or row) `major`, computed directly.
std::int64_t minor_at(Point64 a, Point64 b, std::int64_t major, bool across) {
  if (!across) {
    std::swap(a.x, a.y);
    std::swap(b.x, b.y);
  }
  if (a.x > b.x) std::swap(a, b);
  const std::int64_t n = b.x - a.x, i = major - a.x;
  const Int128 twice = Int128{2} * i * (b.y - a.y);  // 2 n times the exact offset
  // Lines that run more across round halves to the larger y; the others toward the upper end.
  const Int128 q = across ? floor_div(twice + n, 2 * Int128{n})
                          : (twice >= 0 ? floor_div(twice + n - 1, 2 * Int128{n})
                                        : -floor_div(-twice + n - 1, 2 * Int128{n}));
  return a.y + static_cast<std::int64_t>(q);
}

TEST(Extremes, HugeLinesMatchTheirExactPixels) {
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> any(kMin, kMax);
  std::uniform_int_distribution<int> near(-60, 100);
  for (int trial = 0; trial < 300; ++trial) {
    ShapeCanvas c(40, 30);
    c.dc.origin = {any(rng) / 2, any(rng) / 2};
    // One end far away, the other near the surface, so that most lines cross it.
    const Point a{any(rng), any(rng)};
    const Point b{near(rng) - c.dc.origin.x, near(rng) - c.dc.origin.y};
    line(c.dc, a, b);
    const Point64 da = c.dc.to_device(a), db = c.dc.to_device(b);
    const std::int64_t adx = da.x > db.x ? da.x - db.x : db.x - da.x;
    const std::int64_t ady = da.y > db.y ? da.y - db.y : db.y - da.y;
    const bool across = adx >= ady;
    ShapeCanvas expected(40, 30);
    for (int m = 0; m < (across ? 40 : 30); ++m) {
      const std::int64_t lo = across ? std::min(da.x, db.x) : std::min(da.y, db.y);
      const std::int64_t hi = across ? std::max(da.x, db.x) : std::max(da.y, db.y);
      if (m < lo || m > hi) continue;
      const std::int64_t n = minor_at(da, db, m, across);
      const std::int64_t x = across ? m : n, y = across ? n : m;
      if (x >= 0 && x < 40 && y >= 0 && y < 30) expected.surface.row(static_cast<int>(y))[x] = kPen;
    }
    ASSERT_EQ(c.pixels(), expected.pixels()) << "trial " << trial;
  }
}

TEST(Extremes, DashPhaseIsKeptAcrossAMillionPixelsOffTheSurface) {
  ShapeCanvas thin(40, 3), wide(40, 7);
  thin.dc.pen = make_pen(1, {3, 4});
  line(thin.dc, {-1000003, 1}, {1000, 1});
  wide.dc.pen = make_pen(3, {3, 4});
  line(wide.dc, {-1000003, 3}, {1000, 3});
  for (int x = 0; x < 40; ++x) {
    const int t = (x + 1000003) % 7;  // position within the pattern
    EXPECT_EQ(thin.at(x, 1), t <= 3 ? kPen : 0u) << x;
    // Dash 0 .. 3 widened by caps of 1.5: positions -1 .. 4 of each period.
    for (int y = 2; y <= 4; ++y)
      EXPECT_EQ(wide.at(x, y), t != 5 ? kPen : 0u) << x;
  }
}

TEST(Extremes, WideLinesAcrossTheWholeRange) {
  ShapeCanvas c(40, 30);
  c.dc.pen = make_pen(5);
  line(c.dc, {kMin, 10}, {kMax, 10});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(c.at(x, y), y >= 8 && y <= 12 ? kPen : 0u);
  ShapeCanvas d(40, 30);
  d.dc.pen = make_pen(3);
  line(d.dc, {kMin, kMin}, {kMax, kMax});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(d.at(x, y), std::abs(x - y) <= 2 ? kPen : 0u);
  // A huge width covers everything: the line at y = -2^29 is about 2^30 to either side.
  ShapeCanvas e(40, 30);
  e.dc.pen = make_pen(kMax);
  line(e.dc, {kMin, -(1 << 29)}, {kMax, -(1 << 29)});
  EXPECT_EQ(e.count(kPen), 40 * 30);
  // ... also when dashed finely, and with gaps longer than the width.
  ShapeCanvas f(40, 30), g(40, 30);
  f.dc.pen = make_pen(kMax, {0, 1});
  line(f.dc, {kMin, -(1 << 29)}, {kMax, -(1 << 29)});
  EXPECT_EQ(f.count(kPen), 40 * 30);
  g.dc.pen = make_pen(1 << 20, {0, 1, 0, 0xFFFFFFFFu});
  line(g.dc, {-100, 0}, {kMax, 0});  // squares 2^20 wide at x = -100 and -99, then nothing
  EXPECT_EQ(g.count(kPen), 40 * 30);
}

// In-ellipse test computed independently: 4 dx^2 B^2 + 4 dy^2 A^2 <= A^2 B^2, for radii below
// 2^31 where it fits in 128 bits.
bool in_ellipse(std::int64_t dx, std::int64_t dy, std::int64_t rx, std::int64_t ry) {
  const UInt128 a = 2 * static_cast<UInt128>(rx) + 1, b = 2 * static_cast<UInt128>(ry) + 1;
  const UInt128 x2 =
      4 * static_cast<UInt128>(dx < 0 ? -dx : dx) * static_cast<UInt128>(dx < 0 ? -dx : dx);
  const UInt128 y2 =
      4 * static_cast<UInt128>(dy < 0 ? -dy : dy) * static_cast<UInt128>(dy < 0 ? -dy : dy);
  if ((dx < 0 ? -dx : dx) > rx || (dy < 0 ? -dy : dy) > ry) return false;
  return x2 * (b * b) + y2 * (a * a) <= (a * a) * (b * b);
}

// Checks a filled ellipse on the canvas: outside untouched, pixels with a neighbour outside the
// ellipse in the pen colour, the rest in the brush colour.
void expect_filled_ellipse(const ShapeCanvas& c, Point64 centre, std::int64_t rx, std::int64_t ry) {
  for (int y = 0; y < c.surface.height(); ++y) {
    for (int x = 0; x < c.surface.width(); ++x) {
      const std::int64_t dx = x - centre.x, dy = y - centre.y;
      Pixel want = 0;
      if (in_ellipse(dx, dy, rx, ry)) {
        bool edge = false;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i)
            edge |= !in_ellipse(dx + i, dy + j, rx, ry);
        want = edge ? kPen : kBrush;
      }
      ASSERT_EQ(c.at(x, y), want) << "pixel " << x << "," << y;
    }
  }
}

TEST(Extremes, HugeEllipsesAreExactWhereTheyCrossTheSurface) {
  struct Case {
    std::int64_t rx, ry;
    Point centre;
  } cases[] = {
      {1 << 30, 1 << 30, {(1 << 30) + 20, 12}},           // left end of a huge circle
      {1 << 30, 1 << 30, {15, (1 << 30) + 3}},            // its top
      {kMax, (1 << 30) + 7, {20, (1 << 30) + 7 + 5}},     // top of a huge ellipse
      {kMax, 3, {kMin + 25, 15}},                         // right end of a flat one
      {1000003, 999, {20, 999 + 10}},                     // a flat top, rows of 2000 px
      {1234567, 7654321, {1234567 + 17, -7654321 + 25}},  // a bottom-left crossing
  };
  for (const Case& k : cases) {
    for (bool fast : {true, false}) {
      const FastPathSetting setting(fast);
      ShapeCanvas c(40, 30);
      ellipse(c.dc, k.centre, static_cast<std::int32_t>(k.rx), static_cast<std::int32_t>(k.ry));
      expect_filled_ellipse(c, {k.centre.x, k.centre.y}, k.rx, k.ry);
      ASSERT_FALSE(HasFatalFailure()) << k.rx << " x " << k.ry;
    }
  }
}

TEST(Extremes, RadiusOfTwoToTheThirtyOne) {
  // |INT32_MIN| = 2^31: the circle about (-2^31 + 20, 12) reaches x = 20.
  ShapeCanvas c(40, 30);
  arc(c.dc, {kMin + 20, 12}, kMin, kMin, {0, 12}, {0, 12});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(c.at(x, y), x == 20 ? kPen : 0u) << x << "," << y;
  const EllipseRows rows(kMin, kMin + 1);  // radii 2^31 and 2^31 - 1
  EXPECT_EQ(rows.half_width(0), std::int64_t{1} << 31);
  const std::int64_t top = rows.half_width(kMax);  // the flat top, about sqrt(2^31) across
  EXPECT_EQ(top, 46340);
  EXPECT_TRUE(rows.contains(top, kMax));
  EXPECT_FALSE(rows.contains(top + 1, kMax));
  EXPECT_EQ(rows.half_width(std::int64_t{1} << 31), -1);
  EXPECT_TRUE(rows.contains(std::int64_t{1} << 31, 0));
  EXPECT_FALSE(rows.contains((std::int64_t{1} << 31) + 1, 0));
}

TEST(Extremes, WideAndDashedArcsOfHugeRadius) {
  const std::int32_t r = 1 << 30;
  const Point centre{r + 20, 12};  // the circle's left end at x = 20, nearly straight there
  ShapeCanvas wide(40, 30);
  wide.dc.pen = make_pen(5);
  arc(wide.dc, centre, r, r, {0, 12}, {0, 12});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(wide.at(x, y), x >= 18 && x <= 22 ? kPen : 0u);
  // Dashes far along the arc: every pixel lies on the solid circle, and the pattern shows.
  ShapeCanvas solid(40, 30), dashed(40, 30), wide_dashed(40, 30);
  dashed.dc.pen = make_pen(1, {3, 4});
  wide_dashed.dc.pen = make_pen(3, {3, 4});
  for (ShapeCanvas* c : {&solid, &dashed, &wide_dashed})
    arc(c->dc, centre, r, r, {centre.x, 0}, {centre.x, 0});  // starting at the top
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (dashed.at(x, y) != 0) {
        EXPECT_EQ(solid.at(x, y), kPen);
      }
  EXPECT_GT(dashed.count(kPen), 30 * 3 / 7);
  EXPECT_LT(dashed.count(kPen), 30 * 5 / 7);
  // Six pixels of every seven along the arc, three columns wide.
  EXPECT_GT(wide_dashed.count(kPen), 90 * 5 / 7);
  EXPECT_LE(wide_dashed.count(kPen), 90 * 6 / 7 + 3);
  // A pie whose wedge covers the surface fills it.
  ShapeCanvas pie_canvas(40, 30);
  pie(pie_canvas.dc, {-r, 15}, kMax, kMax, {0, 45}, {0, -15});
  EXPECT_EQ(pie_canvas.count(kBrush), 40 * 30);
}

TEST(Extremes, PolygonsFarOutside) {
  for (bool fast : {true, false}) {
    const FastPathSetting setting(fast);
    ShapeCanvas all(40, 30);
    const Point around[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
    polygon(all.dc, around, 4);
    EXPECT_EQ(all.count(kBrush), 40 * 30);

    ShapeCanvas none(40, 30);
    const Point away[] = {{kMax - 5, kMin}, {kMax, kMax}, {kMax - 100, kMax}};
    polygon(none.dc, away, 3);
    EXPECT_EQ(none.count(0), 40 * 30);

    // A corner at the surface's top-left, the far edge out of reach: outline on row 0 and
    // column 0, the rest inside.
    ShapeCanvas corner(40, 30);
    const Point big[] = {{0, 0}, {kMax, 0}, {0, kMax}};
    polygon(corner.dc, big, 3);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(corner.at(x, y), x == 0 || y == 0 ? kPen : kBrush);

    ShapeCanvas rect(40, 30);
    rectangle(rect.dc, {kMin, kMin}, {kMax, kMax});
    EXPECT_EQ(rect.count(kBrush), 40 * 30);
    ShapeCanvas wide_rect(40, 30);
    wide_rect.dc.pen = make_pen(9, {1, 30});
    rectangle(wide_rect.dc, {kMin, 4}, {kMax, kMax});
    EXPECT_GT(wide_rect.count(kPen), 0);
    EXPECT_GT(wide_rect.count(kBrush), 0);
  }
}

TEST(WideMath, ProductsPastOneHundredTwentyEightBits) {
  const UInt128 two64 = static_cast<UInt128>(1) << 64;
  const UInt256 p = multiply_wide(two64 + 5, two64 + 7);  // 2^128 + 12 * 2^64 + 35
  EXPECT_TRUE(p.high == 1 && p.low == 12 * two64 + 35);
  const UInt128 max = ~static_cast<UInt128>(0);
  const UInt256 q = multiply_wide(max, max);  // 2^256 - 2^129 + 1
  EXPECT_TRUE(q.high == max - 1 && q.low == 1);
  const UInt256 s = add_wide(UInt256{0, max}, UInt256{0, 1});
  EXPECT_TRUE(s.high == 1 && s.low == 0);
  EXPECT_TRUE((UInt256{0, 5} <= UInt256{1, 0}));
  EXPECT_FALSE((UInt256{1, 0} <= UInt256{0, max}));
}

}  // namespace
}  // namespace rastelle::raster
