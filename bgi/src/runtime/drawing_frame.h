// The fixed order of every drawing call: look the current window up, take its drawing lock with
// the active page, draw, release, report the touched rectangle.
#pragma once

#include "platform/raster/geometry.h"
#include "runtime/window_data.h"

namespace rastelle {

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

  // The refresh rule for the rectangle this call touched (viewport coordinates, right and bottom
  // excluded), applied while the lock is still held: what RefreshWindow does after the release,
  // with one taking of the lock instead of two. Only when locked().
  void refresh(raster::Rect touched);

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
