// The text stream: text collected with the stream operators and drawn one line per newline.
#include <graphics.h>

#include <string>
#include <string_view>

#include "runtime/drawing_frame.h"
#include "text/text_output.h"
#include "text/text_render.h"

std::ostringstream bgiout;

namespace rastelle {
namespace {

void move_position(raster::Point to) {
  DrawingFrame frame;
  if (frame.locked()) frame.page().position = to;
}

// The height of "X" in the active page's current font.
int line_height() {
  DrawingFrame frame;
  return frame.locked() ? text::measure_text(frame.page(), "X").cy : 0;
}

}  // namespace
}  // namespace rastelle

using namespace rastelle;

// Each line is drawn whole, bytes of value 0 included, so nothing written to the stream is lost.
void outstreamxy(int x, int y, std::ostringstream& out) {
  const std::string text = out.str();
  out.str(std::string());  // emptied before anything is drawn
  move_position(raster::Point{x, y});
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i > line_start) out_text(std::string_view(text).substr(line_start, i - line_start));
    y = raster::saturate32(std::int64_t{y} + line_height());
    line_start = i + 1;
    move_position(raster::Point{x, y});
  }
  if (line_start < text.size()) out_text(std::string_view(text).substr(line_start));
}

void outstream(std::ostringstream& out) {
  raster::Point at;
  {
    DrawingFrame frame;
    if (!frame.locked()) return;
    at = frame.page().position;
  }
  outstreamxy(at.x, at.y, out);
}
