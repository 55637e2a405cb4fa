// A palette change reaches every open window: its pages are recoloured and it repaints.
#include "draw/palette.h"
#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {
namespace {

// Recolours the four pages and the colours kept in their device contexts; the caller holds the
// window's drawing lock.
void recolour_pages_locked(WindowData& window, const PaletteRemap& remap) {
  const raster::Pixel drawing = colour_to_pixel(window.fg_color);
  const raster::Pixel background = colour_to_pixel(window.bk_color);
  for (int page = 0; page < kPageCount; ++page) {
    remap.apply(window.page_surface[page]);
    raster::DeviceContext& dc = window.page_dc[page];
    // Pens, text and background colours come from the window's colours, which every page
    // shares; brushes are per page and follow their entry, like pixels.
    dc.pen.color = drawing;
    dc.text_color = drawing;
    dc.background_color = background;
    if (dc.brush.kind != raster::Brush::Kind::kPattern) dc.brush.color = remap.map(dc.brush.color);
  }
}

}  // namespace

void change_palette(const PaletteColours& after) {
  const PaletteRemap remap(palette_colours(), after);
  set_palette_colours(after);
  for (const std::shared_ptr<WindowHost>& host : host_registry().all()) {
    WindowData* window = host->data.load();
    if (window == nullptr) continue;
    {
      PagesLock lock(*window);
      if (!lock.locked()) continue;
      recolour_pages_locked(*window, remap);
    }
    // The visual page may have changed whatever page is active.
    report_whole_damage(*window);
  }
}

}  // namespace rastelle
