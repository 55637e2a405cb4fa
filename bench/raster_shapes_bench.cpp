// Pen strokes and filled shapes of the raster layer, side by side with cairo image surfaces
// (RGB24, no antialiasing) and with minimal hand-written loops that only set the pixels.
// Names follow BM_<Case>_<impl>; every pair counts the same items (figures drawn), on pages of
// 640 x 480 and 1920 x 1080. Each iteration draws the next figure of a fixed, seeded list
// spread over the page.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/surface.h"

namespace {

using rastelle::raster::Brush;
using rastelle::raster::DashPattern;
using rastelle::raster::DeviceContext;
using rastelle::raster::Pixel;
using rastelle::raster::Point;
using rastelle::raster::Surface;

constexpr Pixel kColour = 0x00336699;
// The length of each figure list. The loops walk it round and round with a modulo, so it must not
// be zero.
constexpr int kFigures = 256;

// Pen and brush share one colour, so a filled shape has the same colour at its rim and inside. The
// context points at the surface of this same object, so a ShapePage has to stay where it was
// built.
struct ShapePage {
  Surface surface;
  DeviceContext dc;
  ShapePage(int width, int height) {
    surface.allocate(width, height);
    dc.surface = &surface;
    dc.pen.color = kColour;
    dc.brush = Brush::solid(kColour);
  }
};

// Owns a cairo surface and its context, set up once so that the timed loops only build and paint
// paths.
struct CairoPage {
  cairo_surface_t* surface;
  cairo_t* cr;
  CairoPage(int width, int height, double line_width) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
    cairo_set_line_width(cr, line_width);
    // A square cap runs half the line width past each end point. For a line of width 1 between
    // pixel centres, that reaches the outer edge of the end pixels, so both are covered.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  }
  ~CairoPage() {
    // Releases the context, which holds its own reference to the surface, and then the reference
    // held by this object.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // A copy would hold the same two pointers and its destructor would release them a second time.
  CairoPage(const CairoPage&) = delete;
  CairoPage& operator=(const CairoPage&) = delete;
};

void page_sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080});
}

// Each iteration draws exactly one figure, so the item rate is figures per second and does not
// depend on the page size or on how many pixels a figure has.
void count_figures(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations());
}

// ---- Figures -----------------------------------------------------------------------------

struct Segment {
  Point a, b;
};

// Lines 100 pixels long in every direction, wholly on the page.
std::vector<Segment> lines(int width, int height) {
  // The fixed seed gives each implementation the same segments in the same order. The
  // distributions are left to the standard library, so another library may produce a different
  // list.
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  // Keeps the 100 pixel reach one pixel clear of the edges: on a width of 640 the start lies in
  // 101 to 538, so the end lies in 1 to 638. The range needs a page of at least 203 pixels each
  // way.
  std::uniform_int_distribution<int> x(101, width - 102), y(101, height - 102);
  std::vector<Segment> out;
  for (int i = 0; i < kFigures; ++i) {
    // Braces evaluate from left to right, so x is drawn before y and the sequence stays
    // reproducible; function arguments in parentheses would not promise that.
    const Point a{x(rng), y(rng)};
    const double t = angle(rng);
    out.push_back(
        {a,
         {a.x + int(std::lround(100 * std::cos(t))), a.y + int(std::lround(100 * std::sin(t)))}});
  }
  return out;
}

// Centres for figures of radius r, wholly on the page.
std::vector<Point> centres(int width, int height, int r) {
  std::mt19937 rng(2);
  // With r = 100 on a width of 640 the centres lie in 101 to 538 and the figure spans at most 1 to
  // 638. hand_circle and hand_disc rely on this, since they do not clip.
  std::uniform_int_distribution<int> x(r + 1, width - r - 2), y(r + 1, height - r - 2);
  std::vector<Point> out;
  for (int i = 0; i < kFigures; ++i)
    out.push_back({x(rng), y(rng)});
  return out;
}

// A five-pointed star drawn in one stroke, points every 144 degrees.
std::vector<Point> star(Point c, int r) {
  std::vector<Point> out;
  for (int i = 0; i < 5; ++i) {
    // Starts at the top and turns by 4/5 of pi, which passes over one tip each time, so the
    // outline crosses itself. Since y grows downwards the sine is subtracted: for centre 200, 200
    // and r = 100 the first points are 200, 100 and 141, 281. The first point is not repeated at
    // the end.
    const double t = std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    out.push_back(
        {c.x + int(std::lround(r * std::cos(t))), c.y - int(std::lround(r * std::sin(t)))});
  }
  return out;
}

DashPattern dashes(std::uint32_t dash, std::uint32_t gap) {
  DashPattern p;
  // The count has to agree with the number of lengths stored on the next line.
  p.count = 2;
  p.entries = {dash, gap};
  return p;
}

// ---- Hand-written references ------------------------------------------------------------

// Plain Bresenham, both end points set.
void hand_line(Surface& s, Point a, Point b, Pixel colour) {
  // Pixels are addressed straight from the base with the width as stride, without bounds checks,
  // so both end points must be on the surface; lines() provides such points.
  Pixel* base = s.data();
  const std::ptrdiff_t stride = s.width();
  int x0 = a.x, y0 = a.y;
  const int dx = std::abs(b.x - x0), sx = x0 < b.x ? 1 : -1;
  const int dy = -std::abs(b.y - y0), sy = y0 < b.y ? 1 : -1;
  // dy is held as a negative number, so one error term serves both axes. From 0, 0 to 3, 1 it
  // starts at 3 - 1 = 2 and the loop sets 0, 0 then 1, 0 then 2, 1 then 3, 1.
  int err = dx + dy;
  for (;;) {
    base[y0 * stride + x0] = colour;
    // Tested after the pixel is written, so the last point is set too and a segment of zero length
    // still sets one pixel.
    if (x0 == b.x && y0 == b.y) break;
    // Taken before either step changes err, because both tests must judge the same value. When
    // both hold, the line moves diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Plain midpoint circle, eight pixels per step.
void hand_circle(Surface& s, Point c, int r, Pixel colour) {
  Pixel* base = s.data();
  const std::ptrdiff_t stride = s.width();
  // Walks one eighth of the circle, from the rightmost point until x drops below y; the sign of
  // err tells whether x must step in. For r = 3 the steps are 3, 0 then 3, 1 then 2, 2.
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    // Mirrors the point into all eight octants. At y = 0 and at x = y some of them coincide, which
    // only stores the same colour twice.
    base[(c.y + y) * stride + c.x + x] = colour;
    base[(c.y + y) * stride + c.x - x] = colour;
    base[(c.y - y) * stride + c.x + x] = colour;
    base[(c.y - y) * stride + c.x - x] = colour;
    base[(c.y + x) * stride + c.x + y] = colour;
    base[(c.y + x) * stride + c.x - y] = colour;
    base[(c.y - x) * stride + c.x + y] = colour;
    base[(c.y - x) * stride + c.x - y] = colour;
    // y moves first because both error updates below use the new y; in the second branch x is
    // lowered first for the same reason.
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// Plain filled disc by spans: the half width of each row stepped down, two rows per step.
void hand_disc(Surface& s, Point c, int r, Pixel colour) {
  // r * r + r stands for a radius of r + 0.5, whose square is only 0.25 larger and so admits the
  // same whole-number points. For r = 3 the limit is 12 and the half widths from the centre row
  // outwards are 3, 3, 2, 1. long long keeps the squares from overflowing int.
  const long long limit = static_cast<long long>(r) * r + r;
  // Kept from row to row, since the half width can only shrink away from the centre. The inner
  // loop thus takes at most r steps over the whole disc.
  int x = r;
  for (int dy = 0; dy <= r; ++dy) {
    while (static_cast<long long>(x) * x + static_cast<long long>(dy) * dy > limit)
      --x;
    std::fill_n(s.row(c.y + dy) + c.x - x, 2 * x + 1, colour);
    // The centre row has no mirror image, so it is painted once.
    if (dy != 0) std::fill_n(s.row(c.y - dy) + c.x - x, 2 * x + 1, colour);
  }
}

// ---- Lines -------------------------------------------------------------------------------

template <int kWidth, std::uint32_t kDash, std::uint32_t kGap>
void lines_ours(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  page.dc.pen.width = kWidth;
  // A gap of 0 selects a solid pen, and kDash is then ignored.
  page.dc.pen.dash = kGap == 0 ? DashPattern{} : dashes(kDash, kGap);
  const std::vector<Segment> figures = lines(int(state.range(0)), int(state.range(1)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Segment& f = figures[i++ % figures.size()];
    // move_to sets where line_to starts, so the pair has to stay in this order. Both are found
    // through the namespace of their argument, which is why they need no qualifier.
    move_to(page.dc, f.a);
    line_to(page.dc, f.b);
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

template <int kWidth, std::uint32_t kDash, std::uint32_t kGap>
void lines_cairo(benchmark::State& state) {
  CairoPage page(int(state.range(0)), int(state.range(1)), kWidth);
  if (kGap != 0) {
    const double pattern[2] = {double(kDash), double(kGap)};
    // cairo copies the lengths, so the array may go out of scope before the first stroke.
    cairo_set_dash(page.cr, pattern, 2, 0);
  }
  const std::vector<Segment> figures = lines(int(state.range(0)), int(state.range(1)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Segment& f = figures[i++ % figures.size()];
    // Whole cairo coordinates lie on the corners between pixels. Adding 0.5 aims at the pixel
    // centre, so a line of width 1 covers one row of pixels instead of straddling two.
    cairo_move_to(page.cr, f.a.x + 0.5, f.a.y + 0.5);
    cairo_line_to(page.cr, f.b.x + 0.5, f.b.y + 0.5);
    // Stroking also clears the path, so the next figure starts from an empty one.
    cairo_stroke(page.cr);
    benchmark::ClobberMemory();
  }
  cairo_surface_flush(page.surface);
  count_figures(state);
}

// hand_line draws solid lines one pixel wide, so this is the reference for the plain case and not
// for the dashed or thick ones.
void BM_Line100_hand(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  const std::vector<Segment> figures = lines(int(state.range(0)), int(state.range(1)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Segment& f = figures[i++ % figures.size()];
    hand_line(page.surface, f.a, f.b, kColour);
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

void BM_Line100_ours(benchmark::State& state) {
  lines_ours<1, 16, 0>(state);
}
void BM_Line100_cairo(benchmark::State& state) {
  lines_cairo<1, 16, 0>(state);
}
void BM_DashedLine100_ours(benchmark::State& state) {
  lines_ours<1, 7, 4>(state);
}
void BM_DashedLine100_cairo(benchmark::State& state) {
  lines_cairo<1, 7, 4>(state);
}
void BM_ThickLine100_ours(benchmark::State& state) {
  lines_ours<3, 16, 0>(state);
}
void BM_ThickLine100_cairo(benchmark::State& state) {
  lines_cairo<3, 16, 0>(state);
}
void BM_ThickDashedLine100_ours(benchmark::State& state) {
  lines_ours<3, 7, 4>(state);
}
void BM_ThickDashedLine100_cairo(benchmark::State& state) {
  lines_cairo<3, 7, 4>(state);
}

// Cases are reported in the order they are registered, which places the implementations of one
// case next to each other.
BENCHMARK(BM_Line100_ours)->Apply(page_sizes);
BENCHMARK(BM_Line100_hand)->Apply(page_sizes);
BENCHMARK(BM_Line100_cairo)->Apply(page_sizes);
BENCHMARK(BM_DashedLine100_ours)->Apply(page_sizes);
BENCHMARK(BM_DashedLine100_cairo)->Apply(page_sizes);
BENCHMARK(BM_ThickLine100_ours)->Apply(page_sizes);
BENCHMARK(BM_ThickLine100_cairo)->Apply(page_sizes);
BENCHMARK(BM_ThickDashedLine100_ours)->Apply(page_sizes);
BENCHMARK(BM_ThickDashedLine100_cairo)->Apply(page_sizes);

// ---- Circle outlines and filled discs ------------------------------------------------------

template <int kRadius>
void circles_ours(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  const std::vector<Point> figures = centres(int(state.range(0)), int(state.range(1)), kRadius);
  std::size_t i = 0;
  for (auto _ : state) {
    const Point c = figures[i++ % figures.size()];
    const Point start{c.x + kRadius, c.y};
    // The same point, straight to the right of the centre, serves as start and end, which asks for
    // the full turn.
    arc(page.dc, c, kRadius, kRadius, start, start);
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

template <int kRadius>
void circles_hand(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  const std::vector<Point> figures = centres(int(state.range(0)), int(state.range(1)), kRadius);
  std::size_t i = 0;
  for (auto _ : state) {
    hand_circle(page.surface, figures[i++ % figures.size()], kRadius, kColour);
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

template <int kRadius>
void circles_cairo(benchmark::State& state) {
  CairoPage page(int(state.range(0)), int(state.range(1)), 1);
  const std::vector<Point> figures = centres(int(state.range(0)), int(state.range(1)), kRadius);
  std::size_t i = 0;
  for (auto _ : state) {
    const Point c = figures[i++ % figures.size()];
    // Without a new sub-path, cairo_arc would join a current point, if there were one, to the
    // start of the arc with a straight line.
    cairo_new_sub_path(page.cr);
    cairo_arc(page.cr, c.x + 0.5, c.y + 0.5, kRadius, 0, 2 * std::numbers::pi);
    cairo_stroke(page.cr);
    benchmark::ClobberMemory();
  }
  cairo_surface_flush(page.surface);
  count_figures(state);
}

template <int kRadius>
void discs_ours(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  const std::vector<Point> figures = centres(int(state.range(0)), int(state.range(1)), kRadius);
  std::size_t i = 0;
  for (auto _ : state) {
    // Equal radii make the ellipse a disc.
    ellipse(page.dc, figures[i++ % figures.size()], kRadius, kRadius);
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

template <int kRadius>
void discs_hand(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  const std::vector<Point> figures = centres(int(state.range(0)), int(state.range(1)), kRadius);
  std::size_t i = 0;
  for (auto _ : state) {
    hand_disc(page.surface, figures[i++ % figures.size()], kRadius, kColour);
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

template <int kRadius>
void discs_cairo(benchmark::State& state) {
  CairoPage page(int(state.range(0)), int(state.range(1)), 1);
  const std::vector<Point> figures = centres(int(state.range(0)), int(state.range(1)), kRadius);
  std::size_t i = 0;
  for (auto _ : state) {
    const Point c = figures[i++ % figures.size()];
    cairo_new_sub_path(page.cr);
    // The half pixel added to the radius takes the fill out to the outer edge of the rim pixels,
    // the same reach as the limit in hand_disc, without a separate stroke.
    cairo_arc(page.cr, c.x + 0.5, c.y + 0.5, kRadius + 0.5, 0, 2 * std::numbers::pi);
    cairo_fill(page.cr);
    benchmark::ClobberMemory();
  }
  cairo_surface_flush(page.surface);
  count_figures(state);
}

void BM_CircleR25_ours(benchmark::State& state) {
  circles_ours<25>(state);
}
void BM_CircleR25_hand(benchmark::State& state) {
  circles_hand<25>(state);
}
void BM_CircleR25_cairo(benchmark::State& state) {
  circles_cairo<25>(state);
}
void BM_CircleR100_ours(benchmark::State& state) {
  circles_ours<100>(state);
}
void BM_CircleR100_hand(benchmark::State& state) {
  circles_hand<100>(state);
}
void BM_CircleR100_cairo(benchmark::State& state) {
  circles_cairo<100>(state);
}
void BM_DiscR25_ours(benchmark::State& state) {
  discs_ours<25>(state);
}
void BM_DiscR25_hand(benchmark::State& state) {
  discs_hand<25>(state);
}
void BM_DiscR25_cairo(benchmark::State& state) {
  discs_cairo<25>(state);
}
void BM_DiscR100_ours(benchmark::State& state) {
  discs_ours<100>(state);
}
void BM_DiscR100_hand(benchmark::State& state) {
  discs_hand<100>(state);
}
void BM_DiscR100_cairo(benchmark::State& state) {
  discs_cairo<100>(state);
}

BENCHMARK(BM_CircleR25_ours)->Apply(page_sizes);
BENCHMARK(BM_CircleR25_hand)->Apply(page_sizes);
BENCHMARK(BM_CircleR25_cairo)->Apply(page_sizes);
BENCHMARK(BM_CircleR100_ours)->Apply(page_sizes);
BENCHMARK(BM_CircleR100_hand)->Apply(page_sizes);
BENCHMARK(BM_CircleR100_cairo)->Apply(page_sizes);
BENCHMARK(BM_DiscR25_ours)->Apply(page_sizes);
BENCHMARK(BM_DiscR25_hand)->Apply(page_sizes);
BENCHMARK(BM_DiscR25_cairo)->Apply(page_sizes);
BENCHMARK(BM_DiscR100_ours)->Apply(page_sizes);
BENCHMARK(BM_DiscR100_hand)->Apply(page_sizes);
BENCHMARK(BM_DiscR100_cairo)->Apply(page_sizes);

// ---- Filled star, alternate rule ----------------------------------------------------------

void BM_StarR100_ours(benchmark::State& state) {
  ShapePage page(int(state.range(0)), int(state.range(1)));
  std::vector<std::vector<Point>> figures;
  // The stars are computed ahead of the loop, so their sines and cosines are not part of the
  // timing.
  for (const Point c : centres(int(state.range(0)), int(state.range(1)), 100))
    figures.push_back(star(c, 100));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::vector<Point>& f = figures[i++ % figures.size()];
    polygon(page.dc, f.data(), f.size());
    benchmark::ClobberMemory();
  }
  count_figures(state);
}

void BM_StarR100_cairo(benchmark::State& state) {
  CairoPage page(int(state.range(0)), int(state.range(1)), 1);
  // Even-odd leaves the inner pentagon empty, because the outline goes round it twice; cairo's
  // default winding rule would fill it.
  cairo_set_fill_rule(page.cr, CAIRO_FILL_RULE_EVEN_ODD);
  std::vector<std::vector<Point>> figures;
  for (const Point c : centres(int(state.range(0)), int(state.range(1)), 100))
    figures.push_back(star(c, 100));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::vector<Point>& f = figures[i++ % figures.size()];
    cairo_move_to(page.cr, f[0].x + 0.5, f[0].y + 0.5);
    for (std::size_t k = 1; k < f.size(); ++k)
      cairo_line_to(page.cr, f[k].x + 0.5, f[k].y + 0.5);
    // Draws the edge from the fifth point back to the first and makes that corner a join instead
    // of two capped ends.
    cairo_close_path(page.cr);
    // The preserving fill keeps the path for the outline stroke that follows; a plain cairo_fill
    // would leave nothing to stroke.
    cairo_fill_preserve(page.cr);
    cairo_stroke(page.cr);
    benchmark::ClobberMemory();
  }
  cairo_surface_flush(page.surface);
  count_figures(state);
}

BENCHMARK(BM_StarR100_ours)->Apply(page_sizes);
BENCHMARK(BM_StarR100_cairo)->Apply(page_sizes);

}  // namespace
