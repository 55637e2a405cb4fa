/*
 * Reads pixels back from the current window so that tests can compare colours. The page readers go
 * straight to a page's surface in device coordinates, whatever the viewport or active page. The
 * screen reader sees one shared copy instead, which flush_screen replaces, so a test draws,
 * flushes and then asks, and flushes again after switching windows.
 */
#include "draw_fixture.h"

#include <algorithm>

#include "runtime/screen_picture.h"

namespace rastelle::test {
namespace {

// The screen picture as of the last flush_screen.
raster::Surface& screen_copy() {
  static raster::Surface picture;
  return picture;
}

}  // namespace

raster::Rgb page_rgb(int page, int x, int y) {
  const raster::Surface& surface = current_window().page_surface[page];
  EXPECT_TRUE(surface.bounds().contains(x, y)) << x << "," << y;
  // EXPECT_TRUE records a failure but does not return, so this second check is what prevents a
  // read outside the surface.
  if (!surface.bounds().contains(x, y)) return raster::kInvalidColor;
  return raster::rgb_from_pixel(surface.row(y)[x]);
}

void flush_screen() {
  ASSERT_TRUE(read_screen_picture(getcurrentwindow(), screen_copy()));
}

raster::Rgb screen_rgb(int x, int y) {
  const raster::Surface& picture = screen_copy();
  EXPECT_TRUE(picture.bounds().contains(x, y)) << "call flush_screen first";
  if (!picture.bounds().contains(x, y)) return raster::kInvalidColor;
  return raster::rgb_from_pixel(picture.row(y)[x]);
}

int count_page_pixels(int page, const raster::Rect& area,
                      const std::function<bool(int x, int y, raster::Rgb rgb)>& test) {
  const raster::Surface& surface = current_window().page_surface[page];
  // Clipping keeps every row access inside the surface; parts of `area` beyond the page count as
  // nothing.
  const raster::Rect r = raster::intersect(area, surface.bounds());
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (test(x, y, raster::rgb_from_pixel(surface.row(y)[x]))) ++count;
    }
  }
  return count;
}

raster::Rect painted_bounds(int page, raster::Rgb background) {
  const raster::Surface& surface = current_window().page_surface[page];
  // Starts inside out, so the first differing pixel sets all four edges. Right and bottom are
  // exclusive: a lone pixel at (3, 4) gives {3, 4, 4, 5}.
  raster::Rect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (raster::rgb_from_pixel(surface.row(y)[x]) == background) continue;
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x + 1);
      bounds.bottom = std::max(bounds.bottom, y + 1);
    }
  }
  // With no differing pixel the extreme start values are still there, and callers get a plain zero
  // rectangle instead.
  return bounds.empty() ? raster::Rect{} : bounds;
}

std::vector<raster::Rgb> page_snapshot(int page) {
  const raster::Surface& surface = current_window().page_surface[page];
  std::vector<raster::Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(surface.width()) * surface.height());
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x)
      pixels.push_back(raster::rgb_from_pixel(surface.row(y)[x]));
  }
  return pixels;
}

void DrawTest::SetUp() {
  ASSERT_GE(initwindow(kWidth, kHeight, "draw test"), 0);
}

void DrawTest::TearDown() {
  closegraph(ALL_WINDOWS);
}

}  // namespace rastelle::test
