// The drawing lock of a window: recursive (the thread holding it may take it again; each take is
// matched by one release) with a bounded wait. Built on a plain mutex and a condition variable
// rather than a recursive timed mutex, whose steady-clock wait the thread checker cannot follow.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rastelle {

class DrawingLock {
 public:
  DrawingLock() = default;
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

  void lock() { acquire(nullptr); }
  bool try_lock() {
    const auto now = std::chrono::steady_clock::now();
    return acquire(&now);
  }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::ceil<std::chrono::steady_clock::duration>(wait);
    return acquire(&deadline);
  }
  void unlock();

 private:
  // Waits until the lock is free or mine, at most until *deadline (for ever when null).
  bool acquire(const std::chrono::steady_clock::time_point* deadline);

  std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id owner_;
  unsigned depth_ = 0;
  unsigned waiters_ = 0;
};

}  // namespace rastelle
