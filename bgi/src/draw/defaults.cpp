// graphdefaults: a window's drawing state back to its initial values.
#include <graphics.h>

#include <mutex>

#include "draw/colour_model.h"
#include "draw/dash_patterns.h"
#include "runtime/drawing_frame.h"
#include "runtime/window_table.h"

using namespace rastelle;

void graphdefaults() {
  const WindowPin pin;  // the calls below act on this window, whatever becomes current
  WindowData& window = current_window();
  setviewport(0, 0, window.client_width, window.client_height, 0);
  {
    std::lock_guard<std::mutex> input(window.input_mutex);
    window.mouse_pos = MousePoint{};
  }
  window.auto_refresh = true;
  reset_palette_to_defaults();  // process-wide: every window's colour numbers
  setbkcolor(BLACK);
  window.fg_color = WHITE;
  window.fill_style = SOLID_FILL;
  window.fill_color = WHITE;
  {
    // A plain white pen and brush until the next setcolor, setlinestyle or setfillstyle.
    const raster::Pixel white = colour_to_pixel(WHITE);
    PagesLock lock(window);
    if (lock.locked()) {
      for (raster::DeviceContext& page : window.page_dc) {
        page.pen = raster::Pen{NORM_WIDTH, white, SOLID};
        page.brush = raster::Brush::solid(white);
        page.text_color = white;
      }
    }
  }
  window.text_horiz = LEFT_TEXT;
  window.text_vert = TOP_TEXT;
  window.text_font = DEFAULT_FONT;
  window.text_direction = HORIZ_DIR;
  window.text_char_size = 1;
  window.text_cp_mode = kTextModeUndecided;
  window.char_mult_x = window.char_div_x = window.char_mult_y = window.char_div_y = 1;
  window.last_error = grOk;
  window.line_style = SOLID_LINE;
  window.line_thickness = NORM_WIDTH;
  // Going back to visual page 0 repaints the window from it.
  if (window.visual_page != 0) setvisualpage(0);
  window.active_page = window.double_buffered ? 1 : 0;
  window.aspect_x = 10000;
  window.aspect_y = 10000;
}

void setgraphmode(int /*mode*/) {
  const WindowPin pin;  // both calls act on one window
  graphdefaults();
  cleardevice();
}
