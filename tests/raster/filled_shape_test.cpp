// Rectangles, polygons and pies: outline with the pen, inside with the brush.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "raster/shape_canvas.h"

namespace rastelle::raster {
namespace {

using shape_testing::FastPathSetting;
using shape_testing::kBrush;
using shape_testing::kPen;
using shape_testing::make_pen;
using shape_testing::rows;
using shape_testing::ShapeCanvas;

// Draws rectangles, polygons and pies on small canvases and compares them with typed pictures, in
// which # is the pen, o the brush and a dot an untouched pixel. Two further tests check rules
// instead: where a hatch is anchored and that a pie's inside is closed off. Several tests repeat
// the drawing with the fast paths on and off and expect the same picture, so both routes are held
// to one result. The setting object is made before the canvas and stays in scope until the picture
// is checked.
TEST(Rectangle, GoldenOutlineThroughTheCornersInAnyOrder) {
  // Both corners belong to the figure: (2, 2) to (10, 8) gives 9 columns and 7 rows, not 8 and 6.
  const std::string expected = rows({
      ".............",
      ".............",
      "..#########..",
      "..#ooooooo#..",
      "..#ooooooo#..",
      "..#ooooooo#..",
      "..#ooooooo#..",
      "..#ooooooo#..",
      "..#########..",
      ".............",
  });
  // The two diagonals, each in both directions, all name the same box.
  const Point corners[][2] = {
      {{2, 2}, {10, 8}}, {{10, 8}, {2, 2}}, {{10, 2}, {2, 8}}, {{2, 8}, {10, 2}}};
  for (const auto& c2 : corners) {
    for (bool fast : {true, false}) {
      const FastPathSetting setting(fast);
      ShapeCanvas c(13, 10);
      rectangle(c.dc, c2[0], c2[1]);
      EXPECT_EQ(c.picture(), expected);
    }
  }
}

// A box without height is a line of 5 pixels, and one without width or height is a single pixel.
// The dashed box has 12 outline pixels, so two on and one off fits four times, with one gap in the
// middle of each side. The inside reaches under the outline, which is why those gaps are brush and
// not bare canvas.
TEST(Rectangle, DegenerateBoxesAndPens) {
  struct Case {
    Point a, b;
    Pen pen;
    std::string picture;
  } cases[] = {
      {{2, 2},
       {6, 2},
       make_pen(1),
       rows({".........", ".........", "..#####..", ".........", "........."})},
      {{4, 2},
       {4, 2},
       make_pen(1),
       rows({".........", ".........", "....#....", ".........", "........."})},
      {{2, 1},
       {6, 3},
       make_pen(1, {1, 2}),
       // Gaps of the dashed outline show the brush.
       rows({".........", "..##o##..", "..ooooo..", "..##o##..", "........."})},
  };
  for (const Case& k : cases) {
    for (bool fast : {true, false}) {
      const FastPathSetting setting(fast);
      ShapeCanvas c(9, 5);
      c.dc.pen = k.pen;
      rectangle(c.dc, k.a, k.b);
      EXPECT_EQ(c.picture(), k.picture) << k.a.x << "," << k.a.y << " " << k.b.x << "," << k.b.y;
    }
  }
}

TEST(Rectangle, WidePenBevelsTheCorners) {
  ShapeCanvas c(13, 11);
  c.dc.pen = make_pen(3);
  // The pen adds one pixel on each side of the box lines, giving columns 1 to 11 and rows 1 to 9,
  // with the four outermost corner pixels left out. It also covers one pixel inwards, so the brush
  // keeps just 5 by 3 pixels.
  rectangle(c.dc, {2, 2}, {10, 8});
  EXPECT_EQ(c.picture(), rows({
                             ".............",
                             "..#########..",
                             ".###########.",
                             ".###########.",
                             ".###ooooo###.",
                             ".###ooooo###.",
                             ".###ooooo###.",
                             ".###########.",
                             ".###########.",
                             "..#########..",
                             ".............",
                         }));
}

TEST(Polygon, StarInOneStrokeLeavesThePentagonUnfilled) {
  for (bool fast : {true, false}) {
    const FastPathSetting setting(fast);
    ShapeCanvas c(21, 21);
    // The points skip a tip each time, so the edges cross, and the last edge back to (10, 0) is
    // implied. Going right from (10, 10) one meets two edges, at columns 13 and 16; an even number
    // counts as outside under the alternate rule, so the middle stays bare.
    const Point star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    polygon(c.dc, star, 5);
    EXPECT_EQ(c.picture(),
              rows({
                  "..........#..........", "..........#..........", ".........#o#.........",
                  ".........#o#.........", ".........#o#.........", "........#ooo#........",
                  "........#ooo#........", "#####################", ".#ooooo#.....#ooooo#.",
                  "..##ooo#.....#ooo##..", "....#oo#.....#oo#....", ".....#o#.....#o#.....",
                  "......##.....##......", "......#o#...#o#......", "......#oo#.#oo#......",
                  ".....#ooo###ooo#.....", ".....#oo#...#oo#.....", ".....#o#.....#o#.....",
                  "....###.......###....", "....#...........#....", ".....................",
              }));
  }
}

TEST(Polygon, GoldenShapes) {
  struct Case {
    std::vector<Point> points;
    Pen pen;
    std::string picture;
  } cases[] = {
      {{{1, 7}, {6, 1}, {11, 7}},
       make_pen(1),
       rows({".............", "......#......", ".....#o#.....", "....#ooo#....", "....#ooo#....",
             "...#ooooo#...", "..#ooooooo#..", ".###########.", "............."})},
      // Crossing edges: the alternate rule fills both lobes of a bow tie.
      {{{1, 1}, {11, 7}, {11, 1}, {1, 7}},
       make_pen(1),
       rows({".............", ".#.........#.", ".###.....###.", ".#oo##.##oo#.", ".#oooo#oooo#.",
             ".#oo##.##oo#.", ".###.....###.", ".#.........#.", "............."})},
      // One point, two points: the outline only.
      {{{6, 4}},
       make_pen(1),
       rows({".............", ".............", ".............", ".............", "......#......",
             ".............", ".............", ".............", "............."})},
      {{{1, 2}, {11, 6}},
       make_pen(1),
       rows({".............", ".............", ".##..........", "...##........", ".....###.....",
             "........##...", "..........##.", ".............", "............."})},
  };
  // The two edges of the bow tie cross at (6, 4), where the lobes meet in one pen pixel. The
  // two-point polygon shows the pixels of a single line: closing it back to the first point adds
  // none.
  for (const Case& k : cases) {
    for (bool fast : {true, false}) {
      const FastPathSetting setting(fast);
      ShapeCanvas c(13, 9);
      c.dc.pen = k.pen;
      polygon(c.dc, k.points.data(), k.points.size());
      EXPECT_EQ(c.picture(), k.picture) << k.points.size() << " points";
    }
  }
}

TEST(Polygon, HatchBrushTilesFromTheSurfaceCorner) {
  ShapeCanvas a(24, 24), b(24, 24);
  a.dc.brush = b.dc.brush = Brush::hatched(Hatch::kCross, kBrush);
  const Point square[] = {{1, 1}, {20, 1}, {20, 20}, {1, 20}};
  polygon(a.dc, square, 4);
  // The origin is added to the points, so (-1, -2) lands on (1, 1) and both squares cover the same
  // surface pixels. Equal canvases then show that the hatch does not move with the origin.
  b.dc.origin = {2, 3};
  const Point moved[] = {{-1, -2}, {18, -2}, {18, 17}, {-1, 17}};
  polygon(b.dc, moved, 4);
  EXPECT_EQ(a.pixels(), b.pixels());
  // The loop leaves out the outline at 1 and 20. Hatch lines fall on columns and rows 8 and 16,
  // counted from the surface corner and not from the square's own corner. The pixels between them
  // are painted white and not left at 0.
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 20; ++x)
      EXPECT_EQ(a.at(x, y), (x % 8 == 0 || y % 8 == 0) ? kBrush : 0x00FFFFFFu) << x << "," << y;
}

TEST(Pie, GoldenWedges) {
  struct Case {
    // These points only give directions from the centre (6, 6): (1, 1) lies well outside the
    // circle of radius 5 and stands for 135 degrees. The wedge runs counter-clockwise from start
    // to end.
    Point start, end;
    std::string picture;
  } cases[] = {
      {{11, 6},
       {6, 1},  // upper right quarter
       rows({".............", "......###....", "......#o##...", "......#oo##..", "......#ooo##.",
             "......#oooo#.", "......######.", ".............", ".............", ".............",
             ".............", ".............", "............."})},
      {{6, 1},
       {11, 6},  // the other three quarters
       rows({".............", "....###......", "...##o#......", "..##oo#......", ".##ooo#......",
             ".#oooo#......", ".#oooo######.", ".#ooooooooo#.", ".##ooooooo##.", "..##ooooo##..",
             "...##ooo##...", "....#####....", "............."})},
      {{1, 1},
       {11, 1},  // from 135 to 45 degrees, round the bottom
       rows({".............", ".............", ".............", "..##.....##..", ".##o#...#o##.",
             ".#ooo#.#ooo#.", ".#oooo#oooo#.", ".#ooooooooo#.", ".##ooooooo##.", "..##ooooo##..",
             "...##ooo##...", "....#####....", "............."})},
      {{11, 6},
       {11, 6},  // equal rays: the whole disc and one radius
       rows({".............", "....#####....", "...##ooo##...", "..##ooooo##..", ".##ooooooo##.",
             ".#ooooooooo#.", ".#oooo######.", ".#ooooooooo#.", ".##ooooooo##.", "..##ooooo##..",
             "...##ooo##...", "....#####....", "............."})},
  };
  for (const Case& k : cases) {
    ShapeCanvas c(13, 13);
    // Unlike an arc, a pie also draws its radii with the pen, so equal rays still leave one line
    // from the centre to the rim across the full disc.
    pie(c.dc, {6, 6}, 5, 5, k.start, k.end);
    EXPECT_EQ(c.picture(), k.picture)
        << k.start.x << "," << k.start.y << " " << k.end.x << "," << k.end.y;
  }
}

TEST(Pie, InsideNeverShowsPastTheRadii) {
  // For many angles: every brush pixel has the pen or the brush on all four sides, so the
  // inside is closed off by the outline.
  for (int start = 0; start < 360; start += 17) {
    // The sweeps range from a sliver to most of the disc, with 181 just past the half turn. For
    // start 0 and sweep 5 the rays end at (55, 30) and (54, 28), which leaves very little room
    // between the radii.
    for (int sweep : {5, 40, 100, 181, 300}) {
      ShapeCanvas c(61, 61);
      // The end angle may pass 360, for example 357 + 300 = 657; sine and cosine repeat, so it
      // needs no reduction.
      const double t0 = start * 3.141592653589793 / 180,
                   t1 = (start + sweep) * 3.141592653589793 / 180;
      const Point s{30 + static_cast<int>(std::cos(t0) * 25),
                    30 - static_cast<int>(std::sin(t0) * 25)};
      const Point e{30 + static_cast<int>(std::cos(t1) * 25),
                    30 - static_cast<int>(std::sin(t1) * 25)};
      pie(c.dc, {30, 30}, 25, 25, s, e);
      // Leaving out the outermost rows and columns keeps the four neighbours on the canvas. The
      // disc reaches only from 5 to 55, so nothing of it is missed.
      for (int y = 1; y < 60; ++y) {
        for (int x = 1; x < 60; ++x) {
          if (c.at(x, y) != kBrush) continue;
          // Diagonal neighbours are not tested: a brush pixel may touch bare canvas at a corner,
          // but not along a side.
          for (const auto& [dx, dy] :
               {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            ASSERT_NE(c.at(x + dx, y + dy), 0u)
                << "start " << start << " sweep " << sweep << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace rastelle::raster
