// The text stream: text collected with the stream operators and drawn one line per newline.
#include <graphics.h>

#include <optional>
#include <string>
#include <string_view>

#include "runtime/drawing_call.h"
#include "runtime/window_table.h"
#include "text/text_output.h"
#include "text/text_render.h"

std::ostringstream bgiout;

namespace rastelle {
namespace {

void move_position(raster::Point to) {
  use_active_page([to](raster::DeviceContext& page, WindowData&) { page.position = to; });
}

// Where the next line starts relative to the one before: one height of "X" in the window's
// current font, below the line as its text reads (down for horizontal text, to the right for
// text that reads upwards, and so on for each quarter turn of the direction).
raster::Point line_step() {
  return use_active_page(raster::Point{}, [](raster::DeviceContext&, WindowData& window) {
    const int height = text::measure_text(text_look_of(window), "X").cy;
    switch (((window.text_direction % 4) + 4) % 4) {
      case 1:
        return raster::Point{height, 0};
      case 2:
        return raster::Point{0, -height};
      case 3:
        return raster::Point{-height, 0};
      default:
        return raster::Point{0, height};
    }
  });
}

}  // namespace
}  // namespace rastelle

using namespace rastelle;

// Each line is drawn whole, bytes of value 0 included, so nothing written to the stream is lost.
void outstreamxy(int x, int y, std::ostringstream& out) {
  const WindowPin pin;  // every line goes into one window
  const std::string text = out.str();
  out.str(std::string());  // emptied before anything is drawn
  move_position(raster::Point{x, y});
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i > line_start) out_text(std::string_view(text).substr(line_start, i - line_start));
    const raster::Point step = line_step();
    x = raster::saturate32(std::int64_t{x} + step.x);
    y = raster::saturate32(std::int64_t{y} + step.y);
    line_start = i + 1;
    move_position(raster::Point{x, y});
  }
  if (line_start < text.size()) out_text(std::string_view(text).substr(line_start));
}

void outstream(std::ostringstream& out) {
  const WindowPin pin;
  const std::optional<raster::Point> at = use_active_page(
      std::optional<raster::Point>(),
      [](raster::DeviceContext& page, WindowData&) { return std::optional(page.position); });
  if (at) outstreamxy(at->x, at->y, out);
}
