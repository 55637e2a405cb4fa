#include "runtime/mouse.h"

#include <graphics.h>

#include <cstdlib>

#include "platform/display/cooperative.h"
#include "runtime/drawing_frame.h"

namespace rastelle {
namespace {

// Button numbers as the display gives them: 1 left, 2 middle, 3 right, 8 and 9 side buttons.
int button_base_kind(int button) {
  switch (button) {
    case 1:
      return kLeftDown;
    case 2:
      return kMiddleDown;
    case 3:
      return kRightDown;
    case 8:
    case 9:
      return kSideDown;
    default:
      return -1;
  }
}

// The kind index of a message number, or -1 outside WM_MOUSEMOVE .. WM_XBUTTONDBLCLK.
int kind_index(int message) {
  // Compared before subtracting: any int is a valid argument.
  if (message < kFirstMouseMessage || message >= kFirstMouseMessage + kMouseKinds) return -1;
  return message - kFirstMouseMessage;
}

}  // namespace

int ClickTracker::press_kind(int button, int x, int y, std::chrono::steady_clock::time_point time) {
  const int base = button_base_kind(button);
  if (base < 0) return -1;
  const bool is_double = !last_was_double_ && button == last_button_ &&
                         time - last_time_ <= kDoubleClickTime &&
                         std::abs(x - last_x_) <= kDoubleClickDistance &&
                         std::abs(y - last_y_) <= kDoubleClickDistance;
  // After a double click the next press starts afresh, as a third click is a single one.
  last_was_double_ = is_double;
  last_button_ = button;
  last_x_ = x;
  last_y_ = y;
  last_time_ = time;
  return is_double ? base + 2 : base;
}

int release_kind(int button) {
  const int base = button_base_kind(button);
  return base < 0 ? -1 : base + 1;
}

void record_mouse(WindowData& window, int kind, int x, int y) {
  // A point is carried as two signed 16-bit numbers.
  const MousePoint point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  MouseHandler handler;
  {
    std::lock_guard lock(window.input_mutex);
    auto& queue = window.mouse_queue[kind];
    if (!window.mouse_keep_all[kind]) queue.clear();
    if (queue.size() < kMouseQueueLimit) queue.push_back(point);
    window.mouse_pos = point;
    handler = window.mouse_handler[kind];
  }
  if (handler != nullptr) handler(point.x, point.y);
}

}  // namespace rastelle

using rastelle::current_window;
using rastelle::kind_index;
using rastelle::WindowData;

bool ismouseclick(int kind) {
  WindowData& window = current_window();
  rastelle::display::cooperative_poll();  // a program polling for clicks lets the page run
  const int k = kind_index(kind);
  if (k < 0) return false;
  std::lock_guard lock(window.input_mutex);
  return !window.mouse_queue[k].empty();
}

void getmouseclick(int kind, int* x, int* y) {
  WindowData& window = current_window();
  rastelle::MousePoint point{-1, -1};
  if (const int k = kind_index(kind); k >= 0) {
    std::lock_guard lock(window.input_mutex);
    auto& queue = window.mouse_queue[k];
    if (!queue.empty()) {
      point = queue.front();
      queue.pop_front();
    }
  }
  if (x != nullptr) *x = point.x;
  if (y != nullptr) *y = point.y;
}

void clearmouseclick(int kind) {
  WindowData& window = current_window();
  const int k = kind_index(kind);
  if (k < 0) return;
  std::lock_guard lock(window.input_mutex);
  window.mouse_queue[k].clear();
}

int mousex(void) {
  WindowData& window = current_window();
  std::lock_guard lock(window.input_mutex);
  return window.mouse_pos.x;
}

int mousey(void) {
  WindowData& window = current_window();
  std::lock_guard lock(window.input_mutex);
  return window.mouse_pos.y;
}

void registermousehandler(int kind, void (*handler)(int x, int y)) {
  WindowData& window = current_window();
  const int k = kind_index(kind);
  if (k < 0) return;
  std::lock_guard lock(window.input_mutex);
  window.mouse_handler[k] = handler;
}

void setmousequeuestatus(int kind, bool keep_all) {
  WindowData& window = current_window();
  const int k = kind_index(kind);
  if (k < 0) return;
  std::lock_guard lock(window.input_mutex);
  window.mouse_keep_all[k] = keep_all;
  // Going back to keeping only the latest drops the older ones now.
  auto& queue = window.mouse_queue[k];
  while (!keep_all && queue.size() > 1)
    queue.pop_front();
}
