#include "draw/default_state.h"

#include <graphics.h>

namespace rastelle {

// The defaults, then the start-up fill of the active page in black, then drawing colour and
// fill colour white.
void put_default_drawing_state(WindowData& window) {
  const int width = window.client_width;
  const int height = window.client_height;
  graphdefaults();
  setcolor(BLACK);
  line(0, 0, width - 1, height - 1);
  setfillstyle(SOLID_FILL, BLACK);
  bar(0, 0, width - 1, height - 1);
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, WHITE);
}

}  // namespace rastelle
