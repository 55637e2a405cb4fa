// The drawing lock: every use of a window's pages by the caller's thread holds it, waiting at
// most 5000 ms; the window thread holds it while it copies the visual page to the screen.
#include <algorithm>
#include <chrono>

#include "runtime/drawing_frame.h"
#include "runtime/window_data.h"
#include "runtime/window_host.h"

namespace rastelle {

bool DrawingLock::acquire_slowly(const std::chrono::steady_clock::time_point* deadline) {
  std::unique_lock sleep(sleep_mutex_);
  // Marking the lock contended before each check makes its holder's release wake us; the check
  // and the wait are under sleep_mutex_, which that release also takes to notify, so such a
  // wake-up is not lost between them. The one release that misses the mark (see
  // drawing_lock.h) is caught by the poll.
  while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
    const auto now = std::chrono::steady_clock::now();
    auto wake_by = now + kWaiterPoll;
    if (deadline != nullptr) {
      if (now >= *deadline) return false;
      wake_by = std::min(wake_by, *deadline);
    }
    released_.wait_until(sleep, wake_by);
  }
  take();
  return true;
}

void DrawingLock::wake_waiter() {
  std::lock_guard sleep(sleep_mutex_);
  released_.notify_one();
}

void DrawingFrame::wake() {
  wake_window_thread(*window_->window_handle);
}

}  // namespace rastelle
