// The drawing lock: every use of a window's pages by the caller's thread holds it, waiting at
// most 5000 ms; the window thread holds it while it copies the visual page to the screen.
#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>

#include "runtime/drawing_lock.h"

namespace rastelle {
namespace {

// Whether this process may make all its threads pass a memory barrier: asked once. Without it
// (an old kernel, a sandbox that filters the call, a tool that runs the program on its own
// terms) no lock is ever biased.
#if defined(__linux__)
bool process_barrier_available() {
  static const bool available =
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  return available;
}

// Makes every running thread of the process pass a full memory barrier. Once registered the
// call does not fail; should it be refused all the same (a kernel that does not carry the
// registration into a forked child), it registers and tries again.
void process_barrier() {
  if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) return;
  syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0);
  syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}
#else
// Elsewhere (WebAssembly threads in a browser) there is no such barrier.
bool process_barrier_available() {
  return false;
}
void process_barrier() {}
#endif

}  // namespace

bool DrawingLock::acquire_slowly(const Deadline* deadline) {
  const std::uintptr_t me = this_thread_token();
  {
    std::unique_lock sleep(sleep_mutex_);
    // Marking the word before each wait makes its holder's release wake us; the mark and the
    // wait are under sleep_mutex_, which that release also takes to notify, so such a wake-up
    // is not lost between them. The one release that misses the mark (see drawing_lock.h) is
    // caught by the poll. A waiter that gets the lock keeps the mark: others may still wait.
    std::uintptr_t seen = word_.load(std::memory_order_relaxed);
    for (;;) {
      if (seen == kFree) {
        if (word_.compare_exchange_weak(seen, me | kWaiting, std::memory_order_acquire,
                                        std::memory_order_relaxed))
          break;
        continue;
      }
      if ((seen & kWaiting) == 0 &&
          !word_.compare_exchange_weak(seen, seen | kWaiting, std::memory_order_relaxed))
        continue;
      const auto now = std::chrono::steady_clock::now();
      auto wake_by = now + kWaiterPoll;
      if (deadline != nullptr) {
        if (now >= *deadline) return false;
        wake_by = std::min(wake_by, *deadline);
      }
      released_.wait_until(sleep, wake_by);
      seen = word_.load(std::memory_order_relaxed);
    }
  }
  return took_shared(me, deadline);
}

bool DrawingLock::acquire_within(std::chrono::steady_clock::duration wait) {
  const Deadline deadline = std::chrono::steady_clock::now() + wait;
  return acquire_slowly(&deadline);
}

void DrawingLock::wake_waiter() {
  std::lock_guard sleep(sleep_mutex_);
  released_.notify_one();
}

void DrawingLock::consider_bias(std::uintptr_t me) {
  run_ = 0;  // looked at again after as many takes in a row
  if (me == unbiased_thread_.load(std::memory_order_relaxed)) return;
  if (bias_owner_ == 0) bias_owner_ = me;
  if (me != bias_owner_ || !process_barrier_available()) return;
  last_revoke_ = {};
  bias_.store(me, std::memory_order_relaxed);
}

bool DrawingLock::revoke_bias(const Deadline* deadline) {
  revoking_.store(1, std::memory_order_relaxed);
  revoked_ = true;
  process_barrier();
  {
    std::unique_lock sleep(sleep_mutex_);
    while (busy_.load(std::memory_order_acquire) != 0) {
      const auto now = std::chrono::steady_clock::now();
      auto wake_by = now + kWaiterPoll;
      if (deadline != nullptr) {
        if (now >= *deadline) {
          sleep.unlock();
          unlock();  // clears revoking_ and frees the shared way again
          return false;
        }
        wake_by = std::min(wake_by, *deadline);
      }
      bias_released_.wait_until(sleep, wake_by);
    }
  }
  // The biased thread is out and stays out until this holder's release.
  const auto now = std::chrono::steady_clock::now();
  if (now - last_revoke_ < kRevokeSpacing) {
    bias_.store(0, std::memory_order_relaxed);
    bias_run_ = std::min(bias_run_ * 2, kLongestBiasRun);
  }
  last_revoke_ = now;
  return true;
}

void DrawingLock::wake_revoker() {
  std::lock_guard sleep(sleep_mutex_);
  bias_released_.notify_all();
}

}  // namespace rastelle
