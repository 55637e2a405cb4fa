// The pieces of a drawing call: the touched region, the frame that holds a window's drawing lock
// with its active page, and the lock of a setter that changes all four pages. Drawing calls use
// them through the forms of drawing_call.h, which fix their order.
#pragma once

#include "platform/raster/geometry.h"
#include "runtime/window_data.h"

namespace rastelle {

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

// The current window's record; takes the no-current-window exit when there is none.
WindowData& current_window();

// Holds the drawing lock of a window and its active page for the lifetime of the object. When
// the 5000 ms wait runs out, locked() is false: the call draws nothing and never touches the
// page.
class DrawingFrame {
 public:
  DrawingFrame();  // the current window
  explicit DrawingFrame(WindowData& window);
  ~DrawingFrame();
  DrawingFrame(const DrawingFrame&) = delete;
  DrawingFrame& operator=(const DrawingFrame&) = delete;

  bool locked() const { return page_ != nullptr; }
  WindowData& window() const { return *window_; }
  raster::DeviceContext& page() const { return *page_; }  // only when locked()

  // The refresh rule (see drawing_call.h) for what this call touched, applied while the lock is
  // still held; the window thread is woken after the release. Only when locked().
  void refresh(const Touched& touched);
  // The same for a call that may have changed the whole page.
  void refresh_whole();

 private:
  WindowData* window_;
  raster::DeviceContext* page_ = nullptr;
  bool wake_ = false;  // the window thread is to be woken once the lock is released
};

// Holds the drawing lock of a window for a setter that changes all four pages.
class PagesLock {
 public:
  explicit PagesLock(WindowData& window)
      : window_(window), locked_(window.page_lock.try_lock_for(kDrawingLockWait)) {}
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
