// Page numbers: drawing goes into the active page, the window shows the visual page. Changing
// them waits for the display where needed (change_pages): a flip is never lost and the program
// never draws on a page that the display reads.
#include <graphics.h>

#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"

using rastelle::current_window;
using rastelle::kPageCount;
using rastelle::WindowData;

namespace {

bool valid_page(int page) {
  return page >= 0 && page < kPageCount;
}

}  // namespace

int getactivepage(void) {
  return current_window().active_page.load(std::memory_order_relaxed);
}

int getvisualpage(void) {
  return current_window().visual_page.load(std::memory_order_relaxed);
}

void setactivepage(int page) {
  WindowData& window = current_window();
  if (valid_page(page)) rastelle::change_pages(window, page, -1);
}

void setvisualpage(int page) {
  WindowData& window = current_window();
  if (valid_page(page)) rastelle::change_pages(window, -1, page);
}

void swapbuffers(void) {
  WindowData& window = current_window();
  const bool was_zero = window.active_page.load(std::memory_order_relaxed) == 0;
  rastelle::change_pages(window, was_zero ? 1 : 0, was_zero ? 0 : 1);
}
