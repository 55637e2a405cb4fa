// The shape tests' canvas: the raster tests' canvas with a red pen and a green solid brush, and
// a text-art picture of the surface: one character per pixel, rows separated by newlines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/raster/draw.h"
#include "support/raster_canvas.h"

namespace rastelle::raster::shape_testing {

inline constexpr Pixel kPen = 0x00FF0000;    // '#'
inline constexpr Pixel kBrush = 0x0000FF00;  // 'o'

using testing::FastPathSetting;

struct ShapeCanvas : testing::Canvas {
  ShapeCanvas(int width, int height) : testing::Canvas(width, height) {
    dc.pen.color = kPen;
    dc.brush = Brush::solid(kBrush);
  }

  // '.' for 0, '#' for the pen colour, 'o' for the brush colour, '?' for anything else.
  std::string picture() const {
    return testing::art(surface, {{'.', 0}, {'#', kPen}, {'o', kBrush}}) + '\n';
  }
};

// A line from a to b through the current position, as the BGI layer draws one.
inline void line(DeviceContext& dc, Point a, Point b) {
  move_to(dc, a);
  line_to(dc, b);
}

// Joins rows into the picture form, so expected pictures read as a block in the test.
inline std::string rows(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

inline Pen make_pen(int width, std::initializer_list<std::uint32_t> entries = {16, 0}) {
  Pen pen;
  pen.width = width;
  pen.color = kPen;
  pen.dash.count = static_cast<std::uint32_t>(entries.size());
  pen.dash.entries = {};
  std::size_t i = 0;
  for (std::uint32_t e : entries)
    pen.dash.entries[i++] = e;
  return pen;
}

// Draws on a small canvas and on a large one whose origin puts the same logical figure in its
// middle: clipping must leave exactly the large drawing's pixels in the small window.
template <class Draw>
void expect_clipping_keeps_pixels(const Pen& pen, Draw&& draw) {
  ShapeCanvas small(30, 24), large(130, 124);
  small.dc.pen = large.dc.pen = pen;
  large.dc.origin = {50, 50};
  draw(small.dc);
  draw(large.dc);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(small.at(x, y), large.at(x + 50, y + 50)) << "pixel " << x << "," << y;
}

}  // namespace rastelle::raster::shape_testing
