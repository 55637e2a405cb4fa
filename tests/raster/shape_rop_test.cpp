// Every primitive with every kind of pen: each pixel is written once (XOR shows the whole
// figure and a second XOR takes it away), and clipping and origin keep the figure's pixels.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "raster/shape_canvas.h"

namespace rastelle::raster {
namespace {

using shape_testing::expect_clipping_keeps_pixels;
using shape_testing::FastPathSetting;
using shape_testing::make_pen;
using shape_testing::ShapeCanvas;

// A named drawing that takes pen, brush, raster operation, origin and clip from the context it is
// handed, so each test can replay it under its own settings. The name serves the failure messages.
struct Figure {
  const char* name;
  std::function<void(DeviceContext&)> draw;
};

// The coordinates fit the 30 by 24 canvases used below, though wide pens can reach past the edges.
// A figure must draw the same pixels each time it is called on a context, since the XOR test calls
// it twice and expects the second call to cancel the first.
std::vector<Figure> figures() {
  return {
      {"line",
       [](DeviceContext& dc) {
         // line_to starts at the context's position and moves it to the end point, so the start is
         // set anew on each call. Otherwise a second call would begin at (26, 17) and cancel
         // nothing.
         move_to(dc, {3, 4});
         line_to(dc, {26, 17});
       }},
      {"polyline crossing itself",
       [](DeviceContext& dc) {
         // The two diagonals cross, the path returns to its first point, and the last segment,
         // down column 14, cuts both diagonals again.
         const Point p[] = {{2, 2}, {25, 19}, {25, 3}, {2, 19}, {2, 2}, {14, 2}, {14, 21}};
         polyline(dc, p, 7);
       }},
      {"polyline doubling back",
       [](DeviceContext& dc) {
         // The second segment runs back over the first from 24 to 8, and the third has no length.
         // Drawn segment by segment in XOR, the shared stretch would vanish.
         const Point p[] = {{3, 10}, {24, 10}, {8, 10}, {8, 10}, {8, 20}};
         polyline(dc, p, 5);
       }},
      {"quarter arc",
       [](DeviceContext& dc) {
         arc(dc, {14, 12}, 10, 8, {24, 12}, {14, 4});
       }},
      {"wide arc",
       [](DeviceContext& dc) {
         // The end points lie off the ellipse: (3, 3) is a full radius away from the centre on
         // both axes.
         arc(dc, {14, 12}, 11, 9, {3, 3}, {25, 3});
       }},
      {"circle",
       [](DeviceContext& dc) {
         arc(dc, {14, 12}, 9, 9, {23, 12}, {23, 12});
       }},
      {"ellipse",
       [](DeviceContext& dc) {
         ellipse(dc, {15, 11}, 12, 8);
       }},
      {"thin ellipse",
       [](DeviceContext& dc) {
         ellipse(dc, {15, 11}, 12, 1);
       }},
      {"pie",
       [](DeviceContext& dc) {
         pie(dc, {14, 12}, 10, 9, {24, 12}, {14, 3});
       }},
      {"wide pie",
       [](DeviceContext& dc) {
         pie(dc, {14, 12}, 10, 9, {4, 4}, {24, 4});
       }},
      {"whole pie",
       [](DeviceContext& dc) {
         pie(dc, {14, 12}, 10, 9, {24, 14}, {24, 14});
       }},
      {"rectangle",
       [](DeviceContext& dc) {
         rectangle(dc, {3, 3}, {25, 18});
       }},
      {"flat rectangle",
       [](DeviceContext& dc) {
         // Top and bottom are the same row, so the outline's edges fall on each other and must
         // still be written once.
         rectangle(dc, {3, 9}, {25, 9});
       }},
      {"star",
       [](DeviceContext& dc) {
         const Point p[] = {{14, 1}, {21, 21}, {3, 8}, {26, 8}, {7, 21}};
         polygon(dc, p, 5);
       }},
      {"polygon with repeated points",
       [](DeviceContext& dc) {
         // Repeats a point in a row, goes out to (10, 20) and back along the same edge, and ends
         // where it began, so the polygon encloses no area.
         const Point p[] = {{3, 3}, {3, 3}, {25, 5}, {10, 20}, {25, 5}, {3, 3}};
         polygon(dc, p, 6);
       }},
  };
}

// Solid and dashed pens of odd and even widths, including dash patterns that start with a zero
// entry.
std::vector<Pen> pens() {
  return {make_pen(1),         make_pen(1, {3, 4}), make_pen(1, {0, 2}),
          make_pen(3),         make_pen(4, {2, 5}), make_pen(5, {0, 6}),
          make_pen(7, {1, 1}), make_pen(7, {1, 9}), make_pen(2, {3, 4, 7, 4})};
}

// Over black, one XOR write leaves the colour itself, since 0 ^ 0x00336699 = 0x00336699, while two
// writes leave 0. A pixel touched twice within one figure therefore differs from the copy canvas.
TEST(RasterOperation, XorOnBlackEqualsCopyAndASecondXorRestores) {
  const Brush brushes[] = {Brush::solid(0x00336699),
                           Brush::hatched(Hatch::kDiagonalCross, 0x00A0B0C0)};
  std::mt19937 rng(3);
  for (bool fast : {true, false}) {
    const FastPathSetting setting(fast);
    for (const Figure& f : figures()) {
      for (const Pen& pen : pens()) {
        for (const Brush& brush : brushes) {
          ShapeCanvas copy(30, 24), once(30, 24), twice(30, 24);
          for (ShapeCanvas* c : {&copy, &once, &twice}) {
            c->dc.pen = pen;
            c->dc.brush = brush;
            c->dc.background_color = 0x00050607;
          }
          once.dc.rop = twice.dc.rop = LineRop::kXor;
          std::vector<Pixel> background(30 * 24);
          for (Pixel& p : background)
            p = rng() & 0x00FFFFFFu;
          // Fills the surface as one run of 720 pixels in row order, the same layout in which
          // pixels() is compared with background afterwards.
          std::copy(background.begin(), background.end(), twice.surface.data());
          f.draw(copy.dc);
          f.draw(once.dc);
          f.draw(twice.dc);
          f.draw(twice.dc);
          const std::string what = std::string(f.name) + ", width " + std::to_string(pen.width) +
                                   ", dashes " + std::to_string(pen.dash.count) +
                                   (fast ? ", fast paths" : ", general path");
          ASSERT_EQ(once.pixels(), copy.pixels()) << what;
          ASSERT_EQ(twice.pixels(), background) << what;
        }
      }
    }
  }
}

TEST(Clipping, EveryFigureKeepsItsPixelsWhenClippedOrMoved) {
  for (const Figure& f : figures()) {
    for (const Pen& pen : pens()) {
      // Shifted by 20 and 13, the figures run off the small canvas's left and top edges.
      expect_clipping_keeps_pixels(pen, [&](DeviceContext& dc) {
        // Subtracts from the origin instead of assigning it, so that an offset already in the
        // context is kept.
        dc.origin.x -= 20;
        dc.origin.y -= 13;
        f.draw(dc);
      });
      // A fatal assertion inside the helper returns only from the helper, so the loop has to ask
      // for it here to stop and name the figure.
      ASSERT_FALSE(HasFatalFailure()) << f.name << ", width " << pen.width;
    }
  }
}

// Outside the clip the expected pixel is 0, so the test catches stray writes as well as pixels
// lost or changed inside.
TEST(Clipping, ClipRectangleKeepsExactlyItsPart) {
  const Rect clip{5, 4, 21, 17};
  for (const Figure& f : figures()) {
    for (const Pen& pen : pens()) {
      ShapeCanvas whole(30, 24), clipped(30, 24);
      whole.dc.pen = clipped.dc.pen = pen;
      clipped.dc.has_clip = true;
      clipped.dc.clip = clip;
      f.draw(whole.dc);
      f.draw(clipped.dc);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
          ASSERT_EQ(clipped.at(x, y), clip.contains(x, y) ? whole.at(x, y) : 0u)
              << f.name << ", width " << pen.width << " at " << x << "," << y;
    }
  }
}

TEST(DeviceContext, NoSurfaceOrEmptyClipDrawsNothing) {
  DeviceContext dc;  // no surface
  const Point p[] = {{0, 0}, {5, 5}, {0, 5}};
  // The position advances even though there is nothing to draw on.
  line_to(dc, {10, 10});
  EXPECT_EQ(dc.position, (Point{10, 10}));
  polyline(dc, p, 3);
  polygon(dc, p, 3);
  arc(dc, {5, 5}, 3, 3, {8, 5}, {8, 5});
  ellipse(dc, {5, 5}, 3, 3);
  pie(dc, {5, 5}, 3, 3, {8, 5}, {5, 2});
  rectangle(dc, {0, 0}, {5, 5});
  // With no surface, the null array must not be read despite the count of 3.
  polyline(dc, nullptr, 3);
  ShapeCanvas c(10, 10);
  c.dc.has_clip = true;
  c.dc.clip = {4, 4, 4, 9};  // empty
  for (const Figure& f : figures())
    f.draw(c.dc);
  // All 10 x 10 pixels are still 0.
  EXPECT_EQ(c.count(0), 100);
}

}  // namespace
}  // namespace rastelle::raster
