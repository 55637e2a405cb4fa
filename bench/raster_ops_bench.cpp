// Fills, block transfers and flood fill of the raster layer, side by side with the plain C
// library routines and loops they are measured against, and with cairo (and pixman where
// available). Names follow BM_<Case>_<impl>; every pair counts the same items (pixels).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#ifdef RASTELLE_BENCH_HAVE_PIXMAN
#include <pixman.h>
#endif

#include "platform/raster/blit.h"
#include "platform/raster/draw.h"
#include "platform/raster/surface.h"

namespace {

using rastelle::raster::BlitOp;
using rastelle::raster::Brush;
using rastelle::raster::DeviceContext;
using rastelle::raster::Pixel;
using rastelle::raster::Point;
using rastelle::raster::Rect;
using rastelle::raster::Surface;

// A page of the benchmark's size filled with a mid grey, with its device context.
struct Page {
  Surface surface;
  DeviceContext dc;
  // The context keeps the address of this object's own surface member, so a copied or moved Page
  // would go on drawing into the surface it was copied from. Each benchmark therefore builds its
  // pages in place and keeps them until the timing is over.
  Page(int width, int height, Pixel fill = 0x00808080) {
    surface.allocate(width, height);
    // The width is widened before the multiplication, so the pixel count is not computed in int.
    // The fill treats the surface as one unbroken run of pixels, with no padding between rows, and
    // writes it before any timing starts.
    std::fill_n(surface.data(), std::size_t(width) * height, fill);
    dc.surface = &surface;
  }
};

// Called after the timed loop, when state.iterations() holds the number of passes that were run.
// On a 640 x 480 page each pass counts 307200 items, whichever implementation painted them, so the
// rates can be compared directly.
void count(benchmark::State& state, std::int64_t pixels) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * std::int64_t{sizeof(Pixel)});
}

// Argument 0 is the width and argument 1 the height; the benchmarks read them back by these
// positions through state.range().
void page_sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080});
}

// The block sizes of the transfers: a 51 x 51 sprite (0 = the whole page) on each page size.
void block_sizes(benchmark::internal::Benchmark* b) {
  // Adds a third argument, giving four cases: the small block on both pages, then the whole page
  // on both.
  for (int block : {51, 0}) {
    b->Args({640, 480, block})->Args({1920, 1080, block});
  }
}

// The geometry of one transfer, worked out in one place so that blit_ours and blit_reference move
// the same block to the same spot.
struct BlockCase {
  int page_width, page_height, width, height;
  Point at;  // where the block goes
  explicit BlockCase(const benchmark::State& state)
      : page_width(int(state.range(0))), page_height(int(state.range(1))) {
    const int block = int(state.range(2));
    width = block == 0 ? page_width : block;
    height = block == 0 ? page_height : block;
    // The 51 pixel block covers columns 101 to 151 and rows 77 to 127, inside both page sizes. A
    // block as large as the page has to start at 0, 0, because blit_reference does no clipping and
    // would write past the page from anywhere else.
    at = block == 0 ? Point{0, 0} : Point{101, 77};
  }
  std::int64_t pixels() const { return std::int64_t{width} * height; }
};

// ---- Whole-page fill with a solid brush -------------------------------------------------

void BM_FillRect_ours(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Page page(w, h);
  Pixel colour = 0x00336699;
  for (auto _ : state) {
    rastelle::raster::fill_rect(page.dc, Rect{0, 0, w, h}, Brush::solid(colour));
    // Flips between 0x00336699 and 0x00CC9966, so each pass has to change every pixel rather than
    // store the value already there.
    colour ^= 0x00FFFFFF;
    // Makes the compiler assume that memory is read here, so it cannot drop or merge the fills of
    // successive passes.
    benchmark::ClobberMemory();
  }
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_FillRect_ours)->Apply(page_sizes);

void BM_FillRect_wmemset(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  // wmemset stores whole wchar_t values, so one element matches one pixel where wchar_t has 32
  // bits, as on Linux.
  std::vector<wchar_t> page(std::size_t(w) * h);
  wchar_t colour = 0x00336699;
  for (auto _ : state) {
    std::wmemset(page.data(), colour, page.size());
    colour ^= 0x00FFFFFF;
    benchmark::ClobberMemory();
  }
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_FillRect_wmemset)->Apply(page_sizes);

void BM_FillRect_cairo(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  // SOURCE replaces the destination pixels instead of blending with them, which is what a plain
  // fill does.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  double shade = 0.2;
  for (auto _ : state) {
    cairo_set_source_rgb(cr, shade, 0.4, 0.6);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // Alternates the red part between 0.2 and 0.8, the counterpart of the colour flip in the other
    // fills.
    shade = 1.0 - shade;
    benchmark::ClobberMemory();
  }
  cairo_surface_flush(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_FillRect_cairo)->Apply(page_sizes);

#ifdef RASTELLE_BENCH_HAVE_PIXMAN
void BM_FillRect_pixman(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  std::vector<std::uint32_t> page(std::size_t(w) * h);
  std::uint32_t colour = 0x00336699;
  for (auto _ : state) {
    // pixman takes the stride in 32-bit words, not bytes, so the page width is passed as it is.
    pixman_fill(page.data(), w, 32, 0, 0, w, h, colour);
    colour ^= 0x00FFFFFF;
    benchmark::ClobberMemory();
  }
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_FillRect_pixman)->Apply(page_sizes);
#endif

// A patterned fill of the whole page (no reference: tracked for regressions).
void BM_PatternFillRect_ours(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Page page(w, h);
  page.dc.text_color = 0x00FFFF00;
  page.dc.background_color = 0x00000080;
  // Built once ahead of the loop, so only the filling is timed and not the making of the brush.
  const Brush brush = Brush::patterned({0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F});
  for (auto _ : state) {
    rastelle::raster::fill_rect(page.dc, Rect{0, 0, w, h}, brush);
    benchmark::ClobberMemory();
  }
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_PatternFillRect_ours)->Apply(page_sizes);

// ---- Block transfers: ours against the same rows combined by hand ------------------------

void blit_ours(benchmark::State& state, BlitOp op) {
  const BlockCase c(state);
  Page page(c.page_width, c.page_height);
  // The block has a single colour, different from the page's grey, and is never written to; only
  // the page changes.
  Page block(c.width, c.height, 0x00F0E0D0);
  for (auto _ : state) {
    rastelle::raster::bit_blt(page.dc, c.at, block.surface.view(), op);
    benchmark::ClobberMemory();
  }
  count(state, c.pixels());
}

// The reference: the block's rows, one call or loop per row, into the same place.
template <typename RowOp>
void blit_reference(benchmark::State& state, RowOp row_op) {
  const BlockCase c(state);
  Page page(c.page_width, c.page_height);
  Page block(c.width, c.height, 0x00F0E0D0);
  for (auto _ : state) {
    for (int y = 0; y < c.height; ++y) {
      // c.at shifts the destination only: for the small block, row 0 goes to page row 77 and row
      // 50 to page row 127, both from column 101. The source is read from its own left edge. RowOp
      // is a template parameter, so the lambda can be inlined into this loop.
      row_op(page.surface.row(c.at.y + y) + c.at.x, block.surface.row(y), c.width);
    }
    benchmark::ClobberMemory();
  }
  count(state, c.pixels());
}

void BM_CopyBlit_ours(benchmark::State& state) {
  blit_ours(state, BlitOp::kCopy);
}
BENCHMARK(BM_CopyBlit_ours)->Apply(block_sizes);

void BM_CopyBlit_memcpy(benchmark::State& state) {
  blit_reference(state, [](Pixel* dst, const Pixel* src, int n) {
    // memcpy needs ranges that do not overlap, which holds because page and block are separate
    // surfaces. n counts pixels, hence the multiplication.
    std::memcpy(dst, src, std::size_t(n) * sizeof(Pixel));
  });
}
BENCHMARK(BM_CopyBlit_memcpy)->Apply(block_sizes);

// XOR with the same block undoes itself: 0x00808080 becomes 0x00706050 on the first pass and
// returns to 0x00808080 on the second.
void BM_XorBlit_ours(benchmark::State& state) {
  blit_ours(state, BlitOp::kXor);
}
BENCHMARK(BM_XorBlit_ours)->Apply(block_sizes);

void BM_XorBlit_xor_loop(benchmark::State& state) {
  blit_reference(state, [](Pixel* dst, const Pixel* src, int n) {
    for (int i = 0; i < n; ++i)
      dst[i] ^= src[i];
  });
}
BENCHMARK(BM_XorBlit_xor_loop)->Apply(block_sizes);

// AND of the grey 0x00808080 with 0x00F0E0D0 gives 0x00808080 again, so the page keeps its value
// while the work per pixel stays the same.
void BM_AndBlit_ours(benchmark::State& state) {
  blit_ours(state, BlitOp::kAnd);
}
BENCHMARK(BM_AndBlit_ours)->Apply(block_sizes);

void BM_AndBlit_and_loop(benchmark::State& state) {
  blit_reference(state, [](Pixel* dst, const Pixel* src, int n) {
    for (int i = 0; i < n; ++i)
      dst[i] &= src[i];
  });
}
BENCHMARK(BM_AndBlit_and_loop)->Apply(block_sizes);

// ---- Stretching a half-size picture to the whole page ------------------------------------

void BM_StretchBlt_ours(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Page page(w, h);
  // Both page sizes are even, so the halves are exact (320 x 240 for the small page) and each
  // source pixel covers a 2 x 2 square.
  Page picture(w / 2, h / 2, 0x00123456);
  for (auto _ : state) {
    rastelle::raster::stretch_blt(page.dc, Rect{0, 0, w, h}, picture.surface.view(), BlitOp::kCopy);
    benchmark::ClobberMemory();
  }
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_StretchBlt_ours)->Apply(page_sizes);

void BM_StretchBlt_cairo(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w / 2, h / 2);
  cairo_t* cr = cairo_create(page);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The inner division is an integer one, to match the picture's real size. The scale must be set
  // before the source, because cairo fixes the pattern to the user space in force when the source
  // is set.
  cairo_scale(cr, double(w) / (w / 2), double(h) / (h / 2));
  cairo_set_source_surface(cr, picture, 0, 0);
  // The filter belongs to the pattern that cairo_set_source_surface has just installed, so it can
  // only be set after that call. NEAREST repeats pixels instead of blending neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  for (auto _ : state) {
    cairo_paint(cr);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(picture);
  cairo_surface_destroy(page);
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_StretchBlt_cairo)->Apply(page_sizes);

// ---- Flood fill of an open page against wmemset's pixel rate -----------------------------

void BM_FloodFill_ours(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Page page(w, h, 0);
  // Alternating colours: every fill repaints the whole page, never the border colour.
  Pixel colours[2] = {0x00FF0000, 0x000000FF};
  int i = 0;
  for (auto _ : state) {
    // The index flips before use, so the first pass paints 0x000000FF over the zeroed page and the
    // next 0x00FF0000.
    page.dc.brush = Brush::solid(colours[i ^= 1]);
    const bool painted = rastelle::raster::flood_fill(page.dc, Point{w / 2, h / 2}, 0x00FFFFFF);
    benchmark::DoNotOptimize(painted);
    benchmark::ClobberMemory();
  }
  count(state, std::int64_t{w} * h);
}
BENCHMARK(BM_FloodFill_ours)->Apply(page_sizes);

// Runs the same loop as the fill case under a second name, so that the report shows a reference
// next to the flood fill.
void BM_FloodFill_wmemset(benchmark::State& state) {
  BM_FillRect_wmemset(state);
}
BENCHMARK(BM_FloodFill_wmemset)->Apply(page_sizes);

}  // namespace
