// Fill styles and user fill patterns.
#include <graphics.h>

#include <algorithm>

#include "draw/colour_model.h"
#include "draw/fill_brushes.h"
#include "runtime/drawing_call.h"

using namespace rastelle;

void setfillstyle(int pattern, int color) {
  use_active_page([pattern, color](raster::DeviceContext& page, WindowData& window) {
    // Style, colour, brush and error code all stay as they were.
    if (pattern == kUserFill) return;  // user patterns come from setfillpattern only
    // The brush is built before anything is stored, so an unknown style changes only last_error
    // and the previous fill stays in force.
    const std::optional<raster::Brush> brush =
        brush_for_fill_style(pattern, colour_to_pixel(color), colour_to_pixel(window.bk_color));
    if (!brush) {
      window.last_error = grError;
      return;
    }
    window.fill_style = pattern;
    window.fill_color = color;
    page.brush = *brush;
  });
}

void setfillpattern(const char* upattern, int color) {
  WindowData& window = current_window();
  if (upattern == nullptr) return;
  // Exactly eight bytes are read, one per row. A zero byte is an empty row and does not end the
  // pattern.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(upattern), window.fill_pattern.size(),
              window.fill_pattern.begin());
  window.fill_color = color;
  window.fill_style = kUserFill;
  const raster::Brush brush = brush_for_user_pattern(window.fill_pattern);
  PagesLock lock(window);
  if (!lock.locked()) return;
  // Every page gets the brush, whereas setfillstyle changes only the active page's. The window's
  // settings above are stored even when the lock is not obtained.
  for (int i = 0; i < kPageCount; ++i)
    window.page_dc[i].brush = brush;
}

void getfillpattern(char* upattern) {
  const WindowData& window = current_window();
  if (upattern == nullptr) return;
  std::copy(window.fill_pattern.begin(), window.fill_pattern.end(),
            reinterpret_cast<std::uint8_t*>(upattern));
}

void getfillsettings(fillsettingstype* settings) {
  const WindowData& window = current_window();
  if (settings == nullptr) return;
  // After setfillpattern this is kUserFill; the rows themselves come from getfillpattern.
  settings->pattern = window.fill_style;
  settings->color = window.fill_color;
}
