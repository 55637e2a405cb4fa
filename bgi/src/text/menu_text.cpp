/*
 * Adapts measure_text and draw_text, both with a default TextLook, to the three function pointers
 * of one constant MenuTextPainter.
 */
#include "text/menu_text.h"

#include "text/text_render.h"

namespace rastelle::text {
namespace {

int menu_text_width(std::string_view text) {
  return measure_text(TextLook{}, text).cx;
}

int menu_text_height() {
  // The height is the font's cell height, so any string would give the same answer.
  return measure_text(TextLook{}, "M").cy;
}

void draw_menu_text(raster::Surface& surface, int x, int y, std::string_view text,
                    raster::Pixel ink, raster::Pixel paper) {
  raster::DeviceContext dc;
  dc.surface = &surface;
  dc.text_color = ink;
  dc.background_color = paper;
  // The default look aligns left and top, so (x, y) is the first cell's top left corner.
  draw_text(dc, TextLook{}, raster::Point{x, y}, text);
}

}  // namespace

const MenuTextPainter& menu_text_painter() {
  static constexpr MenuTextPainter kPainter{menu_text_width, menu_text_height, draw_menu_text};
  return kPainter;
}

}  // namespace rastelle::text
