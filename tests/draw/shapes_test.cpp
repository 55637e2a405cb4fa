// Outlines, arcs and filled shapes: their geometry, what they report for repainting, and XOR.
#include <cmath>

#include "draw/arc_geometry.h"
#include "draw_fixture.h"

namespace rastelle::test {
namespace {

using ShapeTest = DrawTest;

// Compares by the RGB value that the colour has now, so a pixel matches whichever palette entry
// drew it.
bool is(raster::Rgb c, int colour) {
  return c == rgb_of(colour);
}

// Calls the geometry helpers directly, with no window. Angles run counter-clockwise while y grows
// downwards, so the sine term is subtracted: radius 50 at 45 degrees gives 50 * 0.707 = 35, hence
// (135, 65). A negative radius mirrors the point through the centre, and the last case must clamp
// to the int range instead of wrapping.
TEST(ArcGeometry, PointsAtAnglesAndBoxes) {
  const struct {
    int x, y, xr, yr, start, end;
    int sx, sy, ex, ey;
  } cases[] = {
      {100, 100, 50, 50, 0, 90, 150, 100, 100, 50},
      {100, 100, 50, 50, 0, 45, 150, 100, 135, 65},
      {100, 100, 50, 50, -90, 360, 100, 150, 150, 100},
      {100, 100, 50, 30, 180, 270, 50, 100, 100, 130},
      {0, 0, -10, -10, 0, 90, -10, 0, 0, 10},
      {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 0, 90, INT32_MAX, INT32_MIN, INT32_MAX,
       INT32_MIN},
  };
  for (const auto& c : cases) {
    int sx = 0, sy = 0, ex = 0, ey = 0;
    ArcEndPoints(c.x, c.y, c.xr, c.yr, c.start, c.end, &sx, &sy, &ex, &ey);
    EXPECT_EQ(sx, c.sx) << c.start;
    EXPECT_EQ(sy, c.sy) << c.start;
    EXPECT_EQ(ex, c.ex) << c.end;
    EXPECT_EQ(ey, c.ey) << c.end;
  }
  int l = 0, t = 0, r = 0, b = 0;
  CenterToBox(10, 20, 3, 4, &l, &t, &r, &b);
  EXPECT_EQ((raster::Rect{l, t, r, b}), (raster::Rect{7, 16, 13, 24}));
  // Each side is clamped on its own: left is INT32_MIN - INT32_MAX, held at INT32_MIN, and top is
  // INT32_MAX - INT32_MIN, held at INT32_MAX. Right and bottom both come to -1, which fits and
  // stays exact.
  CenterToBox(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, &l, &t, &r, &b);
  EXPECT_EQ((raster::Rect{l, t, r, b}), (raster::Rect{INT32_MIN, INT32_MAX, -1, -1}));
}

TEST_F(ShapeTest, ArcReportsItsCoordinatesAndOtherShapesLeaveThem) {
  arc(100, 100, 0, 90, 50);
  arccoordstype a{};
  getarccoords(&a);
  EXPECT_EQ((std::array{a.x, a.y, a.xstart, a.ystart, a.xend, a.yend}),
            (std::array{100, 100, 150, 100, 100, 50}));
  // None of these shapes has the arc's figures: they start at x 90, 140 and 140 and end at y 60,
  // 60 and 80. If one of them overwrote the stored record, the 150 and 50 checked below would
  // change.
  ellipse(60, 60, 0, 360, 30, 20);
  pieslice(100, 100, 0, 90, 40);
  sector(100, 100, 0, 90, 40, 20);
  getarccoords(&a);
  EXPECT_EQ(a.xstart, 150);
  EXPECT_EQ(a.yend, 50);
  // A null record has to be tolerated; the test only needs the call to return.
  getarccoords(nullptr);
}

TEST_F(ShapeTest, ArcDrawsTheQuarterBetweenItsAngles) {
  // The three probes are the arc's two ends and its 45 degree point. The count after them allows
  // two pixels of slack beyond the centre lines, x < 98 and y > 102, so the stroke's ends do not
  // count as strays.
  arc(100, 100, 0, 90, 50);
  EXPECT_TRUE(is(page_rgb(0, 150, 100), WHITE));
  EXPECT_TRUE(is(page_rgb(0, 100, 50), WHITE));
  EXPECT_TRUE(is(page_rgb(0, 135, 65), WHITE));
  // Nothing in the three other quarters.
  EXPECT_EQ(
      count_page_pixels(0, {0, 0, kWidth, kHeight},
                        [](int x, int y, raster::Rgb c) { return c != 0 && (x < 98 || y > 102); }),
      0);
  cleardevice();
  arc(100, 100, 90, 0, 50);  // the other three quarters, counter-clockwise from the top
  EXPECT_TRUE(is(page_rgb(0, 50, 100), WHITE));
  EXPECT_TRUE(is(page_rgb(0, 100, 150), WHITE));
  // This is the 45 degree point of the quarter that the sweep from 90 round to 0 leaves out.
  EXPECT_EQ(page_rgb(0, 135, 65), 0u);
}

TEST_F(ShapeTest, LineLeavesThePositionAndLinetoMovesIt) {
  moveto(3, 4);
  line(10, 10, 20, 20);
  EXPECT_EQ(getx(), 3);
  EXPECT_EQ(gety(), 4);
  moveto(5, 5);
  lineto(1, 9);
  EXPECT_EQ(getx(), 1);
  EXPECT_EQ(gety(), 9);
  // Relative to (1, 9) this ends at (11, 5). The pixel check below also requires the line's last
  // point to be painted.
  linerel(10, -4);
  EXPECT_EQ(getx(), 11);
  EXPECT_EQ(gety(), 5);
  EXPECT_TRUE(is(page_rgb(0, 11, 5), WHITE));
  linerel(0, 0);
  EXPECT_EQ(getx(), 11);
}

TEST_F(ShapeTest, BarPaintsLeftTopInclusiveRightBottomExclusiveWithoutOutline) {
  setcolor(GREEN);
  // The thick green pen is there to expose an outline: if bar stroked its edge, the painted bounds
  // would grow past the 10 x 10 area and the red count would fall below 100.
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setfillstyle(SOLID_FILL, RED);
  bar(10, 10, 20, 20);
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{10, 10, 20, 20}));
  EXPECT_EQ(
      count_page_pixels(0, {10, 10, 20, 20}, [](int, int, raster::Rgb c) { return is(c, RED); }),
      100);
  bar(30, 30, 20, 20);  // corners the wrong way round: nothing
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{10, 10, 20, 20}));
}

TEST_F(ShapeTest, Bar3dDrawsFrontSideAndTopFaces) {
  setfillstyle(SOLID_FILL, RED);
  bar3d(50, 50, 100, 100, 10, 1);
  // The depth offset is trunc(10 * tan 30) = 5: the faces' corners.
  for (auto [x, y] : {std::pair{110, 95}, {110, 45}, {60, 45}, {100, 50}, {50, 50}}) {
    EXPECT_TRUE(is(page_rgb(0, x, y), WHITE)) << x << "," << y;
  }
  EXPECT_TRUE(is(page_rgb(0, 75, 75), RED));
  // Rect's right and bottom are exclusive, so 111 and 101 mean that the outermost pixels are x =
  // 100 + 10 and y = 100. The top is 50 - 5 = 45.
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{50, 45, 111, 101}));

  cleardevice();
  bar3d(50, 50, 100, 100, 0, 0);  // a filled, outlined rectangle
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{50, 50, 101, 101}));
  cleardevice();
  bar3d(50, 50, 100, 100, 0, 1);  // the top face collapses onto the front's top edge
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{50, 50, 101, 101}));
}

TEST_F(ShapeTest, FloodFillInsideACircleStaysInside) {
  circle(100, 100, 30);
  setfillstyle(SOLID_FILL, RED);
  floodfill(100, 100, WHITE);
  int outside = 0, inside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!is(page_rgb(0, x, y), RED)) continue;
      // The limit of 30.5 is the radius plus half a pixel, to allow for the outline's rounding to
      // whole pixels.
      const double d = std::hypot(x - 100, y - 100);
      (d > 30.5 ? outside : inside)++;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 2500);  // about pi * 29^2
  // A seed on the border colour paints nothing.
  setfillstyle(SOLID_FILL, GREEN);
  // (130, 100) is the circle's rightmost point, 100 + 30, and so lies on the white border itself.
  floodfill(130, 100, WHITE);
  EXPECT_EQ(count_page_pixels(0, {0, 0, kWidth, kHeight},
                              [](int, int, raster::Rgb c) { return is(c, GREEN); }),
            0);
}

TEST_F(ShapeTest, FillpolyUsesTheAlternateRule) {
  // A five-pointed star in one stroke: the pentagon in the middle is crossed twice.
  const int star[] = {100, 20, 147, 165, 23, 75, 177, 75, 53, 165};
  setfillstyle(SOLID_FILL, RED);
  fillpoly(5, star);
  // A nonzero winding rule would paint the centre, since the outline goes round it twice; the
  // alternate rule sees an even number of crossings and leaves it. The tip at (100, 40) is
  // enclosed once and is filled.
  EXPECT_FALSE(is(page_rgb(0, 100, 100), RED));
  EXPECT_TRUE(is(page_rgb(0, 100, 40), RED));
  // Zero and negative counts and null point arrays must be harmless; these calls only have to
  // return.
  fillpoly(0, star);
  fillpoly(-3, star);
  fillpoly(4, nullptr);
  drawpoly(0, nullptr);
}

TEST_F(ShapeTest, DrawpolyThroughOnePointDrawsNothing) {
  const int dot[] = {40, 50};
  // With a thick pen, a zero-length stroke that still painted its caps would show up in the
  // bounds.
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  drawpoly(1, dot);
  EXPECT_TRUE(painted_bounds(0, 0).empty());
}

TEST_F(ShapeTest, RectangleCornersMayComeInEitherOrder) {
  rectangle(50, 50, 100, 100);
  const std::vector<raster::Rgb> first = page_snapshot(0);
  cleardevice();
  rectangle(100, 100, 50, 50);
  EXPECT_EQ(page_snapshot(0), first);
  EXPECT_EQ(painted_bounds(0, 0), (raster::Rect{50, 50, 101, 101}));
}

TEST_F(ShapeTest, EveryPenShapeDrawnTwiceInXorModeLeavesThePageAsItWas) {
  // The hatch puts two different colours under every shape, so restoring the page means undoing
  // XOR over both. The snapshot must be taken after this background is painted.
  setfillstyle(HATCH_FILL, RED);
  bar(0, 0, kWidth, kHeight);
  setcolor(LIGHTGREEN);
  setfillstyle(SOLID_FILL, YELLOW);
  const std::vector<raster::Rgb> before = page_snapshot(0);
  // The fourth point repeats the first: drawpoly needs it to close the outline, while fillpoly
  // below is given only three points.
  const int tri[] = {10, 10, 200, 30, 60, 150, 10, 10};
  const std::function<void()> shapes[] = {
      [] { line(3, 7, 250, 180); },
      [] { rectangle(20, 20, 120, 90); },
      [&] { drawpoly(4, tri); },
      [] { circle(100, 100, 40); },
      [] { arc(100, 100, 30, 300, 45); },
      [] { ellipse(150, 100, 200, 100, 60, 25); },
      [] { fillellipse(150, 120, 50, 30); },
      [] { pieslice(160, 120, 10, 200, 60); },
      [] { sector(160, 120, 300, 45, 70, 30); },
      [&] { fillpoly(3, tri); },
      [] { bar3d(40, 60, 120, 150, 15, 1); },
  };
  for (int thickness : {NORM_WIDTH, THICK_WIDTH}) {
    setlinestyle(SOLID_LINE, 0, thickness);
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
      setwritemode(XOR_PUT);
      shapes[i]();
      // Without this check a shape that drew nothing would pass the comparison below. Filled
      // shapes must XOR their interiors too, or yellow would remain after the second call.
      // Snapshots hold RGB values only, so palette tags are not compared.
      EXPECT_NE(page_snapshot(0), before) << "shape " << i;
      shapes[i]();
      EXPECT_EQ(page_snapshot(0), before) << "shape " << i << " width " << thickness;
    }
  }
}

TEST_F(ShapeTest, EverythingDrawnReachesTheScreenWithItsOwnRepaint) {
  // Wide pens too: their caps and corners reach beyond the figure's geometric extent.
  setfillstyle(SOLID_FILL, RED);
  for (int thickness : {1, 3, 9}) {
    cleardevice();
    // Brings the screen level with the cleared page, so that any difference found later comes from
    // the shapes drawn after this point. A shape that reported too small an area would leave old
    // pixels on the screen.
    flush_screen();
    setlinestyle(SOLID_LINE, 0, thickness);
    line(20, 20, 60, 35);
    moveto(300, 10);
    lineto(280, 40);
    linerel(-15, 0);
    rectangle(100, 100, 50, 50);  // reversed corners are repainted too
    circle(200, 60, 20);
    arc(150, 200, 10, 170, 25);
    ellipse(250, 120, 200, 340, 30, 12);
    bar3d(20, 150, 60, 200, 12, 1);
    fillellipse(250, 180, 30, 20);
    sector(120, 150, 30, 120, 25, 15);
    flush_screen();
    // Compares the whole page, not just the figures' boxes, so a missed cap or corner is found
    // wherever it falls.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(screen_rgb(x, y), page_rgb(0, x, y)) << x << "," << y << " width " << thickness;
      }
    }
  }
}

}  // namespace
}  // namespace rastelle::test

namespace rastelle::test {
namespace {

// Arguments anywhere in the int range give a defined picture: no fault, no hang, no wrap.
TEST_F(ShapeTest, ExtremeArgumentsAreDrawnWithoutFault) {
  // Being constexpr, these can be named in the lambdas below without a capture; far_points is an
  // ordinary array and needs the reference capture.
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  const int far_points[] = {kMin, kMin, kMax, kMax, kMin, kMax, 5, 5};
  const std::function<void()> calls[] = {
      [] { line(kMin, kMin, kMax, kMax); },
      [] { rectangle(kMin, kMin, kMax, kMax); },
      [] { circle(kMax, kMin, kMax); },
      [] { circle(100, 100, kMin); },
      [] { arc(0, 0, kMin, kMax, kMax); },
      [] { ellipse(kMin, kMax, 0, 360, kMax, kMin); },
      [] { fillellipse(100, 100, kMax, kMax); },
      [] { pieslice(100, 100, kMax, kMin, kMax); },
      [] { sector(kMax, kMax, 0, 90, kMin, kMin); },
      [] { bar(kMin, kMin, kMax, kMax); },
      [] { bar3d(kMin, kMin, kMax, kMax, kMax, 1); },
      [] { bar3d(10, 10, 20, 20, kMin, 1); },
      [&] { fillpoly(4, far_points); },
      [&] { drawpoly(4, far_points); },
      [] { floodfill(kMax, kMin, WHITE); },
      [] {
        // The position already stands at the maximum, so the relative move would overflow a plain
        // int addition.
        moveto(kMax, kMax);
        linerel(kMax, kMax);
        lineto(kMin, kMin);
      },
      [] { putpixel(kMax, kMax, RED); },
  };
  // int{} gives the braced list a single element type. The calls run in order and share the
  // current position, and their pictures are not compared: the test requires that each one
  // returns.
  for (int thickness : {int{NORM_WIDTH}, 1000}) {
    setlinestyle(SOLID_LINE, 0, thickness);
    for (const auto& call : calls)
      call();
  }
  // Repeats the calls with reversed viewport corners and no clipping, where adding the origin to
  // an argument can itself leave the int range.
  setviewport(kMax, kMax, kMin, kMin, 0);
  for (const auto& call : calls)
    call();
  setviewport(kMin, kMin, kMax, kMax, 1);
  for (const auto& call : calls)
    call();
  cleardevice();
  // With the viewport's left edge at INT32_MIN, page x 0 is 0 - INT32_MIN = 2147483648 in viewport
  // coordinates, one more than an int holds, so 2147483647 is reported.
  EXPECT_EQ(getx(), kMax);  // the page corner, clamped into range
  clearviewport();
}

}  // namespace
}  // namespace rastelle::test
