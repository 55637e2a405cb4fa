// The pieces of a drawing call: the touched region, the frame that holds a window's drawing lock
// with its active page, and the lock of a setter that changes all four pages. Drawing calls use
// them through the forms of drawing_call.h, which fix their order.
#pragma once

#include <atomic>

#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"
#include "runtime/program_end.h"
#include "runtime/window_data.h"
#include "runtime/window_table.h"

namespace rastelle {

struct WindowHost;
// Marks window pixels for repainting, under the drawing lock (window_host.h).
bool add_damage_locked(WindowHost& host, const raster::Rect& rect);
// Wakes the window thread to repaint (window_host.h).
void wake_window_thread(WindowHost& host);

// What a drawing call may have changed, in viewport coordinates, right and bottom excluded.
struct Touched {
  raster::Rect extent;
  bool stroked = false;  // the extent of a path drawn with the page's pen, which widens it
};

// A filled or written area, exactly.
inline Touched touched_area(const raster::Rect& extent) {
  return Touched{extent, false};
}
// The extent of the path that the page's pen follows; the pen's width is added around it.
inline Touched touched_by_pen(const raster::Rect& extent) {
  return Touched{extent, true};
}

// The current window's record; takes the no-current-window exit when there is none, naming
// `call`: the public call that needed the window, which the default argument takes from the
// caller's own name (helpers between the public call and this pass theirs on). Every call that
// acts on the current window comes here first: where the close button has asked for the
// program's end, it ends here. Inline, since drawing calls made once per pixel start with it:
// while the current number is the one this thread last looked up, the answer is its cached
// window, without lock or reference count.
inline WindowData& current_window(const char* call = __builtin_FUNCTION()) {
  end_program_if_requested();
  const ThreadWindow& t = this_thread_window;
  if (t.pinned != nullptr) return *t.pinned;
  if (t.cached != nullptr &&
      t.cached_number == current_window_number.load(std::memory_order_acquire)) [[likely]]
    return *t.cached;
  return current_window_slowly(call);
}

// The current window's record, or null when there is none (for the calls that answer without
// a window instead of ending the program). Ends the program here when its end was asked for.
inline WindowData* current_window_if_any() {
  end_program_if_requested();
  const ThreadWindow& t = this_thread_window;
  if (t.pinned != nullptr) return t.pinned;
  if (t.cached != nullptr &&
      t.cached_number == current_window_number.load(std::memory_order_acquire))
    return t.cached;
  // The look-up makes the window this thread's cached one.
  return host_registry().look_up_current() != nullptr ? t.cached : nullptr;
}

// Holds the drawing lock of a window and its active page for the lifetime of the object. When
// the 5000 ms wait runs out, locked() is false: the call draws nothing and never touches the
// page. Always inline: what it does in the usual case is a few loads and one compare-exchange,
// and the rest is calls out (the window lookup, the wait) that only a slow case makes. Called
// out of line itself, from inside the drawing forms' try blocks, it would go through a
// JavaScript function on every drawing call in the browser (see bgi/CMakeLists.txt).
class DrawingFrame {
 public:
  // The current window, for the public call `call`.
  [[gnu::always_inline]] explicit DrawingFrame(const char* call = __builtin_FUNCTION())
      : DrawingFrame(current_window(call)) {}
  [[gnu::always_inline]] explicit DrawingFrame(WindowData& window) : window_(&window) {
    // When the wait runs out the frame stays unlocked: the call draws nothing and never touches
    // the page, which another thread is still using.
    if (!window.page_lock.try_lock_for(kDrawingLockWait)) [[unlikely]]
      return;
    // A window closed since the lookup has no pages any more: the call draws nothing.
    if (window.closed) [[unlikely]] {
      window.page_lock.unlock();
      return;
    }
    page_ = &window.page_dc[window.active_page.load(std::memory_order_relaxed)];
  }
  ~DrawingFrame() {
    if (page_ != nullptr) window_->page_lock.unlock();
    if (wake_) [[unlikely]]
      wake_window_thread(*window_->window_handle);
  }
  DrawingFrame(const DrawingFrame&) = delete;
  DrawingFrame& operator=(const DrawingFrame&) = delete;

  bool locked() const { return page_ != nullptr; }
  WindowData& window() const { return *window_; }
  raster::DeviceContext& page() const { return *page_; }  // only when locked()

  // Whether the refresh rule marks what a call draws now: automatic refresh on and the active
  // page shown. Only when locked().
  bool marks_drawing() const {
    return window_->auto_refresh.load(std::memory_order_relaxed) && active_page_shown();
  }
  bool active_page_shown() const {
    return window_->visual_page.load(std::memory_order_relaxed) ==
           window_->active_page.load(std::memory_order_relaxed);
  }

  // The refresh rule (see drawing_call.h) for what this call touched, applied while the lock is
  // still held; the window thread is woken after the release. Only when locked().
  void refresh(const Touched& touched) {
    if (marks_drawing()) mark(touched);
  }
  // The same for a call that may have changed the whole page.
  void refresh_whole();
  // For calls that mark in window coordinates through the window's host themselves
  // (window_host.h), only when locked() and marks_drawing(): the window thread is to be woken
  // once the lock is released.
  void wake_after_release() { wake_ = true; }

 private:
  // Marks what the call touched (viewport coordinates) for repainting.
  void mark(const Touched& touched);

  WindowData* window_;
  raster::DeviceContext* page_ = nullptr;
  bool wake_ = false;  // the window thread is to be woken once the lock is released
};

// Holds the drawing lock of a window for a setter that changes all four pages; not locked when
// the wait ran out or the window is closed.
class PagesLock {
 public:
  explicit PagesLock(WindowData& window)
      : window_(window), locked_(window.page_lock.try_lock_for(kDrawingLockWait)) {
    if (locked_ && window.closed) {
      window.page_lock.unlock();
      locked_ = false;
    }
  }
  ~PagesLock() {
    if (locked_) window_.page_lock.unlock();
  }
  PagesLock(const PagesLock&) = delete;
  PagesLock& operator=(const PagesLock&) = delete;

  bool locked() const { return locked_; }

 private:
  WindowData& window_;
  bool locked_;
};

// The refresh rule: converts rect (viewport coordinates, right and bottom excluded) to window
// coordinates in place and marks it for repainting when automatic refresh is on and the active
// page is the visual page. A null rect marks the whole window whenever the active page is shown.
void RefreshWindow(raster::Rect* rect);

// The whole-window refresh of the operations that may have changed all of a page.
void refresh_whole_window(WindowData& window);

}  // namespace rastelle
