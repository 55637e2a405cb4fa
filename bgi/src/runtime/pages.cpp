// Page numbers: drawing goes into the active page, the window shows the visual page.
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
  if (valid_page(page)) window.active_page.store(page, std::memory_order_relaxed);
}

void setvisualpage(int page) {
  WindowData& window = current_window();
  if (!valid_page(page)) return;
  window.visual_page.store(page, std::memory_order_relaxed);
  rastelle::report_whole_damage(window);
}

void swapbuffers(void) {
  WindowData& window = current_window();
  const bool was_zero = window.active_page.load(std::memory_order_relaxed) == 0;
  window.active_page.store(was_zero ? 1 : 0, std::memory_order_relaxed);
  window.visual_page.store(was_zero ? 0 : 1, std::memory_order_relaxed);
  rastelle::report_whole_damage(window);
}
