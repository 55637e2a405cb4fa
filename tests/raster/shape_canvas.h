// A small surface and device context for shape tests, with a text-art picture of the surface:
// one character per pixel, rows separated by newlines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/raster/device_context.h"
#include "platform/raster/draw.h"
#include "platform/raster/fast_paths.h"

namespace rastelle::raster::shape_testing {

inline constexpr Pixel kPen = 0x00FF0000;    // '#'
inline constexpr Pixel kBrush = 0x0000FF00;  // 'o'

struct Canvas {
  Surface surface;
  DeviceContext dc;

  Canvas(int width, int height) {
    surface.allocate(width, height);
    dc.surface = &surface;
    dc.pen.color = kPen;
    dc.brush = Brush::solid(kBrush);
  }

  Pixel at(int x, int y) const { return surface.row(y)[x]; }
  void clear(Pixel p = 0) {
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        surface.row(y)[x] = p;
  }
  std::vector<Pixel> pixels() const {
    return std::vector<Pixel>(surface.data(), surface.data() + surface.width() * surface.height());
  }
  std::int64_t count(Pixel p) const {
    std::int64_t n = 0;
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        n += at(x, y) == p;
    return n;
  }

  // '.' for 0, '#' for the pen colour, 'o' for the brush colour, '?' for anything else.
  std::string picture() const {
    std::string out;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        const Pixel p = at(x, y);
        out += p == 0 ? '.' : p == kPen ? '#' : p == kBrush ? 'o' : '?';
      }
      out += '\n';
    }
    return out;
  }
};

// Joins rows into the picture form, so expected pictures read as a block in the test.
inline std::string rows(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

// Sets the fast paths on or off for its lifetime, then restores the previous setting (also
// when an assertion ends the test early).
class FastPathSetting {
 public:
  explicit FastPathSetting(bool enabled) : saved_(fast_paths_enabled()) {
    set_fast_paths_enabled(enabled);
  }
  ~FastPathSetting() { set_fast_paths_enabled(saved_); }
  FastPathSetting(const FastPathSetting&) = delete;
  FastPathSetting& operator=(const FastPathSetting&) = delete;

 private:
  bool saved_;
};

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
  Canvas small(30, 24), large(130, 124);
  small.dc.pen = large.dc.pen = pen;
  large.dc.origin = {50, 50};
  draw(small.dc);
  draw(large.dc);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(small.at(x, y), large.at(x + 50, y + 50)) << "pixel " << x << "," << y;
}

}  // namespace rastelle::raster::shape_testing
