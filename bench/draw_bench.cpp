// The drawing calls through the public interface (on the visual page, automatic refresh on)
// beside the same raster work called directly, and the drawing lock's own cost.
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench_window.h"

#include "platform/raster/draw.h"
#include "platform/raster/surface.h"
#include "runtime/drawing_lock.h"

namespace {

using namespace rastelle::raster;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Pixel kWhite = 0x00FFFFFF;
constexpr Pixel kRed = 0x00800000;

// A page and its context for the direct raster calls, set up as a fresh window's page.
struct RasterPage {
  Surface surface;
  DeviceContext dc;
  RasterPage() {
    surface.allocate(kWidth, kHeight);
    dc.surface = &surface;
    dc.pen = Pen{1, kWhite, DashPattern{}};
    dc.brush = Brush::solid(kRed);
    dc.text_color = kWhite;
    dc.background_color = 0;
  }
};

// One pixel through the public call (visual page, automatic refresh on: lock, store, damage
// report) against the raster store underneath on a device context; then one pixel read back
// through getpixel (lock, load, colour number) against the raster read.
void BM_PutPixel_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  int i = 0;
  for (auto _ : state) {
    putpixel(i & 511, (i >> 9) & 255, RED);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PutPixel_store(benchmark::State& state) {
  RasterPage page;
  int i = 0;
  for (auto _ : state) {
    set_pixel(page.dc, Point{i & 511, (i >> 9) & 255}, kRed);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GetPixel_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getpixel(i & 511, (i >> 9) & 255));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GetPixel_store(benchmark::State& state) {
  RasterPage page;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(get_pixel(page.dc, Point{i & 511, (i >> 9) & 255}));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

// A 51 x 51 block put with XOR_PUT through the public call (lock, block header, transfer, damage
// report) against a plain XOR loop over the same rows of a page.
void BM_PutImageXor_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  setfillstyle(SOLID_FILL, LIGHTCYAN);
  bar(0, 0, 50, 50);
  std::vector<unsigned char> block(imagesize(0, 0, 50, 50));
  getimage(0, 0, 50, 50, block.data());
  for (auto _ : state)
    putimage(101, 77, block.data(), XOR_PUT);
  state.SetItemsProcessed(state.iterations() * 51 * 51);
}

void BM_PutImageXor_xor_loop(benchmark::State& state) {
  RasterPage page;
  std::vector<Pixel> block(51 * 51, 0x00F0E0D0);
  for (auto _ : state) {
    for (int y = 0; y < 51; ++y) {
      Pixel* dst = page.surface.row(77 + y) + 101;
      const Pixel* src = block.data() + y * 51;
      for (int x = 0; x < 51; ++x)
        dst[x] ^= src[x];
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 51 * 51);
}

void BM_Line100_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  for (auto _ : state)
    line(10, 20, 109, 60);
  state.SetItemsProcessed(state.iterations());
}

void BM_Line100_raster(benchmark::State& state) {
  RasterPage page;
  for (auto _ : state) {
    Point saved;
    move_to(page.dc, Point{10, 20}, &saved);
    line_to(page.dc, Point{109, 60});
    move_to(page.dc, saved);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Circle25_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  for (auto _ : state)
    circle(100, 100, 25);
  state.SetItemsProcessed(state.iterations());
}

void BM_Circle25_raster(benchmark::State& state) {
  RasterPage page;
  for (auto _ : state)
    arc(page.dc, Point{100, 100}, 25, 25, Point{125, 100}, Point{125, 100});
  state.SetItemsProcessed(state.iterations());
}

void BM_Bar50_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  setfillstyle(SOLID_FILL, RED);
  for (auto _ : state)
    bar(200, 200, 250, 250);
  state.SetItemsProcessed(state.iterations());
}

void BM_Bar50_raster(benchmark::State& state) {
  RasterPage page;
  for (auto _ : state)
    fill_rect(page.dc, Rect{200, 200, 250, 250}, page.dc.brush);
  state.SetItemsProcessed(state.iterations());
}

void BM_FillEllipse25_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  setfillstyle(SOLID_FILL, RED);
  for (auto _ : state)
    fillellipse(300, 100, 25, 25);
  state.SetItemsProcessed(state.iterations());
}

void BM_FillEllipse25_raster(benchmark::State& state) {
  RasterPage page;
  for (auto _ : state)
    ellipse(page.dc, Point{300, 100}, 25, 25);
  state.SetItemsProcessed(state.iterations());
}

// Fills the 50 x 50 inside of a white square outline, again and again.
void BM_FloodFill50_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  setcolor(WHITE);
  rectangle(399, 299, 450, 350);
  setfillstyle(SOLID_FILL, RED);
  for (auto _ : state)
    floodfill(420, 320, WHITE);
  state.SetItemsProcessed(state.iterations());
}

void BM_FloodFill50_raster(benchmark::State& state) {
  RasterPage page;
  const Point square[5] = {{399, 299}, {450, 299}, {450, 350}, {399, 350}, {399, 299}};
  polyline(page.dc, square, 5);
  for (auto _ : state)
    flood_fill(page.dc, Point{420, 320}, kWhite);
  state.SetItemsProcessed(state.iterations());
}

// The same calls on a hidden page: no repaint is asked for, so the window thread never competes
// for the drawing lock; what remains is the interface's own cost.
void BM_PutPixelHiddenPage_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  setactivepage(1);
  int i = 0;
  for (auto _ : state) {
    putpixel(i & 511, (i >> 9) & 255, RED);
    ++i;
  }
  setactivepage(0);
  state.SetItemsProcessed(state.iterations());
}

void BM_Bar50HiddenPage_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  setfillstyle(SOLID_FILL, RED);
  setactivepage(1);
  for (auto _ : state)
    bar(200, 200, 250, 250);
  setactivepage(0);
  state.SetItemsProcessed(state.iterations());
}

// One uncontended take and release of the drawing lock, as a drawing call takes it.
void BM_LockPair_lock(benchmark::State& state) {
  rastelle::DrawingLock lock;
  for (auto _ : state) {
    if (!lock.try_lock_for(std::chrono::milliseconds(5000))) std::abort();
    lock.unlock();
  }
  state.SetItemsProcessed(state.iterations());
}

// The setters that rebuild the pens of all four pages.
void BM_SetColor_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  int i = 0;
  for (auto _ : state)
    setcolor(++i & 15);
  setcolor(WHITE);
  state.SetItemsProcessed(state.iterations());
}

void BM_SetLineStyle_api(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  unsigned pattern = 0;
  for (auto _ : state)
    setlinestyle(USERBIT_LINE, pattern += 0x1357, NORM_WIDTH);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_LockPair_lock);
BENCHMARK(BM_PutPixel_ours);
BENCHMARK(BM_PutPixel_store);
BENCHMARK(BM_GetPixel_ours);
BENCHMARK(BM_GetPixel_store);
BENCHMARK(BM_PutPixelHiddenPage_api);
BENCHMARK(BM_PutImageXor_ours);
BENCHMARK(BM_PutImageXor_xor_loop);
BENCHMARK(BM_SetColor_api);
BENCHMARK(BM_SetLineStyle_api);
BENCHMARK(BM_Line100_api);
BENCHMARK(BM_Line100_raster);
BENCHMARK(BM_Circle25_api);
BENCHMARK(BM_Circle25_raster);
BENCHMARK(BM_Bar50_api);
BENCHMARK(BM_Bar50_raster);
BENCHMARK(BM_Bar50HiddenPage_api);
BENCHMARK(BM_FillEllipse25_api);
BENCHMARK(BM_FillEllipse25_raster);
BENCHMARK(BM_FloodFill50_api);
BENCHMARK(BM_FloodFill50_raster);
