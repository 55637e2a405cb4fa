// Pen strokes of straight lines: one-pixel lines, dash patterns, wide pens, clipping and origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/dash.h"
#include "platform/raster/wide_math.h"
#include "raster/shape_canvas.h"

namespace rastelle::raster {
namespace {

using shape_testing::expect_clipping_keeps_pixels;
using shape_testing::kPen;
using shape_testing::line;
using shape_testing::make_pen;
using shape_testing::rows;
using shape_testing::ShapeCanvas;

TEST(ThinLine, GoldenLinesIncludeBothEndPoints) {
  ShapeCanvas c(16, 12);
  line(c.dc, {1, 1}, {14, 6});
  line(c.dc, {14, 6}, {3, 10});
  line(c.dc, {0, 11}, {0, 8});
  EXPECT_EQ(c.picture(), rows({
                             "................",
                             ".##.............",
                             "...##...........",
                             ".....###........",
                             "........###.....",
                             "...........##...",
                             ".............##.",
                             "..........###...",
                             "#.......##......",
                             "#....###........",
                             "#..##...........",
                             "#...............",
                         }));
}

TEST(ThinLine, LineToMovesTheCurrentPosition) {
  ShapeCanvas c(8, 8);
  move_to(c.dc, {1, 2});
  line_to(c.dc, {5, 2});
  EXPECT_EQ(c.dc.position, (Point{5, 2}));
  line_to(c.dc, {5, 6});
  EXPECT_EQ(c.dc.position, (Point{5, 6}));
  EXPECT_EQ(c.count(kPen), 5 + 4);
}

// Reference pixels of a one-pixel line, computed directly: along the major axis every step,
// the minor coordinate rounded to the nearest pixel, halves to the larger y on lines that run
// more across, toward the upper end's x on lines that run more down. The line's pixel at
// distance i along the major axis from its end with the smaller major coordinate, and how many
// steps it has.
Point64 reference_pixel(Point64 a, Point64 b, std::int64_t i) {
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  const bool across = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  if (across) {
    if (dx < 0) std::swap(a, b);
    const std::int64_t n = b.x - a.x;
    // y = a.y + i * (b.y - a.y) / n rounded, halves up: floor((2 i dy + n) / 2n).
    const Int128 num = Int128{2} * i * (b.y - a.y) + n;
    return {a.x + i, a.y + static_cast<std::int64_t>(n == 0 ? 0 : floor_div(num, 2 * Int128{n}))};
  }
  if (dy < 0) std::swap(a, b);
  const std::int64_t n = b.y - a.y;
  // x rounded, halves toward a.x: toward the smaller offset from a.
  const Int128 exact2 = Int128{2} * i * (b.x - a.x);  // twice the offset times n
  const Int128 q = exact2 >= 0 ? floor_div(exact2 + n - 1, 2 * Int128{n})
                               : -floor_div(-exact2 + n - 1, 2 * Int128{n});
  return {a.x + static_cast<std::int64_t>(q), a.y + i};
}
std::int64_t reference_steps(Point64 a, Point64 b) {
  const std::int64_t dx = b.x > a.x ? b.x - a.x : a.x - b.x, dy = b.y > a.y ? b.y - a.y : a.y - b.y;
  return dx >= dy ? dx : dy;
}

std::vector<Point64> reference_line(Point64 a, Point64 b) {
  std::vector<Point64> out;
  for (std::int64_t i = 0, n = reference_steps(a, b); i <= n; ++i)
    out.push_back(reference_pixel(a, b, i));
  return out;
}

// The reference pixels of a-b that fall on a width x height canvas, found from the canvas's
// side: a line far longer than the canvas is not walked.
std::vector<Point64> reference_pixels_on(Point64 a, Point64 b, int width, int height) {
  std::vector<Point64> out;
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  const bool across = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const std::int64_t start = across ? std::min(a.x, b.x) : std::min(a.y, b.y);
  const std::int64_t steps = reference_steps(a, b);
  for (std::int64_t m = 0; m < (across ? width : height); ++m) {
    if (m < start || m > start + steps) continue;
    const Point64 p = reference_pixel(a, b, m - start);
    if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) out.push_back(p);
  }
  return out;
}

TEST(ThinLine, MatchesTheReferenceInBothDirections) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-6, 45);
  for (int trial = 0; trial < 600; ++trial) {
    const Point a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
    ShapeCanvas forward(40, 40), backward(40, 40), expected(40, 40);
    line(forward.dc, a, b);
    line(backward.dc, b, a);
    for (const Point64 p : reference_line({a.x, a.y}, {b.x, b.y}))
      set_pixel(expected.dc, {static_cast<int>(p.x), static_cast<int>(p.y)}, kPen);
    ASSERT_EQ(forward.pixels(), expected.pixels()) << a.x << "," << a.y << " " << b.x << "," << b.y;
    ASSERT_EQ(backward.pixels(), expected.pixels())
        << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
}

TEST(ThinLine, LongAndFarClippedLinesMatchTheReference) {
  // One-pixel lines are written with a fixed-point walk as long as it is exact, and with the
  // error term past that: lines of either kind on both sides of the bound, and lines far longer
  // than the canvas that only cross it, whose pixels start deep into the walk.
  struct Case {
    int width, height;
    Point a, b;
  };
  const Case cases[] = {
      {46001, 3, {0, 0}, {46000, 2}},  // (steps + 1) * 2 steps just under 2^32
      {46400, 3, {0, 2}, {46399, 0}},  // just over it
      {51090, 4, {51089, 3}, {0, 0}},  // over it, where a walk past the bound goes wrong
      {51409, 4, {0, 3}, {51408, 0}},  // the same, rising
      {3, 46001, {2, 0}, {0, 46000}},  // running down
      {4, 51409, {0, 0}, {3, 51408}},  // running down, over the bound
      {64, 48, {-2000000000, -7}, {2000000000, 40}},
      {64, 48, {-5, -2000000000}, {60, 2000000000}},
      {64, 48, {2000000000, 47}, {-2000000000, 0}},
      {64, 48, {-1000000, -1000000}, {1000000, 1000000}},  // diagonal, a step each way
      {64, 48, {-1000000, 1000000}, {1000000, -1000000}},
  };
  for (const Case& c : cases) {
    ShapeCanvas drawn(c.width, c.height), expected(c.width, c.height);
    line(drawn.dc, c.a, c.b);
    for (const Point64 p : reference_pixels_on({c.a.x, c.a.y}, {c.b.x, c.b.y}, c.width, c.height))
      set_pixel(expected.dc, {static_cast<int>(p.x), static_cast<int>(p.y)}, kPen);
    ASSERT_EQ(drawn.pixels(), expected.pixels())
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
  }
  // Far ends at random.
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> far(-2000000000, 2000000000), near(-20, 84);
  for (int trial = 0; trial < 400; ++trial) {
    const Point a{trial % 2 ? far(rng) : near(rng), near(rng)};
    const Point b{trial % 3 ? far(rng) : near(rng), trial % 5 ? far(rng) : near(rng)};
    ShapeCanvas drawn(64, 48), expected(64, 48);
    line(drawn.dc, a, b);
    for (const Point64 p : reference_pixels_on({a.x, a.y}, {b.x, b.y}, 64, 48))
      set_pixel(expected.dc, {static_cast<int>(p.x), static_cast<int>(p.y)}, kPen);
    ASSERT_EQ(drawn.pixels(), expected.pixels()) << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
}

TEST(ThinLine, SymmetricFiguresStaySymmetricAboutAVerticalAxis) {
  // Lines with exact half-pixel ties, mirrored about x = 10.
  ShapeCanvas c(21, 21);
  const Point pts[][2] = {
      {{0, 7}, {16, 19}}, {{10, 0}, {16, 19}}, {{2, 2}, {8, 5}}, {{3, 1}, {5, 20}}};
  for (const auto& p : pts) {
    line(c.dc, p[0], p[1]);
    line(c.dc, {20 - p[0].x, p[0].y}, {20 - p[1].x, p[1].y});
  }
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      ASSERT_EQ(c.at(x, y), c.at(20 - x, y)) << x << "," << y;
}

TEST(DashPattern, PatternsOnAOnePixelLine) {
  struct Case {
    std::vector<std::uint32_t> entries;
    const char* row;
  } cases[] = {
      {{16, 0}, "########################"},
      {{3, 4}, "####...####...####...###"},
      {{3, 4, 7, 4}, "####...########...####.."},
      {{7, 4}, "########...########...##"},
      {{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2}, "#.#.#.#.#.#.#.#.#.#.#.#."},
      {{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 1}, "#.#.#.#.#.#.#.##.#.#.#.#"},
      {{15, 0}, "########################"},
      {{0, 16}, "#...............#......."},
      {{7, 9}, "########........########"},
      {{0, 15, 0, 0}, "#..............#........"},
      {{0, 0}, "########################"},
      {{2}, "########################"},        // odd count: the pattern ends with a gap of 0
      {{1, 2, 3}, "##.#####.#####.#####.###"},  // dash 1, gap 2, dash 3 running on into dash 1
  };
  for (const Case& k : cases) {
    ShapeCanvas c(24, 1);
    c.dc.pen.dash.count = static_cast<std::uint32_t>(k.entries.size());
    for (std::size_t i = 0; i < k.entries.size(); ++i)
      c.dc.pen.dash.entries[i] = k.entries[i];
    line(c.dc, {0, 0}, {23, 0});
    EXPECT_EQ(c.picture(), std::string(k.row) + "\n") << "pattern of " << k.entries.size();
    // Drawn from the other end, the pattern starts there.
    ShapeCanvas r(24, 1);
    r.dc.pen = c.dc.pen;
    line(r.dc, {23, 0}, {0, 0});
    std::string reversed(k.row);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(r.picture(), reversed + "\n");
  }
}

TEST(DashPattern, RunsOnAcrossPolylineCorners) {
  ShapeCanvas c(12, 7);
  c.dc.pen = make_pen(1, {3, 4});
  const Point pts[] = {{1, 1}, {6, 1}, {6, 5}};
  polyline(c.dc, pts, 3);
  EXPECT_EQ(c.picture(), rows({
                             "............",
                             ".####.......",
                             "............",
                             "......#.....",
                             "......#.....",
                             "......#.....",
                             "............",
                         }));
}

TEST(DashSequence, PositionsOfDashesAndMergedZeroGaps) {
  DashPattern p;
  p.count = 4;
  p.entries = {5, 0, 3, 2};  // dash 5 and dash 3 with no gap: one dash of 8
  const DashSequence seq(p);
  EXPECT_FALSE(seq.solid());
  EXPECT_EQ(seq.period(), 10);
  std::vector<std::pair<double, double>> dashes;
  // The third dash comes back whole, 20 to 28, though the range ends at 25.
  seq.for_each_dash(0, 25, [&](double a, double b) { dashes.push_back({a, b}); });
  EXPECT_EQ(dashes, (std::vector<std::pair<double, double>>{{0, 8}, {10, 18}, {20, 28}}));
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  // Runs are whole pixel positions, the last one included, and are cut to the range: the dash from
  // -10 to -2 is reported as -3 to -2.
  seq.for_each_on_run(-3, 12, [&](std::int64_t a, std::int64_t b) { runs.push_back({a, b}); });
  EXPECT_EQ(runs, (std::vector<std::pair<std::int64_t, std::int64_t>>{{-3, -2}, {0, 8}, {10, 12}}));
  DashPattern huge;
  huge.count = 2;
  huge.entries = {0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(DashSequence(huge).period(), 2 * std::int64_t{0xFFFFFFFF});
}

TEST(WidePen, GoldenStrokes) {
  struct Case {
    int width;
    std::vector<Point> points;
    std::string picture;
  } cases[] = {
      // A zero-length line is a square of the pen's width.
      // Width 3 about (4, 3): 2.5 <= x < 5.5; width 4 about (4, 2): 2 <= x < 6, 0 <= y < 4.
      {3,
       {{4, 3}, {4, 3}},
       rows({".........", ".........", "...###...", "...###...", "...###..."})},
      {4,
       {{4, 2}, {4, 2}},
       rows({"..####...", "..####...", "..####...", "..####...", "........."})},
      // Square caps: width 3 from x = 2 to x = 7 covers x = 1 .. 8, y = 1 .. 3.
      {3,
       {{2, 2}, {7, 2}},
       rows({".........", ".########", ".########", ".########", "........."})},
      // Width 0 and below stroke as 1.
      {0,
       {{2, 2}, {7, 2}},
       rows({".........", ".........", "..######.", ".........", "........."})},
      {-5,
       {{2, 2}, {7, 2}},
       rows({".........", ".........", "..######.", ".........", "........."})},
  };
  for (const Case& k : cases) {
    ShapeCanvas c(9, 5);
    c.dc.pen = make_pen(k.width);
    polyline(c.dc, k.points.data(), k.points.size());
    EXPECT_EQ(c.picture(), k.picture) << "width " << k.width;
  }
}

TEST(WidePen, GapsNoLongerThanTheWidthDrawSolid) {
  // The caps of neighbouring dashes meet across gaps up to the width.
  ShapeCanvas solid(40, 12), dense(40, 12), sparse(40, 12);
  solid.dc.pen = make_pen(4);
  dense.dc.pen = make_pen(4, {2, 4, 0, 3});
  sparse.dc.pen = make_pen(4, {2, 5});
  for (ShapeCanvas* c : {&solid, &dense, &sparse})
    line(c->dc, {3, 2}, {36, 9});
  EXPECT_EQ(dense.pixels(), solid.pixels());
  EXPECT_NE(sparse.pixels(), solid.pixels());
}

TEST(WidePen, BevelledCornerAndCappedEnds) {
  ShapeCanvas c(14, 9);
  c.dc.pen = make_pen(3);
  const Point pts[] = {{2, 6}, {6, 2}, {11, 6}};
  polyline(c.dc, pts, 3);
  EXPECT_EQ(c.picture(), rows({
                             "..............",
                             ".....###......",
                             "....#####.....",
                             "...#######....",
                             "..#########...",
                             ".#####..#####.",
                             "#####....####.",
                             ".###......###.",
                             "..#...........",
                         }));
}

TEST(WidePen, EveryDashIsCappedAtBothEnds) {
  ShapeCanvas c(30, 5);
  c.dc.pen = make_pen(3, {3, 4});
  line(c.dc, {1, 2}, {28, 2});
  // Dash 3 + caps of 1.5 on each side: six pixels on, one off.
  const std::string row = "######.######.######.######...";
  EXPECT_EQ(c.picture(), rows({"..............................", row.c_str(), row.c_str(),
                               row.c_str(), ".............................."}));
  ShapeCanvas dots(20, 5);
  dots.dc.pen = make_pen(3, {0, 5});
  line(dots.dc, {2, 2}, {17, 2});
  // Dashes of length 0 at 0, 5, 10, 15: squares of 3 x 3.
  const std::string dot_row = ".###..###..###..###.";
  EXPECT_EQ(dots.picture(), rows({"....................", dot_row.c_str(), dot_row.c_str(),
                                  dot_row.c_str(), "...................."}));
}

TEST(Clipping, ClippedLinesKeepTheirPixelsAndDashPhase) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-50, 79);
  const Pen pens[] = {make_pen(1), make_pen(1, {3, 4, 7, 4}), make_pen(3), make_pen(4, {2, 5}),
                      make_pen(2, {0, 3})};
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Point> pts;
    for (int i = 0; i < 3; ++i)
      pts.push_back({coord(rng), coord(rng)});
    for (const Pen& pen : pens) {
      expect_clipping_keeps_pixels(
          pen, [&](DeviceContext& dc) { polyline(dc, pts.data(), pts.size()); });
      // A fatal failure in the helper returns from the helper only, so the test has to stop itself
      // here, after naming the points that failed.
      if (HasFatalFailure()) {
        ADD_FAILURE() << "width " << pen.width << " points " << pts[0].x << "," << pts[0].y << " "
                      << pts[1].x << "," << pts[1].y << " " << pts[2].x << "," << pts[2].y;
        return;
      }
    }
  }
}

TEST(Clipping, OriginShiftsAndClipRectangleBounds) {
  ShapeCanvas c(12, 8);
  c.dc.origin = {3, 2};
  c.dc.has_clip = true;
  c.dc.clip = {2, 1, 9, 6};
  line(c.dc, {-3, 0}, {8, 0});  // device row 2, x = 0 .. 11, clipped to 2 .. 8
  line(c.dc, {0, -2}, {0, 5});  // device column 3, y = 0 .. 7, clipped to 1 .. 5
  EXPECT_EQ(c.picture(), rows({
                             "............",
                             "...#........",
                             "..#######...",
                             "...#........",
                             "...#........",
                             "...#........",
                             "............",
                             "............",
                         }));
}

}  // namespace
}  // namespace rastelle::raster
