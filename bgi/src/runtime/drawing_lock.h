// The drawing lock of a window: recursive (the thread holding it may take it again; each take is
// matched by one release) with a bounded wait. Uncontended, a take is one atomic
// compare-exchange and a release is plain stores: drawing calls take it once per pixel in the
// loops programs write, so the release must not cost a second locked instruction. A waiter
// sleeps on a condition variable. (A recursive timed mutex would do, but its steady-clock wait
// is invisible to the thread checker.)
//
// The price of the plain release: a waiter that marks the lock contended just after the holder
// looked and found it uncontended is not woken by that release. Waiters therefore never sleep
// longer than kWaiterPoll before they look again, which bounds the delay of that rare case.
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
// The longest a waiter sleeps before it looks at the lock again (see above).
inline constexpr std::chrono::milliseconds kWaiterPoll{1};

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
    // Only the holder changes the state from taken to free, so while nobody waits a plain
    // store frees it. A waiter arriving between the load and the store is not woken by it and
    // finds the lock free when its poll ends.
    if (state_.load(std::memory_order_relaxed) == kLocked) {
      state_.store(kFree, std::memory_order_release);
      return;
    }
    if (state_.exchange(kFree, std::memory_order_release) == kContended) wake_waiter();
  }

 private:
  enum : int { kFree = 0, kLocked = 1, kContended = 2 };  // kContended: someone may wait

  // A number that tells threads apart: the address of a thread-local object, cheaper to get
  // than the thread's id. Initial-exec: inside the shared library the address is then one load
  // away instead of a call to the dynamic linker's lookup on every take.
  static std::uintptr_t this_thread_token() {
    [[gnu::tls_model("initial-exec")]] static thread_local const char token = 0;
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
