// Palette animation: one rotation step of the sixteen entries over a 640 x 480 page, against
// one memcpy of the page (the least that any recolouring pass can cost), through the raster
// work alone and through setallpalette on a window. Beside them, the cost that keeping each
// pixel's entry in a separate byte plane would add to the commonest writes (a pixel, a 50 x 50
// bar), against the tag byte inside the pixel that the pages use.
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_window.h"
#include "draw/colour_model.h"
#include "draw/palette.h"
#include "platform/raster/draw.h"
#include "platform/raster/surface.h"

namespace {

using namespace rastelle;
using raster::Pixel;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;
constexpr Pixel kColourBytes = 0x00FFFFFFu;

// A headless window of its own for an interface benchmark; the window that was current before
// (another benchmark's) is current again afterwards.
class OwnWindow {
 public:
  OwnWindow() : previous_(getcurrentwindow()) {
    if (!window_.ok()) std::abort();
  }
  ~OwnWindow() {
    if (previous_ >= 0) setcurrentwindow(previous_);
  }

 private:
  int previous_;
  BenchWindow window_{"headless", kWidth, kHeight};
};

// Rings of the sixteen colour numbers, 8 pixels apart, around the middle of the page: every
// entry owns a share of the pixels, as in a palette-cycling program.
void draw_rings(raster::Surface& surface) {
  for (int y = 0; y < kHeight; ++y) {
    Pixel* row = surface.row(y);
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - kWidth / 2, dy = y - kHeight / 2;
      int r = 0;
      while (r * r < dx * dx + dy * dy)
        r += 8;
      row[x] = colour_to_pixel((r / 8) & 15);
    }
  }
}

PaletteColours rotated(const PaletteColours& colours) {
  PaletteColours next;
  for (int n = 0; n < kPaletteSize; ++n)
    next[n] = colours[(n + 1) % kPaletteSize];
  return next;
}

void count_page(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPixels));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPixels * sizeof(Pixel)));
}

// Every entry changes colour at every step.
void BM_PaletteRotationStep_ours(benchmark::State& state) {
  reset_palette_to_defaults();
  raster::Surface page;
  page.allocate(kWidth, kHeight);
  draw_rings(page);
  PaletteColours colours = kDefaultPaletteRgb;
  for (auto _ : state) {
    const PaletteColours next = rotated(colours);
    PaletteRemap(colours, next).apply(page);
    colours = next;
    benchmark::ClobberMemory();
  }
  count_page(state);
}
BENCHMARK(BM_PaletteRotationStep_ours);

void BM_PaletteRotationStep_memcpy(benchmark::State& state) {
  std::vector<Pixel> from(kPixels, 0x00808080), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPixels * sizeof(Pixel));
    benchmark::ClobberMemory();
  }
  count_page(state);
}
BENCHMARK(BM_PaletteRotationStep_memcpy);

// setallpalette on a 640 x 480 window: every entry changes, four pages are recoloured and the
// window is marked for repainting. Items are the pixels of one page.
void BM_PaletteRotation_api(benchmark::State& state) {
  const OwnWindow window;
  for (int n = 0; n < 16; ++n) {
    setcolor(n);
    for (int r = 8 * n; r < 8 * n + 8; ++r)
      circle(kWidth / 2, kHeight / 2, r);
  }
  palettetype p = *getdefaultpalette();
  for (auto _ : state) {
    const signed char first = p.colors[0];
    for (int n = 0; n < 15; ++n)
      p.colors[n] = p.colors[n + 1];
    p.colors[15] = first;
    setallpalette(&p);
  }
  setallpalette(getdefaultpalette());
  count_page(state);
}
BENCHMARK(BM_PaletteRotation_api)->UseRealTime();

// Writing with the entry in the pixel's own tag byte (what the pages do) against the same write
// plus the store into a byte plane beside the page.
struct TaggedPage {
  raster::Surface surface;
  raster::DeviceContext dc;
  std::vector<std::uint8_t> plane = std::vector<std::uint8_t>(kPixels);
  TaggedPage() {
    surface.allocate(kWidth, kHeight);
    dc.surface = &surface;
  }
};

void BM_PutPixelEntry_tag(benchmark::State& state) {
  TaggedPage page;
  const Pixel red = colour_to_pixel(RED);
  int i = 0;
  for (auto _ : state) {
    raster::set_pixel(page.dc, raster::Point{i & 511, (i >> 9) & 255}, red);
    ++i;
  }
  benchmark::DoNotOptimize(page.surface.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutPixelEntry_tag);

void BM_PutPixelEntry_plane(benchmark::State& state) {
  TaggedPage page;
  const Pixel red = colour_to_pixel(RED) & kColourBytes;
  int i = 0;
  for (auto _ : state) {
    const raster::Point at{i & 511, (i >> 9) & 255};
    raster::set_pixel(page.dc, at, red);
    page.plane[static_cast<std::size_t>(at.y) * kWidth + static_cast<std::size_t>(at.x)] = RED + 1;
    ++i;
  }
  benchmark::DoNotOptimize(page.plane.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutPixelEntry_plane);

void BM_Bar50Entry_tag(benchmark::State& state) {
  TaggedPage page;
  const raster::Brush brush = raster::Brush::solid(colour_to_pixel(RED));
  for (auto _ : state) {
    raster::fill_rect(page.dc, raster::Rect{200, 200, 250, 250}, brush);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(BM_Bar50Entry_tag);

void BM_Bar50Entry_plane(benchmark::State& state) {
  TaggedPage page;
  const raster::Brush brush = raster::Brush::solid(colour_to_pixel(RED) & kColourBytes);
  for (auto _ : state) {
    raster::fill_rect(page.dc, raster::Rect{200, 200, 250, 250}, brush);
    for (int y = 200; y < 250; ++y)
      std::memset(page.plane.data() + static_cast<std::size_t>(y) * kWidth + 200, RED + 1, 50);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(BM_Bar50Entry_plane);

// The recolouring pass with the entries in a byte plane: the same work, reading a second array.
void BM_PaletteRotationStep_plane(benchmark::State& state) {
  reset_palette_to_defaults();
  raster::Surface page;
  page.allocate(kWidth, kHeight);
  draw_rings(page);
  std::vector<std::uint8_t> plane(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) {
    plane[i] = static_cast<std::uint8_t>(page.data()[i] >> 24);
    page.data()[i] &= kColourBytes;
  }
  PaletteColours colours = kDefaultPaletteRgb;
  for (auto _ : state) {
    const PaletteColours next = rotated(colours);
    Pixel put[256] = {};
    bool changed[256] = {};
    for (int n = 0; n < kPaletteSize; ++n) {
      changed[n + 1] = colours[n] != next[n];
      put[n + 1] = raster::pixel_from_rgb(next[n]);
    }
    Pixel* p = page.data();
    for (std::size_t i = 0; i < kPixels; ++i) {
      const std::uint8_t e = plane[i];
      p[i] = changed[e] ? put[e] : p[i];
    }
    colours = next;
    benchmark::ClobberMemory();
  }
  count_page(state);
}
BENCHMARK(BM_PaletteRotationStep_plane);

// outtextxy of the demo's banner in the default font on the visual page.
void BM_OutText_api(benchmark::State& state) {
  const OwnWindow window;
  setcolor(YELLOW);
  static char banner[] = "Grinwell Animation 2: esc to exit, any other key to pause";
  for (auto _ : state)
    outtextxy(10, 440, banner);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sizeof banner - 1));
}
BENCHMARK(BM_OutText_api)->UseRealTime();

}  // namespace
