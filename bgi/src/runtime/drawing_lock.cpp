// The drawing lock: every use of a window's pages by the caller's thread holds it, waiting at
// most 5000 ms; the window thread holds it while it copies the visual page to the screen.
#include <chrono>

#include "runtime/drawing_frame.h"
#include "runtime/window_data.h"
#include "runtime/window_host.h"

namespace rastelle {

bool DrawingLock::acquire_slowly(const std::chrono::steady_clock::time_point* deadline) {
  std::unique_lock sleep(sleep_mutex_);
  // Marking the lock contended before each check means its release will wake us; the check
  // and the wait are under sleep_mutex_, which the release also takes to notify, so no wake-up
  // is lost between them.
  while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
    if (deadline == nullptr) {
      released_.wait(sleep);
    } else if (released_.wait_until(sleep, *deadline) == std::cv_status::timeout) {
      if (state_.exchange(kContended, std::memory_order_acquire) == kFree) break;
      return false;
    }
  }
  take();
  return true;
}

void DrawingLock::wake_waiter() {
  std::lock_guard sleep(sleep_mutex_);
  released_.notify_one();
}

DrawingFrame::DrawingFrame() : DrawingFrame(current_window()) {}

DrawingFrame::DrawingFrame(WindowData& window) : window_(&window) {
  // When the wait runs out the frame stays unlocked: the call draws nothing and never touches
  // the page, which another thread is still using.
  if (!window.page_lock.try_lock_for(kDrawingLockWait)) return;
  // A window closed since the lookup has no pages any more: the call draws nothing.
  if (window.closed) {
    window.page_lock.unlock();
    return;
  }
  page_ = &window.page_dc[window.active_page.load(std::memory_order_relaxed)];
}

DrawingFrame::~DrawingFrame() {
  if (page_ != nullptr) window_->page_lock.unlock();
  if (wake_) wake_window_thread(*window_->window_handle);
}

}  // namespace rastelle
