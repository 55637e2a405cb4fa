// Line styles, pens and the write mode.
#include "draw/pens.h"

#include <graphics.h>

#include "draw/colour_model.h"
#include "draw/dash_patterns.h"
#include "runtime/drawing_call.h"

namespace rastelle {

// The pen and the text colour are rebuilt from the window's stored settings, so a caller must
// store new settings before calling this.
void put_pens_locked(WindowData& window) {
  const raster::Pixel colour = colour_to_pixel(window.fg_color);
  DashStyle user_scratch;
  const DashStyle* dash = dash_style_for(window.line_style, window.line_pattern, user_scratch);
  for (raster::DeviceContext& page : window.page_dc) {
    if (dash != nullptr) {
      page.pen = raster::Pen{window.line_thickness, colour, *dash};
    } else {
      // Only the colour is touched, as there is no pattern to build a new pen from.
      page.pen.color = colour;
    }
    page.text_color = colour;
  }
}

// Takes the drawing lock that put_pens_locked expects; if the lock is refused, the pages keep
// their old pens.
void CreateNewPen() {
  WindowData& window = current_window();
  PagesLock lock(window);
  if (!lock.locked()) return;
  put_pens_locked(window);
}

}  // namespace rastelle

using namespace rastelle;

// The values are stored unchecked: after setlinestyle(7, 0, 3), getlinesettings reports style 7
// and thickness 3 although the pages keep their former pattern and width.
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  WindowData& window = current_window();
  window.line_style = linestyle;
  window.line_pattern = upattern;
  window.line_thickness = thickness;
  CreateNewPen();
}

void getlinesettings(linesettingstype* settings) {
  const WindowData& window = current_window();
  if (settings == nullptr) return;
  settings->linestyle = window.line_style;
  settings->upattern = window.line_pattern;
  settings->thickness = window.line_thickness;
}

// Reaches the active page alone, unlike the line style; other modes leave it unchanged.
void setwritemode(int mode) {
  use_active_page([mode](raster::DeviceContext& page, WindowData&) {
    if (mode == COPY_PUT) page.rop = raster::LineRop::kCopy;
    if (mode == XOR_PUT) page.rop = raster::LineRop::kXor;
  });
}
