// Wide-pen polylines of 10^3 to 10^6 random points across a 1024 x 768 page, pen 3 pixels wide
// (THICK_WIDTH), side by side with cairo stroking the same points (no antialiasing) up to 10^4
// points. Items are points, so items per second is the inverse of the time per point; peak_MiB is
// how much the resident memory of a child process grows while it draws the polyline once.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/surface.h"

namespace {

using rastelle::raster::DeviceContext;
using rastelle::raster::Point;
using rastelle::raster::Surface;

constexpr int kWidth = 1024, kHeight = 768, kPenWidth = 3;

std::vector<Point> random_points(std::size_t count) {
  std::mt19937 rng(7);
  std::vector<Point> points(count);
  for (Point& p : points)
    p = Point{static_cast<int>(rng() % kWidth), static_cast<int>(rng() % kHeight)};
  return points;
}

// The process's peak resident memory so far, in KiB.
long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// How much the peak resident memory of a child process grows while it runs `prepare` (untimed
// set-up whose memory does not count) and then `draw`, in MiB; -1 when it cannot be measured.
double peak_growth_mib(const std::function<void()>& prepare, const std::function<void()>& draw) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    prepare();
    const long before = peak_resident_kib();
    draw();
    const long growth = peak_resident_kib() - before;
    const ssize_t ignored = write(pipe_ends[1], &growth, sizeof growth);
    (void)ignored;
    _exit(0);
  }
  close(pipe_ends[1]);
  long growth = -1024;
  if (child < 0 || read(pipe_ends[0], &growth, sizeof growth) != sizeof growth) growth = -1024;
  close(pipe_ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return static_cast<double>(growth) / 1024.0;
}

void BM_WidePolyline_ours(benchmark::State& state) {
  const std::vector<Point> points = random_points(static_cast<std::size_t>(state.range(0)));
  auto page = std::make_unique<Surface>();
  auto make_page = [&] {
    page = std::make_unique<Surface>();
    page->allocate(kWidth, kHeight);
  };
  auto draw = [&] {
    DeviceContext dc;
    dc.surface = page.get();
    dc.pen.width = kPenWidth;
    dc.pen.color = 0x00336699;
    rastelle::raster::polyline(dc, points.data(), points.size());
  };
  state.counters["peak_MiB"] = peak_growth_mib(make_page, draw);
  make_page();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WidePolyline_cairo(benchmark::State& state) {
  const std::vector<Point> points = random_points(static_cast<std::size_t>(state.range(0)));
  cairo_surface_t* surface = nullptr;
  auto make_page = [&] {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  };
  auto draw = [&] {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
    cairo_set_line_width(cr, kPenWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (std::size_t i = 1; i < points.size(); ++i)
      cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
  };
  state.counters["peak_MiB"] = peak_growth_mib(make_page, draw);
  make_page();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_WidePolyline_ours)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
// cairo's stroker spends time that grows faster than the points (16 s at 10^5): it runs to 10^4.
BENCHMARK(BM_WidePolyline_cairo)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
