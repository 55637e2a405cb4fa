/*
 * Sets up headless windows for the tests and reads or writes their pixels in two places: the pages
 * a program draws on and the picture its screen shows. Page access goes through a PagesLock or a
 * DrawingFrame, held while the pixels are touched. Of the page writers here only draw_pixel
 * reports its change with RefreshWindow. On the screen side, seen and screen_pixel fetch a new
 * picture at each call, while screen_rgb reads the copy that the last flush_screen stored, so the
 * flush has to come first.
 */
#include "support/headless_window.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "runtime/screen_picture.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle::testing {
namespace {

// Takes no lock itself: callers hold a PagesLock for as long as they use the reference.
const raster::Surface& page_surface(int page) {
  return current_window().page_surface[page];
}

// The screen picture as of the last flush_screen.
raster::Surface& screen_copy() {
  // One picture for the whole process, shared by flush_screen and screen_rgb. It outlives windows
  // and tests, so it keeps an old picture until the next flush.
  static raster::Surface picture;
  return picture;
}

}  // namespace

void HeadlessTest::SetUp() {
  setenv("RASTELLE_BACKEND", "headless", 1);
  unsetenv("RASTELLE_SNAPSHOT");
}

void HeadlessTest::TearDown() {
  closegraph(ALL_WINDOWS);
}

void HeadlessWindowTest::SetUp() {
  // The base comes first because it selects the headless backend, which must be set before
  // initwindow runs.
  HeadlessTest::SetUp();
  ASSERT_GE(initwindow(width_, height_, title_), 0);
}

raster::Pixel page_pixel(int page, int x, int y) {
  PagesLock lock(current_window());
  const raster::Surface& surface = page_surface(page);
  EXPECT_TRUE(surface.bounds().contains(x, y)) << x << "," << y;
  // The expectation above records the failure but does not stop, so this return keeps the read
  // inside the surface.
  if (!lock.locked() || !surface.bounds().contains(x, y)) return raster::kInvalidColor;
  // The top byte can hold bits too, as the gradient shows from row 16 on, and is not part of the
  // colour.
  return surface.row(y)[x] & 0x00FFFFFF;
}

raster::Rgb page_rgb(int page, int x, int y) {
  const raster::Pixel pixel = page_pixel(page, x, y);
  // The marker is passed on unconverted, so callers can still compare with kInvalidColor.
  return pixel == raster::kInvalidColor ? pixel : raster::rgb_from_pixel(pixel);
}

std::vector<raster::Rgb> page_snapshot(int page) {
  PagesLock lock(current_window());
  const raster::Surface& surface = page_surface(page);
  std::vector<raster::Rgb> pixels;
  // Pixel (x, y) ends up at index y * width + x. The cast widens the product before it is
  // multiplied.
  pixels.reserve(static_cast<std::size_t>(surface.width()) * surface.height());
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      pixels.push_back(raster::rgb_from_pixel(surface.row(y)[x]));
  return pixels;
}

raster::Rect painted_bounds(int page, raster::Rgb background) {
  PagesLock lock(current_window());
  const raster::Surface& surface = page_surface(page);
  // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
  // exclusive: a lone pixel at (4, 2) gives {4, 2, 5, 3}. With no such pixel the rectangle stays
  // inverted and a zero one is returned.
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
  return bounds.empty() ? raster::Rect{} : bounds;
}

int count_page_pixels(int page, const raster::Rect& area,
                      const std::function<bool(int x, int y, raster::Rgb rgb)>& test) {
  PagesLock lock(current_window());
  const raster::Surface& surface = page_surface(page);
  // The area may reach past the page; the part outside is not counted. The test function runs with
  // the lock held.
  const raster::Rect r = raster::intersect(area, surface.bounds());
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (test(x, y, raster::rgb_from_pixel(surface.row(y)[x]))) ++count;
  return count;
}

void fill_page(int page, raster::Pixel colour) {
  PagesLock lock(current_window());
  ASSERT_TRUE(lock.locked());
  raster::Surface& surface = current_window().page_surface[page];
  for (int y = 0; y < surface.height(); ++y)
    std::fill_n(surface.row(y), surface.width(), colour);
}

namespace {
// A step in x adds 1, 2 and 3 to red, green and blue, and a step in y adds 16 to red. From row 16
// the sum passes 24 bits: (0, 16) stores 0x01010203, which gradient_pixel and page_pixel both give
// as 0x010203.
raster::Pixel gradient_bits(int x, int y) {
  return 0x00010203u * (x + 1) + 0x00100000u * y;
}
}  // namespace

raster::Pixel gradient_pixel(int x, int y) {
  return gradient_bits(x, y) & 0xFFFFFF;
}

void paint_active_page_gradient() {
  DrawingFrame frame;
  ASSERT_TRUE(frame.locked());
  raster::Surface& s = *frame.page().surface;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      s.row(y)[x] = gradient_bits(x, y);
}

raster::Point active_position() {
  DrawingFrame frame;
  EXPECT_TRUE(frame.locked());
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed lock is recorded
  // above and yields the zero point.
  return frame.locked() ? frame.page().position : raster::Point{};
}

void move_active_position(raster::Point to) {
  DrawingFrame frame;
  ASSERT_TRUE(frame.locked());
  frame.page().position = to;
}

void set_origin(int x, int y) {
  WindowData& window = current_window();
  PagesLock lock(window);
  ASSERT_TRUE(lock.locked());
  for (auto& dc : window.page_dc)
    dc.origin = raster::Point{x, y};
}

void draw_pixel(int x, int y, raster::Pixel colour) {
  {
    // The inner block ends the frame, and its hold on the page, before RefreshWindow is called.
    DrawingFrame frame;
    ASSERT_TRUE(frame.locked());
    raster::DeviceContext& dc = frame.page();
    // The 64-bit point lets the bounds check see the true position before it is narrowed to int.
    const raster::Point64 at = dc.to_device(raster::Point{x, y});
    ASSERT_TRUE(dc.surface->bounds().contains(at.x, at.y));
    dc.surface->row(static_cast<int>(at.y))[at.x] = colour;
  }
  // Given in viewport coordinates like the arguments, not as the device position written above.
  raster::Rect touched{x, y, x + 1, y + 1};
  RefreshWindow(&touched);
}

void settle() {
  // A flush may be served by a turn of the window thread that took its played-in events just
  // before the last ones arrived; the turn after it, which serves a second flush, handles them.
  WindowHost& host = *current_window().window_handle;
  flush_repaints(host, std::chrono::seconds(5));
  flush_repaints(host, std::chrono::seconds(5));
}

std::uint32_t seen(int x, int y) {
  return screen_pixel(getcurrentwindow(), x, y);
}

std::uint32_t screen_pixel(int number, int x, int y) {
  raster::Surface picture;
  if (!read_screen_picture(number, picture) || !picture.bounds().contains(x, y))
    return raster::kInvalidColor;
  return picture.row(y)[x];
}

std::uint64_t repaint_count(int number) {
  // The shared pointer keeps the host alive while its counter is read, even if the window closes
  // meanwhile.
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  return host == nullptr ? 0 : host->repaints.load();
}

void flush_screen() {
  // A failure here returns from this function only; the calling test goes on.
  ASSERT_TRUE(read_screen_picture(getcurrentwindow(), screen_copy()));
}

raster::Rgb screen_rgb(int x, int y) {
  const raster::Surface& picture = screen_copy();
  EXPECT_TRUE(picture.bounds().contains(x, y)) << "call flush_screen first";
  if (!picture.bounds().contains(x, y)) return raster::kInvalidColor;
  return raster::rgb_from_pixel(picture.row(y)[x]);
}

}  // namespace rastelle::testing
