// Circles, ellipses and arcs: pixels, the conventions BGI programs rely on, dashes and wide pens.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <vector>

#include "raster/shape_canvas.h"

namespace rastelle::raster {
namespace {

using shape_testing::kBrush;
using shape_testing::kPen;
using shape_testing::make_pen;
using shape_testing::rows;
using shape_testing::ShapeCanvas;

// Draws arcs, circles and ellipses on small canvases and checks the pixels, either against a
// picture typed into the test or against properties such as symmetry, closed outlines and pixel
// counts. A circle is an arc whose start and end points are the same, which draws the whole turn.
// Arcs run counter-clockwise from the start ray to the end ray, so swapping the two gives the rest
// of the turn. Each test builds its own canvases, sets the pen or brush on the canvas's dc before
// drawing, and shares no state with the others.
void circle(DeviceContext& dc, Point c, int r) {
  arc(dc, c, r, r, {c.x + r, c.y}, {c.x + r, c.y});
}

// The point at angle a as the BGI layer computes arc end points.
Point point_at(Point c, int r, int degrees) {
  // Surface y grows downwards, so the sine is subtracted to make angles run counter-clockwise. The
  // casts cut towards zero before the centre is added, which pulls the point towards the centre:
  // radius 50 at 45 degrees gives 35.36, cut to 35.
  const double t = degrees * 3.141592653589793 / 180;
  return {c.x + static_cast<int>(std::cos(t) * r), c.y - static_cast<int>(std::sin(t) * r)};
}

TEST(Circle, GoldenOutline) {
  ShapeCanvas c(11, 11);
  circle(c.dc, {5, 5}, 4);
  EXPECT_EQ(c.picture(), rows({
                             "...........",
                             "...#####...",
                             "..##...##..",
                             ".##.....##.",
                             ".#.......#.",
                             ".#.......#.",
                             ".#.......#.",
                             ".##.....##.",
                             "..##...##..",
                             "...#####...",
                             "...........",
                         }));
}

// Radius 0 is still one pixel, and radius 1 is a ring of eight around an empty centre. The array
// index is the radius.
TEST(Circle, SmallRadii) {
  const char* expected[] = {
      ".....\n.....\n..#..\n.....\n.....\n",
      ".....\n.###.\n.#.#.\n.###.\n.....\n",
      ".###.\n##.##\n#...#\n##.##\n.###.\n",
  };
  for (int r = 0; r <= 2; ++r) {
    ShapeCanvas c(5, 5);
    circle(c.dc, {2, 2}, r);
    EXPECT_EQ(c.picture(), expected[r]) << "radius " << r;
  }
}

TEST(Circle, SpansTwoRPlusOnePixelsAndIsSymmetric) {
  for (int r = 0; r <= 60; ++r) {
    // Two spare pixels on each side keep an outline that is too large on the canvas, where the
    // bounds below can show it. Since 2 * m equals size - 1, the mirrored coordinates below also
    // stay on the canvas.
    const int size = 2 * r + 5, m = r + 2;
    ShapeCanvas c(size, size);
    circle(c.dc, {m, m}, r);
    // The bounds start inside out, so a canvas with nothing drawn fails the four checks after the
    // scan.
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (c.at(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ASSERT_EQ(c.at(2 * m - x, y), kPen) << "mirror in x, radius " << r;
        ASSERT_EQ(c.at(x, 2 * m - y), kPen) << "mirror in y, radius " << r;
        // The sum reduces to the pixel (y, x), the reflection in the main diagonal. Together with
        // the two mirrors above it covers the eightfold symmetry of a circle.
        ASSERT_EQ(c.at(m + (y - m), m + (x - m)), kPen) << "diagonal mirror, radius " << r;
      }
    }
    EXPECT_EQ(left, m - r);
    EXPECT_EQ(right, m + r);
    EXPECT_EQ(top, m - r);
    EXPECT_EQ(bottom, m + r);
    EXPECT_EQ(c.at(m - r, m), kPen);
    EXPECT_EQ(c.at(m, m + r), kPen);
  }
}

// Pixels reached from `seed` through the eight neighbours without crossing a set pixel.
std::vector<bool> eight_connected_fill(const ShapeCanvas& c, int sx, int sy) {
  const int w = c.surface.width(), h = c.surface.height();
  std::vector<bool> seen(static_cast<std::size_t>(w * h));
  std::queue<std::pair<int, int>> queue;
  queue.push({sx, sy});
  // Cells are marked when they are queued, not when they are taken out, so a cell enters the queue
  // once even if several neighbours reach it. The seed itself is not tested, so the caller must
  // choose one that is not set.
  seen[static_cast<std::size_t>(sy * w + sx)] = true;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        // This must come before the index is worked out: nx = -1 would otherwise name the last
        // cell of the row above.
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const std::size_t i = static_cast<std::size_t>(ny * w + nx);
        if (seen[i] || c.at(nx, ny) != 0) continue;
        seen[i] = true;
        queue.push({nx, ny});
      }
    }
  }
  return seen;
}

TEST(Ellipse, OneStepOutlineHoldsEvenAFillThroughDiagonals) {
  // The outline has no diagonal-only steps: even a fill that steps diagonally stays inside.
  for (int rx = 2; rx <= 40; rx += 3) {
    for (int ry = 2; ry <= 40; ry += 5) {
      const int w = 2 * rx + 5, h = 2 * ry + 5;
      ShapeCanvas c(w, h);
      // Both rays point straight left from the centre, so the arc is the whole ellipse. Unlike
      // ellipse() it leaves the inside unpainted, which the fill below needs.
      arc(c.dc, {rx + 2, ry + 2}, rx, ry, {0, ry + 2}, {0, ry + 2});
      // The fill starts at the centre, so the centre has to be empty or its result would mean
      // nothing.
      ASSERT_EQ(c.at(rx + 2, ry + 2), 0u) << rx << " x " << ry;
      const std::vector<bool> reached = eight_connected_fill(c, rx + 2, ry + 2);
      // Index 0 is the top left corner, outside the figure. The empty margin of two pixels runs
      // right round the outline, so a leak at any point would spread along it to this corner.
      EXPECT_FALSE(reached[0]) << "fill leaked out of " << rx << " x " << ry;
      // The outline is one piece through its four direct neighbours.
      std::int64_t outline = 0, reached_outline = 0;
      std::vector<bool> seen(static_cast<std::size_t>(w * h));
      std::vector<std::pair<int, int>> stack;
      // Both loop conditions stop the scan at the first set pixel, which becomes the single start
      // of the walk.
      for (int y = 0; y < h && stack.empty(); ++y)
        for (int x = 0; x < w && stack.empty(); ++x)
          if (c.at(x, y) != 0) stack.push_back({x, y});
      seen[static_cast<std::size_t>(stack[0].second * w + stack[0].first)] = true;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++reached_outline;
        // The walk goes on only from set pixels, and the margin keeps those away from the canvas
        // edge, so these neighbours need no range check.
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
          const std::size_t i = static_cast<std::size_t>(n[1] * w + n[0]);
          if (c.at(n[0], n[1]) == 0 || seen[i]) continue;
          seen[i] = true;
          stack.push_back({n[0], n[1]});
        }
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          outline += c.at(x, y) != 0;
      // The walk counts each connected pixel once. A smaller number than the full count means that
      // some part of the outline touches the rest only by a corner or not at all.
      EXPECT_EQ(reached_outline, outline) << rx << " x " << ry;
    }
  }
}

// The figure spans 2 * radius + 1 pixels each way: columns 1 to 15 and rows 1 to 7 around (8, 4).
// The brush fills what lies between the outline pixels and does not replace them.
TEST(Ellipse, GoldenFilled) {
  ShapeCanvas c(17, 9);
  ellipse(c.dc, {8, 4}, 7, 3);
  EXPECT_EQ(c.picture(), rows({
                             ".................",
                             ".....#######.....",
                             "..####ooooo####..",
                             ".##ooooooooooo##.",
                             ".#ooooooooooooo#.",
                             ".##ooooooooooo##.",
                             "..####ooooo####..",
                             ".....#######.....",
                             ".................",
                         }));
}

// A negative radius counts by its size. A zero rx collapses the ellipse to a vertical line of 2 *
// 3 + 1 = 7 pixels, with no room for the brush.
TEST(Ellipse, NegativeAndZeroRadii) {
  ShapeCanvas a(9, 9), b(9, 9);
  ellipse(a.dc, {4, 4}, -3, 2);
  ellipse(b.dc, {4, 4}, 3, 2);
  EXPECT_EQ(a.pixels(), b.pixels());
  ShapeCanvas line(9, 9);
  ellipse(line.dc, {4, 4}, 0, 3);
  EXPECT_EQ(line.picture(), rows({".........", "....#....", "....#....", "....#....", "....#....",
                                  "....#....", "....#....", "....#....", "........."}));
}

TEST(Arc, QuarterFromZeroToNinetyDegrees) {
  ShapeCanvas c(200, 200);
  const Point centre{100, 100};
  arc(c.dc, centre, 50, 50, point_at(centre, 50, 0), point_at(centre, 50, 90));
  EXPECT_EQ(point_at(centre, 50, 0), (Point{150, 100}));
  EXPECT_EQ(point_at(centre, 50, 90), (Point{100, 50}));
  EXPECT_EQ(c.at(150, 100), kPen);
  EXPECT_EQ(c.at(100, 50), kPen);
  ShapeCanvas full(200, 200);
  circle(full.dc, centre, 50);
  std::int64_t count = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (c.at(x, y) == 0) continue;
      ++count;
      // The quarter includes both axes, because the pixels on the two rays belong to the arc.
      ASSERT_TRUE(x >= 100 && y <= 100) << x << "," << y;
      ASSERT_EQ(full.at(x, y), kPen);
    }
  }
  // The upper right quarter of the circle is all there.
  std::int64_t quarter = 0;
  for (int y = 0; y <= 100; ++y)
    for (int x = 100; x < 200; ++x)
      quarter += full.at(x, y) != 0;
  // Every arc pixel was found on the full circle and inside this quarter, so equal counts prove
  // that the two sets of pixels are the same.
  EXPECT_EQ(count, quarter);
}

TEST(Arc, TheRestOfTheTurnCompletesTheCircle) {
  const Point centre{30, 30};
  ShapeCanvas quarter(61, 61), rest(61, 61), full(61, 61);
  arc(quarter.dc, centre, 25, 25, point_at(centre, 25, 0), point_at(centre, 25, 90));
  // With the rays swapped the arc goes on from 90 degrees through 180 and 270 back to 0, which is
  // three quarters of the turn.
  arc(rest.dc, centre, 25, 25, point_at(centre, 25, 90), point_at(centre, 25, 0));
  circle(full.dc, centre, 25);
  int shared = 0;
  for (int y = 0; y < 61; ++y) {
    for (int x = 0; x < 61; ++x) {
      const bool a = quarter.at(x, y) != 0, b = rest.at(x, y) != 0;
      ASSERT_EQ(a || b, full.at(x, y) != 0) << x << "," << y;
      if (a && b) {
        ++shared;
        EXPECT_TRUE(x == 30 || y == 30) << "only the pixels on the rays are shared";
      }
    }
  }
  // Both arcs draw their end pixels, here (55, 30) and (30, 5), so exactly these two appear twice.
  EXPECT_EQ(shared, 2);
}

TEST(Arc, StartsAndEndsAtTheBgiEndPoints) {
  struct Case {
    int start, end, rx, ry;
  } cases[] = {{0, 45, 50, 50},   {30, 200, 40, 40}, {-90, 10, 30, 30},  {200, 330, 45, 20},
               {350, 10, 20, 45}, {91, 89, 33, 33},  {135, 136, 60, 60}, {270, 0, 7, 3}};
  // The cases include a negative angle, a sweep across 0 degrees (350 to 10) and a very short arc.
  // For 91 to 89 with radius 33, both ends are cut to (80, 48), so the rays are equal and the
  // whole circle is drawn.
  for (const Case& k : cases) {
    ShapeCanvas c(160, 160);
    const Point centre{80, 80};
    auto end_point = [&](int degrees) {
      const double t = degrees * 3.141592653589793 / 180;
      return Point{centre.x + static_cast<int>(std::cos(t) * k.rx),
                   centre.y - static_cast<int>(std::sin(t) * k.ry)};
    };
    const Point s = end_point(k.start), e = end_point(k.end);
    arc(c.dc, centre, k.rx, k.ry, s, e);
    for (const Point p : {s, e}) {
      // End points are cut towards the centre and may lie just inside the outline, so a pen pixel
      // in the surrounding 3 by 3 block is close enough. In the 91 degree case the point is (80,
      // 48) while the circle's top is at y = 47.
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near |= c.at(p.x + dx, p.y + dy) == kPen;
      EXPECT_TRUE(near) << "arc " << k.start << " to " << k.end << " misses " << p.x << "," << p.y;
    }
  }
  // arc(100, 100, 0, 45, 50) ends at (135, 65).
  EXPECT_EQ(point_at({100, 100}, 50, 45), (Point{135, 65}));
}

TEST(Arc, EqualRaysDrawTheWholeEllipse) {
  ShapeCanvas whole(41, 31);
  ellipse(whole.dc, {20, 15}, 17, 11);
  whole.dc.brush = Brush::solid(0);  // keep only the outline for the comparison
  ShapeCanvas outline(41, 31);
  // Unset pixels read as 0, so painting the inside with 0 leaves the same pixels as an arc, which
  // has no inside.
  outline.dc.brush = Brush::solid(0);
  ellipse(outline.dc, {20, 15}, 17, 11);
  // Only the direction from the centre matters: (30, 5) and (40, -5) are offsets (10, -10) and
  // (20, -20), both at 45 degrees, and the second may lie off the canvas. In the last pair the
  // points are the centre itself and give no direction, which also means the whole ellipse.
  for (const auto& rays : {std::pair<Point, Point>{{37, 15}, {37, 15}},
                           std::pair<Point, Point>{{30, 5}, {40, -5}},  // same ray, other points
                           std::pair<Point, Point>{{20, 15}, {20, 15}}}) {
    ShapeCanvas c(41, 31);
    arc(c.dc, {20, 15}, 17, 11, rays.first, rays.second);
    EXPECT_EQ(c.pixels(), outline.pixels());
  }
}

TEST(Arc, DashedCircleCountsPixelsAlongTheOutline) {
  ShapeCanvas c(13, 13);
  c.dc.pen = make_pen(1, {1, 2});
  c.dc.brush = Brush::solid(0);
  // The outline has 40 pixels, corner pixels of its steps included. Numbered from 0 at (11, 6),
  // every third one is a gap: (11, 4), (9, 3), (8, 1) and so on. Since 40 is not a multiple of 3,
  // pixel 39 at (11, 7) is on and meets the start of the pattern, giving three set pixels in a row
  // in column 11.
  ellipse(c.dc, {6, 6}, 5, 5);
  // Two pixels on, one off, going counter-clockwise from (11, 6).
  EXPECT_EQ(c.picture(), rows({
                             ".............",
                             "....#.##.....",
                             "....#...##...",
                             "..##......#..",
                             ".#........#..",
                             ".#.........#.",
                             "...........#.",
                             ".#.........#.",
                             ".#........#..",
                             "..##......#..",
                             "....#...##...",
                             "....#.##.....",
                             ".............",
                         }));
}

TEST(Arc, WidePenGoldenCircleAndQuarter) {
  ShapeCanvas c(15, 15);
  c.dc.pen = make_pen(3);
  // A pen of width 3 adds one pixel on either side of radius 5, so the ring covers distances 4 to
  // 6: columns 1 to 3 and 11 to 13 on the middle row.
  circle(c.dc, {7, 7}, 5);
  EXPECT_EQ(c.picture(), rows({
                             "...............",
                             ".....#####.....",
                             "...#########...",
                             "..###########..",
                             "..####...####..",
                             ".####.....####.",
                             ".###.......###.",
                             ".###.......###.",
                             ".###.......###.",
                             ".####.....####.",
                             "..####...####..",
                             "..###########..",
                             "...#########...",
                             ".....#####.....",
                             "...............",
                         }));
  ShapeCanvas q(15, 15);
  q.dc.pen = make_pen(3);
  // The wide pen also reaches one pixel past each end: row 8 below the start at y = 7, and column
  // 6 to the left of the end at x = 7.
  arc(q.dc, {7, 7}, 5, 5, {12, 7}, {7, 2});
  EXPECT_EQ(q.picture(), rows({
                             "...............",
                             "......####.....",
                             "......######...",
                             "......#######..",
                             ".........####..",
                             "..........####.",
                             "...........###.",
                             "...........###.",
                             "...........###.",
                             "...............",
                             "...............",
                             "...............",
                             "...............",
                             "...............",
                             "...............",
                         }));
}

TEST(Arc, SameShapeAnywhere) {
  // Wide and dashed strokes have the same pixels wherever the figure lies.
  const Pen pens[] = {make_pen(3), make_pen(4, {3, 4}), make_pen(1, {2, 3})};
  for (const Pen& pen : pens) {
    ShapeCanvas a(40, 40), b(90, 70);
    a.dc.pen = b.dc.pen = pen;
    arc(a.dc, {20, 20}, 12, 9, {30, 15}, {10, 30});
    // Centre and rays are all moved by (43, 21), the same offset the comparison uses. Dash phase
    // and pen shape must therefore follow from the figure and not from its surface coordinates.
    arc(b.dc, {63, 41}, 12, 9, {73, 36}, {53, 51});
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(a.at(x, y), b.at(x + 43, y + 21)) << x << "," << y;
  }
}

}  // namespace
}  // namespace rastelle::raster
