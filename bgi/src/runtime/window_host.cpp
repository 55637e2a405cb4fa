// The messages between the caller's thread and a window thread.
#include "runtime/window_host.h"

#include "runtime/drawing_frame.h"
#include "runtime/recording/gif_recorder.h"

#include <thread>

namespace rastelle {

WindowHost::WindowHost() = default;
WindowHost::~WindowHost() = default;

void wake_window_thread(WindowHost& host) {
  host.messages.wake();
}

bool add_damage_locked(WindowHost& host, const raster::Rect& rect) {
  if (!host.damage.add(rect)) return false;  // nothing new, or a repaint is already due
  host.damage_pending.store(true, std::memory_order_release);
  return true;
}

void report_damage(WindowData& window, const raster::Rect& rect) {
  WindowHost& host = *window.window_handle;
  bool wake;
  {
    PagesLock lock(window);
    if (!lock.locked()) return;
    wake = add_damage_locked(host, rect);
  }
  if (wake) wake_window_thread(host);
}

void report_whole_damage(WindowData& window) {
  report_damage(window, raster::Rect{0, 0, window.client_width, window.client_height});
}

namespace {

// How long a flipping call waits for the display: as long as the display may take to read a page
// before it counts as stalled.
constexpr std::chrono::milliseconds kFlipWait{100};

bool on_window_thread(const WindowHost& host) {
  return host.thread_id.load() == std::this_thread::get_id();
}

}  // namespace

void change_pages(WindowData& window, int active, int visual) {
  WindowHost& host = *window.window_handle;
  const bool own_thread = on_window_thread(host);
  const bool flip = visual >= 0 && visual != window.visual_page.load(std::memory_order_relaxed);
  if (flip && !own_thread) host.messages.wait_for_earlier_flips(kFlipWait);
  bool wake = false;
  {
    // The page numbers change under the drawing lock, which the repaint holds while it picks the
    // page to show; without the lock (the window is going) they change all the same.
    PagesLock pages(window);
    if (active >= 0) window.active_page.store(active, std::memory_order_relaxed);
    if (visual >= 0) window.visual_page.store(visual, std::memory_order_relaxed);
    if (flip) host.messages.count_flip();
    if (visual >= 0 && pages.locked())
      wake = add_damage_locked(host, raster::Rect{0, 0, window.client_width, window.client_height});
  }
  wake = wake || flip;  // a flip is shown at once, not at the next repaint interval
  if (wake) wake_window_thread(host);
  if (own_thread) return;
  host.messages.wait_while_read(window.active_page.load(std::memory_order_relaxed), kFlipWait);
}

void inject_event(WindowHost& host, const display::Event& event) {
  host.messages.inject(event);
}

}  // namespace rastelle
