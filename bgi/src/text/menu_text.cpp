// The window menu's text: our default font, as the window's own text starts out.
#include "runtime/window_menu.h"
#include "text/text_render.h"

namespace rastelle::text {
namespace {

int menu_text_width(std::string_view text) {
  raster::DeviceContext dc;
  return measure_text(dc, text).cx;
}

int menu_text_height() {
  raster::DeviceContext dc;
  return measure_text(dc, "M").cy;
}

void draw_menu_text(raster::Surface& surface, int x, int y, std::string_view text,
                    raster::Pixel ink, raster::Pixel paper) {
  raster::DeviceContext dc;
  dc.surface = &surface;
  dc.text_color = ink;
  dc.background_color = paper;
  dc.text_align = kAlignLeft | kAlignTop;
  draw_text(dc, raster::Point{x, y}, text);
}

constexpr MenuTextPainter kPainter{menu_text_width, menu_text_height, draw_menu_text};

// Installed when the library is loaded.
[[maybe_unused]] const bool installed = (install_menu_text_painter(&kPainter), true);

}  // namespace
}  // namespace rastelle::text
