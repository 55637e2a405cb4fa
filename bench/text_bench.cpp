// The demo's banner: our text renderer against cairo's text output, same string, same pixel
// size, no smoothing. Items are characters drawn.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <graphics.h>

#include <cstdlib>
#include <cstring>

#include "bench_window.h"
#include "text/text_render.h"

namespace {

constexpr const char* kBanner = "Grinwell Animation 2: esc to exit, any other key to pause";

// The banner font of the demo: BGI font 3 at size 2.
rastelle::text::FontRequest banner_request() {
  rastelle::text::FontRequest request;
  request.height = 21;
  request.width = 12;
  request.weight = rastelle::text::kWeightNormal;
  request.pitch_and_family = rastelle::text::kVariablePitch;
  request.face_name = "MS Sans Serif";
  return request;
}

void BM_BannerText_ours(benchmark::State& state) {
  rastelle::raster::Surface surface;
  surface.allocate(640, 480);
  rastelle::raster::DeviceContext dc;
  dc.surface = &surface;
  dc.text_color = 0x00FFFFFF;
  dc.background_color = 0;
  const rastelle::text::TextLook look{rastelle::text::Font::create(banner_request())};
  const std::size_t length = std::strlen(kBanner);
  for (auto _ : state) {
    rastelle::text::draw_text(dc, look, {25, 451}, kBanner);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(length));
}
BENCHMARK(BM_BannerText_ours);

void BM_BannerText_cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The em size that our engine gives a 21-pixel cell of the same face.
  const auto font = rastelle::text::Font::create(banner_request());
  const double em = 21.0 * 2048 / (1854 + 434);
  cairo_set_font_size(cr, em);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_set_source_rgb(cr, 1, 1, 1);
  const std::size_t length = std::strlen(kBanner);
  for (auto _ : state) {
    cairo_move_to(cr, 25, 451 + font->ascent());
    cairo_show_text(cr, kBanner);
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(length));
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_BannerText_cairo);
// The reference once more, paired with the public call below.
BENCHMARK(BM_BannerText_cairo)->Name("BM_BannerOuttextxy_cairo");

// The public call on a headless window: lookup, drawing lock, alignment, the renderer and the
// whole-window refresh that text output asks for.
void BM_BannerOuttextxy_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  const std::size_t length = std::strlen(kBanner);
  for (auto _ : state) {
    outtextxy(25, 451, kBanner);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(length));
}
BENCHMARK(BM_BannerOuttextxy_ours);

}  // namespace
