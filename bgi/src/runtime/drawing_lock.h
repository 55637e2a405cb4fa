// The drawing lock of a window: recursive (the thread holding it may take it again; each take is
// matched by one release) with a bounded wait. Uncontended, a take and a release are one atomic
// operation each; a waiter sleeps on a condition variable. (A recursive timed mutex would do,
// but its steady-clock wait is invisible to the thread checker.)
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace rastelle {

// How long the caller's thread waits for a window's drawing lock.
inline constexpr std::chrono::milliseconds kDrawingLockWait{5000};

class DrawingLock {
 public:
  DrawingLock() = default;
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

  void lock() {
    if (!try_lock()) acquire_slowly(nullptr);
  }
  bool try_lock() {
    int expected = kFree;
    if (state_.compare_exchange_strong(expected, kLocked, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
      take();
      return true;
    }
    if (owner_.load(std::memory_order_relaxed) == this_thread_token()) {
      ++depth_;
      return true;
    }
    return false;
  }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
    if (try_lock()) return true;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::ceil<std::chrono::steady_clock::duration>(wait);
    return acquire_slowly(&deadline);
  }
  void unlock() {
    if (--depth_ != 0) return;
    owner_.store(0, std::memory_order_relaxed);
    if (state_.exchange(kFree, std::memory_order_release) == kContended) wake_waiter();
  }

 private:
  enum : int { kFree = 0, kLocked = 1, kContended = 2 };  // kContended: someone may wait

  // A number that tells threads apart: the address of a thread-local object, cheaper to get
  // than the thread's id.
  static std::uintptr_t this_thread_token() {
    static thread_local const char token = 0;
    return reinterpret_cast<std::uintptr_t>(&token);
  }
  void take() {
    owner_.store(this_thread_token(), std::memory_order_relaxed);
    depth_ = 1;
  }
  // Waits until the lock is taken, at most until *deadline (for ever when null).
  bool acquire_slowly(const std::chrono::steady_clock::time_point* deadline);
  void wake_waiter();

  std::atomic<int> state_{kFree};
  std::atomic<std::uintptr_t> owner_{0};
  unsigned depth_ = 0;  // touched by the owner only
  std::mutex sleep_mutex_;
  std::condition_variable released_;
};

}  // namespace rastelle
